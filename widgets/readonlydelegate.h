#pragma once
// Item delegate for table cells that must not be edited in place: it makes no editor.
#include <QStyledItemDelegate>

class ReadOnlyDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ReadOnlyDelegate(QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};

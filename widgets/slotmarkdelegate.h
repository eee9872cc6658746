#pragma once
// Draws an entry of a list with a note after its text, from an item data role, without changing
// the entry's text (which is what the list's owner reads back as the choice).
#include <QStyledItemDelegate>

class SlotMarkDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    SlotMarkDelegate(int noteRole, QObject* parent = nullptr);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    int noteRole;
};

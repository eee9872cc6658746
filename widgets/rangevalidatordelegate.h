#pragma once
// Item delegate that edits a cell as a whole number within an inclusive range: the editor refuses
// keys that can never lead to such a number, and a text outside the range is not written back.
#include <QStyledItemDelegate>

class QIntValidator;

class RangeValidatorDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    RangeValidatorDelegate(int min_val, int max_val, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;

    // The editor's validator. The cell's text is read back as a plain decimal (QString::toInt, the
    // C locale), so the validator judges in that locale too, without group separators: in the
    // system's locale it would pass "1,000" or "١٢٣", which the table shows but cannot read.
    static QIntValidator* createValidator(int min_val, int max_val, QObject* parent);

    int minValue() const { return min_val; }
    int maxValue() const { return max_val; }

private:
    int min_val;
    int max_val;
};

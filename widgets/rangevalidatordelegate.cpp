#include "widgets/rangevalidatordelegate.h"

#include <QIntValidator>
#include <QLineEdit>
#include <QLocale>

RangeValidatorDelegate::RangeValidatorDelegate(int min_val, int max_val, QObject* parent)
    : QStyledItemDelegate(parent), min_val(min_val), max_val(max_val) {}

QWidget* RangeValidatorDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                              const QModelIndex&) const {
    // The base delegate's event filter asks the validator on Enter and on leaving the field, so an
    // unacceptable text keeps the editor open or is dropped rather than written to the cell.
    auto* editor = new QLineEdit(parent);
    editor->setValidator(createValidator(min_val, max_val, editor));
    return editor;
}

QIntValidator* RangeValidatorDelegate::createValidator(int min_val, int max_val, QObject* parent) {
    auto* validator = new QIntValidator(min_val, max_val, parent);
    QLocale plain = QLocale::c();
    plain.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    validator->setLocale(plain);
    return validator;
}

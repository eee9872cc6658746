/*
 * Adds an entry's note while its style option is filled.
 */
#include "widgets/slotmarkdelegate.h"

SlotMarkDelegate::SlotMarkDelegate(int noteRole, QObject* parent)
    : QStyledItemDelegate(parent), noteRole(noteRole) {}

void SlotMarkDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    // Must run first, since it sets the text being extended.
    QStyledItemDelegate::initStyleOption(option, index);
    const QString note = index.data(noteRole).toString();
    if (!note.isEmpty()) option->text += QStringLiteral("    ") + note;
}

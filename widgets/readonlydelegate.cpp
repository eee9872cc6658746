/*
 * Returning no editor keeps the view from opening one, and the empty data methods leave editor and
 * model untouched if called.
 */
#include "widgets/readonlydelegate.h"

ReadOnlyDelegate::ReadOnlyDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QWidget* ReadOnlyDelegate::createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const {
    return nullptr;
}

void ReadOnlyDelegate::setEditorData(QWidget*, const QModelIndex&) const {}

void ReadOnlyDelegate::setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const {}

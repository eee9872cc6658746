#include "widgets/combobox.h"

#include <QListView>
#include <QMouseEvent>

ComboBox::ComboBox(QWidget* parent) : QComboBox(parent) {
    // The default popup view ignores item style sheets; a list view lets the window's combo-box
    // sheet style the entries as well.
    setView(new QListView(this));
}

void ComboBox::showPopup() {}

void ComboBox::showItems() { QComboBox::showPopup(); }

void ComboBox::mousePressEvent(QMouseEvent* event) {
    event->accept();
    emit clicked();
}

void ComboBox::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    showItems();
}

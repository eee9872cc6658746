#include "ui/styles.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QStyledItemDelegate>

namespace styles {

const char* const kBlueButton =
    "QPushButton { background-color: #6E768B; border-style: solid; border-radius: 3px;"
    " color: white; font-family: \"Microsoft YaHei\"; font-size: 12px; font-weight: bold; }"
    "QPushButton:hover { background-color: #8497C6; }"
    // A button that cannot be pressed (a download on its way) must not look like one that can.
    "QPushButton:disabled { background-color: #4A4F5F; color: #8E94A6; }";

const char* const kOrangeButton =
    "QPushButton { background-color: #F4A01B; border-style: solid; border-radius: 3px;"
    " color: white; font-family: \"Microsoft YaHei\"; font-size: 12px; font-weight: bold; }"
    "QPushButton:hover { background-color: #FF7800; }";

const char* const kOrangeButtonPressed =
    "QPushButton { background-color: #FF7800; border-style: solid; border-radius: 3px;"
    " color: white; font-family: \"Microsoft YaHei\"; font-size: 12px; font-weight: bold; }";

const char* const kComboBox =
    // Popup 0: the list opens as a scrolled list of kComboVisibleItems below the box, not as a
    // menu as tall as the screen.
    "QComboBox { border: 1px solid #e0e0e0; border-radius: 2px; background-color: #6E768B;"
    " color: #fff; font-family: \"Microsoft YaHei\"; font-size: 12px; padding-left: 4px;"
    " combobox-popup: 0; }"
    "QComboBox:disabled { background-color: #4A4F5F; color: #8E94A6; }"
    "QComboBox::drop-down { width: 30px; border: none; }"
    "QComboBox::down-arrow { image: url(:/images/c_down.png); width: 12px; height: 12px; }";

namespace {
// The open list in the windows' dark colours, its entries in white, the one under the mouse or
// the keyboard in the buttons' hover blue.
const char* const kComboList =
    "QAbstractItemView { outline: none; background-color: #3B3F52; border: 1px solid #8497C6;"
    " padding: 2px; color: white; font-family: \"Microsoft YaHei\"; font-size: 12px; }"
    "QAbstractItemView::item { min-height: 22px; padding-left: 4px; color: white; }"
    "QAbstractItemView::item:hover, QAbstractItemView::item:selected { background-color: #8497C6;"
    " color: white; }"
    "QScrollBar:vertical { width: 12px; background: #2A2C3B; border: none; margin: 0px; }"
    "QScrollBar::handle:vertical { background: #6E768B; border-radius: 3px; min-height: 30px; }"
    "QScrollBar::add-page, QScrollBar::sub-page { background: #2A2C3B; }"
    "QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; border: none; }";
}  // namespace

void applyComboStyle(QComboBox* box) {
    box->setStyleSheet(QLatin1String(kComboBox));
    box->view()->setStyleSheet(QLatin1String(kComboList));
    box->setMaxVisibleItems(kComboVisibleItems);
    // The list was made before the sheet asked for a plain list, with the menu's policy of no
    // scroll bar: a list longer than it shows must say so.
    box->view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A styled combo box draws its entries like menu items in the box's own colours; a styled
    // item delegate takes the list's sheet instead.
    if (!qobject_cast<QStyledItemDelegate*>(box->itemDelegate()))
        box->setItemDelegate(new QStyledItemDelegate(box));
}

QString runButton(bool running) {
    return QStringLiteral(
               "QPushButton { border-image: url(%1); font-family: \"Microsoft YaHei\"; font-size: 17px;"
               " font-weight: bold; color: rgb(255, 255, 255); }"
               "QPushButton:hover { border-image: url(%1); }")
        .arg(running ? QLatin1String(":/images/pause-online.png")
                     : QLatin1String(":/images/play-online.png"));
}

}  // namespace styles

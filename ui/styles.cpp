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
    "QComboBox { border: 1px solid #e0e0e0; border-radius: 2px; background-color: #6E768B;"
    " color: #fff; font-family: \"Microsoft YaHei\"; font-size: 12px; }"
    "QComboBox::drop-down { width: 30px; border: none; }"
    "QComboBox::down-arrow { image: url(:/images/c_down.png); width: 12px; height: 12px; }"
    "QComboBox QAbstractItemView { outline: none; background-color: white;"
    " border: 1px solid #e0e0e0; padding: 2px; color: black; }";

namespace {
const char* const kComboList =
    "outline: none; background-color: white; border: 1px solid #e0e0e0; padding: 2px; color: black;";
}

void applyComboStyle(QComboBox* box) {
    box->setStyleSheet(QLatin1String(kComboBox));
    box->view()->setStyleSheet(QLatin1String(kComboList));
    // A styled combo box draws its entries like menu items in the box's own colours, white on the
    // white list; a styled item delegate takes the list's black text instead.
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

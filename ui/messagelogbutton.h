#pragma once
// The small button of a window's title bar that opens its message log; it places itself before a
// given widget of the bar (the minimise button), so that the forms need not know it.
#include <QPushButton>
#include <QString>

class ToastTip;

class MessageLogButton : public QPushButton {
    Q_OBJECT

public:
    MessageLogButton(ToastTip* toast, QWidget* before);

    void setLanguage(const QString& lan);
};

#pragma once
// A combo box that reports a press before its list opens, so that the owner can refill the list
// (the serial ports present right now) before the user sees it. The list opens on release only.
#include <QComboBox>

class ComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit ComboBox(QWidget* parent = nullptr);

    // Does nothing: the keyboard and every other path that asks for the list leave it closed, so
    // the list is never shown without a fresh `clicked` before it.
    void showPopup() override;
    // Opens the list.
    void showItems();

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

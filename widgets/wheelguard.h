#pragma once
// Keeps the mouse wheel from changing a control the user has not chosen: a slider, a spin box, a
// drop-down or the duration field takes the wheel only while it has the keyboard focus (a click
// into it, or Tab); otherwise the wheel goes on to what holds it, so that the page under the
// pointer scrolls instead. Scroll bars are not guarded: the wheel is what they are for.
#include <QObject>

class QWidget;

class WheelGuard : public QObject {
    Q_OBJECT

public:
    // Guards every control of a guarded kind under `root`, the root included. The controls take
    // the focus by click and Tab but no longer by the wheel itself. Guarding twice is harmless.
    static void guardControls(QWidget* root);
    static void guard(QWidget* control);
    // Whether the wheel may change a control of this kind.
    static bool isGuardedKind(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit WheelGuard(QObject* parent);
    // The one filter of the program, owned by the application.
    static WheelGuard* instance();
};

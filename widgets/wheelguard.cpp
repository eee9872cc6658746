#include "widgets/wheelguard.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>

#include "widgets/numberedit.h"

WheelGuard::WheelGuard(QObject* parent) : QObject(parent) {}

WheelGuard* WheelGuard::instance() {
    static QPointer<WheelGuard> guard;
    if (!guard) guard = new WheelGuard(QCoreApplication::instance());
    return guard;
}

bool WheelGuard::isGuardedKind(const QWidget* widget) {
    if (qobject_cast<const QScrollBar*>(widget)) return false;
    return qobject_cast<const QAbstractSlider*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QComboBox*>(widget) || qobject_cast<const NumberEdit*>(widget);
}

void WheelGuard::guard(QWidget* control) {
    if (!control || !isGuardedKind(control)) return;
    // A spin box or drop-down would otherwise take the focus from the wheel itself, and with it
    // every later turn.
    control->setFocusPolicy(Qt::StrongFocus);
    // Installing the same filter again only moves it to the front.
    control->installEventFilter(instance());
}

void WheelGuard::guardControls(QWidget* root) {
    if (!root) return;
    guard(root);
    for (QWidget* child : root->findChildren<QWidget*>()) guard(child);
}

bool WheelGuard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Wheel) return false;
    auto* control = qobject_cast<QWidget*>(watched);
    if (!control || control->hasFocus()) return false;
    // Handled here but not accepted: the application passes the turn on to the parent, up to the
    // scroll area that holds the control.
    event->ignore();
    return true;
}

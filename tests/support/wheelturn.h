#pragma once
// A turn of the mouse wheel as the window system delivers one: to the innermost widget under the
// pointer, and spontaneous, so that the application passes it on to the parents while none of
// them takes it.
#include <QtTest/qtestspontaneevent.h>

#include <QApplication>
#include <QWheelEvent>
#include <QWidget>

// Turns the wheel over point `at` of `target` (its centre when left out) by `angle` (one notch
// away from the user by default). The widget must be shown.
inline void turnWheel(QWidget* target, QPoint angle = QPoint(0, 120), QPoint at = QPoint(-1, -1)) {
    if (at.x() < 0) at = target->rect().center();
    QWidget* window = target->window();
    QWidget* under = window->childAt(target->mapTo(window, at));
    if (!under || (under != target && !target->isAncestorOf(under))) under = target;
    const QPoint pos = under->mapFrom(window, target->mapTo(window, at));
    QWheelEvent event(QPointF(pos), QPointF(under->mapToGlobal(pos)), QPoint(), angle, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::instance()->notify(under, &event);
}

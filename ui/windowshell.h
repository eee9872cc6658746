#pragma once
// What both frameless windows share: dragging the window by any place that does not take the
// mouse itself, re-texting the form after a language switch, and the screen the window is on.
#include <QPoint>
#include <QString>

class QMouseEvent;
class QRect;
class QSize;
class QScreen;
class QWidget;

namespace windowshell {

// Where a drag may put a frameless window whose title bar is `titleHeight` high, when the cursor
// asks for `wanted` (its top-left corner) over a screen whose free area is `area`: the title bar
// stays wholly inside the area from top to bottom, and at least kTitleGrip pixels of it (or the
// whole width, if narrower) stay inside from side to side, so the window can always be taken back.
constexpr int kTitleGrip = 120;
QPoint dragBounded(const QPoint& wanted, const QSize& window, int titleHeight, const QRect& area);

// Mouse handlers of a frameless window; each returns true when it handled (and accepted) the
// event. A left press starts a drag, moves follow it within dragBounded of the screen under the
// cursor, a left release ends it. A maximised or full-screen window is not dragged.
bool dragPress(QWidget* window, QMouseEvent* event, bool& dragging, QPoint& offset);
bool dragMove(QWidget* window, QMouseEvent* event, bool dragging, const QPoint& offset);
bool dragRelease(QMouseEvent* event, bool& dragging);

// Every push button, label and group box under `root` whose text is a form text of the language
// being left gets the same text in `code`; other texts (numbers, addresses) stay.
void retextForm(QWidget* root, const QString& code);

// Sizes a window for a screen whose free area is `area`: the form's size where it fits, else no
// larger than the area (the content scrolls), and moved into the area if it is shown.
void fitInto(QWidget* window, const QSize& form, const QRect& area);

// The screen a window is on or, not yet shown, would open on: its parent's.
QScreen* hostScreen(const QWidget* window);

}  // namespace windowshell

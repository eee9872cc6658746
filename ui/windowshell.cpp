#include "ui/windowshell.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "ui/languagetool.h"

namespace windowshell {

namespace {

// The height of the band at the top that holds the window's own title bar: its first child
// widget's, when it is one that lies along the top edge, else a usual title's height.
int titleHeight(const QWidget* window) {
    constexpr int kUsualTitle = 35;
    for (const QObject* child : window->children()) {
        const auto* widget = qobject_cast<const QWidget*>(child);
        if (!widget || widget->isWindow() || !widget->isVisible()) continue;
        if (widget->y() <= 20 && widget->height() <= 60) return widget->y() + widget->height();
        break;
    }
    return kUsualTitle;
}

}  // namespace

QPoint dragBounded(const QPoint& wanted, const QSize& window, int titleHeight, const QRect& area) {
    if (area.isEmpty()) return wanted;
    const int title = std::clamp(titleHeight, 1, std::max(1, window.height()));
    const int grip = std::min(kTitleGrip, window.width());
    const int left = area.left() + grip - window.width();
    const int right = area.right() + 1 - grip;
    const int top = area.top();
    // A window whose title is taller than the area keeps its top edge in it.
    const int bottom = std::max(top, area.bottom() + 1 - title);
    return QPoint(std::clamp(wanted.x(), left, std::max(left, right)), std::clamp(wanted.y(), top, bottom));
}

bool dragPress(QWidget* window, QMouseEvent* event, bool& dragging, QPoint& offset) {
    if (event->button() != Qt::LeftButton) return false;
    // A maximised window fills the screen: a drag would only tear it from its place.
    if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
        dragging = false;
        event->accept();
        return true;
    }
    dragging = true;
    offset = event->globalPos() - window->pos();
    event->accept();
    return true;
}

bool dragMove(QWidget* window, QMouseEvent* event, bool dragging, const QPoint& offset) {
    if (!dragging) return false;
    QScreen* screen = QGuiApplication::screenAt(event->globalPos());
    if (!screen) screen = window->screen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    window->move(
        dragBounded(event->globalPos() - offset, window->frameGeometry().size(), titleHeight(window), area));
    event->accept();
    return true;
}

bool dragRelease(QMouseEvent* event, bool& dragging) {
    if (event->button() != Qt::LeftButton) return false;
    dragging = false;
    event->accept();
    return true;
}

void retextForm(QWidget* root, const QString& code) {
    auto translated = [&code](const QString& text) -> QString {
        const QString key = LanguageTool::findKeyByStr(code, text);
        // An empty result makes the loops below leave the widget's text as it is.
        return key.isEmpty() ? QString() : LanguageTool::getTranslateStr(code, key);
    };
    for (QPushButton* button : root->findChildren<QPushButton*>()) {
        const QString text = translated(button->text());
        if (!text.isEmpty()) button->setText(text);
    }
    for (QLabel* label : root->findChildren<QLabel*>()) {
        const QString text = translated(label->text());
        if (!text.isEmpty()) label->setText(text);
    }
    for (QGroupBox* box : root->findChildren<QGroupBox*>()) {
        const QString text = translated(box->title());
        if (!text.isEmpty()) box->setTitle(text);
    }
}

void fitInto(QWidget* window, const QSize& form, const QRect& area) {
    if (area.isEmpty()) return;
    window->resize(form.boundedTo(area.size()));
    // Before the first show a dialog centres itself over its parent, within the screen.
    if (!window->isVisible()) return;
    const QRect now = window->geometry();
    const int x = qBound(area.left(), now.x(), area.right() + 1 - now.width());
    const int y = qBound(area.top(), now.y(), area.bottom() + 1 - now.height());
    if (x != now.x() || y != now.y()) window->move(x, y);
}

QScreen* hostScreen(const QWidget* window) {
    // A window not yet shown has no screen of its own: it opens over its parent.
    if (!window->windowHandle() && window->parentWidget()) return window->parentWidget()->screen();
    return window->screen();
}

}  // namespace windowshell

#include "ui/windowshell.h"

#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "ui/languagetool.h"

namespace windowshell {

bool dragPress(QWidget* window, QMouseEvent* event, bool& dragging, QPoint& offset) {
    if (event->button() != Qt::LeftButton) return false;
    dragging = true;
    offset = event->globalPos() - window->pos();
    event->accept();
    return true;
}

bool dragMove(QWidget* window, QMouseEvent* event, bool dragging, const QPoint& offset) {
    if (!dragging) return false;
    window->move(event->globalPos() - offset);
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

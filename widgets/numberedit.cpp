#include "widgets/numberedit.h"

#include <QKeyEvent>
#include <QWheelEvent>

NumberEdit::NumberEdit(QWidget* parent) : NumberEdit(1000, 30000, 30, parent) {}

NumberEdit::NumberEdit(int value, int maxValue, int minValue, QWidget* parent)
    : QLineEdit(parent), maxValue(maxValue), minValue(minValue) {
    setText(QString::number(value));
    setAlignment(Qt::AlignCenter);
    // A composing input method (such as a Chinese one) would deliver text past keyPressEvent.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setStyleSheet(
        QStringLiteral("QLineEdit { border-style: solid; border-radius: 8px; border-width: 1px;"
                       " font-family: \"Microsoft YaHei\"; font-size: 13px; }"));
}

void NumberEdit::setTextEdit(const QString& text) { setText(text); }

void NumberEdit::setTextInitEdit(int value, int maxValue, int minValue) {
    setText(QString::number(value));
    this->maxValue = maxValue;
    this->minValue = minValue;
}

namespace numbertext {

std::optional<qlonglong> readValue(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    bool ok = false;
    const qlonglong value = trimmed.toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    return value;
}

std::optional<QString> step(const QString& text, bool up, int minValue, int maxValue) {
    std::optional<qlonglong> value = readValue(text);
    if (!value) return std::nullopt;
    // The limits are ints, so a value below the maximum (above the minimum) has room for the step.
    if (up && *value < maxValue) ++*value;
    if (!up && *value > minValue) --*value;
    return QString::number(*value);
}

}  // namespace numbertext

void NumberEdit::addValue() {
    if (const auto next = numbertext::step(text(), true, minValue, maxValue)) setText(*next);
}

void NumberEdit::minusValue() {
    if (const auto next = numbertext::step(text(), false, minValue, maxValue)) setText(*next);
}

void NumberEdit::keyPressEvent(QKeyEvent* event) {
    // Every key ends here; none goes on to the window, so Enter and Escape cannot trigger it.
    event->accept();
    const int key = event->key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        insert(QString(QChar(QLatin1Char(static_cast<char>('0' + (key - Qt::Key_0))))));
        return;
    }
    switch (key) {
        case Qt::Key_Backspace:
            backspace();
            break;
        case Qt::Key_Left:
            cursorBackward(false);
            break;
        case Qt::Key_Right:
            cursorForward(false);
            break;
        case Qt::Key_Up:
            addValue();
            break;
        case Qt::Key_Down:
            minusValue();
            break;
        default:
            break;
    }
}

void NumberEdit::wheelEvent(QWheelEvent* event) {
    // One step per event whatever the size of the turn; a sideways scroll counts as down.
    if (event->angleDelta().y() > 0) {
        addValue();
    } else {
        minusValue();
    }
    event->accept();
}

int NumberEdit::wholeNumber() const {
    bool ok = false;
    const int value = text().trimmed().toInt(&ok);
    return ok ? value : -1;
}

#include "widgets/numberedit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QWheelEvent>
#include <algorithm>

NumberEdit::NumberEdit(QWidget* parent) : NumberEdit(1000, 30000, 30, parent) {}

NumberEdit::NumberEdit(int value, int maxValue, int minValue, QWidget* parent)
    : QLineEdit(parent), maxValue(maxValue), minValue(minValue) {
    setText(QString::number(value));
    setAlignment(Qt::AlignCenter);
    // A composing input method (such as a Chinese one) would deliver text past keyPressEvent.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // Typing, pasting and dropping alike: digits only, and no more than a duration cell holds.
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(numbertext::kMaxDigits)), this));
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

std::optional<QString> step(const QString& text, int by, int minValue, int maxValue) {
    std::optional<qlonglong> value = readValue(text);
    if (!value) return std::nullopt;
    // The limits are ints, so a value below the maximum (above the minimum) has room for the step.
    if (by > 0 && *value < maxValue) *value = std::min<qlonglong>(*value + by, maxValue);
    if (by < 0 && *value > minValue) *value = std::max<qlonglong>(*value + by, minValue);
    return QString::number(*value);
}

}  // namespace numbertext

void NumberEdit::stepBy(int by) {
    if (const auto next = numbertext::step(text(), by, minValue, maxValue)) setText(*next);
}

void NumberEdit::addValue() { stepBy(kStep); }

void NumberEdit::minusValue() { stepBy(-kStep); }

void NumberEdit::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Up:
            addValue();
            break;
        case Qt::Key_Down:
            minusValue();
            break;
        case Qt::Key_PageUp:
            stepBy(kPageStep);
            break;
        case Qt::Key_PageDown:
            stepBy(-kPageStep);
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            // Neither presses a default button nor closes the window the field is in.
            break;
        default:
            QLineEdit::keyPressEvent(event);
            break;
    }
    // No key goes on to the window, not even one the field refuses.
    event->accept();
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

void NumberEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (event->reason() == Qt::MouseFocusReason) selectOnRelease = true;
}

void NumberEdit::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    // The click that brought the focus selects the number, unless it dragged over a part of it.
    if (selectOnRelease && !hasSelectedText()) selectAll();
    selectOnRelease = false;
}

int NumberEdit::wholeNumber() const {
    bool ok = false;
    const int value = text().trimmed().toInt(&ok);
    return ok ? value : -1;
}

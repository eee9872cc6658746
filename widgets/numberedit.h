#pragma once
// The duration field: a line edit that takes up to seven digits and steps its value with the arrow
// keys (by 10), Page Up and Page Down (by 100) and the mouse wheel, the steps held within minValue
// and maxValue. A click that gives it the focus selects the whole number, so that typing replaces it.
#include <QLineEdit>
#include <optional>

// The field's text decisions, without the widget: code can put any text into the field, so these
// take any text.
namespace numbertext {

// The most digits the field takes from the user.
constexpr int kMaxDigits = 7;

// The text as a decimal integer (blanks around it and a leading sign allowed); empty when it is
// none, an empty text included.
std::optional<qlonglong> readValue(const QString& text);

// The text after a step of `by` (up when positive): the value moves toward the limit by `by`, and
// stops at it, unless it is already at or beyond it; it is written in decimal (leading zeros go).
// Empty when the text is not a number, so the field keeps it.
std::optional<QString> step(const QString& text, int by, int minValue, int maxValue);

}  // namespace numbertext

class NumberEdit : public QLineEdit {
    Q_OBJECT
public:
    // The arrow keys' and the wheel's step, and Page Up's and Page Down's.
    static constexpr int kStep = 10;
    static constexpr int kPageStep = 100;

    // For forms that promote a line edit: the text starts as "1000", the editor's default duration.
    explicit NumberEdit(QWidget* parent = nullptr);
    NumberEdit(int value, int maxValue = 30000, int minValue = 30, QWidget* parent = nullptr);

    void setTextEdit(const QString& text);
    void setTextInitEdit(int value, int maxValue, int minValue);

    int getMaxValue() const { return maxValue; }
    // The text as a whole number, or -1 when it holds none.
    int wholeNumber() const;
    int getMinValue() const { return minValue; }

public slots:
    void addValue();
    void minusValue();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void stepBy(int by);

    // The press that gave the field the focus has not been released yet.
    bool selectOnRelease = false;
    int maxValue = 30000;
    int minValue = 30;
};

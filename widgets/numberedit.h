#pragma once
// The duration field: a line edit that takes digits only from the keyboard and steps its value by
// one with the arrow keys and the mouse wheel, the steps held within minValue and maxValue.
#include <QLineEdit>
#include <optional>

// The field's text decisions, without the widget: text can reach the field unfiltered (paste, drag
// and drop), so these take any text.
namespace numbertext {

// The text as a decimal integer (blanks around it and a leading sign allowed); empty when it is
// none, an empty text included.
std::optional<qlonglong> readValue(const QString& text);

// The text after one step up (up true) or down: the value moves by one toward the limit unless it
// is already at or beyond it, and is written in decimal (leading zeros go). Empty when the text is
// not a number, so the field keeps it.
std::optional<QString> step(const QString& text, bool up, int minValue, int maxValue);

}  // namespace numbertext

class NumberEdit : public QLineEdit {
    Q_OBJECT
public:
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

private:
    int maxValue = 30000;
    int minValue = 30;
};

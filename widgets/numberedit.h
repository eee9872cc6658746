#pragma once
// The duration field: a line edit that takes digits only from the keyboard and steps its value by
// one with the arrow keys and the mouse wheel, the steps held within minValue and maxValue.
#include <QLineEdit>

class NumberEdit : public QLineEdit {
    Q_OBJECT
public:
    // For forms that promote a line edit: the text starts as "1000", the editor's default duration.
    explicit NumberEdit(QWidget* parent = nullptr);
    NumberEdit(int value, int maxValue = 30000, int minValue = 30, QWidget* parent = nullptr);

    void setTextEdit(const QString& text);
    void setTextInitEdit(int value, int maxValue, int minValue);

    int getMaxValue() const { return maxValue; }
    int getMinValue() const { return minValue; }

public slots:
    void addValue();
    void minusValue();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // The text as a decimal integer (blanks around it and a leading sign allowed); false when it is
    // none, an empty text included.
    bool readValue(qlonglong* value) const;

    int maxValue = 30000;
    int minValue = 30;
};

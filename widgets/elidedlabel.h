#pragma once
// A one-line label for a text of any length, such as a file path: it shows as much as fits with
// the middle elided, keeps the whole text in text() and in its tooltip, and asks the layout for
// no width of its own, so that a long text can never widen its window.
#include <QLabel>

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    // Sets the whole text and the tooltip. QLabel::setText is not virtual; the form and the code
    // reach this one through the ElidedLabel type.
    void setText(const QString& text);
    // The text as drawn at the current width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

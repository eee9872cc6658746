#pragma once
// A small toggle drawn as a padlock: open while off, shut and dark while on. Painted rather than
// taken from a picture, so that it stays sharp at any display scale.
#include <QAbstractButton>

class PadlockButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit PadlockButton(QWidget* parent = nullptr);

    QSize sizeHint() const override { return QSize(14, 14); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

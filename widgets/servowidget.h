#pragma once
// The orange card that stands for one servo over the editor's robot picture: its ID, its position
// on a slider and a spin box kept in step, and its calibration offset on a smaller slider. Every
// change is reported with the servo's ID.
#include <QWidget>

class QLabel;
class Slider;
class SpinBox;
class OffsetSlider;
class PadlockButton;

class ServoWidget : public QWidget {
    Q_OBJECT
public:
    explicit ServoWidget(QWidget* parent = nullptr);

    // While one is alive, the cards made wait with their controls until build() or their first
    // use: a form of many cards then builds them a few at a time, after its own layout is done.
    class DeferBuild {
    public:
        DeferBuild();
        ~DeferBuild();
        DeferBuild(const DeferBuild&) = delete;
        DeferBuild& operator=(const DeferBuild&) = delete;
    };
    // Makes the card's controls, once; polished and shown as the card is.
    void build();
    bool isBuilt() const { return titleLabel != nullptr; }

    void setId(int id);
    int getId() const { return sid; }
    // Also moves the position to the middle of the range.
    void setRange(int min = 500, int max = 2500);
    void setAngleValue(int value);
    int getAngleValue() const;
    void setOffsetValue(int value);
    int getOffsetValue() const;
    // A locked card shows its padlock shut and its position controls dimmed: the position moves
    // only from code (a row loaded) until the lock is taken off. No signal for a change from code.
    void setLocked(bool locked);
    bool isLocked() const;
    PadlockButton* lockButton() const { return padlock; }

signals:
    // Emitted twice for every change of the position, also for changes made in code: once from the
    // control that changed and once from the one brought into step with it.
    void angleChangeSignal(int sid, int value);
    void offsetChangeSignal(int sid, int value);
    // The user turned the card's padlock.
    void lockChangeSignal(int sid, bool locked);

public slots:
    void angleChangd(int value);
    void offsetChangd(int value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void spinBoxChanged(double value);

    int sid = -1;  // none until setId
    int min = 0;
    int max = 0;
    // Each call below that uses the controls builds them first.
    ServoWidget* built() const;

    QLabel* titleLabel = nullptr;
    Slider* angleSlider = nullptr;
    QLabel* leftLabel = nullptr;
    QLabel* rightLabel = nullptr;
    SpinBox* angleSpinBox = nullptr;
    QLabel* offsetValueLabel = nullptr;
    OffsetSlider* offsetSlider = nullptr;
    PadlockButton* padlock = nullptr;
};

#pragma once
// The pose tools beside the drawn robot: the body's shift and turn (spin boxes and sliders), a leg
// chooser with that leg's foot, Standing, and Record. It owns the pose being edited
// (kinematics::PoseEdit) and tells every pose the user makes as 18 positions; whoever shows or
// sends the pose takes it from there.
#include <QString>
#include <QVector>
#include <QWidget>
#include <array>

#include "kinematics/poseedit.h"
#include "render/robotpainter.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSlider;

class PosePanel : public QWidget {
    Q_OBJECT

public:
    // The body's six values in the order of the rows: x, y, z (mm), roll, pitch, yaw (degrees).
    enum Value { X, Y, Z, Roll, Pitch, Yaw, ValueCount };
    // How far each value goes either way.
    static constexpr std::array<double, ValueCount> kRange{60, 60, 60, 30, 30, 45};
    static constexpr double kFootRange = 400;

    explicit PosePanel(const QString& lan, QWidget* parent = nullptr);

    void setLanguage(const QString& lan);
    void setModel(const kinematics::RobotModel& model);

    const kinematics::PoseEdit& edit() const { return edit_; }
    QVector<int> positions() const { return edit_.positions(); }
    int chosenLeg() const { return leg_; }
    robotpainter::Marks marks() const;

    // As the user would: each edits the pose and tells it.
    void setBody(const kinematics::BodyShift& body);
    void setValue(Value value, double amount);
    void setFoot(int leg, const kinematics::Point3& foot);
    // A foot moved in the view, in the body's coordinates as it stands now.
    void moveFootUnderBody(int leg, const kinematics::Point3& foot);
    void chooseLeg(int leg);
    void stand();

    // A pose made elsewhere (the cards took a row): the panel counts from it, telling nothing.
    void rebase(const QVector<int>& positions);

    bool isRecording() const;
    void setRecording(bool on);

    QPushButton* recordButton() const { return recordBtn_; }

signals:
    // The user made a pose (servo 1 first).
    void poseEdited(const QVector<int>& positions);
    // Flagged legs or the chosen leg changed.
    void marksChanged();
    // The body's values changed, told or not (a rebase puts them back to zero).
    void bodyChanged();
    void recordToggled(bool on);

private:
    void buildForm();
    void retext();
    void bodyValueChanged(int value, double amount);
    void footValueChanged();
    // Puts the edit's values into the widgets, telling nothing.
    void showValues();
    void told();

    QString lan;
    kinematics::PoseEdit edit_;
    int leg_ = 0;
    std::array<bool, kinematics::kLegCount> toldFlags_{};
    kinematics::BodyShift toldBody_;

    QLabel* bodyLabel_ = nullptr;
    std::array<QLabel*, ValueCount> valueLabels_{};
    std::array<QSlider*, ValueCount> sliders_{};
    std::array<QDoubleSpinBox*, ValueCount> spins_{};
    QLabel* legLabel_ = nullptr;
    QComboBox* legBox_ = nullptr;
    std::array<QLabel*, 3> footLabels_{};
    std::array<QDoubleSpinBox*, 3> footSpins_{};
    QLabel* flagLabel_ = nullptr;
    QPushButton* standBtn_ = nullptr;
    QPushButton* recordBtn_ = nullptr;
};

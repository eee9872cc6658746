#pragma once
// Edits the robot model the preview draws with: per servo its zero position, its degrees per unit
// and whether it turns the other way; the segment lengths, the body's size and how close legs may
// come. Holds a copy; the caller takes model() when the dialog is accepted.
#include <QDialog>
#include <QVector>

#include "kinematics/robotmodel.h"

class QCheckBox;
class QDoubleSpinBox;
class QSpinBox;

class RobotModelDialog : public QDialog {
    Q_OBJECT

public:
    RobotModelDialog(const QString& lan, const kinematics::RobotModel& model, QWidget* parent = nullptr);

    kinematics::RobotModel model() const;
    void setModel(const kinematics::RobotModel& model);

    // The editors of servo `id` (1 to 18), for the tests.
    QSpinBox* zeroBox(int id) const { return zero_[id - 1]; }
    QDoubleSpinBox* degreesBox(int id) const { return degrees_[id - 1]; }
    QCheckBox* reversedBox(int id) const { return reversed_[id - 1]; }
    QDoubleSpinBox* lengthBox(int index) const {
        return lengths_[index];
    }  // coxa, femur, tibia, body ×3, collision margin

private:
    QVector<QSpinBox*> zero_;
    QVector<QDoubleSpinBox*> degrees_;
    QVector<QCheckBox*> reversed_;
    QVector<QDoubleSpinBox*> lengths_;
};

#pragma once
// The robot-model file: the servo mapping and the dimensions as a small JSON object, written with
// an indent of four spaces:
//
//   { "servos": [ { "id": 1, "zero": 1500, "degreesPerUnit": 0.09, "direction": 1 }, ... 18 ],
//     "coxa": 30, "femur": 55, "tibia": 85,
//     "bodyLength": 150, "bodyWidth": 90, "middleWidth": 120, "collisionMargin": 10 }
//
// Every member must be there but "collisionMargin", which files written before it existed lack (the
// default is taken); unknown members are ignored. A refused file yields the compiled-in
// defaults and a reason that names the member at fault, so a half-read file never draws a robot.
#include <QByteArray>
#include <QString>

#include "kinematics/robotmodel.h"

namespace kinematics {

// Limits a file must keep (and the editing dialog offers).
constexpr int kMinZero = 500;
constexpr int kMaxZero = 2500;
constexpr double kMaxDegreesPerUnit = 1.0;
constexpr double kMinLength = 1;
constexpr double kMaxLength = 1000;
constexpr double kMaxCollisionMargin = 100;
constexpr qint64 kMaxModelFileBytes = 64 * 1024;

// The file name under the program's configuration folder.
constexpr const char* kRobotModelFileName = "robotmodel.json";

struct RobotModelRead {
    RobotModel model = RobotModel::defaults();
    QString refusal;  // empty when the file was taken; otherwise why not, in English, naming the member
    bool ok() const { return refusal.isEmpty(); }
};

// The model in the bytes of a robot-model file.
RobotModelRead parseRobotModel(const QByteArray& bytes);
// The file's text for `model`.
QByteArray robotModelJson(const RobotModel& model);

// The model in the file at `path`. A file that does not exist is no refusal (the defaults, not yet
// saved); one that cannot be read, is larger than kMaxModelFileBytes or is not a regular file is.
RobotModelRead loadRobotModel(const QString& path);
// Writes the model to `path` (its folder made when missing) whole or not at all (WholeFileWriter:
// only a regular file is replaced). Empty on success, otherwise the reason.
QString saveRobotModel(const QString& path, const RobotModel& model);

}  // namespace kinematics

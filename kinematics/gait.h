#pragma once
// Walking gaits as action lists. A gait is a cycle in which each leg swings once (lifted, carried
// forward) and stands the rest of it (its foot on the floor, moving back under the body by the
// stride); the kinds differ in how many legs swing at once:
//   tripod  two groups of three legs (rear right, front right, middle left; then the others)
//   ripple  three diagonal pairs, each swinging a third of the cycle
//   wave    one leg at a time: the right side from the rear, then the left side from the rear
// Each leg's track is placed so that every foot stands where it stands at rest at the start of a
// cycle: the list begins in the standing pose and, after whole cycles, ends in it.
#include <QString>
#include <QVector>

#include "kinematics/bodypose.h"
#include "model/actioninfo.h"

namespace kinematics {

enum class GaitKind { Tripod, Ripple, Wave };

// "tripod", "ripple", "wave"; false for another name.
bool gaitKindByName(const QString& name, GaitKind* kind);

struct GaitParameters {
    GaitKind kind = GaitKind::Tripod;
    double stride = 40;    // mm the body travels while a foot stands
    double lift = 25;      // mm a swinging foot rises
    double direction = 0;  // degrees: 0 forward, 90 to the robot's left
    double turn = 0;       // degrees the body turns per cycle, anticlockwise seen from above
    int cycles = 2;
    int period = 1200;   // ms per cycle
    double height = -1;  // mm of the body over the floor; below 0: as it stands at rest
    int phasePoses = 4;  // rows per step phase (the time between two lift-offs)
};

// The centre must stay this far inside the feet on the floor for ripple and wave, in mm.
constexpr double kGaitMargin = 10;

// Why parameters were refused.
enum class GaitRefusal {
    None,
    BadParameter,  // `parameter` names it
    LegFlagged,    // a pose would need leg `leg` out of reach or a servo at its limit
    Tips,          // a pose would tip the robot over (or, for ripple and wave, leave no margin)
    Collides,      // neighbouring legs would knock into each other
};

struct GaitResult {
    QVector<ActionInfo> actions;
    GaitRefusal refusal = GaitRefusal::None;
    QString parameter;  // BadParameter: the option's name ("stride", "cycles", ...)
    int row = -1;       // the row that would have the problem
    LegSolution leg;    // LegFlagged: the leg and its flag
    bool ok() const { return refusal == GaitRefusal::None; }
};

// Step phases in one cycle: 2 for tripod, 3 for ripple, 6 for wave.
int stepPhases(GaitKind kind);

// The feet in body coordinates at `fraction` of the way through a cycle (0 to 1), for standing
// feet `rest` at the body's height; also which feet are on the floor.
std::array<Point3, kLegCount> gaitFeet(const GaitParameters& p, const std::array<Point3, kLegCount>& rest,
                                       double fraction, std::array<bool, kLegCount>* onFloor = nullptr);

// The gait as rows: the standing pose, then `phasePoses` rows per step phase for every cycle, the
// last one standing again. Refused, without rows, when a row would be out of reach or range, tip
// or collide.
GaitResult generateGait(const RobotModel& model, const GaitParameters& parameters);

}  // namespace kinematics

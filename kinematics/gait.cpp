#include "kinematics/gait.h"

#include <cmath>

#include "kinematics/posecheck.h"

namespace kinematics {

namespace {

constexpr double kPi = 3.14159265358979323846;
double radians(double deg) { return deg * kPi / 180; }

// Where in the cycle each leg lifts off (a fraction of it), and for how long it swings.
struct Schedule {
    std::array<double, kLegCount> liftOff;
    double swing;
};

Schedule scheduleOf(GaitKind kind) {
    switch (kind) {
        case GaitKind::Tripod:
            return {{0, 0.5, 0, 0.5, 0, 0.5}, 0.5};
        case GaitKind::Ripple:
            // Pairs: rear right with front left, middle right with rear left, front right with
            // middle left.
            return {{0, 1 / 3.0, 2 / 3.0, 0, 2 / 3.0, 1 / 3.0}, 1 / 3.0};
        case GaitKind::Wave:
            return {{0, 1 / 6.0, 2 / 6.0, 5 / 6.0, 4 / 6.0, 3 / 6.0}, 1 / 6.0};
    }
    return {{}, 1};
}

// Where along its track a leg is at `tau` of its own cycle (0 at lift-off): +0.5 at the front of
// the track, -0.5 at the back; and how high it is lifted, 0 to 1.
void trackAt(double tau, double swing, double* along, double* raised) {
    if (tau < swing) {
        const double v = tau / swing;
        *along = -0.5 + v;
        *raised = std::sin(kPi * v);
    } else {
        const double u = (tau - swing) / (1 - swing);
        *along = 0.5 - u;
        *raised = 0;
    }
}

double cycleFraction(double x) {
    x = std::fmod(x, 1.0);
    return x < 0 ? x + 1 : x;
}

}  // namespace

bool gaitKindByName(const QString& name, GaitKind* kind) {
    if (name == QLatin1String("tripod"))
        *kind = GaitKind::Tripod;
    else if (name == QLatin1String("ripple"))
        *kind = GaitKind::Ripple;
    else if (name == QLatin1String("wave"))
        *kind = GaitKind::Wave;
    else
        return false;
    return true;
}

int stepPhases(GaitKind kind) {
    switch (kind) {
        case GaitKind::Tripod:
            return 2;
        case GaitKind::Ripple:
            return 3;
        case GaitKind::Wave:
            return 6;
    }
    return 1;
}

std::array<Point3, kLegCount> gaitFeet(const GaitParameters& p, const std::array<Point3, kLegCount>& rest,
                                       double fraction, std::array<bool, kLegCount>* onFloor) {
    const Schedule schedule = scheduleOf(p.kind);
    const double dx = p.stride * std::cos(radians(p.direction));
    const double dy = p.stride * std::sin(radians(p.direction));
    std::array<Point3, kLegCount> feet;
    for (int leg = 0; leg < kLegCount; ++leg) {
        double start = 0, along = 0, raised = 0;
        trackAt(cycleFraction(-schedule.liftOff[size_t(leg)]), schedule.swing, &start, &raised);
        trackAt(cycleFraction(fraction - schedule.liftOff[size_t(leg)]), schedule.swing, &along, &raised);
        // Relative to where the foot stood at the cycle's start: forward along the direction and
        // turned with the body, so that the stance carries the body the stride and the turn.
        const double k = along - start;
        const double c = std::cos(radians(k * p.turn));
        const double s = std::sin(radians(k * p.turn));
        const Point3& r = rest[size_t(leg)];
        feet[size_t(leg)] = {c * r.x - s * r.y + k * dx, s * r.x + c * r.y + k * dy, r.z + raised * p.lift};
        if (onFloor) (*onFloor)[size_t(leg)] = raised <= 0;
    }
    return feet;
}

GaitResult generateGait(const RobotModel& model, const GaitParameters& p) {
    GaitResult result;
    const auto refuse = [&](const char* name) {
        result.refusal = GaitRefusal::BadParameter;
        result.parameter = QLatin1String(name);
        return result;
    };
    const int rowsPerCycle = stepPhases(p.kind) * p.phasePoses;
    if (!(p.stride >= 0 && p.stride <= 500)) return refuse("stride");
    if (!(p.lift >= 0 && p.lift <= 500)) return refuse("lift");
    if (!std::isfinite(p.direction)) return refuse("direction");
    if (!(std::abs(p.turn) <= 90)) return refuse("turn");
    if (p.cycles < 1 || p.cycles > 1000) return refuse("cycles");
    if (p.phasePoses < 1 || p.phasePoses > 100) return refuse("phase-poses");
    if (p.period < rowsPerCycle || p.period > 600000) return refuse("period");
    if (!std::isfinite(p.height) || p.height > 1000) return refuse("height");

    std::array<Point3, kLegCount> rest = standingFeet(model);
    if (p.height >= 0) {
        for (Point3& foot : rest) foot.z = -p.height;
    }
    const bool needsMargin = p.kind != GaitKind::Tripod;
    const int rows = rowsPerCycle * p.cycles;
    QVector<ActionInfo> actions;
    actions.reserve(rows + 1);
    long long previousMs = 0;
    for (int row = 0; row <= rows; ++row) {
        const double fraction = double(row % rowsPerCycle) / rowsPerCycle;
        std::array<bool, kLegCount> onFloor{};
        const std::array<Point3, kLegCount> feet = gaitFeet(p, rest, fraction, &onFloor);
        BodySolution body;
        for (int leg = 0; leg < kLegCount; ++leg) {
            LegSolution& l = body.legs[size_t(leg)];
            l = solveLeg(model, leg, feet[size_t(leg)]);
            if (!l.ok()) {
                result.refusal = GaitRefusal::LegFlagged;
                result.row = row;
                result.leg = l;
                return result;
            }
            for (int j = 0; j < kJointsPerLeg; ++j)
                body.positions[size_t(servoId(leg, Joint(j)) - 1)] = l.positions[size_t(j)];
        }
        ActionInfo action;
        action.servoPos = wholePositions(body.positions);
        // Whole milliseconds that add up exactly to the cycles' time; the first row, the move into
        // the standing pose, takes one step's time.
        const long long atMs = (long long)row * p.period / rowsPerCycle;
        action.duration = row == 0 ? int((long long)p.period / rowsPerCycle) : int(atMs - previousMs);
        previousMs = atMs;

        const PoseCheck check = checkPose(model, solve(model, toPositions(action.servoPos)));
        bool tips = check.tips;
        if (!tips && needsMargin) {
            QVector<Point3> support;
            for (int leg = 0; leg < kLegCount; ++leg)
                if (onFloor[size_t(leg)]) support.append(feet[size_t(leg)]);
            tips = !insideHull(support, 0, 0, -kGaitMargin);
        }
        if (tips || !check.collisions.isEmpty()) {
            result.refusal = tips ? GaitRefusal::Tips : GaitRefusal::Collides;
            result.row = row;
            return result;
        }
        actions.append(action);
    }
    result.actions = actions;
    return result;
}

}  // namespace kinematics

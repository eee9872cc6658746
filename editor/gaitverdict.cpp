/*
 * Turns a gait request into rows or an explained refusal. judgeGait() first rules out lists that
 * are too long, then runs the generator and translates its refusal into a language key with
 * arguments. For a refusal tied to a row, blamed() generates again with one value at a time made
 * neutral, to find which one to point at.
 */
#include "editor/gaitverdict.h"

#include "model/actionfile.h"

using namespace kinematics;

namespace {

// Rows are checked per cycle and every cycle is the same: one cycle shows any problem a longer
// gait has, at a fraction of the cost.
bool passes(const RobotModel& model, GaitParameters p) {
    // p is a copy, so the caller keeps its own number of cycles.
    p.cycles = 1;
    return generateGait(model, p).ok();
}

// Returns the first value in table order whose neutral setting alone lets the gait pass. If both
// stride and lift would help, stride is named; if it takes two changes together, the result is
// empty.
QString blamed(const RobotModel& model, const GaitParameters& p) {
    struct Probe {
        const char* name;
        bool applies;
        void (*neutral)(GaitParameters&);
    };
    // A value that is already neutral does not apply: its probe would only repeat the refused
    // gait.
    const Probe probes[] = {
        {"stride", p.stride != 0, [](GaitParameters& q) { q.stride = 0; }},
        {"lift", p.lift != 0, [](GaitParameters& q) { q.lift = 0; }},
        {"turn", p.turn != 0, [](GaitParameters& q) { q.turn = 0; }},
        {"height", p.height >= 0, [](GaitParameters& q) { q.height = -1; }},
    };
    for (const Probe& probe : probes) {
        if (!probe.applies) continue;
        GaitParameters q = p;
        probe.neutral(q);
        if (passes(model, q)) return QLatin1String(probe.name);
    }
    return QString();
}

}  // namespace

// Same names and order as the rows of the dialog's table; a new parameter belongs in both.
QStringList gaitParameterNames() {
    return {QStringLiteral("stride"), QStringLiteral("lift"),       QStringLiteral("direction"),
            QStringLiteral("turn"),   QStringLiteral("cycles"),     QStringLiteral("period"),
            QStringLiteral("height"), QStringLiteral("phase-poses")};
}

GaitVerdict judgeGait(const RobotModel& model, const GaitParameters& p) {
    GaitVerdict v;
    // More rows than any list holds could never be inserted; they are not worked out either.
    const qint64 rows = qint64(stepPhases(p.kind)) * p.phasePoses * p.cycles + 1;
    // Two phases of 10 poses over 50 cycles make 2 * 10 * 50 + 1 = 1001 rows. The product is
    // worked out in 64 bits so that large values do not overflow. Counts below 1 are left to the
    // generator.
    if (p.phasePoses >= 1 && p.cycles >= 1 && rows > actionfile::kMaxActions) {
        // The generator has not run, so the result gets its refusal by hand and ok() can report
        // it.
        v.result.refusal = GaitRefusal::BadParameter;
        v.result.parameter = v.parameter = QStringLiteral("cycles");
        v.key = QStringLiteral("gait_too_many_rows");
        v.args = QStringList{QString::number(rows), QString::number(actionfile::kMaxActions)};
        return v;
    }
    v.result = generateGait(model, p);
    // Rows count from 0 inside and from 1 in messages, as do legs below.
    const QString row = QString::number(v.result.row + 1);
    switch (v.result.refusal) {
        case GaitRefusal::None:
            return v;
        case GaitRefusal::BadParameter:
            v.parameter = v.result.parameter;
            if (v.parameter == QLatin1String("period")) {
                // The one limit that depends on the other values: a row needs a millisecond.
                v.key = QStringLiteral("gait_period_too_short");
                // The shortest period that fits: 2 phases of 10 poses need 20 ms.
                v.args = QStringList{QString::number(stepPhases(p.kind) * p.phasePoses)};
            } else {
                v.key = QStringLiteral("gait_out_of_range");
            }
            return v;
        case GaitRefusal::LegFlagged:
            if (v.result.leg.flag == LegFlag::AtLimit) {
                v.key = QStringLiteral("gait_leg_at_limit");
                v.args = QStringList{row, QString::number(v.result.leg.leg + 1),
                                     QString::number(v.result.leg.limitServo)};
            } else {
                v.key = QStringLiteral("gait_leg_out_of_reach");
                v.args = QStringList{row, QString::number(v.result.leg.leg + 1)};
            }
            break;
        case GaitRefusal::Tips:
            v.key = QStringLiteral("gait_tips");
            v.args = QStringList{row};
            break;
        case GaitRefusal::Collides:
            v.key = QStringLiteral("gait_collides");
            v.args = QStringList{row};
            break;
    }
    // Only refusals tied to a row get here; the other cases have returned, with their parameter
    // already known or none needed.
    v.parameter = blamed(model, p);
    return v;
}

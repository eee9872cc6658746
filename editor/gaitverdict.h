#pragma once
// What the gait dialog says about a set of gait parameters: the generated rows, or why they were
// refused and which parameter to show the refusal beside. Plain functions, no widgets.
#include <QString>
#include <QStringList>

#include "kinematics/gait.h"
#include "kinematics/robotmodel.h"

struct GaitVerdict {
    kinematics::GaitResult result;
    // The parameter the refusal is shown beside, by its tool option's name ("stride", "lift",
    // "period", ...); empty when none alone is to blame, or when the gait was made.
    QString parameter;
    // The refusal as a language key and the values for its "{0}", "{1}", ...; empty when made.
    QString key;
    QStringList args;

    bool ok() const { return result.ok(); }
};

// Generates the gait (refused without working it out when it would have more rows than a list
// holds) and, when it is refused for a row (a leg out of reach, tipping, colliding),
// finds the one value whose neutral setting (no stride, no lift, no turn, the standing height)
// would let it through: that is the value the user has to change.
GaitVerdict judgeGait(const kinematics::RobotModel& model, const kinematics::GaitParameters& parameters);

// The parameters the dialog edits, by the names judgeGait() gives, in the dialog's order.
QStringList gaitParameterNames();

#pragma once
// The messages an action list becomes on its way to the robot. The robot moves each message's
// servos in a straight line, so an action with a curve is sent as several pieces, each ending on
// the curve; a linear action stays one message. Download, the online run and the tool all send
// what expand() makes, so that they cannot differ.
#include <QVector>

#include "model/actionfile.h"
#include "model/actioninfo.h"

namespace pieces {

// The longest piece of a curve, in milliseconds: a setting of the editor and of the tool.
constexpr int kDefaultStep = 50;
constexpr int kMinStep = 20;
constexpr int kMaxStep = 500;

// The step within kMinStep..kMaxStep.
int clampStep(int step);

// How many messages action `index` of `actions` becomes: ceil(duration / step) for an action with
// a curve (at least one), 1 for a linear one and for the first action, which has no pose before it
// to start its curve from (the robot is wherever it is).
int countOf(const QVector<ActionInfo>& actions, int index, int step);

// How many pieces a curve of `duration` milliseconds is split into with this step: at least one.
qint64 pieceCount(qint64 duration, int step);
// Where piece `j` (1 to `count`) of an action of `duration` ends, in milliseconds from its start.
// Boundaries at j * duration / count keep the pieces within one millisecond of each other.
inline qint64 pieceEnd(qint64 duration, qint64 count, qint64 j) { return j * duration / count; }
// The share of the way `action`'s curve has travelled at the end of piece `j` of `count`.
double pieceShare(const ActionInfo& action, qint64 count, qint64 j);
// A servo's position where the curve has travelled `share` of the way from `from` to `to`:
// rounded to a whole unit and kept within 500..2500, as a piece carries it.
int positionOnCurve(int from, int to, double share);
// Servo positions at the end of piece `j` of `count` of `action` from the pose `from`: the last
// piece ends on the action's own pose. The one place a piece's pose is made.
QVector<int> pieceEndPose(const QVector<int>& from, const ActionInfo& action, qint64 count, qint64 j);

// The pieces of `action` travelling from the pose `from` along its curve: durations of whole
// milliseconds that differ by at most one and add up to the action's, each ending where the curve
// is at that time, positions rounded to whole units and kept within 500..2500. The last ends on
// the action's own pose. Linear actions come back as they are, as one piece.
QVector<ActionInfo> split(const QVector<int>& from, const ActionInfo& action, int step);

struct Expansion {
    QVector<ActionInfo> pieces;  // every piece is linear
    QVector<int> rowOf;          // for each piece, the index of the action it belongs to
};

// The list as it is sent, in order.
Expansion expand(const QVector<ActionInfo>& actions, int step);

// How many messages the list becomes (in 64 bits: a list past the limit is counted too).
qint64 messageCount(const QVector<ActionInfo>& actions, int step);

// For each message the robot plays, the index of the action it belongs to, as expand() would say,
// without making the pieces.
QVector<int> rowsOfPieces(const QVector<ActionInfo>& actions, int step);

// The first reason why these actions cannot be sent: checkActions's, and more pieces than a
// download carries (kMaxValue), naming the first action whose pieces go past it.
QString checkSending(const QVector<ActionInfo>& actions, int step, actionfile::Refusal* refusal = nullptr);

}  // namespace pieces

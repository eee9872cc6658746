/*
 * Runs virtual robots on sides that the lab creates. start() gets all the sides first and then
 * launches robots in index order, which ties robot i to side i.
 */
#include "classroom.h"

#include <QStringList>

#include "netlab.h"
#include "virtualrobot.h"

Classroom::Classroom() = default;

// Defined here because the header only declares VirtualRobot, and destroying the unique_ptrs needs
// the full type.
Classroom::~Classroom() = default;

QString Classroom::robotId(int index) {
    return QStringLiteral("ROBOT%1").arg(index, 3, 10, QLatin1Char('0'));
}

bool Classroom::start(NetLab& lab, int count, QString* why) {
    QStringList sides;
    if (!lab.addRobotSides(count, &sides, why)) return false;
    for (int i = 0; i < count; ++i) {
        auto robot = std::make_unique<VirtualRobot>();
        if (!robot->start(VirtualRobot::Network, {"--battery-interval", "0", "--id", robotId(i)},
                          sides.at(i))) {
            if (why) *why = QStringLiteral("robot %1: %2").arg(i).arg(robot->error());
            return false;
        }
        robots_.push_back(std::move(robot));
    }
    return true;
}

void Classroom::stop() { robots_.clear(); }

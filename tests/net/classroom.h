#pragma once
// A classroom of virtual robots in a lab's private network: one robot on each of the lab's robot
// sides, each at an address of its own and with an id of its own ("ROBOT000", "ROBOT001", ...),
// reporting no battery so that only discovery traffic flows.
#include <QString>
#include <memory>
#include <vector>

class NetLab;
class VirtualRobot;

class Classroom {
public:
    Classroom();
    ~Classroom();
    Classroom(const Classroom&) = delete;
    Classroom& operator=(const Classroom&) = delete;

    // The id the robot at `index` answers a discovery with.
    static QString robotId(int index);

    // Adds `count` robot sides to `lab` and starts a robot on each; false with the reason at the
    // first failure (the robots started so far keep running until stop()).
    bool start(NetLab& lab, int count, QString* why);
    // Ends every robot; call before the lab is destroyed.
    void stop();
    int size() const { return static_cast<int>(robots_.size()); }

private:
    std::vector<std::unique_ptr<VirtualRobot>> robots_;
};

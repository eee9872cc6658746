/*
 * Turns each kind of failure into an exit status and a fixed name for JSON, and the errno of a
 * failed serial open into a kind. Scripts depend on the numbers and names, so a new kind needs new
 * ones and the existing ones must stay. exitStatus and failureName have no default case, so a
 * compiler that warns about unhandled enum values points out a kind that was forgotten.
 */
#include "cli/failure.h"

#include <cerrno>

namespace cli {

int exitStatus(Failure failure) {
    switch (failure) {
        case Failure::None:
            return 0;
        case Failure::Other:
            return 1;
        case Failure::Usage:
            return 2;
        case Failure::NoPort:
            return 3;
        case Failure::PortBusy:
            return 4;
        case Failure::NoPermission:
            return 5;
        case Failure::NoAnswer:
            return 6;
        case Failure::RefusedFile:
            return 7;
        case Failure::LinkLost:
            return 8;
        case Failure::RobotRefused:
            return 9;
        case Failure::ConnectFailed:
            return 10;
        case Failure::OutputLost:
            return 11;
        case Failure::TooFewRobots:
            return 12;
        case Failure::Declined:
            return 13;
    }
    // Reached only by a value outside the enum, which then counts as Other instead of passing for
    // success.
    return 1;
}

QString failureName(Failure failure) {
    switch (failure) {
        case Failure::None:
            return QString();
        case Failure::Other:
            return QStringLiteral("error");
        case Failure::Usage:
            return QStringLiteral("usage");
        case Failure::NoPort:
            return QStringLiteral("no-port");
        case Failure::PortBusy:
            return QStringLiteral("port-busy");
        case Failure::NoPermission:
            return QStringLiteral("no-permission");
        case Failure::NoAnswer:
            return QStringLiteral("no-answer");
        case Failure::RefusedFile:
            return QStringLiteral("refused-file");
        case Failure::LinkLost:
            return QStringLiteral("link-lost");
        case Failure::RobotRefused:
            return QStringLiteral("robot-refused");
        case Failure::ConnectFailed:
            return QStringLiteral("connect-failed");
        case Failure::OutputLost:
            return QStringLiteral("output-lost");
        case Failure::TooFewRobots:
            return QStringLiteral("too-few-robots");
        case Failure::Declined:
            return QStringLiteral("declined");
    }
    return QStringLiteral("error");
}

Failure openFailure(int errorCode) {
    switch (errorCode) {
        case 0:
            return Failure::None;
        // A path that does not exist (ENOENT, ENOTDIR) and a node with no device behind it
        // (ENODEV, ENXIO) come to the same for the user: there is no port to open.
        case ENOENT:
        case ENODEV:
        case ENXIO:
        case ENOTDIR:
            return Failure::NoPort;
        case EBUSY:
        // A non-blocking lock, such as flock with LOCK_NB, fails with this code while another
        // program holds it.
        case EWOULDBLOCK:
            return Failure::PortBusy;
        case EACCES:
        case EPERM:
            return Failure::NoPermission;
        default:
            return Failure::Other;
    }
}

}  // namespace cli

// vantorik-sim: a virtual robot for trying the app end to end and checking the bytes it sends.
#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <csignal>
#include <cstdio>

#include "sim/simoptions.h"
#include "sim/simrobot.h"

namespace {

// Started with a standard descriptor closed, the pseudo-terminal could land on fd 0 and be taken
// for the command input; /dev/null keeps the three places taken.
void occupyStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) < 0) {
            const int null = ::open("/dev/null", O_RDWR);
            if (null >= 0 && null != fd) {
                ::dup2(null, fd);
                ::close(null);
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    occupyStandardDescriptors();
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vantorik-sim"));

    SimOptions options;
    QString error;
    if (!options.parse(QCoreApplication::arguments(), &error)) {
        std::fprintf(stderr, "vantorik-sim: %s\n", qPrintable(error));
        return 2;
    }
    if (options.showHelp) {
        std::fputs(qPrintable(options.helpText), stdout);
        return 0;
    }
    SimRobot robot(options);
    robot.watchTerminationSignals();
    if (!robot.start(&error)) {
        std::fprintf(stderr, "vantorik-sim: %s\n", qPrintable(error));
        return 1;
    }
    robot.watchStdin();
    return app.exec();
}

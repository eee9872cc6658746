#pragma once
// A child process that holds a terminal as another program would (a serial terminal, a shell): it
// opens the path, sets it to 9600 baud in canonical mode with echo, and, as asked, holds it
// exclusively (TIOCEXCL), under flock, or as its controlling terminal in a session of its own. The
// child ends with the object.
#include <sys/types.h>
#include <termios.h>

#include <QString>

class HeldTerminal {
public:
    enum Hold { Open, Exclusive, Flock, Controlling };

    HeldTerminal(const QString& path, Hold hold);
    ~HeldTerminal();
    HeldTerminal(const HeldTerminal&) = delete;
    HeldTerminal& operator=(const HeldTerminal&) = delete;

    // The child holds the terminal as asked.
    bool ok() const { return ready_; }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    bool ready_ = false;
};

// The settings of a terminal that a probe must leave as they were: speeds, character size, local
// and input modes.
struct LineSettings {
    speed_t in = 0;
    speed_t out = 0;
    tcflag_t cflag = 0;
    tcflag_t lflag = 0;
    tcflag_t iflag = 0;
    bool operator==(const LineSettings& o) const {
        return in == o.in && out == o.out && cflag == o.cflag && lflag == o.lflag && iflag == o.iflag;
    }
};
// The settings of the terminal open at `fd` (either end of a pseudo-terminal).
LineSettings lineSettings(int fd);

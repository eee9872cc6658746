#pragma once
// A pseudo-terminal pair for a test or a benchmark that plays the robot itself: the program opens
// the slave by its path, the test reads and writes the master. Both descriptors stay open for the
// pair's life, so that the line outlives the program's own opens and closes and its settings can
// be read back; neither reaches a child process.
#include <QByteArray>
#include <QString>

class PseudoTerminal {
public:
    enum Mode {
        AsOpened,  // the slave's line settings are left to whoever opens it (the serial port sets its own)
        Raw,       // the slave raw from the start: no echo, no line editing, before any port sets it
    };

    explicit PseudoTerminal(Mode mode = AsOpened);
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool isOpen() const { return master_ >= 0 && slave_ >= 0; }
    // Non-blocking.
    int master() const { return master_; }
    int slave() const { return slave_; }
    QString slavePath() const { return slavePath_; }

    // Everything the master can read now, without waiting.
    QByteArray readAvailable() const;
    // The robot's end goes away: the slave side sees a hang-up.
    void closeMaster();

private:
    int master_ = -1;
    int slave_ = -1;
    QString slavePath_;
};

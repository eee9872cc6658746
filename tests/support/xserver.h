#pragma once
// A private X server (Xvfb) for tests that need a real display: it picks a free display number
// and says which. By default it behaves as a desktop does and does not reset when its last client
// leaves; a test of the bare case asks for the reset.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

class XServer {
public:
    struct Options {
        QString screen = QStringLiteral("1280x800x24");
        int dpi = 96;
        bool resetWhenLastClientLeaves = false;
        // The server at the lowest priority once it has started: on a busy machine it is then
        // slow to notice a client leaving, which widens any window in which a program has no
        // connection.
        bool lowPriority = false;
    };

    XServer() = default;
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    static bool available();  // Xvfb is installed
    bool start(const Options& options);
    bool start() { return start(Options{}); }
    void stop();

    QString display() const { return display_; }  // ":N"
    // The system environment with DISPLAY set to this server and Qt's platform set to X11.
    QProcessEnvironment environment() const;
    QString error() const { return error_; }

private:
    QProcess process_;
    QString display_;
    QString error_;
};

#pragma once
// The real main window, active and connected to the virtual robot over its pseudo-terminal, for
// the live-control tests: key and mouse input as a person gives it, the key scans counted, and
// the exact bytes that reached the robot since the window was connected.
#include <QByteArray>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

#include "app/mainwindow.h"
#include "virtualrobot.h"

class LiveWindow : public QObject {
    Q_OBJECT

public:
    LiveWindow();
    ~LiveWindow() override;

    // Starts the robot, shows and activates the window, then connects it. Activation comes first:
    // while the window is not active the tick stops walking on every run.
    // `beforeConnect` runs once the robot is up and the window active, just before the port is
    // chosen and opened: a fault set there is in force while connecting.
    bool start(const std::function<void(VirtualRobot&)>& beforeConnect = {});
    // Before start(): the robot keeps a link at `path` to its pseudo-terminal (also across a
    // replug), and the window is given and connects that path, as a USB adapter's by-id name.
    void useStableLink(const QString& path) { link_ = path; }
    // The path the window connects: the stable link, else the pseudo-terminal.
    QString portPath() const;
    MainWindow& window() { return *window_; }
    // Hands the window over, for a test that ends it itself.
    std::unique_ptr<MainWindow> takeWindow() { return std::move(window_); }
    VirtualRobot& sim() { return *sim_; }

    // Every byte the robot received since start() (or the last forget()), without the markers
    // that flush() uses. Flushes first, so nothing the window wrote before the call is missing.
    QByteArray sent();
    // Drops what has arrived so far from what sent() reports.
    void forget();

    // Waits until `count` further key scans have been handled on the user-interface thread.
    bool waitScans(int count);
    int scans() const { return scans_; }

    // Key events with the text a keyboard gives them (lower case), to `target` or the window.
    void press(Qt::Key key, QWidget* target = nullptr, bool autoRepeat = false);
    void release(Qt::Key key, QWidget* target = nullptr, bool autoRepeat = false);
    // A key held down: the first press, then release and press pairs marked as auto-repeat every
    // 30 ms, as a keyboard gives them, until letGo() (which sends the real release).
    void hold(Qt::Key key, QWidget* target = nullptr);
    void letGo(Qt::Key key);
    void stopRepeat(Qt::Key key);

    bool activate();
    bool deactivate();

private:
    bool flush();

    std::unique_ptr<VirtualRobot> sim_;
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<QWidget> other_;
    struct Held {
        Qt::Key key;
        QWidget* target;
        QTimer* timer;
    };
    QList<Held> held_;
    int scans_ = 0;
    int allReleases_ = 0;
    int marker_ = 0;
    int mark_ = 0;
    QString link_;
};

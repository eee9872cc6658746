#pragma once
// The online run's state: idle, downloading (the list goes into slot 0) or playing (the robot
// reports each row), which run is the current one, and the row being played; a signal for each
// change, so that the window and anything else that shows the run can follow it. It also decides
// what follows the end of the list (again in a loop, or the end) and when the editor must be the
// port's only reader.
#include <QObject>
#include <atomic>

class OnlineRun : public QObject {
    Q_OBJECT

public:
    enum class State { Idle, Downloading, Playing };
    Q_ENUM(State)

    explicit OnlineRun(QObject* parent = nullptr);

    // Any thread.
    State state() const { return current.load(); }
    bool isOn() const { return state() != State::Idle; }
    // Whether run `run` is still the one on: a stop and a new start make a new run.
    bool isCurrent(int run) const { return isOn() && number.load() == run; }
    int row() const { return playedRow; }

    // User-interface thread. begin() starts a new run and gives its number.
    int begin();
    // The download of run `run` is through and the robot plays; ignored for an old run.
    void startPlaying(int run);
    // The robot reports row `row` (zero-based) of the current run.
    void setRow(int row);
    // Back to idle (a stop, the end, a failed download).
    void end();
    // The download of run `run` failed: that run ends without starting; ignored for an old run.
    void abort(int run);

    // What follows when the robot has played the whole list.
    enum class AtEnd {
        Ignored,       // no run is on any more
        Disconnected,  // the robot is gone: the run has ended
        Again,         // looping: play the slot again from the first row
        Over,          // the run has ended
    };
    AtEnd listPlayed(bool loop, bool connected);

    // The editor reads the port alone while its window is shown and while a run is on; each
    // change of that is told by readerClaimChanged. User-interface thread.
    void setWindowShown(bool shown);
    bool claimsReader() const { return windowShown || isOn(); }

signals:
    void stateChanged(OnlineRun::State state);
    void rowChanged(int row);
    void readerClaimChanged(bool claim);

private:
    void setState(State state);
    void tellClaim();

    // Written on the user-interface thread, read by the editor task thread.
    std::atomic<State> current{State::Idle};
    std::atomic<int> number{0};
    // User-interface thread only.
    int playedRow = -1;
    bool windowShown = false;
    bool toldClaim = false;
};

#pragma once
// The online run's state: idle, downloading (the list goes into slot 0) or playing (the robot
// reports each row), which run is the current one, and the row being played; a signal for each
// change, so that the window and anything else that shows the run can follow it.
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

signals:
    void stateChanged(OnlineRun::State state);
    void rowChanged(int row);

private:
    void setState(State state);

    // Written on the user-interface thread, read by the editor task thread.
    std::atomic<State> current{State::Idle};
    std::atomic<int> number{0};
    int playedRow = -1;  // user-interface thread only
};

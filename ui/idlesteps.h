#pragma once
// Work done in the idle time of the event loop: queued steps run one per turn of the loop, after
// the events that were waiting, so that no turn is held longer than its step. finish() runs what
// is left at once, for a caller that needs the result now.
#include <QObject>
#include <QTimer>
#include <deque>
#include <functional>

class IdleSteps : public QObject {
    Q_OBJECT

public:
    using Step = std::function<void()>;

    explicit IdleSteps(QObject* parent = nullptr);

    // Appends a step. A step may add further steps; they run after those already queued.
    void add(Step step);
    // From now on the queued steps run in idle turns, one per turn.
    void start();
    // Runs every step left, in order, before returning. Not to be called from inside a step.
    void finish();
    int left() const { return static_cast<int>(steps.size()); }
    bool isStarted() const { return started; }

signals:
    // The last step has run.
    void finished();

private:
    void runNext();

    std::deque<Step> steps;
    QTimer timer;
    bool started = false;
};

#pragma once
// The online-run button's look: play while no run is on, pause during one. A box that tells the
// end of a run is read with the button still showing the run; it takes its idle look once the box
// is closed (a Hold lasts as long as the box).
#include <QObject>

#include "editor/onlinerun.h"

class QPushButton;

class RunButtonLook : public QObject {
    Q_OBJECT

public:
    RunButtonLook(QPushButton* button, const OnlineRun* online, QObject* parent = nullptr);

    // While one is alive the button keeps the look it has; the last one to go shows the run's state.
    class Hold {
    public:
        explicit Hold(RunButtonLook* look);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        RunButtonLook* look;
    };

private:
    void show();

    QPushButton* button;
    const OnlineRun* online;
    int holds = 0;
};

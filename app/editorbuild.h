#pragma once
// Builds the editor window in the idle time after the main window is first on screen, one part
// per turn of the event loop, so that its first opening only has to show it, and then its preview
// window, hidden; a use before the end builds what is left of the editor at once. Owns the window
// until it is whole, then hands it over.
#include <QObject>
#include <functional>

class ActionEditDlg;
class IdleSteps;
class QWidget;

class EditorBuild : public QObject {
    Q_OBJECT

public:
    // `make` constructs the window with its parts queued on the steps it is given; `ready` takes
    // the whole window (and sets what it must know of the program at that moment). The building
    // starts after `shown` is first exposed; finish() builds everything before that too.
    EditorBuild(QWidget* shown, std::function<ActionEditDlg*(IdleSteps*)> make,
                std::function<void(ActionEditDlg*)> ready, QObject* parent = nullptr);
    // A window not yet whole goes with this object (it would otherwise outlive what it borrows).
    ~EditorBuild() override;

    // Builds what is left now, unless the window was handed over already.
    void finish();
    // The window was handed over to `ready`.
    bool isDone() const { return done; }
    const IdleSteps* steps() const { return queue; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void begin();

    QWidget* shown;
    std::function<ActionEditDlg*(IdleSteps*)> make;
    std::function<void(ActionEditDlg*)> ready;
    IdleSteps* queue;
    ActionEditDlg* pending = nullptr;
    bool done = false;
};

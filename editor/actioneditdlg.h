#pragma once
// The action editor window: 18 servo cards over the robot picture, the table of the action group
// being edited, its .rob files, and the robot's slots and offsets. Created once, hidden, by the
// main window, which lends it the serial port; shown from the main window's third tab.
#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QString>
#include <memory>

#include "editor/editorparts.h"
#include "editor/robotsession.h"
#include "ui_actioneditdlg.h"

class DialogPrompts;
class IdleSteps;
class QLabel;
class QModelIndex;
class SerialPort;

class ActionEditDlg : public QDialog, public Ui_Dialog {
    Q_OBJECT

public:
    // The task thread's kinds of work and requests, as the robot session defines them.
    using TaskKind = RobotSession::TaskKind;
    using Task = RobotSession::Task;
    // The size the form lays the window out in, where the screen is large enough: the servo cards
    // whole above eight rows of the table.
    static constexpr int kFormWidth = 1360;
    static constexpr int kFormHeight = 1060;

    // `prompts` answers the file dialogs and message boxes; without one the window shows its own.
    // With `steps`, the window's parts are queued there to be built in idle time (the window is
    // used only once they have run); without, they are built here.
    ActionEditDlg(QWidget* parent, const QString& lan, SerialPort* comPort, EditorPrompts* prompts = nullptr,
                  IdleSteps* steps = nullptr);
    ~ActionEditDlg() override;

    // Window shell.
    void showDialog();
    void setLan(const QString& lan);
    void changeLanguage(const QString& lan);
    void setConnectStatus(bool connected);
    // The robot came back on the port after it had vanished: shown connected, and the cards take
    // its positions again while the window is shown (what was running when it vanished has ended
    // and is not started again).
    void linkReturned();
    void miniWindow();
    void normalWindow();
    void closeWindow();
    QString language() const { return lan; }
    // The objects behind the window.
    const EditorParts& parts() const { return objects; }
    // True when the list may be replaced or dropped: it is unchanged, or saved now, or the user
    // lets it go. False when the user cancels (or the save does not happen): keep everything.
    bool settleUnsaved();

    // The handlers of the form's buttons and the table, each handing on to the object that does it.
    void addAction();
    void updateAction();
    void insertAction();
    void deleteAction();
    void moveUpAction();
    void moveDownAction();
    void resetServos();
    void openFileClick();
    void saveFileClick();
    void integFileClick();
    void tableCellChanged(int row, int column);
    void actionSelect(const QModelIndex& index);
    void tableChanged(int row, int duration);
    void downloadClick();
    void eraseSingle();
    void eraseAll();
    void runAction();
    void stopRunAction();
    void readOffsetClick();
    void downloadOffsetClick();
    void downloadStatusShow(bool status);
    void runOnlineClick();
    void runonlineSetIndex(int index);
    void handleRunonlineOver();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void initVaris(SerialPort* comPort, EditorPrompts* prompts);
    void initViews();
    void initSignals();

    QString lan;
    // A drag of the window by the mouse is on, from this offset of the cursor to the window.
    bool dragging = false;
    QPoint offset;
    // The window is in its normal (not maximised) size.
    bool isShowNormal = true;
    // Where the window stood before the title bar's maximise, to restore it.
    QRect geometryBeforeMaximise;
    // The asterisk beside the title while the list has unsaved changes.
    QLabel* modifiedLabel = nullptr;
    EditorParts objects;
    // The window's own dialogs, unless others were given.
    std::unique_ptr<DialogPrompts> ownPrompts;
};

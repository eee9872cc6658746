#pragma once
// The action editor window: 18 servo cards over the robot picture, the table of the action group
// being edited, its .rob files, and the robot's slots and offsets. Created once, hidden, by the
// main window, which lends it the serial port; shown from the main window's third tab.
#include <QDialog>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVector>
#include <optional>

#include "device/operations.h"
#include "editor/actiondocument.h"
#include "editor/documentfiles.h"
#include "editor/robotsession.h"
#include "model/actionfile.h"
#include "model/actioninfo.h"
#include "model/actionlist.h"
#include "ui_actioneditdlg.h"

class ActionTableModel;
class DocumentNotices;
class DownloadButton;
class RobotCommands;
class RowTools;
class EditorActions;
class EditorPreview;
class OnlineRun;
class QAction;
class QLabel;
class QMenu;
class QModelIndex;
class QScreen;
class SerialPort;
class ServoPanel;
class ToastTip;

class ActionEditDlg : public QDialog, public Ui_Dialog {
    Q_OBJECT

public:
    // The task thread's kinds of work and requests, as the robot session defines them.
    using TaskKind = RobotSession::TaskKind;
    using Task = RobotSession::Task;
    static constexpr const char* kOnlineSlot = RobotSession::kOnlineSlot;

    static constexpr const char* kFileFilter = "rob Files (*.rob)";
    // The extension a saved name without one is given.
    static constexpr const char* kFileSuffix = "rob";
    // The size the form lays the window out in, where the screen is large enough: the servo cards
    // whole above eight rows of the table.
    static constexpr int kFormWidth = 1360;
    static constexpr int kFormHeight = 1060;

    ActionEditDlg(QWidget* parent, const QString& lan, SerialPort* comPort);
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
    // The action list with its marker, history, file, modified state and recent files.
    ActionDocument* actionDocument() const { return document; }
    OnlineRun* onlineRun() const { return online; }
    RobotSession* robotSession() const { return session; }
    // The 18 servo cards.
    ServoPanel* servoPanel() const { return cards; }
    // Puts a list in place without an undo step (the history is dropped) and shows it.
    void setActions(const QVector<ActionInfo>& actions);
    // An online run is in progress: most editing, file and device operations do nothing.
    bool runningOnline() const;

    // Action list and files.
    void openFileClick();
    void saveFileClick();
    void integFileClick();
    // Takes a whole file's text into the list, replacing it or appending to it (`intergrate`).
    // False, with the list, the table, the marker and the total untouched, when the text is
    // refused; `error` then says why.
    bool openActionFileUpdate(const QString& fileStr, bool intergrate, QString* error = nullptr);
    void deleteAllAction();
    void setSelectCurrentRow(int row);
    void updateTableByActions();
    void updateTotalDuration();
    // The row of the table's current cell, or -1.
    int currentRow() const;

    // Table editing and live messages.
    void addAction();
    void updateAction();
    void insertAction();
    void deleteAction();
    void moveUpAction();
    void moveDownAction();
    void resetServos();
    void tableCellChanged(int row, int column);
    void actionSelect(const QModelIndex& index);
    // A duration the user committed in the table's duration cell of `row`.
    void tableChanged(int row, int duration);
    // Loads the pose of a row into the cards and sends it with the row's duration.
    void updateSlidersByValue(int index);

    // Device operations.
    void downloadClick();
    void eraseSingle();
    void eraseAll();
    void runAction();
    void stopRunAction();
    void readOffsetClick();
    void downloadOffsetClick();
    void downloadStatusShow(bool status);

    // Online run.
    void runOnlineClick();
    void runonlineSetIndex(int index);
    void handleRunonlineOver();

    // The list's tools beyond the buttons: rows in .csv files, the mirrored pose of the cards,
    // unsaved work and recent files (actioneditdlg_listtools.cpp); the table's row tools are
    // RowTools'.
    using UnsavedAnswer = DocumentFiles::UnsavedAnswer;
    // Opens the robot preview beside the editor.
    void openPreview();
    EditorPreview* robotPreview() const { return preview; }
    void mirrorSliders();
    // True when the list may be replaced or dropped: it is unchanged, or saved now, or the user
    // lets it go. False when the user cancels (or the save does not happen): keep everything.
    bool settleUnsaved();
    // The file workflow: .rob files, .csv files and the recent files.
    DocumentFiles* documentFiles() const { return files; }
    // Every action of the window with its shortcut and enable rule, and the context menus.
    EditorActions* editorActions() const { return actions; }
    // Undo, redo, the clipboard and mirroring of the table's rows.
    RowTools* rowTools() const { return tools; }
    // The window's own toast popup (not a child of the window).
    ToastTip* toast() const { return toolTip; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    // The modal pieces, overridable so that tests run without a user to answer them.
    virtual QString chooseOpenPath(const QString& caption);
    virtual QString chooseSavePath(const QString& caption);
    // A .csv file to write (`save`) or to read; empty when cancelled.
    virtual QString chooseCsvPath(bool save, const QString& caption);
    virtual void showInformation(const QString& title, const QString& text);
    virtual UnsavedAnswer askUnsaved();

    // The text of a language key in the current language.
    QString keyText(const char* key) const;

private:
    void initVaris(SerialPort* comPort);
    void initViews();
    void initSignals();
    bool putOnClipboard(const QList<int>& rows);

    QString lan;
    // A drag of the window by the mouse is on, from this offset of the cursor to the window.
    bool dragging = false;
    QPoint offset;
    ToastTip* toolTip = nullptr;
    // The window is in its normal (not maximised) size.
    bool isShowNormal = true;
    // The asterisk beside the title while the list has unsaved changes.
    QLabel* modifiedLabel = nullptr;
    RobotCommands* commands = nullptr;
    ServoPanel* cards = nullptr;
    ActionDocument* document = nullptr;
    ActionTableModel* table = nullptr;
    OnlineRun* online = nullptr;
    RobotSession* session = nullptr;
    // The robot drawn in its own window, following the cards, the list and the run.
    EditorPreview* preview = nullptr;

    DownloadButton* download = nullptr;
    DocumentNotices* notices = nullptr;
    RowTools* tools = nullptr;
    DocumentFiles* files = nullptr;
    // Where the window stood before the title bar's maximise, to restore it.
    QRect geometryBeforeMaximise;

    EditorActions* actions = nullptr;
};

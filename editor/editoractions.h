#pragma once
// The editor's actions: every QAction with its shortcut, its text in the current language and its
// enable rule in one place, and the context menus of the table and of the servo cards built from
// them, opened on the widgets they belong to, with those widgets' tool tips. What an action does is
// the window's; what may be done now is asked of `state` each time a menu is built. The file menu
// opens from a button of its own, with the same actions as the table's menu.
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

struct Curve;
class QAbstractItemView;
class QAction;
class QMenu;
class QToolButton;
class QWidget;

class EditorActions : public QObject {
    Q_OBJECT

public:
    // What the enable rules look at.
    struct State {
        bool editable = true;  // no online run is on
        bool hasRows = false;  // rows are chosen in the table
        bool hasList = false;  // the list holds any action
        bool canUndo = false;
        bool canRedo = false;
        bool hasSong = false;   // the list names a song
        bool hasBeats = false;  // its beats are known
        int snapEvery = 1;      // the beats a snap counts
        QStringList recentFiles;
    };

    // The shortcuts are the window's: they work wherever its focus is.
    EditorActions(QWidget* window, std::function<State()> state);

    QAction* const undo;
    QAction* const redo;
    QAction* const copy;
    QAction* const cut;
    QAction* const paste;
    QAction* const mirrorRows;
    QAction* const mirrorPose;
    // Edits over the chosen rows' time, for any menu over the list (the table's, a timeline's).
    QAction* const scaleDurations;  // asks for the factor first
    QAction* const reverseRows;
    QAction* const preview;  // opens the robot preview (Ctrl+P)
    // The list's files.
    QAction* const openFile;    // Ctrl+O
    QAction* const joinFile;    // appends a file's actions
    QAction* const saveFile;    // Ctrl+S: to the file the list came from
    QAction* const saveFileAs;  // Ctrl+Shift+S
    QAction* const importCsv;   // rows of a .csv file before the current row
    QAction* const exportList;  // the whole list as a .csv file
    QAction* const exportRows;  // the chosen rows as a .csv file
    // Rows made for the list: a walking gait from a few parameters.
    QAction* const generateGait;
    // The list's song: open it, snap the rows to its beats (each row's end to the nearest beat,
    // or one row a beat), shift or halve or double its beats, the online run's latency.
    QAction* const openSong;
    QAction* const removeSong;
    QAction* const snapToBeats;
    QAction* const onePerBeat;
    QAction* const beatOffset;
    QAction* const halveTempo;
    QAction* const doubleTempo;
    QAction* const songLatency;

    // The table's menu opens over `table`, the cards' over `cardsPanel` (where a card does not
    // take the click itself); `table` and `picture` carry the tool tips that list the shortcuts.
    void attach(QAbstractItemView* table, QWidget* cardsPanel, QWidget* picture);
    // The texts and tool tips in `lan`.
    void retext(const QString& lan);
    // The tool tips of the table and of the robot picture: the actions there with their shortcuts.
    QString tableToolTip() const;
    QString cardsToolTip() const;

    // The context menus, built afresh in the current language each time (the caller owns them).
    QMenu* createTableMenu(QWidget* parent);
    QMenu* createServoMenu(QWidget* parent);
    QMenu* createFileMenu(QWidget* parent);
    // A button that opens the file menu, built afresh each time it opens; its text follows retext.
    QToolButton* createFileButton(QWidget* parent);

signals:
    void exportCsvRequested(bool selectedOnly);
    void importCsvRequested();
    void recentFileRequested(const QString& path);
    void exampleRequested(const QString& path);
    // A curve chosen from the table menu's curve submenu, for the chosen rows.
    void curveRequested(const Curve& curve);
    // How many beats a snap counts (every beat, every second, every fourth), from the song menu.
    void snapEveryRequested(int every);

private:
    QAction* make(QWidget* window, const QList<QKeySequence>& keys);
    // The file entries, in the order both menus show them; a further entry (another folder of
    // files to open) goes in here.
    void addFileEntries(QMenu* menu, const State& now);
    void addRecentMenu(QMenu* menu, const State& now);
    // The example dances, opened as a new unnamed list.
    void addExamplesMenu(QMenu* menu, const State& now);
    void addSongMenu(QMenu* menu, const State& now);
    void setEnabledFor(const State& now);
    // Between menus every action is live: each handler checks for itself whether it may act.
    void enableAll();

    std::function<State()> state;
    QString lan;
    QAbstractItemView* tableView = nullptr;
    QWidget* cardsPicture = nullptr;
    QToolButton* fileButton = nullptr;
};

#pragma once
// The editor's actions: every QAction with its shortcut, its text in the current language and its
// enable rule in one place, and the context menus of the table and of the servo cards built from
// them, opened on the widgets they belong to, with those widgets' tool tips. What an action does is
// the window's; what may be done now is asked of `state` each time a menu is built.
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

struct Curve;
class QAbstractItemView;
class QAction;
class QMenu;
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
    QAction* const preview;  // opens the robot preview (Ctrl+P)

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

signals:
    void exportCsvRequested(bool selectedOnly);
    void importCsvRequested();
    void recentFileRequested(const QString& path);
    // A curve chosen from the table menu's curve submenu, for the chosen rows.
    void curveRequested(const Curve& curve);

private:
    QAction* make(QWidget* window, const QList<QKeySequence>& keys);

    std::function<State()> state;
    QString lan;
    QAbstractItemView* tableView = nullptr;
    QWidget* cardsPicture = nullptr;
};

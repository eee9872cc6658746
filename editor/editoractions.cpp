/*
 * Builds one set of QActions on the editor window and shares them between the window's shortcuts,
 * the table's menu, the File button's menu and the menu over the servo cards. The table and File
 * menus are built anew for each opening: state() is asked once, setEnabledFor() greys out what
 * cannot act, and hiding the menu runs enableAll() so that the shortcuts work again. The actions
 * do no editing here; the CSV, curve, snap, recent file and example choices leave as signals.
 * retext() supplies the texts, so the actions are blank until it has run.
 */
#include "editor/editoractions.h"

#include <QAbstractItemView>
#include <QAction>
#include <QDir>
#include <QMenu>
#include <QToolButton>
#include <QWidget>
#include <memory>
#include <utility>

#include "editor/examplesmenu.h"
#include "model/curve.h"
#include "ui/languagetool.h"

namespace {

// Joins several shortcuts with a slash, so redo reads like "Ctrl+Shift+Z / Ctrl+Y". The result is
// empty for an action without keys, which retext() relies on to leave out the brackets.
QString shortcutText(const QAction* action) {
    QStringList keys;
    for (const QKeySequence& key : action->shortcuts()) keys << key.toString(QKeySequence::NativeText);
    return keys.join(QStringLiteral(" / "));
}

// The main window's dark sheet reaches every descendant; the menus take the light look of the
// message boxes instead, so that entries that cannot act now read as greyed out.
const char* const kMenuStyle =
    "QMenu { background-color: #f5f5f5; color: #333; border: 1px solid #b4b4b4; padding: 2px; }"
    "QMenu::item { padding: 5px 24px 5px 16px; background-color: transparent; }"
    "QMenu::item:selected { background-color: #8497C6; color: white; }"
    "QMenu::item:disabled { color: #a0a0a0; }"
    "QMenu::separator { height: 1px; background: #c8c8c8; margin: 3px 8px; }";

// The look of the window's other buttons, on the title bar's dark ground.
const char* const kFileButtonStyle =
    "QToolButton { background-color: #6E768B; border-style: solid; border-radius: 3px; color: white;"
    " font-family: \"Microsoft YaHei\"; font-size: 12px; font-weight: bold; padding: 3px 12px; }"
    "QToolButton:hover { background-color: #8497C6; }";

}  // namespace

// The window owns the action, so deleting a menu that shows it leaves it alive. Adding it to the
// window is what makes its shortcut work while no menu is open. An empty key list gives an action
// that is reached through a menu alone.
QAction* EditorActions::make(QWidget* window, const QList<QKeySequence>& keys) {
    auto* action = new QAction(window);
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    window->addAction(action);
    return action;
}

// The callback is kept and called whenever a table or File menu is built, so it has to be
// callable, and whatever it refers to has to live as long as this object.
EditorActions::EditorActions(QWidget* window, std::function<State()> state)
    : QObject(window),
      undo(make(window, {QKeySequence(Qt::CTRL | Qt::Key_Z)})),
      redo(
          make(window, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)})),
      copy(make(window, {QKeySequence(Qt::CTRL | Qt::Key_C)})),
      cut(make(window, {QKeySequence(Qt::CTRL | Qt::Key_X)})),
      paste(make(window, {QKeySequence(Qt::CTRL | Qt::Key_V)})),
      mirrorRows(make(window, {QKeySequence(Qt::CTRL | Qt::Key_M)})),
      mirrorPose(make(window, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M)})),
      scaleDurations(make(window, {})),
      reverseRows(make(window, {})),
      preview(make(window, {QKeySequence(Qt::CTRL | Qt::Key_P)})),
      openFile(make(window, {QKeySequence(Qt::CTRL | Qt::Key_O)})),
      joinFile(make(window, {})),
      saveFile(make(window, {QKeySequence(Qt::CTRL | Qt::Key_S)})),
      // Not QKeySequence::SaveAs: on some desktops it has no key at all.
      saveFileAs(make(window, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)})),
      importCsv(make(window, {})),
      exportList(make(window, {})),
      exportRows(make(window, {})),
      generateGait(make(window, {})),
      openSong(make(window, {})),
      removeSong(make(window, {})),
      snapToBeats(make(window, {QKeySequence(Qt::CTRL | Qt::Key_B)})),
      onePerBeat(make(window, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B)})),
      beatOffset(make(window, {})),
      halveTempo(make(window, {})),
      doubleTempo(make(window, {})),
      songLatency(make(window, {})),
      state(std::move(state)) {
    // The triggered signal carries a checked flag that has no meaning here, so the lambdas drop it
    // and pass their own value: false for the whole list, true for the chosen rows.
    connect(exportList, &QAction::triggered, this, [this] { emit exportCsvRequested(false); });
    connect(exportRows, &QAction::triggered, this, [this] { emit exportCsvRequested(true); });
    connect(importCsv, &QAction::triggered, this, [this] { emit importCsvRequested(); });
}

// Stores the language first, because menus built later translate their submenu titles and entries
// with it. The order below matters too: the tooltips of the table and the cards are put together
// from the actions' tooltips, so these have to be renewed before them.
void EditorActions::retext(const QString& code) {
    lan = code;
    const QList<std::pair<QAction*, const char*>> texts{{undo, "undo"},
                                                        {redo, "redo"},
                                                        {copy, "copy_actions"},
                                                        {cut, "cut_actions"},
                                                        {paste, "paste_actions"},
                                                        {mirrorRows, "mirror_action"},
                                                        {mirrorPose, "mirror_pose"},
                                                        {scaleDurations, "scale_durations"},
                                                        {reverseRows, "reverse_rows"},
                                                        {preview, "preview_open"},
                                                        {openFile, "menu_open"},
                                                        {joinFile, "menu_join"},
                                                        {saveFile, "menu_save"},
                                                        {saveFileAs, "menu_save_as"},
                                                        {importCsv, "csv_import"},
                                                        {exportList, "csv_export_list"},
                                                        {exportRows, "csv_export_rows"},
                                                        {generateGait, "gait_generate"},
                                                        {openSong, "song_open"},
                                                        {removeSong, "song_remove"},
                                                        {snapToBeats, "song_snap"},
                                                        {onePerBeat, "song_one_per_beat"},
                                                        {beatOffset, "song_offset"},
                                                        {halveTempo, "song_halve"},
                                                        {doubleTempo, "song_double"},
                                                        {songLatency, "song_latency"}};
    for (const auto& entry : texts) {
        const QString text = LanguageTool::getTranslateStr(lan, QLatin1String(entry.second));
        entry.first->setText(text);
        const QString keys = shortcutText(entry.first);
        // An action with keys reads like "Undo (Ctrl+Z)", one without keys shows its text alone.
        entry.first->setToolTip(keys.isEmpty() ? text : QStringLiteral("%1 (%2)").arg(text, keys));
    }
    // The button and the two views may not exist yet when the language is first set, hence the
    // null checks.
    if (fileButton) fileButton->setText(LanguageTool::getTranslateStr(lan, QStringLiteral("file_menu")));
    if (tableView) tableView->setToolTip(tableToolTip());
    if (cardsPicture) cardsPicture->setToolTip(cardsToolTip());
}

// Keeps the table and the picture for their tooltips but sets none itself: they appear with the
// next retext(). The table and the cards panel get their menus from the handlers connected here.
void EditorActions::attach(QAbstractItemView* table, QWidget* cardsPanel, QWidget* picture) {
    tableView = table;
    cardsPicture = picture;
    table->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(table, &QWidget::customContextMenuRequested, this, [this, table](const QPoint& pos) {
        // exec() returns once the menu has closed, and the unique_ptr then deletes it with its
        // submenus. The shared actions belong to the window and survive.
        std::unique_ptr<QMenu> menu(createTableMenu(table->window()));
        // A scroll area reports the position in its viewport's coordinates, so mapping from the
        // table itself would shift the menu by the headers.
        menu->exec(table->viewport()->mapToGlobal(pos));
    });
    cardsPanel->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cardsPanel, &QWidget::customContextMenuRequested, this, [this, cardsPanel](const QPoint& pos) {
        std::unique_ptr<QMenu> menu(createServoMenu(cardsPanel->window()));
        menu->exec(cardsPanel->mapToGlobal(pos));
    });
}

QString EditorActions::tableToolTip() const {
    QStringList tips;
    for (const QAction* action : {undo, redo, copy, cut, paste, mirrorRows, preview})
        tips << action->toolTip();
    return tips.join(QLatin1Char('\n'));
}

QString EditorActions::cardsToolTip() const {
    return mirrorPose->toolTip() + QLatin1Char('\n') + preview->toolTip();
}

// Returns a menu for a single showing, filled from one snapshot of the state. The shared actions
// are disabled as soon as it is built and are released by its hiding, so a menu that is built but
// not shown leaves their shortcuts dead. Whoever calls this deletes the menu, or leaves that to
// the parent.
QMenu* EditorActions::createTableMenu(QWidget* parent) {
    const State now = state();
    auto* menu = new QMenu(parent);
    menu->setStyleSheet(QLatin1String(kMenuStyle));
    setEnabledFor(now);
    menu->addActions({undo, redo});
    menu->addSeparator();
    menu->addActions({copy, cut, paste});
    menu->addSeparator();
    menu->addAction(mirrorRows);
    QMenu* curveMenu = menu->addMenu(LanguageTool::getTranslateStr(lan, QStringLiteral("curve_menu")));
    curveMenu->setObjectName(QStringLiteral("curveMenu"));
    // A submenu's entries are not among the shared actions, so its own title is greyed out and
    // enableAll() has nothing to restore.
    curveMenu->setEnabled(now.editable && now.hasRows);
    const std::pair<Curve::Kind, const char*> kCurves[] = {{Curve::Kind::Linear, "curve_linear"},
                                                           {Curve::Kind::EaseIn, "curve_ease_in"},
                                                           {Curve::Kind::EaseOut, "curve_ease_out"},
                                                           {Curve::Kind::EaseInOut, "curve_ease_in_out"}};
    for (const auto& entry : kCurves) {
        const Curve curve = Curve::named(entry.first);
        // The curve is captured by value because the lambda runs long after the loop's variable is
        // gone.
        curveMenu->addAction(LanguageTool::getTranslateStr(lan, QLatin1String(entry.second)), this,
                             [this, curve] { emit curveRequested(curve); });
    }
    menu->addActions({scaleDurations, reverseRows});
    menu->addAction(preview);
    addSongMenu(menu, now);
    menu->addSeparator();
    menu->addAction(generateGait);
    menu->addActions({exportList, exportRows, importCsv});
    menu->addSeparator();
    addRecentMenu(menu, now);
    addExamplesMenu(menu, now);
    // The shortcuts stay live after the menu: each handler checks for itself whether it may act.
    connect(menu, &QMenu::aboutToHide, this, &EditorActions::enableAll);
    return menu;
}

// Relies on setEnabledFor() having run for the same state: the shared song actions arrive already
// greyed out or not, and just the submenu of beat steps is handled here.
void EditorActions::addSongMenu(QMenu* menu, const State& now) {
    QMenu* song = menu->addMenu(LanguageTool::getTranslateStr(lan, QStringLiteral("song_menu")));
    song->setObjectName(QStringLiteral("songMenu"));
    song->addActions({openSong, removeSong});
    song->addSeparator();
    song->addActions({snapToBeats, onePerBeat});
    QMenu* every = song->addMenu(LanguageTool::getTranslateStr(lan, QStringLiteral("song_snap_every")));
    every->setObjectName(QStringLiteral("snapEveryMenu"));
    every->setEnabled(now.hasSong);
    for (int n : {1, 2, 4}) {
        QAction* choice =
            every->addAction(LanguageTool::getTranslateStr(lan, QStringLiteral("song_every_n")).arg(n), this,
                             [this, n] { emit snapEveryRequested(n); });
        choice->setCheckable(true);
        // The tick comes from the state, not from the click: with snapEvery at 2 the middle entry
        // is ticked, and a value other than 1, 2 or 4 ticks none. A new choice shows at the next
        // opening if the state has taken it over.
        choice->setChecked(now.snapEvery == n);
    }
    song->addSeparator();
    song->addActions({beatOffset, halveTempo, doubleTempo, songLatency});
}

// Greys out the shared actions for one menu. A disabled QAction also ignores its shortcut, so each
// action set here has to be listed in enableAll() as well. The mirrored pose, the preview and the
// song latency are left alone and stay available.
void EditorActions::setEnabledFor(const State& now) {
    undo->setEnabled(now.editable && now.canUndo);
    redo->setEnabled(now.editable && now.canRedo);
    // Copying and exporting leave the list as it is, so they do not ask whether it is editable.
    copy->setEnabled(now.hasRows);
    cut->setEnabled(now.editable && now.hasRows);
    // The clipboard is not looked at, so the entry can be chosen whatever it holds.
    paste->setEnabled(now.editable);
    mirrorRows->setEnabled(now.editable && now.hasRows);
    scaleDurations->setEnabled(now.editable && now.hasRows);
    reverseRows->setEnabled(now.editable && now.hasRows);
    for (QAction* action : {openFile, joinFile, saveFile, saveFileAs, importCsv, generateGait})
        action->setEnabled(now.editable);
    exportList->setEnabled(now.hasList);
    exportRows->setEnabled(now.hasRows);
    openSong->setEnabled(now.editable);
    removeSong->setEnabled(now.editable && now.hasSong);
    // Snapping needs beats as well as actions to move, while the tempo entries below need just the
    // song: a song without beats offers halving but no snapping.
    for (QAction* action : {snapToBeats, onePerBeat})
        action->setEnabled(now.editable && now.hasBeats && now.hasList);
    for (QAction* action : {beatOffset, halveTempo, doubleTempo})
        action->setEnabled(now.editable && now.hasSong);
}

// Undoes setEnabledFor() without asking the state, so undo is enabled afterwards even with nothing
// to undo. An action added there and forgotten here would keep a dead shortcut after the first
// menu that disabled it.
void EditorActions::enableAll() {
    for (QAction* action : {undo, redo, copy, cut, paste, mirrorRows, scaleDurations, reverseRows, openFile,
                            joinFile, saveFile, saveFileAs, importCsv, exportList, exportRows, generateGait,
                            openSong, removeSong, snapToBeats, onePerBeat, beatOffset, halveTempo, doubleTempo})
        action->setEnabled(true);
}

void EditorActions::addRecentMenu(QMenu* menu, const State& now) {
    QMenu* recentMenu = menu->addMenu(LanguageTool::getTranslateStr(lan, QStringLiteral("recent_files")));
    recentMenu->setObjectName(QStringLiteral("recentMenu"));
    for (const QString& path : now.recentFiles) {
        QAction* entry = recentMenu->addAction(QDir::toNativeSeparators(path));
        entry->setEnabled(now.editable);
        // The signal carries the path as the state gave it; the native separators are for the
        // entry's text alone.
        connect(entry, &QAction::triggered, this, [this, path] { emit recentFileRequested(path); });
    }
    // An empty list gets one greyed entry, so that the submenu does not open blank.
    if (now.recentFiles.isEmpty())
        recentMenu->addAction(LanguageTool::getTranslateStr(lan, QStringLiteral("no_recent_files")))
            ->setEnabled(false);
}

void EditorActions::addExamplesMenu(QMenu* menu, const State& now) {
    // A child of the menu, built in the current language and deleted together with it.
    auto* examples = new ExamplesMenu(lan, menu);
    examples->setStyleSheet(QLatin1String(kMenuStyle));
    examples->setEnabled(now.editable);
    menu->addMenu(examples);
    connect(examples, &ExamplesMenu::exampleChosen, this, &EditorActions::exampleRequested);
}

// Expects the shared actions to be set for the same state already, as createFileMenu() does just
// before. The recent files and examples take their own enabling from the state passed in.
void EditorActions::addFileEntries(QMenu* menu, const State& now) {
    menu->addActions({openFile, joinFile});
    menu->addSeparator();
    menu->addActions({saveFile, saveFileAs});
    menu->addSeparator();
    addRecentMenu(menu, now);
    addExamplesMenu(menu, now);
    menu->addSeparator();
    menu->addActions({generateGait, importCsv, exportList, exportRows});
}

// Works on the same shared actions as the table's menu, so it needs the same pairing of
// setEnabledFor() before showing and enableAll() on hiding.
QMenu* EditorActions::createFileMenu(QWidget* parent) {
    const State now = state();
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("fileMenu"));
    menu->setStyleSheet(QLatin1String(kMenuStyle));
    setEnabledFor(now);
    addFileEntries(menu, now);
    connect(menu, &QMenu::aboutToHide, this, &EditorActions::enableAll);
    return menu;
}

// Remembers the button so that retext() can translate it; a second call would leave the earlier
// button in its old language.
QToolButton* EditorActions::createFileButton(QWidget* parent) {
    fileButton = new QToolButton(parent);
    fileButton->setObjectName(QStringLiteral("fileMenuButton"));
    fileButton->setText(LanguageTool::getTranslateStr(lan, QStringLiteral("file_menu")));
    // A click on the button leaves the keyboard focus where it was, for instance in the table.
    fileButton->setFocusPolicy(Qt::NoFocus);
    fileButton->setStyleSheet(QLatin1String(kFileButtonStyle));
    connect(fileButton, &QToolButton::clicked, this, [this] {
        std::unique_ptr<QMenu> menu(createFileMenu(fileButton->window()));
        // Opens at the button's lower left corner: for a button 24 pixels high, 24 pixels below
        // its top edge.
        menu->exec(fileButton->mapToGlobal(QPoint(0, fileButton->height())));
    });
    return fileButton;
}

// Asks for no state and needs no enableAll(), since neither of its two actions is ever disabled by
// setEnabledFor().
QMenu* EditorActions::createServoMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setStyleSheet(QLatin1String(kMenuStyle));
    menu->addAction(mirrorPose);
    menu->addAction(preview);
    return menu;
}

/*
 * Keeps one preview window in step with the editor. The window is made once, either ahead of time
 * in idle steps or at the first opening, then placed beside the editor and only shown or raised
 * afterwards. List, pose and row updates are passed on only while it is visible; opening it hands
 * over the current list and pose, so changes missed while hidden are made good there. In the other
 * direction, the row the preview shows is marked through a callback, and its play state starts or
 * stops the song.
 */
#include "editor/editorpreview.h"

#include <QItemSelectionModel>
#include <QLayout>
#include <QScreen>
#include <QTableView>
#include <algorithm>

#include "editor/piecestep.h"
#include "editor/songtrack.h"
#include "kinematics/robotmodelfile.h"
#include "preview/posepanel.h"
#include "preview/robotpreviewwindow.h"
#include "ui/fontwarmup.h"
#include "ui/idlesteps.h"

// `pose` and `markRow` are called without a check, so both must be callable; `keepVisible` may be
// left empty.
EditorPreview::EditorPreview(QWidget* editor, std::function<QVector<int>()> pose,
                             std::function<void(int)> markRow, std::function<QRect()> keepVisible)
    : QObject(editor),
      editor(editor),
      pose(std::move(pose)),
      markRow(std::move(markRow)),
      keepVisible(std::move(keepVisible)) {}

void EditorPreview::make(const QString& lan) {
    // A window of its own beside the editor; it goes with the editor.
    preview = new RobotPreviewWindow(lan, editor);
    connect(preview, &RobotPreviewWindow::rowShown, this, [this](int row) { markRow(row); });
    connect(preview, &RobotPreviewWindow::playingChanged, this, [this](bool playing) {
        // Without a song loaded the preview keeps its own clock.
        if (!song || !song->hasSong() || !song->song()) return;
        if (!playing) return song->stop();
        // The song's clock from where the list plays: the preview's time follows the sound.
        song->playFrom(preview->currentMs());
        // The clock holds the track itself, not this object's `song`, so a later setSong takes
        // effect only when play next starts.
        SongTrack* track = song;
        preview->setClock([track] { return track->clockMs(); });
    });
    // Also emitted when prepare makes the window, so receivers can't count on it being visible
    // yet.
    emit windowOpened(preview);
}

// Each step looks at the state again when it runs: this object may be gone by then, or open may
// have made or shown the window already.
void EditorPreview::prepare(const QString& lan, IdleSteps* steps) {
    const QPointer<EditorPreview> self(this);
    steps->add([self, lan] {
        if (self && !self->preview) self->make(lan);
    });
    // Polished with its fonts resolved and laid out, as showing it would otherwise do first.
    steps->add([self] {
        if (self && self->preview && !self->preview->isVisible()) fontwarmup::resolve(self->preview);
    });
    steps->add([self] {
        if (self && self->preview && !self->preview->isVisible() && self->preview->layout())
            self->preview->layout()->activate();
    });
}

void EditorPreview::open(const QString& lan, const QVector<ActionInfo>& actions) {
    if (!preview) make(lan);
    if (!placed) {
        placeBeside();
        placed = true;
    }
    // A window made ahead of time has the language prepare was given, which may have changed
    // since.
    if (preview->language() != lan) preview->setLanguage(lan);
    // Curves play as the pieces the download sends, so that what is seen is what the robot does.
    preview->setActions(actions, piecestep::current());
    preview->showPose(pose());
    preview->show();
    preview->raise();
    preview->activateWindow();
    emit opened(preview);
}

// QRect's right() and bottom() are the last pixel inside, hence the + 1s. With a free area 1920
// wide from 0 and 1100 wanted, an editor ending at pixel 999 leaves 920, so the window is narrowed
// to that at x = 1000; one ending at 1399 leaves 520, under 720, so it keeps 1100 and starts at
// 820, over the editor.
QRect EditorPreview::placement(const QRect& free, const QRect& editor, const QSize& wanted, const QRect& keep,
                               int shortest) {
    constexpr int kNarrowest = 720;
    QSize size = wanted.boundedTo(free.size());
    int x = editor.right() + 1;
    const int room = free.right() + 1 - x;
    if (room >= kNarrowest) {
        size.setWidth(std::min(size.width(), room));
    } else {
        x = free.right() + 1 - size.width();
    }
    x = std::max(free.left(), x);
    const int y =
        std::clamp(editor.top(), free.top(), std::max(free.top(), free.bottom() + 1 - size.height()));
    QRect at(QPoint(x, y), size);
    if (keep.isEmpty() || !at.intersects(keep)) return at;
    const int above = keep.top() - free.top();
    const int below = free.bottom() - keep.bottom();
    // With 1040 free from 0, a height of 800 and `keep` on pixels 300 to 399, the bands are 300
    // and 640, so the window becomes 640 high from 400. If both bands are lower than `shortest`,
    // that height wins and part of `keep` is covered, as the window stays within the free area.
    const int height =
        std::min(size.height(), std::max(std::max(above, below), std::min(shortest, size.height())));
    at.setHeight(height);
    if (above >= below)
        at.moveTop(std::max(free.top(), keep.top() - height));
    else
        at.moveTop(std::min(keep.bottom() + 1, free.bottom() + 1 - height));
    return at;
}

QRect EditorPreview::chosenRowsOnScreen(const QTableView* table) {
    if (!table || !table->model() || !table->isVisible()) return QRect();
    QList<int> rows;
    if (const QItemSelectionModel* selection = table->selectionModel()) {
        // selectedRows gives only rows selected in full; single chosen cells and then the current
        // row are the fallbacks. Repeated rows do no harm to the union below.
        for (const QModelIndex& index : selection->selectedRows()) rows << index.row();
        if (rows.isEmpty())
            for (const QModelIndex& index : selection->selectedIndexes()) rows << index.row();
        if (rows.isEmpty() && selection->currentIndex().isValid()) rows << selection->currentIndex().row();
    }
    QRect seen;
    const QRect viewport = table->viewport()->rect();
    for (int row : rows) {
        const QRect cell = table->visualRect(table->model()->index(row, 0));
        if (cell.isEmpty()) continue;
        // Rows scrolled out of view add nothing. The union is one rectangle, so rows 2 and 5 also
        // take in the rows between them.
        seen |= QRect(0, cell.top(), viewport.width(), cell.height()) & viewport;
    }
    if (seen.isEmpty()) return QRect();
    return QRect(table->viewport()->mapToGlobal(seen.topLeft()), seen.size());
}

void EditorPreview::placeBeside() {
    const QScreen* screen = editor->screen();
    if (!screen) return;
    const QRect at = placement(screen->availableGeometry(), editor->frameGeometry(), preview->size(),
                               keepVisible ? keepVisible() : QRect(), preview->minimumHeight());
    preview->resize(at.size());
    preview->move(at.topLeft());
}

bool EditorPreview::isOpen() const { return preview && preview->isVisible(); }

void EditorPreview::listChanged(const QVector<ActionInfo>& actions) {
    if (isOpen()) preview->setActions(actions, piecestep::current());
}

void EditorPreview::cardsChanged() {
    if (isOpen()) preview->showPose(pose());
}

void EditorPreview::rowLoaded(int row) {
    if (!isOpen()) return;
    preview->showRow(row);
    // The cards took the row as a batch of their own: the pose panel counts from it.
    preview->posePanel()->rebase(pose());
}

void EditorPreview::runRow(int row) {
    if (isOpen()) preview->followRunRow(row);
}

// Unlike the updates above, this reaches a hidden window too.
void EditorPreview::setLanguage(const QString& lan) {
    if (preview) preview->setLanguage(lan);
}

// A hidden window's model counts as well; until a window is made, each call reads the file again.
kinematics::RobotModel EditorPreview::robotModel() const {
    if (preview) return preview->model();
    // A refused or missing file leaves the compiled-in robot, as the preview window would draw.
    const kinematics::RobotModelRead read =
        kinematics::loadRobotModel(RobotPreviewWindow::defaultModelPath());
    return read.ok() ? read.model : kinematics::RobotModel::defaults();
}

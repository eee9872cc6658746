#include "editor/editorpreview.h"

#include <QScreen>
#include <algorithm>

#include "preview/robotpreviewwindow.h"

EditorPreview::EditorPreview(QWidget* editor, std::function<QVector<int>()> pose,
                             std::function<void(int)> markRow)
    : QObject(editor), editor(editor), pose(std::move(pose)), markRow(std::move(markRow)) {}

void EditorPreview::open(const QString& lan, const QVector<ActionInfo>& actions) {
    if (!preview) {
        // A window of its own beside the editor; it goes with the editor.
        preview = new RobotPreviewWindow(lan, editor);
        connect(preview, &RobotPreviewWindow::rowShown, this, [this](int row) { markRow(row); });
        placeBeside();
    }
    preview->setLanguage(lan);
    preview->setActions(actions);
    preview->showPose(pose());
    preview->show();
    preview->raise();
    preview->activateWindow();
}

void EditorPreview::placeBeside() {
    // To the right of the editor where the screen has room for a useful view (narrowed to that
    // room), else against the screen's right edge over the editor's right side.
    constexpr int kNarrowest = 720;
    const QScreen* screen = editor->screen();
    if (!screen) return;
    const QRect free = screen->availableGeometry();
    const QRect beside = editor->frameGeometry();
    QSize size = preview->size().boundedTo(free.size());
    int x = beside.right() + 1;
    const int room = free.right() + 1 - x;
    if (room >= kNarrowest) {
        size.setWidth(std::min(size.width(), room));
    } else {
        x = free.right() + 1 - size.width();
    }
    const int y =
        std::clamp(beside.top(), free.top(), std::max(free.top(), free.bottom() + 1 - size.height()));
    preview->resize(size);
    preview->move(std::max(free.left(), x), y);
}

bool EditorPreview::isOpen() const { return preview && preview->isVisible(); }

void EditorPreview::listChanged(const QVector<ActionInfo>& actions) {
    if (isOpen()) preview->setActions(actions);
}

void EditorPreview::cardsChanged() {
    if (isOpen()) preview->showPose(pose());
}

void EditorPreview::rowLoaded(int row) {
    if (isOpen()) preview->showRow(row);
}

void EditorPreview::runRow(int row) {
    if (isOpen()) preview->followRunRow(row);
}

void EditorPreview::setLanguage(const QString& lan) {
    if (preview) preview->setLanguage(lan);
}

#include "editor/editorpreview.h"

#include "preview/robotpreviewwindow.h"

EditorPreview::EditorPreview(QWidget* editor, std::function<QVector<int>()> pose,
                             std::function<void(int)> markRow)
    : QObject(editor), editor(editor), pose(std::move(pose)), markRow(std::move(markRow)) {}

void EditorPreview::open(const QString& lan, const QVector<ActionInfo>& actions) {
    if (!preview) {
        // A window of its own beside the editor; it goes with the editor.
        preview = new RobotPreviewWindow(lan, editor);
        connect(preview, &RobotPreviewWindow::rowShown, this, [this](int row) { markRow(row); });
    }
    preview->setLanguage(lan);
    preview->setActions(actions);
    preview->showPose(pose());
    preview->show();
    preview->raise();
    preview->activateWindow();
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

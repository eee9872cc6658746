#include "app/editorbuild.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "editor/actioneditdlg.h"
#include "editor/editorpreview.h"
#include "ui/fontwarmup.h"
#include "ui/idlesteps.h"

EditorBuild::EditorBuild(QWidget* shown, std::function<ActionEditDlg*(IdleSteps*)> make,
                         std::function<void(ActionEditDlg*)> ready, QObject* parent)
    : QObject(parent),
      shown(shown),
      make(std::move(make)),
      ready(std::move(ready)),
      queue(new IdleSteps(this)) {
    // The native window exists only from the first show: watch the widget for it, then the
    // window for its first expose, so that the main window is drawn before any part is built.
    shown->installEventFilter(this);
}

EditorBuild::~EditorBuild() {
    if (!done) delete pending;
}

void EditorBuild::begin() {
    if (pending || done) return;
    pending = make(queue);
    // Its fonts' engines too, or the first opening would look each of them up.
    queue->add([this] { fontwarmup::resolve(pending); });
    queue->add([this] {
        done = true;
        ready(pending);
        // The preview window next, in idle turns of its own: an editor wanted now (finish) does
        // not wait for it, and its first opening then only has to show it.
        QTimer::singleShot(0, this,
                           [this] { pending->parts().preview->prepare(pending->language(), queue); });
    });
}

void EditorBuild::finish() {
    if (done) return;
    begin();
    queue->finish();
}

bool EditorBuild::eventFilter(QObject* watched, QEvent* event) {
    if (watched == shown && event->type() == QEvent::Show && shown->windowHandle()) {
        shown->removeEventFilter(this);
        shown->windowHandle()->installEventFilter(this);
    } else if (watched == shown->windowHandle() && event->type() == QEvent::Expose &&
               shown->windowHandle()->isExposed()) {
        watched->removeEventFilter(this);
        // The expose is drawn on its own turn; the first part comes after it.
        QTimer::singleShot(0, this, [this] {
            begin();
            queue->start();
        });
    }
    return QObject::eventFilter(watched, event);
}

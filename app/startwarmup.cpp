#include "app/startwarmup.h"

#include <dlfcn.h>

#include <QPixmap>
#include <QPixmapCache>
#include <QThread>

#include "ui/languagetool.h"
#include "ui/picturewarmup.h"

namespace {

// Fontconfig reads its whole configuration (dozens of XML files) at its first use, which is Qt's
// first font lookup, in the middle of the window's form. Done here first, Qt finds it ready. The
// library is the one Qt's platform plugin loads anyway; where it is missing nothing is done.
void initFontconfig() {
    void* library = dlopen("libfontconfig.so.1", RTLD_LAZY | RTLD_LOCAL);
    if (!library) return;
    using Init = int (*)();
    if (auto init = reinterpret_cast<Init>(dlsym(library, "FcInit"))) init();
    // Not closed: unloading would drop the configuration just read.
}

// Qt's display connection takes the launcher's start-up id out of the environment while the thread
// may be reading it; taken out in place, the entries after it move under the reader. Put last, it
// leaves the others where they are.
void moveStartupIdLast() {
    const QByteArray id = qgetenv("DESKTOP_STARTUP_ID");
    if (id.isNull()) return;
    qunsetenv("DESKTOP_STARTUP_ID");
    qputenv("DESKTOP_STARTUP_ID", id);
}

}  // namespace

const QStringList& StartWarmup::firstFramePictures() {
    // The title bar, the connection column and the basic-control tab; the direction pad's
    // pictures for pressed and hovered are read with its style sheets, before it is drawn. A
    // sheet's "image:" (the drop-down arrow, the minimise button) is read as an icon, not here.
    static const QStringList pictures = [] {
        QStringList list;
        for (const char* name : {"icon.png", "close.png", "disconnect.png", "gamepad.png", "center.png",
                                 "up.png", "down.png", "left.png", "right.png", "bg_center.png", "bg_up.png",
                                 "bg_down.png", "bg_left.png", "bg_right.png", "shown/pic1.png"})
            list << QStringLiteral(":/images/") + QLatin1String(name);
        return list;
    }();
    return pictures;
}

StartWarmup::StartWarmup(const QStringList& pictures) : paths(pictures) {
    moveStartupIdLast();
    // Qt takes the first thread that asks for its thread data for the main thread, and the picture
    // reader's plugin loader asks: this thread asks first.
    QThread::currentThread();
    worker = std::thread([this] { run(); });
}

StartWarmup::~StartWarmup() {
    if (worker.joinable()) worker.join();
}

void StartWarmup::run() {
    initFontconfig();
    // The tables are filled on their first use, once; whoever comes second waits for the first.
    LanguageTool::cnList();
    for (const QString& path : paths) {
        // In the form a pixmap with transparency takes, so that the hand-over converts nothing.
        images.append(QImage(path).convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
}

void StartWarmup::finish() {
    if (!worker.joinable()) return;
    worker.join();
    for (int i = 0; i < paths.size(); ++i) {
        QImage& image = images[i];
        QPixmap cached;
        const QString key = PictureWarmup::cacheKey(paths.at(i));
        if (image.isNull() || QPixmapCache::find(key, &cached)) continue;
        QPixmapCache::insert(key, QPixmap::fromImage(std::move(image)));
    }
    images.clear();
}

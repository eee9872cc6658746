#include "editor/recoverycopy.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "model/actionfile.h"
#include "model/actionfilereader.h"
#include "model/wholefilewriter.h"

namespace {

// The list as an action file, so that it can also be opened by hand; the file it would be saved
// to beside it, since the action file has no member for it.
const char* const kCopyName = "unsaved-list.rob";
const char* const kTargetName = "unsaved-list.target";

}  // namespace

RecoveryCopy::RecoveryCopy(ActionDocument* document, const QString& folder, int intervalMs, QObject* parent)
    : QObject(parent), document(document), folder(folder), interval(intervalMs) {
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, this, &RecoveryCopy::writeLater);
    connect(document, &ActionDocument::spliced, this, &RecoveryCopy::listChanged);
    connect(document, &ActionDocument::reloaded, this, &RecoveryCopy::listChanged);
    connect(document, &ActionDocument::modifiedChanged, this, [this](bool modified) {
        // Saved, or back to what the file holds (an undo, an open): nothing is left to lose.
        if (!modified) discard();
    });
    writer = std::thread([this] { serve(); });
}

RecoveryCopy::~RecoveryCopy() {
    {
        std::lock_guard<std::mutex> guard(lock);
        stopping = true;
    }
    changed.notify_all();
    writer.join();
}

QString RecoveryCopy::defaultFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

bool RecoveryCopy::existsIn(const QString& folder) {
    return !folder.isEmpty() && QFileInfo(QDir(folder).filePath(QLatin1String(kCopyName))).isFile();
}

QString RecoveryCopy::copyPath() const { return QDir(folder).filePath(QLatin1String(kCopyName)); }

QString RecoveryCopy::targetPath() const { return QDir(folder).filePath(QLatin1String(kTargetName)); }

void RecoveryCopy::listChanged() {
    if (!document->isModified() || timer.isActive()) return;
    // The first change after a quiet spell is kept at once (on the next turn of the event loop, so
    // that a burst of edits is one write); later ones wait for the interval to be over.
    const qint64 wait = sinceWrite.isValid() ? interval - sinceWrite.elapsed() : 0;
    timer.start(static_cast<int>(qBound<qint64>(0, wait, interval)));
}

void RecoveryCopy::writeLater() {
    if (!document->isModified() || folder.isEmpty()) return;
    sinceWrite.start();
    // The list is shared, not copied: the writer reads it while the window goes on editing its own.
    post(Job{Job::Kind::Write, document->actions(), document->saveTarget()});
}

bool RecoveryCopy::writeNow() {
    timer.stop();
    if (!document->isModified() || folder.isEmpty()) return false;
    writeLater();
    return waitIdle();
}

void RecoveryCopy::discard() {
    timer.stop();
    sinceWrite.invalidate();
    if (folder.isEmpty()) return;
    post(Job{Job::Kind::Remove, {}, {}});
}

void RecoveryCopy::post(Job job) {
    {
        std::lock_guard<std::mutex> guard(lock);
        pending = std::move(job);
    }
    changed.notify_all();
}

bool RecoveryCopy::waitIdle() const {
    std::unique_lock<std::mutex> guard(lock);
    changed.wait(guard, [this] { return !busy && pending.kind == Job::Kind::None; });
    return lastOk;
}

void RecoveryCopy::serve() {
    std::unique_lock<std::mutex> guard(lock);
    for (;;) {
        changed.wait(guard, [this] { return stopping || pending.kind != Job::Kind::None; });
        // What was asked last is done even when stopping: a removal after "discard" must not be lost.
        if (pending.kind == Job::Kind::None) return;
        const Job job = std::move(pending);
        pending = Job();
        busy = true;
        guard.unlock();
        const bool ok = perform(job);
        guard.lock();
        busy = false;
        lastOk = ok;
        changed.notify_all();
    }
}

bool RecoveryCopy::perform(const Job& job) {
    if (job.kind == Job::Kind::Remove) {
        QFile::remove(copyPath());
        QFile::remove(targetPath());
        return true;
    }
    if (!QDir().mkpath(folder)) {
        emit writeFailed(QStringLiteral("the folder %1 cannot be made").arg(folder));
        return false;
    }
    // The target first: a copy without its own target would be saved over another file.
    if (job.target.isEmpty()) {
        QFile::remove(targetPath());
    } else {
        const WholeFileWriter::Result named = WholeFileWriter(targetPath()).write(job.target.toUtf8());
        if (!named.ok()) {
            emit writeFailed(named.reason());
            return false;
        }
    }
    const WholeFileWriter::Result written = WholeFileWriter(copyPath()).write(writeActionFile(job.actions));
    if (!written.ok()) {
        qWarning().noquote() << "the recovery copy could not be written:" << written.reason();
        emit writeFailed(written.reason());
        return false;
    }
    return true;
}

RecoveryCopy::Kept RecoveryCopy::kept() const {
    waitIdle();
    Kept kept;
    if (!existsIn(folder)) return kept;
    QByteArray bytes;
    if (!readActionFileBytes(copyPath(), &bytes).key.isEmpty()) return kept;
    const ActionFileResult parsed = parseActionFile(bytes);
    if (!parsed.ok()) return kept;
    kept.actions = parsed.actions;
    kept.written = QFileInfo(copyPath()).lastModified();
    QFile target(targetPath());
    if (target.open(QIODevice::ReadOnly)) kept.saveTarget = QString::fromUtf8(target.readAll());
    return kept;
}

ActionDocument::Result RecoveryCopy::restore() {
    const Kept found = kept();
    if (!found.exists()) {
        ActionDocument::Result none;
        none.reason = ActionDocument::Reason::Empty;
        return none;
    }
    return document->restore(found.actions, found.saveTarget);
}

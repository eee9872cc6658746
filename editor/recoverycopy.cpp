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
    connect(&timer, &QTimer::timeout, this, &RecoveryCopy::writeNow);
    connect(document, &ActionDocument::spliced, this, &RecoveryCopy::listChanged);
    connect(document, &ActionDocument::reloaded, this, &RecoveryCopy::listChanged);
    connect(document, &ActionDocument::modifiedChanged, this, [this](bool modified) {
        // Saved, or back to what the file holds (an undo, an open): nothing is left to lose.
        if (!modified) discard();
    });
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

bool RecoveryCopy::writeNow() {
    timer.stop();
    if (!document->isModified() || folder.isEmpty()) return false;
    sinceWrite.start();
    if (!QDir().mkpath(folder)) {
        emit writeFailed(QStringLiteral("the folder %1 cannot be made").arg(folder));
        return false;
    }
    // The target first: a copy without its own target would be saved over another file.
    const QString target = document->saveTarget();
    if (target.isEmpty()) {
        QFile::remove(targetPath());
    } else {
        const WholeFileWriter::Result named = WholeFileWriter(targetPath()).write(target.toUtf8());
        if (!named.ok()) {
            emit writeFailed(named.reason());
            return false;
        }
    }
    const WholeFileWriter::Result written =
        WholeFileWriter(copyPath()).write(writeActionFile(document->actions()));
    if (!written.ok()) {
        qWarning().noquote() << "the recovery copy could not be written:" << written.reason();
        emit writeFailed(written.reason());
        return false;
    }
    return true;
}

void RecoveryCopy::discard() {
    timer.stop();
    sinceWrite.invalidate();
    if (folder.isEmpty()) return;
    QFile::remove(copyPath());
    QFile::remove(targetPath());
}

RecoveryCopy::Kept RecoveryCopy::kept() const {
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

/*
 * Writes and reads action lists for a program without a window, and passes each refusal to the
 * ToolIo as well as returning it as a Failure. Both writers check the list first and then share
 * one helper that puts the bytes on disk. The CSV reader goes the other way, from bytes to parsed
 * rows, and hands them over only when the whole text was accepted.
 */
#include "cli/listfiles.h"

#include "cli/toolio.h"
#include "model/actionfile.h"
#include "model/actionfilereader.h"
#include "model/actiontable.h"
#include "model/wholefilewriter.h"

namespace cli {

namespace {

// A failed write is reported with the path in front of the system's reason.
Failure writeWhole(ToolIo& io, const QString& path, const QByteArray& bytes) {
    const WholeFileWriter::Result written = WholeFileWriter(path).write(bytes);
    if (written.ok()) return Failure::None;
    io.fail(Failure::OutputLost, QStringLiteral("%1: %2").arg(
                                     path, io.refusal(writeRefusal(written.systemError, written.reason()))));
    return Failure::OutputLost;
}

}  // namespace

Failure writeListFile(ToolIo& io, const QString& path, const QVector<ActionInfo>& actions) {
    if (actions.isEmpty()) {
        io.fail(Failure::RefusedFile, io.text("add_action_first"));
        return Failure::RefusedFile;
    }
    actionfile::Refusal invalid;
    // An empty key means no value was refused; this runs before the file is touched, so a refused
    // list leaves the path as it was.
    if (!checkList(actions, &invalid).isEmpty()) {
        io.fail(Failure::RefusedFile, io.refusal(invalid));
        return Failure::RefusedFile;
    }
    return writeWhole(io, path, writeActionFile(actions));
}

Failure readCsvFile(ToolIo& io, const QString& path, QVector<ActionInfo>* actions) {
    QByteArray bytes;
    const actionfile::Refusal unread = readActionFileBytes(path, &bytes);
    if (!unread.key.isEmpty()) {
        io.fail(Failure::RefusedFile, QStringLiteral("%1: %2").arg(path, io.refusal(unread)));
        return Failure::RefusedFile;
    }
    // On a refusal the function returns before the assignment below, so the caller's list keeps
    // its old rows.
    const ActionFileResult parsed = actiontable::fromFileBytes(bytes);
    if (!parsed.ok()) {
        io.fail(Failure::RefusedFile, QStringLiteral("%1: %2").arg(
                                          path, io.text("csv_import_refused", {io.refusal(parsed.refusal)})));
        return Failure::RefusedFile;
    }
    *actions = parsed.actions;
    return Failure::None;
}

Failure writeCsvFile(ToolIo& io, const QString& path, const QVector<ActionInfo>& actions) {
    if (actions.isEmpty()) {
        io.fail(Failure::RefusedFile, io.text("csv_nothing_to_export"));
        return Failure::RefusedFile;
    }
    return writeWhole(io, path, actiontable::toText(actions, QLatin1Char(',')).toUtf8());
}

}  // namespace cli

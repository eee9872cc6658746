/*
 * Keeps an action list in step with its views, its file names and its song. An edit runs on the
 * list, passes through edited, which turns the outcome into a Result and emits the splice, and
 * ends in tellState, which announces marker and modified changes. Loaded text is parsed and then
 * either replaces or joins the list through takeParsed or is inserted through takeRows. Saving
 * writes a snapshot and marks that as the clean state. Two names are kept apart: path is the file
 * last named, target the one a save is suggested for.
 */
#include "editor/actiondocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "model/actionclipboard.h"
#include "model/actionfilereader.h"
#include "model/actiontable.h"
#include "model/wholefilewriter.h"

namespace {

using Result = ActionDocument::Result;
using Reason = ActionDocument::Reason;

// The file stays empty where the refusal concerns none, such as a full list or pasted text.
Result refusedFor(Reason reason, const actionfile::Refusal& refusal, const QString& file = QString()) {
    Result result;
    result.reason = reason;
    result.refusal = refusal;
    result.path = file;
    return result;
}

actionfile::Refusal listFull() {
    return actionfile::Refusal{QStringLiteral("list_full"), {QString::number(actionfile::kMaxActions)}};
}

// A parsed text that was not taken: another robot's file is told apart from anything else.
Result notTaken(const ActionFileResult& parsed, const QString& file = QString()) {
    return refusedFor(
        parsed.status == ActionFileResult::Status::RobotMismatch ? Reason::OtherRobot : Reason::Malformed,
        parsed.refusal, file);
}

}  // namespace

ActionDocument::ActionDocument(QObject* parent) : QObject(parent) {}

// Compares the list with what was last announced, so a signal goes out only on a real change and
// an extra call does no harm. The told value is stored before the emit: a slot that calls back
// into the document finds it current and does not set off the same signal again.
void ActionDocument::tellState() {
    if (actionList.markedRow() != toldMarker) {
        toldMarker = actionList.markedRow();
        emit markerChanged(toldMarker);
    }
    if (isModified() != toldModified) {
        toldModified = isModified();
        emit modifiedChanged(toldModified);
    }
}

// A row outside the list becomes -1: with 3 rows, 0 to 2 are kept, while 3 or -5 gives -1.
void ActionDocument::setMarkedRow(int row) {
    actionList.setMarkedRow(row >= 0 && row < actionList.size() ? row : -1);
    tellState();
}

// The reload is announced before the marker, so a view can rebuild its rows before it hears which
// one is marked. Names and song stay as they are.
void ActionDocument::reset(const QVector<ActionInfo>& actions) {
    actionList.reset(actions);
    emit reloaded();
    tellState();
}

// The common end of the list edits. Only Done emits spliced and fills first, removed and inserted;
// for example 2, 1, 3 says that from row 2 on, one row gave way to three. The other outcomes leave
// those fields at their defaults.
Result ActionDocument::edited(const ActionList::Result& done) {
    Result result;
    result.outcome = done.outcome;
    result.row = done.row;
    switch (done.outcome) {
        case ActionList::Outcome::Done:
            result.first = done.first;
            result.removed = done.removed;
            result.inserted = done.inserted;
            emit spliced(done.first, done.removed, done.inserted);
            break;
        case ActionList::Outcome::Unchanged:
            break;
        case ActionList::Outcome::ListFull:
            result.reason = Reason::ListFull;
            result.refusal = listFull();
            break;
        case ActionList::Outcome::DurationInvalid:
        case ActionList::Outcome::PositionInvalid:
        case ActionList::Outcome::MirrorRefused:
        case ActionList::Outcome::HistoryLost:
            result.reason = Reason::Edit;
            break;
    }
    // Runs whatever the outcome was, and after spliced, so that views have the new rows before
    // they hear of a marker among them.
    tellState();
    return result;
}

Result ActionDocument::add(const ActionInfo& action) { return edited(actionList.add(action)); }
Result ActionDocument::insert(int row, const ActionInfo& action) {
    return edited(actionList.insert(row, action));
}
Result ActionDocument::update(int row, const ActionInfo& action) {
    return edited(actionList.update(row, action));
}
Result ActionDocument::remove(int row) { return edited(actionList.remove(row)); }
// A row outside the list means the end: with 5 rows, 2 inserts at row 2, while -1 or 5 appends.
// The count is the number of rows offered, so it has meaning only in a result that is not refused.
Result ActionDocument::insertRows(int row, const QVector<ActionInfo>& rows) {
    if (!actionList.hasRoomFor(rows.size())) return refusedFor(Reason::ListFull, listFull());
    Result result =
        edited(actionList.insertRows(row >= 0 && row < actionList.size() ? row : actionList.size(), rows));
    result.count = rows.size();
    return result;
}
Result ActionDocument::move(int row, int step) { return edited(actionList.move(row, step)); }
Result ActionDocument::setDuration(int row, int duration) {
    return edited(actionList.setDuration(row, duration));
}
Result ActionDocument::setPosition(int row, int servo, int position) {
    return edited(actionList.setPosition(row, servo, position));
}
Result ActionDocument::removeRows(const QList<int>& rows) { return edited(actionList.removeRows(rows)); }
Result ActionDocument::mirror(const QList<int>& rows, std::bitset<ActionInfo::kServoCount> kept) {
    return edited(actionList.mirror(rows, kept));
}
Result ActionDocument::setCurve(const QList<int>& rows, const Curve& curve) {
    return edited(actionList.setCurve(rows, curve));
}
Result ActionDocument::scaleDurations(const QList<int>& rows, int factor) {
    return edited(actionList.scaleDurations(rows, factor));
}
Result ActionDocument::reverseRows(const QList<int>& rows) { return edited(actionList.reverseRows(rows)); }
Result ActionDocument::setDurations(int first, const QVector<int>& durations) {
    return edited(actionList.setDurations(first, durations));
}
Result ActionDocument::undo() { return edited(actionList.undo()); }

// Changes songRef but not cleanSong, so the song can now differ from the one last loaded or saved;
// takeSong sets both.
void ActionDocument::setSong(const SongReference& song) {
    if (song == songRef) return;
    songRef = song;
    emit songChanged();
    tellState();
}

// Makes the file's song both the current and the clean one. A relative name is resolved against
// the list file's folder: ../music/a.ogg named in /robot/lists/x becomes /robot/music/a.ogg. This
// is the reverse of what save does.
void ActionDocument::takeSong(const SongReference& inFile, const QString& file) {
    SongReference song = inFile;
    if (song.isSet()) song.file = QDir::cleanPath(QFileInfo(file).absoluteDir().absoluteFilePath(song.file));
    cleanSong = song;
    if (song != songRef) {
        songRef = song;
        emit songChanged();
    }
    tellState();
}
Result ActionDocument::redo() { return edited(actionList.redo()); }

Result ActionDocument::takeFileText(const QByteArray& bytes, bool join) {
    const ActionFileResult parsed = parseActionFile(bytes);
    if (!parsed.ok()) return notTaken(parsed);
    // Only set aside, because resolving the name needs the file's folder, which open and openCopy
    // know. A join skips this, and the list keeps the song it has.
    if (!join) parsedSong = parsed.song;
    return takeParsed(parsed, join);
}

// A result that is not refused covers three cases: a file without actions (count 0), a list that
// was the same already, and a real change. Only the last goes through edited and emits spliced.
Result ActionDocument::takeParsed(const ActionFileResult& parsed, bool join) {
    // A file without actions leaves the list as it is.
    if (parsed.actions.isEmpty()) return Result();
    const ActionList::Result taken =
        join ? actionList.join(parsed.actions) : actionList.replace(parsed.actions);
    // Joining must leave a list that opens again and can be numbered in the download message.
    if (taken.outcome == ActionList::Outcome::ListFull) return refusedFor(Reason::ListFull, listFull());
    Result result;
    result.count = parsed.actions.size();
    if (!taken.ok()) {
        // A list equal to the file's: it is taken all the same, and the marker returns to the first row.
        actionList.setMarkedRow(0);
        tellState();
        result.row = 0;
        return result;
    }
    // edited builds a fresh result, so the count has to be carried over.
    Result shown = edited(taken);
    shown.count = result.count;
    return shown;
}

Result ActionDocument::open(const QString& file) {
    if (isCsv(file)) {
        ActionFileResult parsed;
        Result result = readCsv(file, &parsed);
        // Refused here means the file could not be read; text that was read but not understood
        // shows only in parsed, checked next.
        if (result.refused()) return result;
        if (!parsed.ok()) return notTaken(parsed, file);
        result = takeParsed(parsed, false);
        result.path = file;
        if (!result.refused()) {
            named(file);
            // Without a target, suggestedSaveName derives a new name from the table's, so the
            // table itself is not suggested as the file to save over.
            target.clear();
            // A table brings no song: the empty reference drops the previous list's song and
            // becomes the clean state.
            takeSong(SongReference{}, file);
        }
        return result;
    }
    QByteArray bytes;
    const actionfile::Refusal unread = readActionFileBytes(file, &bytes);
    if (!unread.key.isEmpty()) {
        // A file that is gone is not offered again.
        if (!QFileInfo(file).isReadable()) recent.forget(file);
        return refusedFor(Reason::Unreadable, unread, file);
    }
    Result result = takeFileText(bytes, false);
    result.path = file;
    // Only a file the list was taken from is named: a refused one leaves the name of the one the
    // list still holds.
    if (!result.refused()) {
        named(file);
        target = file;
        // A count of 0 means the file had no actions and the old list stayed, so its song stays
        // too.
        if (result.count > 0) takeSong(parsedSong, file);
    }
    return result;
}

// Takes the file's actions and song but not its name: path becomes empty, with a signal only if it
// was not already, and the recent files are not touched.
Result ActionDocument::openCopy(const QString& file) {
    QByteArray bytes;
    const actionfile::Refusal unread = readActionFileBytes(file, &bytes);
    if (!unread.key.isEmpty()) return refusedFor(Reason::Unreadable, unread, file);
    Result result = takeFileText(bytes, false);
    result.path = file;
    if (!result.refused() && !path.isEmpty()) {
        path.clear();
        emit filePathChanged(path);
    }
    if (!result.refused() && result.count > 0) takeSong(parsedSong, file);
    return result;
}

// The joined file becomes path and a recent entry, but target is left alone, so when one is set a
// save is still suggested for it.
Result ActionDocument::join(const QString& file) {
    if (isCsv(file)) {
        ActionFileResult parsed;
        Result result = readCsv(file, &parsed);
        if (result.refused()) return result;
        // A row equal to the size lies outside the list, which insertRows takes as appending.
        result = takeRows(parsed, actionList.size());
        result.path = file;
        if (!result.refused()) named(file);
        return result;
    }
    QByteArray bytes;
    const actionfile::Refusal unread = readActionFileBytes(file, &bytes);
    if (!unread.key.isEmpty()) return refusedFor(Reason::Unreadable, unread, file);
    Result result = takeFileText(bytes, true);
    result.path = file;
    if (!result.refused()) named(file);
    return result;
}

// Appends to what the list holds and does not call markClean, so the restored rows are not
// declared saved. An empty saveTarget clears target but leaves path as it is.
Result ActionDocument::restore(const QVector<ActionInfo>& actions, const QString& saveTarget) {
    if (!actionList.hasRoomFor(actions.size())) return refusedFor(Reason::ListFull, listFull());
    Result result = edited(actionList.insertRows(actionList.size(), actions));
    result.count = actions.size();
    if (result.refused()) return result;
    target = saveTarget;
    if (!saveTarget.isEmpty() && path != saveTarget) {
        path = saveTarget;
        emit filePathChanged(path);
    }
    return result;
}

// Emits even when the name is the same as before, unlike openCopy and restore.
void ActionDocument::named(const QString& file) {
    path = file;
    recent.remember(file);
    emit filePathChanged(file);
}

// The target comes first, then a name beside an opened table, then the last used folder. Only the
// last suffix is cut from a table's name: walk.v2.csv keeps walk.v2 and gets the action file's
// suffix.
QString ActionDocument::suggestedSaveName() const {
    if (!target.isEmpty()) return target;
    if (isCsv(path)) {
        const QFileInfo csv(path);
        return csv.dir().filePath(csv.completeBaseName() + QLatin1Char('.') + QLatin1String(kFileSuffix));
    }
    return recent.lastFolder();
}

// Changes nothing, so a caller may ask before choosing a file name; save asks again itself.
Result ActionDocument::checkSave() const {
    if (actionList.isEmpty()) return refusedFor(Reason::Empty, actionfile::Refusal{});
    // The file keeps whatever the list holds, durations the robot cannot take included (sending
    // refuses those); the list rules only guard against a list that would not open again.
    actionfile::Refusal invalid;
    if (!checkList(actionList.actions(), &invalid).isEmpty()) return refusedFor(Reason::InvalidList, invalid);
    return Result();
}

// The document's state changes only once the write has succeeded: a refusal before that leaves the
// clean mark, the names and the target as they were.
Result ActionDocument::save(const QString& chosen) {
    Result checked = checkSave();
    if (checked.refused()) return checked;
    const QString file = withFileSuffix(chosen);
    const QVector<ActionInfo> snapshot = actionList.actions();
    // The song is named from the folder the list is written to, so that both can move together.
    SongReference song = songRef;
    // A song at /robot/music/a.ogg with the list saved in /robot/lists is written as
    // ../music/a.ogg. Only the copy is changed, and forward slashes keep the name the same on
    // every platform.
    if (song.isSet())
        song.file = QDir::fromNativeSeparators(QFileInfo(file).absoluteDir().relativeFilePath(songRef.file));
    Result written = writeFile(file, writeActionFile(snapshot, song));
    if (written.refused()) return written;
    // What was written, not the list now: the file is what the list must be compared with.
    actionList.markClean(snapshot);
    // The reference as held in memory, not the relative copy in the file: those two can differ
    // even right after a save.
    cleanSong = songRef;
    named(file);
    target = file;
    tellState();
    written.count = snapshot.size();
    return written;
}

// No rows given means the whole list, but rows that all lie outside it are refused as empty.
// Picked rows keep the caller's order, repeats included. Path, target and clean mark stay, so an
// export does not count as a save.
Result ActionDocument::exportCsv(const QString& chosen, const QList<int>& rows) {
    QVector<ActionInfo> picked;
    if (rows.isEmpty()) {
        picked = actionList.actions();
    } else {
        for (int row : rows)
            if (row >= 0 && row < actionList.size()) picked << actionList.at(row);
    }
    if (picked.isEmpty()) return refusedFor(Reason::Empty, actionfile::Refusal{});
    QString file = chosen;
    // Added only where there is no suffix: walk becomes walk.csv, while walk.txt is kept.
    if (QFileInfo(file).suffix().isEmpty()) file += QLatin1String(".csv");
    Result written = writeFile(file, actiontable::toText(picked, QLatin1Char(',')).toUtf8());
    written.count = picked.size();
    return written;
}

// Goes by the last suffix alone, in either case: A.CSV counts, a.csv.json does not.
bool ActionDocument::isCsv(const QString& file) {
    return QFileInfo(file).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0;
}

// Only an unreadable file is refused here. Text that does not parse still returns a plain Result,
// so the caller must check parsed as well, as open and takeRows do.
Result ActionDocument::readCsv(const QString& file, ActionFileResult* parsed) {
    // The limits of an opened action file: a regular file, not larger than any list.
    QByteArray bytes;
    const actionfile::Refusal unread = readActionFileBytes(file, &bytes);
    if (!unread.key.isEmpty()) return refusedFor(Reason::Unreadable, unread, file);
    *parsed = actiontable::fromFileBytes(bytes);
    return Result();
}

// Inserts the table like a paste and, unlike join, leaves path and the recent files alone.
Result ActionDocument::importCsv(const QString& file, int row) {
    ActionFileResult parsed;
    Result result = readCsv(file, &parsed);
    if (result.refused()) return result;
    result = takeRows(parsed, row);
    result.path = file;
    return result;
}

Result ActionDocument::paste(const QString& text, int row, std::bitset<ActionInfo::kServoCount> kept,
                             const QVector<int>& held) {
    // Pasted text obeys the limits of an opened file; a text larger than any file that opens is
    // refused before it is read.
    ActionFileResult parsed = actionclipboard::fromText(text);
    // A kept servo takes its position from held instead of the pasted text: with bit 2 set, servo
    // 2 of each pasted action becomes held[2]. This needs one held value per servo; with any other
    // number the positions go in as pasted.
    if (kept.any() && held.size() == ActionInfo::kServoCount) {
        for (ActionInfo& action : parsed.actions)
            for (int servo = 0; servo < ActionInfo::kServoCount && servo < action.servoPos.size(); ++servo)
                if (kept.test(servo)) action.servoPos[servo] = held[servo];
    }
    return takeRows(parsed, row);
}

// Checks the parse before anything reaches the list, so paste can hand over a failed result
// unexamined.
Result ActionDocument::takeRows(const ActionFileResult& parsed, int row) {
    if (!parsed.ok()) return notTaken(parsed);
    return insertRows(row, parsed.actions);
}

// Rows outside the list are skipped, and the rest keep the caller's order. The text is filled only
// after the last check, so a refused copy leaves the caller's object as it was.
Result ActionDocument::copy(const QList<int>& rows, ClipboardText* text) const {
    QVector<ActionInfo> picked;
    for (int row : rows)
        if (row >= 0 && row < actionList.size()) picked << actionList.at(row);
    if (picked.isEmpty()) return refusedFor(Reason::Empty, actionfile::Refusal{});
    // Text that would not paste again is not offered (the list rules hold for every list, so this
    // is a guard only).
    actionfile::Refusal invalid;
    if (!checkList(picked, &invalid).isEmpty()) return refusedFor(Reason::InvalidList, invalid);
    text->actionText = actionclipboard::toText(picked);
    text->spreadsheetText = actionclipboard::toSpreadsheetText(picked);
    text->html = actionclipboard::toHtmlTable(picked);
    Result result;
    result.count = picked.size();
    return result;
}

// An empty name stays empty instead of turning into a bare suffix. A name ending in a dot gets the
// suffix without another one, so "three." does not become "three..".
QString ActionDocument::withFileSuffix(const QString& file) {
    if (file.isEmpty()) return file;
    // "three" and "three." would not be listed by the open dialog's filter; "three.json" is the
    // user's own choice.
    if (file.endsWith(QLatin1Char('.'))) return file + QLatin1String(kFileSuffix);
    if (QFileInfo(file).suffix().isEmpty()) return file + QLatin1Char('.') + QLatin1String(kFileSuffix);
    return file;
}

actionfile::Refusal ActionDocument::writeRefusal(int systemError, const QString& reason) {
    // The leading :: is needed: without it the name would find this member, and the function would
    // call itself.
    return ::writeRefusal(systemError, reason);
}

// Touches no document state, which lets save and exportCsv share it. The path is filled in on
// failure too, so the caller can name the file in its message.
Result ActionDocument::writeFile(const QString& file, const QByteArray& bytes) {
    Result result;
    result.path = file;
    const WholeFileWriter::Result written = WholeFileWriter(file).write(bytes);
    if (!written.ok()) {
        result.reason = Reason::WriteFailed;
        result.refusal = writeRefusal(written.systemError, written.reason());
    }
    return result;
}

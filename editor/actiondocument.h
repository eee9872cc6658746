#pragma once
// The action group as a document: it owns the list with its marker and undo history, the file the
// list came from, whether the list differs from that file, and the files used last. Every
// operation returns a plain result (the splice it made, or a refusal with its reason and what it
// names) and signals what changed; nothing here shows, asks or translates anything.
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>
#include <bitset>

#include "editor/recentfiles.h"
#include "model/actionfile.h"
#include "model/actioninfo.h"
#include "model/actionlist.h"

class ActionDocument : public QObject {
    Q_OBJECT

public:
    enum class Reason {
        None,
        Unreadable,   // the file could not be read (file_not_regular, file_too_large, file_unreadable)
        OtherRobot,   // an action file of another robot, or one that names none
        Malformed,    // not an action list, or one with an action that cannot be taken
        ListFull,     // the list would hold more than actionfile::kMaxActions actions
        Empty,        // nothing to save, copy or export
        InvalidList,  // the list holds a value its file could not keep
        WriteFailed,  // the file could not be written whole; the old one is as it was
        Edit,         // the list's rules refused an edit: `outcome` says which
    };
    struct Result {
        Reason reason = Reason::None;
        ActionList::Outcome outcome = ActionList::Outcome::Unchanged;
        // Why, as a language key with its values, for every refusal but an edit's.
        actionfile::Refusal refusal;
        // The file the operation read or wrote.
        QString path;
        // What changed: from `first`, `removed` rows gave way to `inserted`; the row then marked.
        int first = 0;
        int removed = 0;
        int inserted = 0;
        int row = -1;
        // The actions written (an export) or taken (a paste, an import, a file).
        int count = 0;

        bool refused() const { return reason != Reason::None; }
        bool changed() const { return outcome == ActionList::Outcome::Done; }
    };
    // The rows on the clipboard, in the three forms other programs take.
    struct ClipboardText {
        QString actionText;       // the action file's own text
        QString spreadsheetText;  // tab-separated rows with a header line
        QString html;             // an HTML table
    };

    static constexpr const char* kFileSuffix = "rob";

    explicit ActionDocument(QObject* parent = nullptr);

    const ActionList& list() const { return actionList; }
    const QVector<ActionInfo>& actions() const { return actionList.actions(); }
    int size() const { return actionList.size(); }
    int markedRow() const { return actionList.markedRow(); }
    // The list or its song differs from the file.
    bool isModified() const { return actionList.isModified() || songRef != cleanSong; }
    // The file the list was last opened from, joined from or saved to; empty before any.
    QString filePath() const { return path; }
    // The file a plain save writes to: the .rob file the list was opened from or last saved to.
    // A joined file is named but is not it (the whole list would land in the file that gave its
    // end), nor is a .csv file (it would be overwritten with an action file).
    QString saveTarget() const { return target; }
    // Where a dialog that asks for a name to save under starts: the save target, the .rob beside a
    // .csv file the list was opened from, else the folder of the files used last.
    QString suggestedSaveName() const;
    QStringList recentFiles() const { return recent.files(); }
    QString lastFolder() const { return recent.lastFolder(); }
    void forgetRecent(const QString& file) { recent.forget(file); }

    // A row outside the list takes the marker away.
    void setMarkedRow(int row);
    // The song the list dances to, its file as an absolute path (unset: none). Opening a .rob file
    // takes the file's song, found relative to the file; saving writes it relative to the new file.
    const SongReference& song() const { return songRef; }
    void setSong(const SongReference& song);

    // Puts a list in place without an undo step; the history is dropped.
    void reset(const QVector<ActionInfo>& actions);

    // Edits, by the list's rules.
    Result add(const ActionInfo& action);
    Result insert(int row, const ActionInfo& action);
    Result update(int row, const ActionInfo& action);
    Result remove(int row);
    Result move(int row, int step);
    Result setDuration(int row, int duration);
    Result setPosition(int row, int servo, int position);
    Result removeRows(const QList<int>& rows);
    // Several poses put before `row` (the end when it is not a row) in one undo step.
    Result insertRows(int row, const QVector<ActionInfo>& rows);
    // The servos in `kept` (bit 0 for ID 1, as ServoLocks::Mask) keep each row's own positions.
    Result mirror(const QList<int>& rows, std::bitset<ActionInfo::kServoCount> kept = {});
    Result setCurve(const QList<int>& rows, const Curve& curve);
    // The rows' durations times `factor` thousandths (0.25x to 4x), one undo step.
    Result scaleDurations(const QList<int>& rows, int factor);
    // The rows' order reversed among their own places, one undo step.
    Result reverseRows(const QList<int>& rows);
    // The durations of the rows from `first` on, in one undo step (a snap to the song's beats).
    Result setDurations(int first, const QVector<int>& durations);
    Result undo();
    Result redo();

    // Files. Opening replaces the list and makes it clean; joining appends. A file with no actions
    // changes nothing but is named all the same. A file ending in ".csv" is read as rows of a table.
    // A file that cannot be read and is gone is dropped from the recent files.
    Result open(const QString& file);
    // Opens a file as a new, unnamed list (an example that comes with the program): a save asks
    // for a name, and the file is not one of the recent ones.
    Result openCopy(const QString& file);
    Result join(const QString& file);
    // The whole text of an action file taken as if it had been opened (`join`: appended).
    Result takeFileText(const QByteArray& bytes, bool join);
    // A list kept from a session that ended without saving, appended as one undoable edit so that
    // it stays unsaved, with the file a plain save would write it to.
    Result restore(const QVector<ActionInfo>& actions, const QString& saveTarget);
    // Whether the list can be saved at all (not empty, every value one its file keeps), before a
    // name is asked for.
    Result checkSave() const;
    // Writes the list as `file` (".rob" added when it has no extension) and makes it clean.
    Result save(const QString& file);
    // The rows (the whole list when `rows` is empty) as a .csv file (".csv" added when it has no
    // extension).
    Result exportCsv(const QString& file, const QList<int>& rows);
    // Rows of a .csv file, or of a clipboard text, put before `row` (the end when it is not a row).
    Result importCsv(const QString& file, int row);
    // A paste's rows take `held`'s positions for the servos in `kept` (the locked servos).
    Result paste(const QString& text, int row, std::bitset<ActionInfo::kServoCount> kept = {},
                 const QVector<int>& held = {});
    // The clipboard's forms of these rows; refused for none.
    Result copy(const QList<int>& rows, ClipboardText* text) const;

    // The name a save writes to: the chosen one, with ".rob" added when it has no extension.
    static QString withFileSuffix(const QString& file);
    // A failed write as a language key: a full disk by name, else the system's reason.
    static actionfile::Refusal writeRefusal(int systemError, const QString& reason);

signals:
    // From `first`, `removed` rows gave way to `inserted`.
    void spliced(int first, int removed, int inserted);
    // The list was put in place whole, without a splice.
    void reloaded();
    void markerChanged(int row);
    void modifiedChanged(bool modified);
    void filePathChanged(const QString& path);
    void songChanged();

private:
    // The song of a file read from `file`, its path made absolute.
    void takeSong(const SongReference& inFile, const QString& file);
    // Tells what an edit of the list did, and gives it as the document's result.
    Result edited(const ActionList::Result& result);
    Result takeRows(const ActionFileResult& parsed, int row);
    // A parsed action file in place of the list, or after it (`join`).
    Result takeParsed(const ActionFileResult& parsed, bool join);
    void named(const QString& file);
    void tellState();
    // The one place the document writes a file: whole, or not at all (the old file stays as it was).
    static Result writeFile(const QString& file, const QByteArray& bytes);
    static bool isCsv(const QString& file);
    // A .csv file's rows, within the limits of an opened action file.
    static Result readCsv(const QString& file, ActionFileResult* parsed);

    ActionList actionList;
    RecentFiles recent;
    QString path;
    QString target;
    SongReference songRef;
    SongReference cleanSong;
    SongReference parsedSong;  // the song of the file text taken last
    // What the views were last told.
    int toldMarker = -1;
    bool toldModified = false;
};

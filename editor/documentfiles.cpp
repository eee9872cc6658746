/*
 * Routes the open, join, save, CSV and recovery requests on the action list through the same kinds
 * of step: a check that the list may be touched, a question through the prompts, a call on the
 * document, and a toast, box or notice for the outcome. Whatever replaces the list first goes
 * through settle(), which may save or drop the recovery copy and whose false stops the operation.
 * Saving ends in write(), whose bool travels back through save() and settle() to the caller, so a
 * cancelled name dialog or a refused write keeps the list. The end of a session takes the same
 * settle() path.
 */
#include "editor/documentfiles.h"

#include <QDir>
#include <QGuiApplication>
#include <QSessionManager>
#include <QTableView>

#include "editor/actiondocument.h"
#include "editor/actiontablemodel.h"
#include "editor/documentnotices.h"
#include "editor/editorlog.h"
#include "editor/onlinerun.h"
#include "editor/recoverycopy.h"
#include "ui/languagetool.h"
#include "ui/toasttip.h"

DocumentFiles::DocumentFiles(ActionDocument* document, QTableView* table, const OnlineRun* online,
                             DocumentNotices* notices, ToastTip* toast, EditorPrompts* prompts,
                             RecoveryCopy* recovery, QObject* parent)
    : QObject(parent),
      document(document),
      table(table),
      online(online),
      notices(notices),
      toast(toast),
      prompts(prompts),
      recoveryCopy(recovery) {
    // The manager waits for the answer, so it is given in the signal's own call.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // With this object as the context, the connection ends when it is destroyed, so the lambda
        // cannot run on a dead object.
        connect(
            app, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager& manager) {
                // allowsInteraction() also obtains the permission to show boxes, so it is
                // evaluated before any question can open.
                if (!answerSessionEnd(manager.allowsInteraction())) manager.cancel();
                // Hands the permission to interact back to the session manager, whether or not the
                // end was cancelled.
                manager.release();
            },
            Qt::DirectConnection);
    }
}

QString DocumentFiles::text(const char* key) const {
    return LanguageTool::getTranslateStr(language, QLatin1String(key));
}

// Gives -1 when the table has no current cell.
int DocumentFiles::currentRow() const { return table->currentIndex().row(); }

void DocumentFiles::take(const QString& caption, bool join, const char* successKey) {
    if (online->isOn()) return;
    // Opening replaces the list, so a changed list is settled before anything is asked; joining
    // keeps it.
    if (!join && !settle()) return;
    const QString path = prompts->chooseOpenPath(caption);
    if (path.isEmpty()) return;
    // Reached for a join without settle(), because the present rows stay in the list.
    notices->fileResult(join ? document->join(path) : document->open(path), successKey);
}

bool DocumentFiles::save() {
    if (online->isOn()) return false;
    // An empty target means that no file can be written back to yet, so a name has to be asked
    // for.
    const QString target = document->saveTarget();
    if (target.isEmpty()) return saveAs();
    return write(target);
}

bool DocumentFiles::saveAs() {
    if (online->isOn()) return false;
    // Nothing to save is said before a name is asked for.
    if (document->checkSave().reason == ActionDocument::Reason::Empty) return write(QString());
    const QString chosen = prompts->chooseSavePath(text("choose_path_save"));
    if (chosen.isEmpty()) return false;
    return write(chosen);
}

// Tells each failure itself: a box for an empty list, a toast for values that cannot be saved, the
// path and reason for a failed write. The empty path saveAs() passes for an empty list stops at
// the first check and does not reach the document's save.
bool DocumentFiles::write(const QString& chosen) {
    const ActionDocument::Result checked = document->checkSave();
    if (checked.reason == ActionDocument::Reason::Empty) {
        prompts->showInformation(text("save_file"), text("add_action_first"));
        return false;
    }
    if (checked.refused()) {
        toast->showText(QStringLiteral("error"), notices->refusalText(checked.refusal));
        return false;
    }
    const ActionDocument::Result saved = document->save(chosen);
    if (saved.refused()) {
        notices->writeRefused(saved);
        return false;
    }
    toast->showText(QStringLiteral("success"), text("save_file_success"));
    return true;
}

bool DocumentFiles::settle() {
    if (!document->isModified()) return true;
    switch (prompts->askUnsaved()) {
        case UnsavedAnswer::Save:
            // A save that is refused, or whose name dialog is cancelled, counts as a cancel here.
            return save();
        case UnsavedAnswer::Discard:
            // Without this the list the user has just let go would be offered again at the next
            // start.
            if (recoveryCopy) recoveryCopy->discard();
            return true;
        case UnsavedAnswer::Cancel:
            break;
    }
    return false;
}

void DocumentFiles::openRecent(const QString& path) {
    if (online->isOn()) return;
    if (!settle()) return;
    notices->fileResult(document->open(path), "open_file");
}

void DocumentFiles::openExample(const QString& path) {
    if (online->isOn()) return;
    if (!settle()) return;
    notices->fileResult(document->openCopy(path), "example_opened");
}

void DocumentFiles::exportCsv(bool selectedOnly) {
    const auto* model = qobject_cast<const ActionTableModel*>(table->model());
    const QList<int> rows = selectedOnly && model ? model->chosenRows(table->selectionModel()) : QList<int>();
    // Empty rows also stand for the whole list in the export below, so a selected export with
    // nothing chosen has to stop here.
    if (selectedOnly ? rows.isEmpty() : document->list().isEmpty()) {
        toast->showText(QStringLiteral("error"), text("csv_nothing_to_export"));
        return;
    }
    const QString path = prompts->chooseCsvPath(true, text("csv_export_caption"));
    if (path.isEmpty()) return;
    const ActionDocument::Result written = document->exportCsv(path, rows);
    if (written.refused()) {
        notices->writeRefused(written);
        return;
    }
    toast->showText(QString(),
                    text("csv_exported").replace(QLatin1String("{}"), QString::number(written.count)) +
                        QStringLiteral(": ") + QDir::toNativeSeparators(written.path));
}

void DocumentFiles::importCsv() {
    if (online->isOn()) return;
    const QString path = prompts->chooseCsvPath(false, text("csv_import_caption"));
    if (path.isEmpty()) return;
    // The row is read after the dialog has closed, so it is the current one at the moment of the
    // import.
    notices->rowsResult(document->importCsv(path, currentRow()), "csv_import_refused");
}

void DocumentFiles::offerRecovery() {
    if (!recoveryCopy) return;
    const RecoveryCopy::Kept kept = recoveryCopy->kept();
    if (kept.exists()) {
        qCInfo(lcEditor).noquote() << "an unsaved list of" << kept.actions.size() << "actions was kept in"
                                   << recoveryCopy->copyPath();
        const QString written = kept.written.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        // The singular text takes the time alone, the plural one the count and then the time: 3
        // actions fill it with "3" and the time.
        const QString question =
            kept.actions.size() == 1
                ? actionfile::Refusal{QString(), {written}}.fill(text("recovery_text_one"))
                : actionfile::Refusal{QString(), {QString::number(kept.actions.size()), written}}.fill(
                      text("recovery_text"));
        if (prompts->askRestore(text("recovery_title"), question)) {
            // A list that cannot be taken now keeps its copy for another time.
            notices->listResult(recoveryCopy->restore());
            return;
        }
    }
    // Declined, or a copy that cannot be read: it would only be offered again.
    recoveryCopy->discard();
}

bool DocumentFiles::answerSessionEnd(bool mayAsk) {
    if (!document->isModified()) return true;
    // Kept before anything is asked: the session may end the program while the question is open.
    if (recoveryCopy) recoveryCopy->writeNow();
    // With no question possible the session may go on, and the copy just written is what remains
    // of the changes.
    if (!mayAsk) return true;
    return settle();
}

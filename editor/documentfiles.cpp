#include "editor/documentfiles.h"

#include <QDir>
#include <QTableView>

#include "editor/actiondocument.h"
#include "editor/actiontablemodel.h"
#include "editor/documentnotices.h"
#include "editor/onlinerun.h"
#include "ui/languagetool.h"
#include "ui/toasttip.h"

DocumentFiles::DocumentFiles(ActionDocument* document, QTableView* table, const OnlineRun* online,
                             DocumentNotices* notices, ToastTip* toast, Dialogs dialogs, QObject* parent)
    : QObject(parent),
      document(document),
      table(table),
      online(online),
      notices(notices),
      toast(toast),
      dialogs(std::move(dialogs)) {}

QString DocumentFiles::text(const char* key) const {
    return LanguageTool::getTranslateStr(language, QLatin1String(key));
}

int DocumentFiles::currentRow() const { return table->currentIndex().row(); }

void DocumentFiles::take(const QString& caption, bool join, const char* successKey) {
    if (online->isOn()) return;
    // Opening replaces the list, so a changed list is settled before anything is asked; joining
    // keeps it.
    if (!join && !settle()) return;
    const QString path = dialogs.openPath(caption);
    if (path.isEmpty()) return;
    notices->fileResult(join ? document->join(path) : document->open(path), successKey);
}

bool DocumentFiles::save() {
    if (online->isOn()) return false;
    const ActionDocument::Result checked = document->checkSave();
    if (checked.reason == ActionDocument::Reason::Empty) {
        dialogs.information(text("save_file"), text("add_action_first"));
        return false;
    }
    if (checked.refused()) {
        toast->showText(QStringLiteral("error"), notices->refusalText(checked.refusal));
        return false;
    }
    const QString chosen = dialogs.savePath(text("choose_path_save"));
    if (chosen.isEmpty()) return false;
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
    switch (dialogs.askUnsaved()) {
        case UnsavedAnswer::Save:
            return save();
        case UnsavedAnswer::Discard:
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
    if (selectedOnly ? rows.isEmpty() : document->list().isEmpty()) {
        toast->showText(QStringLiteral("error"), text("csv_nothing_to_export"));
        return;
    }
    const QString path = dialogs.csvPath(true, text("csv_export_caption"));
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
    const QString path = dialogs.csvPath(false, text("csv_import_caption"));
    if (path.isEmpty()) return;
    notices->rowsResult(document->importCsv(path, currentRow()), "csv_import_refused");
}

/*
 * Puts the editor's questions to the user in modal dialogs and returns each answer as a plain
 * value, so callers handle no widgets. Each call blocks until its dialog closes. A cancelled
 * dialog comes back as an empty path, 0, false or Cancel, and a value passed by pointer changes
 * only on acceptance. The document is only read, for the folder or file name a file dialog starts
 * from.
 */
#include "editor/dialogprompts.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include "editor/actiondocument.h"
#include "editor/gaitdialog.h"
#include "editor/scaledurationsdialog.h"
#include "ui/languagetool.h"

DialogPrompts::DialogPrompts(QWidget* window, const ActionDocument* document, const QString& lan)
    : window(window), document(document), language(lan) {}

QString DialogPrompts::text(const char* key) const {
    return LanguageTool::getTranslateStr(language, QLatin1String(key));
}

QString DialogPrompts::chooseOpenPath(const QString& caption) {
    // Action files and tables of actions together first, so that either shows without a change
    // of filter.
    const QString filters = QStringList{text("file_filter_any") + QStringLiteral(" (*.rob *.csv)"),
                                        QLatin1String(kFileFilter), QStringLiteral("CSV (*.csv)")}
                                .join(QStringLiteral(";;"));
    // Qt splits the filters at the double semicolons and starts with the first. Cancelling returns
    // a null string.
    return QFileDialog::getOpenFileName(window, caption, document->lastFolder(), filters);
}

QString DialogPrompts::chooseSavePath(const QString& caption) {
    // The dialog adds the extension itself, so that it asks before replacing "three.rob" when
    // the user typed "three".
    QFileDialog dialog(window, caption, document->suggestedSaveName(), QLatin1String(kFileFilter));
    // Save mode is what brings the question before an existing file is replaced.
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Lets the user give a name that doesn't exist yet.
    dialog.setFileMode(QFileDialog::AnyFile);
    // Added only to a name without an extension: "three" becomes "three.rob", while "three.rob"
    // stays as typed.
    dialog.setDefaultSuffix(QLatin1String(ActionDocument::kFileSuffix));
    if (dialog.exec() != QDialog::Accepted) return QString();
    // With nothing selected, value(0) gives an empty string, the same answer as cancelling.
    return dialog.selectedFiles().value(0);
}

QString DialogPrompts::chooseCsvPath(bool save, const QString& caption) {
    const QString filter = QStringLiteral("CSV (*.csv)");
    // Opening needs no default suffix, so the static call will do; saving needs a dialog object to
    // set one.
    if (!save) return QFileDialog::getOpenFileName(window, caption, document->lastFolder(), filter);
    QFileDialog dialog(window, caption, document->lastFolder(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
               ? dialog.selectedFiles().first()
               : QString();
}

void DialogPrompts::showInformation(const QString& title, const QString& text) {
    // There is one button and nothing to choose, so the result is dropped.
    QMessageBox::information(window, title, text, QMessageBox::Yes, QMessageBox::Yes);
}

EditorPrompts::UnsavedAnswer DialogPrompts::askUnsaved() {
    // Over the editor when it is open, else over the main window that is closing.
    QWidget* over = window->isVisible() ? window : window->parentWidget();
    // Starts without standard buttons, as the three below bring their own translated texts. The
    // answer is therefore found by comparing clickedButton with their pointers, not from the
    // result of exec.
    QMessageBox box(QMessageBox::Question, text("unsaved_title"), text("unsaved_text"), QMessageBox::NoButton,
                    over);
    QPushButton* save = box.addButton(text("save"), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(text("discard"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(text("cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    // Escape and closing the box count as Cancel, so neither can discard the changes.
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save) return UnsavedAnswer::Save;
    if (box.clickedButton() == discard) return UnsavedAnswer::Discard;
    return UnsavedAnswer::Cancel;
}

// Return answers Yes, the default; Escape answers No. The parent is chosen as in askUnsaved, since
// the editor window may be hidden.
bool DialogPrompts::askRestore(const QString& title, const QString& text) {
    return QMessageBox::question(window->isVisible() ? window : window->parentWidget(), title, text,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
}

int DialogPrompts::askDurationScale(const QVector<ActionInfo>& list, const QList<int>& rows) {
    ScaleDurationsDialog dialog(language, list, rows, window);
    // 0 means cancelled, so callers must test for it before they scale anything.
    return dialog.exec() == QDialog::Accepted ? dialog.factor() : 0;
}

// The parameters go both ways: they fill the dialog first and are overwritten only when it is
// accepted. The pointer must not be null, as it is read before the dialog opens.
bool DialogPrompts::chooseGait(const kinematics::RobotModel& model, kinematics::GaitParameters* parameters) {
    GaitDialog dialog(language, model, *parameters, window);
    if (dialog.exec() != QDialog::Accepted) return false;
    *parameters = dialog.parameters();
    return true;
}

QString DialogPrompts::chooseSongPath(const QString& caption) {
    const QString filters = text("song_filter") + QStringLiteral(" (*.wav *.flac *.ogg *.oga *.mp3)");
    return QFileDialog::getOpenFileName(window, caption, document->lastFolder(), filters);
}

bool DialogPrompts::askErase(const QString& title, const QString& question) {
    QMessageBox box(QMessageBox::Question, title, question, QMessageBox::NoButton, window);
    // The name lets this box be told from other message boxes, for instance with findChild.
    box.setObjectName(QLatin1String(kEraseBoxName));
    QPushButton* yes = box.addButton(text("yes"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(text("no"), QMessageBox::NoRole);
    // Return, Escape and closing the box all keep the robot's groups.
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    // Only a click on this very button gives true; any other way out of the box means no.
    return box.clickedButton() == yes;
}

bool DialogPrompts::askNumber(const QString& title, const QString& label, int min, int max, int* value) {
    bool ok = false;
    // The value passed in is where the input starts, kept between min and max and moved in steps
    // of 1. With 1 to 9 allowed, a value of 12 starts at 9.
    const int chosen = QInputDialog::getInt(window, title, label, *value, min, max, 1, &ok);
    // On cancel getInt still returns a number, so ok decides whether the caller's value is
    // replaced.
    if (ok) *value = chosen;
    return ok;
}

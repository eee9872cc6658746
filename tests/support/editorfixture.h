#pragma once
// The editor window as its tests drive it: the modal pieces answer themselves and record what was
// asked, and a pseudo-terminal whose far end the test reads as the robot would, with the serial
// port opened on it.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <optional>

#include "editor/actiondocument.h"
#include "editor/actioneditdlg.h"
#include "editor/actionlistpanel.h"
#include "editor/actiontablemodel.h"
#include "editor/documentfiles.h"
#include "editor/documentnotices.h"
#include "editor/editorprompts.h"
#include "editor/onlinerun.h"
#include "editor/robotcommands.h"
#include "link/serialport.h"
#include "pseudoterminal.h"

// The file dialogs and message boxes answering themselves: what they return, and what they were
// asked, in order.
struct ScriptedPrompts : EditorPrompts {
    using Answer = EditorPrompts::UnsavedAnswer;

    // What the file dialogs return, and the captions they were shown with.
    QString openPath;
    QString savePath;
    QString csvPath;  // what the .csv dialogs return
    QStringList openCaptions;
    QStringList saveCaptions;
    // "title|text" of every information box, in order.
    QStringList informations;
    // Given in order to the unsaved-work questions; Cancel once they run out.
    QList<Answer> answers;
    int questions = 0;
    // "title|text" of every question before an erase, and the answer each gets.
    QStringList eraseQuestions;
    bool eraseAnswer = true;
    bool askErase(const QString& title, const QString& text) override {
        eraseQuestions << title + QLatin1Char('|') + text;
        return eraseAnswer;
    }

    QString chooseOpenPath(const QString& caption) override {
        openCaptions << caption;
        return openPath;
    }
    QString chooseSavePath(const QString& caption) override {
        saveCaptions << caption;
        return savePath;
    }
    QString chooseCsvPath(bool, const QString&) override { return csvPath; }
    void showInformation(const QString& title, const QString& text) override {
        informations << title + QLatin1Char('|') + text;
    }
    UnsavedAnswer askUnsaved() override {
        ++questions;
        return answers.isEmpty() ? Answer::Cancel : answers.takeFirst();
    }
    // "title|text" of every offer to restore a kept list; each is declined.
    QStringList restoreOffers;
    bool askRestore(const QString& title, const QString& text) override {
        restoreOffers << title + QLatin1Char('|') + text;
        return false;
    }
    // The factor every scale of durations is answered with (0: cancelled), and the rows each was
    // asked for.
    int scaleAnswer = 0;
    QList<QList<int>> scaleQuestions;
    int askDurationScale(const QVector<ActionInfo>&, const QList<int>& rows) override {
        scaleQuestions << rows;
        return scaleAnswer;
    }
    // What the gait dialog is answered with (cancelled while unset), and the parameters it was
    // opened with each time.
    std::optional<kinematics::GaitParameters> gaitAnswer;
    QList<kinematics::GaitParameters> gaitOffers;
    bool chooseGait(const kinematics::RobotModel&, kinematics::GaitParameters* parameters) override {
        gaitOffers << *parameters;
        if (!gaitAnswer) return false;
        *parameters = *gaitAnswer;
        return true;
    }
    // What the song dialog returns, and the numbers the number questions answer (none: cancel).
    QString songPath;
    QList<int> numbers;
    QString chooseSongPath(const QString&) override { return songPath; }
    bool askNumber(const QString&, const QString&, int, int, int* value) override {
        if (numbers.isEmpty()) return false;
        *value = numbers.takeFirst();
        return true;
    }
};

// The prompts come first among the bases, so that they stand before the window is built.
class TestEditor : public ScriptedPrompts, public ActionEditDlg {
public:
    explicit TestEditor(const QString& lan = QStringLiteral("cn"), SerialPort* port = nullptr,
                        QWidget* parent = nullptr)
        : ActionEditDlg(parent, lan, port, static_cast<ScriptedPrompts*>(this)) {}

    bool listFitsMessages() { return findChild<DocumentNotices*>()->listFits(); }
};

// The table as a user sees and types into it.
inline QString cellText(const ActionEditDlg& dlg, int row, int column) {
    return dlg.tableWidget->model()->index(row, column).data().toString();
}
inline QString headerText(const ActionEditDlg& dlg, int column) {
    return dlg.tableWidget->model()->headerData(column, Qt::Horizontal).toString();
}
// What the duration cell's editor writes back when the user commits `text`.
inline bool typeInCell(ActionEditDlg& dlg, int row, int column, const QString& text) {
    return dlg.tableWidget->model()->setData(dlg.tableWidget->model()->index(row, column), text);
}
// The table's current cell, as the keyboard or a click puts it (an invalid cell clears it).
inline void setCurrentCell(
    ActionEditDlg& dlg, int row, int column,
    QItemSelectionModel::SelectionFlags command = QItemSelectionModel::ClearAndSelect) {
    dlg.tableWidget->selectionModel()->setCurrentIndex(dlg.tableWidget->model()->index(row, column), command);
}

class WireEnd {
public:
    WireEnd();
    ~WireEnd();
    bool ok() const { return pty.isOpen() && port.isOpen(); }
    // The messages (without "&") that arrived since the last call. What the editor has handed to
    // the port's write queue is there at once.
    QList<QByteArray> take();
    // Waits (with a deadline) until `count` messages have arrived since the last take, then takes them.
    QList<QByteArray> waitFor(int count, int timeoutMs = 5000);
    void say(const QByteArray& bytes);

    SerialPort port;

private:
    void readAvailable(int timeoutMs);
    PseudoTerminal pty;
    QByteArray partial;
    QList<QByteArray> messages;
};

// Work on the robot itself: downloading the list into a slot, erasing, running and stopping
// slots, reading the positions and the offsets and downloading the offsets. What waits for an
// answer runs on the robot session's task thread; the rest is written at once by RobotCommands. The
// session hands over results as values (statuses and counts), which are made texts of on this
// window's thread, in the language it holds.
#include <QComboBox>
#include <QPushButton>

#include "device/answers.h"
#include "editor/actioneditdlg.h"
#include "editor/editorlog.h"
#include "editor/robotcommands.h"
#include "model/actionfile.h"
#include "ui/languagetool.h"
#include "ui/toasttip.h"
#include "widgets/servowidget.h"

void ActionEditDlg::downloadClick() {
    if (runningOnline()) return;
    if (!commands->guard()) return;
    if (document->list().isEmpty()) {
        showInformation(keyText("download"), keyText("download_add_first"));
        return;
    }
    if (!listFitsMessages()) return;
    Button_Download->setEnabled(false);
    buttonDownloadRuns = true;
    downloadButtonKey = LanguageTool::findKeyIn(LanguageTool::cnList(), Button_Download->text());
    if (downloadButtonKey.isEmpty())
        downloadButtonKey = LanguageTool::findKeyIn(LanguageTool::enList(), Button_Download->text());
    downloadProgress(comboBox_action->currentText(), 0, document->size());
    session->queue(Task{TaskKind::DOWNLOAD_ACTION, comboBox_action->currentText(), document->actions(), 0});
}

void ActionEditDlg::eraseSingle() {
    if (runningOnline()) return;
    if (!commands->guard()) return;
    session->queue(Task{TaskKind::ERASE_SINGLE, comboBox_action->currentText(), {}, 0});
}

void ActionEditDlg::eraseAll() {
    if (runningOnline()) return;
    if (!commands->guard()) return;
    session->queue(Task{TaskKind::ERASE_ALL, QString(), {}, 0});
}

void ActionEditDlg::runAction() {
    if (runningOnline()) return;
    if (!commands->guard()) return;
    commands->runGroup(comboBox_action->currentText());
}

void ActionEditDlg::stopRunAction() {
    if (!commands->guard()) return;
    commands->stopGroup();
}

void ActionEditDlg::readOffsetClick() { session->queue(Task{TaskKind::READ_DEV, QString(), {}, 0}); }

void ActionEditDlg::downloadOffsetClick() { session->queue(Task{TaskKind::DOWNLOAD_DEV, QString(), {}, 0}); }

void ActionEditDlg::downloadProgress(const QString& slot, int done, int total) {
    downloadReport = DownloadReport{slot, done, total};
    // The online run's download runs behind the run button; only the Download button's own
    // download counts on it.
    if (buttonDownloadRuns)
        Button_Download->setText(keyText("download_progress")
                                     .replace(QLatin1String("{0}"), QString::number(done))
                                     .replace(QLatin1String("{1}"), QString::number(total)));
}

void ActionEditDlg::downloadStatusShow(bool status) {
    if (status) {
        toolTip->showText(QStringLiteral("success"), keyText("download_success"));
    } else if (downloadReport.total > 0) {
        // What the slot now holds matters more than the failure itself: the robot keeps the
        // acknowledged part of the group, and runs it, until a download succeeds.
        toolTip->showText(QStringLiteral("error"),
                          keyText("download_fail_held")
                              .replace(QLatin1String("{0}"), keyText("download_fail"))
                              .replace(QLatin1String("{1}"), QString::number(downloadReport.done))
                              .replace(QLatin1String("{2}"), QString::number(downloadReport.total))
                              .replace(QLatin1String("{3}"), downloadReport.slot));
    } else {
        toolTip->showText(QStringLiteral("error"), keyText("download_fail"));
    }
    downloadReport = DownloadReport{};
    if (buttonDownloadRuns) {
        buttonDownloadRuns = false;
        // In the language of now, also when it was switched while the download ran.
        const QString text = LanguageTool::getTranslateStr(lan, downloadButtonKey);
        if (!text.isEmpty()) Button_Download->setText(text);
    }
    Button_Download->setEnabled(true);
}

bool ActionEditDlg::listFitsMessages() {
    // A duration edited in the table may be beyond what the message carries; the robot would
    // store another time than the table shows. The reason is told in the window's language.
    actionfile::Refusal invalid;
    if (checkActions(document->actions(), &invalid).isEmpty()) return true;
    toolTip->showText(QStringLiteral("error"),
                      keyText("download_values_invalid").replace(QLatin1String("{}"), refusalText(invalid)));
    return false;
}

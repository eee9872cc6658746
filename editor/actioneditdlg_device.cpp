// Work on the robot itself: downloading the list into a slot, erasing, running and stopping
// slots, reading the positions and the offsets and downloading the offsets. What waits for an
// answer runs on the robot session's task thread; the rest is written at once by RobotCommands. The
// session hands over results as values (statuses and counts), which are made texts of on this
// window's thread, in the language it holds.
#include <QComboBox>
#include <QPushButton>

#include "device/answers.h"
#include "editor/actioneditdlg.h"
#include "editor/documentnotices.h"
#include "editor/downloadbutton.h"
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
    if (!notices->listFits()) return;
    download->start(comboBox_action->currentText(), document->size());
    session->queue(Task{TaskKind::DOWNLOAD_ACTION, comboBox_action->currentText(), document->actions(), 0});
}

void ActionEditDlg::eraseSingle() {
    if (runningOnline()) return;
    if (!commands->guard()) return;
    const QString slot = comboBox_action->currentText();
    if (!commands->confirmErase(slot)) return;
    session->queue(Task{TaskKind::ERASE_SINGLE, slot, {}, 0});
}

void ActionEditDlg::eraseAll() {
    if (runningOnline()) return;
    if (!commands->guard()) return;
    if (!commands->confirmErase(QString())) return;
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

void ActionEditDlg::downloadStatusShow(bool status) { download->finished(status); }

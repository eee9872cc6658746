// The online run: the list downloaded into slot 0 and played from the computer, the table
// following the robot's progress reports, once or in a loop. Its state is the OnlineRun's; the
// task thread's half is the robot session's.
#include <QCheckBox>
#include <QPushButton>

#include "editor/actioneditdlg.h"
#include "editor/documentnotices.h"
#include "editor/editorlog.h"
#include "editor/onlinerun.h"
#include "editor/robotcommands.h"
#include "model/actionfile.h"
#include "ui/toasttip.h"

void ActionEditDlg::runOnlineClick() {
    if (!commands->guard()) return;
    if (document->list().isEmpty()) {
        showInformation(keyText("runonline"), keyText("add_action_first"));
        return;
    }
    if (runningOnline()) {
        stopRunAction();
        online->end();
        return;
    }
    if (!notices->listFits()) return;
    const int run = online->begin();
    qCDebug(lcEditor) << "online run" << run << "starts with" << document->size() << "actions";
    session->queue(Task{TaskKind::RUN_ONLINE, QLatin1String(kOnlineSlot), document->actions(), run});
}

void ActionEditDlg::runonlineSetIndex(int index) {
    setSelectCurrentRow(index);
    online->setRow(index);
}

void ActionEditDlg::handleRunonlineOver() {
    switch (online->listPlayed(checkBox->isChecked(), commands->isConnected())) {
        case OnlineRun::AtEnd::Ignored:
            return;
        case OnlineRun::AtEnd::Disconnected:
            showInformation(keyText("runonline_stop"), keyText("disconnect_to_stop"));
            return;
        case OnlineRun::AtEnd::Again:
            commands->runGroup(QLatin1String(kOnlineSlot));
            runonlineSetIndex(0);
            return;
        case OnlineRun::AtEnd::Over:
            showInformation(keyText("runonline_over"), keyText("runonline_over"));
            return;
    }
}

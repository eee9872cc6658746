// The online run: the list downloaded into slot 0 and played from the computer, the table
// following the robot's progress reports, once or in a loop.
#include "editor/actioneditdlg.h"

void ActionEditDlg::runOnlineClick() {}

void ActionEditDlg::runonlineSetIndex(int index) { setSelectCurrentRow(index); }

void ActionEditDlg::handleRunonlineOver() {}

void ActionEditDlg::runOnlineTask(const QString&, const QVector<ActionInfo>&) {}

void ActionEditDlg::runOnlineStartTask() {}

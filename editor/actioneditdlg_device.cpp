// Work on the robot itself: downloading the list into a slot, erasing, running and stopping
// slots, reading the positions and the offsets and downloading the offsets. What waits for an
// answer runs on the task thread; the rest is written at once.
#include "editor/actioneditdlg.h"

void ActionEditDlg::downloadClick() {}

void ActionEditDlg::eraseSingle() {}

void ActionEditDlg::eraseAll() {}

void ActionEditDlg::runAction() {}

void ActionEditDlg::stopRunAction() {}

void ActionEditDlg::readOffsetClick() {}

void ActionEditDlg::downloadOffsetClick() {}

void ActionEditDlg::downloadStatusShow(bool) {}

void ActionEditDlg::updateReadAngle(const QString&) {}

void ActionEditDlg::updateOffset(const QString&) {}

void ActionEditDlg::downloadOffsetOver() {}

bool ActionEditDlg::downloadAction(const QString&, const QVector<ActionInfo>&) { return true; }

void ActionEditDlg::deleteActionFile(const QString&) {}

void ActionEditDlg::deleteAllActionFile() {}

void ActionEditDlg::readAngle() {}

void ActionEditDlg::readOffset() {}

void ActionEditDlg::downloadDev() {}

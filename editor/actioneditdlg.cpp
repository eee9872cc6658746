#include "actioneditdlg.h"

#include <QHideEvent>
#include <QShowEvent>

#include "serialport.h"

ActionEditDlg::ActionEditDlg(QWidget* parent, const QString& lan, SerialPort* comPort)
    : QDialog(parent), lan(lan), comPort(comPort) {
    setObjectName(QStringLiteral("Dialog"));
    setWindowTitle(QStringLiteral("动作组编辑"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    resize(1360, 944);
}

ActionEditDlg::~ActionEditDlg() { setReaderClaim(false); }

void ActionEditDlg::showDialog() { showNormal(); }

void ActionEditDlg::setLan(const QString& code) { lan = code; }

void ActionEditDlg::changeLanguage(const QString& code) { lan = code; }

void ActionEditDlg::setConnectStatus(bool) {}

void ActionEditDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    setReaderClaim(true);
}

void ActionEditDlg::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // A minimised window still counts as visible: its answers still belong to the editor.
    if (!isVisible()) setReaderClaim(false);
}

void ActionEditDlg::setReaderClaim(bool claim) {
    if (!comPort || claim == readerClaimed) return;
    readerClaimed = claim;
    if (claim)
        comPort->claimReader();
    else
        comPort->releaseReader();
}

// The serial group of the main window: the port list, connect and disconnect, and the states of the
// serial connection (app/serialconnection.h) as the group shows them.
#include "app/mainwindow.h"
#include "app/robotlinks.h"
#include "app/tick.h"
#include "editor/actioneditdlg.h"
#include "link/portlist.h"
#include "ui/languagetool.h"
#include "ui/toasttip.h"

void MainWindow::showSerialPort() {
    listingPorts = true;
    serialComboBox->clear();
    serialComList.clear();
    if (!links->serial().isOpen()) {
        for (const QString& port : portlist::availablePorts()) {
            serialComList.append(port);
            serialComboBox->addItem(port);
        }
    }
    serialComboBox->setCurrentIndex(-1);
    listingPorts = false;
}

void MainWindow::handleConnect() {
    SerialConnection& serial = links->serial();
    if (links->wifi().isConnected()) {
        toolTip->showText(QString(), LanguageTool::getTranslateStr(lan, QStringLiteral("disconnect_wifi")));
        return;
    }
    // While waiting the button is Disconnect: it ends the wait (choosing a port has ended it already).
    if (serial.waiting()) {
        serial.stopWaiting();
        return;
    }
    const int index = serialComboBox->currentIndex();
    if (index < 0 || index >= serialComList.size()) return;
    if (serial.isOpen()) {
        serial.handleDisconnect();
        return;
    }
    QString refusal;
    if (!links->openSerial(serialComList.at(index), &refusal))
        toolTip->showText(QStringLiteral("error"), refusal);
}

void MainWindow::showSerialState(serialstate::State now, serialstate::State before) {
    using serialstate::State;
    const bool open = now == State::Open;
    if (open) {
        // The watchdog starts with the next period, not after the tick's idle wait.
        if (timer) timer->poke();
    } else if (before == State::Open) {
        serialComboBox->setCurrentIndex(-1);
    }
    // While waiting the button ends the wait: it reads Disconnect while the port is closed.
    comConnectBtn->setText(LanguageTool::getTranslateStr(
        lan, now == State::Closed ? QStringLiteral("connect") : QStringLiteral("disconnect")));
    serialComboBox->setEnabled(!open);
    comConnectImg->setPixmap(
        QPixmap(open ? QStringLiteral(":/images/connect.png") : QStringLiteral(":/images/disconnect.png")));
    serialWaitLabel->setText(LanguageTool::getTranslateStr(lan, QStringLiteral("serial_waiting")));
    serialWaitLabel->setVisible(now == State::Waiting);
    if (dialog) dialog->setConnectStatus(open);
}

void MainWindow::showSerialReturned(const QString& path) {
    listingPorts = true;
    serialComboBox->clear();
    serialComList = QStringList{path};
    serialComboBox->addItem(path);
    serialComboBox->setCurrentIndex(0);
    listingPorts = false;
    if (dialog) dialog->linkReturned();
    toolTip->showText(QStringLiteral("success"),
                      LanguageTool::getTranslateStr(lan, QStringLiteral("serial_reconnected"))
                          .replace(QLatin1String("{}"), path));
}

// The serial group of the main window: the port list, connect and disconnect, and the states of the
// serial connection (app/serialconnection.h) as the group shows them.
#include <QAbstractItemView>
#include <algorithm>

#include "app/mainwindow.h"
#include "app/robotlinks.h"
#include "app/tick.h"
#include "editor/actioneditdlg.h"
#include "link/portlist.h"
#include "ui/languagetool.h"
#include "ui/toasttip.h"

void MainWindow::showSerialPort() {
    listingPorts = true;
    // The port chosen before stays chosen while it is listed (also after a Disconnect).
    const int chosen = serialComboBox->currentIndex();
    const QString kept = chosen >= 0 && chosen < serialComList.size() ? serialComList.at(chosen) : QString();
    serialComboBox->clear();
    serialComList.clear();
    if (!links->serial().isOpen()) {
        for (const portlist::PortChoice& port : portlist::choosablePorts()) {
            serialComList.append(port.path);
            serialComboBox->addItem(portlist::choiceLabel(port));
        }
    }
    serialComboBox->setCurrentIndex(serialComList.indexOf(kept));
    // The descriptions make the entries wider than the box: the list opens as wide as they are.
    int widest = 0;
    for (int i = 0; i < serialComboBox->count(); ++i)
        widest =
            std::max(widest, serialComboBox->fontMetrics().horizontalAdvance(serialComboBox->itemText(i)));
    serialComboBox->view()->setMinimumWidth(widest + 30);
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
    if (!links->openSerial(serialComList.at(index), &refusal)) {
        // The permission hint carries a command to type: it stays until closed.
        if (serial.link().refusedForPermission())
            toolTip->showLasting(QStringLiteral("error"), refusal);
        else
            toolTip->showText(QStringLiteral("error"), refusal);
    }
}

void MainWindow::showSerialState(serialstate::State now, serialstate::State /*before*/) {
    using serialstate::State;
    const bool open = now == State::Open;
    // The port chosen stays chosen when it closes, so that Connect opens it again.
    if (open) {
        // The watchdog starts with the next period, not after the tick's idle wait.
        if (timer) timer->poke();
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

#include "app/norobotnotice.h"

#include <QDebug>
#include <QLabel>

#include "app/logging.h"
#include "app/seriallink.h"
#include "ui/norobothint.h"

NoRobotNotice::NoRobotNotice(SerialLink* link, QLabel* line, const QString& lan, QObject* parent)
    : QObject(parent), link(link), line(line), language(lan) {
    wait.setSingleShot(true);
    // A coarse timer may end up to a twentieth early: the line must not show before the full wait.
    wait.setTimerType(Qt::PreciseTimer);
    wait.setInterval(kAnswerWaitMs);
    line->setWordWrap(true);
    line->hide();
    connect(&wait, &QTimer::timeout, this, &NoRobotNotice::waited);
    connect(link, &SerialLink::portOpened, this, &NoRobotNotice::opened);
    connect(link, &SerialLink::portClosed, this, &NoRobotNotice::closed);
    // From the receive thread.
    connect(link, &SerialLink::received, this, &NoRobotNotice::heard, Qt::QueuedConnection);
}

void NoRobotNotice::setLanguage(const QString& lan) {
    language = lan;
    if (!port.isEmpty()) line->setText(norobothint::text(language, port));
}

void NoRobotNotice::opened(const QString& path) {
    port = path;
    answered = false;
    show(false);
    wait.start();
}

void NoRobotNotice::closed() {
    port.clear();
    wait.stop();
    show(false);
}

void NoRobotNotice::heard() {
    // A report queued before a close belongs to no open port.
    if (port.isEmpty() || !link->isOpen()) return;
    answered = true;
    wait.stop();
    show(false);
}

void NoRobotNotice::waited() {
    if (port.isEmpty() || answered) return;
    // While the editor reads the port, what the robot says goes to it, not here: look again once
    // the main window's receive loop reads once more.
    if (link->port().readerClaimed()) {
        wait.start();
        return;
    }
    qCDebug(lcApp).noquote() << "nothing received within" << kAnswerWaitMs << "ms of opening" << port;
    show(true);
}

void NoRobotNotice::show(bool on) {
    shown = on;
    if (on) line->setText(norobothint::text(language, port));
    line->setVisible(on);
}

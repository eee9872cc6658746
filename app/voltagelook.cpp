/*
 * Turns the state of two links into the look of one label: their signals lead to update(), which
 * asks both links afresh, so one closing while the other is open leaves the label bright.
 */
#include "app/voltagelook.h"

#include <QLabel>

#include "app/seriallink.h"
#include "app/wificonnection.h"

VoltageLook::VoltageLook(SerialLink* serial, WifiConnection* wifi, QLabel* label, QObject* parent)
    : QObject(parent), serial(serial), wifi(wifi), label(label) {
    connect(serial, &SerialLink::portOpened, this, &VoltageLook::update);
    connect(serial, &SerialLink::portClosed, this, &VoltageLook::update);
    connect(wifi, &WifiConnection::connectedChanged, this, &VoltageLook::update);
    // The signals tell only of changes; this sets the first look.
    update();
}

QString VoltageLook::styleSheet(bool dimmed) {
    return dimmed ? QStringLiteral("color: rgb(120, 124, 140);")
                  : QStringLiteral("color: rgb(255, 255, 255);");
}

void VoltageLook::update() {
    dim = !serial->isOpen() && !wifi->isConnected();
    label->setStyleSheet(styleSheet(dim));
    label->setProperty("dimmed", dim);
}

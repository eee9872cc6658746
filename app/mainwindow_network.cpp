// The WiFi link of the main window: discovery of robots by UDP broadcast and the TCP connection.
#include <QDebug>
#include <QUdpSocket>

#include "clientsocket.h"
#include "mainwindow.h"

void MainWindow::getLocalIP() {}
void MainWindow::scanDevice() {}
void MainWindow::scanDeviceThread() {}
void MainWindow::sendDiscoveryRequest() {}
void MainWindow::handleScaning(int) {}
void MainWindow::handleScanOver() {}
void MainWindow::receiveDeviceMsg() {}
void MainWindow::connectDevice() {}
void MainWindow::wifiDisconnected() {}

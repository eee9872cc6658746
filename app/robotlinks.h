#pragma once
// The main window's two links to the robot, which exclude each other: the serial connection and the
// WiFi connection. It owns both, applies the exclusion between them, chooses the link that a
// command goes out on (the send fan-out) and dispatches what either link receives.
#include <QObject>
#include <QString>

#include "app/serialconnection.h"
#include "app/wificonnection.h"
#include "link/livemove.h"
#include "link/tracerepeats.h"

class RobotLinks : public QObject {
    Q_OBJECT

public:
    explicit RobotLinks(QObject* parent = nullptr);
    ~RobotLinks() override;

    SerialConnection& serial() { return serial_; }
    const SerialConnection& serial() const { return serial_; }
    WifiConnection& wifi() { return wifi_; }
    const WifiConnection& wifi() const { return wifi_; }

    // Send fan-out: the command text (without terminator) goes to the open link; a live move
    // (Delivery::Latest) may be replaced on the serial line while it waits.
    void sendCmd(const QString& cmd, Delivery delivery = Delivery::Each);
    // The user's choice of port: opened, and a WiFi robot no longer retried.
    bool openSerial(const QString& path, QString* refusal);
    // Receive dispatch of both links: traces the text and reports the battery's voltage.
    void handleRecvMsg(const QString& msg);

signals:
    // A link came back to a robot that may have restarted mid-walk: the stop must go out first.
    void restored();
    // The battery voltage as the window shows it ("7.40V").
    void voltageText(const QString& text);

private:
    SerialConnection serial_;
    WifiConnection wifi_;
    // The receive trace's count of repeated battery reports (user-interface thread only).
    TraceRepeats receivedTrace;
};

#pragma once
// How the main window's voltage reads: the last value stays, dimmed while no link is open, so that
// an old reading is not taken for the battery of now.
#include <QObject>

class QLabel;
class SerialLink;
class WifiConnection;

class VoltageLook : public QObject {
    Q_OBJECT

public:
    VoltageLook(SerialLink* serial, WifiConnection* wifi, QLabel* label, QObject* parent = nullptr);

    bool dimmed() const { return dim; }
    // The label's sheet for either look.
    static QString styleSheet(bool dimmed);

private:
    void update();

    SerialLink* serial;
    WifiConnection* wifi;
    QLabel* label;
    bool dim = false;
};

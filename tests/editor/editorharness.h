#pragma once
// What the editor tests share: a window whose modal pieces answer themselves (they count the
// boxes instead), and a pseudo-terminal whose far end the test reads as the robot would, with the
// serial port opened on it.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

#include "editor/actioneditdlg.h"
#include "link/serialport.h"
#include "pseudoterminal.h"

class QuietDlg : public ActionEditDlg {
public:
    using ActionEditDlg::ActionEditDlg;
    // Title and text of every information box, in order.
    QStringList boxes;

protected:
    QString chooseOpenPath(const QString&) override { return QString(); }
    QString chooseSavePath(const QString&) override { return QString(); }
    void showInformation(const QString& title, const QString& text) override {
        boxes << title + " / " + text;
    }
    // A changed list is let go when a file is opened over it.
    UnsavedAnswer askUnsaved() override { return UnsavedAnswer::Discard; }
};

class WireEnd {
public:
    WireEnd();
    ~WireEnd();
    bool ok() const { return pty.isOpen() && port.isOpen(); }
    // The messages (without "&") that arrived since the last call. What the editor writes on the
    // user-interface thread is there at once.
    QList<QByteArray> take();
    // Waits (with a deadline) until `count` messages have arrived since the last take, then takes them.
    QList<QByteArray> waitFor(int count, int timeoutMs = 5000);
    void say(const QByteArray& bytes);

    SerialPort port;

private:
    void readAvailable(int timeoutMs);
    PseudoTerminal pty;
    QByteArray partial;
    QList<QByteArray> messages;
};

#pragma once
// Opening a serial port for the robot, and the one explanation of a refusal that the main window
// and the command-line tool both show: the system's reason inside the caller's text, and, when the
// account lacks the permission, which group to join.
#include <QString>
#include <functional>

class SerialPort;

namespace portopening {

// The texts of a refusal in the caller's language: `tip` holds "{}" for the reason; `permissionGroup`
// and `permissionOther` are the two hints of permissionhint::hintText.
struct RefusalTexts {
    QString tip;
    QString permissionGroup;
    QString permissionOther;
};

// What opening a port gave: ok, or the errno of the refusal and the text to show for it.
struct Opening {
    bool ok = false;
    int errorCode = 0;
    QString explanation;
};

// Opens `path` on `port` with both modem lines (DTR, RTS) inactive from the start: some boards
// reset on DTR. A port that another program has locked (a lock file) or that is a process's
// controlling terminal is refused with EBUSY before it is opened. The reason of a refusal comes as
// the port gives it, headed by the path.
bool open(SerialPort& port, const QString& path, QString* errorText = nullptr, int* errorCode = nullptr);

// The text for a refusal: `reason` put into `texts.tip`, then, for EACCES, " — " and the hint for
// the device's group.
QString explain(const QString& path, const QString& reason, int errorCode, const RefusalTexts& texts);

// open(), and on a refusal its explanation. `pathShown`: the caller heads its line with the path
// already, so the reason leaves it out.
Opening openOrExplain(SerialPort& port, const QString& path, const RefusalTexts& texts,
                      bool pathShown = false);
// As above, with the texts asked for only when the port is refused: a port that opens needs no
// language table (the tool's start).
Opening openOrExplain(SerialPort& port, const QString& path, const std::function<RefusalTexts()>& texts,
                      bool pathShown = false);

}  // namespace portopening

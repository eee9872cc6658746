#include "link/portopening.h"

#include <cerrno>

#include "link/permissionhint.h"
#include "link/portinuse.h"
#include "link/serialport.h"

namespace portopening {

bool open(SerialPort& port, const QString& path, QString* errorText, int* errorCode) {
    // Before the port is touched: another program's lock file, or a terminal someone works in.
    const portinuse::Holder holder = portinuse::holderOf(path);
    if (holder.held()) {
        if (errorText) *errorText = portinuse::describe(path, holder);
        if (errorCode) *errorCode = holder.kind == portinuse::Holder::Unknown ? holder.error : EBUSY;
        return false;
    }
    port.setPortName(path);
    // The port is closed here, so both lines are only recorded and applied together as the
    // device opens; a pause between them would change nothing on the line.
    bool ok = port.setDtr(false);
    ok = ok && port.setRts(false);
    return ok && port.open(errorText, errorCode);
}

QString explain(const QString& path, const QString& reason, int errorCode, const RefusalTexts& texts) {
    QString text = texts.tip;
    text.replace(QStringLiteral("{}"), reason);
    if (errorCode == EACCES)
        text += QString::fromUtf8(" \u2014 ") +
                permissionhint::hintFor(path, texts.permissionGroup, texts.permissionOther);
    return text;
}

Opening openOrExplain(SerialPort& port, const QString& path, const RefusalTexts& texts, bool pathShown) {
    return openOrExplain(
        port, path, [&texts] { return texts; }, pathShown);
}

Opening openOrExplain(SerialPort& port, const QString& path, const std::function<RefusalTexts()>& texts,
                      bool pathShown) {
    Opening result;
    QString reason;
    result.ok = open(port, path, &reason, &result.errorCode);
    if (result.ok) return result;
    const QString named = path + QStringLiteral(": ");
    if (pathShown && reason.startsWith(named)) reason = reason.mid(named.size());
    result.explanation = explain(path, reason, result.errorCode, texts());
    return result;
}

}  // namespace portopening

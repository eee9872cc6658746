/*
 * Opens serial ports and finds out which of them answer as a robot. probePort() turns a failed
 * open into an outcome by its errno, and a successful one into Robot or NotARobot by the answer.
 * probePorts() runs it in a thread per path and returns once all have ended, with the results in
 * the order of the paths. Each thread has its own SerialPort, which does not outlive it, so the
 * caller receives outcomes rather than open ports.
 */
#include "cli/probe.h"

#include <errno.h>

#include <QDir>
#include <QFileInfo>
#include <thread>
#include <vector>

#include "cli/answers.h"
#include "device/operations.h"
#include "link/portopening.h"
#include "link/serialport.h"

namespace cli {

bool answersAsRobot(SerialPort& port, std::chrono::milliseconds wait) {
    // What waited on the line (old battery reports) is no answer.
    port.poll();
    device::Control control;
    control.timing.answerWait = wait;
    const QString path = port.portName();
    // A device that is unplugged loses its path, which is what cancels the wait. The path is
    // captured by reference, so control must not outlive this call.
    control.cancelled = [&path]() { return !QFileInfo::exists(path); };
    const device::ReadResult result = device::readPositions(port, control);
    return result.ok() && positionsOf(result.fields).has_value();
}

ProbeOutcome openOutcome(int errorCode) {
    switch (errorCode) {
        case ENOENT:
        case ENODEV:
        case ENXIO:
        case ENOTDIR:
        case ENOTTY:
        case EISDIR:
        case EIO:
            return ProbeOutcome::NotARobot;
        case EBUSY:
            return ProbeOutcome::Skipped;
        default:
            return ProbeOutcome::Failed;
    }
}

ProbedPort probePort(SerialPort& port, const QString& path, std::chrono::milliseconds wait) {
    ProbedPort probed;
    probed.path = path;
    QString reason;
    int errorCode = 0;
    if (!portopening::open(port, path, &reason, &errorCode)) {
        probed.outcome = openOutcome(errorCode);
        probed.errorCode = errorCode;
        const QString named = path + QStringLiteral(": ");
        // The caller shows the path itself: for /dev/ttyUSB0, "/dev/ttyUSB0: Permission denied" is
        // kept as "Permission denied".
        probed.reason = reason.startsWith(named) ? reason.mid(named.size()) : reason;
        return probed;
    }
    probed.outcome = answersAsRobot(port, wait) ? ProbeOutcome::Robot : ProbeOutcome::NotARobot;
    if (!probed.answered()) port.close();
    return probed;
}

QVector<ProbedPort> probePorts(const QStringList& paths, std::chrono::milliseconds wait) {
    // Sized in full before the first thread starts: the threads hold pointers to the elements, so
    // the vector must not grow or be copied until they are joined.
    QVector<ProbedPort> ports(paths.size());
    std::vector<std::thread> askers;
    askers.reserve(static_cast<size_t>(paths.size()));
    for (int i = 0; i < paths.size(); ++i) {
        // Each element is written by its own thread only.
        ProbedPort* entry = &ports[i];
        const QString path = paths.at(i);
        askers.emplace_back([entry, path, wait]() {
            SerialPort port;
            *entry = probePort(port, path, wait);
            // Set after the assignment above, which replaces the whole entry and would wipe a name
            // stored earlier.
            entry->stableName = stableName(path);
        });
    }
    for (std::thread& t : askers) t.join();
    return ports;
}

QString stableName(const QString& path, const QString& linkRoot) {
    const QString target = QFileInfo(path).canonicalFilePath();
    if (target.isEmpty()) return path;
    for (const char* folder : {"by-id", "by-path"}) {
        const QDir dir(linkRoot + QLatin1Char('/') + QLatin1String(folder));
        // Links to device nodes are listed only with QDir::System. Sorting by name makes the
        // choice steady when several links lead to the same device.
        const QFileInfoList links =
            dir.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo& link : links) {
            if (link.isSymLink() && link.canonicalFilePath() == target) return link.absoluteFilePath();
        }
    }
    return path;
}

QStringList answeredPaths(const QVector<ProbedPort>& ports) {
    QStringList paths;
    for (const ProbedPort& port : ports) {
        if (port.answered()) paths.append(port.path);
    }
    return paths;
}

}  // namespace cli

/*
 * Gathers what the file system tells about a serial device and compares two such descriptions.
 * identify() resolves the path to its real node, finds the by-id link to that node, then climbs
 * sysfs to the USB numbers. What can't be read stays empty or 0, which sameDevice() takes as
 * unknown while it goes from the strongest name to the weakest.
 */
#include "link/deviceidentity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace deviceidentity {

bool sameDevice(const Identity& remembered, const Identity& candidate) {
    const bool usbIdsEqual =
        remembered.vendorId == candidate.vendorId && remembered.productId == candidate.productId;
    // Two known serial numbers that differ decide even when the by-id links are equal.
    if (!remembered.serialNumber.isEmpty() && !candidate.serialNumber.isEmpty() &&
        remembered.serialNumber != candidate.serialNumber)
        return false;
    // With a link on one side only, the comparison with an empty name fails, so the weaker checks
    // below never run.
    if (!remembered.stableName.isEmpty() || !candidate.stableName.isEmpty())
        return remembered.stableName == candidate.stableName;
    if (!remembered.serialNumber.isEmpty())
        return candidate.serialNumber == remembered.serialNumber && usbIdsEqual;
    // A device that carries a serial number is not the one that had none.
    if (!candidate.serialNumber.isEmpty()) return false;
    if (candidate.path != remembered.path || !usbIdsEqual) return false;
    // Equal ids may both be 0: two unknowns at /dev/ttyS0 get this far and are refused unless the
    // remembered path was a link.
    return remembered.hasUsbIds() || remembered.pathIsLink;
}

QString byIdLink(const QString& path, const QString& byIdDir) {
    const QString target = QFileInfo(path).canonicalFilePath();
    if (target.isEmpty()) return QString();
    const QDir dir(byIdDir);
    // QDir::System is needed because the links lead to device nodes, which are not regular files.
    // Sorting by name keeps the choice the same when several links match.
    const QFileInfoList links =
        dir.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& link : links)
        if (link.isSymLink() && link.canonicalFilePath() == target) return link.absoluteFilePath();
    return QString();
}

namespace {

QString readLine(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QString();
    return QString::fromLatin1(file.readLine(256)).trimmed();
}

}  // namespace

Identity identify(const QString& path, const SystemPaths& system) {
    Identity id;
    id.path = path;
    id.pathIsLink = QFileInfo(path).isSymLink();
    id.stableName = byIdLink(path, system.byIdDir);
    const QString target = QFileInfo(path).canonicalFilePath();
    if (target.isEmpty()) return id;
    // /sys/class/tty/ttyUSB0/device leads to the interface of the adapter; the USB device that
    // holds idVendor, idProduct and serial is one of its parents. A pseudo-terminal has no entry.
    const QString device = QFileInfo(system.ttyClassDir + QLatin1Char('/') + QFileInfo(target).fileName() +
                                     QStringLiteral("/device"))
                               .canonicalFilePath();
    if (device.isEmpty()) return id;
    QDir dir(device);
    // Looks at the directory itself and at most three parents. The nearest idVendor ends the
    // climb, since a hub further up has one too.
    for (int up = 0; up < 4; ++up) {
        if (QFileInfo::exists(dir.filePath(QStringLiteral("idVendor")))) {
            bool ok = false;
            // Hexadecimal text: "0403" becomes 1027, and an unreadable file gives 0.
            id.vendorId =
                static_cast<quint16>(readLine(dir.filePath(QStringLiteral("idVendor"))).toUInt(&ok, 16));
            id.productId =
                static_cast<quint16>(readLine(dir.filePath(QStringLiteral("idProduct"))).toUInt(&ok, 16));
            id.serialNumber = readLine(dir.filePath(QStringLiteral("serial")));
            break;
        }
        if (!dir.cdUp()) break;
    }
    return id;
}

}  // namespace deviceidentity

#include "link/deviceidentity.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>

namespace deviceidentity {

bool sameDevice(const Identity& remembered, const Identity& candidate) {
    const bool usbIdsEqual =
        remembered.vendorId == candidate.vendorId && remembered.productId == candidate.productId;
    if (!remembered.serialNumber.isEmpty() && !candidate.serialNumber.isEmpty() &&
        remembered.serialNumber != candidate.serialNumber)
        return false;
    if (!remembered.stableName.isEmpty() || !candidate.stableName.isEmpty())
        return remembered.stableName == candidate.stableName;
    if (!remembered.serialNumber.isEmpty())
        return candidate.serialNumber == remembered.serialNumber && usbIdsEqual;
    // A device that carries a serial number is not the one that had none.
    if (!candidate.serialNumber.isEmpty()) return false;
    return candidate.path == remembered.path && usbIdsEqual;
}

QString byIdLink(const QString& path, const QString& byIdDir) {
    const QString target = QFileInfo(path).canonicalFilePath();
    if (target.isEmpty()) return QString();
    const QDir dir(byIdDir);
    const QFileInfoList links =
        dir.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& link : links)
        if (link.isSymLink() && link.canonicalFilePath() == target) return link.absoluteFilePath();
    return QString();
}

Identity identify(const QString& path, const QString& byIdDir) {
    Identity id;
    id.path = path;
    id.stableName = byIdLink(path, byIdDir);
    const QString target = QFileInfo(path).canonicalFilePath();
    const auto infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& info : infos) {
        if (info.systemLocation() != target && info.systemLocation() != path) continue;
        id.serialNumber = info.serialNumber();
        if (info.hasVendorIdentifier()) id.vendorId = info.vendorIdentifier();
        if (info.hasProductIdentifier()) id.productId = info.productIdentifier();
        break;
    }
    return id;
}

}  // namespace deviceidentity

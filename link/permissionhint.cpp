/*
 * Builds the hint in two steps, finding the group that owns the device node and then filling the
 * caller's text, so hintText() works without touching the system.
 */
#include "link/permissionhint.h"

#include <grp.h>
#include <sys/stat.h>

#include <QFile>
#include <vector>

namespace permissionhint {

QString deviceGroup(const QString& path) {
    struct stat info {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0) return QString();
    // getgrgid_r: the window and the tool may ask from any thread.
    std::vector<char> buffer(16384);
    struct group entry {};
    struct group* found = nullptr;
    // A group id without an entry returns 0 but leaves found null, so both are checked.
    if (::getgrgid_r(info.st_gid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return QString();
    return QString::fromLocal8Bit(found->gr_name);
}

QString hintText(const QString& path, const QString& group, const QString& groupText,
                 const QString& otherText) {
    QString text = (group.isEmpty() || group == QLatin1String("root")) ? otherText : groupText;
    // The path goes in last, so a "{group}" within it stays as it is.
    text.replace(QStringLiteral("{group}"), group);
    text.replace(QStringLiteral("{device}"), path);
    return text;
}

QString hintFor(const QString& path, const QString& groupText, const QString& otherText) {
    return hintText(path, deviceGroup(path), groupText, otherText);
}

}  // namespace permissionhint

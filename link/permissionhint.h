#pragma once
// What to tell a user whose account may not open a serial device. On Linux access comes with the
// group that owns the device node, which differs between systems (dialout, uucp, tty, ...), so the
// group is read from the device itself instead of being assumed.
#include <QString>

namespace permissionhint {

// The name of the group that owns the file at `path` (stat, then the group database); empty when
// the file is missing or its group has no name.
QString deviceGroup(const QString& path);

// The hint for a device refused for lack of permission. `groupText` names the way in by group
// membership, with "{group}" and "{device}" placeholders; `otherText` is used when the device has
// no named group or belongs to root's group, which no one should be told to join.
QString hintText(const QString& path, const QString& group, const QString& groupText,
                 const QString& otherText);

// hintText with the device's own group.
QString hintFor(const QString& path, const QString& groupText, const QString& otherText);

}  // namespace permissionhint

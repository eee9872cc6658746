/*
 * Reads the process's resident size from /proc and widens growth bounds under AddressSanitizer,
 * which compilers announce by either __has_feature or __SANITIZE_ADDRESS__.
 */
#include "residentmemory.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANTORIK_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VANTORIK_ASAN 1
#endif

namespace residentmemory {

long residentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    // "VmRSS:  1234 kB" loses its six-character label, is trimmed, and its first field gives 1234.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

long growthBoundKb(long programKb) {
#ifdef VANTORIK_ASAN
    return programKb + 256 * 1024;
#else
    return programKb;
#endif
}

}  // namespace residentmemory

/*
 * Reads memory figures from the kernel's status files under /proc and widens a growth limit when
 * built with AddressSanitizer.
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

namespace {

long statusKb(const QString& path, const QByteArray& field) {
    QFile status(path);
    if (!status.open(QIODevice::ReadOnly)) return 0;
    // A line such as "VmRSS:   5120 kB" loses its field name and padding, then splits at the space
    // into "5120" and "kB", giving 5120.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field)) return line.mid(field.size()).trimmed().split(' ').value(0).toLong();
    return 0;
}

}  // namespace

long residentKb() { return statusKb(QStringLiteral("/proc/self/status"), "VmRSS:"); }

long peakResidentKb(long long pid) { return statusKb(QStringLiteral("/proc/%1/status").arg(pid), "VmHWM:"); }

long growthBoundKb(long programKb) {
#ifdef VANTORIK_ASAN
    return programKb + 256 * 1024;
#else
    return programKb;
#endif
}

}  // namespace residentmemory

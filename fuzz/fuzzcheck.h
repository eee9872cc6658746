#pragma once
// What the fuzz targets share: a check that stops the run at the first property that fails, the
// same under libFuzzer (which keeps the input as a crash) and under the corpus replay of the
// normal build (whose test then fails naming the file).
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzzcheck {

[[noreturn]] inline void fail(const char* condition, const char* file, int line, const QString& detail) {
    std::fprintf(stderr, "%s:%d: property failed: %s\n", file, line, condition);
    if (!detail.isEmpty()) std::fprintf(stderr, "  %s\n", detail.toUtf8().constData());
    std::fflush(stderr);
    std::abort();
}

// The input as bytes; QByteArray::fromRawData would not copy, but a target may keep the array.
inline QByteArray bytes(const std::uint8_t* data, std::size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size));
}

// Silences the trace lines of the code under test: thousands of runs a second would spend their
// time printing. Called once per process.
inline void quietQt() {
    static const bool done = [] {
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        return true;
    }();
    (void)done;
}

}  // namespace fuzzcheck

#define FUZZ_CHECK(condition) FUZZ_CHECK_MSG(condition, QString())
#define FUZZ_CHECK_MSG(condition, detail)                                              \
    do {                                                                               \
        if (!(condition)) ::fuzzcheck::fail(#condition, __FILE__, __LINE__, (detail)); \
    } while (0)

/*
 * Holds back battery reports identical to the last traced one for a second, counting them.
 */
#include "link/tracerepeats.h"

#include <chrono>

#include "link/protocol.h"

namespace {

constexpr qint64 kSummaryPeriodMs = 1000;

}  // namespace

TraceRepeats::Step TraceRepeats::take(const QString& text, qint64 nowMs) {
    Step step;
    // The second runs from the last traced report, not the last repeat: of equal reports at 0,
    // 400, 800 and 1100 ms, the fourth is traced with 2 repeats.
    if (!last_.isEmpty() && text == last_ && nowMs - lastTracedMs_ < kSummaryPeriodMs) {
        ++repeats_;
        step.trace = false;
        return step;
    }
    // Whatever text ends the run carries its count, even a different one.
    step.repeats = repeats_;
    repeats_ = 0;
    // Only a battery report starts a run: any other text is traced every time.
    last_ = protocol::batteryReportNumber(text) ? text : QString();
    lastTracedMs_ = nowMs;
    return step;
}

TraceRepeats::Step TraceRepeats::take(const QString& text) {
    using namespace std::chrono;
    return take(text, duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

QString TraceRepeats::repeatsText(int repeats) {
    return QStringLiteral("(the same battery report %1 more times)").arg(repeats);
}

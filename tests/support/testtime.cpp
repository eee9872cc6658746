/*
 * Stretches test time limits by one factor, worked out at first use and kept for the whole
 * process.
 */
#include "testtime.h"

#include <QtGlobal>

namespace testtime {

bool instrumented() {
#ifdef VANTORIK_INSTRUMENTED
    return true;
#else
    return false;
#endif
}

int factor() {
    static const int value = [] {
        int f = instrumented() ? 5 : 1;
        bool ok = false;
        const int extra = qEnvironmentVariableIntValue("VANTORIK_TEST_TIME_FACTOR", &ok);
        // Unset, unreadable or below 1 is ignored; 3 in an instrumented build gives 15.
        if (ok && extra >= 1) f *= extra;
        return f;
    }();
    return value;
}

int scaled(int ms) { return ms * factor(); }

QDeadlineTimer deadline(int ms) { return QDeadlineTimer(scaled(ms)); }

}  // namespace testtime

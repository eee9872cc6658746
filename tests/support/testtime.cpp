/*
 * Stretches limits by one factor, computed on the first call and then kept, so later environment
 * changes have no effect.
 */
#include "testtime.h"

#include <QtGlobal>

namespace testtime {

int factor() {
    static const int value = [] {
#ifdef VANTORIK_INSTRUMENTED
        int f = 5;
#else
        int f = 1;
#endif
        bool ok = false;
        const int extra = qEnvironmentVariableIntValue("VANTORIK_TEST_TIME_FACTOR", &ok);
        // Text that is no number, or a value below 1, leaves f alone; 3 turns 5 into 15.
        if (ok && extra >= 1) f *= extra;
        return f;
    }();
    return value;
}

int scaled(int ms) { return ms * factor(); }

QDeadlineTimer deadline(int ms) { return QDeadlineTimer(scaled(ms)); }

}  // namespace testtime

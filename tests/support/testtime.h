#pragma once
// Time limits for tests. A limit that holds on a quiet machine is stretched under the sanitizers
// (which slow everything several times) and while a parallel build shares the two cores, so that a
// test fails for a fault, not for a busy machine. Tests still wait for conditions; these only bound
// how long.
#include <QDeadlineTimer>

namespace testtime {

// The factor applied to every limit: 5 in an instrumented build, 1 otherwise, times
// VANTORIK_TEST_TIME_FACTOR from the environment when it is set (a whole number, at least 1).
int factor();

// Whether this is an instrumented build (a sanitizer's runtime is in every program it starts).
bool instrumented();

// `ms` stretched by factor().
int scaled(int ms);

// A deadline `ms` (stretched) from now.
QDeadlineTimer deadline(int ms);

}  // namespace testtime

/*
 * Reads the descriptor limits and writes them back with only the soft one changed, which needs no
 * privilege.
 */
#include "link/descriptorlimit.h"

namespace descriptorlimit {

bool raiseToHardLimit(rlim_t* soft) {
    rlimit current{};
    if (::getrlimit(RLIMIT_NOFILE, &current) != 0) return false;
    // Stored before setrlimit, so a refusal still reports the unchanged limit; a failed getrlimit
    // leaves `soft` untouched.
    if (soft) *soft = current.rlim_cur;
    if (current.rlim_cur == current.rlim_max) return true;
    rlimit next = current;
    next.rlim_cur = current.rlim_max;
    if (::setrlimit(RLIMIT_NOFILE, &next) != 0) return false;
    if (soft) *soft = next.rlim_cur;
    return true;
}

}  // namespace descriptorlimit

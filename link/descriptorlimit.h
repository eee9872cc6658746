#pragma once
// The number of files the process may hold open: a classroom of robots needs a few descriptors per
// port, more than the usual soft limit of 1024 allows, while the hard limit is far higher.
#include <sys/resource.h>

namespace descriptorlimit {

// Raises this process's soft limit of open files to the hard limit, at start; false when the
// system refused (the limit stays as it was). `soft` gets the soft limit now in force.
bool raiseToHardLimit(rlim_t* soft = nullptr);

}  // namespace descriptorlimit

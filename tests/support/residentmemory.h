#pragma once
// The resident memory of the test process, for the fault tests that bound what a fault may add.

namespace residentmemory {

// VmRSS of this process in KB; 0 when it cannot be read.
long residentKb();

// The peak resident memory (VmHWM) of process `pid` so far in KB; 0 when it cannot be read (the
// process has ended).
long peakResidentKb(long long pid);

// The bound on growth for a fault that may add at most `programKb` to the program's memory. Under
// AddressSanitizer the freed blocks stay resident in its quarantine (256 MB by default) until it
// is full, so that much is added: the sanitizer run looks for memory errors, the normal run keeps
// the program's own bound.
long growthBoundKb(long programKb);

}  // namespace residentmemory

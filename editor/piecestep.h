#pragma once
// The editor's step for splitting curves into pieces, one for the whole program: the download, the
// online run and the check before them must split alike. Set once at start (--curve-step), read
// by any thread.
namespace piecestep {

// The step in milliseconds, pieces::kDefaultStep unless set.
int current();
// Sets the step, held within pieces::kMinStep..kMaxStep.
void set(int step);

}  // namespace piecestep

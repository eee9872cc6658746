/*
 * Holds the step in one atomic, limited when stored, so readers need no check.
 */
#include "editor/piecestep.h"

#include <atomic>

#include "model/actionpieces.h"

namespace {
std::atomic<int> step{pieces::kDefaultStep};
}

int piecestep::current() { return step.load(); }

void piecestep::set(int value) { step.store(pieces::clampStep(value)); }

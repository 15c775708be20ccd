// What the sample host's roads share: one line per step, ok or FAILED, and
// the count of failed steps that makes the exit status.
#pragma once

namespace kov_sample {

// Prints the step and counts it when it failed.
void check(bool ok, const char* what);

}  // namespace kov_sample

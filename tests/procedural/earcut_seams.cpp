// The ear cutting's switch to read every polygon entry, compiled into the
// testing build of the library (see earcut_testing.h).
#include "earcut_testing.h"

#include "tess_internal.h"

void kov::tess::testing::read_all_entries(bool on) { kov::tess::read_all_ear_entries(on); }

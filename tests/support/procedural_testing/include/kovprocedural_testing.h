// Seams of the kernel for its tests, in the testing build of the library
// (KovLxProceduralTesting) only: the product neither exports nor reads
// them. While a seam is set (null removes it), the calls it names go to the
// test's routine instead.
#pragma once

#include "kovhiddenlines.h"
#include "kovsolidtree.h"

namespace kov::pending {
// The exact creation callback `prxcre` as the entry `gcwsvo` calls it: a
// test's callback generates instead, so that the entry can be run on
// generator outcomes that no generator gives (a failure at a chosen status).
KOV_EXPORT void set_creation_stand_in(kov_creation_callback generator);
}  // namespace kov::pending

namespace kov::gen {
// The topology library's update of a sweep node after its generation
// (`soswup`) as the exact generation calls it: a test's routine answers
// instead, so that a failure after the sweep's volume was made can be run.
using SweepUpdateCall = int32_t (*)(const int32_t* node, int32_t* status);
KOV_EXPORT void set_sweep_update_stand_in(SweepUpdateCall call);
}  // namespace kov::gen

namespace kov::hl {
// The mesher `yszhlr` as the hidden-line providers call it: a test's
// meshing answers instead, so that what the providers do with the table can
// be run without the mesher.
KOV_EXPORT void set_meshing_stand_in(MeshingCall call);
}  // namespace kov::hl

namespace kov::tess {
// The tessellation interface's word that tells the mesh builder an element
// of a solid-like type is being tessellated, held set (or cleared) by a
// test, so that the builder's splitting of cells can be run without the
// interface.
KOV_EXPORT void hold_solid_element(bool on);
}  // namespace kov::tess

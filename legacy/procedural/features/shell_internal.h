// The shell operation's own storage: the settings block (per-mode values,
// the offset-geometry overrides, the check switch and the simplification
// selector) and the working state of one run (layers, sides, the saved
// counts of the topology tables), shared by the driver, the layer copies
// and the offset geometry. One run at a time.
#pragma once

#include <cstdint>

#include "features_internal.h"

namespace kov::feat::shell {

// Request modes: 0 two layers (both sides), 1 the interface routine's
// committed shell, 2 the skin shell, 3 one layer.
constexpr int32_t kModes = 4;

struct Settings {
  int32_t operation[kModes] = {14, 1014, 2014, 28};  // code given to the journal check
  int32_t layers[kModes] = {2, 1, 1, 1};
  // The four offset-geometry switches of every mode, and their overrides
  // (0: none; else the override less 1, less 2 for the fourth).
  int32_t geometry[4] = {1, 0, 0, 1};
  int32_t overrides[4] = {0, 0, 0, 0};
  // Bit 0: per-volume check of the offset topology; bit 1: the final
  // journal check. A request of mode 1 or 2 clears it for good.
  int32_t check = 2;
  // 1: marking kind 2 with every simplification flag; 0: per mode; -1:
  // nothing simplified.
  int32_t simplification = 1;
};
// Exported for the tests, which set the selectors and switches.
KOV_EXPORT Settings& settings();

// Saved counts, in the order they are saved.
enum Saved { kSupports = 0, kVolumes, kShells, kFaces, kLoops, kEdges, kVertices, kSavedCounts };

struct State {
  int32_t mode = 0;
  int32_t layers = 1;
  int32_t sides[2] = {1, 1};
  int32_t saved[kSavedCounts] = {};
  int32_t geometry[4] = {1, 0, 0, 1};  // the switches in force for this run
  int32_t extension = 0;               // the extension word (-1: true)
};
State& state();

// The saved count of a topology table by its kind (blk::kSupport ..
// blk::kVolume).
inline int32_t saved_count(int32_t kind) {
  switch (kind) {
    case blk::kSupport: return state().saved[kSupports];
    case blk::kVolume: return state().saved[kVolumes];
    case blk::kShell: return state().saved[kShells];
    case blk::kFace: return state().saved[kFaces];
    case blk::kLoop: return state().saved[kLoops];
    case blk::kEdge: return state().saved[kEdges];
    case blk::kVertex: return state().saved[kVertices];
    default: return 0;
  }
}

// Per-face table: three integers per face and layer, layer after layer
// (triple (l - 1) F + f for face f of layer l).
enum FaceWord { kThickness = 1, kFaceState = 2, kFaceNumber = 3 };
inline int32_t per_face(const int32_t* table, int32_t faces, int32_t layer, int32_t f, int32_t word) {
  return table[3 * ((layer - 1) * faces + f - 1) + word - 1];
}

// Appends v to a table of 4-byte integers in `data`, grown to its new
// count plus 50 when full; false (the status set) when it cannot grow.
bool append_int(int32_t* d, int32_t v, int32_t* status);

}  // namespace kov::feat::shell

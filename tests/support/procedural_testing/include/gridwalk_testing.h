// The face mesher's insertion of points onto its grid lines run on a face
// state a test lays out, in the testing build of the library
// (KovLxProceduralTesting) only: the product neither exports nor reads these.
#pragma once

#include <cstdint>
#include <vector>

#include "kov/legacy.h"

namespace kov::tess::testing {

// A face's points (nine words a record), bars (seven words a record) and
// the first bars of its iso-U lines 1..niu then iso-V lines 1..niv.
struct GridFace {
  int32_t niu = 0, niv = 0;
  std::vector<double> points, bars;
  std::vector<int32_t> heads;
  int32_t bar_room = 0;  // records of room after the bars
};
// One insertion: the point near grid lines put onto them (shared-edge use:
// the point's xyz and flag go to the point it became), or point `point`
// put onto line `line` of direction `dir`; at distance `tol`.
struct GridStep {
  bool near_lines = true;
  int32_t point = 0, dir = 0, line = 0;
  double tol = 0.0;
};
// What the steps left: each step's status and point, and the point and bar
// tables' counts and words.
struct GridResult {
  std::vector<int32_t> statuses, points;
  std::vector<double> point_words, bar_words;
};

// The steps run with the library's insertion, the lines' chains kept
// between them when `kept` (as the shared edges' pass runs them); and with
// an insertion kept in the testing build that walks the line from its head
// for every point, as the reference.
KOV_EXPORT GridResult run_grid_steps(const GridFace& face, const std::vector<GridStep>& steps, bool kept);
KOV_EXPORT GridResult run_grid_steps_walking(const GridFace& face, const std::vector<GridStep>& steps);

}  // namespace kov::tess::testing

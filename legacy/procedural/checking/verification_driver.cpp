// The verification of one mathematical block at a level and in a mode: the
// steps in their fixed order, the first failing one giving the status (its
// code plus the step's offset) and the finding words, and the defect marked.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/polyblock.h"
#include "kov/sharedwords.h"
#include "kovchecking.h"
#include "kovlxsystem.h"

namespace {

namespace pb = kov::pb;

// The driver's own base area for its work table.
double s_base[1];
// Static and shared by the steps of every call, so two verifications must not run at the same
// time; soveto clears it at the start.
int32_t s_result[10];

// Offsets that name the step in the status.
enum : int32_t {
  // Offsets lie 50 apart, so step codes must stay below 50 for the ranges to remain distinct: code
  // 4 from sovet3 becomes 204.
  kBox = 50,
  kCounts = 100,
  kBarRecords = 150,
  kSharing = 200,
  kVertices = 250,
  kNormals = 300,
  kCoincident = 350,
  kOrientation = 400
};

// The double's 8 bytes fill two words, so a value split at f + 3 takes f[3] and f[4], the last two
// finding words.
void split(double value, int32_t* words) { std::memcpy(words, &value, sizeof value); }

// The finding words of a failing status, from the step's result record.
void fill_finding(int32_t status, const int32_t* r, double worst, double smallest, int32_t* f) {
  // The result words move to different places for different statuses, so a change to a step's
  // record or offset must be matched here. A status not listed leaves the finding at zero.
  if (status == 104) {
    f[0] = r[0];
    f[1] = r[1];
    f[2] = r[2];
  } else if (status == 152) {
    f[1] = r[1];
  } else if (status == 153 || status == 154) {
    f[1] = r[1];
    f[2] = r[2];
  } else if (status == 202 || status == 203) {
    f[1] = r[0];
    f[2] = r[1];
    f[3] = r[2];
  } else if (status >= 204 && status <= 207) {
    f[1] = r[0];
  } else if (status >= 251 && status <= 257) {
    f[1] = status == 255 ? r[1] : status == 256 ? r[3] : status == 257 ? r[5] : 0;
  } else if (status >= 301 && status <= 303) {
    f[1] = r[0];
    f[2] = r[1];
    split(worst, f + 3);
  } else if (status == 351) {
    f[1] = r[1];
    f[2] = r[2];
    split(smallest, f + 3);
  } else if (status >= 401 && status <= 406) {
    f[1] = r[0];
    f[2] = r[1];
    f[3] = r[2];
  }
}

}  // namespace

// The return value is 0 on all paths; callers must read the status. Level 3 in mode 1 runs only
// sovet1, sovet2 and sovet3; levels 1 and 2 add the vertex and normal steps, mode 2 the geometric
// ones, and the orientation step needs both.
int32_t soveto(double* block, const int32_t* level, const int32_t* mode, int32_t* largest_face,
               int32_t* largest_valence, int32_t* finding, int32_t* status) {
  *status = 0;
  for (int k = 0; k < 5; ++k) finding[k] = 0;
  *largest_face = 0;
  *largest_valence = 0;
  if (*level < 1 || *level > 3) return *status = 1, 0;
  if (*mode != 1 && *mode != 2) return *status = 2, 0;
  for (int32_t& w : s_result) w = 0;
  const pb::Block b(block);
  // At least 1, so that a block with no vertices or bars still asks for a table entry.
  const int32_t eight = 3, count = std::max({b.nv(), b.nb(), 1});
  int32_t index = 0, handle = 0;
  // These early returns come before any table is held, so they may skip detes.
  if (altes(s_base, &eight, &count, &index, &handle) != 0) return *status = 2, 0;
  double* work = kov::legacy_elem(s_base, index);
  const auto* block32 = reinterpret_cast<const int32_t*>(block);
  const auto* block16 = reinterpret_cast<const int16_t*>(block);
  const bool geometry = *mode == 2, full = *level <= 2;
  const int32_t selection = 3;
  double worst = 0.0, smallest = 0.0;
  int32_t st = 0;
  // Runs one step; false (and the status set) when it failed.
  const auto passed = [&](int32_t offset) {
    if (st == 0) return true;
    *status = st + offset;
    return false;
  };
  // A loop run once, so that break takes a failing step to the common end, where the finding is
  // filled and the work table released.
  do {
    sovet1(block, mode, level, &st);
    if (!passed(kBox)) break;
    sovet2(block, level, s_result, &st);
    if (!passed(kCounts)) break;
    if (geometry) {
      sovet4(block, &selection, s_result, &st);
      if (!passed(kBarRecords)) break;
    }
    int32_t position = 0;
    sovet3(block, block + (b.ibar() - 1), level, reinterpret_cast<int16_t*>(work), largest_face, &position, s_result,
           &st);
    if (!passed(kSharing)) break;
    if (full) {
      const int32_t kind = 2;
      // The work table that sovet3 used is handed over again here, so nothing sovet3 left in it
      // should be counted on afterwards.
      sovet5(block32, block16, work, work, &kind, largest_valence, s_result, &st);
      if (!passed(kVertices)) break;
      const double tol2 = kov::shw::tolerance(2);
      sovet6(block, block16, mode, &tol2, s_result, &worst, &st);
      if (!passed(kNormals)) break;
    }
    if (geometry) {
      sovet7(block, &smallest, s_result, &st);
      if (!passed(kCoincident)) break;
    }
    if (geometry && full) {
      solpsb(reinterpret_cast<int32_t*>(block), reinterpret_cast<int16_t*>(block));
      const int16_t ns = static_cast<int16_t>(b.ns());
      sovet8(block + (b.first_subvolume_unit() - 1), &ns, block + (b.ibar() - 1), block + (pb::kFirstVertexUnit - 1),
             s_result, &st);
      // Called before the status is tested, so that a failure in sovet8 cannot skip it after
      // solpsb has run.
      soldpb(block);
      if (!passed(kOrientation)) break;
    }
  } while (false);
  fill_finding(*status, s_result, worst, smallest, finding);
  detes(&handle);
  if (*status != 0) {
    const int32_t show = 1;
    solpat(block, status, finding, &show);
    // Five characters of INFO: and five fields of 7 make 40, plus the terminating null; a number
    // wider than 6 pushes the end of the text out of the buffer, where snprintf cuts it.
    char text[41];
    std::snprintf(text, sizeof text, "INFO: %6d %6d %6d %6d %6d", finding[0], finding[1], finding[2], finding[3],
                  finding[4]);
    bftier(status, text, 40);
  }
  return 0;
}

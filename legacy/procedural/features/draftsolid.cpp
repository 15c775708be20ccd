// The draft of the faces of one solid loaded into the journal: group by
// group the draft surfaces and the drafted faces, the marking of what the
// draft changed, then the geometry computed again, the topology rebuilt
// and the result checked (toddeg); the check of the face table after the
// rebuild (istor1).
#include <algorithm>
#include <cstring>

#include "draft_internal.h"
#include "kovcdbentity.h"
#include "kovfeatures.h"
#include "kovlxsystem.h"
#include "kovmaths_tables.h"
#include "kovtopology.h"
#include "kovtopology_draft.h"

using namespace kov::feat;
using namespace kov::feat::draft;
namespace sm = kov::topo::summary;

namespace {

// Drafts the faces of one solid and rebuilds its topology. toddeg takes the face records group by
// group through todde1, ytesim and istde3, then runs istde8, the istgeo passes, istgs7, istde6 and
// istcre on the result, which istor1, isvvol and isvsol check. The edge slot opened at the start
// is handed to both istde3 and istde8, so it must stay open until the end. toddeg returns 0 even
// on failure; the caller has to read status.
constexpr int32_t kNoRoom = 36, kRebuild = 475, kNoIdentifier = 161, kSurfaceType = 5;
constexpr char kTag[] = "TODDEG  ";

// The summary table is made of 8-byte items, so its position is scaled by 8, where the integer
// tables scale theirs by 4.
int32_t summary_word(const int32_t* d, int32_t byte) {
  return kov::load<int32_t>(data, 8u * static_cast<std::size_t>(d[wt::kPosition]) + static_cast<std::size_t>(byte));
}

}  // namespace

int32_t istor1(int32_t* status) {
  *status = 0;
  for (int32_t f = 1; f <= count_of(blk::kFace); ++f) {
    if (get(blk::kFace, f, mark_at::kFaceRemoved) < 0) continue;
    const int32_t id = get(blk::kFace, f, face_at::kId), second = get(blk::kFace, f, face_at::kOldId);
    if (id < 1) {
      *status = kNoIdentifier;
      trace_text(1, "ISTOR1  ");
      return 1;
    }
    // A second identifier of 0, or equal to the first, needs no relation. The outcome of istesu
    // stays in a local, so a missing identifier is the one thing that makes istor1 fail.
    if (second != 0 && second != id) {
      const int32_t zero = 0, six = 6, one = 1;
      int32_t own = 0;
      istesu(&zero, &six, &id, &one, &second, &zero, &own);
    }
  }
  return 0;
}

int32_t toddeg(const int32_t* j, const int32_t* cutting, void* records_base, const int32_t* count, double* neutral,
               double* definition, double* moved, int32_t* status) {
  *status = 0;
  const Records rec{records_base};
  OwnTable summary{wt::kItems}, pairs{wt::kIntegers}, created{wt::kIntegers};
  int32_t step = 0, flag = 1, solid = 0;
  bool slots_open = false;
  // fresh starts as the code itself, so status becomes that code unless todier puts another in its
  // place.
  auto from_todier = [&](int32_t kind, int32_t code) {
    int32_t fresh = code;
    todier(&kind, kTag, &code, &fresh, &flag, 8);
    *status = fresh;
  };
  // The common exit. Step 0 just closes the slots; any other step also reports, deletes what was
  // made and leaves a trace, step 7 with status 36 giving 7036.
  auto end = [&]() {
    if (step != 0) {
      if (step != 2 && step != 3) {
        const int32_t zero = 0, one = 1, twelve = 12;
        int32_t two_words = 0, st = 0;
        toprsx(&zero, &one, &two_words, &st);
        int32_t copy = *status;
        toderi(&twelve, &flag, &one, &solid, &copy);
      }
      // istcre fills this table, so a failure before that call finds it empty. Elements of the
      // surface type are passed over here.
      for (int32_t k = created.count(); k >= 1; --k) {
        int32_t id = int_at(data, created.d, k), element = 0, type = 0, subtype = 0, st = 0;
        if (giucnz(&id, &element, &st) != 0) continue;
        lectyp(&element, &type, &subtype);
        if (type != kSurfaceType) mbueff(&element, &st);
      }
      // todde1 can write one surface into several records, so giucnz is asked for each record
      // whether the identifier still has an element.
      for (int32_t k = 1; k <= *count; ++k) {
        int32_t id = rec.get(k, rw::kSurface), element = 0, st = 0;
        if (id == 0) continue;
        if (giucnz(&id, &element, &st) == 0) mbueff(&element, &st);
        rec.set(k, rw::kSurface, 0);
      }
      trace_text(step * 1000 + *status, "TODDEG;");
    }
    if (slots_open) {
      const int32_t zero = 0;
      int32_t st = 0;
      isaini(&zero, &st);
    }
    return 0;
  };
  auto fail = [&](int32_t s) {
    step = s;
    return end();
  };
  const int32_t zero = 0, one = 1, two = 2;
  if (isftop(&zero, summary.d, status) != 0) return fail(1);
  // Taken before the drafting: the refresh of the summary further down does not alter the number
  // of istgeo passes.
  const int32_t passes = summary_word(summary.d, sm::kPasses);
  for (int32_t k = 1; k <= *count; ++k) rec.set(k, rw::kWork, 0);
  {
    int32_t id = 0;
    if (istdep(&zero, j, &id, &one, status) != 0 || istqjv(j, &solid, status) != 0) return fail(1);
  }
  // Mode 1 zeroes the slot tables without freeing anything, mode 0 frees them. slots_open is
  // raised after this call so that end releases just what was opened.
  if (isaini(&one, status) != 0) return fail(1);
  slots_open = true;
  int32_t slot = 0;
  if (isanew(&two, &slot, status) != 0) return fail(1);
  bool drafted = false;
  for (int32_t k = 1; k <= *count; ++k) {
    // kWork of 0 means not yet done. With records 1 and 2 in one group and 3 in another, record 1
    // brings in the first group, 2 is skipped and 3 starts the second.
    if (rec.get(k, rw::kWork) != 0 || rec.get(k, rw::kFaceIndex) <= 0 || rec.get(k, rw::kSolid) != solid) continue;
    const int32_t group = rec.get(k, rw::kGroup);
    todde1(j, &group, count, records_base, definition, neutral, moved, status);
    // todde1 returns 0 on failure too, so status is what must be tested.
    if (*status != 0) return fail(2);
    if (ytesim(j, &group, records_base, count, status) != 0) return fail(1);
    const int32_t cflag = *cutting != 0 ? 1 : 0;
    istde3(j, records_base, count, cutting, &cflag, &slot, status);
    if (*status != 0) return fail(2);
    drafted = true;
    // Records of the group that the marking did not reach are done too.
    for (int32_t q = 1; q <= *count; ++q)
      if (rec.get(q, rw::kGroup) == group && rec.get(q, rw::kJournal) == *j) rec.set(q, rw::kWork, 1);
  }
  if (!drafted) {
    // Lowered before the slots are closed, so that end does not close them a second time.
    slots_open = false;
    if (isaini(&zero, status) != 0) return fail(1);
    return end();
  }
  reset_table(summary.d, wt::kItems);
  if (isftop(&zero, summary.d, status) != 0) return fail(1);
  {
    // Two words for each pair, and at least one pair, so the table exists even when the summary
    // gives no room.
    int32_t want = std::max(2 * summary_word(summary.d, sm::kPairRoom), 2), extra = 0, st = 0;
    if (sorall(data, pairs.d, &want, &extra, &st) != 0) return *status = kNoRoom, fail(7);
  }
  int32_t m = 0;
  const int32_t cflag = *cutting != 0 ? 1 : 0;
  istde8(j, records_base, count, cutting, &cflag, &slot, &m,
         reinterpret_cast<int32_t*>(kov::byte_at(data, 4 * static_cast<std::ptrdiff_t>(pairs.d[wt::kPosition]))),
         definition, status);
  if (*status != 0) return fail(3);
  for (int32_t p = 1; p <= passes; ++p)
    if (istgeo(&p, status) != 0) {
      *status = kRebuild;
      trace_text(4475, "TODDEG : ISTGEO KO;");
      int32_t code = 0, value = 0, n = 0, list[16] = {}, st = 0;
      double reals[3] = {};
      char text[35];
      isterr(&code, text, &value, reals, &n, list, &st, 35);
      // isterr tells why the pass failed; code 16 has a message kind of its own.
      if (code == 16) from_todier(14, kRebuild);
      else from_todier(9, *status);
      return fail(4);
    }
  for (int32_t p = 0; p < m; ++p) {
    int32_t pair[2] = {int_at(data, pairs.d, 2 * p + 1), int_at(data, pairs.d, 2 * p + 2)}, work = 0;
    if (istgs7(pair, &work, status) != 0) return fail(8);
  }
  if (istde6(&zero, status) != 0) return fail(8);
  {
    int32_t work = 0;
    if (istcre(&zero, &work, created.d, status) != 0) {
      from_todier(10, *status);
      return fail(5);
    }
  }
  if (istor1(status) != 0) return fail(11);
  istch2(j);
  int32_t answer = 0;
  if (isvvol(j, &answer, status) != 0 || answer != 0) {
    // A status of -1 with a zero answer counts as passed and is cleared; the isvsol check below
    // follows the same rule.
    if (*status == -1 && answer == 0) {
      *status = 0;
    } else {
      trace_text(*status + 9000, "TODDEG : ISVVOL KO;");
      int32_t code = 0, value = 0, n = 0, list[16] = {}, st = 0;
      double reals[3] = {};
      char text[35];
      isterr(&code, text, &value, reals, &n, list, &st, 35);
      from_todier(code == 15 ? 13 : 11, kRebuild);
      return fail(9);
    }
  }
  if (answer == 0) {
    const int32_t twelve = 12;
    int32_t clashes = 0;
    if (isvsol(&twelve, &one, j, &clashes, status) != 0 || clashes != 0) {
      if (*status == -1 && clashes == 0) {
        *status = 0;
      } else {
        trace_text(*status + 10000, "TODDEG : ISVSOL KO;");
        from_todier(12, kRebuild);
        return fail(10);
      }
    }
  }
  if (istdep(&one, &one, records_base, count, status) != 0 || istdep(&two, j, records_base, count, status) != 0)
    return fail(1);
  slots_open = false;
  if (isaini(&zero, status) != 0) return fail(1);
  return end();
}

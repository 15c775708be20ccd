// In-place moves of solid records: a whole polyhedral solid with its
// parameters, blocks, own records and fathers' placements (trasol and its
// steps), and the faces of a type-27 polyhedral element (trapll).
#include <algorithm>
#include <cstring>
#include <vector>

#include "kov/fail.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovmaths_numeric.h"
#include "kovtopology.h"
#include "kovtransforms.h"
#include "neighbours.h"
#include "recordmoves.h"

namespace {

// Both word numbers count from 1, so the code subtracts 1 to get an offset: the points begin at
// record + 5 and the box at record + 2.
constexpr int32_t kFacePointsWord = 6;  // face record: header 1-2, box 3-5, points from 6
constexpr int32_t kFaceBoxWord = 3;
constexpr int32_t kDittKind = 20;       // a construction node whose shape a non-uniform scale cannot follow

int32_t& current_set() { return kov::shw::model_word_at_byte(kov::shw::kModelCurrentSetByte); }
double* words_at(int32_t address) { return kov::shw::record(address); }

// False means the element has no such record, which the callers here treat as nothing to do and
// not as an error.
bool record_of(const int32_t* element, int32_t kind, int32_t* address, int32_t* length) {
  return adres1(element, &kind, address, length) == 0;
}

// A failing step: the status is kept and the step reported to the trace
// hook as step times 1000 plus the status.
void report(const int32_t* status, int32_t step, const char* name8) {
  // Status 263 at step 3 is traced as 3263.
  const int32_t diag = 1000 * step + *status;
  bftier(&diag, name8, 8);
}
void refuse(int32_t* status, int32_t code, int32_t step, const char* name8) {
  *status = code;
  report(status, step, name8);
}

}  // namespace

// ------------------------------------------------------------------ trasov
int32_t trasov(const int32_t* element, const double* matrix, int32_t* status) {
  // Checks only: nothing is moved here. The answer is 0 on every path, so the caller must look at
  // status to learn of a refusal. trasol runs it before any moving step, so a refused matrix
  // leaves the solid as it was.
  static const char kName[] = "TRASOV ;";
  *status = 0;
  int32_t rigid = 0, singular = 0, mirror = 0, similar = 0;
  // A matrix that is not finite cannot be classified: it is refused as a
  // singular one.
  if (typtr(matrix, &rigid, &singular, &mirror, &similar) != 0 || (singular & 1)) {
    refuse(status, 140, 1, kName);
    return 0;
  }
  // A solid in exact form accepts only a rigid matrix; any other is refused with 263. For a rigid
  // matrix the form is not even asked for.
  if ((rigid & 1) == 0) {
    int32_t exact = 0;
    if (solbrp(element, &exact, status) != 0) {
      report(status, 2, kName);
      return 0;
    }
    if (exact & 1) {
      refuse(status, 263, 3, kName);
      return 0;
    }
  }
  double scale = 0.0;
  int32_t uniform = 0;
  trangc(matrix, &scale, &uniform);
  // Under a uniform scale every construction node can follow, so the tree is walked only for a
  // non-uniform one.
  if ((uniform & 1) == 0) {
    int32_t previous = 0, next = 0, son = 0;
    int8_t code6 = 0;
    for (;; previous = next) {
      // Answer 2 is the normal end of the walk and 1 a failure. The status is cleared after the
      // loop so that the end of the walk cannot pass for an error.
      const int32_t answer = csgcsu(element, &previous, &next, &son, &code6, status);
      if (answer == 2) break;
      if (answer == 1) {
        report(status, 4, kName);
        return 0;
      }
      int32_t type = 0, kind = 0;
      lectyp(&son, &type, &kind);
      if (type == 255 && kind == kDittKind) {
        refuse(status, 263, 5, kName);
        return 0;
      }
    }
    *status = 0;
  }
  return 0;
}

// ------------------------------------------------------------------ trasoe
int32_t trasoe(const int32_t* solid, const int32_t* parameter, const double* matrix, int32_t* status) {
  static const char kName[] = "TRASOE ;";
  *status = 0;
  int32_t value = 0;
  sovrfc(parameter, &value, status);
  if (*status != 0) {
    report(status, 1, kName);
    return 0;
  }
  // somnib needs both readings of the parameter. The first must therefore be taken before any
  // record is rewritten and the second after the last one.
  int32_t before[2] = {0, 0}, after[2] = {0, 0};
  if (inuver(parameter, before) != 0) {
    refuse(status, 27, 2, kName);
    return 0;
  }
  // Either record may be absent: compose_placement then answers true and the loop goes on.
  for (int32_t kind : {2, 202})
    if (!kov::trf::compose_placement(parameter, kind, matrix, false, status)) {
      report(status, 3, kName);
      return 0;
    }
  for (int32_t index = 0; index <= 1; ++index) {
    int32_t address = 0, length = 0;
    // An absent block has to be skipped here, because move_axis_block would be asked to read a
    // record that does not exist.
    if (!record_of(parameter, index == 0 ? 3 : 203, &address, &length)) continue;
    // The callee's steps 4, 5 and 6 fit between 3 and 7 of this routine, so they are reported as
    // they are: a block too short for its axes gives 5186.
    if (const int32_t step = kov::trf::move_axis_block(parameter, index, matrix, status); step != 0) {
      report(status, step, kName);
      return 0;
    }
  }
  if (inuver(parameter, after) != 0) {
    refuse(status, 27, 7, kName);
    return 0;
  }
  if (somnib(solid, parameter, before, after, status) != 0 || *status != 0) report(status, 8, kName);
  return 0;
}

// ------------------------------------------------------------------ trasop
int32_t trasop(const int32_t* element, const double* matrix, int32_t* first, int32_t* total, int32_t* status) {
  static const char kName[] = "TRASOP ;";
  *status = 0;
  int32_t n = 0;
  lectp0(element, &n);
  if (n <= 0) return 0;
  std::vector<int32_t> sons(static_cast<std::size_t>(n) + 1, 0);
  lectp1(element, &n, sons.data());
  // The solid's own block elements hold its polyhedral blocks, which
  // trasob moves: they are no construction parameters.
  std::vector<int32_t> list;
  for (int32_t k = 0; k < n; ++k) {
    int32_t type = 0, subtype = 0;
    lectyp(&sons[static_cast<std::size_t>(k)], &type, &subtype);
    if (type != 253 && type != 254) list.push_back(sons[static_cast<std::size_t>(k)]);
  }
  // Sorting brings repeated uses of one son together, so each son is moved once however often the
  // solid uses it. For 12, 12, 40 the groups are 12 with r = 2 and 40 with r = 1.
  std::sort(list.begin(), list.end());
  for (std::size_t i = 0; i < list.size();) {
    const int32_t p = list[i];
    std::size_t j = i;
    while (j < list.size() && list[j] == p) ++j;
    const int32_t r = static_cast<int32_t>(j - i);
    i = j;
    int32_t fathers = 0;
    lecnfi(&p, &fathers);
    // The father count of a son must cover at least the uses found in this solid; fewer means the
    // links disagree, and the move stops with 100.
    if (fathers < r) {
      refuse(status, 100, 2, kName);
      return 0;
    }
    // Every father link comes from this solid, so no other element sees the change and the
    // parameter can be moved where it is.
    if (fathers == r) {
      trasoe(element, &p, matrix, status);
      if (*status != 0) {
        report(status, 3, kName);
        return 0;
      }
      continue;
    }
    // Shared with another father: the solid is re-pointed to a moved copy.
    int32_t copy = 0, scratch = 0;
    const int32_t zero = 0;
    if (dupels(&p, &zero, &copy, status) != 0) {
      report(status, 4, kName);
      return 0;
    }
    // The copy is moved before any link is changed. If this fails, the solid still uses the
    // original and only the copy has to be deleted.
    trasoe(element, &copy, matrix, status);
    if (*status != 0) {
      mbueff(&copy, &scratch);
      report(status, 5, kName);
      return 0;
    }
    int32_t cursor = 0, next = 0, code = 0, son = 0, replaced = 0;
    // The son's position is needed as well as its number: modpa3 replaces the link at that
    // position, so each of the r uses is re-pointed in turn.
    while (lecpsu(element, &cursor, &next, &code, &son) == 0) {
      cursor = next;
      if (son != p) continue;
      int32_t renumbered = 0, from = 0;
      if (modpa3(element, &next, &copy, &renumbered, &from, status) != 0) {
        // Once one link has been replaced the solid uses the copy, so it may be deleted only while
        // replaced is still 0.
        if (replaced == 0) mbueff(&copy, &scratch);
        report(status, 6, kName);
        return 0;
      }
      ++replaced;
      if (renumbered > 0) {
        // The caller gets the lowest number from which elements were renumbered and the sum of the
        // counts; 0 in first means none so far.
        if (*first == 0 || from < *first) *first = from;
        *total += renumbered;
        const int32_t rest = static_cast<int32_t>(list.size() - i);
        // Index i already stands past the current group, so just the sons still to be treated are
        // updated. Without this the following passes would use old element numbers.
        if (rest > 0 && majtab(list.data() + i, &rest, &from, &renumbered, status) != 0) {
          report(status, 6, kName);
          return 0;
        }
      }
    }
    // Each use counted in the list must have been found again: with r at 2 and one link replaced,
    // the trace shows 7100.
    if (replaced != r) {
      refuse(status, 100, 7, kName);
      return 0;
    }
  }
  return 0;
}

// ------------------------------------------------------------------ trasob
int32_t trasob(int32_t* element, const double* matrix, int32_t* first, int32_t* total, int32_t* status) {
  static const char kName[] = "TRASOB ;";
  *status = 0;
  int32_t id = 0;
  // Moving blocks or faces may renumber elements, so the solid is held by its identifier, and
  // refresh reads its current number back for the caller before the returns that follow.
  if (giurec(element, &id, status) != 0) {
    report(status, 1, kName);
    return 0;
  }
  auto refresh = [&]() {
    int32_t scratch = 0;
    giucnz(&id, element, &scratch);
  };
  // The lowest bit of lvisvl chooses between the two paths: clear means block by block, set means
  // all faces in one modification.
  if ((lvisvl(element) & 1) == 0) {
    // The blocks are the parts of a polyhedral element.
    const int32_t mode = -1, classify = 0;
    int32_t previous = 0, block = 0, end = 0;
    for (;;) {
      if (sofrsa(element, &mode, &previous, &block, &end, status) != 0) {
        report(status, 2, kName);
        break;
      }
      if (end == 1) break;
      int32_t count = 0, from = 0;
      if (sotrfr(&block, matrix, &classify, &count, &from, status) != 0 || *status != 0) {
        report(status, 3, kName);
        break;
      }
      if (count > 0) {
        if (*first == 0 || from < *first) *first = from;
        *total += count;
        // A block move that renumbered elements may have changed the solid's own number, which the
        // next sofrsa call needs.
        if (giucnz(&id, element, status) != 0) {
          report(status, 4, kName);
          break;
        }
      }
      previous = block;
    }
    refresh();
    return 0;
  }
  // Exact form: the faces are collected, then moved in one topology
  // modification.
  std::vector<int32_t> faces;
  // Shared by both face sources, which differ only in the call and in the step numbers: a failure
  // on the first call is reported as first_step, on a later one as later_step. For sofrsa these
  // are 9 and 11.
  auto walk = [&](auto&& next_item, int32_t first_step, int32_t later_step) {
    int32_t previous = 0, item = 0, end = 0;
    for (bool start = true;; start = false) {
      if (next_item(&previous, &item, &end) != 0) {
        report(status, start ? first_step : later_step, kName);
        return false;
      }
      if (end == 1) return true;
      // An item that is not positive is no face and is left out, but it still serves as the cursor
      // for the next call.
      if (item > 0) faces.push_back(item);
      previous = item;
    }
  };
  const int32_t parts = -1;
  if (!walk([&](int32_t* p, int32_t* i, int32_t* e) { return sofrsa(element, &parts, p, i, e, status); }, 9, 11)) {
    refresh();
    return 0;
  }
  int32_t kept = 0;
  sox7(element, &kept, status);
  if (*status != 0) {
    report(status, 12, kName);
    refresh();
    return 0;
  }
  // Only when sox7 answers 1 are there further faces to gather, and these are added to the same
  // list.
  if (kept == 1 &&
      !walk([&](int32_t* p, int32_t* i, int32_t* e) { return sofsib(element, p, i, e, status); }, 13, 15)) {
    refresh();
    return 0;
  }
  // The table handed to the face move: its callers give it the kept copies
  // of the moved elements after the elements' own entries, so it is read
  // over twice the face count; a table of the face table's capacity would
  // be read past its end. All 0: no copy is kept here.
  std::vector<int32_t> second(2 * faces.size() + 1, 0);
  double scale = 0.0;
  int32_t f1 = 0, f2 = 0, f3 = 0, f4 = 0;
  // The exact form moves only under a matrix that tsttrf accepts with its first flag set. This is
  // settled before sofmod, so a refusal never leaves a modification open.
  if (tsttrf(matrix, &scale, &f1, &f2, &f3, &f4) != 0 || (f1 & 1) == 0) {
    refuse(status, 63, 6, kName);
    refresh();
    return 0;
  }
  if (sofmod(status) != 0) {
    report(status, 16, kName);
    refresh();
    return 0;
  }
  const int32_t count = static_cast<int32_t>(faces.size());
  int32_t a1 = 0, a2 = 0, a3 = 0, a4 = 0;
  const int32_t moved = ytelf3(&count, faces.data(), matrix, &a1, &a2, second.data(), &a3, &a4, status);
  // Closes what sofmod opened, and must run before the result is looked at: a return placed
  // between the two calls would leave the modification open.
  sogmod();
  if (moved != 0 || *status != 0) {
    report(status, 16, kName);
    refresh();
    return 0;
  }
  // sohafa works on the element's number, so it is read again after the face move.
  if (giucnz(&id, element, status) != 0) {
    report(status, 7, kName);
    return 0;
  }
  if (sohafa(element, status) != 0 || *status != 0) report(status, 8, kName);
  refresh();
  return 0;
}

// ------------------------------------------------------------------ trasof
int32_t trasof(const int32_t* element, const double* matrix, int32_t* status) {
  static const char kName[] = "TRASOF ;";
  *status = 0;
  // Only the bare step is traced, without the factor of 1000, so the reason must be read from
  // status. The answer 0 lets callers use it in a return.
  auto fail_step = [&](int32_t step) {
    bftier(&step, kName, 8);
    return 0;
  };
  int32_t fathers = 0;
  lecnfi(element, &fathers);
  if (fathers > 0) {
    int32_t cursor = 0, father = 0;
    while (recfin(element, &cursor, &father) == 0) {
      cursor = father;
      int32_t type = 0, subtype = 0;
      lectyp(&father, &type, &subtype);
      // Only fathers of type 255 carry a placement that follows the solid; the others are passed
      // over.
      if (type == 255 && !kov::trf::compose_placement(&father, 34, matrix, false, status)) return fail_step(1);
    }
  }
  std::vector<double> items;
  if (!kov::trf::moved_point_items(element, matrix, &items, status)) return fail_step(3);
  int32_t address = 0, length = static_cast<int32_t>(items.size());
  // An empty list means there is no record 4, and moddes must not be called, since it would write
  // one.
  if (length > 0) {
    const int32_t kind = 4, flag = 1;
    if (moddes(element, &kind, &length, items.data(), &flag, &address, status) != 0) return fail_step(3);
  }
  if (record_of(element, 13, &address, &length)) {
    double scale = 0.0;
    int32_t f1 = 0, f2 = 0, f3 = 0, f4 = 0;
    const int32_t kind = 13, flag = 1;
    // Record 13 can follow only a matrix that tsttrf accepts with its first flag set. Under any
    // other it would no longer match the solid, so it is dropped.
    if (tsttrf(matrix, &scale, &f1, &f2, &f3, &f4) != 0 || (f1 & 1) == 0) {
      if (supdat(element, &kind, &flag, status) != 0) return fail_step(6);
    } else {
      // The move works on a copy, so a failing trad13 leaves the stored record as it was.
      std::vector<double> copy(words_at(address), words_at(address) + length);
      int32_t type = 0, subtype = 0;
      lectyp(element, &type, &subtype);
      const int32_t one = 1;
      if (trad13(copy.data(), &type, &one, matrix, copy.data()) != 0) {
        *status = 142;
        return fail_step(5);
      }
      if (moddes(element, &kind, &length, copy.data(), &flag, &address, status) != 0) return fail_step(5);
    }
  }
  int32_t output = 0;
  const int32_t zero = 0;
  // Comes after the record changes above, so that it works on the moved records.
  if (sopauw(element, &output, &zero, status) != 0 || *status != 0) return fail_step(7);
  soucot();  // reports its name only
  return 0;
}

// ------------------------------------------------------------------ trasol
int32_t trasol(int32_t* element, const double* matrix, int32_t* status) {
  static const char kName[] = "TRASOL ;";
  *status = 0;
  // The current set is remembered by identifier as well as by number, because the steps below may
  // renumber elements before it is put back.
  int32_t kept = current_set(), kept_id = 0;
  if (giurec(&kept, &kept_id, status) != 0) {
    report(status, 1, kName);
    return 1;
  }
  const int32_t cleared = 0, flagged = 255;
  // The flag goes with the current-set word: 0 on the set that is left, 255 on the one that takes
  // over. The same exchange is made in reverse after the steps.
  modfla(&kept, &cleared);
  int32_t owner = kept;
  // When the element's set cannot be found, the set already current is used, since a failed call
  // may have left something else in owner.
  if (rececc(element, &owner) != 0) owner = kept;
  current_set() = owner;
  modfla(&owner, &flagged);

  int32_t id = 0, step = 0, first = 0, total = 0;
  // The steps run in this order and the first failure ends the chain. The checking and moving
  // routines answer 0 even when they fail, so the comma expressions test status instead of the
  // returned value.
  if (giurec(element, &id, status) != 0) {
    step = 1;
  } else if (trasov(element, matrix, status), *status != 0) {
    step = 2;
  } else if (trasop(element, matrix, &first, &total, status), *status != 0) {
    step = 3;
  } else if (giurec(element, &id, status) != 0) {
    step = 1;
  } else if (trasob(element, matrix, &first, &total, status), *status != 0) {
    step = 4;
  } else if (giucnz(&id, element, status) != 0) {
    step = 7;
  } else if (trasof(element, matrix, status), *status != 0) {
    step = 5;
  }

  // Runs after success and failure alike. A separate scratch status is used, so that the failing
  // step's own status still reaches the caller.
  int32_t now = current_set(), set = 0, scratch = 0;
  modfla(&now, &cleared);
  giucnz(&kept_id, &set, &scratch);
  current_set() = set;
  modfla(&set, &flagged);
  // This trace comes on top of the one from the step itself: trasop refusing with 100 at its step
  // 2 gives 2100 there and 3100 here.
  if (step != 0) {
    report(status, step, kName);
    return 1;
  }
  // Takes the identifier, which stays valid if the element was renumbered, and is reached only
  // when every step has worked.
  supdtb(&id);
  return 0;
}

// ------------------------------------------------------------------ trapll
int32_t trapll(const int32_t* element, const double* matrix, int32_t* status) {
  static const char kName[] = "TRAPLL  ";
  *status = 0;
  int32_t type = 0, subtype = 0;
  lectyp(element, &type, &subtype);
  // A type 232 element is judged by its subtype, so 232 with subtype 27 is moved like a type 27.
  // Anything else returns 0 untouched.
  if (type == 232) type = subtype;
  if (type != 27) return 0;
  int32_t faces = 0;
  if (solnfr(element, &faces, status) != 0) return kov::fail(status, *status, 20000 + *status, kName);
  // Faces are numbered from 1, and sofral gives the address of each record, which is then changed
  // where it lies.
  for (int32_t i = 1; i <= faces; ++i) {
    int32_t face = 0, address = 0, length = 0;
    if (sofral(element, &i, &face, &address, &length, status) != 0)
      return kov::fail(status, *status, 30000 + *status, kName);
    double* record = words_at(address);
    int32_t header[4] = {0, 0, 0, 0};
    sofrlh(record, &header[0], &header[1], &header[2], &header[3]);
    const int32_t np = header[0];
    // Five words precede the points and each point takes three: four points need 17 words. The
    // 64-bit product keeps a damaged count from overflowing and slipping past the check.
    if (np < 0 || kFacePointsWord - 1 + 3 * static_cast<int64_t>(np) > length)
      return kov::fail(status, 186, 40000 + 186, kName);
    double* p = record + kFacePointsWord - 1;
    // Each point is overwritten by its own image, so the record keeps its length and needs no
    // rewrite.
    for (int32_t k = 0; k < np; ++k) fmat6(p + 3 * k, p + 3 * k + 1, p + 3 * k + 2, matrix, p + 3 * k, p + 3 * k + 1,
                                           p + 3 * k + 2);
    // The box must be computed after the points have moved. Its six floats take 24 bytes, exactly
    // the three words 3 to 5, and are copied as bytes because the record is addressed as doubles.
    float box[6];
    if (xyzvol(p, &np, box, status) != 0 || *status != 0) return kov::fail(status, *status, 40000 + *status, kName);
    std::memcpy(record + kFaceBoxWord - 1, box, sizeof box);
  }
  return 0;
}

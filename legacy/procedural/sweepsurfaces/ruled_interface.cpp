// The ruled surface between two curves, as an interface routine: each
// curve in its own sense or reversed, both of one arc structure.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "kov/gmacer.h"
#include "kov/kovcurves.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovsweepruled.h"

namespace cv = kov::curves;

namespace {

// Makes a ruled surface entity from two curve entities. The entry routine opens the interface
// call, then `build` checks the workspace, finds each curve's record and range, and copies or
// reverses them into work tables. When both copies share one arc structure, the surface record is
// computed, boxed, defined and described. A status other than 0 from any step passes through one
// common ending that turns it into the answer.
constexpr char kName[] = "GCWSRU  ";
constexpr int32_t kWords4 = 2;  // work-table type of 4-byte words
constexpr int32_t kReals = 3;   // work-table type of 8-byte reals

// A work table in `dynar`, given back when it goes.
struct Table {
  // A handle of 0 means nothing is held, so the destructor then releases nothing.
  int32_t index = 0, handle = 0;
  bool take(int32_t type, int32_t count) {
    // A count of 0 or less still asks for one element.
    const int32_t n = std::max(count, 1);
    return altes(dynar, &type, &n, &index, &handle) == 0;
  }
  double* reals() const { return kov::legacy_elem(reinterpret_cast<double*>(dynar), index); }
  int32_t* words() const { return kov::legacy_elem(reinterpret_cast<int32_t*>(dynar), index); }
  ~Table() {
    // Runs on every return of `build`, so its early returns need no release of their own.
    if (handle != 0) detes(&handle);
  }
};

// Status of a failed copy, reversal, definition or description.
int32_t failed_step(int32_t secondary) {
  // The secondary status is kept in the error word, since the return value merges many causes: 200
  // and 201 give 7, all others 1997, including the 0 passed by the checks made here.
  kov::gm::set(kov::gm::kErrorWord, secondary);
  return secondary == 200 || secondary == 201 ? 7 : 1997;
}

int32_t build(const int32_t* curves, const int32_t* senses, bool temporary, int32_t* result) {
  int32_t state = 0, protect = 0;
  const int32_t ws = kov::shw::workspace_word();
  giutws(&ws, &state, &protect);
  // State 2 is tested before protection, so a workspace with both answers 2001.
  if (state == 2) {
    kov::gm::int_params(1, &state);
    return 2001;
  }
  if (protect != 0) return 2002;
  Table records, ranges;
  if (!records.take(kWords4, 2) || !ranges.take(kWords4, 2)) return 36;
  int32_t largest = 0;
  for (int c = 0; c < 2; ++c) {
    int32_t element = 0, code = 0, third = 0, access = 0, st = 0;
    // A failure that leaves no status becomes 27, so it can't be returned as 0, which means
    // success.
    if (giucnv(&curves[c], &element, &code, &third, &access, &st) != 0) return st != 0 ? st : 27;
    int32_t type = 0, subtype = 0;
    if (giuuty(&element, &type, &subtype) != 0 || element == 0) {
      kov::gm::int_params(1, &curves[c]);
      return 6;
    }
    if (type != 3) {
      kov::gm::int_params3(curves[c], type, subtype);
      return 27;
    }
    const int32_t chain = 122, cursor = 0;
    int32_t component = 0;
    int32_t a2 = 0, l2 = 0, a3 = 0, l3 = 0;
    const int32_t two = 2, three = 3;
    // The range needs three reals because three are copied from it below.
    if (lecchn(&chain, &element, &cursor, &component) != 0 || component == 0 ||
        adres1(&component, &two, &a2, &l2) != 0 || adres1(&component, &three, &a3, &l3) != 0 || l2 < 2 || l3 < 3) {
      kov::gm::int_params(1, &curves[c]);
      return 6;
    }
    records.words()[c] = a2;
    ranges.words()[c] = a3;
    largest = std::max(largest, l2);
  }
  Table arcs, heads;
  // With a longest record of 50 this takes 200 reals, and the copies start at offsets 0 and 50.
  if (!arcs.take(kReals, 4 * largest) || !heads.take(kReals, 6)) return 36;
  double* copy[2] = {arcs.reals(), arcs.reals() + largest};
  for (int c = 0; c < 2; ++c) {
    if (senses[c] != 0 && senses[c] != 1) {
      kov::gm::int_params(1, &senses[c]);
      return 2355;
    }
  }
  for (int c = 0; c < 2; ++c) {
    const double* record = kov::shw::record(records.words()[c]);
    const double* range = kov::shw::record(ranges.words()[c]);
    double* head = heads.reals() + 3 * c;
    int32_t length = 0;
    loncrb(record, &length);
    // The length read from the record must fit its slot, or the first copy would run into the
    // second.
    if (length < 2 || length > largest) return failed_step(0);
    if (senses[c] == 0) {
      std::memcpy(copy[c], record, static_cast<size_t>(length) * sizeof(double));
      std::memcpy(head, range, 3 * sizeof(double));
    } else {
      int32_t st = 0;
      if (parvo(record, &length, range, copy[c], head, &st) != 0 || st != 0) return failed_step(st);
    }
  }
  // Both curves of one arc structure: the same number of arcs, the same
  // coefficient count in the first arc.
  const int32_t n = cv::field(copy[0], 1, 1);
  if (n != cv::field(copy[1], 1, 1) || cv::field(copy[0], 2, 2) != cv::field(copy[1], 2, 2)) return failed_step(0);
  Table surface;
  // With 4 arcs and a longest record of 50, this is 2 * 54 + 5 = 113 reals.
  if (!surface.take(kReals, 2 * (n + largest) + 5)) return 36;
  double* out = surface.reals();
  int32_t st = 0;
  if (regals(copy[0], copy[1], out, &st) != 0 || st != 0) return failed_step(st);
  // The box is set before the record is measured and defined, so the entity is created from the
  // finished record.
  volsur(out);
  int32_t length = 0, element = 0;
  lonsrf(out, &length);
  const int32_t zero = 0, k255 = 255;
  const int32_t r = temporary ? dftsur(&zero, &k255, &zero, &length, out, &element, &st)
                              : defsur(&zero, &length, out, &element, &st);
  if (r != 0) return failed_step(st);
  if (surdes(&element, &zero, &st) != 0) return failed_step(st);
  giupla(&element, result);
  giuacc(&element);
  return 0;
}

}  // namespace

int32_t gcwsru(const int32_t* context, const int32_t* curves, const int32_t* senses, int32_t* result,
               int32_t* status) {
  giuope();
  kov::gm::open(kName);
  *status = 0;
  *result = 0;
  if (giuchg(context, status) == 0) {
    const bool temporary = kov::shw::take_temporary_flag();
    *status = build(curves, senses, temporary, result);
    // Success closes and leaves here; a failed context change or build goes on to the common
    // ending.
    if (*status == 0) {
      giuclo(kName, 8);
      return 0;
    }
  }
  kov::gm::set_name(kName);
  const int32_t answer = giufin(status);
  giuclo(kName, 8);
  return answer;
}

// One geometric value of a solid node, read from its data record (or its
// saved copy) through the parameter table of the node kinds.
#include <cmath>
#include <cstring>

#include "kov/fail.h"
#include "kovcdbentity.h"
#include "kovmaths_core.h"
#include "kovsolidtree.h"
#include "records_layout.h"
#include "tablewords.h"

namespace {

using namespace kov::st;

constexpr const char* kSoclp2 = "SOCLP2  ";
constexpr const char* kSoclpt = "SOCLPT ";

// Value forms: 3 reals, 1 real, 4 reals, the plane equation of a plane
// frame, the same turned over by the word before it, a unit vector, the
// length of a vector (component 4: a real), no record (a unit axis), and a
// real that every value group of a fill node must repeat.
enum Form : int8_t { kThree, kOne, kFour, kPlane, kTurnedPlane, kUnit, kLength, kAxis, kRepeated, kNone = -1 };

struct Parameter {
  Form form = kNone;
  int8_t words[4] = {0, 0, 0, 0};  // per component; 0: refused
};
struct KindRow {
  int32_t kind;
  Parameter p[6];
};

// The 17 kinds; every parameter not given is refused.
constexpr Parameter P(Form f, int8_t a, int8_t b = 0, int8_t c = 0, int8_t d = 0) { return {f, {a, b, c, d}}; }
constexpr Parameter R{};
const KindRow kRows[] = {
    {99, {P(kThree, 11), R, R, P(kTurnedPlane, 2), R, R}},
    {97, {P(kThree, 2), R, R, R, R, R}},
    {3, {R, P(kThree, 4), P(kUnit, 7, 10, 13), R, P(kLength, 7, 10, 13, 16), R}},
    {5, {R, P(kThree, 7), R, R, P(kOne, 5, 6), R}},
    {7, {R, P(kThree, 7, 10), R, R, P(kOne, 5, 6), R}},
    {9, {R, P(kThree, 6, 9), R, R, P(kOne, 4, 5), R}},
    {11, {R, P(kThree, 6), P(kThree, 9), R, P(kOne, 4, 5), R}},
    {4, {R, R, P(kThree, 4), P(kFour, 7, 11), R, R}},
    {6, {R, P(kThree, 4), R, R, R, R}},
    {8, {R, R, R, R, P(kOne, 4), R}},
    {10, {R, P(kThree, 7), P(kThree, 4), R, R, P(kOne, 10, 11)}},
    {12, {R, R, R, R, P(kOne, 4, 5), R}},
    {14, {R, R, P(kThree, 4), P(kPlane, 7), R, R}},
    {20, {R, P(kAxis, 1), P(kAxis, 1, 1, 1), R, P(kAxis, 1, 1, 1), R}},
    {106, {R, R, R, R, R, R}},
    {24, {R, R, R, R, R, R}},
    {26, {R, R, R, R, P(kRepeated, 6), R}},
};

// Reals a form reads from its word on.
int32_t reals_read(Form f) {
  switch (f) {
    case kOne: case kRepeated: return 1;
    case kFour: return 4;
    case kPlane: case kTurnedPlane: return 9;
    default: return 3;
  }
}

// Form 8: every item's value groups hold the value within 1e-12. Items
// from word 4 (count in the second int of word 3): an item word (half 1 its
// length, half 2 its group count), then groups of a header word (half 1 its
// length) and a real. Answers 0, 186 for a differing value or 27 for a
// list that leaves its record.
int32_t repeated(const double* record, int32_t words, double value) {
  const int32_t items = kov::load<int32_t>(record, 8 * 2 + 4);
  int32_t w = 4;
  for (int32_t i = 1; i <= items; ++i) {
    if (w > words) return 27;
    const int32_t length = half(record, w, 1), groups = half(record, w, 2);
    int32_t g = w + 1;
    for (int32_t k = 1; k <= groups; ++k) {
      if (g + 1 > words) return 27;
      if (std::fabs(record[g] - value) > 1e-12) return 186;
      const int32_t step = half(record, g, 1);
      if (step < 1) return 27;
      g += step;
    }
    if (length < 1) return 27;
    w += length;
  }
  return 0;
}

}  // namespace

int32_t soclp2(const int32_t* node, const int32_t* record_kind, const int32_t* parameter, const int32_t* component,
               double* value, int32_t* status) {
  *status = 0;
  auto fail = [&](int32_t code, int32_t step) { return kov::fail(status, code, code + 1000 * step, kSoclp2); };
  if (*parameter < 0 || *parameter > 5) return fail(27, 1);
  if (*record_kind != kDataRecord && *record_kind != kSavedDataRecord) return fail(186, 7);
  int32_t type = 0, kind = 0;
  lectyp(node, &type, &kind);
  if (type != kSolidNode) return fail(27, 2);
  const KindRow* row = nullptr;
  for (const KindRow& r : kRows)
    if (r.kind == kind) row = &r;
  if (row == nullptr) return fail(186, 3);
  if (*component < 1 || *component > 4) return fail(186, 4);
  const Parameter& p = row->p[*parameter];
  const int32_t w = p.form == kNone ? 0 : p.words[*component - 1];
  if (w == 0) return fail(186, 5);
  double out[4] = {0, 0, 0, 0};
  if (p.form == kAxis) {
    if (*parameter == 2) out[*component - 1] = 1.0;
    std::memcpy(value, out, 3 * sizeof(double));
    return 0;
  }
  int32_t address = 0, words = 0;
  // The value must lie inside the record (a plane turned over also reads
  // the word before it).
  if (adres1(node, record_kind, &address, &words) == 1) return fail(186, 6);
  const bool length_and_real = p.form == kLength && *component == 4;
  if (w - 1 + (length_and_real ? 1 : reals_read(p.form)) > words) return fail(186, 6);
  const double* record = record_at(address);
  const double* at = record + (w - 1);
  const int32_t three = 3;
  int32_t n = 3;
  switch (p.form) {
    case kThree:
      std::memcpy(out, at, 3 * sizeof(double));
      break;
    case kOne:
    case kRepeated:
      out[0] = *at;
      n = 1;
      break;
    case kFour:
      std::memcpy(out, at, 4 * sizeof(double));
      n = 4;
      break;
    case kPlane:
    case kTurnedPlane:
      eqcarp(at, &out[0], &out[1], &out[2], &out[3]);
      if (p.form == kTurnedPlane && half(record, w - 1, 3) < 0)
        for (double& x : out) x = -x;
      n = 4;
      break;
    case kUnit:
      std::memcpy(out, at, 3 * sizeof(double));
      devor(out, &three);
      break;
    case kLength:
      out[0] = length_and_real ? *at : std::sqrt(vor(at, &three));
      n = 1;
      break;
    default:
      break;
  }
  if (p.form == kRepeated) {
    if (const int32_t bad = repeated(record, words, out[0])) return fail(bad, 8);
  }
  if (kind == 12 && *parameter == 4 && *component == 1) out[0] = -out[0];
  std::memcpy(value, out, static_cast<size_t>(n) * sizeof(double));
  return 0;
}

int32_t soclpt(const int32_t* node, const int32_t* parameter, const int32_t* component, double* value,
               int32_t* status) {
  const int32_t kind = kDataRecord;
  if (soclp2(node, &kind, parameter, component, value, status) == 1)
    return kov::solidtree::fail_named(status, *status, *status + 1000, kSoclpt);
  return 0;
}

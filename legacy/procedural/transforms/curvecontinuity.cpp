// Continuity breaks of a curve entity found and, on request, repaired
// (gscbcv): a rational B-spline curve loses one multiplicity at each
// interior knot of full multiplicity, the two control points beside it
// merged into their midpoint; a type-3 curve is checked and corrected
// through its piecewise polynomial form.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kov/gmacer.h"
#include "kov/sharedwords.h"
#include "geomoves.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovtransforms.h"
#include "interface.h"

namespace {

constexpr char kName[] = "GSCBCV  ";
// Work tables beyond this many words are refused as the host's allocator
// would refuse them.
constexpr int64_t kMaxWords = int64_t{1} << 26;

// Breaks of a spline's knot sequence: counts holds C(1) .. C(m) (C(0) = 0);
// every interior knot whose multiplicity is the order o = degree + 1 loses
// one, the control points on either side merged and the later ones moved
// down, their weights scaled so the curve's later pieces keep their shape.
// Points are three reals each, 1-based in the comments as in the counts.
bool repair_breaks(int32_t degree, int32_t m, std::vector<int32_t>& counts, int32_t* n, double* points,
                   double* weights) {
  if (m <= 2) return false;
  const int32_t o = degree + 1;
  auto c = [&](int32_t j) { return j == 0 ? 0 : counts[static_cast<std::size_t>(j - 1)]; };
  int32_t s = m + 1;
  for (int32_t j = 1; j <= m; ++j)
    if (c(j) >= o) {
      s = j + 1;
      break;
    }
  int32_t e = 0;
  for (int32_t j = m; j >= 1; --j)
    if (c(m) - c(j - 1) >= o) {
      e = j;
      break;
    }
  bool broken = false;
  for (int32_t j = s; j <= e - 1; ++j) {
    if (c(j) - c(j - 1) != o) continue;
    broken = true;
    const int32_t q = c(j) - degree - 1;  // points q and q + 1 lie on either side
    if (q < 1 || q + 1 > *n) continue;
    double* pq = points + 3 * (q - 1);
    const double r = weights[q - 1] / weights[q];
    for (int k = 0; k < 3; ++k) pq[k] = (pq[k] + pq[3 + k]) * 0.5;
    for (int32_t l = q + 1; l <= *n - 1; ++l) {
      std::memcpy(points + 3 * (l - 1), points + 3 * l, 3 * sizeof(double));
      weights[l - 1] = r * weights[l];
    }
    for (int32_t i = j; i <= m; ++i) counts[static_cast<std::size_t>(i - 1)] -= 1;
    *n -= 1;
  }
  return broken;
}

// A rational B-spline curve (type 46): read, repaired, written back when
// asked. Answers the status of the failing step, 0 otherwise.
int32_t spline_curve(const int32_t* context, const int32_t* entity, const int32_t* option, int32_t* answer) {
  int32_t st = 0;
  int32_t count = 0, n = 0, word = 0, degree = 0, m = 0, s = 0;
  const int32_t one = 1, zero = 0;
  if (gslnbc(context, entity, &count, &n, &word, &degree, &m, &s, &st) != 0) return st;
  const int64_t knots = static_cast<int64_t>(n) + degree + 1;
  if (n < 0 || degree < 0 || m < 0 || m > knots || 4 * static_cast<int64_t>(n) > kMaxWords || knots > kMaxWords)
    return 36;
  std::vector<double> table(static_cast<std::size_t>(4 * n), 0.0);
  std::vector<double> values(static_cast<std::size_t>(knots), 0.0);
  std::vector<int32_t> counts(static_cast<std::size_t>(knots), 0);
  // The counts travel as 4-byte integers two to a real word.
  std::vector<double> packed(static_cast<std::size_t>((knots + 1) / 2), 0.0);
  double* points = table.data();
  double* weights = points + 3 * n;
  int32_t w1 = 0, w2 = 0, unused = 0;
  if (girnbc(context, entity, &one, &n, points, &word, weights, &degree, &m, &unused, packed.data(), values.data(),
             &w1, &w2, &st) != 0)
    return st;
  std::memcpy(counts.data(), packed.data(), static_cast<std::size_t>(m) * sizeof(int32_t));
  if (!repair_breaks(degree, m, counts, &n, points, weights)) return 0;
  *answer = 1;
  if (*option != 1) return 0;
  std::memcpy(packed.data(), counts.data(), static_cast<std::size_t>(m) * sizeof(int32_t));
  // The writer answers in the routine's own answer whether the curve it
  // wrote differs from the one the element held.
  if (gcwnbc(context, &one, &n, points, &word, weights, &degree, &m, &zero, &one, packed.data(),
             values.data(), &w1, &w2, entity, answer, &st) != 0)
    return st;
  return 0;
}

// The description record `kind` of an element copied into `to` (at most
// `room` words); its length in words, or -1 when it has none.
int32_t copy_record(int32_t element, int32_t kind, double* to, int32_t room) {
  int32_t address = 0, length = 0;
  if (adres1(&element, &kind, &address, &length) != 0 || length < 0) return -1;
  const int32_t words = std::min(length, room);
  if (words > 0) std::memcpy(to, kov::shw::record(address), static_cast<std::size_t>(words) * sizeof(double));
  return words;
}

// A type-3 curve: its linked element's description turned into a
// piecewise polynomial record, checked piece by piece and, when asked,
// corrected and stored.
int32_t polynomial_curve(const int32_t* context, const int32_t* entity, int32_t type, int32_t subtype,
                         const int32_t* option, int32_t* answer) {
  int32_t st = 0, size = 0;
  if (girsiz(context, entity, &size, &st) != 0) return st;
  const int64_t words = 3 * static_cast<int64_t>(size) + 104;
  if (size < 0 || words > kMaxWords) return 36;
  std::vector<double> table(static_cast<std::size_t>(words), 0.0);
  int32_t element = 0;
  if (giucnz(entity, &element, &st) != 0) return st;
  const int32_t p[3] = {*entity, type, subtype};
  kov::gm::int_params(3, p);
  const int32_t code = 122, zero = 0;
  int32_t linked = 0;
  if (lecchn(&code, &element, &zero, &linked) != 0 || linked == 0) return 27;
  // Three reserved reals (description record 3), then record 2, then the
  // converted record and the corrected one.
  double* three = table.data();
  double* rec2 = three + 3;
  const int32_t len2 = copy_record(linked, 2, rec2, size);
  if (len2 < 0) return 27;
  if (copy_record(linked, 3, three, 3) < 0) return 27;
  double* record = rec2 + size;
  double converted[3] = {0, 0, 0};
  if (nbcrel(rec2, three, record, converted, &st) != 0) return st;
  int16_t header[2];
  std::memcpy(header, record, sizeof header);
  const int32_t pieces = std::max<int32_t>(header[0], 0);
  const int32_t dimension = header[1] == 111 ? 3 : 2;
  std::vector<int32_t> results(static_cast<std::size_t>(pieces) + 1, 0);
  int32_t flag = 0;
  int32_t error = 0;
  voirc0(record, &dimension, &flag, results.data(), &error);
  kov::gm::set(kov::gm::kErrorWord, error);
  if (error != 0) return 1997;
  if (flag != 0) *answer = 1;
  if (*option == 0 || *answer != 1) return 0;
  double* corrected = record + size;
  const int32_t one = 1, two = 2;
  int16_t flags[2] = {0, 0};
  error = 0;
  cocote(record, corrected, table.data(), &one, &two, &two, flags, &error);
  kov::gm::set(kov::gm::kErrorWord, error);
  if (error != 0) return 1997;
  int32_t work = 0, kind = 0;
  if (ysrtyp(entity, &one, &work, &kind, &st) != 0) return st;
  if (kind == 1 && ymmele(&work, corrected, converted, entity, &st) != 0) return st;
  return 0;
}

}  // namespace

int32_t gscbcv(const int32_t* context, const int32_t* entity, const int32_t* option, int32_t* answer,
               int32_t* status) {
  giuope();
  kov::gm::open(kName);
  *status = 0;
  *answer = 0;
  if (giuchg(context, status) != 0) return kov::trf::finish_call(status, kName);
  const bool temporary = kov::trf::take_temporary_flag();
  int32_t state = 0, refused = 0;
  const int32_t ws = kov::shw::workspace_word();
  giutws(&ws, &state, &refused);
  if (state == 2) {
    kov::gm::int_params(1, &state);
    *status = 2001;
    return kov::trf::finish_call(status, kName);
  }
  int32_t type = 0, subtype = 0;
  const int32_t remembered = temporary ? 1 : 0;
  if (girtps(context, entity, &type, &subtype, &remembered, status) != 0)
    return kov::trf::finish_call(status, kName);
  if (type == 46)
    *status = spline_curve(context, entity, option, answer);
  else if (type == 3)
    *status = polynomial_curve(context, entity, type, subtype, option, answer);
  return kov::trf::finish_call(status, kName);
}

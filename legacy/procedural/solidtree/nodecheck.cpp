// Check of a node's data record against the current tolerances before and
// after its generation: degenerate or contradictory primitive parameters
// give a code that becomes the generation status.
#include <cmath>
#include <cstring>

#include "kov/fail.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxgutil.h"
#include "kovmaths_core.h"
#include "kovsolidtree.h"
#include "records_layout.h"

namespace {

using namespace kov::st;

constexpr const char* kSoldat = "SOLDAT  ";

// Tolerance k (1 to 5) of the current set.
double tolerance(int32_t k) { return kov::shw::tolerance(k); }

// The words a kind's check reads; 0 for the kinds not checked.
int32_t words_read(int32_t kind) {
  switch (kind) {
    case 3: return 16;
    case 4: return 17;
    case 5: return 6;
    case 6: return 10;
    case 7: return 12;
    case 9: return 11;
    case 10: return 11;
    case 12: return 5;
    case 14: return 15;
    default: return 0;
  }
}

bool yes(int32_t logical) { return kov::is_true(logical); }

// The code of the first check that fails, 0 when the data pass. r(w) is
// word w of the record.
int32_t check(int32_t kind, const double* record) {
  auto r = [&](int32_t w) { return record[w - 1]; };
  auto v = [&](int32_t w) { return record + (w - 1); };
  const int32_t three = 3;
  const double t1 = tolerance(1), t2 = tolerance(2), t3 = tolerance(3), t4 = tolerance(4), t5 = tolerance(5);
  const double d = t1 * t1 * 0.999999999999;
  switch (kind) {
    case 3: {
      const double la = vor(v(7), &three), lb = vor(v(10), &three), lc = vor(v(13), &three);
      if (la < d || lb < d || lc < d) return 286;
      if (yes(coplln(v(7), v(10), v(13)))) return 286;
      const double radius = r(16);
      const double largest = std::fmax(la, std::fmax(lb, lc)), smallest = std::fmin(la, std::fmin(lb, lc));
      if (radius > t1 && 2.0 * radius + std::sqrt(largest) >= t3) return 303;
      if (radius < 0.0 && radius * radius - 0.25 * smallest >= -t4) return 303;
      return 0;
    }
    case 4: {
      if (yes(colln(v(7), v(11)))) {
        const double x = std::fabs(r(10) - prosca(v(7), v(11)) * r(14));
        if (x < t2) return 289;
        if (x > t3) return 303;
      }
      if (yes(orthln(v(4), v(7))) || yes(orthln(v(4), v(11)))) return 296;
      if (yes(orthln(v(4), v(15)))) return 300;
      return 0;
    }
    case 5:
    case 7: {
      if (r(6) - r(5) >= -t2) return 292;
      if (kind == 5) return 0;
      const double dist = cadis(v(7), v(10), &three);
      if (dist < t4) return 286;
      if (dist > 3.0 * t3 * t3) return 339;
      return 0;
    }
    case 6:
      return std::fabs(prosca(v(7), v(4)) + r(10)) < t2 ? 286 : 0;
    case 9:
      if (r(4) < t2 && r(5) < t2) return 292;
      return cadis(v(6), v(9), &three) < t4 ? 286 : 0;
    case 10:
      return r(11) - r(10) < t5 ? 290 : 0;
    case 12:
      return std::fabs(r(4) + r(5)) <= t1 ? 291 : 0;
    case 14: {
      double normal[3], distance = 0.0;
      provec(v(7), normal, &distance);
      return yes(orthln(normal, v(4))) ? 300 : 0;
    }
    default:
      return 0;
  }
}

}  // namespace

int32_t soldat(const int32_t* node, int32_t* code, int32_t* status) {
  *status = 0;
  int32_t type = 0, kind = 0;
  lectyp(node, &type, &kind);
  if (kind == kKindSort) return 0;
  int32_t address = 0, length = 0;
  if (adres1(node, &kDataRecord, &address, &length) == 1) {
    kov::fail(status, 202, 202 + 10000 * 1, kSoldat);
    return 0;
  }
  double* record = record_at(address);
  // A record too short for the words its kind's check reads is refused
  // rather than read past its end.
  if (length < 1 || length < words_read(kind)) {
    kov::fail(status, 202, 202 + 10000 * 2, kSoldat);
    return 0;
  }
  const uint32_t visual = kov::load<uint32_t>(record, 4);
  if ((visual & 0xC1u) == 0) kov::store<uint32_t>(record, 4, visual | 0x41u);
  const int32_t found = check(kind, record);
  if (found != 0) *code = found;
  return 0;
}

int32_t coplln(const double* a, const double* b, const double* c) {
  const double t4 = tolerance(4), t5 = tolerance(5);
  double m[3][3];
  std::memcpy(m[0], a, sizeof m[0]);
  std::memcpy(m[1], b, sizeof m[1]);
  std::memcpy(m[2], c, sizeof m[2]);
  const int32_t three = 3;
  for (auto& row : m) {
    const double l = vor(row, &three);
    if (l < t4) return kov::kTrue;
    const double n = std::sqrt(l);
    for (double& x : row) x /= n;
  }
  double w[3];
  parvis(m[0], m[1], w, &three);
  const double lw = vor(w, &three);
  if (lw < t5) return kov::kTrue;
  const double n = std::sqrt(lw);
  for (double& x : w) x /= n;
  return std::fabs(prosca(w, m[2])) > t5 ? kov::kFalse : kov::kTrue;
}

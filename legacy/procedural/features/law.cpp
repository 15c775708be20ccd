// The fillet law of a pass: the radius entries of the range read from
// table C of the edge-set record, kept sorted along the chain, tested for
// a constant value within the length tolerance, and turned into the law
// record by the geometry library.
#include "law.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "features_internal.h"
#include "fillet_common.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovtopology.h"

namespace kov::feat {

namespace {

// The law is chosen from the spread of the values. fillet_law picks the entries of the range out
// of table C through TableC, tracks their extremes while reading, and files each one in Entries by
// its place along the chain. If the values vary, coinciding entries are merged and plain arrays go
// to isgofv; otherwise the mean values go to isgoch or isgofc, or the fixed tritangent record is
// written. Both tables lie in the work area data and are reached through descriptors inside the
// record. Entries starts out on the shared g_static, so two filled instances cannot live at the
// same time.
constexpr double kKeyTolerance = 1e-15;
constexpr int32_t kStatic = 30, kSpare = 50;
constexpr int32_t kInconsistent = 23, kNoEntry = 89, kMalformed = 14;

// One radius entry of the range.
struct Entry {
  double parameter, radius, second, third, real_attribute;
  int32_t position, first_attribute, second_attribute, type;
  // Place along the chain as one number: position 2 at parameter 0.5 gives 2.5. The end of
  // position 1 (1 + 1.0) and the start of position 2 (2 + 0.0) both give 2, so entries at a shared
  // vertex coincide.
  double key() const { return position + parameter; }
};

// Table C: nine arrays of M entries (reals one an element, integers two),
// in the order position, radius, type, second, third, attribute 1,
// attribute 2, real attribute, edge position.
struct TableC {
  const int32_t* d;
  int32_t m;
  // One-based word where an array begins, found by adding up the arrays before it; integer arrays
  // are rounded up to whole 8-byte words. With m = 3 the type array (2) starts at word 7 and takes
  // 2 words, so array 3 starts at 9.
  int32_t start(int32_t array) const {
    static const bool real[9] = {true, true, false, true, true, false, false, true, false};
    int32_t s = 1;
    for (int32_t a = 0; a < array; ++a) s += real[a] ? m : (m + 1) / 2;
    return s;
  }
  double real(int32_t array, int32_t k) const {
    return kov::load<double>(data, 8u * static_cast<std::size_t>(d[wt::kPosition] + start(array) - 1 + k - 1));
  }
  int32_t integer(int32_t array, int32_t k) const {
    return kov::load<int32_t>(data, 8u * static_cast<std::size_t>(d[wt::kPosition] + start(array) - 1) +
                                        4u * static_cast<std::size_t>(k - 1));
  }
};

// The integer array j (1, 2) of table B from position lo.
const int32_t* b_array(const int32_t* record, int32_t j, int32_t lo, int32_t* scratch, int32_t npos) {
  // Table B's descriptor begins at word 9 of the record and record[2] is its element count; 5
  // elements take 3 words an array. scratch must hold npos integers.
  const int32_t* d = record + 9;
  const int32_t per = (record[2] + 1) / 2;
  for (int32_t k = 0; k < npos; ++k)
    scratch[k] = kov::load<int32_t>(data, 8u * static_cast<std::size_t>(d[wt::kPosition] + (j - 1) * per) +
                                              4u * static_cast<std::size_t>(lo + k - 1));
  return scratch;
}

// The sorted entries: 30 in static storage, then a work table beside it.
Entry g_static[kStatic];

struct Entries {
  // The descriptor starts with no handle and the static capacity of 30; the last word is minus the
  // size of an entry in bytes.
  int32_t d[5] = {0, 0, kStatic, 0, -static_cast<int32_t>(sizeof(Entry))};
  Entries() = default;
  // A copy would carry the same handle, and both destructors would free it.
  Entries(const Entries&) = delete;
  Entries& operator=(const Entries&) = delete;
  ~Entries() {
    if (d[wt::kHandle] != 0) detes(&d[wt::kHandle]);
  }
  int32_t count() const { return d[wt::kCount]; }
  Entry get(int32_t i) const {
    Entry e;
    std::memcpy(&e, kov::byte_at(g_static, static_cast<std::ptrdiff_t>(sizeof(Entry)) * (d[wt::kPosition] + i - 1)), sizeof e);
    return e;
  }
  void set(int32_t i, const Entry& e) {
    std::memcpy(kov::byte_at(g_static, static_cast<std::ptrdiff_t>(sizeof(Entry)) * (d[wt::kPosition] + i - 1)), &e, sizeof e);
  }
  // Must succeed for count() + 1 before insert, which does not check the capacity itself. The 31st
  // entry is the first to ask for a work table, with 50 entries to spare.
  bool room(int32_t n, int32_t* status) {
    if (n <= d[wt::kCapacity]) return true;
    const int32_t spare = kSpare;
    return !kov::is_true(sorall(g_static, d, &n, &spare, status));
  }
  // Inserted before the first entry whose key is not below its own.
  void insert(const Entry& e) {
    const int32_t n = count();
    int32_t at = n + 1;
    for (int32_t i = 1; i <= n; ++i)
      if (get(i).key() >= e.key()) {
        at = i;
        break;
      }
    // Shifting runs from the last entry down, so no entry is overwritten before it has been moved.
    for (int32_t i = n; i >= at; --i) set(i + 1, get(i));
    set(at, e);
    d[wt::kCount] = n + 1;
  }
  void remove(int32_t at) {
    for (int32_t i = at; i < count(); ++i) set(i, get(i + 1));
    --d[wt::kCount];
  }
};

}  // namespace

int32_t fillet_law(const LawPass& pass, const int32_t* record, int32_t* law, int32_t* status) {
  *status = 0;
  const double length = tolerance(2), largest = tolerance(3);
  // Families 2 and 3 get no positions, which also skips the reading loop below.
  const int32_t npos = pass.family == 1 || pass.family == 4 ? pass.hi - pass.lo + 1 : 0;
  Entries entries;
  double rmin = largest, rmax = 0.0, smin = largest, smax = 0.0, tmin = largest, tmax = 0.0;
  const TableC c{record + 14, record[3]};
  int32_t previous_type = 0;
  for (int32_t k = 1; k <= c.m && npos > 0; ++k) {
    const int32_t edge_position = c.integer(8, k);
    if (edge_position < pass.lo || edge_position > pass.hi) continue;
    if (!entries.room(entries.count() + 1, status)) return 16;
    Entry e{c.real(0, k), c.real(1, k), c.real(3, k), c.real(4, k), c.real(7, k), edge_position - pass.lo + 1,
            c.integer(5, k), c.integer(6, k), c.integer(2, k)};
    rmin = std::min(rmin, e.radius), rmax = std::max(rmax, e.radius);
    smin = std::min(smin, e.second), smax = std::max(smax, e.second);
    tmin = std::min(tmin, e.third), tmax = std::max(tmax, e.third);
    // The first entry has no predecessor to compare with. The comma sets the status first and then
    // returns the step, here 59, as in the other failing returns.
    if (pass.family == 4 && entries.count() > 0 && e.type != previous_type) return *status = kMalformed, 59;
    previous_type = e.type;
    entries.insert(e);
  }
  if (entries.count() == 0 && (pass.family == 1 || pass.family == 4)) return *status = kNoEntry, 20;
  if (pass.family == 3) rmin = rmax = 0.0;
  // No entry was read for this family, so the descriptor's radius replaces the starting extremes
  // and comes out unchanged as the mean below.
  if (pass.family == 2) rmin = rmax = pass.radius;
  // A chamfer is judged on its second and third values separately, the others on the radius. With
  // a tolerance of 0.01, radii 5.000 and 5.008 count as constant and give 5.004.
  const bool constant = pass.family == 4 ? smax - smin <= length && tmax - tmin <= length : rmax - rmin <= length;
  // The failures above return before this and leave the caller's law untouched.
  std::fill(law, law + kLawWords, 0);
  if (!constant) {
    if (pass.level != 1) trace(-2001, "OPFIXC_ANCIEN_FILLET;");
    const int32_t initial = entries.count();
    for (int32_t i = 1; i <= initial && i < entries.count(); ++i) {
      const Entry a = entries.get(i), b = entries.get(i + 1);
      if (std::fabs(b.key() - a.key()) >= kKeyTolerance) continue;
      // Two entries at one place must agree on the radius, otherwise the law would have a jump
      // there.
      if (std::fabs(b.radius - a.radius) >= length) return *status = kInconsistent, 40;
      // insert puts a later entry before an equal one, so removing the lower of the two keeps the
      // one read first.
      entries.remove(i);
    }
    const int32_t n = entries.count();
    // On a closed chain the start of position 1 and the end of position npos are the same point,
    // so the last entry is dropped once its radius is found to agree. Requiring more than two
    // entries leaves at least two.
    if (pass.closed == 1 && n > 2) {
      const Entry first = entries.get(1), last = entries.get(n);
      if (first.position == 1 && std::fabs(first.parameter) <= kKeyTolerance && last.position == npos &&
          std::fabs(last.parameter - 1.0) <= kKeyTolerance) {
        if (std::fabs(last.radius - first.radius) >= length) return *status = kInconsistent, 41;
        entries.remove(n);
      }
    }
    const int32_t count = entries.count();
    std::vector<int32_t> positions, attributes;
    std::vector<double> parameters, radii, reals;
    int32_t kind = 1;
    for (int32_t i = 1; i <= count; ++i) {
      const Entry e = entries.get(i);
      positions.push_back(e.position), attributes.push_back(e.second_attribute);
      parameters.push_back(e.parameter), radii.push_back(e.radius), reals.push_back(e.real_attribute);
      if (e.first_attribute == 2) kind = 2;
    }
    std::vector<int32_t> b1(static_cast<std::size_t>(std::max(npos, 1))), b2(b1.size());
    b_array(record, 1, pass.lo, b1.data(), npos);
    b_array(record, 2, pass.lo, b2.data(), npos);
    // The library's own status stays local; the caller gets 23 for any failure here.
    int32_t st = 0;
    if (isgofv(&npos, b1.data(), b2.data(), &pass.closed, &count, positions.data(), parameters.data(), radii.data(),
               &kind, attributes.data(), reals.data(), law, &st) != 0)
      return *status = kInconsistent, 29;
    return 0;
  }
  if (pass.family == 4) {
    int32_t code = 0;
    double a = 0.0, b = 0.0;
    const double second = (smin + smax) / 2, third = (tmin + tmax) / 2;
    // Mixed types were refused while reading, so the last type stands for all entries. Type 3
    // passes the two mean values in the opposite order from types 22 and 30.
    if (previous_type == 22 || previous_type == 30) code = previous_type == 22 ? 31 : 32, a = second, b = third;
    else if (previous_type == 3) code = 33, a = third, b = second;
    else return *status = kMalformed, 51;
    std::vector<int32_t> b1(static_cast<std::size_t>(std::max(npos, 1))), b2(b1.size());
    b_array(record, 1, pass.lo, b1.data(), npos);
    b_array(record, 2, pass.lo, b2.data(), npos);
    if (isgoch(&npos, b1.data(), b2.data(), &pass.closed, &code, &a, &b, law, status) != 0) return 52;
    return 0;
  }
  if (pass.family == 3) {
    law[0] = 5, law[1] = 0;
    return 0;
  }
  const double r = (rmin + rmax) / 2;
  int32_t st = 0;
  if (isgofc(&r, law, &st) != 0) return *status = kInconsistent, 28;
  return 0;
}

}  // namespace kov::feat

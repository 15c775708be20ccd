// The fillet set-up: the operation descriptor turned into the edge-set
// records (kov/edgeset.h) and face tables the passes work on, the points of
// a variable radius placed on their edge chain, and the edge-set record
// brought up to date after a pass with the next group chosen.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "features_internal.h"
#include "kov/edgeset.h"
#include "kov/fail.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovfeatures.h"
#include "kovlxmaths.h"
#include "kovtopology.h"

using namespace kov::feat;
using kov::edgeset::EdgeSetImage;

namespace {

// Builds two edge-set records from the blocks of one descriptor, then keeps such a record usable
// between passes. arfini goes over the blocks twice, first for auxiliary lists, then for
// operations, and hands each edge list to the library through register_group; for a variable
// radius it asks sofcb5 which edge of the chain a relative position falls on. opfmja splits groups
// around dead edges with record_ends, registers the ends of the runs and picks the next live
// group. Group numbers and table positions are 1-based, and g_point_mode carries over from one
// arfini call to the next.
constexpr int32_t kMalformed = 14, kNoElement = 27, kNoRecord = 202, kBadMode = 89, kInconsistent = 161;
constexpr int32_t kGroupTag = 3, kOperationTag = 1, kAuxiliaryTag = 6;
constexpr int32_t kMaxChain = 10;

int32_t blocks_of(const double* items) { return kov::load<int32_t>(items, 0); }

// The arguments of a registration that do not change between calls.
struct Registration {
  int32_t flag = 1, chamfer = 0, point_mode = 1, attribute = 0, group = 0, option = 2;
  double radius = 0.0, first = 0.0, second = 0.0, extra = 0.0;
};

int32_t register_group(const int32_t* edges, int32_t n, const Registration& r, int32_t* rec, int32_t* status) {
  int32_t word = 0, a1 = 0, a2 = 0;
  const int32_t kind = kov::topo::kRegister;
  return istfse(edges, &n, &r.flag, &r.radius, &r.chamfer, &r.first, &r.second, &r.point_mode, &r.attribute,
                &r.extra, &r.group, &r.option, &kind, &rec[1], &rec[2], &rec[3], rec + kov::edgeset::kTableA,
                rec + kov::edgeset::kTableB, rec + kov::edgeset::kTableC, &word, &a1, &a2, status);
}

// Zeroing wipes the three table descriptors too, so their kind word has to be written afterwards.
void clear_record(int32_t* rec) {
  std::fill(rec, rec + kov::edgeset::kWords, 0);
  for (int t : {kov::edgeset::kTableA, kov::edgeset::kTableB, kov::edgeset::kTableC})
    rec[t + wt::kKind] = kov::edgeset::kItemKind;
}

// The point mode an auxiliary list is registered with: what the last
// operation block of an earlier set-up left (0 before any).
int32_t g_point_mode = 0;

}  // namespace

// The answers are reset first, so a refusal leaves no radius or edges of an earlier call behind.
// The number traced with a refusal is the code plus 1000 times the step: mixed families, code 14
// at step 11, give 11014.
int32_t arfini(const double* items, const int32_t* journal, int32_t* family, int32_t* operation, int32_t* auxiliary,
               void* t1base, int32_t* t1, void* t2base, int32_t* t2, void* t3base, int32_t* t3, double* radius,
               int32_t* group_out, int32_t* status) {
  *status = 0;
  *family = 0;
  *radius = 0.0;
  *group_out = 0;
  clear_record(operation);
  clear_record(auxiliary);
  for (int32_t* t : {t1, t2, t3}) reset_table(t, wt::kIntegers);
  auto refuse = [&](int32_t step, int32_t code) { return kov::fail(status, code, code + 1000 * step, "ARFINI  "); };
  const int32_t nblocks = blocks_of(items);
  OwnTable ints(wt::kIntegers), values(wt::kItems);
  auto read = [&](int32_t block, int32_t tag) {
    return lecblcf(items, &block, &tag, data, ints.d, data, values.d, status);
  };
  // Auxiliary blocks: a group record of no value, with an auxiliary list.
  int32_t aux_blocks = 0;
  for (int32_t b = 1; b <= nblocks; ++b) {
    if (read(b, kGroupTag) != 0) return refuse(1, *status);
    // The number of integers in the group record tells the blocks apart: 0 is an auxiliary block,
    // 1 an operation block left for the second pass, anything else is malformed.
    if (ints.count() != 0 && ints.count() != 1) return refuse(4, kMalformed);
    if (ints.count() == 1) continue;
    // Counted before the list is read, so a block with an empty list still uses up a number. If
    // three blocks hold 1, 0 and 0 group values, the third registers as group 2 whether or not the
    // second had edges.
    ++aux_blocks;
    if (read(b, kAuxiliaryTag) != 0) return refuse(2, *status);
    if (ints.count() < 0) return refuse(3, kMalformed);
    if (ints.count() == 0) continue;
    const std::vector<int32_t> list = ints_of(ints);
    const int32_t n = ints.count(), none = 0;
    int32_t answer = 0;
    OwnTable edges(wt::kIntegers);
    if (istfre(journal, list.data(), &n, &answer, &none, data, edges.d, status) != 0) return refuse(14, *status);
    if (edges.count() == 0) continue;
    Registration r;
    r.radius = 1.0, r.point_mode = g_point_mode, r.group = aux_blocks, r.option = 2;
    if (register_group(ints_of(edges).data(), edges.count(), r, auxiliary, status) != 0) return refuse(12, *status);
    OwnTable marked(wt::kIntegers);
    if (getrol(auxiliary, data, marked.d, status) != 0) return refuse(13, *status);
    const int32_t code = kov::topo::kStateCode, six = 6;
    for (int32_t k = 1; k <= marked.count(); ++k) {
      const int32_t e = int_at(data, marked.d, k);
      if (istear(&code, &e, &six, status) != 0) return refuse(21, *status);
    }
  }
  // Operation blocks: a group record of one value, the group number.
  for (int32_t b = 1; b <= nblocks; ++b) {
    if (read(b, kGroupTag) != 0) return refuse(1, *status);
    if (ints.count() != 1) continue;
    const int32_t group = int_at(data, ints.d, 1);
    if (read(b, kOperationTag) != 0) return refuse(5, *status);
    if (ints.count() < 1 || values.count() < 0) return refuse(6, kMalformed);
    const int32_t code = int_at(data, ints.d, 1), option_word = int_at(data, ints.d, 2);
    const int32_t nvalues = values.count();
    // Only code 105 may come without values. No other code shares its family, so *radius is still
    // 0 when its edges are registered.
    if (code != 105 && nvalues == 0) return refuse(10, kMalformed);
    const int32_t point_mode = code == 102 ? int_at(data, ints.d, 3) : 1;
    g_point_mode = point_mode;
    int32_t f = 0, g = 0;
    // A descriptor may mix codes of one family only: 100 followed by 102 is accepted, 100 followed
    // by 104 is refused below. Families 2 and 3 answer their group number, the others 0.
    switch (code) {
      case 100: case 101: case 102: f = 1; break;
      case 103: f = 2, g = group; break;
      case 105: f = 3, g = group; break;
      case 104: f = 4; break;
      default: return refuse(7, kMalformed);
    }
    if (*family != 0 && f != *family) return refuse(11, kMalformed);
    *family = f, *group_out = g;
    if (code == 100 || code == 101 || code == 103) *radius = item_at(data, values.d, 1);
    int32_t option = 0;
    if (option_word == 201) {
      option = 1;
    } else if (option_word != 202) {
      return refuse(8, kMalformed);
    }
    // The operation's values, kept before the table is read again.
    std::vector<double> v(static_cast<std::size_t>(nvalues) + 1, 0.0);
    for (int32_t k = 1; k <= nvalues; ++k) v[static_cast<std::size_t>(k - 1)] = item_at(data, values.d, k);
    for (int32_t* t : {t1, t2, t3}) t[wt::kCount] = 0;
    OwnTable edges(wt::kIntegers);
    int32_t list_kind = 0;
    if (lecopdt(items, journal, &f, &b, data, edges.d, t1base, t1, t2base, t2, t3base, t3, &list_kind, status) != 0)
      return refuse(9, *status);
    std::puts(" SOFITOP BOUCHONNE DANS ARFINI ");
    std::vector<int32_t> chain = ints_of(edges);
    const int32_t n = edges.count();
    // sofcb5 adds up lengths in the order of this list, so a chain of several edges goes through
    // istrdg in place before it is registered and measured.
    if (n > 1 && istrdg(&n, chain.data(), status) != 0) return refuse(24, *status);
    if (n == 0) continue;
    Registration r;
    r.group = group, r.option = option;
    if (code != 102) {
      if (code == 104) {
        // The first value is an integer kept in the leading four bytes of a double's slot, hence
        // the load instead of a conversion.
        r.chamfer = kov::load<int32_t>(&v[0], 0), r.first = v[1], r.second = v[2];
      } else {
        r.radius = *radius;
      }
      if (register_group(chain.data(), n, r, operation, status) != 0) return refuse(17, *status);
      continue;
    }
    // No single radius applies to the chain, so it is registered with flag 0 and radius 0; the
    // radii follow point by point through istfsv.
    r.flag = 0, r.point_mode = point_mode;
    if (register_group(chain.data(), n, r, operation, status) != 0) return refuse(18, *status);
    EdgeSetImage image;
    if (!image.load(operation)) return refuse(18, kMalformed);
    // Four values make a point: radius, position along the chain, an integer flag in a double's
    // slot, and one extra value. The division drops an incomplete tail, so 10 values give 2
    // points.
    const int32_t m = nvalues / 4, total = image.edges();
    for (int32_t p = 0; p < m; ++p) {
      const double rad = v[static_cast<std::size_t>(4 * p)], pos = v[static_cast<std::size_t>(4 * p + 1)];
      const int32_t flag = kov::load<int32_t>(&v[static_cast<std::size_t>(4 * p + 2)], 0);
      const double extra = v[static_cast<std::size_t>(4 * p + 3)];
      int32_t edge = 0;
      double parameter = 0.0;
      if (sofcb5(&n, chain.data(), &pos, &total, image.b[0].data(), image.b[1].data(), image.b[2].data(), &edge,
                 &parameter, status) != 0)
        return refuse(19, *status);
      const int32_t one = 1, zero = 0;
      const double none = 0.0;
      int32_t a1 = 0, a2 = 0;
      if (istfsv(&edge, &parameter, &one, &rad, &zero, &none, &none, &point_mode, &flag, &extra, &operation[1],
                 image.counts.data(), image.closed.data(), image.b[2].data(), operation + kov::edgeset::kTableC,
                 &operation[3], &a1, &a2, status) != 0)
        return refuse(20, *status);
    }
  }
  return 0;
}

// Turns a fraction of the chain's whole length into an edge and a parameter from 0 to 1 on it. b3
// holds the edges as the chain names them, b1 their identifiers, and the sign of b2 their
// direction. Lengths 2, 3 and 5 with position 0.4 give a target of 4, so the second edge at (4 -
// 2) / 3 = 0.667.
int32_t sofcb5(const int32_t* n, const int32_t* chain, const double* position, const int32_t* nb, const int32_t* b1,
               const int32_t* b2, const int32_t* b3, int32_t* edge, double* parameter, int32_t* status) {
  *status = 0;
  *edge = 0;
  *parameter = 0.0;
  auto refuse = [&](int32_t step, int32_t code) { return kov::fail(status, code, step, "SOFCB5  "); };
  // The first two steps set no status of their own; an empty or too long
  // chain and an edge that is not in the record are malformed requests.
  if (*n < 1 || *n > kMaxChain) return refuse(1, kMalformed);
  // Places are kept 1-based so that 0 can mean not found. The fixed size of these arrays is the
  // reason for the limit on the chain.
  int32_t at[kMaxChain] = {};
  double length[kMaxChain] = {}, total = 0.0;
  for (int32_t i = 0; i < *n; ++i) {
    for (int32_t k = 0; k < *nb; ++k)
      if (b3[k] == chain[i]) at[i] = k + 1;
    if (at[i] == 0) return refuse(2, kMalformed);
  }
  for (int32_t i = 0; i < *n; ++i) {
    int32_t element = 0, type = 0, subtype = 0, st = 0;
    if (giucnz(&b1[at[i] - 1], &element, &st) != 0) return refuse(3, kNoElement);
    lectyp(&element, &type, &subtype);
    bool known = false;
    if (type == 3) {
      const int32_t link = 122, cursor = 0;
      int32_t next = 0;
      if (lecchn(&link, &element, &cursor, &next) != 0) return refuse(4, kNoElement);
      int32_t lt = 0, ls = 0;
      lectyp(&next, &lt, &ls);
      if (lt == 247) {
        const int32_t item = 2;
        int32_t address = 0, words = 0;
        if (adres1(&next, &item, &address, &words) != 0 || words < 1) return refuse(5, kNoRecord);
        length[i] = kov::shw::record(address)[0];
        known = true;
      }
    }
    if (!known) {
      if (ysismp(&element, &length[i], &st) != 0) return refuse(6, st);
      // Written as a negation so that a NaN is refused along with zero and negative lengths; the
      // length is a divisor further on.
      if (!(length[i] > 0.0)) return refuse(7, kMalformed);
    }
    total += length[i];
  }
  // The first edge whose end lies at or beyond the position.
  double sum = 0.0;
  int32_t i = 0;
  // The last edge is not tested and takes whatever the others did not, even a position beyond 1.
  // Equality stops the walk: with lengths 2, 3 and 5, position 0.5 is parameter 1 on the second
  // edge, not 0 on the third.
  for (; i < *n - 1; ++i) {
    if (*position * total <= sum + length[i]) break;
    sum += length[i];
  }
  double t = (total * *position - sum) / length[i];
  // The edge runs against the chain, so 0.667 becomes 0.333. The clamp comes after this and so
  // holds for both directions.
  if (b2[at[i] - 1] < 0) t = 1.0 - t;
  *edge = chain[i];
  *parameter = std::clamp(t, 0.0, 1.0);
  return 0;
}

namespace {

// An end of a live run of a group after a pass: the journal edge and its
// end kind (1 first, 2 last, 3 both).
struct RunEnd {
  int32_t edge, kind, group;
};

// The ends of the live runs of every live group; a closed group with dead
// edges inside is turned to start at a dead edge, an open one split at its
// first dead edge after a live one, so that each run recorded holds live
// edges only (split at a later dead edge, the first part would keep a dead
// edge between live ones, which the choice of the next group refuses).
void record_ends(EdgeSetImage& s, std::vector<RunEnd>* ends) {
  // groups() is asked again at each turn because a split adds a group. New groups go in behind the
  // current one, so the numbers already written to ends stay right.
  for (int32_t g = 1; g <= s.groups(); ++g) {
    const std::size_t gi = static_cast<std::size_t>(g - 1);
    if (s.counts[gi] <= 0) continue;
    int32_t from = 0, to = 0;
    s.span(g, &from, &to);
    auto live = [&](int32_t p) { return s.b[2][static_cast<std::size_t>(p - 1)] > 0; };
    int32_t first = 0, last = 0, dead_inside = 0;
    bool dead_seen = false;
    for (int32_t p = from; p <= to; ++p) {
      if (live(p)) {
        if (first == 0) first = p;
        last = p;
      } else {
        dead_seen = true;
        if (first != 0 && dead_inside == 0) dead_inside = p;
      }
    }
    if (first == 0) continue;
    auto end_of = [&](int32_t a, int32_t b) {
      const int32_t ea = s.b[2][static_cast<std::size_t>(a - 1)], eb = s.b[2][static_cast<std::size_t>(b - 1)];
      if (a == b) {
        ends->push_back({ea, 3, g});
      } else {
        ends->push_back({ea, 1, g});
        ends->push_back({eb, 2, g});
      }
    };
    // No dead edge lies between live ones. Dead edges at either end may stay in the group, as the
    // run is recorded from the first live edge to the last, but a closed group that lost an edge
    // becomes open.
    if (dead_inside == 0 || dead_inside > last) {
      end_of(first, last);
      if (dead_seen) s.closed[gi] = 0;
      continue;
    }
    // Only with both ends live does the run cross the start of the group. Edges 5 0 7 turn into 0
    // 7 5 and give one run from 7 to 5 instead of two.
    if (s.closed[gi] == 1 && live(from) && live(to)) {
      // Turn the group to start at its dead edge: the run wraps round.
      const int32_t shift = dead_inside - from, n = to - from + 1;
      for (auto& a : s.b)
        std::rotate(a.begin() + (from - 1), a.begin() + (dead_inside - 1), a.begin() + to);
      // Entries name edges by position and must turn with them: with from 1, shift 1 and n 3,
      // position 1 becomes 3 and position 2 becomes 1. Adding n is needed because % keeps the sign
      // of a negative operand.
      for (auto& e : s.entries)
        if (e.edge >= from && e.edge <= to) e.edge = from + ((e.edge - from - shift) % n + n) % n;
      // Opening the group keeps it from being turned a second time when the loop comes back to it.
      s.closed[gi] = 0;
      --g;  // examined again
      continue;
    }
    // Split before the dead edge: the rest becomes a new group after it.
    const int32_t before = dead_inside - from;
    // Only the counts change, since the edges of both parts already stand in order. Edges 5 7 0 9
    // become a group of 2 and a new group of 2, which starts at the dead edge and is examined on
    // the next turn.
    const int32_t rest = s.counts[gi] - before;
    s.counts.insert(s.counts.begin() + g, rest);
    s.closed.insert(s.closed.begin() + g, 0);
    s.counts[gi] = before;
    s.closed[gi] = 0;
    end_of(first, dead_inside - 1);
  }
}

}  // namespace

// *first and *last are positions in the edge table, not edge numbers. In mode 1, a return of 0
// with *group 0 means that no live group is left. With *pass 0 the record is not updated, and only
// the choice is made.
int32_t opfmja(int32_t* record, const int32_t* mode, const int32_t* journal, const int32_t* pass, int32_t* group,
               int32_t* first, int32_t* last, int32_t* status) {
  *status = 0;
  *group = *first = *last = 0;
  auto refuse = [&](int32_t step, int32_t code) { return kov::fail(status, code, step, "OPFMJA  "); };
  if (*pass != 0) {
    if (istfp0(record, status) != 0) return refuse(15, *status);
    EdgeSetImage s;
    if (!s.load(record)) return refuse(15, kMalformed);
    std::vector<RunEnd> ends;
    record_ends(s, &ends);
    auto grow = [](int32_t* d, int32_t need, int32_t* st) {
      const int32_t extra = 50;
      return !kov::is_true(sorall(data, d, &need, &extra, st));
    };
    // The registrations below work on record, not on s, so the split groups must be written back
    // first.
    if (!s.store(record, grow, status)) return refuse(15, *status);
    if (!ends.empty()) {
      std::vector<int32_t> answered;
      const int32_t end_kind = kov::topo::kRegister + 1, one = 1, off = 0;
      const double none = 0.0;
      for (const RunEnd& e : ends) {
        int32_t flag = 0, a1 = 0, a2 = 0;
        // The end kind 1, 2 or 3 travels in the argument that register_group uses for the
        // attribute, and the group is the number after splitting.
        if (istfse(&e.edge, &one, &off, &none, &off, &none, &none, &one, &e.kind, &none, &e.group, &off, &end_kind,
                   &record[1], &record[2], &record[3], record + kov::edgeset::kTableA,
                   record + kov::edgeset::kTableB, record + kov::edgeset::kTableC, &flag, &a1, &a2, status) != 0)
          return refuse(8, *status);
        if (flag != 0) return refuse(9, kBadMode);
        for (int32_t a : {a1, a2})
          if (a != 0) answered.push_back(a);
      }
      const int32_t count = static_cast<int32_t>(answered.size());
      // The extra 0 gives istfp1 a valid address even when nothing was answered; count was taken
      // before it and leaves it out.
      answered.push_back(0);
      if (istfp1(answered.data(), &count, status) != 0) return refuse(10, *status);
      for (int32_t k = 0; k < count; ++k) {
        if (answered[static_cast<std::size_t>(k)] >= 0) continue;
        const int32_t e = -answered[static_cast<std::size_t>(k)];
        int32_t flag = 0, a1 = 0, a2 = 0;
        const int32_t reg = kov::topo::kRegister;
        // A negative answer stands for an edge to register, by its absolute value, with the
        // caller's mode as the flag and group 0.
        if (istfse(&e, &one, mode, &none, &off, &none, &none, &one, &off, &none, &off, &off, &reg, &record[1],
                   &record[2], &record[3], record + kov::edgeset::kTableA, record + kov::edgeset::kTableB,
                   record + kov::edgeset::kTableC, &flag, &a1, &a2, status) != 0)
          return refuse(11, *status);
        if (flag != 0) return refuse(12, kBadMode);
      }
    }
  }
  if (*mode != 1) {
    if (istfp2(record, journal, group, first, last, status) != 0) return refuse(13, *status);
    return 0;
  }
  // Loaded anew, since the registrations above were given record and not the earlier copy.
  EdgeSetImage s;
  if (!s.load(record)) return refuse(14, kMalformed);
  for (int32_t g = 1; g <= s.groups(); ++g) {
    if (s.counts[static_cast<std::size_t>(g - 1)] <= 0) continue;
    int32_t from = 0, to = 0, a = 0, b = 0;
    s.span(g, &from, &to);
    for (int32_t p = from; p <= to; ++p)
      if (s.b[2][static_cast<std::size_t>(p - 1)] > 0) {
        if (a == 0) a = p;
        b = p;
      }
    if (a == 0) continue;
    // The run handed out must be unbroken: edges 0 5 7 0 give positions 2 to 3, while 5 0 7 is
    // refused.
    for (int32_t p = a; p <= b; ++p)
      if (s.b[2][static_cast<std::size_t>(p - 1)] <= 0) return refuse(14, kInconsistent);
    *group = g, *first = a, *last = b;
    return 0;
  }
  return 0;
}

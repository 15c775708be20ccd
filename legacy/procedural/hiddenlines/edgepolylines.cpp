// Edge polylines of a meshed element and its polyline table: the polylines
// between two faces or on the free border of the meshed faces, followed bar
// for bar along the faces' discontinuity contours, become polyline blocks;
// the face bars they run along are marked (4 between faces, 6 on a free
// edge, 6 never overwritten by 4); the writer gathers face blocks and
// polyline blocks into the element's polyline table.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "hl_meshing.h"
#include "kov/meshheader.h"
#include "kovevaluation.h"
#include "kovlxsystem.h"
#include "kovlxsystem_tables.h"
#include "kovmaths_core.h"
#include "kovmaths_tables.h"
#include "kovsolidtree.h"
#include "kovtopology_hiddenlines.h"

using namespace kov::hl;
namespace pb = kov::pb;

namespace kov::hl {

bool face_blocks(int32_t* list, double* base, std::vector<double*>* blocks) {
  blocks->clear();
  const int32_t n = list[0];
  if (n < 0) return false;
  for (int32_t k = 1; k <= n;) {
    int32_t* first = list_entry(list, k);
    if (first[lHandle] == 0) return false;
    // The entries up to the next handle lie in this entry's table.
    int32_t last = k, used = 0;
    for (int32_t j = k; j <= n && (j == k || list_entry(list, j)[lHandle] == 0); ++j) {
      const int32_t* e = list_entry(list, j);
      if (e[lPosition] < 1 || e[lLength] < 1) return false;
      used = std::max<int32_t>(used, e[lPosition] + e[lLength] - 1);
      last = j;
    }
    const int32_t kind = 3;
    int32_t index = 0, handle = first[lHandle];
    if (altes(base, &kind, &used, &index, &handle) != 0) return false;
    first[lHandle] = handle;
    for (int32_t j = k; j <= last; ++j) blocks->push_back(base + (index - 1) + (list_entry(list, j)[lPosition] - 1));
    k = last + 1;
  }
  return true;
}

bool edge_polylines(double* t, int32_t words, std::vector<EdgePolyline>* out) {
  out->clear();
  const int32_t n = field(t, 1);
  int64_t at = 2;
  for (int32_t k = 0; k < n; ++k) {
    if (at + 2 > words) return false;
    EdgePolyline p{t + (at - 1)};
    if (p.length() < 3 || (p.length() - 3) % 3 != 0 || at + p.length() - 1 > words) return false;
    out->push_back(p);
    at += p.length();
  }
  return true;
}

}  // namespace kov::hl

namespace {

int32_t bar_attr(const pb::Block& b, int32_t bar) { return b.i16(bar_byte(b, bar) + 4); }
void set_bar_attr(pb::Block& b, int32_t bar, int32_t a) { b.set_i16(bar_byte(b, bar) + 4, static_cast<int16_t>(a)); }
bool holds_bar(const pb::Block& b, int32_t bar) { return bar >= 1 && bar <= b.nb(); }

// The first bar list of the contour record whose first 4-byte word is word
// `at` of a structure's discontinuity contour table (its count, then its
// bars). False with the status of the table call, or status 27 when the
// record or its list leaves the table.
bool contour_bars(int32_t structure, int32_t at, std::vector<int32_t>* bars, int32_t* status) {
  bars->clear();
  int32_t length = 0, offset = 0, capacity = 0;
  if (yuttab(&structure, &length, &offset, &capacity, status) != 0) return false;
  const unsigned char* header = dynar + static_cast<std::ptrdiff_t>(length) * offset;
  int32_t table = kov::word(header, kov::mesh::kContourTable);
  if (yuttab(&table, &length, &offset, &capacity, status) != 0) return false;
  const unsigned char* t = dynar + static_cast<std::ptrdiff_t>(length) * offset;
  const int64_t words = static_cast<int64_t>(length) * capacity / 4;
  const int64_t count_word = static_cast<int64_t>(at) + 32;
  if (at < 1 || count_word > words) return *status = 27, false;
  const int32_t n = kov::word(t, static_cast<int>(count_word));
  if (n < 0 || count_word + n > words) return *status = 27, false;
  for (int32_t k = 1; k <= n; ++k) bars->push_back(kov::word(t, static_cast<int>(count_word + k)));
  return true;
}

// Vertex coordinates of a block.
bool same_point(const pb::Block& a, int32_t va, const pb::Block& b, int32_t vb) {
  for (int c = 0; c < 3; ++c)
    if (a.vertex(va, c) != b.vertex(vb, c)) return false;
  return true;
}

// The vertices of a chain of bars of a block, from its start (the end of
// its first bar that the second does not share): n + 1 vertices for n bars.
// False when the chain has no start or breaks.
bool chain_vertices(const pb::Block& b, const std::vector<int32_t>& bars, std::vector<int32_t>* v) {
  v->clear();
  const int32_t n = static_cast<int32_t>(bars.size());
  if (n == 0) return false;
  for (int32_t k = 0; k < n; ++k)
    if (!holds_bar(b, bars[static_cast<std::size_t>(k)])) return false;
  const int32_t a0 = b.bar(bars[0], 0), a1 = b.bar(bars[0], 1);
  int32_t start = a0;
  if (n > 1) {
    const int32_t c0 = b.bar(bars[1], 0), c1 = b.bar(bars[1], 1);
    const bool s0 = a0 == c0 || a0 == c1, s1 = a1 == c0 || a1 == c1;
    if (!s0 && !s1) return false;
    start = s0 ? a1 : a0;
  }
  v->push_back(start);
  int32_t at = start;
  for (int32_t k = 0; k < n; ++k) {
    const int32_t e0 = b.bar(bars[static_cast<std::size_t>(k)], 0), e1 = b.bar(bars[static_cast<std::size_t>(k)], 1);
    if (e0 == at)
      at = e1;
    else if (e1 == at)
      at = e0;
    else
      return false;
    v->push_back(at);
  }
  return true;
}

// Two attribute-B halves of a face, 0 when there is none.
void put_halves(pb::Block& b, std::size_t byte, int32_t word) {
  b.set_i16(byte, static_cast<int16_t>(word & 0xFFFF));
  b.set_i16(byte + 2, static_cast<int16_t>((static_cast<uint32_t>(word) >> 16) & 0xFFFF));
}

// Sub-volume header of a polyline block at unit p: n faces of five words.
void polyline_subvolume(pb::Block& b, int32_t p, int32_t n, bool projection, int32_t b1, int32_t b2) {
  const std::size_t at = pb::unit_byte(p);
  b.set_i16(at, static_cast<int16_t>(5 * n + 2));
  b.set_i16(at + 2, static_cast<int16_t>(n));
  b.set_i16(at + 4, 0);
  b.set_i16(at + 6, 65);
  if (projection) {
    put_halves(b, at + 8, b1);
    put_halves(b, at + 12, b2);
  }
}

// Face j of a polyline sub-volume whose header is at unit p.
void polyline_face(pb::Block& b, int32_t p, int32_t j, const int32_t links[6], int32_t bar) {
  const int32_t f = p + 2 + 5 * (j - 1);
  const std::size_t at = pb::unit_byte(f);
  b.set_i16(at, 5);
  b.set_i16(at + 2, 1);
  for (int k = 0; k < 6; ++k) b.set_i32(at + 8 + 4u * k, links[k]);
  b.set_i16(at + 32, 1);
  b.set_i16(at + 34, static_cast<int16_t>(bar));
}

// Room for `need` words in a table of 8-byte words of `base`; the new words
// are cleared. False (status 36) when refused.
bool room(double* base, int32_t* d, int64_t need, int32_t extra, int32_t* status) {
  if (need > INT32_MAX) return *status = 36, false;
  const int32_t old = d[kHandle] ? d[kCap] : 0;
  if (d[kHandle] != 0 && need <= d[kCap]) return true;
  const int32_t n = static_cast<int32_t>(need);
  if (kov::is_true(sorall(base, d, &n, &extra, status))) return *status = 36, false;
  std::fill(base + d[kIndex] + old, base + d[kIndex] + d[kCap], 0.0);
  return true;
}

}  // namespace

int32_t vshpll(const int32_t*, const int32_t* structures, const int32_t* flags, const int32_t* adjacency,
               const int32_t* numbers, int32_t* d, double* base, int32_t* status) {
  *status = 0;
  if (d[kHandle] == 0) d[kIndex] = 1, d[kCap] = 0, d[kCount] = 0, d[kKind] = 3;
  const int32_t records = adjacency[0];
  std::vector<int32_t> side[2];
  int32_t step = 0;
  for (int32_t r = 1; r <= records && !step; ++r) {
    const int32_t* rec = adjacency + 5 * r;
    const int32_t f1 = rec[0], f2 = rec[1];
    if (!contour_bars(structures[f1 - 1], rec[2], &side[0], status)) {
      step = 2;
      break;
    }
    side[1].clear();
    if (f2 != 0 && flags[f2 - 1] >= 1 && !contour_bars(structures[f2 - 1], rec[3], &side[1], status)) {
      step = 3;
      break;
    }
    const int32_t n1 = static_cast<int32_t>(side[0].size()), n2 = static_cast<int32_t>(side[1].size());
    const int32_t p = std::max(n1, n2);
    if (p == 0) continue;
    const bool fresh = d[kHandle] == 0;
    const int64_t need = (fresh ? 1 : d[kCount]) + 3LL * p + 3;
    const int32_t extra = static_cast<int32_t>(std::max<int64_t>(100, 6LL * (records - r) * p));
    if (!room(base, d, need, extra, status)) {
      step = 6;
      break;
    }
    double* t = base + d[kIndex];
    if (fresh) t[0] = 0.0, d[kCount] = 1;
    EdgePolyline pl{t + d[kCount]};
    set_field(pl.at, 1, rec[4]);
    set_field(pl.at, 2, 3 * p + 3);
    set_field(pl.at, 3, numbers[f1 - 1]);
    set_field(pl.at, 4, f2 != 0 && flags[f2 - 1] >= 1 ? numbers[f2 - 1] : 0);
    set_field(pl.at, 5, n1);
    set_field(pl.at, 6, n2);
    // Side 1 in contour order, side 2 against it.
    for (int32_t k = 1; k <= n1; ++k) pl.set_seg(k, 1, side[0][static_cast<std::size_t>(k - 1)]);
    for (int32_t k = 1; k <= n2; ++k) pl.set_seg(k, 4, side[1][static_cast<std::size_t>(n2 - k)]);
    set_field(t, 1, field(t, 1) + 1);
    set_field(t, 2, field(t, 2) + p);
    d[kCount] += 3 * p + 3;
  }
  if (step) {
    tab_free(d);
    d[kKind] = 3;
    return fail_icod(status, *status, step, "VSHPLL");
  }
  return 0;
}

int32_t yszfap(int32_t* list, double* base, double* polylines, int32_t* free_flag, int32_t* status) {
  *status = 0;
  *free_flag = 0;
  std::vector<double*> blocks;
  std::vector<int32_t> first, sides;
  std::vector<EdgePolyline> pls;
  // A refused work table answers 36 at its step (1 the bars' numbering,
  // 2 their side records) rather than leaving the routine as an exception.
  int32_t step = 1;
  try {
    if (!face_blocks(list, base, &blocks)) return fail_icod(status, 3999, 1, "YSZFAP");
    // Bars of all blocks numbered one after the other.
    first.assign(blocks.size() + 1, 1);
    for (std::size_t k = 0; k < blocks.size(); ++k) first[k + 1] = first[k] + pb::Block(blocks[k]).nb();
    step = 2;
    sides.assign(6 * static_cast<std::size_t>(std::max(first.back() - 1, 1)), 0);
  } catch (const std::bad_alloc&) {
    return fail_icod(status, 36, step, "YSZFAP");
  }
  for (std::size_t k = 0; k < blocks.size(); ++k)
    if (vshpla(blocks[k], sides.data() + 6 * static_cast<std::size_t>(first[k] - 1), status) != 0)
      return fail_icod(status, *status, 3, "YSZFAP");
  if (field(polylines, 1) == 0) return 0;
  try {
    if (!edge_polylines(polylines, INT32_MAX, &pls)) return fail_icod(status, 3999, 4, "YSZFAP");
  } catch (const std::bad_alloc&) {
    return fail_icod(status, 36, 2, "YSZFAP");
  }
  const int32_t nblocks = static_cast<int32_t>(blocks.size());
  for (EdgePolyline& p : pls) {
    if (p.face(2) == 0) *free_flag = -1;
    for (int32_t k = 1; k <= p.points(); ++k)
      for (int s = 1; s <= 2; ++s) {
        const int32_t bar = std::abs(p.bar(s, k)), face = p.face(s);
        if (bar == 0) continue;
        // A bar that names no bar of its face's block gives no link.
        if (face < 1 || face > nblocks || bar > pb::Block(blocks[static_cast<std::size_t>(face - 1)]).nb())
          return fail_icod(status, 3999, 4, "YSZFAP");
        const int32_t* r = sides.data() + 6 * static_cast<std::size_t>(first[static_cast<std::size_t>(face - 1)] + bar - 2);
        p.set_seg(k, s == 1 ? 2 : 5, r[2]);
        p.set_seg(k, s == 1 ? 3 : 6, r[3]);
      }
  }
  return 0;
}

int32_t yszcbb(int32_t* list, double* base, double* polylines, int32_t* status) {
  *status = 0;
  std::vector<double*> blocks;
  std::vector<EdgePolyline> pls;
  // A refused list answers 36 at its step (1 the face blocks, 2 the
  // polylines) rather than leaving the routine as an exception.
  int32_t step = 1;
  try {
    if (!face_blocks(list, base, &blocks)) return fail_icod(status, 3999, 1, "YSZCBB");
    step = 2;
    if (!edge_polylines(polylines, INT32_MAX, &pls)) return fail_icod(status, 3999, 2, "YSZCBB");
  } catch (const std::bad_alloc&) {
    return fail_icod(status, 36, step, "YSZCBB");
  }
  for (const EdgePolyline& p : pls) {
    if (p.face(2) != 0 || p.face(1) < 1 || p.face(1) > static_cast<int32_t>(blocks.size())) continue;
    pb::Block b(blocks[static_cast<std::size_t>(p.face(1) - 1)]);
    for (int32_t k = 1; k <= p.count(1); ++k)
      if (holds_bar(b, std::abs(p.bar(1, k)))) set_bar_attr(b, std::abs(p.bar(1, k)), 6);
  }
  return 0;
}

int32_t soelp1(int32_t* renumber, const double* source, const int32_t* nbar, int16_t* bars, int32_t* nv,
               double* destination) {
  *nv = 0;
  for (int32_t k = 0; k < *nbar; ++k)
    for (int e = 0; e < 2; ++e) {
      int16_t& v = bars[3 * k + e];
      if (v < 1) continue;
      int32_t& to = renumber[v - 1];
      if (to == 0) {
        to = ++*nv;
        std::memcpy(destination + 3 * (to - 1), source + 3 * (v - 1), 24);
      }
      v = static_cast<int16_t>(to);
    }
  return 0;
}

int32_t yszpll(int32_t* list, double* polylines, double* base, int16_t*, double* pbase, int32_t*, int32_t* d,
               const int32_t* request, const int32_t* attr_b, const int32_t* positions, const int32_t* faces,
               const int32_t* free_flag, int32_t* status) {
  *status = 0;
  d[kHandle] = d[kIndex] = d[kCap] = d[kCount] = 0;
  d[kKind] = 3;
  std::vector<double*> blocks;
  std::vector<EdgePolyline> pls;
  if (!face_blocks(list, base, &blocks) || !edge_polylines(polylines, INT32_MAX, &pls))
    return fail_icod(status, 3999, 1, "YSZPLL");
  const int32_t nblocks = static_cast<int32_t>(blocks.size());
  const int64_t N = pls.size(), P = field(polylines, 2);
  int64_t longest = 0;
  for (double* blk : blocks) longest = std::max<int64_t>(longest, ilnsol(blk, blk));
  const int64_t need = std::max(P, (3 * P + 3) / 4 + N) + 3 * (N + P) + 10 * N + 5 * P + 1 + longest;
  if (!room(pbase, d, need, 50, status)) return fail_icod(status, 36, 1, "YSZPLL");
  double* t = pbase + d[kIndex];
  t[0] = 0.0;
  d[kCount] = 1;
  const bool projection = (*request & 1) != 0;
  std::vector<int32_t> renumber;
  std::vector<int32_t> ref, oth;
  std::vector<int32_t> rv, ov;
  for (const EdgePolyline& p : pls) {
    if (*free_flag != 0 && p.face(2) == 0) continue;
    const int rs = (p.count(1) == 0 || p.count(1) < p.count(2)) ? 2 : 1, os = 3 - rs;
    const int32_t rf = p.face(rs), of = p.face(os), n = p.count(rs), m = p.count(os);
    if (n == 0 || rf < 1 || rf > nblocks || of < 0 || of > nblocks || (of == 0 && m != 0)) continue;
    pb::Block rb(blocks[static_cast<std::size_t>(rf - 1)]);
    ref.assign(static_cast<std::size_t>(n), 0);
    for (int32_t j = 1; j <= n; ++j) ref[static_cast<std::size_t>(j - 1)] = std::abs(p.bar(rs, j));
    bool bad = std::any_of(ref.begin(), ref.end(), [&](int32_t bar) { return !holds_bar(rb, bar); });
    // Where the other side lies along the reference chain: reference
    // segment j faces other segment j - a + 1.
    int32_t a = 1;
    if (!bad && m > 0 && m != n) {
      pb::Block ob(blocks[static_cast<std::size_t>(of - 1)]);
      oth.assign(static_cast<std::size_t>(m), 0);
      for (int32_t j = 1; j <= m; ++j) oth[static_cast<std::size_t>(j - 1)] = std::abs(p.bar(os, j));
      a = 0;
      if (chain_vertices(rb, ref, &rv)) {
        if (m == 1) {
          if (holds_bar(ob, oth[0])) {
            const int32_t q0 = ob.bar(oth[0], 0), q1 = ob.bar(oth[0], 1);
            for (int32_t j = 1; j <= n && a == 0; ++j) {
              const int32_t u = rv[static_cast<std::size_t>(j - 1)], w = rv[static_cast<std::size_t>(j)];
              if ((same_point(rb, u, ob, q0) && same_point(rb, w, ob, q1)) ||
                  (same_point(rb, u, ob, q1) && same_point(rb, w, ob, q0)))
                a = j;
            }
          }
        } else if (chain_vertices(ob, oth, &ov)) {
          for (int32_t j = 1; j <= n && a == 0; ++j)
            if (same_point(rb, rv[static_cast<std::size_t>(j - 1)], ob, ov[0])) a = j;
        }
      }
      if (a == 0 || (a != 1 && m + a - 1 > n)) bad = true;
    }
    if (bad) continue;
    // The block: header words, then the block itself.
    const int32_t nvr = rb.nv();
    if (static_cast<int32_t>(renumber.size()) < nvr) renumber.assign(2 * static_cast<std::size_t>(nvr), 0);
    std::fill(renumber.begin(), renumber.begin() + nvr, 0);
    std::vector<int16_t> bars(3 * static_cast<std::size_t>(n), 0);
    for (int32_t j = 1; j <= n; ++j) {
      bars[3 * static_cast<std::size_t>(j - 1)] = static_cast<int16_t>(rb.bar(ref[static_cast<std::size_t>(j - 1)], 0));
      bars[3 * static_cast<std::size_t>(j - 1) + 1] = static_cast<int16_t>(rb.bar(ref[static_cast<std::size_t>(j - 1)], 1));
      bars[3 * static_cast<std::size_t>(j - 1) + 2] = 1;
    }
    std::vector<double> points(3 * static_cast<std::size_t>(2 * n), 0.0);
    int32_t v = 0;
    soelp1(renumber.data(), blocks[static_cast<std::size_t>(rf - 1)] + 5, &n, bars.data(), &v, points.data());
    const int32_t len = 5 * n + 3 * v + 7 + (3 * n + 3) / 4;
    if (!room(pbase, d, static_cast<int64_t>(d[kCount]) + 3 + len, 50, status)) return fail_icod(status, 36, 2, "YSZPLL");
    t = pbase + d[kIndex];
    double* head = t + d[kCount];
    std::fill(head, head + 3 + len, 0.0);
    pb::Block pbk(head + 3);
    pbk.set_i16(pb::kNvByte, static_cast<int16_t>(v));
    pbk.set_i16(pb::kNsByte, 1);
    pbk.set_i16(pb::kNbByte, static_cast<int16_t>(n));
    pbk.set_i16(pb::kW4Byte, rb.i16(pb::kW4Byte));
    pbk.set_i32(pb::kIbarByte, 5 * n + 3 * v + 8);
    std::memcpy(head + 3 + 5, points.data(), 24u * static_cast<std::size_t>(v));
    float box[6] = {};
    int32_t st = 0;
    if (xyzvol(points.data(), &v, box, &st) != 0 && st != 250) return fail_icod(status, st, 3, "YSZPLL");
    if (st == 250) {
      // Beyond the model's size limit: the plain box of the vertices.
      box_empty(box);
      for (int32_t k = 0; k < v; ++k) box_extend(box, points.data() + 3 * k);
    }
    std::memcpy(head + 3 + 2, box, sizeof box);
    const int32_t sv = 3 * v + 6;
    const int32_t bref = attr_b[positions[rf - 1] - 1], both = of ? attr_b[positions[of - 1] - 1] : 0;
    polyline_subvolume(pbk, sv, n, projection, bref, both);
    pb::Block* ob = nullptr;
    pb::Block oblk(of ? blocks[static_cast<std::size_t>(of - 1)] : blocks[0]);
    if (of) ob = &oblk;
    for (int32_t j = 1; j <= n; ++j) {
      const int32_t k = j - a + 1;  // the other side's facing segment
      const bool faced = m > 0 && k >= 1 && k <= m;
      const int32_t links[6] = {p.face(rs), of,
                                p.link(rs, j, 1), faced ? p.link(os, k, 1) : 0,
                                p.link(rs, j, 2), faced ? p.link(os, k, 2) : 0};
      polyline_face(pbk, sv, j, links, j);
      const int32_t rbar = ref[static_cast<std::size_t>(j - 1)];
      if (bar_attr(rb, rbar) != 6) set_bar_attr(rb, rbar, 4);
      if (faced && ob) {
        const int32_t obar = std::abs(p.bar(os, k));
        if (holds_bar(*ob, obar) && bar_attr(*ob, obar) != 6) set_bar_attr(*ob, obar, 4);
      }
    }
    for (int32_t k = 0; k < 3 * n; ++k) pbk.set_i16(pb::unit_byte(pbk.ibar()) + 2u * k, bars[static_cast<std::size_t>(k)]);
    const int32_t length = ilnsol(head + 3, head + 3);
    set_field(head, 1, p.edge());
    set_field(head, 2, length);
    set_field(head, 5, faces[positions[rf - 1] - 1]);
    set_field(head, 6, of ? faces[positions[of - 1] - 1] : 0);
    set_field(t, 1, field(t, 1) + 1);
    d[kCount] += 3 + length;
  }
  return 0;
}

int32_t yszpl1(int32_t* list, double* polylines, double* base, int16_t*, double* pbase, int32_t*, int32_t* d,
               const int32_t* request, const int32_t* attr_b, const int32_t* positions, int32_t* counters,
               const int32_t* faces, int32_t* status) {
  *status = 0;
  std::vector<double*> blocks;
  std::vector<EdgePolyline> pls;
  if (!face_blocks(list, base, &blocks) || !edge_polylines(polylines, INT32_MAX, &pls))
    return fail_icod(status, 3999, 1, "YSZPL1");
  if (d[kHandle] == 0) {
    if (!room(pbase, d, 1, 50, status)) return fail_icod(status, 36, 1, "YSZPL1");
    d[kCount] = 1;
  }
  const bool projection = (*request & 1) != 0;
  int32_t made = 0;
  for (const EdgePolyline& p : pls) {
    const int32_t f = p.face(1), n = p.count(1);
    if (p.face(2) != 0 || n == 0 || f < 1 || f > static_cast<int32_t>(blocks.size())) continue;
    pb::Block fb(blocks[static_cast<std::size_t>(f - 1)]);
    const int32_t len = 5 * n + 7;
    if (!room(pbase, d, static_cast<int64_t>(d[kCount]) + 3 + len, 50, status)) return fail_icod(status, 36, 2, "YSZPL1");
    double* head = pbase + d[kIndex] + d[kCount];
    std::fill(head, head + 3 + len, 0.0);
    set_field(head, 1, p.edge());
    set_field(head, 2, len);
    set_field(head, 5, faces[positions[f - 1] - 1]);
    pb::Block b(head + 3);
    b.set_i16(pb::kNsByte, 1);
    b.set_i16(pb::kW4Byte, fb.i16(pb::kW4Byte));
    std::memcpy(head + 3 + 2, fb.b + pb::kBoxByte, 24);
    polyline_subvolume(b, 6, n, projection, attr_b[positions[f - 1] - 1], 0);
    for (int32_t j = 1; j <= n; ++j) {
      const int32_t bar = std::abs(p.bar(1, j));
      const int32_t links[6] = {f, 0, p.link(1, j, 1), 0, p.link(1, j, 2), 0};
      polyline_face(b, 6, j, links, bar);
      if (holds_bar(fb, bar)) set_bar_attr(fb, bar, 6);
    }
    ++counters[f - 1];
    ++made;
    d[kCount] += 3 + len;
  }
  double* t = pbase + d[kIndex];
  set_field(t, 1, field(t, 1) + made);
  return 0;
}

int32_t yszpl2(int32_t* list, double* base, int32_t* status) {
  *status = 0;
  std::vector<double*> blocks;
  if (list[0] < 0 || !face_blocks(list, base, &blocks)) return fail_icod(status, 3999, 1, "YSZPL2");
  for (double* blk : blocks) {
    pb::Block b(blk);
    for (int32_t k = 1; k <= b.nb(); ++k)
      if (bar_attr(b, k) == 6) set_bar_attr(b, k, 0);
  }
  return 0;
}

int32_t yszplf(int32_t* list, double* base, const int32_t* pdesc, const double* pbase, const int32_t* free_flag,
               const int32_t* counters, int32_t* d, double* out, int32_t* status) {
  *status = 0;
  std::vector<double*> blocks;
  if (!face_blocks(list, base, &blocks)) return fail_icod(status, 3999, 1, "YSZPLF");
  // Drop the vertices that no bar uses and, unless polyline blocks name
  // face bars, the bars that no face uses.
  std::vector<int32_t> scratch;
  std::vector<int32_t> lengths;
  int64_t total = 0;
  for (double* blk : blocks) {
    pb::Block b(blk);
    const std::size_t want = static_cast<std::size_t>(std::max({b.nv(), b.nb(), 1}));
    if (scratch.size() < want) scratch.assign(want, 0);
    if (*free_flag == 0) soelba(scratch.data(), nullptr, blk);
    soelpt(scratch.data(), nullptr, nullptr, blk);
    lengths.push_back(ilnsol(blk, blk));
    total += lengths.back();
  }
  const int32_t n = static_cast<int32_t>(blocks.size());
  const bool polylines = pdesc[kHandle] != 0 && pdesc[kCount] > 0;
  const int32_t part = polylines ? pdesc[kCount] : 1;
  if (d[kHandle] == 0) d[kIndex] = 0, d[kCap] = 0, d[kKind] = 3;
  d[kCount] = 0;
  if (!room(out, d, 3LL * n + part + total + 2, 0, status)) return fail_icod(status, 36, 1, "YSZPLF");
  double* t = out + d[kIndex];
  std::fill(t, t + d[kCap], 0.0);
  int64_t at = 2;
  for (int32_t k = 0; k < n; ++k) {
    double* head = t + (at - 1);
    set_field(head, 1, list_entry(list, k + 1)[lElement]);
    set_field(head, 2, lengths[static_cast<std::size_t>(k)]);
    set_field(head, 4, *free_flag != 0 ? counters[k] : 0);
    std::memcpy(head + 3, blocks[static_cast<std::size_t>(k)], 8u * static_cast<std::size_t>(lengths[static_cast<std::size_t>(k)]));
    at += 3 + lengths[static_cast<std::size_t>(k)];
  }
  set_field(t, 1, n);
  set_field(t, 2, static_cast<int32_t>(at));
  if (polylines) std::memcpy(t + (at - 1), pbase + pdesc[kIndex], 8u * static_cast<std::size_t>(part));
  d[kCount] = static_cast<int32_t>(at - 1 + part);
  return 0;
}

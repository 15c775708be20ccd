// The mesh structure of one meshed face, built from its facets and bars in
// the pseudo-polyhedron and from its point table: the header, one block,
// one sub-block per grid cell the facets came from, one cell per facet,
// the bars and the vertices; the parameter values; and the discontinuity
// contours, the chains of bars along the face's topological edges grouped
// by the contour of the face they belong to.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "facetables.h"
#include "kov/lxsyscomd.h"
#include "kov/meshheader.h"
#include "kovlxsystem.h"
#include "kovtessellation.h"
#include "pseudopoly.h"
#include "tess_internal.h"

using namespace kov::tess;
using namespace kov::tess::ft;
using namespace kov::tess::pp;
using namespace kov::mesh;

namespace {

// Records of the structure's tables, as bytes.
constexpr int32_t kBlockBytes = 40, kBarBytes = 12, kVertexBytes = 24, kParamBytes = 24;
// The bounds start inverted so that the first point sets both: x = 2 gives min(1e38, 2) = 2 and
// max(-1e38, 2) = 2. Joining a box that is still empty changes nothing.
constexpr float kEmptyMin = 1.0e38f, kEmptyMax = -1.0e38f;

// Holds lower and upper bound in turn for x, y and z, so b[2c] is the minimum of axis c and b[2c +
// 1] its maximum. The six floats are copied as 24 raw bytes into the structure, so their order is
// part of its layout.
struct Box {
  float b[6] = {kEmptyMin, kEmptyMax, kEmptyMin, kEmptyMax, kEmptyMin, kEmptyMax};
  void widen(const double* x) {
    for (int c = 0; c < 3; ++c) {
      b[2 * c] = std::min(b[2 * c], static_cast<float>(x[c]));
      b[2 * c + 1] = std::max(b[2 * c + 1], static_cast<float>(x[c]));
    }
  }
  void join(const Box& o) {
    for (int c = 0; c < 3; ++c) b[2 * c] = std::min(b[2 * c], o.b[2 * c]), b[2 * c + 1] = std::max(b[2 * c + 1], o.b[2 * c + 1]);
  }
  // Lower bounds moved down and upper bounds up by a millionth of their
  // magnitude, or by `least` when that is more.
  void margin(double least) {
    // Even k are lower bounds, odd k upper ones. With least = 0, bounds of 10 and 20 become about
    // 9.99999 and 20.00002, which also covers the rounding of the coordinates to float.
    for (int k = 0; k < 6; ++k) {
      const double m = std::max(1.0e-6 * std::fabs(b[k]), least);
      b[k] = static_cast<float>(k % 2 ? b[k] + m : b[k] - m);
    }
  }
};

// Byte address of element k (1-based) of a structured table of `length`-byte elements.
unsigned char* element_of(int32_t table, int32_t k) {
  int32_t length = 0, offset = 0, capacity = 0, st = 0;
  if (yuttab(&table, &length, &offset, &capacity, &st) != 0) return nullptr;
  // The offset counts elements, not bytes: with length 8 and offset 100, element 3 lies 8 * 102 =
  // 816 bytes into dynar.
  return dynar + static_cast<int64_t>(length) * (offset + k - 1);
}

// A new zero-filled table of the table zone.
bool new_table(int32_t length, int32_t capacity, int32_t* table, int32_t* status) {
  // A count of zero still gets a table of one element, so there is an element 1 to clear below.
  capacity = std::max(capacity, 1);
  if (yutinis(&length, &capacity, table, status) != 0) return false;
  std::memset(element_of(*table, 1), 0, static_cast<size_t>(length) * capacity);
  return true;
}

// The header is a table of 4-byte elements, so a row is simply its 1-based element number; a
// double written there spans two rows.
void set_row(int32_t header, int row, int32_t v) { kov::store<int32_t>(element_of(header, row), 0, v); }

}  // namespace

// Creates the tables, fills the header, turns each facet into a cell, then copies the vertices.
// Bars and points are numbered on first use in their scratch words ICTRAV and STRAV, which must be
// zero on entry because any other value counts as already numbered. The numbers stay there
// afterwards, and ysymi3 and ysymi4 read them, so those run after this. If filling fails, 1 is
// returned while the identifier still names the partly filled header.
int32_t ysymi9(const int32_t* face, const int32_t* subblocks, const int32_t* cellsize, const int32_t* bars,
               const double* sag, const double* step_size, int32_t* identifier, int32_t* status) {
  *status = 0;
  *identifier = 0;
  const int32_t f = *face;
  int32_t step = 0, header = 0, blocks = 0, subs = 0, cells = 0, bartab = 0, verts = 0;
  // The step tells which creation failed and goes into the trace as thousands: status 36 at step 4
  // is traced as 4036. Sub-blocks take five 8-byte elements each, which is kBlockBytes.
  if (!new_table(4, kHeaderRows, &header, status)) step = 2;
  else if (!new_table(kBlockBytes, 1, &blocks, status)) step = 4;
  else if (!new_table(8, 5 * std::max(*subblocks, 1), &subs, status)) step = 6;
  else if (!new_table(8, std::max(*cellsize, 1), &cells, status)) step = 8;
  else if (!new_table(kBarBytes, std::max(*bars, 1), &bartab, status)) step = 10;
  if (step) {
    trace_icod(step, "YSYMI9  ", *status + 1000 * step);
    return 1;
  }
  // The number is signed: its magnitude identifies the face, its sign becomes the orientation row.
  const int32_t jfon = get32(F(f), face::IFJFON);
  set_row(header, kType, 5);
  set_row(header, kIdent, std::abs(jfon));
  set_row(header, kPersistent, std::abs(jfon));
  set_row(header, kBars, *bars);
  set_row(header, kBarsNumbered, *bars);
  set_row(header, kBlocks, 1);
  set_row(header, kBarTable, bartab);
  set_row(header, kBlockTable, blocks);
  set_row(header, kSubBlockTable, subs);
  set_row(header, kCellTable, cells);
  const double reals[4] = {*sag, *step_size, *sag, *step_size};
  std::memcpy(element_of(header, kReals), reals, sizeof reals);
  set_row(header, kOrientation, jfon < 0 ? -1 : 1);
  unsigned char* block = element_of(blocks, 1);
  kov::store<int32_t>(block, 0, get16(F(f), face::I2FCAN) == 4 ? 7 : 6);
  kov::store<int32_t>(block, 4, 1);
  kov::store<int32_t>(block, 12, 1);
  // Facets into cells, sub-block by sub-block.
  const FaceState s = saved_state(f);
  auto point = [&](int32_t p) { return p >= 1 && p <= count(s, kSOM) ? rec(s, kSOM, p) : nullptr; };
  Box all;
  // sub_at and cell_at are 1-based positions in 8-byte elements, not record counts. sub_at = 0
  // means that no sub-block is open, last_cell = 0 that the open one has no cell yet.
  int32_t nbar = 0, nvert = 0, ncell = 0, sub_at = 0, prev_sub = 0, cell_at = 1, last_cell = 0, carr = 0;
  const int32_t cell_limit = *cellsize, sub_limit = 5 * std::max(*subblocks, 1);
  Box box;
  std::vector<int32_t> facets;
  // The facets are gathered first so that the loop below can stop at the first error.
  each_facet(f, [&](int32_t q) { facets.push_back(q); });
  auto sub_record = [&](int32_t at) { return element_of(subs, at); };
  // Closes the open sub-block; answers where the next record starts.
  auto close_sub = [&](bool last) -> int32_t {
    if (sub_at == 0) return 1;
    if (last_cell == 0) {
      // No cell: the record is given up and reused by the next one.
      std::memset(sub_record(sub_at), 0, kBlockBytes);
      // The previous record was linked forward when it was closed. If the record it points to
      // turns out empty and nothing follows, the link must go back to 0: with records at 1 and 6
      // and no cell in 6, record 1 ends the chain.
      if (last && prev_sub) kov::store<int32_t>(sub_record(prev_sub), 8, 0);
      return sub_at;
    }
    // Each cell was linked to the position after it; the last one of a sub-block has to end the
    // chain, or a reader would run on into the next sub-block's cells.
    kov::store<int32_t>(element_of(cells, last_cell), 8, 0);
    box.margin(last ? tol_real(2) : 0.0);
    std::memcpy(sub_record(sub_at) + 16, box.b, 24);
    all.join(box);
    // The link is written before the next record exists; it holds because that record is opened at
    // exactly this position.
    if (!last) kov::store<int32_t>(sub_record(sub_at), 8, sub_at + 5);
    prev_sub = sub_at;
    return sub_at + 5;
  };
  for (size_t k = 0; !step && k < facets.size(); ++k) {
    const int32_t q = facets[k];
    // A sub-block covers a run of consecutive facets with the same IQCARR. A value that comes back
    // after another one opens a further sub-block, which counts against the limit.
    if (sub_at == 0 || get32(Q(q), facet::IQCARR) != carr) {
      const int32_t at = close_sub(false);
      // All five elements of the record must fit. With two sub-blocks the limit is 10: records at
      // 1 and 6 fit, one at 11 would need element 15 and fails.
      if (at + 4 > sub_limit) {
        *status = 3999, step = 16;
        break;
      }
      sub_at = at, carr = get32(Q(q), facet::IQCARR), last_cell = 0, box = Box();
      std::memset(sub_record(sub_at), 0, kBlockBytes);
      kov::store<int32_t>(sub_record(sub_at), 4, carr);
      kov::store<int32_t>(sub_record(sub_at), 12, cell_at);
    }
    // The cell of the facet: its header, then the recorded contours.
    std::vector<int32_t> words;
    // nth counts every contour met, ndom only those recorded in the cell; outer tells whether the
    // first one was recorded.
    int32_t ndom = 0, nth = 0;
    bool outer = false;
    each_contour(q, [&](int32_t c) {
      if (step) return;
      ++nth;
      const std::vector<int32_t> ring = ring_of(c);
      std::vector<int32_t> numbers;
      for (const int32_t b : ring) {
        // A number already present means the bar was met before, often through its twin in the
        // neighbouring facet. Both facets then cite the same bar record.
        int32_t number = get32(C(b), bar::ICTRAV);
        if (number == 0) {
          if (nbar >= *bars) {
            *status = 3999, step = 16;
            return;
          }
          // The twin gets the number at once, so that meeting it later does not add a second
          // record for the same bar.
          number = ++nbar;
          put32(C(b), bar::ICTRAV, number);
          if (const int32_t t = twin_of(b)) put32(C(t), bar::ICTRAV, number);
          unsigned char* p1 = point(get32(C(b), bar::ICSOM1));
          unsigned char* p2 = point(get32(C(b), bar::ICSOM2));
          if (!p1 || !p2) {
            *status = 3999, step = 16;
            return;
          }
          double x[3];
          std::memcpy(x, p1 + som::XYZ, 24);
          box.widen(x);
          // Points are numbered in the order the bars reach them. A point that no bar uses keeps 0
          // and gets no vertex.
          for (unsigned char* p : {p1, p2})
            if (get32(p, som::STRAV) == 0) put32(p, som::STRAV, ++nvert);
          const int32_t type = get32(C(b), bar::ICTYPE);
          int32_t attribute = 1;
          // A negative type is the negated number of a topological edge: type -12 means edge 12,
          // with attribute 0 if its IAJUML is set and 6 if not. ysymi4 selects edge bars by these
          // two attributes.
          if (type < 0) {
            const int32_t e = -type;
            attribute = e <= nedges() && get32(top_record(1, e), edge::IAJUML) != 0 ? 0 : 6;
          } else if (type == 6) {
            attribute = 2;
          }
          // Start vertex, end vertex and attribute, in the order in which ysymi4 and ysymi5 read
          // the bar table.
          const int32_t r[3] = {get32(p1, som::STRAV), get32(p2, som::STRAV), attribute};
          std::memcpy(element_of(bartab, number), r, kBarBytes);
        }
        numbers.push_back(number);
      }
      // A ring of fewer than three bars encloses nothing and is left out of the cell, though its
      // bars keep their numbers and records.
      if (numbers.size() >= 3) {
        // Once the first contour has been left out, recording a later one would put it in the
        // first contour's place, so this is an error.
        if (nth > 1 && !outer) {
          *status = 3999, step = 12;
          return;
        }
        if (nth == 1) outer = true;
        ++ndom;
        // Each contour is stored as its bar count followed by the bar numbers: a triangle of bars
        // 4, 5 and 6 gives 3, 4, 5, 6.
        words.push_back(static_cast<int32_t>(numbers.size()));
        words.insert(words.end(), numbers.begin(), numbers.end());
      }
    });
    // A facet without a recorded contour produces no cell and does not move cell_at.
    if (step || ndom == 0) continue;
    // The length is in 8-byte elements: ten header words plus the contour words, rounded up. A
    // triangle has 4 contour words, so (10 + 4 + 1) / 2 = 7 elements, or 56 bytes.
    const int32_t length = (10 + static_cast<int32_t>(words.size()) + 1) / 2;
    if (cell_at + length - 1 > cell_limit) {
      *status = 3999, step = 16;
      break;
    }
    unsigned char* cell = element_of(cells, cell_at);
    std::memset(cell, 0, 8u * length);
    kov::store<int16_t>(cell, 0, get16(Q(q), facet::IQCNVX) == 2 ? 1 : 0);
    kov::store<int32_t>(cell, 4, length);
    kov::store<int32_t>(cell, 8, cell_at + length);  // the next cell, cleared at the sub-block's end
    kov::store<int32_t>(cell, 12, ndom);
    std::memcpy(cell + 16, Q(q) + facet::QNX, 24);
    std::memcpy(cell + 40, words.data(), 4 * words.size());
    last_cell = cell_at;
    cell_at += length;
    ++ncell;
  }
  if (!step) close_sub(true);
  if (!step) {
    set_row(header, kCells, ncell);
    std::memcpy(element_of(header, kBox), all.b, 24);
    std::memcpy(block + 16, all.b, 24);
    set_row(header, kVertices, nvert);
    // The vertex table comes last because its size is known only once all the bars have numbered
    // their points.
    if (!new_table(kVertexBytes, nvert, &verts, status)) {
      step = 13;
    } else {
      set_row(header, kVertexTable, verts);
      for (int32_t p = 1; p <= count(s, kSOM); ++p) {
        const int32_t v = get32(rec(s, kSOM, p), som::STRAV);
        if (v >= 1 && v <= nvert) std::memcpy(element_of(verts, v), rec(s, kSOM, p) + som::XYZ, 24);
      }
      // The header was filled with the expected number of bars; when fewer were used, both rows
      // are lowered to the real count.
      if (nbar < *bars) set_row(header, kBars, nbar), set_row(header, kBarsNumbered, nbar);
    }
  }
  *identifier = header;
  if (step) {
    trace_icod(step, "YSYMI9  ", *status + 1000 * step);
    return 1;
  }
  return 0;
}

// Writes one parameter record per vertex, placed by the vertex number that ysymi9 left in STRAV,
// so it must run after ysymi9 and before those words are reset.
int32_t ysymi3(const int32_t* face, const int32_t* nv, int32_t* table, int32_t* status) {
  *status = 0;
  *table = 0;
  if (!new_table(kParamBytes, *nv, table, status)) {
    trace_icod(1, "YSYMI3  ", *status + 1000);
    return 1;
  }
  const FaceState s = saved_state(*face);
  for (int32_t p = 1; p <= count(s, kSOM); ++p) {
    const unsigned char* r = rec(s, kSOM, p);
    const int32_t v = get32(r, som::STRAV);
    // Points without a vertex, or numbered beyond nv, are skipped. A record that no point fills
    // stays all zero, including its last word, which is 1 in the filled ones.
    if (v < 1 || v > *nv) continue;
    unsigned char* out = element_of(*table, v);
    kov::store<double>(out, 0, getd(r, som::SWU));
    kov::store<double>(out, 8, getd(r, som::SWV));
    kov::store<int16_t>(out, 16, get16(r, som::SIU));
    kov::store<int16_t>(out, 18, get16(r, som::SIV));
    kov::store<int32_t>(out, 20, 1);
  }
  return 0;
}

// Orders the bars of a list into one chain by growing it at both ends from the first bar. Bars 1
// (points 1-2), 2 (3-4) and 3 (2-3) come out as 1, 3, 2. Each list row has five words with the bar
// number first; the chained rows are moved to the front and their number is returned in chained,
// also when the chain breaks off.
int32_t ysymi5(const int32_t* n, int32_t* list, int32_t* chain, const int32_t* bars, int32_t* chained,
               int32_t* status) {
  *status = 0;
  *chained = 0;
  const int32_t count = *n;
  if (count <= 0) return 0;
  auto bar_of = [&](int32_t k) { return list[5 * k]; };
  auto ends = [&](int32_t b, int32_t* a, int32_t* c) {
    *a = bars[3 * (b - 1)], *c = bars[3 * (b - 1) + 1];
  };
  // chain[] holds the bars in chain order as they are met.
  std::vector<int32_t> order = {bar_of(0)};
  int32_t start = 0, end = 0;
  ends(bar_of(0), &start, &end);
  int32_t placed = 1;
  for (; placed < count; ++placed) {
    int32_t found = -1;
    bool append = true;
    for (int32_t k = placed; k < count && found < 0; ++k) {
      int32_t a = 0, c = 0;
      ends(bar_of(k), &a, &c);
      // A bar may join in either direction, so the new free end is whichever of its points did not
      // match. The end of the chain is tried before its start.
      if (a == end || c == end) found = k, append = true, end = a == end ? c : a;
      else if (a == start || c == start) found = k, append = false, start = a == start ? c : a;
    }
    if (found < 0) break;
    // The swap keeps rows 0 to placed - 1 as the chained ones, so the search need only look beyond
    // them.
    for (int w = 0; w < 5; ++w) std::swap(list[5 * placed + w], list[5 * found + w]);
    if (append) order.push_back(bar_of(placed));
    else order.insert(order.begin(), bar_of(placed));
  }
  // Only the bar number is rewritten in chain order; words 1 to 4 stay in their rows. The rows
  // should therefore agree in those words, as they do for edge and contour in the runs from
  // ysymi4.
  for (int32_t k = 0; k < placed; ++k) list[5 * k] = order[static_cast<size_t>(k)];
  if (chain) std::copy(order.begin(), order.end(), chain);
  *chained = placed;
  if (placed < count) {
    *status = 3999;
    trace_icod20(1, 3999 + 1000);
    return 1;
  }
  return 0;
}

// Lays out the contour table from a list sorted by contour, then edge: a header, then for each
// contour its own header and one trace per edge. Lengths are stored in 8-byte elements while w is
// indexed in 4-byte words, hence the factors of 2. Contour numbers must start at 1; a lower one
// would sort first and keep all later rows from being taken.
int32_t ysymi6(const int32_t* n, int32_t* list, int32_t* first, int32_t* status) {
  *status = 0;
  if (first == nullptr) {
    *status = 3999;
    trace_icod20(1, 3999 + 1000);
    return 1;
  }
  const int32_t count = *n;
  int32_t* w = first - 1;  // w[1] is the table's first word
  // The list is sorted, so its last row has the highest contour number. A number without bars
  // still gets a contour header, with no traces.
  const int32_t groups = count > 0 ? list[5 * (count - 1) + 2] : 0;
  int32_t at = 0, npt = 0, base = 1, ldisc = 6;
  for (int32_t c = 1; c <= groups; ++c) {
    int32_t lsvl = 5, ntrc = 0, p = base;
    while (at < count && list[5 * at + 2] == c) {
      const int32_t edge = list[5 * at + 1];
      int32_t nseg = 0;
      while (at + nseg < count && list[5 * (at + nseg) + 2] == c && list[5 * (at + nseg) + 1] == edge) {
        w[p + 33 + nseg] = list[5 * (at + nseg)];
        // The row remembers where its trace lies, as the base p used in the offsets here; the
        // trace itself starts at word p + 22.
        list[5 * (at + nseg) + 3] = p;
        ++nseg;
      }
      // Five elements of fixed part, then the count and the bar numbers rounded up to whole
      // elements. Three bars need 4 words, so the length is 5 + 2 = 7, and the next trace starts
      // 14 words on.
      const int32_t lngt = 5 + (nseg + 2) / 2;
      w[p + 22] = lngt, w[p + 23] = 1, w[p + 25] = edge, w[p + 32] = nseg;
      npt += nseg, lsvl += lngt, ++ntrc;
      p += 2 * lngt;
      at += nseg;
    }
    w[base + 12] = lsvl, w[base + 13] = ntrc;
    ldisc += lsvl;
    base += 2 * lsvl;
  }
  w[1] = ldisc, w[2] = groups, w[3] = npt, w[4] = npt;
  return 0;
}

// Collects the bars on the face's topological edges, sorts and chains them edge by edge, and has
// ysymi6 build the table. It relies on the bar numbers left by ysymi9. The list must hold every
// collected bar, before any is dropped, and one more row for the end mark; without bars the table
// stays 0.
int32_t ysymi4(const int32_t* face, const int32_t* nbars, const int32_t* bars, int32_t* listcount, int32_t* list,
               int32_t* chain, int32_t* table, int32_t* status) {
  *status = 0;
  *table = 0;
  *listcount = 0;
  const int32_t f = *face;
  int32_t step = 0, n = 0;
  // Every bar of the face on a topological edge, each under its own edge: the
  // two uses of a seam both list the bars they share.
  each_facet(f, [&](int32_t q) {
    each_contour(q, [&](int32_t c) {
      for (const int32_t b : ring_of(c)) {
        const int32_t type = get32(C(b), bar::ICTYPE), number = get32(C(b), bar::ICTRAV);
        if (type >= 0 || number < 1 || number > *nbars) continue;
        const int32_t attribute = bars[3 * (number - 1) + 2];
        if (attribute != 0 && attribute != 6) continue;
        const int32_t e = -type;
        if (e > nedges()) continue;
        const unsigned char* er = top_record(1, e);
        int32_t* r = list + 5 * n;
        r[0] = number, r[1] = get32(er, edge::IAJELE), r[2] = get16(er, edge::I2ACNT), r[3] = 0;
        r[4] = get32(er, edge::IAJUML) == 0 ? 1 : 0;
        ++n;
      }
    });
  });
  // Grouped by contour, then by edge.
  std::vector<std::array<int32_t, 5>> records(static_cast<size_t>(n));
  for (int32_t k = 0; k < n; ++k) std::copy(list + 5 * k, list + 5 * k + 5, records[static_cast<size_t>(k)].begin());
  // The stable sort keeps the facet order within an edge, so the bar each chain starts from does
  // not vary between runs.
  std::stable_sort(records.begin(), records.end(),
                   [](const auto& a, const auto& b) { return a[2] != b[2] ? a[2] < b[2] : a[1] < b[1]; });
  // Each edge's bars in chain order; bars off the first chain are dropped.
  std::vector<std::array<int32_t, 5>> kept;
  int32_t traces = 0;
  for (size_t k = 0; k < records.size();) {
    size_t e = k;
    while (e < records.size() && records[e][1] == records[k][1] && records[e][2] == records[k][2]) ++e;
    std::vector<int32_t> run;
    for (size_t j = k; j < e; ++j) run.insert(run.end(), records[j].begin(), records[j].end());
    const int32_t m = static_cast<int32_t>(e - k);
    int32_t chained = 0, st = 0;
    ysymi5(&m, run.data(), chain, bars, &chained, &st);
    if (st == 36) {
      *status = 27, step = 1;
      break;
    }
    // A broken chain is no failure here: ysymi5 has put the chained rows first, and only those are
    // kept.
    for (int32_t j = 0; j < chained; ++j) {
      std::array<int32_t, 5> r;
      std::copy(run.begin() + 5 * j, run.begin() + 5 * j + 5, r.begin());
      kept.push_back(r);
    }
    ++traces;
    k = e;
  }
  n = static_cast<int32_t>(kept.size());
  for (int32_t k = 0; k < n; ++k) std::copy(kept[static_cast<size_t>(k)].begin(), kept[static_cast<size_t>(k)].end(), list + 5 * k);
  // A row of -7 marks the end of the list, even when it is empty.
  for (int w = 0; w < 5; ++w) list[5 * n + w] = -7;
  *listcount = n;
  if (!step && n > 0) {
    const int32_t largest = kept.back()[2];
    // An upper bound on what ysymi6 writes, in 8-byte elements. One contour with one trace of
    // three bars gives 2 + 5 + 6 + 6 = 19, of which 6 + 5 + 7 = 18 are used.
    const int32_t size = (n + traces + 1) / 2 + 5 * largest + 6 * traces + 6;
    if (!new_table(8, size, table, status)) {
      step = 2;
    } else if (ysymi6(&n, list, reinterpret_cast<int32_t*>(element_of(*table, 1)), status) != 0) {
      step = 4;
    }
  }
  if (step) {
    trace_icod(step, "YSYMI4  ", *status + 1000 * step);
    return 1;
  }
  return 0;
}

// The stored tessellation of polyhedral elements (solids, surfaces and the
// elements of types 18 and 24): every face of every stored block is cut
// into triangles in its plane, every vertex occurrence gets its normal, and
// each sub-volume becomes a small mesh structure that the mesh structure
// builder appends to the caller's point, normal and triangle tables. On
// request the sub-volumes' correspondence records and the seams between
// sub-volumes are handed to the tessellation interface.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/meshheader.h"
#include "kov/polyblock.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovhiddenlines.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovlxsystem_tables.h"
#include "kovmaths_numeric.h"
#include "kovmaths_tables.h"
#include "kovsolidtree.h"
#include "kovtessellation.h"
#include "kovtopology.h"
#include "outside_calls.h"
#include "storedtables.h"
#include "tess_internal.h"

using namespace kov::tess;
using kov::tess::st::Desc;
using kov::tess::st::Table;
namespace pb = kov::pb;

namespace {

// Triangle block table: 24-byte records of six 32-bit fields.
int32_t field(Desc t, int32_t record, int k) { return kov::load<int32_t>(t.at(record), 4u * static_cast<size_t>(k - 1)); }
// Records and fields both count from 1, so field 4 of a record lies 12 bytes into its 24.
void set_field(Desc t, int32_t record, int k, int32_t v) {
  kov::store<int32_t>(t.at(record), 4u * static_cast<size_t>(k - 1), v);
}

// The static work tables of one call.
struct Work {
  // A kind of zero or more is a power of two in bytes (3 is 8, 2 is 4) and a negative kind is the
  // byte length itself. A vmap element is thus two integers, a bmap or bound element six, and a vn
  // element 32 bytes.
  Table copy{3}, tri{-24}, start{2}, index{3}, packed{3}, unit{3}, vn{-32}, chain{-16}, sizes{2}, vmap{3},
      bmap{-24}, list{-16}, bound{-24}, group{3}, modeller{3};
  void release_all() {
    for (Table* t : {&copy, &tri, &start, &index, &packed, &unit, &vn, &chain, &sizes, &vmap, &bmap, &list, &bound,
                     &group})
      t->v().release();
    // The outside modeller's table lies on its own base.
    if (modeller.w[0]) detes(&modeller.w[0]);
    modeller.w[1] = 1, modeller.w[2] = modeller.w[3] = 0;
  }
};
// Shared by every call of solchr, which empties it on entry and again before it returns, so two
// calls must not overlap.
Work g_work;

// Element k of a table of 32-bit integers held as raw words.
int32_t* ints(Desc t) { return reinterpret_cast<int32_t*>(t.at(1)); }

// Local number of a key in a map of n records of `width` integers sorted by
// their second integer, the first the local number (0 when absent).
int32_t local_in(const int32_t* map, int32_t width, int32_t n, int32_t key) {
  // Binary search over ascending keys. With keys 4, 9, 12 and key 9, the first probe is record 1,
  // which holds 9, and its local number 2 is returned.
  int32_t lo = 0, hi = n - 1;
  while (lo <= hi) {
    const int32_t mid = (lo + hi) / 2, k = map[width * mid + 1];
    if (k == key) return map[width * mid];
    if (k < key) lo = mid + 1;
    else hi = mid - 1;
  }
  // Local numbers start at 1, so 0 cannot be mistaken for a record.
  return 0;
}
// Local number of a used vertex in the vertex map (0 when unused).
int32_t local_of(const int32_t* vmap, int32_t n, int32_t vertex) { return local_in(vmap, 2, n, vertex); }
// Local number of a used bar in the bar map (0 when unused).
int32_t local_bar(const int32_t* bmap, int32_t n, int32_t bar) { return local_in(bmap, 6, n, bar); }

// Whether a block that holds together can be cut into triangles: every
// sub-volume has a face (one of none would give an element without
// triangles, answered as if it had them), and every bar that a domain
// names ends at two of the block's vertices (a bar end of 0 would be read
// as the block's header words). The layout check lets both be "none".
bool fit_for_triangles(const pb::Block& b) {
  const int32_t nv = b.nv(), nb = b.nb();
  // Sub-volumes and faces have variable length, so each start is reached only by adding the length
  // of the one before. Units count from 1, hence the -1 when the first face is located.
  for (int32_t s = 1, p = b.first_subvolume_unit(); s <= b.ns(); ++s, p += b.sv_length(p)) {
    if (b.sv_faces(p) < 1) return false;
    for (int32_t f = 1, q = p + pb::kSvFirstFaceUnit - 1; f <= b.sv_faces(p); ++f, q += b.fa_length(q))
      for (int32_t d = 1, wd = pb::kFaFirstDomainWord; d <= b.fa_domains(q); ++d, wd += b.word(q, wd) + 1)
        for (int32_t e = 1; e <= b.word(q, wd); ++e) {
          // A bar number carries a sign in a domain; only its size names the bar.
          const int32_t bar = std::abs(b.word(q, wd + e));
          if (bar < 1 || bar > nb) continue;  // refused with its domain (400)
          for (int k = 0; k < 2; ++k)
            if (b.bar(bar, k) < 1 || b.bar(bar, k) > nv) return false;
        }
  }
  return true;
}

// Walks the triangle records of a sub-volume's blocks from its first block
// record (field 4 its blocks, field 5 its triangles).
template <class F>
void each_triangle(const int32_t* first, F&& f) {
  // Each face gives one head record followed by its triangles. Two faces of 2 and 3 triangles give
  // 2 + 5 = 7 records, with heads at 0 and 3 and triangles at 1, 2 and 4, 5, 6.
  const int32_t records = first[3] + first[4];
  for (int32_t r = 0; r < records;) {
    const int32_t* head = first + 6 * r;
    // A face that could not be cut has 0 in field 1, so the walk steps over its head alone.
    const int32_t n = head[0] > 0 ? head[0] : 0;
    for (int32_t t = 1; t <= n && r + t < records; ++t) f(first + 6 * (r + t));
    r += 1 + n;
  }
}

}  // namespace

// Turns one domain's bars into (vertex, bar) pairs appended to the face's chain, the vertex being
// the one at which the walk enters the bar. chain[3] counts the pairs and they begin at chain[4],
// so calls for successive domains of a face add to the same chain. Bar numbers must be within the
// bar table before the call, as they index it directly.
int32_t ystcnt(const int16_t* list, const int32_t* n, const int16_t* bars, const void*, int32_t* chain,
               int32_t* status) {
  *status = 0;
  auto end = [&](int32_t bar, int e) { return static_cast<int32_t>(bars[3 * (std::abs(bar) - 1) + e]); };
  auto is_end = [&](int32_t bar, int32_t v) { return end(bar, 0) == v || end(bar, 1) == v; };
  const int32_t count = *n;
  if (count < 2) {
    *status = 400;
    trace_icod(1, "YSTCNT  ", 400 + 1000);
    return 1;
  }
  const int32_t b1 = list[0], b2 = list[1];
  int32_t start = 0, cur = 0;
  // The end of the first bar that the second bar shares gives the direction of the walk. With ends
  // 5-7 and then 7-9, the shared vertex is 7, so the walk starts at 5 and the pairs begin (5, b1),
  // (7, b2). If both ends are shared, the first test decides.
  if (is_end(b2, end(b1, 0))) start = end(b1, 1), cur = end(b1, 0);
  else if (is_end(b2, end(b1, 1))) start = end(b1, 0), cur = end(b1, 1);
  else {
    *status = 400;
    trace_icod(1, "YSTCNT  ", 400 + 1000);
    return 1;
  }
  int32_t pairs = chain[3];
  auto put = [&](int32_t v, int32_t b) {
    chain[4 + 2 * pairs] = v;
    chain[5 + 2 * pairs] = std::abs(b);
    ++pairs;
  };
  put(start, b1);
  for (int32_t k = 1; k < count; ++k) {
    const int32_t b = list[k];
    // Each bar must continue from the vertex just reached. On refusal chain[3] keeps its old
    // value, so the pairs written by this call are not counted.
    if (!is_end(b, cur)) {
      *status = 400;
      trace_icod(2, "YSTCNT  ", 400 + 2000);
      return 1;
    }
    put(cur, b);
    // The bar's stored direction does not matter here: the walk leaves by whichever end it did not
    // enter.
    cur = end(b, 0) == cur ? end(b, 1) : end(b, 0);
  }
  chain[3] = pairs;
  return 0;
}

// Builds the maps from block numbers to the dense local numbers of one sub-volume. The tables
// first serve as marks indexed by vertex or bar number, then are packed in place, so they need
// room for nv and nbars records, not just for the used ones.
int32_t ystcpb(const int32_t* first, const int32_t* nv, const int32_t* nbars, int32_t* vmap, int32_t* vdesc,
               int32_t* bmap, int32_t* bdesc, int32_t* status) {
  *status = 0;
  const int32_t NV = *nv, NB = *nbars;
  // Marks by number first: vertex v in entry v, bar b in entry b (its ends).
  std::memset(vmap, 0, 8u * static_cast<size_t>(NV));
  std::memset(bmap, 0, 24u * static_cast<size_t>(NB));
  // A triangle record alternates vertices and bars: v1 b1 v2 b2 v3 b3. The bars join v1-v2, v2-v3
  // and v1-v3, which the ends table spells out.
  each_triangle(first, [&](const int32_t* t) {
    const int32_t v[3] = {t[0], t[2], t[4]}, b[3] = {t[1], t[3], t[5]};
    const int ends[3][2] = {{0, 1}, {1, 2}, {0, 2}};
    for (int k = 0; k < 3; ++k) {
      if (v[k] >= 1 && v[k] <= NV) vmap[2 * (v[k] - 1) + 1] = v[k];
      // Numbers outside the table are passed over, which keeps the marks within their room.
      if (b[k] >= 1 && b[k] <= NB) {
        int32_t* e = bmap + 6 * (b[k] - 1);
        e[1] = b[k], e[2] = v[ends[k][0]], e[3] = v[ends[k][1]];
      }
    }
  });
  int32_t nvu = 0, nbu = 0;
  for (int32_t v = 1; v <= NV; ++v)
    if (vmap[2 * (v - 1) + 1] != 0) {
      // The packed record never lies beyond the one being read, so no unread mark is overwritten.
      // Used vertices 2 and 5 become (1, 2) and (2, 5), still ascending as local_in needs.
      vmap[2 * nvu] = nvu + 1, vmap[2 * nvu + 1] = v;
      ++nvu;
    }
  for (int32_t b = 1; b <= NB; ++b) {
    const int32_t* e = bmap + 6 * (b - 1);
    if (e[1] == 0) continue;
    // Built aside because the source and the packed place may be the same record. The words are
    // local number, bar, two end vertices and their two local numbers.
    int32_t r[6] = {nbu + 1, e[1], e[2], e[3], 0, 0};
    // Needs the vertex map already packed, so the vertices must be handled before the bars.
    r[4] = local_of(vmap, nvu, r[2]);
    r[5] = local_of(vmap, nvu, r[3]);
    std::memcpy(bmap + 6 * nbu, r, sizeof r);
    ++nbu;
  }
  // The fourth descriptor word is the count that solchr, ystnor and ysttpc read afterwards.
  vdesc[3] = nvu;
  bdesc[3] = nbu;
  return 0;
}

// Spreads the normals of one sub-volume into local vertex order, three doubles each, matching the
// order in which ysttpc writes the coordinates. An entry holds the vertex at byte 0, the
// sub-volume at 4 and the normal at 8.
int32_t ystnor(const int32_t* vmap, const int32_t* vdesc, const double* normals, const double*,
               const int32_t* entries, const int32_t* subvolume, double* out, int32_t* status) {
  *status = 0;
  const unsigned char* e = reinterpret_cast<const unsigned char*>(normals);
  for (int32_t k = 0; k < *entries; ++k, e += 32) {
    // Entries of the whole block lie together, and a vertex may occur in more than one sub-volume.
    if (kov::load<int32_t>(e, 4) != *subvolume) continue;
    const int32_t local = local_of(vmap, vdesc[3], kov::load<int32_t>(e, 0));
    // When a vertex has several entries in the sub-volume, the last one stands.
    if (local >= 1) std::memcpy(out + 3 * (local - 1), e + 8, 24);
  }
  return 0;
}

// Builds the mesh structure of one sub-volume: six tables are made first, then the cells, bars and
// vertices are filled in with local numbers from the two maps. The header handle is given out only
// at the end, so it stays 0 on failure.
int32_t ysttpc(const double* block, const double*, const int32_t* first, const int32_t* vmap, const int32_t* vdesc,
               const int32_t* bmap, const int32_t* bdesc, int32_t* header, int32_t* status) {
  *status = 0;
  *header = 0;
  using namespace kov::mesh;
  const pb::Block b(const_cast<double*>(block));
  int32_t step = 0;
  // A new zero-filled zone table located: its first byte.
  auto make = [&](int32_t length, int32_t capacity, int32_t* table) -> unsigned char* {
    // A table without entries is still made with one, so that it has a handle and a place.
    capacity = std::max(capacity, 1);
    if (yutinis(&length, &capacity, table, status) != 0) {
      step = step ? step : 1;
      return nullptr;
    }
    int32_t l = 0, offset = 0, cap = 0;
    if (yuttab(table, &l, &offset, &cap, status) != 0) {
      step = step ? step : 2;
      return nullptr;
    }
    unsigned char* p = dynar + static_cast<int64_t>(l) * offset;
    std::memset(p, 0, static_cast<size_t>(l) * static_cast<size_t>(cap));
    return p;
  };
  auto stage = [&](int32_t s, int32_t length, int32_t capacity, int32_t* table) -> unsigned char* {
    // After the first failure the remaining tables are not attempted, and step keeps the number of
    // the one that failed.
    if (step) return nullptr;
    unsigned char* p = make(length, capacity, table);
    // Each table owns two step numbers: the first for making it, the second for locating it. A
    // cell table that was made but not located turns step 2 into 8.
    if (!p) step = s + (step == 2 ? 1 : 0), *status = *status ? *status : 66;
    return p;
  };
  int32_t ncell = 0;
  // The cells are counted before any table is made because the cell table needs seven 8-byte
  // entries for each triangle.
  each_triangle(first, [&](const int32_t*) { ++ncell; });
  const int32_t nv = vdesc[3], nb = bdesc[3];
  int32_t h = 0, bt = 0, sbt = 0, ct = 0, bart = 0, vt = 0;
  unsigned char* hp = stage(1, 4, kHeaderRows, &h);
  unsigned char* bp = stage(3, 40, 1, &bt);
  unsigned char* sp = stage(5, 40, 1, &sbt);
  unsigned char* cp = stage(7, 8, 7 * ncell, &ct);
  unsigned char* barp = stage(9, 12, nb, &bart);
  unsigned char* vp = stage(11, 24, nv, &vt);
  if (step) {
    trace_icod(step, "YSTTPC  ", *status + 1000 * step);
    return 1;
  }
  auto row = [&](int r, int32_t v) { kov::store<int32_t>(hp, 4u * static_cast<size_t>(r - 1), v); };
  row(kBlocks, 1);
  row(kVertexTable, vt), row(kBarTable, bart), row(kBlockTable, bt), row(kSubBlockTable, sbt), row(kCellTable, ct);
  kov::store<int32_t>(bp, 4, 1), kov::store<int32_t>(bp, 12, 1);
  kov::store<int32_t>(sp, 4, 1), kov::store<int32_t>(sp, 12, 1);
  // Starts inside out, so the first vertex sets both limits on each axis. The order is minimum
  // then maximum, axis by axis.
  float box[6] = {1.0e38f, -1.0e38f, 1.0e38f, -1.0e38f, 1.0e38f, -1.0e38f};
  int32_t k = 0;
  each_triangle(first, [&](const int32_t* t) {
    unsigned char* c = cp + 56u * static_cast<size_t>(k);
    ++k;
    kov::store<int32_t>(c, 4, 7);
    // k has already been advanced, so 7 * k + 1 is the entry where the next cell begins: 8 after
    // the first cell, 15 after the second. The last cell holds 0.
    kov::store<int32_t>(c, 8, k < ncell ? 7 * k + 1 : 0);
    kov::store<int32_t>(c, 12, 1);
    kov::store<int32_t>(c, 40, 3);
    const int32_t bars[3] = {t[1], t[3], t[5]};
    // The cell refers to bars by their row in the bar table filled below, which follows the order
    // of bmap.
    for (int j = 0; j < 3; ++j) kov::store<int32_t>(c, 44u + 4u * static_cast<size_t>(j), local_bar(bmap, nb, bars[j]));
    for (const int32_t v : {t[0], t[2], t[4]}) {
      if (v < 1 || v > b.nv()) continue;
      for (int a = 0; a < 3; ++a) {
        const float x = static_cast<float>(b.vertex(v, a));
        box[2 * a] = std::min(box[2 * a], x);
        box[2 * a + 1] = std::max(box[2 * a + 1], x);
      }
    }
  });
  // The six floats take bytes 16 to 39 and so end exactly with the 40-byte record.
  std::memcpy(bp + 16, box, sizeof box);
  row(kCells, ncell);
  for (int32_t j = 0; j < nb; ++j) {
    const int32_t* e = bmap + 6 * j;
    // Bars numbered above the block's own count were added while faces were cut. The block has no
    // third word for them, so they get 2.
    const int32_t r[3] = {e[4], e[5], e[1] <= b.nb() ? b.bar(e[1], 2) : 2};
    std::memcpy(barp + 12u * static_cast<size_t>(j), r, sizeof r);
  }
  row(kBars, nb), row(kBarsNumbered, nb);
  // Coordinates come from the block in double precision, in local order, so row j matches the
  // normal that ystnor placed at j.
  for (int32_t j = 0; j < nv; ++j)
    for (int a = 0; a < 3; ++a) kov::store<double>(vp, 24u * static_cast<size_t>(j) + 8u * a, b.vertex(vmap[2 * j + 1], a));
  row(kVertices, nv);
  *header = h;
  return 0;
}

// Each block is copied and checked, its seams are recorded, its faces are cut into one triangle
// table, and then each sub-volume is renumbered and appended to the caller's tables. A failure
// records its step and leaves through the common end, where the work tables are released.
int32_t solchr(const int32_t* context, const int32_t* element, const double*, const int32_t* variant1,
               double* pbase, int32_t* pdesc, double* nbase, int32_t* ndesc, int32_t* tbase, int32_t* tdesc,
               int32_t* status) {
  *status = 0;
  Work& w = g_work;
  w.release_all();
  // These views point at the descriptor words themselves, so they stay right when a table moves.
  // Pointers taken with at() or ints() do not, and must be fetched again after room().
  Desc copy = w.copy.v(), tri = w.tri.v(), start = w.start.v(), index = w.index.v(), packed = w.packed.v(),
       unit = w.unit.v(), vn = w.vn.v(), chain = w.chain.v(), sizes = w.sizes.v(), vmap = w.vmap.v(),
       bmap = w.bmap.v(), bound = w.bound.v(), group = w.group.v();
  for (int32_t* d : {pdesc, ndesc, tdesc}) d[0] = d[1] = d[2] = d[3] = 0;
  pdesc[4] = ndesc[4] = 3, tdesc[4] = 2;
  Interface& in = iface();
  // The handover table of the previous call is given up here, so its reader must be done with it
  // before the next call.
  if (in.handover_handle) detes(&in.handover_handle);
  in.handover_count = 0, in.handover_index = 1;
  int32_t records = 0, capacity = 0;  // correspondence records and room
  Desc redges(in.redges_table, iface_base());
  redges.release();
  redges.d[4] = 3;
  bool untriangulated = false;
  int32_t step = 0, type = 0, subtype = 0;
  // A code of 0 keeps the status that the called routine has set. A break leaves only the
  // innermost loop, so the loops around it test step as well.
  auto fail = [&](int32_t s, int32_t code) {
    step = s;
    if (code) *status = code;
  };

  // The element's colour.
  int32_t visual = 0, colour = 0, own = 0;
  double rgb[3] = {1.0, 1.0, 1.0};
  lecivi(element, &visual);
  velcol(&visual, &colour);
  if (girrgb(context, &colour, &rgb[0], &rgb[1], &rgb[2], status) != 0) fail(1, 0);
  velopq(&visual, &own);
  const bool element_colour = kov::is_true(own);

  // The source of the blocks.
  lectyp(element, &type, &subtype);
  const bool modeller = type == 24 || type == 18;
  int32_t nblocks = 0, largest = 0;
  if (!step) {
    int32_t a = 0, b = 0, c = 0, d = 0;
    if (modeller) {
      iaoiap(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
      char request[8];
      // Eight characters without a terminating zero; the length is passed separately.
      std::memcpy(request, "TRIANGLE", 8);
      int32_t word = 0, length = 8;
      if (iaonfr(request, const_cast<int32_t*>(element), &word, &nblocks, w.modeller.w, status, &length) != 0 ||
          *status != 0)
        fail(2, 0);
      // An unbound modeller answers without a block count: no blocks.
      else if (w.modeller.w[0] == 0 && nblocks > 0 && lrall0(element, &largest, &a, &b, &c, &d, status) != 0)
        fail(3, 0);
      else if (w.modeller.w[0] != 0)
        largest = w.modeller.w[2];
    } else {
      int32_t e = 0;
      if (lrall2(element, &e, &a, &b, &c, &d, &nblocks, status) != 0) fail(4, 0);
      else if (nblocks > 0 && lrall0(element, &largest, &a, &b, &c, &d, status) != 0) fail(3, 0);
    }
  }
  if (!step && nblocks > 0 && !copy.room(largest)) fail(5, 36);

  // Makes sub-volume numbers run on over the blocks: after a first block with 2 sub-volumes,
  // sub-volume 1 of the second is number 3.
  int32_t offset = 0;  // sub-volumes of the blocks before
  for (int32_t k = 1; !step && k <= nblocks; ++k) {
    // Locate the block and copy it.
    int32_t address = 0, length = 0;
    const double* source = nullptr;
    if (w.modeller.w[0]) {
      int32_t at = 0;
      if (iagafp(w.modeller.w, &k, &at, &length, status) != 0) {
        fail(6, 0);
        break;
      }
      source = kov::legacy_elem(data, w.modeller.w[1] + at);
    } else {
      int32_t st = 0;
      if (adrpel(element, &k, &address, &length, &st) != 1) {
        fail(7, st ? st : 186);
        break;
      }
      source = kov::shw::record(address);
    }
    if (!copy.room(length)) {
      fail(5, 36);
      break;
    }
    // The work is done on a copy because a word of each sub-volume is overwritten further down,
    // which must not reach the stored block.
    std::memcpy(copy.at(1), source, 8u * static_cast<size_t>(length));
    double* blk = reinterpret_cast<double*>(copy.at(1));
    // A damaged block, from the model or the modeller's table, is refused
    // before its counts are used.
    if (!pb::holds_together(blk, length) || !fit_for_triangles(pb::Block(blk))) {
      fail(7, 186);
      break;
    }
    const pb::Block b(blk);
    const int32_t NV = b.nv(), NS = b.ns(), NB = b.nb();
    const int16_t* barblock = reinterpret_cast<const int16_t*>(copy.at(1) + pb::unit_byte(b.ibar()));

    // Grown block by block, as the number of sub-volumes is known only once a block is read. An
    // index of 0 goes in when there is no table yet.
    if (in.correspondence && records + NS > capacity) {
      int32_t want = records + NS, kind = 3;
      int32_t at = in.handover_handle ? in.handover_index : 0;
      if (altes(iface_base(), &kind, &want, &at, &in.handover_handle) != 0) {
        fail(101, 36);
        break;
      }
      in.handover_index = at, capacity = want;
    }

    // Seams between sub-volumes.
    if (in.redges) {
      if (!bound.room(NB + 1)) {
        fail(202, 36);
        break;
      }
      // The room is passed in integers, six to a record.
      int32_t cap = 6 * bound.capacity(), n = 0;
      if (sorbon(element, &k, &cap, &n, ints(bound), status) != 0) {
        fail(201, 0);
        break;
      }
      if (!group.room(n)) {
        fail(202, 36);
        break;
      }
      // Five records for each bar cover the worst case, a seam of a single bar: the sub-volume
      // pair, a blank record, the seam's head and two points.
      if (!redges.room(redges.count() + 5 * n)) {
        fail(203, 36);
        break;
      }
      // Returns the number of the new record, or 0 when there is no room. Callers keep numbers
      // instead of pointers because growing may move the table.
      auto append = [&](int32_t a, int32_t c) -> int32_t {
        if (redges.count() >= redges.capacity() && !redges.room(redges.count() + 10)) return 0;
        ++redges.count();
        int32_t* r = reinterpret_cast<int32_t*>(redges.at(redges.count()));
        r[0] = a, r[1] = c;
        return redges.count();
      };
      for (int32_t i = 0; !step && i < n;) {
        const int32_t* r = ints(bound) + 6 * i;
        const int32_t s1 = r[2], s2 = r[4];
        if (s1 == s2) break;
        int32_t j = i;
        int32_t* list = ints(group);
        // Bars between the same two sub-volumes are taken as one run, which relies on their lying
        // next to each other in the table.
        while (j < n && ints(bound)[6 * j + 2] == s1 && ints(bound)[6 * j + 4] == s2) {
          list[2 * (j - i)] = ints(bound)[6 * j];
          list[2 * (j - i) + 1] = 0;
          ++j;
        }
        const int32_t m = j - i;
        // Fills the second word of each pair with a chain number. Its size tells which bars belong
        // to one seam, its sign in which direction the bar is passed.
        if (sorbo2(barblock, &m, list, status) != 0) {
          fail(204, 0);
          break;
        }
        if (!append(s2 + offset, s1 + offset)) {
          fail(205, 36);
          break;
        }
        int32_t current = 0, seam = 0;
        for (int32_t e = 0; e < m && !step; ++e) {
          const int32_t bar = list[2 * e], ch = list[2 * e + 1];
          if (std::abs(ch) != current) {
            // A further seam follows for the same sub-volume pair, so the one before is marked
            // with 1. The last is set to 0 after the loop, which ends the reading of the group
            // later on.
            if (seam) reinterpret_cast<int32_t*>(redges.at(seam))[1] = 1;
            if (!append(0, 0) || !(seam = append(0, 1))) {
              fail(205, 36);
              break;
            }
            current = std::abs(ch);
          }
          const int32_t from = ch > 0 ? b.bar(bar, 0) : b.bar(bar, 1), to = ch > 0 ? b.bar(bar, 1) : b.bar(bar, 0);
          // Each bar adds the point it starts from, and the last bar of a seam also adds its end,
          // so 3 bars give 4 points.
          const bool closes = e == m - 1 || std::abs(list[2 * (e + 1) + 1]) != current;
          for (int32_t v : closes ? std::vector<int32_t>{from, to} : std::vector<int32_t>{from}) {
            // A negative value is a vertex number still waiting for its point number. Both sides
            // start the same and are replaced one by one as their sub-volumes are built.
            if (!append(-v, -v)) {
              fail(205, 36);
              break;
            }
            ++reinterpret_cast<int32_t*>(redges.at(seam))[0];
          }
        }
        if (step) break;
        if (seam) reinterpret_cast<int32_t*>(redges.at(seam))[1] = 0;
        i = j;
      }
      if (step) break;
    }

    // Triangle blocks of every face, and the sub-volume starts.
    int32_t need = 0;
    for (int32_t s = 1, p = b.first_subvolume_unit(); s <= NS; ++s, p += b.sv_length(p))
      for (int32_t f = 1, q = p + pb::kSvFirstFaceUnit - 1; f <= b.sv_faces(p); ++f, q += b.fa_length(q)) {
        int32_t P = 0, D = b.fa_domains(q);
        for (int32_t d = 1, wd = pb::kFaFirstDomainWord; d <= D; ++d) P += b.word(q, wd), wd += b.word(q, wd) + 1;
        // P corners in D domains give at most P + 2D - 4 triangles, plus one head record. A square
        // with a square hole has P = 8 and D = 2, so 9 records: the head and 8 triangles.
        need += std::max(P + 2 * D - 3, 1);
      }
    if (!tri.room(need + 1)) {
      fail(301, 36);
      break;
    }
    // The totals in fields 4 and 5 are added up in place, so nothing may remain from the block
    // before.
    tri.zero_all();
    const bool fresh = start.handle() == 0;
    // One entry more than there are sub-volumes, as entry s receives the record after the end of
    // sub-volume s.
    if (!start.room(NS + 1, fresh)) {
      fail(302, 36);
      break;
    }
    // Normals of the block's vertex occurrences.
    if (virnor(reinterpret_cast<const int16_t*>(blk), reinterpret_cast<const int32_t*>(blk), blk, index.d, packed.d,
               status) != 0) {
      fail(600, 0);
      break;
    }
    // The first word of the packed table is the number of normals; the float triples start at byte
    // 8.
    const int32_t nnormals = kov::load<int32_t>(packed.at(1), 0);
    const bool unit_fresh = unit.handle() == 0;
    if (!unit.room(3 * std::max(nnormals, 1), unit_fresh)) {
      fail(601, 36);
      break;
    }
    for (int32_t j = 0; j < nnormals; ++j) {
      float f[3];
      std::memcpy(f, packed.at(1) + 8 + 12u * static_cast<size_t>(j), 12);
      const double v[3] = {f[0], f[1], f[2]};
      double* u = reinterpret_cast<double*>(unit.at(3 * j + 1));
      double norm = 0.0;
      const int32_t three = 3;
      int32_t st = 0;
      if (ynvuvv(&three, v, u, &norm, &st) != 0 || st != 0) {
        // Status 4710 is the only one tolerated: the normal is then set to the x axis. Other
        // failures stop the call.
        if (st != 4710) {
          fail(602, st);
          break;
        }
        u[0] = 1.0, u[1] = 0.0, u[2] = 0.0;
      }
    }
    if (step) break;
    if (!vn.room(3 * NB)) {
      fail(401, 36);
      break;
    }
    vn.zero_all();
    // next is the next free normal entry, used the number of triangle records filled, and running
    // the highest bar number so far. All three run on over the faces and sub-volumes of a block.
    int32_t next = 1, used = 0, running = NB;
    int32_t* starts = ints(start);
    starts[0] = 1;
    for (int32_t s = 1, p = b.first_subvolume_unit(); !step && s <= NS; ++s, p += b.sv_length(p)) {
      const int32_t nf = b.sv_faces(p);
      kov::store<int16_t>(copy.at(1), pb::unit_byte(p) + 14, static_cast<int16_t>(nf == 1 ? 1 : -1));
      // The head of the sub-volume's first face also carries the sub-volume's totals, which
      // each_triangle relies on.
      const int32_t first = used + 1;
      for (int32_t f = 1, q = p + pb::kSvFirstFaceUnit - 1; f <= nf; ++f, q += b.fa_length(q)) {
        const int32_t D = b.fa_domains(q);
        int32_t P = 0;
        for (int32_t d = 1, wd = pb::kFaFirstDomainWord; d <= D; ++d) P += b.word(q, wd), wd += b.word(q, wd) + 1;
        // One 16-byte element holds the chain's header and each further one two pairs. P = 5 needs
        // 56 bytes and gets 5 / 2 + 2 = 4 elements, which is 64.
        if (!chain.room(P / 2 + 2)) {
          fail(402, 36);
          break;
        }
        // Clearing the header sets the pair count to 0, so that the domains of this face do not
        // follow those of the last one.
        std::memset(chain.at(1), 0, 16);
        if (!sizes.room(D + 1)) {
          fail(403, 36);
          break;
        }
        int32_t* sz = ints(sizes);
        sz[0] = D;
        int32_t* ch = ints(chain);
        for (int32_t d = 1, wd = pb::kFaFirstDomainWord; d <= D; ++d) {
          const int32_t n = b.word(q, wd);
          sz[d] = n;
          const int16_t* list = reinterpret_cast<const int16_t*>(copy.at(1) + pb::unit_byte(q)) + wd;
          bool inside = true;
          // ystcnt indexes the bar table with these numbers without testing them, so the whole
          // domain is checked first.
          for (int32_t e = 0; e < n; ++e) inside = inside && std::abs(list[e]) >= 1 && std::abs(list[e]) <= NB;
          if (!inside) {
            trace_icod(3, "YSTCNT  ", 400 + 3000);
            fail(20, 400);
            break;
          }
          if (ystcnt(list, &n, barblock, nullptr, ch, status) != 0) {
            fail(20, 400);
            break;
          }
          wd += n + 1;
        }
        if (step) break;
        // The normals already entered for earlier faces must survive, so the table grows with its
        // contents kept.
        if (next - 1 + P > vn.capacity() && !vn.room(next - 1 + P, true)) {
          fail(401, 36);
          break;
        }
        int32_t st = 0;
        ystcpn(reinterpret_cast<const double*>(index.at(1)), &s, &f, ch, sz, reinterpret_cast<const double*>(unit.at(1)),
               nullptr, reinterpret_cast<double*>(vn.at(1)), reinterpret_cast<double*>(vn.at(1)), &next, &st);
        // Describes the unused rest of the triangle table as a table of its own, so the face's
        // block is written straight behind the earlier ones. The handle is 0 because this part is
        // not to be freed separately.
        int32_t sub[5] = {0, tri.index() + used, tri.capacity() - used, 0, -24};
        const int32_t option = 0;
        double normal[3] = {b.fa_normal(q, 0), b.fa_normal(q, 1), b.fa_normal(q, 2)};
        ystact(reinterpret_cast<const double*>(copy.at(1)) + 5, &P, &running, normal, &option, ch, sz,
               reinterpret_cast<int32_t*>(st::stored_base()), reinterpret_cast<int32_t*>(st::stored_base()), sub,
               w.list.w, &st);
        if (sub[0] != 0) {  // the block table proved short: never expected
          detes(&sub[0]);
          st = st ? st : 3999;
        }
        const int32_t head = used + 1;
        // A face that cannot be cut is kept as an empty block and the call goes on, unless it is
        // the only face of the only sub-volume, where nothing would be left to show.
        if (st == -2) {
          untriangulated = true;
          if (NS == 1 && nf == 1) {
            fail(22, 3999);
            break;
          }
          for (int j = 1; j <= 6; ++j) set_field(tri, head, j, 0);
          set_field(tri, head, 2, s), set_field(tri, head, 3, f);
          used += 1;
          set_field(tri, first, 4, field(tri, first, 4) + 1);
        } else if (st != 0) {
          fail(22, 3999);
          break;
        } else {
          // The chain's first word now gives the highest bar number, so bars added in the next
          // face do not reuse these numbers.
          running = ch[0];
          const int32_t count = field(tri, head, 1);
          set_field(tri, head, 2, s), set_field(tri, head, 3, f);
          // Must come before the totals are raised: for the first face, head and first are the
          // same record. Faces of 2 and 3 triangles leave 2 in field 4 and 5 in field 5 there.
          for (int j = 4; j <= 6; ++j) set_field(tri, head, j, 0);
          used += 1 + count;
          set_field(tri, first, 4, field(tri, first, 4) + 1);
          set_field(tri, first, 5, field(tri, first, 5) + count);
        }
        set_field(tri, 1, 6, used);
      }
      starts[s] = used + 1;
    }
    if (step) break;

    // Room in the triangle table.
    const int32_t more = 3 * (used + NS);
    if (tdesc[3] + more > tdesc[2]) {
      int32_t want = tdesc[2] + more, zero = 0, st = 0;
      // sorall works with an index one lower than the one kept in tdesc, so it is stepped down
      // before the call and up again after. A table not yet made has nothing to step down.
      if (tdesc[0]) tdesc[1] -= 1;
      if (sorall(tbase, tdesc, &want, &zero, &st) != 0) {
        fail(404, 36);
        break;
      }
      tdesc[1] += 1;
    }

    // Every sub-volume with triangles into the caller's tables.
    for (int32_t s = 1, p = b.first_subvolume_unit(); !step && s <= NS; ++s, p += b.sv_length(p)) {
      const int32_t* firstrec = reinterpret_cast<const int32_t*>(tri.at(starts[s - 1]));
      // A sub-volume without triangles adds nothing to the caller's tables and gets no
      // correspondence record.
      if (firstrec[4] <= 0) continue;
      double sc[3] = {1.0, 1.0, 1.0};
      uint8_t flag = 0;
      const int32_t svword = kov::load<int32_t>(copy.at(1), pb::unit_byte(p) + 4);
      // The element's own colour goes before that of the sub-volume, which counts only when its
      // word is negative. Otherwise the colour stays white and the flag 0.
      if (element_colour) {
        std::copy(rgb, rgb + 3, sc);
        flag = 0xFF;
      } else if (svword < 0) {
        int32_t c = 0;
        velcol(&svword, &c);
        if (girrgb(context, &c, &sc[0], &sc[1], &sc[2], status) != 0) {
          fail(1, 0);
          break;
        }
        flag = 0xFF;
      }
      if (!vmap.room(NV)) {
        fail(405, 36);
        break;
      }
      // running includes the bars added while cutting, which the block's own count does not.
      if (!bmap.room(running)) {
        fail(406, 36);
        break;
      }
      vmap.zero_all(), bmap.zero_all();
      int32_t st = 0;
      ystcpb(firstrec, &NV, &running, ints(vmap), vmap.d, ints(bmap), bmap.d, &st);
      const int32_t nvu = vmap.count();
      const int32_t wanted = ndesc[3] + 3 * nvu;
      if (wanted > ndesc[2]) {
        int32_t zero = 0;
        if (sorall(nbase, ndesc, &wanted, &zero, &st) != 0) {
          fail(407, 36);
          break;
        }
      }
      const int32_t entries = next - 1;
      // The target is worked out after the normal table has grown, since growing can change its
      // index. The count is raised only once the normals are in place.
      ystnor(ints(vmap), vmap.d, reinterpret_cast<const double*>(vn.at(1)), nullptr, &entries, &s,
             nbase + ndesc[1] + ndesc[3], &st);
      ndesc[3] += 3 * nvu;
      if (in.redges) {
        // Point numbers of this sub-volume's side of each seam.
        const int32_t base_point = pdesc[3] / 3, me = s + offset;
        // Each group is a sub-volume pair followed by its seams, and a seam is a blank record, a
        // head with point count and continuation mark, and its points. With r at the blank record,
        // the head is r + 1.
        for (int32_t r = 1; r <= redges.count();) {
          int32_t* face = reinterpret_cast<int32_t*>(redges.at(r));
          const int32_t j1 = face[0], j2 = face[1];
          ++r;
          for (bool more_seams = true; more_seams && r + 1 <= redges.count();) {
            const int32_t* head = reinterpret_cast<int32_t*>(redges.at(r + 1));
            const int32_t npts = head[0];
            more_seams = head[1] == 1;
            for (int32_t q = r + 2; q < r + 2 + npts && q <= redges.count(); ++q) {
              int32_t* pt = reinterpret_cast<int32_t*>(redges.at(q));
              for (int side = 0; side < 2; ++side) {
                // Only this sub-volume's side is filled in, and a positive value already has its
                // point number.
                if ((side == 0 ? j1 : j2) != me || pt[side] >= 0) continue;
                const int32_t local = local_of(ints(vmap), nvu, -pt[side]);
                // A vertex that no triangle of this sub-volume uses has no local number and stays
                // negative.
                if (local) pt[side] = local + base_point;
              }
            }
            r += 2 + npts;
          }
        }
      }
      int32_t header = 0;
      if (ysttpc(blk, blk, firstrec, ints(vmap), vmap.d, ints(bmap), bmap.d, &header, status) != 0) {
        fail(25, 0);
        break;
      }
      if (in.correspondence) {
        // The sub-volume number is negative when it has a single face. The second word is the
        // length of the triangle table before this sub-volume is appended, so it must be taken
        // ahead of yszfan.
        int32_t rec[2] = {(s + offset) * (b.sv_faces(p) == 1 ? -1 : 1), tdesc[3]};
        std::memcpy(reinterpret_cast<unsigned char*>(iface_base()) + 8 * static_cast<int64_t>(in.handover_index - 1 + records),
                    rec, 8);
        ++records;
      }
      float colour_words[3] = {static_cast<float>(sc[0]), static_cast<float>(sc[1]), static_cast<float>(sc[2])};
      const int32_t mode = kov::is_true(*variant1) ? 1 : 0;
      if (yszfan(&flag, colour_words, &header, &mode, pbase, pdesc, nbase, ndesc, tbase, tdesc, status) != 0) {
        fail(26, 0);
        break;
      }
    }
    offset += NS;
  }

  // Set after a failure too, and then counts the records written up to that point.
  in.handover_count = records;
  if (untriangulated)
    for (int32_t r = 1; r <= redges.count(); ++r) {
      // Vertices that lay only on faces left uncut never received a point number; 0 replaces their
      // negative vertex number.
      int32_t* pt = reinterpret_cast<int32_t*>(redges.at(r));
      for (int side = 0; side < 2; ++side)
        if (pt[side] < 0) pt[side] = 0;
    }
  // Ends the modeller's use on failure as well, since errors above leave the loops instead of
  // returning.
  if (modeller) iaofin(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  w.release_all();
  if (step) {
    // The trace joins step and status: step 5 with status 36 gives 5036. The caller's status keeps
    // the plain code.
    trace_icod(step, "SOLCHR  ", *status + 1000 * step);
    return 1;
  }
  return 0;
}

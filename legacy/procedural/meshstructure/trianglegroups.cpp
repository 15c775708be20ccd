// Triangle output of one face of a stored tessellation: the face's
// vertices and normals appended to the caller's point and normal tables,
// its triangular cells grouped into fans, strips and separate triangles
// and appended as triangle groups to the caller's triangle table.
#include <algorithm>
#include <vector>

#include "kovlxsystem.h"
#include "kovmeshstructure.h"
#include "kovtessellation.h"
#include "ms_halfedges.h"
#include "ms_routines.h"
#include "ms_tables.h"
#include "kov/legacy.h"

using namespace kov::ms;

namespace {

enum : int { dHandle = 0, dIndex = 1, dCap = 2, dCount = 3, dKind = 4 };

// Room for `more` elements after the count of a caller's table (kind 3:
// reals, kind 2: words), `factor` times the capacity allocated.
bool room(void* base, int32_t* d, int32_t kind, int64_t more, int32_t factor, int64_t first_cap) {
  if (d[dHandle] == 0) {
    d[dKind] = kind;
    d[dCap] = static_cast<int32_t>(first_cap);
    d[dCount] = 0;
  } else if (d[dCap] >= d[dCount] + more) {
    return true;
  } else {
    const int64_t cap = kind == 3 ? d[dCount] + more : 2 * (d[dCount] + more);
    if (cap > INT32_MAX / 2) return false;
    d[dCap] = static_cast<int32_t>(cap);
  }
  const int64_t n = static_cast<int64_t>(d[dCap]) * factor;
  if (n > INT32_MAX) return false;
  const int32_t count = static_cast<int32_t>(std::max<int64_t>(n, 1));
  return altes(base, &kind, &count, &d[dIndex], &d[dHandle]) == 0;
}

}  // namespace

int32_t yszfan(const uint8_t* flag, const float* colour, const int32_t* structure, const int32_t* mode,
               double* pbase, int32_t* pdesc, double* nbase, int32_t* ndesc, int32_t* tbase, int32_t* tdesc,
               int32_t* status) {
  using namespace kov::mesh;
  *status = 0;
  const char* name = "YSYFAN  ";
  Table h, verts;
  if (!h.open(*structure, status)) return icod(status, 1, name);
  const int32_t nv = std::max(row(h, kVertices), 0);
  if (!verts.open(row(h, kVertexTable), status)) return icod(status, 2, name);
  // Points, numbered after those already in the table.
  const int32_t factor = kov::tess::six_reals_asked() ? 2 : 1;
  if (!room(pbase, pdesc, 3, 3LL * nv, factor, 3LL * nv)) return icod(status, 36, 3, name);
  const int32_t offset = (pdesc[dCount] + 2) / 3;
  if (nv > 0) std::memcpy(kov::at_elements(pbase, static_cast<std::ptrdiff_t>(pdesc[dIndex]) - 1 + pdesc[dCount]), verts.base, 24u * static_cast<std::size_t>(nv));
  pdesc[dCount] += 3 * nv;
  if (row(h, kNormalTable) != 0) {
    Table normals;
    if (!normals.open(row(h, kNormalTable), status)) return icod(status, 4, name);
    if (!room(nbase, ndesc, 3, 3LL * nv, 1, 3LL * nv)) return icod(status, 36, 5, name);
    if (nv > 0)
      std::memcpy(kov::at_elements(nbase, static_cast<std::ptrdiff_t>(ndesc[dIndex]) - 1 + ndesc[dCount]), normals.base, 24u * static_cast<std::size_t>(nv));
    ndesc[dCount] += 3 * nv;
  }
  Table bars, blocks, subs, cells;
  if (!bars.open(row(h, kBarTable), status)) return icod(status, 13, name);
  if (!blocks.open(row(h, kBlockTable), status)) return icod(status, 7, name);
  if (!subs.open(row(h, kSubBlockTable), status)) return icod(status, 8, name);
  if (!cells.open(row(h, kCellTable), status)) return icod(status, 9, name);
  // The triangular cells in walk order, in the triangle scratch (its room
  // refused: step 15).
  std::vector<Triangle> triangles;
  try {
    const int32_t cap = cells.capacity;
    const int32_t three = 3, by_vertex = 0;
    for (int32_t ba = 1, nb = 0; ba >= 1 && blocks.holds(ba, 5) && nb <= blocks.capacity; ++nb) {
      const unsigned char* br = blocks.unit(ba);
      for (int32_t sa = wd(br, 4), ns = 0; sa >= 1 && subs.holds(sa, 5) && ns <= subs.capacity; ++ns) {
        const unsigned char* sr = subs.unit(sa);
        for (int32_t ca = wd(sr, 4), nc = 0; ca >= 1 && ca <= cap && cells.holds(ca, 5) && nc <= cap; ++nc) {
          const unsigned char* cr = cells.unit(ca);
          if (wd(cr, 4) == 1 && cells.holds(ca, 7) && wd(cr, 11) == 3) {
            Triangle t{};
            for (int k = 0; k < 3; ++k) t.b[k] = wd(cr, 12 + k);
            if (yszmas(&by_vertex, &three, t.b, reinterpret_cast<const int32_t*>(bars.base),
                       reinterpret_cast<const double*>(verts.base), t.p, nullptr, status) != 0)
              return icod(status, 12, name);
            triangles.push_back(t);
          }
          ca = wd(cr, 3);
        }
        sa = wd(sr, 3);
      }
      ba = wd(br, 3);
    }
  } catch (const std::bad_alloc&) {
    return icod(status, 36, 15, name);
  }
  // The item list (its room refused: step 16), from the half-edge table
  // (refused: reported by the half-edge table itself, then step 17).
  std::vector<int32_t> items;
  try {
    if ((*mode & 1) != 0) {
      items.push_back(2);
      items.push_back(3 * static_cast<int32_t>(triangles.size()));
      for (const Triangle& t : triangles) items.insert(items.end(), t.p, t.p + 3);
    } else if (!triangles.empty()) {
      HalfEdges he;
      if (!he.build(triangles)) {
        int32_t refused = 36;
        bftier(&refused, "YSZEXT  ", 8);
        return icod(status, 36, 17, name);
      }
      int32_t fans = 0, strips = 0;
      he.fans(&items, &fans);
      he.strips(&items, &strips);
    }
  } catch (const std::bad_alloc&) {
    return icod(status, 36, 16, name);
  }
  // The groups: colour flag, three colour words, kind, n, the vertices.
  int64_t need = 0, groups = 0;
  for (std::size_t k = 0; k < items.size(); k += 2 + static_cast<std::size_t>(items[k + 1])) {
    need += 6 + items[k + 1];
    ++groups;
  }
  if (need == 0) return 0;
  if (!room(tbase, tdesc, 2, need, 1, 10 * need)) return icod(status, 36, 6, name);
  int32_t* out = kov::at_elements(tbase, static_cast<std::ptrdiff_t>(tdesc[dIndex]) - 1 + tdesc[dCount]);
  const int32_t sign = (*flag & 1) != 0 ? -1 : 1;
  for (std::size_t k = 0; k < items.size();) {
    const int32_t n = items[k + 1];
    *out++ = sign;
    std::memcpy(out, colour, 12);
    out += 3;
    *out++ = items[k];
    *out++ = n;
    for (int32_t q = 0; q < n; ++q) *out++ = items[k + 2 + static_cast<std::size_t>(q)] + offset;
    k += 2 + static_cast<std::size_t>(n);
  }
  tdesc[dCount] += static_cast<int32_t>(need);
  (void)groups;
  return 0;
}

int32_t yszvch(const double* pbase, const int32_t* poffset, const int32_t*, const double* nbase,
               const int32_t* noffset, const int32_t*, const int32_t* tbase, const int32_t* toffset,
               const int32_t* tcount, int32_t* status) {
  *status = 0;
  // An inspection of the triangle groups: every group is walked within the
  // words in use and nothing is written or reported.
  (void)pbase, (void)poffset, (void)nbase, (void)noffset;
  const int32_t* t = tbase + *toffset;
  for (int32_t at = 0; at + 6 <= *tcount;) {
    const int32_t n = t[at + 5];
    if (n < 0) break;
    at += 6 + n;
  }
  return 0;
}

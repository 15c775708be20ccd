// Vertex normals of a mesh structure: from the support surface at each
// vertex's patch and parameters (one normal for a whole plane), added to a
// structure that has none yet.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kov/meshheader.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovpending.h"
#include "kovtessellation.h"
#include "outside_calls.h"
#include "tess_internal.h"

using namespace kov::tess;

namespace {

// A parameter-value record of a structure: PU, PV, IU, IV, NUSUP.
constexpr int32_t kParamBytes = 24;
double param_u(const unsigned char* r) { return kov::load<double>(r, 0); }
double param_v(const unsigned char* r) { return kov::load<double>(r, 8); }
// Patch numbers are stored as 16-bit integers and widened here.
int32_t patch_u(const unsigned char* r) { return kov::load<int16_t>(r, 16); }
int32_t patch_v(const unsigned char* r) { return kov::load<int16_t>(r, 18); }

// The direction of a support whose patch normal vanishes at a vertex: from
// the surface's kind-51 record of kind 9 when it gives one, else the
// geometry library's normal at the vertex's patch and parameters, else the
// x axis. False (status 4710) when the geometry library had no room.
bool fallback_normal(int32_t el, const double* rec, int32_t iu, int32_t iv, double u, double v, double* n,
                     int32_t* status) {
  int32_t address = 0, length = 0;
  const int32_t kind = 51;
  // At least nine values are required because r[8] is read below.
  if (adres1(&el, &kind, &address, &length) == 0 && length >= 9) {
    const double* r = kov::shw::record(address);
    if (kov::load<int16_t>(r, 0) == 9) {
      double d[3] = {r[1] - r[4], r[2] - r[5], r[3] - r[6]};
      const double l2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
      if (l2 > 1.0e-6) {
        // The direction is made unit and reversed when r[8] is less than r[7]: a difference of (0,
        // 0, 2) with r[7] = 1 and r[8] = 0 gives (0, 0, -1).
        const double s = (r[8] < r[7] ? -1.0 : 1.0) / std::sqrt(l2);
        for (int c = 0; c < 3; ++c) n[c] = s * d[c];
        return true;
      }
    }
  }
  const double uv[2] = {u, v};
  int32_t st = 0;
  // Only status 36 is passed on as a failure. Any other trouble ends in the x axis, so a true
  // return means that n has been set.
  if (poupac(rec, &iu, &iv, uv, n, &st) != 0 || st != 0) {
    if (st == 36) {
      *status = 4710;
      return false;
    }
    n[0] = 1.0, n[1] = 0.0, n[2] = 0.0;
  }
  return true;
}

}  // namespace

// Fills the table with three reals per vertex, in the order of the parameter records. A zero table
// handle asks for a new table, and the handle is returned through the same argument. The first
// failing stage sets step, which makes the later stages fall through to the trace at the end.
int32_t ysynor(const int32_t* surface, const int32_t* count, const int32_t* parameters, const int32_t* orientation,
               int32_t* table, int32_t* status) {
  *status = 0;
  int32_t step = 0;
  const int32_t n = std::max(*count, 0);
  // Only -1 reverses the normals; any other value, such as the 0 passed by ysymi7, keeps the
  // surface's own direction.
  const double sign = *orientation == -1 ? -1.0 : 1.0;
  // A table handed in is reused only if it holds 24 bytes per vertex. For 100 vertices that is
  // 2400 bytes, so 250 elements of 8 bytes (2000) are too few and a new table is made.
  if (*table != 0) {
    int32_t length = 0, capacity = 0;
    if (yutinf(table, &length, &capacity, status) != 0) step = 3;
    else if (static_cast<int64_t>(length) * capacity < 24LL * n) *table = 0;
  }
  if (!step && *table == 0) {
    // At least one element is requested, so a structure without vertices still gets a table.
    const int32_t eight = 8, size = std::max(3 * n, 1);
    if (yutinis(&eight, &size, table, status) != 0) step = 1;
  }
  int32_t el = 0, type = 0, sub = 0;
  if (!step) {
    int32_t id = *surface;
    if (giucnz(&id, &el, status) != 0) *status = 27, step = 9;
    else lectyp(&el, &type, &sub);
  }
  std::vector<double> normals(3 * static_cast<size_t>(n), 0.0);
  if (!step && type == 4) {
    // One normal for the plane: its two directions crossed.
    int32_t word = 0, address = 0;
    if (adrpln(&el, &word, &address) != 1) {
      *status = 27, step = 10;
    } else {
      const double* r = kov::shw::record(address);
      // Each direction is spread over the record with a stride of three, so the two are gathered
      // into consecutive triples for the cross product.
      const double v[6] = {r[1], r[4], r[7], r[2], r[5], r[8]};
      const int32_t three = 3;
      double w[3] = {0, 0, 0};
      int32_t st = 0;
      // The directions of a plane's frame need not be unit: the normal is
      // made unit as every vertex normal of a structure is.
      double l = 0.0;
      // Written as a negated comparison so that a length that is not a number is rejected along
      // with zero, before the division below.
      if (ynvvvv(&three, v, w, &st) != 0 || st != 0 ||
          !((l = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2])) > 0.0)) {
        *status = 27, step = 10;
      } else {
        for (int32_t k = 0; k < n; ++k)
          for (int c = 0; c < 3; ++c) normals[3 * k + c] = sign * w[c] / l;
      }
    }
  } else if (!step) {
    std::vector<unsigned char> params(static_cast<size_t>(kParamBytes) * std::max(n, 1));
    const int32_t first = 1;
    int32_t word = 0, address = 0, nu = 0, nv = 0;
    if (n > 0 && yutrea(parameters, &first, &n, params.data(), status) != 0) {
      step = 5;
    } else if (n > 0 && adrsur(&el, &word, &address, &nu, &nv) != 1) {
      *status = 27, step = 10;
    }
    const double* rec = kov::shw::record(address);
    // Squared because it is compared with a squared length, which saves a root for vanishing
    // normals.
    const double small = tol_real(2) * tol_real(2);
    for (int32_t k = 0; !step && k < n; ++k) {
      const unsigned char* p = params.data() + static_cast<size_t>(kParamBytes) * k;
      const int32_t iu = patch_on_surface(patch_u(p), nu), iv = patch_on_surface(patch_v(p), nv);
      int32_t adr = 0;
      // The address counts from 1 within the surface record, hence the adr - 1 passed to colt.
      adrcar(rec, &iu, &iv, &adr);
      const double u = param_u(p), v = param_v(p);
      const int32_t one = 1, none = 0;
      double x[3], du[3], dv[3], duu[3], dvv[3], duv[3];
      double* nk = &normals[3 * static_cast<size_t>(k)];
      // Only the normal nk is used afterwards; the point and the derivatives are scratch output.
      colt(rec + (adr - 1), &u, &v, &one, &one, &none, &none, &none, &none, &none, &none, &one, x, du, dv, duu, dvv,
           duv, nk);
      const double l2 = nk[0] * nk[0] + nk[1] * nk[1] + nk[2] * nk[2];
      if (l2 > small) {
        const double l = std::sqrt(l2);
        for (int c = 0; c < 3; ++c) nk[c] /= l;
      } else if (!fallback_normal(el, rec, iu, iv, u, v, nk, status)) {
        step = 8;
        break;
      }
      // Applied after both branches, so a fallback direction follows the orientation as well.
      for (int c = 0; c < 3; ++c) nk[c] *= sign;
    }
  }
  const int32_t first = 1, reals = 3 * n;
  // Written once all normals are known, so a failure at a vertex leaves the table's contents
  // untouched.
  if (!step && n > 0 && yutwri(table, &first, &reals, normals.data(), status) != 0) step = 4;
  if (step) {
    trace_icod(step, "YSYNOR  ", *status + 1000 * step);
    return 1;
  }
  return 0;
}

// Sets found to -1 and writes nothing when the structure already has a normal table. Otherwise
// found stays 0, even after normals have been added.
int32_t ysymi7(const int32_t* structure, int32_t* found, int32_t* status) {
  using namespace kov::mesh;
  *status = 0;
  *found = 0;
  int32_t rows[kHeaderRows] = {}, step = 0;
  const int32_t first = 1, all = kHeaderRows;
  if (yutrea(structure, &first, &all, rows, status) != 0) {
    step = 1;
  } else if (rows[kNormalTable - 1] != 0) {
    *found = -1;
  } else {
    const int32_t zero = 0;
    int32_t table = 0;
    if (ysynor(&rows[kPersistent - 1], &rows[kVertices - 1], &rows[kParamTable - 1], &zero, &table, status) != 0) {
      step = 2;
    } else {
      // The handle and the count change together in the local header, which is written back only
      // after ysynor has succeeded. There is one normal per vertex, so the vertex count serves for
      // both.
      rows[kNormalTable - 1] = table;
      rows[kNormals - 1] = rows[kVertices - 1];
      if (yutwri(structure, &first, &all, rows, status) != 0) step = 1;
    }
  }
  if (step) {
    trace_icod20(step, *status + 1000 * step);
    return 1;
  }
  return 0;
}

// Recomputes the normal of each cell it reaches and stores it in the cell record in place. The
// walk goes from blocks to sub-blocks to cells; in block and sub-block records byte 12 holds the
// link to the first child, and in all three byte 8 holds the link to the next record. A zero link
// ends a chain.
int32_t ysynrm(const int32_t* structure, int32_t* status) {
  using namespace kov::mesh;
  *status = 0;
  int32_t rows[kHeaderRows] = {}, step = 0;
  const int32_t first = 1, all = kHeaderRows;
  // The bytes of table t from its first element, and its capacity in bytes.
  struct Table {
    unsigned char* at = nullptr;
    int64_t bytes = 0;
  };
  // The pointers are taken once and used throughout the walk, so nothing called during it may move
  // these tables.
  auto open = [&](int32_t t, Table* out) {
    int32_t length = 0, offset = 0, capacity = 0;
    if (yuttab(&t, &length, &offset, &capacity, status) != 0) return false;
    out->at = dynar + static_cast<int64_t>(length) * offset;
    out->bytes = static_cast<int64_t>(length) * capacity;
    return true;
  };
  Table blocks, subs, cells, bars, verts;
  if (yutrea(structure, &first, &all, rows, status) != 0) step = 1;
  else if (!open(rows[kBlockTable - 1], &blocks)) step = 4;
  else if (!open(rows[kSubBlockTable - 1], &subs)) step = 5;
  else if (!open(rows[kCellTable - 1], &cells) || !open(rows[kBarTable - 1], &bars)) step = 6;
  else if (!open(rows[kVertexTable - 1], &verts)) step = 6;
  // A link names the 8-byte element where a record starts.
  auto record = [](const Table& t, int32_t link, int32_t bytes) -> unsigned char* {
    // Links count from 1: link 7 starts at byte 48, and a 48-byte record there needs a table of at
    // least 96 bytes. A link that does not fit yields null, which ends that chain without an
    // error.
    const int64_t at = 8LL * (link - 1);
    return link >= 1 && at + bytes <= t.bytes ? t.at + at : nullptr;
  };
  // Sized once from the structure's bar count; each cell is checked against this size before its
  // points are written.
  std::vector<double> points(3 * static_cast<size_t>(std::max(rows[kBars - 1], 0)) + 6);
  const int32_t nblocks = rows[kBlocks - 1], ncells = rows[kCells - 1], mode = 21;
  int32_t visited = 0;
  // The counter gb bounds the steps by the block count, so links that run in a circle cannot keep
  // the loop going.
  for (int32_t b = 1, gb = 0; !step && b > 0 && gb < nblocks; ++gb) {
    const unsigned char* br = record(blocks, b, 40);
    if (!br) break;
    for (int32_t sb = kov::load<int32_t>(br, 12), gs = 0; !step && sb > 0 && gs <= ncells; ++gs) {
      const unsigned char* sr = record(subs, sb, 40);
      if (!sr) break;
      // Unlike gs, visited is not reset between sub-blocks: it limits the cells over the whole
      // structure.
      for (int32_t c = kov::load<int32_t>(sr, 12); !step && c > 0 && visited < ncells; ++visited) {
        unsigned char* cr = record(cells, c, 48);
        if (!cr) break;
        const int32_t nbar = kov::load<int32_t>(cr, 40);
        // A cell record varies in length, with 44 fixed bytes followed by one 4-byte number per
        // bar. At link 7 with 4 bars it ends at byte 48 + 44 + 16 = 108, which must lie within the
        // table.
        if (nbar < 0 || 8LL * (c - 1) + 44 + 4LL * nbar > cells.bytes ||
            static_cast<size_t>(3 * nbar + 6) > points.size()) {
          *status = 3999, step = 3;
          break;
        }
        std::vector<int32_t> ibar(static_cast<size_t>(nbar)), numbers(static_cast<size_t>(nbar) + 1);
        std::memcpy(ibar.data(), cr + 44, 4u * ibar.size());
        // The loop's nbar points come first, then its normal.
        if (yszmas(&mode, &nbar, ibar.data(), reinterpret_cast<const int32_t*>(bars.at),
                   reinterpret_cast<const double*>(verts.at), numbers.data(), points.data(), status) != 0) {
          step = 3;
          break;
        }
        // The normal occupies bytes 16 to 39, between the next link and the bar count, so neither
        // is disturbed.
        std::memcpy(cr + 16, points.data() + 3 * nbar, 24);
        c = kov::load<int32_t>(cr, 8);
      }
      sb = kov::load<int32_t>(sr, 8);
    }
    b = kov::load<int32_t>(br, 8);
  }
  // After a failure the cells handled earlier keep their new normals, because each was written
  // directly into the table.
  if (step) {
    trace_icod20(step, *status + 1000 * step);
    return 1;
  }
  return 0;
}

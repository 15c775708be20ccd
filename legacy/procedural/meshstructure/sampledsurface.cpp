// Mesh structure of a sampled surface (a grid element): every patch is
// sampled on a grid whose density follows the current tolerance, the
// samples of all patches are joined into one global grid (shared rows and
// columns sampled once), and the grid gets its bars, cells, block and
// sub-block.
#include <algorithm>
#include <cmath>
#include <vector>

#include "kovgeometry.h"
#include "kovmeshstructure.h"
#include "ms_routines.h"
#include "ms_tables.h"

using namespace kov::ms;

// Fixes one sample count per patch column and row, has yszfo3 write each patch into its place in
// the global grid, then builds the bars and cells over it. A failure after the header is open ends
// the structure and returns 0 in its place.
int32_t yszsnu(const int32_t* element, const double* first, const double* second, const int32_t* normals,
               int32_t* structure, int32_t* status) {
  using namespace kov::mesh;
  *status = 0;
  *structure = 0;
  const char* name = "YSZSNU  ";
  const int32_t four = 4, rows = kHeaderRows;
  // The header, block and sub-block tables are zone tables, like those of
  // every other builder: they go with the zone.
  Table h;
  if (yutinis(&four, &rows, structure, status) != 0) return icod(status, 3, name);
  if (!h.open(*structure, status)) return icod(status, 4, name);
  std::memset(h.base, 0, 4u * kHeaderRows);
  set_row(h, kType, 5);
  set_row(h, kIdent, *element);
  set_row(h, kPersistent, *element);
  const double reals[4] = {*first, *second, *first, *second};
  std::memcpy(h.base + 4 * (kReals - 1), reals, sizeof reals);
  set_row(h, kOrientation, 1);
  int32_t st = 0;
  // Ends the structure through its header, which is why each new table number is put in its row
  // before anything else can fail.
  auto fail = [&](int32_t step) {
    icod(status, step, name);
    yszend(structure, &st);
    *structure = 0;
    return 1;
  };
  int32_t nu = 0, nv = 0;
  if (ysrsel(element, &nu, &nv, status) != 0 || *status != 0 || nu < 1 || nv < 1) {
    if (*status == 0) *status = 27;
    return fail(1);
  }
  // Scales the patch counts by the root of the tolerance ratio: a ratio of 4 gives f = 2, and a
  // count of 3 becomes 3 * 2 + 1 = 7. A first value of zero or less leaves the factor at 1.
  const double f = *first > 0.0 ? std::sqrt(kov::shw::tolerance(6) / *first) : 1.0;
  std::vector<int32_t> cu(static_cast<std::size_t>(nu) + 1, 0), cv(static_cast<std::size_t>(nv) + 1, 0);
  const int32_t mode1 = 1;
  for (int32_t j = 1; j <= nv; ++j)
    for (int32_t i = 1; i <= nu; ++i) {
      int32_t counts[2] = {0, 0};
      if (yprndi(element, &i, &j, &mode1, counts, status) != 0 || *status != 0) return fail(1);
      const int32_t ni = std::max(static_cast<int32_t>(counts[0] * f + 1.0), 2);
      const int32_t nj = std::max(static_cast<int32_t>(counts[1] * f + 1.0), 2);
      // Patches of one column must share a count, or their nodes would not line up across rows;
      // the densest patch decides. Rows work the same way.
      cu[i] = std::max(cu[i], ni);
      cv[j] = std::max(cv[j], nj);
    }
  // Neighbours share a border, so each patch adds one node less than its count: counts 4 and 3
  // give 1 + 3 + 2 = 6.
  int32_t NU = 1, NV = 1;
  for (int32_t i = 1; i <= nu; ++i) NU += cu[i] - 1;
  for (int32_t j = 1; j <= nv; ++j) NV += cv[j] - 1;
  const int32_t N = NU * NV;
  int32_t verts = 0, params = 0, nrm = 0;
  const int32_t v24 = 24, eight = 8, n3 = 3 * N;
  Table vt, pt, nt;
  if (yutini(&v24, &N, &verts, status) != 0) return fail(2);
  set_row(h, kVertexTable, verts);
  if (yutini(&v24, &N, &params, status) != 0) return fail(2);
  set_row(h, kParamTable, params);
  if (*normals != 0) {
    if (yutini(&eight, &n3, &nrm, status) != 0) return fail(2);
    set_row(h, kNormalTable, nrm);
  }
  if (!vt.open(verts, status) || !pt.open(params, status) || (nrm != 0 && !nt.open(nrm, status))) return fail(2);
  std::memset(vt.base, 0, static_cast<std::size_t>(vt.bytes()));
  std::memset(pt.base, 0, static_cast<std::size_t>(pt.bytes()));
  if (nrm != 0) std::memset(nt.base, 0, static_cast<std::size_t>(nt.bytes()));
  double* pbase = reinterpret_cast<double*>(vt.base);
  double* vbase = reinterpret_cast<double*>(pt.base);
  // Without normals this is only a valid pointer to pass: mode 0 keeps yszfo3 from writing through
  // it.
  double* nbase = nrm != 0 ? reinterpret_cast<double*>(nt.base) : pbase;
  const int32_t mode = *normals != 0 ? 1 : 0, pvflag = 1, unused = 0;
  int32_t j0 = 1;
  for (int32_t j = 1; j <= nv; ++j) {
    int32_t i0 = 1;
    for (int32_t i = 1; i <= nu; ++i) {
      const bool last_u = i == nu, last_v = j == nv;
      // Only the last patch in a direction keeps its far border; the others leave it to their
      // neighbour. With counts 4 and 3, the first patch writes columns 1 to 3 and the second 4 to
      // 6.
      const int32_t skip = last_u && last_v ? 3 : last_u ? 1 : last_v ? 2 : 0;
      int32_t a = cu[i], b = cv[j];
      if (yszfo3(element, &i, &j, pbase, nbase, &mode, vbase, vbase, &pvflag, &NU, &unused, &a, &b, &i0, &j0, &skip,
                 status) != 0)
        return fail(2);
      i0 += cu[i] - 1;
    }
    j0 += cv[j] - 1;
  }
  set_row(h, kVertices, N);
  set_row(h, kNormals, nrm != 0 ? N : 0);
  set_row(h, kCells, (NU - 1) * (NV - 1));
  set_row(h, kBars, NU * (NV - 1) + NV * (NU - 1));
  set_row(h, kBarsNumbered, NU * (NV - 1) + NV * (NU - 1));
  set_row(h, kBlocks, 1);
  const int32_t forty = 40, one = 1;
  for (int r : {kBlockTable, kSubBlockTable}) {
    int32_t t = 0;
    Table bt;
    if (yutinis(&forty, &one, &t, status) != 0) return fail(r == kBlockTable ? 5 : 13);
    set_row(h, r, t);
    if (!bt.open(t, status)) return fail(r == kBlockTable ? 6 : 14);
    std::memset(bt.base, 0, 40);
    set_wd(bt.base, 1, 6);
    set_wd(bt.base, 2, 1);
    set_wd(bt.base, 4, 1);
  }
  int32_t bars = 0, cells = 0;
  // Room for a later triangulation as well as the grid: N points in the plane have at most 3N - 6
  // edges and 2N - 4 triangles, at 7 units a triangle against 8 a four-sided cell. A 6 x 4 grid
  // has 38 bars but gets room for 66.
  const int32_t twelve = 12, nbars = std::max(3 * N - 6, NU * (NV - 1) + NV * (NU - 1)),
                ncells = std::max((2 * N - 4) * 7, 8 * (NU - 1) * (NV - 1));
  Table bt, ct;
  if (yutini(&twelve, &nbars, &bars, status) != 0) return fail(7);
  set_row(h, kBarTable, bars);
  if (!bt.open(bars, status)) return fail(8);
  if (yutini(&eight, &ncells, &cells, status) != 0) return fail(9);
  set_row(h, kCellTable, cells);
  if (!ct.open(cells, status)) return fail(10);
  std::memset(bt.base, 0, static_cast<std::size_t>(bt.bytes()));
  std::memset(ct.base, 0, static_cast<std::size_t>(ct.bytes()));
  // yszgri takes the numbers of grid cells in each direction, not of nodes.
  const int32_t mu = NU - 1, mv = NV - 1;
  if (yszgri(&mu, &mv, bt.base, ct.base, status) != 0) return fail(11);
  // Comes last because it gets only the structure number and must find every table through the
  // header.
  if (yszblv(structure, status) != 0) return fail(12);
  return 0;
}

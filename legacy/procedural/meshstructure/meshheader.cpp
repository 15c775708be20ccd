// Mesh structures: the builder's table zone, opened and emptied around a
// mesher use, and the release of one structure's own tables.
#include <cstdio>

#include "kov/fail.h"
#include "kov/meshheader.h"
#include "kovlxsystem.h"
#include "kov/lxsyscomd.h"
#include "kovmeshstructure.h"

namespace {

// Reports status + 1000 * step, so status 36 at step 3 shows as 3036, and returns 1 for the caller
// to pass on; status itself is unchanged. The text is exactly 30 characters, which the buffer and
// the length given to bftier rely on.
int32_t icod(int32_t* status, int32_t step, const char* name8) {
  char text[31];
  std::snprintf(text, sizeof text, "ICOD =%12d( %.8s);", step, name8);
  int32_t diag = *status + 1000 * step;
  bftier(&diag, text, 30);
  return 1;
}

}  // namespace

int32_t yszyui(int32_t* status) {
  *status = 0;
  const int32_t size = kov::mesh::kZoneBlockBytes;
  yutres(&size, status);
  return *status != 0 ? 1 : 0;
}

int32_t yszyuf(int32_t* status) {
  *status = 0;
  yutioss(status);
  if (*status != 0) return icod(status, 1, "YSZYUF  ");
  return 0;
}

int32_t yszend(int32_t* structure, int32_t* status) {
  using namespace kov::mesh;
  *status = 0;
  // An empty number counts as success, so a structure can be ended twice through the same
  // variable.
  if (*structure == 0) return 0;
  int32_t length = 0, offset = 0, capacity = 0;
  if (yuttab(structure, &length, &offset, &capacity, status) != 0) return icod(status, 1, "YSZEND  ");
  // Row r of the header is 4-byte element offset + r of dynar.
  unsigned char* base = kov::byte_at(dynar, 4 * static_cast<std::ptrdiff_t>(offset));
  auto get = [&](int r) { return kov::load<int32_t>(base, 4u * static_cast<std::size_t>(r - 1)); };
  auto put = [&](int r, int32_t v) { kov::store<int32_t>(base, 4u * static_cast<std::size_t>(r - 1), v); };
  const int rows[5] = {kVertexTable, kParamTable, kBarTable, kNormalTable, kContourTable};
  for (int k = 0; k < 5; ++k) {
    int32_t t = get(rows[k]);
    // Steps 2 to 6 follow the order of rows: a failure on the bar table (k = 2) reports step 4.
    if (yutend(&t, status) != 0) return icod(status, 2 + k, "YSZEND  ");
    // Cleared as soon as its table is gone, so an early return at a later step leaves no freed
    // table named in the header.
    put(rows[k], 0);
  }
  put(kBlockTable, 0);
  put(kSubBlockTable, 0);
  int32_t cells = get(kCellTable);
  if (yutend(&cells, status) != 0) return icod(status, 7, "YSZEND  ");
  put(kCellTable, 0);
  int32_t ninth = get(kNinthTable);
  if (yutend(&ninth, status) != 0) return icod(status, 8, "YSZEND  ");
  put(kNinthTable, 0);
  *structure = 0;
  return 0;
}

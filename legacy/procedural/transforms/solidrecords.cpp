// In-place moves of solid records: the faces of a type-27 polyhedral
// element (trapll).
#include <cstring>

#include "kov/fail.h"
#include "kov/lxsyscomd.h"
#include "kovmaths_core.h"
#include "kovtopology.h"
#include "kovtransforms.h"
#include "kovcdbentity.h"

// Of the solid evaluation (a provisional stub while it is not built).
KOV_API int32_t solnfr(const int32_t* element, int32_t* faces, int32_t* status);
KOV_API int32_t sofrlh(const double* face, int32_t* header);

namespace {
constexpr int32_t kFacePointsWord = 6;  // face record: header 1-2, box 3-5, points from 6
constexpr int32_t kFaceBoxWord = 3;
}  // namespace

int32_t trapll(const int32_t* element, const double* matrix, int32_t* status) {
  static const char kName[] = "TRAPLL  ";
  *status = 0;
  int32_t type = 0, subtype = 0;
  lectyp(element, &type, &subtype);
  if (type == 232) type = subtype;
  if (type != 27) return 0;
  int32_t faces = 0;
  if (solnfr(element, &faces, status) != 0) return kov::fail(status, *status, 20000 + *status, kName);
  for (int32_t i = 1; i <= faces; ++i) {
    int32_t face = 0, address = 0, length = 0;
    if (sofral(element, &i, &face, &address, &length, status) != 0)
      return kov::fail(status, *status, 30000 + *status, kName);
    double* record = data + decale[8] + address - 1;
    int32_t header[4] = {0, 0, 0, 0};
    sofrlh(record, header);
    const int32_t np = header[0];
    if (np < 0 || kFacePointsWord - 1 + 3 * static_cast<int64_t>(np) > length)
      return kov::fail(status, 186, 40000 + 186, kName);
    double* p = record + kFacePointsWord - 1;
    for (int32_t k = 0; k < np; ++k) fmat6(p + 3 * k, p + 3 * k + 1, p + 3 * k + 2, matrix, p + 3 * k, p + 3 * k + 1,
                                           p + 3 * k + 2);
    float box[6];
    if (xyzvol(p, &np, box, status) != 0 || *status != 0) return kov::fail(status, *status, 40000 + *status, kName);
    std::memcpy(record + kFaceBoxWord - 1, box, sizeof box);
  }
  return 0;
}

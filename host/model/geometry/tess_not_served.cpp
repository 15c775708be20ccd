// Host computations that the tessellation interface names but that this
// stand-in does not perform: each traces its own name and answers its
// failure, writing no table.
#include "geo_internal.h"
#include "kovgeometry.h"

using namespace kov::geo;

int32_t gsssnt(const int32_t*, const int32_t*, int32_t* surface, int32_t* status) {
  *surface = 0;
  return refuse_not_served("GSSSNT  ", status);
}

int32_t cptchr(const int32_t*, const int32_t*, double*, int32_t* phandle, int32_t* poffset, int32_t* pcount, double*,
               int32_t* nhandle, int32_t* noffset, int32_t* ncount, int32_t*, int32_t* thandle, int32_t* toffset,
               int32_t* tcount, int32_t* status) {
  *phandle = *poffset = *nhandle = *noffset = *ncount = *thandle = *toffset = *tcount = 0;
  *pcount = -1;  // the failure answer of the outside tessellation
  return refuse_not_served("CPTCHR  ", status);
}

// Provisional stubs of the generators of the solid kinds whose generation
// is not built yet: each traces itself and fails with 3999, making nothing.
#include "kovpending.h"
#include "pending_trace.h"

using kov::pending::refuse;

#define KOV_PENDING_GENERATOR(name, tag)                                                                 \
  int32_t name(const int32_t*, const int32_t*, const double*, const int32_t*, int32_t* result,           \
               int32_t* status) {                                                                        \
    *result = 0;                                                                                         \
    return refuse(tag, status);                                                                          \
  }
#undef KOV_PENDING_GENERATOR

// The check of a finished swept or offset volume: not built yet.
int32_t isvswe(const int32_t*, const int32_t*, const int32_t*, int32_t* diag, int32_t* status) {
  *diag = 0;
  return refuse("ISVSWE  ", status);
}
// The parts of the sweep not built yet: each traces itself and fails with
// 3999, writing nothing.
#define KOV_PENDING_FACE_BUILDER(name, tag)                                                              \
  int32_t name(const int32_t*, const int32_t*, const int32_t*, const int32_t*, int32_t* support,         \
               int32_t* edges, int32_t* status) {                                                        \
    *support = 0;                                                                                        \
    for (int k = 0; k < 4; ++k) edges[k] = 0;                                                            \
    refuse(tag, status);                                                                                 \
    return 0;                                                                                            \
  }
#undef KOV_PENDING_FACE_BUILDER
int32_t prsswe(const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*, int32_t* support,
               int32_t* edges, int32_t* status) {
  *support = 0;
  for (int k = 0; k < 4; ++k) edges[k] = 0;
  refuse("PRSSWE  ", status);
  return 0;
}
// The further check of two planar contours of variable sections: not
// built yet.
int32_t ytsvcr(const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*,
               const int32_t*, int32_t* flag, int32_t* status) {
  *flag = 0;
  return refuse("YTSVCR  ", status);
}

// The guide's prolongation of a sweep node: not built yet.
int32_t prexsw(int32_t*, const double*, int32_t* status) { return refuse("PREXSW  ", status); }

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

// The spine check and the profile positioning of the sweep: not built yet.
int32_t ytsworc(const int32_t*, const int32_t* spine, const int32_t*, const int32_t*, const int32_t*,
                int32_t* new_spine, int32_t* diag, int32_t* status) {
  *new_spine = *spine;
  *diag = 0;
  refuse("YTSWORC ", status);
  return 0;
}
int32_t ytswppd(const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*,
                const int32_t*, const int32_t*, const int32_t*, int32_t*, int32_t* new_p2, int32_t* status) {
  *new_p2 = 0;
  refuse("YTSWPPD ", status);
  return 0;
}

// The check of a finished swept or offset volume: not built yet.
int32_t isvswe(const int32_t*, const int32_t*, const int32_t*, int32_t* diag, int32_t* status) {
  *diag = 0;
  return refuse("ISVSWE  ", status);
}
// The parts of the sweep not built yet: each traces itself and fails with
// 3999, writing nothing.
int32_t ytscve(const int32_t*, const int32_t*, const int32_t*, const int32_t*, int32_t* plane, int32_t* diag,
               int32_t* own, int32_t* status) {
  *plane = *diag = *own = 0;
  refuse("YTSCVE  ", status);
  return 0;
}
int32_t ytcrtc(const int32_t*, const int32_t*, const int32_t*, int32_t* kind, int32_t* elem, int32_t* own,
               int32_t* status) {
  *kind = *elem = *own = 0;
  refuse("YTCRTC  ", status);
  return 0;
}
int32_t ytcaco(const int32_t*, const int32_t*, int32_t* parallel, int32_t* status) {
  *parallel = 0;
  refuse("YTCACO  ", status);
  return 0;
}
#define KOV_PENDING_FACE_BUILDER(name, tag)                                                              \
  int32_t name(const int32_t*, const int32_t*, const int32_t*, const int32_t*, int32_t* support,         \
               int32_t* edges, int32_t* status) {                                                        \
    *support = 0;                                                                                        \
    for (int k = 0; k < 4; ++k) edges[k] = 0;                                                            \
    refuse(tag, status);                                                                                 \
    return 0;                                                                                            \
  }
KOV_PENDING_FACE_BUILDER(prlncv, "PRLNCV  ")
KOV_PENDING_FACE_BUILDER(prlnci, "PRLNCI  ")
KOV_PENDING_FACE_BUILDER(prciln, "PRCILN  ")
KOV_PENDING_FACE_BUILDER(prcici, "PRCICI  ")
KOV_PENDING_FACE_BUILDER(prcicv, "PRCICV  ")
#undef KOV_PENDING_FACE_BUILDER
int32_t prsswe(const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*, int32_t* support,
               int32_t* edges, int32_t* status) {
  *support = 0;
  for (int k = 0; k < 4; ++k) edges[k] = 0;
  refuse("PRSSWE  ", status);
  return 0;
}
int32_t prf2pl(const int32_t*, const int32_t*, const int32_t*, const int32_t*, int32_t* nfaces, int32_t*,
               int32_t* status) {
  *nfaces = 0;
  refuse("PRF2PL  ", status);
  return 0;
}
int32_t ytcrts(const int32_t*, const int32_t*, const int32_t*, const int32_t*, const double*, int32_t* same,
               int32_t* status) {
  *same = 2;
  refuse("YTCRTS  ", status);
  return 0;
}
int32_t ytcaof(const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*, double*, double*,
               int32_t* status) {
  refuse("YTCAOF  ", status);
  return 0;
}
// The further check of two planar contours of variable sections: not
// built yet.
int32_t ytsvcr(const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*,
               const int32_t*, int32_t* flag, int32_t* status) {
  *flag = 0;
  return refuse("YTSVCR  ", status);
}

// The guide's prolongation of a sweep node and the axis system of a sweep
// at a point of its guide: not built yet.
int32_t prexsw(int32_t*, const double*, int32_t* status) { return refuse("PREXSW  ", status); }
int32_t ytswaxc(const int32_t*, const int32_t*, const double*, const double*, const int32_t*, const int32_t*,
                const int32_t*, const int32_t*, int32_t*, double*, int32_t* status) {
  return refuse("YTSWAXC ", status);
}
int32_t ytswdax(const int32_t*, const double*, int32_t* axis, int32_t* status) {
  *axis = 0;
  return refuse("YTSWDAX ", status);
}

// Provisional stubs of the primitive and sweep generation that is not built
// yet: each traces itself and fails with 3999, making nothing.
#include "kovpending.h"
#include "pending_trace.h"

using kov::pending::refuse;


// The check of a finished swept or offset volume: not built yet.
int32_t isvswe(const int32_t*, const int32_t*, const int32_t*, int32_t* diag, int32_t* status) {
  *diag = 0;
  return refuse("ISVSWE  ", status);
}
// The general swept face: not built yet.
int32_t prsswe(const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*, int32_t* support,
               int32_t* edges, int32_t* status) {
  *support = 0;
  for (int k = 0; k < 4; ++k) edges[k] = 0;
  refuse("PRSSWE  ", status);
  return 0;
}

// The two saved limit triples of a swept solid: the face generation of a
// sweep stores (face, element it derives from, that element's type) per
// limit face, and the relimitation of the contour sweeps reads them back.
#include <cstring>

#include "kov/fail.h"
#include "kovfeatures.h"

namespace {

constexpr int32_t kSlots = 2, kBadRequest = 27;

// Slot k (1-based) is triples[k - 1]; they live as long as the library.
int32_t g_triples[kSlots][3] = {};

}  // namespace

int32_t swecom(const int32_t* operation, const int32_t* slot, int32_t* triple, int32_t* status) {
  *status = 0;
  if (*operation == 0) {
    std::memset(g_triples, 0, sizeof g_triples);
    return 0;
  }
  // Only slots 1 and 2 exist: any other number is refused rather than
  // written past the two triples.
  if ((*operation != 1 && *operation != 2) || *slot < 1 || *slot > kSlots)
    return kov::fail(status, kBadRequest, 1000 + kBadRequest, "SWECOM  ");
  int32_t* saved = g_triples[*slot - 1];
  if (*operation == 1)
    std::memcpy(saved, triple, sizeof g_triples[0]);
  else
    std::memcpy(triple, saved, sizeof g_triples[0]);
  return 0;
}

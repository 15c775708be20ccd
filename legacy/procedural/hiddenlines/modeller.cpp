// Binding of the optional outside modeller: its seven routines are looked
// up once, at the first call of any of them; when one is missing none is
// bound and every stand-in routine does nothing (a normal state).
#include "hl_internal.h"
#include "kovsysgroup_entry.h"

namespace {

const char* const kLibrary = "VexioAecGeoModeler.dll";
const char* const kNames[7] = {"iaobel", "iaonfr", "iaocfr", "iaoiap", "iaofin", "iaobfr", "iagafp"};
enum { kBel, kNfr, kCfr, kIap, kFin, kBfr, kGafp };

void* g_routines[7];  // zeroed when the library is loaded
int32_t g_tried = 0;
int32_t g_bound = 0;

bool bound() {
  if (g_tried == 0) {
    g_tried = 1;
    void* found[7] = {};
    for (int k = 0; k < 7; ++k) {
      const LibraryHandler h = KovGetEntryPoint(kLibrary, kNames[k], nullptr, 1, 1);
      if (h.routine == nullptr) return false;
      found[k] = h.routine;
    }
    for (int k = 0; k < 7; ++k) g_routines[k] = found[k];
    g_bound = 1;
  }
  return g_bound == 1;
}

template <typename F>
F routine(int k) {
  return reinterpret_cast<F>(g_routines[k]);
}

using P = void*;

}  // namespace

int32_t iaobel(P a1, P a2, P a3, P a4) {
  if (!bound()) return 0;
  return routine<int32_t (*)(P, P, P, P)>(kBel)(a1, a2, a3, a4);
}
int32_t iaonfr(P a1, P a2, P a3, P a4, P a5, P a6, P a7) {
  if (!bound()) return 0;
  return routine<int32_t (*)(P, P, P, P, P, P, P)>(kNfr)(a1, a2, a3, a4, a5, a6, a7);
}
int32_t iaocfr(P a1, P a2, P a3, P a4, P a5, P a6, P a7, P a8, P a9, P a10) {
  if (!bound()) return 0;
  return routine<int32_t (*)(P, P, P, P, P, P, P, P, P, P)>(kCfr)(a1, a2, a3, a4, a5, a6, a7, a8, a9, a10);
}
int32_t iaoiap(P a1, P a2, P a3, P a4, P a5, P a6, P a7, P a8) {
  if (!bound()) return 0;
  return routine<int32_t (*)(P, P, P, P, P, P, P, P)>(kIap)(a1, a2, a3, a4, a5, a6, a7, a8);
}
int32_t iaofin(P a1, P a2, P a3, P a4, P a5, P a6, P a7, P a8) {
  if (!bound()) return 0;
  return routine<int32_t (*)(P, P, P, P, P, P, P, P)>(kFin)(a1, a2, a3, a4, a5, a6, a7, a8);
}
int32_t iaobfr(P a1, P a2, P a3, P a4, P a5) {
  if (!bound()) return 0;
  return routine<int32_t (*)(P, P, P, P, P)>(kBfr)(a1, a2, a3, a4, a5);
}
int32_t iagafp(P a1, P a2, P a3, P a4, P a5) {
  if (!bound()) return 0;
  return routine<int32_t (*)(P, P, P, P, P)>(kGafp)(a1, a2, a3, a4, a5);
}

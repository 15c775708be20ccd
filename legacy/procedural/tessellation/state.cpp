// The static storage of the tessellation engine and its trace texts.
#include <cstdio>
#include <cstring>

#include "kov/fail.h"
#include "kov/lxsyscomd.h"
#include "tess_internal.h"

namespace kov::tess {

namespace {
// Base arrays of the engine's static tables: legacy arrays of the library,
// inside the legacy window like every base array.
alignas(64) double g_iface_base[8];
}  // namespace
alignas(64) double g_mesher_base[8];
alignas(64) double g_topo_base[8];
TopoTables g_topo_tables;
FaceState g_face_state{};

int32_t& current_face() {
  static int32_t f = 0;
  return f;
}
SpareArea& spares() {
  static SpareArea a{};
  return a;
}

// Element numbers start at 1 and words counts doubles per element, so index 3 with words 2 gives
// base + 4. Widening before the product keeps a large table from overflowing 32 bits.
double* base_element(double* base, int32_t index, int32_t words) {
  return base + static_cast<int64_t>(words) * (index - 1);
}

int32_t* base_word(int32_t* base, int32_t index) { return kov::legacy_elem(base, index); }


Options& options() {
  static Options o;
  return o;
}
Flags& flags() {
  static Flags f;
  return f;
}
Interface& iface() {
  static Interface i;
  return i;
}
double* iface_base() { return g_iface_base; }
bool six_reals_asked() { return iface().variant2; }
bool solid_element_asked() { return iface().solid_element; }
void set_solid_element(bool on) { iface().solid_element = on; }
double* tolerances() {
  static double t[12];
  return t;
}
double* working() {
  static double w[4];
  return w;
}

// t picks the record type: 0 face, 1 edge, 2 vertex. Both k and the stored top index start at 1,
// hence the two subtractions.
unsigned char* top_record(int t, int32_t k) {
  static const int words[3] = {face::kWords, edge::kWords, vertex::kWords};
  double* first = topo_base() + (topo().top[t][0] - 1) + static_cast<int64_t>(words[t]) * (k - 1);
  return reinterpret_cast<unsigned char*>(first);
}

void trace_icod(int32_t step, const char* name8, int32_t code) {
  // Six characters, a 12-wide number, two more, eight of the name and two closers make 30, plus
  // the terminator. A name shorter than eight must be padded with blanks to fill the length passed
  // to bftier.
  char text[31];
  std::snprintf(text, sizeof text, "ICOD =%12d( %.8s);", step, name8);
  bftier(&code, text, 30);
}

void trace_icod20(int32_t step, int32_t code) {
  char text[21];
  std::snprintf(text, sizeof text, "ICOD = %11d ;", step);
  bftier(&code, text, 20);
}

}  // namespace kov::tess

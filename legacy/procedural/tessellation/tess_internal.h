// Static storage shared by the routines of the tessellation engine: option
// words and derived flags, the interface's shared words, the mesher
// tolerances and working values, and the topology table descriptors.
#pragma once

#include <cstdint>

namespace kov::tess {

// Option words in storage order 4, 5, 1, 2, 3, 11, 12, 21, 22, 23, 24, 25, 6, 26.
struct Options {
  float fineness = 0.0f;   // 4
  float refinement = 0.0f; // 5
  int32_t o1 = 0, o2 = 0, o3 = 0, o11 = 0, o12 = 0, o21 = 0, o22 = 0, o23 = 0, o24 = 0, o25 = 0, o6 = 0, o26 = 0;
};
Options& options();

// Derived flags of a mesher run (recomputed by ysyini).
struct Flags {
  double fineness = 1.0, refinement = 1.0;
  bool polyhedral = false, structure = false, triangles = false, points = false;
  bool step_group = false, full_cell = false, cell = false, separate = false, strips = false, fans = false;
  bool coordinates = false, normal_table = false, surface_params = false, phase_test = false;
  bool second_table = false, face_error_tol = false, extra_output = false, structure_extra = false;
};
Flags& flags();

// Words the interface shares with its paths.
struct Interface {
  bool variant1 = false, variant2 = false, correspondence = false, redges = false;
  int32_t handover_count = 0, handover_handle = 0, handover_index = 0;
  int32_t redges_table[5] = {0, 1, 0, 0, 3};  // handle, element index, capacity, count, kind
};
Interface& iface();
// Static base array of the interface's own tables and of the REDGES table.
double* iface_base();

// Mesher tolerances (reals 1, 2, 3 of the set, real 2 squared, 5, 8..12, 7, 6)
// and the working values (working sag, edge sag, distance tolerance, working step).
double* tolerances();
double* working();
inline double tol_real(int k) {  // tolerance real k of the element's set, as the mesher reads it
  switch (k) {
    case 1: return tolerances()[0];
    case 2: return tolerances()[1];
    case 3: return tolerances()[2];
    case 6: return tolerances()[11];
    default: return 0.0;
  }
}

// The two table families of the mesher on their static base array.
struct TopoTables {
  // YSYTOP: faces, edges, vertices (element index, handle, capacity, count).
  int32_t top[3][4] = {};
  // YSYTO2: bars, facets, contours (handle, element index, capacity, count), pending head.
  int32_t to2[3][4] = {};
  int32_t pending = 0;
};
TopoTables& topo();
double* topo_base();

// Face record (240 bytes) and edge/vertex record offsets of YSYTOP.
namespace face {
constexpr int kWords = 30;
constexpr int IFJELE = 0, IFSUIV = 4, IFJFON = 8, IFJARE = 12, IFMAIL = 16, IFSSUI = 20, I2FCAN = 56, I2FNUF = 58,
              IFCTO2 = 60, kSaved = 64, kSavedBytes = 176;
}  // namespace face
namespace edge {
constexpr int kWords = 6;
constexpr int IAJELE = 0, IASUIV = 4, IABDEB = 8, IABFIN = 12, IAJUML = 16, IAFACE = 20, IAVDEB = 24, IAVFIN = 28,
              IAASUD = 32, IAASUF = 36, I2ASNS = 40, I2ACNT = 42, IATRAV = 44;
}  // namespace edge
namespace vertex {
constexpr int kWords = 4;
constexpr int IVAPRM = 0, I2VTYP = 4, VXYZ = 8;
}  // namespace vertex

// Byte address of record k of a YSYTOP table (t = 0 faces, 1 edges, 2 vertices).
unsigned char* top_record(int t, int32_t k);

// The 30-character trace "ICOD =" step "( NAME    );" to bftier.
void trace_icod(int32_t step, const char* name8, int32_t code);
// The 20-character trace "ICOD =" step ";".
void trace_icod20(int32_t step, int32_t code);

}  // namespace kov::tess

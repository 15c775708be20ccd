// Static storage shared by the routines of the tessellation engine: option
// words and derived flags, the interface's shared words, the mesher
// tolerances and working values, and the topology table descriptors.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kov/legacy.h"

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
  // While an element of a solid-like type (6, 7, 13, 17, 35, 253, 254) is
  // tessellated: the mesh builder splits cells by the leaves of their bars.
  bool solid_element = false;
  int32_t handover_count = 0, handover_handle = 0, handover_index = 0;
  int32_t redges_table[5] = {0, 1, 0, 0, 3};  // handle, element index, capacity, count, kind
};
Interface& iface();

// The faces a mesher run gave up (given_up_count, kovtessellation.h):
// cleared at the start of every run; a face noted by its number in the
// face table, each once.
void clear_given_up();
void note_given_up(int32_t face);
// Static base array of the interface's own tables and of the REDGES table.
double* iface_base();

// The patch a point's patch index names on a surface of `patches` patches
// that way: an index below 1 or beyond the last patch is taken on patch 1
// (on a closed surface the patch after the last is the first).
inline int32_t patch_on_surface(int32_t index, int32_t patches) { return index < 1 || index > patches ? 1 : index; }

// While a face's grid is laid out, its support's patchwork record is
// sampled patch by patch and nothing writes it: the first sampling call that
// takes this record (these words, this length) walks it whole, and the
// later ones within the scope take that verdict instead of walking it again.
// Opened on no record, the scope takes the first record walked within it.
// Any other record, or a call outside the scope, is walked as always.
class SupportRecordScope {
 public:
  // The record a scope vouches for: its words and length, its verdict once
  // walked (-1 until then), and whether the scope still waits for its first
  // record.
  struct State {
    const double* words = nullptr;
    int32_t length = 0;
    int verdict = -1;
    bool armed = false;
  };
  SupportRecordScope() = default;
  ~SupportRecordScope();
  SupportRecordScope(const SupportRecordScope&) = delete;
  SupportRecordScope& operator=(const SupportRecordScope&) = delete;
  void open(const double* words, int32_t length);

 private:
  bool opened_ = false;
  State saved_;  // the enclosing scope's, given back on closing
};
// Whether a support's patchwork record holds together within its length,
// through the verdict of the open scope where it names this record.
bool support_record_holds(const double* words, int32_t length);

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
// The tables' descriptors and their base array, reached inline: the bar,
// facet and contour records are looked up at every step of the mesher.
extern TopoTables g_topo_tables;
extern double g_topo_base[8];
inline TopoTables& topo() { return g_topo_tables; }
inline double* topo_base() { return g_topo_base; }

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
// Face record words beyond those above: the saved first block of the
// per-face state and the saved parameter box.
namespace face {
constexpr int IFNIU = 24, IFUMIN = 208;
}  // namespace face
// Records of YSYTO2: bars, facets, face contours.
namespace bar {
constexpr int kWords = 6;
constexpr int ICTYPE = 0, ICTRAV = 4, ICFACE = 8, ICJUME = 12, ICSOM1 = 16, ICSOM2 = 20, ICPREC = 24, ICSUIV = 28,
              ICCONT = 32, ICTRA2 = 36, ICAVAN = 40, ICAPRE = 44;
}  // namespace bar
namespace facet {
constexpr int kWords = 7;
constexpr int IQABAR = 0, IQQSUI = 4, IQFACE = 8, IQFSUI = 12, IQTRAV = 16, IQCARR = 20, IQCNVX = 24, IQTYPE = 26,
              QNX = 32;
}  // namespace facet
namespace contour {
constexpr int kWords = 4;
constexpr int IRFRST = 0, IRLAST = 4, IRFAC1 = 8, IRFAC2 = 12, IRARE1 = 16, IRARE2 = 20, IRSUIV = 24, IRTRAV = 28;
}  // namespace contour

// Makes YSYTOP table t hold at least `capacity` records (contents kept).
bool top_room(int t, int32_t capacity);
// Byte address of record k of a YSYTOP table (t = 0 faces, 1 edges, 2 vertices).
unsigned char* top_record(int t, int32_t k);
// Makes YSYTO2 table t hold at least `capacity` records (contents kept).
bool to2_room(int t, int32_t capacity);
// Byte address of record k of a YSYTO2 table (t = 0 bars, 1 facets, 2 contours).
inline unsigned char* to2_record(int t, int32_t k) {
  const int32_t words = t == 0 ? bar::kWords : t == 1 ? facet::kWords : contour::kWords;
  double* first = topo_base() + (topo().to2[t][1] - 1) + static_cast<int64_t>(words) * (k - 1);
  return reinterpret_cast<unsigned char*>(first);
}

// First 8-byte word of element `index` (1-based) of a work table of
// `words`-word elements on a static base array.
double* base_element(double* base, int32_t index, int32_t words);
// Element `index` (1-based) of a work table of 4-byte elements on a static base array.
int32_t* base_word(int32_t* base, int32_t index);

// 4-byte and 2-byte fields of a record.
inline int32_t get32(const unsigned char* r, int at) { return kov::load<int32_t>(r, static_cast<size_t>(at)); }
inline void put32(unsigned char* r, int at, int32_t v) { kov::store<int32_t>(r, static_cast<size_t>(at), v); }
inline int16_t get16(const unsigned char* r, int at) { return kov::load<int16_t>(r, static_cast<size_t>(at)); }
inline void put16(unsigned char* r, int at, int16_t v) { kov::store<int16_t>(r, static_cast<size_t>(at), v); }

// The per-face state of the current face: a first block of eight words and
// a second block of the eight table descriptors (handle, element index,
// capacity, count), the four sub-table indices and the parameter box, laid
// out as the face record keeps them.
struct FaceState {
  int32_t niu, niv, ncu, ncv, iumin, iumax, ivmin, ivmax;
  int32_t tables[8][4];  // CON, ARE, FON, INU, SOM, BAR, MAI, LOO
  int32_t jitinv, jitxlu, jitxlv, jitfov;
  double umin, umax, vmin, vmax;
};
static_assert(sizeof(FaceState) == 32 + 176, "per-face state blocks");
static_assert(offsetof(FaceState, tables) == 32 && offsetof(FaceState, umin) == 32 + 144, "per-face state layout");
enum FaceTable { kCON, kARE, kFON, kINU, kSOM, kBAR, kMAI, kLOO };
// The current face's state and the static base array of every per-face
// table and spare table, reached inline: the mesher's records are looked up
// through them at every step.
extern FaceState g_face_state;
extern double g_mesher_base[8];
inline FaceState& face_state() { return g_face_state; }
int32_t& current_face();
// Tables live in the arena at element offsets from the base array, far past
// its own eight words: the address is passed through an empty assembly
// statement so that the compiler takes it as any arena address, not as the
// eight-word array.
inline double* mesher_base() {
  double* p = g_mesher_base;
  asm("" : "+r"(p));
  return p;
}

// Spare area (88 bytes): spare point and bar tables (element index, handle,
// capacity, count), six words and two descriptors of the mesh builder.
struct SpareArea {
  int32_t points[4], bars[4];
  int32_t words[6];
  int32_t extra[2][4];
};
static_assert(sizeof(SpareArea) == 88, "spare area");
SpareArea& spares();

// Driver scratch tables: six (handle, element index, capacity) on `data`.
struct Scratch {
  int32_t t[6][3];
};
// Driver scratch table t (of the six descriptors at `scratch`) holding at
// least `elements` 8-byte elements: kept when big enough, else given up and
// made anew (contents lost); false when refused.
bool scratch_room(int32_t* scratch, int t, int32_t elements);

// The 30-character trace "ICOD =" step "( NAME    );" to bftier.
void trace_icod(int32_t step, const char* name8, int32_t code);
// The 20-character trace "ICOD =" step ";".
void trace_icod20(int32_t step, int32_t code);

// While one lives, the grid-line insertions of the current face (ysyfa6)
// keep each iso-line's chain of bars as far as they walked it, with the
// positions of the bars' second points along the line and their running
// largest, so that an insertion finds by bisection the bar the walk from
// the line's head would stop at. Only ysyfa6, its merges and writes of the
// points' xyz and initialisation flag may change the face's points and bars
// while one lives: every change of a kept bar or of the position of a kept
// point is seen where it is made and drops the chains it touches, and a
// chain that meets a bar another chain holds or a point number outside the
// point table, or the index's own memory running short, turns the index
// off for the rest of its life (the insertions then walk from the head).
// One at a time: an index made while another lives stays idle.
class LineChainIndex {
 public:
  LineChainIndex();
  ~LineChainIndex();
  LineChainIndex(const LineChainIndex&) = delete;
  LineChainIndex& operator=(const LineChainIndex&) = delete;
  struct Data;

 private:
  Data* data_ = nullptr;
};

// Whether the ear cutting of planar faces tests every ear against all the
// entries of the polygon (true) instead of those its tree finds near the
// ear (false, as it starts). Both give the same triangles, bars, statuses
// and traces; the full reading is there for the tests to check that.
void read_all_ear_entries(bool on);

}  // namespace kov::tess

// What the fillet surface computations share: the support surface of a
// face, the fit of a boundary edge in its face, the test of an open end,
// the vertex an imposed vertex is measured to, traces and the journal's
// error word.
#pragma once

#include <cstdint>

namespace kov::feat {

constexpr int32_t kFaceLoopLink = 24;    // face byte 24: the loop its boundary edges must lie in
constexpr int32_t kFilletFaceState = 5;  // face byte 50 of a member face once filleted

// The failing step of a fillet computation and its status: set_step
// records the step (and the status) and answers 1.
struct Steps {
  int32_t* status = nullptr;
  int32_t step = 0;
  int32_t set_step(int32_t s) {
    step = s;
    return 1;
  }
  int32_t set_step(int32_t s, int32_t code) {
    *status = code;
    step = s;
    return 1;
  }
};

// Laws 31 to 33 take the chamfer-like computation; any other is ordinary.
inline bool special_law(int32_t type) { return type >= 31 && type <= 33; }

// Reports a text of any length to the trace hook.
void trace(int32_t code, const char* text);
// The support surface of a face record (face -> first loop -> first edge
// -> support record -> identifier -> element) and its type; false when a
// link is missing or the identifier names nothing.
bool support_surface(int32_t face, int32_t* element, int32_t* type);
// True when the boundary edge lies in the loop recorded at byte 24 of the
// face.
bool edge_in_face_loop(int32_t edge, int32_t face);
// The end vertex of a boundary edge that an imposed vertex is measured to:
// its start for convexity -1 with imposed side 1 and for convexity +1 with
// imposed side 2, else its end.
int32_t measured_end(int32_t edge, int32_t convexity, int32_t imposed_side);
// Whether the candidate surface's end at (0, t) projects into `face` (on
// `surface`): evaluated, projected and tested in the face; a failing call
// sets *step to steps[0], steps[1] or steps[2].
int32_t end_inside(int32_t candidate, double t, int32_t surface, int32_t face, bool* inside, int32_t* status,
                   int32_t* step, const int32_t* steps);
// The journal's error word naming the elements of n faces (byte 4).
void journal_error(int32_t action, int32_t code, int32_t n, const int32_t* faces);

// A new volume record with one new shell whose first face is `face` (0:
// none yet; else its shell field names the new shell): volume := the new
// record. False when the library makes no room.
bool new_band(int32_t face, int32_t* volume, int32_t* status);
// The word the library gives a chain edge (0 when it gives none).
int32_t rolling_word(int32_t edge);

}  // namespace kov::feat

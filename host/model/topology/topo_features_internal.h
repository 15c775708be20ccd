// What the stand-in's routines of the feature operations share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "kov/legacy.h"
#include "toporecords.h"

namespace kov::topo {

// Appends a 4-byte integer to the caller's work table (descriptor of five
// integers: handle, 0-based position, capacity, count, kind), grown when
// full. False when it cannot grow or the table is not one of integers.
bool append(void* base, int32_t* d, int32_t value, int32_t* status);

// Word `at` of record k of a table of the loaded topology, read and
// written in place.
inline int32_t record_word(int32_t kind, int32_t k, int32_t at) {
  return kov::load<int32_t>(record_bytes(kind, k), static_cast<std::size_t>(at));
}
inline void set_record_word(int32_t kind, int32_t k, int32_t at, int32_t v) {
  kov::store<int32_t>(record_bytes(kind, k), static_cast<std::size_t>(at), v);
}

// True when the two vertex records of the loaded topology lie in one ring
// (one point).
bool same_point(int32_t v, int32_t w);

// The next scripted answer of a routine: its integers and reals copied
// over the outputs in order (0 where the answer has fewer), its status and
// result answered; unscripted, 3999 with a trace.
int32_t scripted(const char* name, const char* tag, int32_t* status, std::vector<int32_t*> ints,
                 std::vector<std::pair<double*, int>> reals = {});

// The loop of a corner face that isfcft makes when the host's answer for
// it is queued (topo_features_corner_faces.cpp): four new edges (the side
// along the first face, the cut marked -7, the side along the second face,
// the closing side marked 7), the curves from the answer, the two sides
// partnered with the contact edges. On a refusal the face record goes again.
int32_t corner_face_loop(int32_t face, const int32_t* contact, int32_t support, int32_t* status);

}  // namespace kov::topo

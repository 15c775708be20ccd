// The node data records (kind 14) of the primitive kinds as the generators
// read them: unit u is the u-th 8-byte word of the record.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"

namespace kov::gen {

constexpr int32_t kDataRecord = 14;

inline double tolerance(int32_t k) { return toler[decale[4] + k - 1]; }

// Erases the faces a generator made (element numbers, 0 slots skipped)
// with their edges and vertices, and the surfaces the face builders made
// for them that nothing else uses afterwards.
void erase_faces(const int32_t* faces, int32_t n);
// Erases the curves (element numbers; repeats and 0 skipped) that nothing
// uses, with what they were made of.
void erase_curves(const int32_t* curves, int32_t n);

constexpr int32_t kNotServed = 3999;

struct NodeRecord {
  const double* first = nullptr;
  int32_t length = 0;
  bool found() const { return first != nullptr; }
  double real(int32_t u) const { return u <= length ? first[u - 1] : 0.0; }
  int32_t half(int32_t u, int32_t h) const {
    return kov::load<int32_t>(first, 8u * static_cast<unsigned>(u - 1) + 4u * static_cast<unsigned>(h - 1));
  }
  int32_t word(int32_t u, int32_t w) const {
    return kov::load<int16_t>(first, 8u * static_cast<unsigned>(u - 1) + 2u * static_cast<unsigned>(w - 1));
  }
};

// A record of any element (found() false when absent).
inline NodeRecord record_of(const int32_t* element, int32_t kind) {
  NodeRecord r;
  int32_t address = 0, length = 0;
  if (adres1(element, &kind, &address, &length) != 0) return r;
  r.first = data + (static_cast<std::ptrdiff_t>(decale[8]) + address - 1);
  r.length = length;
  return r;
}
inline NodeRecord node_record(const int32_t* node) { return record_of(node, kDataRecord); }

// Cube (kind 3): units 4-6 the reference point, 7-15 the edge vectors A, B,
// C, unit 16 the wall thickness.
struct CubeRecord {
  double point[3];
  double edges[9];
  double thickness;
};
inline CubeRecord cube_record(const NodeRecord& r) {
  CubeRecord c{};
  for (int k = 0; k < 3; ++k) c.point[k] = r.real(4 + k);
  for (int k = 0; k < 9; ++k) c.edges[k] = r.real(7 + k);
  c.thickness = r.real(16);
  return c;
}

}  // namespace kov::gen

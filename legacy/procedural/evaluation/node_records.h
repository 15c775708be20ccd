// Addressing of the description records of solid nodes for the readers of
// this subsystem: unit u (8-byte words from 1), its 16-bit words w (1 to 4)
// and 32-bit halves h (1, 2), read byte-exactly.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"

namespace kov::ev {

constexpr int32_t kSolidNode = 255;
constexpr int32_t kDataRecord = 14;        // node data record
constexpr int32_t kFaceCountRecord = 224;  // face-count record
constexpr int32_t kAttributeRecord = 172;  // two-unit attribute record

// A record of an element as adres1 finds it. A unit beyond the record's
// length reads as 0 and is not written, so that a short record never makes
// a reader run past it.
struct Record {
  double* first = nullptr;
  int32_t length = 0;
  bool found() const { return first != nullptr; }
  bool has(int32_t u) const { return first != nullptr && u >= 1 && u <= length; }
  // Word w and half h may run on into the following units (w > 4, h > 2).
  bool holds(int64_t byte, int64_t size) const {
    return first != nullptr && byte >= 0 && byte + size <= 8 * static_cast<int64_t>(length);
  }
  int32_t word(int32_t u, int32_t w) const {
    const int64_t at = 8 * static_cast<int64_t>(u - 1) + 2 * static_cast<int64_t>(w - 1);
    return holds(at, 2) ? kov::load<int16_t>(first, static_cast<std::size_t>(at)) : 0;
  }
  int32_t half(int32_t u, int32_t h) const {
    const int64_t at = 8 * static_cast<int64_t>(u - 1) + 4 * static_cast<int64_t>(h - 1);
    return holds(at, 4) ? kov::load<int32_t>(first, static_cast<std::size_t>(at)) : 0;
  }
  double real(int32_t u) const { return has(u) ? first[u - 1] : 0.0; }
  void set_word(int32_t u, int32_t w, int32_t v) {
    const int64_t at = 8 * static_cast<int64_t>(u - 1) + 2 * static_cast<int64_t>(w - 1);
    if (holds(at, 2)) kov::store<int16_t>(first, static_cast<std::size_t>(at), static_cast<int16_t>(v & 0xFFFF));
  }
};

inline Record record_of(const int32_t* element, int32_t kind) {
  Record r;
  int32_t address = 0, length = 0;
  if (adres1(element, &kind, &address, &length) != 0) return r;
  r.first = kov::shw::record(address);
  r.length = length;
  return r;
}

// Kind of a solid node, or -1 for any other element.
inline int32_t node_kind(const int32_t* element) {
  int32_t type = 0, kind = 0;
  lectyp(element, &type, &kind);
  return type == kSolidNode ? kind : -1;
}

inline double tolerance(int32_t k) { return kov::shw::tolerance(k); }

// The correspondence record of a solid node (kind 206): the second 16-bit
// word of unit 1 is the number of entries, and from unit 2 on follow the
// entries of three 16-bit values each (reference kind, index, face number),
// packed one after the other.
constexpr int32_t kCorrespondenceRecord = 206;
struct Correspondence {
  int32_t reference, index, face;
};
// Visits the entries that lie inside the node's correspondence record, in
// order, until `visit` answers true; false when the node has no such
// record.
template <class Visit>
bool walk_correspondences(const int32_t* node, Visit visit) {
  const Record r = record_of(node, kCorrespondenceRecord);
  if (!r.found()) return false;
  const int32_t n = r.word(1, 2);
  for (int32_t e = 0; e < n; ++e) {
    const int64_t at = 8 + 6 * static_cast<int64_t>(e);
    if (!r.holds(at, 6)) break;
    const auto value = [&](int64_t k) { return static_cast<int32_t>(kov::load<int16_t>(r.first, static_cast<std::size_t>(at + k))); };
    if (visit(Correspondence{value(0), value(2), value(4)})) break;
  }
  return true;
}

}  // namespace kov::ev

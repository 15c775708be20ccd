// Addressing of the description records of solid nodes for the readers of
// this subsystem: unit u (8-byte words from 1), its 16-bit words w (1 to 4)
// and 32-bit halves h (1, 2), read byte-exactly.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"

namespace kov::ev {

constexpr int32_t kSolidNode = 255;
constexpr int32_t kDataRecord = 14;        // node data record
constexpr int32_t kFaceCountRecord = 224;  // face-count record
constexpr int32_t kAttributeRecord = 172;  // two-unit attribute record

// A record of an element as adres1 finds it.
struct Record {
  double* first = nullptr;
  int32_t length = 0;
  bool found() const { return first != nullptr; }
  int32_t word(int32_t u, int32_t w) const {
    return kov::load<int16_t>(first, 8u * static_cast<unsigned>(u - 1) + 2u * static_cast<unsigned>(w - 1));
  }
  int32_t half(int32_t u, int32_t h) const {
    return kov::load<int32_t>(first, 8u * static_cast<unsigned>(u - 1) + 4u * static_cast<unsigned>(h - 1));
  }
  double real(int32_t u) const { return first[u - 1]; }
  void set_word(int32_t u, int32_t w, int32_t v) {
    kov::store<int16_t>(first, 8u * static_cast<unsigned>(u - 1) + 2u * static_cast<unsigned>(w - 1),
                        static_cast<int16_t>(v & 0xFFFF));
  }
};

inline Record record_of(const int32_t* element, int32_t kind) {
  Record r;
  int32_t address = 0, length = 0;
  if (adres1(element, &kind, &address, &length) != 0) return r;
  r.first = data + (static_cast<std::ptrdiff_t>(decale[8]) + address - 1);
  r.length = length;
  return r;
}

// Kind of a solid node, or -1 for any other element.
inline int32_t node_kind(const int32_t* element) {
  int32_t type = 0, kind = 0;
  lectyp(element, &type, &kind);
  return type == kSolidNode ? kind : -1;
}

inline double tolerance(int32_t k) { return toler[decale[4] + k - 1]; }

}  // namespace kov::ev

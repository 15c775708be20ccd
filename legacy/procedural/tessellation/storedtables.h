// Work tables of the stored tessellation of polyhedral elements: five-word
// descriptors (handle, element index, capacity, count, element kind) on
// `data`, kept from block to block and grown only.
#pragma once

#include <cstdint>
#include <cstring>

#include "kovlxsystem.h"

namespace kov::tess::st {

// The base array of every table of the stored tessellation (`data`).
double* stored_base();

// A view of a descriptor kept elsewhere.
struct Desc {
  int32_t* d;
  double* base;
  explicit Desc(int32_t* words, double* on = stored_base()) : d(words), base(on) {}
  int32_t& handle() { return d[0]; }
  int32_t& index() { return d[1]; }
  int32_t& capacity() { return d[2]; }
  int32_t& count() { return d[3]; }
  int32_t kind() const { return d[4]; }
  // Bytes of one element of the table's kind.
  int32_t unit() const { return d[4] >= 0 ? (1 << d[4]) : -d[4]; }
  // Emptied, its kind kept (the table freed).
  void release() {
    if (d[0]) detes(&d[0]);
    d[0] = 0, d[1] = 1, d[2] = 0, d[3] = 0;
  }
  // Room for n elements at least, contents kept; new elements zeroed when
  // `zero`. False when memory cannot be had.
  bool room(int32_t n, bool zero = false) {
    if (n < 1) n = 1;
    if (d[0] && d[2] >= n) return true;
    const int32_t old = d[0] ? d[2] : 0;
    int32_t index = d[0] ? d[1] : 0;
    if (altes(base, &d[4], &n, &index, &d[0]) != 0) return false;
    d[1] = index, d[2] = n;
    if (zero) std::memset(at(old + 1), 0, static_cast<size_t>(unit()) * static_cast<size_t>(n - old));
    return true;
  }
  // First byte of element k (1-based).
  unsigned char* at(int32_t k) {
    return reinterpret_cast<unsigned char*>(base) + static_cast<int64_t>(unit()) * (d[1] - 1 + k - 1);
  }
  void zero_all() { std::memset(at(1), 0, static_cast<size_t>(unit()) * static_cast<size_t>(d[2])); }
};

// A descriptor of one's own, empty, of an element kind.
struct Table {
  int32_t w[5];
  explicit Table(int32_t kind = 3) : w{0, 1, 0, 0, kind} {}
  Desc v() { return Desc(w); }
};

}  // namespace kov::tess::st

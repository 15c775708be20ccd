// A work table of 8-byte reals in `dynar` for the sweep-curve routines:
// taken cleared, given back when it goes, on every path.
#pragma once

#include <algorithm>
#include <cstdint>

#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovlxsystem.h"

namespace kov::sweep {

struct RealTable {
  int32_t index = 0, handle = 0;
  RealTable() = default;
  RealTable(const RealTable&) = delete;
  RealTable& operator=(const RealTable&) = delete;
  // False when the table is refused.
  bool take(int32_t count) {
    const int32_t type = 3, n = std::max(count, 1);  // type 3: elements of 8 bytes
    if (altes(dynar, &type, &n, &index, &handle) != 0) return false;
    std::fill(data(), data() + n, 0.0);
    return true;
  }
  double* data() const { return kov::legacy_elem(reinterpret_cast<double*>(dynar), index); }
  ~RealTable() {
    if (handle != 0) detes(&handle);
  }
};

}  // namespace kov::sweep

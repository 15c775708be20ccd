// Whether the processor has the wider vector unit (four reals side by side)
// that the wide sums of patches are compiled for. Read while a library's
// globals are set up, which may come before the run-time library's own
// processor check: that check is made here first.
#pragma once

namespace kov {

inline const bool wide_vectors = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
}();

}  // namespace kov

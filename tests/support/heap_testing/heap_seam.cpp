// The heap seam: the wrappers of operator new that the link of a testing
// library puts in place of the real ones (see kovheap_testing.h).
#include <cstddef>
#include <new>

#include "kovheap_testing.h"

extern "C" {
void* __real__Znwm(std::size_t bytes);
void* __real__ZnwmRKSt9nothrow_t(std::size_t bytes, const std::nothrow_t&) noexcept;
void* __real__ZnamRKSt9nothrow_t(std::size_t bytes, const std::nothrow_t&) noexcept;
}

namespace {
long heap_left = -1, heap_served = 0;

// False when the heap has run out for this request.
bool heap_serves() {
  if (heap_left == 0) return false;
  if (heap_left > 0) --heap_left;
  ++heap_served;
  return true;
}
}  // namespace

long kov::testing::heap_fails_after(long allocations) {
  const long served = heap_served;
  heap_left = allocations < 0 ? -1 : allocations;
  heap_served = 0;
  return served;
}

extern "C" void* __wrap__Znwm(std::size_t bytes) {
  if (!heap_serves()) throw std::bad_alloc();
  return __real__Znwm(bytes);
}
extern "C" void* __wrap__ZnwmRKSt9nothrow_t(std::size_t bytes, const std::nothrow_t& tag) noexcept {
  return heap_serves() ? __real__ZnwmRKSt9nothrow_t(bytes, tag) : nullptr;
}
extern "C" void* __wrap__ZnamRKSt9nothrow_t(std::size_t bytes, const std::nothrow_t& tag) noexcept {
  return heap_serves() ? __real__ZnamRKSt9nothrow_t(bytes, tag) : nullptr;
}

// Out of heap memory below an exported entry. The entry is a
// function-try-block whose handler answers
//   catch (const std::bad_alloc&) { return kov::out_of_memory(status, "ROUTINE "); }
// status 36 (a table refused), reported under the entry's tag: the
// exception never leaves the C interface, and what the entry's own holders
// had made is given back as the exception leaves them.
#pragma once

#include <cstdint>
#include <exception>
#include <new>

#include "kov/fail.h"

namespace kov {

inline int32_t out_of_memory(int32_t* status, const char* tag8) { return fail(status, 36, 36, tag8); }

// What a routine has taken and not yet handed over (a work table, a mesh
// structure, a model element), given back when an exception leaves the
// scope: the heap running out below leaves nothing behind. On a normal
// exit the routine's own paths give back or hand over.
template <class Release>
class ReleaseOnUnwind {
 public:
  explicit ReleaseOnUnwind(Release release) : release_(release), exceptions_(std::uncaught_exceptions()) {}
  ReleaseOnUnwind(const ReleaseOnUnwind&) = delete;
  ReleaseOnUnwind& operator=(const ReleaseOnUnwind&) = delete;
  ~ReleaseOnUnwind() {
    if (std::uncaught_exceptions() > exceptions_) release_();
  }

 private:
  Release release_;
  int exceptions_;
};

}  // namespace kov

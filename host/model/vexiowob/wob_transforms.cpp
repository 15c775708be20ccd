// The application context that the user-parameter routines set from an
// application record and give back after their access.
#include <vector>

#include "kovvexiowob.h"

namespace {

// Holds one process-wide context that wobmaj reads (mode 2), sets from a record (mode 0) or puts
// back (mode 1). A caller saves with mode 2 before mode 0, then hands the same three words to mode
// 1.
struct State {
  int32_t flag = 0, v1 = 0, v2 = 0;
  std::vector<unsigned char> tail;
  int32_t settings = 0;
};

State& state() {
  static State s;
  return s;
}

}  // namespace

int32_t wobmaj(const int32_t* mode, int32_t* context, const void* tail, const int32_t* tail_bytes, int32_t* status) {
  *status = 0;
  State& s = state();
  switch (*mode) {
    case 2:
      context[0] = s.flag;
      context[1] = s.v1;
      context[2] = s.v2;
      return 0;
    case 0: {
      // Leaves the switch for the status 21 exit before any of the state has changed.
      if (*tail_bytes < 0) break;
      s.flag = 1;
      // Here context has no flag word, so the values sit one place earlier than in modes 1 and 2.
      s.v1 = context[0];
      s.v2 = context[1];
      const auto* p = static_cast<const unsigned char*>(tail);
      s.tail.assign(p, p + *tail_bytes);
      ++s.settings;
      return 0;
    }
    case 1:
      s.flag = context[0];
      s.v1 = context[1];
      s.v2 = context[2];
      // A non-zero flag leaves the tail of the last mode 0 in place.
      if (s.flag == 0) s.tail.clear();
      return 0;
    default:
      break;
  }
  *status = 21;
  return 1;
}

namespace kov::wob {

void current(int32_t* flag, int32_t* v1, int32_t* v2) {
  *flag = state().flag;
  *v1 = state().v1;
  *v2 = state().v2;
}

int32_t settings() { return state().settings; }

void reset() { state() = State{}; }

}  // namespace kov::wob

// Module loaded by the run-time loader tests as "KOVLMTST": routines under
// lower-case and upper-case names, answers chosen by the caller, a record of
// the argument words received, and routines that escape through a hook.
// No routine here holds an object with a destructor: an escape jumps over
// their frames.
#include <cstdint>

#define EXPORT extern "C" __attribute__((visibility("default")))

#define WORDS8(p) void *p##0, void *p##1, void *p##2, void *p##3, void *p##4, void *p##5, void *p##6, void *p##7
#define NAMES8(p) p##0, p##1, p##2, p##3, p##4, p##5, p##6, p##7

using hook_fn = void (*)(void);
using lmcall_fn = int32_t (*)(const char*, int32_t*, const char*, const char*, const int32_t*, ...);

namespace {
void* last_words[64];
int32_t echo_calls;
int32_t calls_since_load;
}  // namespace

// Exported in lower case only.
EXPORT int32_t lmt_lower(void) { return 0; }

// Exported in upper case only.
EXPORT int32_t LMT_UPPER(void) { return 1; }

// Answers the value its argument holds.
EXPORT int32_t lmt_value(const int32_t* value) { return *value; }

// Number of calls since the module was loaded.
EXPORT int32_t lmt_count(void) { return ++calls_since_load; }

// Keeps the 64 words it receives.
EXPORT int32_t lmt_echo(WORDS8(a), WORDS8(b), WORDS8(c), WORDS8(d), WORDS8(e), WORDS8(f), WORDS8(g),
                        WORDS8(h)) {
  void* words[64] = {NAMES8(a), NAMES8(b), NAMES8(c), NAMES8(d), NAMES8(e), NAMES8(f), NAMES8(g), NAMES8(h)};
  for (int i = 0; i < 64; ++i) last_words[i] = words[i];
  ++echo_calls;
  return 0;
}

// The words of the last lmt_echo call and the number of such calls.
EXPORT int32_t lmt_last(void** words, int32_t* calls) {
  for (int i = 0; i < 64; ++i) words[i] = last_words[i];
  *calls = echo_calls;
  return 0;
}

// Calls the hook; answers 5 only if the hook returns.
EXPORT int32_t lmt_escape(const hook_fn* hook) {
  (*hook)();
  return 5;
}

// Calls lmt_escape of this module through the loader it is given, keeps the
// inner answer and status, then answers 1.
EXPORT int32_t lmt_nest(const lmcall_fn* lmcall, const hook_fn* hook, int32_t* inner_result,
                        int32_t* inner_status) {
  int32_t one = 1;
  *inner_result = (*lmcall)("KOVLMTST", inner_status, "", "LMT_ESCAPE", &one, hook);
  return 1;
}

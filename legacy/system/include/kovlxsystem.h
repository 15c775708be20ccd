// KovLxSystem: the legacy system services.
//
// Every routine takes its visible arguments by address; the length of a text
// argument that has no visible length follows all visible arguments as an
// int32_t by value. A result of 1 means failure, 0 success, unless a routine
// says otherwise; the status argument is cleared on entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kov/window.h"

// ---------------------------------------------------------------- start-up
// Starts the legacy environment once per process; later calls only run the
// per-call hooks. Result 0.
KOV_API int32_t inikovlx(void);
// Creates the system state area in `ensor`, publishes it in `decalv` and
// initialises `gmacer`; once per process. Result 0, also when memory fails.
KOV_API int32_t gesvir0(void);

// ------------------------------------------------------------ work tables
// Element type code: k >= 0 elements of 2^k bytes, k < 0 elements of -k bytes.
// New table (handle 0) of count elements, or resize of the handle's table
// keeping its contents; index := 1-based element index in `base`. 1 when
// memory fails or the request is refused (bad type, negative count, a handle
// that names no live table, a base outside the legacy window).
KOV_API int32_t altes(void* base, const int32_t* type, const int32_t* count, int32_t* index, int32_t* handle);
// As altes, for system areas (pool 3).
KOV_API int32_t alpatt(void* base, const int32_t* type, const int32_t* count, int32_t* index, int32_t* handle);
// Releases a work table; handle := 0. A 0 handle does nothing. Result 0; 1
// when the handle names no live work table (nothing is released).
KOV_API int32_t detes(int32_t* handle);
KOV_API int32_t dates(int32_t* handle);
// As detes, for system areas (pool 3).
KOV_API int32_t depatt(int32_t* handle);
// Checks the chains and end markers of pools 0 to 3. Result 0.
KOV_API int32_t altver(void);
// One step of the enumeration of pool 1 (see meminf).
KOV_API int32_t altlis(int32_t* cursor, char* name, int32_t* length, int32_t* state, int32_t name_len);
// One step of the enumeration of a pool: cursor 0 starts; state 0 more
// follow, 1 last, 2 nothing (further). Result 0.
KOV_API int32_t meminf(const int32_t* pool, int32_t* cursor, char* name, int32_t* length, int32_t* state,
                       int32_t name_len);
// Interface routine: releases one table, or with handle 0 ends the run
// (listing when enabled, then release of pools 10 and 1). Status 0.
KOV_API int32_t giares(int32_t* handle, int32_t* status);
// Grouped table of m (<= 20) arrays of c items sharing one table of 8-byte
// units; keeps the first `kept` arrays' data. Status 36 on failure.
KOV_API int32_t alogen(void* base, const int32_t* m, const int32_t* c, const int32_t* size, const int32_t* per,
                       const int32_t* kept, const int32_t* c_old, int32_t* handle, int32_t* units, int32_t* index,
                       int32_t* status);
// As alogen, for arrays of r rows by q columns of cells.
KOV_API int32_t aloge2(void* base, const int32_t* m, const int32_t* r, const int32_t* q, const int32_t* size,
                       const int32_t* per, const int32_t* kept, const int32_t* r_old, const int32_t* q_old,
                       int32_t* handle, int32_t* units, int32_t* index, int32_t* status);

// ----------------------------------------------------------------- stacks
// Stack handles are slot * 256 + generation. Results: 0 done, 1 invalid
// handle (or, for inipil, bad length / no memory), 2 as each routine says.
KOV_API int32_t inipil(const int32_t* length, int32_t* handle);
KOV_API int32_t empile(const int32_t* handle, const void* element, int32_t* position);  // 2: no memory
KOV_API int32_t depile(const int32_t* handle, void* element);                          // 2: empty
KOV_API int32_t lecpil(const int32_t* handle, const int32_t* position, void* element);  // 2: outside
KOV_API int32_t modpil(const int32_t* handle, const int32_t* position, const void* element);
KOV_API int32_t infpil(const int32_t* handle, int32_t* length, int32_t* count);
// Byte index (1-based) of the data area relative to `base`.
KOV_API int32_t accpil(const int32_t* handle, const void* base, int32_t* length, int32_t* byte_index,
                       int32_t* count);
KOV_API int32_t vidpil(const int32_t* handle);
// Releases a stack (handle := 0), or every stack for handle 0.
KOV_API int32_t finpil(int32_t* handle);
// Compares two stacks of 4-byte elements: 1 equal, 0 different, 2 an element
// length is not 4, 3 a handle is invalid.
KOV_API int32_t cmppil(const int32_t* handle1, const int32_t* handle2);
// Pushes onto stack 2 as many 4-byte words from the start of stack 1's data
// as stack 1 has elements: 0 done, 1 invalid handle, a failed push, or
// element lengths that would read outside the elements (stack 1's below 4
// bytes, stack 2's above).
KOV_API int32_t coppil(const int32_t* handle1, const int32_t* handle2);

// A stack's descriptor in legacy memory: 4-byte words at these byte offsets
// (addresses are legacy addresses), then the owner's 8-character name.
enum KovStackWord : int32_t {
  kKovStackCapacity = 0,
  kKovStackCount = 4,
  kKovStackData = 8,
  kKovStackLength = 12,
  kKovStackDataEnd = 16,
  kKovStackNext = 20,
};
// The descriptor's words as typed fields.
struct KovStackDescriptor {
  int32_t capacity, count, data, length, data_end, next;
  char owner[8];
};
static_assert(offsetof(KovStackDescriptor, count) == kKovStackCount &&
              offsetof(KovStackDescriptor, data) == kKovStackData &&
              offsetof(KovStackDescriptor, length) == kKovStackLength &&
              offsetof(KovStackDescriptor, data_end) == kKovStackDataEnd &&
              offsetof(KovStackDescriptor, next) == kKovStackNext && sizeof(KovStackDescriptor) == 32);
// The stack that a stack routine last found valid, held here: its handle
// (0 for none; never set while the stack trace is on), count, the address
// where its next element goes, and the bounds of its data area under its
// element length: for 8-byte elements `start8` and `end8` are the data
// area's start and end, `start4` above and `end4` below every address; for
// 4-byte elements the other way round; for other lengths, and with no stack
// held, all four lie outside. While a stack is held, its count and next are
// these words: each stack routine writes them back into the descriptor
// before it reads it, and takes them again after it changes the stack.
// Written by the library and by the push and pop below alone, and cleared
// when the stack is released, so that a run of pushes and pops on one stack
// checks its handle and its room with one comparison each and reaches its
// state at one fixed place.
struct KovStackLast {
  int32_t handle;
  int32_t count;
  unsigned char* next;
  std::uintptr_t start8, end8;
  std::uintptr_t start4, end4;
  KovStackDescriptor* descriptor;
};
KOV_SYSTEM_DATA KovStackLast kov_stack_last;

// A push or pop of an element of 8 or 4 bytes on the stack held above, with
// room left for a push, is compiled into the caller; every other call
// (another handle, an invalid one, a full or empty stack, other lengths, the
// trace) goes to the routine, which decides. The library itself compiles
// only the routines.
#ifndef KOV_STACK_ROUTINES
KOV_EXTERN_C int32_t kov_empile_routine(const int32_t*, const void*, int32_t*) __asm__("empile");
KOV_EXTERN_C int32_t kov_depile_routine(const int32_t*, void*) __asm__("depile");

// The copy of 8 bytes is taken only for a stack of 8-byte elements; where a
// caller's element is smaller the compiler cannot see that and would warn.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wstringop-overread"
#endif

extern "C" {
// Inline bodies only: the out-of-line definitions are the library's.
extern inline __attribute__((gnu_inline)) int32_t empile(const int32_t* handle, const void* element,
                                                        int32_t* position) {
  KovStackLast& s = kov_stack_last;
  if (__builtin_expect(*handle == s.handle, 1)) {
    unsigned char* next = s.next;
    const auto at = reinterpret_cast<std::uintptr_t>(next);
    if (__builtin_expect(at < s.end8, 1)) {
      const int32_t count = s.count + 1;
      std::memcpy(next, element, 8);
      *position = count;
      s.count = count;
      s.next = next + 8;
      return 0;
    }
    if (at < s.end4) {
      const int32_t count = s.count + 1;
      std::memcpy(next, element, 4);
      *position = count;
      s.count = count;
      s.next = next + 4;
      return 0;
    }
  }
  return kov_empile_routine(handle, element, position);
}

extern inline __attribute__((gnu_inline)) int32_t depile(const int32_t* handle, void* element) {
  KovStackLast& s = kov_stack_last;
  if (__builtin_expect(*handle == s.handle, 1)) {
    unsigned char* next = s.next;
    const auto at = reinterpret_cast<std::uintptr_t>(next);
    // Above the data area's start: not empty.
    if (__builtin_expect(at > s.start8, 1)) {
      s.count = s.count - 1;
      s.next = next - 8;
      std::memcpy(element, next - 8, 8);
      return 0;
    }
    if (at > s.start4) {
      s.count = s.count - 1;
      s.next = next - 4;
      std::memcpy(element, next - 4, 4);
      return 0;
    }
  }
  return kov_depile_routine(handle, element);
}
}  // extern "C"
#pragma GCC diagnostic pop
#endif

// ------------------------------------------------ interface wrappers
// Work tables for interface callers: offset := index - 1. Statuses 194 count
// not positive, 36 no memory, 255 (gialcn) record length below 8.
KOV_API int32_t giali4(void* base, const int32_t* count, int32_t* handle, int32_t* offset, int32_t* status);
KOV_API int32_t giall1(void* base, const int32_t* count, int32_t* handle, int32_t* offset, int32_t* status);
KOV_API int32_t gialr8(void* base, const int32_t* count, int32_t* handle, int32_t* offset, int32_t* status);
KOV_API int32_t gialcn(void* base, const int32_t* length, const int32_t* count, int32_t* handle, int32_t* offset,
                       int32_t* status);
// Stacks for interface callers: statuses 200 cannot create, 199 invalid
// handle, 198 no memory, 196 position outside.
KOV_API int32_t gusini(const int32_t* length, int32_t* handle, int32_t* status);
KOV_API int32_t guspus(const int32_t* handle, const void* element, int32_t* position, int32_t* status);
KOV_API int32_t guspop(const int32_t* handle, void* element, int32_t* empty, int32_t* status);
KOV_API int32_t gusrea(const int32_t* handle, const int32_t* position, void* element, int32_t* status);
KOV_API int32_t gusinf(const int32_t* handle, int32_t* length, int32_t* count, int32_t* status);
KOV_API int32_t gusemp(const int32_t* handle, int32_t* status);
KOV_API int32_t gusend(int32_t* handle, int32_t* status);

// -------------------------------------------------------------- fatal stop
typedef void (*kov_abend_handler)(int32_t* code);
// Registers the abend handler (null restores the printing stop).
KOV_API void abexit____no_exp_(kov_abend_handler handler);
// Hands the code to the handler and returns, or prints
// "\n\n ABEND NUMBER U<code> \n\n" on both streams and exits with 200.
KOV_API void abend(int32_t* code);

// ------------------------------------------------------- run-time loading
// Calls routine `routine` of module `module` (loaded once as "<module>.dll")
// with `count` (0..64) argument addresses. Result 0 when lmcall failed
// (status 4 not loadable, 8 routine missing, 16 too many arguments, 28 name
// not set), else the routine's result capped at 2; status := 4 x result.
// Module names are plain names: letters, digits and underscores.
KOV_API int32_t lmcall(const char* module, int32_t* status, const char* library, const char* routine,
                       const int32_t* count, ...);
// Worker of lmcall on a prepared block of 64 argument words.
KOV_API int32_t lmcalc(const char* module, int32_t* status, const char* library, const char* routine,
                       const int32_t* count, void** block);
// Unloads a module loaded by lmcall: 0, or 1 with status 4 when not listed.
KOV_API int32_t lmdel(const char* module, int32_t* status);

// -------------------------------------------------------- character routines
KOV_API int32_t crccop(const void* source, const int32_t* count, void* destination);
KOV_API void crcmac(void* destination, const int32_t* count, const void* character);
KOV_API void crcinv(const void* source, const int32_t* element_length, const int32_t* count, void* scratch,
                    void* destination);
KOV_API void crcomp(const char* text1, const int32_t* length, const char* text2, int32_t* status, int32_t* matched);
KOV_API int32_t crcind(const char* text, const int32_t* text_length, const char* pattern,
                       const int32_t* pattern_length, int32_t* position);
KOV_API int32_t crcchn(const char* text, const int32_t* length, int32_t* start, int32_t* word_length);
KOV_API void crcsup(char* text, const int32_t* length, int32_t* trimmed_length);
KOV_API int32_t crctas(const char* character, const char* source, const int32_t* source_length, char* destination,
                       int32_t* destination_length);
KOV_API int32_t crcent(const int32_t* length, const char* text, int32_t* value, int32_t* status);
KOV_API int32_t crci4(const char* text, const int32_t* length, int32_t* count, int32_t* value);
KOV_API int32_t crcflt(const int32_t* length, const char* text, double* value, int32_t* status);
KOV_API int32_t crccnv(const void* value, char* text, const int32_t* kind, const int32_t* length,
                       const int32_t* decimals);
KOV_API int32_t bcnv(const void* value, char* text, const int32_t* kind, const int32_t* width,
                     const int32_t* decimals);
KOV_API void crcdeg____no_exp_(const int32_t* length, const char* text, double* value, int32_t* status);
KOV_API void crcpou____no_exp_(const int32_t* length, const char* text, double* value, int32_t* status,
                               double factor);
KOV_API int32_t crksup(const int32_t* kind, const char* text, const int32_t* length, char* destination,
                       int32_t* extracted_length, int32_t* status);
KOV_API int32_t crkgeo(const int32_t* code, int32_t* message);

// ---------------------------------------------------------------- utilities
KOV_API int32_t dater(char* date, char* time, int32_t* kind, int32_t date_len, int32_t time_len);
KOV_API int32_t dater0____no_exp_(char* date, char* time, int32_t date_len, int32_t time_len);
KOV_API int32_t dat2000(void);
KOV_API int32_t extvs(int32_t* kind);
KOV_API int32_t temini(void);
// CPU and elapsed time since temini, in units of 0.1 ms.
KOV_API int32_t temps(int32_t* cpu, int32_t* elapsed);
// Call-chain inquiry: answers an empty chain (count 0).
KOV_API int32_t incal(char* names, const int32_t* max_names, int32_t* count, void* a4, void* a5);
KOV_API int32_t sincal____no_exp_(void);
KOV_API int32_t incal2____no_exp_(void* a1, void* a2, void* a3, void* a4, void* a5, const int32_t* pair);
KOV_API int32_t mntver____no_exp_(char* text1, char* text2, char* text3, int32_t len1, int32_t len2, int32_t len3);
KOV_API int32_t flalec(const unsigned char* bytes, const int32_t* width, const int32_t* number, int16_t* value);
KOV_API int32_t flaecr(unsigned char* bytes, const int32_t* width, const int32_t* number, const int16_t* value);
KOV_API int32_t ideca1(const void* base, const void* element);
KOV_API int32_t ideca2____no_exp_(const void* base, const void* element);
KOV_API int32_t ideca4(const void* base, const void* element);
KOV_API int32_t ideca8(const void* base, const void* element);
// Legacy address of x (0 when x lies outside the legacy window).
KOV_API int32_t iaddr(const void* x);
KOV_API int32_t i2abs(const int16_t* value);
KOV_API int32_t gumcop(const void* source, const int32_t* count, void* destination, int32_t* status);
KOV_API int32_t imnidt(const int32_t* length, const char* text);
KOV_API int32_t indec(const char* text, const int32_t* length, const char* pattern, const int32_t* pattern_length);
KOV_API int32_t randu(const int32_t* seed, int32_t* new_seed, double* value);
KOV_API int32_t raztr8(const int32_t* count, double* array);
KOV_API int32_t tramin(const char* text, const int32_t* length, char* result);
KOV_API int32_t writez(const void* bytes, const int32_t* count, char* result);
KOV_API int32_t intaut(void);
KOV_API int32_t intajo____no_exp_(void* a, char* flag);
KOV_API int32_t intsup____no_exp_(void* a, char* flag);

// Data blocks exported by the system itself; nothing reads them.
KOV_SYSTEM_DATA int32_t kjdata[64];
KOV_SYSTEM_DATA int32_t pentree____no_exp_[64];
KOV_SYSTEM_DATA int32_t crie____no_exp_[64];

// ------------------------------------------- trace and interface-call hooks
// Trace hook of failing steps: a diagnostic number and the routine's tag.
// Records nothing; result 0.
KOV_API int32_t bftier(const int32_t* code, const char* name, int32_t name_len);
// Opens an interface call: nothing; result 0.
KOV_API int32_t giuope(void);
// Closes an interface call: nothing; result 0.
KOV_API int32_t giuclo(const char* name, int32_t name_len);
// Asked on an interface routine's failure path: answers true (report it).
KOV_API int32_t giufin(const int32_t* status);

// ------------------------------------------------ stubs of absent services
#include "kovlxsystem_stubs.h"

// ------------------------- structured tables, zone, named areas, sorts,
// error stack, dumps
#include "kovlxsystem_tables.h"
#include "kovlxsystem_errors.h"

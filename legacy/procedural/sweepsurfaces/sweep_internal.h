// Private state and helpers of the sweep-surface generator: the module
// variables that several of its routines share, the work-table register,
// and byte-exact access to the shared blocks it works in.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "kov/fail.h"
#include "kov/gmacer.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"

namespace kov::sw {

// Logical bytes: all ones for true.
constexpr int8_t kYes = -1;
constexpr int8_t kNo = 0;
inline bool yes(int8_t b) { return (b & 1) != 0; }
inline int8_t logical(bool b) { return b ? kYes : kNo; }

// Piece kinds of a request.
enum : int32_t {
  kSegment = 1, kCircle = 2, kConic = 3, kPtPt = 4, kPtDir = 5, kUnspec = 6, kCrvCrv = 7, kFillet = 8
};

// Tolerance word k (8-byte, 1-based) of the current set, and its 4-byte
// integer m counted from the set's first 4-byte word.
inline double tol(int k) { return kov::shw::tolerance(k); }
inline int32_t tol_int(int m) { return kov::shw::tolerance_word4(m); }

// The record at model address A (8-byte words from 1).
inline double* at(int32_t a) { return kov::shw::record(a); }

// `utili5`: byte b, 4-byte word w, real k, all 1-based.
inline unsigned char* u5() { return reinterpret_cast<unsigned char*>(utili5); }
inline int8_t u5_byte(int b) { return static_cast<int8_t>(u5()[b - 1]); }
inline void set_u5_byte(int b, int8_t v) { u5()[b - 1] = static_cast<unsigned char>(v); }
inline double& u5_real(int k) { return utili5[k - 1]; }
inline int32_t u5_word(int w) { return kov::word(utili5, w); }
inline void set_u5_word(int w, int32_t v) { kov::set_word(utili5, w, v); }

// Reads and clears the temporary-result flag of the system state area.
bool take_temporary_flag();

// Module work-table register: slot 0 the offset that turns a `dynar` index
// into a model address; slots 1 to 11 (element index, handle).
struct Register {
  int32_t offset;
  int32_t slot[11][2];
};
static_assert(sizeof(Register) == 92);
Register& reg();
// Takes a work table of `count` 8-byte elements in `data` (in_data) or in
// `dynar` into slot s (1-11); answers 1 when refused. The element index
// goes to the slot; the table is zero-filled.
int32_t take_table(int s, bool in_data, int32_t count);
// Model address of element 1 of the table of slot s.
int32_t slot_address(int s);
// Pointer to element 1 of the table of slot s.
double* slot_table(int s);
// Frees the table of slot s when held.
void free_slot(int s);

// Piece kind set by the syntax analysis (read by the later steps).
int32_t& piece_kind();

// The current persistent identifier of an element, 0 when none.
int32_t identifier_of(int32_t element);

// Report of a failing step of an analysis: the analysis text, then the
// routine's own text, to the trace hook; answers 1.
int32_t trace_pair(const char* analysis, const char* routine, int32_t code);

// The end of an interface routine: closes the call and answers 0 when the
// status is 0; otherwise names the routine in gmacer again, asks giufin
// whether to report and answers the low bit of its answer.
int32_t close_call(const char tag[8], const int32_t* status);

// The gmacer parameters of a request refused as one the generator does not
// take (4151): the reference pile and the piece keyword.
void request_refused(int32_t kind, int32_t reference);

// Pushes a surface's identifier onto the result stack and answers as the
// push does: 0 pushed; otherwise the status is 200 for a stack refused (1)
// or 198 for a stack out of memory (2), with the result stack as the one
// integer parameter.
int32_t push_result(const int32_t* result, int32_t id, int32_t* status);

// gmacer integer parameters from a list.
inline void params(std::initializer_list<int32_t> v) {
  gm::set(gm::kIntCount, static_cast<int32_t>(v.size()));
  int k = 0;
  for (int32_t x : v) gm::set(gm::kIntFirst + k++, x);
}

// Reads element `position` of a stack into a cleared buffer of `bytes`
// bytes: 0, 1 (invalid stack) or 2 (no such position). Words of the buffer
// beyond the stack's element length stay 0.
int32_t read_entry(int32_t pile, int32_t position, void* buffer, int32_t bytes);

}  // namespace kov::sw

// Offset tables (tables in `dynar` with a seven-word header in front of
// their data, named by the 0-based word index of their first data word)
// and the cut of a solid by a cutting element that keeps its piece list
// and its face correspondence in two of them.
#include <cstring>

#include "draft_internal.h"
#include "kov/fail.h"
#include "kovfeatures.h"
#include "kovlxsystem.h"
#include "kovtopology.h"
#include "kovtopology_draft.h"

using namespace kov::feat;
namespace ot = kov::feat::draft::offset_table;

namespace {

constexpr int32_t kMisuse = 228, kNoRoom = 36;

// Word w of `dynar`, 0-based and signed: blocks may lie below the array.
unsigned char* dynar_word(int32_t w) { return dynar + 4 * static_cast<std::ptrdiff_t>(w); }
int32_t dword(int32_t w) { return kov::load<int32_t>(dynar_word(w), 0); }
void set_dword(int32_t w, int32_t v) { kov::store<int32_t>(dynar_word(w), 0, v); }

int32_t topalof_failed(int32_t* status, int32_t code, int32_t step) {
  *status = code;
  // Each message is 40 characters.
  const char* text = step == 5   ? "TOPALOF, POINTEUR NUL, LIBERATION IMPOSS"
                     : step == 6 ? "TOPALOF, POINTEUR NUL, DUPLICATION IMPOS"
                                 : " ERREUR TOPALOF: ALLOCATION PAR OFFSET  ";
  int32_t diag = step * 1000 + code;
  bftier(&diag, text, 40);
  return 1;
}

// A new block for a table of `capacity` 4-byte elements (resizing the
// block of `handle` when it is not 0); p := the name of its data. False
// when refused.
bool allocate(int32_t capacity, int32_t* handle, int32_t* p) {
  int32_t type = 2, count = capacity + ot::kHeaderWords, index = 0;
  if (count < ot::kHeaderWords) return false;
  if (altes(dynar + 4, &type, &count, &index, handle) != 0) return false;
  // With the base 4 bytes into `dynar`, the allocation index is the block's
  // 0-based word index in `dynar`.
  *p = index + ot::kHeaderWords;
  return true;
}

void write_header(int32_t p, int32_t handle, int32_t capacity, int32_t length) {
  set_dword(p - 7, handle);
  set_dword(p - 6, p);
  set_dword(p - 5, capacity);
  set_dword(p - 4, length);
  set_dword(p - 3, 2);
  set_dword(p - 2, ot::kGuard);
  set_dword(p - 1, capacity);
}

}  // namespace

namespace kov::feat::draft {
// The name is a signed word index: blocks may lie below `dynar`.
bool offset_table_guarded(int32_t p) { return p != 0 && dword(p - 2) == ot::kGuard; }
int32_t offset_table_word(int32_t p, int32_t k) { return dword(p + k - 1); }
void free_offset_table(int32_t* p) {
  if (*p == 0) return;
  if (!offset_table_guarded(*p)) {
    draft::trace_text(*p, "OFFSET TABLE WITHOUT GUARD");
    return;
  }
  int32_t handle = dword(*p - 7);
  detes(&handle);
  *p = 0;
}
}  // namespace kov::feat::draft

int32_t topalof(const int32_t* operation, int32_t* table, const int32_t* kind, int32_t* capacity, int32_t* length,
                const void* source, int32_t* status) {
  *status = 0;
  if (*kind > 3) return topalof_failed(status, kMisuse, 1);
  int32_t handle = 0;
  const int32_t p = *table;
  if (p != 0) {
    if (*kind != 2) return topalof_failed(status, kMisuse, 3);
    if (!kov::feat::draft::offset_table_guarded(p)) return topalof_failed(status, kMisuse, 4);
    handle = dword(p - 7);
  }
  const int32_t op = *operation;
  if (op == 2 && p == 0) return topalof_failed(status, kMisuse, 5);
  if (op == 6 && p == 0) {
    *capacity = *length = 0;
    return topalof_failed(status, kMisuse, 6);
  }
  switch (op) {
    case 1:
    case 3:
    case 6: {
      // Only tables of 4-byte elements are made: another kind is refused
      // before any block is taken.
      if (*kind != 2) return topalof_failed(status, kMisuse, 3);
      int32_t cap = *capacity, len = *length;
      if (op == 6) cap = dword(p - 5), len = dword(p - 4);
      int32_t h = op == 1 ? handle : 0, q = 0;
      if (len < 0 || len > cap || !allocate(cap, &h, &q)) return topalof_failed(status, kNoRoom, 2);
      write_header(q, h, cap, len);
      if (op == 3 && len > 0) std::memmove(dynar_word(q), source, 4u * static_cast<std::size_t>(len));
      if (op == 6 && len > 0)
        std::memmove(dynar_word(q), dynar_word(p),
                     4u * static_cast<std::size_t>(len));
      if (op == 6) *capacity = cap, *length = len;
      *table = q;
      return 0;
    }
    case 2:
      detes(&handle);
      *table = 0;
      return 0;
    case 5:
      *capacity = p == 0 ? 0 : dword(p - 5);
      *length = p == 0 ? 0 : dword(p - 4);
      return 0;
    default:
      return 0;
  }
}

int32_t istplif(const int32_t* solid, const int32_t*, const int32_t* cutting, const int32_t* code, const int32_t*,
                int32_t* counts, int32_t* pieces, int32_t* nuplets, int32_t* status) {
  *status = 0;
  *pieces = 0, *nuplets = 0;
  std::memset(counts, 0, 4 * sizeof(int32_t));
  int32_t first[5] = {0, 0, 0, 0, wt::kIntegers}, second[5] = {0, 0, 0, 0, wt::kIntegers};
  unsigned char header[kov::topo::op_header::kBytes];
  kov::topo::op_header::prepare(header, first);
  // The cut's own result tables are copied out and freed here.
  struct Release {
    int32_t* a;
    int32_t* b;
    ~Release() {
      if (a[wt::kHandle] != 0) detes(&a[wt::kHandle]);
      if (b[wt::kHandle] != 0) detes(&b[wt::kHandle]);
    }
  } release{first, second};
  auto failed = [&](int32_t step) {
    int32_t diag = step + 100 * *status;
    draft::trace_text(diag, "ISTPLIF;");
    return 1;
  };
  const int32_t one = 1;
  const int32_t cut = iss000(cutting, &one, &one, solid, &one, &one, code, header, dynar, second, &counts[1], status);
  istdel();
  if (cut != 0 || *status != 0) return failed(1);
  counts[0] = counts[1] + counts[2];
  kov::topo::op_header::slot(header, first);
  int32_t c = first[wt::kCount], two = 2, op = 1;
  if (topalof(&op, nuplets, &two, &c, &c, nullptr, status) != 0) return failed(2);
  if (c == 0) {
    counts[0] = counts[1] = 1;
  } else {
    for (int32_t e = 0; e < c / 4; ++e)
      for (int32_t w = 1; w <= 4; ++w) {
        const int32_t from = w == 2 ? 3 : w == 3 ? 2 : w;
        set_dword(*nuplets + 4 * e + w - 1, dword(first[wt::kPosition] + 4 * e + from - 1));
      }
  }
  int32_t n = counts[0], three = 3;
  if (topalof(&three, pieces, &two, &n, &n, dynar_word(second[wt::kPosition]), status) != 0)
    return failed(3);
  return 0;
}

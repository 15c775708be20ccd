// Result tables of the curve tracers: a table of (kind, field table, count)
// triples, one field table per recorded quantity, filled through a buffer of
// 4000 words while a curve is traced.
#include "numeric_internal.h"
#include "tracer_internal.h"

using namespace kov::num;

namespace {
// Gathers the quantities recorded along a traced curve in a work buffer and moves them in blocks
// into one growing table per field, all named by a single result table. wncflu lays the buffer out
// on kind 0, appends or replaces one entry per field, and calls flush when room runs short and
// again on kind 2. The buffer opens with three header words per field (entry size, start, next
// free position), so it carries the state from call to call and must be laid out before anything
// else. The readers look a field up by its kind through find, and yncend ends the tables.
constexpr int32_t kBufferWords = 4000;
int32_t s_triples[3 * kMaxFields];
int32_t s_count[kMaxFields];

// 1-based word w of the buffer.
int32_t& word(int32_t* buffer, int32_t w) { return buffer[w - 1]; }


// Copies the buffered entries of every field into its table.
int32_t flush(int32_t kind, const int32_t* descriptors, int32_t* buffer, int32_t* result, int32_t* status) {
  const int32_t m = descriptors[0];
  for (int32_t f = 0; f < m; ++f) {
    const int32_t size = word(buffer, f + 1);
    // Waiting entries are the used words over the entry size: start 7, next position 25 and size 6
    // give 3. A size of 0 counts as no entries, which also avoids dividing by zero.
    s_count[f] = size > 0 ? (word(buffer, 2 * m + f + 1) - word(buffer, m + f + 1)) / size : 0;
  }
  const int32_t four = 4;
  if (*result == 0) {
    const int32_t elements = 3 * m;
    if (yutini(&four, &elements, result, status) != 0) {
      *result = 0;
      return 1;
    }
    for (int32_t f = 0; f < m; ++f) {
      // The descriptors hold the field count, then four words per field, the second being the kind
      // that find compares. A field that never receives an entry keeps handle 0.
      s_triples[3 * f] = descriptors[1 + 4 * f + 1];
      s_triples[3 * f + 1] = 0;
      s_triples[3 * f + 2] = 0;
    }
    const int32_t first = 1;
    if (yutwri(result, &first, &elements, s_triples, status) != 0) return 1;
  }
  for (int32_t f = 0; f < m; ++f) {
    if (s_count[f] == 0) continue;
    const int32_t at = 3 * f + 2, one = 1, size = word(buffer, f + 1), bytes = 4 * size;
    int32_t handle = 0, existing = 0;
    if (yutrea(result, &at, &one, &handle, status) != 0) return 1;
    if (handle == 0) {
      if (yutini(&bytes, &s_count[f], &handle, status) != 0) return 1;
      if (yutwri(result, &at, &one, &handle, status) != 0) {
        // The new table is not yet named in the result, so it is ended here. A separate status
        // keeps the error of the failed write for the caller.
        int32_t st = 0;
        yutend(&handle, &st);
        return 1;
      }
    } else {
      int32_t length = 0;
      if (yutinf(&handle, &length, &existing, status) != 0) return 1;
      // The table grows by exactly what is waiting: 40 stored and 3 buffered entries give 43, and
      // the new ones go in from element 41.
      const int32_t capacity = existing + s_count[f];
      if (yutmnc(&handle, &capacity, status) != 0) return 1;
      if (yutwri(result, &at, &one, &handle, status) != 0) return 1;
    }
    const int32_t first = existing + 1;
    if (yutwri(&handle, &first, &s_count[f], &word(buffer, word(buffer, m + f + 1)), status) != 0) return 1;
    word(buffer, 2 * m + f + 1) = word(buffer, m + f + 1);
    // Later flushes leave this count as the first one wrote it; only the kind 2 pass below brings
    // it up to the full total.
    if (existing == 0) {
      const int32_t c = 3 * f + 3;
      if (yutwri(result, &c, &one, &s_count[f], status) != 0) return 1;
    }
  }
  if (kind != 2) return 0;
  // The end of the trace: every field's total.
  for (int32_t f = 0; f < m; ++f) {
    const int32_t at = 3 * f + 2, one = 1;
    int32_t handle = 0, length = 0, total = 0;
    if (yutrea(result, &at, &one, &handle, status) != 0) return 1;
    if (handle != 0 && yutinf(&handle, &length, &total, status) != 0) return 1;
    const int32_t c = 3 * f + 3;
    if (yutwri(result, &c, &one, &total, status) != 0) return 1;
  }
  return 0;
}
}  // namespace

// Sizes and positions come from the buffer header, so wncflu must have laid the buffer out with
// kind 0 first.
int32_t wncfst(const int32_t* kind, const int32_t* descriptors, int32_t* buffer, int32_t* result,
               int32_t* status) {
  *status = 0;
  return flush(*kind, descriptors, buffer, result, status);
}

// The layout gives two words per field: the entry size in 4-byte words and the 1-based index of
// its first double in the source. An add of 1 appends, 2 replaces the last entry, and other values
// copy nothing.
int32_t wncflu(const int32_t* kind, const int32_t* add, const int32_t* descriptors, const int32_t* layout,
               const double* source, int32_t* buffer, int32_t* result, int32_t* status) {
  *status = 0;
  const int32_t m = descriptors[0];
  if (m < 1 || m > kMaxFields) return fail_quietly(status, kBadArgument);
  if (*kind == 0) {
    int32_t total = 0;
    for (int32_t f = 0; f < m; ++f) total += layout[2 * f];
    if (total < 1) return fail_quietly(status, kBadArgument);
    int32_t start = 3 * m + 1;
    for (int32_t f = 0; f < m; ++f) {
      word(buffer, f + 1) = layout[2 * f];
      word(buffer, m + f + 1) = start;
      word(buffer, 2 * m + f + 1) = start;
      // Each field gets words in proportion to its entry size, rounded down. Sizes 6 and 2 start
      // at words 7 and 2957, since 6 * 3934 / 8 is 2950. The 64-bit product cannot overflow.
      start += static_cast<int32_t>(int64_t{layout[2 * f]} * (kBufferWords - 66) / total);
    }
  }
  // Fields with a source index of 0 take no part in this call.
  auto present = [&](int32_t f) { return layout[2 * f + 1] > 0 && layout[2 * f] > 0; };
  if (*add == 2) {
    // Stepping back one entry lets the copy below overwrite it. An append flushes before it
    // copies, so its entry is still in the buffer unless a later flush has emptied it.
    for (int32_t f = 0; f < m; ++f)
      if (present(f) && word(buffer, 2 * m + f + 1) > word(buffer, m + f + 1))
        word(buffer, 2 * m + f + 1) -= word(buffer, f + 1);
  }
  if (*add == 1 && *kind != 0) {
    // Flushed first when some field lacks room (the last point included, so
    // that the buffer never overflows).
    bool full = false;
    for (int32_t f = 0; f < m; ++f) {
      if (!present(f)) continue;
      const int32_t pos = word(buffer, 2 * m + f + 1), size = layout[2 * f];
      const int32_t end = f + 1 < m ? word(buffer, m + f + 2) : kBufferWords + 1;
      // All but the last field ask for room for two entries. With size 6 and 2950 words, 490
      // entries leave 10 words, fewer than 12, so every field is flushed.
      const int32_t room = f + 1 < m ? 2 : 1;
      if (end - pos < room * size) full = true;
    }
    if (full && flush(1, descriptors, buffer, result, status) != 0) return 1;
  }
  if (*add == 1 || *add == 2) {
    for (int32_t f = 0; f < m; ++f) {
      if (!present(f)) continue;
      const int32_t size = layout[2 * f];
      int32_t& pos = word(buffer, 2 * m + f + 1);
      std::memcpy(&word(buffer, pos), source + (layout[2 * f + 1] - 1), 4 * static_cast<size_t>(size));
      pos += size;
    }
  }
  // Comes after the copy, so that the last entry is in the tables before the totals are taken.
  if (*kind == 2 && flush(2, descriptors, buffer, result, status) != 0) return 1;
  for (int32_t f = 0; f < m; ++f) word(buffer, f + 1) = layout[2 * f];
  return 0;
}

namespace {
// Returns the first triple of the wanted kind. Success can still give handle 0, for a field that
// never had an entry.
int32_t find(const int32_t* result, int32_t kind, int32_t* handle, int32_t* count, int32_t* status) {
  *status = 0;
  if (*result == 0) return fail_quietly(status, kBadArgument);
  int32_t length = 0, offset = 0, capacity = 0;
  if (yuttab(result, &length, &offset, &capacity, status) != 0) return 1;
  for (int32_t e = 1; e + 2 <= capacity; e += 3) {
    const int32_t three = 3;
    int32_t t[3];
    if (yutrea(result, &e, &three, t, status) != 0) return 1;
    if (t[0] == kind) {
      *handle = t[1];
      *count = t[2];
      return 0;
    }
  }
  return fail_quietly(status, kBadArgument);
}
}  // namespace

// Hands out the stored handle itself, not a copy, so it is no longer usable once yncend has run.
int32_t yncrea(const int32_t* result, const int32_t* kind, int32_t* table, int32_t* count, int32_t* status) {
  return find(result, *kind, table, count, status);
}

// Duplicates the field's table into a new one that the caller must end. The count comes from the
// table, because the triple may lag behind until the kind 2 flush.
int32_t ynccre(const int32_t* result, const int32_t* kind, int32_t* copy, int32_t* count, int32_t* status) {
  int32_t handle = 0, stored = 0;
  if (find(result, *kind, &handle, &stored, status) != 0) return 1;
  // A field that holds nothing has no table: its length cannot be read (65).
  int32_t length = 0, elements = 0, fresh = 0;
  if (yutinf(&handle, &length, &elements, status) != 0) return 1;
  if (yutini(&length, &elements, &fresh, status) != 0) return 1;
  const int32_t one = 1;
  if (elements > 0 && yutcop(&handle, &one, &elements, &fresh, &one, status) != 0) {
    int32_t st = 0;
    yutend(&fresh, &st);
    return 1;
  }
  *copy = fresh;
  *count = elements;
  return 0;
}

int32_t yncend(int32_t* result, int32_t* status) {
  *status = 0;
  if (*result == 0) return 0;
  int32_t length = 0, offset = 0, capacity = 0;
  if (yuttab(result, &length, &offset, &capacity, status) != 0) return 1;
  // Handles sit at elements 2, 5, 8 and so on. The field tables go first, since the result table
  // is the only place here that names them.
  for (int32_t e = 2; e <= capacity; e += 3) {
    const int32_t one = 1;
    int32_t handle = 0;
    if (yutrea(result, &e, &one, &handle, status) != 0) return 1;
    if (handle != 0 && yutend(&handle, status) != 0) return 1;
  }
  return yutend(result, status);
}

// What the routines that define paths for a table of stack pairs share: a
// stack's 4-byte data seen in place in the caller's base array, and the
// comparison records of the paths a call knows (existing ones, read with
// their stacks, and those it made), searched word for word.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "history_tables.h"

namespace kov::hist {

// A stack's data seen in place in a base array: the position of its first
// 4-byte element counted from Origin (1: 1-based element positions, 0:
// element offsets), its count and its handle. A handle 0 is an empty
// stack where ZeroIsEmpty, and cannot be seen elsewhere.
template <int32_t Origin, bool ZeroIsEmpty>
struct StackView {
  int32_t position = 0, count = 0, handle = 0;
};

// Sees stack `handle` in place in `base`; false when it is not a stack of
// 4-byte elements lying on an element boundary of the base array.
template <int32_t Origin, bool ZeroIsEmpty>
bool view_of(int32_t handle, const void* base, StackView<Origin, ZeroIsEmpty>* v) {
  *v = StackView<Origin, ZeroIsEmpty>{};
  v->handle = handle;
  if (handle == 0) return ZeroIsEmpty;
  int32_t length = 0, byte_index = 0, count = 0;
  if (accpil(&handle, base, &length, &byte_index, &count) != 0 || length != 4) return false;
  if (count > 0 && (byte_index - 1) % 4 != 0) return false;
  v->position = (byte_index - 1) / 4 + Origin;
  v->count = count;
  return true;
}

// Whether two views hold the same words.
template <int32_t Origin, bool ZeroIsEmpty>
bool same_words(const void* base, const StackView<Origin, ZeroIsEmpty>& x, const StackView<Origin, ZeroIsEmpty>& y) {
  const auto* b = static_cast<const unsigned char*>(base);
  return x.count == y.count &&
         (x.count == 0 || std::memcmp(b + 4 * static_cast<std::ptrdiff_t>(x.position - Origin),
                                      b + 4 * static_cast<std::ptrdiff_t>(y.position - Origin),
                                      4 * static_cast<std::size_t>(x.count)) == 0);
}

// A comparison record: path identifier, position and count of the path
// stack's data, position and count of the reference stack's data (as the
// views give them), the two stack handles.
constexpr int32_t kComparisonBytes = 28, kComparisonKind = -28;

// The comparison records of a call in a work table of `data`, the list of
// the existing paths and the stacks read from them; all freed with it.
template <class View>
struct Comparisons {
  int32_t d[5] = {0, 1, 0, 0, kComparisonKind};
  int32_t list = 0;           // the existing paths, a stack the host made
  std::vector<int32_t> read;  // the stacks read from existing paths
  ~Comparisons() {
    drop_existing();
    release(d);
  }
  Comparisons() = default;
  Comparisons(const Comparisons&) = delete;
  Comparisons& operator=(const Comparisons&) = delete;
  unsigned char* record(int32_t k) { return at(data, d[kIndex], k, kComparisonBytes); }
  int32_t word(int32_t k, int32_t w) { return kov::load<int32_t>(record(k), 4u * static_cast<unsigned>(w - 1)); }
  void add(int32_t path, const View& a, const View& b) {
    unsigned char* r = record(++d[kCount]);
    const int32_t w[7] = {path, a.position, a.count, b.position, b.count, a.handle, b.handle};
    for (unsigned k = 0; k < 7; ++k) kov::store<int32_t>(r, 4 * k, w[k]);
  }
  // Records existing path `path` with its two stacks, read from the path
  // and kept in `read`: 0, or 1 when the path cannot be read (the host's
  // status in *st), 2 when one of its stacks cannot be seen in place.
  int32_t add_existing(int32_t path, const void* base, int32_t* st) {
    int32_t a = 0, b = 0, length = 0;
    if (lecpth(&path, &a, &b, &length, st) != 0) return 1;
    read.push_back(a);
    read.push_back(b);
    View va, vb;
    if (!view_of(a, base, &va) || !view_of(b, base, &vb)) return 2;
    add(path, va, vb);
    return 0;
  }
  // The path of the first record whose two stacks equal a and b word for
  // word; 0 when none.
  int32_t find(const void* base, const View& a, const View& b) {
    for (int32_t k = 1; k <= d[kCount]; ++k) {
      const View ra{word(k, 2), word(k, 3), word(k, 6)}, rb{word(k, 4), word(k, 5), word(k, 7)};
      if (same_words(base, ra, a) && same_words(base, rb, b)) return word(k, 1);
    }
    return 0;
  }
  // Frees the list of existing paths and the stacks read from them.
  void drop_existing() {
    drop(&list);
    for (int32_t& h : read) drop(&h);
    read.clear();
  }
};

}  // namespace kov::hist

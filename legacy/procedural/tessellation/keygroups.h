// Values grouped under small positive keys (point or vertex numbers), each
// key's values in the order they were added, made in one pass instead of a
// sort: a list of n entries is grouped in time n whatever the keys' range.
// The tables are kept from one grouping to the next; only the keys the last
// grouping used are cleared.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kov::tess {

class KeyGroups {
 public:
  // Groups value(i) under key(i) for i in [0, n); false, and nothing
  // grouped, when a key lies outside 1 .. limit.
  template <class Key, class Value>
  bool group(int32_t n, int32_t limit, Key key, Value value) {
    for (int32_t k : used_) count_[static_cast<size_t>(k)] = 0;
    used_.clear();
    for (int32_t i = 0; i < n; ++i)
      if (const int32_t k = key(i); k < 1 || k > limit) return false;
    if (count_.size() <= static_cast<size_t>(limit)) {
      count_.resize(static_cast<size_t>(limit) + 1, 0);
      start_.resize(count_.size());
    }
    for (int32_t i = 0; i < n; ++i)
      if (count_[static_cast<size_t>(key(i))]++ == 0) used_.push_back(key(i));
    int32_t at = 0;
    for (int32_t k : used_) {
      start_[static_cast<size_t>(k)] = at;
      at += count_[static_cast<size_t>(k)];
    }
    values_.resize(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) values_[static_cast<size_t>(start_[static_cast<size_t>(key(i))]++)] = value(i);
    for (int32_t k : used_) start_[static_cast<size_t>(k)] -= count_[static_cast<size_t>(k)];
    return true;
  }
  // The values under key k, in the order they were added: [*first, *last).
  void of(int32_t k, const int32_t** first, const int32_t** last) const {
    if (k < 1 || static_cast<size_t>(k) >= count_.size() || count_[static_cast<size_t>(k)] == 0) {
      *first = *last = nullptr;
      return;
    }
    *first = values_.data() + start_[static_cast<size_t>(k)];
    *last = *first + count_[static_cast<size_t>(k)];
  }

 private:
  std::vector<int32_t> count_, start_, used_, values_;
};

}  // namespace kov::tess

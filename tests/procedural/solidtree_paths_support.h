// What the tests of the node records, face references and history paths
// share: a record builder by words and halves, and a fixture that checks
// that every test gives back the tables and stacks it took.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kovcdbentity.h"
#include "kovfixtures.h"
#include "kovgeneration.h"
#include "kovlxsystem.h"
#include "kovsolidtree.h"
#include "poolcount.h"

namespace kov::test {

// A record of 8-byte words written by word (from 1), half (1 to 4), int (1
// or 2) or real.
class Words {
 public:
  explicit Words(size_t n = 0) : w_(n, 0.0) {}
  Words& half(size_t word, int h, int32_t v) {
    grow(word);
    kov::store<int16_t>(w_.data(), 8 * (word - 1) + 2 * static_cast<size_t>(h - 1), static_cast<int16_t>(v));
    return *this;
  }
  Words& i32(size_t word, int which, int32_t v) {
    grow(word);
    kov::store<int32_t>(w_.data(), 8 * (word - 1) + 4 * static_cast<size_t>(which - 1), v);
    return *this;
  }
  Words& real(size_t word, double v) {
    grow(word);
    w_[word - 1] = v;
    return *this;
  }
  Words& reals(size_t word, std::initializer_list<double> v) {
    for (double x : v) real(word++, x);
    return *this;
  }
  // The 16-bit values from half offset `h` (from 0) on.
  Words& flat(size_t h, std::initializer_list<int32_t> v) {
    for (int32_t x : v) {
      grow(h / 4 + 1);
      kov::store<int16_t>(w_.data(), 2 * h++, static_cast<int16_t>(x));
    }
    return *this;
  }
  const std::vector<double>& v() const { return w_; }
  operator std::vector<double>() const { return w_; }

 private:
  void grow(size_t word) {
    if (w_.size() < word) w_.resize(word, 0.0);
  }
  std::vector<double> w_;
};

// The elements of a stack of 4-byte integers.
inline std::vector<int32_t> stack_values(int32_t handle) {
  std::vector<int32_t> out;
  int32_t length = 0, count = 0;
  if (handle == 0 || infpil(&handle, &length, &count) != 0) return out;
  for (int32_t p = 1; p <= count; ++p) {
    int32_t v = 0;
    lecpil(&handle, &p, &v);
    out.push_back(v);
  }
  return out;
}
// Element k (from 1) of a 4-byte table whose index (d[1]) names its first
// element, and the d[3] elements in use.
inline int32_t get4(const void* base, const int32_t* d, int32_t k) {
  return kov::load<int32_t>(static_cast<const unsigned char*>(base) + 4 * (static_cast<std::ptrdiff_t>(d[1]) + k - 2), 0);
}
inline std::vector<int32_t> list_of(const void* base, const int32_t* d) {
  std::vector<int32_t> v;
  for (int32_t k = 1; k <= d[3]; ++k) v.push_back(get4(base, d, k));
  return v;
}
// A new stack of 4-byte integers holding the values.
inline int32_t make_stack(std::initializer_list<int32_t> values) {
  int32_t handle = 0, position = 0;
  const int32_t four = 4;
  inipil(&four, &handle);
  for (int32_t v : values) empile(&handle, &v, &position);
  return handle;
}

class NodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tables_ = tables();
    stacks_ = pool_blocks(0);
  }
  void TearDown() override {
    EXPECT_EQ(tables(), tables_) << "work tables left";
    EXPECT_EQ(pool_blocks(0), stacks_) << "stacks left";
    EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{});
  }
  // The work tables beyond the model's own records.
  static int32_t tables() {
    int32_t n = pool_blocks(1);
    for (const auto& [number, e] : kov::cdb::table()) n -= static_cast<int32_t>(e.records.size()) + (e.unit.handle != 0);
    return n;
  }
  // A point path over the elements, with its parameter record (path kind
  // and reference stack); its identifier.
  int32_t point_path(std::initializer_list<int32_t> elements, std::initializer_list<int32_t> record) {
    const int32_t p = model.element(36, 0, {kov::fx::Rec{2, kov::fx::words32(record)}});
    for (int32_t e : elements) {
      const int32_t n = 1, code = 0;
      int32_t first = 0, count = 0, status = 0;
      ajopar(&p, &n, &code, &e, &first, &count, &status);
    }
    return model.id(p);
  }
  // The polyhedral solid generated from a node by the exact creation.
  int32_t generate(int32_t node) {
    const int32_t option = -1;
    int32_t solid = 0, status = -1;
    EXPECT_EQ(sogenr(&node, prxcre, &option, &solid, &status), 0);
    EXPECT_EQ(status, 0);
    return solid;
  }
  int32_t tables_ = 0, stacks_ = 0;
  kov::fx::Model model;
};

// A CUBE node of unit edges placed by the identity, with the two-unit
// attribute record every node maker writes.
inline int32_t placed_cube_node(kov::fx::Model& m) {
  std::vector<double> r(16, 0.0);
  r[6] = r[10] = r[14] = 1.0;
  const std::vector<double> identity = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  return m.element(255, 3, {kov::fx::Rec{14, r}, kov::fx::Rec{2, identity}, kov::fx::Rec{172, {0.0, 0.0}}});
}

}  // namespace kov::test

// The arena under the allocation layer: blocks never overlap, contents
// survive resizing, freed space is reused, and the allocation layer's
// prefix and running total follow every block.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "fresh.h"
#include "system_internal.h"
#include "kov/poison.h"
#include "kov/window.h"

namespace {

using namespace kov::sys;

struct Live {
  unsigned char* p;
  std::size_t n;
  unsigned char tag;
};

bool intact(const Live& b) {
  return std::all_of(b.p, b.p + b.n, [&](unsigned char c) { return c == b.tag; });
}

// Under AddressSanitizer: the n bytes asked for are open and the byte past
// them is poisoned (the block's tail or the next block's tags).
bool open_exactly(const unsigned char* p, std::size_t n) {
  return !kov::kAddressSanitizer || (!kov::poisoned(p, n) && kov::poisoned(p + n, 1));
}

TEST(Arena, RandomTrafficKeepsBlocksApartAndIntact) {
  std::mt19937 rng(20261215);
  std::vector<Live> live;
  for (int step = 0; step < 20000; ++step) {
    int op = static_cast<int>(rng() % 10);
    if (live.empty() || op < 5) {
      // Mostly small blocks, sometimes large ones.
      std::size_t n = (rng() % 8 == 0) ? rng() % 200000 : rng() % 300;
      auto* p = static_cast<unsigned char*>(arena_alloc(n));
      ASSERT_NE(p, nullptr);
      ASSERT_TRUE(kov::in_arena(p));
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 8u);
      ASSERT_GE(arena_usable(p), n);
      unsigned char tag = static_cast<unsigned char>(rng());
      std::memset(p, tag, n);
      ASSERT_TRUE(open_exactly(p, n));
      live.push_back({p, n, tag});
    } else if (op < 8) {
      std::size_t i = rng() % live.size();
      ASSERT_TRUE(intact(live[i]));
      ASSERT_TRUE(arena_live(live[i].p));
      arena_free(live[i].p);
      ASSERT_TRUE(!kov::kAddressSanitizer || kov::poisoned(live[i].p, 1));
      live[i] = live.back();
      live.pop_back();
    } else {
      std::size_t i = rng() % live.size();
      std::size_t n = (rng() % 4 == 0) ? rng() % 100000 : rng() % 500;
      auto* q = static_cast<unsigned char*>(arena_realloc(live[i].p, n));
      ASSERT_NE(q, nullptr);
      std::size_t kept = std::min(n, live[i].n);
      ASSERT_TRUE(std::all_of(q, q + kept, [&](unsigned char c) { return c == live[i].tag; }));
      std::memset(q, live[i].tag, n);
      ASSERT_TRUE(open_exactly(q, n));
      live[i].p = q;
      live[i].n = n;
    }
  }
  // No two live blocks overlap.
  std::sort(live.begin(), live.end(), [](const Live& a, const Live& b) { return a.p < b.p; });
  for (std::size_t i = 1; i < live.size(); ++i) EXPECT_LE(live[i - 1].p + live[i - 1].n, live[i].p);
  for (const Live& b : live) {
    EXPECT_TRUE(intact(b));
    arena_free(b.p);
  }
}

TEST(Arena, FreedSpaceIsReusedAndCoalesced) {
  // Free three neighbours and ask for their sum: it fits in their place.
  // In a fresh process, so that no other free block competes.
  in_fresh_process([] {
  auto* a = static_cast<unsigned char*>(arena_alloc(3000));
  auto* b = static_cast<unsigned char*>(arena_alloc(3000));
  auto* c = static_cast<unsigned char*>(arena_alloc(3000));
  auto* guard = arena_alloc(16);
  arena_free(a);
  arena_free(c);
  arena_free(b);
  KOV_EXPECT(!arena_live(b));
  auto* big = static_cast<unsigned char*>(arena_alloc(8000));
  KOV_EXPECT(big == a);
  arena_free(big);
  arena_free(guard);
  });
}

TEST(Arena, TheBlockAtTheTopMovesWhenTheArenaHasNoRoomAboveIt) {
  // The arena filled to its end, then a hole of 1 MiB freed low down: the
  // block that ends the used part cannot grow in place, so it moves into
  // the hole with its contents.
  in_fresh_process([] {
    auto* hole = static_cast<unsigned char*>(arena_alloc(1u << 20));
    KOV_EXPECT(hole != nullptr);
    std::vector<std::pair<unsigned char*, std::size_t>> held;
    for (std::size_t size = std::size_t{1} << 29; size >= 4096; size /= 2)
      while (auto* p = static_cast<unsigned char*>(arena_alloc(size))) held.emplace_back(p, size);
    auto& top = *std::max_element(held.begin(), held.end());
    const std::size_t have = top.second;  // the bytes asked for (all a sanitizer build opens)
    KOV_EXPECT(have < (1u << 19));
    std::memset(top.first, 0x5a, have);
    arena_free(hole);
    auto* moved = static_cast<unsigned char*>(arena_realloc(top.first, have + 4096));
    KOV_EXPECT(moved != nullptr);
    KOV_EXPECT(std::all_of(moved, moved + have, [](unsigned char c) { return c == 0x5a; }));
    top.first = moved;
    for (const auto& b : held) arena_free(b.first);
  });
}

TEST(Arena, TheBlockAtTheEndOfAFullArenaGrowsNowhere) {
  // Every byte taken, down to the last block at the arena's very end: its
  // growth finds no room anywhere and is refused, without a look past the
  // end for a free neighbour.
  in_fresh_process([] {
    std::vector<unsigned char*> held;
    for (std::size_t size = std::size_t{1} << 29; size >= 8; size /= 2)
      while (auto* p = static_cast<unsigned char*>(arena_alloc(size))) held.push_back(p);
    KOV_EXPECT(arena_top() == kov_arena_size());
    unsigned char* last = *std::max_element(held.begin(), held.end());
    KOV_EXPECT(last + arena_usable(last) == kov_arena_base() + kov_arena_size());
    KOV_EXPECT(arena_realloc(last, arena_usable(last) + 64) == nullptr);
    KOV_EXPECT(arena_live(last));
    for (unsigned char* p : held) arena_free(p);
  });
}

// True when the page holding p is in memory.
bool resident(const unsigned char* p) {
  const std::uintptr_t page = reinterpret_cast<std::uintptr_t>(p) & ~std::uintptr_t{4095};
  unsigned char in = 0;
  return mincore(reinterpret_cast<void*>(page), 4096, &in) == 0 && (in & 1) != 0;
}

TEST(Arena, FreedPagesStayBelowTheMarkAndGoBackAboveIt) {
  // One block across the mark, written on both sides of it, then freed: the
  // page below stays in memory for the next table, the one above does not.
  in_fresh_process([] {
    const std::size_t bytes = std::size_t{kArenaKeptBytes} + (8u << 20);
    auto* p = static_cast<unsigned char*>(arena_alloc(bytes));
    KOV_EXPECT(p != nullptr);
    const std::size_t to_mark = kov_arena_base() + kArenaKeptBytes - p;
    unsigned char* below = p + to_mark - (4u << 20);
    unsigned char* above = p + to_mark + (4u << 20);
    below[0] = 1;
    above[0] = 1;
    KOV_EXPECT(resident(below) && resident(above));
    arena_free(p);
    KOV_EXPECT(resident(below));
    KOV_EXPECT(!resident(above));
    // A table in the kept part is taken from there again, its pages in memory.
    auto* q = static_cast<unsigned char*>(arena_alloc(8u << 20));
    KOV_EXPECT(q == p);
    arena_free(q);
  });
}

TEST(Arena, SmallBlocksComeBackFirst) {
  auto* p = arena_alloc(100);
  arena_free(p);
  EXPECT_FALSE(arena_live(p));
  EXPECT_EQ(arena_alloc(100), p);
  EXPECT_TRUE(arena_live(p));
  arena_free(p);
}

TEST(Arena, LivenessOfInteriorAndFreedAddresses) {
  auto* p = static_cast<unsigned char*>(arena_alloc(64));
  EXPECT_TRUE(arena_live(p));
  EXPECT_FALSE(arena_live(p + 16));
  EXPECT_FALSE(arena_live(p + 1));
  int local = 0;
  EXPECT_FALSE(arena_live(&local));
  arena_free(p);
  EXPECT_FALSE(arena_live(p));
}

TEST(AllocationLayer, PrefixAndRunningTotal) {
  uint32_t before = alloc_total();
  auto* p = static_cast<unsigned char*>(alloc(100));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(kov::load<int32_t>(p - 8, 0), 100);
  EXPECT_EQ(kov::load<uint32_t>(p - 8, 4), 0xFEFEFEFEu);
  EXPECT_EQ(alloc_total(), before + 108);
  p = static_cast<unsigned char*>(realoc(p, 5000));
  EXPECT_EQ(kov::load<int32_t>(p - 8, 0), 5000);
  EXPECT_EQ(alloc_total(), before + 5008);
  // Down to no data at all: the prefix alone; a negative length is refused
  // and the block kept.
  p = static_cast<unsigned char*>(realoc(p, 0));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(kov::load<int32_t>(p - 8, 0), 0);
  EXPECT_EQ(alloc_total(), before + 8);
  EXPECT_EQ(realoc(p, -1), nullptr);
  EXPECT_EQ(kov::load<int32_t>(p - 8, 0), 0);
  EXPECT_EQ(alloc_total(), before + 8);
  deloc(p);
  EXPECT_EQ(alloc_total(), before);
  EXPECT_EQ(alloc(0), nullptr);
  EXPECT_EQ(alloc(-5), nullptr);
  EXPECT_EQ(realoc(nullptr, 10), nullptr);
  deloc(nullptr);
  EXPECT_EQ(alloc_total(), before);
}

}  // namespace

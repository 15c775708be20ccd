// The legacy memory window: every base array of the system and the arena lie
// within 32-bit reach; handles and cursors are 32-bit legacy addresses.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "system_internal.h"
#include "kov/blockheader.h"
#include "kov/lxsyscomd.h"
#include "kovlxsystem.h"
#include "probe/probe.h"

namespace {

struct Base {
  const char* name;
  void* base;
};

// A base array of each kind a caller may use: the shared blocks, a static
// array of the system library, and one of a library of its own.
std::vector<Base> bases() {
  return {{"data", data}, {"dynar", dynar}, {"ensor", ensor}, {"kjdata", kjdata}, {"probe", kov_probe_array()}};
}

TEST(Window, WorkTablesIndexAgainstEveryBase) {
  for (const Base& b : bases()) {
    SCOPED_TRACE(b.name);
    int32_t type = 3, count = 10, index = 0, handle = 0;
    ASSERT_EQ(altes(b.base, &type, &count, &index, &handle), 0);
    // Elements index..index+9 of the base (as 8-byte words) are the table:
    // write through the base, read back, and find the end marker behind.
    auto* words = static_cast<double*>(b.base);
    for (int k = 0; k < 10; ++k) words[index - 1 + k] = k + 0.5;
    for (int k = 0; k < 10; ++k) EXPECT_EQ(words[index - 1 + k], k + 0.5);
    EXPECT_TRUE(kov::block::has_end_marker(&words[index - 1 + 10]));
    // The element lies inside the arena block named by the handle.
    unsigned char* header = kov::from_legacy(handle);
    EXPECT_TRUE(kov::in_arena(header));
    EXPECT_GE(reinterpret_cast<unsigned char*>(&words[index - 1]), header + 48);
    EXPECT_EQ(detes(&handle), 0);
    EXPECT_EQ(handle, 0);
  }
}

TEST(Window, HandlesAndCursorsAreLegacyAddresses) {
  int32_t type = 2, count = 4, index = 0, h1 = 0, h2 = 0;
  ASSERT_EQ(altes(data, &type, &count, &index, &h1), 0);
  ASSERT_EQ(altes(data, &type, &count, &index, &h2), 0);
  // A handle converts back to the header, whose fourth word repeats it.
  EXPECT_EQ(kov::word(kov::from_legacy(h1), kov::block::kSelf), h1);
  EXPECT_EQ(iaddr(kov::from_legacy(h1)), h1);
  const int32_t pool = 1;
  int32_t cursor = 0, length = 0, state = 0;
  char name[8];
  ASSERT_EQ(meminf(&pool, &cursor, name, &length, &state, 8), 0);
  EXPECT_EQ(cursor, h2);  // the newest block first
  detes(&h1);
  detes(&h2);
}

TEST(Window, BaseOutsideTheWindowIsRefused) {
  // One heap array of the C run time (far from the libraries) and one
  // address computed 3 GiB past the origin: neither is ever touched.
  std::vector<double> heap(4);
  unsigned char* far = kov_window_origin() + (std::intptr_t{3} << 30);
  for (void* base : {static_cast<void*>(heap.data()), static_cast<void*>(far)}) {
    if (kov::in_window(base)) continue;  // an unlucky heap placement proves nothing
    int32_t type = 3, count = 10, index = -7, handle = 0;
    EXPECT_EQ(altes(base, &type, &count, &index, &handle), 1);
    EXPECT_EQ(handle, 0);
    EXPECT_EQ(index, -7);
    int32_t m = 1, c = 3, size = 8, per = 1, kept = 0, c_old = 0, units = 0, idx = 0, status = 0;
    EXPECT_EQ(alogen(base, &m, &c, &size, &per, &kept, &c_old, &handle, &units, &idx, &status), 1);
    EXPECT_EQ(status, 36);
  }
  EXPECT_FALSE(kov::in_window(far));
  EXPECT_EQ(iaddr(far), 0);
}

TEST(Window, LibraryAndExecutableSeeOneEnsor) {
  EXPECT_EQ(kov_comd_ensor_address(), static_cast<const void*>(ensor));
  ensor[5] = 42.0;
  EXPECT_EQ(static_cast<const double*>(kov_comd_ensor_address())[5], 42.0);
  ensor[5] = 0.0;
}

TEST(Window, ElementIndexNeedsWholeElements) {
  int32_t i = 0;
  EXPECT_TRUE(kov::element_index(data, &data[9], 8, &i));
  EXPECT_EQ(i, 10);
  EXPECT_FALSE(kov::element_index(data, reinterpret_cast<unsigned char*>(data) + 12, 8, &i));
  EXPECT_TRUE(kov::element_index(&data[9], data, 8, &i));
  EXPECT_EQ(i, -8);
}

}  // namespace

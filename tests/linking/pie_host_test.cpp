// A host program built with the libraries' targets (which give it -fPIC)
// and linked as a position-independent executable reaches the shared
// blocks of the library, inside the legacy window, and its own globals of
// the same names stay its own.
#include <gtest/gtest.h>

#include <cstdint>

#include "kov/lxsyscomd.h"
#include "kov/window.h"
#include "kovlxsystem.h"

namespace {

// The host's own globals (host_globals.cpp), seen under other names here
// because this unit sees the blocks under theirs.
extern "C" double host_data[4] __asm__("data");
extern "C" int32_t host_ges[4] __asm__("ges");
extern "C" double host_toler[4] __asm__("toler");

TEST(PieHost, SeesTheLibraryBlocksInsideTheWindow) {
  EXPECT_EQ(kov_comd_ensor_address(), static_cast<const void*>(ensor));
  for (const void* block : {static_cast<const void*>(data), static_cast<const void*>(utili1),
                            static_cast<const void*>(utili4), static_cast<const void*>(ges)})
    EXPECT_TRUE(kov::in_window(block));
  // A work table against utili1, which the program reaches as the library does.
  int32_t type = 3, count = 10, index = 0, handle = 0;
  ASSERT_EQ(altes(utili1, &type, &count, &index, &handle), 0);
  utili1[index - 1] = 2.5;
  EXPECT_EQ(detes(&handle), 0);
  EXPECT_EQ(handle, 0);
}

TEST(PieHost, GlobalsNamedAsBlocksStayTheHosts) {
  EXPECT_NE(static_cast<const void*>(host_data), static_cast<const void*>(data));
  EXPECT_NE(static_cast<const void*>(host_toler), static_cast<const void*>(toler));
  EXPECT_NE(static_cast<const void*>(host_ges), static_cast<const void*>(ges));
  // The kernel writes a tolerance set and a work table into its blocks.
  kov_comd_set_offsets(0, 0);
  kov_comd_set_tolerance(1, 1e-6);
  kov_comd_set_tolerance(2, 1e-3);
  EXPECT_EQ(kov_comd_tolerance(1), 1e-6);
  EXPECT_EQ(toler[1], 1e-3);
  int32_t type = 3, count = 100, index = 0, handle = 0;
  ASSERT_EQ(altes(data, &type, &count, &index, &handle), 0);
  for (int32_t k = 0; k < count; ++k) data[index - 1 + k] = -1.0;
  EXPECT_EQ(detes(&handle), 0);
  // ... and the host's globals are as the host left them.
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(host_data[k], k + 1.0);
    EXPECT_EQ(host_ges[k], k + 5);
    EXPECT_EQ(host_toler[k], k + 9.0);
  }
}

}  // namespace

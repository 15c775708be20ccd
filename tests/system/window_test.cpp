// The legacy memory window: every base array of the system and the arena lie
// within 32-bit reach; handles and cursors are 32-bit legacy addresses.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "system_internal.h"
#include "kov/blockheader.h"
#include "kov/lxsyscomd.h"
#include "kov/poison.h"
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

// A program started under a limit of its address space gets a smaller arena
// and says so, rather than stopping; its work tables are served from it.
TEST(Window, AnAddressSpaceLimitGivesASmallerArena) {
#ifdef KOV_ASAN
  GTEST_SKIP() << "the address sanitizer's shadow needs more address space than the limits tried";
#else
  struct Case {
    long mib;
    int most;  // the largest arena that can fit, MiB
  };
  for (const Case c : {Case{700, 512}, Case{400, 256}}) {
    SCOPED_TRACE(c.mib);
    int out[2], err[2];
    ASSERT_EQ(pipe(out), 0);
    ASSERT_EQ(pipe(err), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      dup2(out[1], 1);
      dup2(err[1], 2);
      const rlimit limit{static_cast<rlim_t>(c.mib) << 20, static_cast<rlim_t>(c.mib) << 20};
      setrlimit(RLIMIT_AS, &limit);
      execl(KOV_ARENA_PROBE, KOV_ARENA_PROBE, static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    close(err[1]);
    auto drain = [](int fd) {
      std::string s;
      char buf[256];
      for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) s.append(buf, static_cast<std::size_t>(n));
      close(fd);
      return s;
    };
    const std::string printed = drain(out[0]), told = drain(err[0]);
    int wstatus = 0;
    ASSERT_EQ(waitpid(pid, &wstatus, 0), pid);
    ASSERT_TRUE(WIFEXITED(wstatus)) << told;
    EXPECT_EQ(WEXITSTATUS(wstatus), 0) << told;
    const int mib = std::atoi(printed.c_str());
    EXPECT_GE(mib, 32);
    EXPECT_LE(mib, c.most);
    EXPECT_NE(told.find("LxSysCOMD: the legacy memory arena is reduced to " + std::to_string(mib) + " MiB"),
              std::string::npos)
        << told;
  }
#endif
}

}  // namespace

// Pools: chains, control files, listings and the end-marker checks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "fresh.h"
#include "system_internal.h"
#include "kov/blockheader.h"
#include "kov/lxsyscomd.h"
#include "kov/poison.h"
#include "kovlxsystem.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

// A BaseTrace directory holding the named control files.
std::string trace_dir(std::initializer_list<const char*> files) {
  // mkdtemp replaces the X characters in place, so the template has to be a writable array and not
  // a string literal.
  char tmpl[] = "/tmp/kovtraceXXXXXX";
  std::string dir = mkdtemp(tmpl);
  for (const char* f : files) std::ofstream(dir + "/" + f) << "";
  // The tests that call this do so in a fresh process and before their first allocation, so the
  // notices and checks go by this directory.
  setenv("BaseTrace", dir.c_str(), 1);
  return dir;
}

// A handle of 0 asks altes for a new table, while a handle already set makes it work on that same
// table. Type 3 has 8-byte elements, so table(5) holds 40 bytes of data.
int32_t table(int32_t count) {
  int32_t type = 3, index = 0, handle = 0;
  EXPECT_EQ(altes(data, &type, &count, &index, &handle), 0);
  return handle;
}

TEST(Pools, EnumerationNewestFirst) {
  int32_t a = table(1), b = table(2), c = table(3);
  const int32_t pool = 1;
  int32_t cursor = 0, length = 0, state = -1;
  char name[8];
  // State 0 means that older blocks follow, 1 marks the last block and 2 says there is nothing to
  // return. The cursor carries the walk: 0 starts it, and a successful call leaves it on the
  // handle just found.
  struct Step {
    int32_t handle, state;
  } steps[] = {{c, 0}, {b, 0}, {a, 1}};
  for (const Step& s : steps) {
    ASSERT_EQ(meminf(&pool, &cursor, name, &length, &state, 8), 0);
    EXPECT_EQ(cursor, s.handle);
    EXPECT_EQ(state, s.state);
    EXPECT_EQ(length, kov::word(kov::from_legacy(s.handle), kov::block::kSize));
    EXPECT_EQ(std::memcmp(name, "UNKNOWN\0", 8), 0);
  }
  // The cursor still stands on a, the oldest block, so one more call finds nothing.
  meminf(&pool, &cursor, name, &length, &state, 8);
  EXPECT_EQ(state, 2);
  // A cursor that is no block of the pool, an empty pool, a pool above 10.
  int32_t wild = 8, p7 = 7, p11 = 11;
  // State holds 2 from the call before; clearing it shows that the next call writes the answer
  // itself.
  state = 0;
  meminf(&pool, &wild, name, &length, &state, 8);
  EXPECT_EQ(state, 2);
  cursor = 0, state = 0;
  meminf(&p7, &cursor, name, &length, &state, 8);
  EXPECT_EQ(state, 2);
  cursor = 0, state = 0;
  meminf(&p11, &cursor, name, &length, &state, 8);
  EXPECT_EQ(state, 2);
  // Releasing the middle block keeps the chain whole.
  detes(&b);
  // With b gone, two steps from the start must give c and then a, already marked as the last
  // block.
  cursor = 0;
  meminf(&pool, &cursor, name, &length, &state, 8);
  meminf(&pool, &cursor, name, &length, &state, 8);
  EXPECT_EQ(cursor, a);
  EXPECT_EQ(state, 1);
  altver();
  detes(&a);
  detes(&c);
}

TEST(Pools, AltlisWalksPoolOne) {
  int32_t a = table(4);
  int32_t cursor = 0, length = 0, state = -1;
  char name[8];
  altlis(&cursor, name, &length, &state, 8);
  EXPECT_EQ(cursor, a);
  detes(&a);
}

TEST(Pools, PoolNumbersOutsideTheRegistryAreRefused) {
  int32_t index = 0, handle = 0;
  EXPECT_EQ(kov::sys::memall(11, data, 3, 1, &index, &handle), 1);
  EXPECT_EQ(kov::sys::memall(-1, data, 3, 1, &index, &handle), 1);
  EXPECT_EQ(handle, 0);
}

TEST(Pools, CheckFileReportsOverwrittenMarkersAndTheOperationsComplete) {
  in_fresh_process([] {
    trace_dir({"memchk"});
    // The capture starts before the first allocation because that allocation prints the notices.
    CaptureStderr();
    int32_t h = table(2);
    int32_t type = 3, n = 2, index = 0;
    std::string notice = GetCapturedStderr();
    KOV_EXPECT(notice.find("-------fichier memchk present dans $BaseTrace----\n") != std::string::npos);
    KOV_EXPECT(notice.find("-----check chainage allocations dynamiques-------\n") != std::string::npos);
    KOV_EXPECT(altes(data, &type, &n, &index, &h) == 0);
    // The index counts from 1: data[index - 1] is the first element, so with n = 2 the place just
    // past the table is data[index + 1].
    kov::poke(&data[index - 1 + 2], 1.0);  // over the end marker
    CaptureStderr();
    altver();
    // Growing from 2 to 3 elements meets the damaged marker again, then puts a new one after the
    // third element. The next poke therefore uses + 3, with the index this call returned.
    n = 3;
    KOV_EXPECT(altes(data, &type, &n, &index, &h) == 0);  // the resize completes
    std::string lines = GetCapturedStderr();
    KOV_EXPECT(lines.find("104 plus de marqueur ds altver2____no_exp_ pool : 1\n") != std::string::npos);
    KOV_EXPECT(lines.find("104 plus de marqueur qd realoc____no_exp_ pool : 1\n") != std::string::npos);
    kov::poke(&data[index - 1 + 3], 2.0);
    CaptureStderr();
    KOV_EXPECT(detes(&h) == 0 && h == 0);
    lines = GetCapturedStderr();
    KOV_EXPECT(lines.find("104 plus de marqueur qd detes2____no_exp_ pool : 1\n") != std::string::npos);
  });
}

TEST(Pools, EmptyTraceDirectoryMeansNoDiagnostics) {
  in_fresh_process([] {
    trace_dir({});
    CaptureStderr();
    int32_t h = table(1);
    int32_t type = 3, n = 1, index = 0;
    altes(data, &type, &n, &index, &h);
    kov::poke(&data[index], 5.0);  // marker overwritten, but nothing checks
    detes(&h);
    KOV_EXPECT(GetCapturedStderr().empty());
  });
}

TEST(Pools, OwnerNamesAndTheEndOfRunListing) {
  in_fresh_process([] {
    trace_dir({"memfiltre", "memlis"});
    CaptureStderr();
    int32_t h = table(5);
    std::string notice = GetCapturedStderr();
    KOV_EXPECT(notice.find("-------fichier memfiltre present dans $BaseTrace-\n") != std::string::npos);
    KOV_EXPECT(notice.find("-------- Recherche noms des routines  -----------\n") != std::string::npos);
    // No call-chain names here: the owner is eight blanks.
    KOV_EXPECT(std::memcmp(kov::from_legacy(h) + 16, "        ", 8) == 0);
    int32_t len = 4, s = 0;
    CaptureStdout();
    inipil(&len, &s);
    int32_t zero = 0, status = 0;
    CaptureStderr();
    giares(&zero, &status);
    std::string err = GetCapturedStderr();
    std::string out = GetCapturedStdout();
    KOV_EXPECT(err.find("-------fichier memlis present dans $BaseTrace---------\n") != std::string::npos);
    KOV_EXPECT(out.find(" longueur entete = 32\n") != std::string::npos);
    KOV_EXPECT(out.find("------ ADIOS____NO_EXP_ : ALLOCS NON LIBEREES --------------\n") != std::string::npos);
    // The ten blanks after the equals sign are a separator, the eight-blank owner name and another
    // separator. The length prints as ten digits, 0000000104.
    char line[160];
    std::snprintf(line, sizeof line, "POOL = 1 ROUTINE =          LALLOC = %.10d ADRESSE = 0X%X\n", 104,
                  static_cast<unsigned>(h));
    KOV_EXPECT(out.find(line) != std::string::npos);
    // Nothing was pushed on the stack, so its length is the 32-byte header alone.
    std::snprintf(line, sizeof line, "POOL = 0 ROUTINE =          LALLOC = %.10d ADRESSE = 0X%X\n", 32,
                  static_cast<unsigned>(s));
    KOV_EXPECT(out.find(line) != std::string::npos);
    // detes sets the handle it is given to 0 on success, so the test passes a copy.
    int32_t copy = h;
    KOV_EXPECT(detes(&copy) == 1);  // pool 1 was released
  });
}

}  // namespace

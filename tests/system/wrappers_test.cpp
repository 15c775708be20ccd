// Interface wrappers: statuses and parameters in the error record.
#include <gtest/gtest.h>

#include <cstring>

#include "kov/blockheader.h"
#include "kov/gmacer.h"
#include "kovlxsystem.h"

namespace {

// Reads exactly eight characters, with no reliance on a terminating NUL, so the expected names
// below carry their trailing blanks.
std::string name() { return std::string(reinterpret_cast<const char*>(gmacer), 8); }

TEST(Wrappers, WorkTableWrappers) {
  struct Case {
    const char* name;
    int32_t (*fn)(void*, const int32_t*, int32_t*, int32_t*, int32_t*);
    int32_t size;
  } cases[] = {{"GIALI4  ", giali4, 4}, {"GIALL1  ", giall1, 1}, {"GIALR8  ", gialr8, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The odd starting values show what a failed call writes: status must change from -1, while
    // offset must still be -5.
    int32_t count = 0, handle = 0, offset = -5, status = -1;
    // Planted so that the zero expected after the call proves the wrapper rewrote this element.
    gmacer[3] = 77;
    EXPECT_EQ(c.fn(data, &count, &handle, &offset, &status), 1);
    EXPECT_EQ(status, 194);
    EXPECT_EQ(name(), c.name);
    EXPECT_EQ(gmacer[3], 0);
    EXPECT_EQ(kov::gm::get(5), 1);
    EXPECT_EQ(kov::gm::get(6), 0);
    EXPECT_EQ(handle, 0);
    EXPECT_EQ(offset, -5);
    // The same variables now go through a valid request. With six elements the end marker must sit
    // right behind the last one, for example 24 bytes past the start when the size is 4.
    count = 6;
    ASSERT_EQ(c.fn(data, &count, &handle, &offset, &status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_NE(handle, 0);
    // The offset is 0-based in elements of the table's size.
    unsigned char* first = reinterpret_cast<unsigned char*>(data) + static_cast<std::ptrdiff_t>(c.size) * offset;
    EXPECT_TRUE(kov::block::has_end_marker(first + 6 * c.size));
    detes(&handle);
  }
}

TEST(Wrappers, CharacterRecordsNeedEightCharacters) {
  int32_t len = 7, count = 3, handle = 0, offset = 0, status = 0;
  EXPECT_EQ(gialcn(dynar, &len, &count, &handle, &offset, &status), 1);
  EXPECT_EQ(status, 255);
  // The rejected length itself is recorded as the parameter.
  EXPECT_EQ(kov::gm::get(6), 7);
  len = 8;
  ASSERT_EQ(gialcn(dynar, &len, &count, &handle, &offset, &status), 0);
  // Three records of eight characters take 24 bytes, and offset counts whole records.
  EXPECT_TRUE(kov::block::has_end_marker(dynar + 8 * offset + 24));
  EXPECT_EQ(name(), "GIALCN  ");
  detes(&handle);
}

TEST(Wrappers, StackWrappers) {
  int32_t len = 4, h = 0, status = -1;
  ASSERT_EQ(gusini(&len, &h, &status), 0);
  EXPECT_EQ(name(), "GUSINI  ");
  int32_t v = 11, pos = 0, empty = -1;
  ASSERT_EQ(guspus(&h, &v, &pos, &status), 0);
  EXPECT_EQ(pos, 1);
  int32_t zero = 0;
  // Positions start at 1, as the push showed, so 0 is out of range. The record then holds the
  // position followed by the handle.
  EXPECT_EQ(gusrea(&h, &zero, &v, &status), 1);
  EXPECT_EQ(status, 196);
  EXPECT_EQ(kov::gm::get(5), 2);
  EXPECT_EQ(kov::gm::get(6), 0);
  EXPECT_EQ(kov::gm::get(7), h);
  int32_t got = 0;
  ASSERT_EQ(guspop(&h, &got, &empty, &status), 0);
  EXPECT_EQ(got, 11);
  EXPECT_EQ(empty, 0);
  // Popping an empty stack is no error: status stays 0 and only the empty flag tells the caller
  // that no value came back.
  ASSERT_EQ(guspop(&h, &got, &empty, &status), 0);
  EXPECT_EQ(empty, 1);
  EXPECT_EQ(status, 0);
  int32_t l = 0, c = 0;
  ASSERT_EQ(gusinf(&h, &l, &c, &status), 0);
  EXPECT_EQ(l, 4);
  EXPECT_EQ(c, 0);
  EXPECT_EQ(gusemp(&h, &status), 0);
  // gusend receives the handle by address, so a copy keeps the old value for the calls below.
  int32_t stale = h;
  ASSERT_EQ(gusend(&h, &status), 0);
  EXPECT_EQ(name(), "GUSEND  ");
  // The unary plus turns each captureless lambda into a plain function pointer. Without it the
  // lambdas have distinct types and the list's element type can't be deduced.
  for (auto call : {+[](int32_t* hh, int32_t* st) { int32_t x = 1, p; return guspus(hh, &x, &p, st); },
                    +[](int32_t* hh, int32_t* st) { return gusemp(hh, st); },
                    +[](int32_t* hh, int32_t* st) { int32_t x, e; return guspop(hh, &x, &e, st); },
                    +[](int32_t* hh, int32_t* st) { int32_t one = 1, x; return gusrea(hh, &one, &x, st); },
                    +[](int32_t* hh, int32_t* st) { int32_t l, c; return gusinf(hh, &l, &c, st); },
                    +[](int32_t* hh, int32_t* st) { return gusend(hh, st); }}) {
    int32_t hh = stale;
    EXPECT_EQ(call(&hh, &status), 1);
    EXPECT_EQ(status, 199);
    EXPECT_EQ(kov::gm::get(6), stale);
  }
  int32_t bad = 0;
  EXPECT_EQ(gusini(&bad, &h, &status), 1);
  EXPECT_EQ(status, 200);
}

}  // namespace

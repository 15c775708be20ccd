// Record tables: sorts of whole records and of index columns, removal of
// repeated records, merging, reversal and reshaping, membership, growth
// through a work-table descriptor, the temporary-result flag and the
// hidden-line display switches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "kov/lxsyscomd.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#define KOV_TRACEHOOK_READER
#include "tracehook.h"
#undef KOV_TRACEHOOK_READER

namespace {

// Each test builds small tables in memory, passes counts, widths and columns by address, and
// compares the results with values worked out by hand or with properties of the input. Larger
// tables come from a seeded generator, so a run is repeatable, and are checked for key order and
// for an unchanged set of records. Growth tests share a fixture holding one descriptor, whose
// handle is given back after the test. The merging callbacks count through a file-level counter
// that is zeroed before a run. Tests that alter library state, such as offsets or flag bytes, put
// it back at their end.
uint32_t lcg(uint32_t* seed) {
  *seed = *seed * 1103515245u + 12345u;
  // The low bits of a generator modulo a power of two repeat after very short cycles. Dropping
  // eight of them keeps the small remainders taken by callers from falling into a visible pattern.
  return *seed >> 8;
}

// Records of L reals; column 1 the key, the others tied to it.
std::vector<double> real_records(int32_t n, int32_t l, uint32_t seed, bool distinct) {
  std::vector<double> t;
  for (int32_t i = 0; i < n; ++i) {
    const double key = distinct ? i * 0.5 : static_cast<double>(lcg(&seed) % 7);
    // The term 1000 * i makes records differ even when their keys are equal, so a mixed-up record
    // can be detected. The values are whole numbers in columns after the first, which lets a test
    // cast them to int32_t without loss.
    for (int32_t c = 0; c < l; ++c) t.push_back(c == 0 ? key : key * 10 + c + 1000.0 * i);
  }
  // Distinct keys are generated in rising order and would already be sorted. Keys drawn from 0 to
  // 6 arrive in random order and need no shuffle.
  if (distinct) {  // shuffle whole records
    for (int32_t i = n - 1; i > 0; --i) {
      const int32_t j = static_cast<int32_t>(lcg(&seed) % (i + 1));
      std::swap_ranges(t.begin() + i * l, t.begin() + (i + 1) * l, t.begin() + j * l);
    }
  }
  return t;
}

// Records as rows, for comparing contents regardless of order.
template <typename T>
std::vector<std::vector<T>> rows(const std::vector<T>& t, int32_t l) {
  std::vector<std::vector<T>> r;
  // The table size must be a multiple of l, otherwise the last row would read past the end of the
  // vector.
  for (std::size_t i = 0; i < t.size(); i += l) r.emplace_back(t.begin() + i, t.begin() + i + l);
  return r;
}

TEST(RecordSorts, AlibarSmallCases) {
  std::vector<double> t = {3, 1, 2};
  int32_t n = 3, key = 1, l = 1;
  EXPECT_EQ(alibar(t.data(), &n, &key, &l), 0);
  EXPECT_EQ(t, (std::vector<double>{1, 2, 3}));
  t = {5, 4};
  // The count rules, not the size of the array: with one record the 4 behind it is not looked at,
  // so 5, 4 stays as it is.
  n = 1;
  alibar(t.data(), &n, &key, &l);
  EXPECT_EQ(t, (std::vector<double>{5, 4}));
  // Key column 2 of records of 2 reals.
  t = {1, 9, 2, -1, 3, 4};
  n = 3;
  // Columns count from 1, so the keys here are 9, -1 and 4, and the records must come out as
  // (2,-1), (3,4), (1,9).
  key = 2;
  l = 2;
  alibar(t.data(), &n, &key, &l);
  EXPECT_EQ(t, (std::vector<double>{2, -1, 3, 4, 1, 9}));
  // Equal keys end in the order the partition scheme gives.
  t = {2, 1, 1, 2, 2, 3, 1, 4};
  n = 4;
  key = 1;
  alibar(t.data(), &n, &key, &l);
  // The sort is not stable: (1,2) stood before (1,4) on input and comes after it here. The exact
  // order is pinned, so another partition scheme would fail this line even if it sorted correctly.
  EXPECT_EQ(t, (std::vector<double>{1, 4, 1, 2, 2, 3, 2, 1}));
}

TEST(RecordSorts, AlibarAndAliborKeepRecordsWhole) {
  for (bool distinct : {true, false}) {
    for (int32_t n : {2, 17, 1000}) {
      // A failure shows both loop variables in one number: 10017 is 17 records with distinct keys,
      // 17 the same count with repeated ones.
      SCOPED_TRACE(n + distinct * 10000);
      const int32_t l = 3, key = 1;
      std::vector<double> t = real_records(n, l, 7u * n, distinct);
      const std::vector<double> before = t;
      std::vector<int32_t> mate(n);
      // The companion names each record by its first other column.
      for (int32_t i = 0; i < n; ++i) mate[i] = static_cast<int32_t>(t[i * l + 2]);
      std::vector<double> plain = t;
      ASSERT_EQ(alibor(t.data(), mate.data(), &n, &key, &l), 0);
      ASSERT_EQ(alibar(plain.data(), &n, &key, &l), 0);
      // Both routines must make the same exchanges. With repeated keys this also compares the
      // order of ties, which a check of the keys alone would miss.
      EXPECT_EQ(plain, t);
      for (int32_t i = 1; i < n; ++i) EXPECT_LE(t[(i - 1) * l], t[i * l]);
      // The companion array must have followed its records: each entry still equals the third
      // column of the record now at the same position.
      for (int32_t i = 0; i < n; ++i) EXPECT_EQ(mate[i], static_cast<int32_t>(t[i * l + 2]));
      auto a = rows(t, l), b = rows(before, l);
      std::sort(a.begin(), a.end());
      std::sort(b.begin(), b.end());
      // Sorting the rows of both tables removes the order from the comparison, so equality means
      // that no record was lost, doubled or pieced together from two others.
      EXPECT_EQ(a, b);
    }
  }
}

TEST(RecordSorts, MultirSortsOnKeysInTurn) {
  uint32_t seed = 99;
  const int32_t n = 400, l = 4;
  std::vector<int32_t> t;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t a = lcg(&seed) % 5, b = lcg(&seed) % 4, c = lcg(&seed) % 6;
    // The running number i in column 3 makes each record unique. It is not a sort key, so the
    // order of records with equal keys is left open.
    t.insert(t.end(), {a, b, i, c});
  }
  std::vector<int32_t> before = t;
  const int32_t keys[] = {4, 1, 2}, k = 3;
  ASSERT_EQ(multir(t.data(), &n, &l, &k, keys), 0);
  // Vectors compare element by element, which is the order wanted from the keys 4, 1, 2: column 4
  // decides first, then column 1, then column 2.
  auto key_of = [&](int32_t i) { return std::vector<int32_t>{t[i * l + 3], t[i * l], t[i * l + 1]}; };
  for (int32_t i = 1; i < n; ++i) EXPECT_LE(key_of(i - 1), key_of(i)) << i;
  auto a = rows(t, l), b = rows(before, l);
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  EXPECT_EQ(a, b);
  // A key column outside the record sorts nothing.
  const int32_t bad[] = {5};
  const int32_t one = 1;
  std::vector<int32_t> u = before;
  multir(u.data(), &n, &l, &one, bad);
  EXPECT_EQ(u, before);
}

TEST(RecordSorts, IndexSortsOfWordsAndReals) {
  // Records 11..14 (first record number 11): key column 1, index column 3.
  std::vector<int16_t> w = {40, 0, 11, 10, 0, 12, 30, 0, 13, 10, 0, 14};
  // The index holds record numbers starting at `first`, so value 12 means the second record. The
  // keys are 40, 10, 30, 10, which gives 12, 14, 13, 11.
  int32_t l = 3, n = 4, key = 1, index = 3, first = 11;
  ASSERT_EQ(suri2(w.data(), &l, &n, &key, &index, &first), 0);
  std::vector<int16_t> order;
  for (int32_t i = 0; i < n; ++i) order.push_back(w[i * l + 2]);
  EXPECT_EQ(order, (std::vector<int16_t>{12, 14, 13, 11}));  // equal keys keep their order

  // Reals: records of 2 reals, the index in 4-byte word 4 (the second half
  // of real 2), keys compared as reals.
  const double keys[] = {2.5, -1.0, 2.25, 1e-9, 7.0, -3.5};
  const int32_t m = 6;
  std::vector<double> r(2 * m);
  for (int32_t i = 0; i < m; ++i) {
    r[2 * i] = keys[i];
    const int32_t rec = i + 1;
    // Here the record length counts reals but the index column counts 4-byte words. Word 4 begins
    // 12 bytes into the record, which is 4 bytes into its second real. The bytes are copied
    // because an int32_t may not be accessed through storage typed as double.
    std::memcpy(reinterpret_cast<unsigned char*>(&r[2 * i + 1]) + 4, &rec, 4);
  }
  l = 2;
  index = 4;
  first = 1;
  ASSERT_EQ(surr8(r.data(), &l, &m, &key, &index, &first), 0);
  std::vector<int32_t> got;
  for (int32_t i = 0; i < m; ++i) {
    int32_t rec = 0;
    std::memcpy(&rec, reinterpret_cast<unsigned char*>(&r[2 * i + 1]) + 4, 4);
    got.push_back(rec);
  }
  // The keys 2.25 and 2.5 differ only in their fractions and 1e-9 lies just above zero, so a
  // comparison on whole numbers would take 2.25 and 2.5 for equal.
  EXPECT_EQ(got, (std::vector<int32_t>{6, 2, 4, 3, 1, 5}));
  for (int32_t i = 0; i < m; ++i) EXPECT_EQ(r[2 * i], keys[i]);  // only the index moves

  // A larger table goes through the partition steps.
  const int32_t big = 500;
  std::vector<int16_t> t(2 * big);
  uint32_t seed = 5;
  for (int32_t i = 0; i < big; ++i) {
    // The subtraction is unsigned and wraps for remainders below 500; narrowing to 16 bits brings
    // back the negative value, so keys run from -500 to 499.
    t[2 * i] = static_cast<int16_t>(lcg(&seed) % 1000 - 500);
    t[2 * i + 1] = static_cast<int16_t>(i + 1);
  }
  l = 2;
  index = 2;
  ASSERT_EQ(suri2(t.data(), &l, &big, &key, &index, &first), 0);
  std::vector<int16_t> seen;
  for (int32_t i = 0; i < big; ++i) {
    seen.push_back(t[2 * i + 1]);
    if (i > 0) {
      // The records stay where they are, so the order is read through the index: t[2 * i - 1] is
      // the previous index entry, less 1 because `first` is still 1, times 2 to reach the key of
      // that record.
      EXPECT_LE(t[2 * (t[2 * i - 1] - 1)], t[2 * (t[2 * i + 1] - 1)]);
    }
  }
  std::sort(seen.begin(), seen.end());
  // The sorted index entries must be exactly 1 to 500, so no record number was lost or repeated.
  for (int32_t i = 0; i < big; ++i) EXPECT_EQ(seen[i], i + 1);
}

TEST(RecordSorts, RepeatedKeysAreDropped) {
  // Only neighbours with equal keys count as repeats. The keys run 1, 1, 2, 2, 1: the first record
  // of each run is kept, and the final (1,9) stays because a 2 stands before it.
  const std::vector<int32_t> t = {1, 5, 1, 6, 2, 7, 2, 8, 1, 9};
  struct Case {
    int32_t l, count, key, status, kept;
    std::vector<int32_t> out;
  };
  const Case cases[] = {
      {2, 3, 1, 0, 2, {1, 5, 2, 7}},
      {2, 5, 1, 0, 3, {1, 5, 2, 7, 1, 9}},
      {2, 5, 2, 0, 5, {1, 5, 1, 6, 2, 7, 2, 8, 1, 9}},
      {2, 3, 3, 4, -1, {}},
      {2, 3, 0, 4, -1, {}},
      {2, 0, 1, 4, -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key * 10 + c.count);
    std::vector<int32_t> out(10, -7);
    int32_t kept = -1, s = -1;
    // The return value is 0 even for a refused key or count, so the status argument is the sign of
    // failure. `kept` then still holds the -1 it was given.
    EXPECT_EQ(tassi4(t.data(), &c.l, &c.count, &c.key, out.data(), &kept, &s), 0);
    EXPECT_EQ(s, c.status);
    EXPECT_EQ(kept, c.kept);
    out.resize(c.out.size());
    EXPECT_EQ(out, c.out);
  }
  // In place.
  std::vector<int32_t> u = t;
  int32_t l = 2, n = 5, key = 1, kept = 0, s = 0;
  // Input and output are the same array. This can work because a kept record lands at or before
  // the place it came from.
  tassi4(u.data(), &l, &n, &key, u.data(), &kept, &s);
  u.resize(2 * kept);
  EXPECT_EQ(u, (std::vector<int32_t>{1, 5, 2, 7, 1, 9}));
}

// Merging neighbours with equal first reals, summing their second ones.
int32_t closed = 0;
// Zero means that the two records belong together.
int32_t same(const double* a, const double* b) { return a[0] == b[0] ? 0 : -1; }
int32_t add(double* a, double* b, const int32_t*, const int32_t*) { return a[1] += b[1], 0; }
// Negating the sum makes the closing visible in the data: a record closed once is negative, and
// one closed twice would be positive again.
int32_t finish(double* a) { return a[1] = -a[1], ++closed, 0; }

TEST(RecordSorts, NeighboursMerged) {
  std::vector<double> t = {1, 1, 1, 2, 2, 5, 3, 1, 3, 1, 3, 1};
  int32_t l = 2, n = 6;
  closed = 0;
  // The first two records add up to 1 + 2 = 3 and are closed as -3, the single 5 becomes -5, and
  // the three last ones add up to 3. The count is rewritten from 6 to 3.
  ASSERT_EQ(tasses(same, add, finish, t.data(), &l, &n), 0);
  EXPECT_EQ(n, 3);
  t.resize(2 * n);
  EXPECT_EQ(t, (std::vector<double>{1, -3, 2, -5, 3, 3}));  // the last kept record is not closed
  EXPECT_EQ(closed, 2);
  for (int32_t count : {1, 0, -2}) {
    std::vector<double> u = {4, 4};
    n = count;
    closed = 0;
    tasses(same, add, finish, u.data(), &l, &n);
    EXPECT_EQ(n, count);
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(u, (std::vector<double>{4, 4}));
  }
}

TEST(RecordSorts, ReversalAndReshaping) {
  const std::string abc = "AAaBBbCCc";
  std::string out(9, '.');
  int32_t bytes = 3, n = 3;
  invtal(abc.data(), &bytes, &n, out.data());
  EXPECT_EQ(out, "CCcBBbAAa");
  std::string in_place = abc;
  invtal(in_place.data(), &bytes, &n, in_place.data());
  EXPECT_EQ(in_place, "CCcBBbAAa");
  std::string shifted = "AAaBBbCCc...";
  // The output starts one record into the input, so writing from either end without care would
  // destroy records not yet read. The first three bytes lie before the output and keep their old
  // content.
  invtal(shifted.data(), &bytes, &n, shifted.data() + 3);  // overlapping
  EXPECT_EQ(shifted, "AAaCCcBBbAAa");
  n = 1;
  out = "......";
  invtal(abc.data(), &bytes, &n, out.data());
  EXPECT_EQ(out, "AAa...");
  n = 0;
  invtal(abc.data(), &bytes, &n, out.data());
  EXPECT_EQ(out, "AAa...");

  // Tables of `count` records of a reals become records of b reals; the
  // table starts at element `from` of the array.
  struct Case {
    // The expected tables fix two rules. Narrowing leaves old values behind the new end, and
    // widening leaves what was already in the added columns. `shift` goes to reas alone: with 1, a
    // narrowed table starts one element earlier and a widened one starts one element later.
    int32_t a, b, count, shift, from;
    bool all;  // reas
    std::vector<double> in, out;
  };
  const Case cases[] = {
      {3, 2, 3, 0, 0, false, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}, {1, 2, 4, 5, 7, 8, 7, 8, 9, 0}},
      {2, 3, 3, 0, 0, false, {1, 2, 3, 4, 5, 6, 0, 0, 0}, {1, 2, 3, 3, 4, 6, 5, 6, 0}},
      {2, 2, 3, 0, 0, false, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
      {3, 2, 2, 1, 1, true, {0, 1, 2, 3, 4, 5, 6, 0}, {1, 2, 4, 5, 4, 5, 6, 0}},
      {1, 2, 2, 1, 0, true, {1, 2, 0, 0, 0}, {1, 1, 0, 2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a * 10 + c.b);
    std::vector<double> t = c.in;
    if (c.all)
      reas(t.data() + c.from, &c.a, &c.b, &c.count, &c.shift);
    else
      rear(t.data() + c.from, &c.a, &c.b, &c.count);
    EXPECT_EQ(t, c.out);
  }
}

// The count limits the search: 9 is third in the list and is not found among the first two, and
// with a count of 0 even the first element is not found.
TEST(RecordSorts, Membership) {
  const int32_t list[] = {4, -2, 9};
  struct Case {
    int32_t value, n;
    bool found;
  } cases[] = {{9, 3, true}, {-2, 3, true}, {9, 2, false}, {4, 0, false}, {5, 3, false}};
  for (const Case& c : cases) EXPECT_EQ(kov::is_true(memtab(&c.value, list, &c.n)), c.found) << c.value;
}

// Descriptors of tables of 8-byte reals against `data`.
class DescriptorGrowth : public ::testing::Test {
 protected:
  // As the tests use it, the words are the handle (0 while no table was obtained), the position
  // relative to `data`, the capacity and the number of elements in use; the last stays at 3
  // throughout.
  int32_t d[5] = {0, 0, 0, 0, 3};
  void TearDown() override {
    if (d[0] != 0) detes(&d[0]);
  }
  // Positions count from 1 relative to `data`. A grown table is reached from the same base,
  // through the new position in the descriptor.
  double* element(int32_t index) { return data + (index - 1); }
};

TEST_F(DescriptorGrowth, NothingToDoWithinTheCapacity) {
  d[1] = 41;
  d[2] = 5;
  d[3] = 2;
  // The request n is a total, not an addition to the 2 in use: 5 fits the capacity of 5, so
  // `extra` has no effect and no handle appears.
  int32_t n = 5, extra = 10, s = -1;
  EXPECT_FALSE(kov::is_true(sorall(data, d, &n, &extra, &s)));
  EXPECT_EQ(s, 0);
  EXPECT_EQ((std::vector<int32_t>(d, d + 5)), (std::vector<int32_t>{0, 41, 5, 2, 3}));
}

TEST_F(DescriptorGrowth, ElementsInUseMoveIntoTheNewTable) {
  // Three reals in use at data elements 101..103, capacity 4.
  for (int i = 0; i < 3; ++i) *element(101 + i) = 1.5 + i;
  d[1] = 100;
  d[2] = 4;
  d[3] = 3;
  int32_t n = 5, extra = 10, s = -1;
  ASSERT_FALSE(kov::is_true(sorall(data, d, &n, &extra, &s)));
  EXPECT_EQ(s, 0);
  EXPECT_NE(d[0], 0);
  // Asking for 5 exceeds the capacity of 4, so the new capacity is 5 + 10 = 15.
  EXPECT_EQ(d[2], 15);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(*element(d[1] + 1 + i), 1.5 + i);
  // Growing again keeps the contents through the handle.
  *element(d[1] + 15) = 9.0;
  n = 40;
  extra = 0;
  ASSERT_FALSE(kov::is_true(sorall(data, d, &n, &extra, &s)));
  EXPECT_EQ(d[2], 40);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(*element(d[1] + 1 + i), 1.5 + i);
  // Element 15 was the last of the previous capacity. It survives although the test never raised
  // the in-use count above 3, so growth through a handle carries over more than the elements in
  // use.
  EXPECT_EQ(*element(d[1] + 15), 9.0);
}

TEST_F(DescriptorGrowth, OneBasedPositions) {
  *element(7) = 4.25;
  // For soral2 the word holds the position of the first element itself, whereas sorall takes the
  // position just before it. That is why element(d[1]) is read below without adding 1.
  d[1] = 7;
  d[2] = 1;
  d[3] = 1;
  int32_t n = 2, extra = 3, s = -1;
  ASSERT_FALSE(kov::is_true(soral2(data, d, &n, &extra, &s)));
  EXPECT_EQ(d[2], 5);
  EXPECT_EQ(*element(d[1]), 4.25);
}

TEST_F(DescriptorGrowth, Failures) {
  struct Case {
    // INT32_MAX / 2 reals of 8 bytes need about 8.6e9 bytes, more than a 32-bit byte count can
    // express.
    int32_t capacity, in_use, n;
    bool two;
  } cases[] = {{-1, 0, 5, false}, {0, -1, 5, false}, {0, 0, INT32_MAX / 2, false},
               {-1, 0, 5, true},  {0, 0, INT32_MAX / 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.capacity * 100 + c.in_use * 10 + c.two);
    int32_t desc[5] = {0, 12, c.capacity, c.in_use, 3};
    int32_t extra = 0, s = 0;
    const int32_t r = c.two ? soral2(data, desc, &c.n, &extra, &s) : sorall(data, desc, &c.n, &extra, &s);
    EXPECT_TRUE(kov::is_true(r));
    EXPECT_EQ(s, 36);
    // The descriptor still says where the data are.
    EXPECT_EQ((std::vector<int32_t>(desc, desc + 5)), (std::vector<int32_t>{0, 12, c.capacity, c.in_use, 3}));
  }
}

// What the growth and the switch routines report to the trace hook when they
// fail: the code of the failing check and the routine's own tag.
TEST_F(DescriptorGrowth, FailuresAreTracedWithTheirCodes) {
  using Trace = std::vector<std::pair<int32_t, std::string>>;
  int32_t extra = 0, s = 0, n = 5, huge = INT32_MAX / 2;
  int32_t negative[5] = {0, 12, -1, 0, 3}, big[5] = {0, 12, 0, 0, 3}, big2[5] = {0, 12, 0, 0, 3};
  // The hook gathers entries across calls, so it is emptied before each call to be judged. Tags
  // are compared exactly, including trailing blanks and the semicolon.
  kov::test::traces().clear();
  sorall(data, negative, &n, &extra, &s);
  EXPECT_EQ(kov::test::traces(), (Trace{{1, "SORALL  "}}));
  kov::test::traces().clear();
  sorall(data, big, &huge, &extra, &s);
  EXPECT_EQ(kov::test::traces(), (Trace{{2, "SORALL  "}}));
  kov::test::traces().clear();
  soral2(data, big2, &huge, &extra, &s);
  // Two entries, inner one first: soral2 relies on sorall for the growth and adds its own code
  // when that fails.
  EXPECT_EQ(kov::test::traces(), (Trace{{2, "SORALL  "}, {1, "SORAL2;"}}));

  kov_comd_set_offsets(100, 40);
  int32_t mode = 2, value = 3;
  kov::test::traces().clear();
  solsvs(&mode, "HLR", "STANDARD", &value, &s, 3, 8);
  EXPECT_EQ(kov::test::traces(), (Trace{{2, "SOLSVS "}}));
  kov::test::traces().clear();
  solsvs(&mode, "HLR", "HLTHICKN", &value, &s, 3, 8);
  // The refused value is reported by solrdk and then by solsvs. For "STANDARD" above, solsvs
  // reports alone, so it turns that option away before reaching solrdk.
  EXPECT_EQ(kov::test::traces(), (Trace{{7, "SOLRDK "}, {1, "SOLSVS "}}));
  kov::test::traces().clear();
  mode = 1;
  solsvs(&mode, "HLR", "HLTHICKN", &value, &s, 3, 8);
  EXPECT_TRUE(kov::test::traces().empty()) << kov::test::trace_dump();
  kov_comd_set_offsets(100, 0);
}

TEST(ModeSwitches, TemporaryResult) {
  // The start-up call must come first, because the address of the flag is computed from decalv[3].
  inikovlx();
  unsigned char* flag = reinterpret_cast<unsigned char*>(ensor) + decalv[3] + 34;
  const unsigned char old = *flag;
  *flag = 0;
  EXPECT_FALSE(kov::is_true(lsotmp()));
  *flag = 0xFF;
  EXPECT_EQ(lsotmp() & 0xFF, 0xFF);
  *flag = 2;
  EXPECT_FALSE(kov::is_true(lsotmp()));
  *flag = old;
  // Without a state area the flag is false, whatever `ensor` holds.
  int32_t saved[4];
  std::memcpy(saved, decalv, sizeof saved);
  // With the offsets at zero, the flag's address would fall on byte 34 of `ensor`. That byte is
  // set to 1 below, so a routine that read it without checking for a state area would answer true.
  std::memset(decalv, 0, sizeof saved);
  unsigned char* stray = reinterpret_cast<unsigned char*>(ensor) + 34;
  const unsigned char was = *stray;
  *stray = 1;
  EXPECT_FALSE(kov::is_true(lsotmp()));
  *stray = was;
  std::memcpy(decalv, saved, sizeof saved);
}

struct Switch {
  int32_t mode;
  const char* family;
  const char* option;
  int32_t word, value;  // in
  int32_t status, word_out, value_out;
};

TEST(ModeSwitches, DisplaySwitches) {
  // "PARTICIP" is stored inverted, so a set bit 7 reads as 0. "HLTEXTUR" and "HLTHICKN" take two
  // bits each, the lower one worth 1: bit 9 alone reads as 2. Thickness 3 can be read but is
  // refused on writing.
  const int32_t b6 = 1 << 6, b7 = 1 << 7, b8 = 1 << 8, b9 = 1 << 9, b10 = 1 << 10, b11 = 1 << 11, b12 = 1 << 12,
                b13 = 1 << 13;
  const Switch cases[] = {
      {1, "HLR", "PARTICIP", 0, -1, 0, 0, 1},
      {1, "HLR     ", "PARTICIP", b7, -1, 0, b7, 0},
      {2, "HLR", "PARTICIP", b7, 1, 0, 0, 1},
      {1, "HLR", "STANDARD", b6, -1, 0, b6, 1},
      {2, "HLR", "WIREFRAM", 5, 1, 0, 5 | b12, 1},
      {2, "HLR", "HLCHOOSE", b13 | 1, 0, 0, 1, 0},
      {1, "HLR", "HLTEXTUR", b9, -1, 0, b9, 2},
      {2, "HLR", "HLTEXTUR", b8, 3, 0, b8 | b9, 3},
      {2, "HLR", "HLTHICKN", 0, 2, 0, b11, 2},
      {1, "HLR", "HLTHICKN", b10 | b11, -1, 0, b10 | b11, 3},
      {2, "HLR", "HLTHICKN", 0, 3, 228, 0, 3},
      {2, "HLR", "HLTEXTUR", 0, 4, 228, 0, 4},
      {2, "HLR", "WIREFRAM", 0, 2, 228, 0, 2},
      {3, "HLR", "WIREFRAM", 0, 1, 256, 0, 1},
      {0, "HLR", "HLTEXTUR", 0, 1, 256, 0, 1},
      {1, "HLX", "WIREFRAM", 0, 7, 256, 0, 7},
      {1, "HLR", "NOSUCH", 0, 7, 256, 0, 7},
      {1, "HLR", "WIREFRAMX", 0, 7, 256, 0, 7},
  };
  for (const Switch& c : cases) {
    SCOPED_TRACE(std::string(c.option) + " mode " + std::to_string(c.mode));
    int32_t word = c.word, value = c.value, s = -1;
    // Text lengths travel as separate arguments. "HLR" matches with length 3 and also padded with
    // blanks to 8, while a ninth letter makes "WIREFRAMX" unknown.
    const int32_t fl = static_cast<int32_t>(std::strlen(c.family)), ol = static_cast<int32_t>(std::strlen(c.option));
    const int32_t r = solrdk(&c.mode, &word, c.family, c.option, &value, &s, fl, ol);
    EXPECT_EQ(s, c.status);
    EXPECT_EQ(kov::is_true(r), c.status != 0);
    EXPECT_EQ(word, c.word_out);
    EXPECT_EQ(value, c.value_out);
  }
}

TEST(ModeSwitches, SharedDisplaySwitches) {
  kov_comd_set_offsets(100, 40);
  // The word is number 214, counted from 1, behind the second offset set above: index 40 + 214 - 1
  // = 253. Taking a reference shows directly what solsvs writes.
  int32_t& shared = ges[40 + 214 - 1];
  // Bit 6 belongs to another switch and is set beforehand, to show that writing "WIREFRAM" changes
  // bit 12 alone.
  shared = 1 << 6;
  int32_t mode = 2, value = 1, s = -1;
  ASSERT_FALSE(kov::is_true(solsvs(&mode, "HLR", "WIREFRAM", &value, &s, 3, 8)));
  EXPECT_EQ(s, 0);
  EXPECT_EQ(shared, (1 << 6) | (1 << 12));
  mode = 1;
  value = -1;
  ASSERT_FALSE(kov::is_true(solsvs(&mode, "HLR", "WIREFRAM", &value, &s, 3, 8)));
  EXPECT_EQ(value, 1);
  // "STANDARD" is not the caller's to change, nor to read here.
  for (int32_t m : {1, 2}) {
    value = 0;
    EXPECT_TRUE(kov::is_true(solsvs(&m, "HLR", "STANDARD", &value, &s, 3, 8)));
    EXPECT_EQ(s, 256);
  }
  // A refused write leaves the word as it was.
  mode = 2;
  value = 3;
  EXPECT_TRUE(kov::is_true(solsvs(&mode, "HLR", "HLTHICKN", &value, &s, 3, 8)));
  EXPECT_EQ(s, 228);
  EXPECT_EQ(shared, (1 << 6) | (1 << 12));
  shared = 0;
  kov_comd_set_offsets(100, 0);
}

}  // namespace

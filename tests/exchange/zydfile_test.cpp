/*
 * Checks how models are written to and read from .zyd files, first with Serialise, Parse,
 * WriteFile and ReadFile, then through the wrapper calls that export and import a model. Most
 * tests take the bytes of sample_model, damage them at a known offset or at random, and read them
 * back. The rule they hold the reader to is that refused input gives a nonzero status and leaves
 * the receiving model empty, even if it held elements before. Several tests build their models in
 * the library's global current model, so each starts by resetting or refilling it.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "zylapi.h"
#include "zylapiaccess.h"
#include "zylmodel.h"
#include "zyltext.h"

namespace {

// The process id keeps test processes running side by side apart, and the name does the same for
// tests within one process.
std::string temp_path(const char* name) {
  return testing::TempDir() + "zyd_" + std::to_string(getpid()) + "_" + name + ".zyd";
}

// A small model: a main view with a line and a text, a second view, a layer.
zyl::Model sample_model() {
  // Builds in the global current model and returns a copy, so each call discards what the current
  // model held and leaves the sample there. The five elements are, in order, main view, line,
  // text, side view and layer; tests rely on the text being elements[2].
  zyl::Reset();
  zyl::Current().upi = 1000.0;
  zyl::Current().colours[3][0] = 100;
  zyl::AddView(zyl::kTypeMainView, u"MAIN", {10, 20, 1, 0, 2});
  zyl::Element line;
  line.type = 2;
  line.colour = 3;
  line.reals = {0, 0, 100, 50};
  line.location = 13;
  zyl::Add(line);
  zyl::Element text;
  text.type = zyl::kTypeText;
  text.reals = {5, 6};
  // The literal is split because a \x escape takes in every hex digit that follows; written in one
  // piece, the 1 would become part of the escape.
  text.text = u"N\xF700" u"1";
  text.params.ChrHeight = 2.5f;
  text.params.Angle = 900;
  zyl::Add(text);
  zyl::AddView(zyl::kTypeOtherView, u"SIDE", {0, 0, 0, 1, 1});
  zyl::Element layer;
  layer.type = 0;
  layer.subtype = 7;
  layer.text = u"Layer seven";
  zyl::Add(layer);
  return zyl::Current();
}

// Compares the written bytes, so a field that Serialise leaves out cannot make two models differ
// here.
bool same_model(const zyl::Model& a, const zyl::Model& b) {
  return zyl::Serialise(a) == zyl::Serialise(b);
}

TEST(ZydFile, RoundTripKeepsEveryField) {
  zyl::Model m = sample_model();
  std::string path = temp_path("roundtrip");
  ASSERT_EQ(zyl::WriteFile(m, path), 0);
  zyl::Model back;
  ASSERT_EQ(zyl::ReadFile(path, back), 0);
  EXPECT_TRUE(same_model(m, back));
  // The direct checks from here on do not depend on Serialise, so they also catch a field lost in
  // both writing and reading. The size is asserted first because elements[2] is accessed next.
  ASSERT_EQ(back.elements.size(), 5u);
  EXPECT_EQ(back.elements[2].text, m.elements[2].text);
  EXPECT_EQ(back.elements[2].params.Angle, 900);
  EXPECT_EQ(back.upi, 1000.0);
  std::remove(path.c_str());
}

TEST(ZydFile, DamagedInputGivesAStatusAndAnEmptyModel) {
  std::vector<uint8_t> good = zyl::Serialise(sample_model());
  // Offsets used with this: the magic fills bytes 0 to 3 and the version starts at byte 4, so
  // with(4, 2) changes the version.
  auto with = [&](std::size_t at, uint8_t v) {
    auto b = good;
    b[at] = v;
    return b;
  };
  auto truncated = [&](std::size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + n); };
  auto extended = good;
  extended.push_back(0);
  // Element count (after magic, version, units, colour count and table).
  std::size_t element_count = 4 + 4 + 8 + 4 + 256 * 16;
  auto huge_count = good;
  for (int i = 0; i < 4; ++i) huge_count[element_count + i] = 0xFF;
  struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"magic", with(0, 'X')},
      {"version", with(4, 2)},
      {"header only", truncated(16)},
      {"cut in the colour table", truncated(100)},
      {"cut in an element", truncated(good.size() - 10)},
      {"one byte short", truncated(good.size() - 1)},
      {"trailing byte", extended},
      {"element count beyond the file", huge_count},
  };
  for (const auto& c : cases) {
    // Starts out filled, so that an empty model afterwards proves Parse cleared it. For the
    // "empty" case the data pointer may be null, with size 0.
    zyl::Model out = sample_model();
    EXPECT_NE(zyl::Parse(c.bytes.data(), c.bytes.size(), out), 0) << c.what;
    EXPECT_TRUE(out.elements.empty()) << c.what;
  }
}

TEST(ZydFile, ReadThroughTheWrapperFailsCleanlyOnAMissingOrDamagedFile) {
  Zylapi api;
  api.Init();
  // Thirty blanks and the terminating zero.
  char name[31] = "                              ";
  int32_t status = 0;
  api.RdMFil(17339, 0, name, "/nonexistent/dir/none.zyd", &status);
  EXPECT_NE(status, 0);
  std::string path = temp_path("damaged");
  {
    std::vector<uint8_t> b = zyl::Serialise(sample_model());
    b.resize(b.size() / 2);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
  }
  // sample_model has filled the current model, so the wrapper is initialised again before the
  // damaged file is read.
  api.Init();
  api.RdMFil(17339, 0, name, path.c_str(), &status);
  EXPECT_NE(status, 0);
  EXPECT_TRUE(zyl::Current().elements.empty());
  int32_t pstatus = 0, word = 0, depth = -99;
  // With no model read there is nothing to walk, so the push has to fail too. The cast is needed
  // because 0xFFFF0201 is larger than the greatest int32_t.
  api.PshTrv(0, &word, static_cast<int32_t>(0xFFFF0201u), 0, &depth, &pstatus);
  EXPECT_NE(pstatus, 0);
  std::remove(path.c_str());
  Zylapi::CurAPI = nullptr;
}

// Writes bytes as the file at path.
void write_bytes(const std::string& path, const std::vector<uint8_t>& b) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  // ASSERT_NE leaves only this helper, not the test that called it, and requires the helper to
  // return void.
  ASSERT_NE(f, nullptr);
  // Empty input still creates the file, or cuts an existing one to length 0; the size test below
  // builds on that.
  if (!b.empty()) std::fwrite(b.data(), 1, b.size(), f);
  std::fclose(f);
}

// A FIFO without a writer, an endless device and a directory are refused as
// paths that cannot be read, through the file reader and through rdmfil;
// the open of the FIFO does not wait for a writer.
TEST(ZydFile, OnlyRegularFilesAreRead) {
  const std::string fifo = temp_path("fifo");
  // mkfifo fails if the path already exists, for instance after an interrupted run.
  std::remove(fifo.c_str());
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {fifo, std::string("/dev/zero"), testing::TempDir()}) {
    zyl::Model out = sample_model();
    EXPECT_EQ(zyl::ReadFile(path, out), kZylFileError) << path;
    EXPECT_TRUE(out.elements.empty()) << path;
    // Building out also left the sample in the current model, so the library is started again
    // before rdmfil reads into it.
    zylblkinit();
    int32_t option = 0, second = 0, status = 0;
    char name[31] = {};
    rdmfil(&option, &second, name, path.c_str(), &status);
    EXPECT_EQ(status, kZylFileError) << path;
    EXPECT_TRUE(zyl::Current().elements.empty()) << path;
  }
  std::remove(fifo.c_str());
  zyl::Reset();
}

// Files of zeros and a file beyond the size limit (sparse, so that they cost
// no disk) are refused as damaged.
TEST(ZydFile, HeaderAndSizeAreCheckedBeforeTheBody) {
  const std::vector<uint8_t> good = zyl::Serialise(sample_model());
  struct {
    const char* what;
    bool valid_header;
    std::size_t size;
  } cases[] = {
      {"512 MiB of zeros", false, std::size_t{1} << 29},
      {"1.5 GiB of zeros", false, std::size_t{3} << 29},
      {"a valid header and one byte beyond the limit", true, zyl::kMaxFileBytes + 1},
  };
  for (const auto& c : cases) {
    const std::string path = temp_path("large");
    // The first 16 bytes are magic, version and units. Keeping them valid means the oversized file
    // cannot be refused on account of those.
    write_bytes(path, c.valid_header ? std::vector<uint8_t>(good.begin(), good.begin() + 16)
                                     : std::vector<uint8_t>{});
    // truncate also lengthens a file; the added part reads as zeros.
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(c.size)), 0) << c.what;
    zyl::Model out = sample_model();
    EXPECT_EQ(zyl::ReadFile(path, out), kZylBadFile) << c.what;
    EXPECT_TRUE(out.elements.empty()) << c.what;
    std::remove(path.c_str());
  }
  // A file cut inside its header is as damaged as one cut later.
  const std::string path = temp_path("short_header");
  // Ten bytes end two bytes into the units, which occupy bytes 8 to 15.
  write_bytes(path, std::vector<uint8_t>(good.begin(), good.begin() + 10));
  zyl::Model out;
  EXPECT_EQ(zyl::ReadFile(path, out), kZylBadFile);
  std::remove(path.c_str());
}

// A model of a few megabytes spans several pieces of the file reader: its
// elements, of uneven sizes so that items straddle the pieces, read back
// whole, and a damage near its end is found as in a small file.
TEST(ZydFile, ALargeFileIsReadWholeAndItsDamagesFound) {
  zyl::Reset();
  zyl::Current().upi = 25.4;
  zyl::AddView(zyl::kTypeMainView, u"MAIN", {0, 0, 1, 0, 1});
  // The remainders vary the layout: 2 to 6 reals in each element, 0 to 10 text units in every
  // third, integers in every seventh and members in every thirteenth.
  for (int k = 0; k < 30000; ++k) {
    zyl::Element e;
    e.type = k % 3 == 0 ? zyl::kTypeText : 2;
    e.reals.assign(static_cast<std::size_t>(2 + k % 5), 0.5 * k);
    if (k % 3 == 0) e.text = std::u16string(static_cast<std::size_t>(k % 11), static_cast<char16_t>(u'a' + k % 26));
    if (k % 7 == 0) e.ints = {k, -k, 7};
    if (k % 13 == 0) e.members = {{1, 1}, {1, k % 50 + 1}};
    zyl::Add(std::move(e));
  }
  // A copy is needed because sample_model in the loop below resets the current model, while m is
  // still compared there and last refers into it.
  const zyl::Model m = zyl::Current();
  const std::vector<uint8_t> good = zyl::Serialise(m);
  ASSERT_GT(good.size(), std::size_t{3} << 20);
  // The reals count of the last element, counted back from the end: its
  // text parameters, its text, its integers and its reals.
  const zyl::Element& last = m.elements.back();
  // The last element has k = 29999: six reals, no text and no integers. The offset is therefore
  // the file size less sizeof(TextData), less 4 + 4 + 48 + 4 = 60 bytes.
  const std::size_t last_reals = good.size() - sizeof(TextData) - 4 - 2 * last.text.size() - 4 -
                                 4 * last.ints.size() - 8 * last.reals.size() - 4;
  auto with_count = [&](std::size_t at, uint32_t v) {
    auto b = good;
    std::memcpy(b.data() + at, &v, sizeof v);
    return b;
  };
  auto extended = good;
  extended.push_back(0);
  // The two false counts ask for 8 MiB and for about 32 GiB of reals where only a few dozen bytes
  // belong to the list. Both must come back as kZylBadFile, not as a failed allocation.
  struct {
    const char* what;
    std::vector<uint8_t> bytes;
    int32_t status;
  } cases[] = {
      {"intact", good, kZylOk},
      {"one byte short", std::vector<uint8_t>(good.begin(), good.end() - 1), kZylBadFile},
      {"cut in the middle", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2), kZylBadFile},
      {"trailing byte", extended, kZylBadFile},
      {"last reals count beyond the file", with_count(last_reals, 1u << 20), kZylBadFile},
      {"last reals count beyond any list", with_count(last_reals, 0xFFFFFFFFu), kZylBadFile},
  };
  const std::string path = temp_path("large_model");
  for (const auto& c : cases) {
    write_bytes(path, c.bytes);
    zyl::Model out = sample_model();
    EXPECT_EQ(zyl::ReadFile(path, out), c.status) << c.what;
    if (c.status == kZylOk)
      EXPECT_TRUE(same_model(m, out)) << c.what;
    else
      EXPECT_TRUE(out.elements.empty()) << c.what;
  }
  std::remove(path.c_str());
  zyl::Reset();
}

// Units per inch outside 1e-3 .. 1e6 make a damaged file (status 5 and an
// empty model) and are not taken by chunit either.
TEST(ZydFile, UnitsPerInchOutsideTheirRangeAreRefused) {
  const std::vector<uint8_t> good = zyl::Serialise(sample_model());
  const double inf = std::numeric_limits<double>::infinity();
  // Both limits are themselves accepted, and 9e-4 and 1.1e6 lie just outside. NaN compares false
  // with everything, so a check that only asks whether the value is too small or too large would
  // let it through.
  struct {
    double upi;
    bool accepted;
  } cases[] = {{25.4, true}, {1.0, true}, {1e-3, true}, {1e6, true},
               {0.0, false}, {-25.4, false}, {1e-300, false}, {9e-4, false},
               {1.1e6, false}, {inf, false}, {-inf, false},
               {std::numeric_limits<double>::quiet_NaN(), false}};
  for (const auto& c : cases) {
    std::vector<uint8_t> b = good;
    // The units start at byte 8, after the four bytes each of magic and version.
    std::memcpy(b.data() + 8, &c.upi, sizeof c.upi);
    zyl::Model out = sample_model();
    EXPECT_EQ(zyl::Parse(b.data(), b.size(), out), c.accepted ? 0 : kZylBadFile) << c.upi;
    EXPECT_EQ(out.elements.empty(), !c.accepted) << c.upi;
    zylblkinit();
    double upi = c.upi;
    chunit(&upi);
    const double kept = zyl::Current().upi;
    // 25.4 is what zylblkinit sets, so finding it shows that chunit left the units alone;
    // sample_model had set 1000.
    EXPECT_TRUE(c.accepted ? kept == c.upi : kept == 25.4) << c.upi;
  }
  zyl::Reset();
}

// Random mutations of a valid file: flips, overwrites, cuts and insertions,
// with a fixed seed and a bound of about two seconds. Every result is either
// a refusal with an empty model or a model that writes back to a valid file.
TEST(ZydFile, RandomMutationsNeverBreakTheReader) {
  // The seed fixes the sequence of mutations, while the time limit decides how far a run gets, so
  // a slower machine tests a shorter part of the same sequence.
  const std::vector<uint8_t> good = zyl::Serialise(sample_model());
  std::mt19937 rng(20261215);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  int runs = 0, accepted = 0;
  while (std::chrono::steady_clock::now() < deadline && runs < 200000) {
    std::vector<uint8_t> b = good;
    int edits = 1 + static_cast<int>(rng() % 4);
    // Makes one to four edits. A cut at 0 empties the buffer, and the loop must then stop because
    // rng() % b.size() would divide by zero.
    for (int k = 0; k < edits && !b.empty(); ++k) {
      std::size_t at = rng() % b.size();
      switch (rng() % 5) {
        case 0: b[at] ^= static_cast<uint8_t>(1u << (rng() % 8)); break;
        case 1: b[at] = static_cast<uint8_t>(rng()); break;
        case 2: b.resize(at); break;
        case 3: b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), static_cast<uint8_t>(rng())); break;
        // Four bytes of 0xFF can turn a count into a huge one, which a single changed byte seldom
        // does.
        case 4: for (std::size_t i = at; i < b.size() && i < at + 4; ++i) b[i] = 0xFF; break;
      }
    }
    zyl::Model out;
    int32_t st = zyl::Parse(b.data(), b.size(), out);
    // Some edits, such as a flipped bit in a coordinate, still leave a valid file. Such a model
    // has to survive being written and parsed again.
    if (st == 0) {
      ++accepted;
      zyl::Model again;
      std::vector<uint8_t> w = zyl::Serialise(out);
      ASSERT_EQ(zyl::Parse(w.data(), w.size(), again), 0);
    } else {
      ASSERT_TRUE(out.elements.empty());
    }
    ++runs;
  }
  // Guards against a loop that hardly ran; the next check demands at least one refusal.
  EXPECT_GT(runs, 100);
  EXPECT_LT(accepted, runs);
}

// The calls of the import road over a file written by the export road.
TEST(ZydRoads, ExportedModelIsWalkedByViewAndElement) {
  std::string path = temp_path("roads");
  Zylapi api;
  api.Init();
  int32_t status = -1;
  api.StartM(1, 1, path.c_str(), &status);
  ASSERT_EQ(status, 0);
  double upi = 25.4;
  api.Chunit(&upi);
  // Identity rotation followed by the origin 10, 20, 0. The same origin opens vr, and GetPax has
  // to return it after the file has been read.
  double matrix[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 10, 20, 0};
  double vr[6] = {10, 20, 1, 0, 1, 0};
  ZylElmPtr view{};
  api.StartV("V1", matrix, vr, &view, &status);
  ASSERT_EQ(status, 0);
  api.ActivV(&view);
  // The type 2 and the colour 4 given here are what ElmTyp and ElmCol must report on the reading
  // side.
  int32_t header[8] = {2, 0, 0, 3, 1, 4, 0, 0};
  int32_t count = 4, word = 0;
  double reals[4] = {0, 0, 30, 40};
  ZylElmPtr line{};
  api.Stoelm(header, &count, reals, &word, &line, &status);
  ASSERT_EQ(status, 0);
  VexioString vtext;
  // The line feed 0x000A in the middle comes back from the file as 0xF700, which the comparison
  // after BrkTxt expects.
  const uint16_t units[] = {'H', 0x000A, 'i'};
  vtext.ConvertToUniCode(3, units);
  int32_t mode = 0, type[2] = {1002, 0};
  double origin[2] = {1, 2};
  TextData td{};
  td.ChrHeight = 2.5f;
  ZylElmPtr text{};
  api.MakTxt(&mode, type, origin, &td, &word, &vtext, &text, &status);
  ASSERT_EQ(status, 0);
  int32_t o0 = 0, o1 = 1, o2 = 1;
  api.WrmFil(&o0, &o1, &o2, path.c_str(), &status);
  ASSERT_EQ(status, 0);

  // A second object, initialised anew, so that what it finds comes from the file and not from the
  // model just built.
  Zylapi reader;
  reader.Init();
  char name[31] = "                              ";
  reader.RdMFil(17339, 0, name, path.c_str(), &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(reader.CurUPI(), 25.4);
  int32_t w = 0, depth = -99;
  // This push opens the walk over views. The later one with 0xFFFF0001 opens the walk over the
  // elements of the view reached, on top of it, so the two have to be popped in reverse order.
  reader.PshTrv(0, &w, static_cast<int32_t>(0xFFFF0201u), 0, &depth, &status);
  ASSERT_EQ(status, 0);
  // A second member of 0 stands before the first view. NextVw gets the same variable as start and
  // result, so each call moves it on, and it returns 0 at the end.
  ZylElmPtr v{1, 0};
  ASSERT_NE(reader.NextVw(&v, &v), 0);
  char vname[5] = {};
  // An assignment yields the variable itself, so this passes the address of o0 after setting it to
  // 2.
  reader.VwID(&(o0 = 2), vname, &v, &status);
  EXPECT_STREQ(vname, "V1");
  TRNAXIS axis{};
  reader.GetPax(&v, &axis);
  EXPECT_EQ(axis.x, 10);
  EXPECT_EQ(axis.y, 20);
  reader.PshTrv(0, &w, static_cast<int32_t>(0xFFFF0001u), 0, &depth, &status);
  ASSERT_EQ(status, 0);
  std::vector<int32_t> types;
  ZylElmPtr e{1, 0};
  while (reader.NextE(&e, &e)) {
    int32_t t = 0, st = 0;
    reader.ElmTyp(&e, &t, &st);
    types.push_back(t);
    if (t == 1002) {
      ZylString s;
      double org[2] = {};
      TextData got{};
      int32_t found = 0, ints[4] = {};
      reader.BrkTxt(0, &e, ints, org, &got, &found, &s, &status);
      ASSERT_EQ(status, 0);
      EXPECT_EQ(found, 1);
      EXPECT_EQ(s.GetKovUnicodeString(), (std::u16string{u'H', 0xF700, u'i'}));
      EXPECT_EQ(got.ChrHeight, 2.5f);
    } else {
      double x1, y1, x2, y2;
      reader.EndPts(&e, &x1, &y1, &x2, &y2, &status);
      EXPECT_EQ(x2, 30);
      EXPECT_EQ(reader.ElmCol(&e), 4);
    }
  }
  // The walk yields the elements in the order they were made, without the view itself.
  EXPECT_EQ(types, (std::vector<int32_t>{2, 1002}));
  // Closes the element walk, so the NextVw after it continues with the views and finds none after
  // V1.
  reader.PopTrv(&status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(reader.NextVw(&v, &v), 0);
  reader.PopTrv(&status);
  // Two pushes were made and this is the third pop, so it has to fail.
  reader.PopTrv(&status);
  EXPECT_NE(status, 0);
  std::remove(path.c_str());
  Zylapi::CurAPI = nullptr;
}

TEST(ZydRoads, LegacyTextsLongerThanTheBufferAreCut) {
  zyl::Reset();
  zyl::AddView(zyl::kTypeMainView, u"V", {0, 0, 1, 0, 1});
  zyl::Element layer;
  layer.text.assign(1000, u'x');
  ZylElmPtr id = zyl::Add(layer);
  Zylapi api;
  ZylString s;
  int32_t status = -1;
  api.UGtNam(&id, &s, &status);
  // Cutting the text is no error: status is 0, and the caller gets the first 256 of the 1000
  // units.
  EXPECT_EQ(status, 0);
  EXPECT_EQ(s.GetKovUnicodeString().size(), 256u);
  EXPECT_EQ(s.GetLength(), 256);
  // The unit after the last one kept is the terminating zero, inside the buffer.
  const unsigned char* b = reinterpret_cast<const unsigned char*>(s.GetUCSTRING());
  EXPECT_EQ(b[2 * (kZylTextUnits - 1)], 0);
  // Each unit is stored high byte first, so x (0x0078) is the bytes 0x00 and 0x78 and the letter
  // sits at the odd offset.
  EXPECT_EQ(b[2 * (kZylTextUnits - 2) + 1], 'x');
  zyl::Reset();
}

}  // namespace

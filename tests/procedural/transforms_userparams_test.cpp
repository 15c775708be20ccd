// User-parameter elements: their records in the user database, the
// interface routines on their entries, the correction of a mirrored one,
// and the links kept right when they are copied or moved.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kov/gmacer.h"
#include "kov/lxsyscomd.h"
#include "cdbmoves.h"
#include "cdbtable.h"
#include "kovcdbentity.h"
#include "kovfixtures.h"
#include "kovlxsystem.h"
#include "kovtransforms.h"
#include "kovudbbase.h"
#include "kovvexiowob.h"
#include "poolcount.h"
#include "tracehook.h"

using kov::fx::Model;
using kov::fx::Rec;
using kov::fx::Son;
using kov::fx::verify;

namespace {

// One entry of a record: keys, value type, kind (1 value, -n references)
// and its data words (each word given as raw 8 bytes).
struct Entry {
  int32_t first, second, type, kind;
  std::vector<double> data;
};

double halves(int32_t lo, int32_t hi) {
  double w = 0.0;
  std::memcpy(&w, &lo, 4);
  std::memcpy(reinterpret_cast<unsigned char*>(&w) + 4, &hi, 4);
  return w;
}
double integer_word(int32_t v) { return halves(v, 0); }

std::vector<double> record_of(const std::vector<Entry>& entries) {
  std::vector<double> r = {integer_word(1), integer_word(7), 0.0, integer_word(static_cast<int32_t>(entries.size()))};
  for (const Entry& e : entries) {
    r.push_back(halves(e.first, e.second));
    r.push_back(halves(e.type, e.kind));
    r.push_back(halves(static_cast<int32_t>(e.data.size()), 0));
    r.insert(r.end(), e.data.begin(), e.data.end());
  }
  return r;
}

Entry integer_entry(int32_t first, int32_t second, int32_t value) { return {first, second, 2, 1, {integer_word(value)}}; }

void store_record(int32_t id, const std::vector<double>& words) {
  const int32_t ws = 0, one = 1, bytes = static_cast<int32_t>(8 * words.size());
  int32_t subject = 0, status = 0;
  ASSERT_EQ(gmbcop(&ws, &id, &one, &subject, &bytes, words.data(), &status), 0);
}

std::vector<double> stored_record(int32_t id) {
  const int32_t ws = 0, one = 1, zero = 0;
  int32_t bytes = 0, status = 0;
  gmbadr(&ws, &id, &one, &zero, &bytes, nullptr, &status);
  std::vector<double> words(static_cast<std::size_t>(bytes / 8));
  gmbadr(&ws, &id, &one, &one, &bytes, words.data(), &status);
  return words;
}
// The record's bytes (its words are not all reals).
std::vector<unsigned char> stored_bytes(int32_t id) {
  const std::vector<double> w = stored_record(id);
  std::vector<unsigned char> out(8 * w.size());
  if (!w.empty()) std::memcpy(out.data(), w.data(), out.size());
  return out;
}

// A model with a clean user database and application context, and a
// subject element carrying the application record that changes select.
struct UserModel : Model {
  int32_t subject = 0;
  UserModel() {
    kov::udb::reset();
    kov::wob::reset();
    kov::cdb::set_product_kind(0);
    subject = element(300, 0, {Rec{16384, {halves(41, 42), 0.0, 0.0, 5.0}}});
    kov::udb::set_subject(id(subject));
  }
  // A user-parameter element with these sons and record.
  int32_t user(const std::vector<Entry>& entries, std::initializer_list<Son> sons = {}) {
    const int32_t e = tree(137, 0, sons, {Rec{2, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}}});
    store_record(id(e), record_of(entries));
    return e;
  }
};

int32_t read_int(int32_t id, int32_t first, int32_t second, int32_t* status) {
  const int32_t ws = 0;
  unsigned char buffer[32] = {};
  girpbp(&ws, &id, &first, &second, buffer, status);
  int32_t v = 0;
  std::memcpy(&v, buffer, 4);
  return v;
}

std::vector<int32_t> stack_entries(int32_t stack) {
  int32_t length = 0, count = 0, status = 0;
  gusinf(&stack, &length, &count, &status);
  std::vector<int32_t> out;
  for (int32_t k = 1; k <= count; ++k) {
    int32_t v = 0;
    gusrea(&stack, &k, &v, &status);
    out.push_back(v);
  }
  return out;
}

// ------------------------------------------------------------ records

TEST(UserRecords, EntriesAreFoundByTheirKeysReadWrittenAndListed) {
  UserModel m;
  const int32_t a = m.point({0, 0, 0}), b = m.point({1, 0, 0}), c = m.point({2, 0, 0});
  const double three[3] = {1.5, -2.5, 4.0};
  const int32_t e = m.user({integer_entry(1, 7, 3), integer_entry(1, 4, -1), integer_entry(2, 9, 5),
                            {3, 1, 4, 1, {three[0], three[1], three[2]}},
                            {8, 1, 2, -1, {integer_word(2)}},
                            {8, 2, 2, -2, {integer_word(3), integer_word(1)}}},
                           {{a}, {b}, {c}});
  const int32_t id = m.id(e), ws = 0;
  const int32_t pools[2] = {kov::test::pool_blocks(0), kov::test::pool_blocks(1)};
  int32_t status = -1;

  // Keys under a first key, in record order.
  int32_t stack = 0;
  const int32_t one = 1;
  EXPECT_EQ(girpky(&ws, &id, &one, &stack, &status), 0);
  EXPECT_EQ(stack_entries(stack), (std::vector<int32_t>{7, 4}));
  gusend(&stack, &status);

  // Three reals written and read back in three consecutive words.
  const double moved[3] = {7.0, 8.0, -9.0};
  const int32_t g3 = 3, k1 = 1;
  EXPECT_EQ(gicpmp(&ws, &id, &g3, &k1, moved, &status), 0);
  EXPECT_EQ(status, 0);
  double back[4] = {0, 0, 0, 99};
  EXPECT_EQ(girpbp(&ws, &id, &g3, &k1, back, &status), 0);
  EXPECT_EQ((std::vector<double>(back, back + 4)), (std::vector<double>{7.0, 8.0, -9.0, 99}));
  const std::vector<double> after = stored_record(id);
  EXPECT_EQ((std::vector<double>(after.begin() + 19, after.begin() + 22)), (std::vector<double>{7.0, 8.0, -9.0}));

  // References: one son's identifier, or a stack of them.
  const int32_t g8 = 8, k2 = 2;
  EXPECT_EQ(read_int(id, 8, 1, &status), m.id(b));
  int32_t refs = 0;
  EXPECT_EQ(girpbp(&ws, &id, &g8, &k2, &refs, &status), 0);
  EXPECT_EQ(stack_entries(refs), (std::vector<int32_t>{m.id(c), m.id(a)}));
  gusend(&refs, &status);

  EXPECT_EQ(kov::test::pool_blocks(0), pools[0]);
  EXPECT_EQ(kov::test::pool_blocks(1), pools[1]);
  EXPECT_TRUE(verify().empty());
}

TEST(UserRecords, RefusalsKeepTheRecordAndGiveTheirParameters) {
  UserModel m;
  const int32_t a = m.point({0, 0, 0}), b = m.point({1, 0, 0});
  const int32_t e = m.user({integer_entry(1, 1, 3), {8, 1, 2, -1, {integer_word(3)}}}, {{a}, {b}});
  const int32_t empty = m.user({});
  const int32_t id = m.id(e), ws = 0;
  const std::vector<unsigned char> before = stored_bytes(id);
  int32_t status = 0;

  struct Case {
    const char* what;
    int32_t id, first, second, status;
    std::vector<int32_t> params;
  };
  const std::vector<Case> reads = {
      {"no entry with the keys", id, 1, 2, 2554, {1, 2, id}},
      {"an empty record has no entry", m.id(empty), 0, 1, 2554, {0, 1, m.id(empty)}},
      {"a reference beyond the sons", id, 8, 1, 2551, {}},
      {"not a user-parameter element", m.id(a), 1, 1, 27, {m.id(a), 1, 0}},
  };
  for (const Case& c : reads) {
    read_int(c.id, c.first, c.second, &status);
    EXPECT_EQ(status, c.status) << c.what;
    if (!c.params.empty()) {
      ASSERT_EQ(kov::gm::get(kov::gm::kIntCount), static_cast<int32_t>(c.params.size())) << c.what;
      for (std::size_t k = 0; k < c.params.size(); ++k)
        EXPECT_EQ(kov::gm::get(kov::gm::kIntFirst + static_cast<int>(k)), c.params[k]) << c.what;
    }
  }

  // A reference entry is no value entry: 2555 with the keys.
  const int32_t g8 = 8, k1 = 1, value = 5;
  EXPECT_EQ(gicpmp(&ws, &id, &g8, &k1, &value, &status), 1);
  EXPECT_EQ(status, 2555);
  EXPECT_EQ(kov::gm::get(kov::gm::kIntCount), 2);
  EXPECT_EQ(stored_bytes(id), before);
  // An identifier that names no element any more: 6.
  int32_t gone = m.id(b), be = b, scratch = 0;
  mbueff(&be, &scratch);
  const int32_t g1 = 1;
  EXPECT_EQ(gicpmp(&ws, &gone, &g1, &k1, &value, &status), 1);
  EXPECT_EQ(status, 6);
  // The conversion's found flag decides, also for an element still held.
  m.answers().access = 0;
  EXPECT_EQ(gicpmp(&ws, &id, &g1, &k1, &value, &status), 1);
  m.answers().access = 1;
  EXPECT_EQ(status, 6);
  EXPECT_EQ(kov::gm::get(kov::gm::kIntCount), 1);
  EXPECT_EQ(kov::gm::get(kov::gm::kIntFirst), id);
  EXPECT_EQ(stored_bytes(id), before);

  // No keys under a first key: handle 0, status 0, no table left.
  const int32_t tables = kov::test::pool_blocks(1);
  int32_t stack = -1;
  const int32_t g5 = 5;
  EXPECT_EQ(girpky(&ws, &id, &g5, &stack, &status), 0);
  EXPECT_EQ(stack, 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(kov::test::pool_blocks(1), tables);
  EXPECT_TRUE(verify().empty());
}

TEST(UserRecords, AnEntryRunningPastTheRecordOrAKeyListedTwiceIsRefused) {
  UserModel m;
  const int32_t ws = 0;
  int32_t status = 0;
  // The second entry claims more data than the record holds: its value
  // cannot be read, but its keys and counts lie within the record, so the
  // listing of the keys names it.
  std::vector<double> words = record_of({integer_entry(1, 1, 3), integer_entry(1, 2, 4)});
  words[10] = halves(40, 0);
  const int32_t e = m.user({});
  const int32_t id = m.id(e);
  store_record(id, words);
  int32_t stack = 0;
  const int32_t one = 1;
  EXPECT_EQ(girpky(&ws, &id, &one, &stack, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(stack_entries(stack), (std::vector<int32_t>{1, 2}));
  gusend(&stack, &status);
  read_int(id, 1, 2, &status);
  EXPECT_EQ(status, 2551);

  // An entry whose first word or first three words the record does not
  // hold ends the listing with 100, its step traced.
  struct Walk {
    const char* what;
    int32_t counts;  // the data count written into the first entry
    int32_t step;
  };
  const Walk walks[] = {
      {"the next entry's counts past the end", 4, 7},
      {"the next entry past the end", 6, 5},
      {"a count that walks back before the entries", -20, 5},
  };
  for (const Walk& w : walks) {
    std::vector<double> r = record_of({integer_entry(1, 1, 3), integer_entry(1, 2, 4), integer_entry(1, 3, 5)});
    r.resize(13);  // the third entry's first word is the record's last
    r[6] = halves(w.counts, 0);
    store_record(id, r);
    kov::test::traces().clear();
    stack = -1;
    EXPECT_EQ(pureky(&ws, &id, &one, &stack, &status), 1) << w.what;
    EXPECT_EQ(status, 100) << w.what;
    EXPECT_EQ(stack, 0) << w.what;
    EXPECT_TRUE(kov::test::traced(1000 * w.step + 100, "PUREKY;")) << w.what << kov::test::trace_dump();
  }

  const int32_t twice = m.user({integer_entry(1, 1, 3), integer_entry(1, 1, 4)});
  const int32_t tid = m.id(twice);
  EXPECT_EQ(pureky(&ws, &tid, &one, &stack, &status), 1);
  EXPECT_EQ(status, 27);
  EXPECT_EQ(stack, 0);
  EXPECT_TRUE(verify().empty());
}

TEST(UserRecords, AChangeSetsTheApplicationContextAndGivesTheCallersBack) {
  UserModel m;
  const int32_t e = m.user({integer_entry(1, 1, 3)});
  const int32_t id = m.id(e), ws = 0, first = 1, second = 1, value = 9;
  int32_t status = 0;
  // The caller's own context, which the change must give back.
  int32_t mine[3] = {5, 6, 7}, none = 0;
  const int32_t restore = 1;
  wobmaj(&restore, mine, nullptr, &none, &status);
  EXPECT_EQ(gicpmp(&ws, &id, &first, &second, &value, &status), 0);
  EXPECT_EQ(kov::wob::settings(), 1) << "set from the subject's application record";
  int32_t flag = 0, v1 = 0, v2 = 0;
  kov::wob::current(&flag, &v1, &v2);
  EXPECT_EQ((std::vector<int32_t>{flag, v1, v2}), (std::vector<int32_t>{5, 6, 7}));
  EXPECT_EQ(read_int(id, 1, 1, &status), 9);

  // A product kind without an application record kind: 21 from the
  // opening, seen as 2551; the record is not changed.
  kov::cdb::set_product_kind(7);
  const int32_t other = 4;
  EXPECT_EQ(gicpmp(&ws, &id, &first, &second, &other, &status), 1);
  EXPECT_EQ(status, 2551);
  EXPECT_EQ(read_int(id, 1, 1, &status), 9);
  kov::cdb::set_product_kind(0);
  EXPECT_TRUE(verify().empty());
}

// ------------------------------------------------------------ mirroring

std::vector<Entry> signed_groups(int32_t kind, int32_t variant) {
  std::vector<Entry> out = {integer_entry(0, 1, kind), integer_entry(0, 2, variant)};
  for (int32_t g : {1, 2, 3, 4, 6, 15}) {
    out.push_back(integer_entry(g, 1, 0));
    out.push_back(integer_entry(g, 2, 0));
    out.push_back(integer_entry(g + 50, 1, g));
    out.push_back(integer_entry(g + 50, 2, 0));  // a zero sign stays zero
  }
  out.push_back(integer_entry(1, 3, 0));          // a key without a sign is passed over
  out.push_back({51, 4, 1, 1, {integer_word(0xFF)}});  // a one-byte sign outside any group key
  return out;
}

TEST(Mirroring, SignsAreNegatedAndTwoCasesExchangeTheirParameters) {
  struct Case {
    int32_t kind, variant;
    bool group15, exchanged;
  };
  for (const Case& c : {Case{3, 0, true, false}, Case{2, 10, false, true}, Case{6, 1, true, true}}) {
    UserModel m;
    const int32_t a = m.point({0, 0, 0}), b = m.point({1, 0, 0});
    std::vector<Entry> entries = signed_groups(c.kind, c.variant);
    // Group 8 lists keys 1 and 2: reference entries naming sons 1 and 2.
    entries.push_back({8, 1, 2, -1, {integer_word(1)}});
    entries.push_back({8, 2, 2, -1, {integer_word(2)}});
    const int32_t e = m.user(entries, {{a}, {b}});
    int32_t status = 0;
    EXPECT_EQ(s2trinv(&e, &status), 0) << c.kind;
    EXPECT_EQ(status, 0) << c.kind;
    const int32_t id = m.id(e);
    for (int32_t g : {1, 2, 3, 4, 6, 15}) {
      const int32_t expected = g == 15 && !c.group15 ? g : -g;
      EXPECT_EQ(read_int(id, g + 50, 1, &status), expected) << c.kind << " group " << g;
      EXPECT_EQ(read_int(id, g + 50, 2, &status), 0) << c.kind << " group " << g;
    }
    EXPECT_EQ(read_int(id, 51, 4, &status), 0xFF) << "not a key of group 1";
    int32_t s1 = 0, s2 = 0;
    const int32_t p1 = 1, p2 = 2, zero = 0;
    lecpar(&e, &p1, &s1, &zero);
    lecpar(&e, &p2, &s2, &zero);
    EXPECT_EQ(s1, c.exchanged ? b : a) << c.kind;
    EXPECT_EQ(s2, c.exchanged ? a : b) << c.kind;
    EXPECT_TRUE(verify().empty());
  }
}

TEST(Mirroring, AnElementOfTheOtherKindStaysAndAnUnknownCaseIsRefused) {
  UserModel m;
  const int32_t other = m.user({integer_entry(0, 1, -1), integer_entry(0, 2, 0), integer_entry(51, 1, 4),
                                integer_entry(1, 1, 0)});
  int32_t status = -1;
  EXPECT_EQ(s2trinv(&other, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(read_int(m.id(other), 51, 1, &status), 4);
  const int32_t unknown = m.user({integer_entry(0, 1, 9), integer_entry(0, 2, 0)});
  EXPECT_EQ(s2trinv(&unknown, &status), 1);
  EXPECT_EQ(status, 4186);
  // Three references under group 8 cannot be exchanged.
  const int32_t three = m.user({integer_entry(8, 1, 0), integer_entry(8, 2, 0), integer_entry(8, 3, 0)});
  const int32_t ws = 0, tid = m.id(three);
  EXPECT_EQ(s2trang(&ws, &tid, &status), 1);
  EXPECT_EQ(status, 36);
  EXPECT_TRUE(verify().empty());
}

// ------------------------------------------------------------ links

// A surface whose parameter is a user-parameter element, with the
// element's links made and holding.
struct Linked {
  int32_t user = 0, surface = 0;
};
Linked linked_surface(UserModel& m, const std::vector<Entry>& entries = {integer_entry(0, 1, 3)}) {
  Linked l;
  l.user = m.user(entries);
  l.surface = m.tree(5, 0, {{l.user}}, {Rec{2, std::vector<double>(20, 0.0)}});
  const int32_t ws = 0, uid = m.id(l.user), sid = m.id(l.surface);
  int32_t mode = -1, status = 0;
  EXPECT_EQ(puaruw(&ws, &uid, &sid, &mode, &status), 0);
  EXPECT_EQ(mode, 0);
  return l;
}

int32_t mode_of(int32_t id) {
  const int32_t ws = 0;
  int32_t mode = -1, status = 0;
  puajuw(&ws, &id, &mode, &status);
  return mode;
}

TEST(UserLinks, RepairMakesBothLinksAndTheModeFollowsTheirStates) {
  UserModel m;
  const Linked l = linked_surface(m);
  const int32_t uid = m.id(l.user), sid = m.id(l.surface), ws = 0;
  int32_t target = 0, status = 0;
  const int32_t self = 1, surface = 2;
  puleuw(&ws, &self, &uid, &target, &status);
  EXPECT_EQ(target, uid);
  puleuw(&ws, &surface, &uid, &target, &status);
  EXPECT_EQ(target, sid);
  // A link made anew does not hold until refreshed.
  int32_t subject = 0;
  const int32_t one = 1;
  gmblcr(&ws, &uid, &sid, "UWLSU   ", &one, &subject, &status, 8);
  EXPECT_EQ(mode_of(uid), 1);
  gmblcr(&ws, &uid, &uid, "UWLFC   ", &one, &subject, &status, 8);
  EXPECT_EQ(mode_of(uid), 3);
  gmblde(&ws, &uid, "UWLSU   ", &one, &subject, &status, 8);
  EXPECT_EQ(mode_of(uid), 3) << "no surface link counts as not holding";
  // A numbered element is not repaired: mode 3, status 0.
  const int32_t numbered = m.user({});
  const int32_t nid = m.id(numbered), flag = 4;
  numflg(&numbered, &flag);
  int32_t mode = -1;
  EXPECT_EQ(puaruw(&ws, &nid, &sid, &mode, &status), 0);
  EXPECT_EQ(mode, 3);
  EXPECT_EQ(mode_of(nid), 3);
  EXPECT_TRUE(verify().empty());
}

TEST(UserLinks, TheMovesRefreshTheLinksOfWhatMoved) {
  struct Case {
    const char* what;
    bool surface_moves, user_moves;
    int32_t self_refreshes, surface_refreshes;
  };
  for (const Case& c : {Case{"both", true, true, 1, 1}, Case{"only the element", false, true, 0, 0},
                        Case{"only the surface", true, false, 1, 0}}) {
    UserModel m;
    const Linked l = linked_surface(m);
    const int32_t uid = m.id(l.user), sid = m.id(l.surface);
    const int32_t self0 = kov::udb::refreshes(uid, uid), surf0 = kov::udb::refreshes(uid, sid);
    int32_t pairs[5] = {0, 0, 0, 0, 4}, status = 0;
    const int32_t t5 = 5, t137 = 137;
    if (c.surface_moves) {
      ASSERT_EQ(putra1(&l.surface, &t5, data, pairs, &status), 0) << c.what;
    }
    if (c.user_moves) {
      ASSERT_EQ(putra1(&l.user, &t137, data, pairs, &status), 0) << c.what;
    }
    EXPECT_EQ(pairs[3], 1) << c.what << ": one row for the pair";
    if (c.surface_moves) putra2(&l.surface, &t5, data, pairs, &status);
    if (c.user_moves) putra2(&l.user, &t137, data, pairs, &status);
    EXPECT_EQ(putra3(data, pairs, &status), 0) << c.what;
    EXPECT_EQ(kov::udb::refreshes(uid, uid) - self0, c.self_refreshes) << c.what;
    EXPECT_EQ(kov::udb::refreshes(uid, sid) - surf0, c.surface_refreshes) << c.what;
    detes(&pairs[0]);
  }
  // A surface without a user-parameter element adds no row.
  UserModel m;
  const int32_t bare = m.tree(5, 0, {}, {Rec{2, std::vector<double>(20, 0.0)}});
  int32_t pairs[5] = {0, 0, 0, 0, 4}, status = 0;
  const int32_t t5 = 5, t8 = 8;
  EXPECT_EQ(putra1(&bare, &t5, data, pairs, &status), 0);
  EXPECT_EQ(pairs[3], 0);
  EXPECT_EQ(putra1(&bare, &t8, data, pairs, &status), 1);
  EXPECT_EQ(status, 27);
  detes(&pairs[0]);
  EXPECT_TRUE(verify().empty());
}

// Moved in place with the other elements, a user-parameter element's
// matrix is composed with the move once, and a mirror turns its signs.
TEST(UserMoves, AUserParameterElementMovedInPlaceTakesTheMatrixOnceAndAMirrorTurnsItsSigns) {
  struct Case {
    const char* what;
    double m[12];
    bool mirrored;
  };
  const Case cases[] = {
      {"a quarter turn about z, then up 5", {0, 1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 5}, false},
      {"x -> 4 - x", {-1, 0, 0, 0, 1, 0, 0, 0, 1, 4, 0, 0}, true},
  };
  for (const Case& c : cases) {
    UserModel m;
    const Linked l = linked_surface(m, signed_groups(3, 0));
    const int32_t count = 1;
    int32_t status = -1;
    EXPECT_EQ(dupob3(&l.user, &count, c.m, &status), 0) << c.what << " " << status;
    EXPECT_EQ(status, 0) << c.what;
    const double* r = m.record(l.user, 2);
    for (int k = 0; k < 12; ++k) EXPECT_DOUBLE_EQ(r[k], c.m[k]) << c.what << ": the identity it held, moved once";
    for (int32_t g : {1, 2, 3, 4, 6, 15})
      EXPECT_EQ(read_int(m.id(l.user), g + 50, 1, &status), c.mirrored ? -g : g) << c.what << " group " << g;
    EXPECT_TRUE(verify().empty()) << c.what;
  }
}

TEST(UserLinks, ACopyTakesItsLinksFromItsSource) {
  UserModel m;
  const Linked l = linked_surface(m);
  const int32_t copy = m.user({});
  const int32_t copy_surface = m.tree(5, 0, {{copy}}, {Rec{2, std::vector<double>(20, 0.0)}});
  int32_t status = -1;
  EXPECT_EQ(pudupt(&l.user, &copy, &status), 0);
  EXPECT_EQ(status, 0);
  const int32_t cid = m.id(copy), ws = 0, self = 1, surface = 2;
  int32_t target = 0;
  puleuw(&ws, &self, &cid, &target, &status);
  EXPECT_EQ(target, cid);
  puleuw(&ws, &surface, &cid, &target, &status);
  EXPECT_EQ(target, m.id(copy_surface));
  EXPECT_EQ(mode_of(cid), 1) << "the self link refreshed, the surface link made anew";

  // A source without a surface link gives its copy only the self link.
  const int32_t uid = m.id(l.user), one = 1;
  int32_t subject = 0;
  gmblde(&ws, &uid, "UWLSU   ", &one, &subject, &status, 8);
  const int32_t second = m.user({});
  m.tree(5, 0, {{second}}, {Rec{2, std::vector<double>(20, 0.0)}});
  EXPECT_EQ(pudupt(&l.user, &second, &status), 0);
  const int32_t sid2 = m.id(second);
  puleuw(&ws, &surface, &sid2, &target, &status);
  EXPECT_EQ(target, 0);
  puleuw(&ws, &self, &sid2, &target, &status);
  EXPECT_EQ(target, sid2);

  // A copy lying on two surfaces cannot take the links: 100.
  const int32_t shared = m.user({});
  m.tree(5, 0, {{shared}}, {Rec{2, std::vector<double>(20, 0.0)}});
  m.tree(5, 0, {{shared}}, {Rec{2, std::vector<double>(20, 0.0)}});
  const int32_t tables = kov::test::pool_blocks(1);
  EXPECT_EQ(pudupt(&l.user, &shared, &status), 1);
  EXPECT_EQ(status, 100);
  EXPECT_EQ(kov::test::pool_blocks(1), tables);
  EXPECT_TRUE(verify().empty());
}

// The repair of an element that is gone fails at its first step (2, the
// element's number) with 2557 and the number's 107 in the error word; a
// copy whose links cannot be made is traced by the list's routine under its
// own name.
TEST(UserLinks, FailuresAreTracedWithTheirStepAndName) {
  UserModel m;
  const int32_t gone = m.user({});
  const Linked l = linked_surface(m);
  const int32_t ws = 0, gid = m.id(gone), sid = m.id(l.surface);
  int32_t scratch = 0, mode = -1, status = 0;
  int32_t g = gone;
  mbueff(&g, &scratch);
  kov::test::traces().clear();
  EXPECT_EQ(puaruw(&ws, &gid, &sid, &mode, &status), 1);
  EXPECT_EQ(status, 2557);
  EXPECT_EQ(mode, 3);
  EXPECT_EQ(kov::gm::get(kov::gm::kErrorWord), 107);
  EXPECT_TRUE(kov::test::traced(2, "GCWPR2  ;")) << kov::test::trace_dump();

  const int32_t shared = m.user({});
  m.tree(5, 0, {{shared}}, {Rec{2, std::vector<double>(20, 0.0)}});
  m.tree(5, 0, {{shared}}, {Rec{2, std::vector<double>(20, 0.0)}});
  const int32_t one = 1;
  kov::test::traces().clear();
  EXPECT_EQ(pudupf(&l.user, &shared, &one, &status), 1);
  EXPECT_EQ(status, 27);
  EXPECT_TRUE(kov::test::traced(1027, "PUDUPF;")) << kov::test::trace_dump();
  EXPECT_TRUE(verify().empty());
}

}  // namespace

// Import nodes and small per-kind node helpers: the evaluation of an import
// node through its reference lookup, the son counts of import and
// transformation nodes, and the completion of an offset node's data record
// after its generation.
#include <array>
#include <cstring>
#include <vector>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kovcdbentity.h"
#include "kovevaluation.h"
#include "kovgeneration.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovmaths_tables.h"
#include "kovpending.h"
#include "kovtopology.h"
#include "kovsolidtree.h"
#include "records_layout.h"
#include "tablewords.h"

namespace {

using namespace kov::st;

// Rebuilds an imported solid inside a result element and keeps the import node's own records in
// step with it, beside two son counters and a fix-up for offset nodes. soevim turns identifiers
// into element numbers, asks sol245 for the solid and hands over to import_solid, which copies the
// blocks, gathers one record per face and then writes the description, the face count and the
// date. Those steps build on one another, so their order matters. Failures travel in the status:
// soevim, import_solid and the son counters return 0 even then, so callers must read it.
constexpr int32_t kSkin = 13;
constexpr int32_t kOffsetDataWords = 5;
constexpr int32_t kOffsetCountWord = 3, kOffsetModeHalf = 3, kOffsetCountHalf = 4;

// The son count of a node as its count record gives it; a failure is traced
// as status + 1000 under the routine's name.
int32_t son_count(const int32_t* node, int32_t* count, int32_t* status, const char* name) {
  *status = 0;
  // Either a nonzero result or a nonzero status counts as failure. Only the traced number gets the
  // 1000 added; the caller sees the plain status.
  if (soclc2(node, count, status) != 0 || *status != 0) {
    const int32_t diag = *status + 1000;
    bftier(&diag, name, 8);
  }
  return 0;
}

// A 32-bit value of a record (the 8-byte words counted from 1, the
// 32-bit halves from 1 within a word).
int32_t int_of(const double* record, int32_t word, int32_t h) {
  // memcpy avoids aliasing a double as an integer. Word 1, half 2 is byte offset 4; word 3, half 1
  // is byte offset 16.
  int32_t v = 0;
  std::memcpy(&v, reinterpret_cast<const unsigned char*>(record) + 8 * (word - 1) + 4 * (h - 1), 4);
  return v;
}
void set_int(double* record, int32_t word, int32_t h, int32_t v) {
  std::memcpy(reinterpret_cast<unsigned char*>(record) + 8 * (word - 1) + 4 * (h - 1), &v, 4);
}

constexpr int32_t kVolumeRecord = 2, kImportDescription = 196, kFaceCountRecord = 224;
constexpr int32_t kFirstFaceWord = 6, kKeyFactor = 33000, kJoinOptions = 28;
// Positions in the five-integer table descriptors (handle, index, capacity, count, kind). A handle
// of 0 means there is no table to free.
constexpr int kHandle = 0, kIndex = 1, kCount = 3;

// An import face record: the selector and join number of the face entry,
// the join number less the base, the key, the start and length of its
// construction-tree list and the base.
enum Field { kA, kB, kRelative, kKey, kStart, kLength, kBase, kFields };
using FaceRecord = std::array<int32_t, kFields>;

}  // namespace

int32_t sonsim(const int32_t* node, int32_t* count, int32_t* status) {
  return son_count(node, count, status, "SONSIM  ");
}

// The floor of 1 also applies after a failed count that left 0, so a count of 1 proves nothing
// until the status is checked.
int32_t sonstr(const int32_t* node, int32_t* count, int32_t* status) {
  son_count(node, count, status, "SONSTR  ");
  // A transformation node always stands for at least one son.
  if (*count == 0) *count = 1;
  return 0;
}

int32_t somdof(const int32_t* node, const int32_t* result, int32_t* status) {
  constexpr const char* kName = "SOMDOF; ";
  *status = 0;
  auto fail = [&](int32_t code, int32_t step) { return kov::solidtree::fail_at(status, code, step, kName); };
  int32_t words = 0;
  const double* data_record = kov::solidtree::node_data_record(node, &words);
  if (data_record == nullptr) return fail(202, 1);
  // The copy below has room for exactly five words and is written back whole, so another length is
  // refused before anything is read from it.
  if (words != kOffsetDataWords) return fail(202, 2);
  double copy[kOffsetDataWords];
  std::memcpy(copy, data_record, sizeof copy);
  int32_t address = 0, length = 0;
  if (adres1(result, &kPlacementRecord, &address, &length) != 0) return fail(202, 3);
  const int32_t faces = half(record_at(address), 1, 2);
  int32_t parameters = 0, profile = 0, st = 0;
  lecnpa(node, &parameters);
  // With exactly one parameter the profile is the node's first son. Otherwise it comes from
  // sot245, which is asked only once solext confirms the node's switched record; without that
  // record the status is 90.
  if (parameters == 1) {
    const int32_t first = 1;
    if (soclpa(node, &first, &profile, &st) != 0 || st != 0) return fail(st, 5);
  } else {
    int32_t id = 0, answer = 0;
    if (giurec(node, &id, &st) != 0) return fail(st, 9);
    if (solext(&id, &answer, &st) != 0) return fail(st, 7);
    if (answer == kov::kFalse) return fail(90, 8);
    const int32_t mode = 3;
    if (sot245(&mode, node, &profile, &st) != 0 || st != 0) return fail(st, 6);
  }
  int32_t type = 0, subtype = 0;
  lectyp(&profile, &type, &subtype);
  // Two faces are taken off for a plain profile, and two per parameter for a skin. A result of 10
  // faces gives 8 for a plain profile, but 4 for a skin of three parameters.
  int32_t count = faces - 2;
  if (type == kSkin) {
    int32_t profile_parameters = 0;
    lecnpa(&profile, &profile_parameters);
    count = faces - 2 * profile_parameters;
  }
  set_half(copy, kOffsetCountWord, kOffsetModeHalf, 2);
  set_half(copy, kOffsetCountWord, kOffsetCountHalf, count);
  const int32_t zero = 0;
  // The edits so far touched only the local copy; this call stores them, so an earlier failure
  // leaves the node's record as it was.
  if (moddes(node, &kDataRecord, &kOffsetDataWords, copy, &zero, &address, &st) != 0 || st != 0)
    return fail(st, 4);
  return 0;
}

int32_t soevim(const int32_t* node_id, const int32_t* unused, const int32_t* result_id, int32_t* status) {
  (void)unused;
  *status = 0;
  int32_t node = 0, result = 0, st = 0, answer = 0;
  // solext takes the identifier, while sol245 below takes the element number, hence both forms of
  // the node are kept. The comma expression makes the result 0 whatever fail_at returns.
  if (giucnz(result_id, &result, &st) != 0 || giucnz(node_id, &node, &st) != 0 || solext(node_id, &answer, &st) != 0 ||
      answer == kov::kFalse)
    return kov::solidtree::fail_at(status, 27, 1, "SOEVIM ;"), 0;
  int32_t solid = 0, mode = 0, pair[2] = {0, 0}, date[2] = {0, 0};
  // A solid of 0 is a failure even when the lookup reports status 0, so import_solid is not
  // entered without a solid.
  if (sol245(&node, &solid, &mode, pair, date, &st) != 0 || st != 0 || solid == 0)
    return kov::solidtree::fail_at(status, 517, 4, "SOEVIM ;"), 0;
  kov::solidtree::import_solid(node_id, &node, &result, &solid, &mode, pair, date, status);
  return 0;
}

int32_t kov::solidtree::import_solid(const int32_t* node_id, const int32_t* node_in, const int32_t* result,
                                     const int32_t* solid, const int32_t* mode, const int32_t* pair,
                                     const int32_t* date, int32_t* status) {
  constexpr const char* kName = "SOEVIM ;";
  *status = 0;
  int32_t node = *node_in, st = 0;
  std::vector<FaceRecord> records;
  std::vector<int32_t> lists;
  // The tree list of one face and the table of the description's records.
  int32_t list[5] = {0, 1, 0, 0, 2}, path[5] = {0, 1, 0, 0, 3}, described[5] = {0, 1, 0, 0, -28};
  bool bracket = false;
  // Common exit for success and failure: closes the sofmod bracket if one is open, frees the
  // tables still held, and records the error only for a nonzero code.
  auto leave = [&](int32_t code, int32_t step) {
    if (bracket) sogmod();
    for (int32_t* h : {&list[kHandle], &path[kHandle], &described[kHandle]})
      if (*h != 0) detes(h);
    if (code != 0) fail_at(status, code, step, kName);
    return 0;
  };
  // A call can fail through its result while its status is 0. The fallback keeps such a failure
  // from reaching leave as code 0, which means success.
  auto failed = [](int32_t code, int32_t fallback) { return code != 0 ? code : fallback; };

  int32_t version = 0;
  if (csgqaj(solid, &version, &st) != 0) return leave(failed(st, 27), 5);
  if (version != 1) return leave(314, 6);
  double placement[12] = {};
  int32_t placed = 0;
  const int32_t selector = 0;
  soclts(&node, &selector, &placed, placement, &st);
  if (st != 0) return leave(st, 2);

  const int32_t blocks = -1, minus_one = -1, zero = 0;
  int32_t current = 0;
  for (;;) {
    // Each pass opens a bracket around reading, copying and placing one block. The flag follows it
    // so that leave closes it exactly when it is open; the pass that finds the end breaks out with
    // it open, and it is closed after the loop.
    if (sofmod(&st) != 0 || st != 0) return leave(failed(st, 27), 18);
    bracket = true;
    int32_t next = 0, end = 0;
    if (sofrsa(solid, &blocks, &current, &next, &end, &st) != 0) return leave(failed(st, 27), 7);
    if (end == 1) break;
    int32_t copy = 0, answers[3] = {0, 0, 0}, copy_id = 0;
    if (dupels(&next, &minus_one, &copy, &st) != 0 || st != 0) return leave(failed(st, 27), 8);
    if (ytelfx(&copy, placement, &zero, &zero, answers, &st) != 0 || st != 0) return leave(failed(st, 27), 8);
    if (giurec(&copy, &copy_id, &st) != 0) return leave(failed(st, 27), 8);
    sogmod();
    bracket = false;
    if (sofrlx(result, &copy, &st) != 0 || st != 0) return leave(failed(st, 27), 3);

    int32_t address = 0, length = 0;
    if (adres1(&copy, &kVolumeRecord, &address, &length) != 0) return leave(186, 9);
    // The record is edited in this private copy and reaches the model only through moddes.
    std::vector<double> volume(kov::st::record_at(address), kov::st::record_at(address) + length);
    const int32_t groups = kov::st::half(volume.data(), 1, 1), n = kov::st::half(volume.data(), 1, 2);
    // The face entries follow the record's groups, each giving its length
    // in words in its first 16-bit value; an entry that leaves the record
    // or would not move on to the next is refused.
    std::vector<int32_t> entries;
    // With 2 groups the first entry is at word 12; a size of 4 there puts the next at word 16. The
    // minimum size of 2 guarantees the second word, which holds the selector and join number.
    for (int32_t w = kFirstFaceWord + 3 * groups, k = 0; k < n; ++k) {
      const int32_t size = w >= 1 && w + 1 <= length ? kov::st::half(volume.data(), w, 1) : 0;
      if (size < 2 || w + size - 1 > length) return leave(186, 9);
      entries.push_back(w);
      w += size;
    }
    int32_t data_words = 0;
    const double* data_record = node_data_record(&node, &data_words);
    if (data_record == nullptr) return leave(186, 9);
    int32_t visual = int_of(data_record, 1, 2), opaque = 0;
    velopq(&visual, &opaque);
    // Only an opaque node visual overrides the faces: its colour and opacity are merged into the
    // second 32-bit half of each entry's first word. Otherwise the copied faces keep their own.
    if (kov::is_true(opaque)) {
      int32_t colour = 0;
      velcol(&visual, &colour);
      for (int32_t w : entries) {
        int32_t word = int_of(volume.data(), w, 2);
        veecol(&colour, &word);
        veeopq(&opaque, &word);
        set_int(volume.data(), w, 2, word);
      }
      if (moddes(&copy, &kVolumeRecord, &length, volume.data(), &zero, &address, &st) != 0 || st != 0)
        return leave(failed(st, 186), 9);
    }
    const std::size_t first = records.size();
    // The key packs both numbers: selector 3 and join number 45 give 99045. Different pairs stay
    // distinct while the join number lies from 0 to 32999.
    for (int32_t w : entries) {
      const int32_t a = kov::st::half(volume.data(), w + 1, 1), b = kov::st::half(volume.data(), w + 1, 2);
      records.push_back(FaceRecord{a, b, 0, a * kKeyFactor + b, 0, 0, 0});
    }
    // Only this block's new records are looked up. Their tree lists are appended to the shared
    // list in record order, which the start positions computed later rely on. No record may be
    // added in this loop, as f refers into the vector.
    for (std::size_t r = first; r < records.size(); ++r) {
      FaceRecord& f = records[r];
      int32_t base = 0;
      if (soccs2(solid, &f[kA], &f[kB], &kJoinOptions, path, data, data, data, list, &base, &st) != 0 || st != 0)
        return leave(failed(st, 27), 19);
      for (int32_t k = 1; k <= list[kCount]; ++k) lists.push_back(*word_at(data, list[kIndex], k));
      f[kRelative] = f[kB] - base;
      f[kLength] = list[kCount];
      f[kBase] = base;
      if (list[kHandle] != 0) detes(&list[kHandle]);
      list[kCount] = 0;
    }
    // The walk continues from the source block, not from its copy.
    current = next;
  }
  sogmod();
  bracket = false;

  // Starts count from 1 in the shared list: lengths 3, 0 and 2 give starts 1, 4 and 4. This must
  // precede the sort, while record order still matches list order; afterwards each record carries
  // its own start.
  int32_t start = 1;
  for (FaceRecord& f : records) {
    f[kStart] = start;
    start += f[kLength];
  }
  // One record per key: the table is sorted on the key and the repeats
  // dropped, the room they leave zero-filled.
  int32_t count = static_cast<int32_t>(records.size());
  if (count > 0) {
    // The sort counts fields from 1, so the zero-based key position is raised by one.
    const int32_t fields = kFields, key = kKey + 1;
    FaceRecord scratch{};
    sori4(records[0].data(), &fields, &count, &key, scratch.data());
    std::vector<FaceRecord> kept(records.size(), FaceRecord{});
    int32_t n = 0;
    if (tassi4(records[0].data(), &fields, &count, &key, kept[0].data(), &n, &st) != 0 || st != 0)
      return leave(failed(st, 27), 15);
    records.swap(kept);
    count = n;
  }
  // The tables handed on are never empty, even without faces.
  if (lists.empty()) lists.push_back(0);
  if (records.empty()) records.push_back(FaceRecord{});

  int32_t address = 0, length = 0;
  // A node without a description record goes to soimcd, one that already has it to soimud, so a
  // repeated evaluation takes the second path.
  if (adres1(&node, &kImportDescription, &address, &length) != 0) {
    soimcd(solid, &node, records[0].data(), &count, lists.data(), data, described, &st);
    if (st != 0) return leave(st, 21);
  } else {
    soimud(solid, &node, records[0].data(), &count, lists.data(), data, described, &st);
    if (st != 0) return leave(st, 13);
  }
  // The table returned in the descriptor is preferred when there is one; its 28-byte elements
  // match the seven integers of a FaceRecord. The count passed comes from the descriptor in both
  // cases.
  const int32_t* tied = described[kHandle] != 0
                            ? reinterpret_cast<const int32_t*>(kov::st::element_at(data, described[kIndex], 1, 28))
                            : records[0].data();
  if (soimij(result, tied, &described[kCount], &st) != 0 || st != 0) return leave(failed(st, 27), 14);

  // The address is fetched again because the description may only just have been created; its
  // absence now is an error.
  if (adres1(&node, &kImportDescription, &address, &length) != 0) return leave(27, 20);
  const int32_t value = int_of(kov::st::record_at(address), 1, 1);
  if (giucnz(node_id, &node, &st) != 0) return leave(failed(st, 27), 10);
  double counts = 0.0;
  set_int(&counts, 1, 1, 1);
  // Only the low 16 bits are kept: 0x00020005 is stored as 5.
  set_int(&counts, 1, 2, value & 0xFFFF);
  const int32_t one = 1;
  if (adres1(&node, &kFaceCountRecord, &address, &length) == 0) {
    if (moddes(&node, &kFaceCountRecord, &one, &counts, &zero, &address, &st) != 0 || st != 0)
      return leave(failed(st, 27), 10);
  } else if (ajodes(&node, &kFaceCountRecord, &one, &counts, &zero, &address, &st) != 0 || st != 0) {
    return leave(failed(st, 27), 10);
  }

  double stamp = 0.0, stored = 0.0;
  std::memcpy(&stored, date, sizeof stored);
  const int32_t reals = 3;
  if (acctms(solid, &reals, &stamp, &st) != 0 || st != 0) return leave(failed(st, 27), 11);
  int32_t comparison = 0;
  if (datdif(&stamp, &stored, &reals, &comparison, &st) != 0 || st != 0) return leave(failed(st, 27), 11);
  // Any difference, earlier or later, renews the stored date, with mode and pair unchanged. Coming
  // after the other writes, it leaves the old date in place when one of them fails.
  if (comparison != 0) {
    int32_t renewed[2] = {0, 0};
    std::memcpy(renewed, &stamp, sizeof renewed);
    if (som245(&node, solid, mode, pair, renewed, &st) != 0 || st != 0) return leave(failed(st, 27), 11);
  }
  if (soimut() == 1) return leave(27, 11);
  return leave(0, 0);
}

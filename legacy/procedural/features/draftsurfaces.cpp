// The draft surfaces of a face group: the group's neutral edges gathered
// into edge entries, degenerate edges folded into their neighbours, the
// edges chained by the topology library and cut into runs that share one
// draft surface; each run's surface built, extended at free ends, moved
// with a moved neutral plane and entered into the support table, and the
// surface and its support record written into the draft face records.
// Also the extrapolation lengths of a draft surface (todclg).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "draft_internal.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovfeatures.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovmaths_tables.h"
#include "kovsolidtree.h"
#include "kovtopology.h"
#include "kovtopology_draft.h"
#include "kovtransforms.h"

using namespace kov::feat;
using namespace kov::feat::draft;

namespace {

// Builds the draft surfaces for one group of faces. todde1 turns the group's neutral edges into
// 13-word entries, has todcyc chain them, and sorts them so that each chain is one block; todsco
// cuts a chain into runs, and every run gets a surface from ysdepf or shares one built earlier in
// the call. todclg supplies the lengths, which it writes into the draft block for the later steps
// to read. The work tables are reached through positions on data, and growing one may change its
// position. Both routines return 0 whatever happens and report through status.
constexpr int32_t kEntryWords = 13, kReported = 100, kNoRoom = 36, kBrokenChain = 142, kBadAngle = 23;
constexpr int32_t kSurfaceType = 5, kNoExtension = 4835;
constexpr char kTag[] = "TODDE1  ";

// Entry words (1-based).
namespace ew {
// A new entry has -1 in kChain, meaning no chain, and 0 elsewhere. A kItemAt of 0 says that the
// edge has no neutral item, and a kSecondRecord of 0 that a single record uses it.
constexpr int kEdge = 1, kChain = 2, kSense = 3, kOrder = 4, kEnd = 5, kItemSecond = 6, kItemAt = 7, kRecord = 8,
              kOrientation = 9, kSecondRecord = 10, kStartLimit = 11, kEndLimit = 12, kChainWord = 13;
}

// A work table of 4-byte elements on `data` read as 13-word entries.
struct Entries {
  OwnTable t{wt::kIntegers};
  int32_t n() const { return t.count() / kEntryWords; }
  // Worked out at each use, because append may move the table; an address kept across an append
  // could be stale.
  unsigned char* base() const { return kov::byte_at(data, 4 * static_cast<std::ptrdiff_t>(t.d[wt::kPosition])); }
  int32_t get(int32_t k, int w) const { return kov::load<int32_t>(base(), 4u * static_cast<std::size_t>(kEntryWords * (k - 1) + w - 1)); }
  void set(int32_t k, int w, int32_t v) { kov::store<int32_t>(base(), 4u * static_cast<std::size_t>(kEntryWords * (k - 1) + w - 1), v); }
  // One more entry (zeros with chain -1); false when the table cannot grow.
  bool append(int32_t grow_by) {
    // Callers pass a grow_by of 130 words, which is ten entries of 13. The count is raised only
    // once the room is there, so a failed append leaves the table as it was.
    const int32_t want = t.count() + kEntryWords;
    if (t.d[wt::kCapacity] < want) {
      int32_t st = 0;
      if (sorall(data, t.d, &want, &grow_by, &st) != 0) return false;
    }
    t.d[wt::kCount] = want;
    // Room in the table may hold old values, so the new entry is cleared before its chain word is
    // set.
    std::memset(base() + 4u * static_cast<std::size_t>(want - kEntryWords), 0, 4u * kEntryWords);
    set(n(), ew::kChain, -1);
    return true;
  }
};

// Ensures capacity and leaves the count alone; callers raise the count themselves as they add
// words.
bool grow(OwnTable& t, int32_t want, int32_t extra) {
  if (t.d[wt::kCapacity] >= want) return true;
  int32_t st = 0;
  return sorall(data, t.d, &want, &extra, &st) == 0;
}

// A stable sort of the entries on the listed words.
int32_t sort_entries(Entries& e, std::initializer_list<int32_t> keys, int32_t* status) {
  const int32_t words = kEntryWords, n = e.n(), nkeys = static_cast<int32_t>(keys.size());
  if (n < 2) return 0;
  return tousor(&nkeys, keys.begin(), &words, &n, e.base(), status);
}

// The status is dropped. The element starts at 0, and the deletion of merged curves in todde1
// tests for that value.
int32_t element_of(int32_t id) {
  int32_t element = 0, st = 0;
  giucnz(&id, &element, &st);
  return element;
}

// A face (its element, related to an identifier of the caller's) reported
// with message 12, the elements of the listed identifiers (at most 100) as
// its items.
void report_face(int32_t related, int32_t face_id, const int32_t* ids, int32_t n) {
  int32_t items[kReported] = {};
  const int32_t m = std::min(n, kReported), one = 1, twelve = 12, zero = 0;
  for (int32_t k = 0; k < m; ++k) items[k] = element_of(ids[k]);
  int32_t face = element_of(face_id), work = 0, stop = 0;
  todrsx(&twelve, &zero, &one, &related, &one, &face, &zero, &work, &m, items, &zero, "", &zero, &stop, 0);
}

// The elements of the listed identifiers (at most 100) reported with
// message 12.
void report(const int32_t* ids, int32_t n) {
  int32_t elements[kReported] = {};
  const int32_t m = std::min(n, kReported);
  for (int32_t k = 0; k < m; ++k) elements[k] = element_of(ids[k]);
  const int32_t twelve = 12, zero = 0;
  int32_t work = 0, stop = 0;
  todrsx(&twelve, &zero, &zero, elements, &m, elements, &zero, &work, &zero, elements, &zero, "", &zero, &stop, 0);
}

// status := what todier makes of it for message kind `kind`.
void status_from_todier(int32_t kind, int32_t* status) {
  int32_t fresh = *status, flag = 1;
  todier(&kind, kTag, status, &fresh, &flag, 8);
  *status = fresh;
}

}  // namespace

// Writes the lower and upper lengths of the draft surface into reals 5 and 6 of the block, from
// the boxes of the solid and the edges. The lower one is never above 0 and the upper one never
// below it.
int32_t todclg(const int32_t* solid, const int32_t* n, const int32_t* edges, const double* shift, const int32_t*,
               double* block, int32_t* status) {
  *status = 0;
  int32_t step = 0;
  auto fail = [&](int32_t s) {
    step = s;
    trace_text(step, "TODCLG  ");
    return 0;
  };
  int32_t element = 0;
  if (giucnz(solid, &element, status) != 0) return fail(1);
  // The edge box starts inside out, so that the first edge's box replaces it; each axis holds its
  // minimum, then its maximum.
  double solid_box[6] = {}, edge_box[6] = {1e5, -1e5, 1e5, -1e5, 1e5, -1e5};
  const int32_t zero = 0;
  if (tpgbox(&element, &zero, solid_box, status) != 0) return fail(2);
  for (int32_t k = 0; k < *n; ++k) {
    double b[6] = {};
    if (skvvol(&edges[k], b, status) != 0) return fail(3);
    for (int a = 0; a < 3; ++a) {
      edge_box[2 * a] = std::min(edge_box[2 * a], b[2 * a]);
      edge_box[2 * a + 1] = std::max(edge_box[2 * a + 1], b[2 * a + 1]);
    }
  }
  double lower = 0.0, upper = 0.0;
  if (todelg(block, edge_box, solid_box, &lower, &upper, status) != 0) return fail(4);
  // Real 4 of the block is an angle in degrees, used as its complement to 90. Below 0 it is
  // refused, and near 90 the cosine would approach 0 and the lengths would run away, hence the
  // upper limit.
  const double a = 90.0 - kov::load<double>(block, 24);
  if (a < 0.0) return *status = kBadAngle, fail(5);
  if (a > static_cast<double>(89.99f)) return *status = kBadAngle, fail(6);
  const double f = 1.0 / std::cos(a * 0.017453292519943295);
  const double grow_by = static_cast<double>(1.1f);
  // An example: real 4 of 30 gives a complement of 60 and a factor of 2. With no shift, a lower of
  // -10 becomes about -22 and an upper of 5 about 11, the 1.1 adding a margin of a tenth.
  kov::store<double>(block, 32, std::min(lower * grow_by + *shift, 0.0) * f);
  kov::store<double>(block, 40, std::max(upper * grow_by + *shift, 0.0) * f);
  return 0;
}

// Handles the records that share this group and journal, and writes the surface and support into
// them. A group without records returns at once with status 0. The entry words, the surfaces table
// and the merged table live for one call, so surfaces are shared within a group and not between
// groups.
int32_t todde1(const int32_t* j, const int32_t* group, const int32_t* count, void* records_base, double* definition,
               const double* neutral, const double* moved, int32_t* status) {
  *status = 0;
  const Records rec{records_base};
  int32_t step = 0;
  int32_t option = 2, st = 0;
  {
    const int32_t two = 2, one = 1;
    // When the option cannot be read, 2 is used and the draft goes on.
    if (topdrf(&two, &one, &option, &st) != 0) option = 2, trace_text(1000, "TODDE1W;");
    int32_t value = 0;
    st = 0;
    const bool shown = topxvls(&two, &value, &st) == 0 && value == 1;
    (void)shown;
  }
  auto in_group = [&](int32_t k) { return rec.get(k, rw::kGroup) == *group && rec.get(k, rw::kJournal) == *j; };
  int32_t first = 0;
  for (int32_t k = 1; k <= *count && first == 0; ++k)
    if (in_group(k)) first = k;
  if (first == 0) return 0;
  {
    const int32_t twelve = 12, twenty = 20, one = 1, zero = 0;
    int32_t work[2] = {}, stop = 0;
    int32_t words[kRecordWords] = {};
    // The copy starts at the solid word, so the first item of the message is the solid and the
    // record's earlier words are left out.
    for (int w = rw::kSolid; w <= kRecordWords; ++w) words[w - rw::kSolid] = rec.get(first, w);
    todrsx(&twelve, &twenty, &one, words, &zero, work, &zero, work, &zero, work, &zero, "", &zero, &stop, 0);
  }

  OwnTable faces{wt::kIntegers}, surfaces{wt::kIntegers}, merged{wt::kIntegers}, chains{wt::kIntegers};
  Entries longs, shorts;
  auto end = [&]() {
    // The trace is step + 100 x status: step 16 with status 36 gives 3616.
    if (step != 0) trace_text(step + 100 * *status, kTag);
    return 0;
  };
  auto fail = [&](int32_t s, int32_t code) {
    step = s;
    *status = code;
    return end();
  };

  // The group's face identifiers.
  if (!grow(faces, *count, 0)) return fail(16, kNoRoom);
  for (int32_t k = 1; k <= *count; ++k)
    if (in_group(k)) {
      // The table was given room for every record beforehand, so no check is needed inside the
      // loop.
      faces.d[wt::kCount] += 1;
      set_int_at(data, faces.d, faces.count(), rec.get(k, rw::kFace));
    }

  // Edge entries.
  if (!grow(longs.t, 130, 0) || !grow(shorts.t, 130, 0)) return fail(1, kNoRoom);
  const double tolerance = kov::shw::tolerance(1);
  for (int32_t k = 1; k <= *count; ++k) {
    if (!in_group(k)) continue;
    // For kind 1 the neutral is itself the edge. It has no item, so its limits, chain word and
    // item position stay 0.
    if (rec.get(k, rw::kNeutralKind) == 1) {
      if (!longs.append(130)) return fail(1, kNoRoom);
      longs.set(longs.n(), ew::kEdge, rec.get(k, rw::kNeutral));
      longs.set(longs.n(), ew::kRecord, k);
      longs.set(longs.n(), ew::kOrientation, rec.get(k, rw::kOrientation));
      continue;
    }
    const int32_t r = rec.get(k, rw::kNeutralAt);
    for (int32_t e = 1; e <= rec.get(k, rw::kNeutralCount); ++e) {
      const int32_t edge = item_word(neutral, r, e, iw::kEdge);
      double length = 0.0;
      if (klulon(&edge, &length, status) != 0) return fail(1, *status);
      // An edge no longer than the tolerance is set apart. It gets no surface of its own and
      // serves just to correct the limits of its neighbours.
      Entries& into = length <= tolerance ? shorts : longs;
      if (!into.append(130)) return fail(&into == &longs ? 2 : 1, kNoRoom);
      const int32_t at = into.n();
      into.set(at, ew::kEdge, edge);
      into.set(at, ew::kItemSecond, item_word(neutral, r, e, iw::kSecond));
      // Items are six reals long, and this position less 3 is the item's offset in reals: r = 12
      // and e = 2 give 21, and 18 is 12 plus one item. The search for a shared surface undoes the
      // 3.
      into.set(at, ew::kItemAt, 6 * e + r - 3);
      into.set(at, ew::kRecord, k);
      into.set(at, ew::kOrientation, rec.get(k, rw::kOrientation));
      into.set(at, ew::kStartLimit, item_word(neutral, r, e, iw::kStartLimit));
      into.set(at, ew::kEndLimit, item_word(neutral, r, e, iw::kEndLimit));
      into.set(at, ew::kChainWord, item_word(neutral, r, e, iw::kChainWord));
    }
  }

  // Degenerate edges move the limiting elements of their long neighbours.
  for (int32_t s = 1; s <= shorts.n(); ++s)
    for (int32_t l = 1; l <= longs.n(); ++l) {
      if (shorts.get(s, ew::kRecord) != longs.get(l, ew::kRecord) ||
          shorts.get(s, ew::kChainWord) != longs.get(l, ew::kChainWord))
        continue;
      trace_text(0, "TODDE1 :ARETE DEGENEREE;");
      // A short edge from limit 5 to 6 before a long edge starting at 6 makes the long edge start
      // at 5, which closes the gap left by the short one.
      if (longs.get(l, ew::kStartLimit) == shorts.get(s, ew::kEndLimit)) {
        longs.set(l, ew::kStartLimit, shorts.get(s, ew::kStartLimit));
        trace_text(0, "TODDE1 ECHANGE DE LIMITANTE DEBUT;");
      } else if (longs.get(l, ew::kEndLimit) == shorts.get(s, ew::kStartLimit)) {
        longs.set(l, ew::kEndLimit, shorts.get(s, ew::kEndLimit));
        trace_text(0, "TODDE1 ECHANGE DE LIMITANTE FIN;");
      }
    }
  // No entry is added after this point, so n holds for the rest of the routine; the sorts only
  // change the order.
  const int32_t n = longs.n();
  if (n == 0) return end();

  if (sort_entries(longs, {ew::kRecord}, status) != 0) return fail(1, *status);
  for (int32_t k = 1; k <= n; ++k) {
    longs.set(k, ew::kOrientation, rec.get(longs.get(k, ew::kRecord), rw::kOrientation));
    for (int w : {ew::kStartLimit, ew::kEndLimit}) {
      const int32_t limit = longs.get(k, w);
      // A limit of 0 means none and is not translated. The exchange above has to come first, as it
      // compares the identifiers before istavi maps them.
      if (limit == 0) continue;
      int32_t mapped = 0;
      if (istavi(&limit, &mapped, status) != 0) return fail(1, *status);
      longs.set(k, w, mapped);
    }
  }

  // The draft block is read and written through the definition's bytes.
  auto block_bytes = [&](int32_t entry) -> unsigned char* {
    // The block word of the record counts 4-byte words and the block starts one word further on: a
    // value of 1 gives byte 8, the second real.
    return reinterpret_cast<unsigned char*>(definition) + 4 * (rec.get(longs.get(entry, ew::kRecord), rw::kBlock) + 1);
  };
  {
    int32_t work = 0, out = 0;
    const int32_t words = kEntryWords;
    // The chain, sense, order and end words are read only after this call, which works directly on
    // the entries; the base address is taken just before it.
    if (todcyc(&work, reinterpret_cast<const double*>(block_bytes(1)), &n, &words, neutral,
               reinterpret_cast<int32_t*>(longs.base()), &out, status) != 0) {
      int32_t ids[kReported] = {};
      const int32_t m = std::min(n, kReported);
      for (int32_t k = 1; k <= m; ++k) ids[k - 1] = rec.get(longs.get(k, ew::kRecord), rw::kFace);
      report(ids, m);
      return fail(3, *status);
    }
  }

  // With the entries of one record side by side and ordered by chain, comparing neighbours is
  // enough to find a face whose edges fall into two chains. Chain -1 sorts first and is let
  // through.
  if (sort_entries(longs, {ew::kRecord, ew::kChain}, status) != 0) return fail(1, *status);
  for (int32_t k = 1; k < n; ++k)
    if (longs.get(k, ew::kRecord) == longs.get(k + 1, ew::kRecord) && longs.get(k, ew::kChain) != -1 &&
        longs.get(k, ew::kChain) != longs.get(k + 1, ew::kChain)) {
      trace_text(0, "TODDE1 NEUT.EDGE DISC;");
      *status = kBrokenChain;
      status_from_todier(13, status);
      // The face, related to its solid, with the edges of its entries.
      const int32_t rk = longs.get(k, ew::kRecord);
      int32_t ids[kReported] = {};
      int32_t m = 0;
      for (int32_t e = 1; e <= n && m < kReported; ++e)
        if (longs.get(e, ew::kRecord) == rk) ids[m++] = longs.get(e, ew::kEdge);
      report_face(rec.get(rk, rw::kSolid), rec.get(rk, rw::kFace), ids, m);
      // step is set by hand because status already holds what todier returned; the later reports
      // do the same.
      step = 17;
      return end();
    }
  for (int32_t k = 1; k <= n; ++k) {
    double reals[2] = {0.0, 0.0};
    int32_t stop = 0;
    const int32_t zero = 0;
    if (todere(reinterpret_cast<const int32_t*>(longs.base() + 4u * static_cast<std::size_t>(kEntryWords * (k - 1))),
               reinterpret_cast<const double*>(block_bytes(1)), &zero, reals, &stop, status) != 0)
      return fail(1, *status);
    if (stop != 0) {
      status_from_todier(14, status);
      const int32_t edge = longs.get(k, ew::kEdge);
      report(&edge, 1);
      step = 10;
      return end();
    }
  }

  // Brings each chain together in its running order, with the unchained entries in front, where
  // the main loop skips them.
  if (sort_entries(longs, {ew::kChain, ew::kOrder}, status) != 0) return fail(1, *status);
  int32_t m = 0;
  for (int32_t k = 1, run = 0; k <= n; ++k) {
    run = k > 1 && longs.get(k, ew::kChain) == longs.get(k - 1, ew::kChain) ? run + 1 : 1;
    // m becomes the length of the longest chain and sizes the four arrays below.
    m = std::max(m, run);
  }
  // Four arrays of ten words serve chains of up to ten edges. Longer ones use a work table of 4 x
  // m words with the same layout, and set_chain_word and chain_array hide the difference.
  int32_t fixed[40] = {};
  if (m > 10) {
    const int32_t want = 4 * m, zero = 0;
    if (!grow(chains, want, zero)) return fail(4, kNoRoom);
  }
  auto set_chain_word = [&](int32_t array, int32_t i, int32_t v) {
    if (m > 10) set_int_at(data, chains.d, array * m + i, v);
    else fixed[array * 10 + i - 1] = v;
  };
  auto chain_array = [&](int32_t array) -> int32_t* {
    if (m > 10) return reinterpret_cast<int32_t*>(kov::byte_at(data, 4 * static_cast<std::ptrdiff_t>(chains.d[wt::kPosition] + array * m)));
    return fixed + array * 10;
  };
  // Each entry adds at most one triple, so 3 x n words are enough and the loop need not grow the
  // table. A triple holds the item's support, the new support and the new surface.
  if (!grow(surfaces, 3 * n, 0)) return fail(1, kNoRoom);

  int32_t k = 1;
  while (k <= n && longs.get(k, ew::kChain) == -1) ++k;
  while (k <= n) {
    // One chain: A the edges, B the senses, C the chain words, D work.
    const int32_t chain = longs.get(k, ew::kChain), head = k;
    int32_t len = 0;
    while (k <= n && longs.get(k, ew::kChain) == chain) {
      ++len;
      set_chain_word(0, len, longs.get(k, ew::kEdge));
      set_chain_word(1, len, longs.get(k, ew::kSense));
      set_chain_word(2, len, longs.get(k, ew::kChainWord));
      ++k;
    }
    unsigned char* block = block_bytes(head);
    double shift = 0.0;
    const int32_t mp = rec.get(first, rw::kMovedPlane);
    if (mp != 0) {
      const double* plane = moved + kMovedPlaneReals * (mp - 1);
      // The surface is built at the unmoved place and moved afterwards, so the lengths are
      // corrected by the opposite of the move along the draft direction: direction (0, 0, 1) with
      // a last component of 5 gives a shift of -5.
      for (int a = 0; a < 3; ++a) shift -= kov::load<double>(block, 8u * a) * plane[10 + a];
    }
    const int32_t six = 6, solid = rec.get(first, rw::kSolid);
    // The return value of todclg is 0 even on failure, so the condition tests status. The call
    // also leaves the lengths in the block for ysdepf and for the extension.
    if (todclg(&solid, &len, chain_array(0), &shift, &six, reinterpret_cast<double*>(block), status), *status != 0)
      return fail(5, *status);
    double low = 0.0, high = 0.0;
    int32_t work = 0;
    if (todcla(&work, reinterpret_cast<const int32_t*>(kov::byte_at(data, 4 * static_cast<std::ptrdiff_t>(faces.d[wt::kPosition]))),
               &len, chain_array(0), chain_array(1), reinterpret_cast<const double*>(block), &low, &high, status) != 0)
      return fail(1, *status);
    int32_t start = 0, length = 0;
    // Each call of todsco moves on to the next run. In a chain of 5, a run at 1 of length 3 ends
    // with 4 and the loop goes on; the next at 4 of length 2 gives 6 and stops it.
    while (start + length <= len) {
      if (todsco(&len, chain_array(0), &start, &length, status) != 0) return fail(6, *status);
      // A run that is empty or reaches outside the chain ends the chain, so the loop cannot turn
      // on the spot or read past its entries.
      if (length < 1 || start < 1 || start + length - 1 > len) break;
      // Entries of the run: head + start - 1 .. head + start + length - 2.
      const int32_t e0 = head + start - 1, e1 = head + start + length - 2;
      int32_t surface = 0, support = 0, made = 0;
      bool shared = false, fresh = false;
      for (int32_t e = e0; e <= e1 && !shared; ++e) {
        const int32_t at = longs.get(e, ew::kItemAt);
        const int32_t s = at > 2 ? kov::load<int32_t>(neutral, 8u * static_cast<std::size_t>(at - 3) + 4u * (iw::kSupport - 1)) : 0;
        if (s == 0) continue;
        int32_t found = 0;
        for (int32_t t = 1; t <= surfaces.count() / 3; ++t)
          if (int_at(data, surfaces.d, 3 * t - 2) == s) found = t;
        // A support already seen whose surface is filled in lets this run reuse both the surface
        // and the new support, and everything up to the final writing is skipped.
        if (found != 0 && int_at(data, surfaces.d, 3 * found) != 0) {
          trace_text(0, "TODDE1 SURFACE PARTAGEE;");
          support = int_at(data, surfaces.d, 3 * found - 1), surface = int_at(data, surfaces.d, 3 * found);
          shared = true;
        } else if (found == 0) {
          // The support is entered with zeros at first. A zero surface means not built yet, so a
          // later run that finds it builds its own. When a run meets several new supports, made
          // keeps the last one.
          surfaces.d[wt::kCount] += 3;
          const int32_t t = surfaces.count() / 3;
          set_int_at(data, surfaces.d, 3 * t - 2, s);
          set_int_at(data, surfaces.d, 3 * t - 1, 0);
          set_int_at(data, surfaces.d, 3 * t, 0);
          made = t, fresh = true;
        } else {
          made = found, fresh = true;
        }
      }
      if (!shared) {
        // The run's A, B and C; consecutive edges of one item word 9 are
        // joined into one curve first (the later runs keep the chain's own).
        std::vector<int32_t> ra(chain_array(0) + (start - 1), chain_array(0) + (start - 1) + length);
        std::vector<int32_t> rb(chain_array(1) + (start - 1), chain_array(1) + (start - 1) + length);
        std::vector<int32_t> rc(chain_array(2) + (start - 1), chain_array(2) + (start - 1) + length);
        for (std::size_t q = 0; q + 1 < ra.size();) {
          // q stays in place after a join, so a third edge with the same word is joined to the
          // result: words 7, 7, 7, 9 end as two edges.
          if (rc[q] != rc[q + 1]) {
            ++q;
            continue;
          }
          int32_t one = ra[q], two = ra[q + 1], merged_curve = 0, id = 0;
          // When both edges are travelled backwards their own order is the reverse of the chain's,
          // so they are handed over swapped.
          if (rb[q] == -1 && rb[q + 1] == -1) std::swap(one, two);
          const int32_t zero = 0;
          if (toccmm(&zero, &one, &two, &merged_curve, status) != 0 || giurec(&merged_curve, &id, status) != 0)
            return fail(1, *status);
          ra[q] = id;
          ra.erase(ra.begin() + static_cast<std::ptrdiff_t>(q) + 1);
          rb.erase(rb.begin() + static_cast<std::ptrdiff_t>(q) + 1);
          rc.erase(rc.begin() + static_cast<std::ptrdiff_t>(q) + 1);
          // The joined curves are noted, including intermediate ones, since they are needed just
          // until the surface exists and are deleted after it.
          if (!grow(merged, merged.count() + 1, 10)) return fail(1, kNoRoom);
          merged.d[wt::kCount] += 1;
          set_int_at(data, merged.d, merged.count(), id);
        }
        int32_t* a = ra.data();
        int32_t* b = rb.data();
        int32_t* c = rc.data();
        // Joining may have shortened the run, so its length comes from the vector and not from
        // todsco.
        const int32_t run_length = static_cast<int32_t>(ra.size());
        for (int32_t i = 1; i <= len; ++i) set_chain_word(3, i, 0);
        int32_t w1 = 0, w2 = 0, w3 = 0, handle = 0;
        double area[8] = {};
        const int32_t zero = 0;
        // The draft direction is handed with the rest of its block (the angle).
        if (ysdepf(a, c, b, &run_length, reinterpret_cast<const double*>(block), &w1, &w2, &w3, &option, chain_array(3) + (start - 1), &zero, &handle,
                   &surface, area, status) != 0 || *status != 0) {
          // This status is not treated as a failure: it is cleared, isterw is told of the surface,
          // and the run carries on with it.
          if (*status == kNoExtension) {
            const int32_t four = 4, fifteen = 15, one = 1;
            *status = 0;
            isterw(&four, &fifteen, &zero, area, &one, &surface, status);
          } else {
            int32_t s2 = 0;
            // The handle is closed after a failure too. Step 7 means that the building failed,
            // step 8 that the closing failed as well, and the step also selects the message.
            step = yscenf(&handle, &s2) != 0 ? 8 : 7;
            status_from_todier(step, status);
            report(a, run_length);
            return end();
          }
        }
        if (yscenf(&handle, status) != 0) {
          step = 8;
          status_from_todier(step, status);
          report(a, run_length);
          return end();
        }
        for (int32_t q = 1; q <= merged.count(); ++q) {
          int32_t element = element_of(int_at(data, merged.d, q));
          if (element != 0 && mbueff(&element, status) != 0) return fail(1, *status);
        }
        // Emptied for the next run, which would otherwise try to delete the same curves again; the
        // room is kept.
        merged.d[wt::kCount] = 0;
        int32_t element = element_of(surface), type = 0, subtype = 0;
        lectyp(&element, &type, &subtype);
        if (type == kSurfaceType) {
          // Half the larger of the two lengths is added to the extension at a free end: -22 and 11
          // give 11.
          const double v = 0.5 * std::max(std::abs(kov::load<double>(block, 32)), std::abs(kov::load<double>(block, 40)));
          int32_t flags[4] = {};
          double lengths[4] = {};
          // Tells whether the run is free at the outer end of entry e. Condition 1 frees both
          // ends, 2 the start and 3 the end, and a limit of 1 frees its own end. The sense decides
          // which end lies outside: at the head of the run it is the start of a forward edge but
          // the end of a backward one, and at the tail the reverse.
          auto ext = [&](int32_t e, int32_t sense_plus) {
            const int32_t cond = longs.get(e, ew::kEnd), sense = longs.get(e, ew::kSense);
            return cond == 1 || ((cond == 2 || longs.get(e, ew::kStartLimit) == 1) && sense == sense_plus) ||
                   ((cond == 3 || longs.get(e, ew::kEndLimit) == 1) && sense == -sense_plus);
          };
          if (ext(e0, 1)) flags[0] = 1, lengths[0] = low + v;
          if (ext(e1, -1)) flags[2] = 1, lengths[2] = high + v;
          if (flags[0] != 0 || flags[2] != 0) {
            int32_t extended = 0;
            if (istexf(&surface, flags, lengths, &extended, status) != 0) {
              step = 9;
              status_from_todier(step, status);
              report(a, run_length);
              return end();
            }
            // A different identifier means that istexf made a new surface, so the one it replaces
            // is deleted. Step 10 says that the old one was not found, step 11 that it could not
            // be deleted.
            if (extended != surface) {
              int32_t old = 0;
              if (giucnz(&surface, &old, status) != 0 || mbueff(&old, status) != 0) {
                step = old == 0 ? 10 : 11;
                status_from_todier(step, status);
                report(a, run_length);
                return end();
              }
              surface = extended;
            }
          }
        }
        // The move comes after the extension and before the support is entered, so the support
        // table receives the surface in its final place.
        if (mp != 0) {
          const double* plane = moved + kMovedPlaneReals * (mp - 1);
          int32_t list[1] = {element_of(surface)};
          const int32_t one = 1;
          if (dupob3(list, &one, plane + 1, status) != 0 || giurec(&list[0], &surface, status) != 0) {
            step = 12;
            status_from_todier(step, status);
            report(a, run_length);
            return end();
          }
        }
        if (istwfd(&surface, &support, status) != 0) {
          step = 15;
          status_from_todier(step, status);
          report(a, run_length);
          return end();
        }
        if (fresh && made != 0) {
          // Completes the triple, which allows later runs on the same support to share this
          // surface.
          set_int_at(data, surfaces.d, 3 * made - 1, support);
          set_int_at(data, surfaces.d, 3 * made, surface);
        }
      }
      // An edge may belong to two records, and both receive the surface and its support; toddeg
      // relies on these words to delete the surfaces when a later step fails.
      for (int32_t e = e0; e <= e1; ++e)
        for (int32_t r : {longs.get(e, ew::kRecord), longs.get(e, ew::kSecondRecord)})
          if (r != 0) rec.set(r, rw::kSurface, surface), rec.set(r, rw::kSupport, support);
    }
  }
  return end();
}

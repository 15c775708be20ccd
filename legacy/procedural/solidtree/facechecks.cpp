// Face checks of an exactly generated solid: the face-origin pairs of its
// construction nodes, the visual parameters of their faces, and the edge
// classification of every face by the topology library.
#include <cstddef>
#include <cstring>
#include <vector>

#include "kov/fail.h"
#include "kov/lxsyscomd.h"
#include "kov/outofmemory.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovpending.h"
#include "kovsolidtree.h"
#include "kovtopology.h"
#include "tablewords.h"
#include "kov/legacy.h"

namespace {

using kov::solidtree::fail_named;
using kov::solidtree::word_at;

// Walks a solid face by face, has the library classify the places where edges meet, and stores the
// resulting codes on the elements. One entry first builds a table of node and element identifiers,
// sorted by node, uses it to set visual parameters, and later consults it to change some codes;
// the other entry skips these steps. The pair table is a five-word descriptor passed down from the
// checker through the setter to the collector, which grows it, while the checker releases it. The
// setter and collector return 0 even on failure, so their status must be read.
constexpr const char* kSohafa = "SOHAFA  ";
constexpr const char* kSohafs = "SOHAFS;";
constexpr const char* kSorfcf = "SORFCF ;";

// Runs of up to this many elements fit in a local array in sohafs, which avoids a work table for
// small solids.
constexpr int32_t kFixedRun = 20;
constexpr int32_t kClassified = 127, kKept = 124;

// A pair (node identifier, element identifier) of the pair table: its two
// 32-bit halves of 8-byte element k.
int32_t pair_word(void* base, const int32_t* table, int32_t k, int32_t half) {
  // The table's index counts 8-byte elements, so it is converted to a 4-byte index: element 5
  // starts at word 9. From there, pair 3 has its node at word 5 and its element at word 6.
  return *word_at(base, 2 * table[1] - 1, 2 * (k - 1) + half);
}

// A work table of 4-byte words that grows to hold `needed` words; its
// contents are not kept.
struct Words {
  int32_t handle = 0, index = 0, capacity = 0;
  // Growing releases the old table first, so pointers obtained from at() before a growing call
  // must be fetched again.
  bool hold(int32_t needed) {
    if (needed <= capacity) return true;
    detes(&handle);
    const int32_t four = 2;
    if (altes(dynar, &four, &needed, &index, &handle) != 0) return false;
    capacity = needed;
    return true;
  }
  int32_t* at(int32_t k) { return word_at(dynar, index, k); }
  ~Words() { detes(&handle); }
};

// The body of sohafa (entry 0) and sohaf2 (entry 1).
int32_t check_faces(const int32_t* solid, int32_t entry, int32_t* status) {
  *status = 0;
  // The words are handle, index, capacity, count and element kind. Kind 3 means 8-byte elements;
  // -20 goes with the 20-byte records read below.
  int32_t pairs[5] = {0, 0, 0, 0, 3};
  int32_t items[5] = {0, 0, 0, 0, -20};
  Words edges, lists;
  auto give_back = [&] {
    detes(&pairs[0]);
    detes(&items[0]);
  };
  // The heap running out below gives back as a failure does.
  const kov::ReleaseOnUnwind release(give_back);
  auto fail = [&](int32_t code, int32_t step) {
    give_back();
    // The step is folded into the second code: status 36 at step 3 is passed on as 3036.
    return kov::fail(status, code, code + 1000 * step, kSohafa);
  };
  int32_t st = 0;
  if (entry == 0) {
    // The result is judged by st, because sohafs returns 0 even when it fails.
    sohafs(solid, data, pairs, &st);
    if (st != 0) return fail(st, 1);
  }
  // Each block of the solid in turn, with its faces: the library pairs the
  // faces that meet and classifies the edges between them.
  int32_t most_edges = 0, most_items = 0;
  int32_t face = 0, end = 0;
  const int32_t faces_mode = -1;
  for (;;) {
    // The walk starts from face 0, and each call receives the previous face to find the next,
    // until end is set.
    const int32_t previous = face;
    if (sofrsa(solid, &faces_mode, &previous, &face, &end, &st) != 0) return fail(st, 2);
    if (end != 0) break;
    int32_t k = 0;
    lecnpa(&face, &k);
    if (k > most_edges) {
      most_edges = k;
      // One buffer serves two lists, edges first and bounds after them. The split lies at the
      // largest edge count so far, so after a face with 6 edges, one with 4 still has its bounds
      // from word 7.
      if (!edges.hold(2 * k)) return fail(36, 3);
    }
    if (k > 0) lectp1(&face, &k, edges.at(1));
    int32_t* edge_ids = edges.at(1);
    int32_t* bounds = edges.at(most_edges + 1);
    for (int32_t r = 1; r <= k; ++r) {
      int32_t element = 0;
      if (klborn(&face, &r, &bounds[r - 1], &element, &st) != 0) return fail(st, 4);
      int32_t id = 0;
      if (giurec(&edge_ids[r - 1], &id, &st) != 0) return fail(14, 5);
      // From here on the list holds identifiers instead of elements, as ytlkf2 is given them and
      // the pair table is searched by them.
      edge_ids[r - 1] = id;
    }
    int32_t n = 0;
    // The status is preset to a nonzero value, so a call that never sets it counts as a failure.
    st = 666;
    ytlkf2(&k, edge_ids, &n, items, dynar, &st);
    if (st != 0) return fail(st, 6);
    if (n > most_items) {
      most_items = n;
      if (!lists.hold(6 * n)) return fail(36, 7);
    }
    // Six columns of cap words each share the table. The columns are spaced by capacity and not by
    // n: with cap 10, x starts at word 11 and codes at word 51.
    const int32_t cap = most_items;
    int32_t* z = lists.at(1);
    int32_t* x = lists.at(cap + 1);
    int32_t* bound_a = lists.at(2 * cap + 1);
    int32_t* y = lists.at(3 * cap + 1);
    int32_t* bound_b = lists.at(4 * cap + 1);
    int32_t* codes = lists.at(5 * cap + 1);
    std::vector<int32_t> edge_a(static_cast<std::size_t>(n > 0 ? n : 1)), edge_b(edge_a.size());
    for (int32_t i = 0; i < n; ++i) {
      // A record holds five 32-bit words: two edge positions counted from 1, then the values for
      // x, y and z.
      const unsigned char* record = kov::at_elements(dynar, 20 * (static_cast<std::ptrdiff_t>(items[1]) - 1 + i));
      const int32_t a = kov::load<int32_t>(record, 0), b = kov::load<int32_t>(record, 4);
      // The library's edge positions must name edges of this face.
      if (a < 1 || a > k || b < 1 || b > k) return fail(14, 6);
      edge_a[static_cast<std::size_t>(i)] = a;
      edge_b[static_cast<std::size_t>(i)] = b;
      x[i] = kov::load<int32_t>(record, 8);
      y[i] = kov::load<int32_t>(record, 12);
      z[i] = kov::load<int32_t>(record, 16);
      bound_a[i] = bounds[a - 1];
      bound_b[i] = bounds[b - 1];
      codes[i] = 0;
    }
    // The records have been copied into the columns, so the library's table can be released before
    // the next face fills it again.
    detes(&items[0]);
    const double tolerance = 0.04;
    if (tpviar(z, x, bound_a, y, bound_b, &n, &tolerance, &entry, codes, &st) != 0) return fail(st, 8);
    for (int32_t i = 0; i < n; ++i) {
      // A code of 127 is changed to 124 when a construction node of either element has bit 2 set
      // in its record 14. A word of 6 qualifies, 5 does not. The search ends at the first such
      // node, or once both elements have been found in the table.
      if (entry == 0 && codes[i] == kClassified) {
        const int32_t ida = edge_ids[edge_a[static_cast<std::size_t>(i)] - 1];
        const int32_t idb = edge_ids[edge_b[static_cast<std::size_t>(i)] - 1];
        bool seen_a = false, seen_b = false;
        for (int32_t p = 1; p <= pairs[3] && !(seen_a && seen_b); ++p) {
          const int32_t element_id = pair_word(data, pairs, p, 2);
          if (element_id != ida && element_id != idb) continue;
          seen_a = seen_a || element_id == ida;
          seen_b = seen_b || element_id == idb;
          int32_t node = 0;
          const int32_t node_id = pair_word(data, pairs, p, 1);
          if (giucnz(&node_id, &node, &st) != 0) return fail(st, 13);
          int32_t address = 0, length = 0;
          const int32_t kind = 14;
          if (adres1(&node, &kind, &address, &length) != 0) return fail(202, 15);
          const int32_t word = kov::load<int32_t>(kov::shw::record(address), 4);
          if ((word & 2) != 0) {
            codes[i] = kKept;
            break;
          }
        }
      }
      int32_t element = 0;
      if (giucnz(&z[i], &element, &st) != 0) return fail(14, 9);
      // The column now holds elements, the form passed to soacvf. The conversion runs for each
      // item, whatever its code.
      z[i] = element;
    }
    const int32_t two = 2;
    if (soacvf(z, &n, &two, codes, &st) != 0) return fail(st, 10);
  }
  // The normal exit has to release both tables itself; the two Words buffers are released by their
  // destructors.
  detes(&pairs[0]);
  detes(&items[0]);
  return 0;
}

}  // namespace

int32_t sohafa(const int32_t* solid, int32_t* status) { return check_faces(solid, 0, status); }

// Runs the same classification without the pair table: no visual parameters are set, and codes of
// 127 stay as they are. The entry number also reaches tpviar.
int32_t sohaf2(const int32_t* solid, int32_t* status) { return check_faces(solid, 1, status); }

// Sets the visual parameters one construction node at a time. It fills the caller's table through
// sorfcf and leaves it allocated, even on failure, because check_faces still needs it and releases
// it.
int32_t sohafs(const int32_t* solid, void* base, int32_t* table, int32_t* status) {
  *status = 0;
  int32_t standard = 0;
  veestd(&standard);
  int32_t copy = standard;
  const int32_t zero = 0, minus = -1;
  veedtp(&zero, &standard);
  veedtp(&minus, &copy);
  const int32_t line[2] = {1, -1};
  veeatl(line, &copy);
  int32_t handle = 0, index = 0;
  const kov::ReleaseOnUnwind release([&] { detes(&handle); });
  auto fail = [&](int32_t code, int32_t step) {
    detes(&handle);
    fail_named(status, code, code + 1000 * step, kSohafs);
    return 0;
  };
  int32_t st = 0;
  sorfcf(solid, base, table, &st);
  if (st != 0) return fail(st, 1);
  const int32_t total = table[3];
  int32_t fixed[kFixedRun];
  int32_t* list = fixed;
  // A single node may own the whole table, so the list is sized for the total and not for a
  // typical run: 20 pairs stay local, 21 need a work table.
  if (total > kFixedRun) {
    const int32_t four = 2;
    if (altes(data, &four, &total, &index, &handle) != 0) return fail(36, 5);
    list = word_at(data, index, 1);
  }
  // The table is sorted by node, so the pairs of one node are adjacent, and the inner loop moves p
  // past the whole run.
  for (int32_t p = 1; p <= total;) {
    const int32_t node_id = pair_word(base, table, p, 1);
    int32_t run = 0;
    while (p <= total && pair_word(base, table, p, 1) == node_id) list[run++] = pair_word(base, table, p++, 2);
    int32_t node = 0;
    if (giucnz(&node_id, &node, &st) != 0) return fail(st, 4);
    int32_t byte[2] = {0, 0}, reals[2] = {0, 0};
    const int32_t one = 1, three = 3;
    socldh(&node, &one, byte, &st);
    if (st != 0) return fail(st, 2);
    const int32_t attribute[2] = {3, byte[0]};
    // The same attribute word is reused from node to node, so the value of this node must be set
    // before ytvito is called.
    veeatl(attribute, &standard);
    socldh(&node, &three, reals, &st);
    if (st != 0) return fail(st, 2);
    float r1 = 0.0f, r2 = 0.0f;
    // The two words carry the bit patterns of floats, so they are copied and not converted:
    // 0x3F800000 becomes 1.0.
    std::memcpy(&r1, &reals[0], sizeof r1);
    std::memcpy(&r2, &reals[1], sizeof r2);
    int32_t flag = 0;
    if (ytvito(&run, list, &byte[0], &r1, &r2, &one, &standard, &flag, &st) != 0) return fail(st, 3);
  }
  detes(&handle);
  return 0;
}

// Collects a pair of identifiers for each face reference in the group lists, then sorts the pairs
// by node. The count restarts at zero, but the handle, index and capacity are kept, so a table
// already allocated is reused; a new caller must therefore pass these words as zero.
int32_t sorfcf(const int32_t* solid, void* base, int32_t* table, int32_t* status) {
  *status = 0;
  table[3] = 0;
  table[4] = 3;
  auto fail = [&](int32_t code, int32_t step) {
    fail_named(status, code, code + 1000 * step, kSorfcf);
    return 0;
  };
  // The face records of the solid are those of its blocks, whose groups
  // name the faces each construction node produced.
  int32_t face = 0, end = 0, st = 0;
  const int32_t records_mode = -1;
  for (;;) {
    const int32_t previous = face;
    if (sofrsa(solid, &records_mode, &previous, &face, &end, &st) != 0) return fail(st, 1);
    if (end != 0) break;
    int32_t address = 0, length = 0;
    const int32_t kind = 2;
    if (adres1(&face, &kind, &address, &length) != 0) return fail(202, 2);
    const unsigned char* record = reinterpret_cast<const unsigned char*>(kov::shw::record(address));
    const int32_t units = 2 * length;  // the record in 32-bit words
    // Units are counted from 1 and the halfwords inside them from 0, so half(1, 1) reads bytes 2
    // and 3.
    auto half = [&](int32_t word, int32_t h) { return kov::load<int16_t>(record, 8u * (word - 1) + 2u * h); };
    const int32_t b = half(1, 0), groups = half(1, 1);
    // The first group lies 3b + 5 units past the record's first unit.
    int32_t p = 3 * b + 6;
    int32_t last_h = 0, node_id = 0;
    for (int32_t g = 0; g < groups; ++g) {
      // A group that does not lie inside the record ends the walk.
      if (p < 1 || p + 1 > length) return fail(186, 2);
      const int32_t next = half(p, 0), m = half(p, 1), h = half(p + 1, 0);
      // A group has two header units, then m references of 32 bits. In a record of 20 units, or 40
      // words, a group at p = 12 leaves room for 40 - 26 = 14 references.
      if (m < 0 || 2 * (p + 1) + m > units) return fail(186, 2);
      // Consecutive groups of the same node reuse its identifier. The first group is looked up
      // regardless, since its h could equal the initial zero of last_h.
      if (g == 0 || h != last_h) {
        int32_t node = 0;
        if (csgca1(solid, &h, &node, &st) != 0) return fail(st, 3);
        if (giurec(&node, &node_id, &st) != 0) return fail(st, 4);
        last_h = h;
      }
      const int32_t needed = table[3] + m;
      // Growth leaves room for 500 more pairs, so an empty table that needs 8 gets 508. The new
      // table is reserved and the old pairs copied before the old one is released, as the copy
      // reads from it.
      if (needed > table[2]) {
        const int32_t eight = 3, room = needed + 500;
        int32_t handle = 0, index = 0;
        if (altes(base, &eight, &room, &index, &handle) != 0) return fail(36, 5);
        if (table[0] != 0 && table[3] > 0)
          std::memcpy(static_cast<unsigned char*>(base) + 8 * (static_cast<std::ptrdiff_t>(index) - 1),
                      static_cast<unsigned char*>(base) + 8 * (static_cast<std::ptrdiff_t>(table[1]) - 1),
                      8u * static_cast<std::size_t>(table[3]));
        detes(&table[0]);
        table[0] = handle;
        table[1] = index;
        table[2] = room;
      }
      for (int32_t i = 0; i < m; ++i) {
        const int32_t reference = kov::load<int32_t>(record, 8u * (p + 1) + 4u * i);
        int32_t element = 0, element_id = 0;
        const int32_t unused = 0;
        lecpar(&face, &reference, &element, &unused);
        if (giurec(&element, &element_id, &st) != 0) return fail(st, 4);
        // The count is raised before the writes because pairs are numbered from 1: pair 4 occupies
        // words 7 and 8.
        ++table[3];
        *word_at(base, 2 * table[1] - 1, 2 * table[3] - 1) = node_id;
        *word_at(base, 2 * table[1] - 1, 2 * table[3]) = element_id;
      }
      // The link gives the distance to the next group in units; stopping at zero or below also
      // keeps the walk from standing still or going backwards.
      if (next <= 0) break;
      p += next;
    }
  }
  if (table[3] > 1) {
    int32_t scratch[2];
    const int32_t two = 2, key = 1;
    // Two-word records are sorted on their first word, the node identifier. Without this, sohafs
    // would split a node's elements into several runs.
    sori4(word_at(base, 2 * table[1] - 1, 1), &two, &table[3], &key, scratch);
  }
  return 0;
}

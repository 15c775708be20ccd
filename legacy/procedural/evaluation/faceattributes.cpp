// The visual attributes of the faces and edges of a polyhedral solid: one
// attribute word per face (the caller's word overridden by the marks and
// colour of its sub-volume entry), the edges around them numbered after the
// faces with a shared edge numbered once, and the journal of where each
// face and edge came from.
#include <cstddef>
#include <cstring>
#include <vector>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/polyblock.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovevaluation.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovlxsystem_tables.h"
#include "kovmaths_tables.h"
#include "kovsolidtree.h"
#include "kovtopology.h"

namespace {

// Places in a five-word table descriptor. A zero handle means that no table is allocated yet. The
// index is 1-based, and record_of takes it as a count of records, not of words.
enum { kHandle = 0, kIndex = 1, kCapacity = 2, kUsed = 3, kKind = 4 };
// Each kind is minus the record size in bytes: 16 for the four words of a face, 20 for the five of
// an edge, 8 and 12 for the two and three of their journals. A change of record length must change
// the kind too.
constexpr int32_t kFaceKind = -16, kEdgeKind = -20, kFaceJournalKind = -8, kEdgeJournalKind = -12;
constexpr int32_t kGrowth = 512;
constexpr int32_t kAskBoundary = 1, kAskEdges = 2, kKeepWord = 4;
constexpr int32_t kLineTypeMark = 0x4000, kShapeMark = 0x8000;
constexpr std::size_t kFlagByte = 4;  // the flag word in an entry's first word

// Words of record k (1-based) of a table of n-word records.
int32_t* record_of(void* base, const int32_t* d, int32_t k, int32_t words) {
  // With four-word records, index 11 and k = 3, the offset is 4 * (10 + 2) = 48 words from the
  // base.
  return static_cast<int32_t*>(base) + static_cast<std::ptrdiff_t>(words) * (d[kIndex] - 1 + k - 1);
}

// Room for `need` records; `extra` more when memory allows.
bool room(void* base, int32_t* d, int32_t kind, int32_t need, int32_t extra) {
  // The kind is set only while no table exists. The need is a total, not an increment, so callers
  // pass the used count plus what they will add.
  if (d[kHandle] == 0) d[kKind] = kind;
  if (need <= d[kCapacity] && d[kHandle] != 0) return true;
  int32_t st = 0;
  // soral2 answers true on failure, hence the negation.
  return !kov::is_true(soral2(base, d, &need, &extra, &st));
}

// Appends one record of n words.
bool append(void* base, int32_t* d, int32_t kind, const int32_t* words, int32_t n, int32_t extra) {
  if (!room(base, d, kind, d[kUsed] + 1, extra)) return false;
  // Counted only after room has succeeded, so a refused append leaves the count as it was. The
  // address is taken afterwards, from the descriptor as the growth left it.
  ++d[kUsed];
  std::memcpy(record_of(base, d, d[kUsed], n), words, 4u * static_cast<std::size_t>(n));
  return true;
}

// The caller's two journal tables, for faces and for edges. Their descriptors are updated in
// place, and a null pointer to this struct turns the journal off.
struct Journals {
  void* fbase;
  int32_t* fdesc;
  void* ebase;
  int32_t* edesc;
};

// A face is visible when its attribute word shows its shape (with the
// caller's word kept: when its shape mark is clear).
bool visible(int32_t word, bool keep) {
  if (keep) return (word & kShapeMark) == 0;
  int32_t shown = 0;
  velshp(&word, &shown);
  return kov::is_true(shown);
}

// Reserves the tables, lists the block records, then walks the sub-volume entries of each one: it
// derives the entry's attribute word, appends its faces and, if asked, the curves around them.
// Edge numbers can be given only after the last entry, when the two records of a shared curve can
// be brought together by sorting. New records go after those the caller's tables already hold.
int32_t visual_attributes(const int32_t* element, const int32_t* visual, const int32_t* options, void* fbase,
                          int32_t* fdesc, void* ebase, int32_t* edesc, const Journals* journal, int32_t* status) {
  *status = 0;
  int32_t st = 0;
  soxini(&st);
  // The diagnostic joins step and code: code 36 at step 18 gives 18036. The exits below pass
  // through here or through the closing soxdes, which answers the soxini above; its own status
  // goes to s so that it cannot replace the code.
  const auto fail = [&](int32_t code, int32_t step) {
    int32_t s = 0;
    soxdes(&s);
    return kov::fail(status, code, code + 1000 * step, "SORFCB; ");
  };
  // The options are bits that combine: 6 asks for the edges and keeps the caller's word, without
  // the boundary step.
  const bool boundary = (*options & kAskBoundary) != 0, edges = (*options & kAskEdges) != 0,
             keep = (*options & kKeepWord) != 0;
  // The output tables sized from the solid's totals.
  int32_t words = 0, vertices = 0, bars = 0, faces = 0, subvolumes = 0;
  if (lrall0(element, &words, &vertices, &bars, &faces, &subvolumes, &st) != 0) return fail(st, 17);
  // The larger total is reserved on top of the records in use: with 10 used, 6 faces and 8
  // sub-volumes, room is made for 18. This is only a first estimate, as append grows a table when
  // it fills.
  const int32_t total = faces > subvolumes ? faces : subvolumes;
  if (!room(fbase, fdesc, kFaceKind, fdesc[kUsed] + total, 0)) return fail(36, 18);
  if (edges && !room(ebase, edesc, kEdgeKind, edesc[kUsed] + total, 0)) return fail(36, 19);
  if (journal && !room(journal->fbase, journal->fdesc, kFaceJournalKind, journal->fdesc[kUsed] + total, 0))
    return fail(36, 20);
  if (journal && edges &&
      !room(journal->ebase, journal->edesc, kEdgeJournalKind, journal->edesc[kUsed] + total, 0))
    return fail(36, 22);
  int32_t opaque = 0;
  if (!keep) velopq(visual, &opaque);

  // The face records: the element itself, or its blocks.
  std::vector<int32_t> records;
  if (kov::is_true(igrprt(element))) {
    records.push_back(*element);
  } else {
    const int32_t parts = -1;
    int32_t previous = 0, next = 0, end = 0;
    if (sofrsa(element, &parts, &previous, &next, &end, &st) != 0) return fail(st, 1);
    // sofrsa is asked one step ahead: previous must move to the block just stored before the next
    // request.
    while (end == 0 && next != 0) {
      records.push_back(next);
      previous = next;
      if (sofrsa(element, &parts, &previous, &next, &end, &st) != 0) return fail(st, 12);
    }
  }
  // Edge records before this one come from earlier calls and are neither sorted nor numbered here.
  const int32_t first_edge = edesc[kUsed] + 1;
  // Runs on across the blocks, while position restarts at 1 in each; the journal therefore needs
  // both record and position to find an entry again.
  int32_t item = 0;
  for (int32_t record : records) {
    const int32_t two = 2;
    int32_t address = 0, length = 0;
    if (adres1(&record, &two, &address, &length) != 0 || length < 1) return fail(27, 2);
    const double* r = kov::shw::record(address);
    int32_t nv = 0, nsv = 0, nb = 0, ibar = 0;
    if (sofrlh(r, &nv, &nsv, &nb, &ibar) != 0) return fail(27, 3);
    const kov::pb::Block b(const_cast<double*>(r));
    int32_t unit = b.first_subvolume_unit();
    for (int32_t position = 1; position <= nsv; ++position) {
      ++item;
      const int32_t size = b.sv_length(unit);
      // Units count from 1, so an entry of 3 units at unit 5 ends at 7 and fits a length of 7. The
      // minimum size also makes the walk advance on damaged lengths such as 0.
      if (size < 2 || unit + size - 1 > length) return fail(27, 3);
      // The entry's attribute word.
      int32_t word = *visual;
      if (!keep) {
        const int32_t flags = b.i32(kov::pb::unit_byte(unit) + kFlagByte);
        int32_t entry_opaque = 0;
        velopq(&flags, &entry_opaque);
        // The entry's colour is taken only when its own flag word is opaque and the caller's is
        // not; otherwise the caller's colour stands.
        if (!kov::is_true(opaque) && kov::is_true(entry_opaque)) {
          int32_t colour = 0;
          velcol(&flags, &colour);
          veecol(&colour, &word);
        }
        if (flags & kLineTypeMark) {
          const int32_t three = 3;
          veeatl(&three, &word);
        }
        if (flags & kShapeMark) {
          const int32_t zero = 0;
          veeshp(&zero, &word);
        }
      }
      // Its faces and their item numbers.
      std::vector<int32_t> held(4, 0);
      // Temporary one-word tables filled by sossvf. It allocates nothing for an entry without
      // faces, so drop tests each handle before releasing it.
      int32_t edesc4[5] = {0, 0, 0, 0, 2}, idesc4[5] = {0, 0, 0, 0, 2};
      const auto drop = [&] {
        if (edesc4[kHandle]) detes(&edesc4[kHandle]);
        if (idesc4[kHandle]) detes(&idesc4[kHandle]);
      };
      if (sossvf(&record, r + (unit - 1), fbase, edesc4, fbase, idesc4, &st) != 0) {
        drop();
        return fail(st, 4);
      }
      std::vector<int32_t> entry_faces, entry_items;
      for (int32_t k = 1; k <= edesc4[kUsed]; ++k) {
        entry_faces.push_back(*record_of(fbase, edesc4, k, 1));
        entry_items.push_back(*record_of(fbase, idesc4, k, 1));
      }
      drop();
      // The faces of one entry share its item number and its attribute word.
      for (std::size_t k = 0; k < entry_faces.size(); ++k) {
        const int32_t rec[4] = {item, entry_faces[k], word, 0};
        if (!append(fbase, fdesc, kFaceKind, rec, 4, kGrowth)) return fail(36, 5);
        if (journal) {
          const int32_t jrec[2] = {record, position};
          if (!append(journal->fbase, journal->fdesc, kFaceJournalKind, jrec, 2, kGrowth)) return fail(36, 21);
        }
        if (boundary) {
          int32_t value = 0, shell = 0;
          if (klborn(&record, &entry_items[k], &value, &shell, &st) != 0) return fail(st, 6);
        }
      }
      if (edges && !entry_faces.empty()) {
        // The curves around the entry's faces.
        int32_t around[5] = {0, 0, 0, 0, 0}, curves[5] = {0, 0, 0, 0, 0};
        // soxpa1 runs twice: mode 0 starts from the faces, and mode 1 from the elements that the
        // first pass returned.
        const int32_t nf = static_cast<int32_t>(entry_faces.size()), mode_items = 0, mode_curves = 1;
        auto* ints = static_cast<int32_t*>(fbase);
        if (soxpa1(entry_faces.data(), &nf, &mode_items, fbase, around, &st) != 0) {
          if (around[kHandle]) detes(&around[kHandle]);
          return fail(st, 7);
        }
        std::vector<int32_t> found;
        for (int32_t k = 0; k < around[kUsed]; ++k) found.push_back(ints[around[kIndex] - 1 + 2 * k]);
        detes(&around[kHandle]);
        const int32_t nfound = static_cast<int32_t>(found.size());
        if (soxpa1(found.data(), &nfound, &mode_curves, fbase, curves, &st) != 0) {
          if (curves[kHandle]) detes(&curves[kHandle]);
          return fail(st, 8);
        }
        std::vector<int32_t> around_curves;
        for (int32_t k = 0; k < curves[kUsed]; ++k) {
          // The result is a list of two-word pairs, element then type. With index 1 and k = 1 they
          // are ints[2] and ints[3].
          const int32_t e = ints[curves[kIndex] - 1 + 2 * k], type = ints[curves[kIndex] + 2 * k];
          if (type == 2 || type == 3) around_curves.push_back(e);
        }
        detes(&curves[kHandle]);
        // The class the topology library keeps for each curve.
        std::vector<int32_t> values;
        values.resize(around_curves.size(), 0);
        const int32_t nc = static_cast<int32_t>(around_curves.size()), read_classes = 4;
        if (nc > 0 && soacvf(around_curves.data(), &nc, &read_classes, values.data(), &st) != 0) return fail(st, 10);
        for (std::size_t k = 0; k < around_curves.size(); ++k) {
          // The curve comes first because it is the sort key. The fourth word stays 0 until the
          // numbering below, and remains 0 in the record of a shared edge that is not chosen.
          const int32_t rec[5] = {around_curves[k], item, word, 0, values[k]};
          if (!append(ebase, edesc, kEdgeKind, rec, 5, kGrowth)) return fail(36, 11);
          if (journal) {
            const int32_t jrec[3] = {around_curves[k], record, position};
            if (!append(journal->ebase, journal->edesc, kEdgeJournalKind, jrec, 3, kGrowth)) return fail(36, 23);
          }
        }
      }
      unit += size;
    }
  }
  if (edges) {
    // The edges by curve; one number per curve after the faces.
    const int32_t count = edesc[kUsed] - first_edge + 1, key = 1;
    if (count > 1) {
      const int32_t five = 5, three = 3;
      int32_t scratch[5] = {0, 0, 0, 0, 0};
      sori4(record_of(ebase, edesc, first_edge, 5), &five, &count, &key, scratch);
      if (journal) {
        // One journal record was appended for each edge record, so the last count records belong
        // to this call: with 30 used and 12 edges, sorting starts at 19. Sorting both tables on
        // the curve keeps the records of one curve at matching places.
        const int32_t first_journal = journal->edesc[kUsed] - count + 1;
        sori4(record_of(journal->ebase, journal->edesc, first_journal, 3), &three, &count, &key, scratch);
      }
    }
    // With 8 items the first edge gets number 9.
    int32_t number = item;
    for (int32_t k = first_edge; k <= edesc[kUsed];) {
      int32_t* one = record_of(ebase, edesc, k, 5);
      if (k < edesc[kUsed] && record_of(ebase, edesc, k + 1, 5)[0] == one[0]) {
        int32_t* two = record_of(ebase, edesc, k + 1, 5);
        const bool v1 = visible(one[2], keep), v2 = visible(two[2], keep);
        // The number goes to the visible record of the pair. If both are visible, the higher item
        // wins: items 3 and 5 give it to 5. If neither is, the first record takes it.
        const bool second = (v2 && !v1) || (v2 && two[1] > one[1]);
        (second ? two : one)[3] = ++number;
        k += 2;
      } else {
        one[3] = ++number;
        k += 1;
      }
    }
  }
  int32_t s = 0;
  soxdes(&s);
  return 0;
}

}  // namespace

int32_t sorfcb(const int32_t* element, const int32_t* visual, const int32_t* options, void* fbase, int32_t* fdesc,
               void* ebase, int32_t* edesc, int32_t* status) {
  return visual_attributes(element, visual, options, fbase, fdesc, ebase, edesc, nullptr, status);
}

int32_t sorfjb(const int32_t* element, const int32_t* visual, const int32_t* options, void* fbase, int32_t* fdesc,
               void* ebase, int32_t* edesc, void* jfbase, int32_t* jfdesc, void* jebase, int32_t* jedesc,
               int32_t* status) {
  // Lives on the stack for the length of the call; the tables stay the caller's.
  const Journals journal{jfbase, jfdesc, jebase, jedesc};
  return visual_attributes(element, visual, options, fbase, fdesc, ebase, edesc, &journal, status);
}

int32_t sossvf(const int32_t* record, const double* entry, void* ebase, int32_t* edesc, void* ibase,
               int32_t* idesc, int32_t* status) {
  *status = 0;
  const kov::pb::Block b(const_cast<double*>(entry));
  const int32_t n = b.sv_faces(1);
  if (n <= 0) return 0;
  // Room in both tables is secured before the first write, so the loop can fill them without
  // further tests.
  if (!room(ebase, edesc, 2, edesc[kUsed] + n, 0)) return kov::fail(status, 36, 36 + 1000, "SOSSVF; ");
  if (!room(ibase, idesc, 2, idesc[kUsed] + n, 0)) return kov::fail(status, 36, 36 + 2000, "SOSSVF; ");
  for (int32_t i = 0; i < n; ++i) {
    // Two 4-byte references share each 8-byte unit from unit 3 on: i = 0 and 1 lie in unit 3, and
    // i = 5 is the second half of unit 5.
    const int32_t item = b.i32(kov::pb::unit_byte(3 + i / 2) + 4u * static_cast<std::size_t>(i % 2));
    const int32_t word = 0;
    // Reset for each reference. Both tables get one record per turn, so record k of one matches
    // record k of the other, as the caller's paired lists require.
    int32_t face = 0;
    lecpar(record, &item, &face, &word);
    *record_of(ibase, idesc, ++idesc[kUsed], 1) = item;
    *record_of(ebase, edesc, ++edesc[kUsed], 1) = face;
  }
  return 0;
}

// Access to the mathematical blocks of a polyhedral element: the n-th block,
// the walk from one block element to the next, the locators inside one
// block, and the block totals that callers size their tables by. A
// reference element hands out its blocks moved by its placement.
#include <algorithm>
#include <cstring>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/polyblock.h"
#include "kovcdbentity.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovevaluation.h"
#include "kovpending.h"
#include "kovsolidtree.h"
#include "kovtopology.h"
#include "records_layout.h"
#include "solidelements.h"
#include "tablewords.h"

namespace {

using namespace kov::st;

// The chain on which lecchn finds the blocks of a type 18 element. Types 16 and 17 are walked with
// sofrsa instead.
constexpr int32_t kChain = 122;

bool is_block_type(int32_t t) { return t == 253 || t == 254; }
bool is_polyhedral(int32_t t) { return t == 16 || t == 17 || t == 18; }

// The first two entries take the same path and differ only in whether the caller passes a place
// for the block type; kNext delivers the block element after a given one, without its address.
enum class Entry { kNth, kNthTyped, kNext };

// The reference's record kind 14 when it holds the blocks themselves: the
// n-th block's address and length (the record at `address`, `length`
// words). 3 when there are fewer blocks or the headers run past the record.
int32_t direct_block(int32_t address, int32_t length, int32_t n, int32_t* out_address, int32_t* out_length) {
  const double* r = record_at(address);
  // The count is the first 32-bit word of the record, so asking for more blocks than it states is
  // refused before any header is read.
  const int32_t count = kov::load<int32_t>(r, 0);
  if (n > count) return 3;
  int32_t header = 1;  // word of the first of the two header words
  for (int32_t k = 1; k <= n; ++k) {
    // The header must lie inside the record before its size is read, and the size must fit before
    // it is used to reach the next header. Blocks vary in length, so the n-th is found only by
    // passing over those before it.
    if (header + 1 > length) return 3;
    const int32_t words = kov::load<int32_t>(r, 8u * static_cast<unsigned>(header) + 4u);
    if (words < 0 || header + 1 + words > length) return 3;
    if (k == n || n < 1) {
      *out_address = address + header + 1;
      *out_length = words;
      return 0;
    }
    header += 2 + words;
  }
  return 0;
}

// The sub-volume records of a block copied at `at` recoloured.
void recolour(double* block, int32_t colour) {
  kov::pb::Block b(block);
  int32_t p = b.first_subvolume_unit();
  for (int32_t s = 0; s < b.ns(); ++s) {
    // The colour sits in the second 32-bit word of the sub-volume's first unit, hence the 4 bytes
    // added. veecol puts the colour into the word read, which is then stored back.
    const std::size_t at = kov::pb::unit_byte(p) + 4u;
    int32_t word = b.i32(at);
    veecol(&colour, &word);
    b.set_i32(at, word);
    // A length below 1 would keep p on the same sub-volume, so the walk stops there.
    if (b.sv_length(p) < 1) break;
    p += b.sv_length(p);
  }
}

// The shared body of adrpel, adrpe1 and adrpe2.
int32_t access(Entry entry, const int32_t* element, int32_t n, int32_t previous, int32_t* next, int32_t* placed,
               double* matrix, int32_t* visual, int32_t* block_type, int32_t* address, int32_t* length,
               int32_t* status) {
  *status = 0;
  // The answer is 1 when a block is delivered, 2 when kNext is asked where there are no block
  // elements to walk, 3 when kNext has passed the last block, and 0 otherwise, normally with the
  // reason in status. Callers therefore compare with 1, not with 0.
  int32_t type = 0, subtype = 0;
  lectyp(element, &type, &subtype);
  bool reference = false;
  // References and family elements carry the type they stand for in their subtype. For a reference
  // this is only a first filter, since the type is read again from its target below.
  if (type == kRefA || type == kRefB) {
    reference = true;
    type = subtype;
  } else if (type == kFamily) {
    type = subtype;
  }
  if (entry == Entry::kNext && type == 24) return 2;
  // Type 24 is accepted only through a reference; the element itself gets status 1.
  if (!is_polyhedral(type) && !(reference && type == 24)) {
    *status = 1;
    return 0;
  }
  int32_t walked = *element;
  if (reference) {
    int32_t w1 = 0, w2 = 0, target = 0;
    // From here the walk runs over the target's blocks, while records 2 and 14 are read from the
    // reference itself. A target that cannot be read becomes 0, leaves type at 0 and so ends in
    // status 8.
    if (lecdpa(element, &w1, &w2, &target) != 0) target = 0;
    int32_t ts = 0;
    type = 0;
    if (target != 0) lectyp(&target, &type, &ts);
    walked = target;
    if (type != 24 && !is_polyhedral(type)) {
      *status = 8;
      return 0;
    }
  }
  const int32_t k2 = kPlacementRecord, k14 = kDataRecord;
  int32_t a2 = 0, l2 = 0, a14 = 0, l14 = 0;
  bool direct = false;
  bool chain_blocks = false;
  if (type == 18) {
    int32_t first = 0, ft = 0, fs = 0;
    const int32_t zero = 0;
    // A type 18 element has two forms, told apart by the first element on its chain. If that is a
    // block the chain is walked; otherwise a reference to it must hold the blocks in its own
    // record 14.
    if (lecchn(&kChain, &walked, &zero, &first) == 0 && first != 0) {
      lectyp(&first, &ft, &fs);
      chain_blocks = is_block_type(ft);
    }
  }
  int32_t visibility = 0;
  int32_t colour = 0;
  bool own_colour = false;
  if (reference) {
    if (type == 24 || (type == 18 && !chain_blocks)) {
      if (adres1(element, &k14, &a14, &l14) != 0) {
        *status = 7;
        return 0;
      }
      direct = true;
    } else {
      // The order of the reads decides the status when both records are missing: 6 for types 16
      // and 17, whose placement is read first, and 7 for type 18, whose data record is read first.
      if (type != 18 && adres1(element, &k2, &a2, &l2) != 0) {
        *status = 6;
        return 0;
      }
      if (adres1(element, &k14, &a14, &l14) != 0) {
        *status = 7;
        return 0;
      }
      if (type == 18 && adres1(element, &k2, &a2, &l2) != 0) {
        *status = 6;
        return 0;
      }
      if (type != 18) {
        const int32_t one = 1, zero = 0;
        int32_t visual_element = 0, word = 0, opaque = 0;
        // The element in first position can override the look of the target. Only when its word is
        // opaque is the word handed to the caller and its colour kept for the moved copy.
        if (lecpar(element, &one, &visual_element, &zero) == 0 && visual_element != 0) {
          lecivi(&visual_element, &word);
          velopq(&word, &opaque);
          if (kov::is_true(opaque)) {
            own_colour = true;
            if (visual) *visual = word;
            velcol(&word, &colour);
          }
        }
      }
    }
  }
  // The walk of a solid or surface's blocks: its parts (mode -1 of sofrsa)
  // whether or not it gives a face evaluation. In exact form its blocks
  // are still its parts; its face walk would meet the faces themselves,
  // never a block.
  if (type == 16 || type == 17) visibility = -1;
  if (direct) {
    // Blocks held directly in a record have no elements of their own, so there is no next element
    // to name.
    if (entry == Entry::kNext) return 2;
    int32_t s = direct_block(a14, l14, n, address, length);
    if (s != 0) {
      *status = s;
      return 0;
    }
    // No block element exists to ask for its type, so 254 is reported. The address points into the
    // record itself, and no move is made on this path.
    if (block_type) *block_type = 254;
    return 1;
  }
  // The walk.
  bool found = entry == Entry::kNext && (previous == 0 || previous == walked);
  int32_t counter = 1, current = 0;
  for (;;) {
    int32_t following = 0;
    if (type == 16 || type == 17) {
      int32_t end = 0;
      if (sofrsa(&walked, &visibility, &current, &following, &end, status) != 0) return 0;
      // Both ways of walking show their end alike, by giving the walked element back as the
      // following one, so a single type test below serves them both.
      if (end == 1) following = walked;
    } else if (lecchn(&kChain, &walked, &current, &following) != 0 || following == 0) {
      following = walked;
    }
    int32_t ft = 0, fs = 0;
    lectyp(&following, &ft, &fs);
    if (!is_block_type(ft)) {
      // An element that is neither a block nor of the walked type does not belong in the walk:
      // status 2. One of the walked type marks the end.
      if (ft != type) {
        *status = 2;
        return 0;
      }
      if (entry == Entry::kNext) return 3;
      // A type 18 element with no block at all, asked directly, answers 0 with status still 0. Any
      // other walk that ends before the n-th block gives status 3.
      if (counter == 1 && type == 18 && !reference) return 0;
      *status = 3;
      return 0;
    }
    current = following;
    if (entry == Entry::kNext) {
      if (found) {
        *next = following;
        if (reference) {
          // The matrix is copied only from a placement record that is long enough; otherwise next
          // is cleared again, so the caller does not go on from a block it was refused.
          if (l2 < kPlacementReals) {
            *next = 0;
            *status = 6;
            return 0;
          }
          *placed = 1;
          std::memcpy(matrix, record_at(a2), 8u * kPlacementReals);
        }
        return 1;
      }
      // Remembers that previous has just been met, so the next turn delivers. With previous the
      // second block, turn 2 sets found and turn 3 returns the third.
      found = following == previous;
      continue;
    }
    // The counter starts at 1 and is raised before the test. For n = 2 the first block makes it 2
    // and is passed over, the second makes it 3 and is taken; n of 1 or less takes the first
    // block.
    if (++counter <= n) continue;
    if (block_type) *block_type = ft;
    // On a block element this record kind holds the block itself, whereas on a reference it holds
    // the placement.
    if (adres1(&following, &k2, address, length) != 0) {
      *status = 4;
      return 0;
    }
    if (!reference) return 1;
    if (type == 16 || type == 17) {
      // The moved copy goes into the reference's record 14, which must hold
      // the whole block.
      if (l14 < *length || l2 < kPlacementReals || !kov::solidtree::block_fits(record_at(*address), *length)) {
        *status = 5;
        return 0;
      }
      // Each block of a reference is moved into the same record 14, so a later call for another
      // block of that reference overwrites this one. A caller must finish with a block, or copy
      // it, before asking again.
      double* src = record_at(*address);
      double* dst = record_at(a14);
      if (trapol(src, nullptr, nullptr, record_at(a2), dst, nullptr, nullptr, status) != 0 || *status != 0) {
        *status = 5;
        return 0;
      }
      // Recolouring comes after the move, because trapol copies the source's sub-volume words,
      // colours included, over the destination.
      if (own_colour) recolour(dst, colour);
      *address = a14;
    }
    return 1;
  }
}

// The blocks of an element as the totals see them: count, the two words
// that start the words output, and a locator.
struct Totals {
  int32_t words = 0, vertices = 0, bars = 0, faces = 0, subvolumes = 0, domains = 0;
};

// Shared by the four size routines. The same element can be measured as maxima for one block at a
// time or as sums over all its blocks.
int32_t totals(const int32_t* element, bool largest, Totals* t, int32_t* blocks, int32_t* status,
               const char* name) {
  *status = 0;
  auto fail = [&](int32_t code, int32_t step) {
    return kov::solidtree::fail_named(status, code, step, name);
  };
  int32_t address = 0, b = 0, c = 0, d = 0;
  int32_t kind = 0;  // 0 polyhedral, 27 a volume, 254 a block element
  // These two services answer 1 for an element they accept, and then d is its number of blocks. An
  // element refused by both is tried as a type 27 volume or a single block element, and gets 186
  // if it is neither.
  if (adrpso(element, &address, &b, &c, &d, status) != 1 && adrpsu(element, &address, &b, &c, &d, status) != 1) {
    *status = 0;
    int32_t type = 0, subtype = 0;
    lectyp(element, &type, &subtype);
    if (type == kFamily) type = subtype;
    b = c = 0;
    if (type == 27) {
      kind = 27;
      int32_t mode = 0;
      if (sofrna(element, &mode, &d, status) != 0) return fail(*status, 5);
    } else if (type == 254 && kov::is_true(igrprt(element))) {
      kind = 254;
      d = 1;
    } else {
      return fail(186, 1);
    }
  }
  *status = 0;
  // The words start from a base before any block is added. The halving drops an odd c to the even
  // number below: b = 10 and c = 5 give 10 + 4 + 4 = 18. A volume or a lone block has b and c at 0
  // and starts from 4.
  t->words = b + 2 * (c / 2) + 4;
  for (int32_t i = 1; i <= d; ++i) {
    int32_t w = 0, l = 0;
    if (kind == 27) {
      int32_t face = 0;
      if (sofral(element, &i, &face, &w, &l, status) != 0) return fail(*status, 6);
    } else if (kind == 254) {
      const int32_t k2 = 2;
      if (adres1(element, &k2, &w, &l) != 0) return fail(186, 2);
    } else {
      int32_t st = 0;
      // Success is 1 here, unlike the 0 of the services in the other two branches. For a reference
      // the block may be a moved copy that the next turn overwrites, so it is counted before the
      // loop goes on.
      if (adrpel(element, &i, &w, &l, &st) != 1) return fail(186, 2);
    }
    kov::pb::Block blk(record_at(w));
    Totals one;
    one.words = l;
    one.vertices = blk.nv();
    one.subvolumes = blk.ns();
    one.bars = blk.nb();
    int32_t p = blk.first_subvolume_unit();
    // The walks are held by the stored counts, by the block length l and by the tests for lengths
    // below 1, so a damaged length ends the count early.
    for (int32_t s = 0; s < blk.ns() && p <= l; ++s) {
      const int32_t nf = blk.sv_faces(p);
      one.faces += nf;
      int32_t f = p + kov::pb::kSvFirstFaceUnit - 1;
      for (int32_t k = 0; k < nf && f <= l; ++k) {
        one.domains += blk.fa_domains(f);
        if (blk.fa_length(f) < 1) break;
        f += blk.fa_length(f);
      }
      if (blk.sv_length(p) < 1) break;
      p += blk.sv_length(p);
    }
    // Each maximum is taken on its own and may come from a different block. Blocks of 8 vertices
    // with 12 bars and 6 vertices with 20 bars give 8 and 20 here, but add 14 and 32 in the other
    // branch.
    if (largest) {
      t->words = std::max(t->words, one.words);
      t->vertices = std::max(t->vertices, one.vertices);
      t->bars = std::max(t->bars, one.bars);
      t->faces = std::max(t->faces, one.faces);
      t->subvolumes = std::max(t->subvolumes, one.subvolumes);
      t->domains = std::max(t->domains, one.domains);
    } else {
      t->words += one.words;
      t->vertices += one.vertices;
      t->bars += one.bars;
      t->faces += one.faces;
      t->subvolumes += one.subvolumes;
      t->domains += one.domains;
    }
  }
  // Set only when the blocks have all been visited; after a failure the caller's count is left as
  // it was.
  if (blocks) *blocks = d;
  return 0;
}

void give(const Totals& t, int32_t* words, int32_t* vertices, int32_t* bars, int32_t* faces, int32_t* subvolumes) {
  *words = t.words;
  *vertices = t.vertices;
  *bars = t.bars;
  *faces = t.faces;
  *subvolumes = t.subvolumes;
}

}  // namespace

// Answers 1 when the block is found; address and length mean something only then. For a reference
// to a type 16 or 17 element, the address may be that of a copy that the next call replaces.
int32_t adrpel(const int32_t* element, const int32_t* n, int32_t* address, int32_t* length, int32_t* status) {
  return access(Entry::kNth, element, *n, 0, nullptr, nullptr, nullptr, nullptr, nullptr, address, length, status);
}

int32_t adrpe1(const int32_t* element, const int32_t* n, int32_t* block_type, int32_t* address, int32_t* length,
               int32_t* status) {
  return access(Entry::kNthTyped, element, *n, 0, nullptr, nullptr, nullptr, nullptr, block_type, address, length,
                status);
}

// To visit each block element, start with previous at 0 and pass next back in while the answer is
// 1. The matrix is filled only when placed comes back as 1; the blocks themselves are not moved.
int32_t adrpe2(const int32_t* element, const int32_t* previous, int32_t* next, int32_t* placed, double* matrix,
               int32_t* visual, int32_t* status) {
  *next = *placed = *visual = 0;
  int32_t address = 0, length = 0;
  return access(Entry::kNext, element, 0, *previous, next, placed, matrix, visual, nullptr, &address, &length,
                status);
}

// Length in reals up to the end of the bar table, with the table's start taken from record and the
// bar count from block. A start at 41 and 12 bars give 41 + 9 - 1 = 49.
int32_t ilnsol(const double* block, const double* record) {
  const kov::pb::Block b(const_cast<double*>(block));
  const kov::pb::Block r(const_cast<double*>(record));
  return r.ibar() + (3 * b.nb() + 3) / 4 - 1;
}

// Both numbers count from 1, and both outputs are units inside the block, written only on success.
// No length is passed, so the block's own lengths must be sound before this is called.
int32_t pladfa(const double* block, const int32_t* n, const int32_t* m, int32_t* face, int32_t* subvolume,
               int32_t* status) {
  *status = 0;
  const kov::pb::Block b(const_cast<double*>(block));
  if (*n < 1 || *n > b.ns()) return kov::solidtree::fail_named(status, 89, 1, "PLADFA;");
  int32_t p = b.first_subvolume_unit();
  for (int32_t s = 1; s < *n; ++s) p += b.sv_length(p);
  if (*m < 1 || *m > b.sv_faces(p)) return kov::solidtree::fail_named(status, 89, 2, "PLADFA;");
  // Units count from 1, so face 1 starts at p + kSvFirstFaceUnit - 1; each further face adds the
  // length of the one before it.
  int32_t f = p + kov::pb::kSvFirstFaceUnit - 1;
  for (int32_t k = 1; k < *m; ++k) f += b.fa_length(f);
  *face = f;
  *subvolume = p;
  return 0;
}

namespace {

// One entry of the totals: the outputs cleared, the blocks visited, the
// totals reached given back (also on failure).
int32_t entry(const int32_t* element, bool largest, int32_t* words, int32_t* vertices, int32_t* bars,
              int32_t* faces, int32_t* subvolumes, int32_t* blocks, int32_t* domains, int32_t* status,
              const char* name) {
  *vertices = *bars = *faces = *subvolumes = 0;
  if (domains) *domains = 0;
  Totals t;
  // If the third block fails, the outputs hold the base and the first two blocks, so a caller must
  // test the answer before sizing anything by them.
  const int32_t r = totals(element, largest, &t, blocks, status, name);
  give(t, words, vertices, bars, faces, subvolumes);
  if (domains) *domains = t.domains;
  return r;
}

}  // namespace

// Maxima over the blocks: enough for tables that take one block at a time, not for all the blocks
// together.
int32_t lrall0(const int32_t* element, int32_t* words, int32_t* vertices, int32_t* bars, int32_t* faces,
               int32_t* subvolumes, int32_t* status) {
  return entry(element, true, words, vertices, bars, faces, subvolumes, nullptr, nullptr, status, "LRALL0  ");
}

// Sums over the blocks, for tables that hold them all at once.
int32_t lrall1(const int32_t* element, int32_t* words, int32_t* vertices, int32_t* bars, int32_t* faces,
               int32_t* subvolumes, int32_t* status) {
  return entry(element, false, words, vertices, bars, faces, subvolumes, nullptr, nullptr, status, "LRALL1  ");
}

int32_t lrall2(const int32_t* element, int32_t* words, int32_t* vertices, int32_t* bars, int32_t* faces,
               int32_t* subvolumes, int32_t* blocks, int32_t* status) {
  return entry(element, false, words, vertices, bars, faces, subvolumes, blocks, nullptr, status, "LRALL2  ");
}

int32_t lrall3(const int32_t* element, int32_t* words, int32_t* vertices, int32_t* bars, int32_t* faces,
               int32_t* subvolumes, int32_t* blocks, int32_t* domains, int32_t* status) {
  return entry(element, false, words, vertices, bars, faces, subvolumes, blocks, domains, status, "LRALL3  ");
}

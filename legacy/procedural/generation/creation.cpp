// The creation callback of exact generation and the dispatch of a solid
// node to the generator of its kind, with the face-count records of
// derived nodes and the element a node refers to.
#include <cstddef>
#include <cstring>
#include <vector>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovevaluation.h"
#include "kovgeneration.h"
#include "kovgeometry.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovpending.h"
#include "kovsolidtree.h"
#include "kovtopology.h"
#include "kovtransforms.h"
#include "primitive_records.h"

namespace {

// Kinds passed to adres1: soxcre takes its stamp from record 14, somapj and somapk write record
// 224, and sot245 reads an element identifier from record 999.
constexpr int32_t kDataRecord = 14, kFaceCountRecord = 224, kReferenceRecord = 999;

// Packs step and code into one number: code 27 at step 3 is sent as 3027 with scale 1000 and as
// 30027 with scale 10000. The returned 1 lets a caller report and fail in one statement.
int32_t report(int32_t code, int32_t step, int32_t scale, const char* name) {
  const int32_t diag = code + scale * step;
  bftier(&diag, name, 8);
  return 1;
}

// Placement class of a composed placement: 1 the identity, 4 rigid, 3 a
// mirror, 2 a similarity, 0 any other.
int32_t placement_class(const double* m) {
  double scale = 0.0;
  int32_t rigid = 0, mirror = 0, similar = 0, identity = 0;
  if (tsttrf(m, &scale, &rigid, &mirror, &similar, &identity) != 0) return 0;
  // An identity is also rigid and a rigid placement is also a similarity, so the narrower classes
  // have to be tried first.
  if (kov::is_true(identity)) return 1;
  if (kov::is_true(rigid) && !kov::is_true(mirror)) return 4;
  if (kov::is_true(mirror) && !kov::is_true(rigid)) return 3;
  if (kov::is_true(similar)) return 2;
  return 0;
}

// soxcre generates nothing for these kinds: it answers with the node's own identifier, or only
// reports when the caller already passed a result.
bool operation_kind(int32_t kind) {
  switch (kind) {
    case 48: case 44: case 36: case 99: case 97: case 32: case 30: case 42: case 40: case 26: case 28:
      return true;
    default:
      return false;
  }
}

using Generator = int32_t (*)(const int32_t*, const int32_t*, const double*, const int32_t*, int32_t*, int32_t*);

// The generators run on the node as it stands.
Generator first_group(int32_t kind) {
  // Null is not an error here: it leaves soxcre without a volume, which sends the node on to the
  // second group.
  switch (kind) {
    case 5: return prxsph;
    case 3: return prxcub;
    case 7: return prxcyl;
    case 9: return prxcon;
    case 11: return prxtor;
    default: return nullptr;
  }
}

// The generators run on the node moved back into its own frame.
Generator second_group(int32_t kind) {
  switch (kind) {
    case 4: return prxpri;
    case 6: return prxpyr;
    case 8: return prxpip;
    case 10: return prxvas;
    case 24: return prxswe;
    case 12: return prxoff;
    case 14: return prxprj;
    case 18: return prxclo;
    default: return nullptr;
  }
}

// Consulted after second_group has answered null; these kinds share prxtop, which takes no
// placement class.
bool topological_kind(int32_t kind) {
  return kind == 104 || kind == 102 || kind == 106 || kind == 16 || kind == 22;
}

}  // namespace

// Wraps soxcre for callers that work with element numbers: the node is turned into an identifier,
// and the identifier that comes back is resolved to an element again.
int32_t prxcre(const int32_t* node, const double* placement, kov_visual_callback, int32_t* result,
               int32_t* auxiliary, const int32_t* descriptor, int32_t* status) {
  *status = 0;
  *result = 0;
  *auxiliary = 0;
  const int32_t flag = descriptor[3];
  int32_t id = 0, made = 0, element = 0, st = 0;
  auto failed = [&](int32_t code, int32_t step) {
    *status = code;
    *result = 0;
    return report(code, step, 1000, "PRXCRE ;");
  };
  if (giurec(node, &id, &st) != 0) return failed(st, 1);
  const int32_t spare = 0;
  // made is zero on entry, so soxcre answers with an identifier instead of updating an existing
  // element. It returns 0 even after a failure, which is why st is tested.
  soxcre(&id, placement, &flag, &spare, &made, &st);
  if (st != 0) return failed(st, 2);
  if (giucnz(&made, &element, &st) != 0) return failed(st, 3);
  int32_t type = 0, subtype = 0;
  lectyp(&element, &type, &subtype);
  if (type != 17) {
    *result = element;
    return 0;
  }
  // A polyhedral solid answers its first face.
  const int32_t faces = 1, none = 0;
  int32_t face = 0, end = 0;
  // A list that ends before its first face is a failure too, although st is then 0; it gets code
  // 27.
  if (sofrsa(&element, &faces, &none, &face, &end, &st) != 0 || end != 0) return failed(st != 0 ? st : 27, 4);
  *result = face;
  return 0;
}

// result is read as well as written: zero asks for a new volume, a non-zero identifier names the
// element to update. The return value is 0 in all cases, so callers must look at status.
int32_t soxcre(const int32_t* node_id, const double* placement, const int32_t* flag, const int32_t*,
               int32_t* result, int32_t* status) {
  *status = 0;
  static int32_t descriptor[4];
  descriptor[0] = 101;
  descriptor[1] = 4;
  descriptor[2] = 0;
  descriptor[3] = *flag;
  // The curve counts and curves of a sweep's lists, and the identifiers
  // of its centre list.
  int32_t tables[3][5] = {{0, 1, 1, 0, 2}, {0, 1, 1, 0, 2}, {0, 1, 1, 0, 2}};
  static int32_t count_base[1], curve_base[1];
  const int32_t entry_result = *result;
  int32_t node = 0, moved = 0, kind = 0, step = 0, made = 0, st = 0;
  // A sweep node rebuilt around a built spine, and that spine: they live
  // only for this call (the node's sons are the caller's).
  int32_t rebuilt = 0, built_spine = 0;
  // The single way out: step 0 is success, any other step records the first failure. Returning
  // without it would leak the tables, the moved node and the rebuilt sweep.
  auto end = [&](int32_t code, int32_t s) {
    if (s != 0 && *status == 0) *status = code;
    if (s != 0) step = s;
    // A failure after the generator made its volume (the update of a sweep
    // node, the offset's own step, the result's numbering or placement)
    // takes that volume away with it.
    if (s != 0 && made != 0) {
      kov::gen::erase_volume(&made);
      made = 0;
    }
    // Word 0 starts at zero, so nodes other than sweeps release nothing here.
    for (auto& t : tables)
      if (t[0] != 0) detes(&t[0]);
    int32_t est = 0, spine = 0;
    if (rebuilt != 0) {
      // travo1 may have handed back the rebuilt node itself; forgetting moved keeps it from being
      // erased twice.
      if (moved == rebuilt) moved = 0;
      mbueff(&rebuilt, &est);
      rebuilt = 0;
    }
    // The spine goes after the sweep node that names it, and is skipped when its identifier no
    // longer resolves or lecefa flags the element.
    if (built_spine != 0 && giucnz(&built_spine, &spine, &est) == 0 && !kov::is_true(lecefa(&spine)))
      kov::gen::erase_curves(&spine, 1);
    built_spine = 0;
    // When travo1 hands back the node itself, it belongs to the caller and must survive.
    if (moved != 0 && moved != node) {
      int32_t est = 0;
      // A failed erase becomes the status only when nothing failed earlier, so the original cause
      // is kept.
      if (kov::gen::erase_moved_node(&moved, &est) != 0 && *status == 0) {
        *status = est;
        step = 99;
      }
    }
    // Runs on every exit, including those before the first sofmod and those after an earlier
    // sogmod, so it has to tolerate extra calls.
    sogmod();
    if (step != 0) report(*status, step, 1000, "SOXCRE  ");
    return 0;
  };
  if (giucnz(node_id, &node, &st) != 0) return end(27, 1);
  int32_t type = 0;
  lectyp(&node, &type, &kind);
  if (operation_kind(kind)) {
    if (*result == 0) {
      *result = *node_id;
      return end(0, 0);
    }
    // Status stays 0 and result is unchanged, but the non-zero step still makes the exit report
    // 20000.
    step = 20;
    return end(0, 0);
  }
  if (kind == 46) {
    soevim(node_id, flag, result, &st);
    return st != 0 ? end(st, 6) : end(0, 0);
  }
  double own[12], composed[12];
  int32_t placed = 0;
  const int32_t selector = 0;
  if (soclts(&node, &selector, &placed, own, &st) != 0 || st != 0) return end(st, 2);
  fmat4(own, placement, composed);
  const int32_t mclass = placement_class(composed);
  int32_t address = 0, length = 0;
  const int32_t data_kind = kDataRecord;
  if (adres1(&node, &data_kind, &address, &length) != 0) return end(27, 3);
  // Read before generation and handed to solmod for the finished element, so the result is marked
  // with the value the node had at the start.
  const int32_t stamp = kov::load<int32_t>(kov::shw::record(address), 4);
  if (sofmod(&st) != 0) return end(st, 4);
  if (Generator g = first_group(kind)) {
    g(node_id, descriptor, composed, &mclass, &made, &st);
    if (st != 0) return end(st, 5);
  }
  // Reached by kinds outside the first group. A first-group generator that claimed success without
  // a volume would also land here and be refused, since neither second_group nor topological_kind
  // knows its kind.
  if (made == 0) {
    const int32_t counts = kFaceCountRecord, zero = 0;
    int32_t sst = 0;
    int32_t probe = 0, plen = 0;
    // somapj and somapk return at once when a face-count record exists, so the old one must go or
    // the node would keep the counts of an earlier generation.
    if (adres1(&node, &counts, &probe, &plen) == 0) supdes(&node, &counts, &zero, &sst);
    sogmod();
    int32_t work = node;
    if (kind == 24) {
      // The spine list and its kind; spine kind 2 asks for a spine built
      // from the centre curves and the list's first element, on a new
      // sweep node that names it.
      const int32_t spine = 3;
      int32_t found = 0, contours = 0;
      soclpg(&node, &spine, &found, &contours, count_base, tables[0], curve_base, tables[1], &st);
      if (st != 0) return end(st, 8);
      if (found == 2) {
        // Word 1 of a table is the one-based start of its list and word 3 the length; an empty
        // list leaves first at 0 and is refused with code 27.
        int32_t first = tables[1][3] > 0 ? curve_base[tables[1][1] - 1] : 0, reference = 0;
        if (first == 0 || giurec(&first, &reference, &st) != 0) return end(st != 0 ? st : 27, 9);
        const int32_t centre = 2;
        // This call refills the tables that held the spine list, so the reference had to be
        // resolved before it.
        soclpg(&node, &centre, &found, &contours, count_base, tables[0], curve_base, tables[1], &st);
        if (st != 0) return end(st, 10);
        const int32_t n = tables[1][3];
        // At least one slot keeps data() pointing at real storage when the centre list is empty;
        // soctsp still gets the true n.
        std::vector<int32_t> centres(static_cast<std::size_t>(n > 0 ? n : 1), 0);
        for (int32_t k = 0; k < n; ++k) {
          int32_t c = curve_base[tables[1][1] - 1 + k];
          if (giurec(&c, &centres[static_cast<std::size_t>(k)], &st) != 0) return end(st != 0 ? st : 27, 12);
        }
        int32_t mode = 0, renewed = 0, sst = 0;
        soctsp(node_id, &mode, &reference, centres.data(), &n, &built_spine, &renewed, &sst);
        // A failing spine leaves the node itself named: it is generated as
        // it stands.
        if (renewed != *node_id) {
          if (giucnz(&renewed, &rebuilt, &st) != 0) return end(st != 0 ? st : 27, 13);
          work = rebuilt;
        }
      }
    }
    const int32_t moved_from = travo1(&work, &moved, &st);
    if (rebuilt != 0 && moved != rebuilt) {
      // The moved node is a copy: the rebuilt node goes at once.
      int32_t est = 0;
      mbueff(&rebuilt, &est);
      // Zeroed so that the clean-up does not erase the node a second time.
      rebuilt = 0;
    }
    if (moved_from != 0 || st != 0) return end(st, 7);
    int32_t moved_id = 0;
    if (giurec(&moved, &moved_id, &st) != 0) return end(st, 7);
    if (sofmod(&st) != 0) return end(st, 4);
    if (Generator g = second_group(kind)) {
      g(&moved_id, descriptor, composed, &mclass, &made, &st);
      if (st != 0) return end(st, kind == 12 ? 10 : 15);
      // What the generation records goes onto the node itself: the moved
      // node is a working copy, erased at the end.
      if (kind == 24 && soswup(&node, &st) != 0) return end(st, 6);
      if (kind == 12) {
        int32_t r = 0;
        if (giucnz(&made, &r, &st) != 0) return end(st, 10);
        if (somdof(&node, &r, &st) != 0 || st != 0) return end(st, 15);
      }
    } else if (topological_kind(kind)) {
      prxtop(&moved_id, descriptor, composed, &made, &st);
      if (st != 0) return end(st, 15);
    } else {
      return end(100, 14);
    }
    if (made == 0) return end(100, 14);
    // Counts are recorded for these kinds when lecnpa gives 0 or the first element has type 13,
    // and for kind 106 only when it gives 0. Otherwise the node stays without the record deleted
    // above.
    if (kind == 18 || kind == 12 || kind == 14) {
      int32_t n = 0, r = 0;
      lecnpa(&node, &n);
      if (giucnz(&made, &r, &st) != 0) return end(st, 17);
      bool skin = n == 0;
      if (n > 0) {
        const int32_t one = 1;
        int32_t first = 0, ftype = 0, fsub = 0;
        lecpa2(&node, &one, &first);
        lectyp(&first, &ftype, &fsub);
        skin = ftype == 13;
      }
      if (skin && somapk(&node, &r, &st) != 0) return end(st, 21);
    } else if (kind == 106) {
      int32_t n = 0;
      lecnpa(&node, &n);
      if (n == 0 && somapj(&node, &st) != 0) return end(st, 16);
    }
  }
  sogmod();
  int32_t element = 0;
  if (giucnz(&made, &element, &st) != 0) return end(st, 17);
  const int32_t eight = 8, zero = 0;
  solmod(&element, &eight, &stamp, &zero, &st);
  // entry_result still holds the identifier given on entry: result then keeps it, and sofrlx
  // receives the old and the new element.
  if (entry_result != 0) {
    int32_t old = 0;
    if (giucnz(&entry_result, &old, &st) != 0) return end(st, 18);
    if (sofrlx(&old, &element, &st) != 0) return end(st, 19);
  } else {
    *result = made;
  }
  return end(0, 0);
}

// An existing face-count record is left untouched and counts as success, so a second call changes
// nothing.
int32_t somapj(const int32_t* node, int32_t* status) {
  *status = 0;
  int32_t type = 0, kind = 0, address = 0, length = 0;
  lectyp(node, &type, &kind);
  const int32_t counts_kind = kFaceCountRecord;
  if (adres1(node, &counts_kind, &address, &length) == 0) return 0;
  int32_t a = 0, b = 0, st = 0;
  auto failed = [&](int32_t code, int32_t step) {
    *status = code;
    return report(code, step, 1000, "SOMAPJ; ");
  };
  // A sweep (24) takes its second count from sonirs; the other kinds listed leave b at 0. For
  // kinds not listed, socofs supplies both counts.
  if (kind == 24 || kind == 6 || kind == 8 || kind == 10 || kind == 4) {
    if (sonirc(node, &a, &st) != 0 || st != 0) return failed(st, 1);
    if (kind == 24 && (sonirs(node, &b, &st) != 0 || st != 0)) return failed(st, 2);
  } else if (socofs(node, &a, &b, &st) != 0 || st != 0) {
    return failed(st, 3);
  }
  double unit = 0.0;
  // One 8-byte unit: the word 1 in bytes 0 to 3, a in bytes 4 and 5, b in bytes 6 and 7.
  kov::store<int32_t>(&unit, 0, 1);
  kov::store<int16_t>(&unit, 4, static_cast<int16_t>(a));
  kov::store<int16_t>(&unit, 6, static_cast<int16_t>(b));
  const int32_t one = 1, flag = 0;
  if (ajodes(node, &counts_kind, &one, &unit, &flag, &address, &st) != 0) return failed(st, 4);
  return 0;
}

int32_t somapk(const int32_t* node, const int32_t* result, int32_t* status) {
  *status = 0;
  int32_t n = 0, st = 0;
  auto failed = [&](int32_t code, int32_t step) {
    *status = code;
    return report(code, step, 1000, "SOMAPK ;");
  };
  lecnpa(node, &n);
  // somapj has already reported its own failure; this adds a second report, 186 at step 1, sent as
  // 1186.
  if (n > 0) return somapj(node, &st) != 0 ? failed(186, 1) : 0;
  int32_t address = 0, length = 0;
  const int32_t counts_kind = kFaceCountRecord, volume_kind = 2;
  if (adres1(node, &counts_kind, &address, &length) == 0) return 0;
  int32_t a = 0, b = 0;
  if (socofs(node, &a, &b, &st) != 0 || st != 0) return failed(st, 3);
  if (adres1(result, &volume_kind, &address, &length) != 0) return failed(186, 1);
  int32_t header[4] = {0, 0, 0, 0};
  if (sofrlh(kov::shw::record(address), &header[0], &header[1], &header[2], &header[3]) != 0) return failed(186, 2);
  double units[2] = {0.0, 0.0};
  // Two units, led by 3 instead of 1: a and b sit where somapj puts them, and header[1], read from
  // the result's record 2, goes to bytes 12 and 13. The remaining bytes stay zero.
  kov::store<int32_t>(units, 0, 3);
  kov::store<int16_t>(units, 4, static_cast<int16_t>(a));
  kov::store<int16_t>(units, 6, static_cast<int16_t>(b));
  kov::store<int16_t>(units, 12, static_cast<int16_t>(header[1]));
  const int32_t two = 2, flag = 0;
  if (ajodes(node, &counts_kind, &two, units, &flag, &address, &st) != 0) return failed(st, 4);
  return 0;
}

// Mode 1 reads record 999, mode 2 asks sol245, and mode 3 tries the record first and the lookup
// when there is none. In mode 1 a missing record gives element 0 with status 0, so callers must
// test both.
int32_t sot245(const int32_t* mode, const int32_t* node, int32_t* element, int32_t* status) {
  *status = 0;
  *element = 0;
  int32_t st = 0;
  if (*mode == 1 || *mode == 3) {
    int32_t address = 0, length = 0;
    const int32_t kind = kReferenceRecord;
    if (adres1(node, &kind, &address, &length) == 0) {
      const int32_t id = kov::load<int32_t>(kov::shw::record(address), 0);
      // An identifier that does not resolve is a failure even in mode 3; the lookup is not tried
      // in its place.
      if (giucnz(&id, element, &st) != 0) {
        *status = st;
        return report(st, 1, 10000, "SOT245 ;");
      }
      return 0;
    }
  }
  if (*mode == 2 || *mode == 3) {
    // The reference the solid node tree's lookup keeps for the node.
    int32_t found = 0, lookup_mode = 0, pair[2] = {0, 0}, date[2] = {0, 0};
    if (sol245(node, &found, &lookup_mode, pair, date, &st) != 0 || st != 0) {
      *status = st;
      return report(st, 2, 10000, "SOT245 ;");
    }
    *element = found;
  }
  return 0;
}

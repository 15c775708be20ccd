// Around the history walk: the elements a list of item numbers stands for
// now (faces and curves handed to the two sub-volume recomputations), what
// kind of thing an item number is, the selector and join number of face
// entries, a solid node's label in its solid's history, the polyhedral
// solid among a point path's parameters, and the mode of a path record.
#include <cstdint>
#include <cstring>
#include <vector>

#include "kov/sharedwords.h"
#include "history_tables.h"
#include "kovevaluation.h"
#include "kovpending.h"
#include "kovsolidtree.h"
#include "kovtopology.h"

namespace {

using namespace kov::hist;

// The record modefp replaces in a path element; adres1 and moddes are both given this number, so
// the record read is the one written back.
constexpr int32_t kPathRecord = 190;

// The selector and join number of face entries (numbers within the
// record) of a sub-volume record, walking the entries only as far as the
// highest number asked; 0, or 1 with the status (27 a number outside the
// record's entries, 202 an entry that leaves the record).
int32_t entry_pairs(const SubVolume& s, int32_t n, const int32_t* entries, int32_t* selectors, int32_t* joins,
                    int32_t* code) {
  // Entries have varying lengths, so entry e is reached only through the e - 1 before it. The walk
  // is kept between requests: asking for 3 and then 1 reads three entries, not four.
  std::vector<FaceEntry> walked;
  // Word at which the first entry starts. With c() = 2 that is word 12; if the first two entries
  // are 5 and 7 words long, the third starts at 24.
  int32_t w = 3 * s.c() + 6;
  for (int32_t k = 0; k < n; ++k) {
    const int32_t e = entries[k];
    // Tested before the walk, so a bad number never drives it. Pairs already written for smaller k
    // stay in the output.
    if (e < 1 || e > s.faces()) return *code = 27, 1;
    while (static_cast<int32_t>(walked.size()) < e) {
      FaceEntry f;
      if (!face_entry(s, w, &f)) return *code = 202, 1;
      walked.push_back(f);
      w += f.length;
    }
    selectors[k] = walked[static_cast<std::size_t>(e - 1)].selector;
    joins[k] = walked[static_cast<std::size_t>(e - 1)].join;
  }
  return 0;
}

}  // namespace

KOV_API int32_t sofrel(const double* first, const int32_t* count, const int32_t* entries, int32_t* selectors,
                       int32_t* joins, int32_t* status) {
  *status = 0;
  SubVolume s;
  s.first = first;
  // The record's extent is not passed: the entries are trusted to lie in it.
  s.words = 0x7fffffff;
  int32_t code = 0;
  // Both codes of entry_pairs come out under step 1; unlike sofrij, this function also tells
  // failure by its return value.
  if (entry_pairs(s, *count, entries, selectors, joins, &code) != 0) return fail_at(status, code, 1, "SOFREL");
  return 0;
}

// Returns 0 on failure too, so a caller has to test status and not the result.
KOV_API int32_t sofrij(const int32_t* solid, const int32_t* count, const int32_t* positions, const int32_t* entries,
                       int32_t* selectors, int32_t* joins, int32_t* status) {
  *status = 0;
  const char* name = "SOFRIJ";
  std::vector<int32_t> subs;
  int32_t st = 0;
  if (!sub_volumes(solid, &subs, &st)) return fail_at(status, st, 1, name), 0;
  // The sub-volumes are walked once, in block order: a run whose position
  // the walk has passed is never met.
  int32_t served = 0;
  for (int32_t k = 0; k < *count;) {
    const int32_t position = positions[k];
    // Each new run needs a higher position than the last: 2, 2, 5 is served as a run of two and a
    // run of one, while 2, 5, 2 stops at the third with 27. Since served starts at 0, a position
    // below 1 is refused by the same test.
    if (position <= served || position > static_cast<int32_t>(subs.size())) return fail_at(status, 27, 2, name), 0;
    served = position;
    int32_t run = 1;
    while (k + run < *count && positions[k + run] == position) ++run;
    SubVolume s;
    if (!sub_volume(&subs[static_cast<std::size_t>(position - 1)], &s)) return fail_at(status, 202, 3, name), 0;
    // The record reader trusts the entries to lie in the record: a face
    // entry that would leave it is refused here, as a record too short.
    int32_t code = 0;
    // Only 202 is answered here. Any other code is passed over, and the sofrel call below does its
    // own walk and has its status reported under step 4.
    if (entry_pairs(s, run, entries + k, selectors + k, joins + k, &code) != 0 && code == 202)
      return fail_at(status, 202, 3, name), 0;
    if (sofrel(s.first, &run, entries + k, selectors + k, joins + k, &st) != 0) return fail_at(status, st, 4, name), 0;
    k += run;
  }
  return 0;
}

// Like sofrij, returns 0 whatever happens; the outcome is in status and kind. Kind 1 is a numbered
// face of the solid, kind 3 an element of type 2 or 3 or one that does not convert, kind 2 any
// other element.
KOV_API int32_t soityp(const int32_t* solid, const int32_t* item, int32_t* kind, int32_t* element, int32_t* status) {
  *status = 0;
  *kind = 0;
  *element = 0;
  const char* name = "SOITYP";
  int32_t e = 0, type = 0, subtype = 0, st = 0;
  if (giucnz(solid, &e, &st) != 0) return fail_at(status, 27, 1, name), 0;
  lectyp(&e, &type, &subtype);
  if (type != 17) return fail_at(status, 27, 2, name), 0;
  int32_t mode = 1, faces = 0;
  if (sofrna(&e, &mode, &faces, &st) != 0) return fail_at(status, st, 3, name), 0;
  // Numbers up to the face count are faces; above it, the excess is itself an element's id. With 6
  // faces, item 4 is a face and item 8 stands for id 2.
  if (*item > faces) {
    *element = *item - faces;
    int32_t x = 0, xt = 0, xs = 0;
    // An id that does not convert still answers kind 3, with the status giucnz left; rsksol relies
    // on this pairing.
    if (giucnz(element, &x, status) != 0) return *kind = 3, 0;
    lectyp(&x, &xt, &xs);
    *kind = xt == 2 || xt == 3 ? 3 : 2;
    return 0;
  }
  *kind = 1;
  int32_t face = 0;
  if (numbered_face(&e, item, &face, &st) != 0) return fail_at(status, st, 4, name), 0;
  if (giurec(&face, element, &st) != 0) return fail_at(status, 27, 5, name), 0;
  return 0;
}

// Works in two passes, classifying the items and then finding their sub-volume faces, before
// handing faces and curves to separate recomputations. The results array is written only in the
// last loop, so a failure leaves it as it was.
KOV_API int32_t rsksol(const int32_t* solid, const int32_t* items, const int32_t* count, const int32_t* option,
                       void* ibase, int32_t* idesc, int32_t* results, int32_t* status) {
  *status = 0;
  const char* name = "RSKSOL";
  int32_t e = 0, st = 0;
  if (giucnz(solid, &e, &st) != 0) return fail_at(status, 27, 1, name);
  const int32_t n = *count;
  // One mark per item: 0 for a face, the converted element for a curve. The second pass and the
  // final merge both tell the two apart by it. A negative count gives an empty list.
  std::vector<int32_t> marks(static_cast<std::size_t>(n > 0 ? n : 0));
  int32_t nfaces = 0, ncurves = 0;
  for (int32_t k = 0; k < n; ++k) {
    int32_t kind = 0, element = 0;
    soityp(solid, &items[k], &kind, &element, &st);
    // Kind 3 is let through with a status set, because the conversion is tried again below and its
    // failure reported as 256 at step 4.
    if (st != 0 && kind != 3) return fail_at(status, st, 3, name);
    if (kind == 2) {
      marks[static_cast<std::size_t>(k)] = 0;
      ++nfaces;
    } else if (kind == 3) {
      int32_t x = 0;
      if (giucnz(&element, &x, &st) != 0) return fail_at(status, 256, 4, name);
      marks[static_cast<std::size_t>(k)] = x;
      ++ncurves;
    } else {
      // Kind 1 ends here: a number within the solid's own faces is not accepted as an item.
      return fail_at(status, 256, 5, name);
    }
  }
  std::vector<int32_t> fpos, fentry, fsel, fjoin, cpos, centry, csel, cjoin, curves;
  for (int32_t k = 0; k < n; ++k) {
    int32_t keys[2] = {0, 0}, nkeys = 0;
    if (soitsv(solid, &items[k], ibase, idesc, keys, &nkeys, &st) != 0) return fail_at(status, st, 8, name);
    const bool curve = marks[static_cast<std::size_t>(k)] != 0;
    // A face must come with one key, a curve with two, one for each of the faces looked up below.
    if (nkeys != (curve ? 2 : 1)) return fail_at(status, 256, 9, name);
    int32_t position = 0, entry = 0, sub = 0, selector = 0, join = 0;
    const int32_t one = 1;
    if (!curve) {
      if (sorlsv(&e, &keys[0], &position, &entry, &sub, &st), st != 0) return fail_at(status, st, 10, name);
      // The comma makes st the test, since sofrij returns 0 even on failure. Asking for one entry
      // per call also lets the items name sub-volumes in any order, which sofrij would refuse
      // within a single list.
      if (sofrij(&e, &one, &position, &entry, &selector, &join, &st), st != 0) return fail_at(status, st, 11, name);
      fpos.push_back(position);
      fentry.push_back(entry);
      fsel.push_back(selector);
      fjoin.push_back(join);
      continue;
    }
    // The curve lists run in step: one element and one position per curve, but two entries,
    // selectors and joins. The second curve owns cpos[1] and centry[2], centry[3].
    curves.push_back(marks[static_cast<std::size_t>(k)]);
    if (sorlsv(&e, &keys[0], &position, &entry, &sub, &st), st != 0) return fail_at(status, st, 12, name);
    if (sofrij(&e, &one, &position, &entry, &selector, &join, &st), st != 0) return fail_at(status, st, 13, name);
    cpos.push_back(position);
    centry.push_back(entry);
    csel.push_back(selector);
    cjoin.push_back(join);
    int32_t second = 0;
    if (sorlsv(&e, &keys[1], &second, &entry, &sub, &st), st != 0) return fail_at(status, st, 14, name);
    // Only one position is kept per curve, so both of its faces must lie in the same sub-volume.
    if (second != position) return fail_at(status, 256, 15, name);
    if (sofrij(&e, &one, &second, &entry, &selector, &join, &st), st != 0) return fail_at(status, st, 16, name);
    centry.push_back(entry);
    csel.push_back(selector);
    cjoin.push_back(join);
  }
  const int32_t flag = (lelovl(&e) & 1) != 0 ? 1 : 0;
  const int32_t zero = 0;
  std::vector<int32_t> face_results, curve_results;
  if (nfaces > 0) {
    int32_t out[5] = {0, 1, 0, 0, 2};
    sosvrs(solid, &zero, &zero, &flag, option, &nfaces, fpos.data(), fentry.data(), fsel.data(), fjoin.data(), data,
           out, &st);
    if (st != 0) {
      release(out);
      return fail_at(status, st, 17, name);
    }
    // Table elements count from 1. They are copied out because the table is released before the
    // results are merged.
    for (int32_t k = 1; k <= out[kCount]; ++k) face_results.push_back(get4(data, out[kIndex], k));
    release(out);
  }
  if (ncurves > 0) {
    curve_results.assign(static_cast<std::size_t>(ncurves), 0);
    sosvre(solid, &zero, &zero, &flag, option, &ncurves, cpos.data(), centry.data(), csel.data(), cjoin.data(),
           curves.data(), curve_results.data(), &st);
    if (st != 0) return fail_at(status, st, 19, name);
  }
  std::size_t nf = 0, nc = 0;
  // Puts the two result lists back in item order: for face, curve, face the picks are face 0,
  // curve 0, face 1. The face list takes its length from the table, so a face beyond its end gets
  // 0.
  for (int32_t k = 0; k < n; ++k) {
    if (marks[static_cast<std::size_t>(k)] == 0)
      results[k] = nf < face_results.size() ? face_results[nf++] : 0;
    else
      results[k] = curve_results[nc++];
  }
  return 0;
}

// A label of 0 with a clear status means that no label was found, for instance when lecnu2 does
// not find the node in the solid.
KOV_API int32_t sofibr(const int32_t* path, const int32_t* node, int32_t* label, int32_t* status) {
  *status = 0;
  *label = 0;
  const char* name = "SOFIBR";
  int32_t n = 0, type = 0, kind = 0, st = 0, first = 0, ftype = 0, fsub = 0;
  if (giucnz(node, &n, &st) != 0) return fail_at(status, 27, 3, name);
  lectyp(&n, &type, &kind);
  if (giucnz(path, &first, &st) != 0) return fail_at(status, 27, 4, name);
  lectyp(&first, &ftype, &fsub);
  int32_t solid = 0;
  // Only an element of type 36 is opened as a path; one of another type is itself used as the
  // solid.
  if (ftype == 36) {
    int32_t pstack = 0, rstack = 0, pkind = 0;
    const int32_t one = 1;
    if (solepa(path, &one, &pstack, &rstack, &pkind, &st) != 0) return fail_at(status, st, 5, name);
    // The stack unread (steps 6 and 7) and no solid on it (step 9) are told
    // by the answer alone, the status left clear; an entry that does not
    // convert gives the conversion's status (step 8).
    const auto unread = [&](int32_t step) {
      drop(&pstack);
      drop(&rstack);
      // The step goes to bftier in thousands, so step 9 is passed as 9000.
      const int32_t diag = 1000 * step;
      bftier(&diag, name, 6);
      return 1;
    };
    int32_t count = 0;
    if (!stack_count(pstack, &count)) return unread(6);
    // Stops at the first entry of type 17; later solids on the stack are not looked at.
    for (int32_t p = 1; p <= count && solid == 0; ++p) {
      int32_t v = 0, x = 0, xt = 0, xs = 0;
      if (lecpil(&pstack, &p, &v) != 0) return unread(7);
      if (giucnz(&v, &x, &st) != 0) {
        drop(&pstack);
        drop(&rstack);
        return fail_at(status, st != 0 ? st : 27, 8, name);
      }
      lectyp(&x, &xt, &xs);
      if (xt == 17) solid = x;
    }
    if (solid == 0) return unread(9);
    drop(&pstack);
    drop(&rstack);
  } else {
    solid = first;
  }
  int32_t code = 0, son = 0;
  if (lecnu2(&solid, &n, &code, &son) != 0) return 0;
  int32_t table[5] = {0, 0, 0, 0, 2}, root = 0;
  csglhs(&solid, data, table, &root, &st);
  if (st != 0) {
    release(table);
    return fail_at(status, st, 2, name);
  }
  const int32_t nodes = table[kCount];
  // Word w of node k, both from 1, three words to a node: word(4, 2) reads element 11.
  const auto word = [&](int32_t k, int32_t w) { return get4(data, table[kIndex], 3 * (k - 1) + w); };
  // For kind 48 the label comes from a second row. If the node's son number stands in row 2, the
  // row whose third word is -2 is looked for; found at row 6, it gives label -6. Other kinds take
  // the second word of their own row.
  if (kind == 48) {
    int32_t r = 0;
    for (int32_t k = 1; k <= nodes && r == 0; ++k)
      if (word(k, 3) == son) r = k;
    for (int32_t k = 1; k <= nodes && r != 0; ++k)
      if (word(k, 3) == -r) {
        *label = -k;
        break;
      }
  } else {
    for (int32_t k = 1; k <= nodes; ++k)
      if (word(k, 3) == son) {
        *label = word(k, 2);
        break;
      }
  }
  release(table);
  return 0;
}

// Scans the path's parameters from 1 and answers with the first of type 17, converted to an id. If
// there is none, solid stays 0 and the status is 27.
KOV_API int32_t sofigr(const int32_t* path, int32_t* solid, int32_t* status) {
  *status = 0;
  *solid = 0;
  const char* name = "SOFIGR";
  int32_t p = 0, st = 0, n = 0;
  if (giucnz(path, &p, &st) != 0) return fail_at(status, 27, 1, name);
  lecnpa(&p, &n);
  if (n < 1) return fail_at(status, 27, 2, name);
  for (int32_t k = 1; k <= n; ++k) {
    int32_t e = 0, type = 0, subtype = 0;
    lecpa2(&p, &k, &e);
    lectyp(&e, &type, &subtype);
    if (type != 17) continue;
    if (giurec(&e, solid, &st) != 0) return fail_at(status, 27, 7, name);
    return 0;
  }
  return fail_at(status, 27, 6, name);
}

// Each refusal gives 262 and returns 1, whichever step failed, so the status does not tell them
// apart.
KOV_API int32_t modefp(const int32_t* path, const int32_t* mode, int32_t* status) {
  *status = 0;
  const auto refused = [&] {
    *status = 262;
    return 1;
  };
  int32_t p = 0, st = 0;
  if (giucnz(path, &p, &st) != 0) return refused();
  if (*mode < 0 || *mode > 2) return refused();
  int32_t address = 0, words = 0;
  // At least one word is needed, for the mode is stored in the first two bytes of the copy.
  if (adres1(&p, &kPathRecord, &address, &words) != 0 || words < 1) return refused();
  // The whole record is copied because moddes is handed all its words; only the leading 16 bits
  // differ from what was read.
  std::vector<double> copy(kov::shw::record(address),
                           kov::shw::record(address) + words);
  kov::store<int16_t>(copy.data(), 0, static_cast<int16_t>(*mode));
  // The element's own word is kept across the rewrite.
  int32_t own = 0;
  if (lecila(&p, &own) != 0) return refused();
  const int32_t saved = kov::load<int32_t>(kov::shw::record(own), 0);
  const int32_t flag = 0;
  int32_t written = 0;
  if (moddes(&p, &kPathRecord, &words, copy.data(), &flag, &written, &st) != 0) return refused();
  // The address is asked for again after the rewrite, so the saved word does not go through one
  // obtained before moddes ran.
  if (lecila(&p, &own) != 0) return refused();
  kov::store<int32_t>(kov::shw::record(own), 0, saved);
  return 0;
}

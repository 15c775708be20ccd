// The erasure of an evaluated element (a frontier element, a face, a
// volume, a skin or a polyhedral-solid block) with the faces, contour
// elements, supports and synonyms that belong to it alone.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "history_tables.h"
#include "kovevaluation.h"
#include "kovsolidtree.h"
#include "kovtopology.h"

namespace {

using kov::hist::fail_at;

constexpr char kName[] = "SOXEFB;";
constexpr int32_t kWrapped = 232, kFrontier = 253, kFace = 6, kVolume = 7, kSkin = 13, kBlock = 254;
// The value 24 has two separate uses: the subtype tested on a support, and the mark carried by a
// contour element.
constexpr int32_t kPointSet = 50, kCurveSet = 51, kPlaneKind = 4, kPlaneSubtype = 24, kMarkedPlane = 24;
constexpr int32_t kGeometry = 122, kUsers = 124;

int32_t referrers(int32_t e) {
  int32_t n = 0;
  lecnfi(&e, &n);
  return n;
}
bool protected_element(int32_t e) {
  int32_t st = 0;
  return modpos(&e, "ERASE   ", &st, 8) == 1;
}
bool spared(int32_t e) { return (lecefa(&e) & 1) != 0; }
// An element met twice (an edge of two faces) is erased once.
bool exists(int32_t e) {
  int32_t id = 0, st = 0;
  return e != 0 && giurec(&e, &id, &st) == 0;
}
// The order matters: exists comes first, so the other two tests are not asked about an element
// that has already gone.
bool erasable(int32_t e) { return exists(e) && referrers(e) == 0 && !protected_element(e); }

// One contour element with its synonym, 0 when it has none. A mark equal to kMarkedPlane keeps the
// element from erasure but not its synonym, which is judged separately.
struct Contour {
  int32_t element, mark, synonym;
};

void trace_line(int32_t id) {
  std::printf(" ++++++++ SOXEFB : AVANT SWCREP / ISTESU%12d\n", id);
  std::fflush(stdout);
}

// Owners go before what they own: the element, its faces, then contour elements, synonyms and
// supports. Candidates are tested for remaining referrers after their owner has gone, so erasing
// in another order would leave them looking used. A result of 0 with a zero status can also mean
// that nothing was erased, because the element is still referred to or protected.
int32_t erase(const int32_t* id, bool report, int32_t* status) {
  *status = 0;
  int32_t e = 0, st = 0;
  if (giucnz(id, &e, &st) != 0) return fail_at(status, 27, 1, kName);
  int32_t type = 0, subtype = 0;
  lectyp(&e, &type, &subtype);
  // A wrapped element keeps its real type in the subtype; the check and the branches below work on
  // that one.
  if (type == kWrapped) type = subtype;
  if (type != kFrontier && type != kFace && type != kVolume && type != kSkin && type != kBlock)
    return fail_at(status, 27, 2, kName);
  std::vector<int32_t> faces, supports;
  std::vector<Contour> contours;
  if (type == kFrontier && subtype == kPointSet) {
    // The comma drops the result of fr0eff: the status alone decides success.
    if (fr0eff(id, &st), st != 0) return fail_at(status, st, 15, kName);
    return 0;
  }
  if (type == kFrontier && subtype == kCurveSet) {
    int32_t pairs[5] = {0, 1, 0, 0, 3}, synonyms[5] = {0, 1, 0, 0, 2}, further[5] = {0, 1, 0, 0, 2};
    const int32_t one = 1;
    fr1geo(&one, id, data, pairs, synonyms, further, &st);
    // Records are numbered from 1. A failed fr1geo skips both loops, but the three tables are
    // still released before the failure is returned.
    for (int32_t k = 1; st == 0 && k <= pairs[kov::hist::kCount]; ++k)
      contours.push_back({kov::hist::get8(data, pairs[kov::hist::kIndex], k, 1),
                          kov::hist::get8(data, pairs[kov::hist::kIndex], k, 2),
                          kov::hist::get4(data, synonyms[kov::hist::kIndex], k)});
    for (int32_t k = 1; st == 0 && !contours.empty() && k <= further[kov::hist::kCount]; ++k)
      supports.push_back(kov::hist::get4(data, further[kov::hist::kIndex], k));
    for (int32_t* d : {pairs, synonyms, further}) kov::hist::release(d);
    if (st != 0) return fail_at(status, st, 13, kName);
    // mbuef2 can fail by its result or by its status; 27 stands in for a zero status so that the
    // failure is not reported as success. The erasures below follow the same pattern.
    if (mbuef2(&e, &st) != 0 || st != 0) return fail_at(status, st != 0 ? st : 27, 14, kName);
  } else {
    if (type == kFace) {
      faces.push_back(e);
    } else {
      if (!erasable(e)) return 0;
      int32_t count = 0;
      // The faces are read while their owner still exists, since its parameter list goes with it.
      lectp0(&e, &count);
      faces.resize(static_cast<std::size_t>(count));
      if (count > 0) lectp1(&e, &count, faces.data());
      if (mbuef2(&e, &st) != 0 || st != 0) return fail_at(status, st != 0 ? st : 27, 5, kName);
    }
    // A face shared with a second volume still has a referrer here and drops out.
    std::vector<int32_t> kept;
    for (int32_t f : faces)
      if (erasable(f)) kept.push_back(f);
    if (kept.empty()) return 0;
    // Supports, contour elements and synonyms are gathered from all the kept faces before the
    // first face is erased, because they are reached through the faces.
    for (int32_t f : kept) {
      int32_t support = 0, kind = 0, mark = 0;
      if (recfon(&f, &support, &kind) == 0 && support != 0) {
        int32_t t = 0, s = 0;
        lectyp(&support, &t, &s);
        // On such a plane the contour elements get the mark and the support is not listed, so this
        // face offers neither for erasure.
        if (kind == kPlaneKind && s == kPlaneSubtype) {
          mark = kMarkedPlane;
        } else {
          supports.push_back(support);
        }
      }
      for (int32_t cursor = 0, next = 0, code = 0, son = 0; lecpas(&f, &cursor, &next, &code, &son) == 0;
           cursor = next) {
        if (code != 0) continue;
        int32_t synonym = 0;
        if (recsyn(&son, &synonym) != 0) synonym = 0;
        contours.push_back({son, mark, synonym});
      }
    }
    for (int32_t f : kept) {
      // A spared face stays although its contour elements are already listed; the referrer test
      // below decides about them.
      if (spared(f)) continue;
      if (report) {
        int32_t fid = 0;
        if (giurec(&f, &fid, &st) != 0) return fail_at(status, 27, 16, kName);
        const int32_t zero = 0;
        sofofo(&zero, &zero, &zero, &f, &f, &st);
        trace_line(fid);
        const int32_t two = 2;
        int32_t answer = 0;
        if ((swcrep(&two, &answer) & 1) != 0) {
          trace_line(fid);
          const int32_t six = 6, one = 1;
          if (istesu(&zero, &six, &zero, &one, &fid, &zero, &st) != 0) return fail_at(status, st != 0 ? st : 27, 18, kName);
          if (st != 0) return fail_at(status, st, 17, kName);
        }
      }
      if (mbuef2(&f, &st) != 0 || st != 0) return fail_at(status, st != 0 ? st : 27, 8, kName);
    }
  }
  // The contour elements nothing else uses, their synonyms, the supports.
  for (const Contour& c : contours) {
    if (c.mark == kMarkedPlane || !erasable(c.element)) continue;
    if (c.synonym != 0 && referrers(c.synonym) != 0) continue;
    if (spared(c.element)) continue;
    int32_t element = c.element;
    supchn(&kUsers, &element);
    if (mbuef2(&element, &st) != 0 || st != 0) return fail_at(status, st != 0 ? st : 27, 9, kName);
  }
  for (const Contour& c : contours) {
    int32_t synonym = c.synonym;
    if (synonym == 0 || spared(synonym) || referrers(synonym) != 0) continue;
    if (!exists(synonym)) continue;
    const int32_t zero = 0;
    int32_t first = 0;
    if (lecchn(&kGeometry, &synonym, &zero, &first) != 0 || first == 0) return fail_at(status, 27, 10, kName);
    if (protected_element(first)) continue;
    bool free = true;
    // The synonym goes only if no element on the kUsers chain of its first geometry is itself
    // referred to; one such user ends the walk.
    for (int32_t cursor = 0, next = 0; free && lecchn(&kUsers, &first, &cursor, &next) == 0 && next != 0;
         cursor = next)
      free = referrers(next) == 0;
    if (free && (mbuef2(&synonym, &st) != 0 || st != 0)) return fail_at(status, st != 0 ? st : 27, 11, kName);
  }
  for (int32_t s : supports) {
    if (s == 0 || spared(s) || !erasable(s)) continue;
    if (mbuef2(&s, &st) != 0 || st != 0) return fail_at(status, st != 0 ? st : 27, 12, kName);
  }
  return 0;
}

}  // namespace

KOV_API int32_t soxefb(const int32_t* element, int32_t* status) { return erase(element, false, status); }

// Same erasure as soxefb, with the trace lines and the swcrep and istesu steps added for each face
// about to be erased.
KOV_API int32_t soxef2(const int32_t* element, int32_t* status) { return erase(element, true, status); }

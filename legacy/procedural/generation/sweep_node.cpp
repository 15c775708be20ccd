// The exact solid of a sweep node: its profile, centre-curve and spine
// lists read and checked, its spine built when it asks for one, and the
// sweep parameter record filled for the sweep itself.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "kov/outofmemory.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovevaluation.h"
#include "kovgeneration.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovsolidtree.h"
#include "kovtopology.h"
#include "primitive_records.h"
#include "sweep_record.h"

namespace {

// The re-framing of a result refused for two elements in conflict, and the
// report that shows it.
constexpr int32_t kConflict = 77, kConflictReport = 1022;

// One list of a sweep node as the profile reader gives it: its contour
// count, its found word and its curves (element numbers, then identifiers).
struct NodeList {
  int32_t counts[5] = {0, 0, 0, 0, 2}, curves[5] = {0, 0, 0, 0, 2};
  int32_t found = 0, contours = 0;
  std::vector<int32_t> ids;
  void release() {
    detes(&counts[0]);
    detes(&curves[0]);
  }
};

int32_t real_type(int32_t element) {
  int32_t type = 0, subtype = 0;
  lectyp(&element, &type, &subtype);
  return type == 232 ? subtype : type;
}

}  // namespace

int32_t prxswe(const int32_t* node, const int32_t* desc, const double* mat, const int32_t* mclass, int32_t* result,
               int32_t* status) try {
  namespace sw = kov::gen::sweep;
  *status = 0;
  *result = 0;
  static int32_t count_base[3][1], curve_base[3][1];
  NodeList lists[3];
  int32_t rec[sw::kWords] = {};
  int32_t spine = 0, st = 0;
  // The spine made here and the lists' tables go on every path.
  const auto give_back = [&] {
    if (spine != 0) {
      int32_t made = 0, s = 0;
      if (giucnz(&spine, &made, &s) == 0) mbueff(&made, &s);
      spine = 0;
    }
    for (NodeList& l : lists) l.release();
  };
  // The heap running out below gives back as every path does.
  const kov::ReleaseOnUnwind release(give_back);
  const auto end = [&](int32_t code, int32_t step) {
    give_back();
    if (step != 0) {
      *status = code;
      const int32_t diag = step * 1000 + code;
      bftier(&diag, "PRXSWE;", 7);
    }
    return 0;
  };
  if (*mclass == 0 || *mclass == 2 || *mclass == 6) return end(63, 888);
  int32_t n = 0;
  if (giucnz(node, &n, &st) != 0) return end(27, 1);
  // The three lists: profile, centre curves, spine.
  const int32_t read_steps[3] = {2, 5, 8}, type_steps[3] = {3, 6, 0}, id_steps[3] = {4, 6, 9};
  for (int32_t s = 0; s < 3; ++s) {
    NodeList& l = lists[s];
    const int32_t selector = s + 1;
    soclpg(&n, &selector, &l.found, &l.contours, count_base[s], l.counts, curve_base[s], l.curves, &st);
    if (st != 0) return end(st, read_steps[s]);
    const int32_t* c = kov::legacy_elem(curve_base[s], l.curves[1]);
    for (int32_t k = 0; k < l.curves[3]; ++k) {
      int32_t curve = c[k], id = 0;
      if (s < 2) {
        const int32_t t = real_type(curve);
        if (t != 2 && t != 3 && t != 12) return end(2, type_steps[s]);
      }
      if (giurec(&curve, &id, &st) != 0) return end(14, id_steps[s]);
      l.ids.push_back(id);
    }
    if (s == 0 && l.contours > 1) return end(63, 888);
    if (s == 1) {
      rec[sw::kCentreFlag] = l.found;
      if (l.contours > 1) return end(161, 7);
    }
  }
  NodeList &profile = lists[0], &centre = lists[1], &spines = lists[2];
  const int32_t npc = profile.contours, ncc = centre.contours, sk = spines.found;
  if (sk == 2) {
    const int32_t count = static_cast<int32_t>(centre.ids.size());
    const int32_t reference = spines.ids.empty() ? 0 : spines.ids.front();
    int32_t ko = 0;
    ytcrsp(centre.ids.data(), &count, &reference, &spine, &ko, &st);
    if (st != 0) return end(st, 20);
    rec[sw::kSpine] = spine;
  } else if (sk != 0 && !spines.ids.empty()) {
    rec[sw::kSpine] = spines.ids.back();
  }
  if (spines.contours > 1) return end(161, 10);
  if (npc == 0 && !spines.ids.empty()) return end(161, 11);
  if (npc == 0 && ncc != 1) return end(161, 12);
  if (rec[sw::kCentreFlag] == 0 && ncc == 1 && npc == 0) return end(466, 17);
  // The node's two parameters: the reference and the profile's frame.
  int32_t raw[8] = {};
  double reals[2] = {};
  int32_t integers[2] = {};
  soclpl(&n, &raw[0], &raw[1], reals, integers, &st);
  if (st != 0) return end(st, 13);
  for (int k = 0; k < 8; ++k)
    if (raw[k] > 0 && giurec(&raw[k], &rec[k], &st) != 0) return end(14, 14);
  if (raw[0] > 0) {
    const int32_t t = real_type(raw[0]);
    if (t != 4 && t != 5) return end(2, 16);
  }
  for (int k = 2; k < 6; ++k)
    if (rec[k] != 0) return end(63, 888);
  if (rec[sw::kLaw1] > 0 || rec[sw::kLaw2] > 0) return end(63, 888);
  // Without a spine list the centre curve serves as its own spine.
  if (spines.ids.empty()) spines.ids = centre.ids;
  const int32_t np = static_cast<int32_t>(profile.ids.size()), nc = static_cast<int32_t>(centre.ids.size());
  const int32_t variant = 0, pair[2] = {ncc, npc};
  ytswee(&np, profile.ids.data(), &nc, centre.ids.data(), rec, &variant, pair, mat, mclass, desc, result, &st);
  if (st != 0) return end(st, 15);
  if (*mclass == 3) {
    if (ytfrmg(result, mat, &st) != 0 || st != 0) {
      const int32_t code = st;
      int32_t scratch = 0;
      int32_t volume = 0;
      std::vector<int32_t> faces;
      if (giucnz(result, &volume, &scratch) == 0) {
        // Two elements of the result in conflict: the user is shown the
        // result that the library could not re-frame.
        const int32_t report = kConflictReport;
        if (code == kConflict) torart(&report, &volume, &scratch);
        int32_t count = 0;
        lectp0(&volume, &count);
        faces.resize(static_cast<std::size_t>(std::max(count, 0)));
        if (count > 0) lectp1(&volume, &count, faces.data());
      }
      // The volume goes with its faces and what they are made of.
      soxeff(result, &scratch);
      kov::gen::erase_faces(faces.data(), static_cast<int32_t>(faces.size()));
      *result = 0;
      return end(code, 18);
    }
  }
  return end(0, 0);
} catch (const std::bad_alloc&) {
  return kov::out_of_memory(status, "PRXSWE  ");
}

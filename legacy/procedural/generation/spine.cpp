// The spine of a sweep node built from its centre curves and a reference
// element, and the sweep node that names the built spine in place of the
// reference.
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kov/window.h"
#include "kovcdbentity.h"
#include "kovgeneration.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovsolidtree.h"
#include "kovtopology.h"
#include "kovtopology_draft.h"
#include "kovtopology_spine.h"
#include "primitive_records.h"

namespace {

constexpr int32_t kSweep = 24;
constexpr int32_t kNotServed = 3999;

const double* at_address(int32_t address) { return kov::shw::record(address); }

// The plane frame of a reference element (plane, line wire or line
// geometry: the plane normal to the line through its point); 0 when it
// is none of them, else the failing status with *step.
int32_t reference_frame(int32_t ref, double* frame, int32_t* step) {
  int32_t type = 0, subtype = 0;
  lectyp(&ref, &type, &subtype);
  if (type == 232) type = subtype;
  const int32_t two = 2;
  int32_t address = 0, length = 0;
  if (type == 4) {
    if (adres1(&ref, &two, &address, &length) != 0 || length < 9) return *step = 2, 202;
    std::memcpy(frame, at_address(address), 9 * sizeof(double));
    return 0;
  }
  int32_t geometry = ref;
  if (type == 2) {
    const int32_t code = 122;
    int32_t previous = 0;
    if (lecchn(&code, &ref, &previous, &geometry) != 0 || geometry == 0) return *step = 18, 90;
    type = 246;
  }
  if (type != 246) return *step = 19, 14;
  if (adres1(&geometry, &two, &address, &length) != 0 || length < 6) return *step = 20, 90;
  const double* l = at_address(address);
  const double d = -(l[0] * l[3] + l[1] * l[4] + l[2] * l[5]);
  eparmp(&l[0], &l[1], &l[2], &d, frame);
  return 0;
}

}  // namespace

int32_t ytcrsp(const int32_t* curves, const int32_t* ncurves, const int32_t* ref, int32_t* spine, int32_t* ko,
               int32_t* status) {
  *status = 0;
  *spine = 0;
  *ko = 0;
  int32_t pieces[5] = {0, 1, 0, 0, 2};
  // The elementary copies and the intermediate joins (element numbers), and
  // the curve the spine is made of.
  std::vector<int32_t> made;
  int32_t joined = 0;
  const auto release = [&](bool keep_joined) {
    for (int32_t e : made)
      if (e != 0 && !(keep_joined && e == joined)) kov::gen::erase_curves(&e, 1);
    detes(&pieces[0]);
  };
  const auto failed = [&](int32_t code, int32_t step) {
    release(false);
    *spine = 0;
    return kov::fail(status, code, code + 1000 * step, "YTCRSP  "), 0;
  };
  const double tangency = kov::gen::tolerance(10);
  double frame[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  bool reference = false;
  int32_t st = 0, step = 0;
  if (*ref != 0) {
    int32_t r = 0;
    if (giucnz(ref, &r, &st) != 0) return failed(14, 1);
    if ((st = reference_frame(r, frame, &step)) != 0) return failed(st, step);
    reference = true;
  }
  // The chain's elementary curves, copied, then joined two by two.
  ytdecc(curves, ncurves, data, pieces, &st);
  if (st != 0) return failed(st, 17);
  const int32_t n = pieces[3];
  if (n < 1) return failed(14, 4);
  for (int32_t k = 0; k < n; ++k) {
    int32_t id = kov::load<int32_t>(data, 4u * static_cast<std::size_t>(pieces[1] - 1 + k)), e = 0;
    if (giucnz(&id, &e, &st) != 0 || e == 0) return failed(14, 4);
    made.push_back(e);
  }
  joined = made[0];
  for (int32_t k = 1; k < n; ++k) {
    const int32_t one = 1;
    int32_t next = 0;
    if (toccmm(&one, &joined, &made[static_cast<std::size_t>(k)], &next, &st) != 0 || st != 0 || next == 0)
      return failed(st != 0 ? st : 27, 5);
    made.push_back(next);
    joined = next;
  }
  if (reference) {
    // The joined curve seen in the reference plane moved to its start
    // point: a line keeps its start, its end projected along the plane's
    // normal; other curves are projected by the geometry library.
    int32_t type = 0, subtype = 0;
    lectyp(&joined, &type, &subtype);
    double ends[6];
    if (tmnext(&joined, ends, &st) != 0) return failed(st != 0 ? st : 27, 27);
    if (type != 2) return failed(kNotServed, 25);
    double a[3] = {ends[0], ends[1], ends[2]}, b[3] = {ends[3], ends[4], ends[5]};
    const double u[3] = {frame[1], frame[4], frame[7]}, v[3] = {frame[2], frame[5], frame[8]};
    double nrm[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const double nn = std::sqrt(nrm[0] * nrm[0] + nrm[1] * nrm[1] + nrm[2] * nrm[2]);
    if (!(nn > 0.0)) return failed(23, 25);
    const double h = ((b[0] - a[0]) * nrm[0] + (b[1] - a[1]) * nrm[1] + (b[2] - a[2]) * nrm[2]) / (nn * nn);
    for (int k = 0; k < 3; ++k) b[k] -= h * nrm[k];
    const double dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2], l = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (!(l > kov::gen::tolerance(1))) return failed(26, 26);
    const double line[6] = {dx / l, dy / l, dz / l, a[0], a[1], a[2]}, limits[3] = {0.0, l, 0.0};
    const int32_t ws = 0;
    int32_t projected = 0;
    if (defln(&ws, line, limits, &ws, &projected, &st) != 0) return failed(st, 13);
    made.push_back(projected);
    joined = projected;
  }
  if (giupla(&joined, spine) != 0 || *spine == 0) return failed(27, 13);
  // A curve spine with a break of tangency is refused, not failed.
  int32_t type = 0, subtype = 0;
  lectyp(&joined, &type, &subtype);
  if (type == 3) {
    const int32_t one = 1, zero = 0;
    int32_t nb = 0, breaks[5] = {0, 0, 0, 0, 3};
    ytcotg(spine, &one, &zero, &tangency, &zero, &nb, data, breaks, &st);
    if (breaks[0] != 0) detes(&breaks[0]);
    if (st != 0) return failed(st, 15);
    if (nb > 0) {
      *ko = 1;
      *spine = 0;
      release(false);
      bftier(ko, "IDIAG YTCOTG SPINE KO", 21);
      return 0;
    }
  }
  release(true);
  return 0;
}

int32_t soctsp(const int32_t* node_id, int32_t* mode, const int32_t* reference, const int32_t* centres,
               const int32_t* count, int32_t* spine, int32_t* newnode, int32_t* status) {
  *status = 0;
  *newnode = *node_id;
  *spine = 0;
  // The word at byte 16 of the system state area is cleared for the call.
  int32_t* word = nullptr;
  int32_t saved = 0;
  if (kov::shw::state_area_placed()) {
    unsigned char* at = kov::shw::state_area() + kov::shw::kStateJournalWordByte;
    if (kov::in_arena(at)) {
      word = reinterpret_cast<int32_t*>(at);
      saved = kov::load<int32_t>(at, 0);
      if (saved != 0) kov::store<int32_t>(at, 0, 0);
    }
  }
  int32_t made_spine = 0, made_node = 0, st = 0;
  const int32_t entry_mode = *mode;
  const auto end = [&](int32_t code, int32_t step) {
    if (step != 0) {
      // The new node goes before the spine it names; the node itself is
      // named again, so that no caller takes up an erased node.
      int32_t s = 0;
      if (made_node != 0 && !kov::is_true(lecefa(&made_node)) && mbueff(&made_node, &s) != 0 && code == 0)
        code = s, step = 23;
      if (made_spine != 0 && !kov::is_true(lecefa(&made_spine))) {
        kov::gen::erase_curves(&made_spine, 1);
        int32_t t = 0, sub = 0;
        if (lectyp(&made_spine, &t, &sub) == 0 && code == 0) code = 27, step = 22;
      }
      *newnode = *node_id;
      *mode = entry_mode;
      *spine = 0;
      kov::fail(status, code, code + 1000 * step, "SOCTSP ;");
    }
    if (word != nullptr && saved != 0) kov::store<int32_t>(word, 0, saved);
    return 0;
  };
  int32_t ref = 0;
  if (giucnz(reference, &ref, &st) != 0) return end(st != 0 ? st : 27, 1);
  int32_t refusal = 0;
  ytcrsp(centres, count, reference, spine, &refusal, &st);
  if (refusal == 1) return end(180, 5);
  if (refusal != 0) return end(453, 6);
  if (st != 0) return end(st, 7);
  if (giucnz(spine, &made_spine, &st) != 0) return end(st != 0 ? st : 27, 8);
  int32_t node = 0;
  if (giucnz(node_id, &node, &st) != 0) return end(st != 0 ? st : 27, 13);
  // The node's sons with the spine in the reference's place.
  int32_t n = 0;
  lectp0(&node, &n);
  std::vector<int32_t> sons(static_cast<std::size_t>(n > 0 ? n : 1), 0), codes(sons.size(), 0);
  lectp2(&node, &n, codes.data(), sons.data());
  for (int32_t k = 0; k < n; ++k)
    if (sons[static_cast<std::size_t>(k)] == ref) {
      sons[static_cast<std::size_t>(k)] = made_spine;
      break;
    }
  if ((*mode & 1) != 0) {
    supall(&node);
    for (int32_t k = 0; k < n; ++k) {
      const int32_t one = 1;
      int32_t first = 0, total = 0;
      if (ajopar(&node, &one, &codes[static_cast<std::size_t>(k)], &sons[static_cast<std::size_t>(k)], &first,
                 &total, &st) != 0)
        return end(st != 0 ? st : 27, 10);
    }
    if (giucnz(node_id, &node, &st) != 0) return end(st != 0 ? st : 27, 12);
  }
  // The node's description with the spine kind 1 (a named spine).
  const kov::gen::NodeRecord r = kov::gen::node_record(&node);
  if (!r.found()) return end(27, 14);
  std::vector<double> copy(r.first, r.first + r.length);
  if (r.length < 3) copy.resize(3, 0.0);
  kov::store<int16_t>(copy.data(), 8u * 2 + 2u * 2, 1);
  const int32_t length = static_cast<int32_t>(copy.size()), fourteen = 14, zero = 0;
  int32_t address = 0;
  if ((*mode & 1) != 0) {
    if (moddes(&node, &fourteen, &length, copy.data(), &zero, &address, &st) != 0) return end(st, 16);
    return end(0, 0);
  }
  const int32_t kind = kSweep;
  if (defpca(&kind, copy.data(), &length, sons.data(), &n, &made_node, &st) != 0 || made_node == 0)
    return end(st != 0 ? st : 36, 17);
  *mode = -1;
  if (giurec(&made_node, newnode, &st) != 0) return end(st != 0 ? st : 27, 18);
  const int32_t placement = 34;
  int32_t at = 0, words = 0;
  if (adres1(&node, &placement, &at, &words) == 0 && words >= 12) {
    int32_t f[5] = {0, 0, 0, 0, 0};
    typtr1(at_address(at), &f[0], &f[1], &f[2], &f[3], &f[4]);
    if (!kov::is_true(f[4])) {
      const std::vector<double> matrix(at_address(at), at_address(at) + words);
      if (moddes(&made_node, &placement, &words, matrix.data(), &zero, &address, &st) != 0) return end(st, 19);
    }
  }
  made_spine = made_node = 0;  // the caller's now
  return end(0, 0);
}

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
#include "kovmaths_core.h"
#include "kovsolidtree.h"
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
  int32_t made = 0;
  const auto failed = [&](int32_t code, int32_t step) {
    if (made != 0) kov::gen::erase_curves(&made, 1);
    *spine = 0;
    return kov::fail(status, code, code + 1000 * step, "YTCRSP  "), 0;
  };
  double frame[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  bool reference = false;
  int32_t st = 0, step = 0;
  if (*ref != 0) {
    int32_t r = 0;
    if (giucnz(ref, &r, &st) != 0) return failed(14, 1);
    if ((st = reference_frame(r, frame, &step)) != 0) return failed(st, step);
    reference = true;
  }
  // The chain's elementary curves: served here for one line, which needs
  // no joining and has no break of tangency.
  if (*ncurves != 1) return failed(kNotServed, 5);
  int32_t curve = 0;
  if (giucnz(&curves[0], &curve, &st) != 0) return failed(14, 4);
  double ends[6];
  int32_t type = 0, subtype = 0;
  lectyp(&curve, &type, &subtype);
  if (type != 2 || tmnext(&curve, ends, &st) != 0) return failed(kNotServed, 17);
  // With a reference: the line seen in the reference plane moved to its
  // start point, i.e. its end projected along the plane's normal.
  double a[3] = {ends[0], ends[1], ends[2]}, b[3] = {ends[3], ends[4], ends[5]};
  if (reference) {
    const double u[3] = {frame[1], frame[4], frame[7]}, v[3] = {frame[2], frame[5], frame[8]};
    double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const double nn = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (!(nn > 0.0)) return failed(23, 25);
    const double h = ((b[0] - a[0]) * n[0] + (b[1] - a[1]) * n[1] + (b[2] - a[2]) * n[2]) / (nn * nn);
    for (int k = 0; k < 3; ++k) b[k] -= h * n[k];
  }
  const double dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2], l = std::sqrt(dx * dx + dy * dy + dz * dz);
  if (!(l > kov::gen::tolerance(1))) return failed(26, 26);
  const double line[6] = {dx / l, dy / l, dz / l, a[0], a[1], a[2]}, limits[3] = {0.0, l, 0.0};
  const int32_t ws = 0;
  if (defln(&ws, line, limits, &ws, &made, &st) != 0) return failed(st, 13);
  if (giupla(&made, spine) != 0 || *spine == 0) return failed(27, 13);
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

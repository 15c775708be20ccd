// Topology calls of the solid node tree's boxes, curve sets and volume
// elements: boxes of wires, faces and skins from the sample points of their
// edges, the senses of chains of curves from the way they meet, and the
// completion of a volume record (nothing further is kept here).
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "cdbtable.h"
#include "georecords.h"
#include "kov/fail.h"
#include "kov/sharedwords.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovtopology.h"
#include "topo_internal.h"
#include "toposcript.h"

using namespace kov::topo;

namespace {

// The box (x min, x max, y min, y max, z min, z max) of the sample points
// of the curves, as 4-byte reals; false when a curve cannot be sampled or
// there is none. An edge that is a curve in the parameters of its support
// is sampled by evaluating it on the support.
bool box_of(const std::vector<int32_t>& curves, void* box) {
  double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  for (int32_t c : curves) {
    std::vector<P3> pts;
    if (!samples(c, &pts) && !parameter_samples(c, &pts)) return false;
    for (const P3& p : pts)
      for (int k = 0; k < 3; ++k) lo[k] = std::fmin(lo[k], p[k]), hi[k] = std::fmax(hi[k], p[k]);
  }
  if (!(lo[0] <= hi[0])) return false;
  float out[6];
  for (int k = 0; k < 3; ++k) out[2 * k] = static_cast<float>(lo[k]), out[2 * k + 1] = static_cast<float>(hi[k]);
  std::memcpy(box, out, sizeof out);
  return true;
}

}  // namespace

int32_t ytvomo(const int32_t* wire, void* box, int32_t* status) {
  *status = 0;
  const int32_t t = type_of(*wire);
  if (t != 2 && t != 3 && t != 12) return kov::fail(status, t == 0 ? kNoElement : kRefused, 1, "YTVOMO  ");
  // A composite's box is that of its pieces, the members of its chain 122.
  std::vector<int32_t> curves{*wire};
  if (t == 12) {
    curves.clear();
    const int32_t code = 122;
    for (int32_t previous = 0, next = 0; lecchn(&code, wire, &previous, &next) == 0 && next != 0; previous = next)
      curves.push_back(next);
  }
  if (curves.empty() || !box_of(curves, box)) return kov::fail(status, kRefused, 2, "YTVOMO  ");
  return 0;
}

int32_t ytvosu(const int32_t* surface, void* box, int32_t* status) {
  *status = 0;
  int32_t length = 0, address = 0, rows = 0, columns = 0;
  if (type_of(*surface) != 5) return kov::fail(status, look_element(*surface) ? kRefused : kNoElement, 1, "YTVOSU  ");
  if (adrsur(surface, &length, &address, &rows, &columns) != 1 || rows < 1 || columns < 1)
    return kov::fail(status, kRefused, 2, "YTVOSU  ");
  // Each patch bounded from its coefficients over [0, 1] x [0, 1]: the
  // constant plus the negative ones, plus the positive ones (the patch lies
  // inside; the box may be wider than it).
  const double* r = kov::shw::record(address);
  double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  int32_t at = kov::geo::kFirstPatchWord;
  for (int32_t p = 0; p < rows * columns; ++p) {
    if (at > length) return kov::fail(status, kRefused, 3, "YTVOSU  ");
    const auto h = kov::geo::read_word<kov::geo::PatchHeader>(r, at);
    const int32_t n = h.nu * h.nv;
    if (h.nu < 1 || h.nv < 1 || h.length < 3 * n + 5 || at + h.length - 1 > length)
      return kov::fail(status, kRefused, 3, "YTVOSU  ");
    for (int k = 0; k < 3; ++k) {
      const double* c = r + (at - 1) + (kov::geo::kPatchCoefficientWord - 1) + k * n;
      double low = c[0], high = c[0];
      for (int32_t i = 1; i < n; ++i) (c[i] < 0 ? low : high) += c[i];
      lo[k] = std::fmin(lo[k], low), hi[k] = std::fmax(hi[k], high);
    }
    at += h.length;
  }
  float out[6];
  for (int k = 0; k < 3; ++k) out[2 * k] = static_cast<float>(lo[k]), out[2 * k + 1] = static_cast<float>(hi[k]);
  std::memcpy(box, out, sizeof out);
  return 0;
}

int32_t ytvifa(const int32_t* face_id, const int32_t* code, void* box, void*, int32_t* status) {
  *status = 0;
  if (*code >= 0) return kov::topo::face_parameter_box(face_id, box, status);
  int32_t face = 0;
  if (giucnz(face_id, &face, status) != 0) return kov::fail(status, kNoElement, 1, "YTVIFA  ");
  if (type_of(face) != kFace) return kov::fail(status, kRefused, 2, "YTVIFA  ");
  if (!box_of(sons_with(face, kEdgeLink), box)) return kov::fail(status, kRefused, 3, "YTVIFA  ");
  return 0;
}

int32_t volski(const int32_t* skin, void* box, int32_t* status) {
  *status = 0;
  if (type_of(*skin) != kSkin) return kov::fail(status, type_of(*skin) == 0 ? kNoElement : kRefused, 1, "VOLSKI  ");
  std::vector<int32_t> edges;
  for (int32_t f : sons_with(*skin, kFaceLink))
    for (int32_t e : sons_with(f, kEdgeLink)) edges.push_back(e);
  if (!box_of(edges, box)) return kov::fail(status, kRefused, 2, "VOLSKI  ");
  return 0;
}

int32_t volnfa(const int32_t* count, const int32_t* faces, void* record, int32_t* status) {
  // What the library writes from word 3 of a volume record is not kept here:
  // the faces must exist, the record stays as it is.
  (void)record;
  *status = 0;
  for (int32_t k = 0; k < *count; ++k)
    if (type_of(faces[k]) == 0) return kov::fail(status, kNoElement, 1, "VOLNFA  ");
  return 0;
}

int32_t orvctr(const int32_t* n, const int32_t* sizes, const int32_t* m, const int32_t* curves, int32_t* senses,
               int32_t* repeats, int32_t* status) {
  *status = 0;
  *repeats = 0;
  for (int32_t i = 0; i < *m; ++i)
    for (int32_t j = i + 1; j < *m; ++j)
      if (curves[i] == curves[j]) ++*repeats;
  int32_t at = 0;
  for (int32_t c = 0; c < *n; ++c) {
    const int32_t size = sizes[c];
    if (size < 1 || at + size > *m) return kov::fail(status, kRefused, 1, "ORVCTR  ");
    if (size == 1) {
      senses[at++] = 1;
      continue;
    }
    // The chain's senses from how consecutive curves meet: a chain that
    // does not close is walked as an open one.
    std::vector<P3> ends(2 * static_cast<std::size_t>(size));
    for (int32_t k = 0; k < size; ++k) {
      double e[6];
      if (tmnext(&curves[at + k], e, status) != 0) return kov::fail(status, kRefused, 2, "ORVCTR  ");
      ends[2 * k] = {e[0], e[1], e[2]};
      ends[2 * k + 1] = {e[3], e[4], e[5]};
    }
    auto d2 = [](const P3& a, const P3& b) {
      return (a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]);
    };
    // The first curve runs forward unless only its start meets the second.
    const P3 &s1 = ends[2], &e1 = ends[3];
    const double from_end = std::fmin(d2(ends[1], s1), d2(ends[1], e1));
    const double from_start = std::fmin(d2(ends[0], s1), d2(ends[0], e1));
    int32_t sense = from_end <= from_start ? 1 : -1;
    senses[at] = sense;
    P3 tip = sense > 0 ? ends[1] : ends[0];
    for (int32_t k = 1; k < size; ++k) {
      const P3 &s = ends[2 * k], &e = ends[2 * k + 1];
      sense = d2(tip, s) <= d2(tip, e) ? 1 : -1;
      senses[at + k] = sense;
      tip = sense > 0 ? e : s;
    }
    at += size;
  }
  return 0;
}

// ---- the merge of two edges for the validation of volumes: a host
// computation answered from the script (unscripted: 3999 with a trace).
namespace {

bool scripted(const char* routine, const char* tag, Answer* a, int32_t* status) {
  *status = 0;
  if (next_answer(routine, a)) return true;
  kov::fail(status, kNotServed, 1, tag);
  return false;
}
int32_t integer_of(const Answer& a, std::size_t k) { return k < a.integers.size() ? a.integers[k] : 0; }

}  // namespace

int32_t klumer(const int32_t*, const int32_t*, int32_t* merged, int32_t* status) {
  Answer a;
  if (!scripted("klumer", "KLUMER  ", &a, status) || !answer_fills(a, 1, 0, "KLUMER  ", status)) return 1;
  *merged = integer_of(a, 0);
  *status = a.status;
  return a.result;
}

int32_t fr2gpl(const int32_t* id, int32_t* plane, int32_t* sense, int32_t* status) {
  *status = 0;
  *plane = 0;
  *sense = 1;
  int32_t element = 0;
  if (giucnz(id, &element, status) != 0) return kov::fail(status, kNoElement, 1, "FR2GPL  ");
  const kov::cdb::Element* e = kov::topo::element(element);
  if (!e || e->type != 253 || e->subtype != 52) return kov::fail(status, kRefused, 2, "FR2GPL  ");
  if (e->sons.size() != 1 || type_of(e->sons[0].son) != 4) return 0;
  int32_t st = 0;
  giurec(&e->sons[0].son, plane, &st);
  const int32_t k59 = 59;
  int32_t address = 0, length = 0;
  if (adres1(&element, &k59, &address, &length) == 0 && length >= 2) {
    const unsigned char* r = reinterpret_cast<const unsigned char*>(kov::shw::record(address));
    const int32_t groups = kov::load<int16_t>(r, 0);
    const int32_t word = 2 + groups / 4;
    if (word <= length) *sense = (r[8 * (word - 1)] & 1) != 0 ? 1 : -1;
  }
  return 0;
}

// ---- face sets: decomposition, face marking and edge curves, answered
// from the script (unscripted: 3999 with a trace).
namespace {

// A new table of 4-byte words in the base array holding the values.
bool fill_table(void* base, int32_t* d, const std::vector<int32_t>& values, int32_t* status) {
  if (values.empty()) return true;
  const int32_t type4 = 2, n = static_cast<int32_t>(values.size());
  if (d[0] != 0) detes(&d[0]);
  if (altes(base, &type4, &n, &d[1], &d[0]) != 0) return kov::fail(status, kNoRoom, 2, "FR2DCP  "), false;
  d[2] = d[3] = n;
  std::memcpy(static_cast<int32_t*>(base) + (d[1] - 1), values.data(), 4u * values.size());
  return true;
}

}  // namespace

int32_t fr2dcp(const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*,
               void* base, int32_t* d1, int32_t* d2, int32_t* d3, int32_t* status) {
  Answer a;
  if (!scripted("fr2dcp", "FR2DCP  ", &a, status)) return 1;
  // integers: g and the g group counts, f and the f faces, t and the t
  // values of the third list.
  std::size_t at = 0;
  for (int32_t* d : {d1, d2, d3}) {
    const int32_t n = integer_of(a, at++);
    std::vector<int32_t> values;
    for (int32_t k = 0; k < n; ++k) values.push_back(integer_of(a, at++));
    if (!fill_table(base, d, values, status)) return 1;
  }
  *status = a.status;
  return a.result;
}

int32_t ytsmar(const int32_t* code, int32_t* faces, int32_t* descriptor, int32_t* status) {
  Answer a;
  if (!scripted("ytsmar", "YTSMAR  ", &a, status)) return 1;
  if (*code == 1 && faces) {
    for (std::size_t k = 0; k < a.integers.size(); ++k) faces[k] = a.integers[k];
    descriptor[3] = static_cast<int32_t>(a.integers.size());
  }
  *status = a.status;
  return a.result;
}

int32_t cresyn(const int32_t* edge, int32_t* curve, int32_t* second, int32_t* status) {
  Answer a;
  // An edge that is a wire (line, curve, composite) is its own curve; a
  // queued answer is given first.
  if (!has_answer("cresyn")) {
    const int32_t n = number_of_id(*edge) != 0 ? number_of_id(*edge) : (look_element(*edge) ? *edge : 0);
    const int32_t t = type_of(n);
    if (n != 0 && (t == 2 || t == 3 || t == 12)) {
      *status = 0;
      *curve = id_of(n);
      *second = 0;
      return 0;
    }
  }
  if (!scripted("cresyn", "CRESYN  ", &a, status)) return 1;
  *curve = integer_of(a, 0);
  *second = integer_of(a, 1);
  *status = a.status;
  return a.result;
}

// ---- moves of exact elements
int32_t ytelf4(const int32_t*, const int32_t*, const double*, int32_t* a1, int32_t* a2, const int32_t*, int32_t*,
               int32_t* a3, int32_t* a4, int32_t* status) {
  Answer a;
  if (!scripted("ytelf4", "YTELF4  ", &a, status)) return 1;
  int32_t* outs[4] = {a1, a2, a3, a4};
  for (std::size_t k = 0; k < 4 && k < a.integers.size(); ++k) *outs[k] = a.integers[k];
  *status = a.status;
  return a.result;
}

int32_t todgof() { return 0; }
int32_t todgon() { return 0; }

// ---- expansion of frontier elements: the plane that bounds a face set,
// the face of a plane and the record words of a rebuilt skin are host
// computations answered from the script (unscripted: 3999 with a trace);
// copies of curves are made here.

int32_t fr2bpl(const int32_t*, int32_t* flag, double* frame, int32_t* sense, int32_t* status) {
  Answer a;
  *flag = 0;
  *sense = 1;
  if (!scripted("fr2bpl", "FR2BPL  ", &a, status)) return 1;
  // integers: the flag (1: one plane bounds the set) and the sense; reals:
  // the plane frame of 9 reals.
  *flag = integer_of(a, 0);
  *sense = a.integers.size() > 1 ? a.integers[1] : 1;
  for (std::size_t k = 0; k < 9; ++k) frame[k] = k < a.reals.size() ? a.reals[k] : 0.0;
  *status = a.status;
  return a.result;
}

int32_t plnfac(const int32_t*, int32_t* face, int32_t* status) {
  Answer a;
  *face = 0;
  if (!scripted("plnfac", "PLNFAC  ", &a, status)) return 1;
  *face = integer_of(a, 0);  // the face's identifier
  *status = a.status;
  return a.result;
}

int32_t voltxt(const int32_t*, const int32_t*, double* record, int32_t* status) {
  Answer a;
  if (!scripted("voltxt", "VOLTXT  ", &a, status)) return 1;
  // reals: the record's words from word 2 on.
  for (std::size_t k = 0; k < a.reals.size(); ++k) record[k + 1] = a.reals[k];
  *status = a.status;
  return a.result;
}

namespace {

// Copies by the identifier of the copy: the identifier of the original.
// Identifiers are never given twice, so an entry never names an element
// that took the place of an erased one.
std::map<int32_t, int32_t>& copies() {
  static std::map<int32_t, int32_t> made;
  return made;
}

}  // namespace

void kov::topo::note_copy(int32_t copy, int32_t original) {
  const int32_t c = id_of(copy), o = id_of(original);
  if (c == 0 || o == 0) return;
  // The copies erased since are forgotten now and then.
  if (copies().size() >= 4096)
    for (auto it = copies().begin(); it != copies().end();)
      it = number_of_id(it->first) == 0 ? copies().erase(it) : std::next(it);
  copies()[c] = o;
}

int32_t kov::topo::copied_from(int32_t copy) {
  auto it = copies().find(id_of(copy));
  if (it == copies().end()) return 0;
  const int32_t original = number_of_id(it->second);
  if (original == 0) copies().erase(it);
  return original;
}

int32_t kludup(const int32_t* element, const int32_t* base, int32_t* copy, int32_t* status) {
  *status = 0;
  *copy = 0;
  if (type_of(*element) == 0) return kov::fail(status, kNoElement, 1, "KLUDUP  ");
  const int32_t zero = 0, geometry_chain = 122, linked_chain = 124;
  if (dupels(element, &zero, copy, status) != 0) return kov::fail(status, kRefused, 2, "KLUDUP  ");
  // A curve in the parameters of its support is copied onto that support.
  if (type_of(*element) == 249 && !kov::cdb::set_support(*copy, support_of(*element))) {
    mbueff(copy, status);
    *copy = 0;
    return kov::fail(status, kRefused, 2, "KLUDUP  ");
  }
  // A wire's geometric curve is copied with it (dupels copies the geometry
  // of line and curve wires itself).
  int32_t curve = 0, curve_copy = 0;
  if (lecchn(&geometry_chain, copy, &zero, &curve_copy) != 0) curve_copy = 0;
  if (curve_copy == 0 && lecchn(&geometry_chain, element, &zero, &curve) == 0 && curve != 0) {
    if (dupels(&curve, &zero, &curve_copy, status) != 0 || ajochn(&geometry_chain, &curve_copy, copy) != 0) {
      if (curve_copy != 0) mbueff(&curve_copy, status);
      mbueff(copy, status);
      *copy = 0;
      return kov::fail(status, kRefused, 3, "KLUDUP  ");
    }
  }
  // A copy onto a base element hangs on the base's chain 124.
  if (*base != 0 && ajochn(&linked_chain, copy, base) != 0) {
    if (curve_copy != 0) mbueff(&curve_copy, status);
    mbueff(copy, status);
    *copy = 0;
    return kov::fail(status, kRefused, 4, "KLUDUP  ");
  }
  note_copy(*copy, *element);
  return 0;
}

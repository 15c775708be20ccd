// Curves built piece by piece in the parameters of a support, the element
// made of them, and the projection of a vector on two tangents.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <vector>

#include "kov/fail.h"
#include "cdbtable.h"
#include "kov/lxsyscomd.h"
#include "kov/window.h"
#include "geo_internal.h"
#include "georecords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovgeometry_preliminary.h"
#include "kovgeometry_surfacecurves.h"
#include "kovgeometry_sweeps.h"
#include "kovlxsystem.h"

using namespace kov::geo;

namespace {

// Keeps curves and their pieces under integer handles in two maps, with their numbers in blocks of
// the dynar workspace. ysccef opens a curve with a list of empty slots, yscraf hands out the
// address of that list, yscceb fills a slot with a new piece, and the points are written at the
// address yscrad gives. wslim2 then joins the pieces into an element when the support is of type
// 4, and otherwise takes the next queued answer. curve_of_pieces and free_piece build the same
// objects from vectors, and end_surface_curve gives a curve back. wsproj uses none of this state.
constexpr int32_t kCurveToken = 0x51000000, kPieceToken = 0x52000000;
constexpr int32_t kNoSupport = 4801, kNoRoomLeft = 4807, kBadSizes = 4812, kBadCurve = 4834;

// A piece owns two blocks of 2 * points reals: block 0 answers kind 1 of yscrad and block 1
// answers kind 3. The joining in wslim2 reads block 0 alone.
struct NetPieceObject {
  int32_t points = 0;
  int32_t patch[2] = {0, 0};     // the patch it lies on, when it was made on one
  int32_t handles[2] = {0, 0};   // kinds 1 and 3
  int32_t indices[2] = {0, 0};
};

// The slots in the workspace say which pieces form the curve, while made says which pieces end
// with it. A slot can be refilled, and its earlier piece is then still released through made.
struct NetCurveObject {
  int32_t support = 0;  // element
  int32_t pieces = 0;
  int32_t list_handle = 0, list_index = 0;
  std::vector<int32_t> made;  // piece handles made for this curve
};

std::map<int32_t, NetCurveObject>& curve_objects() {
  static std::map<int32_t, NetCurveObject> c;
  return c;
}
std::map<int32_t, NetPieceObject>& piece_objects() {
  static std::map<int32_t, NetPieceObject> p;
  return p;
}
// One entry of point counts for each curve computed by wslim2 or answered from the queue, an
// answer that reports failure included. The limits are logged earlier in the call, so the two logs
// can differ in length.
std::vector<std::vector<int32_t>>& log_of_curves() {
  static std::vector<std::vector<int32_t>> l;
  return l;
}
std::vector<std::vector<double>>& log_of_limits() {
  static std::vector<std::vector<double>> l;
  return l;
}
// Raised before use, so the first curve is 0x51000001 and the first piece 0x52000001. Zero is
// therefore no handle and can mark an empty slot. The counters are not reset, so an ended handle
// does not come back at once.
int32_t next_curve = 0, next_piece = 0;

std::deque<kov::geo::SurfaceCurveAnswer>& curve_script() {
  static std::deque<kov::geo::SurfaceCurveAnswer> q;
  return q;
}

// Indices from altes count from 1 in units of the item, hence the - 1: index 5 is the int32_t at
// offset 4 from dynar. The pointer is worked out anew from the stored index at each use.
int32_t* slots(const NetCurveObject& c) { return reinterpret_cast<int32_t*>(dynar) + c.list_index - 1; }
double* reals_of(const NetPieceObject& p, int k) { return reinterpret_cast<double*>(dynar) + p.indices[k] - 1; }

// An unknown handle, or one already released, is passed over, which lets end_surface_curve run
// through made even when end_free_piece has ended some of its pieces.
void release_piece(int32_t handle) {
  auto it = piece_objects().find(handle);
  if (it == piece_objects().end()) return;
  for (int32_t& h : it->second.handles) detes(&h);
  piece_objects().erase(it);
}

// The pieces' point counts of a curve, in list order; false for an empty
// slot or a piece of fewer than 2 points.
bool piece_counts(const NetCurveObject& c, std::vector<int32_t>* counts) {
  for (int32_t k = 0; k < c.pieces; ++k) {
    auto p = piece_objects().find(slots(c)[k]);
    if (p == piece_objects().end() || p->second.points < 2) return false;
    counts->push_back(p->second.points);
  }
  return true;
}

// The curve through the pieces on a patchwork support is the host's to
// compute: the pieces hold (u, v) within a patch and do not say which, so
// the next answer a test queued is given; none queued, 3999 with a trace.
int32_t scripted_curve(const NetCurveObject& c, int32_t* element, int32_t* status) {
  std::vector<int32_t> counts;
  // The pieces are checked before the queue is touched, so a curve with a bad piece uses up no
  // answer.
  if (!piece_counts(c, &counts)) return kov::fail_quietly(status, kBadCurve);
  if (curve_script().empty()) return refuse_not_served("WSLIM2  ", status);
  const kov::geo::SurfaceCurveAnswer a = curve_script().front();
  curve_script().pop_front();
  log_of_curves().push_back(counts);
  *status = a.status;
  // A status without a result still comes back as a failure: result 0 with status 3999 returns 1,
  // while result 2 with status 0 returns 2.
  if (a.result != 0 || a.status != 0) return a.result != 0 ? a.result : 1;
  const kov::cdb::Element* e = kov::cdb::look(a.element);
  // The queued element is checked here: it must exist, be a kFaceCurve and lie on this curve's
  // support. By now the answer is gone from the queue.
  if (e == nullptr || real_type(a.element) != kFaceCurve || e->support != c.support)
    return kov::fail(status, kNoElement, 2, "WSLIM2  ");
  *element = a.element;
  return 0;
}

}  // namespace

namespace kov::geo {

void script_surface_curve(const SurfaceCurveAnswer& answer) { curve_script().push_back(answer); }
void clear_surface_curve_script() { curve_script().clear(); }
std::size_t surface_curves_queued() { return curve_script().size(); }

std::size_t queued_answers() { return preliminary_queued() + surface_curves_queued() + border_rework_queued(); }

const std::vector<std::vector<int32_t>>& surface_curve_log() { return log_of_curves(); }
const std::vector<std::vector<double>>& surface_curve_limits() { return log_of_limits(); }
void clear_surface_curve_log() {
  log_of_curves().clear();
  log_of_limits().clear();
}

// Pieces and list go first because their handles are read from the entry that erase destroys.
void end_surface_curve(int32_t curve) {
  auto it = curve_objects().find(curve);
  if (it == curve_objects().end()) return;
  for (int32_t p : it->second.made) release_piece(p);
  detes(&it->second.list_handle);
  curve_objects().erase(it);
}

int32_t surface_curves_open() { return static_cast<int32_t>(curve_objects().size()); }

int32_t free_piece(const std::vector<double>& uv, int32_t row, int32_t column) {
  NetPieceObject p;
  p.points = static_cast<int32_t>(uv.size() / 2);
  p.patch[0] = row, p.patch[1] = column;
  const int32_t eight = 3, size = 2 * p.points;
  if (p.points < 1) return 0;
  for (int k = 0; k < 2; ++k) {
    if (altes(dynar, &eight, &size, &p.indices[k], &p.handles[k]) != 0) {
      // When the second block cannot be had, the first is given back here, since the piece is not
      // yet in the map where release_piece would find it.
      detes(&p.handles[0]);
      return 0;
    }
    std::memset(reals_of(p, k), 0, sizeof(double) * static_cast<std::size_t>(size));
  }
  std::memcpy(reals_of(p, 0), uv.data(), sizeof(double) * static_cast<std::size_t>(size));
  const int32_t handle = kPieceToken + ++next_piece;
  piece_objects()[handle] = p;
  return handle;
}

void end_free_piece(int32_t piece) { release_piece(piece); }

// The curve takes over the pieces: they stand in made and end with it. When 0 comes back they are
// still the caller's to end. The handles are not looked up here; wslim2 refuses an unknown one
// later.
int32_t curve_of_pieces(int32_t support, const std::vector<int32_t>& pieces) {
  const int32_t count = static_cast<int32_t>(pieces.size());
  if (count < 1) return 0;
  NetCurveObject c;
  c.support = support;
  c.pieces = count;
  const int32_t four = 2;
  if (altes(dynar, &four, &count, &c.list_index, &c.list_handle) != 0) return 0;
  for (int32_t k = 0; k < count; ++k) slots(c)[k] = pieces[static_cast<std::size_t>(k)];
  c.made = pieces;
  const int32_t handle = kCurveToken + ++next_curve;
  curve_objects()[handle] = c;
  return handle;
}

bool surface_curve_support(int32_t curve, int32_t* support) {
  auto it = curve_objects().find(curve);
  if (it == curve_objects().end()) return false;
  *support = it->second.support;
  return true;
}

}  // namespace kov::geo

int32_t ysccef(const int32_t* surface, const int32_t* count, int32_t* curve, int32_t* error) {
  *error = 0;
  int32_t element = 0, st = 0;
  if (*count < 1 || giucnz(&surface[0], &element, &st) != 0) return *error = kNoSupport, 1;
  const int32_t type = real_type(element);
  if (type != 4 && type != 5) return *error = kNoSupport, 1;
  NetCurveObject c;
  c.support = element;
  c.pieces = *count;
  const int32_t four = 2;
  if (altes(dynar, &four, count, &c.list_index, &c.list_handle) != 0) return *error = kNoRoomLeft, 1;
  std::memset(slots(c), 0, sizeof(int32_t) * static_cast<std::size_t>(*count));
  *curve = kCurveToken + ++next_curve;
  curve_objects()[*curve] = c;
  return 0;
}

int32_t yscraf(const int32_t* curve, const int32_t* count, int32_t* list, int32_t* status) {
  *status = 0;
  auto it = curve_objects().find(*curve);
  if (it == curve_objects().end() || *count != it->second.pieces) return kov::fail_quietly(status, kNoElement);
  *list = kov::addr(slots(it->second));
  return 0;
}

int32_t yscceb(const int32_t*, const int32_t*, const int32_t* data_kinds, const int32_t* sizes, int32_t* slot,
               int32_t* error) {
  *error = 0;
  // Both blocks hold (u, v) pairs, so their sizes are equal, even and at least 4 (two points);
  // sizes of 6 and 6 give a piece of 3 points.
  if (data_kinds[0] != 1 || data_kinds[1] != 3 || sizes[0] != sizes[1] || sizes[0] < 4 || sizes[0] % 2 != 0)
    return *error = kBadSizes, 1;
  NetCurveObject* owner = nullptr;
  for (auto& [handle, c] : curve_objects()) {
    int32_t* first = slots(c);
    if (slot >= first && slot < first + c.pieces) owner = &c;
  }
  if (owner == nullptr) return *error = kNoSupport, 1;
  NetPieceObject p;
  p.points = sizes[0] / 2;
  const int32_t eight = 3;
  for (int k = 0; k < 2; ++k) {
    if (altes(dynar, &eight, &sizes[k], &p.indices[k], &p.handles[k]) != 0) {
      detes(&p.handles[0]);
      return *error = kNoRoomLeft, 1;
    }
    std::memset(reals_of(p, k), 0, sizeof(double) * static_cast<std::size_t>(sizes[k]));
  }
  const int32_t handle = kPieceToken + ++next_piece;
  piece_objects()[handle] = p;
  // Recorded so that the piece ends with the curve, even if this slot is given another piece
  // later.
  owner->made.push_back(handle);
  *slot = handle;
  return 0;
}

int32_t yscrad(const int32_t* piece, const int32_t* kind, int32_t* count, int32_t* address, int32_t* status) {
  *status = 0;
  auto it = piece_objects().find(*piece);
  if (it == piece_objects().end() || (*kind != 1 && *kind != 3)) return kov::fail_quietly(status, kNoElement);
  *count = it->second.points;
  *address = kov::addr(reals_of(it->second, *kind == 1 ? 0 : 1));
  return 0;
}

int32_t yscrif(const int32_t* curve, const int32_t* index, const int32_t*, int32_t* piece, int32_t* status) {
  *status = 0;
  auto it = curve_objects().find(*curve);
  if (it == curve_objects().end() || *index < 1 || *index > it->second.pieces || slots(it->second)[*index - 1] == 0)
    return kov::fail_quietly(status, kNoElement);
  *piece = slots(it->second)[*index - 1];
  return 0;
}

int32_t yscref(const int32_t* curve, const int32_t* code, int32_t* value, int32_t* status) {
  *status = 0;
  auto it = curve_objects().find(*curve);
  if (it == curve_objects().end() || *code < 1 || *code > 4) return kov::fail_quietly(status, kNoElement);
  // Code 1 is left for the loop below and counts the filled slots, while code 4 gives all slots:
  // with 3 slots and one piece they answer 1 and 3.
  if (*code == 2) return *value = 0, 0;
  if (*code == 3) return *value = *curve, 0;
  if (*code == 4) return *value = it->second.pieces, 0;
  int32_t holding = 0;
  for (int32_t k = 0; k < it->second.pieces; ++k) holding += slots(it->second)[k] != 0 ? 1 : 0;
  *value = holding;
  return 0;
}

int32_t yscreb(const int32_t* piece, const int32_t* code, int32_t* value, int32_t* status) {
  *status = 0;
  if (piece_objects().find(*piece) == piece_objects().end() || (*code != 2 && *code != 23))
    return kov::fail_quietly(status, kNoElement);
  value[0] = 0;
  if (*code == 2) {
    const NetPieceObject& p = piece_objects()[*piece];
    value[0] = p.patch[0], value[1] = p.patch[1];
  }
  return 0;
}

int32_t wslim2(const int32_t* curve, const int32_t* option, const double* limits, const int32_t*, int32_t* element,
               int32_t* status) {
  *status = 0;
  auto it = curve_objects().find(*curve);
  if (it == curve_objects().end()) return kov::fail_quietly(status, kNoElement);
  const NetCurveObject& c = it->second;
  // The limit values handed over (one a piece, one in all under 0x100000)
  // are logged for the tests; they are not read otherwise.
  const int32_t given = *option == 0x100000 ? 1 : c.pieces;
  log_of_limits().emplace_back(limits, limits + std::max(given, 0));
  if (real_type(c.support) != 4) return scripted_curve(c, element, status);
  std::vector<int32_t> counts;
  std::vector<double> uv;  // the points of all pieces, each junction once
  for (int32_t k = 0; k < c.pieces; ++k) {
    auto p = piece_objects().find(slots(c)[k]);
    if (p == piece_objects().end() || p->second.points < 2) return kov::fail_quietly(status, kBadCurve);
    counts.push_back(p->second.points);
    // Each junction once; a piece that does not start where the previous
    // one ended keeps its first point, and the curve runs straight across.
    const double* pts = reals_of(p->second, 0);
    for (int32_t q = 0; q < p->second.points; ++q) {
      // The match is exact, not within a tolerance. Pieces (0, 0)-(1, 0) and (1, 0)-(1, 1) give 3
      // points and so 2 arcs.
      if (q == 0 && !uv.empty() && uv[uv.size() - 2] == pts[0] && uv[uv.size() - 1] == pts[1]) continue;
      uv.insert(uv.end(), {pts[2 * q], pts[2 * q + 1]});
    }
  }
  const int32_t arcs = static_cast<int32_t>(uv.size() / 2) - 1;
  if (arcs < 1) return kov::fail_quietly(status, kBadCurve);
  std::vector<double> record(1 + 6 * static_cast<std::size_t>(arcs), 0.0);
  const CurveHeader head{static_cast<int16_t>(arcs), kPlaneCurve, 0, 0};
  std::memcpy(&record[0], &head, sizeof head);
  for (int32_t a = 0; a < arcs; ++a) {
    double* w = &record[1 + 6 * static_cast<std::size_t>(a)];
    const ArcHeader h{6, 2, 2, 0};
    const int16_t patch[4] = {1, 1, 0, 0};
    std::memcpy(&w[0], &h, sizeof h);
    std::memcpy(&w[1], patch, sizeof patch);
    const double* p0 = &uv[2 * static_cast<std::size_t>(a)];
    // The arc is straight, so each coordinate is its start and its step. From (1, 2) to (4, 6) the
    // words are 1, 3, 2, 4.
    w[2] = p0[0], w[3] = p0[2] - p0[0], w[4] = p0[1], w[5] = p0[3] - p0[1];
  }
  double range[kRangeWords] = {0.0, 0.0, 1.0};
  const int16_t ends[4] = {1, static_cast<int16_t>(arcs), 0, 0};
  std::memcpy(&range[0], ends, sizeof ends);
  const int32_t zero = 0, type = kFaceCurve, kind = kMainRecord, length = static_cast<int32_t>(record.size());
  int32_t made = 0, st = 0;
  if (defele(&zero, &type, &zero, &zero, &zero, &zero, &zero, &zero, &kind, &length, record.data(), &made, &st) != 0)
    return kov::fail_quietly(status, st == 0 ? kNoRoom : st);
  const int32_t rkind = kRangeRecord, rlength = kRangeWords;
  int32_t address = 0;
  if (ajodes(&made, &rkind, &rlength, range, &zero, &address, &st) != 0 || !kov::cdb::set_support(made, c.support)) {
    // The element exists by now, so it goes to mbueff before the failure is reported; st then
    // belongs to that call and is not passed on.
    mbueff(&made, &st);
    return kov::fail_quietly(status, kNoRoom);
  }
  log_of_curves().push_back(counts);
  *element = made;
  return 0;
}

// Least-squares solution of d = du * a + dv * b through the normal equations; the part of d normal
// to both tangents drops out. With a = (1, 0, 0), b = (1, 1, 0) and d = (3, 2, 5): aa = 1, ab = 1,
// bb = 2, ad = 3, bd = 5 and det = 1, so du = 1 and dv = 2.
int32_t wsproj(const double* d, const double* a, const double* b, const double*, double* du, double* dv,
               int32_t* status) {
  *status = 0;
  double aa = 0, ab = 0, bb = 0, ad = 0, bd = 0;
  for (int k = 0; k < 3; ++k) {
    aa += a[k] * a[k], ab += a[k] * b[k], bb += b[k] * b[k], ad += a[k] * d[k], bd += b[k] * d[k];
  }
  const double det = aa * bb - ab * ab;
  // det is aa * bb times the squared sine of the angle between the tangents, so the limit is
  // relative to their lengths and stands for a sine of about 1e-12. The negated test also refuses
  // NaN, and a zero tangent gives det 0 and is refused as well.
  if (!(std::fabs(det) > 1e-24 * std::fmax(aa * bb, 1e-300))) return kov::fail_quietly(status, 186);
  *du = (ad * bb - bd * ab) / det;
  *dv = (bd * aa - ad * ab) / det;
  return 0;
}

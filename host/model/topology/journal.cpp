// The topological journal: elements loaded into the work block `topolo`
// (the tables of its supports, edges, vertices, faces, loops, shells and
// volumes), commit and drop of the model's changes, the error record and
// the follow-up flag; and the mesher's topology session over the same
// tables.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovlxsystem.h"
#include "kovtopology.h"
#include "topo_internal.h"
#include "toposcript.h"

using namespace kov::topo;
namespace blk = kov::topo::block;

namespace {

constexpr int32_t kFurtherLoop = 24;

struct ErrorRecord {
  int32_t code = 0, value = 0, count = 0;
  double reals[3] = {0, 0, 0};
  int32_t list[16] = {};
};

struct Journal {
  bool open = false;
  std::vector<int32_t> loaded;  // identifiers by journal number
  // By journal number: loaded for the mesher's session, its uses named by
  // the curves their faces record for them.
  std::vector<bool> meshed;
  int32_t current = 0;
  int32_t follow = 0;
  ErrorRecord error;
  int32_t handles[5] = {};  // work tables of kinds 1..5 in `data`
  // The tables hold the current element's topology as the simplification
  // left it (istsim), not as the model holds it.
  bool edited = false;
};

Journal& journal() {
  static Journal j;
  return j;
}

int32_t desc(int32_t kind, int32_t w) { return kov::load<int32_t>(topolo, static_cast<std::size_t>(blk::descriptor(kind, w))); }
void set_desc(int32_t kind, int32_t w, int32_t v) {
  kov::store<int32_t>(topolo, static_cast<std::size_t>(blk::descriptor(kind, w)), v);
}

int32_t refuse(int32_t* status, int32_t code, int32_t diag, const char* tag) { return kov::fail(status, code, diag, tag); }

bool outside(int32_t* status, const char* tag) {
  if (journal().open) return false;
  refuse(status, kNoElement, 99, tag);
  return true;
}

void free_tables() {
  journal().edited = false;
  for (int32_t& h : journal().handles)
    if (h != 0) detes(&h);
  std::memset(topolo, 0, 520);
}

// The shell and volume tables start in their fixed areas of `topolo`
// (bytes 240 and 0) and move, when they outgrow them, into the part of the
// block past the descriptors: the volume table at byte kSpareStart, the
// shell table right after it, each with room for kSpareRecords records.
// Their bases stay word indexes from the start of the table's array
// (byte 0 for the volumes, byte 240 for the shells).
constexpr int32_t kSpareStart = blk::descriptor(blk::kVolume, 0) + blk::kDescriptorBytes;
constexpr int32_t kSpareRecords = 88;
constexpr int32_t kSpareVolumes = kSpareStart;
constexpr int32_t kSpareShells = kSpareVolumes + kSpareRecords * blk::kRecordBytes[blk::kVolume - 1];
static_assert(kSpareStart % 8 == 0 && kSpareShells % 8 == 0);
static_assert(kSpareShells + kSpareRecords * blk::kRecordBytes[blk::kShell - 1] <= kov::comd::kTopoloBytes);

int32_t array_start(int32_t kind) { return kind == blk::kVolume ? blk::kVolumeArea : blk::kShellArea; }

// Room for `records` records in the shell or volume table: the records in
// use move into the spare part of the block the first time the fixed area
// is too small.
bool area_room(int32_t kind, int32_t records) {
  const int32_t fixed = blk::kAreaRecords[kind - blk::kShell];
  const int32_t capacity = desc(kind, 0) >= 1 ? desc(kind, 2) : fixed;
  if (records <= capacity) return true;
  if (records > kSpareRecords) return false;
  const int32_t l = blk::kRecordBytes[kind - 1];
  const int32_t spare = kind == blk::kVolume ? kSpareVolumes : kSpareShells;
  unsigned char* to = topolo + spare;
  const int32_t b = desc(kind, 0);
  const int32_t kept = b >= 1 ? std::clamp(desc(kind, 3), 0, capacity) : 0;
  if (kept > 0) std::memmove(to, topolo + array_start(kind) + 8 * (b - 1), static_cast<std::size_t>(l) * kept);
  std::memset(to + static_cast<std::ptrdiff_t>(l) * kept, 0, static_cast<std::size_t>(l) * (kSpareRecords - kept));
  set_desc(kind, 0, (spare - array_start(kind)) / 8 + 1);
  set_desc(kind, 2, kSpareRecords);
  return true;
}

// Room for `records` records in the table of a kind (contents kept);
// false when refused.
bool room(int32_t kind, int32_t records) {
  if (kind >= blk::kShell) return area_room(kind, records);
  int32_t& handle = journal().handles[kind - 1];
  if (handle != 0 && desc(kind, 2) >= records) return true;
  const int32_t per = blk::kRecordBytes[kind - 1] / 8;
  int32_t type = 3, count = std::max(1, records) * per, index = 0, h = handle;
  if (altes(data, &type, &count, &index, &h) != 0) return false;
  if (handle == 0) std::memset(kov::legacy_elem(data, index), 0, 8u * static_cast<std::size_t>(count));
  handle = h;
  set_desc(kind, 0, index);
  set_desc(kind, 1, h);
  set_desc(kind, 2, std::max(1, records));
  return true;
}

unsigned char* rec(int32_t kind, int32_t k) {
  const int32_t b = desc(kind, 0), l = blk::kRecordBytes[kind - 1];
  if (kind == blk::kVolume) return topolo + blk::kVolumeArea + 8 * (b - 1) + l * (k - 1);
  if (kind == blk::kShell) return topolo + blk::kShellArea + 8 * (b - 1) + l * (k - 1);
  return reinterpret_cast<unsigned char*>(data) + 8 * static_cast<std::ptrdiff_t>(b - 1) + l * (k - 1);
}

template <typename T>
void put(int32_t kind, int32_t k, int32_t at, T v) {
  kov::store<T>(rec(kind, k), static_cast<std::size_t>(at), v);
}

template <typename T = int32_t>
T field(int32_t kind, int32_t k, int32_t at) {
  return kov::load<T>(rec(kind, k), static_cast<std::size_t>(at));
}

// The outward normal of a loaded face on a plane; false on another support.
bool face_normal(int32_t f, P3* n) {
  const int32_t plane = number_of_id(field(blk::kFace, f, face_at::kSurface));
  if (plane == 0 || !plane_normal(plane, n)) return false;
  const double o = field<int16_t>(blk::kFace, f, face_at::kOrientation) < 0 ? -1.0 : 1.0;
  *n = {o * (*n)[0], o * (*n)[1], o * (*n)[2]};
  return true;
}

// The convexity of an edge between two planar faces: +1 when the solid is
// convex there (the faces' normals turn along the edge's direction in the
// loop of the first), -1 concave, 0 tangent or on a curved support (not
// computed here).
int16_t planar_convexity(int32_t e, int32_t partner) {
  P3 n1{}, n2{}, a{}, b{};
  if (!face_normal(field(blk::kEdge, e, edge_at::kFace), &n1) ||
      !face_normal(field(blk::kEdge, partner, edge_at::kFace), &n2))
    return 0;
  const int32_t va = field(blk::kEdge, e, edge_at::kStart), vb = field(blk::kEdge, e, edge_at::kEnd);
  if (!point_of(number_of_id(field(blk::kVertex, va, vertex_at::kPoint)), &a) ||
      !point_of(number_of_id(field(blk::kVertex, vb, vertex_at::kPoint)), &b))
    return 0;
  const P3 t = sub(b, a);
  const double turn = dot(cross(n1, n2), t), length = std::sqrt(dot(t, t));
  if (std::abs(turn) <= 1e-9 * length) return 0;
  return turn > 0 ? 1 : -1;
}

// The ends of an edge of a face: its start and end vertices; for an edge
// that is a curve in the parameters of the face's support (it has no
// vertices), the points of its ends on the support, each named by a
// negative key shared by the ends that meet there (`ends` keeps them). False
// when the edge has neither.
bool use_ends(int32_t e, int32_t face, std::vector<P3>* ends, int32_t* start, int32_t* end) {
  if (ends_of(e, start, end)) return true;
  std::vector<P3> pts;
  if (!is_parameter_curve(id_of(e), support_of(face)) || !parameter_samples(e, &pts) || pts.empty()) return false;
  const double t = tolerance();
  auto key = [&](const P3& p) {
    for (std::size_t k = 0; k < ends->size(); ++k) {
      const P3& q = (*ends)[k];
      if (std::fabs(p[0] - q[0]) <= t && std::fabs(p[1] - q[1]) <= t && std::fabs(p[2] - q[2]) <= t)
        return -static_cast<int32_t>(k + 1);
    }
    ends->push_back(p);
    return -static_cast<int32_t>(ends->size());
  };
  *start = key(pts.front());
  *end = key(pts.back());
  return true;
}

// The same at the middle of the edge's curve, for an edge whose ends meet
// (a closed circle) or that bounds a cylinder's or cone's side: the faces'
// normals there (orientation applied) and the tangent along the use.
int16_t curve_convexity(int32_t e, int32_t partner) {
  std::vector<P3> pts;
  if (!samples(number_of_id(field(blk::kEdge, e, edge_at::kId)), &pts) || pts.size() < 3) return 0;
  const std::size_t m = pts.size() / 2;
  const P3 p = pts[m];
  P3 t = sub(pts[m + 1], pts[m - 1]);
  if (field<int16_t>(blk::kEdge, e, edge_at::kSense) < 0) t = mul(-1.0, t);
  P3 n[2];
  const int32_t uses[2] = {e, partner};
  for (int k = 0; k < 2; ++k) {
    const int32_t f = field(blk::kEdge, uses[k], edge_at::kFace);
    if (!outward_normal_at(number_of_id(field(blk::kFace, f, face_at::kSurface)),
                           field<int16_t>(blk::kFace, f, face_at::kOrientation), p, &n[k]))
      return 0;
  }
  const double turn = dot(cross(n[0], n[1]), t), length = norm(t);
  if (std::abs(turn) <= 1e-9 * length) return 0;
  return turn > 0 ? 1 : -1;
}

// Loads the topology of an element (volume, skin or face; `only` limits
// the faces to those identifiers) into the tables. False when it is none
// of these or a face is not sound.
bool load_topology(int32_t number, const std::vector<int32_t>& only, bool meshed) {
  journal().edited = false;
  const int32_t t = type_of(number);
  std::vector<int32_t> faces;
  if (t == kFace) faces = {number};
  else if (t == kVolume || t == kSkin) faces = sons_with(number, kFaceLink);
  else return false;
  if (!only.empty()) {
    std::vector<int32_t> kept;
    for (int32_t f : faces)
      if (std::find(only.begin(), only.end(), id_of(f)) != only.end()) kept.push_back(f);
    faces = kept;
  }
  struct F {
    int32_t face;
    FaceRecord rec;
    std::vector<int32_t> edges;
  };
  // Kept for the thread from load to load: only the first `nf` entries
  // are this load's, and their lists are filled again in place.
  thread_local std::vector<F> list;
  std::size_t used = 0;
  int32_t loops = 0, uses = 0;
  std::vector<int32_t> supports;
  std::vector<P3> ends;
  for (int32_t f : faces) {
    if (used == list.size()) list.emplace_back();
    F& x = list[used];
    x.face = f;
    if (!read_face(f, &x.rec, &x.edges) || x.rec.counts.empty()) return false;
    for (int32_t e : x.edges) {
      int32_t s = 0, en = 0;
      if (!use_ends(e, f, &ends, &s, &en)) return false;
    }
    loops += static_cast<int32_t>(x.rec.counts.size());
    uses += static_cast<int32_t>(x.edges.size());
    const int32_t s = support_of(f);
    if (std::find(supports.begin(), supports.end(), s) == supports.end()) supports.push_back(s);
    ++used;
  }
  const int32_t nf = static_cast<int32_t>(used), ns = static_cast<int32_t>(supports.size());
  const int32_t counts[7] = {ns, uses, 2 * uses, nf, loops, 1, 1};
  free_tables();
  for (int32_t k = 1; k <= 7; ++k) {
    if (!room(k, counts[k - 1])) return false;
    if (k >= blk::kShell) set_desc(k, 0, 1), set_desc(k, 2, blk::kAreaRecords[k - blk::kShell]);
  }
  for (int32_t k = 1; k <= 5; ++k)
    std::memset(rec(k, 1), 0, static_cast<std::size_t>(blk::kRecordBytes[k - 1]) * std::max(1, counts[k - 1]));
  std::memset(topolo, 0, 400);
  // Volume and shell.
  const int32_t vid = t == kFace ? 0 : id_of(number);
  put<int32_t>(blk::kVolume, 1, volume_at::kId, vid);
  put<int32_t>(blk::kVolume, 1, volume_at::kOldId, vid);
  put<int32_t>(blk::kVolume, 1, volume_at::kShell, 1);
  put<int16_t>(blk::kVolume, 1, volume_at::kShells, 1);
  put<int32_t>(blk::kShell, 1, shell_at::kVolume, 1);
  put<int32_t>(blk::kShell, 1, shell_at::kFace, nf > 0 ? 1 : 0);
  for (int32_t s = 1; s <= ns; ++s) {
    put<int32_t>(blk::kSupport, s, support_at::kId, id_of(supports[s - 1]));
    put<int32_t>(blk::kSupport, s, support_at::kOldId, id_of(supports[s - 1]));
  }
  // Faces, loops, edge uses and their vertex records; partners afterwards.
  int32_t loop = 0, edge = 0;
  // (edge element, edge record) and (vertex element, vertex record) pairs,
  // sorted afterwards by element: the records of one element then follow
  // each other in the order they were made, as they are numbered.
  std::vector<std::pair<int32_t, int32_t>> by_edge, by_point;
  by_edge.reserve(static_cast<std::size_t>(uses));
  by_point.reserve(2 * static_cast<std::size_t>(uses));
  for (int32_t i = 1; i <= nf; ++i) {
    const F& x = list[i - 1];
    const int32_t sup = static_cast<int32_t>(std::find(supports.begin(), supports.end(), support_of(x.face)) -
                                             supports.begin()) + 1;
    put<int32_t>(blk::kFace, i, face_at::kId, id_of(x.face));
    put<int32_t>(blk::kFace, i, face_at::kOldId, id_of(x.face));
    put<int32_t>(blk::kFace, i, face_at::kShell, 1);
    put<int32_t>(blk::kFace, i, face_at::kNext, i < nf ? i + 1 : 0);
    put<int32_t>(blk::kFace, i, face_at::kLoop, loop + 1);
    // The further loop link (byte 24): the loop the face's boundary edges
    // lie in, its first.
    put<int32_t>(blk::kFace, i, kFurtherLoop, loop + 1);
    put<int32_t>(blk::kFace, i, face_at::kSurface, id_of(support_of(x.face)));
    put<int16_t>(blk::kFace, i, face_at::kOrientation, x.rec.orientation);
    std::size_t at = 0;
    const std::vector<int32_t> on_support = parameter_curves(x.face);
    for (std::size_t j = 0; j < x.rec.counts.size(); ++j) {
      ++loop;
      const int32_t n = x.rec.counts[j], first = edge + 1;
      put<int32_t>(blk::kLoop, loop, loop_at::kFace, i);
      put<int32_t>(blk::kLoop, loop, loop_at::kNext, j + 1 < x.rec.counts.size() ? loop + 1 : 0);
      put<int32_t>(blk::kLoop, loop, loop_at::kEdge, first);
      put<int16_t>(blk::kLoop, loop, loop_at::kSense, static_cast<int16_t>(x.rec.flags[j] & 1 ? -1 : 1));
      for (int32_t m = 0; m < n; ++m, ++at) {
        ++edge;
        const int32_t e = x.edges[at];
        const int16_t sense = x.rec.senses[at];
        int32_t s = 0, en = 0;
        use_ends(e, x.face, &ends, &s, &en);
        if (sense < 0) std::swap(s, en);
        put<int32_t>(blk::kEdge, edge, edge_at::kId, id_of(e));
        put<int32_t>(blk::kEdge, edge, edge_at::kOldId, id_of(e));
        put<int32_t>(blk::kEdge, edge, edge_at::kSupport, sup);
        put<int32_t>(blk::kEdge, edge, edge_at::kPrevious, m == 0 ? first + n - 1 : edge - 1);
        put<int32_t>(blk::kEdge, edge, edge_at::kNext, m == n - 1 ? first : edge + 1);
        put<int32_t>(blk::kEdge, edge, edge_at::kFace, i);
        put<int32_t>(blk::kEdge, edge, edge_at::kLoop, loop);
        // An edge use that runs along a curve in the support's parameters
        // names that curve; otherwise the edge's own. For the feature
        // operations an edge that keeps its own curve on a support names
        // it for all its uses (it is the edge's curve); the mesher reads
        // each use along the curve its face records, on its face's side of
        // a seam.
        const int32_t pcurve =
            at < on_support.size() && (meshed || !carries_own_curve(e, support_of(e))) ? on_support[at] : 0;
        put<int32_t>(blk::kEdge, edge, edge_at::kCurve, is_parameter_curve(pcurve, support_of(x.face)) ? pcurve : id_of(e));
        put<int32_t>(blk::kEdge, edge, edge_at::kStart, 2 * edge - 1);
        put<int32_t>(blk::kEdge, edge, edge_at::kEnd, 2 * edge);
        put<int16_t>(blk::kEdge, edge, edge_at::kSense, sense);
        for (int32_t end = 0; end < 2; ++end) {
          const int32_t v = 2 * edge - 1 + end, point = end == 0 ? s : en;
          put<int32_t>(blk::kVertex, v, vertex_at::kEdge, edge);
          put<int32_t>(blk::kVertex, v, vertex_at::kPoint, point > 0 ? id_of(point) : 0);
          by_point.emplace_back(point, v);
        }
        by_edge.emplace_back(e, edge);
      }
    }
  }
  std::sort(by_edge.begin(), by_edge.end());
  std::sort(by_point.begin(), by_point.end());
  // Calls f(first, count) for each run of one element in a sorted list.
  auto runs = [](const std::vector<std::pair<int32_t, int32_t>>& list, auto f) {
    for (std::size_t i = 0, j = 0; i < list.size(); i = j) {
      for (j = i + 1; j < list.size() && list[j].first == list[i].first;) ++j;
      f(&list[i], j - i);
    }
  };
  runs(by_edge, [](const std::pair<int32_t, int32_t>* recs, std::size_t n) {
    if (n != 2) return;
    put<int32_t>(blk::kEdge, recs[0].second, edge_at::kPartner, recs[1].second);
    put<int32_t>(blk::kEdge, recs[1].second, edge_at::kPartner, recs[0].second);
  });
  // The convexity of the edges between planar faces, once the vertex
  // records are in place (both uses of an edge alike).
  runs(by_edge, [](const std::pair<int32_t, int32_t>* recs, std::size_t n) {
    if (n != 2) return;
    int16_t c = planar_convexity(recs[0].second, recs[1].second);
    if (c == 0) c = curve_convexity(recs[0].second, recs[1].second);
    put<int16_t>(blk::kEdge, recs[0].second, edge_at::kConvexity, c);
    put<int16_t>(blk::kEdge, recs[1].second, edge_at::kConvexity, c);
  });
  runs(by_point, [](const std::pair<int32_t, int32_t>* recs, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k)
      put<int32_t>(blk::kVertex, recs[k].second, vertex_at::kRing, recs[(k + 1) % n].second);
  });
  for (int32_t k = 1; k <= 7; ++k) set_desc(k, 3, counts[k - 1]);
  return true;
}

int32_t load_new(int32_t id, const std::vector<int32_t>& only, int32_t* number, int32_t* status, const char* tag,
                 bool meshed = false) {
  const int32_t n = number_of_id(id);
  if (n == 0) return refuse(status, kNoElement, 1, tag);
  const int32_t t = type_of(n);
  if (t != kFace && t != kVolume && t != kSkin) return refuse(status, kRefused, 2, tag);
  if (!load_topology(n, only, meshed)) {
    reload_current();
    return refuse(status, kRefused, 3, tag);
  }
  journal().loaded.push_back(id);
  journal().meshed.push_back(meshed);
  journal().current = static_cast<int32_t>(journal().loaded.size());
  *number = journal().current;
  return 0;
}

bool loaded(int32_t number) { return number >= 1 && number <= static_cast<int32_t>(journal().loaded.size()); }

int32_t make_current(int32_t number, int32_t* status, const char* tag) {
  if (!loaded(number)) return refuse(status, kNoElement, 1, tag);
  // The simplified topology of the current element is the journal's own
  // until the operation makes its elements: loading it again would lose it.
  if (journal().edited && number == journal().current) return 0;
  const int32_t n = number_of_id(journal().loaded[number - 1]);
  if (n == 0 || !load_topology(n, {}, journal().meshed[static_cast<std::size_t>(number - 1)]))
    return refuse(status, kRefused, 2, tag);
  journal().current = number;
  return 0;
}

}  // namespace

namespace kov::topo {

unsigned char* record_bytes(int32_t kind, int32_t k) {
  if (kind < 1 || kind > 7 || k < 1 || k > desc(kind, 3)) return nullptr;
  return rec(kind, k);
}

int32_t table_count(int32_t kind) { return kind < 1 || kind > 7 ? 0 : desc(kind, 3); }

int32_t current_journal() { return journal().open ? journal().current : 0; }

bool ensure_current(int32_t number) {
  if (!journal().open || !loaded(number)) return false;
  if (journal().current == number) return true;
  int32_t status = 0;
  return make_current(number, &status, "ISTCH2  ") == 0;
}

bool journal_is_open() { return journal().open; }

void keep_current_edits() {
  if (journal().open && journal().current != 0) journal().edited = true;
}

bool journal_has(int32_t number) { return journal().open && loaded(number); }

bool replace_loaded(int32_t number, int32_t identifier) {
  if (!journal().open || !loaded(number)) return false;
  journal().loaded[number - 1] = identifier;
  return true;
}

int32_t append_record(int32_t kind) {
  if (kind < 1 || kind > 5) return 0;
  const int32_t k = desc(kind, 3) + 1;
  if (!room(kind, k)) return 0;
  std::memset(rec(kind, k), 0, static_cast<std::size_t>(blk::kRecordBytes[kind - 1]));
  set_desc(kind, 3, k);
  return k;
}

void reload_current() {
  Journal& j = journal();
  if (j.current == 0) {
    free_tables();
    return;
  }
  const int32_t n = number_of_id(j.loaded[j.current - 1]);
  if (n == 0 || !load_topology(n, {}, j.meshed[static_cast<std::size_t>(j.current - 1)])) free_tables();
}

}  // namespace kov::topo

kov::topo::JournalCounts& kov::topo::journal_counts() {
  static JournalCounts counts;
  return counts;
}

int32_t istini() {
  Journal& j = journal();
  int32_t status = 0;
  if (j.open) return refuse(&status, kRefused, 1, "ISTINI  ");
  j = Journal{};
  j.open = true;
  ++journal_counts().opened;
  free_tables();
  kov::cdb::journal_begin();
  return 0;
}

int32_t istdel() {
  Journal& j = journal();
  int32_t status = 0;
  if (!j.open) return refuse(&status, kRefused, 1, "ISTDEL  ");
  // The model stays as it stands: only purgetj drops changes.
  kov::cdb::journal_end();
  free_tables();
  // The error record outlives the journal: the caller reads what the
  // operation left there after it closed the journal.
  const ErrorRecord kept = j.error;
  j = Journal{};
  j.error = kept;
  ++journal_counts().closed;
  return 0;
}

int32_t istcha(const int32_t* identifier, int32_t* number, int32_t* status) {
  *status = 0;
  if (outside(status, "ISTCHA  ")) return 1;
  return load_new(*identifier, {}, number, status, "ISTCHA  ");
}

int32_t istchx(const int32_t* element_, const int32_t*, const int32_t*, int32_t* handle, const int32_t*,
               int32_t* status) {
  *status = 0;
  if (outside(status, "ISTCHX  ")) return 1;
  return load_new(*element_, {}, handle, status, "ISTCHX  ");
}

int32_t istch2(const int32_t* number) {
  int32_t status = 0;
  if (outside(&status, "ISTCH2  ")) return 1;
  return make_current(*number, &status, "ISTCH2  ");
}

int32_t istch22(const int32_t* number, int32_t* status) {
  *status = 0;
  if (outside(status, "ISTCH22 ")) return 1;
  return make_current(*number, status, "ISTCH22 ");
}

int32_t istch3(const int32_t* number, int32_t* status) {
  *status = 0;
  if (outside(status, "ISTCH3  ")) return 1;
  return make_current(*number, status, "ISTCH3  ");
}

int32_t istqjv(const int32_t* number, int32_t* identifier, int32_t* status) {
  *status = 0;
  if (outside(status, "ISTQJV  ")) return 1;
  if (!loaded(*number)) return refuse(status, kNoElement, 1, "ISTQJV  ");
  *identifier = journal().loaded[*number - 1];
  return 0;
}

int32_t istozj(const int32_t* mode, int32_t* flag, int32_t* status) {
  *status = 0;
  if (outside(status, "ISTOZJ  ")) return 1;
  if (journal_observer()) journal_observer()("istozj");
  if (*mode == 2) journal().follow = *flag;
  else if (*mode == 1) *flag = journal().follow;
  else return refuse(status, kRefused, 1, "ISTOZJ  ");
  return 0;
}

int32_t isterw(const int32_t*, const int32_t* code, const int32_t* value, const double* reals, const int32_t* count,
               const int32_t* list, int32_t* status) {
  *status = 0;
  if (*count < 0 || *count > 16) return refuse(status, kRefused, 1, "ISTERW  ");
  ErrorRecord& e = journal().error;
  e = ErrorRecord{};
  e.code = *code, e.value = *value, e.count = *count;
  std::copy(reals, reals + 3, e.reals);
  std::copy(list, list + *count, e.list);
  return 0;
}

int32_t isterr(int32_t* code, char* text, int32_t* value, double* reals, int32_t* count, int32_t* list,
               int32_t* status, int32_t text_len) {
  *status = 0;
  const ErrorRecord& e = journal().error;
  char t[36];
  if (e.code == 0) std::snprintf(t, sizeof t, "%s", "");
  else std::snprintf(t, sizeof t, "ERREUR TOPOLOGIQUE %d", e.code);
  if (text_len > 0) kov::set_text(text, t, static_cast<std::size_t>(std::min(text_len, 35)));
  *code = e.code, *value = e.value, *count = e.count;
  std::copy(e.reals, e.reals + 3, reals);
  std::copy(e.list, e.list + e.count, list);
  return 0;
}

int32_t istall(const int32_t* n, const int32_t* kinds, const int32_t* extra, int32_t* status) {
  *status = 0;
  if (outside(status, "ISTALL  ")) return 1;
  for (int32_t i = 0; i < *n; ++i)
    if (kinds[i] < 1 || kinds[i] > 7 || extra[i] < 0) return refuse(status, kRefused, 1, "ISTALL  ");
  for (int32_t i = 0; i < *n; ++i)
    if (!room(kinds[i], desc(kinds[i], 3) + extra[i])) return refuse(status, kNoRoom, 2, "ISTALL  ");
  return 0;
}

int32_t migrtj(int32_t* status) {
  *status = 0;
  if (outside(status, "MIGRTJ  ")) return 1;
  ++journal_counts().committed;
  kov::cdb::journal_commit();
  return 0;
}

int32_t purgetj(int32_t* status) {
  *status = 0;
  if (outside(status, "PURGETJ ")) return 1;
  ++journal_counts().dropped;
  const bool ok = kov::cdb::journal_drop();
  // Elements loaded since the commit may be gone: the journal keeps its
  // numbers, the tables show the current element as it is now.
  reload_current();
  if (!ok) return refuse(status, kNoRoom, 1, "PURGETJ ");
  return 0;
}

// ------------------------------------------------------ topology session

int32_t istqex(int32_t* answer, int32_t* status) {
  *status = 0;
  *answer = 0;
  return 0;
}

int32_t istchv(const int32_t* part, const int32_t* n, const int32_t* list, int32_t* handle, const int32_t*,
               const double*, int32_t* status) {
  *status = 0;
  if (outside(status, "ISTCHV  ")) return 1;
  if (*n < 0) return refuse(status, kRefused, 4, "ISTCHV  ");
  return load_new(*part, std::vector<int32_t>(list, list + *n), handle, status, "ISTCHV  ", true);
}

int32_t istqna(int32_t* a1, int32_t* a2, int32_t* a3) {
  *a1 = 0, *a2 = 0;
  // The longest vertex ring, less one.
  int32_t longest = 0;
  for (int32_t v = 1; v <= desc(blk::kVertex, 3); ++v) {
    int32_t len = 1;
    for (int32_t w = kov::load<int32_t>(rec(blk::kVertex, v), vertex_at::kRing); w != v && w > 0 && len <= 1000;
         w = kov::load<int32_t>(rec(blk::kVertex, w), vertex_at::kRing))
      ++len;
    longest = std::max(longest, len);
  }
  *a3 = std::max(0, longest - 1);
  return 0;
}

int32_t isrdim(const int32_t*, int32_t* counts) {
  // Vertices are counted as points: the rings.
  int32_t points = 0;
  std::vector<bool> seen(static_cast<std::size_t>(desc(blk::kVertex, 3)) + 1, false);
  for (int32_t v = 1; v <= desc(blk::kVertex, 3); ++v) {
    if (seen[v]) continue;
    ++points;
    for (int32_t w = v; w > 0 && !seen[w]; w = kov::load<int32_t>(rec(blk::kVertex, w), vertex_at::kRing)) seen[w] = true;
  }
  counts[0] = desc(blk::kVolume, 3);
  counts[1] = desc(blk::kFace, 3);
  counts[2] = desc(blk::kLoop, 3);
  counts[3] = desc(blk::kEdge, 3);
  counts[4] = points;
  return 0;
}

int32_t isblvf(const int32_t*, const int32_t* previous, int32_t* face) {
  const int32_t nf = desc(blk::kFace, 3);
  if (*previous < 0 || *previous > nf) return 1;
  const int32_t next = *previous == 0 ? (nf > 0 ? 1 : 0)
                                      : kov::load<int32_t>(rec(blk::kFace, *previous), face_at::kNext);
  if (next <= 0) return 1;
  *face = next;
  return 0;
}

int32_t isrfac(const int32_t* face, int32_t* identifier, int32_t* surface, int32_t* orientation) {
  if (*face < 1 || *face > desc(blk::kFace, 3)) return 1;
  const unsigned char* r = rec(blk::kFace, *face);
  *identifier = kov::load<int32_t>(r, face_at::kId);
  *surface = kov::load<int32_t>(r, face_at::kSurface);
  *orientation = kov::load<int16_t>(r, face_at::kOrientation);
  return 0;
}

int32_t isblva(const int32_t* face, int32_t* loop, const int32_t* previous, int32_t* edge) {
  if (*face < 1 || *face > desc(blk::kFace, 3)) return 1;
  int32_t next = 0;
  if (*previous == 0) {
    const int32_t l = kov::load<int32_t>(rec(blk::kFace, *face), face_at::kLoop);
    next = l > 0 ? kov::load<int32_t>(rec(blk::kLoop, l), loop_at::kEdge) : 0;
  } else {
    if (*previous < 1 || *previous > desc(blk::kEdge, 3)) return 1;
    const unsigned char* r = rec(blk::kEdge, *previous);
    const int32_t l = kov::load<int32_t>(r, edge_at::kLoop);
    const int32_t first = kov::load<int32_t>(rec(blk::kLoop, l), loop_at::kEdge);
    next = kov::load<int32_t>(r, edge_at::kNext);
    if (next == first) {  // the loop is done: the first edge of the next loop
      const int32_t nl = kov::load<int32_t>(rec(blk::kLoop, l), loop_at::kNext);
      next = nl > 0 ? kov::load<int32_t>(rec(blk::kLoop, nl), loop_at::kEdge) : 0;
    }
  }
  if (next <= 0) return 1;
  *edge = next;
  *loop = kov::load<int32_t>(rec(blk::kEdge, next), edge_at::kLoop);
  return 0;
}

int32_t istlar(const int32_t* edge, int32_t* identifier, int32_t* a3, int32_t* a4, int32_t* a5, int32_t* a6,
               int32_t* a7, int32_t* a8, int32_t* a9, int32_t* a10, int32_t* a11, int32_t* a12, int32_t* a13,
               int32_t* a14, int32_t* a15, int32_t* a16, int32_t* a17, int32_t* a18, int32_t* a19, int32_t* a20,
               int32_t* a21, int32_t* a22, int32_t* a23, int32_t* status) {
  *status = 0;
  if (*edge < 1 || *edge > desc(blk::kEdge, 3)) return refuse(status, kNoElement, 1, "ISTLAR  ");
  const unsigned char* r = rec(blk::kEdge, *edge);
  auto w = [&](int32_t at) { return kov::load<int32_t>(r, static_cast<std::size_t>(at)); };
  // The mesher reads an edge use through its identifier: the curve in the
  // support's parameters when the use has one.
  *identifier = is_parameter_curve(w(edge_at::kCurve)) ? w(edge_at::kCurve) : w(edge_at::kId);
  *a3 = w(edge_at::kCurve);
  *a4 = w(edge_at::kNext) > 0 ? 0 : -1;
  *a5 = w(edge_at::kPartner);
  *a6 = w(edge_at::kPrevious), *a7 = w(edge_at::kNext), *a8 = w(edge_at::kLoop), *a9 = w(edge_at::kSupport);
  // The side of its face the use bounds: the face, negated for the second
  // use of an edge that the face uses twice along two curves of its
  // support's parameters (the seam of a closed support, once at each end
  // of its period). Two uses that answer the same side cannot be told
  // apart in the parameters, and the mesher gives their face up.
  *a10 = w(edge_at::kFace);
  const int32_t mate = w(edge_at::kPartner);
  if (mate > 0 && mate < *edge) {
    const unsigned char* m = rec(blk::kEdge, mate);
    if (kov::load<int32_t>(m, edge_at::kFace) == *a10 &&
        kov::load<int32_t>(m, edge_at::kCurve) != w(edge_at::kCurve))
      *a10 = -*a10;
  }
  *a11 = kov::load<int16_t>(r, edge_at::kConvexity);
  *a12 = kov::load<int16_t>(r, edge_at::kSense);
  *a13 = *a14 = *a15 = 0;
  *a16 = w(edge_at::kStart), *a17 = w(edge_at::kEnd);
  *a18 = *a19 = *a20 = *a21 = *a22 = *a23 = 0;
  return 0;
}

int32_t isblpt(const int32_t* v, const int32_t* previous, int32_t* next) {
  const int32_t nv = desc(blk::kVertex, 3);
  if (*v < 1 || *v > nv) return 1;
  const int32_t from = *previous == 0 ? *v : *previous;
  if (from < 1 || from > nv) return 1;
  const int32_t n = kov::load<int32_t>(rec(blk::kVertex, from), vertex_at::kRing);
  if (n <= 0 || n == *v) return 1;
  *next = n;
  return 0;
}

// The face draft's requests to the topology library: the draft face
// records and neutral edges of a definition, the bookkeeping of pieces,
// the checks and reports, the chains of neutral edges, the planar draft
// surface of a neutral line and the draft cone of a circle about a side's
// axis, and the scripted operations (cut, join,
// surface extensions and merges).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

#include "kov/kovcurves.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovgeometry_surfacecurves.h"
#include "kovlxsystem.h"
#include "kovmaths_tables.h"
#include "kovtopology.h"
#include "kovtopology_draft.h"
#include "topo_internal.h"
#include "toposcript.h"

using namespace kov::topo;
namespace blk = kov::topo::block;

namespace {

constexpr int32_t kRecordWords = 22, kItemReals = 6, kPlane = 4;

void log_call(const char* name, std::vector<int32_t> words) { draft_calls()[name].push_back(std::move(words)); }

// Element k (1-based) of a table of 4-byte / 8-byte elements on a base.
unsigned char* element_at(void* base, const int32_t* d, int32_t bytes, int32_t k) {
  return static_cast<unsigned char*>(base) + static_cast<std::ptrdiff_t>(bytes) * (static_cast<std::ptrdiff_t>(d[1]) + k - 1);
}
// Appends n zeroed elements to a table; the first new element's number, 0
// when refused.
int32_t append(void* base, int32_t* d, int32_t bytes, int32_t n) {
  const int32_t want = d[3] + n, extra = std::max(n, 16);
  int32_t st = 0;
  if (d[2] < want && sorall(base, d, &want, &extra, &st) != 0) return 0;
  const int32_t first = d[3] + 1;
  d[3] = want;
  std::memset(element_at(base, d, bytes, first), 0, static_cast<std::size_t>(bytes) * static_cast<std::size_t>(n));
  return first;
}

int32_t word_of(const void* records, int32_t i, int w) {
  return kov::load<int32_t>(records, 4u * static_cast<std::size_t>(kRecordWords * (i - 1) + w - 1));
}
void set_word_of(void* records, int32_t i, int w, int32_t v) {
  kov::store<int32_t>(records, 4u * static_cast<std::size_t>(kRecordWords * (i - 1) + w - 1), v);
}
void* records_base(const int32_t* d) { return kov::byte_at(data, 4 * static_cast<std::ptrdiff_t>(d[1])); }

// Neutral edge items of a face for a neutral element: the edge itself when
// it is one of the face's edges, the face's edges lying in it when it is a
// plane. Appended to the neutral table; count := how many, at := the real
// before the first.
bool neutral_items(int32_t face, int32_t neutral, int32_t* table, int32_t* count, int32_t* at) {
  *count = 0, *at = table[3];
  FaceRecord rec;
  std::vector<int32_t> edges;
  if (!read_face(face, &rec, &edges)) return false;
  std::vector<int32_t> chosen;
  if (std::find(edges.begin(), edges.end(), neutral) != edges.end()) {
    chosen.push_back(neutral);
  } else if (P3 n; type_of(neutral) == kPlane) {
    double c = 0.0;
    if (!plane_equation(neutral, &n, &c)) return false;
    for (int32_t e : edges) {
      int32_t s = 0, en = 0;
      P3 a, b;
      if (!ends_of(e, &s, &en) || !point_of(s, &a) || !point_of(en, &b)) continue;
      if (std::abs(dot(n, a) - c) <= tolerance() && std::abs(dot(n, b) - c) <= tolerance()) chosen.push_back(e);
    }
  }
  for (int32_t e : chosen) {
    const int32_t k = append(data, table, 8, kItemReals);
    if (k == 0) return false;
    unsigned char* item = element_at(data, table, 8, k);
    kov::store<int32_t>(item, 0, id_of(e));
    kov::store<int32_t>(item, 4, id_of(face));
    kov::store<int32_t>(item, 12, id_of(support_of(face)));
    // Word 9: the face the edge bounds.
    kov::store<int32_t>(item, 32, id_of(face));
    ++*count;
  }
  return true;
}

// The corners of the topology loaded under a journal number.
bool journal_box(int32_t journal, double* box) {
  int32_t id = 0, st = 0;
  if (istqjv(&journal, &id, &st) != 0) return false;
  const int32_t n = number_of_id(id);
  for (int a = 0; a < 3; ++a) box[2 * a] = 1e300, box[2 * a + 1] = -1e300;
  bool any = false;
  for (int32_t f : sons_with(n, kFaceLink)) {
    FaceRecord rec;
    std::vector<int32_t> edges;
    if (!read_face(f, &rec, &edges)) continue;
    for (int32_t e : edges) {
      std::vector<P3> pts;
      if (!samples(e, &pts)) continue;
      for (const P3& p : pts)
        for (int a = 0; a < 3; ++a) box[2 * a] = std::min(box[2 * a], p[a]), box[2 * a + 1] = std::max(box[2 * a + 1], p[a]), any = true;
    }
  }
  return any;
}

// A scripted host computation: the answer's integers into the outputs.
bool answer_of(const char* routine, const char* tag, int32_t* status, kov::topo::Answer* a) {
  *status = 0;
  if (!next_answer(routine, a)) {
    kov::fail(status, kNotServed, 1, tag);
    return false;
  }
  *status = a->status;
  return a->status == 0 && a->result == 0;
}
int32_t int_or_zero(const kov::topo::Answer& a, std::size_t k) { return k < a.integers.size() ? a.integers[k] : 0; }

// The draft cone of a circle edge bounding a face on a cylinder or cone
// whose axis runs along the draft direction (block: direction, angle from
// it in degrees, lower and upper lengths along the surface): through the
// circle, leaning towards the axis by 90 - angle degrees when the face
// looks away from its axis. 1 with the cone made, 0 when the edge and face
// are not of that kind, -1 with the status when the cone is refused.
int32_t circle_draft_cone(int32_t face, int32_t edge, const double* block, int32_t* made, int32_t* status) {
  int32_t kind = 0, frame = 0, conic = 0, words = 0;
  Revolved f;
  FaceRecord rec;
  std::vector<int32_t> loop;
  if (adrcan(&edge, &kind, &frame, &conic, &words) != 1 || std::abs(kind) != 1 || words < 7 || frame == 0 ||
      !revolved_of(support_of(face), &f) || !read_face(face, &rec, &loop))
    return 0;
  const double* c = kov::shw::record(conic);
  const double* fr = kov::shw::record(frame);
  const P3 o{fr[0], fr[3], fr[6]}, e1{fr[1], fr[4], fr[7]}, e2{fr[2], fr[5], fr[8]};
  const P3 centre = add(o, add(mul(c[1], e1), mul(c[2], e2)));
  const double r = std::abs(c[3]);
  P3 u{kov::load<double>(block, 0), kov::load<double>(block, 8), kov::load<double>(block, 16)};
  P3 axis = sub(f.c2, f.c1);
  if (norm(u) <= 0.0 || norm(axis) <= 0.0) return 0;
  u = mul(1.0 / norm(u), u), axis = mul(1.0 / norm(axis), axis);
  const P3 off = sub(centre, f.c1);
  if (norm(cross(u, axis)) > 1e-9 || norm(cross(cross(e1, e2), axis)) > 1e-9 * norm(cross(e1, e2)) ||
      norm(sub(off, mul(dot(off, axis), axis))) > tolerance())
    return 0;
  // Whether the face looks away from its axis: its outward normal at the
  // circle's point of angle 0 of the support.
  P3 outward{};
  if (!outward_normal_at(support_of(face), rec.orientation, add(centre, mul(r, f.x)), &outward)) return 0;
  const double away = dot(outward, f.x) >= 0.0 ? 1.0 : -1.0;
  const double tilt = (90.0 - kov::load<double>(block, 24)) * 0.017453292519943295;
  double lower = kov::load<double>(block, 32), upper = kov::load<double>(block, 40);
  if (!(upper > lower)) lower = -1.0, upper = 1.0;
  // Along the surface by s the circle's centre moves by s cos(tilt) along
  // the direction and its radius by -s sin(tilt) on a face looking away.
  const double ra = r - away * lower * std::sin(tilt), rb = r - away * upper * std::sin(tilt);
  if (!(ra > tolerance()) || !(rb > tolerance())) return kov::fail(status, kRefused, 4, "YSDEPF  "), -1;
  const P3 ca = add(centre, mul(lower * std::cos(tilt), u)), cb = add(centre, mul(upper * std::cos(tilt), u));
  const double centres[6] = {ca[0], ca[1], ca[2], cb[0], cb[1], cb[2]}, reference[3] = {f.x[0], f.x[1], f.x[2]};
  const double radii[2] = {ra, rb}, angles[2] = {std::min(f.a1, f.a2), std::max(f.a1, f.a2)};
  const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  const int32_t fixed = 1;
  if (prscon(identity, &fixed, centres, reference, radii, angles, made, status) != 0) return -1;
  return 1;
}

}  // namespace

std::map<std::string, std::vector<std::vector<int32_t>>>& kov::topo::draft_calls() {
  static std::map<std::string, std::vector<std::vector<int32_t>>> calls;
  return calls;
}

// ---------------------------------------------------------------- records

int32_t todcht(const int32_t* solid, const double* definition, const int32_t*, int32_t* records, int32_t* neutral,
               int32_t* temporaries, int32_t* status) {
  *status = 0;
  (void)temporaries;
  const char* tag = "TODCHT  ";
  const int32_t s = number_of_id(*solid);
  if (s == 0) return kov::fail(status, kNoElement, 1, tag);
  const std::vector<int32_t> faces = sons_with(s, kFaceLink);
  // The entry count: a whole number of faces of the solid, each named once,
  // so that no entry is read beyond the faces a definition can name.
  const double count = definition[0];
  if (!(count >= 0.0 && count <= static_cast<double>(faces.size())) || count != std::floor(count))
    return kov::fail(status, kRefused, 5, tag);
  const int32_t m = static_cast<int32_t>(count);
  // An identifier held as a real: a whole positive number, else none (0).
  const auto identifier = [](double v) {
    return v >= 1.0 && v <= 2147483647.0 && v == std::floor(v) ? static_cast<int32_t>(v) : 0;
  };
  std::vector<int32_t> neutrals, named;
  for (int32_t i = 1; i <= m; ++i) {
    const double* entry = definition + 8 * (i - 1) + 1;
    const int32_t fid = identifier(entry[6]), nid = identifier(entry[7]);
    if (nid == 0 && entry[7] != 0.0) return kov::fail(status, kNoElement, 2, tag);
    const int32_t f = number_of_id(fid), ne = nid == 0 ? 0 : number_of_id(nid);
    if (f == 0 || (nid != 0 && ne == 0)) return kov::fail(status, kNoElement, 2, tag);
    if (std::find(faces.begin(), faces.end(), f) == faces.end()) return kov::fail(status, kRefused, 3, tag);
    if (std::find(named.begin(), named.end(), f) != named.end()) return kov::fail(status, kRefused, 5, tag);
    named.push_back(f);
    neutrals.push_back(nid);
    const int32_t group = static_cast<int32_t>(std::find(neutrals.begin(), neutrals.end(), nid) - neutrals.begin()) + 1;
    FaceRecord rec;
    std::vector<int32_t> edges;
    read_face(f, &rec, &edges);
    int32_t count = 0, at = neutral[3];
    if (ne != 0 && !neutral_items(f, ne, neutral, &count, &at)) return kov::fail(status, kNoRoom, 4, tag);
    const int32_t k = append(data, records, 4, kRecordWords);
    if (k == 0) return kov::fail(status, kNoRoom, 4, tag);
    void* r = records_base(records);
    const int32_t i0 = (k - 1) / kRecordWords + 1;
    const int32_t words[][2] = {{1, fid}, {3, *solid}, {4, 1}, {5, fid}, {7, 16 * (i - 1) + 1}, {13, group},
                                {15, count}, {17, nid}, {18, at}, {19, i}, {20, rec.orientation}};
    for (const auto& [w, v] : words) set_word_of(r, i0, w, v);
  }
  return 0;
}

int32_t todmjt(const int32_t* mode, const int32_t* piece, const int32_t* journal, const int32_t* n, int32_t* records,
               const void*, int32_t* status) {
  *status = 0;
  log_call("todmjt", {*mode, *piece, *journal, *n});
  if (!ensure_current(*journal)) return kov::fail(status, kNoElement, 1, "TODMJT  ");
  void* r = records_base(records);
  for (int32_t i = 1; i <= *n; ++i) {
    if (word_of(r, i, 3) != *piece) continue;
    set_word_of(r, i, 14, *journal);
    int32_t index = 0;
    for (int32_t f = 1; f <= table_count(blk::kFace) && index == 0; ++f)
      if (kov::load<int32_t>(record_bytes(blk::kFace, f), face_at::kId) == word_of(r, i, 1)) index = f;
    set_word_of(r, i, 2, index);
  }
  return 0;
}

int32_t istdskm(const int32_t* journal, const int32_t*, int32_t* status) {
  *status = 0;
  int32_t id = 0, st = 0;
  if (istqjv(journal, &id, &st) != 0 || type_of(number_of_id(id)) != kVolume)
    return kov::fail(status, kNoElement, 1, "ISTDSKM ");
  return 0;
}

int32_t todxvl(const int32_t* journal, int32_t* records, int32_t* neutral, int32_t* status) {
  *status = 0;
  const int32_t n = records[3] / kRecordWords;
  for (int32_t i = 1; i <= n; ++i) {
    void* r = records_base(records);
    if (word_of(r, i, 14) != *journal || word_of(r, i, 15) != 0 || word_of(r, i, 16) == 1 || word_of(r, i, 16) == 4)
      continue;
    const int32_t f = number_of_id(word_of(r, i, 1)), ne = number_of_id(word_of(r, i, 17));
    if (f == 0 || ne == 0) continue;
    int32_t count = 0, at = 0;
    if (!neutral_items(f, ne, neutral, &count, &at)) return kov::fail(status, kNoRoom, 1, "TODXVL  ");
    r = records_base(records);
    set_word_of(r, i, 15, count);
    set_word_of(r, i, 18, at);
  }
  return 0;
}

int32_t todxvld(const int32_t*, const int32_t*, int32_t* status) {
  *status = 0;
  return 0;
}

int32_t istsfu(const int32_t* journal, int32_t* status) {
  *status = 0;
  if (!ensure_current(*journal)) return kov::fail(status, kNoElement, 1, "ISTSFU  ");
  return 0;
}

int32_t isvsol(const int32_t* code, const int32_t* n, const int32_t* journals, int32_t* clashes, int32_t* status) {
  *status = 0;
  *clashes = 0;
  log_call("isvsol", {*code, *n});
  std::vector<std::array<double, 6>> boxes;
  for (int32_t k = 0; k < *n; ++k) {
    std::array<double, 6> b{};
    if (!journal_box(journals[k], b.data())) return kov::fail(status, kNoElement, 1, "ISVSOL  ");
    boxes.push_back(b);
  }
  const double tol = tolerance();
  for (std::size_t i = 0; i < boxes.size(); ++i)
    for (std::size_t j = i + 1; j < boxes.size(); ++j) {
      bool overlap = true;
      for (int a = 0; a < 3; ++a)
        overlap = overlap && std::min(boxes[i][2 * a + 1], boxes[j][2 * a + 1]) - std::max(boxes[i][2 * a], boxes[j][2 * a]) > tol;
      if (overlap) ++*clashes;
    }
  return 0;
}

int32_t majfrd(const int32_t* result, const int32_t* items, const int32_t* count, int32_t* status) {
  *status = 0;
  std::vector<int32_t> words = {*result, *count};
  for (int32_t k = 0; k < 7 * *count; ++k) words.push_back(items[k]);
  log_call("majfrd", words);
  return 0;
}

int32_t todrsx(const int32_t* message, const int32_t*, const int32_t*, const int32_t*, const int32_t* n2,
               const int32_t* list2, const int32_t*, int32_t*, const int32_t* n3, const int32_t* list3, const int32_t*,
               const char*, const int32_t* detail, int32_t* stop, int32_t) {
  *stop = 0;
  std::vector<int32_t> words = {*message, *detail};
  for (int32_t k = 0; k < *n2; ++k) words.push_back(list2[k]);
  for (int32_t k = 0; k < *n3; ++k) words.push_back(list3[k]);
  log_call("todrsx", words);
  return 0;
}

int32_t todier(const int32_t* kind, const char*, const int32_t* status, int32_t* new_status, int32_t*, int32_t) {
  log_call("todier", {*kind, *status});
  *new_status = *status;
  return 0;
}

int32_t istder(const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*, int32_t* count,
               int32_t*, int32_t* status) {
  *status = 0, *count = 0;
  return 0;
}
int32_t istder2(const int32_t*, const int32_t*, const int32_t*, int32_t*, int32_t*, int32_t*, int32_t*,
                int32_t* status) {
  *status = 0;
  return 0;
}
int32_t istder3(const int32_t*, int32_t* descriptor, void*, int32_t* status) {
  *status = 0;
  descriptor[3] = 0;
  return 0;
}

int32_t plnskf(const int32_t*, int32_t* skin, int32_t* status) {
  Answer a;
  if (!answer_of("plnskf", "PLNSKF  ", status, &a)) return 1;
  *skin = int_or_zero(a, 0);
  return 0;
}

int32_t iss000(const int32_t* first, const int32_t* n1, const int32_t* m1, const int32_t* second, const int32_t* n2,
               const int32_t*, const int32_t* code, unsigned char* header, void* base, int32_t* result, int32_t* word,
               int32_t* status) {
  log_call("iss000", {*code, *n1, first[0], *n2, second[0]});
  if (!journal_is_open()) istini();
  if (*code != 601 && *code != 610 && *code != 611) return list_operation(first, m1, code, base, result, word, status);
  Answer a;
  if (!answer_of("iss000", "ISS000  ", status, &a)) return 1;
  int32_t slot[5];
  kov::topo::op_header::slot(header, slot);
  std::size_t k = 0;
  auto next = [&]() { return int_or_zero(a, k++); };
  if (*code == 601) {
    const int32_t joined = next();
    word[0] = next();
    const int32_t at = append(base, result, 4, 1);
    if (at == 0) return kov::fail(status, kNoRoom, 2, "ISS000  ");
    kov::store<int32_t>(element_at(base, result, 4, at), 0, joined);
  } else {
    word[0] = next();
    word[1] = next();
    for (int32_t i = 0; i < word[0] + word[1]; ++i) {
      const int32_t at = append(base, result, 4, 1);
      if (at == 0) return kov::fail(status, kNoRoom, 2, "ISS000  ");
      kov::store<int32_t>(element_at(base, result, 4, at), 0, next());
    }
  }
  const int32_t entries = next();
  for (int32_t i = 0; i < 4 * entries; ++i) {
    const int32_t at = append(dynar, slot, 4, 1);
    if (at == 0) return kov::fail(status, kNoRoom, 3, "ISS000  ");
    kov::store<int32_t>(element_at(dynar, slot, 4, at), 0, next());
  }
  std::memcpy(header + kov::topo::op_header::kSlot, slot, sizeof slot);
  return 0;
}

int32_t spltrxf(const int32_t*, int32_t* volume, int32_t* status) {
  Answer a;
  if (!answer_of("spltrxf", "SPLTRXF ", status, &a)) return 1;
  *volume = int_or_zero(a, 0);
  return 0;
}

int32_t volsol(const int32_t*, int32_t* block, int32_t* status) {
  Answer a;
  if (!answer_of("volsol", "VOLSOL  ", status, &a)) return 1;
  *block = int_or_zero(a, 0);
  return 0;
}

// ------------------------------------------------------ drafting of a solid

int32_t istdep(const int32_t* mode, const int32_t* a, void* b, const int32_t*, int32_t* status) {
  *status = 0;
  log_call("istdep", {*mode, *a});
  if (*mode == 0) {
    int32_t id = 0;
    if (istqjv(a, &id, status) != 0) return 1;
    kov::store<int32_t>(b, 0, id);
  }
  return 0;
}

int32_t toifjs(const int32_t* face, const void* records, const int32_t* count, int32_t* work, int32_t* support,
               int32_t* number, int32_t* status) {
  *status = 0;
  for (int32_t k = 1; k <= *count; ++k)
    if (word_of(records, k, 2) == *face && word_of(records, k, 14) == current_journal()) {
      // The work word names the face's record for todeos.
      *support = word_of(records, k, 12), *number = k, *work = k;
      return 0;
    }
  return kov::fail(status, kNoElement, 1, "TOIFJS  ");
}

int32_t todeos(const int32_t* a, const int32_t* b, int32_t* work, int32_t* status) {
  *status = 0;
  log_call("todeos", {*a, *b, *work});
  return 0;
}
int32_t istde2(const int32_t* journal, int32_t* status) {
  *status = 0;
  log_call("istde2", {*journal});
  return 0;
}
int32_t istde6(const int32_t* mode, int32_t* status) {
  *status = 0;
  log_call("istde6", {*mode});
  return 0;
}
int32_t istsia(const int32_t* f1, const int32_t* f2, const int32_t*, int32_t*, int32_t* status) {
  *status = 0;
  log_call("istsia", {*f1, *f2});
  return 0;
}
int32_t istcof(const int32_t* f1, const int32_t* f2, int32_t*, int32_t* status) {
  log_call("istcof", {*f1, *f2});
  Answer a;
  return answer_of("istcof", "ISTCOF  ", status, &a) ? 0 : 1;
}
int32_t istgs7(const int32_t* pair, int32_t*, int32_t* status) {
  log_call("istgs7", {pair[0], pair[1]});
  Answer a;
  return answer_of("istgs7", "ISTGS7  ", status, &a) ? 0 : 1;
}
int32_t istexa(const int32_t* edge, const int32_t*, const double*, int32_t*, int32_t* status) {
  log_call("istexa", {*edge});
  Answer a;
  return answer_of("istexa", "ISTEXA  ", status, &a) ? 0 : 1;
}
namespace {

// The curve code of a curve in the parameters of an exact cylinder or cone
// (its records 2 and 3): 1 when it runs along v at one u (a circle of
// the side), 2 when it runs along u at one v (a generator), 0 when it
// runs along neither; each arc of its range is looked at its ends and
// middle, in global coordinates (patch number plus parameter). False when
// the curve carries no such records or the support is another surface.
bool iso_code(int32_t curve, int32_t support, double* value) {
  kov::topo::Revolved form;
  if (!kov::topo::revolved_of(support, &form)) return false;
  const int32_t arcs_kind = 2, range_kind = 3;
  int32_t address = 0, length = 0, range = 0, range_length = 0;
  if (adres1(&curve, &arcs_kind, &address, &length) != 0 || adres1(&curve, &range_kind, &range, &range_length) != 0 ||
      range_length < 3)
    return false;
  const auto ar = kov::load<kov::curves::ArcRange>(kov::shw::record(range), 0);
  if (ar.a < 1 || ar.b < ar.a) return false;
  const double tol = tolerance();
  bool first = true, along_v = true, along_u = true;
  double u0 = 0, v0 = 0;
  for (int32_t a = ar.a; a <= ar.b; ++a) {
    const double t0 = a == ar.a ? ar.t0 : 0.0, t1 = a == ar.b ? ar.t1 : 1.0;
    for (double t : {t0, 0.5 * (t0 + t1), t1}) {
      double p = 0, q = 0;
      int32_t i = 0, j = 0;
      if (uvare(&address, &t, &a, &p, &q, &i, &j) != 0) return false;
      const double u = i + p, v = j + q;
      if (first) u0 = u, v0 = v, first = false;
      along_v = along_v && std::fabs(u - u0) <= tol;
      along_u = along_u && std::fabs(v - v0) <= tol;
    }
  }
  *value = along_v && !along_u ? 1.0 : along_u && !along_v ? 2.0 : 0.0;
  return true;
}

}  // namespace

int32_t teta1(const int32_t* curve, const int32_t* support, double* value, int32_t* status) {
  *status = 0;
  if (iso_code(*curve, *support, value)) return 0;
  Answer a;
  if (!answer_of("teta1", "TETA1   ", status, &a)) return 1;
  *value = a.reals.empty() ? 0.0 : a.reals[0];
  return 0;
}
int32_t shleam(const int32_t*, const int32_t* c1, const int32_t* c2, const double*, const double*, int32_t* n1,
               int32_t* n2, int32_t* flags, int32_t* status) {
  // Two work curves along the generators of exact cylinders or cones are
  // lengthened to run from one end of their sides' axes to the other (those
  // that do already are their own extensions).
  if (int32_t l1 = 0, l2 = 0; kov::topo::revolved_lengthen(*c1, &l1) && kov::topo::revolved_lengthen(*c2, &l2)) {
    *status = 0;
    *n1 = l1, *n2 = l2, flags[0] = flags[1] = 0;
    return 0;
  }
  Answer a;
  if (!answer_of("shleam", "SHLEAM  ", status, &a)) return 1;
  *n1 = int_or_zero(a, 0), *n2 = int_or_zero(a, 1), flags[0] = int_or_zero(a, 2), flags[1] = int_or_zero(a, 3);
  return 0;
}

// ------------------------------------------------------------ draft surfaces

int32_t topdrf(const int32_t*, const int32_t*, int32_t* option, int32_t* status) {
  *status = 0, *option = 1;
  return 0;
}
int32_t topxvls(const int32_t*, int32_t* value, int32_t* status) {
  *status = 0, *value = 0;
  return 0;
}

// The length of an edge along its curve (a closed circle is no degenerate
// edge though its ends meet).
int32_t klulon(const int32_t* edge, double* length, int32_t* status) {
  *status = 0;
  int32_t element = number_of_id(*edge), s = 0, e = 0;
  P3 a, b;
  if (!ends_of(element, &s, &e) || !point_of(s, &a) || !point_of(e, &b))
    return kov::fail(status, kNoElement, 1, "KLULON  ");
  *length = norm(sub(b, a));
  double along = 0.0;
  int32_t st = 0;
  if (type_of(element) != kLineEdge && ysismp(&element, &along, &st) == 0) *length = along;
  return 0;
}

int32_t istavi(const int32_t* element, int32_t* answer, int32_t* status) {
  *status = 0, *answer = *element;
  return 0;
}

int32_t todcyc(int32_t*, const double*, const int32_t* n, const int32_t* words, const double*, int32_t* entries,
               int32_t*, int32_t* status) {
  *status = 0;
  const int32_t w = *words;
  auto at = [&](int32_t k, int f) -> std::size_t { return 4u * static_cast<std::size_t>(w * (k - 1) + f - 1); };
  auto get = [&](int32_t k, int f) { return kov::load<int32_t>(entries, at(k, f)); };
  auto set = [&](int32_t k, int f, int32_t v) { kov::store<int32_t>(entries, at(k, f), v); };
  std::vector<std::array<int32_t, 2>> ends(static_cast<std::size_t>(*n) + 1);
  for (int32_t k = 1; k <= *n; ++k)
    if (!ends_of(number_of_id(get(k, 1)), &ends[k][0], &ends[k][1])) return kov::fail(status, kRefused, 1, "TODCYC  ");
  std::vector<bool> done(static_cast<std::size_t>(*n) + 1, false);
  int32_t chain = 0;
  for (int32_t k = 1; k <= *n; ++k) {
    if (done[k]) continue;
    ++chain;
    // Walk back to an end of the chain, then forward from it.
    int32_t start = k, point = ends[k][0];
    for (int32_t guard = 0; guard < *n; ++guard) {
      int32_t before = 0;
      for (int32_t q = 1; q <= *n && before == 0; ++q)
        if (q != start && !done[q] && (ends[q][0] == point || ends[q][1] == point)) before = q;
      if (before == 0 || before == k) break;
      point = ends[before][0] == point ? ends[before][1] : ends[before][0];
      start = before;
    }
    int32_t cur = start, order = 0;
    point = ends[start][0] == point ? ends[start][0] : ends[start][1];
    while (cur != 0 && !done[cur]) {
      done[cur] = true;
      const int32_t sense = ends[cur][0] == point ? 1 : -1;
      set(cur, 2, chain), set(cur, 3, sense), set(cur, 4, ++order), set(cur, 5, 1);
      point = sense > 0 ? ends[cur][1] : ends[cur][0];
      int32_t after = 0;
      for (int32_t q = 1; q <= *n && after == 0; ++q)
        if (!done[q] && (ends[q][0] == point || ends[q][1] == point)) after = q;
      cur = after;
    }
  }
  return 0;
}

int32_t todere(const int32_t*, const double*, const int32_t*, double*, int32_t* stop, int32_t* status) {
  *status = 0, *stop = 0;
  return 0;
}

int32_t todcla(int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*, const double* block,
               double* low, double* high, int32_t* status) {
  *status = 0;
  *low = kov::load<double>(block, 32);
  *high = kov::load<double>(block, 40);
  return 0;
}

namespace {

// The line of a line edge: a point and a unit direction; false for another
// edge or a line of no length.
bool line_of(int32_t edge, P3* a, P3* t) {
  int32_t s = 0, e = 0;
  P3 b{};
  if (type_of(edge) != kLineEdge || !ends_of(edge, &s, &e) || !point_of(s, a) || !point_of(e, &b)) return false;
  const double l = norm(sub(b, *a));
  if (l <= tolerance()) return false;
  *t = mul(1.0 / l, sub(b, *a));
  return true;
}

// Whether a line edge lies on the line through a along t.
bool on_line(int32_t edge, const P3& a, const P3& t) {
  int32_t s = 0, e = 0;
  P3 p{}, q{};
  if (type_of(edge) != kLineEdge || !ends_of(edge, &s, &e) || !point_of(s, &p) || !point_of(e, &q)) return false;
  return norm(cross(t, sub(p, a))) <= tolerance() && norm(cross(t, sub(q, a))) <= tolerance();
}

}  // namespace

int32_t todsco(const int32_t* n, const int32_t* edges, int32_t* start, int32_t* length, int32_t* status) {
  *status = 0;
  // The runs of a chain that share one draft surface: consecutive line
  // edges on one line (one draft plane through it); any other edge is a
  // run of its own.
  *start = *start == 0 ? 1 : *start + *length;
  *length = 0;
  if (*start < 1 || *start > *n) return 0;
  *length = 1;
  P3 a{}, t{};
  if (!line_of(number_of_id(edges[*start - 1]), &a, &t)) return 0;
  while (*start + *length <= *n && on_line(number_of_id(edges[*start + *length - 1]), a, t)) ++*length;
  return 0;
}

int32_t toccmm(const int32_t*, const int32_t*, const int32_t*, int32_t* merged, int32_t* status) {
  Answer a;
  if (!answer_of("toccmm", "TOCCMM  ", status, &a)) return 1;
  *merged = int_or_zero(a, 0);
  return 0;
}

namespace {

// The draft surface along one bounding curve of the relimitation: for a
// line, or a curve on its support that runs straight, a plane through it that makes the draft angle with the direction
// (its normal N across the line, N . d = sin(angle)): of the two such
// planes the one whose direction along d goes least out of the outward side
// of the line's support for a face of that orientation, so that on an
// isocline it is the support's tangent plane; surface := a handle, draft :=
// the plane.
// 4835 when no plane through the line makes that angle (the line too near
// the direction). Another curve, or a line on no known support: scripted.
int32_t relimited_draft_plane(int32_t curve_id, int32_t orientation, const double* block, int32_t* surface,
                              int32_t* draft, int32_t* status) {
  const char* tag = "YSDEPF  ";
  int32_t line = number_of_id(curve_id), geometry = 0, frame = 0, limits = 0, words = 0;
  P3 t{}, a{}, b{}, n0{};
  bool served = line != 0 && adrlne(&line, &geometry, &frame, &limits, &words) == 1;
  if (served) {
    const double* f = kov::shw::record(frame);
    const double* l = kov::shw::record(limits);
    t = {f[0], f[1], f[2]};
    const double len = norm(t);
    served = len > 0.0 && l[1] > l[0];
    if (served) {
      a = add(P3{f[3], f[4], f[5]}, mul(l[0], t));
      b = add(P3{f[3], f[4], f[5]}, mul(l[1], t));
      t = mul(1.0 / len, t);
    }
  } else if (line != 0 && type_of(line) == 249) {
    // A curve in the parameters of its support that runs straight (a
    // generator of a cylinder or cone): the line through its ends.
    double e[6];
    int32_t st = 0;
    std::vector<P3> pts;
    served = tmnext(&line, e, &st) == 0 && samples(line, &pts);
    if (served) {
      a = {e[0], e[1], e[2]}, b = {e[3], e[4], e[5]};
      const double len = norm(sub(b, a));
      served = len > tolerance();
      if (served) t = mul(1.0 / len, sub(b, a));
      for (const P3& p : pts) served = served && norm(cross(t, sub(p, a))) <= 10 * tolerance();
    }
  }
  const int32_t support = served ? support_of(line) : 0;
  served = served && support != 0 && outward_normal_at(support, orientation, mul(0.5, add(a, b)), &n0);
  if (!served) {
    Answer ans;
    if (!answer_of("ysdepf", tag, status, &ans)) return 1;
    *draft = int_or_zero(ans, 0), *surface = int_or_zero(ans, 1);
    return 0;
  }
  P3 d{block[0], block[1], block[2]};
  if (norm(d) <= 0.0) return kov::fail(status, kRefused, 2, tag);
  d = mul(1.0 / norm(d), d);
  const P3 across = sub(d, mul(dot(d, t), t));
  // The plane makes 90 - angle degrees with the direction, as the plain
  // form's: its normal N has N . d = cos(angle).
  const double c = norm(across), sine = std::cos(block[3] * 0.017453292519943295);
  if (c <= tolerance() || std::abs(sine) > c) return kov::fail(status, 4835, 3, tag);
  const P3 e1 = mul(1.0 / c, across), e2 = cross(t, e1);
  const double cosphi = sine / c, sinphi = std::sqrt(std::max(0.0, 1.0 - cosphi * cosphi));
  // Of the two planes, the one whose direction along d goes least out of
  // the face's outward side; that direction is the plane's second one.
  P3 w{};
  for (double sign : {1.0, -1.0}) {
    P3 v = cross(add(mul(cosphi, e1), mul(sign * sinphi, e2)), t);
    if (dot(v, d) < 0.0) v = mul(-1.0, v);
    v = mul(1.0 / norm(v), v);
    if (sign > 0.0 || dot(v, n0) < dot(w, n0)) w = v;
  }
  const double frame9[9] = {a[0], t[0], w[0], a[1], t[1], w[1], a[2], t[2], w[2]};
  const int32_t zero = 0;
  int32_t made = 0;
  if (defpl(&zero, &zero, frame9, &made, status) != 0) return kov::fail(status, kNoRoom, 4, tag);
  *surface = made;
  *draft = id_of(made);
  return 0;
}

}  // namespace

int32_t ysdepf(const int32_t* edges, const int32_t* faces, const int32_t* senses, const int32_t* n, const double* block,
               int32_t*, int32_t*, int32_t*, const int32_t*, int32_t*, const int32_t* form, int32_t* surface,
               int32_t* draft, double*, int32_t* status) {
  *status = 0;
  const char* tag = "YSDEPF  ";
  // The relimitation's form (eleventh word 1): one bounding curve, its
  // direction in the chain and its face's orientation, and a surface block
  // of the direction, the draft angle and the two extents. Its second word
  // is no face.
  if (form != nullptr && *form == 1) {
    (void)faces;
    if (*n != 1) return kov::fail(status, kRefused, 1, tag);
    return relimited_draft_plane(edges[0], *senses, block, surface, draft, status);
  }
  // The run's edges on one line and the face they bound on a plane.
  const int32_t face = number_of_id(faces[0]), plane = support_of(face);
  P3 n0{}, a{}, b{};
  FaceRecord rec;
  std::vector<int32_t> loop;
  int32_t s = 0, e = 0;
  bool planar = face != 0 && plane_normal(plane, &n0) && read_face(face, &rec, &loop) && *n >= 1 &&
                type_of(number_of_id(edges[0])) == kLineEdge && ends_of(number_of_id(edges[0]), &s, &e) &&
                point_of(s, &a) && point_of(e, &b);
  P3 t = planar ? sub(b, a) : P3{};
  if (planar && norm(t) > 0.0) t = mul(1.0 / norm(t), t);
  for (int32_t k = 1; planar && k < *n; ++k) {
    int32_t s2 = 0, e2 = 0;
    P3 c{}, d{};
    planar = type_of(number_of_id(edges[k])) == kLineEdge && ends_of(number_of_id(edges[k]), &s2, &e2) &&
             point_of(s2, &c) && point_of(e2, &d) && norm(cross(t, sub(c, a))) <= tolerance() &&
             norm(cross(t, sub(d, a))) <= tolerance();
  }
  if (!planar && *n == 1) {
    // A circle about the axis of a cylinder or cone side along the draft
    // direction: the cone through it at the draft angle.
    int32_t made = 0;
    const int32_t found = circle_draft_cone(face, number_of_id(edges[0]), block, &made, status);
    if (found < 0) return 1;
    if (found > 0) {
      *surface = made;
      *draft = id_of(made);
      return 0;
    }
  }
  if (!planar) {
    Answer ans;
    if (!answer_of("ysdepf", tag, status, &ans)) return 1;
    *draft = int_or_zero(ans, 0), *surface = int_or_zero(ans, 1);
    return 0;
  }
  n0 = mul(rec.orientation < 0 ? -1.0 : 1.0, n0);
  P3 u{kov::load<double>(block, 0), kov::load<double>(block, 8), kov::load<double>(block, 16)};
  u = sub(u, mul(dot(u, t), t));
  if (norm(u) <= tolerance()) return kov::fail(status, kRefused, 2, tag);
  u = mul(1.0 / norm(u), u);
  const double tilt = (90.0 - kov::load<double>(block, 24)) * 0.017453292519943295;
  P3 w = sub(mul(std::cos(tilt), u), mul(std::sin(tilt), n0));
  if (dot(cross(t, w), n0) < 0.0) w = mul(-1.0, w);
  // The frame by rows: origin, first and second direction as columns.
  const double frame[9] = {a[0], t[0], w[0], a[1], t[1], w[1], a[2], t[2], w[2]};
  const int32_t zero = 0;
  int32_t made = 0;
  if (defpl(&zero, &zero, frame, &made, status) != 0) return kov::fail(status, kNoRoom, 3, tag);
  *surface = made;
  *draft = id_of(made);
  return 0;
}

int32_t yscenf(const int32_t* object, int32_t* status) {
  *status = 0;
  kov::geo::end_surface_curve(*object);
  return 0;
}

int32_t istexf(const int32_t* surface, const int32_t*, const double*, int32_t* fresh, int32_t* status) {
  // The extensions are along the run's ends: a cone or cylinder closed
  // round its axis has none to make.
  Revolved f;
  if (!has_answer("istexf") && revolved_of(number_of_id(*surface), &f) &&
      std::abs(std::abs(f.a2 - f.a1) - 2 * 3.14159265358979323846) <= 1e-9) {
    *status = 0;
    *fresh = *surface;
    return 0;
  }
  Answer a;
  if (!answer_of("istexf", "ISTEXF  ", status, &a)) return 1;
  *fresh = a.integers.empty() ? *surface : a.integers[0];
  return 0;
}

int32_t kldta1(const int32_t*, const int32_t*, int32_t* element) {
  *element = 0;
  return 0;
}
int32_t giccol(const int32_t*, const int32_t*, const int32_t*) { return 0; }

int32_t skvvol(const int32_t* edge, double* box, int32_t* status) {
  *status = 0;
  std::vector<P3> pts;
  if (!samples(number_of_id(*edge), &pts) || pts.empty()) return kov::fail(status, kNoElement, 1, "SKVVOL  ");
  for (int a = 0; a < 3; ++a) box[2 * a] = 1e300, box[2 * a + 1] = -1e300;
  for (const P3& p : pts)
    for (int a = 0; a < 3; ++a) box[2 * a] = std::min(box[2 * a], p[a]), box[2 * a + 1] = std::max(box[2 * a + 1], p[a]);
  return 0;
}

int32_t todelg(const double* block, const double* edges, const double* solid, double* lower, double* upper,
               int32_t* status) {
  *status = 0;
  Answer a;
  if (has_answer("todelg")) {
    if (!answer_of("todelg", "TODELG  ", status, &a)) return 1;
    *lower = a.reals.size() > 0 ? a.reals[0] : 0.0;
    *upper = a.reals.size() > 1 ? a.reals[1] : 0.0;
    return 0;
  }
  P3 u{kov::load<double>(block, 0), kov::load<double>(block, 8), kov::load<double>(block, 16)};
  if (norm(u) <= 0.0) return kov::fail(status, kRefused, 1, "TODELG  ");
  u = mul(1.0 / norm(u), u);
  auto extent = [&](const double* box, double* lo, double* hi) {
    *lo = 1e300, *hi = -1e300;
    for (int c = 0; c < 8; ++c) {
      const double p = u[0] * box[c & 1 ? 1 : 0] + u[1] * box[c & 2 ? 3 : 2] + u[2] * box[c & 4 ? 5 : 4];
      *lo = std::min(*lo, p), *hi = std::max(*hi, p);
    }
  };
  double slo = 0, shi = 0, elo = 0, ehi = 0;
  extent(solid, &slo, &shi);
  extent(edges, &elo, &ehi);
  *lower = slo - elo;
  *upper = shi - ehi;
  return 0;
}


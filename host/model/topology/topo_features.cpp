// Routines of the journal that the fillet, the face draft and the shell
// call: the journal numbers of the edges and faces their requests name,
// walked in the tables of `topolo`.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "kov/kovcurves.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovgeometry.h"
#include "kovlxmaths.h"
#include "kovtopology.h"
#include "kovcdbentity.h"
#include "topo_features_internal.h"
#include "topo_internal.h"
#include "toposcript.h"


using namespace kov::topo;
namespace blk = kov::topo::block;

namespace {

int32_t word_of(int32_t kind, int32_t k, int32_t at) {
  return kov::load<int32_t>(record_bytes(kind, k), static_cast<std::size_t>(at));
}

}  // namespace

bool kov::topo::append(void* base, int32_t* d, int32_t value, int32_t* status) {
  if (d[4] == 0) d[4] = 2;
  if (d[4] != 2 || d[3] < 0) return false;
  const int32_t need = d[3] + 1;
  if (need > d[2]) {
    const int32_t extra = std::max(8, need);
    if (kov::is_true(sorall(base, d, &need, &extra, status))) return false;
  }
  kov::store<int32_t>(base, 4u * static_cast<std::size_t>(d[1] + d[3]), value);
  d[3] = need;
  return true;
}

namespace {

// Edge records of the current topology whose element has that identifier.
std::vector<int32_t> edges_of_id(int32_t id) {
  std::vector<int32_t> out;
  for (int32_t e = 1; e <= table_count(blk::kEdge); ++e)
    if (word_of(blk::kEdge, e, edge_at::kId) == id && word_of(blk::kEdge, e, edge_at::kNext) > 0) out.push_back(e);
  return out;
}

// Identifier of the face that owns an edge record.
int32_t face_id_of_edge(int32_t e) {
  const int32_t f = word_of(blk::kEdge, e, edge_at::kFace);
  return f >= 1 && f <= table_count(blk::kFace) ? word_of(blk::kFace, f, face_at::kId) : 0;
}

bool listed(int32_t id, const int32_t* list, int32_t n) { return id != 0 && std::find(list, list + n, id) != list + n; }

bool current(const int32_t* journal, int32_t* status, const char* tag) {
  if (ensure_current(*journal)) return true;
  kov::fail(status, kNoElement, 1, tag);
  return false;
}

}  // namespace

int32_t istfre(const int32_t* journal, const int32_t* edges, const int32_t* n, const int32_t* faces,
               const int32_t* nf, void* base, int32_t* desc, int32_t* status) {
  *status = 0;
  if (!current(journal, status, "ISTFRE  ")) return 1;
  if (*n < 0 || *nf < 0) return kov::fail(status, kRefused, 2, "ISTFRE  ");
  for (int32_t i = 0; i < *n; ++i) {
    const std::vector<int32_t> recs = edges_of_id(edges[i]);
    if (recs.empty()) return kov::fail(status, kNoElement, 3, "ISTFRE  ");
    int32_t chosen = recs.front();
    if (*nf > 0) {
      auto it = std::find_if(recs.begin(), recs.end(), [&](int32_t e) { return listed(face_id_of_edge(e), faces, *nf); });
      if (it == recs.end()) return kov::fail(status, kRefused, 4, "ISTFRE  ");
      chosen = *it;
    }
    if (!append(base, desc, chosen, status)) return kov::fail(status, kNoRoom, 5, "ISTFRE  ");
  }
  return 0;
}

int32_t istffe(const int32_t* journal, const int32_t* faces1, const int32_t* n1, const int32_t* faces2,
               const int32_t* n2, void* base, int32_t* desc, int32_t* status) {
  *status = 0;
  if (!current(journal, status, "ISTFFE  ")) return 1;
  if (*n1 < 0 || *n2 < 0) return kov::fail(status, kRefused, 2, "ISTFFE  ");
  for (int32_t e = 1; e <= table_count(blk::kEdge); ++e) {
    const int32_t partner = word_of(blk::kEdge, e, edge_at::kPartner);
    if (word_of(blk::kEdge, e, edge_at::kNext) <= 0 || partner < 1 || partner > table_count(blk::kEdge)) continue;
    if (!listed(face_id_of_edge(e), faces1, *n1) || !listed(face_id_of_edge(partner), faces2, *n2)) continue;
    if (!append(base, desc, e, status)) return kov::fail(status, kNoRoom, 3, "ISTFFE  ");
  }
  return 0;
}

int32_t istrfa(const int32_t*, const int32_t* face, int32_t* number, int32_t* status) {
  *status = 0;
  *number = 0;
  if (current_journal() == 0) return kov::fail(status, kNoElement, 1, "ISTRFA  ");
  for (int32_t f = 1; f <= table_count(blk::kFace); ++f)
    if (word_of(blk::kFace, f, face_at::kId) == *face && word_of(blk::kFace, f, face_at::kNext) >= 0) {
      *number = f;
      return 0;
    }
  return kov::fail(status, kNoElement, 2, "ISTRFA  ");
}

// ------------------------------------------------ fillet faces in the tables

namespace {

std::vector<std::vector<int32_t>>& follow_log() {
  static std::vector<std::vector<int32_t>> log;
  return log;
}

}  // namespace

namespace kov::topo {

const std::vector<std::vector<int32_t>>& follow_ups() { return follow_log(); }
void clear_follow_ups() { follow_log().clear(); }

}  // namespace kov::topo

int32_t isfcft(const int32_t*, const int32_t*, const int32_t* edges, const int32_t* support, const int32_t*,
               const int32_t*, const int32_t*, const int32_t*, const int32_t*, int32_t* face, int32_t* status) {
  *status = 0;
  *face = 0;
  if (current_journal() == 0) return kov::fail(status, kNoElement, 1, "ISFCFT  ");
  if (*support < 1 || *support > table_count(blk::kSupport)) return kov::fail(status, kNoElement, 2, "ISFCFT  ");
  const int32_t one = 1, kind = blk::kFace;
  if (istall(&one, &kind, &one, status) != 0) return kov::fail(status, kNoRoom, 3, "ISFCFT  ");
  const int32_t f = table_count(blk::kFace) + 1;
  kov::store<int32_t>(topolo, static_cast<std::size_t>(blk::descriptor(blk::kFace, 3)), f);
  unsigned char* r = record_bytes(blk::kFace, f);
  std::memset(r, 0, static_cast<std::size_t>(blk::kRecordBytes[blk::kFace - 1]));
  kov::store<int32_t>(r, face_at::kSurface, word_of(blk::kSupport, *support, support_at::kId));
  kov::store<int16_t>(r, face_at::kOrientation, 1);
  *face = f;
  // A corner face whose boundary the host's answer gives gets its loop.
  if (has_answer("isfcft")) {
    if (corner_face_loop(f, edges, *support, status) != 0) {
      *face = 0;
      return 1;
    }
  }
  return 0;
}

int32_t isfdfr(const int32_t* volume, const int32_t*, const int32_t*, int32_t* face, int32_t* status) {
  *status = 0;
  *face = 0;
  if (*volume < 1 || *volume > table_count(blk::kVolume)) return kov::fail(status, kNoElement, 1, "ISFDFR  ");
  const int32_t shell = word_of(blk::kVolume, *volume, volume_at::kShell);
  if (shell < 1 || shell > table_count(blk::kShell)) return 0;
  const int32_t nf = table_count(blk::kFace);
  int32_t f = word_of(blk::kShell, shell, shell_at::kFace), steps = 0;
  while (f >= 1 && f <= nf && steps++ <= nf) {
    *face = f;
    f = word_of(blk::kFace, f, face_at::kNext);
  }
  return 0;
}

int32_t istdca(const int32_t* edge, int32_t* status) {
  *status = 0;
  if (*edge < 1 || *edge > table_count(blk::kEdge)) return kov::fail(status, kNoElement, 1, "ISTDCA  ");
  unsigned char* r = record_bytes(blk::kEdge, *edge);
  kov::store<int32_t>(r, edge_at::kPrevious, 0);
  kov::store<int32_t>(r, edge_at::kNext, 0);
  return 0;
}

int32_t isfdfo(const int32_t* support, int32_t* flag) {
  *flag = 0;
  if (*support < 1 || *support > table_count(blk::kSupport)) {
    *flag = kNoElement;
    return 1;
  }
  const int32_t id = word_of(blk::kSupport, *support, support_at::kId);
  if (id <= 0) return 0;
  for (int32_t f = 1; f <= table_count(blk::kFace); ++f)
    if (word_of(blk::kFace, f, face_at::kSurface) == id && word_of(blk::kFace, f, face_at::kNext) >= 0) return 0;
  int32_t element = 0, status = 0;
  if (giucnz(&id, &element, &status) != 0 || mbueff(&element, &status) != 0) {
    *flag = status;
    return 1;
  }
  kov::store<int32_t>(record_bytes(blk::kSupport, *support), support_at::kId, 0);
  return 0;
}

int32_t istece(const int32_t* a, const int32_t* b, const int32_t* c, const int32_t* d, const int32_t* e,
               const int32_t* f, const int32_t* element, const int32_t* n, const int32_t* kinds,
               const int32_t* elements, int32_t* status) {
  *status = 0;
  // Follow-ups are taken outside a journal too (the split of a draft
  // records its pieces' faces before the draft opens its journal).
  if (*n < 0 || *n > 16) return kov::fail(status, kRefused, 2, "ISTECE  ");
  std::vector<int32_t> words = {*a, *b, *c, *d, *e, *f, *element, *n};
  words.insert(words.end(), kinds, kinds + *n);
  words.insert(words.end(), elements, elements + *n);
  follow_log().push_back(std::move(words));
  return 0;
}

// ------------------------------------------------ scripted fillet computations

namespace {

// Writes the answer's integers and reals over the outputs in order (each
// output a span of so many words); the status and result are the answer's.
// Unscripted: status 3999 and a trace.
struct Ints {
  int32_t* p;
  int n;
};
struct Reals {
  double* p;
  int n;
};

int32_t answer(const char* name, const char* tag, int32_t* status, std::initializer_list<Ints> ints,
               std::initializer_list<Reals> reals) {
  *status = 0;
  Answer a;
  if (!next_answer(name, &a)) return kov::fail(status, kNotServed, 1, tag);
  std::size_t ni = 0, nr = 0;
  for (const Ints& o : ints) ni += static_cast<std::size_t>(o.n);
  for (const Reals& o : reals) nr += static_cast<std::size_t>(o.n);
  if (!answer_fills(a, ni, nr, tag, status)) return 1;
  std::size_t k = 0;
  for (const Ints& o : ints)
    for (int i = 0; i < o.n && k < a.integers.size(); ++i) o.p[i] = a.integers[k++];
  k = 0;
  for (const Reals& o : reals)
    for (int i = 0; i < o.n && k < a.reals.size(); ++i) o.p[i] = a.reals[k++];
  *status = a.status;
  return a.result;
}

// The candidates of a fillet surface computation: integers n, then n
// surfaces, n flags, 4n words, the two code words, and (optionally) the
// side word of the first surface as the computation leaves it.
int32_t candidates(const char* name, const char* tag, int32_t* side1, int32_t* count, int32_t* surfaces,
                   int32_t* flags, int32_t* words, int32_t* codes, int32_t* status) {
  *status = 0;
  *count = 0;
  Answer a;
  if (!next_answer(name, &a)) return kov::fail(status, kNotServed, 1, tag);
  const auto& v = a.integers;
  std::size_t k = 0;
  auto next = [&]() { return k < v.size() ? v[k++] : 0; };
  const int32_t n = next();
  *count = n;
  for (int32_t i = 0; i < n && i < kov::topo::kMaxCandidates; ++i) surfaces[i] = next();
  for (int32_t i = 0; i < n && i < kov::topo::kMaxCandidates; ++i) flags[i] = next();
  for (int32_t i = 0; i < 4 * n && i < 4 * kov::topo::kMaxCandidates; ++i) words[i] = next();
  codes[0] = next();
  codes[1] = next();
  if (k < v.size()) *side1 = next();
  *status = a.status;
  return a.result;
}

// Fills the caller's work tables (integers) with the lists of the answer:
// its first integer the length L, then L entries for each table.
int32_t lists(const char* name, const char* tag, int tables, void* base, int32_t* const* descs, int32_t* status) {
  *status = 0;
  Answer a;
  if (!next_answer(name, &a)) return kov::fail(status, kNotServed, 1, tag);
  const auto& v = a.integers;
  const int32_t len = v.empty() ? 0 : v[0];
  for (int t = 0; t < tables; ++t) {
    int32_t* d = descs[t];
    for (int32_t j = 0; j < len; ++j) {
      const std::size_t at = 1 + static_cast<std::size_t>(t) * static_cast<std::size_t>(len) + static_cast<std::size_t>(j);
      if (!append(base, d, at < v.size() ? v[at] : 0, status)) return kov::fail(status, kNoRoom, 2, tag);
    }
  }
  *status = a.status;
  return a.result;
}

}  // namespace

int32_t isgnar(const int32_t*, int32_t* m, int32_t* status) {
  return answer("isgnar", "ISGNAR  ", status, {{m, 1}}, {});
}

namespace {

// The uses of face record k of the loaded topology, loop after loop: the
// element of each edge record (its own, or the one it was made from) and
// the curve its use runs along in the face's support (0 when the record
// names none). False on a broken loop or an edge without element.
bool face_uses(int32_t k, std::vector<std::pair<int32_t, int32_t>>* uses) {
  const int32_t nl = kov::topo::table_count(blk::kLoop), ne = kov::topo::table_count(blk::kEdge);
  const unsigned char* f = kov::topo::record_bytes(blk::kFace, k);
  if (f == nullptr) return false;
  int32_t guard = 0;
  for (int32_t l = kov::load<int32_t>(f, face_at::kLoop); l != 0;) {
    const unsigned char* loop = kov::topo::record_bytes(blk::kLoop, l);
    if (loop == nullptr || ++guard > nl) return false;
    const int32_t first = kov::load<int32_t>(loop, loop_at::kEdge);
    for (int32_t e = first, g = 0;;) {
      const unsigned char* r = kov::topo::record_bytes(blk::kEdge, e);
      if (r == nullptr || ++g > ne) return false;
      int32_t id = kov::load<int32_t>(r, edge_at::kId);
      if (id == 0) id = kov::load<int32_t>(r, edge_at::kOldId);
      const int32_t edge = number_of_id(id);
      if (edge == 0) return false;
      uses->emplace_back(edge, number_of_id(kov::load<int32_t>(r, edge_at::kCurve)));
      e = kov::load<int32_t>(r, edge_at::kNext);
      if (e == first) break;
    }
    l = kov::load<int32_t>(loop, loop_at::kNext);
  }
  return !uses->empty();
}

// The element of a face record: its own, or the one it was made from.
int32_t face_element(int32_t k) {
  const unsigned char* f = kov::topo::record_bytes(blk::kFace, k);
  if (f == nullptr) return 0;
  int32_t id = kov::load<int32_t>(f, face_at::kId);
  if (id == 0) id = kov::load<int32_t>(f, face_at::kOldId);
  int32_t face = 0, st = 0;
  if (id == 0 || giucnz(&id, &face, &st) != 0 || type_of(face) != kov::topo::kFace) return 0;
  return face;
}

// The box in its plane's coordinates of a face of the loaded topology that
// lies on a plane: patches 1 to 1, then the low and high first coordinate
// and the low and high second coordinate of the points along the edges of
// its loops (as the journal holds them: a face the simplification merged
// is bounded by the loops of both). False when the face is no such face.
bool planar_domain(int32_t k, double* domain) {
  const int32_t face = face_element(k);
  if (face == 0) return false;
  const int32_t plane = support_of(face);
  if (type_of(plane) != 4) return false;
  std::vector<std::pair<int32_t, int32_t>> uses;
  if (!face_uses(k, &uses)) return false;
  int32_t address = 0, length = 0;
  const int32_t two = 2;
  if (adres1(&plane, &two, &address, &length) != 0 || length < 9) return false;
  const double* w = kov::shw::record(address);
  const P3 o{w[0], w[3], w[6]}, u{w[1], w[4], w[7]}, v{w[2], w[5], w[8]};
  const double uu = dot(u, u), uv = dot(u, v), vv = dot(v, v), det = uu * vv - uv * uv;
  if (!(det > 0.0)) return false;
  double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
  for (const auto& use : uses) {
    std::vector<P3> points;
    if (!samples(use.first, &points)) return false;
    for (const P3& p : points) {
      const P3 d = sub(p, o);
      const double a = (dot(d, u) * vv - dot(d, v) * uv) / det, b = (dot(d, v) * uu - dot(d, u) * uv) / det;
      lo[0] = std::fmin(lo[0], a), hi[0] = std::fmax(hi[0], a);
      lo[1] = std::fmin(lo[1], b), hi[1] = std::fmax(hi[1], b);
    }
  }
  if (!(lo[0] <= hi[0]) || !(lo[1] <= hi[1])) return false;
  for (int i = 0; i < kov::topo::kDomainReals; ++i) domain[i] = 0.0;
  const int16_t patches[4] = {1, 1, 1, 1};
  std::memcpy(domain, patches, sizeof patches);
  domain[1] = lo[0], domain[2] = hi[0], domain[3] = lo[1], domain[4] = hi[1];
  return true;
}

// Whether an element carries a curve in the parameters of this support
// (records 2 and 3, the support as the model database names it): its
// record 2 and arc range; false otherwise.
bool curve_on(int32_t curve, int32_t support, int32_t* address, kov::curves::ArcRange* range) {
  if (curve == 0 || support_of(curve) != support) return false;
  const int32_t arcs_kind = 2, range_kind = 3;
  int32_t length = 0, at = 0, range_length = 0;
  if (adres1(&curve, &arcs_kind, address, &length) != 0 || adres1(&curve, &range_kind, &at, &range_length) != 0 ||
      range_length < 3)
    return false;
  *range = kov::load<kov::curves::ArcRange>(kov::shw::record(at), 0);
  return range->a >= 1 && range->b >= range->a;
}

// The box of a face on an exact cylinder or cone in its side's patches,
// from the curves its uses run along in the side's parameters (the curve
// the journal names for the use, else the one its edge carries as records
// 2 and 3): the lowest and highest patch and parameter in u and in v met
// at the ends and middle of each arc. False when a use has no such curve.
bool revolved_domain(int32_t k, double* domain) {
  const int32_t face = face_element(k);
  if (face == 0) return false;
  const int32_t support = support_of(face);
  kov::topo::Revolved form;
  if (!kov::topo::revolved_of(support, &form)) return false;
  std::vector<std::pair<int32_t, int32_t>> uses;
  if (!face_uses(k, &uses)) return false;
  int16_t patch[4] = {};
  double param[4] = {};
  bool first = true;
  auto below = [](int16_t pa, double a, int16_t pb, double b) { return pa < pb || (pa == pb && a < b); };
  for (const auto& use : uses) {
    int32_t address = 0;
    kov::curves::ArcRange ar{};
    if (!curve_on(use.second, support, &address, &ar) && !curve_on(use.first, support, &address, &ar)) return false;
    for (int32_t a = ar.a; a <= ar.b; ++a) {
      const double t0 = a == ar.a ? ar.t0 : 0.0, t1 = a == ar.b ? ar.t1 : 1.0;
      for (double t : {t0, 0.5 * (t0 + t1), t1}) {
        double p = 0, q = 0;
        int32_t i = 0, j = 0;
        if (uvare(&address, &t, &a, &p, &q, &i, &j) != 0) return false;
        const int16_t pi = static_cast<int16_t>(i), pj = static_cast<int16_t>(j);
        if (first) {
          patch[0] = patch[1] = pi, param[0] = param[1] = p;
          patch[2] = patch[3] = pj, param[2] = param[3] = q;
          first = false;
          continue;
        }
        if (below(pi, p, patch[0], param[0])) patch[0] = pi, param[0] = p;
        if (below(patch[1], param[1], pi, p)) patch[1] = pi, param[1] = p;
        if (below(pj, q, patch[2], param[2])) patch[2] = pj, param[2] = q;
        if (below(patch[3], param[3], pj, q)) patch[3] = pj, param[3] = q;
      }
    }
  }
  if (first) return false;
  for (int i = 0; i < kov::topo::kDomainReals; ++i) domain[i] = 0.0;
  std::memcpy(domain, patch, sizeof patch);
  for (int i = 0; i < 4; ++i) domain[1 + i] = param[i];
  return true;
}

}  // namespace

int32_t istvuv(const int32_t* face, const int32_t*, double* domain, int32_t* status) {
  *status = 0;
  // An answer a test queued comes first (the fillet roads' tests pass
  // scripted boxes on to further scripted computations).
  if (!has_answer("istvuv") && (planar_domain(*face, domain) || revolved_domain(*face, domain))) return 0;
  return answer("istvuv", "ISTVUV  ", status, {}, {{domain, kov::topo::kDomainReals}});
}

int32_t islt01(const int32_t*, const int32_t*, const int32_t*, int32_t* type, int32_t* flag, int32_t* status) {
  return answer("islt01", "ISLT01  ", status, {{type, 1}, {flag, 1}}, {});
}

int32_t islt00(const int32_t*, const int32_t*, const int32_t*, double* value, int32_t* flag, int32_t* status) {
  return answer("islt00", "ISLT00  ", status, {{flag, 1}}, {{value, 1}});
}

int32_t ytvalis(const int32_t*, const double*, const int32_t*, const double*, const int32_t*, int32_t* hit,
                int32_t* words, int32_t* status) {
  return answer("ytvalis", "YTVALIS ", status, {{hit, 1}, {words, 2}}, {});
}

int32_t isfcfh(int32_t* cap, const int32_t*, const int32_t*, int32_t* status) {
  return answer("isfcfh", "ISFCFH  ", status, {{cap, 2}}, {});
}

int32_t isgwch(const int32_t*, const double*, int32_t* side1, const int32_t*, const double*, const int32_t*,
               const int32_t*, int32_t* count, int32_t* surfaces, int32_t* flags, int32_t* words, int32_t* codes,
               const int32_t*, const int32_t*, int32_t* status) {
  return candidates("isgwch", "ISGWCH  ", side1, count, surfaces, flags, words, codes, status);
}

int32_t isgwbf(const int32_t*, const double*, int32_t* side1, const int32_t*, const double*, const int32_t*,
               const int32_t*, int32_t* count, int32_t* surfaces, int32_t* flags, int32_t* words, int32_t* codes,
               const int32_t*, const int32_t*, const int32_t*, const int32_t*, const double*, int32_t* status) {
  return candidates("isgwbf", "ISGWBF  ", side1, count, surfaces, flags, words, codes, status);
}

int32_t ytkfco(const int32_t*, const int32_t*, const int32_t*, int32_t* status) {
  return answer("ytkfco", "YTKFCO  ", status, {}, {});
}

int32_t istge3(const int32_t*, const int32_t*, const int32_t*, int32_t* preferred, int32_t* status) {
  return answer("istge3", "ISTGE3  ", status, {{preferred, 1}}, {});
}

int32_t istarn(const int32_t* variant, const int32_t*, const int32_t*, const int32_t*, const int32_t*,
               const int32_t*, void* base, int32_t* d1, int32_t* d2, int32_t* d3, int32_t* status) {
  int32_t* const descs[3] = {d1, d2, d3};
  const int tables = *variant == 3 ? 3 : 2;
  return lists("istarn", "ISTARN  ", tables, base, descs, status);
}

int32_t istpinf(const int32_t*, const double*, int32_t* result, int32_t* status) {
  return answer("istpinf", "ISTPINF ", status, {{result, 1}}, {});
}


int32_t isgwpe(const int32_t*, const double*, int32_t* index, int32_t* status) {
  return answer("isgwpe", "ISGWPE  ", status, {{index, 1}}, {});
}

int32_t isgeva(const int32_t* curve, const int32_t*, const int32_t* point, const int32_t* code, double* values,
               int32_t* status) {
  // Code 33: the point; 2: the point and the first derivative; 6: the
  // point and two derivatives.
  const int n = *code == 2 ? 6 : *code == 6 ? 9 : 3;
  // On a plane at a point element: the point dropped onto it, then its
  // unit normal (code 2), given twice for code 6 (the offset direction of
  // a plane is its normal).
  {
    P3 p{}, normal{};
    double uv[2] = {};
    if (point_on_plane(*curve, *point, &p, &normal, uv)) {
      *status = 0;
      for (int k = 0; k < n; ++k) values[k] = k < 3 ? p[static_cast<std::size_t>(k)] : normal[static_cast<std::size_t>(k % 3)];
      return 0;
    }
  }
  // On an exact cylinder or cone: the side's point there and the normal
  // its faces of orientation +1 look along, the offset direction of the
  // side.
  if (revolved_values(*curve, *point, n, values)) {
    *status = 0;
    return 0;
  }
  return answer("isgeva", "ISGEVA  ", status, {}, {{values, n}});
}

int32_t isgmpp(const int32_t* curve, const int32_t* p1, const int32_t* p2, const int32_t* five, const double*,
               const double*, const int32_t* word, double* values, int32_t* flag, int32_t* status) {
  fillet_calls()["isgmpp"].push_back({*curve, *p1, *p2, *five, *word});
  return answer("isgmpp", "ISGMPP  ", status, {{flag, 1}}, {{values, 2}});
}

int32_t isgwpc(const double*, const int32_t* curve, const int32_t* a, const int32_t* b, double* parameter,
               int32_t* status) {
  fillet_calls()["isgwpc"].push_back({*curve, *a, *b});
  return answer("isgwpc", "ISGWPC  ", status, {}, {{parameter, 1}});
}

namespace kov::topo {

std::function<void(int32_t, const void*, int32_t)>& isgtri_observer() {
  static std::function<void(int32_t, const void*, int32_t)> observer;
  return observer;
}

}  // namespace kov::topo

int32_t isgtri(const int32_t* n, const void* list, const int32_t* curve, int32_t* classes, int32_t* status) {
  fillet_calls()["isgtri"].push_back({*n, *curve});
  if (kov::topo::isgtri_observer()) kov::topo::isgtri_observer()(*n, list, *curve);
  return answer("isgtri", "ISGTRI  ", status, {{classes, *n > 0 ? *n : 0}}, {});
}

int32_t isgwtg(const int32_t*, const double*, const int32_t*, const int32_t*, const int32_t*, const int32_t*,
               int32_t* count, int32_t* words, int32_t* surface, int32_t* flag, int32_t* status) {
  return answer("isgwtg", "ISGWTG  ", status, {{count, 1}, {words, 6}, {surface, 1}, {flag, 1}}, {});
}

int32_t isfrlxt(const int32_t*, int32_t* marks, int32_t* status) {
  return answer("isfrlxt", "ISFRLXT ", status, {{marks, 2}}, {});
}

int32_t isglcz(const int32_t* curve, const int32_t* start, const int32_t* end, int32_t* words, double* parameters,
               int32_t* status) {
  fillet_calls()["isglcz"].push_back({*curve, *start, *end});
  // A curve element in the parameters of an exact cylinder or cone: the
  // address of its record (as adres1 gives it), its surface, its start and
  // end.
  if (revolved_curve_words(*curve, words, parameters)) {
    *status = 0;
    return 0;
  }
  return answer("isglcz", "ISGLCZ  ", status, {{words, 2}}, {{parameters, 2}});
}

int32_t codsph(const double*, double* a, double* b, const int32_t*, const double*) {
  // A preparation of the law with no status of its own: the two values of
  // the script; unscripted or short, 1 with a trace and nothing written.
  int32_t status = 0;
  double out[2] = {};
  if (answer("codsph", "CODSPH  ", &status, {}, {{out, 2}}) != 0 || status != 0) return 1;
  *a = out[0], *b = out[1];
  return 0;
}

int32_t isgwbef(const int32_t*, const int32_t*, const int32_t*, const double*, const int32_t*, const int32_t*,
                int32_t* count, int32_t* surfaces, int32_t* flags, int32_t* words, int32_t* status) {
  *status = 0;
  *count = 0;
  Answer a;
  if (!next_answer("isgwbef", &a)) return kov::fail(status, kNotServed, 1, "ISGWBEF ");
  const auto& v = a.integers;
  std::size_t k = 0;
  auto next = [&]() { return k < v.size() ? v[k++] : 0; };
  const int32_t n = next();
  *count = n;
  const int32_t m = std::min(std::max(n, 0), kov::topo::kMaxCandidates);
  for (int32_t i = 0; i < m; ++i) surfaces[i] = next();
  for (int32_t i = 0; i < m; ++i) flags[i] = next();
  for (int32_t i = 0; i < kov::topo::kEdgeFaceWords * m; ++i) words[i] = next();
  *status = a.status;
  return a.result;
}

int32_t isfwbr(const int32_t*, const int32_t*, const int32_t*, int32_t* word, int32_t* status) {
  return answer("isfwbr", "ISFWBR  ", status, {{word, 1}}, {});
}

int32_t isfci0(const int32_t*, const int32_t*, const int32_t*, int32_t* verdict, int32_t* status) {
  return answer("isfci0", "ISFCI0  ", status, {{verdict, 1}}, {});
}

int32_t isfrct(const int32_t*, int32_t* word, int32_t* status) {
  return answer("isfrct", "ISFRCT  ", status, {{word, 1}}, {});
}

int32_t isfcbt(const int32_t* n, const int32_t* kinds, const int32_t* values, const int32_t* edges, const int32_t*,
               const int32_t*, const int32_t* side, const int32_t*, int32_t* records, int32_t* status) {
  // Logged: n, the side, then the kind, value and edge of each boundary.
  std::vector<int32_t> call = {*n, *side};
  for (int32_t j = 0; j < *n && j < 3; ++j) call.insert(call.end(), {kinds[j], values[j], edges[j]});
  fillet_calls()["isfcbt"].push_back(std::move(call));
  return answer("isfcbt", "ISFCBT  ", status, {{records, *n >= 0 && *n <= 3 ? 21 * *n : 0}}, {});
}

int32_t istesc0(const int32_t*, int32_t* kind, int32_t* status) {
  return answer("istesc0", "ISTESC0 ", status, {{kind, 1}}, {});
}

int32_t istesc1(const int32_t*, int32_t* kind, int32_t* follower, int32_t* status) {
  return answer("istesc1", "ISTESC1 ", status, {{kind, 1}, {follower, 1}}, {});
}

int32_t istenb(int32_t* n, int32_t* status) { return answer("istenb", "ISTENB  ", status, {{n, 1}}, {}); }

int32_t istere(const int32_t*, int32_t* kind, int32_t* status) {
  return answer("istere", "ISTERE  ", status, {{kind, 1}}, {});
}

int32_t isterc0(const int32_t*, int32_t* words, int32_t* status) {
  return answer("isterc0", "ISTERC0 ", status, {{words, 5}}, {});
}

int32_t istemz(const int32_t*, const int32_t*, int32_t* status) { return answer("istemz", "ISTEMZ  ", status, {}, {}); }

// ------------------------------------------------ fillet law records
// The law record (kLawRecordWords 4-byte words): word 1 the law type (1
// constant, 4 variable, 31-33 chamfer, 5 tritangent), words 3-4 the first
// value as a real, words 5-6 the second; word 2 the point count of a
// variable law, word 5 its kind.

int32_t isgofc(const double* r, int32_t* law, int32_t* status) {
  *status = 0;
  if (!std::isfinite(*r) || *r <= 0.0) return kov::fail(status, kRefused, 1, "ISGOFC  ");
  std::fill(law, law + kov::topo::kLawRecordWords, 0);
  law[0] = 1;
  kov::store<double>(law, 8, *r);
  return 0;
}

int32_t isgofv(const int32_t* npos, const int32_t*, const int32_t*, const int32_t*, const int32_t* count,
               const int32_t*, const double*, const double* radii, const int32_t* kind, const int32_t*, const double*,
               int32_t* law, int32_t* status) {
  *status = 0;
  if (*npos < 1 || *count < 1) return kov::fail(status, kRefused, 1, "ISGOFV  ");
  std::fill(law, law + kov::topo::kLawRecordWords, 0);
  law[0] = 4;
  law[1] = *count;
  kov::store<double>(law, 8, radii[0]);
  law[4] = *kind;
  return 0;
}

int32_t isgoch(const int32_t* npos, const int32_t*, const int32_t*, const int32_t*, const int32_t* code,
               const double* a, const double* b, int32_t* law, int32_t* status) {
  *status = 0;
  if (*npos < 1 || *code < 31 || *code > 33) return kov::fail(status, kRefused, 1, "ISGOCH  ");
  std::fill(law, law + kov::topo::kLawRecordWords, 0);
  law[0] = *code;
  kov::store<double>(law, 8, *a);
  kov::store<double>(law, 16, *b);
  return 0;
}

int32_t isgdou(int32_t* law, int32_t* status) {
  *status = 0;
  std::fill(law, law + kov::topo::kLawRecordWords, 0);
  return 0;
}

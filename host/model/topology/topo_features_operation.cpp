// Routines of the journal that the fillet operation and its computation
// call: the edges between two face sets and the chain of a range of edges
// are read from the loaded topology; the band's relimitation, its checks,
// the writing of the result solid and the final report are host
// computations of the fillet library, scripted. Every call is logged with
// its integer arguments for the tests (fillet_calls()).
#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "kov/fail.h"
#include "kovtopology.h"
#include "topo_features_internal.h"
#include "topo_internal.h"
#include "toposcript.h"

using namespace kov::topo;
namespace blk = kov::topo::block;

namespace {

int32_t g_geometry_mode = 0;  // the geometry library's mode that xarmcd/xarmcf switch

// The first call under a name creates its list; each later call adds one row to it.
void log_call(const char* name, std::vector<int32_t> words) { fillet_calls()[name].push_back(std::move(words)); }

bool is_face(int32_t f) { return f >= 1 && f <= table_count(blk::kFace); }
bool is_edge_record(int32_t e) { return e >= 1 && e <= table_count(blk::kEdge); }

// Compares both ends of one edge with both ends of the other, so the direction in which either
// runs does not matter.
bool share_point(int32_t a, int32_t b) {
  for (int32_t x : {edge_at::kStart, edge_at::kEnd})
    for (int32_t y : {edge_at::kStart, edge_at::kEnd})
      if (same_point(record_word(blk::kEdge, a, x), record_word(blk::kEdge, b, y))) return true;
  return false;
}

}  // namespace

// Follows the ring links from v until w turns up. A number outside the vertex table gives false,
// even when both are equal. With a ring 3, 8, 3, the pair 3 and 8 is found at the second step,
// while 3 and 5 fails on coming back to 3.
bool kov::topo::same_point(int32_t v, int32_t w) {
  const int32_t nv = table_count(blk::kVertex);
  if (v < 1 || v > nv || w < 1 || w > nv) return false;
  int32_t u = v;
  // The bound ends the walk on a damaged ring that circles without passing v again.
  for (int32_t steps = 0; steps <= nv; ++steps) {
    if (u == w) return true;
    u = record_word(blk::kVertex, u, vertex_at::kRing);
    // Tested after the step, since u starts out equal to v. A vertex alone in its ring links to
    // itself and stops here.
    if (u == v || u < 1 || u > nv) return false;
  }
  return false;
}

std::map<std::string, std::vector<std::vector<int32_t>>>& kov::topo::fillet_calls() {
  static std::map<std::string, std::vector<std::vector<int32_t>>> calls;
  return calls;
}

// Lists the edges that lie in a face of the first set and whose partner lies in a face of the
// second. The edge of the first set's side is the one appended; its partner is listed as well only
// if the sets also match the other way round, as when they share faces. Entries already in the
// table are kept.
int32_t isffck(const int32_t* n1, const int32_t* faces1, const int32_t* n2, const int32_t* faces2, int32_t* answer,
               void* base, int32_t* table, int32_t* status) {
  *status = 0;
  *answer = 0;
  if (current_journal() == 0) return kov::fail(status, kNoElement, 1, "ISFFCK  ");
  const std::vector<int32_t> a(faces1, faces1 + std::max(0, *n1)), b(faces2, faces2 + std::max(0, *n2));
  // A number that is no face is not an error: the comma expression sets the answer to -1 and
  // returns 0, with the status still 0 and nothing appended.
  for (int32_t f : a)
    if (!is_face(f)) return *answer = -1, 0;
  for (int32_t f : b)
    if (!is_face(f)) return *answer = -1, 0;
  for (int32_t e = 1; e <= table_count(blk::kEdge); ++e) {
    if (std::find(a.begin(), a.end(), record_word(blk::kEdge, e, edge_at::kFace)) == a.end()) continue;
    const int32_t p = record_word(blk::kEdge, e, edge_at::kPartner);
    // An edge without a neighbour can be its own partner, as corner_face_loop first sets it, and
    // must not count as lying between two faces.
    if (!is_edge_record(p) || p == e) continue;
    if (std::find(b.begin(), b.end(), record_word(blk::kEdge, p, edge_at::kFace)) == b.end()) continue;
    if (!append(base, table, e, status)) return kov::fail(status, kNoRoom, 2, "ISFFCK  ");
    ++*answer;
  }
  return 0;
}

// Fills, for each edge of the range, the edge and its partner and the faces on both sides. The
// arrays need room for n entries. On a bad edge the entries before it are already written.
int32_t istf11(const int32_t* edges, const int32_t* n, int32_t* side1, int32_t* side2, int32_t* faces1,
               int32_t* faces2, int32_t*, int32_t* start_limit, int32_t* end_limit, int32_t* w1, int32_t* w2,
               int32_t* closed, int32_t* status) {
  *status = 0;
  *start_limit = *end_limit = *w1 = *w2 = *closed = 0;
  if (*n < 1) return kov::fail(status, kRefused, 1, "ISTF11  ");
  for (int32_t k = 0; k < *n; ++k) {
    // The sign is dropped: -12 and 12 name the same record, and side1 receives 12.
    const int32_t e = std::abs(edges[k]);
    if (!is_edge_record(e)) return kov::fail(status, kNoElement, 2, "ISTF11  ");
    const int32_t p = record_word(blk::kEdge, e, edge_at::kPartner);
    // The partner is handed on as it stands, even when it is no valid record; faces2 is then 0.
    side1[k] = e, side2[k] = p;
    faces1[k] = record_word(blk::kEdge, e, edge_at::kFace);
    faces2[k] = is_edge_record(p) ? record_word(blk::kEdge, p, edge_at::kFace) : 0;
  }
  // Only the first and last edges are compared. One edge would always share a point with itself,
  // and two neighbours in an open chain share one too, so fewer than three edges are never
  // reported as closed.
  if (*n >= 3 && share_point(side1[0], side1[*n - 1])) *closed = 1;
  return 0;
}

// The logged row is the full count, then at most 16 edges, then as many values of the third
// argument's array. A count of 20 gives 1 + 16 + 16 = 33 words, the first still 20.
int32_t isfwct(const int32_t* edges, const int32_t* n, const int32_t* fourth, int32_t* status) {
  std::vector<int32_t> w = {*n};
  for (int32_t k = 0; k < *n && k < 16; ++k) w.push_back(edges[k]);
  for (int32_t k = 0; k < *n && k < 16; ++k) w.push_back(fourth[k]);
  log_call("isfwct", w);
  return scripted("isfwct", "ISFWCT  ", status, {});
}

int32_t ytfcmm(const int32_t* result, int32_t* status) {
  log_call("ytfcmm", {*result});
  return scripted("ytfcmm", "YTFCMM  ", status, {});
}

int32_t istsie(const int32_t*, int32_t* answer, int32_t* status) {
  log_call("istsie", {});
  return scripted("istsie", "ISTSIE  ", status, {answer});
}

int32_t istf19(const int32_t*, const int32_t* e1, const int32_t* e2, const int32_t* end, const int32_t* limit,
               int32_t* status) {
  log_call("istf19", {*e1, *e2, *end, *limit});
  return scripted("istf19", "ISTF19  ", status, {});
}

int32_t isfrolx(const double*, int32_t* status) {
  log_call("isfrolx", {});
  return scripted("isfrolx", "ISFROLX ", status, {});
}

int32_t isfnet(const int32_t* band, const int32_t* zero, int32_t* status) {
  log_call("isfnet", {*band, *zero});
  return scripted("isfnet", "ISFNET  ", status, {});
}

int32_t isvvol(const int32_t* volume, int32_t* answer, int32_t* status) {
  // The mode is logged with the volume, so the log shows whether the check ran between xarmcd and
  // xarmcf.
  log_call("isvvol", {*volume, g_geometry_mode});
  // Computed from the loaded topology (topo_volume_check.cpp); an answer a
  // test queued is answered in its place.
  if (has_answer("isvvol")) return scripted("isvvol", "ISVVOL  ", status, {answer});
  return check_loaded_volume(*volume, answer, status);
}

int32_t xarmct(int32_t* answer) {
  *answer = g_geometry_mode;
  return 0;
}

// Sets the mode to 1 whatever the argument holds; the argument only reaches the log.
int32_t xarmcd(const int32_t* mode) {
  log_call("xarmcd", {*mode});
  g_geometry_mode = 1;
  return 0;
}

// Sets the mode to 0 rather than back to an earlier value. Calls do not nest: after two calls of
// xarmcd, one xarmcf is enough to give 0.
int32_t xarmcf(const int32_t* mode) {
  log_call("xarmcf", {*mode});
  g_geometry_mode = 0;
  return 0;
}

int32_t isfmarq(const int32_t* band, int32_t* status) {
  log_call("isfmarq", {*band});
  return scripted("isfmarq", "ISFMARQ ", status, {});
}

int32_t isw000(const int32_t* pass, const int32_t* band, const int32_t* journal, int32_t* result, int32_t* status) {
  log_call("isw000", {*pass, *band, *journal});
  return scripted("isw000", "ISW000  ", status, {result});
}

int32_t istcr1(const int32_t* edge, int32_t* identifier, int32_t* status) {
  log_call("istcr1", {*edge});
  return scripted("istcr1", "ISTCR1  ", status, {identifier});
}

// Only logged: it takes no queued answer and cannot fail.
int32_t torcbk(const int32_t* a, const int32_t* b) {
  log_call("torcbk", {*a, *b});
  return 0;
}

// Flattens the report into one row in which each list follows its own length, so that a reader can
// split it again. Code 2, failed 0, one error 7, nothing collected and answers 4 and 5 give 2, 0,
// 1, 7, 0, 2, 4, 5. A negative length is logged as it is, with no items after it.
int32_t torgrz(const int32_t* code, const int32_t* failed, const int32_t*, const int32_t*, const int32_t* nerr,
               const int32_t* errors, const int32_t*, const int32_t*, const int32_t* ncollected, const int32_t* collected,
               const int32_t* total, const int32_t* answers, const int32_t*, const double*) {
  std::vector<int32_t> w = {*code, *failed, *nerr};
  w.insert(w.end(), errors, errors + std::max(0, *nerr));
  w.push_back(*ncollected);
  w.insert(w.end(), collected, collected + std::max(0, *ncollected));
  w.push_back(*total);
  w.insert(w.end(), answers, answers + std::max(0, *total));
  log_call("torgrz", w);
  return 0;
}

int32_t isfrel(const int32_t* n, const int32_t*, const int32_t*, const int32_t* start, const int32_t* end,
               const int32_t* closed, const int32_t*, const int32_t* extensions, const int32_t* first,
               const int32_t* orientation, const int32_t*, const int32_t* band, int32_t* answers, int32_t* status) {
  // The two answers are input as well as output, so their incoming values must be logged before
  // the scripted ones replace them.
  log_call("isfrel", {*n, *start, *end, *closed, extensions[0], extensions[1], *first, *orientation, *band,
                      answers[0], answers[1]});
  return scripted("isfrel", "ISFREL  ", status, {&answers[0], &answers[1]});
}

// ---- the cross corner of a band's end
int32_t ysizs1(const int32_t* surface, const double*, int32_t* kind, int32_t*, int32_t* sign, int32_t* status) {
  log_call("ysizs1", {*surface});
  // An exact cylinder or cone (by identifier or element) is known by its own form (kind 3), whose
  // normal looks at its axis (sign -1); an answer a test queued comes first.
  Revolved form;
  const int32_t element = number_of_id(*surface);
  // A queued answer skips the computation. Otherwise the number is tried first as an identifier
  // turned into an element, then as an element itself.
  if (!has_answer("ysizs1") && (revolved_of(element, &form) || revolved_of(*surface, &form))) {
    *status = 0, *kind = 3, *sign = -1;
    return 0;
  }
  return scripted("ysizs1", "YSIZS1  ", status, {kind, sign});
}

// Reads its answer directly instead of through scripted, because the number of values depends on
// the count inside the answer.
int32_t isgwxa(const int32_t* a, const int32_t* a_ends, const int32_t* b, const int32_t* b_ends, const int32_t*,
               int32_t* count, int32_t* on_a, int32_t* on_b, const int32_t* capacity, int32_t* status) {
  log_call("isgwxa", {*a, a_ends[0], a_ends[1], *b, b_ends[0], b_ends[1], *capacity});
  *status = 0;
  Answer ans;
  if (!next_answer("isgwxa", &ans)) return kov::fail(status, kNotServed, 1, "ISGWXA  ");
  // Integers: the count, then a value on a and a value on b for each
  // intersection (at most the capacity).
  *count = ans.integers.empty() ? 0 : ans.integers[0];
  // Only the last two digits of the count tell how many pairs follow, while the caller gets the
  // whole number. A count of 203 with capacity 2 writes min(3, 2) = 2 pairs and still returns 203,
  // so a caller must limit its own reading to the capacity.
  const int32_t n = std::min<int32_t>(*count % 100, *capacity);
  for (int32_t k = 0; k < n; ++k) {
    // Integer 0 is the count, so pair k = 1 is read from integers 3 and 4.
    const std::size_t i = 1 + 2 * static_cast<std::size_t>(k);
    on_a[k] = i < ans.integers.size() ? ans.integers[i] : 0;
    on_b[k] = i + 1 < ans.integers.size() ? ans.integers[i + 1] : 0;
  }
  *status = ans.status;
  return ans.result;
}

int32_t istbry(const int32_t*, const int32_t* vertex, const int32_t* count, const int32_t*, const int32_t*,
               int32_t* choice, int32_t* status) {
  log_call("istbry", {*vertex, *count});
  return scripted("istbry", "ISTBRY  ", status, {choice});
}

int32_t isgmto(const int32_t* geometry, const int32_t*, const int32_t* target, const int32_t*, int32_t* parameter,
               double* point, const double* flag, const double*, int32_t* status) {
  // The parameter is logged with its incoming value, before the answer overwrites it. The log
  // holds integers, so the real flag is reduced to 1 or 0.
  log_call("isgmto", {*geometry, *target, *parameter, *flag != 0.0 ? 1 : 0});
  return scripted("isgmto", "ISGMTO  ", status, {parameter}, {{point, 3}});
}

// Like the other scripted routines without outputs, it hands back only the status and result of
// the queued answer.
int32_t isfre9(const int32_t* edge, const int32_t* end, int32_t* status) {
  log_call("isfre9", {*edge, *end});
  return scripted("isfre9", "ISFRE9  ", status, {});
}

// Routines of the journal that the arc corners and band caps of the fillet
// call: the vertex rings and loops of the loaded topology edited for real,
// the band boundary and the curves of the band scripted (host
// computations of the fillet library).
#include <vector>

#include "kov/fail.h"
#include "kov/lxsyscomd.h"
#include "kovlxsystem.h"
#include "kovtopology.h"
#include "topo_features_internal.h"
#include "topo_internal.h"
#include "toposcript.h"

using namespace kov::topo;
namespace blk = kov::topo::block;

namespace {

// Record numbers start at 1, so a link word of 0 fails this test just like one past the table's
// end; the routines below use it before they follow a link.
bool in_table(int32_t kind, int32_t k) { return k >= 1 && k <= table_count(kind); }

// The record before v in its ring (v itself for a ring of one); 0 when the
// ring does not come back to v.
int32_t before_in_ring(int32_t v) {
  const int32_t n = table_count(blk::kVertex);
  int32_t r = v;
  // The bound matters when the chain closes without v. With 1 to 2, 2 to 3 and 3 back to 2, a walk
  // from 1 never meets 1 again, and the step limit turns that into the answer 0.
  for (int32_t walked = 0; walked <= n; ++walked) {
    const int32_t next = record_word(blk::kVertex, r, vertex_at::kRing);
    if (!in_table(blk::kVertex, next)) return 0;
    if (next == v) return r;
    r = next;
  }
  return 0;
}

// Walks from a until it meets b, comes back to a, or hits a link outside the table. The caller
// checks a first; b may be any word, since a number that is no record is simply never met.
bool same_ring(int32_t a, int32_t b) {
  const int32_t n = table_count(blk::kVertex);
  int32_t r = a;
  for (int32_t walked = 0; walked <= n; ++walked) {
    if (r == b) return true;
    r = record_word(blk::kVertex, r, vertex_at::kRing);
    if (!in_table(blk::kVertex, r) || r == a) return false;
  }
  return false;
}

// Holds the words of the tables that isgwrz took over, in call order, so that geometry_words can
// hand them back by an index counted from 0.
std::vector<std::vector<double>>& geometries() {
  static std::vector<std::vector<double>> g;
  return g;
}

}  // namespace

int32_t isffsr(const int32_t*, const int32_t*, const int32_t*, int32_t* next, int32_t* status) {
  return scripted("isffsr", "ISFFSR  ", status, {next});
}

int32_t isfdanf(const int32_t*, int32_t* kind, int32_t* status) {
  return scripted("isfdanf", "ISFDANF ", status, {kind});
}

int32_t isfdaf(const int32_t*, const int32_t*, int32_t* words, int32_t* edge, int32_t* second, int32_t* status) {
  // The script fills single integers, so the two entries of words are passed as separate targets
  // ahead of edge and second.
  return scripted("isfdaf", "ISFDAF  ", status, {&words[0], &words[1], edge, second});
}

int32_t isbchs(const int32_t* v1, const int32_t* v2, int32_t* status) {
  *status = 0;
  if (!in_table(blk::kVertex, *v1) || !in_table(blk::kVertex, *v2)) return kov::fail(status, kNoElement, 1, "ISBCHS  ");
  // Both rings are proved closed before anything is written, so a refusal leaves them as they
  // were.
  if (before_in_ring(*v1) == 0 || before_in_ring(*v2) == 0) return kov::fail(status, kRefused, 2, "ISBCHS  ");
  // Exchanging successors inside one ring would cut it in two, so records already joined count as
  // success and nothing changes.
  if (same_ring(*v1, *v2)) return 0;
  // Two rings become one: each record's successor goes to the other.
  const int32_t n1 = record_word(blk::kVertex, *v1, vertex_at::kRing), n2 = record_word(blk::kVertex, *v2, vertex_at::kRing);
  // Both successors were read before this first store. With rings 1-2 and 5-6, joining 1 and 5
  // sends 1 to 6 and 5 to 2, giving the single ring 1, 6, 5, 2.
  set_record_word(blk::kVertex, *v1, vertex_at::kRing, n2);
  set_record_word(blk::kVertex, *v2, vertex_at::kRing, n1);
  return 0;
}

int32_t isbdcs(const int32_t* v, int32_t* status) {
  *status = 0;
  if (!in_table(blk::kVertex, *v)) return kov::fail(status, kNoElement, 1, "ISBDCS  ");
  const int32_t before = before_in_ring(*v);
  if (before == 0) return kov::fail(status, kRefused, 2, "ISBDCS  ");
  // The predecessor skips over v, which then closes on itself: taking 2 out of 1, 2, 3 leaves 1, 3
  // and a ring of 2 alone. For a ring of one, before is v and both stores leave it unchanged.
  set_record_word(blk::kVertex, before, vertex_at::kRing, record_word(blk::kVertex, *v, vertex_at::kRing));
  set_record_word(blk::kVertex, *v, vertex_at::kRing, *v);
  return 0;
}

// Takes an edge out of its loop and parts it from its partner, keeping the remaining neighbours
// linked. The record stays in the table, with its loop and face words unchanged.
int32_t istdar(const int32_t* edge, int32_t* status) {
  *status = 0;
  const int32_t e = *edge;
  if (!in_table(blk::kEdge, e)) return kov::fail(status, kNoElement, 1, "ISTDAR  ");
  const int32_t previous = record_word(blk::kEdge, e, edge_at::kPrevious), next = record_word(blk::kEdge, e, edge_at::kNext);
  const int32_t loop = record_word(blk::kEdge, e, edge_at::kLoop);
  // In a loop of one edge the neighbour is e itself; the tests against e leave that case to the
  // clearing at the end.
  if (in_table(blk::kEdge, previous) && previous != e) set_record_word(blk::kEdge, previous, edge_at::kNext, next);
  if (in_table(blk::kEdge, next) && next != e) set_record_word(blk::kEdge, next, edge_at::kPrevious, previous);
  // A loop that is entered through e must enter elsewhere: at the next edge, or at 0 when e was
  // its only one.
  if (in_table(blk::kLoop, loop) && record_word(blk::kLoop, loop, loop_at::kEdge) == e)
    set_record_word(blk::kLoop, loop, loop_at::kEdge, next != e && in_table(blk::kEdge, next) ? next : 0);
  const int32_t partner = record_word(blk::kEdge, e, edge_at::kPartner);
  // The partner is released only if it points back at e, so a pairing it has with another edge
  // survives. An edge without a partner names itself.
  if (in_table(blk::kEdge, partner) && partner != e && record_word(blk::kEdge, partner, edge_at::kPartner) == e)
    set_record_word(blk::kEdge, partner, edge_at::kPartner, partner);
  set_record_word(blk::kEdge, e, edge_at::kPrevious, 0);
  // A next word of 0 also hides the record from istfre and istffe, which pass over edges whose
  // next is not positive.
  set_record_word(blk::kEdge, e, edge_at::kNext, 0);
  set_record_word(blk::kEdge, e, edge_at::kPartner, e);
  return 0;
}

int32_t isfre8(const int32_t* face, int32_t* loop, int32_t* status) {
  *status = 0;
  *loop = 0;
  if (!in_table(blk::kFace, *face)) return kov::fail(status, kNoElement, 1, "ISFRE8  ");
  const int32_t one = 1, kind = blk::kLoop;
  // Room for one more loop is obtained before the count is raised and the record written; a
  // failure here leaves the face's chain untouched.
  if (istall(&one, &kind, &one, status) != 0) return kov::fail(status, kNoRoom, 2, "ISFRE8  ");
  const int32_t l = table_count(blk::kLoop) + 1;
  kov::store<int32_t>(topolo, static_cast<std::size_t>(blk::descriptor(blk::kLoop, 3)), l);
  set_record_word(blk::kLoop, l, loop_at::kFace, *face);
  set_record_word(blk::kLoop, l, loop_at::kNext, 0);
  set_record_word(blk::kLoop, l, loop_at::kEdge, 0);
  set_record_word(blk::kLoop, l, loop_at::kSense, 0);
  // The new loop goes last in the face's chain of loops.
  int32_t last = record_word(blk::kFace, *face, face_at::kLoop);
  if (!in_table(blk::kLoop, last)) {
    set_record_word(blk::kFace, *face, face_at::kLoop, l);
  } else {
    // Follows the chain to its last loop, in at most l steps even if the links form a cycle. With
    // loops 2 and 4 on the face and l = 5, last moves from 2 to 4, and 4 then points to 5.
    for (int32_t walked = 0; walked < l; ++walked) {
      const int32_t next = record_word(blk::kLoop, last, loop_at::kNext);
      if (!in_table(blk::kLoop, next)) break;
      last = next;
    }
    set_record_word(blk::kLoop, last, loop_at::kNext, l);
  }
  *loop = l;
  return 0;
}

int32_t isgrof(const int32_t*, const int32_t*, double* radius, int32_t* status) {
  return scripted("isgrof", "ISGROF  ", status, {}, {{radius, 1}});
}

int32_t isgwrb(const int32_t* table, const int32_t*, const int32_t*, int32_t* status) {
  // A curve in a surface's parameters is taken as it stands.
  if (kov::topo::parameter_curve_table(table)) {
    *status = 0;
    return 0;
  }
  return scripted("isgwrb", "ISGWRB  ", status, {});
}

int32_t isgwrz(int32_t* table, const int32_t* kind, const int32_t* surface, int32_t* geometry, int32_t* status) {
  // A curve in the parameters of an exact cylinder or cone becomes a curve
  // element on it; other work curves as the form without the surface.
  if (kov::topo::revolved_work_curve(table, *surface, geometry)) {
    *status = 0;
    return 0;
  }
  return isgwrz(table, kind, geometry, status);
}

int32_t isgwrz(int32_t* table, const int32_t*, int32_t* geometry, int32_t* status) {
  const int32_t r = scripted("isgwrz", "ISGWRZ  ", status, {geometry});
  // On a nonzero result the table has not been touched and remains the caller's.
  if (r != 0) return r;
  // The geometry takes the table over: its words are kept, the table freed.
  std::vector<double> words;
  // A negative table[4] gives the entry size in bytes directly, 2 means 4 bytes, and other values
  // mean 8. Six entries of kind 2 make 24 bytes, so n is 3 reals; table[1] is the start, counted
  // in entries from data.
  const int32_t bytes = table[4] < 0 ? -table[4] : (table[4] == 2 ? 4 : 8);
  const int32_t n = table[3] * bytes / 8;
  for (int32_t k = 0; k < n; ++k)
    words.push_back(kov::load<double>(data, static_cast<std::size_t>(bytes) * static_cast<std::size_t>(table[1]) +
                                                8u * static_cast<std::size_t>(k)));
  geometries().push_back(std::move(words));
  // The words must be copied out before this call gives up the storage. Zeroing the descriptor
  // afterwards keeps the caller from reaching it again; the entry kind in table[4] stays.
  if (table[0] != 0) detes(&table[0]);
  table[0] = table[1] = table[2] = table[3] = 0;
  return 0;
}

int32_t isgwal(const double*, const double*, int32_t* curve, int32_t* status) {
  return scripted("isgwal", "ISGWAL  ", status, {curve});
}

int32_t xptare(const int32_t*, const double*, double* point, int32_t* status) {
  return scripted("xptare", "XPTARE  ", status, {}, {{point, 3}});
}

int32_t canca1(const double*, const double*, int32_t* element, int32_t* status) {
  return scripted("canca1", "CANCA1  ", status, {element});
}

int32_t istge1(const int32_t*, int32_t* status) { return scripted("istge1", "ISTGE1  ", status, {}); }

// An index at or past geometry_count() throws std::out_of_range. The reference may dangle after a
// later isgwrz, because adding an entry can move the list.
const std::vector<double>& kov::topo::geometry_words(std::size_t k) { return geometries().at(k); }
std::size_t kov::topo::geometry_count() { return geometries().size(); }

// Steps from an edge to the next one around a vertex, and reports that edge's face. A positive
// direction crosses to the partner and then turns within the partner's loop; otherwise it turns
// within the edge's own loop first and then crosses.
int32_t istrad(const int32_t* edge, const int32_t* vertex, const int32_t* direction, int32_t* next, int32_t* face,
               int32_t* status) {
  *status = 0;
  *next = 0;
  *face = 0;
  const int32_t e = *edge;
  if (!in_table(blk::kEdge, e) || !in_table(blk::kVertex, *vertex)) return kov::fail(status, kNoElement, 1, "ISTRAD  ");
  auto at_vertex = [&](int32_t x) {
    // Ends are compared by ring, not by number, because edges meeting at one vertex may name
    // different records of its ring.
    return in_table(blk::kEdge, x) && (same_ring(*vertex, record_word(blk::kEdge, x, edge_at::kStart)) ||
                                       same_ring(*vertex, record_word(blk::kEdge, x, edge_at::kEnd)));
  };
  // The other edge of x's loop that ends at the vertex.
  auto beside = [&](int32_t x) {
    // The previous edge is tried first, so it wins when both neighbours touch the vertex, as in a
    // loop of two edges. A loop of one edge yields 0.
    for (int32_t at : {edge_at::kPrevious, edge_at::kNext}) {
      const int32_t y = record_word(blk::kEdge, x, at);
      if (y != x && at_vertex(y)) return y;
    }
    return 0;
  };
  if (!at_vertex(e)) return kov::fail(status, kNoElement, 2, "ISTRAD  ");
  int32_t y = 0;
  if (*direction > 0) {
    const int32_t p = record_word(blk::kEdge, e, edge_at::kPartner);
    y = in_table(blk::kEdge, p) ? beside(p) : 0;
  } else {
    const int32_t b = beside(e);
    y = in_table(blk::kEdge, b) ? record_word(blk::kEdge, b, edge_at::kPartner) : 0;
  }
  // Catches a missing neighbour and a partner word outside the table alike; next and face are
  // still 0 then.
  if (!in_table(blk::kEdge, y)) return kov::fail(status, kRefused, 3, "ISTRAD  ");
  *next = y;
  *face = record_word(blk::kEdge, y, edge_at::kFace);
  return 0;
}

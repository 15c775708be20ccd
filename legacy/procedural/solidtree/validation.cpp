// Validation of volume-like elements: the junction gaps of the contours of
// each face, the defective edges and curves of a face, the orientation of
// a volume and the gaps between the edges that meet, graded by the length
// and position tolerances into a defect code and two tables of gap classes.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "kov/fail.h"
#include "kov/gmacer.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovmaths_curves.h"
#include "kovevaluation.h"
#include "kovpending.h"
#include "kovsolidtree.h"
#include "kovtopology.h"
#include "records_layout.h"
#include "tablewords.h"

namespace {

using namespace kov::st;

// The two limits every gap here is graded by: t1() is the length tolerance, t2() the finer unit
// that the classes multiply. Both are read afresh at each call.
double t1() { return kov::shw::tolerance(1); }
double t2() { return kov::shw::tolerance(2); }

// The gap class (0 to 4) of a squared distance.
int gap_class(double d2) {
  // Squared limits avoid a square root: 9 and 100 stand for 3 and 10 times t2(). With t2() = 0.001
  // and t1() = 0.1, a gap of 0.005 arrives as 0.000025, passes 0.000001 and 0.000009, and stops at
  // 0.0001: class 2. The tests run in order, so class 3 can only occur when t1() exceeds ten times
  // t2().
  const double p = t2() * t2(), l = t1() * t1();
  if (d2 <= p) return 0;
  if (d2 <= 9.0 * p) return 1;
  if (d2 <= 100.0 * p) return 2;
  if (d2 <= l) return 3;
  return 4;
}

// Callers take the result as a squared distance over three coordinates, so it must be set against
// t1() * t1() or gap_class, not against a plain tolerance.
double distance2(const double* a, const double* b) {
  const int32_t three = 3;
  return cadis(a, b, &three);
}

// Defect codes merged: geometric (1) and orientation (2) findings add up
// to 3; codes 3 and 4 stay.
void merge(int32_t* code, int32_t finding) {
  // For example, findings 1, 1, 2 take the code from 0 to 1, leave it at 1, then make it 3. The
  // order of the findings does not matter.
  if (*code == 3 || *code == 4) return;
  if (*code == 0) *code = finding;
  else if (*code != finding) *code = 3;
}

// True when the ends of a and b match in order within the length tolerance.
bool ends_match(const double* a, const double* b) {
  // The six numbers are the start point followed by the end point, as tmnext delivers them. The
  // same edge run backwards does not match.
  const double l = t1() * t1();
  return distance2(a, b) <= l && distance2(a + 3, b + 3) <= l;
}

// The orientation a library answer leaves: statuses 23, 37 and 142 give
// no orientation (answer 1, status cleared); true when the check goes on.
bool oriented(int32_t* status, int32_t* answer) {
  // On true the callers return 0 at once with answer 1; on false the status is left as it was and
  // they turn it into a failure.
  if (*status != 23 && *status != 37 && *status != 142) return false;
  *status = 0;
  *answer = 1;
  return true;
}

// The groups of a face set against the orientation the topology library
// computes for each: the stored senses (+1 forward) agree with the
// computed bytes face by face, or differ for every face of the group.
int32_t face_set_orientation(int32_t set, int32_t* answer, int32_t* status) {
  // Reached only through vorski, hence the same trace name. The answer stays at the caller's 0
  // when every group is consistent, becomes 1 when the library finds no orientation and 2 when a
  // group is mixed.
  constexpr const char* kName = "VORSKI  ";
  int32_t sizes_d[5], faces_d[5], senses_d[5], groups = 0;
  auto release = [&] {
    for (int32_t* d : {sizes_d, faces_d, senses_d})
      if (d[kDescHandle] != 0) detes(&d[kDescHandle]);
  };
  // The comma drops the return value: the status alone decides.
  if (expfr2(&set, &groups, dynar, sizes_d, dynar, faces_d, dynar, senses_d, status), *status != 0)
    return fail_step(status, *status, 7, kName);
  auto word = [&](const int32_t* d, int32_t k) { return *kov::solidtree::word_at(dynar, d[kDescIndex] + 1, k); };
  // Sized once for all the faces and refilled from its start for each group; only bit 0 of byte k
  // is read.
  std::vector<unsigned char> computed(2 * static_cast<std::size_t>(std::max(faces_d[kDescCapacity], 1)), 0);
  std::vector<int32_t> faces;
  // Number of faces in the groups already done. With sizes 3 and 2, group 2 starts at 3 and reads
  // elements 4 and 5 of the face and sense tables.
  int32_t at = 0;
  for (int32_t g = 1; g <= groups; ++g) {
    const int32_t size = word(sizes_d, g);
    // A negative size, or one running past the listed faces, would make the reads below leave the
    // tables.
    if (size < 0 || at + size > faces_d[kDescCount]) return release(), fail_step(status, 27, 7, kName);
    faces.assign(static_cast<std::size_t>(std::max(size, 1)), 0);
    for (int32_t k = 0; k < size; ++k) faces[static_cast<std::size_t>(k)] = word(faces_d, at + k + 1);
    if (ornsk1(faces.data(), &size, computed.data(), status) != 0 || *status != 0) {
      release();
      if (oriented(status, answer)) return 0;
      return fail_step(status, *status == 0 ? 27 : *status, 5, kName);
    }
    // The first face sets the reference, because a group that is reversed as a whole is still
    // consistent. Stored 1, 0, 1 against computed 0, 1, 0 differs everywhere and passes; against
    // 0, 0, 0 the second face agrees where the first did not, which gives answer 2.
    bool first_differs = false;
    for (int32_t k = 0; k < size; ++k) {
      const int stored = word(senses_d, at + k + 1) == 1 ? 1 : 0;
      const bool differs = stored != (computed[static_cast<std::size_t>(k)] & 1);
      if (k == 0) first_differs = differs;
      else if (differs != first_differs) {
        *answer = 2;
        release();
        return 0;
      }
    }
    at += size;
  }
  release();
  return 0;
}

// A curve set: its curves must be wires on a geometric curve, continuous
// along their chains, and the chains must not meet one another.
int32_t curve_set_validity(int32_t id, int32_t* defect, int32_t* status) {
  // An unsuitable curve set is reported as defect 1 with return 0 and a clear status; a return
  // through fail_step means the check itself could not be carried out.
  constexpr const char* kName = "VALVOM  ";
  const int32_t yes = kov::kTrue;
  tofaon(&yes);
  // The destructor gives the table back on each of the many returns. The sizes, identifiers and
  // senses below are pointers into the work array, so the handle has to stay held until the last
  // use.
  struct Table {
    int32_t handle = 0;
    ~Table() {
      if (handle != 0) detes(&handle);
    }
  } table;
  double box[6];
  int32_t n = 0, position = 0, m = 0, ids_at = 0, senses_at = 0;
  expfr1(&id, box, dynar, &n, &position, &m, &ids_at, &senses_at, &table.handle, status);
  if (*status != 0) {
    *defect = 1;
    return fail_step(status, *status, 3, kName);
  }
  const int32_t* sizes = kov::solidtree::word_at(dynar, position + 1, 1);
  const int32_t* ids = kov::solidtree::word_at(dynar, ids_at + 1, 1);
  const int32_t* senses = kov::solidtree::word_at(dynar, senses_at + 1, 1);
  std::vector<int32_t> curves(static_cast<std::size_t>(m));
  const int32_t chain = 122, zero = 0;
  // Each identifier is resolved to a wire, which must be of type 2 or 3 with at least two links in
  // chain 122. The curve read from that chain is stored as an identifier, the form fr1vco
  // receives.
  for (int32_t i = 0; i < m; ++i) {
    int32_t wire = 0, st = 0, type = 0, subtype = 0, links = 0, curve = 0;
    if (giucnz(&ids[i], &wire, &st) != 0) return fail_step(status, 14, 3, kName);
    lectyp(&wire, &type, &subtype);
    if ((type != 2 && type != 3) || nomeci(&wire, &chain, &links) != 0 || links < 2 ||
        lecchn(&chain, &wire, &zero, &curve) != 0 || giurec(&curve, &curves[static_cast<std::size_t>(i)], &st) != 0)
      return *defect = 1, 0;
  }
  // Only the first two counters decide. An error status from fr1vco is also taken as a defect of
  // the set, so it is cleared and not passed on.
  int32_t counts[3] = {0, 0, 0};
  if (fr1vco(&n, sizes, curves.data(), senses, &zero, counts, nullptr, nullptr, status) != 0 || *status != 0 ||
      counts[0] > 0 || counts[1] > 0)
    return *status = 0, *defect = 1, 0;
  // fr1vto leaves -1 when no two chains meet and 0 when a pair does. It returns 0 on every path,
  // so its errors show only in the status.
  int32_t answer = -1;
  const int32_t checks = 7;
  if (fr1vto(&id, &checks, &answer, status), *status != 0) return fail_step(status, *status, 3, kName);
  if (answer != -1) return *defect = 1, 0;
  tofaof();
  return 0;
}

}  // namespace

// Walks each contour of the face as a closed ring and measures the gap between the end of one edge
// and the beginning of the next. Each junction adds one to one of the five counters, so their sum
// is the number of edges walked. The counters are cleared first, and after a failure they may hold
// a partial count.
int32_t yttrouf(const int32_t* face_id, int32_t* classes, int32_t* status) {
  constexpr const char* kName = "YTTROUF  ";
  *status = 0;
  std::fill(classes, classes + 5, 0);
  // The trace name has nine characters, so the failure goes through the helper that measures the
  // name's length.
  auto fail = [&](int32_t code, int32_t step) { return kov::solidtree::fail_at(status, code, step, kName); };
  int32_t face = 0, st = 0;
  if (giucnz(face_id, &face, &st) != 0) return fail(14, 1);
  int32_t e = 0;
  lectp0(&face, &e);
  // senses takes its size from edges, so edges must be declared first. At least one element is
  // kept, so data() has storage behind it even for a face without edges.
  std::vector<int32_t> edges(static_cast<std::size_t>(std::max(e, 1))), senses(edges.size());
  if (e > 0) lectp1(&face, &e, edges.data());
  // Status 15 does not stop the walk: it is cleared and the senses are used as they stand.
  if (sensfa(&face, senses.data(), status) != 0 || *status != 0) {
    if (*status != 15) return fail(*status == 0 ? 27 : *status, 3);
    *status = 0;
  }
  const int32_t k2 = 2;
  int32_t address = 0, length = 0;
  if (adres1(&face, &k2, &address, &length) != 0 || length < 1) return fail(202, 4);
  const double* r = record_at(address);
  const int32_t contours = kov::load<int16_t>(r, 0);
  // The record opens with 1 + contours half-words, four to a word, rounded up. Three contours need
  // (3 + 4) / 4 = 1 word, four need 8 / 4 = 2.
  if (contours < 0 || (contours + 4) / 4 > length) return fail(202, 4);
  int32_t first = 0;
  for (int32_t c = 0; c < contours; ++c) {
    const int32_t count = kov::load<int16_t>(r, 2u * static_cast<unsigned>(c + 1));
    // The edges are listed contour after contour, so the running total must stay within e or the
    // indices below would leave the edge list.
    if (count < 0 || first + count > e) return fail(202, 4);
    for (int32_t k = 0; k < count; ++k) {
      const std::size_t i = static_cast<std::size_t>(first + k);
      // The remainder closes the ring: in a contour of 4 edges, k = 3 is followed by edge 0. A
      // contour with a single edge is measured from its own end to its own start.
      const std::size_t j = static_cast<std::size_t>(first + (k + 1) % count);
      double a[6], b[6];
      if (tmnext(&edges[i], a, status) != 0) return fail(*status == 0 ? 27 : *status, 5);
      if (tmnext(&edges[j], b, status) != 0) return fail(*status == 0 ? 27 : *status, 6);
      // An edge with sense 1 is left at its second point (offset 3) and entered at its first; any
      // other sense swaps the two.
      const double* ends_here = senses[i] == 1 ? a + 3 : a;
      const double* begins_next = senses[j] == 1 ? b : b + 3;
      ++classes[gap_class(distance2(ends_here, begins_next))];
    }
    first += count;
  }
  return 0;
}

// Returns 0 on every path, failures included, so the caller must read the status. The caller also
// owns both tables and has to give them back, even after a failure, since one may already have
// been made. The counts are numbers of findings, while the descriptors count words, two per
// finding.
int32_t ytvare(const int32_t* face_id, void* base, int32_t* edge_table, int32_t* curve_table, int32_t* edge_count,
               int32_t* curve_count, int32_t* status) {
  constexpr const char* kName = "YTVARE  ";
  *status = 0;
  *edge_count = *curve_count = 0;
  // A zero handle means that no table exists yet; record makes one at the first finding, so a face
  // without defects allocates nothing.
  for (int32_t* d : {edge_table, curve_table}) d[kDescHandle] = d[kDescIndex] = d[kDescCapacity] = d[kDescCount] = 0, d[kDescKind] = 2;
  auto fail = [&](int32_t code, int32_t step) { return fail_step(status, code, step, kName), 0; };
  int32_t face = 0, st = 0;
  if (giucnz(face_id, &face, &st) != 0) return fail(14, 1);
  int32_t type = 0, subtype = 0;
  lectyp(&face, &type, &subtype);
  if (type != 6) return fail(27, 2);
  int32_t sons = 0;
  lectp0(&face, &sons);
  // A table of pairs (identifier, code), room for twice the son count.
  auto record = [&](int32_t* d, int32_t element, int32_t code, int32_t step36, int32_t step14) -> bool {
    if (d[kDescHandle] == 0) {
      // Four words per son hold two pairs: a face with 3 sons gets 12 words, room for 6 pairs. A
      // face without sons is counted as having one.
      const int32_t type4 = 2, room = 4 * std::max(sons, 1);
      if (altes(base, &type4, &room, &d[kDescIndex], &d[kDescHandle]) != 0) {
        fail(36, step36);
        return false;
      }
      d[kDescCapacity] = room;
    }
    int32_t id = 0;
    if (giurec(&element, &id, &st) != 0) {
      fail(14, step14);
      return false;
    }
    // A full table drops the pair but still answers true, so the caller's count goes on and can
    // exceed the pairs stored. The index word is used here exactly as altes set it, without the +
    // 1 that the tables filled by the library routines need.
    if (d[kDescCount] + 2 > d[kDescCapacity]) return true;
    *kov::solidtree::word_at(base, d[kDescIndex], d[kDescCount] + 1) = id;
    *kov::solidtree::word_at(base, d[kDescIndex], d[kDescCount] + 2) = code;
    d[kDescCount] += 2;
    return true;
  };
  int32_t cursor = 0;
  for (;;) {
    int32_t position = 0, flag = 0, edge = 0;
    if (lecpsu(&face, &cursor, &position, &flag, &edge) != 0) break;
    cursor = position;
    // Sons with another flag are passed over; the cursor has already moved on, so the loop still
    // advances.
    if (flag != 0 && flag != 61) continue;
    int32_t a[6] = {0, 0, 0, 0, 0, 0};
    // adrare signals success with 1, unlike most calls around it, where 0 means success.
    if (adrare(&edge, &a[0], &a[1], &a[2], &a[3], &a[4], &a[5]) != 1) return fail(27, 3);
    int32_t code = 0;
    if (tstla2(&edge, &code, status) != 0) return fail(*status, 4);
    if (code != 0) {
      if (!record(edge_table, edge, code, 5, 6)) return 0;
      ++*edge_count;
    }
    // An edge without a synonym has no curve to examine, which is no error. A synonym without a
    // curve in chain 122 is one.
    int32_t synonym = 0;
    if (recsyn(&edge, &synonym) != 0 || synonym == 0) continue;
    const int32_t chain = 122, zero = 0;
    int32_t curve = 0;
    if (lecchn(&chain, &synonym, &zero, &curve) != 0 || curve == 0) return fail(202, 7);
    int32_t ct = 0, cs = 0;
    lectyp(&curve, &ct, &cs);
    if (ct != 247) continue;
    int32_t answer = 0;
    if (vercou(&curve, &answer, status) != 0) return fail(*status, 10);
    if (answer == 124) answer = 0;
    // Answer 27 is kept only for a curve shorter than t2(). The comma runs longa1 first to fill
    // len; the negated test also clears the answer when len is not a number, and so does a curve
    // whose addresses cannot be found.
    if (answer == 27) {
      double len = 0.0;
      int32_t words = 0, rec = 0, range = 0, third = 0, fourth = 0;
      if (adrcrb(&curve, &words, &rec, &range, &third, &fourth) != 1 ||
          (longa1(record_at(rec), record_at(range), &len), !(len < t2())))
        answer = 0;
    }
    // Only 27 and 88 are recorded as findings, under the synonym and not the curve. Any other
    // answer still standing ends the call with that answer as the status.
    if (answer == 27 || answer == 88) {
      if (!record(curve_table, synonym, answer, 8, 9)) return 0;
      ++*curve_count;
    } else if (answer != 0) {
      return fail(answer, 10);
    }
  }
  return 0;
}

// Compares the stored orientation of a skin's faces with the one ornsk1 computes. Mode 2 takes an
// identifier, any other mode the element itself. Answers: 0 consistent, 1 no orientation could be
// computed, 2 some faces agree and others do not, -1 when the first half-word of record 31 is not
// zero and nothing is compared. The return value and status report failures only.
int32_t vorski(const int32_t* mode, const int32_t* element, int32_t* answer, int32_t* status) {
  constexpr const char* kName = "VORSKI  ";
  *status = 0;
  *answer = 0;
  auto fail = [&](int32_t code, int32_t step) { return fail_step(status, code, step, kName); };
  int32_t skin = *element, st = 0;
  if (*mode == 2 && giucnz(element, &skin, &st) != 0) return fail(14, 1);
  int32_t type = 0, subtype = 0;
  lectyp(&skin, &type, &subtype);
  if (type == 253 && subtype == 52) return face_set_orientation(skin, answer, status);
  if (type != 13) return fail(27, 2);
  int32_t n = 0;
  lectp0(&skin, &n);
  std::vector<int32_t> faces(static_cast<std::size_t>(std::max(n, 1)));
  // The size comes from faces, which therefore has to be declared first.
  std::vector<unsigned char> computed(2 * faces.size(), 0);
  if (n > 0) lectp1(&skin, &n, faces.data());
  if (ornsk1(faces.data(), &n, computed.data(), status) != 0 || *status != 0) {
    if (oriented(status, answer)) return 0;
    return fail(*status == 0 ? 27 : *status, 5);
  }
  const int32_t k31 = 31;
  int32_t address = 0, length = 0;
  if (adres1(&skin, &k31, &address, &length) != 0) return fail(202, 6);
  const double* r = record_at(address);
  if (kov::load<int16_t>(r, 0) != 0) {
    *answer = -1;
    return 0;
  }
  // One leading word, then one 4-byte value per face, two to a word. Five faces need 1 + 6 / 2 = 4
  // words, and the last value is read at byte 8 + 4 x 4 = 24, inside the 32.
  if (length < 1 + (n + 1) / 2) return fail(202, 6);
  // Every face agrees with the computed orientation, or every face differs.
  bool first_differs = false;
  for (int32_t k = 0; k < n; ++k) {
    // Only the sign counts: a value above zero is forward, zero or below is reversed.
    const float value = kov::load<float>(r, 8u + 4u * static_cast<unsigned>(k));
    const int stored = value > 0.0f ? 1 : 0;
    const bool differs = stored != (computed[static_cast<std::size_t>(k)] & 1);
    if (k == 0) first_differs = differs;
    else if (differs != first_differs) {
      *answer = 2;
      return 0;
    }
  }
  return 0;
}

// Reduces each accepted element to a list of volumes and runs the same face, orientation and edge
// checks on each. The defect code is 0 for none, 1 geometric, 2 orientation, 3 both, and 4 when
// fr2vco objects to a face set. junctions and edge_gaps add up over all volumes; they stay at zero
// for a curve set and for a face set turned down by its first checks.
int32_t valvom(const int32_t* element_id, const void* unread, int32_t* junctions, int32_t* edge_gaps,
               int32_t* defect, int32_t* status) {
  constexpr const char* kName = "VALVOM  ";
  (void)unread;
  *status = 0;
  *defect = 0;
  std::fill(junctions, junctions + 5, 0);
  std::fill(edge_gaps, edge_gaps + 5, 0);
  auto fail = [&](int32_t code, int32_t step) { return fail_step(status, code, step, kName); };
  int32_t element = 0, st = 0;
  if (giucnz(element_id, &element, &st) != 0) return fail(14, 1);
  int32_t type = 0, subtype = 0;
  lectyp(&element, &type, &subtype);
  // From here on a family element is treated as its subtype. A family of subtype 253 is refused
  // below, because its subtype is then neither 51 nor 52.
  if (type == kFamily) type = subtype;
  const bool accepted = (type == 253 && (subtype == 52 || subtype == 51)) || type == 17 || type == 7 ||
                        type == 13 || type == 254;
  if (!accepted) return fail(27, 37);
  std::vector<int32_t> volumes;
  // The skins made for a face set's groups live only during the call.
  struct Skins {
    std::vector<int32_t> ids;
    ~Skins() {
      int32_t st = 0;
      for (int32_t id : ids) soxeff(&id, &st);
    }
  } skins;
  // Three checks run in turn, and the first that objects ends the call with its own code: 1 from
  // fr2vcx, 2 from vorski, 4 from fr2vco. An error status from one of them counts as its objection
  // and is cleared. Only a set that passes all three is turned into skins for the common loop.
  if (type == 253 && subtype == 52) {
    const int32_t yes = kov::kTrue;
    tofaon(&yes);
    int32_t defects = 0, table[5] = {0, 0, 0, 0, 2}, answer = 0;
    const int32_t all = 1, skin_mode = 0, plain = 0, by_id = 2;
    auto release = [&] {
      if (table[kDescHandle] != 0) detes(&table[kDescHandle]);
    };
    fr2vcx(element_id, &all, &defects, unread, table, status);
    release();
    if (defects != 0 || *status != 0) return *status = 0, *defect = 1, 0;
    if (vorski(&by_id, element_id, &answer, status) != 0 || *status != 0 || answer != 0)
      return *status = 0, *defect = 2, 0;
    // fr2vco gives back any table with a handle and a kind other than 3, so the handle released
    // above must read 0 before the descriptor is used again.
    table[kDescHandle] = table[kDescIndex] = table[kDescCapacity] = table[kDescCount] = 0;
    table[kDescKind] = 2;
    fr2vco(&all, element_id, &defects, unread, table, status);
    release();
    if (defects != 0 || *status != 0) return *status = 0, *defect = 4, 0;
    int32_t count = 0, list[5] = {0, 0, 0, 0, 2};
    expfrn(&skin_mode, &plain, &element, &count, dynar, list, status);
    for (int32_t k = 1; *status == 0 && k <= count; ++k) {
      int32_t skin = *kov::solidtree::word_at(dynar, list[kDescIndex] + 1, k), id = 0;
      volumes.push_back(skin);
      // A skin is noted for erasing only if its identifier could be found; it is examined either
      // way.
      if (giurec(&skin, &id, &st) == 0) skins.ids.push_back(id);
    }
    // Given back before the status is tested, so the failing return does not keep the table.
    if (list[kDescHandle] != 0) detes(&list[kDescHandle]);
    if (*status != 0) return fail(*status, 65);
    tofaof();
  } else if (type == 253) {
    return curve_set_validity(*element_id, defect, status);
  } else if (type == 17) {
    int32_t mode = -1, count = 0;
    if (sofrna(&element, &mode, &count, status) != 0) return fail(*status, 3);
    if (mode == 0) return fail(27, 4);
    int32_t previous = 0, next = 0, end = 0;
    const int32_t parts = -1;
    // Each part is asked for by naming the one before it, starting from 0. The traced step is 5 if
    // the first request fails and 7 afterwards.
    for (;;) {
      if (sofrsa(&element, &parts, &previous, &next, &end, status) != 0) return fail(*status, volumes.empty() ? 5 : 7);
      if (end == 1 || next == 0) break;
      volumes.push_back(next);
      previous = next;
    }
  } else {
    volumes.push_back(element);
  }
  // Subtype 51 has already returned, so 253 here means a face set, whose orientation vorski has
  // checked as a whole.
  const bool of_face_set = type == 253;
  for (int32_t volume : volumes) {
    int32_t f = 0;
    lectp0(&volume, &f);
    std::vector<int32_t> faces;
    int32_t cursor = 0;
    for (;;) {
      int32_t position = 0, flag = 0, son = 0;
      if (lecpsu(&volume, &cursor, &position, &flag, &son) != 0) break;
      cursor = position;
      int32_t t = 0, s = 0;
      lectyp(&son, &t, &s);
      if (t == 6) faces.push_back(son);
    }
    for (int32_t face : faces) {
      int32_t id = 0;
      // ytvare and yttrouf take the identifier, verfa2 the element, so both are kept.
      if (giurec(&face, &id, &st) != 0) return fail(14, 9);
      const int32_t zero = 0;
      int32_t answer = 0;
      if (verfa2(&zero, &face, &answer, status) != 0) return fail(*status, 10);
      // Answers 3, 4 and 5 are tolerated like 0; any other is a geometric defect.
      if (answer != 0 && answer != 3 && answer != 4 && answer != 5) merge(defect, 1);
      int32_t edges_d[5], curves_d[5], ne = 0, nc = 0;
      // Only the two counts are used, so the tables go back before the status is tested. The
      // status is the only sign of failure, as ytvare returns 0 regardless.
      ytvare(&id, dynar, edges_d, curves_d, &ne, &nc, status);
      detes(&edges_d[kDescHandle]);
      detes(&curves_d[kDescHandle]);
      if (*status != 0) return fail(*status, 30);
      if (ne > 0 || nc > 0) merge(defect, 1);
      int32_t classes[5];
      if (yttrouf(&id, classes, status) != 0) return fail(*status, 11);
      for (int k = 0; k < 5; ++k) junctions[k] += classes[k];
    }
    // f counts all sons, not just the faces. A volume with a single son has nothing to be oriented
    // against and is passed over.
    if (f != 1 && !of_face_set) {
      int32_t answer = 0;
      const int32_t one = 1;
      int32_t vt = 0, vs = 0;
      lectyp(&volume, &vt, &vs);
      const int32_t element_mode = 0;
      // A skin (type 13) goes to vorski, in the mode that takes an element; anything else goes to
      // vorvol. Any answer but 0 counts as an orientation defect, vorski's -1 included.
      const int32_t failed = vt == 13 ? vorski(&element_mode, &volume, &answer, status)
                                      : vorvol(&one, &volume, &answer, status);
      if (failed != 0) return fail(*status, 18);
      if (answer != 0) merge(defect, 2);
    }
    // The edges that meet between the faces, and the free edges.
    const int32_t nf = static_cast<int32_t>(faces.size());
    int32_t links = 0, free_edges = 0, link_d[5] = {0, 0, 0, 0, 2}, free_d[5] = {0, 0, 0, 0, 2};
    const int32_t linked = ytlkf2b(&nf, faces.data(), &links, &free_edges, dynar, link_d, free_d, status);
    // Every exit from here to the end of the pass must call this first, hence the "return drop(),
    // fail(...)" form below.
    auto drop = [&]() {
      detes(&link_d[kDescHandle]);
      detes(&free_d[kDescHandle]);
    };
    if (linked != 0 || *status != 0) {
      // Status 90 is a finding about the faces and not a failure: it is merged as a geometric
      // defect, and the links delivered are still examined.
      if (*status != 90) {
        drop();
        return fail(*status, 28);
      }
      *status = 0;
      merge(defect, 1);
    }
    // Records of five words, of which words 2 and 3 are the identifiers of the two edges that meet
    // and word 4 an optional third. A record lacking either of the two is skipped.
    for (int32_t k = 0; k < links; ++k) {
      // The table's index word is its element index minus 1.
      const int32_t* rec = kov::solidtree::word_at(dynar, link_d[kDescIndex] + 1 + 5 * k, 1);
      int32_t a = rec[2], b = rec[3];
      const int32_t third = rec[4];
      if (a == 0 || b == 0) continue;
      int32_t ea = 0, eb = 0;
      if (giucnz(&a, &ea, &st) != 0) return drop(), fail(14, 29);
      if (giucnz(&b, &eb, &st) != 0) return drop(), fail(14, 19);
      // When both identifiers lead to the same edge, nothing is measured and the gap of 0 counts
      // in class 0.
      double gap = 0.0;
      if (ea != eb) {
        if (wsdass(&ea, &eb, &gap, status) != 0) return drop(), fail(*status, 20);
        gap = std::fabs(gap);
      }
      // Counted before klumer is asked, so the table shows the measured gap even when the pair is
      // then accepted as merged.
      ++edge_gaps[gap_class(gap * gap)];
      // A gap beyond the length tolerance gets a second chance: if klumer answers 1, the pair is
      // treated as closed and goes on to the comparison of its ends.
      if (gap > t1()) {
        int32_t merged = 0;
        if (klumer(&ea, &eb, &merged, status) != 0) return drop(), fail(*status, 51);
        if (merged == 1) gap = 0.0;
      }
      if (gap > t1()) {
        merge(defect, 1);
        continue;
      }
      double pa[6], pb[6];
      if (tmnext(&ea, pa, status) != 0) return drop(), fail(*status, 21);
      if (tmnext(&eb, pb, status) != 0) return drop(), fail(*status, 22);
      // A small distance between the edges is not enough; their ends must also coincide, start
      // with start and end with end.
      if (!ends_match(pa, pb)) {
        merge(defect, 1);
        continue;
      }
      // The third edge is compared with the first only, and by its ends alone; its distance enters
      // no class.
      if (third != 0) {
        int32_t ec = 0;
        double pc[6];
        if (giucnz(&third, &ec, &st) != 0) return drop(), fail(14, 23);
        if (tmnext(&ec, pc, status) != 0) return drop(), fail(*status, 24);
        if (!ends_match(pa, pc)) merge(defect, 1);
      }
    }
    // Two words per record: for k = 2 the edge is word 2 of the record that starts 4 words into
    // the table. A free edge is a defect only if its ends do not match those of its synonym;
    // without a synonym it passes.
    for (int32_t k = 0; k < free_edges; ++k) {
      // Record k's second word (the table's index word is its element
      // index minus 1), the first being the face.
      int32_t edge_id = *kov::solidtree::word_at(dynar, free_d[kDescIndex] + 1 + 2 * k, 2);
      int32_t edge = 0, synonym = 0;
      if (giucnz(&edge_id, &edge, &st) != 0) return drop(), fail(14, 25);
      if (recsyn(&edge, &synonym) != 0 || synonym == 0) continue;
      double pa[6], pb[6];
      if (tmnext(&edge, pa, status) != 0) return drop(), fail(*status, 26);
      if (tmnext(&synonym, pb, status) != 0) return drop(), fail(*status, 27);
      if (!ends_match(pa, pb)) merge(defect, 1);
    }
    drop();
  }
  return 0;
}

// Counts the faces for which surlis lists more than one item. Returns 0 on every path, so the
// caller must look at the status as well as the count. With scope 0 it stops after the first face
// actually tested. Afterwards the descriptor holds the list of the last face tested, not a total,
// and its table belongs to the caller.
int32_t fr2vco(const int32_t* scope, const int32_t* id, int32_t* count, const void* unread, int32_t* descriptor,
               int32_t* status) {
  constexpr char kName[9] = "FR2VCO  ";
  (void)unread;
  giuope();
  kov::gm::open(kName);
  *status = 0;
  *count = 0;
  // The caller's table is made ready for 8-byte elements.
  if (descriptor[kDescKind] != 3 && descriptor[kDescHandle] != 0) {
    detes(&descriptor[kDescHandle]);
    descriptor[kDescHandle] = 0;
  }
  descriptor[kDescIndex] = descriptor[kDescCapacity] = 0;
  descriptor[kDescKind] = 3;
  descriptor[kDescCount] = 0;
  int32_t sizes_d[5] = {0, 0, 0, 0, 2}, faces_d[5] = {0, 0, 0, 0, 2}, senses_d[5] = {0, 0, 0, 0, 2};
  std::vector<int32_t> faces;
  // The one way out: it gives back the three face set tables and closes what was opened at the
  // top, so a plain return would leave both undone. Only a failure sets the status, traces it and
  // calls giufin.
  auto leave = [&](int32_t code, int32_t step) {
    for (int32_t* d : {sizes_d, faces_d, senses_d})
      if (d[kDescHandle] != 0) detes(&d[kDescHandle]);
    if (code == 0) {
      giuclo(kName, 7);
      return 0;
    }
    *status = code;
    const int32_t diag = code + 1000 * step;
    bftier(&diag, kName, 7);
    giufin(status);
    giuclo(kName, 7);
    return 0;
  };
  int32_t element = 0, st = 0;
  if (giucnz(id, &element, &st) != 0) return leave(14, 1);
  int32_t type = 0, subtype = 0;
  lectyp(&element, &type, &subtype);
  // The identifier, type and subtype are stored as message parameters before leaving, because
  // leave reports the failure and closes.
  auto refuse = [&](int32_t step) {
    const int32_t p[3] = {*id, type, subtype};
    kov::gm::int_params(3, p);
    return leave(27, step);
  };
  int32_t mode = 1;
  if (type == 253 && (subtype == 50 || subtype == 51)) return refuse(7);
  if (type == 253 && subtype == 52) {
    int32_t groups = 0;
    // Whatever status the library gave is replaced by 4 on leaving, here and after fr2ver.
    if (expfr2(&element, &groups, dynar, sizes_d, dynar, faces_d, dynar, senses_d, status), *status != 0)
      return leave(4, 1);
    for (int32_t k = 1; k <= faces_d[kDescCount]; ++k)
      faces.push_back(*kov::solidtree::word_at(dynar, faces_d[kDescIndex] + 1, k));
    int32_t continuity = 0;
    if (fr2ver(id, &continuity, status), *status != 0) return leave(4, 5);
    // Continuity 0 selects mode 0; 1 to 3 keep mode 1; any other value is refused.
    if (continuity == 0) mode = 0;
    else if (continuity < 1 || continuity > 3) return refuse(6);
  } else if (type == 253 || type == 7 || type == 254 || type == 13) {
    int32_t n = 0;
    lectp0(&element, &n);
    faces.assign(static_cast<std::size_t>(std::max(n, 0)), 0);
    if (n > 0) lectp1(&element, &n, faces.data());
  } else if (type == 6 || type == 5) {
    faces.push_back(element);
  } else {
    return refuse(9);
  }
  // The tolerance follows the mode: the length tolerance in mode 0, otherwise 2.5 times tolerance
  // 10, so 0.2 there would give 0.5.
  const double tolerance = mode == 0 ? kov::shw::tolerance(1) : 2.5 * kov::shw::tolerance(10);
  for (int32_t face : faces) {
    // A type 5 element is its own support. For other types, faces whose support cannot be found,
    // or is of kind 4, are skipped without being counted.
    int32_t support = face, kind = 5;
    if (type != 5 && recfon(&face, &support, &kind) != 0) continue;
    if (kind == 4) continue;
    int32_t support_id = 0;
    if (giurec(&support, &support_id, &st) != 0) return leave(14, 3);
    // Cleared for each face, so that the test for more than one item sees this face's list alone.
    descriptor[kDescCount] = 0;
    int32_t error = 0;
    if (surlis(&mode, &support_id, &tolerance, dynar, descriptor, &error) != 0 || error != 0) {
      // The status will only say 4, so the detailed error is kept in the error word.
      kov::gm::set(kov::gm::kErrorWord, error);
      return leave(4, 4);
    }
    if (descriptor[kDescCount] > 1) ++*count;
    if (*scope == 0) break;
  }
  return leave(0, 0);
}

// Builds one curve per chain, converts each to polynomial form and intersects them pair by pair.
// The answer is -1 when no pair meets and 0 at the first pair that does. It returns 0 on every
// path; failures show in the status.
int32_t fr1vto(const int32_t* id, const int32_t* checks, int32_t* answer, int32_t* status) {
  constexpr const char* kName = "FR1VTO;";
  *status = 0;
  *answer = -1;
  (void)(*checks & 7);  // the checks asked for; none depends on them
  std::vector<int32_t> made;  // identifiers of the curves made here
  // Erases every curve noted in made, so each exit after the chains are built has to pass through
  // here. A curve that cannot be erased is only traced and does not alter the status. A failing
  // step with a clear status is reported as 27.
  auto finish = [&](int32_t step) {
    for (int32_t curve : made) {
      int32_t element = 0, st = 0;
      if (giucnz(&curve, &element, &st) != 0) {
        int32_t diag = st;
        bftier(&diag, "FR1VTO_PB_GIUCNZ;", 17);
      } else if (mbueff(&element, &st) != 0) {
        int32_t diag = st;
        bftier(&diag, "FR1VTO_PB_MBUEFF;", 17);
      }
    }
    if (step != 0) {
      if (*status == 0) *status = 27;
      int32_t diag = step;
      bftier(&diag, kName, 7);
    }
    return 0;
  };
  const int32_t by_id = 1, plain = 0;
  int32_t n = 0, d[5] = {0, 0, 0, 0, 2};
  expfrn(&by_id, &plain, id, &n, dynar, d, status);
  // The identifiers are copied before the table goes back and before the status is tested, so
  // curves made ahead of a failure are erased too.
  for (int32_t k = 1; k <= d[kDescCount]; ++k) made.push_back(*kov::solidtree::word_at(dynar, d[kDescIndex] + 1, k));
  if (d[kDescHandle] != 0) detes(&d[kDescHandle]);
  if (*status != 0) return finish(1);
  if (n < 2) return finish(0);
  // Each chain's curve in polynomial form, as a new curve.
  std::vector<int32_t> polynomial;
  // made grows inside this loop, but k stops at n, so only the chain curves at its front are
  // converted and not the new ones appended behind them.
  for (int32_t k = 0; k < n; ++k) {
    int32_t element = 0, st = 0, count = 0, first = 0, second = 0, handle = 0, made_curve = 0, made_id = 0;
    if (giucnz(&made[static_cast<std::size_t>(k)], &element, &st) != 0) return *status = 14, finish(6);
    const int32_t ws = 0;
    // defcrv runs only if ccvpol succeeded, and it reads the records ccvpol delivered; the handle
    // may be given back only after it.
    const bool failed = ccvpol(&element, &count, &first, &second, &handle, status) != 0 || *status != 0 ||
                        defcrv(&ws, &count, record_at(first), record_at(second), &ws, &made_curve, status) != 0 ||
                        *status != 0;
    if (handle != 0) detes(&handle);
    if (failed) return finish(6);
    giupla(&made_curve, &made_id);
    // Noted at once, so that a failure on a later chain still erases this curve.
    made.push_back(made_id);
    polynomial.push_back(made_curve);
  }
  // Each pair is tried once: three curves give 0-1, 0-2 and 1-2. A meeting leaves the inner loop
  // by break and the outer one through its test on the answer.
  for (std::size_t i = 0; i < polynomial.size() && *answer == -1; ++i) {
    for (std::size_t j = i + 1; j < polynomial.size(); ++j) {
      int32_t a = 0, b = 0, points = 0, st = 0;
      const int32_t chain = 122, zero = 0;
      if (lecchn(&chain, &polynomial[i], &zero, &a) != 0 || lecchn(&chain, &polynomial[j], &zero, &b) != 0) {
        *status = 202;
        return finish(9);
      }
      const int32_t none = 0;
      xelel1(&a, &b, &none, &points, nullptr, &st);
      if (points != 0) {
        *answer = 0;
        break;
      }
    }
  }
  return finish(0);
}

// The border correspondence of an offset skin (the initial border walked
// together with the offset one into the caller's three tables), its print,
// its record in the journal, and the report of a new volume the journal
// refused.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "kov/fail.h"
#include "kovcdbentity.h"
#include "kovfeatures.h"
#include "kovmaths_tables.h"
#include "kovtopology.h"
#include "shell_internal.h"

using namespace kov::feat;
namespace sh = kov::feat::shell;

namespace {

// Pairs the border edges of a skin with those of its offset copy, for a listing and for the
// journal. shlico fills three tables: a count for each border, triples of initial edge, offset
// edge and sense for all borders in a row, and the points that stand in where one side has no
// edge. shlic2 and istblo read these tables, and istblo relies on the element identifiers that
// shlico puts in place of edge numbers at its end. shleet works apart from them: it looks for an
// entity without element and reports it with a message chosen from the vertices around it.
constexpr int32_t kBadTopology = 161, kNoMatch = 89, kNoGeometry = 23, kNoRoom = 36;
constexpr int32_t kVertexListed = 1018, kVertexNotFound = 4925, kVertexSolved = 4930, kEdgeMessage = 4932,
                  kFaceMessage = 4933;

int32_t partner_of(int32_t e) {
  const int32_t p = get(blk::kEdge, e, edge_at::kPartner);
  return p >= 1 && p <= count_of(blk::kEdge) ? p : 0;
}
bool has_element(int32_t e) { return e >= 1 && get(blk::kEdge, e, edge_at::kId) >= 1; }
// Holds for an edge with a next edge whose partner is missing, out of range or without an element.
bool border(int32_t e) { return get(blk::kEdge, e, edge_at::kNext) > 0 && !has_element(partner_of(e)); }
int16_t sense(int32_t e) { return get<int16_t>(blk::kEdge, e, edge_at::kSense); }

// The record standing for an edge in a layer, when there is exactly one.
int32_t counterpart(int32_t e, int32_t layer) {
  const int32_t three = 3, zero = 0;
  // Passed in as 1 and read back: an ambiguous answer becomes 0 just as a missing one does, so the
  // walk treats both as no counterpart.
  int32_t unique = 1;
  const int32_t c = shlcnv(&three, &e, &layer, &zero, &unique);
  return unique == 1 ? c : 0;
}

// The count is raised only after the words are stored, so a failed growth adds no item. bytes is
// the size of a whole item: 4 for a border, 12 for a triple.
bool append(void* base, int32_t* d, std::initializer_list<int32_t> words, int32_t bytes, int32_t* status) {
  const int32_t n = d[wt::kCount] + 1, extra = 16;
  if (n > d[wt::kCapacity] && sorall(base, d, &n, &extra, status) != 0) return false;
  std::size_t at = static_cast<std::size_t>(bytes) * static_cast<std::size_t>(d[wt::kPosition] + n - 1);
  for (int32_t w : words) kov::store<int32_t>(base, at, w), at += 4;
  d[wt::kCount] = n;
  return true;
}

}  // namespace

// Returns 0 even on failure, so the caller must test *status. E1 walks the initial border and E2
// the offset one; where an edge has no counterpart, its walk goes on alone while the other waits.
// Initial edges 5 6 7 and offset edges 15 17, with 6 unmatched, give the pairs (5, 15), (6, -1)
// and (7, 17), point 1 being the start of 17.
int32_t shlico(int32_t* borders, int32_t* correspondences, int32_t* points, int32_t* status) {
  *status = 0;
  const char* tag = "SHLICO  ";
  auto failed = [&](int32_t code, int32_t diag) {
    kov::fail(status, code, diag, tag);
    return 0;
  };
  // The closing loop converts every row from the first, so rows of an earlier call would have
  // their identifiers taken for edge numbers.
  if (borders[wt::kCount] != 0 || correspondences[wt::kCount] != 0 || points[wt::kCount] != 0)
    return failed(kNoMatch, 1);
  const int32_t ne = count_of(blk::kEdge), e0count = sh::saved_count(blk::kEdge);
  // The marks tell the search for a start which edges have been walked, so values left from other
  // uses must go.
  for (int32_t e = 1; e <= ne; ++e) put<int16_t>(blk::kEdge, e, edge_at::kMark, 0);
  auto visited = [](int32_t e) { return get<int16_t>(blk::kEdge, e, edge_at::kMark) != 0; };
  // One step along a border: the next edge, crossing through partners that
  // have an element.
  auto advance = [&](int32_t e, int32_t* out) {
    put<int16_t>(blk::kEdge, e, edge_at::kMark, 1);
    int32_t x = get(blk::kEdge, e, edge_at::kNext);
    // An edge whose partner has an element lies inside the skin. The walk crosses to the partner
    // and takes its next edge, until a border edge comes up; the limit stops a ring that never
    // reaches one.
    for (int32_t steps = 0; x >= 1 && has_element(partner_of(x)); ++steps) {
      if (steps > ne) return false;
      x = get(blk::kEdge, partner_of(x), edge_at::kNext);
    }
    *out = x;
    return x >= 1 && x <= ne;
  };
  // The point at the start (the end for a negative sense) of an edge,
  // appended once for each edge that serves for it.
  int32_t last_edge = 0, last_point = 0;
  auto point_of = [&](int32_t e, int32_t* number) {
    // A waiting walk asks for the same edge at each step and gets the same number, so two
    // unmatched edges in a row share one point.
    if (e == last_edge) return *number = last_point, true;
    const int32_t curve = get(blk::kEdge, e, edge_at::kCurve);
    const int32_t v = get(blk::kEdge, e, sense(e) < 0 ? edge_at::kEnd : edge_at::kStart);
    const int32_t word = v >= 1 ? get(blk::kVertex, v, vertex_at::kPoint) : 0;
    if (curve == 0) return failed(kNoGeometry, 5), false;
    if (word == 0) return failed(kNoGeometry, 6), false;
    const int32_t one = 1, code = 33;
    double xyz[9] = {};
    if (isgeva(&curve, &one, &word, &code, xyz, status) != 0) return failed(*status, 7), false;
    const int32_t n = points[wt::kCount] + 1, extra = 16;
    if (n > points[wt::kCapacity] && sorall(data, points, &n, &extra, status) != 0) return failed(kNoRoom, 8), false;
    for (int k = 0; k < 3; ++k)
      kov::store<double>(data, 8u * static_cast<std::size_t>(3 * (points[wt::kPosition] + n - 1) + k), xyz[k]);
    points[wt::kCount] = n;
    last_edge = e, last_point = n;
    return *number = n, true;
  };
  for (;;) {
    int32_t start = 0, copy = 0;
    // Only edges within the saved count, those from before the offset was made, can start a
    // border. The start needs a counterpart in layer 1 because both walks must set out from a
    // matching pair.
    for (int32_t e = 1; e <= e0count && start == 0; ++e) {
      if (visited(e) || !border(e)) continue;
      const int32_t c = counterpart(e, 1);
      if (c != 0) start = e, copy = c;
    }
    if (start == 0) break;
    if (!append(data, borders, {0}, 4, status)) return failed(kNoRoom, 4);
    const int32_t b = borders[wt::kCount];
    int32_t E1 = start, E2 = copy;
    for (int32_t steps = 0;; ++steps) {
      // Each step moves at least one walk, so going past this limit means that the two do not come
      // back to their starting pair.
      if (steps > 2 * ne) return failed(kBadTopology, 13);
      const int32_t c1 = counterpart(E1, 1), c2 = counterpart(E2, 0);
      int32_t w[3] = {};
      bool move1 = true, move2 = true;
      if (c1 != 0 && c2 != 0) {
        // Two matched edges must be each other's counterpart, or the walks have fallen out of
        // step.
        if (c1 != E2) return failed(kNoMatch, 10);
        if ((sense(E1) > 0) != (sense(E2) > 0)) return failed(kNoMatch, 11);
        w[0] = E1, w[1] = E2, w[2] = sense(E1);
      } else if (c1 == 0 && c2 != 0) {
        // The initial edge has no offset edge. Its place is the point at E2, which does not move
        // in this step.
        int32_t p = 0;
        if (!point_of(E2, &p)) return 0;
        w[0] = E1, w[1] = -p, w[2] = sense(E1), move2 = false;
      } else if (c1 != 0 && c2 == 0) {
        // The reverse case: the offset edge has no initial one. The point is taken at the waiting
        // E1, and the sense from E2, the only edge of the pair.
        int32_t p = 0;
        if (!point_of(E1, &p)) return 0;
        w[0] = -p, w[1] = E2, w[2] = sense(E2), move1 = false;
      } else {
        return failed(kBadTopology, 9);
      }
      if (!append(data, correspondences, {w[0], w[1], w[2]}, 12, status)) return failed(kNoRoom, 12);
      set_int_at(data, borders, b, int_at(data, borders, b) + 1);
      if (move1 && !advance(E1, &E1)) return failed(kBadTopology, 13);
      if (move2 && !advance(E2, &E2)) return failed(kBadTopology, 13);
      // Both walks must be back: E1 may already stand on start while unmatched offset edges are
      // still to be listed.
      if (E1 == start && E2 == copy) break;
    }
  }
  // Edge numbers become the edges' element identifiers.
  for (int32_t k = 1; k <= correspondences[wt::kCount]; ++k)
    for (int32_t w = 0; w < 2; ++w) {
      // Done last because the walks compare and look up edges by record number. Negative words are
      // point numbers and stay as they are.
      const std::size_t at = 12u * static_cast<std::size_t>(correspondences[wt::kPosition] + k - 1) + 4u * w;
      const int32_t e = kov::load<int32_t>(data, at);
      if (e <= 0) continue;
      const int32_t id = get(blk::kEdge, e, edge_at::kId);
      if (id <= 0) return failed(kBadTopology, 14);
      kov::store<int32_t>(data, at, id);
    }
  return 0;
}

namespace {

// The framed rows of the print: cells of the given widths between bars,
// rules of one character between plus signs.
std::string rule(std::initializer_list<int> widths, char c) {
  std::string s = " +";
  for (int w : widths) s += std::string(static_cast<std::size_t>(w), c) + "+";
  return s;
}
// Cells are set flush right and a missing one is left blank. A text too long for its column is not
// cut and pushes the frame out.
std::string row(std::initializer_list<int> widths, std::initializer_list<std::string> cells) {
  std::string s = " |";
  auto cell = cells.begin();
  for (int w : widths) {
    std::string t = cell != cells.end() ? *cell++ : std::string();
    if (static_cast<int>(t.size()) < w) t = std::string(static_cast<std::size_t>(w) - t.size(), ' ') + t;
    s += t + "|";
  }
  return s;
}
// A title across the whole width of a table, left in its frame.
std::string title(std::initializer_list<int> widths, const std::string& text) {
  // Starts at -1 because each column adds its width and a bar, while the last bar belongs to the
  // frame: widths 7 and 16 give 24.
  int width = -1;
  for (int w : widths) width += w + 1;
  std::string t = " " + text;
  if (static_cast<int>(t.size()) < width) t += std::string(static_cast<std::size_t>(width) - t.size(), ' ');
  return " |" + t + "|";
}
std::string integer(int32_t v) { return std::to_string(v) + " "; }
std::string real(double v) {
  char b[32];
  // With a minus sign and a three-digit exponent this takes 17 characters and the blank, exactly
  // the 18 of the point columns.
  std::snprintf(b, sizeof b, "%.9E ", v);
  return b;
}
void line(const std::string& s) { std::printf("%s\n", s.c_str()); }

}  // namespace

// A negative word in the second table is minus a row number of the point table. The triples of all
// borders follow one another, so border counts 4 and 3 mean rows 1 to 4 and 5 to 7.
int32_t shlic2(const int32_t* borders, const int32_t* correspondences, const int32_t* points, int32_t* status) {
  *status = 0;
  // The border table: each border's number of correspondences.
  {
    const auto w = {7, 16};
    line(rule(w, '='));
    line(title(w, "IBOR (NBORDS = " + std::to_string(borders[wt::kCount]) + ")"));
    line(rule(w, '='));
    for (int32_t k = 1; k <= borders[wt::kCount]; ++k) {
      if (k > 1) line(rule(w, '-'));
      line(row(w, {integer(k), integer(int_at(data, borders, k))}));
    }
    line(rule(w, '='));
  }
  // The correspondences: the initial edge (or minus a point), the offset
  // edge (or minus a point) and the sense of the pair.
  {
    const auto w = {7, 16, 16, 8};
    const int32_t n = correspondences[wt::kCount];
    line(rule(w, '='));
    line(title(w, "ICORR( NB CORRESPONDANCES = " + std::to_string(n) + ")"));
    line(rule(w, '='));
    line(row(w, {"", "SKIN INITIALE ", "SKIN OFFSET ", "SENS "}));
    line(row(w, {"", "INDARE / -NUPT ", "JELARE / -NUPT ", ""}));
    line(rule(w, '='));
    for (int32_t k = 1; k <= n; ++k) {
      if (k > 1) line(rule(w, '-'));
      const std::size_t at = 12u * static_cast<std::size_t>(correspondences[wt::kPosition] + k - 1);
      line(row(w, {integer(k), integer(kov::load<int32_t>(data, at)), integer(kov::load<int32_t>(data, at + 4)),
                   integer(kov::load<int32_t>(data, at + 8))}));
    }
    line(rule(w, '='));
  }
  // The points where a side of the border shrank to a point.
  const int32_t np = points[wt::kCount];
  if (np <= 0) {
    line(" XPT EST VIDE  (AUCUN BORD DEGENERE)");
    return 0;
  }
  const auto w = {7, 18, 18, 18};
  line(rule(w, '='));
  line(title(w, "XPT ( 3 , NBPT = " + std::to_string(np) + ")"));
  line(rule(w, '='));
  line(row(w, {"", "X ", "Y ", "Z "}));
  line(rule(w, '='));
  for (int32_t k = 1; k <= np; ++k) {
    if (k > 1) line(rule(w, '-'));
    double xyz[3];
    for (int c = 0; c < 3; ++c)
      xyz[c] = kov::load<double>(data, 8u * static_cast<std::size_t>(3 * (points[wt::kPosition] + k - 1) + c));
    line(row(w, {integer(k), real(xyz[0]), real(xyz[1]), real(xyz[2])}));
  }
  line(rule(w, '='));
  return 0;
}

int32_t istblo(const int32_t* borders, const int32_t* correspondences, int32_t* status) {
  *status = 0;
  int32_t n = 0;
  // The border counts add up to the number of triples, so one loop can serve all borders.
  for (int32_t k = 1; k <= borders[wt::kCount]; ++k) n += int_at(data, borders, k);
  for (int32_t k = 1; k <= n; ++k) {
    const std::size_t at = 12u * static_cast<std::size_t>(correspondences[wt::kPosition] + k - 1);
    const int32_t w1 = kov::load<int32_t>(data, at), w2 = kov::load<int32_t>(data, at + 4);
    // An offset edge without an initial one has nothing to be recorded against. It is reported
    // with minus its identifier as the number, and the loop goes on without an error.
    if (w1 < 0) {
      const int32_t diag = -w2;
      const char* text = "NEW-EGDE-BORD NON SUIVIE DANS GSSOSK;";
      bftier(&diag, text, static_cast<int32_t>(std::strlen(text)));
      continue;
    }
    if (w2 < 0) continue;
    const int32_t zero = 0, c32 = 32, c11 = 11, one = 1, three = 3;
    // The offset edge is given before the initial one. A failure ends the loop at once, with the
    // status istece set.
    if (istece(&zero, &c32, &zero, &c11, &one, &three, &w2, &one, &three, &w1, status) != 0) {
      const int32_t diag = 1;
      bftier(&diag, "ISTBLO; ", 8);
      return 1;
    }
  }
  return 0;
}

// Returns 1 whenever an entity is reported, even if the report itself went well, and 0 only when
// there was none. The number traced is the step plus 1000 times the status: step 4 with 161 gives
// 161004.
int32_t shleet(const int32_t* volume, int32_t* r1, int32_t* r2, int32_t* r3, int32_t* r4, int32_t* r5,
               int32_t* status) {
  // The status is cleared for the calls below; with nothing to report, the caller gets its own
  // value back.
  const int32_t incoming = *status;
  *status = 0;
  const int32_t v = *volume, ne = count_of(blk::kEdge), nf = count_of(blk::kFace), nv = count_of(blk::kVertex);
  int32_t step = 0;
  auto end = [&](int32_t s, int32_t code) {
    step = s;
    *status = code;
    const int32_t diag = step + 1000 * *status;
    bftier(&diag, "SHLEET  ", 8);
    return 1;
  };
  auto volume_of_face = [&](int32_t f) {
    const int32_t s = f >= 1 && f <= nf ? get(blk::kFace, f, face_at::kShell) : 0;
    return s >= 1 && s <= count_of(blk::kShell) ? get(blk::kShell, s, shell_at::kVolume) : 0;
  };
  // The first new entity of the volume without element.
  int32_t kind = 0, entity = 0;
  // Edges come before faces and faces before the volume, since each search runs only while entity
  // is 0. The volume is thus named only when no edge or face of it was picked.
  for (int32_t e = 1; e <= ne && entity == 0; ++e)
    if (get(blk::kEdge, e, edge_at::kNext) > 0 && get(blk::kEdge, e, edge_at::kId) == 0 &&
        volume_of_face(get(blk::kEdge, e, edge_at::kFace)) == v)
      kind = 3, entity = e;
  for (int32_t f = 1; f <= nf && entity == 0; ++f)
    if (get(blk::kFace, f, face_at::kId) == 0 && get(blk::kFace, f, face_at::kNext) >= 0 && volume_of_face(f) == v)
      kind = 6, entity = f;
  if (entity == 0 && v >= 1 && v <= count_of(blk::kVolume) && get(blk::kVolume, v, volume_at::kId) == 0)
    kind = 7, entity = v;
  if (entity == 0) {
    *status = incoming;
    return 0;
  }
  const int32_t zero = 0;
  int32_t unique = 1;
  // Layer 0 asks for the base record. The element to show must come from there, as the entity was
  // picked for having none.
  const int32_t base = shlcnv(&kind, &entity, &zero, &zero, &unique);
  if (unique == 0) return end(kind == 3 ? 6 : kind == 6 ? 7 : 8, kBadTopology);

  // The edges whose vertex rings are searched.
  std::vector<int32_t> edges;
  if (kind == 3) {
    edges.push_back(entity);
  } else if (kind == 6) {
    int32_t loop = 0, e = 0;
    // Each answer is fed back as the previous edge until isblva returns nonzero; the size test
    // ends a ring that does not close.
    for (int32_t previous = 0; isblva(&entity, &loop, &previous, &e) == 0 && edges.size() <= static_cast<std::size_t>(ne);
         previous = e)
      edges.push_back(e);
  } else {
    int32_t words = 0, e = 0;
    for (int32_t previous = 0; isblvo(&entity, &words, &previous, &e) == 0 && edges.size() <= static_cast<std::size_t>(ne);
         previous = e)
      edges.push_back(e);
  }
  // The order decides between messages: a vertex listed in both r5 and r1 gets the one for r5. The
  // two arrays run in parallel.
  int32_t* tables[5] = {r5, r1, r2, r3, r4};
  const int32_t messages[5] = {kVertexSolved, kVertexListed, kVertexListed, kVertexListed, kVertexNotFound};
  int32_t message = kind == 3 ? kEdgeMessage : kind == 6 ? kFaceMessage : 0;
  bool found = false;
  for (int t = 0; t < 5 && !found; ++t) {
    for (int32_t e : edges) {
      const int32_t first = get(blk::kEdge, e, sense(e) < 1 ? edge_at::kEnd : edge_at::kStart);
      int32_t steps = 0;
      // Follows the vertex records linked by kRing until the first comes round again or a link
      // leaves the table. More steps than there are vertices mean that the ring closes elsewhere.
      for (int32_t w = first; w >= 1 && w <= nv && !found;) {
        if (++steps > nv) return end(3, kBadTopology);
        const int32_t one = 1;
        int32_t u = 1;
        const int32_t b = shlcnv(&one, &w, &zero, &zero, &u);
        if (u == 0) return end(2, kBadTopology);
        // The tables are searched by base vertex number, and a vertex without a base record, 0,
        // must not match.
        for (int32_t k = 1; k <= tables[t][wt::kCount] && !found; ++k) found = b != 0 && int_at(data, tables[t], k) == b;
        w = get(blk::kVertex, w, vertex_at::kRing);
        if (w == first) break;
      }
      if (found) break;
    }
    if (found) message = messages[t];
  }
  // The element concerned: the base record's.
  const int32_t at = kind == 3 ? edge_at::kId : kind == 6 ? face_at::kId : volume_at::kId;
  const int32_t table = kind == 3 ? blk::kEdge : kind == 6 ? blk::kFace : blk::kVolume;
  int32_t list[1] = {0}, n = 0;
  // Without a base record or an identifier in it, n stays 0 and the message goes out with no
  // element.
  if (base >= 1) {
    const int32_t id = get(table, base, at);
    int32_t element = 0;
    if (id > 0) {
      if (giucnz(&id, &element, status) != 0) return end(5, *status);
      list[0] = element, n = 1;
    }
  }
  const double reals[3] = {};
  torgrz(&message, &zero, &zero, &zero, &n, list, &zero, &zero, &zero, list, &zero, list, &zero, reals);
  return end(4, kBadTopology);
}

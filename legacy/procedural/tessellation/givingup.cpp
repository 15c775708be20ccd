// The face error entry of a mesher run, giving up an edge link, a face or a
// facet, and the driver's error record.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "kov/fail.h"
#include "kov/gmacer.h"
#include "kovlxsystem.h"
#include "kovtessellation.h"
#include "tess_internal.h"

using namespace kov::tess;

namespace {

// The entry kept for diagnosis: category (0 none), points and integers.
struct ErrorEntry {
  bool recording = true;
  int32_t category = 0, npoints = 0, nints = 0;
  // One slot is enough because int_limit never allows more than one integer. Raising that limit
  // means enlarging this array.
  int32_t ints[1] = {};
};
ErrorEntry g_entry;

// The faces given up under the face error tolerance in this run.
std::vector<int32_t> g_given_up;

// Categories 3 to 5 carry one integer, the others none.
int32_t int_limit(int32_t category) { return category >= 3 && category <= 5 ? 1 : 0; }

unsigned char* face_rec(int32_t f) { return top_record(0, f); }
unsigned char* edge_rec(int32_t e) { return top_record(1, e); }
unsigned char* bar_rec(int32_t b) { return to2_record(0, b); }
unsigned char* facet_rec(int32_t q) { return to2_record(1, q); }
int32_t nfaces() { return topo().top[0][1] ? topo().top[0][3] : 0; }
int32_t nbars() { return topo().to2[0][0] ? topo().to2[0][3] : 0; }
int32_t nfacets() { return topo().to2[1][0] ? topo().to2[1][3] : 0; }

// Clears the twin links of every used bar of one ring, on both sides; the
// walk is bounded by the bar count.
void unlink_ring(int32_t first, bool unuse) {
  const int32_t nb = nbars();
  int32_t b = first;
  for (int32_t guard = 0; b >= 1 && b <= nb && guard < nb; ++guard) {
    unsigned char* r = bar_rec(b);
    if (get16(r, bar::ICTYPE) != 0) {
      const int32_t t = get32(r, bar::ICJUME);
      // The twin's link is cleared only when it points back here, so a twin that has since been
      // linked to another bar keeps its link.
      if (t >= 1 && t <= nb && get32(bar_rec(t), bar::ICJUME) == b) put32(bar_rec(t), bar::ICJUME, 0);
      put32(r, bar::ICJUME, 0);
      if (unuse) put32(r, bar::ICTYPE, 0);
    }
    // ICSUIV is left in place even for bars put out of use, so the walk can go on round the ring.
    b = get32(r, bar::ICSUIV);
    if (b == first) break;
  }
}

void clear_twin(int32_t e) {
  // Edge number 0 and numbers beyond the table are ignored, so callers need not check first.
  if (e < 1 || e > topo().top[1][3]) return;
  unsigned char* r = edge_rec(e);
  const int32_t t = get32(r, edge::IAJUML);
  if (t >= 1 && t <= topo().top[1][3]) put32(edge_rec(t), edge::IAJUML, 0);
  put32(r, edge::IAJUML, 0);
}

}  // namespace

void kov::tess::clear_given_up() { g_given_up.clear(); }
void kov::tess::note_given_up(int32_t face) {
  if (face < 1 || face > nfaces()) return;
  // The list holds the absolute IFJELE value, not the face's place in the table. Faces carrying 12
  // and -12 therefore count as one.
  const int32_t id = std::abs(get32(face_rec(face), face::IFJELE));
  if (std::find(g_given_up.begin(), g_given_up.end(), id) == g_given_up.end()) g_given_up.push_back(id);
}
int32_t kov::tess::given_up_count() { return static_cast<int32_t>(g_given_up.size()); }
int32_t kov::tess::given_up_face(int32_t k) {
  // k counts from 1, and 0 answers any number outside the list.
  return k >= 1 && k <= given_up_count() ? g_given_up[static_cast<std::size_t>(k - 1)] : 0;
}

int32_t ysyerw(const int32_t* mode, const int32_t* category, const int32_t* npoints, const double* /*points*/,
               const int32_t* nints, const int32_t* ints, int32_t* status) {
  *status = 0;
  // These modes only control the recorder: 0 clears the entry and switches recording on, -1
  // switches it off, and -2 switches it on with the entry kept.
  if (*mode == -2 || *mode == -1 || *mode == 0) {
    if (*mode == 0) g_entry = ErrorEntry{};
    g_entry.recording = *mode != -1;
    return 0;
  }
  // While recording is off, even wrong arguments are accepted silently, because this comes before
  // the checks.
  if (!g_entry.recording) return 0;
  int32_t step = 0;
  if (*category < 0 || *category > 7)
    step = 1;
  else if (*npoints < 0 || *npoints > 0)
    step = 2;
  else if (*nints < 0 || *nints > int_limit(*category))
    step = 3;
  if (step) {
    *status = -1;
    bftier(&step, "YSYERW  ", 8);
    return 1;
  }
  // Mode 1 replaces whatever is there; mode 2 writes only into an empty entry.
  if (*mode == 1 || (*mode == 2 && g_entry.category == 0)) {
    g_entry.category = *category;
    g_entry.npoints = 0;
    g_entry.nints = *nints;
    std::copy(ints, ints + *nints, g_entry.ints);
  } else if (*mode == 3 || (*mode == 4 && (g_entry.category == 0 || g_entry.category == *category))) {
    if (g_entry.category != *category) g_entry = ErrorEntry{}, g_entry.category = *category;
    for (int32_t k = 0; k < *nints && g_entry.nints < int_limit(*category); ++k)
      g_entry.ints[g_entry.nints++] = ints[k];
  }
  return 0;
}

// Mode 1 cuts the twin link of an edge, mode 3 gives up one facet with its holes, and modes 2 and
// 4 give up a whole face. Any other mode does nothing.
int32_t ysyges(const int32_t* mode, const int32_t* edge_no, const int32_t* face_no, const int32_t* facet_no,
               int32_t* /*scratch*/, int32_t* status) {
  *status = 0;
  if (*mode == 1) {
    clear_twin(*edge_no);
    return 0;
  }
  if (*mode == 3) {
    const int32_t q = *facet_no, nq = nfacets();
    int32_t piece = q;
    // facet_no must be the outer record, because the contour chain ends at minus that number.
    // IQQSUI is kept, so the emptied contours can still be walked.
    for (int32_t guard = 0; piece >= 1 && piece <= nq && guard <= nq; ++guard) {
      unsigned char* r = facet_rec(piece);
      unlink_ring(get32(r, facet::IQABAR), false);
      put32(r, facet::IQABAR, 0);
      put16(r, facet::IQTYPE, 0);
      piece = get32(r, facet::IQQSUI);
      if (piece == -q) break;
    }
    const int32_t zero = 0;
    int32_t st = 0;
    // Mode 0 also switches recording back on if it was off.
    ysyerw(&zero, &zero, &zero, nullptr, &zero, nullptr, &st);
    return 0;
  }
  if (*mode != 2 && *mode != 4) return 0;
  const int32_t f = *face_no, nf = nfaces();
  if (f < 1 || f > nf) {
    *status = 3999;
    trace_icod(2, "YSYGES  ", 3999 + 2000);
    return 1;
  }
  unsigned char* fr = face_rec(f);
  // Mode 2 gives up a face whose meshing failed (mode 4 one the topology
  // marked to be left out): the run's mesh lacks it.
  if (*mode == 2 && get32(fr, face::IFMAIL) != -3) note_given_up(f);
  // The face's edges lose their facet and twin links.
  const int32_t ne = topo().top[1][3];
  int32_t e = get32(fr, face::IFJARE);
  for (int32_t guard = 0; e >= 1 && e <= ne && guard < ne; ++guard) {
    // With IAFACE at 0, ysymm5 passes over this edge, and the neighbour's edge, now without a
    // twin, becomes a free border.
    put32(edge_rec(e), edge::IAFACE, 0);
    clear_twin(e);
    e = get32(edge_rec(e), edge::IASUIV);
  }
  put32(fr, face::IFMAIL, -3);
  bool left = false;
  // Asked after this face was marked, so it tells whether another face still has a positive state.
  // Mode 2 fails with 3999 when none has.
  for (int32_t g = 1; g <= nf; ++g) left = left || get32(face_rec(g), face::IFMAIL) > 0;
  // The face's facets lose their bars.
  const int32_t nq = nfacets();
  for (int32_t q = 1; q <= nq; ++q) {
    unsigned char* r = facet_rec(q);
    // Facets are found by their face number rather than through the face chain, so holes are
    // caught as well.
    if (get32(r, facet::IQFACE) != f) continue;
    unlink_ring(get32(r, facet::IQABAR), true);
    put32(r, facet::IQABAR, 0);
    put16(r, facet::IQTYPE, 0);
  }
  if (nq > 0) {
    // Only records at the end of the table are given back, since others cannot move without
    // renumbering. If the face holds 5 to 9 of 9 the count drops to 4; if it holds 3 to 5 they
    // stay as deleted records.
    int32_t& count = topo().to2[1][3];
    const int32_t before = count;
    while (count > 0 && get32(facet_rec(count), facet::IQFACE) == f) --count;
    // Out of the pending chain (walks bounded by the facet count).
    auto in_range = [&](int32_t q) { return q >= 1 && q <= nq; };
    // The chain is cleaned in two parts: first the head moves past this face's facets, then they
    // are unhooked further on. The limit is the old count nq, so links into the records just
    // dropped can still be followed.
    int32_t& head = topo().pending;
    int32_t guard = 0;
    while (in_range(head) && get32(facet_rec(head), facet::IQFACE) == f && guard++ < nq) {
      const int32_t next = get32(facet_rec(head), facet::IQTRAV);
      put32(facet_rec(head), facet::IQTRAV, 0);
      head = next;
    }
    for (int32_t at = head; in_range(at) && guard++ < nq;) {
      const int32_t next = get32(facet_rec(at), facet::IQTRAV);
      if (in_range(next) && get32(facet_rec(next), facet::IQFACE) == f) {
        // `at` stays where it is after an unhooking, because the new follower may belong to the
        // same face.
        put32(facet_rec(at), facet::IQTRAV, get32(facet_rec(next), facet::IQTRAV));
        put32(facet_rec(next), facet::IQTRAV, 0);
      } else {
        at = next;
      }
    }
    if (count == 0) topo().pending = 0;
    if (count < before && count > 0) {
      bool later = false;
      for (int32_t g = get32(fr, face::IFSUIV), guard = 0; g >= 1 && g <= nf && guard < nf; ++guard) {
        later = later || get32(face_rec(g), face::IFMAIL) > 0;
        g = get32(face_rec(g), face::IFSUIV);
      }
      // The last remaining record must lead to where the next face will put its first facet, as
      // ysymm3 arranges it. With a count of 4 that is 5, or 0 when no later face has a positive
      // state.
      put32(facet_rec(count), facet::IQTRAV, later ? count + 1 : 0);
    }
  }
  if (*mode == 2 && !left) {
    *status = 3999;
    trace_icod(1, "YSYGES  ", 3999 + 1000);
    return 1;
  }
  return 0;
}

int32_t ysygeo(const int32_t* code, const int32_t* nint, const int32_t* ints, const int32_t* nreal,
               const double* reals, const int32_t* ntext, const int32_t* lengths, const char* texts,
               int32_t text_length) {
  namespace gm = kov::gm;
  gm::set_name("YSYMSH  ");
  gm::set(3, *code);
  gm::set(gm::kErrorWord, 0);
  // The record has room for 12 integers, 12 reals and 5 texts; larger counts are cut down and
  // negative ones become 0.
  const int32_t ni = std::clamp(*nint, 0, 12), nr = std::clamp(*nreal, 0, 12), nt = std::clamp(*ntext, 0, 5);
  gm::set(gm::kIntCount, ni);
  gm::set(gm::kRealCount, nr);
  gm::set(gm::kTextCount, nt);
  // All slots are written, used or not, so that no value of an earlier error remains in the
  // record.
  for (int k = 0; k < 12; ++k) gm::set(gm::kIntFirst + k, k < ni ? ints[k] : 0);
  for (int k = 0; k < 12; ++k) gm::set_real(k + 1, k < nr ? reals[k] : 0.0);
  for (int k = 0; k < 5; ++k) {
    // A text is cut to the shorter of the record's field and the caller's own text_length.
    const int32_t len = k < nt ? std::clamp(lengths[k], 0, std::min<int32_t>(gm::kTextLength, text_length)) : 0;
    gm::set(gm::kTextLenFirst + k, k < nt ? len : 0);
    unsigned char* field = gm::text(k + 1);
    // Fields have a fixed width, so short texts are padded with blanks. The caller's texts lie
    // text_length bytes apart: the third begins at 2 * text_length.
    std::memset(field, ' ', gm::kTextLength);
    if (len > 0) std::memcpy(field, texts + static_cast<size_t>(k) * text_length, static_cast<size_t>(len));
  }
  giufin(code);
  giuclo("YSYMSH  ", 8);
  return 0;
}

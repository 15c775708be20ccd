// The face meshing pipeline: the phases of the face mesher over every face
// of the topology tables, the optional step group, the assembly, the
// refinement and the steps that prepare the output, in a fixed order that
// the options switch on and off.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "kov/fail.h"
#include "kovcdbentity.h"
#include "kovpending.h"
#include "kovtessellation.h"
#include "facetables.h"
#include "tess_internal.h"

using namespace kov::tess;

namespace {

// Drives faces through numbered meshing phases, then runs the whole-mesh steps on the result.
// ysyneu calls ysyne1 once per phase; ysyne1 walks the face chain and hands faces to ysyne2, which
// loads a face's state, runs the phase and stores the state back. The mark in the face record
// carries progress between passes: p for phase p done, -p for given up. In phase-test mode ysyne3
// divides faces of support type 5 into sub-faces on a ring, which later passes walk instead of the
// face. There is one current face state, so a face must be stored before the next is loaded.
unsigned char* face_rec(int32_t f) { return top_record(0, f); }
int32_t nfaces() { return topo().top[0][1] ? topo().top[0][3] : 0; }
int32_t mail(int32_t f) { return get32(face_rec(f), face::IFMAIL); }
void set_mail(int32_t f, int32_t v) { put32(face_rec(f), face::IFMAIL, v); }

// Element type of a face's support; false when its identifier names none.
bool support_type(int32_t f, int32_t* type, int32_t* status) {
  const int32_t id = std::abs(get32(face_rec(f), face::IFJFON));
  int32_t el = 0, subtype = 0;
  if (giucnz(&id, &el, status) != 0) return false;
  lectyp(&el, type, &subtype);
  return true;
}

}  // namespace

// Runs one phase on one face. The result is always 0, so callers must test *status; a tolerated
// failure leaves *status at 0 and shows only as a negative mark on the face.
int32_t ysyne2(const int32_t* phase, const int32_t* face_no, int32_t* scratch, const int32_t* /*previous*/,
               int32_t* status) {
  *status = 0;
  const int32_t f = *face_no, p = *phase;
  // A negative IFJELE, as ysyne3 gives its sub-faces, selects mode 2 even in phase 1, because
  // their tables are already filled and stored. Later phases use 2 for the same reason: they
  // continue from what the earlier phase stored.
  const int32_t mode = (p == 1 && get32(face_rec(f), face::IFJELE) >= 1) ? 0 : 2;
  ysysio(&mode, face_no, status);
  if (*status != 0) {
    *status = 27;
    trace_icod(1, "YSYNE2  ", 27 + 1000);
    return 0;
  }
  if (p == 1) ysyf21(face_no, scratch, status);
  if (p == 2) ysyf22(face_no, scratch, status);
  // The state goes back into the record before the phase's status is looked at, so a failed face
  // keeps its tables there too.
  const int32_t store = 1;
  int32_t stored = 0;
  ysysio(&store, face_no, &stored);
  if (*status == 0) {
    set_mail(f, p);
    return 0;
  }
  set_mail(f, -p);
  // Status 36, set in these routines when a table cannot grow, is never tolerated. Other errors
  // are forgiven only if ysyges succeeds for the face.
  if (*status != 36 && flags().face_error_tol) {
    const int32_t two = 2, zero = 0;
    int32_t given = 0;
    ysyges(&two, &zero, face_no, &zero, scratch, &given);
    if (given == 0) {
      *status = 0;
      return 0;
    }
  }
  if (*status != 36) {
    const int32_t two = 2, category = p == 1 ? 3 : 4, none = 0, one = 1;
    const int32_t ident = get32(face_rec(f), face::IFJELE);
    int32_t st = 0;
    ysyerw(&two, &category, &none, nullptr, &one, &ident, &st);
  }
  trace_icod(2, "YSYNE2  ", *status + 2000);
  return 0;
}

// Takes all faces on the chain through one phase. Returns 1 when a step failed, with the details
// in *status, else 0.
int32_t ysyne1(const int32_t* phase, int32_t* scratch, int32_t* status) {
  *status = 0;
  const int32_t p = *phase, nf = nfaces(), minus_one = -1;
  int32_t step = 0;
  // The chain starts at face 1 and follows IFSUIV until an index falls outside 1..nf. The guard
  // ends the walk after nf faces, even if the links form a loop.
  for (int32_t f = nf > 0 ? 1 : 0, guard = 0; !step && f >= 1 && f <= nf && guard < nf; ++guard) {
    const int32_t ring = get32(face_rec(f), face::IFSSUI);
    if (ring == 0) {
      // A face whose mark already reaches p in size is skipped. A failure is carried forward
      // without running the phase: a mark of -1 becomes -2 in pass 2.
      if (std::abs(mail(f)) < p) {
        if (mail(f) < 0) {
          set_mail(f, -p);
        } else if (ysyne2(phase, &f, scratch, &minus_one, status), *status != 0) {
          step = 2;
          break;
        }
      }
      // Splitting waits for a successful phase 2, since ysyne3 reads the cells and bars stored by
      // then. Sub-faces get indices above nf and are first visited in the next pass, through the
      // ring.
      if (p == 2 && flags().phase_test && mail(f) > 0) {
        int32_t type = 0;
        if (!support_type(f, &type, status)) {
          step = 1;
          break;
        }
        if (type == 5) {
          if (ysyne3(&f, status) != 0) {
            step = 3;
            break;
          }
          set_mail(f, 3);
        } else {
          set_mail(f, -3);
        }
      }
    } else {
      // A face with a ring is not processed itself; only its sub-faces are, until the ring returns
      // to f.
      for (int32_t g = ring, inner = 0; g != f && g >= 1 && g <= nf && inner < nf; ++inner) {
        if (std::abs(mail(g)) < p) {
          if (mail(g) < 1) {
            set_mail(g, -p);
          } else if (ysyne2(phase, &g, scratch, &minus_one, status), *status != 0) {
            step = 2;
            break;
          }
        }
        g = get32(face_rec(g), face::IFSSUI);
      }
    }
    f = get32(face_rec(f), face::IFSUIV);
  }
  if (step) {
    // The traced code holds the step in the thousands and the status below: step 2 with status 36
    // gives 2036.
    trace_icod(step, "YSYNE1  ", *status + 1000 * step);
    return 1;
  }
  return 0;
}

namespace {

// The face split: one sub-face per cell of face f that has a boundary.
struct Split {
  int32_t f;
  FaceState src;  // f's stored state (its tables)
  int32_t last_edge = 0;
};

// A new point of the current face made from point q of f; 0 when the point
// table cannot grow.
int32_t copy_point(const FaceState& src, int32_t q) {
  using namespace ft;
  // The point goes into the current face, while q is read from src, the separate copy of the split
  // face's state. The position is stored as a patch index plus a fraction within that patch.
  const int32_t n = append(face_state(), kSOM, 20);
  if (n == 0) return 0;
  int16_t iu = 0, iv = 0;
  double su = 0, sv = 0;
  patch_coords(src, rec(src, kSOM, q), &iu, &su, &iv, &sv);
  unsigned char* p = rec(kSOM, n);
  put16(p, som::SIU, iu);
  put16(p, som::SIV, iv);
  putd(p, som::SWU, su);
  putd(p, som::SWV, sv);
  return n;
}

// One boundary of cell i of f from bar `start` into the current face s as a
// contour of its own. Answers the diagnostic step, 0 on success.
int32_t split_boundary(Split& sp, int32_t s_face, int32_t i, int32_t start, bool first, std::vector<int32_t>& starts,
                       int32_t* status) {
  using namespace ft;
  FaceState& st = face_state();
  TopoTables& t = topo();
  // In these returns the comma yields 4 as the diagnostic step, after 36 has been put in *status.
  if (t.top[1][3] >= t.top[1][2] && !top_room(1, t.top[1][2] + 10)) return *status = 36, 4;
  const int32_t e = append(st, kARE, 10), c = e ? append(st, kCON, 10) : 0;
  if (e == 0 || c == 0) return *status = 36, 4;
  const int32_t te = ++t.top[1][3];
  unsigned char* ter = top_record(1, te);
  std::memset(ter, 0, edge::kWords * 8);
  // The negative number marks an edge made here; the same value is used as the curve of the
  // contour's edge entry below.
  put32(ter, edge::IAJELE, -te);
  put16(ter, edge::I2ACNT, static_cast<int16_t>(c));
  put16(ter, edge::I2ASNS, 1);
  // The sub-face points to its first edge, and each later boundary is linked behind the previous
  // one, so sp.last_edge must be reset for every sub-face.
  if (first)
    put32(top_record(0, s_face), face::IFJARE, te);
  else
    put32(top_record(1, sp.last_edge), edge::IASUIV, te);
  sp.last_edge = te;
  unsigned char* er = rec(kARE, e);
  put32(er, are::CURVE, -te);
  put16(er, are::SENSE, 1);
  put32(er, are::TEDGE, te);
  put16(rec(kCON, c), con::FIRST, static_cast<int16_t>(e));
  if (c > 1) put16(rec(kCON, c - 1), con::NEXT, static_cast<int16_t>(c));

  starts.clear();
  const int32_t nbars = count(sp.src, kBAR);
  int32_t b = start, first_point = 0, previous_point = 0, previous_bar = 0, first_bar = 0;
  for (int32_t guard = 0; b >= 1 && b <= nbars && guard <= nbars; ++guard) {
    const unsigned char* r = rec(sp.src, kBAR, b);
    // A bar separates two cells. Seen from its MAI2 side it is walked from SOM2 to SOM1, so that
    // the new bars run head to tail around cell i.
    const bool reversed = std::abs(get32(r, fbar::MAI2)) == i;
    const int32_t from = get32(r, reversed ? fbar::SOM2 : fbar::SOM1), to = get32(r, reversed ? fbar::SOM1 : fbar::SOM2);
    int32_t next = 0;
    if (std::abs(get32(r, fbar::MAI1)) == i)
      next = get32(r, fbar::BMA1);
    else if (std::abs(get32(r, fbar::MAI2)) == i)
      next = get32(r, fbar::BMA2);
    const bool last = next == 0 || next == start || guard == nbars;
    if (!room(st, kSOM, 1, 19) || !room(st, kBAR, 1, 9)) return *status = 36, 4;
    if (first_point == 0) {
      if (from < 1 || (first_point = previous_point = copy_point(sp.src, from)) == 0) return *status = 36, 4;
    }
    // Only end points are copied after the first bar, and the last bar ends on first_point. Bars
    // 1-2, 2-3 and 3-1 thus give three new points, not four, and the contour closes on a shared
    // point.
    int32_t end_point = first_point;
    if (!last && (to < 1 || (end_point = copy_point(sp.src, to)) == 0)) return *status = 36, 4;
    const int32_t nb = append(st, kBAR, 10);
    if (nb == 0) return *status = 36, 4;
    unsigned char* w = rec(kBAR, nb);
    put16(w, fbar::TYP, 1);
    put16(w, fbar::NAR, static_cast<int16_t>(e));
    put32(w, fbar::SOM1, previous_point);
    put32(w, fbar::SOM2, end_point);
    starts.push_back(previous_point);
    if (first_bar == 0) {
      first_bar = nb;
      put32(ter, edge::IABDEB, nb);
      put32(rec(kARE, e), are::FBAR, nb);
    } else {
      put32(rec(kBAR, previous_bar), fbar::BANX, nb);
    }
    previous_bar = nb;
    previous_point = end_point;
    if (last) break;
    b = next;
  }
  // The bars are linked into a ring. If start was not a valid bar the edge stays without bars, and
  // the call still succeeds.
  if (first_bar != 0) {
    put32(rec(kBAR, previous_bar), fbar::BANX, first_bar);
    put32(top_record(1, te), edge::IABFIN, previous_bar);
  }
  return 0;
}

// The patch range of a sub-face from the start points of its last
// boundary, and those points moved onto the patch when they lie on a
// neighbouring patch's lines.
void split_patch_range(const std::vector<int32_t>& starts) {
  using namespace ft;
  FaceState& st = face_state();
  if (starts.empty()) return;
  double mu = 0, mv = 0;
  for (int32_t p : starts) {
    const unsigned char* r = rec(kSOM, p);
    mu += get16(r, som::SIU) + getd(r, som::SWU);
    mv += get16(r, som::SIV) + getd(r, som::SWV);
  }
  // The mean position, truncated, names the patch. Corners at u = 3, 4, 4, 3 average 3.5, so the
  // patch is 3; a corner stored as patch 4, fraction 0.0 is then rewritten below as patch 3,
  // fraction 1.0, the same place.
  st.iumin = st.iumax = static_cast<int32_t>(mu / static_cast<double>(starts.size()));
  st.ivmin = st.ivmax = static_cast<int32_t>(mv / static_cast<double>(starts.size()));
  for (int32_t p : starts) {
    unsigned char* r = rec(kSOM, p);
    const int32_t iu = get16(r, som::SIU), iv = get16(r, som::SIV);
    if (iu == st.iumin + 1) put16(r, som::SIU, static_cast<int16_t>(st.iumin)), putd(r, som::SWU, 1.0);
    if (iu == st.iumin - 1) put16(r, som::SIU, static_cast<int16_t>(st.iumin)), putd(r, som::SWU, 0.0);
    if (iv == st.ivmin + 1) put16(r, som::SIV, static_cast<int16_t>(st.ivmin)), putd(r, som::SWV, 1.0);
    if (iv == st.ivmin - 1) put16(r, som::SIV, static_cast<int16_t>(st.ivmin)), putd(r, som::SWV, 0.0);
  }
}

}  // namespace

// Replaces face f by sub-faces for the next passes. Returns 1 on failure; a support of type 4 is
// left unsplit and returns 0.
int32_t ysyne3(const int32_t* face_no, int32_t* status) {
  using namespace ft;
  *status = 0;
  const int32_t f = *face_no;
  int32_t type = 0, step = 0;
  if (!support_type(f, &type, status)) {
    trace_icod(1, "YSYNE3  ", *status + 1000);
    return 1;
  }
  if (type == 4) return 0;
  Split sp{f, {}};
  {
    const unsigned char* r = face_rec(f);
    unsigned char* state = reinterpret_cast<unsigned char*>(&sp.src);
    // The state is rebuilt from the record in two blocks, so this order and these sizes must match
    // the layout of FaceState. Working from a copy frees the current state for the sub-faces.
    std::memcpy(state, r + face::IFNIU, 32);
    std::memcpy(state + 32, r + face::kSaved, face::kSavedBytes);
  }
  const int32_t ncells = count(sp.src, kMAI);
  TopoTables& t = topo();
  // Room for one sub-face per cell is reserved up front, the most that the loop can add.
  if (t.top[0][3] + ncells > t.top[0][2] && !top_room(0, t.top[0][3] + ncells)) *status = 36, step = 4;
  int32_t previous_sub = 0, open_sub = 0;
  std::vector<int32_t> starts;
  for (int32_t i = 1; !step && i <= ncells; ++i) {
    const unsigned char* cell = rec(sp.src, kMAI, i);
    const int32_t loops = get32(cell, mai::LOO), ring = get32(cell, mai::BAR);
    if (loops == 0 && ring == 0) continue;
    const int32_t s = ++t.top[0][3];
    unsigned char* sr = face_rec(s);
    // Clearing also zeroes IFSUIV, so a sub-face can be reached only through the ring and not from
    // the main chain.
    std::memset(sr, 0, face::kWords * 8);
    put32(sr, face::IFJELE, -s);
    put32(sr, face::IFJFON, get32(face_rec(f), face::IFJFON));
    // With f = 5, nine faces and two bounded cells, the links become 5 to 10 to 11, and the
    // closing step after the loop leads 11 back to 5.
    put32(previous_sub ? face_rec(previous_sub) : face_rec(f), face::IFSSUI, s);
    previous_sub = s;
    const int32_t clear = 0;
    if (ysysio(&clear, &s, status), *status != 0) {
      step = 1;
      break;
    }
    open_sub = s;
    sp.last_edge = 0;
    bool first = true;
    if (loops != 0) {
      const int32_t nloops = count(sp.src, kLOO);
      for (int32_t l = loops, guard = 0; !step && l >= 1 && l <= nloops && guard < nloops; ++guard) {
        const unsigned char* lr = rec(sp.src, kLOO, l);
        step = split_boundary(sp, s, i, get32(lr, loo::BAR), first, starts, status);
        first = false;
        l = get32(lr, loo::NX);
      }
    } else {
      step = split_boundary(sp, s, i, ring, true, starts, status);
    }
    if (step) break;
    split_patch_range(starts);
    const int32_t store = 1;
    if (ysysio(&store, &s, status), *status != 0)
      step = 3;
    else
      open_sub = 0;
  }
  // The ring of sub-faces is closed on every path.
  if (previous_sub) put32(face_rec(previous_sub), face::IFSSUI, f);
  if (step) {
    // A sub-face being filled keeps its tables in its record, where the
    // driver's final release finds them.
    if (open_sub) {
      const int32_t store = 1;
      int32_t st = 0;
      ysysio(&store, &open_sub, &st);
    }
    trace_icod(step, "YSYNE3  ", *status + 1000 * step);
    return 1;
  }
  set_mail(f, 3);
  return 0;
}

int32_t ysyneu(int32_t* scratch, int32_t* status) {
  *status = 0;
  const Flags& f = flags();
  double* w = working();
  // The number identifies the failing call in the trace, not its place in the order: the first
  // phase is 3, the step group 1, 2 and 4.
  int32_t step = 0;
  // For calls that can report through their result, *status or both.
  auto failed = [&](int32_t result) { return result != 0 || *status != 0; };
  const int32_t zero = 0;
  ysysi2(&zero, status);
  if (f.phase_test) {
    for (int32_t p = 1; p <= 3 && !step; ++p)
      if (ysyne1(&p, scratch, status) != 0) step = 6;
  } else {
    const int32_t one = 1, two = 2;
    if (ysyne1(&one, scratch, status) != 0) step = 3;
    if (!step && f.step_group) {
      ysyrg6(status);
      if (*status != 0) step = 1;
      if (!step && failed(ysyrg5(status))) step = 2;
      if (!step && ysyrg0(w, scratch, status) != 0) step = 4;
      if (!step) *status = 0;
    }
    if (!step && ysyne1(&two, scratch, status) != 0) step = 5;
    if (!step && failed(ysymm4(scratch, &w[2], status))) {
      if (*status == 36 || !f.face_error_tol) {
        step = 8;
      } else {
        // The facets still waiting are dropped, and with them what their
        // faces would have had of the mesh.
        *status = 0;
        TopoTables& t = topo();
        {
          // Noting the faces needs its own walk first, because the next one zeroes the IQTRAV
          // links it follows.
          const int32_t nq = t.to2[1][0] ? t.to2[1][3] : 0;
          for (int32_t q = t.pending, guard = 0; q >= 1 && q <= nq && guard < nq; ++guard) {
            note_given_up(get32(to2_record(1, q), facet::IQFACE));
            q = get32(to2_record(1, q), facet::IQTRAV);
          }
        }
        if (!f.structure) {
          const int32_t nq = t.to2[1][0] ? t.to2[1][3] : 0, three = 3;
          for (int32_t q = t.pending, guard = 0; q >= 1 && q <= nq && guard < nq; ++guard) {
            int32_t st = 0;
            ysyges(&three, &zero, &zero, &q, scratch, &st);
            unsigned char* r = to2_record(1, q);
            // The next facet must be read before the link is cleared, or the walk would stop after
            // one facet.
            q = get32(r, facet::IQTRAV);
            put32(r, facet::IQTRAV, 0);
          }
        }
        t.pending = 0;
      }
    }
    if (!step && (f.surface_params || f.normal_table || f.refinement < 1.0) && ysyruv(status) != 0) step = 14;
    if (!step && failed(ysym43(scratch, status))) step = 11;
    if (!step && f.refinement < 1.0 && nfaces() == 1) {
      // The target scales w[0] down: with w[0] = 2.0 and a refinement of 0.25 it is 0.5. This step
      // runs only for a single face.
      const double target = w[0] * f.refinement;
      if (ysyraf(&target, status) != 0) step = 9;
    }
    if (!step && !f.polyhedral && !f.structure && f.extra_output && failed(ysym50(status))) step = 12;
    if (!step && f.polyhedral) {
      int32_t word = 0;
      ysym21(&word, status);
      // A failure here is only printed, and the status is cleared so that the remaining steps and
      // the caller see success.
      if (*status != 0) {
        std::printf(" ATTENTION : ERREUR DANS YSYM21\n");
        *status = 0;
      }
    }
    if (!step && f.structure && failed(ysym44(status))) step = 13;
  }
  if (!step) {
    ysyt04();
    const int32_t three = 3;
    ysysi2(&three, status);
  }
  if (step) {
    // The spare tables are given back on this path too.
    const int32_t three = 3;
    int32_t st = 0;
    ysysi2(&three, &st);
    trace_icod(step, "YSYNEU  ", *status + 1000 * step);
    return 1;
  }
  return 0;
}

// The face meshing pipeline: the phases of the face mesher over every face
// of the topology tables, the optional step group, the assembly, the
// refinement and the steps that prepare the output, in a fixed order that
// the options switch on and off.
#include <cstdio>
#include <cstdlib>

#include "kov/fail.h"
#include "kovcdbentity.h"
#include "kovpending.h"
#include "kovtessellation.h"
#include "tess_internal.h"

using namespace kov::tess;

namespace {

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

int32_t ysyne2(const int32_t* phase, const int32_t* face_no, int32_t* scratch, const int32_t* /*previous*/,
               int32_t* status) {
  *status = 0;
  const int32_t f = *face_no, p = *phase;
  const int32_t mode = (p == 1 && get32(face_rec(f), face::IFJELE) >= 1) ? 0 : 2;
  ysysio(&mode, face_no, status);
  if (*status != 0) {
    *status = 27;
    trace_icod(1, "YSYNE2  ", 27 + 1000);
    return 0;
  }
  if (p == 1) ysyf21(face_no, scratch, status);
  if (p == 2) ysyf22(face_no, scratch, status);
  const int32_t store = 1;
  int32_t stored = 0;
  ysysio(&store, face_no, &stored);
  if (*status == 0) {
    set_mail(f, p);
    return 0;
  }
  set_mail(f, -p);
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

int32_t ysyne1(const int32_t* phase, int32_t* scratch, int32_t* status) {
  *status = 0;
  const int32_t p = *phase, nf = nfaces(), minus_one = -1;
  int32_t step = 0;
  for (int32_t f = nf > 0 ? 1 : 0, guard = 0; !step && f >= 1 && f <= nf && guard < nf; ++guard) {
    const int32_t ring = get32(face_rec(f), face::IFSSUI);
    if (ring == 0) {
      if (std::abs(mail(f)) < p) {
        if (mail(f) < 0) {
          set_mail(f, -p);
        } else if (ysyne2(phase, &f, scratch, &minus_one, status), *status != 0) {
          step = 2;
          break;
        }
      }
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
    trace_icod(step, "YSYNE1  ", *status + 1000 * step);
    return 1;
  }
  return 0;
}

int32_t ysyne3(const int32_t* face_no, int32_t* status) {
  *status = 0;
  int32_t type = 0;
  if (!support_type(*face_no, &type, status)) {
    trace_icod(1, "YSYNE3  ", *status + 1000);
    return 1;
  }
  if (type == 4) return 0;
  // Splitting a face into its cells needs the cells of phase 2.
  *status = 3999;
  trace_icod(2, "YSYNE3  ", 3999 + 2000);
  return 1;
}

int32_t ysyneu(int32_t* scratch, int32_t* status) {
  *status = 0;
  const Flags& f = flags();
  double* w = working();
  int32_t step = 0;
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
        // The facets still waiting are dropped.
        *status = 0;
        TopoTables& t = topo();
        if (!f.structure) {
          const int32_t nq = t.to2[1][0] ? t.to2[1][3] : 0, three = 3;
          for (int32_t q = t.pending, guard = 0; q >= 1 && q <= nq && guard < nq; ++guard) {
            int32_t st = 0;
            ysyges(&three, &zero, &zero, &q, scratch, &st);
            unsigned char* r = to2_record(1, q);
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
      const double target = w[0] * f.refinement;
      if (ysyraf(&target, status) != 0) step = 9;
    }
    if (!step && !f.polyhedral && !f.structure && f.extra_output && failed(ysym50(status))) step = 12;
    if (!step && f.polyhedral) {
      int32_t word = 0;
      ysym21(&word, status);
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

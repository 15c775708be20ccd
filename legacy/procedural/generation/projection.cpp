// The exact solid of a projection node (kind 14): a face or a surface
// projected along a direction onto a plane. Its faces are the base (the
// support placed by the node's placement), one lateral face per boundary
// edge of the base and the cap that the projected boundary bounds on the
// plane. A skin is projected through its placed copy: each of its faces a
// base face, its boundary loops the edges.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeneration.h"
#include "kovgeometry.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovsolidtree.h"
#include "kovtopology.h"
#include "primitive_records.h"

namespace {

constexpr int32_t kProjectionKind = 14;
// The base and lateral references serve twice: in the query for an imposed surface and in the face
// references given to prxfin, so the two must agree.
constexpr int32_t kBaseReference = 21, kCapReference = 10, kLateralReference = 7;
constexpr int32_t kCrossing = 467, kCrossingMessage = 1003;

int32_t real_type(int32_t element) {
  int32_t type = 0, subtype = 0;
  lectyp(&element, &type, &subtype);
  return type == 232 ? subtype : type;
}

// The first son of the node whose link flag is 0 or 8.
bool support_son(int32_t node, int32_t* son) {
  // Code starts at -1 so that it matches neither flag before a son has been read.
  int32_t cursor = 0, next = 0, code = -1;
  while (lecpsu(&node, &cursor, &next, &code, son) == 0 && next != 0) {
    if (code == 0 || code == 8) return true;
    cursor = next;
  }
  return false;
}

// The face and edge lists hold identifiers; this turns one into its current element number just
// before use, with 0 when it is no longer known.
int32_t element_of(int32_t id) {
  int32_t e = 0, st = 0;
  return giucnz(&id, &e, &st) == 0 ? e : 0;
}

}  // namespace

// The support decides the route: a face or surface gets its base from prffac, a skin from the
// faces of a placed copy. From there on edges, sizes and senses describe the base's boundary loops
// in one common order, which the lateral faces and the cap both follow. A refusal also answers 0,
// so callers must read the status.
int32_t prxprj(const int32_t* node_id, const int32_t* descriptor, const double* placement, const int32_t* mclass,
               int32_t* result, int32_t* status) {
  *status = 0;
  *result = 0;
  const char* tag = "PRXPRJ;";
  // One index describes one face in these four lists, so they have to grow together.
  std::vector<int32_t> faces, groups, kinds, indexes;
  int32_t own_plane = 0, skin_copy = 0;
  // The placed copy of a skin support goes on every path; its faces stay
  // as the base of the solid.
  auto drop_copy = [&]() {
    // The number is cleared after the deletion, so a second call does nothing.
    if (skin_copy != 0) {
      int32_t st = 0;
      mbueff(&skin_copy, &st);
      skin_copy = 0;
    }
  };
  auto failed = [&](int32_t code, int32_t step) {
    int32_t st = 0;
    drop_copy();
    // The faces go with their edges, vertices, curves and supports as far
    // as nothing else uses them.
    std::vector<int32_t> made;
    for (int32_t id : faces)
      if (const int32_t f = element_of(id)) made.push_back(f);
    kov::gen::erase_faces(made.data(), static_cast<int32_t>(made.size()));
    // own_plane is set when the plane was made here. It is looked at after the faces are gone,
    // since they may have been what referred to it, and deleted when no reference is left.
    if (own_plane != 0 && element_of(own_plane) != 0) {
      int32_t refs = 0, p = element_of(own_plane);
      lecnfi(&p, &refs);
      if (refs == 0) mbueff(&p, &st);
    }
    *result = 0;
    *status = code;
    // Step and code share one number: code 23 at step 2 gives 2023.
    const int32_t diag = code + 1000 * step;
    bftier(&diag, tag, 7);
    return 0;
  };
  int32_t node = 0, st = 0;
  if (giucnz(node_id, &node, &st) != 0) return failed(27, 1);
  int32_t support = 0, support_id = 0;
  if (!support_son(node, &support)) return failed(23, 2);
  const int32_t t = real_type(support);
  if (t != 5 && t != 6 && t != 13) return failed(23, 2);
  if (giurec(&support, &support_id, &st) != 0) return failed(27, 3);
  // 10 is the edge room for a support that is not a face; a face gives its own edge count, which
  // must be at least 1.
  int32_t e = 10;
  if (t == 6) lectp0(&support, &e);
  if (e < 1) return failed(23, 41);
  // A skin: its placed copy, with the supports the descriptor imposes on
  // its faces; the copy's faces are the base, its boundary loops the edges.
  std::vector<int32_t> skin_edges, skin_sizes, skin_faces;
  if (t == 13) {
    int32_t f = 0;
    lectp0(&support, &f);
    std::vector<int32_t> imposed(static_cast<std::size_t>(std::max(f, 1)), 0);
    int32_t count = 0;
    if (ytitop(node_id, descriptor, &count, imposed.data(), &st) != 0 || st != 0) return failed(st, 40);
    int32_t copy_id = 0;
    if (ytfski(&support, &count, imposed.data(), placement, mclass, &copy_id, &st) != 0 || st != 0)
      return failed(st, 29);
    // Noted as soon as the copy exists, so that the refusals below delete it.
    skin_copy = element_of(copy_id);
    if (skin_copy == 0) return failed(27, 29);
    int32_t nf = 0;
    lectp0(&skin_copy, &nf);
    std::vector<int32_t> sons(static_cast<std::size_t>(std::max(nf, 1)), 0);
    if (nf > 0) lectp1(&skin_copy, &nf, sons.data());
    for (int32_t i = 0; i < nf; ++i) {
      int32_t id = 0;
      if (giurec(&sons[static_cast<std::size_t>(i)], &id, &st) != 0) return failed(27, 29);
      skin_faces.push_back(id);
    }
    const int32_t mode = 1, none = 0;
    int32_t loops = 0, n = 0;
    // Called twice: with no room it gives the counts that size the list, then the list itself.
    if (ytbrsk(&skin_copy, &mode, &none, nullptr, &loops, &n, &st) != 0 || st != 0) return failed(st, 29);
    // A skin without boundary edges has nothing to carry lateral faces.
    if (n == 0) return failed(23, 42);
    // Each loop takes one word for its edge count and each edge two words: one loop of 4 edges
    // needs 1 + 8 = 9.
    const int32_t capacity = loops + 2 * n;
    std::vector<int32_t> list(static_cast<std::size_t>(capacity), 0);
    if (ytbrsk(&skin_copy, &mode, &capacity, list.data(), &loops, &n, &st) != 0 || st != 0) return failed(st, 29);
    for (int32_t l = 0, w = 0; l < loops; ++l) {
      const int32_t entries = list[static_cast<std::size_t>(w++)];
      skin_sizes.push_back(entries);
      // The first word of each pair is kept as the edge; w steps over the second.
      for (int32_t k = 0; k < entries; ++k, w += 2) skin_edges.push_back(list[static_cast<std::size_t>(w)]);
    }
  }
  // A surface of revolution, cylinder or torus node (exact form 5, 7, 11)
  // is not projected.
  if (t == 5) {
    int32_t address = 0, length = 0;
    const int32_t exact = 51;
    // When the record cannot be found, the test of the form is skipped and the work goes on.
    if (adres1(&node, &exact, &address, &length) == 0) {
      const int16_t code = kov::load<int16_t>(kov::shw::record(address), 0);
      if (code == 5 || code == 7 || code == 11) return failed(23, 26);
    }
  }
  // r fixes the numbering: base faces take groups 1 to r, the cap r + 1 and lateral faces r + 2
  // onwards. With one base face the cap is group 2 and the first lateral face group 3.
  const int32_t r = t == 13 ? static_cast<int32_t>(skin_faces.size()) : 1;
  // The base: the faces of the support placed by the node's placement, on
  // the support the descriptor imposes.
  int32_t imposed = 0;
  // A skin has had its imposed supports already, through ytitop and ytfski.
  if (t != 13) {
    const int32_t one = 1;
    if (solfjl(&kProjectionKind, &kBaseReference, &one, &r, descriptor, &imposed, &st) != 0 || st != 0)
      return failed(st, 32);
    if (imposed != 0) {
      const int32_t i = element_of(imposed);
      if (i == 0) return failed(14, 33);
      if (real_type(i) != 4 && real_type(i) != 5) return failed(27, 34);
    }
  }
  std::vector<int32_t> edges(static_cast<std::size_t>(e + 4), 0), base(4, 0);
  int32_t ne = 0, nb = 0;
  if (t == 13) {
    edges = skin_edges;
    base = skin_faces;
    ne = static_cast<int32_t>(edges.size());
    nb = static_cast<int32_t>(base.size());
    for (int32_t i = 0; i < nb; ++i) {
      faces.push_back(base[static_cast<std::size_t>(i)]);
      groups.push_back(i + 1);
      kinds.push_back(kBaseReference);
      indexes.push_back(i + 1);
    }
  } else {
    if (prffac(&support, &imposed, placement, mclass, edges.data(), &ne, base.data(), &nb, &st) != 0 || st != 0)
      return failed(st, 4);
    base.resize(static_cast<std::size_t>(nb));
    // The faces are listed before the counts are judged, so that a refusal below erases them. They
    // share group 1 as pieces of one base.
    for (int32_t f : base) {
      faces.push_back(f);
      groups.push_back(1);
      kinds.push_back(kBaseReference);
      indexes.push_back(1);
    }
    if (ne < 1) return failed(23, 41);
    if (nb >= 4) return failed(23, 5);
    edges.resize(static_cast<std::size_t>(ne));
  }
  // What the plane test compares with the plane: the copied skin, the placed face, or the surface
  // that carries the first base face.
  int32_t base_reference = 0;
  if (t == 13) {
    if (giurec(&skin_copy, &base_reference, &st) != 0) return failed(27, 29);
  } else if (t == 6) {
    base_reference = base[0];
  } else {
    const int32_t first = element_of(base[0]);
    int32_t surface = 0, kind = 0;
    if (first == 0) return failed(14, 70);
    recfon(&first, &surface, &kind);
    if (surface == 0 || giurec(&surface, &base_reference, &st) != 0) return failed(14, 71);
  }
  // Two base faces of four edges: the coinciding pairs become one edge.
  if (t != 13 && nb == 2 && ne == 4) {
    std::vector<int32_t> kept;
    for (int32_t p = 0; p < 2; ++p) {
      const int32_t a = element_of(edges[static_cast<std::size_t>(2 * p)]),
                    b = element_of(edges[static_cast<std::size_t>(2 * p + 1)]);
      if (a == 0) return failed(14, 75);
      if (b == 0) return failed(14, 76);
      int32_t merged = 0;
      if (klumer(&a, &b, &merged, &st) != 0 || st != 0) return failed(st, 72);
      if (merged == 1 || merged == -1) {
        // b survives the merge, so it is the second edge of the pair that goes into the kept list.
        if (klumgs(&b, &a, sobr14, &st) != 0 || st != 0) return failed(st, 77);
        kept.push_back(edges[static_cast<std::size_t>(2 * p + 1)]);
      } else {
        kept.push_back(edges[static_cast<std::size_t>(2 * p)]);
        kept.push_back(edges[static_cast<std::size_t>(2 * p + 1)]);
      }
    }
    edges = kept;
    ne = static_cast<int32_t>(edges.size());
  }
  // The plane and the direction, placed.
  double equation[4] = {0, 0, 0, 0}, d[3] = {0, 0, 0};
  {
    const int32_t plane_class = 3, direction_class = 2, one = 1;
    if (soclpt(&node, &plane_class, &one, equation, &st) != 0) return failed(st, 6);
    if (soclpt(&node, &direction_class, &one, d, &st) != 0) return failed(st, 7);
  }
  double direction[3];
  fmat61(&d[0], &d[1], &d[2], placement, &direction[0], &direction[1], &direction[2]);
  double frame[9], placed[9];
  eparmp(&equation[0], &equation[1], &equation[2], &equation[3], frame);
  // For class 1 the frame is taken over as it stands; for others trpl places it.
  if (*mclass == 1) {
    std::memcpy(placed, frame, sizeof placed);
  } else if (trpl(placement, frame, placed) != 0) {
    return failed(186, 8);
  }
  int32_t plane = iadpeq(placed), plane_id = 0;
  if (plane == 0) {
    // Reached when iadpeq gives no plane for this frame. Noting the new one in own_plane keeps a
    // refusal from deleting a plane that was there before.
    const int32_t ws = 0, sub = 24;
    if (defpl(&ws, &sub, placed, &plane, &st) != 0) return failed(st, 9);
    if (giurec(&plane, &own_plane, &st) != 0) return failed(27, 10);
  }
  if (giurec(&plane, &plane_id, &st) != 0) return failed(27, 10);
  // A base whose boundary lies on both sides of the plane is refused.
  {
    int32_t crossing = 0;
    if (ytplcp(&base_reference, &plane_id, &crossing, &st) != 0 || st != 0) return failed(st, 48);
    if (crossing != 0) return failed(kCrossing, 49);
  }
  // The loops of the base and the orientation of its edges.
  std::vector<int32_t> senses(static_cast<std::size_t>(4 * ne + 8), 1), sizes;
  // A single face gives its senses and loops directly. In its record the loop count stands at
  // offset 0 and the size of loop l at offset 2 * l.
  if (t == 6 && nb == 1) {
    const int32_t face = element_of(base[0]);
    if (face == 0) return failed(27, 11);
    if (sensfa(&face, senses.data(), &st) != 0 || st != 0) return failed(st, 12);
    int32_t address = 0, length = 0;
    const int32_t two = 2;
    if (adres1(&face, &two, &address, &length) != 0) return failed(202, 30);
    const double* rec = kov::shw::record(address);
    const int32_t loops = kov::load<int16_t>(rec, 0);
    for (int32_t l = 1; l <= loops; ++l) sizes.push_back(kov::load<int16_t>(rec, static_cast<std::size_t>(2 * l)));
  } else {
    if (t == 13)
      sizes = skin_sizes;
    else if (ne == 2 || nb == 1)
      sizes = {ne};
    else
      sizes = {2, 2};
    int32_t at = 0;
    for (int32_t size : sizes) {
      std::vector<int32_t> loop;
      for (int32_t k = 0; k < size; ++k) loop.push_back(element_of(edges[static_cast<std::size_t>(at + k)]));
      const double t1 = kov::gen::tolerance(1);
      if (sensco(loop.data(), &size, senses.data() + at, &t1, &st) != 0 || st != 0)
        return failed(st, t == 13 ? 28 : (sizes.size() == 1 ? 43 : 12));
      at += size;
    }
  }
  int32_t total = 0;
  for (int32_t size : sizes) total += size;
  // The loops below index edges, senses and projected by running through sizes, so the sum has to
  // match the number of edges.
  if (total != ne) return failed(36, 31);
  // One lateral face per edge, loop after loop; neighbours share their
  // side edge.
  std::vector<int32_t> projected(static_cast<std::size_t>(ne), 0);
  // i counts edges over all loops, laterals the faces really made. They part as soon as an edge
  // yields no face.
  int32_t laterals = 0, i = 0;
  auto join = [&](int32_t previous, int32_t next, int32_t merge_step, int32_t attach_step) {
    // Two different side edges are merged, the earlier one staying. A side edge with no partner
    // goes to prfsup with the faces made so far; with neither side there is nothing to do. The
    // answer is the failing step or 0, with the status in st.
    if (previous != 0 && next != 0) {
      const int32_t kept = element_of(previous), spare = element_of(next);
      if (kept != spare && (klumgs(&kept, &spare, sobr14, &st) != 0 || st != 0)) return merge_step;
    } else if (previous != 0 || next != 0) {
      const int32_t lone = element_of(previous != 0 ? previous : next);
      const int32_t n = static_cast<int32_t>(faces.size());
      if (prfsup(&lone, &n, faces.data(), &st) != 0 || st != 0) return attach_step;
    }
    return 0;
  };
  for (int32_t size : sizes) {
    int32_t first_side = 0, previous_side = 0;
    for (int32_t k = 0; k < size; ++k, ++i) {
      const int32_t running = i + 1;
      int32_t lateral_support = 0;
      if (solfjl(&kProjectionKind, &kLateralReference, &running, &r, descriptor, &lateral_support, &st) != 0 ||
          st != 0)
        return failed(14, 35);
      if (lateral_support != 0) {
        const int32_t s = element_of(lateral_support);
        if (s == 0) return failed(2, 36);
        if (real_type(s) != 4 && real_type(s) != 5) return failed(14, 37);
      }
      const int32_t orientation = senses[static_cast<std::size_t>(i)];
      int32_t side1 = 0, side2 = 0, made = 0, face[1] = {0};
      prflap(&lateral_support, &edges[static_cast<std::size_t>(i)], &orientation, &plane_id, direction, &side1,
             &side2, &projected[static_cast<std::size_t>(i)], &made, face, &st);
      if (st != 0) return failed(st, 15);
      // An edge may give no lateral face. It then adds no group and passes 0 as its side to the
      // neighbours, but its projected curve is still required for the cap.
      if (made == 1) {
        ++laterals;
        faces.push_back(face[0]);
        groups.push_back(r + 1 + laterals);
        kinds.push_back(kLateralReference);
        indexes.push_back(laterals);
      }
      if (k == 0) {
        // Kept for the end of the loop, where the last face is joined to the first.
        first_side = side1;
      } else if (const int32_t step = join(previous_side, made == 1 ? side1 : 0, 16, 17)) {
        return failed(st, step);
      }
      previous_side = made == 1 ? side2 : 0;
    }
    // Closes the loop. With a single edge this joins the two sides of the same face.
    if (const int32_t step = join(previous_side, first_side, 18, 19)) return failed(st, step);
  }
  // The cap on the plane, bounded by the projected edges.
  {
    std::vector<int32_t> curves;
    for (int32_t id : projected) {
      // The curves keep the order of the edges, so sizes splits them into the loops of the cap as
      // it did for the base.
      const int32_t c = element_of(id);
      if (c == 0) return failed(27, 20);
      curves.push_back(c);
    }
    const int32_t plane_element = element_of(plane_id), loops = static_cast<int32_t>(sizes.size());
    if (plane_element == 0) return failed(27, 21);
    int32_t cap = 0, cap_id = 0;
    if (prfpln(curves.data(), sizes.data(), &ne, &loops, &plane_element, &cap, &st) != 0 || st != 0)
      return failed(st, 22);
    if (giurec(&cap, &cap_id, &st) != 0) return failed(27, 23);
    faces.push_back(cap_id);
    groups.push_back(r + 1);
    kinds.push_back(kCapReference);
    indexes.push_back(1);
  }
  // No face may cross itself.
  for (int32_t id : faces) {
    const int32_t f = element_of(id);
    if (f == 0) return failed(14, 46);
    const int32_t mode = 0;
    if (tescro(&f, &mode, &st) != 0 || st != 0) {
      // Status 23 is reported as a crossing, with a message that names the face; other statuses
      // are passed on unchanged.
      if (st == 23) {
        const int32_t message = kCrossingMessage, zero = 0;
        torgra(&message, &id, &zero, &zero);
        return failed(kCrossing, 47);
      }
      return failed(st, 24);
    }
  }
  int32_t flag = 0;
  if (solfrl(descriptor, &flag, &st) != 0) return failed(2, 38);
  // The groups are r for the base, 1 for the cap and one per lateral face: one base face with four
  // lateral faces gives 6.
  const int32_t nf = static_cast<int32_t>(faces.size()), ng = r + 1 + laterals, nw = 1;
  const int32_t words[1] = {nf};
  prxfin(&kProjectionKind, &r, &flag, &nf, &ng, faces.data(), groups.data(), kinds.data(), indexes.data(), &nw,
         words, result, &st);
  if (st != 0) return failed(st, 25);
  double scale = 1.0;
  int32_t f1 = 0, f2 = 0, f3 = 0, f4 = 0;
  tsttrf(placement, &scale, &f1, &f2, &f3, &f4);
  if (f1 == 0 && scale != 1.0) {
    const int32_t volume = element_of(*result);
    if (volume == 0 || ytfrmg(&volume, placement, &st) != 0 || st != 0) {
      // The code is saved first because soxeff writes its own status into st.
      const int32_t code = st != 0 ? st : 14;
      soxeff(result, &st);
      // The volume has been removed with soxeff, so the list is emptied to keep failed from
      // erasing its faces again.
      faces.clear();
      return failed(code, 44);
    }
  }
  // The copy goes last, after the volume has been finished with its faces as the base.
  drop_copy();
  return 0;
}

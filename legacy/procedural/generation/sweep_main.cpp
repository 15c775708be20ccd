// The sweep of a profile along a centre curve: the working curves, the
// spine and planarity tests, the lateral and end faces, the collision test
// of the end faces, the finished solid, its verification and its history.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "kov/outofmemory.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovgeneration.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovpending.h"
#include "kovsolidtree.h"
#include "kovtopology.h"
#include "primitive_records.h"
#include "sweep_record.h"

namespace {

constexpr int32_t kSkin = 13;

// Erases an element (identifier) that nothing uses, a curve with its
// geometry.
void erase_id(int32_t id) {
  int32_t e = 0, st = 0, type = 0, sub = 0;
  if (id == 0 || giucnz(&id, &e, &st) != 0 || kov::is_true(lecefa(&e))) return;
  lectyp(&e, &type, &sub);
  if (type == 2 || type == 3) kov::gen::erase_curves(&e, 1);
  else mbueff(&e, &st);
}

void trace(const char* text) {
  const int32_t zero = 0;
  bftier(&zero, text, static_cast<int32_t>(std::strlen(text)));
}

}  // namespace

int32_t ytswvf3() { return 0; }
int32_t ytswvfd() { return 0; }
int32_t ytswvfe() { return 0; }

int32_t ytswee(const int32_t* np, const int32_t* prof, const int32_t* nc, const int32_t* cent, int32_t* rec,
               const int32_t* variant, const int32_t* pair, const double* mat, const int32_t* mclass,
               const int32_t* desc, int32_t* result, int32_t* status) try {
  namespace sw = kov::gen::sweep;
  *status = 0;
  *result = 0;
  const int32_t v = *variant, ncc = pair[0], npc = pair[1];
  // Only the four variants are swept; another is an option not supported,
  // refused before the record or the model is touched.
  if (v < 0 || v > 3) return kov::gen::report(status, 63, 888, "YTSWEE;"), 0;
  static int32_t base[1];
  int32_t pdesc[5] = {0, 0, 0, 0, 2}, cdesc[5] = {0, 0, 0, 0, 2}, table[5] = {0, 1, 0, 0, 2};
  int32_t e[4] = {0, 0, 0, 0};
  rec[sw::kVariant] = v == 2 || v == 3 ? 1 : 0;
  const int32_t entry[3] = {rec[sw::kReference], rec[sw::kPlacement], rec[sw::kSpine]};
  int32_t planar_elem = 0, planar_own = 0, same = 2, nf = 0, ne = 0, st = 0;
  bool collision = false;
  std::vector<int32_t> meeting;  // elements of the collision tests
  const auto list = [&](int32_t* d) { return kov::legacy_elem(base, d[1]); };
  // The record's entries put back and the work tables given back, on
  // every path.
  const auto restore = [&] {
    rec[sw::kReference] = entry[0];
    rec[sw::kPlacement] = entry[1];
    rec[sw::kSpine] = entry[2];
    detes(&table[0]);
    detes(&pdesc[0]);
    detes(&cdesc[0]);
  };
  // What every path gives back; a failure also gives back what the sweep
  // made. It takes no heap memory: it also runs when the heap ran out.
  const auto give_back = [&](bool failed) {
    if (failed) {
      if (table[0] != 0 && nf > 0) {
        // The faces with their edges, vertices and the supports nothing
        // else uses (their slots take their element numbers: the table
        // goes next).
        int32_t* faces = list(table);
        int32_t count = 0, scratch = 0;
        for (int32_t k = 0; k < nf; ++k) {
          int32_t face = 0;
          if (faces[k] != 0 && giucnz(&faces[k], &face, &scratch) == 0 && face != 0) faces[count++] = face;
        }
        kov::gen::erase_faces(faces, count);
        nf = 0;
      }
      // The working copies of the profile: the faces' edges where the
      // faces begin on them (gone with the faces), loose otherwise (a
      // frontier's faces have their own curves).
      if (pdesc[0] != 0)
        for (int32_t k = 0; k < pdesc[3]; ++k) erase_id(list(pdesc)[k]);
      if (*result != 0) {
        int32_t scratch = 0;
        soxeff(result, &scratch);
        *result = 0;
      }
    }
    if (planar_own == 2) erase_id(planar_elem);
    planar_own = 0;
    for (int32_t m : meeting) erase_id(m);
    meeting.clear();
    if (cdesc[0] != 0)
      for (int32_t k = 0; k < cdesc[3]; ++k) erase_id(list(cdesc)[k]);
    const int32_t now[3] = {rec[sw::kReference], rec[sw::kPlacement], rec[sw::kSpine]};
    for (int k = 0; k < 3; ++k)
      if (now[k] != entry[k]) erase_id(now[k]);
    restore();
  };
  const auto end = [&](int32_t code, int32_t step) {
    if (step != 0) *status = code;
    give_back(step != 0);
    if (step != 0) kov::gen::report(status, code, step, "YTSWEE;");
    return 0;
  };
  // The heap running out below gives back as a failure does.
  const kov::ReleaseOnUnwind release([&] { give_back(true); });
  const double tol = kov::gen::tolerance(1);
  const bool spine_given = rec[sw::kSpine] != 0;
  if (spine_given && v <= 1 && (ncc != 0 || npc != 1)) return end(23, 34);
  const int32_t zero = 0;
  ytswc0(&zero, np, prof, nc, cent, base, mat, mclass, rec, pdesc, cdesc, &st);
  if (st != 0) return end(st, 1);
  int32_t ref = 0, type = 0, sub = 0;
  if (giucnz(&rec[sw::kReference], &ref, &st) != 0) return end(27, 38);
  lectyp(&ref, &type, &sub);
  if (type == 232) type = sub;
  if (type == kSkin && rec[sw::kOnSkin] != 1) {
    // The centre curves placed on the skin.
    const int32_t four = 4, one = 1, minus = -1;
    int32_t stack = 0, created = 0, idiag = 0, position = 0;
    if (gusini(&four, &stack, &st) != 0) return end(472, 39);
    for (int32_t k = 0; k < cdesc[3]; ++k)
      if (guspus(&stack, &list(cdesc)[k], &position, &st) != 0) return gusend(&stack, &st), end(472, 40);
    const int32_t context = 0;
    if (gscpc3(&context, &minus, &stack, &rec[sw::kReference], &one, &tol, &idiag, &created, &st) != 0) {
      gusend(&stack, &st);
      return end(472, 41);
    }
    gusend(&stack, &st);
    if (idiag == 0) return gusend(&created, &st), end(472, 42);
    if (idiag == 1) trace("GSCPC3 IDIAG TOUT BAIGNE");
    if (idiag == 4) trace("GSCPC3 IDIAG LIENS DEJA OK");
    if (idiag == 2 || idiag == 3) {
      trace("IDIAG GSCPC3. POSAGE KO");
      int32_t element = 0, empty = 0;
      while (guspop(&created, &element, &empty, &st) == 0 && !kov::is_true(empty)) erase_id(element);
      gusend(&created, &st);
      return end(472, 43);
    }
    gusend(&created, &st);
  }
  if (rec[sw::kLaw1] == 0 && rec[sw::kLaw2] == 0 && rec[sw::kLaw3] == 0 && rec[sw::kSpine] != 0) {
    const int32_t ns = 1;
    ytcrts(&cdesc[3], list(cdesc), &ns, &rec[sw::kSpine], &tol, &same, &st);
    if (st != 0) return end(st, 2);
    if (same == 1) rec[sw::kSpine] = 0;
  }
  if (rec[sw::kCentreFlag] != 0) {
    int32_t d = 0;
    ytscve(list(pdesc), &pdesc[3], list(cdesc), &cdesc[3], &planar_elem, &d, &planar_own, &st);
    if (st != 0) return end(st, 11);
    if (d == 1 || d == 2) {
      if (v >= 2 && pdesc[3] == 1) trace("DIAG YTSCVE. COPLANEITE OK POUR CSG/SKIN");
      else if (v <= 1 || pdesc[3] == 1) return end(57, 12);
      else trace("COPLANEITE CTCRV/PROFILS SKIN-->OK+TEST COLLISION"), collision = true;
    }
  }
  // The result table: the face slots, the orientation flags (variant 2),
  // the edges of the extremity contours, the face elements (variants 1 to
  // 3).
  const int32_t npp = pdesc[3], ncp = cdesc[3], slots = 4 * npp * ncp + 4;
  const int32_t flag_slots = v == 2 ? slots : 0, element_slots = v != 0 ? slots : 0;
  table[2] = slots + flag_slots + 2 * ncp + 2 * npp + element_slots;
  if (altes(base, &table[4], &table[2], &table[1], &table[0]) != 0) return end(36, 3);
  int32_t* faces = list(table);
  int32_t* edges = faces + slots + flag_slots;
  std::fill(faces, faces + table[2], 0);
  const int32_t loop_pair[3] = {ncc, npc, v <= 1 ? 1 : 0};
  ytswe1(&npp, list(pdesc), &ncp, list(cdesc), desc, rec, loop_pair, &nf, faces, e, edges, &st);
  if (st != 0) return end(st, 4);
  // End faces, from the extremity contours.
  int32_t first = 0, second = 0, endstep = 6;
  if (v >= 2) first = -1;
  else if (rec[sw::kSpine] != 0 || (npc == 1 && ncc == 0)) first = 0, second = 2;
  else if (ncc == 1 && npc == 0) first = 1, second = 3, endstep = 5;
  else first = -1;
  if (first >= 0) {
    const int32_t offsets[4] = {0, e[0], e[0] + e[1], e[0] + e[1] + e[2]};
    prffer(&e[first], edges + offsets[first], &e[second], edges + offsets[second], &ne, faces + nf, &st);
    if (st != 0) return end(st, endstep);
    nf += ne;
  }
  // End faces meeting each other or a lateral face.
  if (ne >= 1) {
    const int32_t two = 2;
    std::vector<int32_t> el(static_cast<std::size_t>(nf), 0);
    for (int32_t k = nf - ne; k < nf; ++k)
      if (giucnz(&faces[k], &el[static_cast<std::size_t>(k)], &st) != 0) return end(14, 18);
    const auto meet = [&](int32_t a, int32_t b, int32_t fail_step, int32_t found_step) {
      int32_t count = 0, s = 0, made[16] = {};
      const int32_t room = 16;
      // Room for what the test makes, taken before it makes anything.
      meeting.reserve(meeting.size() + room);
      if (tomofa(&a, &b, &two, &count, &room, made, &s) != 0 && s != 89) return end(s, fail_step), 1;
      for (int32_t k = 0; k < std::min(count, room); ++k)
        if (made[k] != 0) meeting.push_back(made[k]);
      if (count > 0) return end(57, found_step), 1;
      return 0;
    };
    if (ne >= 2 && meet(el[static_cast<std::size_t>(nf - ne)], el[static_cast<std::size_t>(nf - ne + 1)], 19, 20))
      return 0;
    for (int32_t m = nf - ne; m < nf; ++m)
      for (int32_t k = 0; k < nf - ne; ++k) {
        if (faces[k] == 0) continue;
        int32_t lateral = 0;
        if (giucnz(&faces[k], &lateral, &st) != 0) return end(14, 21);
        if (meet(el[static_cast<std::size_t>(m)], lateral, 22, 23)) return 0;
      }
  }
  if (v == 0) {
    ytfrsw(&npp, &npc, &ncp, &ncc, &nf, &ne, faces, desc, result, &st);
    if (st != 0) return end(st, 8);
  } else {
    // A volume (variants 1 and 3) or a frontier element (variant 2) of the
    // faces made here.
    int32_t* flags = faces + slots;
    int32_t* el = edges + 2 * ncp + 2 * npp;
    int32_t count = 0;
    for (int32_t k = 0; k < nf; ++k) {
      if (faces[k] == 0) continue;
      if (giucnz(&faces[k], &el[count], &st) != 0 || el[count] == 0) return end(27, 7);
      if (v == 2) flags[count] = 1;
      ++count;
    }
    if (facstd(el, &count, &st) != 0 || st != 0) return end(st != 0 ? st : 27, 10);
    int32_t made = 0;
    if (v != 2) {
      const int32_t one = 1;
      if (crevol(&one, &count, el, &made, &st) != 0 || st != 0 || made == 0) return end(st != 0 ? st : 27, 8);
    } else {
      std::vector<unsigned char> bits(static_cast<std::size_t>(std::max(count, 1)), 0);
      if (ornsk1(el, &count, bits.data(), &st) != 0 || st != 0) {
        trace("PB ORIENTATIONS. IGNORE");
        st = 0;
      } else {
        int32_t kept = 0, turned = 0;
        for (int32_t k = 0; k < count; ++k) {
          const bool bit = (bits[static_cast<std::size_t>(k)] & 1) != 0;
          flags[k] = bit ? 1 : 0;
          int32_t support = 0, kind = 0;
          if (recfon(&el[k], &support, &kind) == 0 && kind == 5) ++(bit ? kept : turned);
        }
        if (kept < turned)
          for (int32_t k = 0; k < count; ++k) flags[k] = flags[k] != 0 ? 0 : 1;
        if (kept > 0 && turned > 0) {
          const int32_t fewer = std::min(kept, turned);
          const char text[] = "NB FACES DE SURFACES INVERSEES. BIZZARE";
          bftier(&fewer, text, static_cast<int32_t>(std::strlen(text)));
        }
      }
      const int32_t mode = 0, groups = 1;
      crefr2(&mode, &groups, &count, el, flags, &made, &st);
      if (st == 36) return end(36, 44);
      if (st != 0 || made == 0) return end(st != 0 ? st : 27, 8);
    }
    if (giurec(&made, result, &st) != 0) {
      int32_t scratch = 0;
      mbueff(&made, &scratch);
      return end(27, 9);
    }
    if (rec[sw::kSpine] != 0) {
      if (ytfrmg(result, mat, &st) != 0 || st != 0) return end(469, 35);
    }
  }
  // Verification.
  const bool full = same == 0 && rec[sw::kCentreFlag] == 0;
  if (collision || rec[sw::kNoCheck] == 0) {
    if (!full) {
      if (same == 1 || rec[sw::kCentreFlag] != 0) {
        ytswvfd();
        trace("VERIF SWEEP A FAIRE: CTCRV SPINE DANS L'ESPACE");
      } else {
        ytswvf3();
        trace("VERIF SWEEP A FAIRE");
      }
    }
    if (full || collision) {
      const int32_t option = collision ? 10 : 0;
      int32_t diag = 0;
      if (kov::is_true(isvswe(&option, pair, result, &diag, &st)) || st != 0) return end(st, 26);
      if (diag != 0) {
        int32_t volume = 0;
        if (giucnz(result, &volume, &st) != 0) return end(14, 27);
        if (mbueff(&volume, &st) != 0) return end(st, 28);
        *result = 0;
        return end(466, 29);
      }
    }
  } else if (full) {
    ytswvfe();
  }
  // History.
  const int32_t kase = (v == 2 ? 1 : 0) + (rec[sw::kSegment] == 1 ? 10 : rec[sw::kStraight] == 1 ? 20 : 0);
  if (npp != *np || ncp != *nc) trace("SUIVI DE CONTOUR A FAIRE");
  ytswhis(&kase, &npp, list(pdesc), &npc, &ncp, list(cdesc), &ncc, &nf, &ne, faces, e, edges, &st);
  if (st != 0) {
    if (v == 2) return end(st, 45);
    trace("R.A.Z IER PB HISTO SWEEP");
    st = 0;
  }
  return end(0, 0);
} catch (const std::bad_alloc&) {
  return kov::out_of_memory(status, "YTSWEE  ");
}

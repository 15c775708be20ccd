// The mesher driver: flags, tolerances, element check and dispatch.
#include <algorithm>
#include <cstring>

#include "kov/fail.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovlxsystem.h"
#include "kovpending.h"
#include "kovtopology.h"
#include "outside_calls.h"
#include "kovtessellation.h"
#include "tess_internal.h"

using namespace kov::tess;

// Fills the twelve working tolerances from a tolerance set: the session's current one, unless the
// element has a positive number and lecof7 answers 0, in which case the second word it reads names
// the set. Answer 1 is a failure and returns 1; other answers keep the session's set.
int32_t ysytol(const int32_t* element, int32_t* status) {
  *status = 0;
  int32_t set = kov::shw::tolerance_set();
  const int32_t number = jelovl(element);
  if (number > 0) {
    int32_t words[5] = {};
    const int32_t answer = lecof7(&number, words, status);
    if (answer == 1) {
      // A failure that brings no code of its own gets 23, so the caller never sees a failed return
      // with status 0.
      if (*status == 0) *status = 23;
      trace_icod20(1, *status + 1000);
      return 1;
    }
    if (answer == 0) set = words[1];
  }
  // Entry k names the set's tolerance that goes to slot k, and 0 leaves the slot at 0.0: t[5]
  // takes tolerance 8, t[10] takes 7 and t[11] takes 6. Tolerance 4 of the set is not read.
  const int order[12] = {1, 2, 3, 0, 5, 8, 9, 10, 11, 12, 7, 6};
  double* t = tolerances();
  for (int k = 0; k < 12; ++k) t[k] = order[k] ? kov::shw::tolerance_in_set(set, order[k]) : 0.0;
  // Slot 3 is the square of slot 1, so it must be set after the loop, which has just put 0.0
  // there.
  t[3] = t[1] * t[1];
  return 0;
}

namespace {

// Item work table: three runs of n words (items to mesh, their positions in
// the list, a cleared run).
alignas(64) int32_t g_item_base[2];

// Answers 4, 5 and 6 of the attached-data eraser are not failures.
bool erase_attached(int32_t id, int32_t kind, int32_t* status) {
  // A local status keeps the tolerated answers out of the caller's status, which is written only
  // on a real failure.
  int32_t st = 0;
  if (eradtb(&id, &kind, &st) != 0 && st != 4 && st != 5 && st != 6) {
    *status = st;
    return false;
  }
  return true;
}

// Both 0 and -1 stand for an item without a structure; a run that yields nothing else counts as
// empty.
bool is_structure(int32_t v) { return v != 0 && v != -1; }

}  // namespace

// Runs the stages in order, each guarded by step_no, which keeps the number of the stage that
// failed. Nothing returns early, so the release of tables and temporary elements at the end is
// reached on failure too. Returns 0, or 1 with the status set.
int32_t ysymsh(const int32_t* element, const int32_t* n, const int32_t* list, const double* sag,
               const double* step, double* pbase, int32_t* pdesc, double* nbase, int32_t* ndesc, int32_t* tbase,
               int32_t* tdesc, int32_t* cbase, int32_t* cdesc, int32_t* rbase, int32_t* rdesc, int32_t* status) {
  *status = 0;
  int32_t step_no = 0;
  int32_t items[3] = {0, 0, 0};  // handle, element index, capacity
  int32_t scratch[6][3];
  int32_t copy = 0, skin = 0, faces[4] = {}, nmade = 0;
  bool temporaries = false;
  ysyinc();
  clear_given_up();
  if (ysyini(status) != 0) step_no = 24;
  if (!step_no && ysytol(element, status) != 0) step_no = 23;
  for (auto& t : scratch) t[0] = 0, t[1] = 1, t[2] = 0;
  const Flags& f = flags();
  bool normals_prepared = false;
  if (!step_no && f.structure) {
    // The fifth descriptor word is the word kind given to altes. A table of another kind is
    // released and its capacity zeroed, otherwise the capacity test further down could keep a
    // block with the wrong word size.
    if (cdesc[4] != 3) {
      if (cdesc[0]) detes(&cdesc[0]);
      cdesc[1] = 0, cdesc[2] = 0, cdesc[4] = 3;
    }
    cdesc[3] = 0;
    if (f.second_table) {
      if (tdesc[4] != 2) {
        if (tdesc[0]) detes(&tdesc[0]);
        tdesc[1] = 1, tdesc[2] = 0, tdesc[4] = 2;
      }
      tdesc[3] = 0;
    }
    if (*n < 1) *status = 3999, step_no = 18;
  }
  double* w = working();
  const double r1 = tol_real(1), r2 = tol_real(2), r3 = tol_real(3);
  int32_t el = 0, type = 0, subtype = 0, mesh_id = *element;
  if (!step_no) {
    const int32_t zero = 0;
    ysyerw(&zero, &zero, &zero, nullptr, &zero, nullptr, status);
    // The outer max wins, so the lower bounds hold whatever r3 is. With r2 = 0.01 and r3 = 1000, a
    // sag of 0.001 becomes 0.01 and a step of 0.05 becomes 0.1.
    w[0] = std::max(std::min(*sag, r3), r2);
    w[3] = std::max(std::min(*step, r3), 10.0 * r2);
    if (giucnz(element, &el, status) != 0) step_no = 2;
  }
  if (!step_no) {
    lectyp(&el, &type, &subtype);
    const bool taken = type == 47 || type == 5 || type == 253 || type == 254 || type == 35 || type == 6 ||
                       type == 13 || type == 17 || type == 7;
    if (!taken) *status = 27, step_no = 3;
  }
  if (!step_no && type == 17) {
    int32_t brep = 0;
    if (solbrp(&el, &brep, status) != 0)
      step_no = 7;
    else if (!kov::is_true(brep))
      *status = 27, step_no = 5;
  }
  if (!step_no && type == 5 && !f.structure) {
    // The surface is meshed as a skin of the faces of a copy of it.
    temporaries = true;
    const int32_t ws = kov::shw::current_set_word(), yes = kov::kTrue, zero = 0;
    int32_t copy_el = 0;
    if (dupelt(&ws, &el, &type, &subtype, &yes, &zero, &copy_el, status) != 0 || *status != 0) step_no = 11;
    if (!step_no && giurec(&copy_el, &copy, status) != 0) step_no = 1;
    if (!step_no && (crefas(&copy, &nmade, faces, status) != 0 || *status != 0)) step_no = 11;
    int32_t numbers[4] = {}, zeros[4] = {}, ones[4] = {1, 1, 1, 1};
    // The arrays passed on hold four entries, so the count is bounded before it drives the loop
    // and creski.
    nmade = std::clamp(nmade, 0, 4);
    for (int32_t k = 0; !step_no && k < nmade; ++k)
      if (giucnz(&faces[k], &numbers[k], status) != 0) step_no = 11;
    int32_t skin_el = 0;
    if (!step_no && (creski(&nmade, numbers, zeros, ones, &skin_el, status) != 0 || *status != 0)) step_no = 11;
    if (!step_no && giurec(&skin_el, &skin, status) != 0) step_no = 11;
    // Only the topology is built from the skin; el and type stay those of the caller's element, so
    // the message for an empty mesh still names that one.
    if (!step_no) mesh_id = skin;
  }
  // The listed items; the topology takes the list only when all are faces.
  bool all_faces = *n > 0;
  for (int32_t k = 0; !step_no && k < *n; ++k) {
    int32_t item = 0, it = 0, sub = 0;
    if (giucnz(&list[k], &item, status) != 0) {
      step_no = 2;
      break;
    }
    lectyp(&item, &it, &sub);
    all_faces = all_faces && it == 6;
  }
  int32_t topo_n = all_faces ? *n : 0;
  const int32_t* topo_list = list;
  if (!step_no) {
    // With r1 = 0.1, r2 = 0.001 and a sag of 0.5, fineness 1 gives 0.03, while fineness 0.01 would
    // give 0.0003 and is raised to the floor of 0.002.
    w[1] = f.step_group ? std::max(0.3 * f.fineness * std::min(r1, w[0]), 2.0 * r2) : w[0];
    // Bars shorter than the distance tolerance are merged away, so it never
    // exceeds a quarter of the working step: a step finer than the sag
    // would otherwise have every bar of the grid merged and the faces given
    // up, a coarse mesh answered as success.
    w[2] = std::max(std::min({w[0], 0.5 * r1, 0.25 * w[3]}), 10.0 * r2);
  }
  // Structure mode: the list decides what is meshed, the cache what is not.
  int32_t to_mesh = 0;
  bool cache_used = false;
  // Record k, counted from 1, is a pair of 32-bit words (item, structure) in one 8-byte word. With
  // cdesc[1] = 5, record 2 starts at cbase + 10. The index is read at each call, so the address
  // stays right after altes changes it.
  auto record = [&](int32_t k) { return cbase + 2 * static_cast<int64_t>(cdesc[1] - 1 + k - 1); };
  int32_t* run = nullptr;
  // When set, each item is looked up and only the missed ones are meshed; otherwise a single miss
  // has the whole list meshed again.
  const bool S = f.structure_extra && (type == 253 || type == 254);
  if (!step_no && f.structure) {
    if (cdesc[2] < *n) {
      const int32_t kind = 3;
      if (altes(cbase, &kind, n, &cdesc[1], &cdesc[0]) != 0)
        *status = 36, step_no = 19;
      else
        cdesc[2] = *n;
    }
    if (!step_no) {
      cdesc[3] = *n;
      for (int32_t k = 1; k <= *n; ++k) record(k)[0] = record(k)[1] = 0;
      const int32_t kind = 2, count = 3 * *n;
      if (altes(g_item_base, &kind, &count, &items[1], &items[0]) != 0)
        *status = 36, step_no = 27;
      else
        run = base_word(g_item_base, items[1]), std::fill(run, run + count, 0);
    }
    auto mesh_all = [&]() {
      to_mesh = *n;
      for (int32_t k = 1; k <= *n; ++k) record(k)[0] = list[k - 1], record(k)[1] = 0, run[k - 1] = list[k - 1],
                                        run[*n + k - 1] = k;
    };
    // A fineness or refinement below 1 bypasses the cache both ways: nothing is looked up here,
    // and since cache_used stays false nothing is stored after meshing.
    if (!step_no && (f.fineness < 1.0 || f.refinement < 1.0)) {
      mesh_all();
    } else if (!step_no) {
      cache_used = true;
      bool lookup = true;
      if (f.second_table) {
        lookup = type != 253 && type != 35 && type != 13 && type != 6 && *n == 1;
        if (lookup) {
          if (tdesc[2] < 5) {
            const int32_t kind = 2, five = 5;
            if (altes(tbase, &kind, &five, &tdesc[1], &tdesc[0]) != 0)
              *status = 36, step_no = 19;
            else
              tdesc[2] = 5;
          }
          if (!step_no) std::fill(tbase + tdesc[1] - 1, tbase + tdesc[1] + 4, 0), tdesc[3] = 5;
        }
      } else if ((type == 6 || *n > 1) && !erase_attached(*element, 302, status)) {
        step_no = 16;
      }
      bool missed = !lookup;
      // Take three items where the first is found and the second is not. Without S the lookups
      // stop there, the third is queued unseen, and mesh_all then resets all three records. With S
      // the third is looked up as well, and if found only the second is queued, with position 2.
      for (int32_t k = 1; !step_no && k <= *n; ++k) {
        record(k)[0] = list[k - 1];
        if (lookup || S) {
          int32_t found = 0, value = 0;
          if (ysyvlc(element, &list[k - 1], &found, &value, status) != 0) {
            step_no = 21;
            break;
          }
          if (kov::is_true(found)) {
            record(k)[1] = value;
          } else {
            run[to_mesh] = list[k - 1], run[*n + to_mesh] = k, ++to_mesh;
            if (!S) lookup = false;
            missed = true;
          }
        } else {
          run[to_mesh] = list[k - 1], run[*n + to_mesh] = k, ++to_mesh;
        }
        // The call is repeated for later structures until one answers -1.
        if (f.normal_table && !normals_prepared && is_structure(record(k)[1])) {
          int32_t found = 0;
          if (ysymi7(&record(k)[1], &found, status) != 0) {
            step_no = 20;
            break;
          }
          normals_prepared = found == -1;
        }
      }
      // The partial queue and the structures already found are dropped here, and the data attached
      // under 301 and 302 is erased before the items are meshed again.
      if (!step_no && !S && missed) {
        mesh_all();
        for (int32_t k = 1; !step_no && k <= *n; ++k)
          if (!erase_attached(record(k)[0], 301, status)) step_no = 16;
        if (!step_no && !erase_attached(*element, 302, status)) step_no = 16;
      }
    }
    if (!step_no) {
      topo_n = to_mesh;
      topo_list = run;
    }
  }
  const bool sampled = f.structure && (type == 5 || type == 47);
  // When every item came from the cache, topology and meshing are skipped and the run succeeds,
  // even if the cached values are 0 or -1, because empty stays false.
  const bool nothing_left = f.structure && to_mesh == 0;
  if (!step_no && !nothing_left && !sampled) {
    if (ysyt01(&mesh_id, &topo_n, topo_list, status) != 0 || *status != 0)
      step_no = 4;
    else if (ysyneu(&scratch[0][0], status) != 0)
      step_no = 8;
  }
  bool empty = false;
  if (!step_no && !nothing_left) {
    if (f.polyhedral) {
      const int32_t solid = (type == 7 || type == 17) ? kov::kTrue : kov::kFalse;
      int32_t result = 0;
      if (ysymmo(&solid, &scratch[0][0], &result, status) != 0) {
        step_no = 9;
      } else {
        cdesc[3] = 1;
        record(1)[0] = 0, record(1)[1] = result;
        empty = result == 0;
      }
    } else if (f.structure) {
      if (sampled) {
        // A refinement of 1 or more passes size 0.0; below that the sag is scaled, so a sag of 0.2
        // with refinement 0.5 gives 0.1.
        const double size = f.refinement >= 1.0 ? 0.0 : w[0] * f.refinement;
        int32_t structure = 0;
        if (ysymis(element, &size, &structure, status) != 0) {
          step_no = 12;
        } else {
          cdesc[3] = 1, cdesc[2] = 1;
          record(1)[0] = *element, record(1)[1] = structure;
          if (f.second_table) tdesc[2] = 0, tdesc[3] = 0;
        }
      } else if (ysymid(&scratch[0][0], &cdesc[3], run + *n, cbase + 2 * (cdesc[1] - 1), tbase, tdesc, status) !=
                 0) {
        step_no = 12;
      }
      // Only items meshed in this run decide whether the result is empty. The second run of the
      // work table leads back to their records: with three items and only the second queued,
      // run[3] is 2.
      if (!step_no) {
        empty = true;
        const int32_t meshed = sampled ? 1 : to_mesh;
        for (int32_t m = 0; m < meshed; ++m) {
          const int32_t k = sampled ? 1 : run[*n + m];
          const int32_t* r = record(k);
          empty = empty && !is_structure(r[1]);
          if (cache_used && ysyvec(element, &r[0], &r[1], &cdesc[3], status) != 0) {
            step_no = 13;
            break;
          }
        }
      }
    } else if (f.triangles) {
      int32_t written = 0;
      if (ysyg00(&scratch[0][0], pbase, pdesc, nbase, ndesc, tbase, tdesc, cbase, cdesc, &written, status) != 0) {
        step_no = 10;
      } else {
        cdesc[3] = written;
        // The extra output is made only when there are points, and its failure has a step number
        // of its own.
        empty = pdesc[3] == 0;
        if (!empty && f.extra_output && ysyg01(rbase, rdesc, status) != 0) step_no = 22;
      }
    } else if (f.points) {
      if (ysympt(&scratch[0][0], pbase, pdesc, nbase, ndesc, status) != 0)
        step_no = 10;
      else
        empty = pdesc[3] == 0 && ndesc[3] == 0;
    }
  }
  if (!step_no && empty) {
    *status = 3991;
    step_no = 26;
    char texts[2][80];
    std::memset(texts, ' ', sizeof texts);
    // The second text stays one blank; it is counted only when the element has a positive number.
    int32_t lengths[2] = {0, 1}, number = 0;
    lecide(&el, &lengths[0], texts[0], 72);
    lengths[0] = std::clamp(lengths[0], 0, 72);
    lecnuo(&el, &number);
    const int32_t ntext = number > 0 ? 2 : 1, none = 0, code = 3991;
    ysygeo(&code, &none, nullptr, &none, nullptr, &ntext, lengths, &texts[0][0], 80);
  }
  // End: every table of the run and the temporary elements go.
  if (step_no != 24 && step_no != 23) ysyt03();
  // A handle is 0 until its table is taken, so this also holds after a failure halfway.
  for (auto& t : scratch)
    if (t[0]) detes(&t[0]);
  if (temporaries) {
    // The clean-up has its own status, so it cannot overwrite the one being returned. Identifiers
    // still 0 belong to elements that were not made; the copy goes last, after the skin and faces
    // derived from it.
    int32_t own = 0;
    for (int32_t id : {skin, faces[0], faces[1], faces[2], faces[3], copy}) {
      int32_t e = 0;
      if (id != 0 && giucnz(&id, &e, &own) == 0) mbueff(&e, &own);
    }
  }
  if (items[0]) detes(&items[0]);
  // The trace joins step and status in one number: status 27 at step 3 is traced as 3027.
  if (step_no) {
    trace_icod(step_no, "YSYMSH  ", *status + 1000 * step_no);
    return 1;
  }
  return 0;
}

// Moves of a list of elements in place under a matrix, each by the class of
// its element type (dupob3).
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "kov/fail.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovlxsystem_stubs.h"
#include "kovmaths_core.h"
#include "kovmaths_curves.h"
#include "kovmaths_numeric.h"
#include "kovtopology.h"
#include "kovtransforms.h"
#include "neighbours.h"
#include "recordmoves.h"

namespace {


// Class of each element type code 1 to 255 (index = type); 1 for every
// type not named.
constexpr std::array<int16_t, 256> make_classes() {
  std::array<int16_t, 256> c{};
  for (auto& v : c) v = 1;
  for (int t : {1, 4, 5, 8, 28, 29, 137, 203, 246, 247}) c[t] = 2;
  c[14] = 3;
  c[25] = 4;
  c[248] = 5;
  c[253] = c[254] = 6;
  c[255] = 7;
  c[18] = 8;
  for (int t : {21, 22, 23, 24, 131}) c[t] = 9;
  c[7] = 10;
  c[13] = 11;
  c[31] = 12;
  c[6] = 13;
  c[16] = c[17] = 14;
  c[27] = 15;
  c[200] = 16;
  c[46] = c[47] = 17;
  c[11] = 18;
  c[38] = 19;
  return c;
}
constexpr std::array<int16_t, 256> kClasses = make_classes();

double* words_at(int32_t address) { return kov::shw::record(address); }

// A solid node met on the way: its identifier (its element number in the
// polyhedral fix-up, 0 once applied) and its version words before and after.
struct NodeEntry {
  int32_t node = 0;
  int32_t before[2] = {0, 0};
  int32_t after[2] = {0, 0};
};

struct Run {
  Run(const double* m, bool keep_numbering, int32_t* s)
      : matrix(m), keep(keep_numbering), status(s) {
    const int32_t three = 3;
    int32_t scratch = 0;
    ynmxmr(&three, m, &det, &scratch);
  }
  ~Run() { detes(&uppairs[0]); }
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;
  const double* matrix;
  double det = 0.0;
  bool keep;  // the numbering word is set: rewrite with moddat, delete nothing
  int32_t* status;
  int32_t uppairs[5] = {0, 0, 0, 0, 4};  // pair table of the user parameters (rows of 16 bytes)
  std::vector<NodeEntry> nodes;
  std::vector<int32_t> polyhedra;  // identifiers
  std::vector<int32_t> volumes;    // element numbers

  bool record(const int32_t* e, int32_t kind, int32_t* address, int32_t* length) const {
    return adres1(e, &kind, address, length) == 0;
  }
  bool missing() {
    *status = 110;
    return false;
  }
  bool rewrite(const int32_t* e, int32_t kind, int32_t length, const double* words) {
    const int32_t flag = 1;
    int32_t address = 0, scratch = 0;
    const int32_t written = keep ? moddat(e, &kind, &length, words, &flag, &address, &scratch)
                                 : moddes(e, &kind, &length, words, &flag, &address, &scratch);
    if (written != 0) *status = 110;
    return written == 0;
  }
  bool remove(const int32_t* e, int32_t kind) {
    const int32_t flag = 1;
    int32_t scratch = 0;
    if (supdat(e, &kind, &flag, &scratch) == 0) return true;
    *status = 110;
    return false;
  }
  // Record `kind` moved in place by traels for `type`; a layout traels
  // does not know leaves the record as it was and fails with 110.
  bool traels_record(const int32_t* e, int32_t type, int32_t kind) {
    int32_t address = 0, length = 0;
    if (!record(e, kind, &address, &length)) return missing();
    double* r = words_at(address);
    const double unit = 1.0;
    double work[12];
    if (traels(&type, matrix, &length, r, r, &unit, work, work) != 0) return missing();
    return true;
  }

  bool common_steps(const int32_t* e, int32_t type);
  bool by_class(const int32_t* e, int32_t type, int32_t subtype);
  bool class2(const int32_t* e, int32_t type);
  bool class247_follow_up(const int32_t* e, int32_t kind);
  bool class6(const int32_t* e, int32_t type, int32_t subtype);
  bool class7(const int32_t* e, int32_t subtype);
  bool polyhedral_fix_up();
  bool volume_step();
};

// Steps 6 and 7 of every element: the point items of record 4 and the
// geometry of record 13.
bool Run::common_steps(const int32_t* e, int32_t type) {
  std::vector<double> items;
  if (!kov::trf::moved_point_items(e, matrix, &items, status)) return false;
  int32_t address = 0, length = 0;
  if (!items.empty() && record(e, 4, &address, &length))
    std::memcpy(words_at(address), items.data(), items.size() * sizeof(double));
  if (!record(e, 13, &address, &length)) return true;
  std::vector<double> copy(words_at(address), words_at(address) + length);
  double scale = 0.0;
  int32_t f1 = 0, f2 = 0, f3 = 0, f4 = 0;
  tsttrf(matrix, &scale, &f1, &f2, &f3, &f4);
  if ((f1 & 1) == 0) return keep ? true : remove(e, 13);
  int32_t k = 1;
  if (type == 6 || type == 7) {
    int32_t a2 = 0, l2 = 0;
    if (!record(e, 2, &a2, &l2) || l2 < 1) return true;
    int16_t first = 0;
    std::memcpy(&first, words_at(a2), sizeof first);
    k = first;
  }
  if (trad13(copy.data(), &type, &k, matrix, copy.data()) != 0) return missing();
  return rewrite(e, 13, length, copy.data());
}

bool Run::class247_follow_up(const int32_t* e, int32_t kind) {
  if (!traels_record(e, 247, kind)) return false;
  int32_t address = 0, length = 0;
  if (record(e, 10, &address, &length)) tdes10(matrix, words_at(address));
  if (record(e, kind, &address, &length)) voiles(words_at(address));
  return true;
}

bool Run::class2(const int32_t* e, int32_t type) {
  int32_t address = 0, length = 0;
  if (!record(e, 2, &address, &length)) return missing();
  if ((type == 5 || type == 137) && putra1(e, &type, data, uppairs, status) != 0) return false;
  if (type == 4 && (lplnor(words_at(address)) & 1) == 0) {
    const int32_t number = 746;
    msgver("DUPOB3", "PLAN NON NORMALISE;", e, &number, 6, 19);
  }
  if (type == 247) return class247_follow_up(e, 2);
  if (!traels_record(e, type, 2)) return false;
  if (!record(e, 2, &address, &length)) return missing();
  double* r = words_at(address);
  switch (type) {
    case 8:
      axsvis(e, r);
      if (*e == kov::shw::axis_system_word()) satur();
      break;
    case 137:
      fmat4(r, matrix, r);
      if (putra2(e, &type, data, uppairs, status) != 0) return false;
      if (det < 0.0 && s2trinv(e, status) != 0) return false;
      break;
    case 5: {
      const int32_t yes = kov::kTrue;
      if (trad51(e, matrix, &yes, status) != 0) return false;
      if (record(e, 2, &address, &length)) volsur(words_at(address));
      if (putra2(e, &type, data, uppairs, status) != 0) return false;
      break;
    }
    default:
      break;
  }
  return true;
}

bool Run::class6(const int32_t* e, int32_t type, int32_t subtype) {
  if (type == 254 && subtype > 0) return true;
  int32_t address = 0, length = 0;
  if (!record(e, 2, &address, &length)) return missing();
  if ((lvisvl(e) & 1) == 0) {
    double* r = words_at(address);
    int32_t* w = nullptr;
    int16_t* h = nullptr;
    return trapol(r, w, h, matrix, r, w, h, status) == 0 && *status == 0;
  }
  // An exact volume: its record is rewritten as it stands (its box, words 3
  // to 5, is replaced at the end of the run) and it is turned over under a
  // mirror.
  std::vector<double> copy(words_at(address), words_at(address) + length);
  if (!rewrite(e, 2, length, copy.data())) return false;
  volumes.push_back(*e);
  return det < 0.0 ? trsvol(e, status) == 0 : true;
}

bool Run::class7(const int32_t* e, int32_t subtype) {
  int32_t address = 0, length = 0;
  if (!record(e, 2, &address, &length)) return missing();
  if (!kov::trf::compose_placement(e, 2, matrix, keep, status)) return false;
  if (!kov::trf::compose_placement(e, 34, matrix, keep, status)) return false;
  int32_t value = 0;
  sovrfc(e, &value, status);
  if (*status != 0) return false;
  if (subtype != 97 && value >= 5 && subtype < 100) {
    for (int32_t index = 0; index <= 1; ++index) {
      if (index == 1 && !record(e, 203, &address, &length)) break;
      if (kov::trf::move_axis_block(e, index, matrix, status) != 0) return false;
    }
  }
  if (!nodes.empty()) inuver(e, nodes.back().after);
  return true;
}

bool Run::by_class(const int32_t* e, int32_t type, int32_t subtype) {
  const int32_t cls = type >= 1 && type <= 255 ? kClasses[static_cast<std::size_t>(type)] : 1;
  int32_t address = 0, length = 0;
  const double unit = 1.0;
  switch (cls) {
    case 2: return class2(e, type);
    case 3: trcst(&unit, matrix, e); return true;
    case 4: {
      if (!record(e, 2, &address, &length)) return missing();
      double* r = words_at(address);
      // A grid whose cells leave its record is not handed to the mover.
      std::vector<int32_t> cells;
      int32_t rows = 0, columns = 0;
      if (!kov::trf::grid_cells(r, length, &cells, &rows, &columns)) return missing();
      tpgril(matrix, r, r);
      const int32_t zero = 0;
      return grivoi(r, status, &zero, &zero) == 0 && *status == 0;
    }
    case 5:
      // A conic moves with its plane; one that holds the polynomial form of
      // its curve (record 24) is that form from now on, moved as a curve's
      // own record: its conic records go. Without the form its records stay
      // (they are its only description).
      if (!record(e, 24, &address, &length)) return true;
      kov::trf::drop_superseded(e, 2);
      kov::trf::drop_superseded(e, 3);
      return class247_follow_up(e, 24);
    case 6: return class6(e, type, subtype);
    case 7: return class7(e, subtype);
    case 8:
      if (!record(e, 2, &address, &length)) return missing();
      strtra(e, matrix, words_at(address));
      return true;
    case 9: {
      const int32_t logical = keep ? kov::kFalse : kov::kTrue, yes = kov::kTrue;
      if (type == 24 && subtype >= 101)
        tr3gpr(&logical, e, matrix, &yes, status);
      else
        tr3tub(&logical, e, matrix, &yes, status);
      return true;
    }
    case 10: return det < 0.0 ? trsvol(e, status) == 0 : true;
    case 11: return det < 0.0 ? trsski(e, status) == 0 : true;
    case 12: {
      if (!record(e, 2, &address, &length)) return missing();
      const int32_t zero = 0;
      double* r = words_at(address);
      tr3src(&zero, e, matrix, r, r, status);
      return true;
    }
    case 13:
      if ((leltem(e) & 1) == 0 && !keep) {
        for (int32_t kind : {180, 181})
          if (record(e, kind, &address, &length) && !remove(e, kind)) return false;
      }
      return true;
    case 14: {
      int32_t output = 0, id = 0, scratch = 0;
      const int32_t zero = 0;
      sopauw(e, &output, &zero, status);
      giurec(e, &id, &scratch);
      polyhedra.push_back(id);
      return true;
    }
    case 15: return trapll(e, matrix, status) == 0 && *status == 0;
    case 17: {
      const int32_t one = 1;
      return tranrb(e, &one, matrix, status) == 0;
    }
    case 18: trcpt(&unit, matrix, e); return true;
    case 19: return tragrn(e, matrix, status) == 0;
    default: return true;  // classes 1 and 16: the common steps only
  }
}

bool Run::polyhedral_fix_up() {
  bool numbered = false;
  for (int32_t id : polyhedra) {
    int32_t solid = 0, flag = 0;
    if (giucnz(&id, &solid, status) != 0) return false;
    sox7(&solid, &flag, status);
    if (flag != 1) continue;
    if (!numbered) {
      for (NodeEntry& n : nodes) {
        int32_t element = 0;
        if (giucnz(&n.node, &element, status) != 0) return false;
        n.node = element;
      }
      numbered = true;
    }
    for (NodeEntry& n : nodes) {
      if (n.node == 0) continue;
      int32_t code = 0, position = 0;
      if (polyhedra.size() > 1 && lecnu2(&solid, &n.node, &code, &position) != 0) continue;
      if (somnib(&solid, &n.node, n.before, n.after, status) != 0) return false;
      n.node = 0;
    }
  }
  return true;
}

bool Run::volume_step() {
  for (int32_t v : volumes) {
    int32_t address = 0, length = 0;
    if (!record(&v, 2, &address, &length) || length < 5) return missing();
    double box[3];
    if (volvol(&v, box, status) != 0 || *status != 0) {
      *status = 0;
      trcpf2(matrix, words_at(address) + 2, box);
    }
    std::memcpy(words_at(address) + 2, box, sizeof box);
  }
  return true;
}

}  // namespace

int32_t dupob3(const int32_t* list, const int32_t* count, const double* matrix, int32_t* status) {
  // An empty list moves nothing and succeeds, whatever the status held.
  if (*count < 1) {
    *status = 0;
    return 0;
  }
  *status = 107;
  int32_t numbering = 0, second = 0, w1 = 0, w2 = 0, w3 = 0, w4 = 0;
  if (lecnum(&list[0], &numbering, &second, &w1, &w2, &w3, &w4) != 0) return 1;
  *status = 0;
  // A matrix with a real that is not finite moves nothing.
  for (int k = 0; k < 12; ++k)
    if (!std::isfinite(matrix[k])) return kov::fail(status, 140, 1, "DUPOB3  ");
  Run run(matrix, numbering != 0, status);
  bool ok = true;
  for (int32_t k = 0; k < *count && ok; ++k) {
    const int32_t e = list[k];
    int32_t type = 0, subtype = 0, id = 0;
    lectyp(&e, &type, &subtype);
    if (giurec(&e, &id, status) != 0) {
      ok = false;
      break;
    }
    // A solid node starts its own node entry, also when it is met as a type
    // 232 standing for a node: the node's words after its move go to the
    // entry it started, never into another node's.
    if (type == 255 || (type == 232 && subtype == 255)) {
      NodeEntry n;
      n.node = id;
      inuver(&e, n.before);
      run.nodes.push_back(n);
    }
    supdtb(&id);
    if (type == 232) {
      type = subtype;
      subtype = 0;
    }
    if (type != 5 && type != 137) {
      const int32_t zero = 0;
      numflg(&e, &zero);
    }
    ok = run.common_steps(&e, type) && run.by_class(&e, type, subtype);
  }
  if (ok) ok = putra3(data, run.uppairs, status) == 0;
  if (ok) ok = run.polyhedral_fix_up();
  if (ok) run.volume_step();
  return *status != 0 ? 1 : 0;
}

// Creation of solid nodes and the bringing of type-232 elements to their
// real type.
#include <cstddef>
#include <cstring>

#include "kovcdbentity.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovmaths_tables.h"
#include "kovsolidtree.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"

namespace {

constexpr const char* kDefpca = "DEFPCA ;";
constexpr const char* kSodefa = "SODEFA ;";
constexpr const char* kSolres = "SOLRES  ";

// Record kinds of a solid node.
constexpr int32_t kData = 14, kPlacement = 34, kBox = 3, kState = 172;
// Byte offsets inside the two-word state record.
constexpr unsigned kStateValue = 0, kStateByte2 = 2, kStateNode = 3, kStateTail = 6, kStateReals = 8;

// Nine reals of a unit 3x3 matrix followed by three zeros. defpca hands it over with the
// definition and, when there are parameters, stores it again as the kind-34 record.
const double kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

// The kinds whose point-path parameters are linked with code 6.
bool point_path_kind(int32_t kind) {
  switch (kind) {
    case 26: case 28: case 30: case 32: case 36: case 38: case 40: case 42: case 44: case 48:
      return true;
    default:
      return false;
  }
}

// The kinds whose box is kept as it is (1, 1, 1, 1).
bool fixed_box_kind(int32_t kind) {
  return kind == 3 || kind == 5 || kind == 7 || kind == 9 || kind == 11 || kind == 99;
}

// The workspace word every definition names: 4-byte word decale(2) + 167.
int32_t workspace_word() { return kov::shw::current_set_word(); }

// A 4-byte element k of a work table placed in `data`.
int32_t* table_entry(int32_t index, int32_t k) {
  // Both index and k count from 1, hence the 2 taken off: index 101 with k = 3 gives 4 * 102 = 408
  // bytes from data.
  return reinterpret_cast<int32_t*>(reinterpret_cast<unsigned char*>(data) +
                                    4 * (static_cast<std::ptrdiff_t>(index) + k - 2));
}

// Gives back the table of link codes before reporting, so every failure exit of defpca has to pass
// here. The diagnostic carries the step in its thousands: code 36 at step 1 becomes 1036.
int32_t fail_defpca(int32_t* status, int32_t code, int32_t step, int32_t* handle) {
  detes(handle);
  return kov::fail(status, code, code + 1000 * step, kDefpca);
}

}  // namespace

// Works in a fixed order: link codes for the parameters, the state and box records in local
// memory, then the place, the definition and the records added to the defined node. The type-232
// parameters come last, because sodefa starts from the finished node.
int32_t defpca(const int32_t* kind, const double* record, const int32_t* length, const int32_t* parameters,
               const int32_t* n, int32_t* node, int32_t* status) {
  *status = 0;
  *node = 0;
  const bool temporary = kov::is_true(lsotmp());
  int32_t handle = 0, index = 0;
  const int32_t count = *n > 0 ? *n : 0;
  // The space asked for grows with the data record; it is raised below when there are parameters,
  // the case in which the 12-word kind-34 record is added too.
  int32_t second = *length + 13;
  if (count >= 1) {
    const int32_t type4 = 2;
    if (altes(data, &type4, &count, &index, &handle) == 1) return fail_defpca(status, 36, 1, &handle);
    for (int32_t k = 1; k <= count; ++k) {
      const int32_t p = parameters[k - 1];
      // A zero parameter is refused with 90 for kind 4 alone; for the other kinds it goes on to
      // lectyp like the rest.
      if (*kind == 4 && p == 0) return fail_defpca(status, 90, 9, &handle);
      int32_t type = 0, subtype = 0;
      lectyp(&p, &type, &subtype);
      *table_entry(index, k) = (point_path_kind(*kind) && type == 36) ? 6 : 0;
    }
    second = *length + 26;
  }
  // State record: value 1, the display byte, the node state, then the
  // value 6 and the two display reals in single precision.
  unsigned char state[16];
  // Clearing first leaves bytes 4 and 5, which nothing below writes, at zero.
  std::memset(state, 0, sizeof state);
  kov::store<int16_t>(state, kStateValue, 1);
  const int32_t code_state = 15912, code_display = 15911, zero = 0;
  int32_t answer = 0;
  double reals[2] = {0.0, 0.0};
  // Both solstd calls share answer and reals. The node state byte must therefore be taken before
  // the second call, and the reals stored below are those present after the call with 15911.
  if (solstd(&code_state, &zero, &answer, &zero, reals, status) == 1) return fail_defpca(status, *status, 8, &handle);
  state[kStateNode] = static_cast<unsigned char>(answer & 0xFF);
  if (solstd(&code_display, &zero, &answer, &zero, reals, status) == 1)
    return fail_defpca(status, *status, 8, &handle);
  state[kStateByte2] = static_cast<unsigned char>(answer & 0xFF);
  kov::store<int16_t>(state, kStateTail, 6);
  kov::store<float>(state, kStateReals, static_cast<float>(reals[0]));
  kov::store<float>(state, kStateReals + 4, static_cast<float>(reals[1]));
  double state_words[2];
  std::memcpy(state_words, state, sizeof state);
  // Box record: one word of four 16-bit values.
  const bool has_box = *kind <= 99 && *kind != 97;
  unsigned char box[8];
  // Kinds in fixed_box_kind get 1, 1, 1, 1; the others get 1, 0, 1, 2. The word is built for every
  // kind but added only when has_box is true.
  const int16_t box_values[4] = {1, static_cast<int16_t>(fixed_box_kind(*kind) ? 1 : 0), 1,
                                 static_cast<int16_t>(fixed_box_kind(*kind) ? 1 : 2)};
  std::memcpy(box, box_values, sizeof box);
  double box_word;
  std::memcpy(&box_word, box, sizeof box);

  // Parameters are 4-byte numbers, two to an 8-byte word and rounded up: 3 parameters give 2 + 5 =
  // 7, none gives 5.
  const int32_t first = (count + 1) / 2 + 5;
  // Static, so its value lasts from one call to the next and is shared by temporary and permanent
  // nodes.
  static int32_t work = 0;
  const int32_t ws = workspace_word();
  const int32_t node_type = 255, record_kind = 2, placement_length = 12, a0 = 0, b255 = 255;
  // Without parameters no table has been made and index is still 0, so the codes point at a plain
  // zero instead.
  const int32_t* codes = count >= 1 ? table_entry(index, 1) : &zero;
  // The same test picks the placing, the defining and the record routine; the three must stay of
  // one family for a node.
  auto add = temporary ? dftdes : defdes;
  if (temporary) {
    if (placet(&first, &second, node, &work, status) == 1) return fail_defpca(status, *status, 2, &handle);
    if (dftele(&ws, &node_type, kind, &a0, &b255, &count, codes, parameters, &record_kind, &placement_length,
               kIdentity, node, status) == 1)
      return fail_defpca(status, *status, 3, &handle);
  } else {
    if (place(&first, &second, node, &work, status) == 1) return fail_defpca(status, *status, 2, &handle);
    if (defele(&ws, &node_type, kind, &count, codes, parameters, &a0, &a0, &record_kind, &placement_length,
               kIdentity, node, status) == 1)
      return fail_defpca(status, *status, 3, &handle);
  }
  int32_t address = 0;
  const int32_t one = 1, two = 2;
  if (add(node, &kData, length, record, &zero, &address, status) == 1) return fail_defpca(status, *status, 4, &handle);
  if (count >= 1 && add(node, &kPlacement, &placement_length, kIdentity, &zero, &address, status) == 1)
    return fail_defpca(status, *status, 5, &handle);
  if (has_box && add(node, &kBox, &one, &box_word, &zero, &address, status) == 1)
    return fail_defpca(status, *status, 7, &handle);
  if (add(node, &kState, &two, state_words, &zero, &address, status) == 1)
    return fail_defpca(status, *status, 8, &handle);
  // This loop only finds out whether some parameter still needs its real type. One sodefa call
  // deals with the whole node, hence the break; temporary nodes are left alone.
  if (!temporary) {
    for (int32_t k = 1; k <= count; ++k) {
      int32_t type = 0, subtype = 0;
      lectyp(&parameters[k - 1], &type, &subtype);
      if (type == 232 && subtype != 16 && subtype != 17) {
        int32_t resolved = 0;
        if (sodefa(node, &resolved, status) == 1) return fail_defpca(status, *status, 6, &handle);
        break;
      }
    }
  }
  detes(&handle);
  return 0;
}

// Lists the node's family with fampar into three parallel tables and has solres convert the
// type-232 entries. count tells how many were converted, also when a later one fails.
int32_t sodefa(const int32_t* node, int32_t* count, int32_t* status) {
  *count = 0;
  *status = 0;
  int32_t handles[3] = {0, 0, 0}, indices[3] = {0, 0, 0};
  unsigned char* flags = &kov::shw::model_flag_byte(kov::shw::kModelFamilyFlagByte);
  // Every exit from here on goes through finish, which clears the model flag byte and gives back
  // the three tables; step 0 means success.
  auto finish = [&](int32_t code, int32_t step) {
    *flags = 0;
    for (int32_t& h : handles) detes(&h);
    if (step == 0) return 0;
    return kov::fail(status, code, code + 1000 * step, kSodefa);
  };
  if (famile(node) != 0) return finish(1997, 1);
  int32_t m = 0;
  nomedf(node, &m);
  // At least one entry is asked for, so that the tables are never requested empty.
  if (m < 1) m = 1;
  const int32_t type4 = 2;
  // The three tables fail at steps 2, 3 and 4, and finish returns those already obtained.
  for (int32_t t = 0; t < 3; ++t)
    if (altes(data, &type4, &m, &indices[t], &handles[t]) == 1) return finish(36, 2 + t);
  int32_t k = 0, isolation = 0;
  const int32_t no = 0;
  fampar(node, &m, &no, &no, &k, table_entry(indices[0], 1), table_entry(indices[1], 1), table_entry(indices[2], 1),
         &isolation);
  // The second bound matters because the tables hold m entries, whatever k fampar reports.
  for (int32_t i = 1; i <= k && i <= m; ++i) {
    const int32_t element = *table_entry(indices[0], i);
    if (*table_entry(indices[1], i) != 232) continue;
    int32_t type = 0, subtype = 0;
    lectyp(&element, &type, &subtype);
    // Subtypes 16 and 17 keep type 232, the same exception as in defpca.
    if (subtype == 16 || subtype == 17) continue;
    if (solres(&element, status) == 1) return finish(*status, 5);
    ++*count;
    mbushp(&no, &element);
  }
  return finish(0, 0);
}

// The subtype of a type-232 element is the type it is to become. Any other type is refused with 27
// before anything is changed.
int32_t solres(const int32_t* element, int32_t* status) {
  *status = 0;
  int32_t type = 0, subtype = 0;
  lectyp(element, &type, &subtype);
  if (type != 232) return kov::fail(status, 27, 27 + 1000, kSolres);
  if (!kov::is_true(lelacc(element))) {
    const int32_t mark = 255;
    if (modhea(&mark, element, status) == 1) return kov::fail(status, *status, *status + 2000, kSolres);
  }
  modtyp(element, &subtype);
  int32_t kept = 0, address = 0, length = 0;
  const int32_t real_kind = 204, flag = 0;
  // The new subtype is the first integer of the kind-204 record, or 0 without one. It must be read
  // before supdes removes the record that address points to.
  if (adres1(element, &real_kind, &address, &length) == 0) {
    kept = kov::load<int32_t>(kov::shw::record(address), 0);
    if (supdes(element, &real_kind, &flag, status) == 1) return kov::fail(status, 27, 27 + 1000, kSolres);
  }
  modtys(element, &kept);
  char text[72];
  int32_t chars = 0;
  lecide(element, &chars, text, 72);
  // A text is made only for an element that has none; an existing one is kept.
  if (chars == 0) {
    const int32_t unused = 0;
    autele(&subtype, &unused, &chars, text, 72);
    // ajoide is given the length in bits: 5 characters make 40.
    const int32_t bits = chars * 8;
    if (ajoide(element, &bits, text, status, 72) == 1) return kov::fail(status, *status, *status + 3000, kSolres);
  }
  return 0;
}

// The path record of a point path (its mode, entries and kind), and what
// the point-path definers and the history walks read of a path beside its
// stacks: its mode, and the element a path without parameters names.
#include <cstdint>
#include <vector>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovlxgutil.h"
#include "path_stacks.h"

namespace {

constexpr int32_t kPathRecord = 190, kPointPath = 36;

// The path (identifier) as an element number; 27 when none, 186 when it
// is no point path.
int32_t path_element(const int32_t* id, int32_t* element) {
  int32_t st = 0;
  if (giucnz(id, element, &st) != 0) return 27;
  int32_t type = 0, subtype = 0;
  lectyp(element, &type, &subtype);
  return type == kPointPath ? 0 : 186;
}

}  // namespace

namespace kov::lxg {

bool store_path_record(int32_t path, int32_t mode, int32_t kind, const std::vector<int32_t>& elements,
                       const std::vector<int32_t>& references) {
  const std::size_t units = 1 + elements.size() + references.size();
  std::vector<double> record(units, 0.0);
  kov::store<int16_t>(record.data(), 0, static_cast<int16_t>(mode));
  kov::store<int16_t>(record.data(), 2, static_cast<int16_t>(units - 1));
  kov::store<int32_t>(record.data(), 4, kind);
  std::size_t u = 1;
  for (int32_t e : elements) {
    kov::store<int16_t>(record.data(), 8 * u, 1);
    kov::store<int32_t>(record.data(), 8 * u++ + 4, e);
  }
  for (int32_t w : references) {
    kov::store<int16_t>(record.data(), 8 * u, 2);
    kov::store<int32_t>(record.data(), 8 * u++ + 4, w);
  }
  const int32_t length = static_cast<int32_t>(units), flag = 0;
  int32_t address = 0, st = 0;
  return moddes(&path, &kPathRecord, &length, record.data(), &flag, &address, &st) == 0 && st == 0;
}

bool read_path_record(int32_t path, int32_t* mode, int32_t* references) {
  int32_t address = 0, length = 0;
  if (adres1(&path, &kPathRecord, &address, &length) != 0 || length < 1) return false;
  const double* r = kov::shw::record(address);
  *mode = kov::load<int16_t>(r, 0);
  int32_t n = 0;
  for (int32_t u = 2; u <= length; ++u) n += kov::load<int16_t>(r + (u - 1), 0) == 2 ? 1 : 0;
  *references = n;
  return true;
}

}  // namespace kov::lxg

int32_t lecpt2(const int32_t* path, int32_t* mode, int32_t* status) {
  *status = 0;
  *mode = 0;
  int32_t e = 0, references = 0;
  if (const int32_t code = path_element(path, &e); code != 0) return kov::fail(status, code, 1, "LECPT2  ");
  kov::lxg::read_path_record(e, mode, &references);
  return 0;
}

int32_t lecpthi(const int32_t* path, int32_t* kind, int32_t* named, int32_t* status) {
  *status = 0;
  *kind = 0;
  *named = 0;
  int32_t e = 0, st = 0;
  if (const int32_t code = path_element(path, &e); code != 0) return kov::fail(status, code, 1, "LECPTHI ");
  if (lecptt(path, kind, &st) != 0) return kov::fail(status, st, 2, "LECPTHI ");
  // A path that nothing holds stands for itself.
  const int32_t cursor = 0;
  int32_t father = 0;
  if (recfin(&e, &cursor, &father) != 0 || father == 0) father = e;
  if (giurec(&father, named, &st) != 0) return kov::fail(status, 27, 3, "LECPTHI ");
  return 0;
}

// The description of an import node: every imported face gets a stable
// identifier, and the node's description record lists, per imported
// element path, the version numbers of the path and the identifiers and
// keys of its faces.
#include <cstring>
#include <vector>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovevaluation.h"
#include "kovlxsystem.h"
#include "kovpending.h"

namespace {

constexpr int32_t kDescriptionRecord = 196, kItemKind = -28, kDittNode = 20, kFirstIdentifier = 3;
constexpr int kHandle = 0, kIndex = 1, kCapacity = 2, kCount = 3, kKind = 4;
// The fields of a face item (0-based).
enum Field { kF1, kF2, kKey, kIdentifier, kPathStart, kPathLength, kGroup, kFields };

// One 8-byte unit of two 32-bit values.
double unit(int32_t first, int32_t second) {
  double u = 0.0;
  std::memcpy(reinterpret_cast<unsigned char*>(&u), &first, 4);
  std::memcpy(reinterpret_cast<unsigned char*>(&u) + 4, &second, 4);
  return u;
}

// The unit holding a 16-bit value in its first 16-bit word.
double short_unit(int32_t value) {
  double u = 0.0;
  const int16_t v = static_cast<int16_t>(value);
  std::memcpy(&u, &v, 2);
  return u;
}

int32_t failed(int32_t* status, int32_t code, int32_t step) {
  *status = code;
  const int32_t diag = code + 1000 * step;
  bftier(&diag, "SOIMCD ;", 8);
  return 0;
}

}  // namespace

int32_t soimcd(const int32_t* ignored, const int32_t* node, const int32_t* items, const int32_t* count,
               const int32_t* elements, void* out_base, int32_t* out_desc, int32_t* status) {
  (void)ignored;
  *status = 0;
  const int32_t n = *count > 0 ? *count : 0;
  out_desc[kHandle] = 0;
  out_desc[kIndex] = 1;
  out_desc[kCapacity] = n;
  out_desc[kCount] = 0;
  out_desc[kKind] = kItemKind;
  const int32_t room = n > 0 ? n : 1;
  if (altes(out_base, &out_desc[kKind], &room, &out_desc[kIndex], &out_desc[kHandle]) != 0) {
    out_desc[kHandle] = 0;
    return failed(status, 36, 1);
  }
  auto give_back = [&](int32_t code, int32_t step) {
    detes(&out_desc[kHandle]);
    out_desc[kCount] = 0;
    return failed(status, code, step);
  };
  unsigned char* out = static_cast<unsigned char*>(out_base) + 28 * static_cast<std::ptrdiff_t>(out_desc[kIndex] - 1);
  for (int32_t i = 0; i < n; ++i) {
    int32_t item[kFields];
    std::memcpy(item, items + kFields * i, sizeof item);
    item[kIdentifier] = i + kFirstIdentifier;
    std::memcpy(out + 28 * i, item, sizeof item);
  }
  out_desc[kCount] = n;

  // The description grows with its paths: a long path of a DITT node
  // takes more units than its faces.
  std::vector<double> units(2, 0.0);
  units.reserve(6 * static_cast<std::size_t>(room));
  int32_t groups = 0;
  std::size_t header = 0;
  int32_t in_group = 0, faces = 0, length = 0;
  auto write_header = [&] {
    units[header] = unit(in_group, faces);
    units[header + 1] = short_unit(length);
  };
  const int32_t* previous = nullptr;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t* item = items + kFields * i;
    if (previous != nullptr && (item[kF1] != previous[kF1] || item[kGroup] != previous[kGroup])) write_header();
    if (previous == nullptr || item[kGroup] != previous[kGroup]) {
      ++groups;
      header = units.size();
      units.push_back(0.0);
      units.push_back(0.0);
      in_group = 0;
      length = item[kPathLength];
      const int32_t start = item[kPathStart];
      if (start < 1 || length < 1) return give_back(27, 2);
      int32_t last = elements[start + length - 2], st = 0, sons = 0;
      if (solnsu(&last, &sons, &st) != 0 || st != 0) return give_back(st != 0 ? st : 27, 2);
      faces = sons - 1;
      int32_t type = 0, subtype = 0, first = elements[start - 1];
      lectyp(&first, &type, &subtype);
      std::vector<int32_t> versions;
      const int32_t listed = subtype == kDittNode ? length : 1;
      for (int32_t k = 0; k < listed; ++k) {
        int32_t pair[2] = {0, 0}, e = elements[start - 1 + k];
        inuver(&e, pair);
        versions.push_back(pair[0]);
      }
      // ceil(L/2) units, two version numbers a unit.
      for (int32_t k = 0; k < (length + 1) / 2; ++k) {
        const std::size_t a = 2 * static_cast<std::size_t>(k);
        units.push_back(unit(a < versions.size() ? versions[a] : 0, a + 1 < versions.size() ? versions[a + 1] : 0));
      }
    }
    units.push_back(unit(i + kFirstIdentifier, item[kKey]));
    ++in_group;
    previous = item;
  }
  if (previous != nullptr) write_header();
  units[0] = unit(n, n);
  units[1] = unit(groups, 1);
  const int32_t words = static_cast<int32_t>(units.size()), zero = 0;
  int32_t address = 0, st = 0;
  if (ajodes(node, &kDescriptionRecord, &words, units.data(), &zero, &address, &st) != 0 || st != 0)
    return give_back(st != 0 ? st : 186, 3);
  return 0;
}

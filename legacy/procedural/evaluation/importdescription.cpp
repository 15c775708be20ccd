// The description of an import node: every imported face gets a stable
// identifier, and the node's description record lists, per imported
// element path, the version numbers of the path and the identifiers and
// keys of its faces.
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovevaluation.h"
#include "kovlxsystem.h"
#include "kovmaths_tables.h"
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

int32_t failed(int32_t* status, int32_t code, int32_t step, const char* name = "SOIMCD ;") {
  *status = code;
  const int32_t diag = code + 1000 * step;
  bftier(&diag, name, 8);
  return 0;
}

// The path of a group of face items, from its first item: the face count
// F of the path's last element and the version units of the path (two
// version numbers a unit, ceil(L/2) units; a path that does not start at
// a DITT node lists its first version number only). 0 on success, else the
// failing status.
struct GroupPath {
  int32_t faces = 0, length = 0;
  bool ditt = false;
  std::vector<int32_t> versions;  // 2 x ceil(L/2) numbers, zero-padded
};
int32_t path_of(const int32_t* item, const int32_t* elements, GroupPath* g) {
  g->length = item[kPathLength];
  const int32_t start = item[kPathStart];
  if (start < 1 || g->length < 1) return 27;
  int32_t last = elements[start + g->length - 2], st = 0, sons = 0;
  if (solnsu(&last, &sons, &st) != 0 || st != 0) return st != 0 ? st : 27;
  g->faces = sons - 1;
  int32_t type = 0, subtype = 0, first = elements[start - 1];
  lectyp(&first, &type, &subtype);
  g->ditt = subtype == kDittNode;
  const int32_t listed = g->ditt ? g->length : 1;
  g->versions.assign(2 * static_cast<std::size_t>((g->length + 1) / 2), 0);
  for (int32_t k = 0; k < listed; ++k) {
    int32_t pair[2] = {0, 0}, e = elements[start - 1 + k];
    inuver(&e, pair);
    g->versions[static_cast<std::size_t>(k)] = pair[0];
  }
  return 0;
}
void push_versions(std::vector<double>* units, const std::vector<int32_t>& versions) {
  for (std::size_t k = 0; k + 1 < versions.size(); k += 2) units->push_back(unit(versions[k], versions[k + 1]));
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
      GroupPath path;
      if (const int32_t code = path_of(item, elements, &path); code != 0) return give_back(code, 2);
      length = path.length;
      faces = path.faces;
      push_versions(&units, path.versions);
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

namespace {

// A group of a stored description: where it starts (0-based unit), its
// face count F, path length L, version numbers and (identifier, key) face
// units, and the units it takes.
struct StoredGroup {
  std::size_t start = 0, units = 0;
  int32_t faces = 0, length = 0;
  std::vector<int32_t> versions;
  std::vector<std::array<int32_t, 2>> face_units;
  bool carried = false;
};

int32_t int_of(const std::vector<double>& units, std::size_t u, int h) {
  int32_t v = 0;
  std::memcpy(&v, reinterpret_cast<const unsigned char*>(&units[u]) + 4 * (h - 1), 4);
  return v;
}
int32_t short_of(const std::vector<double>& units, std::size_t u) {
  int16_t v = 0;
  std::memcpy(&v, &units[u], 2);
  return v;
}

// The groups of a stored description; false when one leaves the record.
bool stored_groups(const std::vector<double>& units, std::vector<StoredGroup>* out) {
  const int32_t count = int_of(units, 1, 1);
  std::size_t u = 2;
  for (int32_t g = 0; g < count; ++g) {
    if (u + 2 > units.size()) return false;
    StoredGroup s;
    s.start = u;
    const int32_t n = int_of(units, u, 1);
    s.faces = int_of(units, u, 2);
    s.length = short_of(units, u + 1);
    if (n < 0 || s.length < 0) return false;
    const std::size_t version_units = static_cast<std::size_t>((s.length + 1) / 2);
    s.units = 2 + version_units + static_cast<std::size_t>(n);
    if (u + s.units > units.size()) return false;
    for (std::size_t k = 0; k < version_units; ++k) {
      s.versions.push_back(int_of(units, u + 2 + k, 1));
      s.versions.push_back(int_of(units, u + 2 + k, 2));
    }
    for (int32_t k = 0; k < n; ++k) {
      const std::size_t f = u + 2 + version_units + static_cast<std::size_t>(k);
      s.face_units.push_back({int_of(units, f, 1), int_of(units, f, 2)});
    }
    out->push_back(std::move(s));
    u += out->back().units;
  }
  return true;
}

}  // namespace

int32_t soimud(const int32_t* ignored, const int32_t* node, const int32_t* items, const int32_t* count,
               const int32_t* elements, void* out_base, int32_t* out_desc, int32_t* status) {
  (void)ignored;
  constexpr const char* kName = "SOIMUD ;";
  *status = 0;
  out_desc[kHandle] = 0;
  out_desc[kIndex] = 1;
  out_desc[kCapacity] = 0;
  out_desc[kCount] = 0;
  out_desc[kKind] = kItemKind;
  const int32_t n = *count > 0 ? *count : 0;
  int32_t address = 0, length = 0;
  if (adres1(node, &kDescriptionRecord, &address, &length) != 0) return failed(status, 27, 7, kName);
  const double* record = kov::shw::record(address);
  const std::vector<double> stored(record, record + (length > 0 ? length : 0));
  if (stored.size() < 2 || int_of(stored, 1, 2) < 1) return failed(status, 41, 9, kName);
  std::vector<StoredGroup> old;
  if (!stored_groups(stored, &old)) return failed(status, 41, 9, kName);
  // New identifiers start above every identifier given so far.
  int32_t next_id = kFirstIdentifier;
  for (const StoredGroup& g : old)
    for (const auto& f : g.face_units) next_id = std::max(next_id, f[0] + 1);

  using Item = std::array<int32_t, kFields>;
  std::vector<Item> out;
  std::vector<double> units(2, 0.0);
  int32_t total = 0, groups = 0;
  for (int32_t b = 0; b < n;) {
    const int32_t* head = items + kFields * b;
    int32_t e = b + 1;
    while (e < n && items[kFields * e + kGroup] == head[kGroup]) ++e;
    GroupPath path;
    if (const int32_t code = path_of(head, elements, &path); code != 0) return failed(status, code, 8, kName);
    // The first stored group of the same path not carried forward yet.
    StoredGroup* match = nullptr;
    for (StoredGroup& g : old) {
      if (g.carried || g.versions.empty() || g.versions[0] != path.versions[0]) continue;
      if (path.ditt && (g.length != path.length || g.versions != path.versions)) continue;
      match = &g;
      break;
    }
    const std::size_t header = units.size();
    units.push_back(0.0);
    units.push_back(short_unit(path.length));
    push_versions(&units, path.versions);
    int32_t added = 0;
    if (match == nullptr) {
      for (int32_t i = b; i < e; ++i) {
        Item item;
        std::memcpy(item.data(), items + kFields * i, sizeof item);
        item[kIdentifier] = next_id++;
        units.push_back(unit(item[kIdentifier], item[kKey]));
        out.push_back(item);
        ++added;
      }
    } else {
      match->carried = true;
      std::vector<Item> merged;
      for (int32_t i = b; i < e; ++i) {
        Item item;
        std::memcpy(item.data(), items + kFields * i, sizeof item);
        item[kIdentifier] = 0;
        merged.push_back(item);
      }
      // The stored faces come back with the f1 of the item after the group
      // (the group's last item for the last group).
      const int32_t f1 = items[kFields * (e < n ? e : e - 1) + kF1];
      for (const auto& f : match->face_units) merged.push_back(Item{f1, 0, f[1], f[0], 0, 0, 0});
      int32_t rows = static_cast<int32_t>(merged.size());
      const int32_t fields = kFields, keys = 2, columns[2] = {kKey + 1, kIdentifier + 1};
      multir(merged[0].data(), &rows, &fields, &keys, columns);
      // A face found again takes the stored identifier of its key.
      for (std::size_t r = merged.size() - 1; r-- > 0;)
        if (merged[r][kKey] == merged[r + 1][kKey]) merged[r][kIdentifier] = merged[r + 1][kIdentifier];
      std::vector<Item> kept(merged.size());
      int32_t nk = 0, st = 0;
      const int32_t key = kKey + 1;
      if (tassi4(merged[0].data(), &fields, &rows, &key, kept[0].data(), &nk, &st) != 0 || st != 0)
        return failed(status, st != 0 ? st : 27, 4, kName);
      for (int32_t k = 0; k < nk; ++k) {
        Item& item = kept[static_cast<std::size_t>(k)];
        if (item[kIdentifier] == 0) item[kIdentifier] = next_id++;
        units.push_back(unit(item[kIdentifier], item[kKey]));
        out.push_back(item);
        ++added;
      }
    }
    units[header] = unit(added, path.faces);
    total += added;
    ++groups;
    b = e;
  }
  const int32_t from_evaluation = total;
  // The stored groups not found again stay whole, their faces reserved.
  for (const StoredGroup& g : old) {
    if (g.carried) continue;
    units.insert(units.end(), stored.begin() + static_cast<std::ptrdiff_t>(g.start),
                 stored.begin() + static_cast<std::ptrdiff_t>(g.start + g.units));
    total += static_cast<int32_t>(g.face_units.size());
    ++groups;
  }
  units[0] = unit(total, from_evaluation);
  units[1] = unit(groups, 1);

  const int32_t size = static_cast<int32_t>(out.size()), room = size > 0 ? size : 1;
  if (altes(out_base, &out_desc[kKind], &room, &out_desc[kIndex], &out_desc[kHandle]) != 0) {
    out_desc[kHandle] = 0;
    out_desc[kIndex] = 1;
    return failed(status, 36, 1, kName);
  }
  unsigned char* table = static_cast<unsigned char*>(out_base) + 28 * static_cast<std::ptrdiff_t>(out_desc[kIndex] - 1);
  for (int32_t i = 0; i < size; ++i) std::memcpy(table + 28 * i, out[static_cast<std::size_t>(i)].data(), 28);
  out_desc[kCapacity] = room;
  out_desc[kCount] = size;
  const int32_t words = static_cast<int32_t>(units.size()), zero = 0;
  int32_t st = 0;
  if (moddes(node, &kDescriptionRecord, &words, units.data(), &zero, &address, &st) != 0 || st != 0) {
    detes(&out_desc[kHandle]);
    out_desc[kCount] = 0;
    out_desc[kCapacity] = 0;
    return failed(status, st != 0 ? st : 186, 5, kName);
  }
  return 0;
}

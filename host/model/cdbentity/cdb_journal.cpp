// Changes kept while a topological journal is open. Every element reached
// through the table (find, make, erase) is kept as it stood when the
// journal opened or was last committed, the first time it is reached, so
// that a drop puts back every element, son link, chain, relation and
// record as they stood then while the elements nobody reached are left as
// they are. The work is that of the change, not of the table. Outside a
// journal nothing is kept and nothing changes.
#include <cstring>
#include <memory>
#include <new>
#include <unordered_map>
#include <vector>

#include "cdb_internal.h"
#include "kov/lxsyscomd.h"
#include "kovlxsystem.h"

namespace kov::cdb {

namespace {

// One element as it stood: absent (made since), or its copy with the words
// of its records one after the other in the order of its records (each
// record's length in the copy) and its own word.
struct Kept {
  bool existed = false;
  Element element;
  std::vector<double> words;
  double unit = 0.0;
};

struct Saved {
  // By element number, as the element stood at the last opening or commit.
  using KeptMap = std::unordered_map<int32_t, Kept>;
  KeptMap kept;
  // Entries of `kept` taken out when it was emptied, with the storage of
  // their copies, for the next elements kept to fill again.
  std::vector<KeptMap::node_type> spare_entries;
  // Every number kept since the journal opened, in the order first
  // reached: a commit keeps them again as they stand then, so that words a
  // caller writes through an address it took before the commit are put
  // back by a later drop.
  std::vector<int32_t> watched;
  std::vector<unsigned char> declared;
  bool busy = false;  // the journal itself is working on the table
};

std::unique_ptr<Saved>& saved() {
  static std::unique_ptr<Saved> s;
  return s;
}

// A closed journal's record, emptied, for the next opening to take again
// with its storage.
std::unique_ptr<Saved>& spare() {
  static std::unique_ptr<Saved> s;
  return s;
}

// The declared blocks' words as they stand: the part of decldm any block
// has taken.
void keep_declared(Saved& s) {
  s.declared.assign(decldm, decldm + 8 * static_cast<std::ptrdiff_t>(declared_top()));
}

// Empties `kept`, keeping its entries for slot().
// When no room can be had for them, they are simply let go.
void empty_kept(Saved& s) {
  try {
    s.spare_entries.reserve(s.spare_entries.size() + s.kept.size());
  } catch (const std::bad_alloc&) {
    s.kept.clear();
    return;
  }
  while (!s.kept.empty()) s.spare_entries.push_back(s.kept.extract(s.kept.begin()));
}

// The entry of `number` in `kept`, made (absent) when it has none; `fresh`
// says it was made.
Kept& slot(Saved& s, int32_t number, bool* fresh) {
  auto it = s.kept.find(number);
  *fresh = it == s.kept.end();
  if (!*fresh) return it->second;
  if (s.spare_entries.empty()) return s.kept.try_emplace(number).first->second;
  Saved::KeptMap::node_type entry = std::move(s.spare_entries.back());
  s.spare_entries.pop_back();
  entry.key() = number;
  Kept& k = s.kept.insert(std::move(entry)).position->second;
  k.existed = false;
  k.words.clear();
  k.unit = 0.0;
  return k;
}

// The copy is marked as standing only once it is whole: a copy that runs
// out of memory is left as an absent element, as a new entry is.
void copy_into(Kept& k, const Element& e) {
  k.existed = false;
  k.element = e;
  k.words.clear();
  for (const Record& r : e.records) {
    const double* w = record_words(r);
    if (r.length > 0) k.words.insert(k.words.end(), w, w + r.length);
  }
  k.unit = e.unit.handle != 0 ? *record_words(e.unit) : 0.0;
  k.existed = true;
}

// Keeps the element of `number` as it stands now (absent when there is
// none).
void keep_now(Saved& s, int32_t number) {
  bool fresh = false;
  Kept& k = slot(s, number, &fresh);
  auto it = table().find(number);
  if (it != table().end()) copy_into(k, it->second);
  else k.existed = false;
}

}  // namespace

bool journal_open() { return saved() != nullptr; }

void journal_keep(Element& e) {
  Saved* s = saved().get();
  if (!s || s->busy) return;
  bool fresh = false;
  Kept& k = slot(*s, e.number, &fresh);
  if (fresh) {
    copy_into(k, e);
    s->watched.push_back(e.number);
  }
}

void journal_made(int32_t number) {
  Saved* s = saved().get();
  if (!s || s->busy) return;
  bool fresh = false;
  slot(*s, number, &fresh);
  if (fresh) s->watched.push_back(number);
}

void journal_begin() {
  std::unique_ptr<Saved> s = spare() ? std::move(spare()) : std::make_unique<Saved>();
  keep_declared(*s);
  saved() = std::move(s);
}

void journal_commit() {
  Saved* s = saved().get();
  if (!s) return;
  empty_kept(*s);
  // Numbers are never reused: one that is gone stays gone and needs no
  // keeping any more.
  std::vector<int32_t> still;
  still.reserve(s->watched.size());
  for (int32_t n : s->watched) {
    if (table().count(n) == 0) continue;
    keep_now(*s, n);
    still.push_back(n);
  }
  s->watched = std::move(still);
  keep_declared(*s);
}

bool journal_drop() {
  Saved* s = saved().get();
  if (!s) return false;
  s->busy = true;
  // Give back the storage of each kept element as it is now, then put its
  // copy in place with storage of its own. Numbers and identifiers handed
  // out since the copy stay spent.
  for (auto& [n, k] : s->kept) {
    auto it = table().find(n);
    if (it == table().end()) continue;
    for (Record& r : it->second.records) detes(&r.handle);
    if (it->second.unit.handle != 0) detes(&it->second.unit.handle);
    table().erase(it);
  }
  bool ok = true;
  for (auto& [n, k] : s->kept) {
    if (!k.existed) continue;
    Element& e = table().emplace(n, k.element).first->second;
    std::size_t from = 0;
    for (std::size_t i = 0; i < e.records.size(); ++i) {
      Record& r = e.records[i];
      int32_t type = 3, length = r.length, index = 0, handle = 0;
      const double* words = k.words.data() + from;
      if (r.length > 0) from += static_cast<std::size_t>(r.length);
      if (altes(data, &type, &length, &index, &handle) != 0) {
        ok = false;
        r.handle = 0;
        continue;
      }
      r.index = index;
      r.handle = handle;
      if (r.length > 0) std::memcpy(record_words(r), words, 8u * static_cast<std::size_t>(r.length));
    }
    if (e.unit.handle != 0) {
      e.unit.handle = 0;
      if (take_unit(e)) *record_words(e.unit) = k.unit;
    }
  }
  renumber_identifiers();
  if (!s->declared.empty()) std::memcpy(decldm, s->declared.data(), s->declared.size());
  s->busy = false;
  return ok;
}

void journal_end() {
  std::unique_ptr<Saved>& s = saved();
  if (!s) return;
  empty_kept(*s);
  s->watched.clear();
  s->declared.clear();
  s->busy = false;
  spare() = std::move(s);
}

}  // namespace kov::cdb

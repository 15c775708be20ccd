// Changes kept while a topological journal is open: a copy of the element
// table taken when the journal opens and at each commit, so that a drop
// puts back every element, son link, chain, relation and record as they
// stood then. Outside a journal nothing is kept and nothing changes.
#include <cstring>
#include <memory>
#include <vector>

#include "cdb_internal.h"
#include "kov/lxsyscomd.h"
#include "kovlxsystem.h"

namespace kov::cdb {

namespace {

struct Saved {
  Table elements;
  // Words of every record, and of every element's own word, by element
  // number in the order of its records.
  std::map<int32_t, std::vector<std::vector<double>>> words;
  std::map<int32_t, double> units;
  std::vector<unsigned char> declared;
};

std::unique_ptr<Saved>& saved() {
  static std::unique_ptr<Saved> s;
  return s;
}

void take_copy() {
  auto s = std::make_unique<Saved>();
  s->elements = table();
  for (const auto& [n, e] : table()) {
    auto& list = s->words[n];
    for (const Record& r : e.records) {
      const double* w = record_words(r);
      list.emplace_back(w, w + r.length);
    }
    if (e.unit.handle != 0) s->units[n] = *record_words(e.unit);
  }
  s->declared.assign(decldm, decldm + kov::comd::kDecldmBytes);
  saved() = std::move(s);
}

}  // namespace

bool journal_open() { return saved() != nullptr; }

void journal_begin() { take_copy(); }

void journal_commit() {
  if (journal_open()) take_copy();
}

bool journal_drop() {
  Saved* s = saved().get();
  if (!s) return false;
  // Give back the storage of what is there now, then put the copy in place
  // with storage of its own. Numbers and identifiers handed out since the
  // copy stay spent.
  for (auto& [n, e] : table()) {
    for (Record& r : e.records) detes(&r.handle);
    if (e.unit.handle != 0) detes(&e.unit.handle);
  }
  table() = s->elements;
  bool ok = true;
  for (auto& [n, e] : table()) {
    const auto& list = s->words[n];
    for (std::size_t i = 0; i < e.records.size(); ++i) {
      Record& r = e.records[i];
      int32_t type = 3, length = r.length, index = 0, handle = 0;
      if (altes(data, &type, &length, &index, &handle) != 0) {
        ok = false;
        r.handle = 0;
        continue;
      }
      r.index = index;
      r.handle = handle;
      if (r.length > 0) std::memcpy(record_words(r), list[i].data(), 8u * static_cast<std::size_t>(r.length));
    }
    if (e.unit.handle != 0) {
      e.unit.handle = 0;
      if (take_unit(e)) *record_words(e.unit) = s->units[n];
    }
  }
  renumber_identifiers();
  std::memcpy(decldm, s->declared.data(), s->declared.size());
  return ok;
}

void journal_end() { saved().reset(); }

}  // namespace kov::cdb

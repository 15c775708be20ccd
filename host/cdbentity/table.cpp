// The element table: numbering, identifiers, records in work tables against
// `data`, son links and erasure.
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "internal.h"
#include "kov/lxsyscomd.h"
#include "kovlxsystem.h"

namespace kov::cdb {

namespace {

// Keeps the elements in one process-wide table keyed by number, beside a map from identifiers to
// numbers that still remembers erased elements until reset. An element's records hold no words
// themselves: altes and detes manage the work tables, and a record reaches its words by index from
// `data`. Links are stored at both ends, sons on the father and fathers on the son, so link,
// unlink and erase change both sides together. Chains are mirrored the same way between head and
// members.
struct State {
  Table elements;
  std::unordered_map<int32_t, int32_t> numbers;  // identifier -> number (0: gone)
  std::map<std::string, bool> switches;
  Context answers;
  int32_t next_number = 1;
  int32_t next_identifier = kFirstIdentifier;
};

State& state() {
  static State s;
  return s;
}

// Only trailing blanks go: "AB  " gives "AB", and a name made of blanks alone gives an empty
// string.
std::string trimmed(const std::string& s) {
  std::size_t n = s.find_last_not_of(' ');
  return n == std::string::npos ? std::string() : s.substr(0, n + 1);
}

}  // namespace

Table& table() { return state().elements; }
Context& context() { return state().answers; }

Element* find(int32_t number) {
  auto it = state().elements.find(number);
  return it == state().elements.end() ? nullptr : &it->second;
}

Element* defined(int32_t number) {
  Element* e = find(number);
  return e && e->defined ? e : nullptr;
}

// Answers 0 both for an identifier never issued and for an erased element; issued() tells the two
// apart.
int32_t number_of(int32_t identifier) {
  auto it = state().numbers.find(identifier);
  return it == state().numbers.end() ? 0 : it->second;
}

bool issued(int32_t identifier) { return state().numbers.count(identifier) != 0; }

Element* make(bool temporary) {
  State& s = state();
  // Numbers of erased elements are not handed out again, so the limit counts the elements made
  // since the last reset, not those still present.
  if (s.next_number > kMaxElements) return nullptr;
  Element e;
  e.number = s.next_number++;
  e.identifier = s.next_identifier++;
  e.temporary = temporary;
  std::memset(e.name, ' ', sizeof e.name);
  s.numbers[e.identifier] = e.number;
  return &s.elements.emplace(e.number, std::move(e)).first->second;
}

Record* record_of(Element& e, int32_t kind) {
  for (Record& r : e.records)
    if (r.kind == kind) return &r;
  return nullptr;
}

// Indexes count from 1, so index 1 is data[0]. Take the pointer afresh after put_record, which can
// change the index.
double* record_words(const Record& r) { return data + (r.index - 1); }

bool address_of(const Record& r, int32_t* address) {
  // Subtracted in 64 bits so that the range test sees the true result: index 2147483647 with an
  // offset of -1 gives 2147483648, which is refused instead of wrapping.
  const int64_t a = static_cast<int64_t>(r.index) - decale[8];
  if (a < INT32_MIN || a > INT32_MAX) return false;
  *address = static_cast<int32_t>(a);
  return true;
}

bool put_record(Element& e, int32_t kind, int32_t length, const void* words) {
  if (length < 0) return false;
  Record* old = record_of(e, kind);
  Record r = old ? *old : Record{kind, 0, 0, 0};
  int32_t type = 3, index = 0, handle = r.handle;
  // altes works on local copies, so a refusal here leaves the stored record as it was. A new
  // record goes in with handle 0, an existing one with its own handle.
  if (altes(data, &type, &length, &index, &handle) != 0) return false;
  r.length = length;
  r.index = index;
  r.handle = handle;
  int32_t address = 0;
  if (!address_of(r, &address)) {
    if (!old) detes(&handle);
    return false;
  }
  // Lengths count words of 8 bytes, so 3 words copy 24 bytes. At length 0 `words` is not read and
  // may be null.
  if (length > 0) std::memmove(record_words(r), words, 8u * static_cast<std::size_t>(length));
  if (old)
    *old = r;
  else
    e.records.push_back(r);
  return true;
}

void drop_record(Element& e, int32_t kind) {
  for (std::size_t i = 0; i < e.records.size(); ++i) {
    if (e.records[i].kind != kind) continue;
    detes(&e.records[i].handle);
    e.records.erase(e.records.begin() + static_cast<std::ptrdiff_t>(i));
    return;
  }
}

void link(Element& father, int32_t son, int32_t code, bool skip) {
  father.sons.push_back(Link{son, code, skip});
  // A son that is not in the table still gets its link, but no entry back to the father.
  if (Element* s = find(son)) s->fathers.push_back(father.number);
}

void unlink(Element& father, std::size_t i) {
  // Copied first, because the erase below destroys the link it is read from.
  const int32_t son = father.sons[i].son;
  father.sons.erase(father.sons.begin() + static_cast<std::ptrdiff_t>(i));
  if (Element* s = find(son)) {
    // Removes one entry only: a son linked twice lists its father twice, and the remaining link
    // still needs the other entry.
    auto it = std::find(s->fathers.begin(), s->fathers.end(), father.number);
    if (it != s->fathers.end()) s->fathers.erase(it);
  }
}

void erase(int32_t number) {
  Element* e = find(number);
  if (!e) return;
  while (!e->sons.empty()) unlink(*e, e->sons.size() - 1);
  // Fathers lose every link to it.
  std::vector<int32_t> fathers = e->fathers;
  // The loop runs over a copy because unlink edits e->fathers. Duplicates are dropped since one
  // visit removes all of a father's links to this element.
  std::sort(fathers.begin(), fathers.end());
  fathers.erase(std::unique(fathers.begin(), fathers.end()), fathers.end());
  for (int32_t f : fathers) {
    if (Element* fe = find(f)) {
      // Counting down keeps the indexes still to be visited valid after a removal.
      for (std::size_t i = fe->sons.size(); i-- > 0;)
        if (fe->sons[i].son == number) unlink(*fe, i);
    }
  }
  // Chains it heads, and its place on other chains.
  for (auto& [code, members] : e->chains)
    for (int32_t m : members)
      if (Element* me = find(m)) me->on.erase(code);
  for (auto& [code, head] : e->on) {
    if (Element* he = find(head)) {
      auto& list = he->chains[code];
      list.erase(std::remove(list.begin(), list.end(), number), list.end());
    }
  }
  for (Record& r : e->records) detes(&r.handle);
  // Zero instead of removal keeps the identifier issued. It must precede the next line, after
  // which `e` no longer points to an element.
  state().numbers[e->identifier] = 0;
  state().elements.erase(number);
}

void reset() {
  State& s = state();
  std::vector<int32_t> numbers;
  // The numbers are gathered first because erase changes the table being walked. Going through
  // erase also hands each record's handle to detes.
  for (auto& [n, e] : s.elements) numbers.push_back(n);
  for (int32_t n : numbers) erase(n);
  s.numbers.clear();
  s.switches.clear();
  s.answers = Context{};
  s.next_number = 1;
  s.next_identifier = kFirstIdentifier;
}

void set_switch(const std::string& name, bool value) { state().switches[trimmed(name)] = value; }

bool read_switch(const std::string& name) {
  auto it = state().switches.find(trimmed(name));
  // A switch that was never set reads as false, and reading does not create it.
  return it != state().switches.end() && it->second;
}

}  // namespace kov::cdb

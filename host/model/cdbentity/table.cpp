// The element table: numbering, identifiers, records in work tables against
// `data`, son links and erasure.
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "cdb_internal.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovlxsystem.h"

namespace kov::cdb {

namespace {

// The whole state behind the functions of this namespace, one instance reached through state().
// Pointers in `index` point into `elements`, so an element may leave the table only together with
// its index slot, or while `indexed` is false.
struct State {
  Table elements;
  // The elements by number (null: none), while `indexed`: whoever is given
  // the table itself may add or erase elements, so that handing it out
  // drops the index, and the next lookup builds it again.
  std::vector<Element*> index;
  bool indexed = false;
  std::unordered_map<int32_t, int32_t> numbers;  // identifier -> number (0: gone)
  std::map<std::string, bool> switches;
  Context answers;
  std::map<int32_t, int32_t> tolerance_sets;  // number -> offset in toler
  std::vector<Message> messages;
  int32_t next_number = 1;
  int32_t next_identifier = kFirstIdentifier;
  int32_t next_serial = 1;
};

// Built on the first call, so other static objects may use the table during their own
// construction.
State& state() {
  static State s;
  return s;
}

// Cuts trailing blanks so that a padded and a plain switch name meet at one key: "AB  " and "AB"
// are the same. A name of blanks becomes empty.
std::string trimmed(const std::string& s) {
  std::size_t n = s.find_last_not_of(' ');
  return n == std::string::npos ? std::string() : s.substr(0, n + 1);
}

}  // namespace

// Every call drops the index, even when the caller only reads, and the next lookup then walks the
// whole table to rebuild it.
Table& table() {
  State& s = state();
  s.indexed = false;
  return s.elements;
}
Context& context() { return state().answers; }

namespace {

// Null for a negative number, one past the end or a gap in the numbering.
Element* indexed(int32_t number) {
  State& s = state();
  if (!s.indexed) {
    // One slot per number up to the highest in the table, gaps included: elements 1, 2 and 5 give
    // six slots, with 0, 3 and 4 null.
    s.index.assign(s.elements.empty() ? 0 : static_cast<std::size_t>(s.elements.rbegin()->first) + 1, nullptr);
    for (auto& [n, e] : s.elements)
      if (n >= 0) s.index[static_cast<std::size_t>(n)] = &e;
    s.indexed = true;
  }
  if (number < 0 || static_cast<std::size_t>(number) >= s.index.size()) return nullptr;
  return s.index[static_cast<std::size_t>(number)];
}

// Keeps a valid index in step with one addition or removal and so spares a rebuild. While the
// index is dropped there is nothing to do, since the next lookup reads the table itself.
void index_put(int32_t number, Element* e) {
  State& s = state();
  if (!s.indexed || number < 0) return;
  if (static_cast<std::size_t>(number) >= s.index.size()) {
    if (e == nullptr) return;
    s.index.resize(static_cast<std::size_t>(number) + 1, nullptr);
  }
  s.index[static_cast<std::size_t>(number)] = e;
}

}  // namespace

// Access for writing: while a journal is open the element is handed to it before the caller can
// change anything. Code that only reads takes look(), which leaves the journal alone.
Element* find(int32_t number) {
  Element* e = indexed(number);
  if (e != nullptr && journal_open()) journal_keep(*e);
  return e;
}

Element* defined(int32_t number) {
  Element* e = find(number);
  return e && e->defined ? e : nullptr;
}

const Element* look(int32_t number) { return indexed(number); }

const Element* look_defined(int32_t number) {
  const Element* e = look(number);
  return e && e->defined ? e : nullptr;
}

// 0 both for an identifier that was never given out and for one whose element was erased; issued()
// tells the two apart.
int32_t number_of(int32_t identifier) {
  auto it = state().numbers.find(identifier);
  return it == state().numbers.end() ? 0 : it->second;
}

// True for erased elements too, because erase() keeps the entry and sets its number to 0. Only
// reset() empties the map.
bool issued(int32_t identifier) { return state().numbers.count(identifier) != 0; }

// Numbers and identifiers only rise and erase() gives none back, so kMaxElements limits the
// elements made since the last reset(), not those alive now.
Element* make(bool temporary) {
  State& s = state();
  if (s.next_number > kMaxElements) return nullptr;
  Element e;
  e.number = s.next_number++;
  e.identifier = s.next_identifier++;
  e.temporary = temporary;
  std::memset(e.name, ' ', sizeof e.name);
  s.numbers[e.identifier] = e.number;
  if (journal_open()) journal_made(e.number);
  const int32_t number = e.number;
  Element* made = &s.elements.emplace(number, std::move(e)).first->second;
  index_put(number, made);
  return made;
}

// The pointer goes into the element's vector and is void once a record is added or dropped.
Record* record_of(Element& e, int32_t kind) {
  for (Record& r : e.records)
    if (r.kind == kind) return &r;
  return nullptr;
}

// Worked out from the stored index on each call, so a pointer from here must not be kept across
// put_record(), which may store a new index.
double* record_words(const Record& r) { return kov::legacy_elem(data, r.index); }

bool address_of(const Record& r, int32_t* address) {
  // Subtracted in 64 bits so that the difference cannot wrap before the test for 32 bits: index
  // 2000000000 with offset -2000000000 gives 4000000000 and is refused.
  const int64_t a = static_cast<int64_t>(r.index) - kov::shw::records_offset();
  if (a < INT32_MIN || a > INT32_MAX) return false;
  *address = static_cast<int32_t>(a);
  return true;
}

// Creates the record of that kind or replaces its words. An existing record passes its own handle
// to altes, a new one passes 0.
bool put_record(Element& e, int32_t kind, int32_t length, const void* words) {
  if (length < 0) return false;
  Record* old = record_of(e, kind);
  Record r = old ? *old : Record{kind, 0, 0, 0};
  int32_t type = 3, index = 0, handle = r.handle;
  if (altes(data, &type, &length, &index, &handle) != 0) return false;
  r.length = length;
  r.index = index;
  r.handle = handle;
  int32_t address = 0;
  if (!address_of(r, &address)) {
    // A table taken just now belongs to no record yet and is given back; an existing one stays
    // with the element's record.
    if (!old) detes(&handle);
    return false;
  }
  // The length counts words of 8 bytes, so 3 words move 24 bytes. With length 0 `words` is not
  // read and may be null.
  if (length > 0) std::memmove(record_words(r), words, 8u * static_cast<std::size_t>(length));
  if (old)
    *old = r;
  else
    e.records.push_back(r);
  return true;
}

// The work table is released before the entry goes, as the entry holds its handle. Nothing happens
// when the element has no record of that kind.
void drop_record(Element& e, int32_t kind) {
  for (std::size_t i = 0; i < e.records.size(); ++i) {
    if (e.records[i].kind != kind) continue;
    detes(&e.records[i].handle);
    e.records.erase(e.records.begin() + static_cast<std::ptrdiff_t>(i));
    return;
  }
}

// The son notes its father once per link, so two links from father 7 leave 7 twice in its list.
// unlink() relies on this and removes one entry for one link.
void link(Element& father, int32_t son, int32_t code, bool skip) {
  father.sons.push_back(Link{son, code, skip});
  if (Element* s = find(son)) s->fathers.push_back(father.number);
}

void unlink(Element& father, std::size_t i) {
  // Copied before the link is erased, since it is needed to find the other side.
  const int32_t son = father.sons[i].son;
  father.sons.erase(father.sons.begin() + static_cast<std::ptrdiff_t>(i));
  if (Element* s = find(son)) {
    auto it = std::find(s->fathers.begin(), s->fathers.end(), father.number);
    if (it != s->fathers.end()) s->fathers.erase(it);
  }
}

// Undoes every relation while the element can still be found, then frees its work tables, and
// takes it out of the table last.
void erase(int32_t number) {
  Element* e = find(number);
  if (!e) return;
  while (!e->sons.empty()) unlink(*e, e->sons.size() - 1);
  // Fathers lose every link to it.
  std::vector<int32_t> fathers = e->fathers;
  // Works on a copy because unlink() shortens the element's own list during the loop. Repeats go,
  // as one visit removes all links of that father.
  std::sort(fathers.begin(), fathers.end());
  fathers.erase(std::unique(fathers.begin(), fathers.end()), fathers.end());
  for (int32_t f : fathers) {
    if (Element* fe = find(f)) {
      // Runs from the back so that removing a link does not shift those still to be tested.
      for (std::size_t i = fe->sons.size(); i-- > 0;)
        if (fe->sons[i].son == number) unlink(*fe, i);
    }
  }
  // Chains it heads, and its place on other chains.
  for (auto& [code, members] : e->chains)
    for (int32_t m : members)
      if (Element* me = find(m)) me->on.erase(code);
  // The element stays in the list of each chain's head until it is taken out here, which would
  // leave the head naming a number that is gone.
  for (auto& [code, head] : e->on) {
    if (Element* he = find(head)) {
      auto& list = he->chains[code];
      list.erase(std::remove(list.begin(), list.end(), number), list.end());
    }
  }
  // Relations: words of others that name it, its own words, its set.
  if (e->named > 0)
    for (auto& [n, other] : state().elements)
      for (int32_t* w : {&other.support, &other.synonym, &other.referenced})
        if (*w == number) {
          // This element is reached by walking the table and not through find(), so the journal
          // has to be told here, before the word changes.
          journal_keep(other);
          *w = 0;
        }
  // Cleared through point_word() so that the `named` count of each target goes down.
  for (int32_t* w : {&e->support, &e->synonym, &e->referenced}) point_word(*w, 0);
  join_set(number, 0);
  // Members outlive their set and are left without one. Calling join_set() here would shorten the
  // list being walked.
  for (int32_t m : e->members)
    if (Element* me = find(m)) me->owner = 0;
  for (Record& r : e->records) detes(&r.handle);
  if (e->unit.handle != 0) detes(&e->unit.handle);
  // The identifier stays known with number 0. This must precede the next line, after which `e`
  // points to nothing.
  state().numbers[e->identifier] = 0;
  state().elements.erase(number);
  index_put(number, nullptr);
}

// Rebuilds the numbers from the table as it stands. Setting all entries to 0 first keeps
// identifiers without an element known as issued.
void renumber_identifiers() {
  State& s = state();
  for (auto& [id, n] : s.numbers) n = 0;
  for (auto& [n, e] : s.elements) s.numbers[e.identifier] = n;
}

namespace {
long reset_count = 0;
}  // namespace

// A changed value tells a caller that element numbers it noted earlier no longer hold.
long resets() { return reset_count; }

// Erases element by element, not by clearing the table, so that each work table is released. The
// numbers are collected first because erase() removes entries from the map, and `numbers` is
// cleared afterwards because erase() writes to it.
void reset() {
  ++reset_count;
  State& s = state();
  journal_end();
  std::vector<int32_t> numbers;
  for (auto& [n, e] : s.elements) numbers.push_back(n);
  for (int32_t n : numbers) erase(n);
  s.numbers.clear();
  s.switches.clear();
  s.answers = Context{};
  s.tolerance_sets.clear();
  s.messages.clear();
  s.next_number = 1;
  s.next_identifier = kFirstIdentifier;
  s.next_serial = 1;
}

// Keeps the order of first links: 7, 4, 7 gives 7, 4. father_walk() finds its place by searching
// for the cursor, so a repeat would send it round for ever.
std::vector<int32_t> fathers_of(const Element& e) {
  std::vector<int32_t> fathers;
  for (int32_t f : e.fathers)
    if (std::find(fathers.begin(), fathers.end(), f) == fathers.end()) fathers.push_back(f);
  return fathers;
}

// Changes a relation word together with the `named` counts of the old and new target, which
// erase() uses to decide whether to search the table. A target of 0 or one not in the table leaves
// the word 0.
void point_word(int32_t& word, int32_t target) {
  if (Element* old = find(word)) --old->named;
  word = 0;
  if (Element* t = find(target)) {
    ++t->named;
    word = target;
  }
}

namespace {

// Target 0 clears the word; an element cannot name itself.
bool relate(int32_t element, int32_t target, int32_t Element::*word) {
  Element* e = find(element);
  if (!e || element == target || (target != 0 && !find(target))) return false;
  point_word(e->*word, target);
  return true;
}

}  // namespace

bool set_support(int32_t element, int32_t support) { return relate(element, support, &Element::support); }
bool set_synonym(int32_t element, int32_t synonym) { return relate(element, synonym, &Element::synonym); }
bool set_reference(int32_t element, int32_t referenced) {
  return relate(element, referenced, &Element::referenced);
}

// Set 0 takes the element out of its set. The check climbs from the new set through its owners: if
// 5 holds 6 and 6 holds 7, putting 5 into 7 meets 7, 6, 5 and is refused.
bool join_set(int32_t element, int32_t set) {
  Element* e = find(element);
  if (!e || (set != 0 && !find(set))) return false;
  // No set may end up inside itself.
  for (int32_t s = set; s != 0; s = find(s)->owner)
    if (s == element) return false;
  // Reached only after all checks, so a refused call changes nothing. Joining the same set again
  // moves the element to the end of its members.
  if (Element* old = find(e->owner)) {
    auto& list = old->members;
    list.erase(std::remove(list.begin(), list.end(), element), list.end());
  }
  e->owner = set;
  if (set != 0) find(set)->members.push_back(element);
  return true;
}

// Takes a single word for the element, once; later calls find the handle and return true. It is
// kept outside `records`, so record_of() does not see it and erase() frees it separately.
bool take_unit(Element& e) {
  if (e.unit.handle != 0) return true;
  int32_t type = 3, length = 1, index = 0, handle = 0;
  if (altes(data, &type, &length, &index, &handle) != 0) return false;
  Record u{0, 1, index, handle};
  int32_t address = 0;
  if (!address_of(u, &address)) {
    detes(&handle);
    return false;
  }
  *record_words(u) = 0.0;
  e.unit = u;
  return true;
}

// A negative offset removes the set; storing under a number of 0 or less is ignored.
void set_tolerance_set(int32_t number, int32_t offset) {
  if (offset < 0)
    state().tolerance_sets.erase(number);
  else if (number > 0)
    state().tolerance_sets[number] = offset;
}

bool tolerance_offset(int32_t number, int32_t* offset) {
  auto it = state().tolerance_sets.find(number);
  if (it == state().tolerance_sets.end()) return false;
  *offset = it->second;
  return true;
}

std::vector<Message>& messages() { return state().messages; }

int32_t next_serial() { return state().next_serial++; }

namespace {

// Byte offset in `ges` of a byte of the current model's area, or -1.
int64_t ges_offset(int32_t byte, int32_t size) {
  // The area offset counts words of 4 bytes: offset 10 and byte 6 give 46. For size 4, bytes 46 to
  // 49 must all lie inside `ges`.
  const int64_t at = 4 * static_cast<int64_t>(kov::shw::model_area_offset()) + byte;
  return at >= 0 && at + size <= 4 * static_cast<int64_t>(kov::comd::kGesWords) ? at : -1;
}

}  // namespace

// A place outside `ges` reads as 0, the same as a stored 0.
int32_t ges_word(int32_t byte) {
  const int64_t at = ges_offset(byte, 4);
  return at < 0 ? 0 : kov::load<int32_t>(kov::shw::model_bytes() + byte, 0);
}

void set_ges_word(int32_t byte, int32_t value) {
  const int64_t at = ges_offset(byte, 4);
  if (at >= 0) kov::store<int32_t>(kov::shw::model_bytes() + byte, 0, value);
}

int32_t ges_byte(int32_t byte) {
  const int64_t at = ges_offset(byte, 1);
  return at < 0 ? 0 : kov::load<unsigned char>(kov::shw::model_bytes() + byte, 0);
}

// Keeps the low 8 bits: 300 is stored as 44. A place outside `ges` is left unwritten.
void set_ges_byte(int32_t byte, int32_t value) {
  const int64_t at = ges_offset(byte, 1);
  if (at >= 0) kov::store<unsigned char>(kov::shw::model_bytes() + byte, 0, static_cast<unsigned char>(value));
}

void set_switch(const std::string& name, bool value) { state().switches[trimmed(name)] = value; }

// A switch that was never set reads as false.
bool read_switch(const std::string& name) {
  auto it = state().switches.find(trimmed(name));
  return it != state().switches.end() && it->second;
}

}  // namespace kov::cdb

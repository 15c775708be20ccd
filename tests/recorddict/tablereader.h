// An outside reader of the record-description tables, independent of how
// the library builds them: unit access, and a walk over every record that
// checks the table against its format (record lengths and kinds, parent
// and subject units, announced trailing records, references, field flags).
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace tablereader {

// A view of a table it does not own: 12 head words, then 8-byte units, so unit k is t[12 + k]. A
// record's first unit holds, from the low end, byte A, byte B, length in units, kind, a 24-bit
// parent and a flag byte. The accessors check no bounds; callers compare with units() first.
struct Reader {
  const uint64_t* t;
  // memcpy reads four bytes at any offset without breaking aliasing rules. On a little-endian
  // host, byte 20 is the upper half of t[2].
  uint32_t word(size_t byte) const {
    uint32_t v;
    std::memcpy(&v, reinterpret_cast<const char*>(t) + byte, 4);
    return v;
  }
  uint32_t units() const { return word(20); }
  uint64_t unit(uint32_t k) const { return t[12 + k]; }
  uint32_t lo(uint32_t k) const { return uint32_t(unit(k)); }
  uint32_t hi(uint32_t k) const { return uint32_t(unit(k) >> 32); }
  int a(uint32_t k) const { return int(unit(k) & 0xFF); }
  int b(uint32_t k) const { return int(unit(k) >> 8 & 0xFF); }
  int len(uint32_t k) const { return int(unit(k) >> 16 & 0xFF); }
  int kind(uint32_t k) const { return int(unit(k) >> 24 & 0xFF); }
  uint32_t parent(uint32_t k) const { return hi(k) & 0xFFFFFF; }
  int flags(uint32_t k) const { return int(hi(k) >> 24); }
  int byte(uint32_t k, int i) const { return int(unit(k) >> (8 * i) & 0xFF); }
  std::string text(uint32_t k, size_t n) const {
    return std::string(reinterpret_cast<const char*>(t + 12 + k), n);
  }
  std::string name(uint32_t k) const {
    std::string s = text(k, 8);
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
  uint32_t roots() const { return hi(1); }
  // Two units precede the root list, and each root takes two: its name, then its unit and span.
  // With one root, records start at unit 4.
  uint32_t first_record() const { return 2 * roots() + 2; }
  // Unit of the first record of `kind` named `nm` (its name in the next unit).
  uint32_t find(int kd, const std::string& nm, uint32_t from = 0) const {
    // Records can be reached only by stepping from the first, so `from` filters matches and does
    // not move the start. A zero length would never advance, so it ends the search.
    for (uint32_t k = first_record(); k < units() && len(k) > 0; k += uint32_t(len(k)))
      if (k >= from && kd == kind(k) && name(k + 1) == nm) return k;
    // 0 can stand for no match, since records start at unit 2 or later.
    return 0;
  }
};

// What a walk found: the first faults (empty for a sound table) and counts.
struct WalkResult {
  std::vector<std::string> faults;
  // groups counts 0x0c groups at any depth, free-standing ones included, but not root blocks.
  int fields = 0, groups = 0, free_groups = 0, descriptors = 0;
  std::map<std::string, uint32_t> spans;  // root name -> span found by walking
};

// Walks the table with one cursor, k_: a record method expects it on its record and, barring
// faults, leaves it past that record and the trailing ones announced. Operands, free-standing
// references and field flags may concern records further on, so they are collected on the way and
// checked by check_references() at the end. The Reader is held by reference and must outlive the
// Walker; run() moves the result out, so it serves once.
class Walker {
 public:
  explicit Walker(const Reader& r) : r_(r), n_(r.units()) {}

  WalkResult run() {
    check_head();
    uint32_t roots = r_.roots();
    if (2 * uint64_t(roots) + 2 > n_) fault(1, "root count past the table");
    k_ = r_.first_record();
    uint32_t i = 0;
    // A pass either moves k_ or records a fault, so the limit of 8 faults also ends the loop when
    // the cursor is stuck.
    while (ok() && k_ < n_) {
      uint32_t at = k_;
      if (r_.kind(at) == 0x0b) {
        if (i >= roots) { fault(at, "more root blocks than the head lists"); break; }
        if (r_.name(2 + 2 * i) != r_.name(at + 1)) fault(at, "root name differs from the head");
        if (r_.lo(3 + 2 * i) != at) fault(at, "root unit differs from the head");
        group(0, 0x0b);
        res_.spans[r_.name(at + 1)] = k_ - at;
        // Known only after group() has moved k_ past the block and its nested groups: from unit 4
        // to a cursor of 50 the span is 46.
        if (r_.hi(3 + 2 * i) != k_ - at) fault(at, "root span differs from the walk");
        ++i;
      } else if (r_.kind(at) == 0x0c && r_.parent(at) == 0) {
        group(0, 0x0c);
        ++res_.free_groups;
      } else {
        fault(at, "root block or free-standing group expected");
      }
    }
    if (ok()) {
      if (k_ != n_) fault(k_, "walk does not end on the index entry");
      if (i != roots) fault(k_, "fewer root blocks than the head lists");
      check_references();
    }
    return std::move(res_);
  }

 private:
  // Flag bits a field must carry because of the records that name it. They add up in want_flags_:
  // a field that is both a relation operand and an occurrence count needs 0x01 | 0x10 = 0x11.
  enum { F_OPERAND = 0x01, F_COUNTED = 0x02, F_LENGTH = 0x08, F_OCCURS = 0x10, F_NAMED_DESC = 0x40,
         F_NAMED = 0x80 };
  struct Operand {
    uint32_t at;      // item unit
    uint32_t field;   // unit it names
    uint32_t scope;   // group whose scope kind 6 names (0: the field's own)
    uint32_t self;    // field that kind 6 may also name (domains)
    int opd_kind;
  };

  const Reader& r_;
  uint32_t n_;
  uint32_t k_ = 0;
  WalkResult res_;
  // Each maps a unit to the group directly around it. Root blocks have no entry in group_parent_
  // and free-standing groups map to 0; either ends the climb in holds().
  std::map<uint32_t, uint32_t> field_parent_, group_parent_;
  std::map<uint32_t, int> want_flags_;
  std::set<uint32_t> with_descriptor_;
  std::vector<Operand> operands_;
  std::vector<std::pair<uint32_t, uint32_t>> freerefs_;  // reference, group unit

  bool ok() const { return res_.faults.size() < 8; }
  void fault(uint32_t at, const std::string& what) {
    if (ok()) res_.faults.push_back("unit " + std::to_string(at) + ": " + what);
  }
  // The record at the cursor: kind and length as expected, inside the table.
  bool expect(int kind, int len) {
    if (k_ >= n_) { fault(k_, "record past the last unit"); return false; }
    if (r_.kind(k_) != kind) {
      fault(k_, "kind " + std::to_string(r_.kind(k_)) + " where " + std::to_string(kind) + " belongs");
      return false;
    }
    if (len && r_.len(k_) != len) { fault(k_, "length " + std::to_string(r_.len(k_))); return false; }
    if (r_.len(k_) < 1 || k_ + uint32_t(r_.len(k_)) > n_) { fault(k_, "record runs past the table"); return false; }
    return true;
  }

  void check_head() {
    for (size_t byte = 0; byte < 96; byte += 4) {
      // n_ itself came from byte 20, so a wrong count shows only further on, for instance in
      // lo(1), which must be n_ - 1.
      uint32_t want = byte == 20 ? n_ : (byte == 40 || byte == 44) ? 1u : 0u;
      if (r_.word(byte) != want) fault(0, "head byte " + std::to_string(byte));
    }
    if (n_ < 2) { fault(0, "no units"); return; }
    if (r_.unit(0) != 0) fault(0, "unit 0 not zero");
    if (r_.lo(1) != n_ - 1) fault(1, "last unit differs from the unit count");
  }

  static bool valid_type(int b) { return b == 0 || b == 1 || b == 2 || b == 4 || b == 5 || b == 8 || (b > 10 && b <= 202); }

  // Expression items from unit i up to (not including) end; a term list
  // ends with an item whose operator is 0.
  void items(uint32_t i, uint32_t end, uint32_t scope, uint32_t self, int role) {
    if (i >= end) { fault(i, "empty expression"); return; }
    while (ok()) {
      uint32_t at = i;
      // Byte 0 is the operator linking this item to the next term, the upper 16 bits of the low
      // half are the operand kind, and the high half is the operand's value.
      int op = r_.a(at), opd = int(r_.lo(at) >> 16);
      if (r_.b(at) != 0) fault(at, "item byte 1 not zero");
      if (opd == 17) {
        // The span includes the parenthesis item: a span of 3 at unit 60 gives units 61 and 62 to
        // the inner list, and the outer list resumes at 63.
        uint32_t span = r_.hi(at);
        if (span < 2 || at + span > end) { fault(at, "parenthesised term out of its expression"); return; }
        items(at + 1, at + span, scope, self, role);
        i = at + span;
      } else if (opd == 0xFFFF) {
        i = at + 2;
      } else if (opd == 5 || opd == 6) {
        // The named field may lie further on, so the operand is only noted here. Role 0, used for
        // domains, asks for no flag.
        operands_.push_back({at, r_.hi(at), scope, self, opd});
        if (role) want_flags_[r_.hi(at)] |= role;
        i = at + 1;
      } else if (opd == 0 || opd == 4) {
        i = at + 1;
      } else {
        fault(at, "operand kind " + std::to_string(opd));
        return;
      }
      if (op == 0) {
        if (i != end) fault(at, "expression ends before its record");
        return;
      }
      if (i >= end) { fault(at, "operator " + std::to_string(op) + " without a following term"); return; }
    }
  }

  // A relation of `kind` on `subject`; kind-6 operands name fields of
  // `scope` and its enclosing groups (or `self`).
  void relation(int kind, uint32_t subject, uint32_t scope, uint32_t self, int role) {
    // The subject is the record that announced the relation. It differs from the scope for a
    // free-standing reference, whose operands are looked up from the group holding it.
    if (!expect(kind, 0)) return;
    uint32_t at = k_;
    if (r_.len(at) < 2) fault(at, "relation without items");
    if (r_.a(at) || r_.b(at)) fault(at, "relation bytes A, B not zero");
    if (r_.parent(at) != subject || r_.flags(at) != 0) fault(at, "relation subject differs");
    // The first item of these four kinds is the target, joined by operator 6 to the rest; 0x17 and
    // 0x1a have no such rule.
    bool assignment = kind == 0x15 || kind == 0x16 || kind == 0x18 || kind == 0x19;
    if (assignment && r_.a(at + 1) != 6) fault(at, "assignment without = after its target");
    k_ = at + uint32_t(r_.len(at));
    items(at + 1, k_, scope, self, role);
  }

  // Trailing records come in a fixed order: domain, label, default, length link, descriptor. An
  // unannounced one is not stepped over, so a later expect() or the own-part check in group()
  // trips on it.
  void field(uint32_t parent) {
    uint32_t at = k_;
    int kind = r_.kind(at);
    bool is_short = kind == 0x01;
    if (!expect(kind, is_short ? 2 : 3)) return;
    ++res_.fields;
    field_parent_[at] = parent;
    // Creates the entry, so a field that nothing refers to is still checked and must have flags of
    // 0.
    want_flags_[at] |= 0;
    if (r_.parent(at) != parent) fault(at, "field's parent differs from its group");
    int type = r_.b(at);
    if (!valid_type(type)) fault(at, "data type " + std::to_string(type));
    // A short field has no attribute unit, so it keeps the label length in byte A and cannot
    // announce a default, domain or descriptor.
    int label = is_short ? r_.a(at) : r_.byte(at + 2, 0);
    bool has_default = false, has_domain = false, has_desc = false;
    if (!is_short) {
      if (r_.a(at) > 1) fault(at, "descriptor byte A");
      has_desc = r_.a(at) == 1;
      int def = r_.byte(at + 2, 1), dom = r_.byte(at + 2, 7);
      if (def > 1 || dom > 1 || r_.byte(at + 2, 3) != 0) fault(at, "attribute unit");
      has_default = def == 1;
      has_domain = dom == 1;
    }
    k_ = at + uint32_t(r_.len(at));
    if (has_domain) relation(0x1a, at, parent, at, 0);
    // The label length is in bytes, rounded up to units behind a one-unit head: 24 bytes need 1 +
    // 31 / 8 = 4 units, 25 need 5.
    if (label && ok() && expect(0x1c, 1 + (label + 7) / 8)) {
      if (r_.hi(k_) || r_.a(k_) || r_.b(k_)) fault(k_, "label body not zero");
      k_ += uint32_t(r_.len(k_));
    }
    if (has_default && ok() && expect(0x1d, 0)) {
      // The type decides byte A and the length of the default. Form 3 holds its byte count in the
      // high half, so 10 bytes need 1 + 17 / 8 = 3 units.
      int want = (type == 5 || type == 8) ? 2 : (type == 0 || type > 10) ? 3 : 1;
      int len = want == 1 ? 1 : want == 2 ? 2 : 1 + int((r_.hi(k_) + 7) / 8);
      if (r_.a(k_) != want || r_.len(k_) != len) fault(k_, "default record does not fit the field's type");
      if (want == 2 && r_.hi(k_) != 0) fault(k_, "real default body not zero");
      k_ += uint32_t(r_.len(k_));
    }
    if (type == 0 && ok() && expect(0x20, 2)) {
      if (r_.a(k_) || r_.b(k_) || r_.hi(k_) != at) fault(k_, "length link");
      // Noted as kind 5, so the field must exist but may lie in any group; only kind 6 is tested
      // for scope.
      operands_.push_back({k_ + 1, r_.lo(k_ + 1), 0, 0, 5});
      want_flags_[r_.lo(k_ + 1)] |= F_LENGTH;
      if (r_.hi(k_ + 1) != 4) fault(k_ + 1, "length link word 4");
      k_ += 2;
    }
    if (has_desc && ok() && expect(0x21, 1)) {
      if (r_.a(k_) != 1 || r_.hi(k_) != at) fault(k_, "descriptor mark");
      ++k_;
      if (!expect(0x22, 0)) return;
      uint32_t d = k_;
      ++res_.descriptors;
      with_descriptor_.insert(at);
      uint32_t count = r_.hi(d) & 0xFFFF;
      std::string nm = r_.text(d + 1, 16);
      if (nm.compare(0, 8, "POL_DESC") || nm[8] < '0' || nm[8] > '9' || nm.find_first_not_of(' ', 9) != std::string::npos)
        fault(d, "descriptor name");
      if (r_.hi(d) >> 16 != 2) fault(d, "descriptor word 2");
      // Bytes 18 and 0 mean a single name in 4 units. With 255 and 255, one unit per item follows
      // the head and the two-unit name, so two items make a length of 5.
      if (r_.a(d) == 18 && r_.b(d) == 0) {
        if (count != 1 || r_.len(d) != 4) fault(d, "named descriptor of one name");
      } else if (r_.a(d) == 255 && r_.b(d) == 255) {
        if (count < 1 || uint32_t(r_.len(d)) != 3 + count) fault(d, "descriptor item count");
        for (uint32_t i = d + 3; i < d + uint32_t(r_.len(d)); ++i) {
          int opd = int(r_.lo(i) >> 16);
          if (opd == 5 || opd == 6) {
            operands_.push_back({i, r_.hi(i), 0, 0, 5});
            want_flags_[r_.hi(i)] |= F_NAMED;
          }
        }
      } else {
        fault(d, "descriptor bytes A, B");
      }
      k_ = d + uint32_t(r_.len(d));
    }
  }

  // A root block (0x0b) or group (0x0c) with its own part and nested groups.
  void group(uint32_t parent, int kind) {
    if (!expect(kind, 2)) return;
    uint32_t me = k_;
    // Units from this head through the last nested-group reference, as a 16-bit number: bytes 18
    // and 1 give 18 + 256 = 274. The nested groups themselves lie behind it.
    uint32_t own = uint32_t(r_.a(me) + 256 * r_.b(me));
    int flags = r_.flags(me);
    if (kind == 0x0b) {
      if (r_.hi(me) != 0) fault(me, "root body not zero");
      // A root announces no trailing records, so the checks below must not act on its flag byte.
      flags = 0;
    } else {
      ++res_.groups;
      group_parent_[me] = parent;
      if (r_.parent(me) != parent) fault(me, "group's parent differs from the group that holds it");
      if (flags & 0x80) fault(me, "group flag 0x80");
    }
    k_ = me + 2;
    if ((flags & 0x40) && ok() && expect(0x14, 2)) {
      if (r_.hi(k_) != me || r_.b(k_) || r_.a(k_) > 1) fault(k_, "occurrence count");
      if (r_.a(k_) == 1) {
        operands_.push_back({k_ + 1, r_.lo(k_ + 1), 0, 0, 5});
        want_flags_[r_.lo(k_ + 1)] |= F_OCCURS;
      } else if (int32_t(r_.lo(k_ + 1)) <= 0) {
        fault(k_ + 1, "constant count not positive");
      }
      if (r_.hi(k_ + 1) != 0) fault(k_ + 1, "occurrence count word 2");
      k_ += 2;
    }
    // Announcing flag, record kind, and the flag its operands must carry. Rows follow the order of
    // the records, and the first three also serve the free-standing references below.
    const int rel[][3] = {{0x01, 0x15, F_OPERAND}, {0x02, 0x16, F_OPERAND}, {0x04, 0x17, F_OPERAND},
                          {0x08, 0x18, F_COUNTED}, {0x10, 0x19, F_COUNTED}};
    for (const auto& x : rel)
      if ((flags & x[0]) && ok()) relation(x[1], me, me, 0, x[2]);
    if ((flags & 0x20) && ok() && expect(0x1f, 1)) {
      if ((r_.a(k_) != 4 && r_.a(k_) != 8) || r_.hi(k_) != me) fault(k_, "alignment");
      ++k_;
    }
    while (ok() && k_ < n_ && (r_.kind(k_) == 0x04 || r_.kind(k_) == 0x05 || r_.kind(k_) == 0x01)) field(me);
    while (ok() && k_ < n_ && r_.kind(k_) == 0x03) {
      uint32_t ref = k_;
      if (!expect(0x03, 3)) return;
      if (r_.a(ref) || r_.b(ref) || r_.parent(ref) != me || (r_.flags(ref) & ~0x07)) fault(ref, "free-standing reference");
      if (r_.lo(ref + 2) != 0) fault(ref + 2, "reference word 1");
      freerefs_.emplace_back(ref, r_.hi(ref + 2));
      k_ = ref + 3;
      for (int i = 0; i < 3 && ok(); ++i)
        if (r_.flags(ref) & rel[i][0]) relation(rel[i][1], ref, me, 0, rel[i][2]);
    }
    std::vector<uint32_t> nested;
    while (ok() && k_ < n_ && r_.kind(k_) == 0x02) {
      if (!expect(0x02, 1)) return;
      nested.push_back(r_.hi(k_));
      ++k_;
    }
    if (!ok()) return;
    // Tested before descending, because the nested groups move k_ beyond the own part.
    if (k_ - me != own) { fault(me, "own part of " + std::to_string(own) + " units ends at " + std::to_string(k_)); return; }
    for (uint32_t g : nested) {
      if (!ok()) return;
      // Each nested group must begin where the one before it ended, which rules out gaps and
      // overlaps.
      if (k_ != g) { fault(k_, "nested group not where its reference points (" + std::to_string(g) + ")"); return; }
      group(me, 0x0c);
    }
  }

  // Climbs from `group` through its parents until it meets the field's own group. Parents are
  // walked before their children and have lower units, so the climb ends. A `group` of 0 holds
  // nothing.
  bool holds(uint32_t group, uint32_t field) const {
    auto fp = field_parent_.find(field);
    if (fp == field_parent_.end()) return false;
    for (uint32_t g = group; g;) {
      if (fp->second == g) return true;
      auto p = group_parent_.find(g);
      g = p == group_parent_.end() ? 0 : p->second;
    }
    return false;
  }

  void check_references() {
    for (const auto& o : operands_) {
      if (!field_parent_.count(o.field)) { fault(o.at, "operand " + std::to_string(o.field) + " is not a field"); continue; }
      if (o.opd_kind == 6) {
        uint32_t scope = o.scope ? o.scope : 0;
        bool fine = o.field == o.self || holds(scope, o.field);
        if (!fine) fault(o.at, "kind-6 operand outside the subject's groups");
      }
    }
    for (const auto& [ref, g] : freerefs_) {
      if (g >= n_ || r_.kind(g) != 0x0c || r_.parent(g) != 0 || r_.name(g + 1) != r_.name(ref + 1))
        fault(ref, "reference does not lead to its free-standing group");
    }
    for (const auto& [f, want] : want_flags_) {
      if (!field_parent_.count(f)) continue;
      int w = want;
      // Decided only now, since the named field's own descriptor may come later than the record
      // naming it.
      if ((w & F_NAMED) && with_descriptor_.count(f)) w |= F_NAMED_DESC;
      if (r_.flags(f) != w) fault(f, "field flags " + std::to_string(r_.flags(f)) + ", references say " + std::to_string(w));
    }
  }
};

// Bounds come from the unit count in the head, so the memory behind `table` must hold that many
// units. The result does not point into the table.
inline WalkResult walk(const uint64_t* table) {
  Reader r{table};
  return Walker(r).run();
}

}  // namespace tablereader

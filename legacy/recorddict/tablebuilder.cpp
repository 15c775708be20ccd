// Layout of a record-description table: records, units and references.
#include "tablebuilder.h"

#include <cstring>
#include <map>
#include <set>
#include <stdexcept>
#include <string>

namespace wobgrpt {
namespace {

// Record kinds.
enum : int {
  K_SHORT = 0x01, K_CHILDREF = 0x02, K_FREEREF = 0x03, K_FIELD = 0x04,
  K_INDEX = 0x05, K_ROOT = 0x0b, K_GROUP = 0x0c, K_OCC = 0x14,
  K_INIT = 0x15, K_STEP = 0x16, K_END = 0x17, K_INCR = 0x18, K_DECR = 0x19,
  K_DOMAIN = 0x1a, K_LABEL = 0x1c, K_DEFAULT = 0x1d, K_ALIGN = 0x1f,
  K_LENLINK = 0x20, K_DESCMARK = 0x21, K_DESC = 0x22
};

// Group flags: which trailing records follow a group record.
enum : int {
  G_INIT = 0x01, G_STEP = 0x02, G_END = 0x04, G_INCR = 0x08, G_DECR = 0x10,
  G_ALIGN = 0x20, G_OCC = 0x40
};

// Field flags.
enum : int {
  F_OPERAND = 0x01, F_COUNTED = 0x02, F_LENGTH = 0x08, F_OCCURS = 0x10,
  F_NAMED_DESC = 0x40, F_NAMED = 0x80
};

// Operand kinds, stored in bits 16-31 of an item. They decide how the item's upper half reads: a
// literal value for OPD_CONST, a field's unit number for OPD_FIELD and OPD_SCOPE, a count of items
// for OPD_PAREN.
constexpr int OPD_CONST = 0, OPD_FIELD = 5, OPD_SCOPE = 6, OPD_PAREN = 17;

// Packs the unit that opens a record: bytes a, b, length and kind in the low half, body in the
// high half. The length counts units, this one included, and has a single byte, so a record
// outside 1 to 255 units throws instead of being cut.
uint64_t header(int a, int b, int len, int kind, uint32_t body) {
  if (len < 1 || len > 255) throw std::runtime_error("record of " + std::to_string(len) + " units");
  return uint64_t(uint8_t(a)) | uint64_t(uint8_t(b)) << 8 |
         uint64_t(uint8_t(len)) << 16 | uint64_t(uint8_t(kind)) << 24 |
         uint64_t(body) << 32;
}

uint64_t two_words(uint32_t lo, uint32_t hi) { return uint64_t(lo) | uint64_t(hi) << 32; }

// Body with a unit number in its low 24 bits and the flags in the top byte: unit 5 with flags 0x41
// gives 0x41000005.
uint32_t parent_body(uint32_t parent, int flags) {
  return (parent & 0xFFFFFFu) | uint32_t(uint8_t(flags)) << 24;
}

// Characters blank-padded to whole units.
std::vector<uint64_t> text_units(const std::string& s, size_t min_units = 0) {
  // Rounds up to whole units: 9 characters take 2 units, the last 7 bytes blank. Empty text takes
  // min_units, which may be none at all.
  size_t n = (s.size() + 7) / 8;
  if (n < min_units) n = min_units;
  std::vector<uint64_t> out(n);
  std::string padded = s;
  padded.resize(n * 8, ' ');
  for (size_t i = 0; i < n; ++i) std::memcpy(&out[i], padded.data() + 8 * i, 8);
  return out;
}

// A minimum of one unit makes an empty name a unit of blanks, so index 0 exists.
uint64_t name_unit(const std::string& s) {
  if (s.size() > 8) throw std::runtime_error("name longer than 8 characters: " + s);
  return text_units(s, 1)[0];
}

// The integer types have their byte size as their code. Fixed text is coded 10 + k, so text(8),
// code 18, gives 8. R4 has code 5 and needs its own case.
int type_size(int type) {
  if (type == I1 || type == I2 || type == I4) return type;
  if (type == R4) return 4;
  if (type == R8) return 8;
  if (type > 10) return type - 10;
  return -1;  // variable length
}

// Lays the table out three times, because records refer to units that come later. The first pass
// numbers the units and writes 0 for what it can't find yet, the second resolves every reference
// and so gathers the complete field flags, the third writes those flags. This works only while a
// record's length depends on the description alone: a length that changed with a resolved
// reference or a flag would shift the numbers between passes.
class Layout {
 public:
  explicit Layout(const Table& t) : table_(t) {}

  std::vector<uint64_t> run() {
    for (pass_ = 0; pass_ < 3; ++pass_) {
      units_.clear();
      emit_table();
    }
    return finish();
  }

 private:
  const Table& table_;
  int pass_ = 0;
  std::vector<uint64_t> units_;
  // The groups being laid out, outermost first; group() pushes and pops them, resolve() and
  // field() read them.
  std::vector<const Group*> scope_;
  // Filled by each pass and read by the next.
  std::map<const Group*, uint32_t> group_unit_;
  std::map<const Field*, uint32_t> field_unit_;
  std::map<const Group*, std::map<std::string, uint32_t>> fields_of_;
  std::map<std::string, uint32_t> any_field_;
  std::map<std::string, uint32_t> free_group_;
  // Flags by field unit: field_flags_ holds what the previous pass gathered, next_flags_ what this
  // pass gathers through mark(). A field is often written before the records that refer to it, so
  // its own pass comes too early to know them.
  std::map<uint32_t, int> field_flags_, next_flags_;
  std::map<const Group*, int> data_size_;

  // Number of the next unit to be written. The head is not in units_; finish() puts it in front,
  // so numbering starts after it.
  uint32_t here() const { return uint32_t(units_.size()); }
  void put(uint64_t u) { units_.push_back(u); }

  // Field unit of a name seen from the current scope; sets in_scope when
  // the field belongs to the subject or one of its enclosing groups.
  uint32_t resolve(const std::string& name, bool& in_scope) {
    // Searches from the innermost group outwards, so a field of the subject hides one of the same
    // name in an enclosing group. Failing that, the first field of that name in the whole table is
    // taken, with in_scope false.
    for (auto it = scope_.rbegin(); it != scope_.rend(); ++it) {
      auto g = fields_of_.find(*it);
      if (g == fields_of_.end()) continue;
      auto f = g->second.find(name);
      if (f != g->second.end()) { in_scope = true; return f->second; }
    }
    in_scope = false;
    auto f = any_field_.find(name);
    if (f != any_field_.end()) return f->second;
    // In the first pass a missing name may just be a field further on, so 0 is returned. From the
    // second pass on all fields are known and a missing one is an error.
    if (pass_ > 0) throw std::runtime_error(table_.name + ": unknown field " + name);
    return 0;
  }

  // Unit 0 means not resolved yet. No field can have that number, as the table opens with two
  // units of its own.
  void mark(uint32_t unit, int flag) { if (unit) next_flags_[unit] |= flag; }

  void operand(std::vector<uint64_t>& items, const std::string& f, int op, int flag) {
    bool in_scope = false;
    uint32_t u = resolve(f, in_scope);
    mark(u, flag);
    items.push_back(item(op, in_scope ? OPD_SCOPE : OPD_FIELD, u));
  }
  // One unit of an expression: operator in byte 0, operand kind in bits 16-31, value or unit
  // number in the upper half. The operator is the one that stands after the operand.
  static uint64_t item(int op, int kind, uint32_t value) {
    return uint64_t(uint8_t(op)) | uint64_t(uint16_t(kind)) << 16 | uint64_t(value) << 32;
  }

  // The right side carries `follow`, the operator that leads to the next term, or NONE at the end.
  // N > 0 AND M = 2 becomes (GT, N) (AND, 0) (EQ, M) (NONE, 2).
  void cmp_items(std::vector<uint64_t>& items, const Cmp& c, int follow, int flag) {
    operand(items, c.field, c.op, flag);
    if (c.rhs_is_field) operand(items, c.rhs_field, follow, flag);
    else items.push_back(item(follow, OPD_CONST, uint32_t(c.rhs_value)));
  }

  void cond_items(std::vector<uint64_t>& items, const Cond& c, int flag) {
    if (c.nested.empty()) {
      for (size_t i = 0; i < c.cmps.size(); ++i)
        cmp_items(items, c.cmps[i], i + 1 < c.cmps.size() ? c.join : NONE, flag);
      return;
    }
    for (size_t i = 0; i < c.nested.size(); ++i) {
      int follow = i + 1 < c.nested.size() ? c.join : NONE;
      const Cond& t = c.nested[i];
      // A term of one comparison needs no parenthesis and goes in as plain items.
      if (t.nested.empty() && t.cmps.size() == 1) {
        cmp_items(items, t.cmps[0], follow, flag);
        continue;
      }
      // The parenthesis item comes before its contents, whose number is not known yet, so its
      // place is kept and filled in afterwards. The count includes the item itself: two
      // comparisons with constants make 4 items and a count of 5.
      size_t at = items.size();
      items.push_back(0);
      cond_items(items, t, flag);
      items[at] = item(follow, OPD_PAREN, uint32_t(items.size() - at));
    }
  }

  // Writes the items behind a header that names the subject's unit. The header takes one unit of
  // the 255, so more than 254 items throw.
  void relation(int kind, uint32_t subject, const std::vector<uint64_t>& items) {
    put(header(0, 0, int(items.size() + 1), kind, parent_body(subject, 0)));
    for (uint64_t it : items) put(it);
  }

  // index = value
  void init_rel(uint32_t subject, const std::string& f, int32_t value) {
    std::vector<uint64_t> items;
    operand(items, f, EQ, F_OPERAND);
    items.push_back(item(NONE, OPD_CONST, uint32_t(value)));
    relation(K_INIT, subject, items);
  }
  // f = f + 1 or f = f - 1
  void add_rel(int kind, uint32_t subject, const std::string& f, int op, int flag) {
    // The field appears twice, as target and as first operand, so f = f + 1 is (EQ, f) (PLUS, f)
    // (NONE, 1).
    std::vector<uint64_t> items;
    operand(items, f, EQ, flag);
    operand(items, f, op, flag);
    items.push_back(item(NONE, OPD_CONST, 1));
    relation(kind, subject, items);
  }
  void end_rel(uint32_t subject, const Cond& c) {
    std::vector<uint64_t> items;
    cond_items(items, c, F_OPERAND);
    relation(K_END, subject, items);
  }

  // The conditions must match those in group_rules(), since the flags tell which records follow
  // the group.
  static int group_flags(const Group& g) {
    int f = 0;
    if (!g.init_field.empty()) f |= G_INIT;
    if (g.step) f |= G_STEP;
    if (g.has_end) f |= G_END;
    if (!g.incr_field.empty()) f |= G_INCR;
    if (!g.decr_field.empty()) f |= G_DECR;
    if (g.align) f |= G_ALIGN;
    if (g.occ_const > 0 || !g.occ_field.empty()) f |= G_OCC;
    return f;
  }

  // Writes the rule records in a fixed order. `me` is the group's unit, named as subject in each
  // of them.
  void group_rules(const Group& g, uint32_t me) {
    if (g.occ_const > 0 || !g.occ_field.empty()) {
      // Byte 0 tells whether the next unit holds a constant count (0) or the unit of the field
      // with the count (1). When both are given the field wins.
      put(header(g.occ_field.empty() ? 0 : 1, 0, 2, K_OCC, me));
      if (g.occ_field.empty()) {
        put(two_words(uint32_t(g.occ_const), 0));
      } else {
        bool in_scope;
        uint32_t u = resolve(g.occ_field, in_scope);
        mark(u, F_OCCURS);
        put(two_words(u, 0));
      }
    }
    if (!g.init_field.empty()) init_rel(me, g.init_field, g.init_value);
    // The step works on the field named in init_field, so a group with step set must name one.
    if (g.step) add_rel(K_STEP, me, g.init_field, PLUS, F_OPERAND);
    if (g.has_end) end_rel(me, g.end);
    if (!g.incr_field.empty()) add_rel(K_INCR, me, g.incr_field, PLUS, F_COUNTED);
    if (!g.decr_field.empty()) add_rel(K_DECR, me, g.decr_field, MINUS, F_COUNTED);
    if (g.align) put(header(g.align, 0, 1, K_ALIGN, me));
  }

  void field(const Field& f, uint32_t parent) {
    uint32_t me = here();
    field_unit_[&f] = me;
    // The owner is the group on top of scope_, so field() may run only after group() has pushed
    // it.
    fields_of_[scope_.back()][f.name] = me;
    if (!any_field_.count(f.name)) any_field_[f.name] = me;
    int flags = 0;
    // Flags are looked up by unit number, which holds because the field has the same number in
    // each pass.
    if (auto it = field_flags_.find(me); it != field_flags_.end()) flags = it->second;
    int label_len = int(f.label.size());
    if (label_len > 255) throw std::runtime_error("label too long: " + f.label);
    bool has_desc = !f.descriptor.empty();
    // Named by another field's descriptor and carrying one of its own.
    if (has_desc && (flags & F_NAMED)) flags |= F_NAMED_DESC;
    if (f.kind == K_SHORT) {
      // The short form has no attribute unit, so the label length goes into byte 0 of the header.
      put(header(label_len, f.type, 2, K_SHORT, parent_body(parent, flags)));
      put(name_unit(f.name));
    } else {
      put(header(has_desc ? 1 : 0, f.type, 3, f.kind, parent_body(parent, flags)));
      put(name_unit(f.name));
      bool real = f.type == R4 || f.type == R8;
      // Attribute unit: label length in byte 0, a default present in byte 1, a domain present in
      // byte 7.
      uint64_t attr = uint64_t(uint8_t(label_len)) |
                      uint64_t(f.def != Field::NODEF ? 1 : 0) << 8;
      if (real) attr |= uint64_t(0x80) << 32 | uint64_t(0x80) << 40 | uint64_t(0x80) << 48;
      if (f.has_domain) attr |= uint64_t(1) << 56;
      put(attr);
    }
    if (f.has_domain) {
      std::vector<uint64_t> items;
      // Flag 0: being compared in a domain sets no flag on a field.
      cond_items(items, f.domain, 0);
      relation(K_DOMAIN, me, items);
    }
    if (label_len > 0) {
      auto t = text_units(f.label);
      put(header(0, 0, int(t.size() + 1), K_LABEL, 0));
      for (uint64_t u : t) put(u);
    }
    switch (f.def) {
      case Field::NODEF: break;
      // An integer default fits the header's body; a real one needs a unit of its own for its 8
      // raw bytes.
      case Field::INT: put(header(1, 0, 1, K_DEFAULT, uint32_t(f.ival))); break;
      case Field::REAL: {
        put(header(2, 0, 2, K_DEFAULT, 0));
        uint64_t v;
        std::memcpy(&v, &f.rval, 8);
        put(v);
        break;
      }
      case Field::TEXT: {
        auto t = text_units(f.tval);
        // The body keeps the true character count, which the blank padding would hide: 5
        // characters still fill a whole unit.
        put(header(3, 0, int(t.size() + 1), K_DEFAULT, uint32_t(f.tval.size())));
        for (uint64_t u : t) put(u);
        break;
      }
    }
    if (!f.length_field.empty()) {
      bool in_scope;
      uint32_t u = resolve(f.length_field, in_scope);
      mark(u, F_LENGTH);
      put(header(0, 0, 2, K_LENLINK, me));
      put(two_words(u, 4));
    }
    if (has_desc) {
      put(header(1, 0, 1, K_DESCMARK, me));
      if (!f.descriptor_name_item.empty()) {
        // A single item: an 8-character name.
        put(header(18, 0, 4, K_DESC, uint32_t(1) | uint32_t(2) << 16));
        for (uint64_t u : text_units(f.descriptor, 2)) put(u);
        put(name_unit(f.descriptor_name_item));
      } else {
        std::vector<uint64_t> items;
        for (const auto& n : f.descriptor_items) {
          bool in_scope;
          uint32_t u = resolve(n, in_scope);
          mark(u, F_NAMED);
          items.push_back(item(NONE, OPD_FIELD, u));
        }
        put(header(255, 255, int(items.size() + 3), K_DESC,
                   uint32_t(items.size()) | uint32_t(2) << 16));
        for (uint64_t u : text_units(f.descriptor, 2)) put(u);
        for (uint64_t it : items) put(it);
      }
    }
  }

  // Size in bytes of a group's data, all occurrences, or -1 when it varies.
  int fixed_size(const Group& g) {
    // A count field, an end condition or a reference to a free-standing group makes the size
    // depend on the data.
    if (!g.occ_field.empty() || g.has_end || !g.freerefs.empty()) return -1;
    int one = 0;
    for (const auto& f : g.fields) {
      int s = type_size(f.type);
      if (s < 0) return -1;
      one += s;
    }
    for (const auto& c : g.children) {
      int s = fixed_size(c);
      if (s < 0) return -1;
      one += s;
    }
    long total = long(one) * (g.occ_const > 0 ? g.occ_const : 1);
    // The size must fit the two bytes of a child reference; a larger one is treated as varying,
    // which the caller writes as 0.
    return total > 0xFFFF ? -1 : int(total);
  }

  // A root block or group: its own part, then its nested groups.
  void group(const Group& g, uint32_t parent) {
    uint32_t me = here();
    group_unit_[&g] = me;
    if (g.freestanding) free_group_[g.name] = me;
    scope_.push_back(&g);
    fields_of_[&g];
    // The header needs the length of the group's own part, so a place is kept for it and filled
    // once that part is written.
    size_t head_at = units_.size();
    put(0);
    put(name_unit(g.name));
    if (!g.root) group_rules(g, me);
    for (const auto& f : g.fields) field(f, me);
    for (const auto& r : g.freerefs) {
      // The rules that follow have the reference as subject, not the group it points to, so each
      // reference can repeat the group in its own way.
      uint32_t at = here();
      int flags = (r.init_field.empty() ? 0 : G_INIT) | (r.step ? G_STEP : 0) |
                  (r.has_end ? G_END : 0);
      put(header(0, 0, 3, K_FREEREF, parent_body(me, flags)));
      put(name_unit(r.group));
      auto it = free_group_.find(r.group);
      if (it == free_group_.end() && pass_ > 0)
        throw std::runtime_error(table_.name + ": no free-standing group " + r.group);
      put(two_words(0, it == free_group_.end() ? 0 : it->second));
      if (!r.init_field.empty()) init_rel(at, r.init_field, r.init_value);
      if (r.step) add_rel(K_STEP, at, r.init_field, PLUS, F_OPERAND);
      if (r.has_end) end_rel(at, r.end);
    }
    for (const auto& c : g.children) {
      int size = fixed_size(c);
      if (size < 0) size = 0;
      // The child is laid out after this reference, so its unit comes from the previous pass and
      // is 0 in the first. The size is split over bytes 0 and 1: 300 gives 44 and 1.
      auto it = group_unit_.find(&c);
      put(header(size & 0xFF, size >> 8, 1, K_CHILDREF,
                 it == group_unit_.end() ? 0 : it->second));
    }
    // Counts the rules, fields and references but not the nested groups, which are written next.
    uint32_t own = here() - me;
    if (own > 0xFFFF) throw std::runtime_error("group part too long: " + g.name);
    units_[head_at] = g.root ? header(own & 0xFF, own >> 8, 2, K_ROOT, 0)
                             : header(own & 0xFF, own >> 8, 2, K_GROUP,
                                      parent_body(g.freestanding ? 0 : parent, group_flags(g)));
    // The parent stays in scope_ meanwhile, so rules and fields of a nested group can refer to its
    // fields.
    for (const auto& c : g.children) group(c, me);
    scope_.pop_back();
  }

  std::vector<uint32_t> root_unit_, root_span_;

  void emit_table() {
    field_flags_ = next_flags_;
    next_flags_.clear();
    root_unit_.clear();
    root_span_.clear();
    size_t r = 0;
    for (const auto& g : table_.roots) r += g.root ? 1 : 0;
    put(0);
    put(0);
    // Keeps two units for each root block, filled in as the blocks are written. With 3 root blocks
    // the first group starts at unit 8.
    for (size_t i = 0; i < 2 * r; ++i) put(0);
    size_t k = 0;
    for (const auto& g : table_.roots) {
      uint32_t at = here();
      group(g, 0);
      // Free-standing groups take their place among the units but get no directory entry;
      // K_FREEREF records lead to them. The span of a root block includes its nested groups.
      if (g.root) {
        units_[2 + 2 * k] = name_unit(g.name);
        units_[3 + 2 * k] = two_words(at, here() - at);
        ++k;
      }
    }
    units_[1] = two_words(here() - 1, uint32_t(r));
  }

  std::vector<uint64_t> finish() {
    uint32_t n = here();
    std::vector<uint64_t> words(12, 0);
    // lookup.cpp reads this count to step over the units to the index entry.
    words[2] = uint64_t(n) << 32;               // bytes 20-23
    words[5] = two_words(1, 1);                 // bytes 40-47
    words.insert(words.end(), units_.begin(), units_.end());
    // The last two characters of the name are replaced by ST: fsprmost gives the key FSPRMOST. The
    // key must come to at most 8 characters or name_unit() throws.
    std::string key = table_.name.substr(0, table_.name.size() - 2);
    for (auto& c : key) c = char(c >= 'a' && c <= 'z' ? c - 32 : c);
    key += "ST";
    words.push_back(name_unit(key));
    // The table's first byte, counted from the index entry: the entry is
    // position independent, where a 64-bit address would not fit the word.
    int32_t back = -int32_t(96 + 8 * n);
    // With 100 units the entry starts at byte 896, so -896 goes into its upper half.
    words.push_back(uint64_t(uint32_t(back)) << 32);
    return words;
  }
};

}  // namespace

std::vector<uint64_t> build(const Table& table) { return Layout(table).run(); }

}  // namespace wobgrpt

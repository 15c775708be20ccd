// Reader of the plain-text table descriptions.
//
// Format, one statement a line; '#' starts a comment outside quotes; words
// are separated by blanks; a text is written between double quotes (it may
// not hold a double quote). The table's name is the file's name without
// ".txt".
//
//   root NAME {            a root block; closed by a line "}"
//   group NAME {           a group nested in the enclosing root or group
//   free NAME {            a free-standing group, at the top level
//   }                      closes the innermost open root or group
//
// Inside a group (not a root), its rules, at most one of each:
//   occurs FIELD | N       occurrence count held in a field, or constant
//   init FIELD N           index initialisation FIELD = N
//   step                   index step FIELD = FIELD + 1 (needs init)
//   until COND             end condition
//   incr FIELD             FIELD = FIELD + 1 at each occurrence added
//   decr FIELD             FIELD = FIELD - 1 at each occurrence removed
//   align 4 | 8            alignment of the group's data
//
// Inside a root or group, its fields, in record order:
//   KIND NAME TYPE [default VALUE] [label "TEXT"] [length FIELD]
//     KIND    field | index | short
//     TYPE    I1 I2 I4 R4 R8, TEXTn (n characters, 1 to 245), or TEXT of
//             variable length, whose length FIELD is given
//     VALUE   an integer for I1 I2 I4, a real for R4 R8, a "text" for texts
//   fields PREFIX N TYPE [default VALUE]
//             N fields named PREFIX1 .. PREFIXN
// and right after a field line, its trailing statements:
//   domain COND                        value domain of the field
//   descriptor POL_DESCd FIELD ...     named descriptor listing fields
//   descriptor POL_DESCd name "NAME"   or holding one 8-character name
// and after its fields, references to free-standing groups:
//   use NAME               a reference without rules
//   use NAME {             with init, step, until (as in a group) that
//   }                      apply to the group at this place
//
// COND: terms joined by "or" or by "and" (one of the two in a level); a
// term is a comparison "FIELD OP FIELD" or "FIELD OP INTEGER", with OP one
// of <= >= != < > =, or a level between parentheses.
//
// Names are 1 to 8 characters of A-Z, 0-9 and '_'. Fields and groups keep
// the order in which they are written. Every field named in a rule must be
// a field of the table.
#include "descparse.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace wobgrpt {
namespace {

struct Token {
  std::string text;
  bool quoted = false;
};

class Parser {
 public:
  Parser(std::string name, std::string file) : file_(std::move(file)) { table_.name = std::move(name); }

  Table run(const std::string& text) {
    std::istringstream in(text);
    std::string raw;
    while (std::getline(in, raw)) {
      ++line_;
      auto toks = tokenize(raw);
      if (!toks.empty()) statement(toks);
    }
    if (!open_.empty()) fail("group " + open_.back()->name + " is not closed");
    if (table_.roots.empty()) fail("no root block");
    if (open_ref_) fail("use block of " + open_ref_->group + " is not closed");
    for (const auto& [name, at] : refs_)
      if (!fields_.count(name)) { line_ = at; fail("unknown field " + name); }
    for (const auto& [name, at] : uses_)
      if (!free_groups_.count(name)) { line_ = at; fail("no free-standing group " + name); }
    size_t roots = 0;
    for (const auto& g : table_.roots) roots += g.root ? 1 : 0;
    if (!roots) fail("no root block, only free-standing groups");
    return std::move(table_);
  }

 private:
  std::string file_;
  Table table_;
  int line_ = 0;
  std::vector<Group*> open_;
  // Rules seen in each open group.
  std::vector<std::map<std::string, bool>> seen_;
  std::map<std::string, bool> fields_;
  std::vector<std::pair<std::string, int>> refs_;
  std::map<std::string, bool> free_groups_;
  std::vector<std::pair<std::string, int>> uses_;
  Field* last_field_ = nullptr;         // target of domain and descriptor
  FreeRef* open_ref_ = nullptr;         // open use block
  std::map<std::string, bool> ref_seen_;

  [[noreturn]] void fail(const std::string& msg) const {
    throw std::runtime_error(file_ + ":" + std::to_string(line_) + ": " + msg);
  }

  std::vector<Token> tokenize(const std::string& s) const {
    std::vector<Token> out;
    size_t i = 0;
    while (i < s.size()) {
      char c = s[i];
      if (c == ' ' || c == '\t' || c == '\r') { ++i; continue; }
      if (c == '#') break;
      Token t;
      if (c == '"') {
        size_t j = s.find('"', i + 1);
        if (j == std::string::npos) fail("unterminated text");
        t.text = s.substr(i + 1, j - i - 1);
        t.quoted = true;
        i = j + 1;
        if (i < s.size() && s[i] != ' ' && s[i] != '\t' && s[i] != '\r')
          fail("blank expected after a text");
      } else {
        size_t j = i;
        if (c == '(' || c == ')') {
          ++j;
        } else {
          while (j < s.size() && s[j] != ' ' && s[j] != '\t' && s[j] != '\r' && s[j] != '"' &&
                 s[j] != '(' && s[j] != ')')
            ++j;
        }
        t.text = s.substr(i, j - i);
        i = j;
      }
      out.push_back(std::move(t));
    }
    return out;
  }

  std::string word(const std::vector<Token>& t, size_t i, const char* what) const {
    if (i >= t.size()) fail(std::string(what) + " expected");
    if (t[i].quoted) fail(std::string(what) + " expected, not a text");
    return t[i].text;
  }

  std::string name(const std::vector<Token>& t, size_t i, const char* what) const {
    std::string n = word(t, i, what);
    if (n.empty() || n.size() > 8) fail("bad name " + n + ": 1 to 8 characters");
    for (char c : n)
      if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
        fail("bad name " + n + ": A-Z, 0-9 and _ only");
    return n;
  }

  std::string field_ref(const std::vector<Token>& t, size_t i) {
    std::string n = name(t, i, "field name");
    refs_.emplace_back(n, line_);
    return n;
  }

  static bool is_int(const std::string& s) {
    size_t i = s.size() > 1 && (s[0] == '-' || s[0] == '+') ? 1 : 0;
    if (i == s.size()) return false;
    return std::all_of(s.begin() + long(i), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  }

  int32_t integer(const std::string& s) const {
    if (!is_int(s)) fail("integer expected: " + s);
    errno = 0;
    long long v = std::strtoll(s.c_str(), nullptr, 10);
    if (errno || v < INT32_MIN || v > INT32_MAX) fail("integer out of range: " + s);
    return int32_t(v);
  }

  double real(const std::string& s) const {
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(s.c_str(), &end);
    if (s.empty() || *end || errno) fail("real expected: " + s);
    return v;
  }

  void end_of(const std::vector<Token>& t, size_t n) const {
    if (t.size() > n) fail("unexpected " + t[n].text);
  }

  Group& current(const std::string& what) const {
    if (open_.empty()) fail(what + " outside a root or group");
    return *open_.back();
  }

  Group& rule_target(const std::string& rule) {
    Group& g = current(rule);
    if (g.root) fail(rule + " in root block " + g.name + ": rules belong to groups");
    if (seen_.back()[rule]) fail(rule + " given twice in group " + g.name);
    seen_.back()[rule] = true;
    return g;
  }

  static int op_of(const std::string& s) {
    if (s == "<=") return LE;
    if (s == ">=") return GE;
    if (s == "!=") return NE;
    if (s == "<") return LT;
    if (s == ">") return GT;
    if (s == "=") return EQ;
    return NONE;
  }

  Cmp comparison(const std::vector<Token>& t, size_t i) {
    Cmp m;
    m.field = field_ref(t, i);
    std::string op = word(t, i + 1, "comparison operator");
    m.op = op_of(op);
    if (m.op == NONE) fail("bad comparison operator " + op);
    std::string rhs = word(t, i + 2, "field or integer");
    if (is_int(rhs)) {
      m.rhs_value = integer(rhs);
    } else {
      m.rhs_is_field = true;
      m.rhs_field = field_ref(t, i + 2);
    }
    return m;
  }

  // One level: terms joined by one of "or", "and"; a term is a comparison
  // or a level between parentheses. Stops before a ")" or at the end.
  Cond level(const std::vector<Token>& t, size_t& i, int depth) {
    std::vector<Cond> terms;
    bool paren = false;
    std::string join;
    for (;;) {
      if (i < t.size() && !t[i].quoted && t[i].text == "(") {
        ++i;
        Cond inner = level(t, i, depth + 1);
        if (i >= t.size() || t[i].quoted || t[i].text != ")") fail(") expected");
        ++i;
        if (inner.cmps.size() + inner.nested.size() < 2) fail("a term between parentheses needs or/and");
        terms.push_back(std::move(inner));
        paren = true;
      } else {
        Cond one;
        one.cmps.push_back(comparison(t, i));
        i += 3;
        terms.push_back(std::move(one));
      }
      if (i == t.size() || (!t[i].quoted && t[i].text == ")")) break;
      std::string j = word(t, i, "or/and");
      if (j != "or" && j != "and") fail("or/and expected, not " + j);
      if (!join.empty() && j != join) fail("or and and mixed in one level of a condition");
      join = j;
      ++i;
    }
    if (depth == 0 && i < t.size()) fail("unexpected )");
    Cond c;
    c.join = join == "and" ? AND : OR;
    if (paren) {
      c.nested = std::move(terms);
    } else {
      for (auto& term : terms) c.cmps.push_back(std::move(term.cmps[0]));
    }
    return c;
  }

  Cond condition(const std::vector<Token>& t, size_t i) {
    if (i >= t.size()) fail("condition expected");
    return level(t, i, 0);
  }

  static int type_of(const std::string& s) {
    if (s == "TEXT") return VARTEXT;
    if (s == "I1") return I1;
    if (s == "I2") return I2;
    if (s == "I4") return I4;
    if (s == "R4") return R4;
    if (s == "R8") return R8;
    if (s.size() > 4 && s.compare(0, 4, "TEXT") == 0 && is_int(s.substr(4)) && s[4] != '-' &&
        s[4] != '+') {
      long n = std::strtol(s.c_str() + 4, nullptr, 10);
      if (n >= 1 && n <= 245) return text(int(n));
    }
    return -1;
  }

  void field(const std::vector<Token>& t, int kind) {
    Group& g = current(t[0].text);
    Field f;
    f.kind = kind;
    f.name = name(t, 1, "field name");
    std::string ty = word(t, 2, "data type");
    f.type = type_of(ty);
    if (f.type < 0) fail("bad data type " + ty);
    for (const Field& o : g.fields)
      if (o.name == f.name) fail("field " + f.name + " given twice in " + g.name);
    bool has_label = false;
    for (size_t i = 3; i < t.size(); i += 2) {
      std::string key = word(t, i, "default, label or length");
      if (i + 1 >= t.size()) fail("value expected after " + key);
      const Token& v = t[i + 1];
      if (key == "default") {
        if (f.def != Field::NODEF) fail("default given twice");
        if (f.type == I1 || f.type == I2 || f.type == I4) {
          if (v.quoted) fail("integer default expected");
          f.def = Field::INT;
          f.ival = integer(v.text);
        } else if (f.type == R4 || f.type == R8) {
          if (v.quoted) fail("real default expected");
          f.def = Field::REAL;
          f.rval = real(v.text);
        } else {
          if (!v.quoted) fail("text default expected, between double quotes");
          f.def = Field::TEXT;
          f.tval = v.text;
        }
      } else if (key == "label") {
        if (has_label) fail("label given twice");
        if (!v.quoted) fail("label expected between double quotes");
        if (v.text.size() > 255) fail("label longer than 255 characters");
        has_label = true;
        f.label = v.text;
      } else if (key == "length") {
        if (f.type != VARTEXT) fail("length is given only to a TEXT field");
        if (!f.length_field.empty()) fail("length given twice");
        f.length_field = field_ref(t, i + 1);
      } else {
        fail("default, label or length expected, not " + key);
      }
    }
    if (f.type == VARTEXT && f.length_field.empty()) fail("TEXT field " + f.name + " without length");
    if (g.freeref_seen) fail("field " + f.name + " after a use in " + g.name);
    fields_[f.name] = true;
    g.fields.push_back(std::move(f));
    last_field_ = &g.fields.back();
  }

  // fields PREFIX COUNT TYPE [default VALUE]: COUNT fields of kind 0x04
  // named PREFIX1 to PREFIXCOUNT.
  void run(const std::vector<Token>& t) {
    std::string prefix = name(t, 1, "name prefix");
    int32_t count = integer(word(t, 2, "count"));
    if (count < 1 || count > 999) fail("count of a run must be 1 to 999");
    if (prefix.size() + std::to_string(count).size() > 8)
      fail("prefix " + prefix + " too long for " + std::to_string(count) + " names");
    for (size_t i = 4; i < t.size(); i += 2)
      if (t[i].quoted || t[i].text != "default") fail("only a default is given to a run of fields");
    std::vector<Token> one(t.begin() + 1, t.end());
    one[0].text = "field";
    for (int32_t i = 1; i <= count; ++i) {
      one[1].text = prefix + std::to_string(i);
      field(one, 0x04);
    }
    last_field_ = nullptr;
  }

  // The field that a trailing statement (domain, descriptor) belongs to.
  Field& last_field(const std::string& what) const {
    if (!last_field_) fail(what + " must follow its field");
    return *last_field_;
  }

  void domain(const std::vector<Token>& t) {
    Field& f = last_field("domain");
    if (f.has_domain) fail("domain given twice to " + f.name);
    f.domain = condition(t, 1);
    f.has_domain = true;
  }

  void descriptor(const std::vector<Token>& t) {
    Field& f = last_field("descriptor");
    if (!f.descriptor.empty()) fail("descriptor given twice to " + f.name);
    std::string n = word(t, 1, "descriptor name");
    if (n.size() != 9 || n.compare(0, 8, "POL_DESC") != 0 || n[8] < '0' || n[8] > '9')
      fail("bad descriptor name " + n + ": POL_DESC and a digit");
    if (t.size() > 2 && !t[2].quoted && t[2].text == "name") {
      if (t.size() < 4 || !t[3].quoted) fail("name expected between double quotes");
      if (t[3].text.empty() || t[3].text.size() > 8) fail("descriptor name item: 1 to 8 characters");
      f.descriptor_name_item = t[3].text;
      end_of(t, 4);
    } else {
      if (t.size() < 3) fail("fields or a name expected after " + n);
      for (size_t i = 2; i < t.size(); ++i) f.descriptor_items.push_back(field_ref(t, i));
    }
    f.descriptor = n;
  }

  void open(const std::vector<Token>& t, bool root, bool free = false) {
    Group g;
    g.root = root;
    g.freestanding = free;
    g.name = name(t, 1, root ? "root name" : "group name");
    if (t.size() < 3 || t[2].quoted || t[2].text != "{") fail("{ expected after " + g.name);
    end_of(t, 3);
    last_field_ = nullptr;
    Group* at;
    if (root || free) {
      if (!open_.empty()) fail(g.name + " inside " + open_.back()->name + ": only groups nest");
      if (free) {
        for (const auto& o : table_.roots)
          if (o.freestanding && o.name == g.name) fail("free-standing group " + g.name + " given twice");
        free_groups_[g.name] = true;
      }
      table_.roots.push_back(std::move(g));
      at = &table_.roots.back();
    } else {
      Group& parent = current("group");
      parent.children.push_back(std::move(g));
      at = &parent.children.back();
    }
    open_.push_back(at);
    seen_.emplace_back();
  }

  // use NAME [{]: reference to a free-standing group; a block holds the
  // repetition rules that apply to the group at this place.
  void use(const std::vector<Token>& t) {
    Group& g = current("use");
    FreeRef r;
    r.group = name(t, 1, "group name");
    uses_.emplace_back(r.group, line_);
    g.freerefs.push_back(std::move(r));
    g.freeref_seen = true;
    last_field_ = nullptr;
    if (t.size() > 2) {
      if (t[2].quoted || t[2].text != "{") fail("{ or end of line expected after " + t[1].text);
      end_of(t, 3);
      open_ref_ = &g.freerefs.back();
      ref_seen_.clear();
    }
  }

  void ref_rule(const std::vector<Token>& t) {
    const std::string& k = t[0].text;
    FreeRef& r = *open_ref_;
    if (k != "init" && k != "step" && k != "until")
      fail(k + " in a use block: only init, step and until");
    if (ref_seen_[k]) fail(k + " given twice for " + r.group);
    ref_seen_[k] = true;
    if (k == "init") {
      r.init_field = field_ref(t, 1);
      r.init_value = integer(word(t, 2, "initial value"));
      end_of(t, 3);
    } else if (k == "step") {
      r.step = true;
      end_of(t, 1);
    } else {
      r.has_end = true;
      r.end = condition(t, 1);
    }
  }

  void close() {
    if (open_ref_) {
      if (open_ref_->step && open_ref_->init_field.empty())
        fail("step without init for " + open_ref_->group);
      open_ref_ = nullptr;
      return;
    }
    if (open_.empty()) fail("} without an open root or group");
    Group& g = *open_.back();
    if (g.step && g.init_field.empty()) fail("step without init in group " + g.name);
    open_.pop_back();
    seen_.pop_back();
    last_field_ = nullptr;
  }

  void statement(const std::vector<Token>& t) {
    if (t[0].quoted) fail("statement expected, not a text");
    const std::string& k = t[0].text;
    if (open_ref_ && k != "}") {
      ref_rule(t);
      return;
    }
    if (k != "domain" && k != "descriptor" && k != "field" && k != "index" && k != "short")
      last_field_ = nullptr;
    if (k == "root" || k == "group" || k == "free") {
      open(t, k == "root", k == "free");
    } else if (k == "}") {
      end_of(t, 1);
      close();
    } else if (k == "field" || k == "index" || k == "short") {
      field(t, k == "field" ? 0x04 : k == "index" ? 0x05 : 0x01);
    } else if (k == "fields") {
      run(t);
    } else if (k == "domain") {
      domain(t);
    } else if (k == "descriptor") {
      descriptor(t);
    } else if (k == "use") {
      use(t);
    } else if (k == "occurs") {
      Group& g = rule_target(k);
      std::string v = word(t, 1, "field or count");
      if (is_int(v)) {
        g.occ_const = integer(v);
        if (g.occ_const <= 0) fail("occurrence count must be positive");
      } else {
        g.occ_field = field_ref(t, 1);
      }
      end_of(t, 2);
    } else if (k == "init") {
      Group& g = rule_target(k);
      g.init_field = field_ref(t, 1);
      g.init_value = integer(word(t, 2, "initial value"));
      end_of(t, 3);
    } else if (k == "step") {
      Group& g = rule_target(k);
      g.step = true;
      end_of(t, 1);
    } else if (k == "until") {
      Group& g = rule_target(k);
      g.has_end = true;
      g.end = condition(t, 1);
    } else if (k == "incr" || k == "decr") {
      Group& g = rule_target(k);
      (k == "incr" ? g.incr_field : g.decr_field) = field_ref(t, 1);
      end_of(t, 2);
    } else if (k == "align") {
      Group& g = rule_target(k);
      std::string v = word(t, 1, "alignment");
      if (v != "4" && v != "8") fail("alignment must be 4 or 8");
      g.align = v[0] - '0';
      end_of(t, 2);
    } else {
      fail("unknown statement " + k);
    }
  }
};

}  // namespace

Table parse_table(const std::string& name, const std::string& text, const std::string& file) {
  return Parser(name, file).run(text);
}

std::vector<Table> read_tables(const std::string& dir) {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file() && e.path().extension() == ".txt") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  if (files.empty()) throw std::runtime_error(dir + ": no table description (*.txt)");
  std::vector<Table> out;
  for (const auto& p : files) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw std::runtime_error(p.string() + ": cannot be read");
    std::ostringstream s;
    s << in.rdbuf();
    out.push_back(parse_table(p.stem().string(), s.str(), p.string()));
  }
  return out;
}

}  // namespace wobgrpt

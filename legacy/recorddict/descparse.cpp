// Reader of the plain-text table descriptions.
//
// Format, one statement a line; '#' starts a comment outside quotes; words
// are separated by blanks; a text is written between double quotes (it may
// not hold a double quote). The table's name is the file's name without
// ".txt".
//
//   root NAME {            a root block; closed by a line "}"
//   group NAME {           a group nested in the enclosing root or group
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
//   KIND NAME TYPE [default VALUE] [label "TEXT"]
//     KIND    field | index | short
//     TYPE    I1 I2 I4 R4 R8, or TEXTn (n characters, 1 to 245)
//     VALUE   an integer for I1 I2 I4, a real for R4 R8, a "text" for TEXTn
//
// COND: comparisons "FIELD OP FIELD" or "FIELD OP INTEGER", with OP one of
// <= >= != < > =, joined by "or" or by "and" (one of the two in a condition).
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
    for (const auto& [name, at] : refs_)
      if (!fields_.count(name)) { line_ = at; fail("unknown field " + name); }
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
        while (j < s.size() && s[j] != ' ' && s[j] != '\t' && s[j] != '\r' && s[j] != '"') ++j;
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

  Cond condition(const std::vector<Token>& t, size_t i) {
    Cond c;
    std::string join;
    for (;;) {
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
      c.cmps.push_back(std::move(m));
      i += 3;
      if (i == t.size()) break;
      std::string j = word(t, i, "or/and");
      if (j != "or" && j != "and") fail("or/and expected, not " + j);
      if (!join.empty() && j != join) fail("or and and mixed in one condition");
      join = j;
      ++i;
    }
    c.join = join == "and" ? AND : OR;
    return c;
  }

  static int type_of(const std::string& s) {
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
      std::string key = word(t, i, "default or label");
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
      } else {
        fail("default or label expected, not " + key);
      }
    }
    fields_[f.name] = true;
    g.fields.push_back(std::move(f));
  }

  void open(const std::vector<Token>& t, bool root) {
    Group g;
    g.root = root;
    g.name = name(t, 1, root ? "root name" : "group name");
    if (t.size() < 3 || t[2].quoted || t[2].text != "{") fail("{ expected after " + g.name);
    end_of(t, 3);
    Group* at;
    if (root) {
      if (!open_.empty()) fail("root " + g.name + " inside " + open_.back()->name);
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

  void close() {
    if (open_.empty()) fail("} without an open root or group");
    Group& g = *open_.back();
    if (g.step && g.init_field.empty()) fail("step without init in group " + g.name);
    open_.pop_back();
    seen_.pop_back();
  }

  void statement(const std::vector<Token>& t) {
    if (t[0].quoted) fail("statement expected, not a text");
    const std::string& k = t[0].text;
    if (k == "root" || k == "group") {
      open(t, k == "root");
    } else if (k == "}") {
      end_of(t, 1);
      close();
    } else if (k == "field" || k == "index" || k == "short") {
      field(t, k == "field" ? 0x04 : k == "index" ? 0x05 : 0x01);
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

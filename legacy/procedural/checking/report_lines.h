// Edited fields and boxed lines of the checking reports and block dumps,
// written to standard output one record a line, each record beginning with
// one blank.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace kov::chk::text {

inline std::string rep(char c, int n) { return std::string(static_cast<std::size_t>(n > 0 ? n : 0), c); }
inline std::string blanks(int n) { return rep(' ', n); }

// The field right-aligned in w positions, or w asterisks when it is wider.
inline std::string fit(const std::string& s, int w) {
  if (static_cast<int>(s.size()) > w) return rep('*', w);
  return blanks(w - static_cast<int>(s.size())) + s;
}

// Iw.
inline std::string I(int64_t v, int w) { return fit(std::to_string(v), w); }

// Fw.d: no minus sign on a value whose printed digits are all zero.
inline std::string F(double v, int w, int d) {
  if (std::isnan(v)) return fit("NaN", w);
  if (std::isinf(v)) return fit(v > 0 ? "Inf" : "-Inf", w);
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.*f", d, v);
  std::string s = buf;
  if (s[0] == '-' && s.find_first_of("123456789") == std::string::npos) s.erase(0, 1);
  if (static_cast<int>(s.size()) > w && (s.rfind("0.", 0) == 0 || s.rfind("-0.", 0) == 0)) {
    s.erase(s[0] == '-' ? 1 : 0, 1);  // the leading zero goes when only that makes it fit
  }
  return fit(s, w);
}

// Zw of n bytes: 2n upper-case digits, most significant byte first.
inline std::string Z(const void* bytes, int n, int w) {
  const auto* b = static_cast<const unsigned char*>(bytes);
  std::string s;
  char two[3];
  for (int k = n - 1; k >= 0; --k) {
    std::snprintf(two, sizeof two, "%02X", b[k]);
    s += two;
  }
  return fit(s, w);
}

// Lw: T or F.
inline std::string L(bool v, int w) { return fit(v ? "T" : "F", w); }

inline void record(const std::string& s) { std::printf(" %s\n", s.c_str()); }

// A boxed line: "|" tag "|" text, blanks up to column 76 and "|" in column
// 77 (over the text's own character there when the text is longer).
inline std::string boxed(const std::string& tag, const std::string& text) {
  std::string s = "|" + tag + "|" + text;
  if (s.size() < 75) s += blanks(75 - static_cast<int>(s.size()));
  if (s.size() == 75)
    s += "|";
  else
    s[75] = '|';
  return s;
}

inline std::string rule() { return "|======|" + rep('=', 67) + "|"; }

}  // namespace kov::chk::text

// Edit descriptors of the legacy run time; the rules are in legacyfmt.h.
#include "legacyfmt.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace kov::fmt {
namespace {

void stars(std::string& out, int w) {
  if (w > 0) out.append(static_cast<std::size_t>(w), '*');
}

// Right-justifies `s` in w columns, or writes asterisks when it is wider.
void justify(std::string& out, std::string_view s, int w) {
  if (w <= 0) return;
  if (s.size() > static_cast<std::size_t>(w)) return stars(out, w);
  out.append(static_cast<std::size_t>(w) - s.size(), ' ');
  out.append(s);
}

// Fixed form of |v| with d places: "iii.ddd" (no point when d is 0).
std::string fixed_digits(double a, int d) {
  std::string buf(static_cast<std::size_t>(d) + 320, '\0');
  auto r = std::to_chars(buf.data(), buf.data() + buf.size(), a, std::chars_format::fixed, d);
  buf.resize(static_cast<std::size_t>(r.ptr - buf.data()));
  return buf;
}

// |v| rounded to p significant digits (p >= 1): the digits and the exponent
// e with |v| = 0.digits x 10^e. Zero gives p zeros and e = 0.
void significant(double a, int p, std::string* digits, int* e) {
  if (a == 0) {
    digits->assign(static_cast<std::size_t>(p), '0');
    *e = 0;
    return;
  }
  std::string buf(static_cast<std::size_t>(p) + 32, '\0');
  auto r = std::to_chars(buf.data(), buf.data() + buf.size(), a, std::chars_format::scientific, p - 1);
  std::string_view s(buf.data(), static_cast<std::size_t>(r.ptr - buf.data()));
  std::size_t epos = s.find('e');
  digits->clear();
  for (char c : s.substr(0, epos))
    if (c != '.') digits->push_back(c);
  *e = std::atoi(std::string(s.substr(epos + 1)).c_str()) + 1;
}

bool all_zero(std::string_view s) {
  for (char c : s)
    if (c >= '1' && c <= '9') return false;
  return true;
}

// NaN and infinities, in the widest form that fits.
void special(std::string& out, double v, int w) {
  if (std::isnan(v)) return justify(out, "NaN", w);
  const char* longer = v < 0 ? "-Infinity" : "Infinity";
  const char* shorter = v < 0 ? "-Inf" : "Inf";
  justify(out, std::string_view(longer).size() <= static_cast<std::size_t>(w) ? longer : shorter, w);
}

// Writes "sign body" right-justified; when it is too wide and the body
// begins with "0.", tries again without that zero.
void real_field(std::string& out, bool negative, std::string body, int w) {
  // The sign goes in front of the body in place: the body is not copied
  // into a second string put behind the sign.
  if (negative) body.insert(body.begin(), '-');
  const std::size_t at = negative ? 1 : 0;
  if (body.size() > static_cast<std::size_t>(w) && body.size() > at + 1 && body[at] == '0' && body[at + 1] == '.')
    body.erase(at, 1);
  justify(out, body, w);
}

}  // namespace

void put_i(std::string& out, int64_t v, int w) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  justify(out, std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)), w);
}

void put_f(std::string& out, double v, int w, int d) {
  if (w <= 0) return;
  if (d < 0 || d >= w) return stars(out, w);  // the point and d digits need d + 1 columns
  if (!std::isfinite(v)) return special(out, v, w);
  std::string s = fixed_digits(std::fabs(v), d);
  if (d == 0) s += '.';
  real_field(out, std::signbit(v) && !all_zero(s), s, w);
}

void put_e(std::string& out, double v, int w, int d, int exponent_digits) {
  if (w <= 0) return;
  if (d <= 0 || d >= w || exponent_digits < 0) return stars(out, w);
  if (!std::isfinite(v)) return special(out, v, w);
  std::string digits;
  int e;
  significant(std::fabs(v), d, &digits, &e);
  int ae = std::abs(e);
  std::string ex;
  char sign = e < 0 ? '-' : '+';
  if (exponent_digits > 0) {
    std::string n = std::to_string(ae);
    if (n.size() > static_cast<std::size_t>(exponent_digits)) return stars(out, w);
    ex = std::string("E") + sign + std::string(static_cast<std::size_t>(exponent_digits) - n.size(), '0') + n;
  } else if (ae <= 99) {
    ex = std::string("E") + sign + (ae < 10 ? "0" : "") + std::to_string(ae);
  } else if (ae <= 999) {
    ex = std::string(1, sign) + std::to_string(ae);
  } else {
    return stars(out, w);
  }
  real_field(out, std::signbit(v) && !all_zero(digits), "0." + digits + ex, w);
}

void put_g(std::string& out, double v, int w, int d) {
  if (w <= 0) return;
  if (d <= 0) return stars(out, w);
  if (!std::isfinite(v)) return special(out, v, w);
  std::string digits;
  int e;
  significant(std::fabs(v), d, &digits, &e);
  if (v == 0) e = 1;
  if (e < 0 || e > d) return put_e(out, v, w, d);
  if (w <= 4) return stars(out, w);
  std::string field;
  put_f(field, v, w - 4, d - e);
  if (field.find('*') != std::string::npos) return stars(out, w);
  out += field;
  out.append(4, ' ');
}

void put_a(std::string& out, std::string_view text, int w) {
  if (w < 0) {
    out.append(text);
  } else if (text.size() >= static_cast<std::size_t>(w)) {
    out.append(text.substr(0, static_cast<std::size_t>(w)));
  } else {
    out.append(static_cast<std::size_t>(w) - text.size(), ' ');
    out.append(text);
  }
}

void put_z(std::string& out, const void* bytes, int n, int w) {
  static const char kHex[] = "0123456789ABCDEF";
  if (w <= 0) return;
  if (n < 0 || w < 2 * n) return stars(out, w);
  out.append(static_cast<std::size_t>(w - 2 * n), ' ');
  const unsigned char* b = static_cast<const unsigned char*>(bytes);
  for (int k = n - 1; k >= 0; --k) {
    out.push_back(kHex[b[k] >> 4]);
    out.push_back(kHex[b[k] & 15]);
  }
}

void Line::put(std::string_view field) {
  if (text_.size() < pos_) text_.resize(pos_, ' ');
  std::size_t over = std::min(field.size(), text_.size() - pos_);
  text_.replace(pos_, over, field.substr(0, over));
  text_.append(field.substr(over));
  pos_ += field.size();
}

Line& Line::i(int64_t v, int w) {
  field_.clear();
  put_i(field_, v, w);
  put(field_);
  return *this;
}

Line& Line::f(double v, int w, int d) {
  field_.clear();
  put_f(field_, v, w, d);
  put(field_);
  return *this;
}

Line& Line::e(double v, int w, int d, int exponent_digits) {
  field_.clear();
  put_e(field_, v, w, d, exponent_digits);
  put(field_);
  return *this;
}

Line& Line::g(double v, int w, int d) {
  field_.clear();
  put_g(field_, v, w, d);
  put(field_);
  return *this;
}

Line& Line::a(std::string_view text, int w) {
  field_.clear();
  put_a(field_, text, w);
  put(field_);
  return *this;
}

Line& Line::z(const void* bytes, int n, int w) {
  field_.clear();
  put_z(field_, bytes, n, w);
  put(field_);
  return *this;
}

Line& Line::x(int n) {
  if (n > 0) pos_ += static_cast<std::size_t>(n);
  return *this;
}

Line& Line::t(int column) {
  pos_ = column > 1 ? static_cast<std::size_t>(column - 1) : 0;
  return *this;
}

Line& Line::lit(std::string_view s) {
  put(s);
  return *this;
}

}  // namespace kov::fmt

// Formatted output of the legacy run time: the edit descriptors that the
// system's listings and conversions use (I, F, E, G, A, Z, X, T and literal
// strings). Internal to KovLxSystem.
//
// Rules of every edited field (w = field width, d = decimals):
// - The field is exactly w characters, right-justified with leading blanks.
//   A value that does not fit gives w asterisks. A width of 0 or less gives
//   an empty field; a descriptor that cannot be edited (negative d, or d of
//   0 for E and G) gives w asterisks.
// - Iw: the decimal integer with a "-" for negatives.
// - Fw.d: the value rounded to d places after the point, always with the
//   point ("12." for F4.0). The "0" before the point of a value below 1 is
//   written when it fits and dropped when only that makes the field fit.
// - Ew.d[Ee]: "0." then the d leading digits of the value rounded, then the
//   exponent: "E+dd" while the exponent has at most two digits, "+ddd" with
//   three (the letter is dropped), asterisks beyond; with Ee given, "E" and
//   a sign and e digits, asterisks when the exponent needs more. Zero is
//   0.000...E+00. The leading "0" is dropped as for F.
// - Gw.d: when the value rounded to d significant digits is 0.1 <= |x| <
//   10^d (and for zero), F editing in w-4 columns with d-k decimals (k = the
//   number of digits before the point, zero counts as k = 1) followed by 4
//   blanks; otherwise Ew.d.
// - Reals: "-" only when a digit printed is not zero (no negative zero);
//   rounding is to nearest on the exact binary value, ties to even (as the
//   C library's printf rounds); NaN and infinities are
//   written "NaN", "Infinity" / "-Infinity" or, when that is too wide,
//   "Inf" / "-Inf" (asterisks when even that does not fit). Conversions do
//   not depend on the process locale.
// - A: the text; Aw: the text right-justified in w, or its first w
//   characters when it is longer.
// - Zw: the n bytes of a value as 2n hexadecimal digits (upper case, leading
//   zeros kept), most significant byte first (the last byte in memory on
//   this little-endian machine); asterisks when w < 2n.
// - nX moves the position n columns right, Tn moves it to column n (from 1,
//   left or right). Positions skipped are blanks when a later field is
//   written beyond them; a field written over earlier text replaces it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kov::fmt {

// Each appends one edited field to `out`.
void put_i(std::string& out, int64_t v, int w);
void put_f(std::string& out, double v, int w, int d);
void put_e(std::string& out, double v, int w, int d, int exponent_digits = 0);
void put_g(std::string& out, double v, int w, int d);
void put_a(std::string& out, std::string_view text, int w = -1);  // w < 0: the text's own length
void put_z(std::string& out, const void* bytes, int n, int w);

// One output record built field by field, as a formatted write does.
class Line {
 public:
  Line& i(int64_t v, int w);
  Line& f(double v, int w, int d);
  Line& e(double v, int w, int d, int exponent_digits = 0);
  Line& g(double v, int w, int d);
  Line& a(std::string_view text, int w = -1);
  Line& z(const void* bytes, int n, int w);
  Line& x(int n);
  Line& t(int column);
  Line& lit(std::string_view s);

  // The record as written (without the positions skipped at its end).
  const std::string& str() const { return text_; }

 private:
  void put(std::string_view field);

  std::string text_;
  std::size_t pos_ = 0;
  std::string field_;
};

}  // namespace kov::fmt

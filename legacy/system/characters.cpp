// Character routines: byte moves and fills, comparison, search, trimming and
// conversions between numbers and fixed-length blank-padded texts.
#include <locale.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "kov/gmacer.h"
#include "kovlxsystem.h"
#include "legacyfmt.h"

namespace {

// Last text-extraction error, written by crksup and reported by crkgeo.
constexpr int32_t kSavedTextLength = 32760;
int32_t saved_value = 0;
int32_t saved_value2 = 0;  // nothing writes it
struct SavedText {
  char c[kSavedTextLength];
  SavedText() { std::memset(c, ' ', sizeof c); }
} saved_text;

// The work area of bcnv.
constexpr int32_t kBcnvWork = 70;
char bcnv_work[kBcnvWork];

bool blank_or_tab(char c) { return c == ' ' || c == '\t'; }

// The reading of a number text by the C library's atof, in the "C" locale
// whatever the process locale is: leading blanks skipped, the reading stops
// at the first character that cannot continue the number, 0 when none.
double read_real(const char* s) {
  static locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return strtod_l(s, nullptr, c_locale);
}
double read_real(const std::string& s) { return read_real(s.c_str()); }

// Length of a zero-terminated text that may also end at `limit` bytes.
int32_t bounded_length(const char* text, int32_t limit) {
  if (limit <= 0) return 0;
  const void* z = std::memchr(text, 0, static_cast<std::size_t>(limit));
  return z ? static_cast<int32_t>(static_cast<const char*>(z) - text) : limit;
}

// Position of the first `c` of text[from, n), or -1.
int32_t find_from(const char* text, int32_t n, int32_t from, char c) {
  for (int32_t k = from; k < n; ++k)
    if (text[k] == c) return k;
  return -1;
}

// Number text[from, to) read as atof reads it, as an absolute value.
double part_value(const char* text, int32_t from, int32_t to) {
  if (to <= from) return 0;
  return std::fabs(read_real(std::string(text + from, static_cast<std::size_t>(to - from))));
}

}  // namespace

int32_t crccop(const void* source, const int32_t* count, void* destination) {
  if (*count < 0) return 1;
  if (source != destination && *count > 0) std::memmove(destination, source, static_cast<std::size_t>(*count));
  return 0;
}

void crcmac(void* destination, const int32_t* count, const void* character) {
  if (*count <= 0) return;
  std::memset(destination, *static_cast<const unsigned char*>(character), static_cast<std::size_t>(*count));
}

void crcinv(const void* source, const int32_t* element_length, const int32_t* count, void* scratch,
            void* destination) {
  const int32_t n = *count;
  const int32_t len = *element_length;
  if (n <= 0 || len <= 0) return;
  const std::size_t size = static_cast<std::size_t>(len);
  unsigned char* d = static_cast<unsigned char*>(destination);
  if (source != destination) std::memmove(d, source, size * static_cast<std::size_t>(n));
  for (int32_t lo = 0, hi = n - 1; lo < hi; ++lo, --hi) {
    std::memcpy(scratch, d + size * lo, size);
    std::memcpy(d + size * lo, d + size * hi, size);
    std::memcpy(d + size * hi, scratch, size);
  }
}

void crcomp(const char* text1, const int32_t* length, const char* text2, int32_t* status, int32_t* matched) {
  const int32_t n = *length;
  if (n <= 0) {
    *status = 4;
    *matched = 0;
    return;
  }
  int32_t k = 0;
  while (k < n && text1[k] == text2[k]) ++k;
  *status = k == n ? 0 : 8;
  *matched = k;
}

int32_t crcind(const char* text, const int32_t* text_length, const char* pattern, const int32_t* pattern_length,
               int32_t* position) {
  const int32_t n = *text_length;
  const int32_t m = *pattern_length;
  *position = 0;
  if (m == 0) return 0;
  if (n <= 0 || m < 0 || m > n) return 1;
  for (int32_t k = 0; k + m <= n; ++k) {
    if (std::memcmp(text + k, pattern, static_cast<std::size_t>(m)) == 0) {
      *position = k + 1;
      break;
    }
  }
  return 0;
}

int32_t crcchn(const char* text, const int32_t* length, int32_t* start, int32_t* word_length) {
  const int32_t n = *length;
  *start = 0;
  *word_length = 0;
  if (n > 0) {
    int32_t k = 0;
    while (k < n && blank_or_tab(text[k])) ++k;
    if (k == n) return 0;
    int32_t end = k;
    while (end < n && !blank_or_tab(text[end])) ++end;
    *start = k + 1;
    *word_length = end - k;
  } else if (n < 0) {
    // Last non-blank among the first -n characters; a tab is not a blank here.
    for (int32_t k = n == INT32_MIN ? INT32_MAX : -n; k >= 1; --k) {
      if (text[k - 1] != ' ') {
        *start = k;
        break;
      }
    }
  }
  return 0;
}

void crcsup(char* text, const int32_t* length, int32_t* trimmed_length) {
  const int32_t n = *length;
  if (n <= 0) {
    *trimmed_length = n;
    return;
  }
  int32_t b = 0;
  while (b < n && text[b] == ' ') ++b;
  if (b == n) {
    *trimmed_length = 0;
    return;
  }
  int32_t t = 0;
  while (text[n - 1 - t] == ' ') ++t;
  if (b > 0) {
    std::memmove(text, text + b, static_cast<std::size_t>(n - b));
    std::memset(text + n - b, ' ', static_cast<std::size_t>(b));
  }
  *trimmed_length = n - b - t;
}

int32_t crctas(const char* character, const char* source, const int32_t* source_length, char* destination,
               int32_t* destination_length) {
  const int32_t n = *source_length;
  const int32_t room = *destination_length;
  if (n < 0 || room < 0) {
    *destination_length = 0;
    return 1;
  }
  const char c = *character;
  int32_t copied = 0;
  for (int32_t k = 0; k < n; ++k) {
    if (source[k] == c) continue;
    if (copied == room) return 1;  // a byte to keep does not fit
    destination[copied++] = source[k];
  }
  if (copied < room) {
    std::memset(destination + copied, c, static_cast<std::size_t>(room - copied));
    *destination_length = copied;
  }
  return 0;
}

int32_t crcent(const int32_t* length, const char* text, int32_t* value, int32_t* status) {
  const int32_t n = *length;
  *value = 0;
  auto fail = [&](int32_t code) {
    *value = 0;
    *status = code;
    return 1;
  };
  if (n <= 0) return fail(3);
  int32_t k = 0;
  bool negative = false, signed_ = false;
  for (; k < n; ++k) {
    char c = text[k];
    if (c == ' ') continue;
    if (c != '+' && c != '-') break;
    if (signed_) return fail(1);
    signed_ = true;
    negative = c == '-';
  }
  if (k == n) return fail(8);
  const int64_t limit = negative ? 2147483648LL : 2147483647LL;
  int64_t v = 0;
  for (; k < n && text[k] != ' '; ++k) {
    char c = text[k];
    if (c < '0' || c > '9') return fail(1);
    v = v * 10 + (c - '0');
    if (v > limit) return fail(2);
  }
  for (; k < n; ++k)
    if (text[k] != ' ') return fail(1);
  *value = static_cast<int32_t>(negative ? -v : v);
  *status = 0;
  return 0;
}

int32_t crci4(const char* text, const int32_t* length, int32_t* count, int32_t* value) {
  const int32_t n = *length > 0 ? *length : 0;
  uint32_t v = 0;  // wraps around as the legacy accumulation did
  bool started = false, negative = false;
  int32_t k = 0;
  for (; k < n; ++k) {
    char c = text[k];
    if (c == ' ') continue;
    if (c >= '0' && c <= '9') {
      v = v * 10u + static_cast<uint32_t>(c - '0');
      started = true;
    } else if (!started && (c == '+' || c == '-')) {
      negative = c == '-';
      started = true;
    } else {
      break;  // a zero byte or any other character
    }
  }
  *count = k;
  if (negative) v = 0u - v;
  *value = static_cast<int32_t>(v);
  return 0;
}

int32_t crcflt(const int32_t* length, const char* text, double* value, int32_t* status) {
  const int32_t n = *length;
  *value = 0;
  *status = 0;
  if (n < 0) {
    *status = 3;
    return 0;
  }
  if (n == 0) return 0;
  char* work = static_cast<char*>(std::malloc(static_cast<std::size_t>(n) + 1));
  if (!work) {
    std::perror("CRCFLT: malloc problem");
    *status = 2;
    return 0;
  }
  std::memcpy(work, text, static_cast<std::size_t>(n));
  work[n] = 0;
  bool number = false;
  for (char* p = work; *p; ++p) {
    char c = *p;
    if (c == ' ') continue;
    if (c == 'D' || c == 'E' || c == 'Q' || c == 'd' || c == 'q') *p = c = 'e';
    if ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e') {
      number = true;
    } else {
      *status = 1;
      std::free(work);
      return 0;
    }
  }
  if (number)
    *value = read_real(work);
  else
    *status = 8;
  std::free(work);
  return 0;
}

namespace {

// crccnv: the number in the form of its kind, or the result code 1 or 2.
int32_t number_text(const void* value, int32_t k, int32_t length, int32_t decimals, std::string* out) {
  char buf[32];
  if (k == 3) {
    int32_t v;
    std::memcpy(&v, value, sizeof v);
    std::snprintf(buf, sizeof buf, "%d", v);
    *out = buf;
    return out->size() > static_cast<std::size_t>(length) ? 2 : 0;
  }
  double v;
  if (k == 1 || k == 2 || k == 5) {
    float f;
    std::memcpy(&f, value, sizeof f);
    v = f;
  } else {
    std::memcpy(&v, value, sizeof v);
  }
  if (!std::isfinite(v)) return 2;
  const bool negative = v < 0;
  const double a = std::fabs(v);
  if (k == 1 || k == 6) {
    // ".digits" "e" exponent of at least 3 or 4 digits: value = 0.digits x 10^e.
    const int32_t exp_digits = k == 1 ? 3 : 4;
    // No significant digit, no mantissa: answered as a bad request.
    if (decimals < 1) return 1;
    if (decimals > length) return 2;
    std::string digits(static_cast<std::size_t>(decimals) + 32, '\0');
    int e = 0;
    if (a != 0) {
      auto r = std::to_chars(digits.data(), digits.data() + digits.size(), a, std::chars_format::scientific,
                             decimals - 1);
      std::string s(digits.data(), r.ptr);
      std::size_t epos = s.find('e');
      e = std::atoi(s.c_str() + epos + 1) + 1;
      s.resize(epos);
      if (s.size() > 1) s.erase(1, 1);  // the point after the first digit
      digits = s;
    } else {
      digits.assign(static_cast<std::size_t>(decimals), '0');
    }
    std::snprintf(buf, sizeof buf, "%.*d", exp_digits, e);
    *out = std::string(negative ? "-" : "") + "." + digits + "e" + buf;
  } else if (k == 2 || k == 7) {
    // The value rounded to `decimals` places: its digits before the point
    // (none below 1), the point, the digits after it.
    if (decimals < 0) return 1;  // no place count to round to
    if (decimals >= length) return 2;
    std::string s(static_cast<std::size_t>(decimals) + 320, '\0');
    auto r = std::to_chars(s.data(), s.data() + s.size(), a, std::chars_format::fixed, decimals);
    s.resize(static_cast<std::size_t>(r.ptr - s.data()));
    std::size_t point = s.find('.');
    std::string whole = s.substr(0, point);
    std::string fraction = point == std::string::npos ? "" : s.substr(point + 1);
    if (whole == "0") whole.clear();
    if (whole.empty() && fraction.empty()) return 2;
    *out = std::string(negative ? "-" : "") + whole + "." + fraction;
  } else {
    // %g strips trailing zeros, so the number may be shorter than its
    // precision; beyond 800 digits a double has no more to show.
    if (decimals < 1) return 1;  // as the E form: no significant digit
    const int32_t p = std::min(decimals, 800);
    std::string s(static_cast<std::size_t>(p) + 32, '\0');
    auto r = std::to_chars(s.data(), s.data() + s.size(), v, std::chars_format::general, p);
    s.resize(static_cast<std::size_t>(r.ptr - s.data()));
    *out = s;
  }
  return out->size() > static_cast<std::size_t>(length) ? 2 : 0;
}

}  // namespace

int32_t crccnv(const void* value, char* text, const int32_t* kind, const int32_t* length, const int32_t* decimals) {
  const int32_t n = *length;
  if (n <= 0) return 1;
  std::memset(text, ' ', static_cast<std::size_t>(n));
  const int32_t k = *kind % 100;
  if (k <= 0 || k == 4 || k >= 9) return 1;
  std::string number;
  int32_t r;
  try {
    r = number_text(value, k, n, *decimals, &number);
  } catch (const std::bad_alloc&) {
    return 2;
  }
  if (r != 0) return r;
  const std::size_t at = *kind / 100 == 1 ? static_cast<std::size_t>(n) - number.size() : 0;
  std::memcpy(text + at, number.data(), number.size());
  return 0;
}

int32_t bcnv(const void* value, char* text, const int32_t* kind, const int32_t* width, const int32_t* decimals) {
  const int32_t w = *width;
  if (w < 0 || w > kBcnvWork) return 1;  // the work area holds 70 characters
  std::memset(bcnv_work, ' ', sizeof bcnv_work);
  std::string field;
  double real;
  switch (*kind) {
    case 101:
      std::memcpy(&real, value, sizeof real);
      kov::fmt::put_e(field, real, w, *decimals);
      break;
    case 102:
      std::memcpy(&real, value, sizeof real);
      kov::fmt::put_f(field, real, w, *decimals);
      break;
    case 105:
      std::memcpy(&real, value, sizeof real);
      kov::fmt::put_g(field, real, w, *decimals);
      break;
    case 103: {
      int32_t v;
      std::memcpy(&v, value, sizeof v);
      kov::fmt::put_i(field, v, w);
      break;
    }
    case 104: {
      // The first w/2 bytes in storage order, two hexadecimal digits each.
      const unsigned char* b = static_cast<const unsigned char*>(value);
      for (int32_t k = 0; k < w / 2; ++k) kov::fmt::put_z(field, b + k, 1, 2);
      break;
    }
    default:
      break;
  }
  std::memcpy(bcnv_work, field.data(), std::min(field.size(), sizeof bcnv_work));
  std::memcpy(text, bcnv_work, static_cast<std::size_t>(w));
  return 0;
}

void crcdeg____no_exp_(const int32_t* length, const char* text, double* value, int32_t* status) {
  *value = 0;
  *status = 0;
  if (*length < 0) {
    *status = 3;
    return;
  }
  // The text ends at its first zero byte, and never beyond `length` bytes.
  const int32_t n = bounded_length(text, *length);
  const char degree = find_from(text, n, 0, static_cast<char>(239)) >= 0 ? static_cast<char>(239)
                                                                         : static_cast<char>(213);
  for (int32_t k = 0; k < n; ++k) {
    char c = text[k];
    if (!((c >= '0' && c <= '9') || c == degree || c == '\'' || c == '"' || c == '-')) {
      *status = 1;
      return;
    }
  }
  // Degrees, minutes and seconds follow one another, each ended by its mark.
  constexpr int32_t kLongestPart = 19;
  const int32_t d = find_from(text, n, 0, degree);
  const int32_t m = find_from(text, n, d + 1, '\'');
  const int32_t s = find_from(text, n, std::max(d, m) + 1, '"');
  int32_t from = 0;
  int32_t ends[3] = {d, m, s};
  double parts[3] = {0, 0, 0};
  if (d < 0 && m < 0 && s < 0) ends[0] = n;  // a bare number of degrees
  for (int k = 0; k < 3; ++k) {
    if (ends[k] < 0) continue;
    if (ends[k] - from > kLongestPart) {
      *status = 1;
      return;
    }
    parts[k] = part_value(text, from, ends[k]);
    from = ends[k] + 1;
  }
  double v = parts[0] + parts[1] / 60 + parts[2] / 3600;
  *value = n > 0 && text[0] == '-' ? -v : v;
}

// The status is written only when a problem is found: a good text leaves
// the caller's status as it was.
void crcpou____no_exp_(const int32_t* length, const char* text, double* value, int32_t* status, double factor) {
  const int32_t n = bounded_length(text, *length);
  for (int32_t k = 0; k < n; ++k) {
    char c = text[k];
    if (!((c >= '0' && c <= '9') || c == '\'' || c == '"' || c == '-' || c == '/')) *status = 1;
  }
  // Feet ended by "'", inches ended by the double quote, then the fraction
  // numerator "/" denominator running to the end of the text.
  const int32_t q = find_from(text, n, 0, '\'');
  const int32_t dq = find_from(text, n, q + 1, '"');
  const int32_t slash = find_from(text, n, std::max(q, dq) + 1, '/');
  if (q < 0 && dq < 0 && slash < 0) *status = 1;
  int32_t from = 0;
  double feet = 0, inches = 0, fraction = 0;
  if (q >= 0) {
    feet = part_value(text, from, q);
    from = q + 1;
  }
  if (dq >= 0) {
    inches = part_value(text, from, dq);
    from = dq + 1;
  }
  if (slash >= 0) {
    double denominator = part_value(text, slash + 1, n);
    if (denominator == 0)
      *status = 1;  // no fraction rather than an infinite length
    else
      fraction = part_value(text, from, slash) / denominator;
  }
  if (*length < 0) *status = 3;
  if (n > 0 && text[0] == ' ') *status = 8;
  double v = (feet + inches / 12 + fraction / 12) * factor;
  *value = n > 0 && text[0] == '-' ? -v : v;
}

int32_t crksup(const int32_t* kind, const char* text, const int32_t* length, char* destination,
               int32_t* extracted_length, int32_t* status) {
  const int32_t k = *kind;
  const int32_t n = *length;
  *extracted_length = 0;
  *status = 0;
  if (k < 1 || k > 3) {
    *status = 10;
    saved_value = k;
    return 1;
  }
  if (n <= 0) {
    *status = 1;
    saved_value = n;
    return 1;
  }
  int32_t first, word, last, unused;
  crcchn(text, length, &first, &word);
  if (first == 0) return 0;  // all blank
  const int32_t back = -n;
  crcchn(text, &back, &last, &unused);
  const int32_t from = k == 2 ? 1 : first;
  const int32_t to = k == 1 ? n : last;
  *extracted_length = to - from + 1;
  std::memmove(destination, text + from - 1, static_cast<std::size_t>(*extracted_length));
  return 0;
}

int32_t crkgeo(const int32_t* code, int32_t* message) {
  namespace gm = kov::gm;
  const int32_t saved[2] = {saved_value, saved_value2};
  *message = 0;
  switch (*code) {
    case 1: *message = 736; gm::int_params(1, saved); break;
    case 2: *message = 737; break;
    case 3: *message = 732; break;
    case 4: {
      *message = 739;
      // The saved text over the saved length, its tail behind "..." when it
      // is longer than 70 characters, one blank when there is none.
      constexpr int32_t kShown = 70;
      const int32_t len = std::min(saved_value, kSavedTextLength);
      unsigned char* t = gm::text(1);
      std::memset(t, ' ', gm::kTextLength);
      int32_t shown;
      if (len <= 0) {
        shown = 1;
      } else if (len <= kShown) {
        std::memcpy(t, saved_text.c, static_cast<std::size_t>(len));
        shown = len;
      } else {
        std::memcpy(t, "...", 3);
        std::memcpy(t + 3, saved_text.c + len - (kShown - 3), kShown - 3);
        shown = kShown;
      }
      gm::set(gm::kTextCount, 1);
      gm::set(gm::kTextLenFirst, shown);
      break;
    }
    case 5: *message = 730; break;
    case 6: *message = 731; break;
    case 7: *message = 740; break;
    case 8: *message = 127; gm::int_params(2, saved); break;
    case 9: *message = 133; gm::int_params(2, saved); break;
    case 10: *message = 733; gm::int_params(1, saved); break;
    case 11: *message = 734; gm::int_params(1, saved); break;
    case 14: gm::int_params(1, saved); break;
    case 16: break;
    default: *message = 735; gm::int_params(1, code); break;
  }
  return 0;
}

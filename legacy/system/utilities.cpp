// Utilities of the legacy routines: dates and times, packed bit fields,
// index arithmetic on base arrays, a checked copy, the axis-mnemonic
// decoder, text search, the pseudo-random generator, clearing of reals,
// upper-case translation and bytes as hexadecimal text.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>

#include "clock.h"
#include "kov/gmacer.h"
#include "kov/window.h"
#include "kovlxsystem.h"
#include "kovplatform.h"

// ------------------------------------------------------------------ clock
namespace kov::sys {
namespace {
// While this is set, local_time answers fixed_time, so dater and dater0____no_exp_ both see the
// fixed instant.
bool clock_fixed = false;
LocalTime fixed_time{};
}  // namespace

LocalTime local_time() {
  if (clock_fixed) return fixed_time;
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

// Copies the time, so the caller's object need not outlive the call; a null pointer returns
// local_time to the system clock.
void fix_local_time(const LocalTime* t) {
  clock_fixed = t != nullptr;
  if (t) fixed_time = *t;
}
}  // namespace kov::sys

// ---------------------------------------------------------- dates and times
namespace {

const char* const kMonthsFr[12] = {"JANVIER", "FEVRIER", "MARS",      "AVRIL",   "MAI",      "JUIN",
                                   "JUILLET", "AOUT",    "SEPTEMBRE", "OCTOBRE", "NOVEMBRE", "DECEMBRE"};
const char* const kMonthsEn[12] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                   "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
// Indexed by the weekday from calendar_of, so both day tables must start with Sunday at 0.
const char* const kDaysFr[7] = {"DIMANCHE", "LUNDI", "MARDI", "MERCREDI", "JEUDI", "VENDREDI", "SAMEDI"};
const char* const kDaysEn[7] = {"SUNDAY", "MONDAY ", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"};

// The instant of the previous call of dater.
kov::sys::LocalTime previous_instant{};
// False until the first call of dater; it tells a real previous instant from the zeroed initial
// value, whose month of 0 would index before the month tables.
bool have_previous = false;

// Weekday (0 Sunday) and day of the year (January 1 is 1) of a date.
void calendar_of(const kov::sys::LocalTime& t, int* day_of_week, int* day_of_year) {
  namespace c = std::chrono;
  const c::year y{t.year};
  // Going through day counts leaves leap years to the calendar library. March 1, 2024 lies 60 days
  // after January 1, so its day of the year is 61.
  const c::sys_days date{c::year_month_day{y, c::month{static_cast<unsigned>(t.month)},
                                           c::day{static_cast<unsigned>(t.day)}}};
  if (day_of_week) *day_of_week = static_cast<int>(c::weekday{date}.c_encoding());
  *day_of_year = static_cast<int>((date - c::sys_days{y / c::January / 1}).count()) + 1;
}

// Copies s into a text of `len` characters, never beyond them.
void put_text(char* text, int32_t len, std::string_view s) {
  // A text longer than s keeps its old characters after the copied part; callers that want blanks
  // there must pad s themselves.
  if (len > 0) std::memcpy(text, s.data(), std::min(s.size(), static_cast<std::size_t>(len)));
}

std::string two(int v) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", v);
  return b;
}

// Writes HH.MM.SS, eight characters when time_len allows; a shorter field gets only the leading
// ones.
void put_clock(char* time, int32_t time_len, const kov::sys::LocalTime& t) {
  put_text(time, time_len, two(t.hour) + "." + two(t.minute) + "." + two(t.second));
}

}  // namespace

// A kind of 10 or more repeats the instant of the previous call in the format kind - 10: 13 gives
// format 3 with the old time. The reduced kind is stored back, so calling again with the same
// variable reads the clock afresh unless it is still 10 or more.
int32_t dater(char* date, char* time, int32_t* kind, int32_t date_len, int32_t time_len) {
  kov::sys::LocalTime t;
  if (*kind >= 10) {
    *kind -= 10;
    // With no earlier call there is nothing to repeat, so the current time serves.
    if (!have_previous) previous_instant = kov::sys::local_time();
    t = previous_instant;
  } else {
    t = kov::sys::local_time();
  }
  previous_instant = t;
  have_previous = true;

  put_clock(time, time_len, t);
  int weekday, yearday;
  calendar_of(t, &weekday, &yearday);

  char b[16];
  std::snprintf(b, sizeof b, "%04d", t.year);
  const std::string year4 = b;
  // The year goes in before the format is chosen. A kind outside 0 to 4 therefore ends with just
  // these four characters written and the rest of the date field untouched.
  put_text(date, date_len, year4);
  const std::string dom = std::to_string(t.day);
  // The month must be 1 to 12, also in a time given to fix_local_time, since it indexes the tables
  // directly.
  const char* month_fr = kMonthsFr[t.month - 1];
  const char* month_en = kMonthsEn[t.month - 1];
  std::string s;
  int32_t width = 0;
  switch (*kind) {
    case 0:
      // The day of the year takes three digits, so March 1, 2024 gives 2024.061.
      std::snprintf(b, sizeof b, ".%03d", yearday);
      put_text(date, date_len, year4 + b);
      return 0;
    case 1: s = dom + " " + month_fr + " " + year4; width = 20; break;
    case 2: s = std::string(month_en) + " " + dom + ", " + year4; width = 20; break;
    case 3: s = std::string(kDaysFr[weekday]) + " " + dom + " " + month_fr + " " + year4; width = 28; break;
    case 4: s = std::string(kDaysEn[weekday]) + " " + month_en + " " + dom + ", " + year4; width = 28; break;
    default: return 0;
  }
  // Padding to the full width blanks out what an earlier, longer date left in the field. The
  // widths hold the longest texts: WEDNESDAY SEPTEMBER 30, 2024 is exactly 28 characters, so
  // nothing is cut here.
  s.resize(static_cast<std::size_t>(width), ' ');
  put_text(date, date_len, s);
  return 0;
}

// The date is two blanks, the two-digit year and the day of the year, as in "  24.061" for March
// 1, 2024. The instant is not recorded, so a later repeat in dater still refers to dater's own
// last call.
int32_t dater0____no_exp_(char* date, char* time, int32_t date_len, int32_t time_len) {
  const kov::sys::LocalTime t = kov::sys::local_time();
  int yearday;
  calendar_of(t, nullptr, &yearday);
  char b[16];
  std::snprintf(b, sizeof b, "  %02d.%03d", t.year % 100, yearday);
  put_text(date, date_len, b);
  put_clock(time, time_len, t);
  return 0;
}

int32_t dat2000(void) { return 0; }

int32_t extvs(int32_t* kind) {
  *kind = 5;
  return 0;
}

// ------------------------------------------------------- time measurement
namespace {
using Steady = std::chrono::steady_clock;
// The elapsed clock counts from the library's load, as the legacy clock
// counted from the process start.
const Steady::time_point clock_origin = Steady::now();
// Null until temini runs; temps then falls back on the current process.
HANDLE process_handle = nullptr;
uint64_t cpu_at_start = 0;  // user + kernel, 100-ns units
Steady::duration clock_at_start{};

uint64_t cpu_now(HANDLE process) {
  FILETIME creation, exit_time, kernel, user;
  if (!GetProcessTimes(process, &creation, &exit_time, &kernel, &user)) return 0;
  // A FILETIME is split into two 32-bit halves; the high one must be widened before the shift, or
  // its bits would be lost.
  auto v = [](const FILETIME& f) { return (static_cast<uint64_t>(f.dwHighDateTime) << 32) | f.dwLowDateTime; };
  return v(kernel) + v(user);
}

// Saturates instead of wrapping. In units of 0.1 ms the upper limit is reached after about 214,748
// seconds, roughly two and a half days.
int32_t clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, INT32_MAX)); }
}  // namespace

// Sets the starting point that later calls of temps measure from; calling it again restarts both
// measurements.
int32_t temini(void) {
  process_handle = GetCurrentProcess();
  cpu_at_start = cpu_now(process_handle);
  clock_at_start = Steady::now() - clock_origin;
  return 0;
}

// Without a prior temini the starting values are zero, so the CPU time counts from the process
// start and the elapsed time from clock_origin. Reading does not reset anything: successive calls
// give running totals.
int32_t temps(int32_t* cpu, int32_t* elapsed) {
  HANDLE process = process_handle ? process_handle : GetCurrentProcess();
  const uint64_t used = cpu_now(process) - std::min(cpu_now(process), cpu_at_start);
  // 100-ns units to 0.1 ms: milliseconds times 10, truncated.
  *cpu = clamp32(static_cast<int64_t>(used / 1000));
  const auto since = (Steady::now() - clock_origin) - clock_at_start;
  // Microseconds divided by 100 give units of 0.1 ms, so 25,000 microseconds become 250. The lower
  // bound of 100 means that anything under 10 ms is answered as 10 ms, and the elapsed time is
  // never 0.
  const int64_t tenths = std::chrono::duration_cast<std::chrono::microseconds>(since).count() / 100;
  *elapsed = std::max<int32_t>(clamp32(tenths), 100);
  return 0;
}

// ------------------------------------------------------ call-chain inquiry
namespace {
int32_t calendar_pair[2] = {0, 0};  // nothing reads it

// Common body of incal, sincal and incal2: the call chain is empty; the
// calendar pair is set from `pair` when the entry has one, else to 0, 0.
int32_t call_chain(int32_t* count, const int32_t* pair) {
  // The count is null for the entries that have no such argument.
  if (count) *count = 0;
  calendar_pair[0] = pair ? pair[0] : 0;
  calendar_pair[1] = pair ? pair[1] : 0;
  return 0;
}
}  // namespace

int32_t incal(char*, const int32_t*, int32_t* count, void*, void*) { return call_chain(count, nullptr); }
int32_t sincal____no_exp_(void) { return call_chain(nullptr, nullptr); }
int32_t incal2____no_exp_(void*, void*, void*, void*, void*, const int32_t* pair) {
  return call_chain(nullptr, pair);
}

namespace {
char version_text[80];  // filled by piflev when it can; zero bytes at load
constexpr char kNotice[] = "KOVLX SYSTEM SERVICES 64-BIT    ";
// The notice is copied with an explicit length of 32, so its padding must be kept when the wording
// changes.
static_assert(sizeof kNotice - 1 == 32);
}  // namespace

// The first two texts are bytes 0 to 19 and 20 to 39 of version_text. The views carry explicit
// lengths, so zero bytes are copied like others and no terminator is needed.
int32_t mntver____no_exp_(char* text1, char* text2, char* text3, int32_t len1, int32_t len2, int32_t len3) {
  piflev(version_text, static_cast<int32_t>(sizeof version_text));
  put_text(text1, len1, std::string_view(version_text, 20));
  put_text(text2, len2, std::string_view(version_text + 20, 20));
  put_text(text3, len3, std::string_view(kNotice, 32));
  return 0;
}

// -------------------------------------------------------------- bit fields
namespace {
// Field `number` of `width` bits: first byte and bit offset (from the most
// significant bit). False when the field is outside the interface.
bool field_place(const int32_t* width, const int32_t* number, std::size_t* byte, int* bit) {
  const int32_t n = *width;
  const int32_t k = *number;
  if (n < 0 || n > 8 || k < 1) return false;
  // Widened before multiplying, because a large field number times 8 does not fit 32 bits. Field 4
  // of width 3 starts at bit 9, that is byte 1, bit 1. Width 0 passes with place 0, and the
  // callers treat it apart.
  const uint64_t first = static_cast<uint64_t>(k - 1) * static_cast<uint64_t>(n);
  *byte = static_cast<std::size_t>(first / 8);
  *bit = static_cast<int>(first % 8);
  return true;
}
}  // namespace

// A field refused by field_place leaves the value untouched, and the return is 0 all the same, so
// the caller gets no sign of it.
int32_t flalec(const unsigned char* bytes, const int32_t* width, const int32_t* number, int16_t* value) {
  std::size_t byte;
  int bit;
  if (!field_place(width, number, &byte, &bit)) return 0;
  const int n = *width;
  if (n == 0) {
    *value = 0;
    return 0;
  }
  const unsigned mask = (1u << n) - 1;
  unsigned v;
  // The next byte is read only when the field crosses into it, so a field ending in the last byte
  // does not touch memory beyond. Field 3 of width 3 starts at bit 6 and needs both bytes, shifted
  // right by 16 - 6 - 3 = 7; the mask then drops the bits of earlier fields.
  if (bit + n <= 8)
    v = bytes[byte] >> (8 - bit - n);
  else
    v = ((static_cast<unsigned>(bytes[byte]) << 8) | bytes[byte + 1]) >> (16 - bit - n);
  *value = static_cast<int16_t>(v & mask);
  return 0;
}

int32_t flaecr(unsigned char* bytes, const int32_t* width, const int32_t* number, const int16_t* value) {
  std::size_t byte;
  int bit;
  if (!field_place(width, number, &byte, &bit)) return 0;
  const int n = *width;
  if (n == 0) return 0;
  const unsigned mask = (1u << n) - 1;
  // Bits above the width are dropped, so that they cannot spill into neighbouring fields: -1
  // written to a 3-bit field stores 7.
  const unsigned v = static_cast<unsigned>(static_cast<uint16_t>(*value)) & mask;
  if (bit + n <= 8) {
    const int shift = 8 - bit - n;
    bytes[byte] = static_cast<unsigned char>((bytes[byte] & ~(mask << shift)) | (v << shift));
  } else {
    // Both bytes are handled as one 16-bit word, and bits outside the field are put back as they
    // were. Writing 5 to field 3 of width 3 uses shift 7 and sets 0x280: the low two bits of the
    // first byte become 10, the top bit of the second becomes 1.
    const int shift = 16 - bit - n;
    unsigned w = (static_cast<unsigned>(bytes[byte]) << 8) | bytes[byte + 1];
    w = (w & ~(mask << shift)) | (v << shift);
    bytes[byte] = static_cast<unsigned char>(w >> 8);
    bytes[byte + 1] = static_cast<unsigned char>(w);
  }
  return 0;
}

// -------------------------------------------------------- index arithmetic
namespace {
// 1-based index of `element` from `base` in units of `unit` bytes, the
// distance rounded down. An element that is not a whole number of units
// away is reported to the fatal-stop hook, and its index answered all the
// same; an index that does not fit 32 bits is reported and answered as 0.
int32_t index_from(const void* base, const void* element, int64_t unit) {
  // The addresses are subtracted as integers because the two pointers need not belong to one
  // array; an element before the base gives a negative distance.
  const int64_t d = static_cast<int64_t>(reinterpret_cast<uintptr_t>(element) - reinterpret_cast<uintptr_t>(base));
  int64_t q = d / unit;
  const int64_t r = d % unit;
  // Division truncates towards zero, so a negative remainder needs one step down. With unit 2 and
  // distance -3, the quotient -1 becomes -2 and the index -1.
  if (r < 0) --q;
  const int64_t index = q + 1;
  const int32_t code = 41;
  // Checked before narrowing. An answer of 0 is not by itself a sign of failure: an element
  // exactly one unit before the base also has index 0.
  if (index < INT32_MIN || index > INT32_MAX) {
    abendc(&code);
    return 0;
  }
  if (r != 0) abendc(&code);
  return static_cast<int32_t>(index);
}
}  // namespace

int32_t ideca1(const void* base, const void* element) { return index_from(base, element, 1); }
int32_t ideca2____no_exp_(const void* base, const void* element) { return index_from(base, element, 2); }
int32_t ideca4(const void* base, const void* element) { return index_from(base, element, 4); }
int32_t ideca8(const void* base, const void* element) { return index_from(base, element, 8); }

int32_t iaddr(const void* x) {
  int32_t a;
  return kov::to_legacy(x, &a) ? a : 0;
}

// Widened first, so -32768 gives 32768, which 16 bits could not hold.
int32_t i2abs(const int16_t* value) { return std::abs(static_cast<int32_t>(*value)); }

// ---------------------------------------------------------- other services
int32_t gumcop(const void* source, const int32_t* count, void* destination, int32_t* status) {
  static const char kName[] = "GUMCOP  ";
  giuope();
  kov::gm::open(kName);
  *status = 0;
  int32_t result = 0;
  // On failure the count is passed on as a parameter before giufin is called, and only the lowest
  // bit of giufin's answer is returned. Both paths go through giuclo, which matches the giuope at
  // the top.
  if (crccop(source, count, destination) != 0) {
    *status = 126;
    kov::gm::int_params(1, count);
    result = giufin(status) & 1;
  }
  giuclo(kName, 8);
  return result;
}

int32_t imnidt(const int32_t* length, const char* text) {
  const int32_t n = *length;
  if (n <= 0) return 0;
  const std::string_view s(text, static_cast<std::size_t>(n));
  struct Row {
    const char* text;
    int32_t code;
  };
  static const Row kExact[] = {{"X", 11},   {"Y", 21},   {"Z", 31},   {"XY", 13},  {"XZ", 14},
                               {"YZ", 24},  {"XYZ", 40}, {"X=Y", 41}, {"Y=X", 41}, {"X=Z", 42},
                               {"Z=X", 42}, {"Y=Z", 43}, {"Z=Y", 43}};
  // The whole text must match, so a trailing blank prevents it. This search has to come before the
  // general form below, where X=Y would be taken for an X assignment and give 12 instead of 41.
  for (const Row& r : kExact)
    if (s == r.text) return r.code;
  if (n < 3 || s[1] != '=') return 0;
  const char axis = s[0];
  if (axis != 'X' && axis != 'Y' && axis != 'Z') return 0;
  const std::size_t comma = s.find(',');
  if (comma == std::string_view::npos) return axis == 'X' ? 12 : axis == 'Y' ? 22 : 32;
  // A second assignment: a comma at 1-based g, 3 < g < n - 2, then a letter
  // and "=".
  const int32_t g = static_cast<int32_t>(comma) + 1;
  // The bounds require a value before the comma and keep the two characters read after it, and one
  // more, inside the text. In X=1,Y=2 the length is 7 and g is 4, so the second letter is Y and
  // the result 15.
  if (g <= 3 || g >= n - 2) return 0;
  const char second = s[comma + 1];
  if (!((second >= 'A' && second <= 'Z') || (second >= 'a' && second <= 'z')) || s[comma + 2] != '=') return 0;
  // The order of the axes counts: X before Y is known, Y before X gives 0. A lower-case second
  // letter passes the syntax test but matches no pair, so it gives 0 too.
  if (axis == 'X' && second == 'Z') return 16;
  if (axis == 'X' && second == 'Y') return 15;
  if (axis == 'Y' && second == 'Z') return 26;
  return 0;
}

// Answers the 1-based position of the first match, or 0 for none: CA in ABCAB gives 3. An empty
// pattern counts as not found.
int32_t indec(const char* text, const int32_t* length, const char* pattern, const int32_t* pattern_length) {
  const int32_t n = *length;
  const int32_t m = *pattern_length;
  if (m <= 0 || m > n) return 0;
  for (int32_t k = 0; k + m <= n; ++k)
    if (std::memcmp(text + k, pattern, static_cast<std::size_t>(m)) == 0) return k + 1;
  return 0;
}

int32_t randu(const int32_t* seed, int32_t* new_seed, double* value) {
  // Unsigned arithmetic makes the overflow wrap, and the mask keeps the product modulo 2^31. Seed
  // 1 gives 65539 and a value of about 0.0000305; values lie from 0 up to but not including 1. The
  // caller passes new_seed back as the next seed. A seed of 0 yields 0 forever, while an odd seed
  // stays odd.
  const uint32_t s = (static_cast<uint32_t>(*seed) * 65539u) & 0x7FFFFFFFu;
  *new_seed = static_cast<int32_t>(s);
  *value = std::ldexp(static_cast<double>(s), -31);
  return 0;
}

int32_t raztr8(const int32_t* count, double* array) {
  const int32_t n = *count;
  if (n <= 0) return 0;
  // Both branches leave the same result, since a double with all bits zero is 0.0.
  if (n <= 20) {
    for (int32_t k = 0; k < n; ++k) array[k] = 0.0;
  } else {
    std::memset(array, 0, sizeof(double) * static_cast<std::size_t>(n));
  }
  return 0;
}

namespace {
unsigned char translation[256];
bool translation_loaded = false;
// Cleared before the one attempt to load the table, so a failure is not retried and later calls
// keep using the a to z rule.
bool translation_untried = true;
}  // namespace

int32_t tramin(const char* text, const int32_t* length, char* result) {
  const int32_t n = *length;
  if (n < 0) return 1;
  if (translation_untried) {
    translation_untried = false;
    int32_t status = 0;
    const int32_t one = 1;
    const int32_t r = lmcall("KOVTRC  ", &status, "STEPLIB ", "KOVTRC  ", &one, translation);
    translation_loaded = r == 0 && status == 0;
  }
  for (int32_t k = 0; k < n; ++k) {
    // The unsigned type keeps the table index within 0 to 255 for characters above 127. Each
    // character is read before its place is written, so text and result may be the same buffer.
    const unsigned char c = static_cast<unsigned char>(text[k]);
    if (translation_loaded)
      result[k] = static_cast<char>(translation[c]);
    else
      result[k] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : static_cast<char>(c);
  }
  return 0;
}

// The result needs two characters per byte and gets no terminator; byte 0x3F becomes 3F. A count
// of 0 or less writes nothing.
int32_t writez(const void* bytes, const int32_t* count, char* result) {
  static const char kHex[] = "0123456789ABCDEF";
  const unsigned char* b = static_cast<const unsigned char*>(bytes);
  for (int32_t k = 0; k < *count; ++k) {
    result[2 * k] = kHex[b[k] >> 4];
    result[2 * k + 1] = kHex[b[k] & 15];
  }
  return 0;
}

int32_t intaut(void) { return 0; }

// The flag becomes a byte of value zero, not the digit character.
int32_t intajo____no_exp_(void*, char* flag) {
  *flag = 0;
  return 0;
}

int32_t intsup____no_exp_(void*, char* flag) {
  *flag = 0;
  return 0;
}

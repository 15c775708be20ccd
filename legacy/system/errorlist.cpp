// Listing of the data attached to the current error of the error stack, on
// the legacy listing unit 10: a text file named by KOV_ERRSTACK_LISTING, or
// standard output.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "errorstack_internal.h"
#include "kovlxsystem.h"
#include "kovsysgroup.h"
#include "legacyfmt.h"

using namespace kov::sys::errs;

namespace {

constexpr const char* kSetting = "KOV_ERRSTACK_LISTING";
constexpr int kTextLine = 80;  // characters of a text line
constexpr int kByteLine = 40;  // bytes of a hexadecimal line

// Unit 10, opened at its first line.
FILE* unit10() {
  static FILE* unit = nullptr;
  if (unit) return unit;
  unit = stdout;
  const char* name = KovGetEnv(kSetting);
  if (name && *name) {
    // Appended to, never truncated; created when absent.
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    FILE* f = fd >= 0 ? ::fdopen(fd, "a") : nullptr;
    if (f) {
      unit = f;
    } else {
      if (fd >= 0) ::close(fd);
      std::fprintf(stderr, " %s: cannot open %s, listing on standard output\n", kSetting, name);
    }
  }
  return unit;
}

void line(std::string_view s) {
  FILE* u = unit10();
  std::fwrite(s.data(), 1, s.size(), u);
  std::fputc('\n', u);
}

// A header line: an empty line, then the header text.
void header(const char* text) {
  line("");
  line(text);
}

// Text in lines of 80 characters, then the remainder in a line of its own
// width (the run-time "(Ann)" format).
void text_lines(const unsigned char* p, int64_t n) {
  const char* c = reinterpret_cast<const char*>(p);
  int64_t at = 0;
  for (; at + kTextLine <= n; at += kTextLine) line(std::string_view(c + at, kTextLine));
  const int rest = static_cast<int>(n - at);
  if (rest > 0) {
    std::string s;
    kov::fmt::put_a(s, std::string_view(c + at, static_cast<std::size_t>(rest)), rest);
    line(s);
  }
}

// Bytes as two hexadecimal digits each, in storage order: lines of 40
// bytes, then the remainder ("(Znn)" with twice its count).
void byte_lines(const unsigned char* p, int64_t n) {
  auto hex = [](const unsigned char* b, int64_t count) {
    std::string s;
    for (int64_t i = 0; i < count; ++i) kov::fmt::put_z(s, b + i, 1, 2);
    return s;
  };
  int64_t at = 0;
  for (; at + kByteLine <= n; at += kByteLine) line(hex(p + at, kByteLine));
  if (at < n) line(hex(p + at, n - at));
}

const std::string& rule() {
  static const std::string r(80, '-');
  return r;
}

// One row of a block description: its 8 bytes seen six ways.
std::string row(const unsigned char* r) {
  double d;
  int32_t w[2];
  int16_t h[4];
  std::memcpy(&d, r, 8);
  std::memcpy(w, r, 8);
  std::memcpy(h, r, 8);
  kov::fmt::Line l;
  l.lit("||").g(d, 12, 6);
  l.t(15).lit("||").i(w[0], 10);
  l.t(28).lit("|").i(w[1], 10);
  l.t(40).lit("||").i(h[0], 5);
  l.t(48).lit("|").i(h[1], 5);
  l.t(55).lit("|").i(h[2], 5);
  l.t(62).lit("|").i(h[3], 5);
  l.t(69).lit("||").a(std::string_view(reinterpret_cast<const char*>(r), 8), 8);
  l.lit("||");
  return l.str();
}

// The description table of a data block of `n` bytes. Counts come from
// the block itself; nothing past its end is read.
void block_lines(const unsigned char* p, int64_t n) {
  if (n < 16) return;
  const int16_t descriptions = kov::load<int16_t>(p, 10);
  int64_t at = 16;
  for (int32_t k = 0; k < descriptions; ++k) {
    if (at + 8 > n) return;
    const int16_t number = kov::load<int16_t>(p, static_cast<std::size_t>(at + 2));
    int64_t rows = kov::load<int32_t>(p, static_cast<std::size_t>(at + 4));
    at += 8;
    if (rows < 0) rows = 0;
    if (rows > (n - at) / 8) rows = (n - at) / 8;
    kov::fmt::Line title;
    title.lit("DESCRIPTION ").i(number, 5).lit(" : ");
    line(title.str());
    line(rule());
    for (int64_t r = 0; r < rows; ++r, at += 8) line(row(p + at));
    line(rule());
  }
}

// Values of type T one per line, as many as the n bytes hold.
template <typename T, typename Put>
void value_lines(const unsigned char* p, int64_t n, Put put) {
  for (int64_t at = 0; at + static_cast<int64_t>(sizeof(T)) <= n; at += sizeof(T)) {
    std::string s;
    put(s, kov::load<T>(p, static_cast<std::size_t>(at)));
    line(s);
  }
}

}  // namespace

int32_t gerecef____no_exp_(const void* a, const void* b) {
  if (current_error() == 0) {
    errnoh = 6;
    return -1;
  }
  const int32_t first = 1, next = 2;
  gemjltf____no_exp_(&first);
  while (current_list() != 0) {
    if (int32_t r = gereltf____no_exp_(a, b, nullptr); r != 0) return r;
    gemjltf____no_exp_(&next);
  }
  return 0;
}

int32_t gereltf____no_exp_(const void* a, const void* b, const void* c) {
  const int32_t first = 1, next = 2;
  gemjdtf(&first);
  while (current_item() != 0) {
    if (int32_t r = geredtf____no_exp_(a, b, c); r != 0) return r;
    gemjdtf(&next);
  }
  return 0;
}

int32_t geredtf____no_exp_(const void* a, const void*, const void*) {
  int32_t item = current_item();
  if (item == 0) return 0;
  int32_t type = getyltf____no_exp_(), size = 0, count = 0;
  geretdf____no_exp_(&size, &count);
  int32_t label = label_of(item);
  int32_t label_len = label ? field(label, kLabelLength) : 0;
  int32_t id_len = field(item, kIdLength);
  int32_t id = field(item, kIdRecord);
  if (id == 0) id_len = 0;
  return geecdtf____no_exp_(a, &type, &size, &count, &item, &label_len, &label, &id_len, &id);
}

int32_t geecdtf____no_exp_(const void*, const int32_t* type, const int32_t* size, const int32_t* count,
                           const int32_t* item, const int32_t* label_len, const int32_t* label,
                           const int32_t* id_len, const int32_t* identifier) {
  if (*id_len > 0 && *identifier != 0) {
    header("DATA IDENTIFIER : ");
    text_lines(record(*identifier) + kIdBytes, *id_len);
  }
  if (*label_len > 0 && *label != 0) {
    header("PARAMETER : ");
    text_lines(record(*label) + kLabelText, *label_len);
  }
  const int64_t s = *size, c = *count;
  const int64_t n = s > 0 && c > 0 ? s * c : 0;
  const unsigned char* v = *item != 0 ? record(*item) + kValues : nullptr;
  if (v == nullptr) {
    std::fflush(unit10());
    return 0;
  }
  switch (*type) {
    case 1:
      header("BYTES : ");
      for (int64_t e = 0; e < (n ? c : 0); ++e) byte_lines(v + e * s, s);
      break;
    case 2:
      header("STRING : ");
      for (int64_t e = 0; e < (n ? c : 0); ++e) text_lines(v + e * s, s);
      break;
    case 3:
      header("INTEGER*2 : ");
      value_lines<int16_t>(v, n, [](std::string& o, int16_t x) { kov::fmt::put_i(o, x, 6); });
      break;
    case 4:
      header("INTEGER*4 : ");
      value_lines<int32_t>(v, n, [](std::string& o, int32_t x) { kov::fmt::put_i(o, x, 11); });
      break;
    case 6:
      header("REEL*4 : ");
      value_lines<float>(v, n, [](std::string& o, float x) { kov::fmt::put_e(o, x, 17, 10); });
      break;
    case 7:
      header("REEL*8 : ");
      value_lines<double>(v, n, [](std::string& o, double x) { kov::fmt::put_e(o, x, 17, 10); });
      break;
    case 8:
      header("BLOC_DATA : ");
      block_lines(v, n);
      break;
    default:  // 5: no values are written
      break;
  }
  std::fflush(unit10());
  return 0;
}

// Debugging dump of a structured table on standard output, in boxed lines
// of 80 characters.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kov/window.h"
#include "kovlxsystem.h"
#include "legacyfmt.h"
#include "tables_internal.h"

using namespace kov::sys::tab;

namespace {

// Prints a table element by element, each field with its value, address and hexadecimal bytes. The
// entry point at the end cuts title and format, lets parse split the format into items, prints the
// heading and asks yuttab for element length and count. Each element is then walked item by item,
// or as 4-byte integers when the format is empty or was refused. Both ways read through one helper
// that stops at the element's end, and print through field_lines, which fills fixed columns of the
// line templates. The templates and the padding counts in the code must agree, as the right border
// stands in column 64.
const char kStars[] = " | *********************************************************** |";
const char kTooMany[] = " | *   TROP DE TYPES DE FORMATS                              * |";
const char kBadFormat[] = " | *   FORMAT DEMANDE EST INVALIDE                           * |";
const char kNoAccess[] = " | *   ACCES AU TABLEAU IMPOSSIBLE                           * |";
const char kProblem[] = " | ******************** P R O B L E M E ********************** |";
const char kEmpty[] = " |                                                             |";
const char kRule[] = " | +--------------------------+-------------------+----------+ |";
const char kHeading[] = " | | ---> TYPE:               |  VALEUR           |  ADRESSE | |";
const char kClose[] = " +-------------------------------------------------------------+";
const char kDouble[] = " ===============================================================";
const char kValueLine[] = " | |                          |  VALEUR           |  ADRESSE | |";
const char kHexLine[] = " | |                      HEX |                   |          | |";

// Takes its line by value because it pads or cuts it to 80 characters before adding the line end.
void out(std::string line) {
  line.resize(80, ' ');
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stdout);
}

// Writes `text` into columns first..last (1-based) of `line`, blank-padded
// or cut to the field.
void place(std::string& line, int first, int last, const std::string& text) {
  // The field is brought to last - first + 1 characters, 9 for columns 17 to 25, so the
  // replacement keeps the line's length and the borders stay put. The line must already reach
  // column last.
  std::string f = text;
  f.resize(static_cast<std::size_t>(last - first + 1), ' ');
  line.replace(static_cast<std::size_t>(first - 1), f.size(), f);
}

// A text cut at its first ";" within 60 characters, else to 59.
std::string cut(const char* text, int32_t len) {
  // A negative length counts as 0 and gives an empty text. The text needs no closing zero, since
  // only len bytes are looked at.
  const int32_t n = len < 0 ? 0 : len;
  const int32_t scan = n < 60 ? n : 60;
  for (int32_t i = 0; i < scan; ++i)
    if (text[i] == ';') return std::string(text, static_cast<std::size_t>(i));
  return std::string(text, static_cast<std::size_t>(n < 59 ? n : 59));
}

std::string hex(const unsigned char* bytes, int32_t n) {
  // The string gets its full size first, two characters per byte, because writez writes straight
  // into it.
  std::string s(static_cast<std::size_t>(2 * n), ' ');
  writez(bytes, &n, s.data());
  return s;
}

// One field of the format. A letter without digits has length 0, and a blank is an item too: in
// "I4 4R8" the blank takes 4 bytes, which puts R8 at offset 8.
struct Item {
  char letter;
  int32_t length;
  std::string spelling;  // letter and digits as written
};

enum class FormatError { none, too_many, bad };

FormatError parse(const std::string& f, std::vector<Item>* items) {
  std::string digits;
  const std::size_t n = f.size();
  // The loop runs one step past the end with a blank, because an item's length is stored only when
  // the next letter arrives. "I4R8" pushes I, stores 4 and pushes R, then stores 8 at the added
  // blank.
  for (std::size_t pos = 0; pos <= n; ++pos) {
    const char c = pos < n ? f[pos] : ' ';
    if (std::strchr("LIRC ", c) != nullptr) {
      // The closing blank needs a place as well, so a format can hold at most 28 items of its own.
      if (items->size() == 29) return FormatError::too_many;
      if (!items->empty()) {
        int32_t len = 0;
        if (!digits.empty()) {
          int32_t dl = static_cast<int32_t>(digits.size()), st = 0;
          if (crcent(&dl, digits.data(), &len, &st) != 0 || len < 0) return FormatError::bad;
        }
        items->back().length = len;
      }
      items->push_back({c, 0, std::string(1, c)});
      digits.clear();
    } else {
      digits += c;
      if (!items->empty()) items->back().spelling += c;
      else return FormatError::bad;  // digits before any letter
    }
  }
  items->pop_back();  // the closing blank item
  return FormatError::none;
}

// The value and hexadecimal lines of one field.
void field_lines(const std::string& type, const std::string& value, int32_t address, const std::string& hex_value,
                 int hex_first) {
  std::string v = kValueLine, h = kHexLine;
  place(v, 17, 25, type);
  place(v, 32, 49, value);
  std::string a;
  kov::fmt::put_i(a, address, 9);
  place(v, 52, 60, a);
  place(h, 32, 49, "");
  place(h, hex_first, 49, hex_value);
  unsigned char ab[4];
  std::memcpy(ab, &address, 4);
  place(h, 53, 60, hex(ab, 4));
  out(v);
  out(h);
}

std::string right(const std::string& s, int w) {
  // Pads on the left but never cuts: 8 digits in width 18 get ten blanks in front.
  return s.size() >= static_cast<std::size_t>(w) ? s : std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
}

}  // namespace

int32_t yudidt____no_exp_(const int32_t* table, const char* title, const char* format, int32_t title_len,
                          int32_t format_len) {
  std::string t = cut(title, title_len);
  // Guarantees that substr finds 60 characters below, even for an empty title.
  t.resize(72, ' ');
  const std::string f = cut(format, format_len);
  std::vector<Item> items;
  FormatError error = FormatError::none;
  if (!f.empty()) error = parse(f, &items);

  out("");
  out(kDouble);
  out(std::string(" | ") + t.substr(0, 60) + "|");
  if (!f.empty()) {
    out(kEmpty);
    std::string ft = f;
    ft.resize(43, ' ');
    out(" |  FORMAT DEMANDE: " + ft + "|");
  }
  out(kDouble);
  {
    std::string l = " | NUMERO DE PILE: ....";
    kov::fmt::put_i(l, *table, 11);
    out(l + std::string(29, ' ') + "|");
  }
  int32_t L = 0, off = 0, C = 0, s = 0;
  // The heading is already out by now, so a table that yuttab refuses still shows its title and
  // number above the problem box.
  if (yuttab(table, &L, &off, &C, &s) != 0) {
    out(kProblem);
    out(kNoAccess);
    out(kStars);
  } else {
    std::string l = " | LONGUEUR D'UN ELEMENT: ";
    kov::fmt::put_i(l, L, 4);
    out(l + " OCTETS" + std::string(26, ' ') + "|");
    l = " | NOMBRE D'ELEMENTS: ....";
    kov::fmt::put_i(l, C, 4);
    out(l + std::string(33, ' ') + "|");
    out(kClose);
    if (error != FormatError::none) {
      out(kProblem);
      out(error == FormatError::too_many ? kTooMany : kBadFormat);
      out(kStars);
    }
    // After a format error items may be half filled; this switch keeps it from being used.
    const bool words = f.empty() || error != FormatError::none;
    for (int32_t k = 1; k <= C; ++k) {
      out(kEmpty);
      l = " | ELEMENT NO";
      kov::fmt::put_i(l, k, 4);
      out(l + std::string(46, ' ') + "|");
      out(kRule);
      out(kHeading);
      out(kRule);
      const unsigned char* e = element(*table, L, k);
      // The bytes of a field, zero beyond the element's end.
      auto bytes = [&](int64_t at, int32_t n, unsigned char* b) {
        std::memset(b, 0, static_cast<std::size_t>(n));
        // For an element of 6 bytes, the word at offset 4 gets bytes 4 and 5 and two zeros. The
        // caller must keep n within its buffer.
        for (int32_t i = 0; i < n; ++i)
          if (at + i < L) b[i] = e[at + i];
      };
      if (words) {
        // Rounds up so that a partial last word is shown: 6 bytes give 2 words.
        for (int32_t w = 1; w <= (L + 3) / 4; ++w) {
          unsigned char b[4];
          bytes(4 * (w - 1), 4, b);
          int32_t v;
          std::memcpy(&v, b, 4);
          std::string type = "NO";
          kov::fmt::put_i(type, w, 2);
          type += ": I4";
          std::string value;
          kov::fmt::put_i(value, v, 18);
          field_lines(type, value, kov::addr(e + 4 * (w - 1)), hex(b, 4), 42);
        }
      } else {
        int64_t at = 0;
        for (std::size_t n = 0; n < items.size(); ++n) {
          const Item& it = items[n];
          std::string type = "NO";
          kov::fmt::put_i(type, static_cast<int64_t>(n + 1), 2);
          // "NO n: " and the item as written in 6 columns; the type column
          // keeps its first 9 characters.
          std::string sp = it.spelling;
          sp.resize(6, ' ');
          type += ": " + sp;
          std::string value, hx;
          unsigned char b[72];
          const int32_t len = it.length;
          const bool plain = len == 1 || len == 2 || len == 4 || len == 8;
          switch (it.letter) {
            case 'L': {
              bytes(at, len == 1 ? 1 : 4, b);
              // Only the first byte decides between T and F, even when four were read.
              std::string lv(1, kov::is_true(b[0]) ? 'T' : 'F');
              value = right(lv, 18);
              break;
            }
            case 'I': {
              int32_t v;
              if (len == 2) {
                bytes(at, 2, b);
                int16_t h2;
                std::memcpy(&h2, b, 2);
                // Widening from int16_t keeps the sign: two bytes of FF show as -1.
                v = h2;
              } else {
                bytes(at, 4, b);
                std::memcpy(&v, b, 4);
              }
              kov::fmt::put_i(value, v, 18);
              break;
            }
            case 'R': {
              // Other lengths leave the value blank and show only hexadecimal digits.
              if (len == 4 || len == 8) {
                bytes(at, len, b);
                double d;
                if (len == 4) {
                  float r4;
                  std::memcpy(&r4, b, 4);
                  d = r4;
                } else {
                  std::memcpy(&d, b, 8);
                }
                kov::fmt::put_e(value, d, 18, 10, 3);
              }
              break;
            }
            case 'C': {
              // 72 is the size of b. field_lines later cuts the text to the 18 value columns.
              const int32_t m = len < 72 ? len : 72;
              bytes(at, m, b);
              value.assign(reinterpret_cast<const char*>(b), static_cast<std::size_t>(m));
              break;
            }
            default:
              break;
          }
          if (it.letter == 'L' || it.letter == 'I' || it.letter == 'R') {
            if (plain || (it.letter != 'R' && len > 0 && len < 9)) {
              bytes(at, len, b);
              // The column holds 18 digits, which is 9 bytes. Up to 8 bytes fit whole and are
              // right-aligned; longer fields show only their beginning.
              hx = right(hex(b, len), 18);
            } else if (it.letter == 'R') {
              bytes(at, 16, b);
              hx = " " + hex(b, 16).substr(0, 17);
            } else if (len > 0) {
              bytes(at, 9, b);
              hx = hex(b, 9);
            }
          } else if (it.letter == 'C' && len > 0) {
            // The first 9 bytes of the text, left-aligned.
            bytes(at, len < 9 ? len : 9, b);
            hx = hex(b, len < 9 ? len : 9);
          }
          field_lines(type, value, kov::addr(e) + static_cast<int32_t>(at), hx, 32);
          // Moves by the declared length, not by the bytes shown, so an item of length 0 leaves
          // the next one at the same offset.
          at += len;
        }
      }
      out(kRule);
    }
  }
  out(kEmpty);
  out(kDouble);
  std::fflush(stdout);
  // The answer is 0 even after a problem box, so the caller cannot tell a failed dump from it.
  return 0;
}

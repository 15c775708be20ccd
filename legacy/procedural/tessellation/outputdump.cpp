// Dump of the output tables of a tessellation on standard output: points,
// normals, triangles, correspondences and seams, in the layout that the
// tessellation interface hands its callers or in the one the mesher's
// triangle-table output writes. It reads and prints; it changes nothing.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "kov/fail.h"
#include "kovtessellation.h"
#include "tess_internal.h"
#include "kov/legacy.h"

namespace {

// A line built field by field, with column positioning.
struct Out {
  std::string s;
  Out& lit(const char* t) {
    s += t;
    return *this;
  }
  // Adds blanks only when the line is shorter: on an empty line, column 10 gives nine. A line
  // already past the column is left as it is.
  Out& tab(size_t column) {  // the next item starts in this column (from 1)
    if (s.size() < column - 1) s.append(column - 1 - s.size(), ' ');
    return *this;
  }
  Out& x(int n) {
    s.append(static_cast<size_t>(n), ' ');
    return *this;
  }
  Out& fmt(const char* f, double v) {
    char b[64];
    std::snprintf(b, sizeof b, f, v);
    s += b;
    return *this;
  }
  Out& i(int64_t v, int w) {
    char b[32];
    std::snprintf(b, sizeof b, "%*lld", w, static_cast<long long>(v));
    std::string t(b);
    // A number too wide for its field prints as stars, so columns stay aligned: 123456 in width 5
    // gives *****.
    if (static_cast<int>(t.size()) > w) t.assign(static_cast<size_t>(w), '*');
    s += t;
    return *this;
  }
  // The four characters of a 32-bit word, right-justified in 8 columns.
  Out& a8(int32_t word) {
    char c[4];
    std::memcpy(c, &word, 4);
    s.append(4, ' ');
    s.append(c, 4);
    return *this;
  }
  // Clears the text after writing, so the same object can build the next line.
  void put() {
    std::fwrite(s.data(), 1, s.size(), stdout);
    std::fputc('\n', stdout);
    s.clear();
  }
};

void blank() { std::fputc('\n', stdout); }

// Points (or normals) of three reals, by groups of ten with the tenth numbered.
void three_reals(const double* t, int32_t count) {
  // `count` is in reals, so 30 make a group of ten points. For 66 reals there are 2 groups and (6
  // + 2) / 3 = 2 lines left over, which carry no number.
  const int32_t groups = count / 30, rest = (count - 30 * groups + 2) / 3;
  int32_t k = 0;
  auto line = [&](bool numbered) {
    Out o;
    if (numbered) o.lit(" (").i(k + 1, 5).lit(")");
    o.tab(10);
    for (int c = 0; c < 3; ++c) o.fmt("%20.13E", t[3 * k + c]).x(1);
    o.put();
    ++k;
  };
  for (int32_t g = 0; g < groups; ++g)
    for (int j = 1; j <= 10; ++j) line(j == 10);
  for (int32_t j = 0; j < rest; ++j) line(false);
}

// Lists of integers from column 17, `per` to a line, each item written by `item`.
template <class F>
void list_from_17(int32_t n, int32_t per, F&& item, const char* lead) {
  Out o;
  o.x(3).lit(lead).tab(17);
  // An empty list still prints its lead.
  if (n == 0) o.put();
  for (int32_t k = 0; k < n; ++k) {
    item(o, k);
    if ((k + 1) % per == 0 || k + 1 == n) {
      o.put();
      // Continuation lines start under the first item; the blanks left after the last line are
      // never written.
      o.tab(17);
    }
  }
}

}  // namespace

// Each table comes as a base, a handle, an offset and a count; the handle is only printed, as four
// characters. Bits of the option choose the tables: 0 or 8 points, 1 normals, 2 or 5 triangles, 3
// or 6 correspondences, 4 or 7 seams. Where both bits of a pair are set, the lower one decides the
// layout.
int32_t ysygc0(const int32_t* option, const double* pbase, const int32_t* phandle, const int32_t* poffset,
               const int32_t* pcount, const double* nbase, const int32_t* nhandle, const int32_t* noffset,
               const int32_t* ncount, const int32_t* tbase, const int32_t* thandle, const int32_t* toffset,
               const int32_t* tcount, const int32_t* cbase, const int32_t* chandle, const int32_t* coffset,
               const int32_t* ccount, const int32_t* rbase, const int32_t* rhandle, const int32_t* roffset,
               const int32_t* rcount, int32_t* status) {
  *status = 0;
  const int32_t opt = *option;
  auto bit = [&](int b) { return (opt >> b) & 1; };
  // Called once a table's heading is out and its count is below 1: it sets 3999 and the dump ends
  // there, without the tables that would follow.
  auto empty = [&]() {
    *status = 3999;
    const int32_t code = 3999 + 1000;
    char text[31];
    std::snprintf(text, sizeof text, "ICOD =%13d  (YSYGC0);", 1);
    bftier(&code, text, 30);
    std::fflush(stdout);
    return 1;
  };
  if (bit(0) || bit(8)) {
    // The count is in reals, three or six to a point, so it is divided by k to print the number of
    // points.
    const int32_t k = bit(0) ? 3 : 6, count = *pcount;
    blank();
    Out().lit(" TABLE DES SOMMETS").put();
    Out().lit(" IALPTS =").x(3).a8(*phandle).lit(" IOFPTS =").i(*poffset, 11).lit(" LNBPTS =").i(count, 11)
        .lit(" NBPTS  =").i(count / k, 11).put();
    if (count < 1) return empty();
    const double* t = pbase + *poffset;
    if (k == 3) {
      Out().tab(10).x(19).lit("X").x(20).lit("Y").x(20).lit("Z").put();
      three_reals(t, count);
    } else {
      Out().tab(10).x(14).lit("X").x(15).lit("Y").x(15).lit("Z").x(4).lit("IU").x(4).lit("IV").x(12).lit("PU").x(12)
          .lit("PV").put();
      for (int32_t p = 1; p <= count / 6; ++p) {
        const double* r = t + 6 * (p - 1);
        int32_t iuv[2];
        // The fourth real of a six-real point is not a number but two 32-bit integers sharing its
        // eight bytes, hence the copy instead of a conversion.
        std::memcpy(iuv, &r[3], 8);
        Out o;
        if (p % 10 == 0) o.x(1).lit("(").i(p, 5).lit(")");
        o.tab(10);
        for (int c = 0; c < 3; ++c) o.fmt("%15.8E", r[c]).x(1);
        o.i(iuv[0], 5).x(1).i(iuv[1], 5).x(1).fmt("%13.6f", r[4]).x(1).fmt("%13.6f", r[5]).put();
      }
    }
  }
  if (bit(1)) {
    const int32_t count = *ncount;
    blank();
    Out().lit(" TABLE DES NORMALES").put();
    Out().lit(" IALNOR =").x(3).a8(*nhandle).lit(" IOFNOR =").i(*noffset, 11).lit(" LNBNOR =").i(count, 11)
        .lit(" NBNOR  =").i(count / 3, 11).put();
    if (count < 1) return empty();
    Out().tab(10).x(18).lit("NX").x(19).lit("NY").x(19).lit("NZ").put();
    three_reals(nbase + *noffset, count);
  }
  if (bit(2) || bit(5)) {
    const int32_t count = *tcount;
    blank();
    Out().lit(" TABLE DES TRIANGLES").put();
    Out().lit(" IALTRI =").x(3).a8(*thandle).lit(" IOFTRI =").i(*toffset, 11).lit(" NBTRI  =").i(count, 11).put();
    if (count < 1) return empty();
    const int32_t* t = tbase + *toffset;
    if (bit(2)) {
      // Records here have six header words (colour token, three floats, type, n) followed by n
      // point numbers. With n = 4 the first fills words 0 to 9 and the next starts at 10.
      for (int32_t w = 0; w + 6 <= count;) {
        const int32_t n = t[w + 5];
        // A length that is negative or runs past the table ends the listing without an error, so
        // nothing is read beyond count.
        if (n < 0 || w + 6 + n > count) break;
        float rgb[3];
        std::memcpy(rgb, t + w + 1, sizeof rgb);
        Out().lit(" (").i(w, 6).lit(") COLTOK =").i(t[w], 2).lit(" TYPE   =").i(t[w + 4], 11).lit(" NPTS   =")
            .i(n, 11).put();
        Out().x(3).lit(" RED =").fmt("%11.8f", rgb[0]).lit(" GREEN  =").fmt("%11.8f", rgb[1]).lit(" BLUE   =")
            .fmt("%11.8f", rgb[2]).put();
        list_from_17(n, 10, [&](Out& o, int32_t k) { o.i(t[w + 6 + k], 5).x(1); }, " NU SOM :");
        w += n + 6;
      }
    } else {
      // Here a group is a count of primitives, then for each one a type, a length n and n pairs.
      // One primitive with n = 3 takes 1 + 2 + 6 = 9 words.
      for (int32_t w = 0; w < count;) {
        const int32_t nbpri = t[w];
        Out().lit(" (").i(w + 1, 6).lit(") NBPRI=").i(nbpri, 4).put();
        int32_t at = w + 1;
        for (int32_t p = 0; p < nbpri && at + 2 <= count; ++p) {
          const int32_t n = t[at + 1];
          if (n < 0 || at + 2 + 2 * n > count) {
            // Moving to the end of the table also stops the outer loop.
            at = count;
            break;
          }
          Out().x(3).lit(" TYPE   =").i(t[at], 8).lit(" NPTS   =").i(n, 11).put();
          list_from_17(n, 5, [&](Out& o, int32_t k) { o.x(1).i(t[at + 2 + 2 * k], 5).x(1).i(t[at + 3 + 2 * k], 5).x(2); },
                       " NU SOM :");
          at += 2 + 2 * n;
        }
        if (nbpri < 0 || at <= w) break;
        w = at;
      }
    }
  }
  if (bit(3) || bit(6)) {
    const bool iface = bit(3);
    const int32_t count = *ccount;
    blank();
    Out().lit(" TABLE DES CORRESPONDANCES").put();
    Out().lit(" IALTRA =").x(3).a8(*chandle).lit(" IOFTRA =").i(*coffset, 11).lit(" NBTRA  =").i(count, 11).put();
    {
      Out o;
      o.tab(10);
      for (int k = 0; k < 4; ++k) o.lit("  JELE FACE ADR TR  ");
      o.put();
    }
    // The offset is in 32-bit words for the bit 3 layout and in pairs of words for bit 6, hence
    // the doubling.
    const int32_t* c = kov::at_elements(cbase, iface ? static_cast<std::ptrdiff_t>(*coffset) : 2 * static_cast<std::ptrdiff_t>(*coffset));
    // The two layouts round differently. For count 40, bit 3 gives 21 pairs, one group of 20 and
    // one left over; bit 6 gives 20 pairs and one group. Unlike the other tables, an empty one is
    // no error here.
    const int32_t pairs = iface ? (count + 3) / 2 : (count + 1) / 2;
    const int32_t groups = iface ? (count + 2) / 40 : (count + 1) / 40;
    auto group = [&](int32_t first, int32_t n) {
      Out o;
      o.x(2).lit("(").i(first, 4).lit(")");
      if (n == 0) o.put();
      o.tab(10);
      for (int32_t k = 0; k < n; ++k) {
        const int32_t p = first - 1 + k;
        o.i(c[2 * p], 11).x(1).i(c[2 * p + 1], 6).x(2);
        if ((k + 1) % 4 == 0 || k + 1 == n) {
          o.put();
          o.tab(10);
        }
      }
    };
    for (int32_t g = 0; g < groups; ++g) group(20 * g + 1, 20);
    // The last group is printed even when no pair remains, and then shows only its number.
    group(20 * groups + 1, pairs - 20 * groups > 0 ? pairs - 20 * groups : 0);
  }
  if (bit(4) || bit(7)) {
    const int32_t count = *rcount;
    blank();
    Out().lit(" TABLE DES REDGES").put();
    Out().lit(" IALRAC =").x(3).a8(*rhandle).lit(" IOFRAC =").i(*roffset, 11).lit(" NBRAC  =").i(count, 11).put();
    if (count < 1) return empty();
    const int32_t* r = kov::at_elements(rbase, bit(4) ? static_cast<std::ptrdiff_t>(*roffset) : 2 * static_cast<std::ptrdiff_t>(*roffset));
    // A seam starts with two face numbers, followed by blocks of two edge numbers, a point count
    // and a continuation word, then the point pairs. One block of 3 points makes 2 + 4 + 6 = 12
    // words.
    for (int32_t w = 0; w + 2 <= count;) {
      Out().lit(" (").i(w + 1, 6).lit(")").x(11).lit(" JFAC1  =").i(r[w], 11).lit(" JFAC2  =").i(r[w + 1], 11).put();
      w += 2;
      for (bool more = true; more && w + 4 <= count;) {
        const int32_t npts = r[w + 2];
        // A continuation word of 1 means another block for the same two faces; any other value
        // returns to the outer loop for a new face pair. It is read before w moves past the
        // header.
        more = r[w + 3] == 1;
        Out().x(20).lit(" JARE1  =").i(r[w], 11).lit(" JARE2  =").i(r[w + 1], 11).put();
        Out().x(20).lit(" NBPTS  =").i(npts, 11).lit(" ISUIV  =").i(r[w + 3], 11).put();
        {
          Out o;
          for (int k = 0; k < 5; ++k) o.lit(" NUPT1 NUPT2  ");
          o.put();
        }
        w += 4;
        // The point count is limited to what the table still holds: 5 pairs announced with 7 words
        // left gives 3. A negative count is taken as 0.
        const int32_t n = npts < 0 ? 0 : std::min(npts, (count - w) / 2);
        Out o;
        for (int32_t k = 0; k < n; ++k) {
          o.x(1).i(r[w + 2 * k], 5).x(1).i(r[w + 2 * k + 1], 5).x(2);
          if ((k + 1) % 5 == 0 || k + 1 == n) o.put();
        }
        w += 2 * n;
      }
    }
  }
  std::fflush(stdout);
  return 0;
}

// Plane faces: the contour header of a face on a plane becomes a mesh
// structure of one block, one sub-block and one cell whose domains are the
// face's loops.
#include <algorithm>

#include "kovmeshstructure.h"
#include "ms_routines.h"
#include "ms_tables.h"

using namespace kov::ms;

// Walks contour records, their loops and the loops' pieces by the length in word 1 of each, and
// copies the bar numbers of the chosen loops into one cell. A loop is chosen when its position is
// above the threshold and the selector is 0 or equals its word 3. Having no contour table or no
// chosen loop is not an error and returns 0.
int32_t yszfcm(const int32_t* contours, const int32_t* record, const int32_t* selector, const int32_t* threshold,
               int32_t* cells, int32_t* status) {
  *status = 0;
  *cells = 0;
  const char* name = "YSZFCM  ";
  if (*contours == 0) return 0;
  Table ct;
  if (!ct.open(*contours, status)) return icod(status, 1, name);
  if (yutini(&ct.length, &ct.capacity, cells, status) != 0) return icod(status, 2, name);
  Table out;
  int32_t st = 0;
  if (!out.open(*cells, status)) {
    yutend(cells, &st);
    return icod(status, 3, name);
  }
  std::memset(out.base, 0, static_cast<std::size_t>(out.bytes()));
  const int64_t room = out.bytes() / 4;  // words of the cell table
  unsigned char* cell = out.unit(1);
  int32_t ndom = 0;
  int64_t w = 11;
  int32_t a = 1;
  for (int32_t r = 1; r <= *record && ct.holds(a, 6); ++r) {
    const unsigned char* cr = ct.unit(a);
    if (r == *record) {
      int32_t la = a + 6;
      for (int32_t l = 1; l <= wd(cr, 2) && ct.holds(la, 5); ++l) {
        const unsigned char* lr = ct.unit(la);
        if (l > *threshold && (*selector == 0 || wd(lr, 3) == *selector)) {
          // The domain's count word is reserved here and filled after its pieces, when the number
          // of bars is known.
          const int64_t count_at = w++;
          int32_t n = 0;
          int32_t pa = la + 5;
          for (int32_t p = 1; p <= wd(lr, 2) && ct.holds(pa, 5); ++p) {
            const unsigned char* pr = ct.unit(pa);
            // From word 11 a piece holds lists, each a count followed by that many bar numbers.
            int64_t q = 11;
            for (int32_t li = 1; li <= wd(pr, 2); ++li) {
              const int32_t m = wd(pr, q);
              for (int32_t k = 1; k <= m; ++k) {
                if (w > room) return icod(status, 4776, 3, name);
                set_wd(cell, w++, wd(pr, q + k));
              }
              n += m;
              q += 1 + m;
            }
            // A length of zero still advances by one unit, so the walk cannot stall.
            pa += std::max(wd(pr, 1), 1);
          }
          set_wd(cell, count_at, n);
          ++ndom;
        }
        la += std::max(wd(lr, 1), 1);
      }
    }
    a += std::max(wd(cr, 1), 1);
  }
  if (ndom == 0) {
    yutend(cells, &st);
    return 0;
  }
  set_wd(cell, 4, ndom);
  // Length in units of two words: 5 for the head, then the words from 11 on, rounded up. One loop
  // of 4 bars fills words 11 to 15, leaving w at 16, so the length is 5 + 3 = 8.
  set_wd(cell, 2, static_cast<int32_t>(5 + (w - 11 + 1) / 2));
  set_wd(cell, 3, 0);
  return 0;
}

// Moves the four tables named in the contour header into a new structure, then adds the cell,
// block and sub-block. The contour header itself is released on success and on failure, so the
// caller must not use it afterwards.
int32_t yszpln(const int32_t* plane, int32_t* header, int32_t* structure, int32_t* status) {
  using namespace kov::mesh;
  *status = 0;
  *structure = 0;
  const char* name = "YSZPLN  ";
  int32_t st = 0;
  Table ch, h;
  auto fail = [&](int32_t step, bool own) {
    // Step 4 keeps the status set by yszfcm; step 7 arrives with status 0 and gets 4776 here.
    if (*status == 0 || step == 1 || step == 2 || step == 3 || step == 5 || step == 6) *status = 4776;
    icod(status, step, name);
    // Once the header rows name the four tables, the structure is ended as a whole; before that
    // they are released one by one from the contour header.
    if (own) {
      yszend(structure, &st);
    } else if (ch.base != nullptr) {
      for (int w = 5; w <= 8; ++w) {
        int32_t t = wd(ch.base, w);
        yutend(&t, &st);
      }
    }
    *structure = 0;
    yutend(header, &st);
    return 1;
  };
  if (!ch.open(*header, status)) return fail(1, false);
  const int32_t four = 4, rows = kHeaderRows;
  if (yutinis(&four, &rows, structure, status) != 0) return fail(2, false);
  if (!h.open(*structure, status)) return fail(3, false);
  std::memset(h.base, 0, 4u * kHeaderRows);
  const int32_t npt = wd(ch.base, 2), nbar = wd(ch.base, 3);
  set_row(h, kType, 5);
  set_row(h, kIdent, *plane);
  set_row(h, kPersistent, *plane);
  set_row(h, kVertices, npt);
  set_row(h, kCells, 1);
  set_row(h, kBars, nbar);
  set_row(h, kBarsNumbered, nbar);
  set_row(h, kBlocks, 1);
  set_row(h, kContours, 1);
  set_row(h, kVertexTable, wd(ch.base, 5));
  set_row(h, kParamTable, wd(ch.base, 6));
  set_row(h, kBarTable, wd(ch.base, 7));
  set_row(h, kContourTable, wd(ch.base, 8));
  int32_t bars = row(h, kBarTable);
  const int32_t cap = std::max(2 * npt, nbar);
  const bool sized = yutmnc(&bars, &cap, status) == 0;
  // Stored before the result is tested, because the call may change the number and the failure
  // path works from the header.
  set_row(h, kBarTable, bars);
  if (!sized) return fail(8, true);
  int32_t cells = 0;
  const int32_t contours = row(h, kContourTable), one = 1, zero = 0;
  // Takes every loop of the first contour record: selector 0 and threshold 0 filter nothing.
  if (yszfcm(&contours, &one, &zero, &zero, &cells, status) != 0) return fail(4, true);
  set_row(h, kCellTable, cells);
  if (cells == 0) return fail(7, true);
  const int32_t forty = 40;
  for (int r : {kBlockTable, kSubBlockTable}) {
    int32_t t = 0;
    Table bt;
    if (yutinis(&forty, &one, &t, status) != 0) return fail(r == kBlockTable ? 5 : 9, true);
    set_row(h, r, t);
    if (!bt.open(t, status)) return fail(r == kBlockTable ? 6 : 10, true);
    std::memset(bt.base, 0, 40);
    set_wd(bt.base, 1, r == kBlockTable ? 7 : 8);
    if (r == kBlockTable) {
      set_wd(bt.base, 2, 1);
    } else {
      // Halves 3 and 4 are word 2, the sub-block's grid cell (1, 1).
      set_half(bt.base, 3, 1);
      set_half(bt.base, 4, 1);
    }
    set_wd(bt.base, 4, 1);
  }
  yutend(header, &st);
  return 0;
}

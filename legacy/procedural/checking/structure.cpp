// Structure check of a mathematical block: the header counts, the chain of
// sub-volume records with their faces and domains ending exactly at the bar
// block, bar numbers and bar records in range, and blank record ends.
#include <cstring>

#include "kov/legacy.h"
#include "kov/polyblock.h"
#include "kovchecking.h"
#include "kovlxsystem.h"

namespace {

// A defect that ends the walk sets status and position; one that lets it go on sets raised.
// Findings 0 to 3 locate sub-volume, face, domain and entry, 4 and 5 a face with a non-blank end,
// 6 a bar record, 7 the end of the bar block. A later defect overwrites an earlier one in the same
// words.
struct Walk {
  int32_t status = 0, position = 1;
  int32_t findings[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  bool raised = false;
};

// True when the words that follow word k-1 up to the end of its unit are 0
// (word w of the record at unit p, as read by `word`).
template <typename Word>
bool blank_after(int32_t k, Word word) {
  // Four words make a unit and k is the first word after the content: k = 6 leaves words 6, 7 and
  // 8 to test, k = 5 starts a new unit and leaves none.
  const int32_t rest = (4 - (k - 1) % 4) % 4;
  for (int32_t i = 0; i < rest; ++i)
    if (word(k + i) != 0) return false;
  return true;
}

// Each length is checked against what is left of its enclosing record before the walk steps by it,
// so m cannot pass ibar and p cannot pass the end of its sub-volume.
void walk(const void* base, Walk& w) {
  const kov::pb::Block b(const_cast<void*>(base));
  const int32_t nv = b.nv(), ns = b.ns(), nb = b.nb();
  const int64_t ibar = b.ibar();
  auto stop = [&](int32_t code, int64_t position) {
    w.status = code;
    w.position = static_cast<int32_t>(position);
  };
  if (nv < 1) return stop(1, 1);
  if (ns < 1) return stop(2, 1);
  if (nb < 1) return stop(3, 1);
  if (ibar <= 3 * static_cast<int64_t>(nv) + 12) return stop(4, 2);
  // The position kept when nothing stops the walk: the unit of the first word after the bar
  // records. Five bars take 15 words, so word 16 lies in unit ibar + 3.
  w.position = static_cast<int32_t>(ibar + (3 * nb) / 4);
  int32_t* f8 = w.findings;
  int64_t m = 3 * static_cast<int64_t>(nv) + 6;
  for (int32_t s = 1; s <= ns; ++s) {
    const int32_t sv = static_cast<int32_t>(m);
    const int32_t t = b.sv_length(sv), n = b.sv_faces(sv);
    if (t < 2 || t > ibar - m || n < 0 || n == 32767) {
      f8[0] = s;
      return stop(t < 2 ? 5 : (t > ibar - m ? 6 : 7), m);
    }
    int64_t p = m + 2;
    for (int32_t f = 1; f <= n; ++f) {
      const int32_t fa = static_cast<int32_t>(p);
      const int32_t e = b.fa_length(fa), r = b.fa_domains(fa);
      if (e < 4 || e > (m + t) - p || r < 0 || r == 32767) {
        f8[0] = s, f8[1] = f;
        return stop(e < 4 ? 8 : (e > (m + t) - p ? 9 : 10), p);
      }
      auto word = [&](int32_t k) { return b.word(fa, k); };
      int32_t k = kov::pb::kFaFirstDomainWord;
      for (int32_t d = 1; d <= r; ++d) {
        // A count word past the face's end is not read: the domain runs out.
        if ((k - 1) / 4 + 1 > e) {
          f8[0] = s, f8[1] = f, f8[2] = d;
          return stop(12, p + (k - 1) / 4);
        }
        const int32_t count = word(k);
        // The domain's last word is k + count: a count of 7 at word 9 ends at word 16, in unit 4,
        // which still fits a face of 4 units.
        if (count < 0 || (k + count - 1) / 4 + 1 > e) {
          f8[0] = s, f8[1] = f, f8[2] = d;
          return stop(count < 0 ? 11 : 12, p + (k - 1) / 4);
        }
        for (int32_t j = 1; j <= count; ++j) {
          const int32_t bar = word(k + j);
          // A bad bar number does not disturb the chain of records, so it is noted and the walk
          // goes on.
          if (bar < 1 || bar > nb) {
            f8[0] = s, f8[1] = f, f8[2] = d, f8[3] = j;
            w.raised = true;
          }
        }
        k += count + 1;
      }
      // Here k is one past the last used word, and that last word must lie in the face's last
      // unit; k = 17 needs e = 4.
      if ((k - 2) / 4 + 1 < e) {
        f8[0] = s, f8[1] = f;
        return stop(13, p + (k - 1) / 4);
      }
      if (!blank_after(k, word)) {
        f8[4] = s, f8[5] = f;
        w.raised = true;
      }
      p += e;
    }
    if (p < m + t) {
      f8[0] = s;
      return stop(14, p);
    }
    m += t;
  }
  // Only a shortfall is possible here, as the length test on each sub-volume rules out an overrun.
  if (m < ibar) return stop(15, m);
  for (int32_t k = 1; k <= nb; ++k) {
    const int32_t e0 = b.bar(k, 0), e1 = b.bar(k, 1), attribute = b.bar(k, 2);
    if (attribute < 0 || attribute > 6 || e0 < 1 || e0 > nv || e1 < 1 || e1 > nv) {
      f8[6] = k;
      w.raised = true;
    }
  }
  auto bar_word = [&](int32_t k) {
    return static_cast<int32_t>(b.i16(kov::pb::unit_byte(static_cast<int32_t>(ibar)) + 2u * static_cast<std::size_t>(k - 1)));
  };
  if (!blank_after(3 * nb + 1, bar_word)) {
    f8[7] = 1;
    w.raised = true;
  }
}

void trace(int32_t status) {
  if (status == 0) return;
  static const char kName[7] = {'S', 'O', 'V', 'E', 'C', 'O', ';'};
  bftier(&status, kName, 7);
}

}  // namespace

// Reports only defects that stop the walk; those that merely set raised leave the status at 0.
KOV_API int32_t soveco(const int32_t* block32, const int16_t* block16, int32_t* status) {
  (void)block16;
  *status = 0;
  Walk w;
  walk(block32, w);
  *status = w.status;
  trace(w.status);
  return 0;
}

// The flag is 1 only when the walk reached its end and raised something; after a stop it is 0 and
// the status speaks instead. The caller's findings must hold 8 words, all overwritten.
KOV_API int32_t sovec2(const int32_t* block32, const int16_t* block16, int32_t* position, int32_t* findings,
                       int32_t* status, int32_t* flag) {
  (void)block16;
  *status = 0;
  Walk w;
  walk(block32, w);
  *status = w.status;
  *position = w.position;
  std::memcpy(findings, w.findings, sizeof w.findings);
  *flag = w.raised && w.status == 0 ? 1 : 0;
  trace(w.status);
  return 0;
}

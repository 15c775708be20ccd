// Whether a face is included in a face of a band (the same points and
// directions in their descriptions), and the removal from a seed volume of
// the faces the current band already holds.
#include <limits>
#include <vector>

#include "features_internal.h"
#include "fillet_common.h"
#include "kovfeatures.h"
#include "kovlxmaths.h"
#include "kovtopology.h"

using namespace kov::feat;

namespace {

constexpr int32_t kMalformed = 14;
// One record is 18 reals of 8 bytes, hence 144; a change here must be matched by the 9-real halves
// read below.
constexpr int32_t kDescriptionBytes = 144;  // two halves of 9 reals: a point and two directions
constexpr int16_t kSkippedMarks[3] = {-19, -441, -442};

// A face description: its records as 18 reals each.
struct Description {
  OwnTable table{-kDescriptionBytes};
  int32_t records() const { return table.count(); }
  double real(int32_t r, int32_t k) const {
    // Records count from 1 and reals from 0, while the table's position is itself measured in
    // whole records. At position 5, record 2 and real 3 lie at 144 * 6 + 8 * 3 = 888 bytes into
    // data. The factors are widened before multiplying so that a large position cannot overflow 32
    // bits.
    return kov::load<double>(data, static_cast<std::size_t>(kDescriptionBytes) *
                                           static_cast<std::size_t>(table.d[wt::kPosition] + r - 1) +
                                       8u * static_cast<std::size_t>(k));
  }
  // Half 0 copies reals 0 to 8 and half 1 reals 9 to 17, so out needs room for nine.
  void half(int32_t r, int h, double* out) const {
    for (int k = 0; k < 9; ++k) out[k] = real(r, 9 * h + k);
  }
};

bool skipped(int32_t face) {
  const int16_t mark = get<int16_t>(blk::kFace, face, face_at::kMark);
  for (int16_t m : kSkippedMarks)
    if (mark == m) return true;
  return false;
}

// Whether description g includes description f: every record of f has a
// match in g whose points lie within t2 and whose directions agree within
// the angle t5. Answers the failing call's status through *status.
bool includes(const Description& f, const Description& g, std::vector<int32_t>& best, int32_t* status,
              bool* failed) {
  *failed = false;
  if (g.records() < f.records()) return false;
  const double t2 = tolerance(2), t5 = tolerance(5);
  const int32_t three = 3;
  for (int32_t r = 1; r <= f.records(); ++r) {
    double fa[9], fb[9];
    f.half(r, 0, fa);
    f.half(r, 1, fb);
    double smallest = std::numeric_limits<double>::infinity();
    best[static_cast<std::size_t>(r - 1)] = 0;
    for (int32_t q = 1; q <= g.records(); ++q) {
      double ga[9], gb[9];
      g.half(q, 0, ga);
      g.half(q, 1, gb);
      // Both halves share one limit, since the sum is tested against t2 * t2. With t2 = 0.01 the
      // limit is 0.0001, so two squared distances of 0.00006 fail together although each alone
      // would pass.
      const double sum = cadis(fa, ga, &three) + cadis(fb, gb, &three);
      // The strict comparison keeps the lowest q on a tie.
      if (sum < smallest) smallest = sum, best[static_cast<std::size_t>(r - 1)] = q;
    }
    if (smallest > t2 * t2) return false;
  }
  for (int32_t r = 1; r <= f.records(); ++r) {
    const int32_t q = best[static_cast<std::size_t>(r - 1)];
    for (int h = 0; h < 2; ++h) {
      double a[9], b[9];
      f.half(r, h, a);
      g.half(q, h, b);
      // Within a half the point fills reals 0 to 2, so the directions start at reals 3 and 6.
      for (int v = 0; v < 2; ++v) {
        double angle = 0.0;
        // A failed angle call also returns false, so failed is what separates an error from a
        // plain mismatch.
        if (ynvrvv(&three, a + 3 + 3 * v, b + 3 + 3 * v, &angle, status) != 0) {
          *failed = true;
          return false;
        }
        if (angle > t5) return false;
      }
    }
  }
  return true;
}

}  // namespace

// Shell 0 means the face's own shell, and a negative shell is refused. The return value reports
// only failure; the answer is in *included.
int32_t isfsig(const int32_t* face, const int32_t* shell, int32_t* included, int32_t* status) {
  *included = 0;
  *status = 0;
  int32_t step = 0;
  auto body = [&]() -> int32_t {
    Description f;
    if (istnpf(face, f.table.d, data, status) != 0) return step = 1;
    // A face without description records is answered as not included, before the shell is even
    // checked.
    if (f.records() < 1) return 0;
    // Sized once for f and reused for each candidate, as includes resets an entry before searching
    // for it.
    std::vector<int32_t> best(static_cast<std::size_t>(f.records()), 0);
    if (*shell < 0) {
      *status = kMalformed;
      return step = 3;
    }
    const int32_t start = *shell != 0 ? *shell : get(blk::kFace, *face, face_at::kShell);
    if (!in_table(blk::kShell, start)) {
      *status = kMalformed;
      return step = 3;
    }
    const int32_t nf = count_of(blk::kFace);
    int32_t g = get(blk::kShell, start, shell_at::kFace), walked = 0;
    // The walked limit ends the loop even if the face chain is circular.
    while (in_table(blk::kFace, g) && walked++ <= nf && *included != 1) {
      // Meeting the face itself counts as inclusion only in a shell the caller named; in its own
      // shell it would otherwise always match itself.
      if (g == *face) {
        *included = *shell != 0 ? 1 : 0;
      } else if (!skipped(g)) {
        Description d;
        if (istnpf(&g, d.table.d, data, status) != 0) return step = 4;
        bool failed = false;
        *included = includes(f, d, best, status, &failed) ? 1 : 0;
        if (failed) return step = 5;
      }
      g = get(blk::kFace, g, face_at::kNext);
    }
    return 0;
  };
  body();
  if (step != 0) {
    // Step 3 with status 14 is traced as 1403.
    trace(step + 100 * *status, "ISFSIG;");
    return 1;
  }
  if (*included == 1) trace(1, "ISFSIG:INCLUF;");
  return 0;
}

// Included faces are first gathered in a list and deleted together at the end, because the walk
// still reads each face's next link after testing it.
int32_t isfskl(const int32_t* band, const int32_t* seed, int32_t* status) {
  *status = 0;
  int32_t step = 0;
  OwnTable list(wt::kIntegers);
  auto body = [&]() -> int32_t {
    if (!in_table(blk::kVolume, *band) || !in_table(blk::kVolume, *seed)) {
      *status = kMalformed;
      return step = 1;
    }
    const int32_t nf = count_of(blk::kFace), ns = count_of(blk::kShell);
    const int32_t seed_shell = get(blk::kVolume, *seed, volume_at::kShell);
    // A seed volume without a valid shell gives face 0, so the walk is skipped and the call
    // succeeds with nothing removed.
    int32_t f = in_table(blk::kShell, seed_shell) ? get(blk::kShell, seed_shell, shell_at::kFace) : 0;
    for (int32_t walked = 0; f >= 1 && f <= nf && walked <= nf; ++walked) {
      int32_t s = get(blk::kVolume, *band, volume_at::kShell);
      for (int32_t shells = 0; in_table(blk::kShell, s) && shells <= ns; ++shells) {
        int32_t included = 0;
        if (isfsig(&f, &s, &included, status) != 0) return step = 1;
        if (included == 1) {
          // The next slot, counted from 1: the table grows only when this passes the capacity, and
          // the count is raised after the value is stored.
          const int32_t need = list.count() + 1, ten = 10;
          if (need > list.d[wt::kCapacity] && kov::is_true(sorall(data, list.d, &need, &ten, status)))
            return step = 2;
          set_int_at(data, list.d, need, f);
          list.d[wt::kCount] = need;
        }
        s = get(blk::kShell, s, shell_at::kNext);
      }
      f = get(blk::kFace, f, face_at::kNext);
    }
    if (list.count() > 0) {
      const std::vector<int32_t> faces = ints_of(list);
      const int32_t n = list.count(), zero = 0, one = 1;
      if (isfdfa(seed, &n, faces.data(), &zero, &one, status) != 0) return step = 3;
    }
    return 0;
  };
  if (body() == 0) return 0;
  // The step is in the thousands here, unlike in isfsig: step 3 with status 14 is traced as 3014.
  trace(1000 * step + *status, "ISFSKL;");
  return 1;
}

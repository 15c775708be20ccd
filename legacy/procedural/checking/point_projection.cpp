// The interface routine that projects a point element onto a polyhedral
// solid or surface (or a reference to one): each projection becomes a point
// element (the foot) and a temporary vector element (the unit normal at the
// foot), handed back in pairs on a stack.
#include <cstdint>
#include <cstring>

#include "cdbreferences.h"
#include "kov/gmacer.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovchecking.h"
#include "kovgeometry.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovmaths_numeric.h"
#include "kovtopology.h"
#include "kovtransforms.h"

namespace {

// Size of one row of the work table. The foot fills bytes 0 to 23 and the normal bytes 24 to 47.
// It must equal the row size solppt writes, because both ways of projecting feed the same reading
// loop below.
constexpr size_t kResultBytes = 64;

}  // namespace

// Checks both arguments, fills a table of rows by one of two projection methods, then turns each
// row into a pair of elements. The answer is 0 on success, even when nothing was found, and
// nonzero on failure, with count then 0.
int32_t gsoppz(const int32_t* context, const int32_t* point, const int32_t* solid, int32_t* count, int32_t* pairs,
               int32_t* status) {
  static const char kName[] = "  GSOPPZ";
  giuope();
  kov::gm::open(kName);
  *status = 0;
  *count = 0;
  *pairs = 0;
  // A step of 0 means that nothing has failed: end() takes the success path only while both step
  // and status are 0.
  int32_t step = 0, error = 0, capacity = 0, index = 0, handle = 0, n = 0;
  // The referenced element's frame, when the target is a reference.
  kov::trf::ReferencedFrame referenced;
  // Where each stage of reading and entering a reference reports.
  static constexpr int32_t kFrameSteps[kov::trf::ReferencedFrame::kStages] = {22, 22, 22, 22, 31, 22, 23, 24,
                                                                              25, 26, 27, 28, 29, 30, 29};
  // The common way out. It frees the work table and the reference's frame in both cases and
  // matches the giuope above with one giuclo. Errors 200 and 201 become status 7, and 36 stays 36,
  // replacing whatever status the failing place had set.
  auto end = [&]() {
    if (error == 200 || error == 201) *status = 7;
    else if (error == 36) *status = 36;
    detes(&handle);
    referenced.release();
    if (step == 0 && *status == 0) {
      giuclo(kName, 8);
      return 0;
    }
    // A stack begun before the failure is given up, so that the caller does not receive part of
    // the pairs.
    if (*pairs != 0) finpil(pairs);
    *count = 0;
    kov::gm::set(kov::gm::kErrorWord, error);
    bftier(&step, kName, 8);
    // A failure has to answer nonzero, so a low bit of 0 from giufin is turned into 1.
    const int32_t answer = giufin(status) & 1;
    giuclo(kName, 8);
    return answer != 0 ? answer : 1;
  };
  auto at = [&](int32_t s) {
    step = s;
    return end();
  };
  if (giuchg(context, status) != 0) return at(100);
  // Read before the arguments are converted and used only at the end, where it chooses between
  // dftpt and defpt for the feet.
  const bool temporary = kov::shw::take_temporary_bit();
  int32_t pe = 0, pcode = 0, pthird = 0, pfound = 0;
  if (giucnv(point, &pe, &pcode, &pthird, &pfound, status) != 0) return at(100);
  if (pcode != 1) {
    int32_t type = 0, subtype = 0;
    giuuty(&pe, &type, &subtype);
    kov::gm::int_params3(*point, type, subtype);
    *status = 27;
    return at(1);
  }
  if (pfound == 0) {
    kov::gm::int_params(1, point);
    *status = 6;
    return at(4);
  }
  int32_t se = 0, scode = 0, sthird = 0, sfound = 0;
  if (giucnv(solid, &se, &scode, &sthird, &sfound, status) != 0) return at(100);
  // Kind 244 is a reference. From here on type holds the kind of the element behind it, since that
  // is what must be 16 or 17 and what solppt is given.
  const bool reference = scode == 244;
  int32_t type = scode;
  if (reference) {
    using Frame = kov::trf::ReferencedFrame;
    int32_t entry = 0, code = 0, st = 0;
    const int32_t stage = referenced.read(&se, &entry, &code, &st);
    // The comma matters here and in the returns below: status or error is assigned first, then
    // at() runs end(), which reads them.
    if (stage == Frame::kClosed) return *status = 5, at(kFrameSteps[stage]);
    if (stage != Frame::kDone) return error = Frame::error_of(stage, st), at(kFrameSteps[stage]);
    if (code != 16 && code != 17) {
      const int32_t p[2] = {entry, code};
      kov::gm::int_params(2, p);
      *status = 3032;
      return at(21);
    }
    type = code;
  } else if (scode != 16 && scode != 17) {
    kov::gm::int_params3(*solid, scode, sthird);
    *status = 27;
    return at(2);
  }
  if (sfound == 0) {
    kov::gm::int_params(1, solid);
    *status = 6;
    return at(3);
  }
  if (const int32_t refused = kov::trf::workspace_refusal()) return *status = refused, at(refused == 2001 ? 5 : 6);
  int32_t work = pe;
  if (reference) {
    // The point is brought into the referenced element's own frame.
    using Frame = kov::trf::ReferencedFrame;
    int32_t st = 0, moved = 0;
    const int32_t one = 1;
    const int32_t stage = referenced.enter(&pe, 255, &one, &se, &moved, &st, status);
    // For kMove only the status set by enter is reported and error stays 0. The other stages set
    // error, with 256 kept for kOuter.
    if (stage == Frame::kMove) return at(kFrameSteps[stage]);
    if (stage != Frame::kDone)
      return error = stage == Frame::kOuter ? 256 : Frame::error_of(stage, st), at(kFrameSteps[stage]);
    // Both projections below must use work, not pe, or the point and the solid would be in
    // different frames.
    work = moved;
  }
  if ((lvisvl(&se) & 1) != 0) {
    // The exact form: the point projected onto every face, the nearest
    // within the third tolerance put last.
    int32_t blocks = 0, st = 0;
    if (csgqaj(&se, &blocks, &st) != 0 || st != 0) return error = st, *status = 1997, at(14);
    if (blocks != 1) return error = 314, *status = 3999, at(15);
    int32_t address = 0, length = 0;
    const int32_t two = 2;
    if (adres1(&work, &two, &address, &length) != 0) return error = 202, *status = 1997, at(19);
    double p[3];
    std::memcpy(p, kov::shw::record(address), sizeof p);
    const int32_t one = 1, yes = kov::kTrue, no = kov::kFalse;
    int32_t face = 0;
    // sofrsa is given the previous face, 0 at the start, and hands back the next one until done is
    // set.
    for (;;) {
      int32_t next = 0, done = 0;
      if (sofrsa(&se, &one, &face, &next, &done, &st) != 0 || st != 0) return error = st, *status = 1997, at(16);
      if (done != 0) break;
      face = next;
      int32_t found = 0, depth = 0, i1 = 0, i2 = 0, word = 0;
      double foot[3], r1 = 0.0, r2 = 0.0;
      propts(p, &face, &one, &yes, &yes, &no, &found, &depth, foot, &i1, &i2, &r1, &r2, &word);
      // Word 26 is not treated as a failure; the face is then judged by found like the others.
      if (word != 0 && word != 26) return error = word, *status = 1997, at(17);
      if (found <= 0) continue;
      double normal[3];
      if (tonief(&face, &depth, &found, &i1, &i2, &r1, &r2, normal, &st) != 0) return error = st, *status = 1997, at(20);
      // found is at least 1 here, so the test leaves room for the one row added below. With n = 0
      // and found = 1 the table gets 5 rows; at n = 5 the need is 6 and it grows to 30.
      if (capacity < n + found) {
        // The table grows to five times what it needs now.
        const int32_t grown = 5 * (n + found), size = -static_cast<int32_t>(kResultBytes);
        if (altes(data, &size, &grown, &index, &handle) != 0) return error = 36, *status = 1997, at(18);
        capacity = grown;
      }
      // The address is worked out after altes, which may have set a new index. The index counts
      // from 1, hence the -1.
      unsigned char* r = kov::byte_at(data, kResultBytes * static_cast<std::ptrdiff_t>(index - 1 + n));
      std::memset(r, 0, kResultBytes);
      std::memcpy(r, foot, sizeof foot);
      std::memcpy(r + 24, normal, sizeof normal);
      ++n;
    }
    // The nearest strictly within the third tolerance changes places with
    // the last, unless it is the first.
    const double tol3 = kov::shw::tolerance(3);
    int32_t best = -1;
    // The limit is squared because cadis's result is compared with it as a squared distance. With
    // a strict comparison, a foot exactly at the tolerance is not chosen, and of two equal ones
    // the first wins.
    double best_d = tol3 * tol3;
    for (int32_t k = 0; k < n; ++k) {
      double f[3];
      std::memcpy(f, kov::byte_at(data, kResultBytes * static_cast<std::ptrdiff_t>(index - 1 + k)),
                  sizeof f);
      const int32_t three = 3;
      const double d = cadis(p, f, &three);
      if (d < best_d) best_d = d, best = k;
    }
    if (best > 0 && best != n - 1) {
      // With four rows A B C D and best = 1 the order becomes A D C B.
      unsigned char* b = kov::byte_at(data, kResultBytes * static_cast<std::ptrdiff_t>(index - 1 + best));
      unsigned char* l = kov::byte_at(data, kResultBytes * static_cast<std::ptrdiff_t>(index - 1 + n - 1));
      unsigned char tmp[kResultBytes];
      std::memcpy(tmp, b, kResultBytes);
      std::memcpy(b, l, kResultBytes);
      std::memcpy(l, tmp, kResultBytes);
    }
  } else {
    int32_t st = 0;
    const double eps = kov::shw::tolerance(2);
    // solppt takes the table itself through capacity, index and handle, and end() frees it by that
    // handle, also when solppt fails.
    if (solppt(&work, &se, &type, &eps, data, data, &capacity, &index, &handle, &n, &st) != 0) {
      error = st;
      *status = 1997;
      return at(7);
    }
  }
  const int32_t eight = 8;
  // Each entry is a pair of 4-byte integers, hence 8 bytes. The stack is made even when n is 0, so
  // success without projections hands back an empty one.
  if (inipil(&eight, pairs) != 0) return *status = 1997, at(11);
  for (int32_t k = 0; k < n; ++k) {
    unsigned char* r = kov::byte_at(static_cast<void*>(data), kResultBytes * static_cast<std::ptrdiff_t>(index - 1 + k));
    double foot[3], normal[3];
    std::memcpy(foot, r, sizeof foot);
    std::memcpy(normal, r + 24, sizeof normal);
    if (reference) {
      referenced.restore();
      // The foot goes back through the whole matrix, the normal through
      // its linear part only: a direction takes no translation.
      double linear[12];
      std::memcpy(linear, referenced.matrix, sizeof linear);
      // If the matrix only shifts by (10, 0, 0), the foot (1, 2, 3) becomes (11, 2, 3) while the
      // normal (0, 0, 1) stays as it is.
      linear[9] = linear[10] = linear[11] = 0.0;
      const int32_t one = 1, three = 3;
      const double scale = 0.0;
      double out[3], w1[4] = {}, w2[4] = {};
      if (traels(&one, referenced.matrix, &three, foot, out, &scale, w1, w2) == 0) std::memcpy(foot, out, sizeof out);
      if (traels(&one, linear, &three, normal, out, &scale, w1, w2) == 0) std::memcpy(normal, out, sizeof out);
      std::memcpy(r, foot, sizeof foot);
      std::memcpy(r + 24, normal, sizeof normal);
    }
    const int32_t zero = 0, all = 255;
    int32_t p = 0, word = 0;
    // Only the point depends on the bit read at the start; the vector is made by dftvec in both
    // cases.
    if (temporary) {
      if (dftpt(&zero, &all, &zero, foot, &p, &word) != 0 || word != 0) return error = word, *status = 1997, at(8);
    } else if (defpt(&zero, foot, &p, &word) != 0 || word != 0) {
      return error = word, *status = 3999, at(9);
    }
    int32_t pair[2] = {0, 0};
    giupla(&p, &pair[0]);
    // The normal comes first, then the foot as the place where the vector is attached.
    const double vector[8] = {normal[0], normal[1], normal[2], foot[0], foot[1], foot[2], 0.0, 20.0};
    int32_t v = 0;
    if (dftvec(&zero, &all, &zero, vector, &v, &word) != 0 || word != 0) return error = word, *status = 1997, at(10);
    giupla(&v, &pair[1]);
    int32_t position = 0;
    // Pairs are pushed in row order, so the row the exact form moved to the end is pushed last. An
    // answer of 2 gives status 36, the same as a table that could not grow.
    const int32_t pushed = empile(pairs, pair, &position);
    if (pushed == 1) return *status = 1997, at(12);
    if (pushed == 2) return *status = 36, at(13);
  }
  *count = n;
  // With step and status still 0, end() frees the table but leaves the stack to the caller.
  return end();
}

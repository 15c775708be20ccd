// Moving a mathematical block by a transformation matrix in one pass that
// keeps it valid: vertices, box, face normals (by the matrix for normals,
// made unit again), and under a mirror every domain's bar order reversed so
// that the faces still turn the right way.
#include <cmath>
#include <cstring>
#include <vector>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/polyblock.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovsolidtree.h"
#include "records_layout.h"
#include "solidelements.h"
#include "tablewords.h"

namespace {

using kov::pb::Block;
using kov::pb::unit_byte;

// Only the first nine reals of the matrix are read, and trapol uses only the sign: diag(1, 1, -1)
// gives -1, a mirror, while the identity gives 1.
double determinant(const double* m) {
  return m[0] * (m[4] * m[8] - m[7] * m[5]) - m[3] * (m[1] * m[8] - m[7] * m[2]) +
         m[6] * (m[1] * m[5] - m[4] * m[2]);
}

}  // namespace

// Guard for callers of trapol, which takes no length and follows the counts and lengths stored in
// the block itself. Both sotrfr and the block access below ask it before moving a block.
bool kov::solidtree::block_fits(const double* block, int32_t length) {
  return kov::pb::holds_together(block, length);
}

// Works in place on the 16-bit words of one face. The function answers 0 even on failure, so a
// caller has to read status; domains reversed before a failure stay reversed.
int32_t invbar(int16_t* face, int32_t* status) {
  *status = 0;
  // Word numbers are 1-based here, as in the stored tables: word 1 is at byte 0, word 2 at byte 2.
  auto value = [&](int32_t k) { return kov::load<int16_t>(face, 2u * static_cast<unsigned>(k - 1)); };
  auto set = [&](int32_t k, int16_t v) { kov::store<int16_t>(face, 2u * static_cast<unsigned>(k - 1), v); };
  const int32_t length = value(1), domains = value(2);
  // The face length counts 8-byte units, so a length of 5 gives 20 halfwords as the bound for the
  // walk.
  const int32_t last = 4 * length;
  int32_t k = kov::pb::kFaFirstDomainWord;
  for (int32_t d = 0; d < domains; ++d) {
    if (k > last) return *status = 1, 0;
    const int32_t m = value(k);
    // A domain is its count m followed by m entries. The count is tested before any swap, so a bad
    // one cannot send the swaps past the face.
    if (m < 0 || k + m > last) return *status = 1, 0;
    // The two ends are exchanged until they meet: 3, 5, 7, 9 becomes 3, 9, 7, 5, with the count
    // left in front and a middle entry untouched.
    for (int32_t i = k + 1, j = k + m; i < j; ++i, --j) {
      const int16_t a = value(i), b = value(j);
      set(i, b);
      set(j, a);
    }
    k += m + 1;
  }
  return 0;
}

// Source and destination may be the same block, as in sotrfr. Failures are told through status
// alone, since the return value is 0 on each path, and they can leave the destination half moved.
int32_t trapol(double* source, int32_t* source_words, int16_t* source_halves, const double* matrix,
               double* destination, int32_t* destination_words, int16_t* destination_halves, int32_t* status) {
  // The three views of each side are one block: read it through its reals.
  (void)source_words;
  (void)source_halves;
  (void)destination_words;
  (void)destination_halves;
  *status = 0;
  const Block src(source);
  const int32_t nv = src.nv(), nsv = src.ns(), nb = src.nb(), ibar = src.ibar();
  double normals[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  int32_t ierr = 0;
  // Normals need their own matrix; moving them with the point matrix would tilt them under unequal
  // scaling. A matrix that fmat1 refuses ends the call before anything is written.
  fmat1(matrix, normals, &ierr);
  if (ierr != 0) return *status = ierr, 0;
  const double det = determinant(matrix);
  // The bar table starts at the 1-based unit ibar and takes three halfwords a bar, rounded up to
  // whole reals. With ibar 50 and 10 bars, 30 halfwords fill 8 reals, so 57 are copied.
  const int32_t words = ibar + (3 * nb + 3) / 4 - 1;
  if (destination != source && words > 0) std::memmove(destination, source, 8u * static_cast<std::size_t>(words));
  Block dst(destination);
  for (int32_t v = 1; v <= nv; ++v) {
    // Each vertex is read whole into p before it is written back, which keeps an in-place move
    // correct.
    double p[3] = {src.vertex(v, 0), src.vertex(v, 1), src.vertex(v, 2)};
    fmat6(p, p + 1, p + 2, matrix, p, p + 1, p + 2);
    for (int c = 0; c < 3; ++c) dst.set_r8(unit_byte(3 * v + 3) + 8u * static_cast<std::size_t>(c), p[c]);
  }
  float box[6];
  std::memcpy(box, destination + 2, sizeof box);
  // The box is taken again from the vertices already moved, so this must follow the vertex loop. A
  // block with no vertices keeps the box it had.
  if (nv > 0) {
    xyzvol(destination + kov::pb::kFirstVertexUnit - 1, &nv, box, status);
    if (*status != 0) return 0;
    std::memcpy(destination + 2, box, sizeof box);
  }
  // Sub-volumes follow the last vertex, whose three reals end at unit 3 * nv + 5; 8 vertices put
  // the first sub-volume at unit 30.
  int32_t p = 3 * nv + 6;
  for (int32_t s = 0; s < nsv; ++s) {
    const int32_t faces = dst.sv_faces(p);
    int32_t f = p + 2;
    for (int32_t k = 0; k < faces; ++k) {
      const int32_t length = dst.fa_length(f);
      double n[3] = {src.fa_normal(f, 0), src.fa_normal(f, 1), src.fa_normal(f, 2)};
      fmat61(n, n + 1, n + 2, normals, n, n + 1, n + 2);
      const double r = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
      // A normal of length 2 is scaled by 0.5. One no longer than 1e-6 is not divided by its
      // length, so a zero normal stays zero instead of turning into NaN.
      const double scale = r > 1e-6 ? 1.0 / r : r;
      for (int c = 0; c < 3; ++c)
        dst.set_r8(unit_byte(f) + kov::pb::kFaNormalByte + 8u * static_cast<std::size_t>(c), n[c] * scale);
      if (det < 0.0) {
        // Unit f is 1-based, hence the f - 1. The status is tested next because invbar's return
        // value does not show a failure.
        invbar(reinterpret_cast<int16_t*>(destination + (f - 1)), status);
        if (*status != 0) return *status = 1, 0;
      }
      // A length below 1 would leave f on the same face, and under a mirror its bars would be
      // reversed again.
      if (length < 1) return *status = 1, 0;
      f += length;
    }
    if (dst.sv_length(p) < 1) return *status = 1, 0;
    p += dst.sv_length(p);
  }
  return 0;
}

int32_t sotrfr(const int32_t* element, const double* matrix, const int32_t* check, int32_t* output1,
               int32_t* output2, int32_t* status) {
  *status = 0;
  *output1 = *output2 = 0;
  constexpr const char* kName = "SOTRFR  ";
  auto fail = [&](int32_t code, int32_t step) { return kov::solidtree::fail_named(status, code, step, kName); };
  int32_t sons = 0;
  lectp0(element, &sons);
  if (kov::is_true(*check)) {
    // These tests run only when the caller asks for them. The fifth answer ends the call as a
    // success with the element untouched; the second refuses the matrix with 263.
    int32_t a1 = 0, a2 = 0, a3 = 0, a4 = 0, a5 = 0;
    typtr1(matrix, &a1, &a2, &a3, &a4, &a5);
    if (kov::is_true(a5)) return 0;
    if (kov::is_true(a2)) return fail(263, 1);
  }
  if (sons >= 1) {
    const int32_t number = 799;
    msgver(kName, "TRANSFO SUR FR EXACTE: A ECRIRE;", element, &number, 8, 32);
    return 0;
  }
  const int32_t kind = 2;
  int32_t address = 0, length = 0;
  if (adres1(element, &kind, &address, &length) != 0) return fail(186, 3);
  int32_t handle = 0, index = 0;
  const int32_t type8 = 3;
  if (length < 1 || altes(dynar, &type8, &length, &index, &handle) != 0) return fail(36, 4);
  // The move runs on a working copy, so a refused or failed move leaves the element's record as it
  // was.
  double* copy = reinterpret_cast<double*>(kov::st::element_at(dynar, index, 1, 8));
  std::memcpy(copy, kov::st::record_at(address), 8u * static_cast<std::size_t>(length));
  // Releases the working memory on success and failure alike; each exit after the allocation has
  // to pass through here.
  auto finish = [&](int32_t code, int32_t step) {
    detes(&handle);
    return code == 0 ? 0 : fail(code, step);
  };
  // Both the return value and st are tested, as trapol reports through st. Its own codes are not
  // passed on: the caller sees 263 for them all.
  int32_t st = 0;
  // The block is moved only when its records lie within the record.
  if (!kov::solidtree::block_fits(copy, length) ||
      trapol(copy, nullptr, nullptr, matrix, copy, nullptr, nullptr, &st) != 0 || st != 0)
    return finish(263, 5);
  const int32_t flag = 0;
  int32_t written = 0;
  if (kov::is_true(leltem(element))) {
    if (moddat(element, &kind, &length, copy, &flag, &written, status) != 0) return finish(*status, 6);
  } else if (moddes(element, &kind, &length, copy, &flag, &written, status) != 0) {
    return finish(*status, 6);
  }
  return finish(0, 0);
}

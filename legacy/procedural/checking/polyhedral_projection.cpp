// The nearest places of a point on a polyhedral solid or surface, block by
// block: each block is copied, projected on by solpsl, and every kept place
// becomes a 64-byte result (foot, unit normal at the foot, distance, block
// number) in the caller's table.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/polyblock.h"
#include "kov/sharedwords.h"
#include "kovchecking.h"
#include "kovgeometry.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovtransforms.h"

// Callers test this one for 1 as success, whereas lrall0 below succeeds with 0.
extern "C" int32_t adrpel(const int32_t* element, const int32_t* n, int32_t* address, int32_t* length,
                          int32_t* status);
extern "C" int32_t lrall0(const int32_t* element, int32_t* words, int32_t* vertices, int32_t* bars, int32_t* faces,
                          int32_t* subvolumes, int32_t* status);

namespace {

namespace pb = kov::pb;

// A candidate from solpsl holds its kind at byte 0, its number at 4, the squared distance at 8 and
// the foot at 16 to 39.
constexpr size_t kCandidateBytes = 40, kResultBytes = 64;

// The tables this call takes, freed on every path.
struct Tables {
  // Each index counts from 1 within data. The first two sizes are in reals, out_capacity is in
  // candidates.
  int32_t scratch_index = 0, scratch_handle = 0, scratch_size = 0;
  int32_t desc_index = 0, desc_handle = 0, desc_size = 0;
  int32_t out_index = 0, out_handle = 0, out_capacity = 0;
  // The caller's result table is not among these, as it must outlive the call.
  ~Tables() {
    detes(&scratch_handle);
    detes(&desc_handle);
    detes(&out_handle);
  }
};

// With index 3, rows of 40 bytes and k = 2 the offset is 40 * (3 - 1 + 2) = 160. The widening
// comes before the product, so it is not formed in 32 bits.
unsigned char* element_at(void* base, int32_t index, size_t bytes, int32_t k) {
  return kov::byte_at(base, static_cast<std::ptrdiff_t>(bytes) * (static_cast<std::ptrdiff_t>(index) - 1 + k));
}

}  // namespace

// The result table belongs to the caller, who may pass one in and must free it by its handle, also
// after a failure. Rows are written from the first one again, since count restarts at 0.
int32_t solppt(const int32_t* point, const int32_t* element, const int32_t* type, const double* eps, void* base,
               void*, int32_t* capacity, int32_t* index, int32_t* handle, int32_t* count, int32_t* status) {
  *status = 0;
  *count = 0;
  const auto fail = [&](int32_t code, int32_t step) { return kov::fail(status, code, step, " SOLPPT;"); };
  Tables t;
  int32_t word = 0, at = 0;
  if (adrpnt(point, &word, &at) != 1) return fail(27, 1);
  double p[3];
  std::memcpy(p, kov::shw::record(at), sizeof p);
  int32_t address = 0, w1 = 0, w2 = 0, blocks = 0, st = 0;
  // The element is tried as a solid first and as a surface only if that fails; code 27 stands in
  // when neither gives a reason.
  if (adrpso(element, &address, &w1, &w2, &blocks, &st) != 1 &&
      adrpsu(element, &address, &w1, &w2, &blocks, &st) != 1)
    return fail(st != 0 ? st : 27, 2);
  int32_t words = 0, nv = 0, nb = 0, nf = 0, ns = 0;
  if (lrall0(element, &words, &nv, &nb, &nf, &ns, &st) != 0) return fail(st, 4);
  const int32_t real_words = 3;
  if (altes(data, &real_words, &words, &t.scratch_index, &t.scratch_handle) != 0) return fail(36, 5);
  t.scratch_size = words;
  for (int32_t i = 1; i <= blocks; ++i) {
    int32_t block_at = 0, length = 0;
    if (adrpel(element, &i, &block_at, &length, &st) != 1) return fail(27, 3);
    // A block longer than the largest one announced gets its own room.
    if (length > t.scratch_size) {
      if (altes(data, &real_words, &length, &t.scratch_index, &t.scratch_handle) != 0) return fail(36, 5);
      t.scratch_size = length;
    }
    double* copy = static_cast<double*>(data) + (t.scratch_index - 1);
    // solpsl works on this copy, while the bars and normals below are read from the record itself.
    std::memcpy(copy, kov::shw::record(block_at), 8u * static_cast<size_t>(length));
    int32_t largest_face = 0, largest_count = 0;
    sogrfc(copy, &largest_face, &largest_count);
    // The descriptor is sized in reals but used as 16-bit words: a largest face of 6 asks for 7
    // reals, which hold 28 words.
    if (largest_face + 1 > t.desc_size) {
      const int32_t want = largest_face + 1;
      if (altes(data, &real_words, &want, &t.desc_index, &t.desc_handle) != 0) return fail(36, 9);
      t.desc_size = want;
    }
    int16_t* descriptor = reinterpret_cast<int16_t*>(static_cast<double*>(data) + (t.desc_index - 1));
    int32_t k = 0;
    // The candidate table is kept from block to block and grown through the out fields; k tells
    // how many rows belong to this block.
    if (solpsl(copy, type, p, eps, data, &t.out_capacity, &t.out_index, &t.out_handle, &k, descriptor, status) != 0)
      return fail(*status, 6);
    if (k == 0) continue;
    // Grown to just what is needed: with 3 rows held, 2 new ones and a capacity of 4, it is asked
    // for 5.
    if (*handle == 0 || *capacity < *count + k) {
      const int32_t size = -64, want = *count + k;
      if (altes(base, &size, &want, index, handle) != 0) return fail(36, 7);
      *capacity = want;
    }
    const double* block = kov::shw::record(block_at);
    const pb::Block blk(const_cast<double*>(block));
    // xlnpo3 is given the bars as packed 16-bit triples, so bar 2 fills elements 3 to 5.
    std::vector<int16_t> bars(static_cast<size_t>(3 * blk.nb()));
    for (int32_t b = 1; b <= blk.nb(); ++b)
      for (int e = 0; e < 3; ++e) bars[static_cast<size_t>(3 * (b - 1) + e)] = static_cast<int16_t>(blk.bar(b, e));
    const int16_t nb16 = static_cast<int16_t>(blk.nb());
    for (int32_t c = 0; c < k; ++c) {
      const unsigned char* cand = element_at(data, t.out_index, kCandidateBytes, c);
      int32_t kind = 0, number = 0;
      double d2 = 0.0, foot[3];
      std::memcpy(&kind, cand, 4);
      std::memcpy(&number, cand + 4, 4);
      std::memcpy(&d2, cand + 8, 8);
      std::memcpy(foot, cand + 16, sizeof foot);
      // One hit for the normal: its kind and index, no line parameter.
      double hit[2] = {0.0, 0.0};
      kov::store<int32_t>(hit, 0, kind);
      kov::store<int32_t>(hit, 4, number);
      const double frame[6] = {};
      double scratch[3] = {}, normal[3] = {};
      const int32_t one = 1;
      if (xlnpo3(hit, hit, &one, bars.data(), &nb16, block, frame, scratch, normal, status) != 0)
        return fail(*status, 8);
      // count moves on only after the whole block, so a failure partway leaves it at the rows of
      // the finished blocks.
      unsigned char* r = element_at(base, *index, kResultBytes, *count + c);
      std::memset(r, 0, kResultBytes);
      std::memcpy(r, foot, sizeof foot);
      std::memcpy(r + 24, normal, sizeof normal);
      // The candidate carries the square, the result the distance itself: 2.25 is stored as 1.5.
      const double distance = std::sqrt(d2);
      std::memcpy(r + 48, &distance, 8);
      std::memcpy(r + 56, &i, 4);
    }
    *count += k;
  }
  return 0;
}

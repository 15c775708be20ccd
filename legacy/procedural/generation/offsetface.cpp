// The offset of one face, surface or plane at the distance of an offset
// option record: the offset surface, the new face on it and the boundary
// of that face (edges, or corner codes -1, -2 with their points).
#include <cstring>
#include <vector>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeneration.h"
#include "kovgeometry.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovtopology.h"
#include "primitive_records.h"

namespace {

constexpr const char* kName = "PRFOTR  ";
constexpr int32_t kOptionWords = 10;
constexpr int32_t kDescriptorWords = 12;  // four descriptors of three integers

// Type 232 is a wrapper whose subtype is the type that counts. Both start at 0, a value that
// matches no branch in `prfotr`, so an element left untyped ends there with 27 at step 3.
int32_t real_type(int32_t element) {
  int32_t type = 0, subtype = 0;
  lectyp(&element, &type, &subtype);
  return type == 232 ? subtype : type;
}

// The first 16-bit word of an element's record of that kind; -1 when none.
int32_t first_word(int32_t element, int32_t kind) {
  // The -1 stays clear of both tests made on the answer: it is not 6, and it counts as "not
  // positive" for an imposed surface.
  int32_t address = 0, length = 0;
  if (adres1(&element, &kind, &address, &length) != 0 || length < 1) return -1;
  return kov::load<int16_t>(kov::shw::record(address), 0);
}

// The patch count of a surface (product of the first two 16-bit words of
// its record 2); false when it has none.
bool patch_count(int32_t surface, int32_t* count) {
  int32_t address = 0, length = 0;
  const int32_t two = 2;
  if (adres1(&surface, &two, &address, &length) != 0 || length < 1) return false;
  // The offsets are in bytes, so 0 and 2 are two neighbouring 16-bit words; 3 and 2 there give a
  // count of 6.
  const double* r = kov::shw::record(address);
  *count = kov::load<int16_t>(r, 0) * kov::load<int16_t>(r, 2);
  return true;
}

}  // namespace

// Resolves the support to its base surface, makes or adopts the offset surface, then builds the
// boundary by the closed-surface route or by the face route. The return value is 0 on every path,
// so callers must read `status`.
int32_t prfotr(const int32_t* imposed, const double* placement, int32_t* mclass, const int32_t* support,
               double* options, int32_t* surface, int32_t* faces, int32_t* face_count, int32_t* edges,
               int32_t* edge_count, double* points, int32_t* point_count, int32_t* status) {
  *status = 0;
  *surface = 0;
  *face_count = *edge_count = *point_count = 0;
  int32_t four[4] = {0, 0, 0, 0}, descriptors[kDescriptorWords] = {};
  double copy[kOptionWords];
  // The scratch index goes into this copy, and `ytofup` and `worefa` read the copy, so what they
  // see does not depend on what `prsotr` does to `options`.
  std::memcpy(copy, options, sizeof copy);
  int32_t scratch = 0, scratch_index = 0;  // the six-word area the surface offset fills, in `data`
  int32_t placed = 0, placed_surface = 0;  // a placed copy of the face
  bool made_surface = false;
  // Runs on success and on failure alike, so it frees only working data: the placed copy, face
  // before surface, then the handle in the first integer of each descriptor, then the scratch
  // area. Results are left alone.
  auto release = [&]() {
    int32_t st = 0;
    if (placed != 0) {
      int32_t id = 0;
      if (giurec(&placed, &id, &st) == 0) soxeff(&id, &st);
      if (placed_surface != 0) mbueff(&placed_surface, &st);
    }
    for (int32_t k = 0; k < 4; ++k) detes(&descriptors[3 * k]);
    detes(&scratch);
  };
  // Undoes the results before reporting: faces first, then the surface they lie on. An imposed
  // surface belongs to the caller and is not deleted, which is what `made_surface` guards. The
  // local `st` keeps clean-up statuses from replacing `code`.
  auto failed = [&](int32_t code, int32_t step) {
    int32_t st = 0;
    for (int32_t i = 0; i < *face_count; ++i) soxeff(&faces[i], &st);
    *face_count = 0;
    if (made_surface && *surface != 0) {
      int32_t element = 0;
      if (giucnz(surface, &element, &st) == 0) mbueff(&element, &st);
    }
    *surface = 0;
    *edge_count = *point_count = 0;
    release();
    kov::gen::report(status, code, step, kName);
    return 0;
  };
  int32_t element = 0, st = 0;
  if (giucnz(support, &element, &st) != 0) return failed(14, 1);
  const int32_t t = real_type(element);
  int32_t base = 0, kind = 0, closed = 0;
  bool face = false;
  if (t == 5 && surclo(&element, &closed, &st) != 0) return failed(st, 2);
  if (t == 6) {
    int32_t k = 0;
    if (recfon(&element, &base, &k) == 0) kind = k;
    face = true;
  } else if (t == 4) {
    base = element;
    kind = 4;
  } else if (t == 5 || t == 47) {
    base = element;
    kind = 5;
  }
  // Reached with 0 when the type is none of those above, or when `recfon` gave no base for a face.
  if (base == 0) return failed(27, 3);
  int32_t base_id = 0;
  if (giurec(&base, &base_id, &st) != 0) return failed(14, 4);
  unsigned char reversed = 1;
  // Type 47 keeps the initial 1. For the others a first word of 6, or an answer of 1, clears the
  // flag that `worefa` receives.
  if (t != 47) {
    const int32_t code = first_word(base, 51);
    int32_t answer = 0;
    if (ytsupa(&base, &answer, &st) != 0) return failed(st, 23);
    reversed = (code != 6 && answer != 1) ? 1 : 0;
  }
  if (*imposed == 0) {
    if (face) {
      const int32_t code = 3, six = 6;
      if (altes(data, &code, &six, &scratch_index, &scratch) != 0) return failed(36, 5);
      std::memset(&data[scratch_index - 1], 0, 6 * sizeof(double));
      // Byte 76 is the second half of the tenth and last option word; `prsotr` gets the area's
      // index through it, so it must be stored before the copy goes back to `options`.
      kov::store<int32_t>(copy, 8 * 9 + 4, scratch_index);
    }
    std::memcpy(options, copy, sizeof copy);
    if (prsotr(placement, mclass, &base, options, surface, &st) != 0 || st != 0) return failed(st, 5);
    made_surface = true;
    // Twelve integers of 4 bytes fill exactly the six 8-byte words. They are taken out here
    // because `release` frees the area.
    if (face) std::memcpy(descriptors, &data[scratch_index - 1], sizeof descriptors);
  } else {
    if (kind == 5 || t == 47) {
      int32_t imposed_element = 0, own = 0, theirs = 0;
      if (!patch_count(base, &own)) return failed(202, 18);
      if (giucnz(imposed, &imposed_element, &st) != 0) return failed(14, 6);
      if (!patch_count(imposed_element, &theirs)) return failed(202, 19);
      const int32_t code = first_word(imposed_element, 51);
      // An imposed surface with a positive code and the same patch count is used as it stands and
      // the descriptors stay zero; otherwise `ytofup` has to supply them.
      if (code <= 0 || own != theirs) {
        if (ytofup(&base, &imposed_element, placement, mclass, copy, descriptors, &st) != 0 || st != 0)
          return failed(st, 7);
        face = true;
      }
    }
    *surface = *imposed;
  }
  if (!face) {
    release();
    return 0;
  }
  int32_t offset = 0;
  if (giucnz(surface, &offset, &st) != 0) return failed(14, 8);
  bool no_descriptors = true;
  for (int32_t w : descriptors) no_descriptors = no_descriptors && w == 0;
  // Only type 5 sets `closed`, and such a support gets past the `face` test only after `ytofup`
  // has run, so the surface is an imposed one here.
  if (closed != 0) {
    int32_t n = 0;
    if (no_descriptors) {
      if (prffac(&offset, imposed, placement, mclass, four, &n, faces, face_count, &st) != 0 || st != 0)
        return failed(st, 14);
    } else if (prffof(&base, &offset, descriptors, four, &n, faces, face_count, &st) != 0 || st != 0) {
      return failed(st, 20);
    }
    if (n == 4) {
      std::memcpy(edges, four, sizeof four);
      *edge_count = 4;
    } else if (n == 2) {
      double lengths[4];
      if (surcot(&offset, lengths, &st) != 0) return failed(st, 15);
      int32_t word = 0, address = 0, nu = 0, nv = 0;
      // Here 1 is the good answer, unlike the neighbouring calls, where 0 is.
      if (adrsur(&offset, &word, &address, &nu, &nv) != 1) return failed(27, 16);
      const double tol = kov::gen::tolerance(1);
      bool first_pair = false;
      for (int32_t side = 1; side <= 4; ++side) {
        if (lengths[side - 1] > tol) continue;
        const int32_t pu = side == 2 ? nu : 1, pv = 1;
        const double u = side == 2 ? 1.0 : 0.0, v = side == 4 ? 1.0 : 0.0;
        if (*point_count < 2) {
          if (wpnsur(&offset, &pu, &pv, &u, &v, points + 3 * *point_count, &st) != 0) return failed(27, 17);
          ++*point_count;
        }
        first_pair = side == 1 || side == 3;
      }
      // Codes -1 and -2 each need a point, so a single one found is written twice.
      if (*point_count == 1) {
        std::memcpy(points + 3, points, 3 * sizeof(double));
        *point_count = 2;
      }
      // The corner codes take the places of the collapsed sides. Lengths 0, 5, 0, 5 collapse sides
      // 1 and 3 and give -1, -2, edge, edge; 5, 0, 5, 0 give edge, edge, -1, -2.
      const int32_t a[4] = {-1, -2, four[0], four[1]}, b[4] = {four[0], four[1], -1, -2};
      std::memcpy(edges, first_pair ? a : b, sizeof a);
      *edge_count = 4;
    }
    release();
    return 0;
  }
  if (t != 6) {
    // A surface support without faces of its own: only the offset surface.
    release();
    return 0;
  }
  double scale = 0;
  int32_t f1 = 0, f2 = 0, f3 = 0, f4 = 0;
  tsttrf(placement, &scale, &f1, &f2, &f3, &f4);
  const int32_t three = 3;
  const double moved = vor(placement + 9, &three);
  bool trimmed = true;  // every descriptor: no handle and a non-zero third word
  // All-zero descriptors fail this test through their third word, so the support face itself is
  // then used, without a placed copy.
  for (int32_t k = 0; k < 4; ++k) trimmed = trimmed && descriptors[3 * k] == 0 && descriptors[3 * k + 2] != 0;
  int32_t the_face = element;
  if ((f4 == 0 || moved > 0.0) && trimmed) {
    int32_t c = 0;
    // The second test overrides the first: `f3` gives 2 whatever `f1` and `f2` are. The result
    // also replaces the caller's `mclass`.
    if (f2 != 0 && f1 == 0) c = 3;
    if (f3 != 0) c = 2;
    *mclass = c;
    int32_t n = 0, m = 0, copies[4] = {};
    const int32_t none = 0;
    if (prffac(support, &none, placement, mclass, nullptr, &n, copies, &m, &st) != 0 || st != 0)
      return failed(st, 21);
    if (giucnz(&copies[0], &placed, &st) != 0) return failed(14, 22);
    int32_t k = 0;
    // Kept so that `release` can delete the copy's surface as well as its face.
    recfon(&placed, &placed_surface, &k);
    the_face = placed;
  }
  int32_t e = 0;
  lecnpa(&the_face, &e);
  // Two integers per item and three reals per corner, for up to 2e + 1 items: an `e` of 4 gives
  // room for 9 items, 18 integers and 27 reals.
  std::vector<int32_t> items(static_cast<std::size_t>(2 * (2 * e + 1)), 0);
  std::vector<double> corner(static_cast<std::size_t>(3 * (2 * e + 1)), 0.0);
  int32_t made = 0, count = 0;
  if (worefa(&the_face, &offset, copy, descriptors, &reversed, &made, items.data(), &count, corner.data(), &st) != 0 ||
      st != 0)
    return failed(st, 10);
  // The face is counted before the loop below, so that a failure there deletes it through
  // `failed`.
  giupla(&made, &faces[0]);
  *face_count = 1;
  // Items come in pairs and only the first integer is used. Corner points are taken in order of
  // the codes met, not by `i`: items 41, -1, 57, -2 give identifier, -1, identifier, -2 and two
  // points. A zero item is an error.
  for (int32_t i = 0; i < count; ++i) {
    const int32_t item = items[static_cast<std::size_t>(2 * i)];
    if (item > 0) {
      if (giurec(&item, &edges[i], &st) != 0) return failed(14, 13);
    } else if (item < 0) {
      edges[i] = item;
      if (*point_count < 2) {
        std::memcpy(points + 3 * *point_count, corner.data() + 3 * *point_count, 3 * sizeof(double));
        ++*point_count;
      }
    } else {
      return failed(27, 13);
    }
  }
  *edge_count = count;
  release();
  return 0;
}

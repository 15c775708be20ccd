// Bar sides of a mathematical block, from its faces' domains.
#include <cmath>
#include <cstdint>
#include <vector>

#include "kov/fail.h"
#include "kov/polyblock.h"
#include "kovcdbentity.h"
#include "kovtopology.h"
#include "kovtopology_hiddenlines.h"
#include "topo_internal.h"

int32_t vshpla(const double* block, int32_t* table, int32_t* status) {
  *status = 0;
  const kov::pb::Block b(const_cast<double*>(block));
  const int32_t nb = b.nb();
  for (int32_t i = 0; i < nb; ++i) {
    int32_t* r = table + 6 * i;
    r[0] = i + 1;
    r[1] = INT32_MAX;
    r[2] = r[3] = r[4] = r[5] = 0;
  }
  int32_t unit = b.first_subvolume_unit();
  for (int32_t s = 1; s <= b.ns(); ++s) {
    int32_t fu = unit + 2;
    for (int32_t f = 1; f <= b.sv_faces(unit); ++f) {
      int32_t w = kov::pb::kFaFirstDomainWord;
      for (int32_t d = 1; d <= b.fa_domains(fu); ++d) {
        const int32_t n = b.word(fu, w++);
        for (int32_t k = 0; k < n; ++k) {
          const int32_t bar = b.word(fu, w++);
          if (bar < 1 || bar > nb) return kov::fail(status, 186, 186, "VSHPLA  ");
          int32_t* r = table + 6 * (bar - 1);
          if (r[2] == 0) {
            r[2] = s;
            r[3] = f;
          } else if (r[4] == 0) {
            r[4] = s;
            r[5] = f;
          }
        }
      }
      fu += b.fa_length(fu);
    }
    unit += b.sv_length(unit);
  }
  for (int32_t i = 0; i < nb; ++i) {
    int32_t* r = table + 6 * i;
    if (r[2] != 0 && r[4] != 0 && r[2] != r[4]) {
      const int32_t lo = r[2] < r[4] ? r[2] : r[4], hi = r[2] < r[4] ? r[4] : r[2];
      r[1] = 65536 * lo + hi;
    }
  }
  return 0;
}

namespace {

// The faces of a polyhedral element held in boundary form: the face sons of
// the blocks on its face chain, block by block. False in the plain form
// (no face chain, or one that does not begin with a block).
bool boundary_faces(int32_t element, std::vector<int32_t>* faces) {
  faces->clear();
  const kov::cdb::Element* e = kov::topo::element(element);
  if (!e) return false;
  const auto chain = e->chains.find(kov::topo::kFaceChain);
  if (chain == e->chains.end() || chain->second.empty()) return false;
  for (int32_t b : chain->second) {
    const int32_t t = kov::topo::type_of(b);
    if (t != 253 && t != 254) {
      if (b == chain->second.front()) return false;
      continue;
    }
    const std::vector<int32_t> f = kov::topo::sons_with(b, kov::topo::kFaceLink);
    faces->insert(faces->end(), f.begin(), f.end());
  }
  return true;
}

// The box of a face of the boundary form, from the sample points of its
// edges, written as a face record holds it (words 3 to 5: minimum and
// maximum x, y, z as 4-byte reals) into the face's box record, rewritten
// on each call so that it follows the face. False when an edge gives no
// point.
bool write_face_box(int32_t face, int32_t* address, int32_t* length, int32_t* status) {
  double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  for (int32_t edge : kov::topo::sons_with(face, kov::topo::kEdgeLink)) {
    std::vector<kov::topo::P3> pts;
    if (!kov::topo::samples(edge, &pts) && !kov::topo::parameter_samples(edge, &pts)) return false;
    for (const kov::topo::P3& p : pts)
      for (int c = 0; c < 3; ++c) lo[c] = std::fmin(lo[c], p[c]), hi[c] = std::fmax(hi[c], p[c]);
  }
  if (!(lo[0] <= hi[0])) return false;
  double words[5] = {0, 0, 0, 0, 0};
  for (int c = 0; c < 3; ++c) {
    kov::store<float>(words, kov::pb::kBoxByte + 8u * static_cast<std::size_t>(c), static_cast<float>(lo[c]));
    kov::store<float>(words, kov::pb::kBoxByte + 8u * static_cast<std::size_t>(c) + 4, static_cast<float>(hi[c]));
  }
  const int32_t kind = kov::topo::kFaceBoxRecord, n = 5, flag = 0;
  if (moddes(&face, &kind, &n, words, &flag, address, status) != 0) return false;
  *length = n;
  return true;
}

}  // namespace

// Face k of a polyhedral solid or surface (types 16, 17, 27): in the plain
// form its k-th son, a block element whose record 2 is the face's
// mathematical block; in the boundary form the k-th face of the blocks on
// its face chain.
int32_t kov::topo::polyhedral_son(const int32_t* element, const int32_t* k, int32_t* face, int32_t* status) {
  *status = 0;
  *face = 0;
  int32_t type = 0, subtype = 0;
  if (lectyp(element, &type, &subtype) != 0) return kov::fail(status, kov::topo::kNoElement, 1, "SOFRAA  ");
  if (type != 16 && type != 17 && type != 27) return kov::fail(status, kov::topo::kRefused, 1, "SOFRAA  ");
  std::vector<int32_t> faces;
  if (boundary_faces(*element, &faces)) {
    if (*k < 1 || *k > static_cast<int32_t>(faces.size()))
      return kov::fail(status, kov::topo::kNoElement, 2, "SOFRAA  ");
    *face = faces[static_cast<std::size_t>(*k - 1)];
    return 0;
  }
  int32_t count = 0;
  lectp0(element, &count);
  if (*k < 1 || *k > count) return kov::fail(status, kov::topo::kNoElement, 2, "SOFRAA  ");
  std::vector<int32_t> sons(static_cast<std::size_t>(count));
  lectp1(element, &count, sons.data());
  *face = sons[static_cast<std::size_t>(*k - 1)];
  return 0;
}

bool kov::topo::sofral_polyhedral(const int32_t* element, const int32_t* k, int32_t* face, int32_t* address, int32_t* length,
                       int32_t* status) {
  int32_t type = 0, subtype = 0;
  if (lectyp(element, &type, &subtype) != 0 || (type != 16 && type != 17 && type != 27)) return false;
  *status = 0;
  int32_t f = 0;
  const int32_t plain = 0;
  if (sofraa(element, &plain, k, &f, status) != 0) return true;
  const int32_t kind = kov::topo::kFaceRecord;
  int32_t a = 0, l = 0;
  std::vector<int32_t> faces;
  if (boundary_faces(*element, &faces)) {
    // A face of the boundary form keeps its loops, not a block: its record
    // here is its box record.
    int32_t st = 0;
    if (!write_face_box(f, &a, &l, &st)) {
      kov::fail(status, kov::topo::kRefused, 4, "SOFRAL  ");
      return true;
    }
  } else if (adres1(&f, &kind, &a, &l) != 0) {
    kov::fail(status, kov::topo::kRefused, 3, "SOFRAL  ");
    return true;
  }
  *face = f, *address = a, *length = l;
  return true;
}

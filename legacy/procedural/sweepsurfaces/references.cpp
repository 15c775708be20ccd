// Recording of a curve's reference element (plane, surface or skin) in the
// saved piles, with the curve that lies on the reference and its
// decomposition into pieces.
#include <algorithm>
#include <cmath>
#include <vector>

#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovpending.h"
#include "kovsweepsurfaces.h"
#include "saved_entry.h"
#include "sweep_internal.h"

using namespace kov::sw;

namespace {

// Status given when a curve yields no usable piece.
constexpr int32_t kNoPiece = 90;

// The offset counts 32-bit words from the start of dynar. If yuttab fails the result is 1 and
// words is left as it was.
int32_t table_words(int32_t table, int32_t** words) {
  int32_t length = 0, offset = 0, capacity = 0, st = 0;
  if (yuttab(&table, &length, &offset, &capacity, &st) == 1) return 1;
  *words = reinterpret_cast<int32_t*>(dynar) + offset;
  return 0;
}

// Common way out of bldecm on failure: releases the work area and the table if they exist, then
// reports the code, negated in the trace when asked. Its result of 1 is passed straight on.
int32_t decomposition_failure(int32_t* status, int32_t code, bool negative, int32_t* table, int32_t* work) {
  if (work && *work != 0) detes(work);
  if (table && *table != 0) {
    int32_t st = 0;
    yutend(table, &st);
  }
  *status = code;
  int32_t diag = negative ? -code : code;
  bftier(&diag, "BLDECM  ", 8);
  return 1;
}

}  // namespace

int32_t s2snu(int32_t* code) {
  *code = 1594;
  return 0;
}

// Reads where a link lies on its reference: a float parameter, then a face and a position as
// 16-bit numbers. It fails if the record is absent or if neither number is at least 1. Without a
// readable reference record the sense stays 1.
int32_t offlec(const int32_t* reference, const int32_t* link, int32_t* sense, float* parameter, int32_t* face,
               int32_t* position) {
  *sense = 0;
  *parameter = 0.0f;
  *face = *position = 0;
  const int32_t k31 = 31;
  int32_t address = 0, length = 0;
  if (adres1(link, &k31, &address, &length) == 1) return 1;
  const double* r = at(address);
  *parameter = kov::load<float>(r, 0);
  *face = kov::load<int16_t>(r, 4);
  *position = kov::load<int16_t>(r, 6);
  if (*face < 1 && *position < 1) return 1;
  *sense = 1;
  if (*reference != 0) {
    int32_t ra = 0, rl = 0;
    // The length is in doubles, so the record has 2 * rl words of 32 bits. Word 0 carries the
    // overall sign, so positions start at 1.
    if (adres1(reference, &k31, &ra, &rl) == 0 && *position >= 1 && *position < 2 * rl) {
      const double* rr = at(ra);
      // The sign of the word at the position gives the sense and a negative leading number
      // reverses it, so two negatives give 1.
      const int16_t sign = kov::load<int16_t>(rr, 0);
      *sense = kov::load<int32_t>(rr, 4u * static_cast<unsigned>(*position)) < 0 ? -1 : 1;
      if (sign < 0) *sense = -*sense;
    }
  }
  return 0;
}

// Lists the curve's components that have a link on the reference's face, taking the first match of
// each. Components without one are left out, and the call fails only if none remains. With no
// reference each component stands as its own link. The caller's arrays need a place for every
// component.
int32_t rarskv(const int32_t* curve, const int32_t* reference, int32_t* face, int32_t* count, int32_t* components,
               int32_t* links, int32_t* positions) {
  *face = 0;
  *count = 0;
  int32_t code = 0;
  if (*reference != 0) lecnu2(reference, reference, &code, face);
  const int32_t c122 = 122, c124 = 124;
  int32_t cursor = 0, component = 0;
  while (lecchn(&c122, curve, &cursor, &component) == 0) {
    // The chain is walked by giving back the last member found.
    cursor = component;
    if (*reference == 0) {
      components[*count] = component;
      links[*count] = component;
      positions[*count] = 0;
      ++*count;
      continue;
    }
    int32_t lc = 0, link = 0;
    while (lecchn(&c124, &component, &lc, &link) == 0) {
      lc = link;
      int32_t sense = 0, f = 0, p = 0;
      float t = 0.0f;
      if (offlec(reference, &link, &sense, &t, &f, &p) == 0 && f == *face) {
        components[*count] = component;
        links[*count] = link;
        positions[*count] = p;
        ++*count;
        break;
      }
    }
  }
  return *count > 0 ? 0 : 1;
}

// Stricter than rarskv: one component without a link to the reference makes the whole call fail,
// and count then holds only those found before it.
int32_t rarccv(const int32_t* curve, const int32_t* reference, int32_t* count, int32_t* components, int32_t* links) {
  *count = 0;
  const int32_t c122 = 122, c124 = 124;
  // The components are the members of the curve's chain 122, whatever its
  // type and however many; an element that heads none is its own
  // component. Each one needs a link whose support is the reference.
  auto linked = [&](int32_t component) {
    int32_t lc = 0, link = 0;
    while (lecchn(&c124, &component, &lc, &link) == 0) {
      lc = link;
      int32_t w1 = 0, w2 = 0, named = 0;
      if (lecdpa(&link, &w1, &w2, &named) == 0 && named == *reference) {
        components[*count] = component;
        links[*count] = link;
        ++*count;
        return true;
      }
    }
    return false;
  };
  int32_t cursor = 0, component = 0;
  bool any = false;
  while (lecchn(&c122, curve, &cursor, &component) == 0) {
    any = true;
    cursor = component;
    if (!linked(component)) return 1;
  }
  if (!any && !linked(*curve)) return 1;
  return 0;
}

// Unpacks one flag per component. The first 16 are in the low half of word 0, highest bit first;
// the rest fill whole words from bit 31 down. So component 1 is bit 15 of word 0, 17 is bit 31 of
// word 1 and 49 is bit 31 of word 2.
int32_t ccvsea(const int32_t* curve, const int32_t* count, int8_t* bytes) {
  const int32_t k2 = 2;
  int32_t address = 0, length = 0;
  if (adres1(curve, &k2, &address, &length) == 1) return 1;
  // 16 components need 1 word, 17 to 48 need 2 and 49 needs 3. The record length is in doubles,
  // hence the factor 2 in the test.
  const int32_t needed_words = *count <= 16 ? 1 : 2 + (*count - 17) / 32;
  if (2 * length < needed_words) return 1;
  const double* r = at(address);
  for (int32_t j = 1; j <= *count; ++j) {
    uint32_t w;
    int bit;
    if (j <= 16) {
      w = kov::load<uint32_t>(r, 0);
      bit = 16 - j;
    } else {
      w = kov::load<uint32_t>(r, 4u * static_cast<unsigned>(1 + (j - 17) / 32));
      bit = 31 - (j - 17) % 32;
    }
    bytes[j - 1] = ((w >> bit) & 1u) != 0 ? kYes : kNo;
  }
  return 0;
}

// Copies the elements whose limits satisfy 0 < lower <= upper, each with its flag, and skips zero
// entries. The order is kept but the numbering closes up, so a kept index may differ from the
// input index.
int32_t blardl(const int32_t* count, const int32_t* elements, const int8_t* bytes, int32_t* kept,
               int32_t* kept_elements, int8_t* kept_bytes, int32_t* status) {
  *status = 0;
  *kept = 0;
  for (int32_t j = 0; j < *count; ++j) {
    if (elements[j] == 0) continue;
    int32_t id = 0;
    if (giurec(&elements[j], &id, status) == 1) return 1;
    double limits[2] = {0, 0};
    if (ysrlim(&elements[j], limits, status) == 1) return 1;
    if (0.0 < limits[0] && limits[0] <= limits[1]) {
      kept_elements[*kept] = elements[j];
      kept_bytes[*kept] = bytes[j];
      ++*kept;
    }
  }
  return 0;
}

// Writes the table of a curve's pieces: count, 0, sense and the first piece's own sense, then one
// orientation per piece, a pair of identifier and 0 per piece, and one sense per piece. That makes
// 4 + 4 * count words; with 2 pieces the orientations are words 4 and 5, the identifiers 6 and 8,
// the senses 10 and 11.
int32_t bldecm(const int32_t* reference, const int32_t* curve, const int32_t* sense, int32_t* table,
               int32_t* status) {
  *status = 0;
  *table = 0;
  int32_t code = 0, st = 0, element = 0, ref = 0;
  ysrtyp(curve, &code, &st);
  if (st != 0 && st != 4501) return decomposition_failure(status, st, false, table, nullptr);
  if (giucnz(curve, &element, status) == 1) return decomposition_failure(status, *status, false, table, nullptr);
  if (*reference != 0 && giucnz(reference, &ref, status) == 1)
    return decomposition_failure(status, *status, false, table, nullptr);
  const int32_t four = 4;
  // This type is a single piece, so the same layout is written directly with a count of 1 in 8
  // words.
  if (code == 4355) {
    int32_t capacity = 8;
    if (yutini(&four, &capacity, table, status) == 1) return decomposition_failure(status, 36, false, table, nullptr);
    int32_t piece = element;
    if (reciso(&element, &piece, &st) == 1) return decomposition_failure(status, kNoPiece, false, table, nullptr);
    int32_t piece_id = 0;
    if (ref != 0) {
      // Room for every component rarccv may list: the members of the
      // piece's chain 122, or the piece itself (counted by the chain's own
      // walk, which reports nothing for a piece that heads no chain).
      const int32_t c122 = 122;
      int32_t n = 0, members = 0, cursor = 0, member = 0;
      while (lecchn(&c122, &piece, &cursor, &member) == 0) ++members, cursor = member;
      members = std::max<int32_t>(members, 1);
      std::vector<int32_t> components(static_cast<size_t>(members)), links(static_cast<size_t>(members));
      if (rarccv(&piece, &ref, &n, components.data(), links.data()) == 1)
        return decomposition_failure(status, kNoPiece, true, table, nullptr);
      // With a reference, the table names the link on it and not the curve itself.
      piece = links[0];
    }
    giurec(&piece, &piece_id, &st);
    int32_t* w = nullptr;
    table_words(*table, &w);
    const int32_t words[8] = {1, 0, *sense, 1, *sense, piece_id, 0, 1};
    std::memcpy(w, words, sizeof words);
    return 0;
  }
  int32_t k = 0;
  if (adrccv(&element, &k, &st) == 1 || k < 1) return decomposition_failure(status, kNoPiece, false, table, nullptr);
  // The work area is four arrays of k words: links, components, positions and the flags, which use
  // only part of theirs.
  int32_t capacity = 4 * k + 4, work = 0, index = 0, type = 2, words = 4 * k;
  if (yutini(&four, &capacity, table, status) == 1) return decomposition_failure(status, 36, false, table, nullptr);
  if (altes(dynar, &type, &words, &index, &work) == 1) return decomposition_failure(status, 36, false, table, &work);
  int32_t* area = kov::legacy_elem(reinterpret_cast<int32_t*>(dynar), index);
  std::memset(area, 0, 16u * static_cast<unsigned>(k));
  int32_t* links = area;
  int32_t* components = area + k;
  int32_t* positions = area + 2 * k;
  int8_t* bytes = reinterpret_cast<int8_t*>(area + 3 * k);
  int32_t face = 0, n = 0;
  std::vector<int32_t> senses(static_cast<size_t>(k), 1);
  // First the components are matched by face; if none match, by the support their links name. Only
  // the face match reads senses from the reference, otherwise they stay 1.
  if (rarskv(&element, &ref, &face, &n, components, links, positions) == 1) {
    if (rarccv(&element, &ref, &n, components, links) == 1)
      return decomposition_failure(status, kNoPiece, true, table, &work);
  } else if (ref != 0) {
    for (int32_t j = 0; j < n; ++j) {
      int32_t f = 0, p = 0;
      float t = 0.0f;
      offlec(&ref, &links[j], &senses[static_cast<size_t>(j)], &t, &f, &p);
    }
  }
  if (ccvsea(&element, &n, bytes) == 1) return decomposition_failure(status, kNoPiece, false, table, &work);
  std::vector<int32_t> kept_elements(static_cast<size_t>(n) + 1);
  std::vector<int8_t> kept_bytes(static_cast<size_t>(n) + 1);
  int32_t kept = 0;
  if (blardl(&n, links, bytes, &kept, kept_elements.data(), kept_bytes.data(), &st) == 1 || kept == 0)
    return decomposition_failure(status, kNoPiece, false, table, &work);
  int32_t* w = nullptr;
  table_words(*table, &w);
  w[0] = kept;
  w[1] = 0;
  w[2] = *sense;
  for (int32_t j = 0; j < kept; ++j) {
    // A reversed curve takes the pieces from last to first and turns each one round. With 3
    // pieces, entry 0 then comes from piece 2, and a piece whose flag is set gets 1 where it would
    // get -1.
    const int32_t from = *sense == 1 ? j : kept - 1 - j;
    int32_t orientation = yes(kept_bytes[static_cast<size_t>(from)]) ? -1 : 1;
    if (*sense != 1) orientation = -orientation;
    int32_t id = 0;
    giurec(&kept_elements[static_cast<size_t>(from)], &id, &st);
    w[4 + j] = orientation;
    w[4 + kept + 2 * j] = id;
    w[4 + kept + 2 * j + 1] = 0;
    w[4 + 3 * kept + j] = senses[static_cast<size_t>(std::min(from, k - 1))];
  }
  w[3] = w[4 + 3 * kept];
  detes(&work);
  return 0;
}

// Saves one pile entry for a reference. Kind 1 is a plane, or a surface found flat, with its
// normal in vector; kind 2 is a surface with a curve on it and that curve's table; kind 0 means no
// reference. Identifiers of given elements are stored negative and those obtained here positive,
// which tells finish what to release on failure.
int32_t s2xsto(const int32_t* spine, const int32_t* guide, const int32_t* reference, double* vector, int32_t* kind,
               int32_t* status) {
  giuope();
  *status = 0;
  SavedEntry e{};
  *kind = 0;
  int32_t context = 0, temp_curve[2] = {0, 0}, st = 0;
  bool temp_made = false;
  double t[5] = {0, 0, 0, 0, 0};
  // Every way out after this point goes through here. The temporary curve is deleted in any case,
  // and an error from that deletion counts only if there was none before. On failure the entry is
  // released, or its table alone if it has no positive identifier.
  auto finish = [&](int32_t s) {
    *status = s;
    kov::gm::set_name("S2XSTO  ");
    if (temp_made) {
      const int32_t zero = 0;
      int32_t ds = 0;
      if (ypudel(temp_curve, &zero, &ds) == 1 && *status == 0) *status = ds;
    }
    if (*status != 0) {
      if (e.reference > 0 || e.curve > 0) release_entry(e);
      else if (e.table != 0) yutend(&e.table, &st);
    }
    return close_call("S2XSTO  ", status);
  };
  if (giunum(&context, &st) == 1 || girtol(t, &st) == 1) return finish(st);
  // The guide takes precedence over the spine.
  const int32_t c = *guide != 0 ? *guide : *spine;
  int32_t curve_id = 0;
  if (c != 0 && giurec(&c, &curve_id, &st) == 1) return finish(st);
  e.curve = -curve_id;
  int32_t elrec = 0, crv = 0, range = 0, ana = 0;
  bool located = false;
  int32_t r = *reference;
  if (r != 0) {
    *kind = 2;
    int32_t rid = 0;
    giurec(&r, &rid, &st);
    e.reference = -rid;
    int32_t w = 0, frame = 0;
    // adrpln and adrsu5 return 1 when they find something, the reverse of the calls around them.
    if (adrpln(&r, &w, &frame) == 1) {
      *kind = 1;
      double n[3], dist = 0.0;
      provec(at(frame), n, &dist);
      std::memcpy(vector, n, sizeof n);
    } else if (c != 0) {
      int32_t a = 0, l = 0, cnt = 0;
      if (adrski(&r, &a, &l, &cnt) == 0) {
        // The record of the surface comes from the surface locator.
        int32_t surface = 0, secondary = 0;
        const bool have = adrsu5(&r, &surface, &secondary) == 1;
        if (adrspn(&c, &elrec, &crv, &range, &ana, &st) == 1) return finish(1994);
        located = true;
        if (have) {
          double patch[21];
          int32_t found = 1;
          const double margin = 1.0;
          // A single flat patch is treated as a plane: a patch covering the curve's box is built,
          // and its normal is read at the middle from a temporary element that is deleted again at
          // once.
          planre(at(surface), at(crv), at(range), &margin, patch, &found);
          if (found == 0) {
            const int32_t five = 5, one = 1, options[2] = {0, 0};
            int32_t temp[2] = {0, 0};
            if (ypxbme(&five, &one, patch, options, temp, &st) == 0) {
              const int32_t loc[2] = {1, 1};
              const double uv[2] = {0.5, 0.5};
              yssncr(temp, loc, uv, vector, &st);
              const int32_t zero = 0;
              ypudel(temp, &zero, &st);
              const int32_t three = 3;
              devor(vector, &three);
              *kind = 1;
            }
          }
        }
      }
    }
    if (c != 0) {
      // Tries the given curve itself first. Failure is not an error here, which is why the code
      // goes to st: a zero table with kind 2 starts the search for another curve below.
      const int32_t one = 1;
      int32_t abs_curve = std::abs(e.curve), ref_id = std::abs(e.reference);
      if (bldecm(&ref_id, &abs_curve, &one, &e.table, &st) == 1) e.table = 0;
    }
  }
  if (*kind == 2 && c != 0 && e.table == 0) {
    int32_t a = 0, l = 0, cnt = 0, found_id = 0;
    bool from_projection = false;
    if (adrski(&r, &a, &l, &cnt) == 1) {
      const int32_t zero = 0, one = 1;
      int32_t found = 0, result = 0;
      if (gscpc3(&context, &zero, &c, &r, &one, &t[0], &found, &result, status) == 1) return finish(*status);
      if (found != 0) found_id = result;
    } else {
      if (!located && adrspn(&c, &elrec, &crv, &range, &ana, &st) == 1) return finish(1994);
      const int32_t three = 3, one = 1, options[2] = {0, 0};
      if (ypxbme(&three, &one, at(crv), options, temp_curve, &st) == 0) temp_made = true;
      // The search distance is five times the first tolerance, so 0.001 gives 0.005.
      const double distance = 5.0 * t[0];
      const int32_t traced = temp_made ? temp_curve[0] : c;
      ytddmb(&traced, &r, &distance, &found_id, &st);
      // Second attempt: the reference is rebuilt from its surface record and the same search
      // repeated on the result. The rebuilt element replaces the reference in the entry with a
      // positive identifier. If this finds nothing either, the curve is projected with wpcrsr.
      if (found_id == 0) {
        int32_t surface = 0, secondary = 0;
        if (adrsu5(&r, &surface, &secondary) == 1) {
          const int32_t five = 5;
          int32_t temp[2] = {0, 0}, rebuilt = 0;
          if (ypxbme(&five, &one, at(surface), options, temp, &st) == 0) {
            if (ypwele(temp, &rebuilt, &st) == 0) {
              int32_t rid = 0;
              giurec(&rebuilt, &rid, &st);
              e.reference = rid;
              r = rebuilt;
              gicsho(&rebuilt);
            }
            const int32_t zero = 0;
            ypudel(temp, &zero, &st);
          }
          ytddmb(&traced, &r, &distance, &found_id, &st);
          if (found_id == 0 && wpcrsr(at(crv), at(range), at(surface), &found_id, &st) == 0 && found_id != 0)
            from_projection = true;
        }
      }
    }
    if (found_id == 0) {
      params({identifier_of(c), identifier_of(r)});
      kov::gm::set(kov::gm::kRealCount, 0);
      kov::gm::set(kov::gm::kTextCount, 0);
      return finish(4115);
    }
    // Negative if the search returned the curve that was given, since that one must not be
    // released.
    e.curve = found_id == curve_id ? -found_id : found_id;
    // A curve from wpcrsr is saved without a table; any other must decompose, and here failure
    // ends the call.
    if (!from_projection) {
      const int32_t one = 1;
      int32_t ref_id = std::abs(e.reference);
      if (bldecm(&ref_id, &found_id, &one, &e.table, status) == 1) return finish(*status);
    }
    // Kind 2 has no single normal, so the vector gets a fixed value.
    vector[0] = vector[1] = 0.0;
    vector[2] = 1.0;
    *kind = 2;
  }
  e.kind = *kind;
  std::memcpy(e.vector, vector, sizeof e.vector);
  // A reference to the shared variable, so the pile made on first use is kept for later calls.
  int32_t& pile = saved_pile();
  if (pile == 0) {
    const int32_t sixty_four = 64;
    if (inipil(&sixty_four, &pile) == 1) return finish(200);
  }
  int32_t position = 0;
  if (empile(&pile, &e, &position) != 0) return finish(198);
  e = SavedEntry{};  // the entry, with its table, now belongs to the pile
  return finish(0);
}

// Same work as s2xsto, with the entry going to the guide pile: the two pile variables are
// exchanged around the call. The second exchange must follow whatever the result, and it also puts
// a pile created during the call into the guide's variable.
int32_t s2xstg(const int32_t* spine, const int32_t* guide, const int32_t* reference, double* vector, int32_t* kind,
               int32_t* status) {
  giuope();
  std::swap(saved_pile(), guide_saved_pile());
  const int32_t r = s2xsto(spine, guide, reference, vector, kind, status);
  std::swap(saved_pile(), guide_saved_pile());
  (void)r;
  return close_call("S2XSTG  ", status);
}

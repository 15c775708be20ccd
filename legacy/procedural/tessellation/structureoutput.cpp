// The meshed faces handed over as mesh structures, one per face, with the
// edge trace table that tells which discontinuity traces of two faces lie
// on the same edge.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "facetables.h"
#include "kov/lxsyscomd.h"
#include "kov/meshheader.h"
#include "kovcdbentity.h"
#include "kovlxsystem.h"
#include "kovpending.h"
#include "kovtessellation.h"
#include "outside_calls.h"
#include "pseudopoly.h"
#include "tess_internal.h"
#include "kov/legacy.h"

using namespace kov::tess;
using namespace kov::tess::ft;
using namespace kov::tess::pp;
using namespace kov::mesh;

namespace {

constexpr int32_t kChain = 124;  // the chain that ties an edge to its copies

// A scratch slot takes three words, of which the middle one is the index of its room in `data`:
// slot 2 is read at scratch[7].
int32_t* scratch_ints(const int32_t* scratch, int t) {
  return reinterpret_cast<int32_t*>(kov::legacy_elem(data, scratch[3 * t + 1]));
}

int32_t row_of(int32_t header, int row, int32_t* status) {
  int32_t v = 0;
  const int32_t one = 1;
  yutrea(&header, &row, &one, &v, status);
  return v;
}
bool write_row(int32_t header, int row, int32_t v, int32_t* status) {
  const int32_t one = 1;
  return yutwri(&header, &row, &one, &v, status) == 0;
}

// The persistent identifier of an element's first element on the chain of
// its copies, or its own.
int32_t chained_id(int32_t el, int32_t own) {
  // A cursor of 0 asks for the chain's first element. When giurec fails, id goes back to `own`,
  // whatever the call left in it.
  int32_t next = 0, id = own, st = 0;
  const int32_t code = kChain, cursor = 0;
  if (lecchn(&code, &el, &cursor, &next) == 0 && next != 0 && giurec(&next, &id, &st) != 0) id = own;
  return id;
}

}  // namespace

// Builds one face's structure in numbered stages. The first stage that fails sets `step`, the
// later ones are then skipped, and the trace at the end carries the status with that number.
// `identifier` stays -1 unless every stage succeeds.
int32_t ysymi2(const int32_t* face, const int32_t* cells, const int32_t* cellsize, const int32_t* bars, int32_t* list,
               int32_t* chain, int32_t* identifier, int32_t* traces, const int32_t* tracecount, int32_t* status) {
  *status = 0;
  *identifier = -1;
  const Flags& fl = flags();
  const int32_t f = *face;
  int32_t step = 0, header = 0;
  const double* w = working();
  if (ysymi9(face, cells, cellsize, bars, &w[0], &w[3], &header, status) != 0) step = 1;
  int32_t length = 0, offset = 0, capacity = 0;
  if (!step && yuttab(&header, &length, &offset, &capacity, status) != 0) step = 2;
  const int32_t nv = step ? 0 : row_of(header, kVertices, status);
  if (!step && fl.surface_params) {
    int32_t table = 0;
    // The parameter table is entered in the header before the normals are computed, because that
    // stage reads its identifier back from the same row.
    if (ysymi3(face, &nv, &table, status) != 0 || !write_row(header, kParamTable, table, status)) step = 7;
  }
  if (!step && fl.normal_table) {
    int32_t table = 0, support = row_of(header, kPersistent, status), params = row_of(header, kParamTable, status);
    const int32_t zero = 0;
    if (ysynor(&support, &nv, &params, &zero, &table, status) != 0 || !write_row(header, kNormalTable, table, status) ||
        !write_row(header, kNormals, nv, status))
      step = 8;
  }
  // The bars as one array (three words each) for the discontinuity contours.
  std::vector<int32_t> bar_words;
  int32_t nb = 0;
  if (!step) {
    const int32_t bartab = row_of(header, kBarTable, status), first = 1;
    nb = row_of(header, kBarsNumbered, status);
    // Room for at least one bar is kept, so ysymi4 gets a real array even when the structure has
    // no bars.
    bar_words.assign(3 * static_cast<size_t>(std::max(nb, 1)), 0);
    if (nb > 0 && yutrea(&bartab, &first, &nb, bar_words.data(), status) != 0) step = 11;
  }
  int32_t listcount = 0;
  if (!step) {
    int32_t table = 0;
    if (ysymi4(face, &nb, bar_words.data(), &listcount, list, chain, &table, status) != 0 ||
        !write_row(header, kContourTable, table, status) || !write_row(header, kContours, 1, status))
      step = 9;
  }
  // The face's traces entered in the edge trace records.
  if (!step && fl.second_table) {
    const int32_t n = *tracecount;
    int32_t* rec = traces;  // record k (1-based) at rec + 5 (k - 1)
    // Records and words both count from 1. Words 1 and 2 are the faces on the two sides of an
    // edge, words 3 and 4 the trace each of them has there, and word 5 the key, as ysymid lays
    // them out.
    auto word = [&](int32_t k, int w5) -> int32_t& { return rec[5 * (k - 1) + (w5 - 1)]; };
    auto of_face = [&](int32_t k) { return word(k, 1) == f || word(k, 2) == f; };
    for (int32_t k = 0; !step && k < listcount; ++k) {
      const int32_t* r = list + 5 * k;
      // Of consecutive entries with the same second and third words only the first is entered;
      // equal entries that are not neighbours are not caught here.
      if (k > 0 && r[1] == list[5 * (k - 1) + 1] && r[2] == list[5 * (k - 1) + 2]) continue;
      int32_t id = r[1], found = 0;
      if (r[4] == 0) {
        int32_t el = 0, synonym = 0;
        if (giucnz(&id, &el, status) != 0) {
          step = 10;
          break;
        }
        // The key is found as ysymid made it, through the synonym when there is one. The two must
        // change together, or the search misses the record.
        if (recsyn(&el, &synonym) == 0) {
          int32_t key = 0;
          if (giurec(&synonym, &key, status) != 0) {
            step = 12;
            break;
          }
          // The records are sorted by their key: bisection, then the
          // records of the same key on both sides.
          int32_t lo = 1, hi = n, at = 0;
          // This relies on ysymid having sorted the records by word 5. With n = 7 the first probe
          // is record 4, then 2 or 6.
          while (lo <= hi && !at) {
            const int32_t mid = (lo + hi) / 2;
            if (word(mid, 5) == key) at = mid;
            else if (word(mid, 5) < key) lo = mid + 1;
            else hi = mid - 1;
          }
          if (!at) {
            *status = 3999, step = 13;
            break;
          }
          // Records of different edges can share a key, and the bisection may land on any of them,
          // so both directions are searched for one that names this face.
          for (int32_t j = at; !found && j >= 1 && word(j, 5) == key; --j)
            if (of_face(j)) found = j;
          for (int32_t j = at + 1; !found && j <= n && word(j, 5) == key; ++j)
            if (of_face(j)) found = j;
          if (!found) {
            *status = 3999, step = 14;
            break;
          }
        } else {
          // Without a synonym, ysymid keyed the record by the larger of the two edges'
          // identifiers, which may be the other edge's. The sorted order is no help for several
          // possible keys, so the records are scanned.
          const int32_t other = chained_id(el, id);
          for (int32_t j = 1; !found && j <= n; ++j)
            if (of_face(j) && (word(j, 5) == id || word(j, 5) == other)) found = j;
          // Failing that, every copy of the edge on its chain in turn.
          int32_t cursor = 0, next = 0;
          const int32_t code = kChain;
          // Each pass hands the element just read back as the cursor to get the next one. The
          // guard ends the walk after n copies, even on a chain that closes on itself.
          for (int32_t guard = 0; !found && guard < n && lecchn(&code, &el, &cursor, &next) == 0 && next; ++guard) {
            int32_t copy = 0, st = 0;
            if (giurec(&next, &copy, &st) == 0)
              for (int32_t j = 1; !found && j <= n; ++j)
                if (of_face(j) && word(j, 5) == copy) found = j;
            cursor = next;
          }
        }
      } else {
        for (int32_t j = 1; !found && j <= n; ++j)
          if (word(j, 5) == id && word(j, 1) == f) found = j;
      }
      if (!found) {
        *status = 3999, step = 15;
        break;
      }
      // The trace goes beside the face it belongs to: word 3 when f is the first face, word 4 when
      // it is the second.
      word(found, word(found, 1) == f ? 3 : 4) = r[3];
    }
  }
  if (!step) *identifier = header;
  if (step) {
    trace_icod(step, "YSYMI2  ", *status + 1000 * step);
    return 1;
  }
  return 0;
}

// Fills the face's two words in the list: its element, then its structure, which is 0 when there
// is none and -1 when the face was given up. The facets are counted first because ysymi2 needs the
// sizes before it builds anything.
int32_t ysymi1(int32_t* scratch, const int32_t* face, int32_t* record, int32_t* traces, const int32_t* tracecount,
               int32_t* status) {
  *status = 0;
  const int32_t f = *face;
  record[0] = get32(F(f), face::IFJELE);
  record[1] = 0;
  if (record[0] == 0) return 0;
  const FaceState s = saved_state(f);
  for (int32_t p = 1; p <= count(s, kSOM); ++p) put32(rec(s, kSOM, p), som::STRAV, 0);
  int32_t subblocks = 0, cellsize = 0, met = 0, edge_or_free = 0, carr = 0;
  bool started = false;
  each_facet(f, [&](int32_t q) {
    const int32_t c = get32(Q(q), facet::IQCARR);
    // Only a change from the previous facet starts a new sub-block: the values 5, 5, 8, 5 count as
    // three.
    if (!started || c != carr) ++subblocks;
    started = true, carr = c;
    int32_t contours = 0, bars = 0;
    each_contour(q, [&](int32_t k) {
      ++contours;
      for (const int32_t b : ring_of(k)) {
        ++bars, ++met;
        if (get32(C(b), bar::ICTYPE) < 0 || twin_of(b) == 0) ++edge_or_free;
        put32(C(b), bar::ICTRAV, 0);
        if (const int32_t t = twin_of(b)) put32(C(t), bar::ICTRAV, 0);
      }
    });
    // In eight-byte elements: five for the cell's fixed 40 bytes, then a four-byte count per
    // contour and a four-byte number per bar, rounded up. A triangle has 1 contour and 3 bars, so
    // 5 + 5 / 2 = 7 elements, or 56 bytes.
    cellsize += 5 + (contours + bars + 1) / 2;
  });
  // A bar shared by two facets is met from both sides, while an edge or free bar is counted a
  // second time by `edge_or_free`, so halving gives each one once. Two triangles sharing a side
  // give (6 + 4) / 2 = 5.
  const int32_t B = (met + edge_or_free) / 2;
  if (B < 3) return 0;
  int32_t step = 0;
  // Slot 0 takes the five-word entries listed by ysymi4, slot 1 its chain. Both rooms are made
  // before either address is taken.
  if (!scratch_room(scratch, 0, (5 * B + 6) / 2 + 1) || !scratch_room(scratch, 1, B + 1)) {
    *status = 36, step = 2;
  } else {
    int32_t id = 0;
    if (ysymi2(face, &subblocks, &cellsize, &B, scratch_ints(scratch, 0), scratch_ints(scratch, 1), &id, traces,
               tracecount, status) != 0) {
      // Status 36, also set here when room cannot be had, stops the run even when face errors are
      // tolerated.
      if (!flags().face_error_tol || *status == 36) {
        step = 1;
      } else {
        // A face without extent has nothing to mesh; any other failure
        // leaves the face out of the run's structures.
        if (*status != 142) note_given_up(*face);
        record[1] = *status == 142 ? 0 : -1;
        *status = 0;
      }
    } else {
      record[1] = id;
    }
  }
  if (step) {
    trace_icod(step, "YSYMI1  ", *status + 1000 * step);
    return 1;
  }
  return 0;
}

// Prepares the edge trace table, has ysymi1 fill it face by face, then packs it. In `tdesc`, word
// 0 is the handle, 1 the index, 2 the capacity, 3 the words in use and 4 the kind of allocation, 2
// when not given.
int32_t ysymid(int32_t* scratch, const int32_t* count, const int32_t* positions, int32_t* list, int32_t* tbase,
               int32_t* tdesc, int32_t* status) {
  *status = 0;
  const Flags& fl = flags();
  int32_t step = 0, records = 0;
  int32_t* traces = nullptr;  // record 1
  if (fl.second_table) {
    // One record per edge and its twin, keyed by the edge (or its synonym).
    const int32_t ne = nedges(), capacity = 5 * ne + 10;
    // The used length stays 0 until the table is finished, so a failure on the way leaves it
    // described as empty.
    tdesc[3] = 0;
    if (tdesc[0] == 0 || tdesc[2] < capacity) {
      if (tdesc[0]) detes(&tdesc[0]);
      const int32_t kind = tdesc[4] ? tdesc[4] : 2;
      int32_t index = 0;
      if (altes(tbase, &kind, &capacity, &index, &tdesc[0]) != 0) {
        // A capacity of 0 is below any need computed above, so the next call allocates again.
        tdesc[2] = 0;
        *status = 36, step = 1;
      } else {
        tdesc[1] = index, tdesc[2] = capacity;
      }
    }
    if (!step) {
      int32_t* t = kov::legacy_elem(tbase, tdesc[1]);
      std::memset(t, 0, 4u * static_cast<size_t>(tdesc[2]));
      // The first five words are kept for the table's own header, so the record count ends up at
      // traces[-5].
      traces = t + 5;
      // The mark is 1 for edges to pass over. Those with a zero I2ACNT start with it; the others
      // get it once they are entered, directly or as a twin.
      for (int32_t e = 1; e <= ne; ++e) put32(top_record(1, e), edge::IATRAV, get16(top_record(1, e), edge::I2ACNT) == 0);
      for (int32_t e = 1; !step && e <= ne; ++e) {
        unsigned char* er = top_record(1, e);
        if (get32(er, edge::IATRAV) != 0) continue;
        const int32_t twin = get32(er, edge::IAJUML);
        int32_t* r = traces + 5 * records;
        r[0] = get32(er, edge::IAFACE);
        if (twin < 1 || twin > ne) {
          r[4] = get32(er, edge::IAJELE);
        } else {
          unsigned char* tr = top_record(1, twin);
          r[1] = get32(tr, edge::IAFACE);
          int32_t id = get32(er, edge::IAJELE), el = 0, synonym = 0;
          if (giucnz(&id, &el, status) != 0) {
            step = 2;
            break;
          }
          if (recsyn(&el, &synonym) == 0) {
            if (giurec(&synonym, &r[4], status) != 0) {
              step = 4;
              break;
            }
          } else {
            // Taking the larger identifier gives the pair one key whichever edge is met first: 41
            // and 57 give 57.
            r[4] = std::max(id, get32(tr, edge::IAJELE));
          }
          put32(tr, edge::IATRAV, 1);
        }
        put32(er, edge::IATRAV, 1);
        ++records;
      }
      if (!step && records > 1) {
        const int32_t five = 5, key = 5;
        int32_t spare[5];
        sori4(traces, &five, &records, &key, spare);
      }
    }
  }
  int32_t i = 0;
  each_face([&](int32_t f) {
    if (step || i >= *count) return;
    // Positions count from 1 and each face has two words, so position 3 is at list[4] and list[5].
    int32_t* record = list + 2 * static_cast<int64_t>(positions[i] - 1);
    ++i;
    if (ysymi1(scratch, &f, record, traces, &records, status) != 0) step = 6;
  });
  if (!step && fl.second_table) {
    // Records that no face traced go; a record traced only by its second
    // face names that face first.
    int32_t kept = 0;
    for (int32_t k = 0; k < records; ++k) {
      int32_t r[5];
      std::copy(traces + 5 * k, traces + 5 * k + 5, r);
      if (r[2] == 0 && r[3] == 0) continue;
      // A record {7, 9, 0, 12, key} becomes {9, 0, 12, 0, key}. When only the first face left a
      // trace, the second face is cleared instead.
      if (r[2] == 0) r[0] = r[1], r[1] = 0, r[2] = r[3], r[3] = 0;
      else if (r[3] == 0) r[1] = 0;
      std::copy(r, r + 5, traces + 5 * kept++);
    }
    std::fill(traces + 5 * kept, traces + 5 * records, 0);
    records = kept;
    // Faces by their place in the face chain.
    const int32_t nf = nfaces();
    // `ordinal` is indexed by face number, so it needs nf + 1 entries, entry 0 included.
    if (!scratch_room(scratch, 2, (std::max(*count, nf) + 2) / 2 + 1)) {
      *status = 36, step = 2;
    } else {
      int32_t* ordinal = scratch_ints(scratch, 2);
      std::fill(ordinal, ordinal + nf + 1, 0);
      int32_t o = 0;
      each_face([&](int32_t f) { ordinal[f] = ++o; });
      for (int32_t k = 0; k < records; ++k)
        for (int w = 0; w < 2; ++w) {
          int32_t& v = traces[5 * k + w];
          // Done only after the faces are processed, because ysymi2 looks for its records by face
          // number. A cleared side stays 0.
          v = v >= 1 && v <= nf ? ordinal[v] : 0;
        }
      traces[-5] = records;
      // Twelve records use 65 words, the five of the header included.
      tdesc[3] = 5 * records + 5;
    }
  }
  if (step) {
    trace_icod(step, "YSYMID  ", *status + 1000 * step);
    return 1;
  }
  return 0;
}

// Makes the structure of a single element. `id` is the current working structure: each stage that
// yields a new one ends the old one with yszend, and the final result is a copy in the table zone.
int32_t ysymis(const int32_t* element, const double* size, int32_t* structure, int32_t* status) {
  *status = 0;
  *structure = 0;
  int32_t step = 0, id = 0, st = 0;
  const double* w = working();
  const int32_t zero = 0, mode = flags().normal_table ? 1 : 0, one = 1;
  if (yszbcv(element, &zero, &w[0], &w[3], &w[0], &w[3], &mode, &id, status) != 0) step = 1;
  // Split into triangles when the builder can; else the structure as sampled.
  if (!step) {
    int32_t copy = 0;
    // The result goes to `st`, not `status`, because a failed split is no error here: id then
    // still names the sampled structure.
    if (yszetr(&id, &copy, &st) == 0 && copy != 0) {
      yszend(&id, &st);
      id = copy;
    }
  }
  if (!step && !write_row(id, kOrientation, 1, status)) step = 1;
  if (!step && ysynrm(&id, status) != 0) step = 2;
  if (!step && *size > 0.0) {
    int32_t refined = 0;
    if (yszraf(element, size, &id, &refined, status) != 0) {
      yszend(&refined, &st);
      step = 3;
    } else if (refined != 0) {
      // No refined structure (nothing to refine, or an element the
      // refinement does not treat): the structure stays as it was.
      yszend(&id, &st);
      id = refined;
    }
  }
  // The header and its eight tables copied into the table zone.
  int32_t header = 0;
  if (!step) {
    int32_t length = 0, offset = 0, capacity = 0;
    if (yuttab(&id, &length, &offset, &capacity, status) != 0 || yutinis(&length, &capacity, &header, status) != 0 ||
        yutcop(&id, &one, &capacity, &header, &one, status) != 0)
      step = 4;
    // The copied header still holds the identifiers of the source's tables, so each of these rows
    // is rewritten with its copy, or with 0 where there was no table.
    for (int row = kVertexTable; !step && row <= kCellTable; ++row) {
      const int32_t t = row_of(id, row, status);
      int32_t copy = 0;
      if (t != 0) {
        int32_t l = 0, c = 0;
        if (yutinf(&t, &l, &c, status) != 0 || yutinis(&l, &c, &copy, status) != 0 ||
            yutcop(&t, &one, &c, &copy, &one, status) != 0) {
          step = 4;
          break;
        }
      }
      if (!write_row(header, row, copy, status)) step = 4;
    }
  }
  if (!step) {
    // The source is ended only once its header and tables have been copied.
    yszend(&id, &st);
    *structure = header;
    return 0;
  }
  // The separate `st` keeps the failing stage's code in `status` for the trace below.
  yszend(&id, &st);
  trace_icod(step, "YSYMIS  ", *status + 1000 * step);
  return 1;
}

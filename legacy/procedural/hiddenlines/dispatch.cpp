// Element dispatch: by element type, the provider of an element's box, its
// polyline table, a face's box, cursor and entry, and the face and edge
// counts. The host's own elements (type 777) reach the motor through the
// bridges; the outside modeller's (18, 24) its bound routines; polyhedral
// solids and surfaces in their plain form (16, 17, 27) are read in place
// from the model. The boxes of faces, surfaces, skins, volumes and item
// sets, and the polyline tables of faces, surfaces, skins, volumes, item
// sets, grids and polyhedral elements in their utility form, come from
// their providers.
#include <cstring>

#include "kov/sharedwords.h"
#include "hl_internal.h"
#include "kovcdbentity.h"
#include "kovlxgutil.h"
#include "kovlxgutil_hiddenlines.h"
#include "kovmaths_core.h"
#include "kovevaluation.h"
#include "kovgeometry.h"
#include "kovpending.h"
#include "kovtopology.h"

using namespace kov::hl;

namespace {

bool model_provider_type(int32_t t) {
  switch (t) {
    case 16: case 17: case 27: case 5: case 47: case 6: case 7: case 13: case 254: case 35: case 253: case 38:
    case 11:
      return true;
    default:
      return false;
  }
}

bool polyhedral(int32_t t) { return t == 16 || t == 17 || t == 27; }

// The utility form of a polyhedral element (bit 0 of lvisvl).
bool utility_form(int32_t t, int32_t element) { return (t == 16 || t == 17) && (lvisvl(&element) & 1) != 0; }

// Model elements whose polyline table the host may keep for the run.
bool kept_kind(int32_t t, int32_t element) {
  // Type 17 qualifies only in its utility form, and type 16 does not qualify in either form.
  switch (t) {
    case 5: case 6: case 47: case 13: case 254: case 7: case 35: case 253:
      return true;
    default:
      return t == 17 && utility_form(t, element);
  }
}

// Face count of a polyline table: its face entries plus, with a polyline
// part, its polylines.
int32_t table_faces(const int32_t* tabpol, int32_t* faces) {
  const double* t = rtab(tabpol, 1);
  const int32_t n = kov::load<int32_t>(t, 0), p = kov::load<int32_t>(t, 4);
  // p is the 1-based position of the polyline part, and zero means there is none. It is checked
  // against the used length before the count there is read. With n = 6, a valid p and 2 polylines
  // the result is 8 faces. After a failure the value in faces is not to be used.
  if (n < 0 || p < 0 || p > tabpol[kCount]) return 1;
  *faces = n;
  if (p != 0) {
    const int32_t m = kov::load<int32_t>(rtab(tabpol, p), 0);
    if (m < 0) return 1;
    *faces += m;
  }
  return 0;
}

}  // namespace

// The box starts as zeros and nobox as -1, meaning no box, until a provider succeeds. An element
// type with no branch here therefore returns success without a box. step tells fail_icod which
// provider failed, while status keeps the provider's own code.
int32_t vshbel(const int32_t* element, const int32_t* type, float* box, int32_t* nobox, int32_t* status) {
  *status = 0;
  for (int k = 0; k < 6; ++k) box[k] = 0.0f;
  *nobox = -1;
  const int32_t t = *type;
  int32_t step = 0;
  if (t == 777) {
    // The bridge gets the address of a local copy, so the caller's element number cannot change.
    int32_t el = *element;
    bnxbel(motor_word(), &el, box, nobox, status);
    if (*status != 0) step = 7;
  } else if (t == 18 || t == 24) {
    int32_t el = *element;
    iaobel(&el, box, nobox, status);
    if (*status != 0) step = 2;
  } else if (t == 41 || t == 42) {
    // This call takes no arguments, so the zero box and the -1 stand for types 41 and 42.
    mvhbel();
  } else if (polyhedral(t)) {
    const int32_t all = 0;
    if (solen2(element, &all, box, status) != 0)
      step = 1;
    else
      *nobox = 0;
  } else if (t == 5 || t == 47 || t == 6 || t == 7 || t == 13 || t == 254) {
    if (bipbel(element, box, nobox, status) != 0) step = 4;
  } else if (t == 35 || t == 253) {
    const int32_t all = 0;
    // itmbel reports an empty set separately from a failure: empty = 1 keeps nobox at -1 and still
    // returns success.
    int32_t empty = 0;
    if (itmbel(element, &all, box, &empty, status) != 0)
      step = 6;
    else
      *nobox = empty == 1 ? -1 : 0;
  } else if (t == 38) {
    int32_t work = 0;
    if (ugrbel(element, box, &work, status) != 0)
      step = 5;
    else
      *nobox = 0;
  } else if (t == 11) {
    // Failure may show in the return value or in status, so both are tested before the box is
    // declared valid.
    if (iwqvol(element, box, status) != 0 || *status != 0)
      step = 11;
    else
      *nobox = 0;
  } else if (model_provider_type(t)) {
    *status = 3999;
    step = 5;
  }
  if (step) return fail_icod(status, *status, step, "VSHBEL");
  return 0;
}

// Tries a table kept by the host first, then the provider for the type, and finally hands a newly
// built table of a kept kind to the host. On success the caller owns tabpol. Plain polyhedral
// elements and types with no branch leave its handle at zero, so a caller must not take success as
// proof of a table.
int32_t vshnfr(const char* request, int32_t* rec, const int32_t* type, int32_t* coords, const double* matrix,
               int32_t* faces, int32_t* tabpol, int32_t* status, int32_t) {
  *status = 0;
  *faces = 0;
  // The descriptor is cleared before any exit, because the failure path calls tab_free on it even
  // when nothing was allocated.
  tabpol[kHandle] = tabpol[kIndex] = tabpol[kCap] = tabpol[kCount] = 0;
  tabpol[kKind] = 3;
  const int32_t t = *type;
  int32_t element = rec[cElem - 1];
  int32_t step = 0;
  const bool kept = kept_kind(t, element);
  if (kept) {
    // A table the host kept for this element is taken as it stands.
    int32_t length = 0;
    if (bnxthll(motor_word(), &element, &length, status) != 0) {
      // A failed query sets step, which skips all the providers below and goes straight to the
      // clean-up.
      step = 12;
    } else if (length >= 1) {
      if (!tab_alloc(data, tabpol, 3, length)) {
        *status = 36;
        step = 10;
      } else {
        tabpol[kCount] = length;
        // The table is copied into our own storage and its counts are checked before use. A length
        // below 1 means nothing is kept, and the element is then meshed below.
        if (bnxthlr(motor_word(), &element, &length, rtab(tabpol, 1), status) != 0)
          step = 14;
        else if (table_faces(tabpol, faces) != 0) {
          *status = 27;
          step = 14;
        }
      }
      // Returns before the hand-over at the end, so a table that came from the host is not sent
      // back to it.
      if (!step) return 0;
    }
  }
  if (step) {
  } else if (t == 777) {
    int32_t length = 0;
    double m[12];
    std::memcpy(m, matrix, sizeof m);
    // The host works in two steps: this call announces the length, and bnxnf1 fills the table once
    // it has been allocated. The matrix goes over as a local copy of its 12 values.
    bnxnfr(motor_word(), request, &element, coords, m, &length, status);
    if (*status != 0) {
      step = 9;
    } else if (length < 1 || !tab_alloc(data, tabpol, 3, length)) {
      *status = 36;
      step = 10;
    } else {
      // Any word that the host leaves unwritten then reads as zero and not as leftover memory.
      std::memset(rtab(tabpol, 1), 0, 8u * static_cast<std::size_t>(length));
      tabpol[kCount] = length;
      bnxnf1(motor_word(), &element, &length, rtab(tabpol, 1), status);
      if (*status != 0)
        step = 11;
      else if (table_faces(tabpol, faces) != 0) {
        // The host's table is walked only within its announced length.
        *status = 27;
        step = 11;
      } else {
        // The answer goes into the engine's shared state and not into the table, so the next type
        // 777 element replaces it.
        bnxwpi(motor_word(), &element, &engine().closed_skin, status);
        if (*status != 0) step = 12;
      }
    }
  } else if (t == 18 || t == 24) {
    iaonfr(const_cast<char*>(request), &element, coords, const_cast<double*>(matrix), faces, tabpol, status);
    if (*status != 0) step = 2;
  } else if (t == 41 || t == 42) {
    mvhnfr();
  } else if (polyhedral(t) && !utility_form(t, element)) {
    // The plain form has no polyline table: its faces are read in place.
    if (solnfr(&element, faces, status) != 0) step = 1;
  } else if (polyhedral(t)) {
    // The utility form is meshed face by face into its polyline table.
    if (soxnfr(request, &element, coords, matrix, faces, tabpol, status, 8) != 0) step = 4;
  } else if (t == 5 || t == 6 || t == 47) {
    if (bipnfr(request, &element, coords, matrix, faces, tabpol, status, 8) != 0) step = 5;
  } else if (t == 7 || t == 13 || t == 254) {
    if (skinfr(request, &element, coords, matrix, faces, tabpol, status, 8) != 0) step = 6;
  } else if (t == 35 || t == 253) {
    if (itmnfr(request, &element, coords, matrix, faces, tabpol, status, 8) != 0) step = 7;
  } else if (t == 38) {
    if (grnnfr(&element, faces, tabpol, status) != 0) step = 8;
  }
  // Any other type (a type-11 element among them, which has a box but no
  // faces) gives no table and no face, and is no failure.
  if (!step && kept && tabpol[kHandle] != 0) {
    // The host receives the used length and the contents, so that a later call can take the table
    // through bnxthll and bnxthlr. A refusal counts as a failure, and the new table is then
    // released below.
    int32_t used = tabpol[kCount];
    if (bnxthle(motor_word(), &element, &used, rtab(tabpol, 1), status) != 0) step = 13;
  }
  if (step) {
    // The caller gets back an empty descriptor of kind 3 and no faces, whichever step failed.
    tab_free(tabpol);
    tabpol[kKind] = 3;
    *faces = 0;
    return fail_icod(status, *status, step, "VSHNFR");
  }
  return 0;
}

// The box stays zero, with success returned, for types that have no branch here and for polyhedral
// elements in utility form. A caller cannot tell from the status alone that a box was found.
int32_t vshbfr(int32_t* rec, const int32_t* type, const int32_t* face, int32_t* tabpol, float* box,
               int32_t* status) {
  *status = 0;
  for (int k = 0; k < 6; ++k) box[k] = 0.0f;
  const int32_t t = *type;
  int32_t step = 0;
  if (t == 18 || t == 24) {
    iaobfr(rec, const_cast<int32_t*>(face), tabpol, box, status);
    if (*status != 0) step = 3;
  } else if (t == 41 || t == 42) {
    mvhbfr();
  } else if (polyhedral(t)) {
    if (!utility_form(t, rec[cElem - 1])) {
      // In the plain form sofral finds where the face lies in the model, and sofrbe then reads the
      // box at that address.
      int32_t element = rec[cElem - 1], fe = 0, address = 0, length = 0;
      if (sofral(&element, face, &fe, &address, &length, status) != 0)
        step = 1;
      else
        sofrbe(&address, box);
    }
  } else if (t == 5 || t == 47 || t == 6 || t == 7 || t == 13 || t == 254) {
    if (bipbfr(&rec[cElem - 1], face, tabpol, box, status) != 0) step = 6;
  } else if (t == 38) {
    // The face number is not used for a grid: each of its faces gets the box of the whole element.
    int32_t work = 0;
    if (ugrbel(&rec[cElem - 1], box, &work, status) != 0) step = 7;
  }
  if (step) return fail_icod(status, *status, step, "VSHBFR");
  return 0;
}

// Needs the table that vshnfr built for the same element, except for plain polyhedral elements,
// which have none. The provider fills kind, cursor and label, and some branches then adjust the
// label's sign or the cursor's offset so that callers see one convention.
int32_t vshcfr(const char* request, int32_t* rec, const int32_t* type, const int32_t* face, const int32_t* solid,
               int32_t* tabpol, int32_t* kind, int32_t* cursor, int32_t* label, int32_t* extra, int32_t* status,
               int32_t) {
  *status = 0;
  *kind = 0;
  const int32_t t = *type;
  int32_t step = 0;
  if (t == 777) {
    // The host's table was loaded into tabpol by vshnfr, so its faces go through the same reader
    // as surfaces and skins.
    if (skicfr(type, face, tabpol, kind, cursor, label, status) != 0) step = 6;
  } else if (t == 18 || t == 24 || t == 41 || t == 42) {
    if (t == 18 || t == 24) {
      iaocfr(const_cast<char*>(request), rec, const_cast<int32_t*>(type), const_cast<int32_t*>(face),
             const_cast<int32_t*>(solid), tabpol, kind, cursor, label, status);
      if (*status != 0) step = 2;
    } else {
      mvhcfr();
    }
    (void)extra;
    if (!step) {
      // The label's sign is turned for types 18, 24, 41, 42, 5 and 47. Other types keep the sign
      // that their provider gave.
      if (*label != 0) *label = -*label;
      // The second cursor word counts from the start of the record area, so the area's offset is
      // added once, and only after success.
      cursor[1] += kov::shw::records_offset();
    }
  } else if (polyhedral(t)) {
    if (solcfr(request, rec, type, face, solid, tabpol, kind, cursor, label, extra, status, 8) != 0) step = 1;
  } else if (t == 6 || t == 7 || t == 13 || t == 254 || t == 35 || t == 253) {
    if (skicfr(type, face, tabpol, kind, cursor, label, status) != 0) step = 1;
  } else if (t == 5 || t == 47) {
    if (bipcfr(request, &rec[cElem - 1], face, tabpol, kind, cursor, label, extra, status, 8) != 0)
      step = 4;
    else if (*label != 0)
      *label = -*label;
  } else if (t == 38) {
    // The grid's cursor is relative to the model's record area.
    if (grncfr(request, &rec[cElem - 1], face, tabpol, kind, cursor, label, extra, status, 8) != 0)
      step = 5;
    else
      cursor[1] += kov::shw::records_offset();
  }
  if (step) return fail_icod(status, *status, step, "VSHCFR");
  return 0;
}

// Reads the four head words of a face through soxigf. Types whose faces have no such entry, plain
// polyhedral elements among them, get four zeros and success.
int32_t vshigf(int32_t* rec, const int32_t* type, const int32_t* face, int32_t* tabpol, int32_t* cursor,
               int32_t* heads, int32_t* status) {
  *status = 0;
  for (int k = 0; k < 4; ++k) heads[k] = 0;
  const int32_t t = *type;
  const bool entries = t == 777 || t == 6 || t == 7 || t == 13 || t == 254 || t == 35 || t == 253;
  // The tests must stay in this order, so that lvisvl is asked only about polyhedral elements.
  // These types are not in the list above, so soxigf runs at most once per call.
  if (polyhedral(t) && utility_form(t, rec[cElem - 1]) && soxigf(rec, face, tabpol, cursor, heads, status) != 0)
    return fail_icod(status, *status, 1, "VSHIGF");
  if (entries && soxigf(rec, face, tabpol, cursor, heads, status) != 0)
    return fail_icod(status, *status, 2, "VSHIGF");
  return 0;
}

// Elements with a polyline table are read by soxkgr, and plain polyhedral ones by solkgr from the
// model. Types 18, 24, 38, 41 and 42 leave label and cursor untouched, so the caller must set them
// beforehand.
int32_t vshkgr(int32_t* rec, const int32_t* type, const int32_t* face, int32_t* tabpol, int32_t* label,
               int32_t* cursor, int32_t* status) {
  *status = 0;
  const int32_t t = *type;
  if (polyhedral(t)) {
    const int32_t element = rec[cElem - 1];
    if (utility_form(t, element)) {
      if (soxkgr(rec, face, tabpol, label, cursor, status) != 0) return fail_icod(status, *status, 1, "VSHKGR");
    } else if (solkgr(&element, face, face, label, cursor, status) != 0) {
      return fail_icod(status, *status, 2, "VSHKGR");
    }
  } else if (t == 6 || t == 7 || t == 13 || t == 254 || t == 35 || t == 253) {
    if (soxkgr(rec, face, tabpol, label, cursor, status) != 0) return fail_icod(status, *status, 3, "VSHKGR");
  } else if (t == 777) {
    if (soxkgr(rec, face, tabpol, label, cursor, status) != 0) return fail_icod(status, *status, 4, "VSHKGR");
  }
  // Types 5 and 47 ask no provider and have a fixed label.
  if (t == 5 || t == 47) *label = 1;
  return 0;
}

// Gives face and edge numbers without building a table. How they are obtained depends on the type
// and on the pass: some branches set only the faces and leave the edges at zero. Types 41 and 42
// leave both at zero, and a type not listed gets a fixed 10000 faces.
int32_t vshxfa(int32_t* rec, const int32_t* type, const int32_t* form, const int32_t* first_pass, int32_t* faces,
               int32_t* edges, int32_t* status) {
  *status = 0;
  *faces = 0;
  *edges = 0;
  const int32_t t = *type;
  int32_t element = rec[cElem - 1];
  int32_t step = 0;
  const bool pass1 = *first_pass != 0;
  // The number of faces of an element by its persistent identifier.
  auto by_identifier = [&](int32_t step_id, int32_t step_count) {
    int32_t id = 0, st = 0;
    // giurec may fail without giving a code, and 27 then stands in so that the failure does not
    // carry a zero status.
    if (giurec(&element, &id, &st) != 0) {
      *status = st != 0 ? st : 27;
      step = step_id;
    } else if (soanfa(&id, faces, status) != 0) {
      step = step_count;
    }
  };
  // This test comes before those on the type, so an element of type 13 with the form bit set is
  // handled here and not by the estimate of four edges per face below.
  if ((*form & 1) != 0 || t == 7 || t == 254) {
    if (pass1) {
      if (vshxf1(&element, type, form, faces, edges, status) != 0) step = 4;
    } else {
      by_identifier(1, 2);
    }
  } else if (t == 253 || t == 13 || t == 35) {
    by_identifier(1, 2);
    // Edges are estimated at four per face and not counted: 6 faces give 24.
    if (!step) *edges = 4 * *faces;
  } else if (t == 6) {
    if (vshxf1(&element, type, form, faces, edges, status) != 0) step = 5;
  } else if (polyhedral(t)) {
    // Only the first pass counts the faces of a plain polyhedral element. Later passes return zero
    // faces and success.
    if (pass1 && solnfr(&element, faces, status) != 0) step = 6;
  } else if (t == 777) {
    int32_t element = rec[cElem - 1];
    const int32_t wanted = *first_pass != 0 ? 1 : 0;
    bnxxfa(motor_word(), &element, &wanted, faces, edges, status);
    if (*status != 0) step = 3;
  } else if (t == 5 || t == 47 || t == 18 || t == 24) {
    *faces = 1;
  } else if (t == 41 || t == 42) {
  } else {
    *faces = 10000;
  }
  if (step) return fail_icod(status, *status, step, "VSHXFA");
  return 0;
}

// Works out eleven sizes for one face record from its block, its kind and its bars. The entries
// that apply only to certain kinds stay at the zero set first.
int32_t vshlfr(const int32_t* rec, int32_t* s, int32_t* status) {
  *status = 0;
  for (int k = 0; k < 11; ++k) s[k] = 0;
  // The face's block is walked by its own counts: one that does not hold
  // together within its length (column 15) is refused as damaged.
  if (!kov::pb::holds_together(block_at(rec[cBlock - 1]).b, rec[cLen - 1], false))
    return fail_icod(status, 27, 1, "VSHLFR");
  const kov::pb::Block b = block_at(rec[cBlock - 1]);
  const int32_t k = rec[cKind - 1];
  const int32_t np = b.nv(), ns = b.ns(), nb = b.nb();
  s[0] = 10;
  s[1] = 3 * np;
  s[7] = nb;
  s[8] = 6 * nb;
  s[9] = ns;
  int32_t bars = nb;
  // For kinds 1 to 5 the bars with attribute 4 take no room in s[5], but they still count in s[7]
  // and s[8]. With 12 bars, 2 of them of attribute 4, s[5] is 40, s[7] is 12 and s[8] is 72.
  if (k >= 1 && k <= 5) {
    bars = 0;
    for (int32_t i = 1; i <= nb; ++i)
      if (b.bar(i, 2) != 4) ++bars;
  }
  s[5] = 4 * bars;
  // Three subvolumes give 264 for kinds 1 to 5 and 33 for kind 6. A single subvolume gives 11
  // whatever the kind, and kind 8 takes 11 for any number.
  if (ns >= 2 && k >= 1 && k <= 5)
    s[2] = 88 * ns;
  else if (k == 8)
    s[2] = 11;
  else
    s[2] = 11 * ns;
  if (k == 5) {
    // Header word 4 of the entry: its number of free edges.
    const int32_t free_edges = kov::load<int32_t>(kov::at_elements(data, rec[cBlock - 1] - 3), 12);
    s[2] += 11 * free_edges;
  }
  int32_t faces = 0, domains = 0;
  // The blocks have variable lengths, so the walk goes by units: the faces of a subvolume start
  // two units after it, and each face and each subvolume gives the step to the next.
  int32_t unit = b.first_subvolume_unit();
  for (int32_t sv = 1; sv <= ns; ++sv) {
    const int32_t nf = b.sv_faces(unit);
    int32_t fu = unit + 2;
    for (int32_t f = 1; f <= nf; ++f) {
      ++faces;
      // Only the domains after a face's first are added, so a face with 3 domains adds 2, which
      // makes 6 in s[4].
      domains += b.fa_domains(fu) - 1;
      fu += b.fa_length(fu);
    }
    unit += b.sv_length(unit);
  }
  if (k >= 1 && k <= 5) {
    s[3] = 9 * faces;
    s[4] = 3 * domains;
  }
  // Set for every kind, unlike s[3] and s[4], which only kinds 1 to 5 receive.
  s[10] = 5 * faces;
  if (k == 8) s[6] = np;
  return 0;
}

// The count is zero for all types; types 41 and 42 additionally call mvhgra, which receives no
// arguments.
int32_t vshgra(const int32_t*, const int32_t* type, int32_t* count, int32_t* status) {
  *status = 0;
  *count = 0;
  if (*type == 41 || *type == 42) mvhgra();
  return 0;
}

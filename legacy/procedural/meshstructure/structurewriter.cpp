// The structure writer: one element (a surface, a face or a grid element)
// meshed into a mesh structure after its mesh tolerance values are checked
// against the model tolerance, and the structure completed (bars merged,
// boxes, normals on request, the caller's row-2 value).
#include <cmath>

#include "kov/outofmemory.h"
#include "kovcdbentity.h"
#include "kovmeshstructure.h"
#include "kovtopology.h"
#include "ms_contourinsert.h"
#include "ms_facedomains.h"
#include "ms_routines.h"
#include "ms_tables.h"

using namespace kov::ms;

namespace {

// The mesh tolerance record: values 1 and 2 sample the surface, values 3
// and 4 (the record seen from its third value) the contours.
double g_record[4];

// The normals of a finished structure into rows 13 and 8: the step that
// failed (header read, normals, rows written), 0 when done. The caller
// reports the step in its own form.
int32_t add_normals(int32_t structure, int32_t surface, int32_t* status, int32_t read_step, int32_t nor_step,
                    int32_t write_step) {
  using namespace kov::mesh;
  Table h;
  if (!h.open(structure, status)) return read_step;
  const int32_t nv = row(h, kVertices), params = row(h, kParamTable), zero = 0;
  int32_t normals = 0;
  // ysznor starts the normals table itself, so until a header row names it this function has to
  // end it on failure.
  if (ysznor(&surface, &nv, &params, &zero, &normals, status) != 0) {
    // The table begun for the normals is no one's once they fail.
    int32_t st = 0;
    yutend(&normals, &st);
    return nor_step;
  }
  // The header is opened a second time, so the two rows are written through an address read after
  // ysznor made its table. If this fails no row names the normals, and they are ended here.
  if (!h.open(structure, status)) {
    int32_t st = 0;
    yutend(&normals, &st);
    return write_step;
  }
  set_row(h, kNormalTable, normals);
  set_row(h, kNormals, nv);
  return 0;
}

// Common failure exit of yszfcv. The release gets a status of its own, so the caller still sees
// the code that caused the failure. The result is 1 in every case, which lets callers return it
// directly.
int32_t fail_free(int32_t* structure, int32_t* status, int32_t step, const char* name) {
  icod(status, step, name);
  int32_t st = 0;
  yszend(structure, &st);
  *structure = 0;
  return 1;
}

}  // namespace

// Meshes a face according to the kind of its support: kind 5 through ysznew, kind 4 through its
// contours and yszpln, any other refused with 4772. The numbers given to fail_free mark the place
// of failure and do not follow the order of the calls.
int32_t yszfcv(const int32_t* face, const double* tolerances, const int32_t* normals, int32_t* structure,
               int32_t* status) {
  *status = 0;
  *structure = 0;
  const char* name = "YSZFCV  ";
  int32_t el = 0, support = 0, kind = 0, sid = 0, st = 0;
  if (giucnz(face, &el, status) != 0) return fail_free(structure, status, 1, name);
  // recfon has no status argument, so its failure can leave the status at 0. The 27 below keeps a
  // failure from being reported with a zero code.
  if (recfon(&el, &support, &kind) != 0 || giurec(&support, &sid, status) != 0) {
    if (*status == 0) *status = 27;
    return fail_free(structure, status, 2, name);
  }
  int32_t merged = 0;
  // The first two tolerance values go to ysznew together with the normals request, which is why
  // this branch has no add_normals step.
  if (kind == 5) {
    const double sag = tolerances[0], step = tolerances[1];
    if (ysznew(face, &sag, &step, normals, structure, status) != 0 || *status != 0) {
      // The code filled in here matters to yszbcv: 4776 and 4777 are the two that make it try the
      // face again with yszfcr.
      if (*status == 0) *status = 4776;
      return fail_free(structure, status, 3, name);
    }
    const int32_t one = 1;
    if (yszbar(structure, &one, &merged, status) != 0) return fail_free(structure, status, 11, name);
    if (yszblv(structure, status) != 0) return fail_free(structure, status, 5, name);
    return 0;
  }
  if (kind != 4) {
    *status = 4772;
    return fail_free(structure, status, 4, name);
  }
  int32_t header = 0;
  const int32_t one = 1;
  // The contours read the record from its third value, so tolerances must hold four values even
  // though yszcon gets a pointer to two of them.
  if (yszcon(face, &one, &tolerances[2], &header, status) != 0) return fail_free(structure, status, 6, name);
  if (yszpln(&sid, &header, structure, status) != 0) {
    yutend(&header, &st);
    return fail_free(structure, status, 7, name);
  }
  if (yszblv(structure, status) != 0) return fail_free(structure, status, 5, name);
  if (*normals == 1) {
    // add_normals answers 0 when done, otherwise one of the three step numbers passed in: 8 for
    // the header read, 9 for the normals, 10 for writing the rows.
    if (const int32_t step = add_normals(*structure, sid, status, 8, 9, 10))
      return fail_free(structure, status, step, name);
  }
  return 0;
}

// The second way to mesh a face, used by yszbcv after yszfcv gave up. A failing stage sets step,
// the later stages test it and are skipped, and success and failure then pass through the same
// releases at the end.
int32_t yszfcr(const int32_t* face, const double* tolerances, const int32_t* normals, int32_t* structure,
               int32_t* status) {
  using namespace kov::mesh;
  *status = 0;
  *structure = 0;
  const char* name = "YSZFCR;";
  int32_t el = 0, support = 0, kind = 0, sid = 0, st = 0;
  int32_t temporary = 0, division = 0, header = 0, step = 0;
  const int32_t one = 1, minus = -1;
  int32_t merged = 0;
  const double* contour_values = &tolerances[2];
  const double* sample = tolerances;
  if (giucnz(face, &el, status) != 0) {
    step = 5;
  } else if (recfon(&el, &support, &kind) != 0 || giurec(&support, &sid, status) != 0) {
    if (*status == 0) *status = 27;
    step = 6;
  } else if (kind == 5) {
    int32_t count1 = 0, count2 = 0, word = 0, zero = 0;
    int32_t box[12] = {};
    double* rbox = reinterpret_cast<double*>(box);
    if (ytfbca(&el, &zero, &count1, &count2, &word, status) != 0) {
      step = 7;
    } else if (count1 == 0 || count2 == 0) {
      // The contours inserted into a sampled grid of the surface.
      Table ch;
      if (yszcon(face, &one, contour_values, &header, status) != 0) {
        step = 2;
      } else if (!ch.open(header, status)) {
        step = 7;
      } else {
        const int32_t npt = wd(ch.base, 2), params = wd(ch.base, 6);
        if (yszpaw(&npt, &params, box, rbox, status) != 0) step = 10;
        // The box comes first from the contours' parameter points. If either of its first two
        // indices is still 0, yszpav fills it from the surface alone.
        if (!step && (box[0] == 0 || box[1] == 0) && yszpav(&sid, box, rbox, status) != 0) step = 10;
        // The sampled grid goes into temporary, not into the result: yszint combines it with the
        // contour header into the structure, and the grid is ended below whatever the outcome.
        if (!step && yszfon(&sid, box, rbox, sample, &division, &temporary, status) != 0) step = 1;
        // yszint is given the square of the tolerance, so a tolerance of 0.1 arrives as 0.01.
        const double t3 = kov::shw::tolerance(3) * kov::shw::tolerance(3);
        if (!step && yszint(&t3, &header, &temporary, structure, status) != 0) step = 12;
        if (!step && yszifa(structure, status) != 0) step = 13;
        if (!step && yszbar(structure, &minus, &merged, status) != 0) step = 18;
      }
    } else {
      // The whole surface, its contours taken from the grid's border.
      if (yszpav(&sid, box, rbox, status) != 0) step = 10;
      // Here the grid is itself the result, so yszfon writes straight into structure. The division
      // table it leaves is needed by yszbca and must live until that call is over.
      if (!step && yszfon(&sid, box, rbox, sample, &division, structure, status) != 0) step = 1;
      if (!step && yszbca(face, &one, box, &division, structure, status) != 0) step = 16;
      if (!step && yszbar(structure, &minus, &merged, status) != 0) step = 18;
    }
  } else if (kind == 4) {
    if (yszcon(face, &one, contour_values, &header, status) != 0)
      step = 14;
    else if (yszpln(&sid, &header, structure, status) != 0)
      step = 15;
  } else {
    *status = 4772;
    step = 9;
  }
  // Both kinds meet here. The boxes are made once the bars are merged, and the normals come last,
  // with steps 17, 19 and 20.
  if (!step && yszblv(structure, status) != 0) step = 11;
  if (!step && *normals == 1) step = add_normals(*structure, sid, status, 17, 19, 20);
  yszend(&temporary, &st);
  yutend(&division, &st);
  if (header != 0) {
    // The tables of a contour header not taken over by a structure.
    Table ch;
    // After success the header alone is ended, and the tables in its words 5 to 8 stay alive.
    if (ch.open(header, &st) && step != 0 && kind == 5)
      for (int w = 5; w <= 8; ++w) {
        int32_t t = wd(ch.base, w);
        yutend(&t, &st);
      }
    yutend(&header, &st);
  }
  if (!step) return 0;
  short_trace(status, step, name, 7);
  yszend(structure, &st);
  *structure = 0;
  return 1;
}

// Checks the values for the element's type, meshes it, then stamps the caller's number on the
// result. The first failing test sets diag, which skips the remaining work and becomes the
// reported step. On failure structure is 0.
int32_t yszbcv(const int32_t* element, const int32_t* row2, const double* value1, const double* value2,
               const double* value3, const double* value4, const int32_t* normals, int32_t* structure,
               int32_t* status) try {
  using namespace kov::mesh;
  *structure = 0;
  *status = 0;
  const char* name = "YSZBCV  ";
  // Half the model tolerance is the least for values 1 and 3, the full one for value 4. With a
  // tolerance of 0.01 these are 0.005 and 0.01. Value 2 is held against value 4 for type 6 and
  // against the tolerance for types 5 and 47.
  const double t = model_tolerance(), half_t = 0.5 * t;
  // A value below its least, or no finite number at all.
  auto below = [](double v, double least) { return !(v >= least) || std::isinf(v); };
  int32_t el = 0, type = 0, subtype = 0, diag = 0, division = 0, st = 0;
  // The handler of a function try block cannot reach the local division, so this guard ends both
  // tables while the exception unwinds.
  const kov::ReleaseOnUnwind release([&] {
    int32_t s = 0;
    yutend(&division, &s);
    yszend(structure, &s);
    *structure = 0;
  });
  if (giucnz(element, &el, status) != 0) {
    diag = 5;
  } else {
    lectyp(&el, &type, &subtype);
  }
  if (diag) {
  } else if (type == 6) {
    if (below(*value3, half_t))
      *status = 4773, diag = 1;
    else if (below(*value1, half_t))
      *status = 4773, diag = 2;
    else if (below(*value4, t))
      *status = 4774, diag = 3;
    else if (below(*value2, *value4))
      *status = 186, diag = 4775;
    if (!diag) {
      // The record's order differs from the order of the checks: values 1 and 2 fill the first two
      // places, values 3 and 4 the last two, where the contour stages look for them.
      g_record[2] = *value3, g_record[0] = *value1, g_record[3] = *value4, g_record[1] = *value2;
      if (yszfcv(element, g_record, normals, structure, status) != 0) {
        int32_t support = 0, kind = 0;
        // The retry is limited to kind 5 and two codes. yszfcv has already ended its structure by
        // then, and yszfcr clears the status before it starts.
        if ((*status == 4777 || *status == 4776) && recfon(&el, &support, &kind) == 0 && kind == 5) {
          if (yszfcr(element, g_record, normals, structure, status) != 0) diag = 7;
        } else {
          diag = 7;
        }
      }
    }
  } else if (type == 5) {
    if (below(*value1, half_t))
      *status = 4773, diag = 2;
    else if (below(*value2, t))
      *status = 186, diag = 4775;
    if (!diag) {
      int32_t box[12] = {};
      double* rbox = reinterpret_cast<double*>(box);
      g_record[0] = *value1, g_record[1] = *value2;
      int32_t merged = 0;
      const int32_t minus = -1;
      if (yszpav(element, box, rbox, status) != 0)
        diag = 9;
      else if (yszfon(element, box, rbox, g_record, &division, structure, status) != 0)
        diag = 10;
      else if (yszbar(structure, &minus, &merged, status) != 0 || yszblv(structure, status) != 0)
        diag = 11;
      else if (*normals == 1)
        diag = add_normals(*structure, *element, status, 12, 13, 14);
    }
  } else if (type == 47) {
    if (below(*value1, half_t))
      *status = 4773, diag = 2;
    else if (below(*value2, t))
      *status = 186, diag = 4775;
    else if (yszsnu(element, value1, value2, normals, structure, status) != 0)
      diag = 15;
  } else {
    *status = 4772;
    diag = 6;
  }
  if (!diag) {
    // This comes last because the meshing routines fill the row themselves: yszfon, for one, puts
    // the surface number there.
    Table h;
    if (!h.open(*structure, status))
      diag = 8;
    else
      set_row(h, kIdent, *row2);
  }
  yutend(&division, &st);
  if (!diag) return 0;
  bftier(&diag, name, 8);
  yszend(structure, &st);
  *structure = 0;
  return 1;
} catch (const std::bad_alloc&) {
  return kov::out_of_memory(status, "YSZBCV  ");
}

// Moves of the construction elements of solid nodes: a list of elements
// copied under a matrix type by type (traver), and the frame of a moved
// sweep made direct again (travsw).
#include <cmath>
#include <cstring>
#include <vector>

#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovtopology.h"
#include "kovtransforms.h"
#include "neighbours.h"

namespace {

double* words_at(int32_t address) { return kov::shw::record(address); }

void report(const int32_t* status, int32_t step, const char* name8) {
  // The step goes in the thousands and the status below them: step 5 with status 27 gives 5027.
  const int32_t diag = 1000 * step + *status;
  bftier(&diag, name8, 8);
}

// A record's first `n` words copied out; false when it is missing or
// shorter.
bool copy_record(const int32_t* element, int32_t kind, int32_t n, std::vector<double>* out, int32_t* length) {
  int32_t address = 0;
  if (adres1(element, &kind, &address, length) != 0 || *length < n) return false;
  // The whole record is copied, not only the n words checked for, so a caller can write it back at
  // its own length.
  out->assign(words_at(address), words_at(address) + *length);
  return true;
}

}  // namespace

// Returns 0 on failure too, so the caller must read status. The first element that fails ends the
// loop: copies made before it stay in the model and in copies, and later entries are not written.
// An empty list leaves status at 0.
int32_t traver(const int32_t* n, const int32_t* elements, const double* matrix, int32_t* copies, int32_t* status) {
  static const char kName[] = "TRAVER ;";
  *status = 0;
  for (int32_t i = 0; i < *n; ++i) {
    const int32_t* e = &elements[i];
    int32_t type = 0, subtype = 0, step = 0;
    lectyp(e, &type, &subtype);
    // Type 232 stands for another element, whose type is its subtype.
    if (type == 232) type = subtype;
    switch (type) {
      case 2:
      case 3:
      case 12: {
        if (dplccv(e, matrix, &copies[i], status) != 0) {
          step = 1;
          break;
        }
        const int32_t read = 2, unused = 0;
        // With bit 0 clear the copy is complete as it is; otherwise the identifiers of the copy
        // and its source are both passed to istesu.
        if ((swcrep(&read, &unused) & 1) == 0) break;
        int32_t old_id = 0, new_id = 0;
        if (giurec(e, &old_id, status) != 0 || giurec(&copies[i], &new_id, status) != 0) {
          step = 7;
          break;
        }
        const int32_t zero = 0, three = 3, one = 1;
        if (istesu(&zero, &three, &new_id, &one, &old_id, &zero, status) != 0) step = 8;
        break;
      }
      case 5:
      case 6:
      case 7:
      case 13:
        if (dpelfn(e, matrix, &copies[i], status) != 0 || *status != 0) step = 2;
        break;
      case 17: {
        const int32_t minus = -1;
        if (soldpx(e, &minus, &minus, &copies[i], status) != 0) step = 6;
        break;
      }
      case 4: {
        std::vector<double> frame;
        int32_t length = 0;
        if (!copy_record(e, 2, 9, &frame, &length)) {
          *status = 202;
          step = 3;
          break;
        }
        // The transform works on the local words, so the source plane's record keeps its values
        // and defpl makes a new plane from the result.
        trpl(matrix, frame.data(), frame.data());
        const int32_t ws = 255, zero = 0;
        if (defpl(&ws, &zero, frame.data(), &copies[i], status) != 0) {
          // A failure with status 0 would be invisible to the caller, since the return value is 0
          // either way.
          if (*status == 0) *status = 202;
          step = 3;
        }
        break;
      }
      case 8: {
        const int32_t mode = 255, kind = 2;
        if (dupels(e, &mode, &copies[i], status) != 0) {
          step = 4;
          break;
        }
        int32_t address = 0, length = 0;
        // The record looked up is the copy's, because traels then overwrites it in place; the
        // source must not be moved.
        if (adres1(&copies[i], &kind, &address, &length) != 0) {
          *status = 202;
          step = 4;
          break;
        }
        const int32_t axes = 8;
        const double unit = 1.0;
        double work[12];
        double* r = words_at(address);
        if (traels(&axes, matrix, &length, r, r, &unit, work, work) != 0) {
          *status = 186;
          step = 4;
        }
        break;
      }
      case 36:
        copies[i] = *e;  // a point path is not copied
        break;
      default:
        *status = 27;
        step = 5;
        break;
    }
    if (step != 0) {
      report(status, step, kName);
      return 0;
    }
  }
  return 0;
}

// Makes the frame held by parameters[1] direct again, with the type of parameters[0] choosing how.
// Failures show only in status, as the return value is 0 on every path.
int32_t travsw(const int32_t* node, const int32_t* n, const int32_t* parameters, int32_t* status) {
  static const char kName[] = "TRAVSW ;";
  (void)node;
  *status = 0;
  auto fail = [&](int32_t code, int32_t step) {
    *status = code;
    report(status, step, kName);
    return 0;
  };
  if (*n < 4) return fail(186, 1);
  std::vector<double> frame;
  int32_t length = 0;
  if (!copy_record(&parameters[1], 2, 9, &frame, &length)) return fail(202, 2);
  if (length > 12) length = 12;  // the frame record holds at most 12 reals
  // The three vectors point into the local copy, so the record itself is unchanged until moddes
  // writes it.
  double* d1 = frame.data();
  double* d2 = d1 + 3;
  double* d3 = d1 + 6;
  // A positive triple product means the frame is already direct; zero goes on like a negative one.
  if (promix(d1, d2, d3) > 0.0) return 0;
  int32_t type = 0, subtype = 0;
  lectyp(&parameters[0], &type, &subtype);
  if (type == 232) type = subtype;
  int32_t step = 0;
  if (type == 4) {
    std::vector<double> plane;
    int32_t plane_length = 0;
    if (!copy_record(&parameters[0], 2, 9, &plane, &plane_length)) return fail(202, 2);
    double a = 0, b = 0, c = 0, d = 0;
    eqcarp(plane.data(), &a, &b, &c, &d);
    const double r = std::sqrt(a * a + b * b + c * c);
    // A null normal stays zero, which makes along 0 and is refused by the test below.
    const double normal[3] = {r > 0 ? a / r : 0, r > 0 ? b / r : 0, r > 0 ? c / r : 0};
    const double along = std::fabs(normal[0] * d2[0] + normal[1] * d2[1] + normal[2] * d2[2]);
    // The absolute value accepts d2 along the normal or against it, and the negated comparison
    // also refuses a NaN.
    if (!(1.0 - along <= kov::shw::tolerance(1))) return fail(63, 3);
    // The plane's own normal replaces d2, which reverses d2 if it pointed the other way; parbis
    // needs this new value.
    std::memcpy(d2, normal, sizeof normal);
    const int32_t three = 3;
    parbis(d2, d3, d1, &three);
    step = 4;
  } else if (type == 5) {
    // Reversing one vector changes the sign of the triple product: (1,0,0), (0,1,0), (0,0,-1)
    // gives -1, and with d1 as (-1,0,0) it gives 1.
    for (int k = 0; k < 3; ++k) d1[k] = -d1[k];
    step = 5;
  } else {
    return fail(63, 10);
  }
  const int32_t kind = 2, flag = 1;
  int32_t address = 0;
  if (moddes(&parameters[1], &kind, &length, frame.data(), &flag, &address, status) != 0) {
    report(status, step, kName);
  }
  return 0;
}

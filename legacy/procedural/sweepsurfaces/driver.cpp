// The computation driver: module reset, result stack, the three roads
// (curve chain, sweep along the spine, sections against a reference
// surface), definition of each surface made, and the final decision from
// the error register between failure, warning and success.
#include <algorithm>
#include <cmath>

#include "kov/kovcurves.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovgeometry_sweeps.h"
#include "kovgeometry_surface_march.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovpending.h"
#include "kovsweepbands.h"
#include "kovsweepcurves.h"
#include "kovsweepfit.h"
#include "kovsweepstarts.h"
#include "kovsweepsurfaces.h"
#include "sweep_internal.h"

using namespace kov::sw;
namespace cv = kov::curves;

namespace {

// Length of the per-curve lists. Curve lists hold the spine at 0 and the guides from 1; the start
// lists hold the guides from 0 and the laws after them.
constexpr int kLists = 40;

// Where a road leaves off. kE2 reads the error register, kE4 and kE5 set a failure, and these lead
// to kSeverityTest, which chooses between kE1, success, and kE3, failure. kE1 can still turn into
// kE3. The tests at the end of s2hcal must stay in that order.
enum End { kE1, kE2, kE3, kE4, kE5, kSeverityTest };

// Working storage of the driver (static, as every legacy routine's).
struct Driver {
  // Word 0 is the kind and word 1 the class. Word 2 is a mode that the surface road sets once for
  // the start search and again for the march.
  int32_t request[7];
  int32_t ncurves, nlaws;
  int32_t crvrecs[kLists], ranges[kLists], elements[kLists], laws[kLists];
  int32_t descriptor[5];
  int32_t discontinuity;
  double span;
  int32_t start_arcs[kLists], start_addresses[kLists];
  double start_parameters[kLists];
  int8_t sides[kLists], closed[kLists];
  int32_t sweep_class, stations;
  int32_t frames, sections, continuity;
  // Filled by s2mlis; on the sweep road flags[0] chooses between the two assemblies.
  int8_t flags[3];
  // Set when the first environment word is 1 or 2; define_and_store then defines surfaces with
  // dftsur instead of defsur.
  bool temporary;
  int32_t env[3];
  bool axis_changed;
  // Number of the stage reached. The failure trace combines it with the status: 4133 at step 23 is
  // traced as 4133023.
  int32_t step;
  // Error code put back into gmacer's error word at either end, so that the calls of the clean-up
  // cannot hide it. Zero leaves the word as it is.
  int32_t saved_error;
  // Above 2 together with a nonzero status means failure; 2 lets the surfaces already made stand
  // as a result with a warning.
  int32_t severity;
  // A zero handle means that no surface table is held.
  int32_t surface_handle, surface_index;
  int32_t bytes_handle, points_handle;
  int8_t small_bytes[32];
  int32_t failures;
};
Driver d;

int32_t tolerance_k() { return tol_int(47); }

void trace_text(const char* text, int32_t code) { bftier(&code, text, static_cast<int32_t>(std::strlen(text))); }

// The test for zero lets the ends of a request call this whether or not a surface was assembled.
void free_surface() {
  if (d.surface_handle != 0) detes(&d.surface_handle);
  d.surface_index = 0;
}

// The list of segment starts of a march (`utili5` words 423 and 433).
void free_group_list() {
  // The words are cleared after the release, so a later free_sweep_tables, whose range includes
  // word 433, does not release the list again.
  int32_t h = u5_word(433);
  if (h != 0) detes(&h);
  set_u5_word(433, 0);
  set_u5_word(423, 0);
}

// The sweep's tables (`utili5` words 429-435: the stations' points, reals
// and bytes, the assembly's tables and the group list), given back when a
// request ends before its assembly took them.
void free_sweep_tables() {
  for (int w = 429; w <= 435; ++w) {
    int32_t h = u5_word(w);
    if (h != 0) detes(&h);
    set_u5_word(w, 0);
  }
}

// Swaps guides i and j of every per-curve array: the curve lists hold the
// spine at position 0, the limits the guides from position 0.
void swap_guides(int i, int j) {
  // Guides count from 1 here, hence i - 1 in the start lists. Swapping 1 and 2 exchanges
  // crvrecs[1] with crvrecs[2] but start_arcs[0] with start_arcs[1].
  std::swap(d.crvrecs[i], d.crvrecs[j]);
  std::swap(d.ranges[i], d.ranges[j]);
  std::swap(d.elements[i], d.elements[j]);
  std::swap(d.start_arcs[i - 1], d.start_arcs[j - 1]);
  std::swap(d.start_addresses[i - 1], d.start_addresses[j - 1]);
  std::swap(d.start_parameters[i - 1], d.start_parameters[j - 1]);
  std::swap(d.sides[i - 1], d.sides[j - 1]);
  std::swap(d.closed[i - 1], d.closed[j - 1]);
  // These reals are fixed, 9 to 11 against 12 to 14, whatever i and j are; the only call swaps
  // guides 1 and 2.
  for (int k = 0; k < 3; ++k) std::swap(u5_real(9 + k), u5_real(12 + k));
}

// Byte area of the assembly: a module array up to 31 bytes, else a work
// table of bytes. Null when refused.
int8_t* byte_area(int32_t n) {
  // Zeroed in both cases. One frame of 6 sections needs 2 * 7 * 1 = 14 bytes and uses the module
  // array; four such frames need 56 and take a table.
  if (n <= 31) {
    std::memset(d.small_bytes, 0, sizeof d.small_bytes);
    return d.small_bytes;
  }
  int32_t type = 0, index = 0;
  if (altes(dynar, &type, &n, &index, &d.bytes_handle) == 1) return nullptr;
  int8_t* p = kov::legacy_elem(reinterpret_cast<int8_t*>(dynar), index);
  std::memset(p, 0, static_cast<size_t>(n));
  return p;
}
// Does nothing when the module array was used, since no handle was then set.
void free_bytes() {
  if (d.bytes_handle != 0) detes(&d.bytes_handle);
}

// Definition and storage of the surface record held in the surface table:
// 0 stored, 1 a definition failure (status set), 2 a push failure.
int32_t define_and_store(const int32_t* result, int32_t* status, int32_t severity) {
  // surface_index must already be the 1-based index; both roads add 1 to it after the assembly.
  double* record = kov::legacy_elem(reinterpret_cast<double*>(dynar), d.surface_index);
  // The check's code goes to gmacer's error word.
  int32_t error = 0;
  d.step = 33;
  verdor(record, &error);
  kov::gm::set(kov::gm::kErrorWord, error);
  int32_t length = 0, element = 0, secondary = 0;
  lonsrf(record, &length);
  int32_t r;
  const int32_t zero = 0, k255 = 255;
  if (d.temporary) {
    d.step = 35;
    r = dftsur(&zero, &k255, &zero, &length, record, &element, &secondary);
  } else {
    d.step = 34;
    r = defsur(&zero, &length, record, &element, &secondary);
  }
  // Definition, description and identifier follow one another only while r is 0, so the first
  // refusal is the one reported.
  if (r == 0) r = surdes(&element, &zero, &secondary);
  int32_t id = 0;
  if (r == 0) {
    d.step = 36;
    r = giurec(&element, &id, &secondary);
  }
  if (r != 0) {
    // A surface defined but refused afterwards (its description, its
    // identifier) does not stay behind.
    if (element != 0) {
      // element is nonzero only if the definition got as far as creating it. The outcome of the
      // deletion goes to a word of its own, leaving secondary for the report below.
      int32_t gone = 0;
      mbueff(&element, &gone);
    }
    // The code given by the failing call comes first; gmacer's word serves when that call left
    // none.
    const int32_t e = secondary != 0 ? secondary : kov::gm::get(kov::gm::kErrorWord);
    // Codes 200 and 201 become status 7 and clear the error word. Of the others, 142 becomes 4302
    // and the rest 1994, with the original code saved for the end.
    if (e == 200 || e == 201) {
      *status = 7;
      kov::gm::set(kov::gm::kErrorWord, 0);
    } else {
      *status = e == 142 ? 4302 : 1994;
      d.saved_error = e;
    }
    const int8_t yes_ = kYes;
    // The register keeps the code and its severity; the end of the sweep road reads them back from
    // there.
    su2ier(status, &severity, &yes_);
    return 1;
  }
  d.step = 37;
  // From here the surface is defined. A refused push answers 2, so that the caller goes straight
  // to the severity test.
  const int32_t p = push_result(result, id, status);
  if (p == 1) trace_text("GSSCCV, PILES;", 200);
  return p != 0 ? 2 : 0;
}

// The laws at their entries' start positions, into the section work area
// as the sweep leaves them at every station (plain values from real 99,
// the normals of the references from real 93), so that the first section
// reads the laws of the first station. Answers 1 when a law cannot be
// evaluated there.
int32_t first_station_laws() {
  // Normals are counted apart from the laws: the first goes to reals 93 to 95, the second to 96 to
  // 98, just below the plain values.
  int32_t normals = 1;
  for (int32_t j = 1; j <= d.nlaws; ++j) {
    // Laws come after the guides: with 2 guides, law 1 has its record at position 3 of the curve
    // list and its start at index 2.
    const int32_t k = d.ncurves + j;
    double value[32];
    int32_t kind = 0, work = 0, st = 0;
    double step = 0.0;
    const int32_t zero = 0;
    disloi(at(d.laws[j - 1]), &d.start_arcs[k - 1], &d.start_parameters[k - 1], &zero, value, &kind, &work, &step);
    if (kind == 1) {
      // A plain value keeps the number of its law: law 2 goes to real 100 even when law 1 is a
      // normal.
      u5_real(98 + j) = value[0];
    } else if (kind == 3) {
      const int32_t index = normals++;
      if (s2xnor(&index, at(d.crvrecs[k]), &d.start_arcs[k - 1], &d.start_parameters[k - 1], &zero, &zero,
                 &u5_real(93 + 3 * (index - 1)), &st) == 1)
        return 1;
    } else {
      return 1;
    }
  }
  return 0;
}

// The assembly by the outside frame routine with the frame callback.
int32_t assemble_with_frames(kov_frame_proc proc, double* tolerance, int32_t* status) {
  // The caller releases the byte area afterwards and adds 1 to surface_index.
  int32_t k = tolerance_k(), zero = 0, out1 = 0, out2 = 0;
  int8_t* bytes = byte_area(2 * (d.sections + 1) * d.frames);
  // Status 36 marks refused storage; both roads can turn it into the kE5 end.
  if (!bytes) return kov::fail_quietly(status, 36);
  return wlcofi(proc, d.flags, d.request, tolerance, &d.stations, &d.span, &d.frames, &zero, &d.continuity,
                &d.sections, &k, bytes, tolerance, bytes, dynar, &d.surface_handle, &d.surface_index, &out1, &out2,
                status);
}

}  // namespace

// Sets the number of frames and sections, the three flag bytes and a default tolerance from the
// request. The sweep road calls it after the sweep, the surface road after pnt2x6 has filled the
// request's counts.
int32_t s2mlis(const int32_t* request, const int8_t* flags, double* tolerance, int32_t* frames, int32_t* sections,
               int8_t* out) {
  // flags[0] is byte 1665; byte b lies at flags[b - 1665].
  auto flag = [&](int b) { return yes(flags[b - 1665]); };
  const int32_t kind = request[0], cls = request[1];
  *frames = 1;
  out[0] = out[1] = out[2] = kNo;
  if (kind == kSegment) *sections = 1;
  else if (kind == kCircle) *sections = std::min(request[3], request[4]);
  else if (kind == kFillet) *sections = request[3];
  // Zero means that no tolerance was given: segments take 1000 times tol(2), other kinds 10 times.
  // A given tolerance is left alone.
  if (*tolerance == 0.0) *tolerance = tol(2) * (kind == kSegment ? 1000.0 : 10.0);
  // Conics are assembled through frames in all three cases below; the bytes only change the
  // counts.
  if (kind == kConic) {
    out[0] = kYes;
    out[1] = logical(flag(1671));
    out[2] = logical(!flag(1668));
    if (flag(1671)) {
      *sections = 2;
      *frames = 1;
    } else if (!flag(1668)) {
      *sections = std::min(request[3], request[5]);
      *frames = 1;
    } else {
      *frames = flag(1672) ? 4 : request[6];
      *sections = std::min(request[3], request[4]);
    }
    return 0;
  }
  // The class limits overlap for segments, so every segment answers yes. The answer is no for
  // circles of classes 6 to 8 and for fillets below class 9.
  out[0] = logical(cls >= 9 || (kind == kSegment && cls <= 10) || (kind == kCircle && cls <= 5));
  return 0;
}

// Runs one request from opening to closing. It picks a road by kind and class, each road leaves a
// value in end, and the block of ends turns that into the answer. result is the stack of the
// surfaces made.
int32_t s2hcal(const int32_t* context, const int32_t* result_mode, const int32_t* profile, const int32_t* reference,
               const int32_t* kind, const int32_t* cls, const int8_t* on_surface, double* tolerance,
               int32_t* result, int32_t* status) {
  giuope();
  // The storage is static, so handles, counts and errors of the request before must be wiped
  // first.
  d = Driver{};
  kov::gm::set(kov::gm::kErrorWord, 0);
  *result = 0;
  *status = 0;
  s2iraz();
  const int8_t yes_ = kYes;
  {
    // Enters code 0 in the error register before any step reports, since the ends decide from what
    // it holds.
    const int32_t zero = 0, five = 5;
    su2ier(&zero, &five, &yes_);
  }
  End end = kE1;
  d.severity = 3;
  // Puts the code into status and into the register; an answer of 1 makes the sweep road stop at
  // once.
  auto report = [&](int32_t code, int32_t severity) {
    *status = code;
    return su2ier(&code, &severity, &yes_);
  };

  // Environment and result stack.
  int32_t st = 0;
  d.step = 1;
  if (girenv(&d.env[0], &d.env[1], &d.env[2], &st) == 1) {
    *status = 1994;
    end = kE3;
  } else {
    // Values 1 and 2 both make the surfaces temporary, but only 2 leads to the second gictmm call
    // at the end.
    if (d.env[0] == 1 || d.env[0] == 2) {
      d.temporary = true;
      d.step = 2;
      const int32_t zero = 0;
      gictmm(&zero, &st);
    }
    if (d.env[1] != 0) {
      d.step = 3;
      const int32_t zero = 0;
      if (gicaxm(&zero, &st) == 1) {
        *status = 1994;
        end = kE3;
      }
      // Set even when gicaxm refused, so that clean_up puts the axis word back on the failure path
      // too.
      d.axis_changed = true;
    }
  }
  if (end != kE3) {
    d.step = 4;
    const int32_t four = 4;
    if (gusini(&four, result, status) == 1) end = kE3;
  }
  d.request[0] = *kind;
  d.request[1] = *cls;
  // Fillets, circles of class 9 and segments of classes 11 to 14 are marched against a surface;
  // the remaining kinds and classes that are not curve chains are swept along the spine.
  const bool surface_road = *kind == kFillet || (*kind == kCircle && *cls == 9) ||
                            (*kind == kSegment && *cls >= 11 && *cls <= 14);

  if (end == kE3) {
    // fall through to the failure end
  } else if (*kind == kCrvCrv) {
    d.step = 6;
    const int32_t temporary = d.temporary ? 1 : 0;
    // This road pushes its own results, and kE1 still checks that there is one. On failure the
    // error word is saved before the clean-up can change it.
    if (s2cvcl(&temporary, profile, reference, kind, cls, tolerance, result, status) == 0) {
      end = kE1;
    } else {
      d.saved_error = kov::gm::get(kov::gm::kErrorWord);
      end = kE3;
    }
  } else {
    d.step = 7;
    // Finds the records and fills the curve, law and descriptor lists on which both remaining
    // roads depend.
    if (s2mini(context, d.request, reference, profile, &d.ncurves, &d.nlaws, d.crvrecs, d.ranges, d.elements,
               d.laws, d.descriptor, &d.discontinuity, status) == 1) {
      end = kE3;
    } else if (!surface_road) {
      // ---------------------------------------------------- sweep road
      end = kE2;
      // Runs once; break is the way to the ends. Unless a branch sets end first, that is kE2,
      // which takes status and severity from the register.
      do {
        d.step = 8;
        st = 0;
        limx22(data, d.ranges, d.crvrecs, d.crvrecs + 1, d.ranges + 1, &d.ncurves, d.laws, &d.nlaws, &d.span,
               d.start_arcs, d.start_addresses, d.start_parameters, d.sides, d.closed, &st);
        if (st != 0) {
          // Codes 14 and 245 are one case, reported as 245 with severity 3. Another code is
          // entered with severity 1, and the sweep goes on unless report answers 1.
          const int32_t code = (st == 245 || st == 14) ? 245 : st;
          if (report(code, code == 245 ? 3 : 1) == 1) break;
          *status = 0;
        }
        if (*kind == kCircle && *cls == 10) {
          u5_real(108) = yes(u5_byte(851)) ? 1.0 : -1.0;
          if (cerus(&d.request[2]) == 1) {
            *status = 4133;
            end = kE4;
            break;
          }
          // Byte 852 says whether bytes 850 and 851 differ, and byte 1665 is byte 1666, inverted
          // when they do. With 850 yes, 851 no and 1666 yes, 852 becomes yes and 1665 no.
          set_u5_byte(852, logical(yes(u5_byte(850)) != yes(u5_byte(851))));
          const bool b1666 = yes(u5_byte(1666));
          set_u5_byte(1665, logical(yes(u5_byte(852)) ? !b1666 : b1666));
        }
        // Must follow limx22, which fills the start lists, and come before the first section,
        // which reads them.
        if (*kind == kCircle && yes(u5_byte(852)) && d.ncurves >= 2) swap_guides(1, 2);
        if (*tolerance == 0.0) *tolerance = tol(2) * (*kind == kSegment ? 1000.0 : 10.0);
        // The laws are evaluated first because the section routine reads them from the work area.
        // The trial section at the start stops a request that has no solution there, before the
        // sweep begins.
        if (first_station_laws() == 1 || omnus1(tolerance, d.request) == 1) {
          *status = 4133;
          end = kE4;
          break;
        }
        if (*kind == kConic) set_u5_byte(1670, kNo);
        d.step = 11;
        st = 0;
        // The sweep reads the records at their model addresses from the
        // records' offset on.
        crbx21(data + kov::shw::records_offset(), d.ranges, d.crvrecs, d.crvrecs + 1, d.ranges + 1, &d.ncurves, d.laws, &d.nlaws,
               d.start_arcs, d.start_addresses, d.start_parameters, d.sides, d.closed, &d.descriptor[1],
               &d.descriptor[2], &d.descriptor[3], &d.stations, omnus1, tolerance, d.request, &d.sweep_class,
               &st);
        {
          int32_t held = 0, severity = 0;
          // The severity is read back before st is reported, so that st is entered with the
          // severity the register already holds.
          su2get(&held, &severity);
          kov::gm::set(kov::gm::kErrorWord, held);
          if (report(st, severity) == 1) break;
          *status = 0;
        }
        // u5() + 1664 is byte 1665, the first byte that s2mlis expects.
        s2mlis(d.request, reinterpret_cast<const int8_t*>(u5() + 1664), tolerance, &d.frames, &d.sections,
               d.flags);
        if (s2inli(context, d.request, &d.sweep_class, d.elements, &d.discontinuity, &d.continuity, status) == 1)
          break;
        int32_t k = tolerance_k(), zero = 0;
        st = 0;
        if (yes(d.flags[0])) {
          d.step = 12;
          // Only refused storage leaves at once; another code stays in st and is reported after
          // the byte area is released.
          if (assemble_with_frames(reper0, tolerance, &st) == 1 && st == 36) {
            *status = 36;
            end = kE5;
            break;
          }
        } else {
          ++k;
          const int32_t w1 = d.descriptor[0];
          // The section record at its (1-based) `dynar` index.
          double* section = kov::legacy_elem(reinterpret_cast<double*>(dynar), w1);
          // The first word of the section record is the place of the tolerance, filled in only
          // here, just before the assembly.
          section[0] = *tolerance;
          d.step = 13;
          d.frames = cv::field(section, 2, 1);
          // At least one integer is requested, even for a record without frames.
          int32_t type = 2, index = 0, count = std::max(d.frames, 1);
          if (altes(dynar, &type, &count, &index, &d.points_handle) == 1) {
            *status = 36;
            end = kE5;
            break;
          }
          int32_t* points = kov::legacy_elem(reinterpret_cast<int32_t*>(dynar), index);
          // Word 3 opens the first frame: one half is its length in words, the other its number of
          // points. The walk moves on by the length, but by at least 1. With lengths 5 and 4 the
          // frames start at words 3, 8 and 12.
          int32_t total = 0, w = 3;
          for (int32_t a = 0; a < d.frames; ++a) {
            points[a] = cv::field(section, w, 2);
            total += points[a];
            w += std::max<int32_t>(cv::field(section, w, 1), 1);
          }
          d.step = 14;
          // Two bytes for every point of every frame; a refusal gives the points table back first.
          int8_t* bytes = byte_area(2 * total);
          if (!bytes) {
            detes(&d.points_handle);
            *status = 36;
            end = kE5;
            break;
          }
          int8_t flag = kYes;
          int32_t out1 = 0, out2 = 0;
          wlcofa(repcr0, &flag, &d.request[2], section, &d.stations, &d.span, &d.frames, &zero, &d.continuity,
                 points, &k, bytes, tolerance, bytes, dynar, &d.surface_handle, &d.surface_index, &out1, &out2,
                 &st);
          detes(&d.points_handle);
        }
        free_bytes();
        // The assembly leaves the index one below the 1-based one by which define_and_store reads
        // the record.
        ++d.surface_index;
        d.step = 15;
        if (report(st, 3) == 1) break;
        *status = 0;
        // The sweep took these addresses relative to the records' offset, which was added to its
        // base, so they may become absolute only after it.
        for (int32_t g = 1; g <= d.ncurves; ++g) {
          d.crvrecs[g] += kov::shw::records_offset();
          d.ranges[g] += kov::shw::records_offset();
        }
        // Answer 1 needs nothing here, because the failure is in the register and kE2 will find
        // it. Answer 2 keeps the status of the push and skips kE2.
        if (define_and_store(result, status, 3) == 2) {
          end = kSeverityTest;
          d.severity = 3;
        }
      } while (false);
    } else {
      // -------------------------------------------------- surface road
      end = kE4;
      do {
        int32_t guide_length = 0;
        loncrb(at(d.crvrecs[1]), &guide_length);
        d.step = 16;
        // Slot 3 holds the three words of the guide's range, then the guide's converted record
        // from guide + 3 on.
        if (take_table(3, false, guide_length + 55) == 1) {
          *status = 36;
          end = kE5;
          break;
        }
        double* guide = slot_table(3);
        std::memcpy(guide, at(d.ranges[1]), 3 * sizeof(double));
        int32_t spine_arc = 0, support_address = 0;
        double spine_parameter = 0.0;
        float box[6] = {0, 0, 0, 0, 0, 0};
        st = 0;
        if (*kind == kFillet && *cls == 2) {
          resaa1(at(d.crvrecs[1]), &guide_length, guide + 3, &st);
          // The guide's records must be found. The carrying surface of the
          // crossings and of the march is the first surface, on which the
          // set-up found the guide's face (a guide on several faces may
          // have its first one elsewhere).
          int32_t records[3] = {0, 0, 0};
          if (adrcrv(&d.descriptor[4], records, &st) == 2) {
            *status = 4133;
            break;
          }
          // Must be read now: for this kind descriptor[3] is replaced by the law's address further
          // down.
          support_address = d.descriptor[3];
          // The box of the guide in space: the record of the curve on the
          // support holds its arcs in the support's parameters, so the box
          // is read from the guide element's own curve.
          int32_t elrec = 0, space = 0, window = 0, ana = 0, sst = 0;
          // When adrspn finds no space curve for the element, the box falls back on the guide's
          // own record.
          volcou(adrspn(&d.descriptor[4], &elrec, &space, &window, &ana, &sst) == 1 ? at(d.crvrecs[1]) : at(space),
                 box);
          // Gives the spine arc and parameter from which the start search sets out.
          surspn(box, at(d.crvrecs[0]), at(d.ranges[0]), at(d.ranges[0]), &spine_arc, &spine_parameter);
        } else if (*kind == kFillet) {
          surspn(reinterpret_cast<const float*>(at(d.descriptor[0]) + 1), at(d.crvrecs[0]), at(d.ranges[0]),
                 at(d.ranges[0]), &spine_arc, &spine_parameter);
        } else {
          resat1(at(d.crvrecs[1]), &guide_length, guide + 3, &st);
          // The box is still six zeros for the other kinds.
          surspn(box, at(d.crvrecs[0]), at(d.ranges[0]), at(d.ranges[0]), &spine_arc, &spine_parameter);
        }
        d.step = 18;
        // 24 words hold 48 integers, which are the three lists of 16 that stimit fills.
        if (take_table(5, false, 24) == 1) {
          *status = 36;
          end = kE5;
          break;
        }
        d.step = 19;
        // 16 parameters, 48 guide coordinates, 16 u, 16 v and twice 48 coordinates make 192. The
        // offsets 16, 64, 80, 96 and 144 used below follow from this.
        if (take_table(6, false, 192) == 1) {
          *status = 36;
          end = kE5;
          break;
        }
        int32_t* integers = reinterpret_cast<int32_t*>(slot_table(5));
        double* reals = slot_table(6);
        int32_t stus_mode = 0, plane_flag = 0;
        if (*kind == kSegment) {
          d.request[2] = yes(*on_surface) ? 3 : 1;
          static constexpr int32_t kStus[4] = {1, 2, 4, 6};
          // Classes 11 to 14 give 1, 2, 4 and 6. When byte 849 is not yes, class 12 gives 3 and
          // class 13 gives 5.
          stus_mode = kStus[*cls - 11] + (((*cls == 12 || *cls == 13) && !yes(u5_byte(849))) ? 1 : 0);
        } else if (*kind == kFillet && *cls == 2) {
          d.descriptor[3] = d.laws[0];
          d.request[2] = 4;
          plane_flag = d.descriptor[2];
        } else if (*kind == kCircle) {
          d.request[2] = 2;
        }
        int32_t solutions = 0;
        bool started = false;
        if (*kind == kFillet && *cls == 1) {
          // The start positions on the two surfaces.
          double start_value = 1.0;
          double* starts = reals;  // (i1, j1, u1, v1, i2, j2, u2, v2)
          // The first try uses the start found above, the second the start from a repeated surspn
          // call, the third arc 0 with the last parameter. cbinit answers 1 for success, against
          // the habit of most calls here.
          for (int attempt = 1; attempt <= 3 && !started; ++attempt) {
            if (attempt == 3) spine_arc = 0;
            const double t2 = tol(2);
            started = cbinit(&spine_arc, &spine_parameter, &d.descriptor[3], &d.descriptor[0], &d.crvrecs[0],
                             &d.ranges[0], &d.laws[0], reinterpret_cast<const int8_t*>(u5() + 848), &t2,
                             &start_value, starts) == 1;
            if (attempt == 1 && !started)
              surspn(reinterpret_cast<const float*>(at(d.descriptor[0]) + 1), at(d.crvrecs[0]), at(d.ranges[0]),
                 at(d.ranges[0]), &spine_arc, &spine_parameter);
          }
          solutions = started ? 1 : 0;
        } else {
          const int32_t capacity = 16;
          // Tries 1/2, then 1/4 and 3/4, then the odd eighths, and so on to the odd
          // thirty-seconds. No fraction comes twice, and there are at most 1 + 2 + 4 + 8 + 16 = 31
          // tries.
          for (int32_t n = 2; n <= 32 && !started; n *= 2) {
            for (int32_t j = 1; j <= n / 2 && !started; ++j) {
              const double u = (2.0 * j - 1.0) / n;
              propan(at(d.ranges[0]), &u, &spine_arc, &spine_parameter);
              st = 0;
              const double* law = support_address != 0 ? at(support_address)
                                  : d.nlaws > 0                ? at(d.laws[0])
                                                               : nullptr;
              const double* plane = plane_flag == 1 ? at(d.descriptor[1]) : nullptr;
              // The solution lists: guide arcs, patch rows and columns (16
              // integers each); guide parameters (16), guide points (48), u
              // and v (16 each), surface points and second points (48 each).
              const int32_t r = stimit(at(d.crvrecs[0]), &spine_arc, &spine_parameter, guide + 3, guide,
                                       at(d.descriptor[0]), law, plane, &plane_flag, &d.request[2], &capacity,
                                       &solutions, integers, reals, reals + 16, integers + 16, integers + 32,
                                       reals + 64, reals + 80, reals + 96, reals + 144, &st);
              // Here too 1 means found. An error in st stops both loops; without one the next
              // fraction is tried.
              if (r == 1) started = true;
              else if (st != 0) break;
            }
            if (st != 0) break;
          }
          // Refused storage has its own end; other ways of finding no start become 4133 below.
          if (!started && st == 36) {
            d.step = 23;
            *status = 36;
            end = kE5;
            break;
          }
        }
        if (!started) {
          d.step = 23;
          *status = 4133;
          break;
        }
        // At most 8 of the 16 solutions that the lists can hold are marched.
        solutions = std::min(solutions, 8);
        // The march numbers its modes differently from the start search, so the word is set again.
        // The order counts: the test of on_surface overrides the value just given by class.
        if (*kind == kSegment) d.request[2] = *cls == 11 ? 1 : 2;
        if (*kind == kSegment && yes(*on_surface)) d.request[2] = 4;
        if (*kind == kFillet && *cls == 2) d.request[2] = 5;
        if (*kind == kCircle) d.request[2] = 3;
        // Result mode 1 accepts one surface only, so several solutions are refused before any is
        // made.
        if (solutions > 1 && *result_mode == 1) {
          d.step = 24;
          *status = 4162;
          break;
        }
        // From here these addresses are absolute and are read through abs_at. The second law,
        // descriptor[3] and support_address are not shifted and still go through at(). Mixing the
        // two adds the offset twice or not at all.
        for (int32_t g = 0; g <= d.ncurves; ++g) {
          d.crvrecs[g] += kov::shw::records_offset();
          d.ranges[g] += kov::shw::records_offset();
        }
        if (d.nlaws > 0) d.laws[0] += kov::shw::records_offset();
        d.descriptor[0] += kov::shw::records_offset();
        bool any_failed = false;
        for (int32_t s = 1; s <= solutions; ++s) {
          // Each solution starts again with 500 stations, which is 15 * 500 = 7500 reals.
          int32_t capacity = 500;
          bool failed = false;
          // The station table: spine normals, guide points, surface points and
          // second points (three columns each), then the three columns of law
          // values that the march writes (the third one for a second law).
          constexpr int32_t kStationColumns = 15;
          if (take_table(7, false, kStationColumns * capacity) == 1) {
            failed = true;
          } else {
            for (;;) {
              // Fetched anew on every pass, because enlarging the table can move it.
              double* stations = slot_table(7);
              const double t5 = tol(5), t2 = tol(2), t7 = tol(7);
              int32_t count = 0;
              st = 0;
              if (*kind == kFillet && *cls == 1) {
                const int32_t pass = 0;
                const auto abs_at = [](int32_t a) { return kov::legacy_elem(data, a); };
                // The start lists hold patch numbers as reals; the march wants them as integer
                // pairs.
                const int32_t p1[2] = {static_cast<int32_t>(reals[0]), static_cast<int32_t>(reals[1])};
                const int32_t p2[2] = {static_cast<int32_t>(reals[4]), static_cast<int32_t>(reals[5])};
                const double* law = abs_at(d.laws[0]);
                const int8_t* sides = reinterpret_cast<const int8_t*>(u5() + 848);
                cbizar(abs_at(d.crvrecs[0]), abs_at(d.ranges[0]), &spine_arc, &spine_parameter, at(d.descriptor[3]),
                       abs_at(d.descriptor[0]), p1, reals + 2, p2, reals + 6, law, law, &sides[0], &sides[1], &pass,
                       stations, stations + 3 * capacity, stations + 6 * capacity, &count, &capacity, &t5, &t2, &t7);
              } else {
                // The addresses are absolute model indices from here on.
                const auto abs_at = [](int32_t a) { return kov::legacy_elem(data, a); };
                const double* law = support_address != 0 ? at(support_address)
                                    : d.nlaws > 0                ? abs_at(d.laws[0])
                                                                 : nullptr;
                const double* law2 = d.nlaws > 1 ? at(d.laws[1]) : nullptr;
                double guide_range[3] = {0, 0, 0};
                int8_t direction = 0;
                // Solution s is picked out of the lists of 16. Solution 3 uses integers[2], [18]
                // and [34] for the guide arc, row and column, and reals[2], [66] and [82] for the
                // guide parameter, u and v.
                stire(abs_at(d.crvrecs[0]), &spine_arc, &spine_parameter, abs_at(d.ranges[0]), guide + 3,
                      &integers[s - 1], &reals[s - 1], abs_at(d.descriptor[0]), &integers[15 + s], &reals[63 + s],
                      &integers[31 + s], &reals[79 + s], law, law2, &d.request[2], guide_range, &direction,
                      stations, stations + 3 * capacity, stations + 6 * capacity, stations + 9 * capacity,
                      stations + 12 * capacity, &count, &capacity, &t5, &t2, &t7);
              }
              // Fewer than two stations make no surface, so this is treated as error 79.
              if (st == 0 && count <= 1) st = 79;
              // A count that reaches the capacity may mean that the march was cut short. The table
              // is enlarged, from 500 to 650 at first, and the march is called again.
              if (st == 0 && count >= capacity) {
                // Single precision growth factor, as the stored tables expect.
                const int32_t grown = static_cast<int32_t>(static_cast<float>(capacity) * 1.3f);
                int32_t type = 3, size = kStationColumns * grown;
                // Slot 7 has index 6 in the register; its two words are the table's index and its
                // handle.
                int32_t* slot = reg().slot[6];
                int32_t index = slot[0];
                if (altes(dynar, &type, &size, &index, &slot[1]) == 1) {
                  st = 36;
                } else {
                  slot[0] = index;
                  const int32_t cols = kStationColumns;
                  // Columns start at multiples of the capacity, so they must be moved apart to the
                  // new spacing before the capacity changes.
                  rear(slot_table(7), &capacity, &grown, &cols);
                  capacity = grown;
                  continue;
                }
              }
              if (st == 0) {
                d.stations = count;
                if (*kind == kSegment) {
                  // The two point columns are both input and output: stus works in place, and
                  // wlptrs then reads the result from the same columns.
                  stus(nullptr, stations + 3 * capacity, stations + 6 * capacity, stations + 9 * capacity,
                       stations + 12 * capacity, &capacity, &count, &stus_mode, stations + 3 * capacity,
                       stations + 6 * capacity);
                  int32_t k = tolerance_k();
                  const double t4 = tol(4);
                  int32_t out1 = 0, out2 = 0;
                  if (st == 0)
                    wlptrs(stations + 3 * capacity, &capacity, &count, &t4, &k, reinterpret_cast<unsigned char*>(dynar),
                           &d.surface_handle, &d.surface_index, &out1, &out2, &st);
                } else {
                  if (pnt2x6(stations, &count, &capacity, d.request, &st) == 0) {
                    // Makes the two counts equal, so that the smaller one, which s2mlis takes for
                    // circles, is the count from pnt2x6.
                    d.request[4] = d.request[3];
                    d.span = 1.0;
                    s2mlis(d.request, reinterpret_cast<const int8_t*>(u5() + 1664), tolerance, &d.frames,
                           &d.sections, d.flags);
                    s2inli(context, d.request, &d.sweep_class, d.elements, &d.discontinuity, &d.continuity, &st);
                    d.step = 30;
                    // The frame routine is fixed by the kind; flags[0], which chooses the assembly
                    // on the sweep road, is not consulted.
                    if (st == 0) assemble_with_frames(*kind == kFillet ? reper3 : reper0, tolerance, &st);
                    free_bytes();
                  }
                }
                ++d.surface_index;
              }
              // Severity 2, because one lost solution need not spoil the others. Answer 1 leaves
              // its status in st and counts as a failed solution; answer 2 ends the whole loop.
              if (st == 0 && define_and_store(result, &st, 2) == 2) {
                *status = st;
                d.severity = 2;
                end = kSeverityTest;
              }
              break;
            }
            if (end == kSeverityTest) break;
            if (st == 0) {
              free_surface();
              free_group_list();
              int32_t held = 0, severity = 0;
              // A solution also counts as failed when the register holds an error of severity 2 or
              // more, even though st is 0.
              su2get(&held, &severity);
              if (held != 0 && severity >= 2) failed = true;
            } else {
              failed = true;
            }
          }
          if (failed) {
            free_surface();
            free_slot(7);
            free_group_list();
            // Code 23 ends the request as 4133 and is not counted as one failed solution among
            // several.
            if (st == 23) {
              *status = 4133;
              break;
            }
            ++d.failures;
            any_failed = true;
          }
        }
        if (end == kSeverityTest || *status == 4133) break;
        // With a single solution there is nothing to fall back on, hence severity 3 and failure.
        if (solutions == 1 && any_failed) {
          d.step = 38;
          d.saved_error = st;
          *status = 4158;
          d.severity = 3;
          end = kSeverityTest;
        } else if (any_failed) {
          // Some of several solutions failed: severity 2 leads to kE1, which accepts the request
          // if at least one surface is on the stack. The message gets the number of failures.
          d.step = 39;
          *status = 4159;
          params({d.failures});
          d.severity = 2;
          end = kSeverityTest;
        } else {
          d.step = 40;
          int32_t held = 0, severity = 0;
          su2get(&held, &severity);
          // Codes left in the register are translated by s2lisca. A result from 4001 to 4500
          // brings its own severity; anything else becomes the warning 4160.
          if (held != 0 && severity >= 2) {
            trace_text("IER S2HCAL INITIAL", held);
            *status = s2lisca(&held);
            trace_text("IER S2HCAL FINAL KOVGEO", *status);
            d.step = 41;
            if (*status >= 4001 && *status <= 4500) {
              d.severity = s2sev(status);
            } else {
              *status = 4160;
              params({d.failures});
              d.severity = 2;
            }
          } else {
            *status = 0;
            d.severity = 0;
          }
          end = d.severity <= 2 || *status == 0 ? kE1 : kE3;
        }
      } while (false);
    }
  }

  // ------------------------------------------------------------ ends
  if (end == kE2) {
    // The sweep road's status is replaced by what the register holds, so a failure there counts
    // only if it was reported.
    int32_t held = 0, severity = 0;
    su2get(&held, &severity);
    *status = held;
    d.severity = severity;
    if (*status != 0) trace_text("IER INITIAL SU2GET", *status);
    if (*status == 36) {
      end = kE5;
    } else if (*status == 23) {
      *status = 4133;
      end = kE4;
    } else if (*status == 7 || *status == 1994) {
      d.severity = 3;
      end = kSeverityTest;
    } else if (*status == 245) {
      *status = 4119;
      d.severity = 3;
      // The message carries the spine, the number of guides and up to four guides. With two guides
      // the words are spine, 2, guide 1, guide 2, 0, 0.
      const int32_t n = std::min(d.ncurves, 4);
      int32_t v[6] = {d.elements[0], n, 0, 0, 0, 0};
      for (int32_t g = 1; g <= n; ++g) v[1 + g] = d.elements[g];
      kov::gm::int_params(6, v);
      end = kSeverityTest;
    } else if (*status != 0) {
      *status = s2lisca(status);
      trace_text("IER S2HCAL FINAL KOVGEO", *status);
      // The translated code can bring the severity to 2 and so turn a failure into a warning.
      if (s2sev(status) == 2 && d.severity != 2) d.severity = 2;
      if (d.severity == 2) {
        // Parameters left by earlier messages are cleared before those of this warning are set.
        kov::gm::set(kov::gm::kIntCount, 0);
        kov::gm::set(kov::gm::kRealCount, 0);
        kov::gm::set(kov::gm::kTextCount, 0);
        if (*status == 4131 || *status == 4182) {
          int32_t newest = 0, len = 0, cnt = 0;
          // These two messages name the newest surface on the stack, or 0 when there is none.
          if (infpil(result, &len, &cnt) == 0 && cnt > 0) lecpil(result, &cnt, &newest);
          params({newest});
        } else if (*status >= 4134 && *status <= 4137) {
          params({d.elements[0], *reference});
        } else if (*status != 4302) {
          *status = 4137;
          params({*reference, *profile});
        }
      }
      end = kSeverityTest;
    } else {
      end = kSeverityTest;
    }
  }
  if (end == kE4) {
    d.severity = 3;
    if (*status == 4133) {
      d.step = 42;
      params({*profile, *reference});
    } else {
      // The integer parameters would belong to another message, so the count is set to zero.
      kov::gm::set(kov::gm::kIntCount, 0);
    }
    end = kSeverityTest;
  }
  if (end == kE5) {
    *status = 36;
    d.severity = 3;
    kov::gm::set(kov::gm::kIntCount, 0);
    end = kSeverityTest;
  }
  // Both conditions are needed for failure: severity 2 with a status, or severity 3 with status 0,
  // still goes to kE1.
  if (end == kSeverityTest) end = (d.severity > 2 && *status != 0) ? kE3 : kE1;

  // Answers 1 when there is no stack or it cannot be read; an empty stack answers 0 with the value
  // 0.
  auto newest = [&](int32_t* value) {
    int32_t len = 0, cnt = 0;
    *value = 0;
    if (*result == 0 || infpil(result, &len, &cnt) == 1) return 1;
    if (cnt > 0) lecpil(result, &cnt, value);
    return 0;
  };
  // Shared by both ends. With a status word a refused return of the axis is an error; with null it
  // is ignored, because a failure is already being reported.
  auto clean_up = [&](int32_t* s) {
    s2mraz();
    free_sweep_tables();
    free_bytes();
    if (d.points_handle != 0) detes(&d.points_handle);
    free_surface();
    if (d.axis_changed) {
      int32_t scratch = 0;
      if (gicaxm(&d.env[1], s ? s : &scratch) == 1 && s) return 1;
    }
    return 0;
  };
  // Success needs a surface: an empty stack turns into 4158 with error 79. A warning's status is
  // not cleared and reaches the caller together with the answer 0.
  if (end == kE1) {
    int32_t value = 0;
    if (newest(&value) == 1) {
      end = kE3;
    } else if (value == 0) {
      *status = 4158;
      d.saved_error = 79;
      end = kE3;
    } else {
      int32_t s = 0;
      bool ok = true;
      if (d.env[0] == 2) {
        const int32_t one = 1;
        if (gictmm(&one, &s) == 1) ok = false;
      }
      // Runs after gictmm; if either refuses, its code becomes the status and the request falls
      // through to the failure end.
      if (ok && clean_up(&s) == 1) ok = false;
      if (ok) {
        if (d.saved_error != 0) kov::gm::set(kov::gm::kErrorWord, d.saved_error);
        kov::gm::set_name("S2HCAL  ");
        giuclo("S2HCAL  ", 8);
        return 0;
      }
      *status = s;
      end = kE3;
    }
  }
  // E3: failure.
  {
    int32_t value = 0;
    // A status of warning rank with no surface on the stack would report too little, so it becomes
    // 4158.
    if (s2sev(status) <= 2) {
      newest(&value);
      if (value == 0) {
        *status = 4158;
        d.saved_error = 79;
      }
    }
    if (d.env[0] == 2) {
      int32_t scratch = 0;
      const int32_t one = 1;
      // Its own status word keeps the error being reported unchanged.
      gictmm(&one, &scratch);
    }
    clean_up(nullptr);
    if (d.saved_error != 0) kov::gm::set(kov::gm::kErrorWord, d.saved_error);
    kov::gm::set_name("S2HCAL  ");
    // giufin decides the answer from the status: 1 is returned, with the trace, only when it says
    // true. Either way giuclo closes what giuope opened.
    const int32_t answer = giufin(status);
    giuclo("S2HCAL  ", 8);
    if (kov::is_true(answer)) {
      trace_text("PB S2HCAL: CALCUL SURFACE SURF2", 1000 * *status + d.step);
      return 1;
    }
    return 0;
  }
}

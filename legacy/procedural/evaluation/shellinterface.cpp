// The shell interface: a face, a surface or a skin thickened by a wall
// thickness. A skin of several faces goes to the shell of the feature
// operations; a single face or surface, or a skin of one face, is offset
// by the thickness (a skin of one face becomes a skin of its offset).
#include <cmath>
#include <cstring>
#include <vector>

#include "kov/fail.h"
#include "kov/gmacer.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovevaluation.h"
#include "kovfeatures.h"
#include "kovgeneration.h"
#include "kovgeometry.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovpending.h"
#include "kovsolidtree.h"
#include "kovtopology.h"

namespace {

// Offsets one face or surface, or shells a skin of several faces, and answers the identifier of
// the element made. gssosk checks the switch, the context and the thickness, then chooses the
// route: ysofsf prepares the offset options and calls prfofb, which runs prfotr on work storage it
// sizes itself, while a skin that is not reduced to one face is packed into a request record for
// yshell. Both routes bring back an internal status that message_of turns into a message number.
// Every return of gssosk passes through its end lambda, which frees the work tables and closes the
// call.
constexpr char kName[8] = {'G', 'S', 'S', 'O', 'S', 'K', ' ', ' '};
// Blank-padded to 16 characters with no terminating null, so its length must travel with it: 16
// goes to gmalog, to the memcpy and to the text length of message 1708.
constexpr char kSwitch[16] = {'K', 'O', 'V', '_', 'S', 'H', 'E', 'L', 'L', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
constexpr int32_t kOptionWords = 10;

int32_t real_type(int32_t element) {
  int32_t type = 0, subtype = 0;
  lectyp(&element, &type, &subtype);
  // Type 232 answers its subtype instead, so the tests against 5, 6, 13 and 47 below work on that
  // value.
  return type == 232 ? subtype : type;
}

// The message of an internal status of the offset or the shell.
int32_t message_of(int32_t internal, int32_t element_id) {
  // Cases 257 and 262 also fill the message parameters (the element identifier, the text SHELL),
  // so a call has side effects beyond its answer. Numbers not listed, such as 100 or 14, end as
  // 3999.
  switch (internal) {
    case 0: return 0;
    case 200: case 201: return 7;
    case 257:
      kov::gm::int_params(1, &element_id);
      return 3513;
    case 161: case 23: case 89: return 3999;
    case 463: case 473: case 474: case 475: return 3660;
    case 262: {
      unsigned char* text = kov::gm::text(1);
      std::memset(text, ' ', kov::gm::kTextLength);
      std::memcpy(text, "SHELL", 5);
      kov::gm::set(kov::gm::kTextCount, 1);
      kov::gm::set(kov::gm::kTextLenFirst, 5);
      return 3671;
    }
    case 36: return 36;
    case 303: return 4890;
    default: return 3999;
  }
}

}  // namespace

// The caller owns faces and edges and must size them before the call; the edge count is known only
// afterwards. A failure carries its status plus 1000 times the step: status 27 at step 2 gives
// 2027.
int32_t prfofb(const int32_t* support, double* options, int32_t* surface, int32_t* faces, int32_t* face_count,
               int32_t* edges, int32_t* edge_count, int32_t* status) {
  *status = 0;
  *surface = *face_count = *edge_count = 0;
  int32_t element = 0, st = 0;
  if (giucnz(support, &element, &st) != 0) return kov::fail(status, 14, 14 + 1000, "PRFOFB  ");
  const int32_t t = real_type(element);
  int32_t n = 0;
  if (t == 5 || t == 47) {
    n = 4;
  } else if (t == 6) {
    // Type 6 has a variable number of points, whereas types 5 and 47 are taken with four.
    lecnpa(&element, &n);
  } else {
    return kov::fail(status, 27, 27 + 2000, "PRFOFB  ");
  }
  // Six doubles a point, with room for at least one point so that the buffer is never empty when n
  // is 0.
  std::vector<double> points(static_cast<std::size_t>(6 * (n > 0 ? n : 1)), 0.0);
  std::vector<int32_t> all(static_cast<std::size_t>(2 * n + 8), 0);
  const int32_t none = 0;
  int32_t mclass = 1, np = 0, ne = 0;
  static constexpr double kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  prfotr(&none, kIdentity, &mclass, support, options, surface, faces, face_count, all.data(), &ne, points.data(),
         &np, &st);
  if (st != 0) return kov::fail(status, st, st + 4000, "PRFOFB  ");
  // The boundary without its corner codes.
  int32_t kept = 0;
  // Entries that are zero or negative are dropped and the rest move up in their order: 12, -1, 15,
  // 0 becomes 12, 15 with a count of 2.
  for (int32_t i = 0; i < ne; ++i)
    if (all[static_cast<std::size_t>(i)] > 0) edges[kept++] = all[static_cast<std::size_t>(i)];
  *edge_count = kept;
  return 0;
}

// Two kinds of failure come back differently: an error status of prfofb returns 1, while a status
// reported through the data word returns 0 with *status set. A caller must therefore test *status,
// as gssosk does.
int32_t ysofsf(const int32_t* support, const double* distance, const double* tolerance, const int32_t* mode,
               int32_t* result, double* used, int32_t* status) {
  *status = 0;
  *result = 0;
  static constexpr char kTag[] = " YSOFSF ;";
  int32_t element = 0, st = 0;
  if (giucnz(support, &element, &st) != 0) return kov::fail(status, 14, 14 + 1000, kTag, 9);
  int32_t surface = element;
  bool on_plane = false;
  const int32_t t = real_type(element);
  // For a face the surface beneath it is examined, not the face itself; kind 4 from recfon counts
  // as a plane.
  if (t == 6) {
    int32_t kind = 0;
    surface = 0;
    recfon(&element, &surface, &kind);
    on_plane = kind == 4;
  }
  bool exact = false;
  {
    int32_t address = 0, length = 0;
    const int32_t k51 = 51;
    if (surface != 0 && adres1(&surface, &k51, &address, &length) == 0 && length > 0) {
      // The first halfword of record 51 decides; without that record the surface is not treated as
      // exact and the caller's tolerance applies.
      const int32_t code = kov::load<int16_t>(kov::shw::record(address), 0);
      exact = code == 5 || code == 7 || code == 9 || code == 11;
    }
  }
  int32_t n = 4;
  if (t == 6) lecnpa(&element, &n);
  std::vector<int32_t> edges(static_cast<std::size_t>(2 * n + 2), 0), faces(4, 0);
  // The word through which the offset reports a status, in `data`.
  int32_t handle = 0, index = 0;
  const int32_t code = 3, one = 1;
  if (altes(data, &code, &one, &index, &handle) != 0) return kov::fail(status, 36, 36 + 10000, kTag, 9);
  // Cleared first, so that an offset which reports nothing is read back as status 0.
  data[index - 1] = 0.0;
  double options[kOptionWords];
  woistr(options);
  options[0] = *distance;
  // The caller's tolerance is used only when the surface is neither a plane nor one of the four
  // exact codes.
  options[1] = (on_plane || exact) ? kov::shw::tolerance(2) : *tolerance;
  options[3] = kov::shw::tolerance(24);
  // Byte offsets into the array of doubles: 32 is the first half of options[4], 40 and 44 are the
  // two halves of options[5]. The last one carries the index of the status word in data.
  kov::store<int32_t>(options, 32, *mode != 0 ? 1 : 0);
  kov::store<int32_t>(options, 40, 1);
  kov::store<int32_t>(options, 44, index);
  options[7] = -kov::shw::tolerance(3);
  int32_t offset = 0, nf = 0, ne = 0;
  prfofb(support, options, &offset, faces.data(), &nf, edges.data(), &ne, &st);
  // Must be read before detes gives up the table that holds the word.
  int32_t reported = kov::load<int32_t>(&data[index - 1], 0);
  detes(&handle);
  if (st != 0) {
    *status = st;
    return 1;
  }
  // 323 is folded into 303, which gssosk handles specially, and -10 counts as success. Other
  // negative values pass through and become 4892 there.
  if (reported == 323) reported = 303;
  if (reported == -10) reported = 0;
  *status = reported;
  // Written in mode 0 only; with mode 1, as gssosk calls it, the caller's value stays unchanged.
  if (*mode == 0) *used = options[1];
  *result = t == 6 ? (nf > 0 ? faces[0] : 0) : offset;
  return 0;
}

int32_t gssosk(const int32_t* context, const int32_t* element_id, const double* thickness, int32_t* result,
               int32_t* status) {
  giuope();
  kov::gm::open(kName);
  *status = 0;
  *result = 0;
  const int32_t x = tstfan();
  int32_t request[5] = {0, 0, 50, 0, 3}, results[5] = {0, 1, 5, 0, 2};
  int32_t pending = 0, internal = 0, step = 0;
  // The single exit. A pending status is adopted only if no error was set before it. A return of 0
  // does not by itself mean success: when the low bit of giufin's answer is clear, a failed call
  // also returns 0, with *status still set.
  auto end = [&]() {
    if (*status == 0) *status = pending;
    detes(&request[0]);
    detes(&results[0]);
    if (*status == 0) {
      kov::shw::mark_state_done();
      giuclo(kName, 8);
      return 0;
    }
    // 4891 and 4892 accompany a usable result, which is kept; for other statuses the element is
    // handed to mbueff and the identifier cleared.
    if (*status != 4891 && *status != 4892 && *result != 0) {
      int32_t made = 0, st = 0;
      if (giucnz(result, &made, &st) == 0) mbueff(&made, &st);
      *result = 0;
    }
    const int32_t answer = giufin(status);
    giuclo(kName, 8);
    if ((answer & 1) != 0) {
      // Status and step in one number: status 27 at step 7 gives 7027.
      const int32_t diag = *status + 1000 * step;
      bftier(&diag, kName, 8);
      return 1;
    }
    return 0;
  };
  // The status of the offset or the shell mapped to its message.
  auto map = [&]() {
    if (internal != 0) kov::gm::set(kov::gm::kErrorWord, internal);
    int32_t message = message_of(internal, *element_id);
    // sotrer takes both numbers by address and may change them; a nonzero value from soleer then
    // replaces the message altogether.
    sotrer(&internal, &message);
    int32_t extended = 0;
    const int32_t unused = 0;
    soleer(&unused, &extended);
    if (extended != 0) message = extended;
    *status = message;
  };
  // The error context of a failed offset or shell; the mapping when it
  // yields no message.
  auto context_or_map = [&]() {
    int32_t message = 0, st = 0;
    soperr(kName, element_id, &message, &st, 8);
    if (message != 0)
      *status = message;
    else
      map();
  };
  int32_t on = 0, st = 0;
  // The comma chain matters: status and step are assigned before end() runs, since the lambda
  // reads both by reference. The exits below follow the same pattern.
  if (gmalog(kSwitch, &on, &st, 16) != 0) return *status = st, step = 1, end();
  if (!kov::is_true(on)) {
    unsigned char* text = kov::gm::text(1);
    std::memset(text, ' ', kov::gm::kTextLength);
    std::memcpy(text, kSwitch, 16);
    kov::gm::set(kov::gm::kTextCount, 1);
    kov::gm::set(kov::gm::kTextLenFirst, 16);
    *status = 1708;
    step = 2;
    return end();
  }
  if (giuchg(context, status) != 0) return step = 3, end();
  if (kov::shw::take_temporary_flag()) return *status = 48, step = 4, end();
  {
    const int32_t a = 1, b = 2, c = 1;
    if (giuwst(&a, &b, &c, status) != 0) return step = 5, end();
  }
  // A thickness that is no number is refused before anything is read or
  // made: the bad-argument status of the offset, mapped (3999), with the
  // value in the error record.
  if (!std::isfinite(*thickness)) {
    internal = 23;
    map();
    kov::gm::set(kov::gm::kRealCount, 1);
    kov::gm::set_real(1, *thickness);
    return step = 22, end();
  }
  int32_t element = 0;
  if (giucnz(element_id, &element, status) != 0) return step = 6, end();
  soraze(&st);
  const int32_t t = real_type(element);
  int32_t support = 0;
  double sign = 1.0;
  bool skin_case = false;
  if (t == 6 || t == 5) {
    support = *element_id;
  } else if (t == 13) {
    int32_t members = 0;
    lecnpa(&element, &members);
    // A one-face skin takes the offset route only while x is false; otherwise support stays 0,
    // which is what selects the shell route further down.
    if (members == 1 && !kov::is_true(x)) {
      const int32_t first = 1, zero = 0;
      int32_t face = 0;
      lecpar(&element, &first, &face, &zero);
      if (face == 0 || giurec(&face, &support, status) != 0) return step = 15, end();
      skin_case = true;
      int32_t address = 0, length = 0;
      const int32_t k31 = 31;
      // Two 8-byte words are needed because the float below is read at byte 8, the start of the
      // second.
      if (adres1(&element, &k31, &address, &length) != 0 || length < 2) {
        internal = 100;
        map();
        return step = 16, end();
      }
      const double* r = kov::shw::record(address);
      const int32_t e = kov::load<int16_t>(r, 0);
      const float f = kov::load<float>(r, 8);
      // Positive when e and f have the same sign, or when e is 0 and f positive. With f = 2, e =
      // -1 gives -1 and e = 0 gives 1; f = 0 always gives -1.
      sign = (static_cast<double>(e) * f > 0.0 || (f > 0.0f && e == 0)) ? 1.0 : -1.0;
    }
  } else {
    *status = 27;
    return step = 7, end();
  }
  if (support == 0) {
    // A skin of several faces: the shell request record.
    int32_t np = 0;
    lectp0(&element, &np);
    int32_t capacity = 50, index = 0;
    const int32_t code = 3;
    // Six leading words plus one a face: 50 words hold up to 44 faces, and 45 faces need 51.
    if (np + 6 > capacity) capacity = np + 6;
    if (altes(data, &code, &capacity, &index, &request[0]) != 0) return *status = 36, step = 7, end();
    request[1] = index;
    request[2] = capacity;
    double* rec = &data[index - 1];
    std::memset(rec, 0, static_cast<std::size_t>(capacity) * sizeof(double));
    // Stores two 32-bit values in the 1-based 8-byte word u: u = 7 writes bytes 48 and 52.
    auto halves = [&](int32_t u, int32_t a, int32_t b) {
      kov::store<int32_t>(rec, 8u * static_cast<std::size_t>(u - 1), a);
      kov::store<int32_t>(rec, 8u * static_cast<std::size_t>(u - 1) + 4, b);
    };
    // With np = 3 the record has 9 words: the first holds 9 and 1, the third 7 and 3, the fifth
    // the thickness, and words 7 to 9 the face identifiers.
    halves(1, np + 6, 1);
    halves(2, 1, 0);
    halves(3, np + 4, np);
    halves(4, 1, 1);
    rec[4] = *thickness;
    rec[5] = 0.0;
    int32_t cursor = 0, next = 0, link = 0, son = 0, k = 0;
    while (lecpas(&element, &cursor, &next, &link, &son) == 0 && next != 0) {
      cursor = next;
      int32_t id = 0;
      if (giurec(&son, &id, status) != 0) return step = 8, end();
      ++k;
      // A son beyond np is counted but not written, which keeps the record within its table and
      // lets the comparison after the loop catch the mismatch.
      if (k <= np) halves(6 + k, id, 0);
    }
    if (k != np) {
      internal = 89;
      map();
      return step = 9, end();
    }
    const int32_t minus = -1;
    // The border, correspondence and point tables, not asked for here.
    int32_t tables[15] = {};
    const int32_t* record = reinterpret_cast<const int32_t*>(rec);
    yshell(record, element_id, &minus, &x, &minus, tables, data, results, &internal);
    if (internal != 0) {
      context_or_map();
      return step = 10, end();
    }
    // Exactly one element is expected; its 4-byte identifier is then read from data through the
    // 1-based index in results[1].
    if (results[3] != 1) {
      map();
      return step = 12, end();
    }
    *result = kov::load<int32_t>(data, 4u * static_cast<std::size_t>(results[1] - 1));
  } else {
    const double distance = sign * *thickness, tolerance = 10.0 * kov::shw::tolerance(2);
    const int32_t mode = 1;
    double used = 0.0;
    ysofsf(&support, &distance, &tolerance, &mode, result, &used, &internal);
    // 57 becomes the pending status 4891 and the offset is still delivered, whereas 303 stays an
    // error and ends in context_or_map, where message_of gives 4890.
    if (internal == 303 || internal == 57) {
      for (int32_t k = 0; k < 3; ++k) {
        const int32_t code = 0, m = 1;
        int32_t value = 0, word = 0;
        toprsx(&code, &m, &value, &word);
      }
      const int32_t code = 3675, zero = 0;
      const double none = 0.0;
      torgrz(&code, &zero, &zero, &zero, &zero, &zero, &zero, &zero, &zero, &zero, &zero, &zero, &zero, &none);
      if (internal == 57) {
        pending = 4891;
        internal = 0;
        int32_t message = 0;
        soperr(kName, element_id, &message, &st, 8);
      }
    } else if (internal < 0) {
      pending = 4892;
      internal = 0;
    }
    if (internal != 0) {
      context_or_map();
      return step = 13, end();
    }
    // ysofsf left a face identifier in *result. It is replaced by that of the new skin only at the
    // end, so a failure in between leaves the face for end() to deal with.
    if (skin_case) {
      const int32_t zero = 0;
      if (sofofo(&zero, &zero, &zero, &zero, &zero, status) != 0) return step = 21, end();
      int32_t face = 0;
      if (giucnz(result, &face, status) != 0) return step = 17, end();
      const int32_t one = 1, ones = 1;
      // A negative sign, which also reversed the offset distance, is passed on to the new skin as
      // 1.
      const int32_t zeros = sign > 0 ? 0 : 1;
      int32_t skin = 0;
      if (creski(&one, &face, &zeros, &ones, &skin, status) != 0 || *status != 0) return step = 18, end();
      if (giurec(&skin, result, status) != 0) return step = 19, end();
    }
  }
  int32_t made = 0;
  // Even with a pending warning the result must name an existing element; otherwise this error
  // takes precedence over the pending status.
  if (*result == 0 || giucnz(result, &made, &st) != 0) {
    *status = st != 0 ? st : 27;
    return step = 11, end();
  }
  return end();
}

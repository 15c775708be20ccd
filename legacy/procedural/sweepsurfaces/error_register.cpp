// The error register of the sweep-surface generator (the worst problem met
// by a request), the mapping of library statuses and the severities of the
// generator's messages.
#include <algorithm>

#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovsweepsurfaces.h"
#include "sweep_internal.h"

namespace {

struct ErrorRegister {
  int32_t code;
  int32_t severity;
  int8_t kind;
  int32_t items, ints, texts;
  double item[12];
  int32_t integer[12];
  int32_t text_value[3];
  char text[3][80];
};
ErrorRegister g_reg{};

void trace(const char* text, int32_t code) {
  bftier(&code, text, static_cast<int32_t>(std::strlen(text)));
}

// The severities of the generator's own messages (4001 to 4500), as its
// steps give them; a number they do not name is no message of the
// generator.
struct Severity {
  int32_t first, last, severity;
};
constexpr Severity kSeverities[] = {
    // Refusals of the analyses: a kinked spine, a curve on the reference
    // surface, role and kind conflicts, ill-formed piles, laws.
    {4101, 4101, 3}, {4124, 4124, 3}, {4138, 4138, 3}, {4150, 4156, 3}, {4178, 4179, 3},
    // The curve chain's verification (its codes 169 to 181), supports and
    // meetings (4116 to 4118, 4120 to 4123), a law off the first curve
    // (4161); the set-up's references (4115, 4157).
    {4102, 4118, 3}, {4120, 4123, 3}, {4161, 4161, 3}, {4157, 4157, 3},
    // The computation: the limits (4119), no section (4133), no surface
    // (4158), several solutions where one is allowed (4162), a surface
    // the check refuses (4302, the library's 142).
    {4119, 4119, 3}, {4133, 4133, 3}, {4158, 4158, 3}, {4162, 4162, 3}, {4302, 4302, 3},
    // Warnings: the surface made but checked with a remark (4131, 4182),
    // the sweep folding back, losing a curve or failing outside (4135 to
    // 4137, which also stands for any other warning), some of several
    // solutions failed (4159), a held problem of another kind (4160).
    {4131, 4131, 2}, {4182, 4182, 2}, {4135, 4137, 2}, {4159, 4160, 2},
    // The guides' limits moved for an ambiguous set: reported at 1.
    {4134, 4134, 1},
};

// The severity the generator gives its message `status`, 0 for none.
int32_t stated_severity(int32_t status) {
  for (const Severity& e : kSeverities)
    if (status >= e.first && status <= e.last) return e.severity;
  return 0;
}

}  // namespace

int32_t su2ier(const int32_t* code, const int32_t* severity, const int8_t* kind) {
  ErrorRegister& r = g_reg;
  if (*code == 0 && *severity == 5) {
    r.code = 0;
    r.severity = 1;
    r.kind = kov::sw::kYes;
  } else if (*code != 0 && *code == r.code) {
    r.severity = *severity;
  } else if (*code != 0 && *severity >= r.severity) {
    r.code = *code;
    r.severity = *severity;
    r.kind = *kind;
  }
  if (r.severity >= 3)
    trace(kov::sw::yes(r.kind) ? "ERREUR SURF2" : "ERREUR INTERNE SURF2", *code);
  else
    trace("WARNING SURF2", -*code);
  return r.code != 0 && r.severity >= 3 ? 1 : 0;
}

int32_t su2put(const int32_t* code, const int32_t* severity, const int8_t* kind, const int32_t* items,
               const int32_t* ints, const int32_t* texts, const int32_t* text_values, const double* item_values,
               const int32_t* int_values, const char* text_block, int32_t) {
  ErrorRegister& r = g_reg;
  r.code = *code;
  r.severity = *severity;
  r.kind = *kind;
  // The register holds 12 items, 12 integers and 3 texts; more are dropped.
  r.items = std::clamp(*items, 0, 12);
  r.ints = std::clamp(*ints, 0, 12);
  r.texts = std::clamp(*texts, 0, 3);
  for (int32_t k = 0; k < r.items; ++k) r.item[k] = item_values[k];
  for (int32_t k = 0; k < r.ints; ++k) r.integer[k] = int_values[k];
  for (int32_t k = 0; k < r.texts; ++k) {
    r.text_value[k] = text_values[k];
    std::memcpy(r.text[k], text_block + 80 * k, 80);
  }
  if (r.severity >= 3)
    trace(kov::sw::yes(r.kind) ? "ERREUR KOVGEO SURF2" : "ERREUR INTERNE SURF2", r.code);
  else
    trace("WARNING SURF2", -r.code);
  return 0;
}

int32_t su2get(int32_t* code, int32_t* severity) {
  const ErrorRegister& r = g_reg;
  *code = r.code;
  *severity = r.code == 0 ? 0 : r.severity;
  if (r.code == 0) return 0;
  if (r.severity < 1 || r.severity > 5) return 1;
  if (kov::sw::yes(r.kind)) return 0;
  return r.code < 1 || r.code > 4 ? 1 : 0;
}

int32_t s2lisca(const int32_t* status) {
  switch (*status) {
    case 391: return 4134;
    case 392: return 4135;
    case 393: return 4136;
    case 394: return 4137;
    case 57: return 4131;
    case 286: return 4182;
    case 142: return 4302;
    default: return *status;
  }
}

int32_t s2sev(const int32_t* status) {
  const int32_t s = *status;
  if (s >= 4001 && s <= 4500) {
    // The message service is asked for the message's severity into this
    // word; it writes nothing in this system, so the word keeps the
    // severity the generator gives its message. A number that is no
    // message of the generator is taken as one the service does not know.
    static int32_t severity = 0;
    severity = stated_severity(s);
    if (giumss() == 1 || severity == 0) return 5;
    return severity < 2 ? 2 : severity <= 3 ? severity : 5;
  }
  if (s == 2558) return 3;
  if (s == 2904) return kov::gm::get(kov::gm::kErrorWord) == 22 ? 3 : 5;
  return 5;
}

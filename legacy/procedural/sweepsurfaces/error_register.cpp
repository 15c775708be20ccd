// The error register of the sweep-surface generator (the worst problem met
// by a request), the mapping of library statuses and the severity table.
#include <algorithm>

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

// Severity of each status of the generator: 3 for the errors, 2 for the
// warnings (surface made, or some of several solutions failed).
struct Severity {
  int32_t status;
  int32_t severity;
};
constexpr Severity kSeverities[] = {
    {4101, 3}, {4102, 3}, {4103, 3}, {4104, 3}, {4105, 3}, {4106, 3}, {4107, 3}, {4108, 3},
    {4109, 3}, {4110, 3}, {4111, 3}, {4112, 3}, {4113, 3}, {4114, 3}, {4115, 3}, {4116, 3},
    {4117, 3}, {4118, 3}, {4119, 3}, {4120, 3}, {4121, 3}, {4122, 3}, {4123, 3}, {4124, 3},
    {4131, 2}, {4133, 3}, {4134, 2}, {4135, 2}, {4136, 2}, {4137, 2}, {4138, 3}, {4150, 3},
    {4151, 3}, {4152, 3}, {4153, 3}, {4154, 3}, {4155, 3}, {4156, 3}, {4157, 3}, {4158, 3},
    {4159, 2}, {4160, 2}, {4161, 3}, {4162, 3}, {4178, 3}, {4179, 3}, {4182, 2}, {4302, 3},
};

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
    for (const Severity& e : kSeverities)
      if (e.status == s) return e.severity;
    return 5;  // a status that names no message of the generator
  }
  if (s == 2558) return 3;
  if (s == 2904) return kov::gm::get(kov::gm::kErrorWord) == 22 ? 3 : 5;
  return 5;
}

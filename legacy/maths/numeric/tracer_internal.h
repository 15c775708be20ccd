// What the two curve tracers share: field descriptors, option decoding,
// the trace state and the step rule.
#pragma once

#include "numeric_internal.h"

namespace kov::num {

// At most nine recorded fields: parameter, point, direction and the three
// fields of each of two event families.
constexpr int32_t kMaxFields = 9;

// Field kinds (the record bits).
constexpr int32_t kFieldParameter = 1, kFieldPoint = 2, kFieldDirection = 4;

// Decoded options.
struct TraceOptions {
  int32_t mode;         // 1, 2, 4 or 8
  int32_t curvature;    // 0 none, 1 second derivatives, 2 successive tangents
  int32_t per_coord;    // 1 with per-coordinate steps
  int32_t turning;      // 0 off, 1 on |cos|, 2 on the signed cosine
  int32_t context_out;  // 1 with option 524288 (parametric tracer)
  int32_t record;       // record bits
  int32_t stop_first;   // 1: the first box-crossing event ends the trace
  int32_t families;     // bit 1 box crossings, bit 2 singular points
};
// Step constants: turning threshold and the curvature term g.
struct StepConstants {
  double c_turn;
  double g;
  double max_j;
};

// State of a trace.
struct TraceState {
  double previous[kMaxOrder];
  int32_t points;
  int32_t events[2];
  double t;
  double c[kMaxOrder];
  double dir[kMaxOrder];
  double k[kMaxOrder];
  double last_step;
  double h;
  double f;
  double phi_accepted;
  double phi_trial;
  double speed;
  double last_chord;
  double event_value[2];
};

}  // namespace kov::num

namespace kov::num {

// Tracer kinds.
constexpr int32_t kImplicitTracer = 1, kParametricTracer = 2;

// Decoding and checks of the options, steps and record bits shared by both
// tracers: DESCRIPTORS (m, then per field number, kind, value type, values
// per entry), LAYOUT of the point record (reals: t, the point, the
// direction) and of the event records (counters, t, the point).
int32_t wnccmd(int32_t n, const double* bounds, int32_t options, const double* steps, int32_t record,
               int32_t tracer, TraceOptions* opts, StepConstants* consts, int32_t* descriptors, int32_t* layout,
               int32_t* event_layout, int32_t* status);
// Next step length into state->h.
void wncpas(int32_t n, int32_t tracer, const TraceOptions& opts, const StepConstants& consts, const double* steps,
            const double* bounds, TraceState* state);
// Step test: RETRY := 1 when the step turns too far or strays from its chord.
void wncver(int32_t n, const double* chord, const double* t, const double* r, const TraceOptions& opts,
            const StepConstants& consts, const double* steps, int32_t* retry, double* cosine);

}  // namespace kov::num

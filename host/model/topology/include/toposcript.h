// Scripted answers of the topology stand-in's routines whose work is a host
// computation beyond the element store (offsets, fillet, draft and shell
// surfaces, general intersections). A test queues the answers a routine is
// to give; each call takes the next one: its result, its status and the
// integer and real outputs it writes, in the order of its outputs. A call
// with nothing queued answers its failure with status 3999 and a trace.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kov/legacy.h"

namespace kov::topo {

struct Answer {
  int32_t result = 0;
  int32_t status = 0;
  std::vector<int32_t> integers;
  std::vector<double> reals;
};

// Queue one answer for the routine of that name (lower case).
KOV_EXPORT void script(const std::string& routine, const Answer& answer);
// Forget every queued answer and the call log.
KOV_EXPORT void clear_script();
// Routines called through the script, in call order (answered or not).
KOV_EXPORT const std::vector<std::string>& scripted_calls();
// The next queued answer of a routine; false when none is queued.
KOV_EXPORT bool next_answer(const std::string& routine, Answer* answer);

}  // namespace kov::topo

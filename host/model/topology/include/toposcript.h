// Scripted answers of the topology stand-in's routines whose work is a host
// computation beyond the element store (offsets, fillet, draft and shell
// surfaces, general intersections). A test queues the answers a routine is
// to give; each call takes the next one: its result, its status and the
// integer and real outputs it writes, in the order of its outputs. A call
// with nothing queued answers its failure with status 3999 and a trace.
#pragma once

#include <cstddef>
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

namespace kov::topo {

// What the solid generation road told the topology library, and the
// answers it gets, for the host and the tests.
struct SolidRoadLog {
  int32_t setting = 0;  // the word toprsx code 0 answers and code 3 sets
  int32_t razes = 0;    // soraze calls
  std::vector<std::vector<int32_t>> settings;  // toprsx calls: code, mode, value on entry
  std::vector<int32_t> published;              // sowpub identifiers
  std::vector<int32_t> isolated;               // soisfr faces
  std::vector<int32_t> messages;               // torgra message numbers
  std::vector<int32_t> checked;                // ytmbf1 identifiers
  std::vector<int32_t> classified;             // the codes soacvf was given, in order
  int32_t check_answer = 0;                    // ytmbf1 answer
};
// klborn's answer for a face (scripted); klborn serves volumes itself.
int32_t klborn_face(const int32_t* face, const int32_t* r, int32_t* bound, int32_t* element, int32_t* status);
KOV_EXPORT SolidRoadLog& solid_road_log();
// Forget the log and restore the default answers.
KOV_EXPORT void reset_solid_road_log();

}  // namespace kov::topo

namespace kov::topo {

// What the end of the fillet computation asked of the stand-in's scripted
// routines (topo_features_finish.cpp), for the tests.
struct FinishLog {
  struct Extension {
    int32_t vertex = 0;
    double point[3] = {}, tangent[3] = {}, near = 0, far = 0;
  };
  std::vector<Extension> extensions;           // istf20 calls
  std::vector<std::vector<int32_t>> radii;     // isfrad calls: side, count, then the edges
};
KOV_EXPORT FinishLog& finish_log();

}  // namespace kov::topo

#include <functional>
#include <map>

namespace kov::topo {

// The integer arguments of each call of the fillet operation's stand-in
// routines (topo_features_operation.cpp), by routine, in call order.
KOV_EXPORT std::map<std::string, std::vector<std::vector<int32_t>>>& fillet_calls();

// Called by isgtri, when set, with its count, its list and its curve, before
// it answers: the list's entries are the caller's (point words, or reals),
// so a test reads them itself. Empty by default.
KOV_EXPORT std::function<void(int32_t n, const void* list, int32_t curve)>& isgtri_observer();

// How often the journal was opened, closed, committed and dropped since the
// counts were last cleared.
struct JournalCounts {
  int32_t opened = 0, closed = 0, committed = 0, dropped = 0;
};
KOV_EXPORT JournalCounts& journal_counts();

}  // namespace kov::topo

namespace kov::topo {

// Whether an answer is queued for the routine (the call log is not touched).
KOV_EXPORT bool has_answer(const std::string& routine);
// How many answers are queued, for all routines.
KOV_EXPORT std::size_t queued_answers();

}  // namespace kov::topo

namespace kov::topo {

// Called, when set, by istozj (just after a load) and by istsim (before
// it simplifies) with the routine's name: a test reads or plants the
// records of the journal's tables there. Empty by default.
KOV_EXPORT std::function<void(const std::string& routine)>& journal_observer();

}  // namespace kov::topo

namespace kov::topo {

// What istqex answers (0 by default: no topology saved aside; a test sets
// 1), and how often isftop wrote its summary since the count was cleared.
struct SavedTopology {
  int32_t answer = 0;
  int32_t summaries = 0;
};
KOV_EXPORT SavedTopology& saved_topology();

}  // namespace kov::topo

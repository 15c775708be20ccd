// The script of answers for the host computations, and the routines that
// answer from it.
#include <deque>
#include <map>

#include "kov/fail.h"
#include "kovtopology.h"
#include "kovtopology_skins.h"
#include "topo_internal.h"
#include "toposcript.h"

namespace kov::topo {

namespace {

// Answers wait here under the routine's name, oldest first, while calls lists the requests made
// through next_answer, in order.
struct Script {
  std::map<std::string, std::deque<Answer>> queued;
  std::vector<std::string> calls;
};

Script& the_script() {
  static Script s;
  return s;
}

}  // namespace

void script(const std::string& routine, const Answer& answer) { the_script().queued[routine].push_back(answer); }

// Empties the call list along with the queues, so a reference kept from scripted_calls then reads
// as empty.
void clear_script() { the_script() = Script{}; }

const std::vector<std::string>& scripted_calls() { return the_script().calls; }

bool next_answer(const std::string& routine, Answer* answer) {
  Script& s = the_script();
  // Logged before the lookup, so a call that finds no answer is still listed.
  s.calls.push_back(routine);
  auto it = s.queued.find(routine);
  // A used-up queue keeps its key, so finding the name is not enough: front() on an empty deque is
  // undefined.
  if (it == s.queued.end() || it->second.empty()) return false;
  *answer = it->second.front();
  it->second.pop_front();
  return true;
}

// Looks without logging a call or taking the answer, unlike next_answer.
bool has_answer(const std::string& routine) {
  const Script& s = the_script();
  auto it = s.queued.find(routine);
  return it != s.queued.end() && !it->second.empty();
}

std::size_t queued_answers() {
  std::size_t n = 0;
  for (const auto& [routine, answers] : the_script().queued) n += answers.size();
  return n;
}

// The return value follows the answer's status alone; its result field is not read here.
int32_t scripted_status(const char* routine, const char* tag, int32_t* status) {
  *status = 0;
  Answer a;
  if (!next_answer(routine, &a)) return kov::fail(status, kNotServed, 1, tag);
  *status = a.status;
  return a.status != 0 ? 1 : 0;
}

// An answer that reports a failure passes whatever its length, so a caller may index the values
// only when result and status are both zero.
bool answer_fills(const Answer& a, std::size_t integers, std::size_t reals, const char* tag, int32_t* status) {
  if (a.result != 0 || a.status != 0) return true;
  if (a.integers.size() >= integers && a.reals.size() >= reals) return true;
  kov::fail(status, kNotServed, 2, tag);
  return false;
}

}  // namespace kov::topo

using namespace kov::topo;

int32_t gsmpmb(const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*, const double*,
               int32_t* count, int32_t* list, int32_t* changed, int32_t* status) {
  *status = 0;
  Answer a;
  if (!next_answer("gsmpmb", &a)) return kov::fail(status, kNotServed, 1, "GSMPMB  ");
  if (!answer_fills(a, 3, 0, "GSMPMB  ", status)) return 1;
  // For a failing answer, count, list and changed keep what the caller had in them.
  if (a.result == 0 && a.status == 0) {
    *count = a.integers[0];
    *list = a.integers[1];
    *changed = a.integers[2];
  }
  *status = a.status;
  return a.result;
}

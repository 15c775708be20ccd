/*
 * Keeps named lists of trace lines in one process-wide map. Constructing a KovTrace creates or
 * joins the entry of its name and counts one more owner; writing and reading then find the entry
 * by name on each call. Entries outlive their owners, so lines stay readable after the last
 * channel object has gone.
 */
#include "kovtrace.h"

#include <cstddef>
#include <deque>
#include <map>

namespace {

struct Channel {
  std::string title;
  std::deque<std::string> lines;
  std::size_t capacity = 1024;
  bool active = true;
  int owners = 0;
};

// Never destroyed: channel objects of other libraries may outlive this one's
// static storage at process exit.
std::map<std::string, Channel>& channels() {
  static auto* m = new std::map<std::string, Channel>;
  return *m;
}

}  // namespace

KovTrace::KovTrace(const char* name, const char* title, int /*mode*/, const char* /*output*/,
                   int size)
    : name_(name ? name : "") {
  Channel& c = channels()[name_];
  if (title) c.title = title;
  // The latest positive size applies to every object sharing the name; zero or less keeps the
  // current capacity, 1024 for a new entry.
  if (size > 0) c.capacity = static_cast<std::size_t>(size);
  ++c.owners;
}

KovTrace::~KovTrace() {
  auto it = channels().find(name_);
  if (it != channels().end() && it->second.owners > 0) --it->second.owners;
}

bool KovTrace::IsActive() const {
  auto it = channels().find(name_);
  return it != channels().end() && it->second.active;
}

void KovTrace::Trace(const std::string& line) const {
  auto it = channels().find(name_);
  if (it == channels().end() || !it->second.active) return;
  Channel& c = it->second;
  // At capacity 3, a fourth line drops the first. The loop can drop several, since a later
  // constructor may have lowered the capacity.
  c.lines.push_back(line);
  while (c.lines.size() > c.capacity) c.lines.pop_front();
}

namespace kovtrace {

std::vector<std::string> Lines(const std::string& name) {
  auto it = channels().find(name);
  if (it == channels().end()) return {};
  return {it->second.lines.begin(), it->second.lines.end()};
}

void Clear(const std::string& name) {
  auto it = channels().find(name);
  if (it != channels().end()) it->second.lines.clear();
}

void ClearAll() {
  for (auto& [name, c] : channels()) c.lines.clear();
}

// Makes the entry when absent, so a channel can be switched off before its first object exists;
// the constructor leaves the switch alone.
void SetActive(const std::string& name, bool active) { channels()[name].active = active; }

bool Exists(const std::string& name) {
  auto it = channels().find(name);
  return it != channels().end() && it->second.owners > 0;
}

}  // namespace kovtrace

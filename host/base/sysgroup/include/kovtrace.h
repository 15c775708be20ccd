// Stand-in for the host's trace channels and Unicode strings.
//
// A channel is a named, in-memory list of lines. Several channel objects may
// share one name (each source unit of a library owns its own three objects);
// they all write to the one list kept under that name. Tests read and clear
// the lists through the functions of namespace kovtrace.
#pragma once

#include <string>
#include <vector>

#include "kov/legacy.h"

// The host's Unicode strings: 16-bit units in the platform's byte order.
using KovUnicodeString = std::u16string;

class KOV_EXPORT KovTrace {
 public:
  // name: channel name; title: heading of the channel; mode and output
  // ("STDERR" or "STDOUT") are kept for the host's viewer; size: the most
  // lines that the channel keeps (the oldest go first).
  KovTrace(const char* name, const char* title, int mode, const char* output, int size);
  ~KovTrace();
  KovTrace(const KovTrace&) = delete;
  KovTrace& operator=(const KovTrace&) = delete;

  const std::string& Name() const { return name_; }
  // True when lines written to this channel are kept.
  bool IsActive() const;
  // Appends one line (given without its line feed).
  void Trace(const std::string& line) const;

 private:
  std::string name_;
};

namespace kovtrace {
// Lines kept under a channel name, oldest first; empty for an unknown name.
KOV_EXPORT std::vector<std::string> Lines(const std::string& name);
// Forgets the lines of one channel, or of every channel.
KOV_EXPORT void Clear(const std::string& name);
KOV_EXPORT void ClearAll();
// Switches a channel on or off (channels start on).
KOV_EXPORT void SetActive(const std::string& name, bool active);
// True when some channel object of that name exists.
KOV_EXPORT bool Exists(const std::string& name);
}  // namespace kovtrace

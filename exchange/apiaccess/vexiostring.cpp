// The outgoing legacy text object.
#include <cstring>
#include <string>

#include "zyltext.h"

namespace {

KovTrace g_trace1("ZylAPIAccess1", "ZylAPIAccess1 Trace ", 0, "STDERR", 1024);
KovTrace g_trace2("ZylAPIAccess2", "ZylAPIAccess2 Trace ", 0, "STDERR", 1024);
KovTrace g_trace3("ZylAPIAccess3", "ZylAPIAccess3 Trace ", 0, "STDERR", 1024);

}  // namespace

// The whole output buffer is cleared, so a text of any kept length is
// followed by a unit 0.
VexioString::VexioString() {
  std::memset(out_, 0, sizeof out_);
  std::memset(staging_, 0, sizeof staging_);
}

void VexioString::ConvertToUniCode(int32_t n, const uint16_t* units) {
  if (n < 1 || !units) return;
  if (n > kUnits) {
    g_trace3.Trace("VexioString::ConvertToUniCode: text of " + std::to_string(n) +
                   " units cut to " + std::to_string(kUnits));
    n = kUnits;
  }
  for (int32_t i = 0; i < n; ++i) staging_[i] = units[i] == 0x000A ? 0xF700 : units[i];
  for (int32_t i = 0; i < n; ++i)
    out_[i] = static_cast<uint16_t>((staging_[i] >> 8) | (staging_[i] << 8));
  out_[n] = 0;
}

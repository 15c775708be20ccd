// The drawing-file reader on arbitrary bytes: it must refuse them with a
// status and an empty model, or give a model that writes and reads back to
// the same model.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "zylmodel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  zyl::Model model;
  if (zyl::Parse(data, size, model) != 0) {
    if (!model.elements.empty()) std::abort();
    return 0;
  }
  const std::vector<uint8_t> written = zyl::Serialise(model);
  zyl::Model back;
  if (zyl::Parse(written.data(), written.size(), back) != 0) std::abort();
  if (back.elements.size() != model.elements.size() || back.upi != model.upi) std::abort();
  if (zyl::Serialise(back) != written) std::abort();
  return 0;
}

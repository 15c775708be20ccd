// The import road on arbitrary bytes: the bytes are written as a drawing
// file and opened through the document type's Load, which must either import
// them or fail with E_FAIL.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kovdrafting.h"
#include "kovtrace.h"
#include "zylimport.h"
#include "zylmodel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const std::string path = [] {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/kov_fuzz_import_" + std::to_string(getpid()) + ".zyd";
  }();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  if (std::fclose(f) != 0) std::abort();

  // Nothing of one run may reach the next: the drafting model, the call log,
  // the layers and the trace lines start afresh.
  zyl::SetCallLog(false);
  zyl::Reset();
  KovLayer::ClearGlobalList();
  kovtrace::ClearAll();
  KovZylNxDocument* doc = KovZylNxDocument::CreateItself();
  if (!doc) std::abort();
  const HRESULT hr = doc->Load(path.c_str(), 0);
  if (hr != S_OK && hr != E_FAIL) std::abort();
  delete doc;
  // The last import leaves its wrapper object current.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdelete-non-virtual-dtor"
  delete Zylapi::CurAPI;
#pragma GCC diagnostic pop
  Zylapi::CurAPI = nullptr;
  std::remove(path.c_str());
  return 0;
}

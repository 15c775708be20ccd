// Stand-in for the host's shared data blocks and the legacy memory window.
//
// The blocks live in this library's zero-initialised data. The allocation
// arena is reserved once, when the library is loaded, as one anonymous
// mapping placed next to the libraries already loaded (committed by the
// kernel page by page when first touched), so that every block, every arena
// block and the static data of the libraries around lie within a signed
// 32-bit distance of the window's origin, the arena's first byte. Where the
// address space is limited, the arena is as large as the limit allows, down
// to a floor, and the program is told so on its error channel.
#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"

namespace {
constexpr std::size_t kArenaBytes = std::size_t{1} << 30;      // 1 GiB
constexpr std::size_t kArenaFloorBytes = std::size_t{32} << 20;  // 32 MiB
constexpr std::intptr_t kReach = (std::intptr_t{1} << 31) - (std::intptr_t{256} << 20);
}

extern "C" {
unsigned char* kov_window_base = nullptr;
std::size_t kov_arena_bytes = 0;

alignas(64) double data[kov::comd::kDataWords];
alignas(64) double ensor[kov::comd::kEnsorWords];
alignas(64) unsigned char dynar[kov::comd::kDynarBytes];
alignas(64) int32_t decale[kov::comd::kDecaleWords];
alignas(64) int32_t decalv[kov::comd::kDecalvWords];
alignas(64) double toler[kov::comd::kTolerWords];
alignas(64) int32_t ges[kov::comd::kGesWords];
alignas(64) int32_t gmacer[kov::comd::kGmacerWords];
alignas(64) int32_t visbuf[kov::comd::kVisbufWords];
alignas(64) unsigned char topolo[kov::comd::kTopoloBytes];
alignas(64) unsigned char decldm[kov::comd::kDecldmBytes];
alignas(64) unsigned char viscom[kov::comd::kViscomBytes];
alignas(64) double utili1[kov::comd::kUtiliWords];
alignas(64) double utili2[kov::comd::kUtiliWords];
alignas(64) double utili3[kov::comd::kUtiliWords];
alignas(64) double utili4[kov::comd::kUtiliWords];
alignas(64) double utili5[kov::comd::kUtiliWords];
alignas(64) double utilit[kov::comd::kUtiliWords];
}

namespace {

// True when the whole arena at `a` is within reach of this library's blocks.
bool within_reach(const unsigned char* a, std::size_t bytes) {
  const auto lo = reinterpret_cast<std::intptr_t>(a);
  const auto hi = lo + static_cast<std::intptr_t>(bytes);
  for (const void* p : {static_cast<const void*>(data), static_cast<const void*>(utilit),
                        static_cast<const void*>(dynar)}) {
    const auto b = reinterpret_cast<std::intptr_t>(p);
    if (b - lo > kReach || hi - b > kReach) return false;
  }
  return true;
}

void* map_at(void* hint, std::size_t bytes, int extra) {
  void* p = mmap(hint, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | extra, -1, 0);
  return p == MAP_FAILED ? nullptr : p;
}

// An arena of `bytes` within reach of the blocks, or null. The kernel
// places a new mapping next to the lowest mappings, that is next to the
// libraries; when it does not, try places close to the blocks.
unsigned char* reserve(std::size_t bytes) {
  auto* a = static_cast<unsigned char*>(map_at(nullptr, bytes, 0));
  if (a && within_reach(a, bytes)) return a;
  if (a) munmap(a, bytes);
  const auto here = reinterpret_cast<std::intptr_t>(data) & ~((std::intptr_t{1} << 21) - 1);
  for (int k = 1; k <= 16; ++k) {
    for (std::intptr_t at : {here - static_cast<std::intptr_t>(bytes) - k * (std::intptr_t{32} << 20),
                             here + k * (std::intptr_t{32} << 20)}) {
      auto* p = static_cast<unsigned char*>(map_at(reinterpret_cast<void*>(at), bytes, MAP_FIXED_NOREPLACE));
      if (p && within_reach(p, bytes)) return p;
      if (p) munmap(p, bytes);
    }
  }
  return nullptr;
}

__attribute__((constructor)) void reserve_arena() {
  // A limit on the address space refuses the whole reservation: take half
  // as much each time, down to the floor.
  unsigned char* a = nullptr;
  std::size_t bytes = kArenaBytes;
  for (; bytes >= kArenaFloorBytes && !a; bytes /= 2) a = reserve(bytes);
  if (!a) {
    std::fputs("LxSysCOMD: cannot reserve the legacy memory arena near the shared blocks\n", stderr);
    std::abort();
  }
  bytes *= 2;
  if (bytes < kArenaBytes)
    std::fprintf(stderr, "LxSysCOMD: the legacy memory arena is reduced to %zu MiB by the address space limit\n",
                 bytes >> 20);
  kov_window_base = a;
  kov_arena_bytes = bytes;
}

}  // namespace

void kov_comd_set_offsets(int32_t tolerance_set, int32_t model_area) {
  kov::shw::set_tolerance_set(tolerance_set);
  kov::shw::set_model_area(model_area);
}

void kov_comd_set_tolerance(int32_t k, double value) {
  int32_t i = kov::shw::tolerance_set() + k - 1;
  if (k >= 1 && i >= 0 && i < kov::comd::kTolerWords) toler[i] = value;
}

double kov_comd_tolerance(int32_t k) {
  int32_t i = kov::shw::tolerance_set() + k - 1;
  return (k >= 1 && i >= 0 && i < kov::comd::kTolerWords) ? toler[i] : 0.0;
}

const void* kov_comd_ensor_address(void) { return ensor; }

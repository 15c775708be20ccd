// The allocation layer: alloc, realoc and deloc with their diagnostics.
//
// Every block carries an 8-byte prefix {length, 0xFEFEFEFE}. Diagnostics are
// switched by environment variables read once, at the first alloc; with none
// set the layer costs one test per call.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "system_internal.h"
#include "kov/window.h"
#include "kovlxsystem.h"
#include "kovsysgroup.h"

namespace kov::sys {
namespace {

constexpr uint32_t kGuard = 0xFEFEFEFEu;
constexpr const char* kBanner = "+=============================================================\n";
constexpr int kChainMax = 15;

// `quiet` starts false, which sends the first alloc down the long road, where the environment is
// read. A limit of -1 is compared as unsigned, the largest value there is, so no length exceeds
// it.
struct Settings {
  bool read = false;
  bool debug = false;
  int32_t len_limit = -1;
  int32_t tot_limit = -1;
  bool brk = false;
  int32_t useless_bytes = 0;
  int32_t useless_pct = 0;
  bool dump = false;
  FILE* log = nullptr;
  bool quiet = false;  // no diagnostic at all: the short road
};
Settings cfg;
// Bytes held by live blocks, 8 for each prefix included, counted modulo 2^32.
uint32_t total = 0;

// Text that is not a number reads as 0, which as a length limit reports every length but 0.
int32_t read_int(const char* v) {
  int32_t n = 0;
  if (std::sscanf(v, "%d", &n) != 1) n = 0;
  return n;
}

// For some variables being set is enough, whatever the value; the limits, the useless size and the
// percentage are parsed. Each switch that takes effect is announced on stderr, except the dump.
[[gnu::noinline, gnu::cold]] void read_settings() {
  cfg.read = true;
  if (KovGetEnv("KOVALLOC_DEBUG")) {
    cfg.debug = true;
    std::fputs(" KOVALLOC_DEBUG IMMEDIATLY ACTIVATED !\n", stderr);
  }
  if (const char* v = KovGetEnv("KOVALLOC_LEN_WARN")) {
    cfg.len_limit = read_int(v);
    std::fprintf(stderr, " ALLOCATION LENGTH WARNING ACTIVE  : limit = %d!\n", cfg.len_limit);
  }
  if (const char* v = KovGetEnv("KOVALLOC_TOT_WARN")) {
    cfg.tot_limit = read_int(v);
    std::fprintf(stderr, " ALLOCATION TOTAL SIZE WARNING ACTIVE  : limit = %d!\n", cfg.tot_limit);
  }
  if (KovGetEnv("KOVALLOC_BRK_WARN")) {
    std::fputs(" BREAK VALUE EXCEEDED  WARNING ACTIVATED !\n", stderr);
    cfg.brk = true;
  }
  // Two names for one switch; the first wins when both are set. A value of 0 prints the message
  // but leaves the search off, since the search runs on a useless_bytes other than 0.
  const char* u = KovGetEnv("KOVALLOC_USELESS_WARN");
  if (!u) u = KovGetEnv("KOVALLOC_NO_USE_WARN");
  if (u) {
    std::fputs(" USELESS ALLOCATION WARNING ACTIVATED !\n", stderr);
    cfg.useless_bytes = read_int(u);
  }
  // The percentage replaces the byte count as the test in useless_search() but doesn't start the
  // search by itself.
  if (const char* v = KovGetEnv("KOVALLOC_PCT_USELESS")) {
    cfg.useless_pct = read_int(v);
    std::fprintf(stderr, " A WARNING WILL BE TRIGGERED IF USELESS ZONE EXCEEDS %d %%!\n", cfg.useless_pct);
  } else if (cfg.useless_bytes != 0) {
    std::fprintf(stderr, " A WARNING WILL BE TRIGGERED IF USELESS ZONE EXCEEDS %d OCTETS !\n", cfg.useless_bytes);
  }
  if (KovGetEnv("KOVALLOC_USELESS_DUMP")) cfg.dump = true;
  // The length and total limits are left out because their tests also ask for debug: without it
  // they report nothing and the short road stays open.
  cfg.quiet = !cfg.debug && !cfg.brk && cfg.useless_bytes == 0;
  if (const char* v = KovGetEnv("KOVALLOC_USELESS_LOG")) {
    std::fprintf(stderr, " KOVALLOC USELESS TRACES WILL BE DUMPED IN %s\n", v);
    cfg.log = std::fopen(v, "w");
    if (!cfg.log) {
      std::fprintf(stderr, " Unable to open %s as log !\n", v);
      std::fputs(" Using stdout instead !\n", stderr);
      cfg.log = stdout;
    }
  }
}

// Legacy address of a prefix, for the %x traces.
unsigned legacy(const void* p) { return static_cast<unsigned>(addr(p)); }

// Call-chain names (at most 15 of 8 characters); `drop` names are left off
// the end. Printed as "%.8s|" on `out` or "%.8s/" on the log.
void print_chain(FILE* out, const char* fmt, int drop) {
  char names[kChainMax * 8];
  int32_t max = kChainMax, count = 0;
  incal(names, &max, &count, nullptr, nullptr);
  // The count is cut to what the buffer holds before the loop reads from it. The names have no
  // terminator, hence the precision of 8 in the formats. A `drop` of at least the count prints no
  // name.
  if (count > kChainMax) count = kChainMax;
  for (int32_t i = 0; i < count - drop; ++i) std::fprintf(out, fmt, names + 8 * i);
}

// "Called by :" lines: the call chain less `drop` names, and a line end.
void chain_line(int drop) {
  print_chain(stderr, "%.8s|", drop);
  std::fputc('\n', stderr);
}

// The report of a heap that refused `bytes`.
[[gnu::noinline, gnu::cold]] void heap_failed(const char* heading, const char* prefix, int32_t bytes, bool chain) {
  // `heading` is a format with one %d for the bytes asked for, prefix included. errno is set by
  // hand so that perror gives the out-of-memory text whatever value was there before.
  std::fprintf(stderr, heading, bytes);
  errno = ENOMEM;
  std::perror(prefix);
  if (chain) {
    std::fputs("Called by :", stderr);
    chain_line(2);
  }
  std::fflush(stderr);
}

// Compared as unsigned, so a negative length counts as a huge one and is reported under any
// ordinary limit.
inline bool over(int32_t length, int32_t limit) {
  return static_cast<uint32_t>(length) > static_cast<uint32_t>(limit);
}

// Reports the moment the total reaches the limit, not each call above it. With a limit of 1000 and
// a total of 900, a block of 200 bytes adds 208 and is reported at 1108; later ones are silent
// until deloc_fully() has brought the total below the limit again. A negative delta, from a
// shrinking realoc, works through the unsigned wrap.
void add_total(int64_t delta, bool* mark) {
  uint32_t limit = static_cast<uint32_t>(cfg.tot_limit);
  if (cfg.debug && total < limit) {
    total += static_cast<uint32_t>(delta);
    if (total >= limit) {
      std::fputs(kBanner, stderr);
      std::fprintf(stderr, "===>  TOTAL OF ALLOCS EXCEEDS LIMIT ->  %d !!! \n", static_cast<int32_t>(total));
      std::fputs(kBanner, stderr);
      *mark = true;
    }
  } else {
    total += static_cast<uint32_t>(delta);
  }
}

// The search for never-written zones of a block about to be released.
// Returns true when a report went to the log file.
bool useless_search(unsigned char* prefix, int32_t length, bool* mark) {
  const unsigned char* q = prefix;
  int64_t n = static_cast<int64_t>(length) + 1;
  int64_t useless = 0, best = 0, run = 0;
  const unsigned char* best_at = prefix;
  const unsigned char* run_at = prefix;
  for (int64_t i = 0; i < n; ++i) {
    // alloc_fully() filled the block with 'F', so a long run of it is taken as never written. Runs
    // under 8 bytes count for nothing, as they may be real data; the eighth byte brings in the
    // whole run so far and each later one adds 1, so a run of 12 counts 12.
    if (q[i] == 'F') {
      if (run == 0) run_at = q + i;
      ++run;
      if (run == 8)
        useless += 8;
      else if (run > 8)
        ++useless;
      if (run > best) {
        best = run;
        best_at = run_at;
      }
    } else {
      run = 0;
    }
  }
  // realoc can leave a block of length 0, hence the test before dividing.
  int32_t pct = length > 0 ? static_cast<int32_t>(useless * 100 / length) : 0;
  bool report = cfg.useless_pct != 0 ? pct >= cfg.useless_pct : useless >= cfg.useless_bytes;
  if (!report) return false;
  // The owner's name is read from bytes 16-23 of the block's own data, and only when the block has
  // at least 48 bytes.
  char owner[8];
  if (static_cast<uint32_t>(length) >= 48u)
    std::memcpy(owner, prefix + 8 + 16, 8);
  else
    std::memcpy(owner, "UNKNOWN ", 8);
  unsigned pa = legacy(prefix), ba = legacy(best_at);
  if (cfg.log) {
    // The line is left open: deloc_fully() adds the call chain and the line end when this returns
    // true.
    std::fprintf(cfg.log, "0x%x,%010d,%.8s,%d,%d,0x%x,0x%x,%d", pa, length, owner, static_cast<int32_t>(useless),
                 static_cast<int32_t>(best), ba, ba + static_cast<unsigned>(best), pct);
    return true;
  }
  std::fputs(kBanner, stderr);
  if (cfg.useless_pct != 0)
    std::fprintf(stderr, "Found blocks where at least %d %% was useless\n", cfg.useless_pct);
  else
    std::fprintf(stderr, "Found blocks of %d or more unused characters\n", cfg.useless_bytes);
  std::fprintf(stderr, " allocated address     : 0x%x\n", pa);
  std::fprintf(stderr, " unused size           : %d bytes (%d %% of alloc____no_exp_)\n",
               static_cast<int32_t>(useless), pct);
  std::fprintf(stderr, " greatest unused block : %d bytes 0x%x - 0x%x\n", static_cast<int32_t>(best), ba,
               ba + static_cast<unsigned>(best));
  std::fprintf(stderr, " allocating routine    : %.8s\n", owner);
  if (cfg.dump) {
    std::fputs(kBanner, stderr);
    for (int64_t i = 0; i < n; ++i) {
      // Bytes go through signed char, so those from 0x80 up print with leading f digits: 0xFE
      // shows as fffffffe. A wider gap follows every 8 bytes and a new line every 24.
      std::fprintf(stderr, "%2x ", static_cast<int>(static_cast<signed char>(q[i])));
      if ((i + 1) % 8 == 0) std::fputc(' ', stderr);
      if ((i + 1) % 24 == 0) std::fputc('\n', stderr);
    }
    std::fputs(kBanner, stderr);
  }
  *mark = true;
  return false;
}

}  // namespace

uint32_t alloc_total() { return total; }

namespace {
// alloc with its settings read, its diagnostics and its failure report.
[[gnu::noinline]] void* alloc_fully(int32_t length);
// deloc with its diagnostics.
[[gnu::noinline]] void deloc_fully(unsigned char* prefix, int32_t length);
}  // namespace

namespace {
// The prefix of a block of `length` bytes at p, counted in the total.
inline void* open_prefix(unsigned char* p, int32_t length) {
  // The caller gets the address behind the prefix: a length of 100 takes 108 bytes from the arena,
  // adds 108 to the total and returns p + 8.
  store<int32_t>(p, 0, length);
  store<uint32_t>(p, 4, kGuard);
  total += static_cast<uint32_t>(length) + 8u;
  return p + 8;
}
}  // namespace

// Works on the short road alone. It returns null before the first alloc has read the settings,
// while a diagnostic is on, for a length of 0 or less, and when the arena gives nothing, so the
// caller needs another way to get its block.
void* alloc_kept(int32_t length) {
  if (!cfg.quiet || length <= 0) return nullptr;
  auto* p = static_cast<unsigned char*>(arena_take_kept(static_cast<std::size_t>(length) + 8));
  return p ? open_prefix(p, length) : nullptr;
}

// The short road. When the arena refuses, alloc_fully() asks it once more and makes the report if
// it refuses again.
void* alloc(int32_t length) {
  if (cfg.quiet && length > 0) {
    if (auto* p = static_cast<unsigned char*>(arena_alloc(static_cast<std::size_t>(length) + 8)))
      return open_prefix(p, length);
  }
  return alloc_fully(length);
}

namespace {
void* alloc_fully(int32_t length) {
  if (!cfg.read) read_settings();
  bool mark = false;
  // Tested before the length is checked, so a negative request shows up in the trace although it
  // gets no block.
  if (cfg.debug && over(length, cfg.len_limit)) {
    std::fputs(kBanner, stderr);
    std::fprintf(stderr, "===>  TOP ALLOC____NO_EXP_ FOUND : %d!!! \n", length);
    std::fputs(kBanner, stderr);
    mark = true;
  }
  // Zero and negative lengths give null without a failure report.
  if (length <= 0) return nullptr;
  auto* p = static_cast<unsigned char*>(arena_alloc(static_cast<std::size_t>(length) + 8));
  if (!p) {
    heap_failed(" VEXIO : alloc____no_exp_ -> malloc (%d) failed \n", " VEXIO : alloc____no_exp_ ", length + 8,
                cfg.debug || cfg.useless_bytes != 0);
    return nullptr;
  }
  store<int32_t>(p, 0, length);
  store<uint32_t>(p, 4, kGuard);
  add_total(static_cast<int64_t>(length) + 8, &mark);
  if (cfg.brk) std::fputs("alloc: Attention, pas de sbrk sous NT\n", stdout);
  if (mark) {
    std::fprintf(stderr, "alloc( %d ) Called by :", length);
    chain_line(0);
  }
  // The pattern that useless_search() looks for when the block is released.
  if (cfg.useless_bytes != 0) std::memset(p + 8, 'F', static_cast<std::size_t>(length));
  return p + 8;
}
}  // namespace

void* realoc(void* address, int32_t length) {
  bool mark = false, banner = false;
  if (cfg.debug && over(length, cfg.len_limit)) {
    std::fputs(kBanner, stderr);
    std::fprintf(stderr, "===>  TOP ALLOC____NO_EXP_ FOUND : %d!!! \n", length);
    std::fputs(kBanner, stderr);
    mark = banner = true;
  }
  // Unlike the C realloc, a null address is refused and does not allocate.
  if (!address) return nullptr;
  unsigned char* prefix = static_cast<unsigned char*>(address) - 8;
  int32_t old = load<int32_t>(prefix, 0);
  if (cfg.debug && over(old, cfg.len_limit)) {
    // The rule line is already there when the new length was reported just above.
    if (!banner) std::fputs(kBanner, stderr);
    std::fprintf(stderr, "===>  OLD TOP ALLOC____NO_EXP_ REALLOCATED: %x old_len %d new_len %d!!! \n",
                 legacy(prefix), old, length);
    std::fputs(kBanner, stderr);
    mark = true;
  }
  // A negative length is refused as alloc refuses it (the block stays
  // valid): a heap block shorter than the prefix would be written past its
  // end. A length of 0 leaves the prefix alone.
  if (length < 0) return nullptr;
  auto* p = static_cast<unsigned char*>(arena_realloc(prefix, static_cast<std::size_t>(length) + 8));
  if (!p) {
    heap_failed(" VEXIO : realoc____no_exp_ -> realloc (%d) failed \n", " VEXIO : realoc____no_exp_ ", length + 8,
                true);
    return nullptr;
  }
  // Written at p, since the block may have moved. The length must be renewed because deloc takes
  // its size from the prefix.
  store<int32_t>(p, 0, length);
  store<uint32_t>(p, 4, kGuard);
  // The prefix is in the total already, so just the difference in length counts: from 100 to 40
  // gives -60.
  add_total(static_cast<int64_t>(length) - old, &mark);
  if (cfg.brk) std::fputs("alloc: Attention, pas de sbrk sous NT\n", stdout);
  if (mark) {
    std::fprintf(stderr, "realoc(0x%x %d ) Called by :", legacy(prefix), length);
    chain_line(2);
  }
  return p + 8;
}

void deloc(void* address) {
  if (!address) return;
  unsigned char* prefix = static_cast<unsigned char*>(address) - 8;
  // Read before the release, because the prefix goes with the block.
  int32_t length = load<int32_t>(prefix, 0);
  if (cfg.quiet) {
    arena_free(prefix);
    total -= static_cast<uint32_t>(length) + 8u;
    return;
  }
  deloc_fully(prefix, length);
}

namespace {
void deloc_fully(unsigned char* prefix, int32_t length) {
  unsigned pa = legacy(prefix);
  bool mark = false, logged = false;
  if (cfg.debug && over(length, cfg.len_limit)) {
    std::fputs(kBanner, stderr);
    std::fprintf(stderr, "===>  TOP ALLOC____NO_EXP_ FREED : %x %d!!! \n", pa, length);
    std::fputs(kBanner, stderr);
    mark = true;
  }
  // Must come before arena_free(), as the search reads the block's contents.
  if (cfg.useless_bytes != 0) logged = useless_search(prefix, length, &mark);
  arena_free(prefix);
  uint32_t limit = static_cast<uint32_t>(cfg.tot_limit);
  uint32_t delta = static_cast<uint32_t>(length) + 8u;
  // Counterpart of add_total(): reports the moment the total falls below the limit. The
  // subtraction is done on both branches.
  if (cfg.debug && total >= limit) {
    total -= delta;
    if (total < limit) {
      std::fputs(kBanner, stderr);
      std::fprintf(stderr, "===>  TOTAL OF ALLOCS IS NOW UNDER LIMIT ->  %d !!! \n", static_cast<int32_t>(total));
      std::fputs(kBanner, stderr);
      mark = true;
    }
  } else {
    total -= delta;
  }
  if (mark) {
    std::fprintf(stderr, "deloc( 0x%x - len %d ) Called by :", pa, length);
    chain_line(2);
  }
  // Completes the line begun in useless_search(), which returns true only when cfg.log is open.
  if (logged) {
    print_chain(cfg.log, "%.8s/", 2);
    std::fputc('\n', cfg.log);
  }
}
}  // namespace

}  // namespace kov::sys

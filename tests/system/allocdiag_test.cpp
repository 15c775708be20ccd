// Diagnostics of the allocation layer, switched by environment variables
// read at the first allocation of a process.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "fresh.h"
#include "system_internal.h"

namespace {

using namespace kov::sys;
using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

const std::string kBanner = "+=============================================================\n";

bool has(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }
// The search resumes one byte after the last hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
int occurrences(const std::string& s, const std::string& part) {
  int n = 0;
  for (auto p = s.find(part); p != std::string::npos; p = s.find(part, p + 1)) ++n;
  return n;
}

TEST(AllocDiagnostics, LengthWarningComparesUnsigned) {
  // The variables are read once, at the first allocation, so each test needs a process that has
  // not allocated yet and must call setenv before its first alloc.
  in_fresh_process([] {
    setenv("KOVALLOC_DEBUG", "1", 1);
    setenv("KOVALLOC_LEN_WARN", "10", 1);
    CaptureStderr();
    // As an unsigned number -5 is 4294967291, far above the limit of 10, so the request is
    // reported although it yields no block. The message still prints it signed.
    KOV_EXPECT(alloc(-5) == nullptr);
    void* small = alloc(8);
    void* big = alloc(20);
    std::string err = GetCapturedStderr();
    KOV_EXPECT(has(err, " KOVALLOC_DEBUG IMMEDIATLY ACTIVATED !\n"));
    KOV_EXPECT(has(err, " ALLOCATION LENGTH WARNING ACTIVE  : limit = 10!\n"));
    KOV_EXPECT(has(err, kBanner + "===>  TOP ALLOC____NO_EXP_ FOUND : -5!!! \n" + kBanner));
    KOV_EXPECT(has(err, "===>  TOP ALLOC____NO_EXP_ FOUND : 20!!! \n" + kBanner + "alloc( 20 ) Called by :\n"));
    KOV_EXPECT(!has(err, "FOUND : 8!!!"));
    // A second capture separates the reports of the frees from those of the allocations. Only the
    // block of 20 is above the limit, so exactly one FREED line is due.
    CaptureStderr();
    deloc(big);
    deloc(small);
    err = GetCapturedStderr();
    KOV_EXPECT(has(err, "===>  TOP ALLOC____NO_EXP_ FREED : "));
    KOV_EXPECT(has(err, " 20!!! \n" + kBanner + "deloc( 0x"));
    KOV_EXPECT(occurrences(err, "FREED") == 1);
  });
}

// A limit without digits does not switch the warning off: it reads as 0, and even a block of one
// byte is then reported.
TEST(AllocDiagnostics, UnreadableLimitIsZero) {
  in_fresh_process([] {
    setenv("KOVALLOC_DEBUG", "", 1);
    setenv("KOVALLOC_LEN_WARN", "many", 1);
    CaptureStderr();
    deloc(alloc(1));
    std::string err = GetCapturedStderr();
    KOV_EXPECT(has(err, " ALLOCATION LENGTH WARNING ACTIVE  : limit = 0!\n"));
    KOV_EXPECT(has(err, "===>  TOP ALLOC____NO_EXP_ FOUND : 1!!! \n"));
  });
}

TEST(AllocDiagnostics, TotalWarningOnceEachWay) {
  in_fresh_process([] {
    setenv("KOVALLOC_DEBUG", "1", 1);
    setenv("KOVALLOC_TOT_WARN", "1000", 1);
    CaptureStderr();
    // Each block adds 408 to the total, its 400 bytes and the prefix of 8. The total goes 408,
    // 816, 1224 and 1632, so the third block crosses the limit and the fourth, already above it,
    // adds no message.
    void* a = alloc(400);
    void* b = alloc(400);
    void* c = alloc(400);  // crosses 1000
    void* d = alloc(400);
    // Freeing goes back through 1224, still above the limit, to 816, which gives the one message
    // of return, and then to 408 in silence.
    deloc(d);
    deloc(c);  // back under
    deloc(b);
    std::string err = GetCapturedStderr();
    KOV_EXPECT(has(err, " ALLOCATION TOTAL SIZE WARNING ACTIVE  : limit = 1000!\n"));
    KOV_EXPECT(occurrences(err, "===>  TOTAL OF ALLOCS EXCEEDS LIMIT ->  1224 !!! \n") == 1);
    KOV_EXPECT(occurrences(err, "===>  TOTAL OF ALLOCS IS NOW UNDER LIMIT ->  816 !!! \n") == 1);
    KOV_EXPECT(occurrences(err, "EXCEEDS") == 1 && occurrences(err, "UNDER") == 1);
    deloc(a);
  });
}

TEST(AllocDiagnostics, UselessZoneOfANeverWrittenBlock) {
  in_fresh_process([] {
    setenv("KOVALLOC_USELESS_WARN", "16", 1);
    setenv("KOVALLOC_USELESS_DUMP", "1", 1);
    CaptureStderr();
    auto* p = static_cast<unsigned char*>(alloc(100));
    // A new block is filled with 'F', and the search for useless zones looks for bytes that still
    // hold this filler.
    KOV_EXPECT(p[0] == 'F' && p[99] == 'F');
    std::memcpy(p + 16, "OWNERNAM", 8);  // where a pool header keeps its owner
    deloc(p);
    std::string err = GetCapturedStderr();
    KOV_EXPECT(has(err, " USELESS ALLOCATION WARNING ACTIVATED !\n"));
    KOV_EXPECT(has(err, " A WARNING WILL BE TRIGGERED IF USELESS ZONE EXCEEDS 16 OCTETS !\n"));
    KOV_EXPECT(has(err, "Found blocks of 16 or more unused characters\n"));
    // 93 bytes examined minus the 8 overwritten: 16 before, 69 after.
    KOV_EXPECT(has(err, " unused size           : 85 bytes (85 % of alloc____no_exp_)\n"));
    KOV_EXPECT(has(err, " allocating routine    : OWNERNAM\n"));
    // The owner's name covers bytes 16 to 23 and the examined part ends at byte 92, so the run
    // after the name is bytes 24 to 92, which makes 69.
    KOV_EXPECT(has(err, " greatest unused block : 69 bytes 0x"));
    // The prefix holds the length 100 as the bytes 64 00 00 00 in hexadecimal, followed by FE
    // bytes, which appear sign-extended as fffffffe.
    KOV_EXPECT(has(err, "64  0  0  0 fffffffe fffffffe"));  // the dump starts with the prefix
  });
}

TEST(AllocDiagnostics, UselessZoneOfAShortBlockAndTheLogFile) {
  in_fresh_process([] {
    char path[] = "/tmp/kovuselessXXXXXX";
    int fd = mkstemp(path);
    // Only the unique name made by mkstemp is needed, since the log is opened by path.
    close(fd);
    setenv("KOVALLOC_NO_USE_WARN", "16", 1);
    setenv("KOVALLOC_PCT_USELESS", "50", 1);
    setenv("KOVALLOC_USELESS_LOG", path, 1);
    CaptureStderr();
    deloc(alloc(40));
    void* kept = alloc(40);
    // Overwriting all 40 bytes leaves no filler, so this block must add no second line to the log.
    std::memset(kept, 0, 40);
    deloc(kept);
    std::string err = GetCapturedStderr();
    KOV_EXPECT(has(err, " A WARNING WILL BE TRIGGERED IF USELESS ZONE EXCEEDS 50 %!\n"));
    KOV_EXPECT(has(err, std::string(" KOVALLOC USELESS TRACES WILL BE DUMPED IN ") + path + "\n"));
    std::ifstream in(path);
    std::stringstream log;
    log << in.rdbuf();
    std::string l = log.str();
    // One line for the never-written block: 33 useless of 40, owner UNKNOWN.
    KOV_EXPECT(occurrences(l, "\n") == 1);
    KOV_EXPECT(has(l, ",0000000040,UNKNOWN ,33,33,0x"));
    // 33 of 40 bytes is 82.5 percent, written without its fraction, and above the threshold of 50.
    KOV_EXPECT(has(l, ",82\n"));
    unlink(path);
  });
}

TEST(AllocDiagnostics, PercentageAloneAndBreakMessage) {
  in_fresh_process([] {
    setenv("KOVALLOC_PCT_USELESS", "10", 1);
    setenv("KOVALLOC_BRK_WARN", "1", 1);
    CaptureStderr();
    // The break message is expected on standard output and the warnings on standard error, so both
    // streams are captured.
    CaptureStdout();
    auto* p = static_cast<unsigned char*>(alloc(64));
    deloc(p);
    std::string out = GetCapturedStdout();
    std::string err = GetCapturedStderr();
    KOV_EXPECT(has(out, "alloc: Attention, pas de sbrk sous NT\n"));
    KOV_EXPECT(has(err, " BREAK VALUE EXCEEDED  WARNING ACTIVATED !\n"));
    KOV_EXPECT(!has(err, "Found blocks"));  // no search without a byte threshold
  });
}

}  // namespace

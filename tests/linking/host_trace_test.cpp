// A host program that defines the trace hook `bftier` receives the reports
// of every library, the system services' own failing steps included: the
// libraries bind their own calls to their own routines, all but the trace
// hooks, which a host may take over.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "kov/legacy.h"
#include "kovlxsystem.h"
#include "kovlxsystem_tables.h"
#include "kovsolidtree.h"

namespace {

std::vector<std::pair<int32_t, std::string>>& reports() {
  static std::vector<std::pair<int32_t, std::string>> r;
  return r;
}

}  // namespace

extern "C" KOV_EXPORT int32_t bftier(const int32_t* code, const char* name, int32_t len) {
  reports().emplace_back(*code, std::string(name, static_cast<std::size_t>(len)));
  return 0;
}

extern "C" KOV_EXPORT int32_t bfdiag(const int32_t* number, const char* text, int32_t len) {
  reports().emplace_back(*number, std::string(text, static_cast<std::size_t>(len)));
  return 0;
}

namespace {

TEST(HostTraceHook, ReceivesTheSystemServicesOwnReports) {
  int32_t length = 8, capacity = 4, table = 0, status = 0;
  ASSERT_EQ(yutini(&length, &capacity, &table, &status), 0);
  reports().clear();
  // A deletion of a negative count fails at its first step.
  int32_t count = -1, first = 1, left = 0;
  EXPECT_EQ(yutdel(&table, &count, &first, &left, &status), 1);
  EXPECT_EQ(status, 4602);
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0], std::make_pair(int32_t{1}, std::string("YUTDEL  ")));
  EXPECT_EQ(yutend(&table, &status), 0);
}

}  // namespace

namespace {

TEST(HostTraceHook, ReceivesTheSolidTreesOwnDiagnostics) {
  // The error context of a request, asked for with no error stacked.
  reports().clear();
  const int32_t element = 0;
  int32_t message = 0, status = 0;
  soperr("GCWSVO  ", &element, &message, &status, 8);
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0], std::make_pair(int32_t{-1}, std::string("SOPERR_PAS_PILE;")));
}

}  // namespace

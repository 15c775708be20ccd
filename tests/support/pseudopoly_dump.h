// The records of the assembled pseudo-polyhedron as the mesher's dump
// (ysyfd9) prints them: selection 1 the bars, 2 the facets, record k at
// index k - 1, each a map from field name to value. With real values the
// facets' normals come as QN0, QN1, QN2.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "kovtessellation.h"

namespace kov::test {

template <class Value>
std::vector<std::map<std::string, Value>> pseudo_polyhedron_records(int32_t selection) {
  const int32_t whole = 1, zero = 0;
  int32_t status = 0;
  testing::internal::CaptureStdout();
  ysyfd9(&whole, &selection, &zero, &status);
  const std::string out = testing::internal::GetCapturedStdout();
  std::vector<std::map<std::string, Value>> recs;
  const std::string head = selection == 1 ? "ICPL" : "IQON";
  static const std::regex normal(R"(QNX Y Z:(.{11})(.{11})(.{11}))");
  static const std::regex field(R"((I[CQ][A-Z0-9]+) +=\s*(-?\d+))");
  std::istringstream lines(out);
  for (std::string l; std::getline(lines, l);) {
    std::smatch mt;
    if (std::regex_search(l, mt, normal)) {
      if constexpr (std::is_floating_point_v<Value>) {
        if (!recs.empty())
          for (int c = 0; c < 3; ++c) recs.back()["QN" + std::to_string(c)] = std::stod(mt[c + 1]);
      }
      continue;
    }
    for (std::sregex_iterator it(l.begin(), l.end(), field), end; it != end; ++it) {
      if ((*it)[1] == head) recs.emplace_back();
      if (!recs.empty()) recs.back()[(*it)[1]] = static_cast<Value>(std::stoi((*it)[2]));
    }
  }
  return recs;
}

}  // namespace kov::test

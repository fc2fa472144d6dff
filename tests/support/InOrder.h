#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace test {

// Whether `wanted` occur in `lines` in this order, others between them allowed.
inline bool InOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted) {
  auto at = lines.begin();
  for (const std::string& line : wanted) {
    at = std::find(at, lines.end(), line);
    if (at == lines.end()) return false;
    ++at;
  }
  return true;
}

}  // namespace test

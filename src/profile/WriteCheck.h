#pragma once

// The check after a write: what the write set against what the module holds when it is
// read back.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "profile/PageFields.h"

namespace profile {

struct Difference {
  std::string name;
  std::string wrote;
  std::string holds;
};

struct WriteCheck {
  std::size_t compared = 0;  // fields found on the page read back
  std::vector<Difference> differences;
};

// The fields a write set, pass phrases left out: the page's editable fields by name.
std::vector<std::string> CheckedNames(const std::vector<cli::PageField>& fields);

// Each written field against the page read back. A field the page no longer shows is
// not compared (its mode hides it), so it counts neither way.
WriteCheck CompareWritten(const std::vector<std::pair<std::string, std::string>>& written,
                          const std::vector<cli::PageField>& now);

}  // namespace profile

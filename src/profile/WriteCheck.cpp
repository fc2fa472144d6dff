/*
 * Compares, after a write, the values written with the page read back: each written name is looked
 * up on the new page, secret fields are skipped, and each field found counts as compared, adding a
 * difference when its text differs.
 */
#include "profile/WriteCheck.h"

namespace profile {

std::vector<std::string> CheckedNames(const std::vector<cli::PageField>& fields) {
  std::vector<std::string> names;
  for (const cli::PageField& field : fields) {
    if (field.editable && !field.secret) names.push_back(field.name);
  }
  return names;
}

WriteCheck CompareWritten(const std::vector<std::pair<std::string, std::string>>& written,
                          const std::vector<cli::PageField>& now) {
  WriteCheck check;
  for (const auto& [name, wrote] : written) {
    for (const cli::PageField& field : now) {
      if (field.name != name || field.secret) continue;
      ++check.compared;
      if (field.text != wrote) check.differences.push_back({name, wrote, field.text});
      break;
    }
  }
  return check;
}

}  // namespace profile

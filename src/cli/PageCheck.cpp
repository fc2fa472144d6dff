/*
 * Asks the page to judge a set of fields as the write would, without leaving any trace on the
 * page.
 */
#include "cli/PageCheck.h"

#include <algorithm>

#include "profile/PageFields.h"

namespace cli {

std::optional<std::string> RefusedByPage(wifi::ModulePage& page, const std::vector<std::string>& names) {
  const FieldsSnapshot as_set(page);
  for (const PageField& field : PageFields(page)) {
    if (std::find(names.begin(), names.end(), field.name) != names.end() &&
        field.control->colour() == ui::colour::Red) {
      // The red left over from an earlier marking is cleared, so only this CollectPage's marking
      // counts.
      field.control->set_colour(ui::colour::Default);  // judged afresh below
    }
  }
  page.CollectPage();
  std::optional<std::string> refused;
  for (const std::string& red : RedFields(page)) {
    // A field the page replaced by its default is not a refusal. Only one that keeps the text as
    // set and is red is a refusal.
    if (std::find(names.begin(), names.end(), red) != names.end() && as_set.ValueKept(red)) {
      refused = red;
      break;
    }
  }
  as_set.Restore();
  return refused;
}

}  // namespace cli

#pragma once

// How a module page shows its controls, described once beside the controls themselves:
// groups of rows, each a caption label and the control it names. The Qt layer builds the
// page from this, so a family writes no toolkit code.

#include <string>
#include <vector>

#include "ui/Controls.h"

namespace ui {

struct PageRow {
  Label* caption = nullptr;  // may be absent: the control spans the row
  Control* field = nullptr;
  // A caption of the layout's own, for a value the page shows without one (a version).
  std::string caption_text = {};
};

struct PageGroup {
  std::string title;  // empty: no frame around the rows
  std::vector<PageRow> rows;
};

struct PageLayout {
  std::vector<PageGroup> groups;  // shown side by side, in order
};

}  // namespace ui

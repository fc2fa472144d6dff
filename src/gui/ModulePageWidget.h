#pragma once

#include "ui/PageLayout.h"

class QWidget;

namespace gui {

// Fills a module page's container from the page's layout: one column per group, a
// caption and a bound widget per row.
void FillModulePage(QWidget& container, const ui::PageLayout& layout);

}  // namespace gui

#pragma once

// The page's own check of values set, before anything is sent.

#include <optional>
#include <string>
#include <vector>

#include "wifi/ModuleDriver.h"

namespace cli {

// The first of the named fields the page would refuse at the write: one it would keep
// with its text and turn red (a character the module's line cannot carry...), where one
// it replaces by its default takes the default's. The page is put back afterwards, so
// that the write collects and marks the fields as the window's does.
std::optional<std::string> RefusedByPage(wifi::ModulePage& page, const std::vector<std::string>& names);

}  // namespace cli

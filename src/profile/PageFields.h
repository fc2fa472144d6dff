#pragma once

// A module page's fields as its layout lists them, read and set as the operator would:
// the CLI knows no family, only the controls a page lays out.

#include <string>
#include <string_view>
#include <vector>

#include "ui/Controls.h"
#include "wifi/ModuleDriver.h"

namespace cli {

struct PageField {
  std::string name;
  std::string shown;  // as the window shows it: a list's item text, a pass phrase as asterisks
  std::string text;   // the value itself (a pass phrase in clear)
  bool secret = false;
  bool editable = false;  // an edit, list or check box the operator may change now
  ui::Control* control = nullptr;
};

// The visible fields of the page, in the page's order.
std::vector<PageField> PageFields(wifi::ModulePage& page);

// Sets one field as the operator would (a list by item text, else by index; a check box
// by 1/0, yes/no, true/false, on/off). Empty on success, else a one-line reason naming
// the control (unknown, not editable now, unknown item, value refused).
std::string SetField(wifi::ModulePage& page, std::string_view family, std::string_view name,
                     std::string_view value);

// Names of the page's fields shown in red.
std::vector<std::string> RedFields(wifi::ModulePage& page);

// The values and colours of the page's fields at one moment, to compare with later and to
// put back (as the program sets them: no operator events).
class FieldsSnapshot {
 public:
  explicit FieldsSnapshot(wifi::ModulePage& page);
  // The named field holds the value it held then.
  bool ValueKept(std::string_view name) const;
  void Restore() const;

 private:
  struct Saved {
    ui::Control* control;
    std::string value;
    ui::Colour colour;
  };
  std::vector<Saved> saved_;
};

}  // namespace cli

/*
 * Reads and sets a module page's controls, found through the page's layout and handled by their
 * concrete type: an Edit, ComboBox or CheckBox can be set, and any other control is only read.
 * Setting goes through the user_ calls, so the page reacts as it would to an operator, and each
 * setter reads the control back to catch a refusal. FieldsSnapshot keeps raw control pointers with
 * their values and colours, so the page must outlive it, and Restore writes them back through the
 * plain setters.
 */
#include "profile/PageFields.h"

#include <charconv>
#include <optional>

#include "ui/Text.h"

namespace cli {

namespace {

// Only rows that carry a field, in group then row order; hidden controls are included, and callers
// filter them where needed.
std::vector<ui::Control*> LaidOut(wifi::ModulePage& page) {
  std::vector<ui::Control*> controls;
  for (const ui::PageGroup& group : page.Layout().groups) {
    for (const ui::PageRow& row : group.rows) {
      if (row.field != nullptr) controls.push_back(row.field);
    }
  }
  return controls;
}

std::string Asterisks(const std::string& text) { return std::string(ui::text::length(text), '*'); }

// Exact, case-sensitive words: "Yes" or "ON" give nullopt.
std::optional<bool> Truth(std::string_view value) {
  for (std::string_view yes : {"1", "yes", "true", "on"}) {
    if (value == yes) return true;
  }
  for (std::string_view no : {"0", "no", "false", "off"}) {
    if (value == no) return false;
  }
  return std::nullopt;
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Item text is tried first, so a list of numeric items matches by text. Otherwise the whole value
// must be a decimal index in range: "1" picks the second item, while "1 " and "-1" give -1.
int ItemIndex(const ui::ComboBox& list, std::string_view value) {
  const int by_text = list.index_of(std::string(value));
  if (by_text >= 0) return by_text;
  int index = -1;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), index);
  if (error != std::errc() || end != value.data() + value.size()) return -1;
  return index >= 0 && index < static_cast<int>(list.items().size()) ? index : -1;
}

std::string ItemList(const ui::ComboBox& list) {
  std::string items;
  for (std::size_t i = 0; i < list.items().size(); ++i) {
    // Empty items are left out of the names listed in the error message.
    if (list.items()[i].empty()) continue;
    if (!items.empty()) items += ", ";
    items += Quoted(list.items()[i]);
  }
  return items;
}

std::string SetList(ui::ComboBox& list, std::string_view value) {
  const int index = ItemIndex(list, value);
  if (index < 0) {
    return "unknown item " + Quoted(value) + " for " + list.name() + " (items: " + ItemList(list) + ")";
  }
  list.user_select(index);
  // The page's handler may reject or redirect the selection, so the selection is read back.
  if (list.selected() != index) return list.name() + " refused the item " + Quoted(value);
  return {};
}

std::string SetEdit(ui::Edit& edit, std::string_view value) {
  // Focus in, edit, focus out, as an operator would, so the page can reformat or reject the text;
  // the text left afterwards is compared, and a secret one is masked in the message.
  edit.user_focus_in();
  edit.user_edit(std::string(value));
  edit.user_focus_out();
  if (edit.text() != value) {
    return edit.name() + " refused the value " + Quoted(edit.password_char() != 0 ? "***" : value) +
           " (it holds " + Quoted(edit.password_char() != 0 ? Asterisks(edit.text()) : edit.text()) + ")";
  }
  return {};
}

// An edit's text, a list's selected index, a check box's state.
std::string ValueOf(const ui::Control& control) {
  if (const auto* list = dynamic_cast<const ui::ComboBox*>(&control)) return std::to_string(list->selected());
  if (const auto* box = dynamic_cast<const ui::CheckBox*>(&control)) return box->checked() ? "1" : "0";
  return control.text();
}

// The reverse of ValueOf, with no operator events; a list's value is its saved index as decimal
// text.
void PutValue(ui::Control& control, const std::string& value) {
  if (auto* list = dynamic_cast<ui::ComboBox*>(&control)) {
    list->set_selected(std::stoi(value));
  } else if (auto* box = dynamic_cast<ui::CheckBox*>(&control)) {
    box->set_checked(value == "1");
  } else {
    control.set_text(value);
  }
}

std::string SetCheck(ui::CheckBox& box, std::string_view value) {
  const auto wanted = Truth(value);
  if (!wanted) return box.name() + " takes 1 or 0, not " + Quoted(value);
  // Toggled only when it differs, then read again because the page may undo the toggle.
  if (box.checked() != *wanted) box.user_toggle();
  if (box.checked() != *wanted) return box.name() + " refused the value " + Quoted(value);
  return {};
}

}  // namespace

std::vector<PageField> PageFields(wifi::ModulePage& page) {
  std::vector<PageField> fields;
  for (ui::Control* control : LaidOut(page)) {
    // Hidden fields are left out; a control of any other type keeps editable false.
    if (!control->visible()) continue;
    PageField field;
    field.name = control->name();
    field.control = control;
    if (auto* edit = dynamic_cast<ui::Edit*>(control)) {
      field.text = edit->text();
      field.secret = edit->password_char() != 0;
      field.shown = field.secret ? Asterisks(field.text) : field.text;
      field.editable = edit->enabled();
    } else if (auto* list = dynamic_cast<ui::ComboBox*>(control)) {
      field.text = field.shown = list->selected_text();
      field.editable = list->enabled();
    } else if (auto* box = dynamic_cast<ui::CheckBox*>(control)) {
      field.text = field.shown = box->checked() ? "1" : "0";
      field.editable = box->enabled();
    } else {
      field.text = field.shown = control->text();
    }
    fields.push_back(std::move(field));
  }
  return fields;
}

std::string SetField(wifi::ModulePage& page, std::string_view family, std::string_view name,
                     std::string_view value) {
  for (ui::Control* control : LaidOut(page)) {
    if (control->name() != name) continue;
    // Only the first control with the name is tried; if it is hidden or disabled it is refused,
    // not searched past.
    if (!control->visible() || !control->enabled()) {
      return std::string(name) + " cannot be changed now (the page has it locked)";
    }
    if (auto* edit = dynamic_cast<ui::Edit*>(control)) return SetEdit(*edit, value);
    if (auto* list = dynamic_cast<ui::ComboBox*>(control)) return SetList(*list, value);
    if (auto* box = dynamic_cast<ui::CheckBox*>(control)) return SetCheck(*box, value);
    return std::string(name) + " is shown only, it cannot be set";
  }
  return "unknown control " + std::string(name) + " on the " + std::string(family) + " page";
}

std::vector<std::string> RedFields(wifi::ModulePage& page) {
  std::vector<std::string> red;
  for (ui::Control* control : LaidOut(page)) {
    // Every laid-out control counts, hidden ones too.
    if (control->colour() == ui::colour::Red) red.push_back(control->name());
  }
  return red;
}

// Saves every laid-out control, including hidden and disabled ones.
FieldsSnapshot::FieldsSnapshot(wifi::ModulePage& page) {
  for (ui::Control* control : LaidOut(page)) saved_.push_back({control, ValueOf(*control), control->colour()});
}

bool FieldsSnapshot::ValueKept(std::string_view name) const {
  for (const Saved& field : saved_) {
    // Compares in ValueOf's encoding; a name not in the snapshot answers false.
    if (field.control->name() == name) return ValueOf(*field.control) == field.value;
  }
  return false;
}

void FieldsSnapshot::Restore() const {
  for (const Saved& field : saved_) {
    PutValue(*field.control, field.value);
    field.control->set_colour(field.colour);
  }
}

}  // namespace cli

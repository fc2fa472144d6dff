/*
 * Implements the model controls. Every property setter goes through assign, which stores a value
 * and returns true only when it differs, so the changed signal fires only on a real change.
 * Operator actions such as click, user_edit, user_select and user_toggle update the model and then
 * run the matching handler through raise. raise catches any exception and passes its text to the
 * reporter installed with set_exception_reporter.
 */
#include "ui/Controls.h"

#include <exception>
#include <mutex>
#include <utility>

namespace ui {

namespace {
// Guards reporter between set_exception_reporter and report_exception.
std::mutex reporter_mutex;
ExceptionReporter reporter;
}  // namespace

void set_exception_reporter(ExceptionReporter r) {
  std::scoped_lock lock(reporter_mutex);
  reporter = std::move(r);
}

void report_exception(const std::string& what) {
  ExceptionReporter r;
  {
    std::scoped_lock lock(reporter_mutex);
    // Copied under the lock and called after the lock is released, so a reporter that itself calls
    // set_exception_reporter does not wait on the mutex.
    r = reporter;
  }
  if (r) r(what);
}

void raise(const Handler& handler) {
  if (!handler) return;
  try {
    handler();
  } catch (const std::exception& e) {
    report_exception(e.what());
  } catch (...) {
    report_exception("unknown exception");
  }
}

namespace {
template <typename T>
bool assign(T& field, T value) {
  if (field == value) return false;
  field = std::move(value);
  return true;
}
}  // namespace

Control::Control(std::string name, std::string text, std::string hint)
    : name_(std::move(name)), text_(std::move(text)), hint_(std::move(hint)) {}

void Control::set_text(std::string text) {
  if (assign(text_, std::move(text))) notify();
}
void Control::set_colour(Colour colour) {
  if (assign(colour_, colour)) notify();
}
void Control::set_enabled(bool enabled) {
  if (assign(enabled_, enabled)) notify();
}
void Control::set_visible(bool visible) {
  if (assign(visible_, visible)) notify();
}
void Control::set_hint(std::string hint) {
  if (assign(hint_, std::move(hint))) notify();
}
void Control::set_bold(bool bold) {
  if (assign(bold_, bold)) notify();
}

void Group::set_busy_cursor(bool busy) {
  if (assign(busy_cursor_, busy)) notify();
}

void Button::click() {
  // A disabled button ignores the click, and on_click is not raised.
  if (enabled()) raise(on_click);
}

void Edit::set_password_char(char32_t c) {
  if (assign(password_char_, c)) notify();
}

void Edit::user_edit(std::string text) {
  // on_change is raised even when the text was unchanged and no changed signal fired.
  set_text(std::move(text));
  raise(on_change);
}

void Edit::user_focus_in() { raise(on_enter); }
void Edit::user_focus_out() { raise(on_exit); }

void Edit::user_key(char32_t key) {
  // Each handler is checked first because the wrapping lambda is never empty, so raise's own check
  // would not skip a missing handler. Press and release are raised separately, so an exception in
  // the first still lets the second run.
  if (on_key_press) raise([&] { on_key_press(key); });
  if (on_key_up) raise([&] { on_key_up(key); });
}

void ComboBox::set_items(std::vector<std::string> items) {
  // Always notifies, even for an identical list, and drops the selection.
  items_ = std::move(items);
  selected_ = -1;
  notify();
}

void ComboBox::add_item(std::string item) {
  items_.push_back(std::move(item));
  notify();
}

void ComboBox::clear_items() {
  // Already empty with nothing selected: no notification.
  if (items_.empty() && selected_ == -1) return;
  items_.clear();
  selected_ = -1;
  notify();
}

void ComboBox::set_selected(int index) {
  // Any index outside the items, for example 5 with three items, selects nothing (-1).
  if (index < 0 || index >= static_cast<int>(items_.size())) index = -1;
  if (assign(selected_, index)) notify();
}

std::string ComboBox::selected_text() const {
  return selected_ < 0 ? std::string() : items_[static_cast<std::size_t>(selected_)];
}

int ComboBox::index_of(const std::string& item) const {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i] == item) return static_cast<int>(i);
  }
  return -1;
}

void ComboBox::user_select(int index) {
  set_selected(index);
  raise(on_change);
}

void CheckBox::set_checked(bool checked) {
  // on_click follows only a real change, so setting the current state raises nothing.
  if (!assign(checked_, checked)) return;
  notify();
  raise(on_click);
}

void CheckBox::user_toggle() { set_checked(!checked_); }

TabSet::TabSet(std::string name, std::vector<std::string> pages, std::string hint)
    : Control(std::move(name), {}, std::move(hint)), pages_(std::move(pages)) {}

void TabSet::set_page_name(std::size_t index, std::string name) {
  // at throws std::out_of_range for an index past the last page.
  if (assign(pages_.at(index), std::move(name))) notify();
}

int TabSet::page_index(const std::string& name) const {
  for (std::size_t i = 0; i < pages_.size(); ++i) {
    if (pages_[i] == name) return static_cast<int>(i);
  }
  return -1;
}

void TabSet::select(int index) {
  // An out-of-range index is ignored and leaves the active page unchanged.
  if (index < 0 || index >= static_cast<int>(pages_.size())) return;
  if (assign(active_, index)) notify();
}

bool TabSet::select(const std::string& page_name) {
  const int index = page_index(page_name);
  if (index < 0) return false;
  select(index);
  return true;
}

void TabSet::set_show_hints(bool show) {
  if (assign(show_hints_, show)) notify();
}

void TabSet::user_select(int index) {
  // Choosing the active page again raises no on_change.
  if (index < 0 || index >= static_cast<int>(pages_.size()) || index == active_) return;
  select(index);
  raise(on_change);
}

void TextLog::set_limit(std::size_t limit) {
  // A lower limit trims at once, not at the next append.
  limit_ = limit;
  trim();
}

void TextLog::trim() {
  // A limit of 0 keeps everything. Otherwise the oldest entries go first: with a limit of 3, five
  // appends keep the last three and dropped is 2.
  while (limit_ != 0 && entries_.size() > limit_) {
    entries_.pop_front();
    ++dropped_;
  }
}

void TextLog::append(std::string text, Colour colour) {
  entries_.push_back({std::move(text), colour});
  trim();
  appended.emit();
}

void TextLog::replace_last(std::string text, Colour colour) {
  // With no entries this appends, so appended fires instead of replaced.
  if (entries_.empty()) return append(std::move(text), colour);
  entries_.back() = {std::move(text), colour};
  replaced.emit();
}

void TextLog::clear() {
  entries_.clear();
  // dropped counts from 0 again.
  dropped_ = 0;
  cleared.emit();
}

void Memo::set_lines(std::vector<std::string> lines) {
  lines_ = std::move(lines);
  notify();
}

void Memo::add_line(std::string line) {
  lines_.push_back(std::move(line));
  notify();
}

void Memo::clear() {
  // Nothing to clear: no notification.
  if (lines_.empty()) return;
  lines_.clear();
  notify();
}

}  // namespace ui

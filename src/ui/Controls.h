#pragma once

// Toolkit-neutral model controls. The program's logic sets and reads these; the Qt layer
// binds each one to a widget (gui/Binders). One handler per event, as the operator's
// toolkit has it; a handler is raised through ui::raise so an exception in it never
// leaves the event loop.

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "ui/Colour.h"
#include "ui/Signal.h"

namespace ui {

using Handler = std::function<void()>;

// Runs an event handler; an exception it throws is reported, not propagated.
void raise(const Handler& handler);

// Where ui::raise and the hosts report an exception that escaped a handler.
using ExceptionReporter = std::function<void(const std::string& what)>;
void set_exception_reporter(ExceptionReporter reporter);
void report_exception(const std::string& what);

class Control {
 public:
  explicit Control(std::string name, std::string text = {}, std::string hint = {});
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const std::string& name() const { return name_; }

  // The caption of a label, button, check box or group; the content of an edit field.
  const std::string& text() const { return text_; }
  void set_text(std::string text);

  Colour colour() const { return colour_; }
  void set_colour(Colour colour);

  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled);

  bool visible() const { return visible_; }
  void set_visible(bool visible);

  const std::string& hint() const { return hint_; }
  void set_hint(std::string hint);

  bool bold() const { return bold_; }
  void set_bold(bool bold);

  // Moves the keyboard focus to this control (a no-op without a toolkit).
  void request_focus() { focus_requested.emit(); }

  // Raised after any property changed; binders refresh their widget from it.
  Signal<> changed;
  Signal<> focus_requested;

 protected:
  void notify() { changed.emit(); }

 private:
  std::string name_;
  std::string text_;
  std::string hint_;
  Colour colour_ = colour::Default;
  bool enabled_ = true;
  bool visible_ = true;
  bool bold_ = false;
};

class Label : public Control {
 public:
  using Control::Control;
};

// A group box: a caption over other controls, with the cursor shown over it.
class Group : public Control {
 public:
  using Control::Control;
  bool busy_cursor() const { return busy_cursor_; }
  void set_busy_cursor(bool busy);

 private:
  bool busy_cursor_ = false;
};

class Button : public Control {
 public:
  using Control::Control;
  Handler on_click;
  // The operator's click: raises on_click when the button is enabled.
  void click();
};

// A popup-menu entry behaves as a button.
using MenuItem = Button;

class Edit : public Control {
 public:
  using Control::Control;

  // 0: shown as typed; otherwise every character is shown as this one.
  char32_t password_char() const { return password_char_; }
  void set_password_char(char32_t c);

  Handler on_change;                         // the operator changed the text
  Handler on_enter;                          // the field received the focus
  Handler on_exit;                           // the field lost the focus
  std::function<void(char32_t key)> on_key_press;
  std::function<void(char32_t key)> on_key_up;

  // What the operator does; tests and the Qt binder call these.
  void user_edit(std::string text);
  void user_focus_in();
  void user_focus_out();
  void user_key(char32_t key);  // press and release of one key

 private:
  char32_t password_char_ = 0;
};

class ComboBox : public Control {
 public:
  using Control::Control;

  const std::vector<std::string>& items() const { return items_; }
  void set_items(std::vector<std::string> items);  // keeps no selection
  void add_item(std::string item);
  void clear_items();

  // -1: nothing selected.
  int selected() const { return selected_; }
  // Selection by the program: raises no event. Out-of-range selects nothing.
  void set_selected(int index);
  // The selected item's text, or empty.
  std::string selected_text() const;
  int index_of(const std::string& item) const;

  Handler on_change;  // the operator chose an item
  void user_select(int index);

 private:
  std::vector<std::string> items_;
  int selected_ = -1;
};

class CheckBox : public Control {
 public:
  using Control::Control;

  bool checked() const { return checked_; }
  // As the operator's toolkit does, a change made by the program raises on_click too.
  void set_checked(bool checked);

  Handler on_click;
  void user_toggle();

 private:
  bool checked_ = false;
};

class TabSet : public Control {
 public:
  TabSet(std::string name, std::vector<std::string> pages, std::string hint = {});

  std::size_t page_count() const { return pages_.size(); }
  const std::string& page_name(std::size_t index) const { return pages_.at(index); }
  void set_page_name(std::size_t index, std::string name);
  int page_index(const std::string& name) const;

  int active() const { return active_; }
  const std::string& active_name() const { return pages_.at(static_cast<std::size_t>(active_)); }
  // Selection by the program: raises no event.
  void select(int index);
  bool select(const std::string& page_name);

  bool show_hints() const { return show_hints_; }
  void set_show_hints(bool show);

  Handler on_change;  // the operator switched to another page
  void user_select(int index);

  // Entries of the popup menu, in order; an entry captioned "-" is a separator.
  std::vector<MenuItem*> popup_menu;

 private:
  std::vector<std::string> pages_;
  int active_ = 0;
  bool show_hints_ = false;
};

// Coloured lines, one per entry; with a limit, only the last `limit` entries are kept.
class TextLog : public Control {
 public:
  struct Entry {
    std::string text;
    Colour colour;
  };
  using Control::Control;

  const std::deque<Entry>& entries() const { return entries_; }
  // How many entries were ever appended before entries().front(), since the last clear.
  std::size_t dropped() const { return dropped_; }
  std::size_t limit() const { return limit_; }
  void set_limit(std::size_t limit);  // 0: none

  void append(std::string text, Colour colour);
  // The last line grew or changed (a reply still arriving).
  void replace_last(std::string text, Colour colour);
  void clear();

  Signal<> appended;  // entries were added at the end
  Signal<> replaced;  // the last entry changed
  Signal<> cleared;

 private:
  void trim();
  std::deque<Entry> entries_;
  std::size_t dropped_ = 0;
  std::size_t limit_ = 0;
};

// Plain multi-line text.
class Memo : public Control {
 public:
  using Control::Control;

  const std::vector<std::string>& lines() const { return lines_; }
  void set_lines(std::vector<std::string> lines);
  void add_line(std::string line);
  void clear();

 private:
  std::vector<std::string> lines_;
};

}  // namespace ui

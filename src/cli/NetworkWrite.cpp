/*
 * Turns a network description into the values of one module family's page controls and sets them
 * on that page. PlanNetwork walks the family map's rows in order, translating each applicable
 * key's value into a control's text, and collects the keys the family cannot hold. ApplyNetwork
 * sets the planned controls, then lets RefusedByPage judge them. When partial writes are allowed,
 * each refused key is dropped, the page is restored from the snapshot taken before, and the whole
 * set is tried again without it. ApplyNetworkToPage finds the map for the family and runs both
 * steps.
 */
#include "cli/NetworkWrite.h"

#include <algorithm>
#include <utility>

#include "cli/PageCheck.h"
#include "profile/PageFields.h"

namespace cli {

namespace {

using network::Row;
using network::Translation;
using network::When;

// A row whose `when` matches no case applies to nothing.
bool Applies(const Row& row, const NetworkFile& network) {
  switch (row.when) {
    case When::Always: return true;
    case When::ModeHasStation: return network.ModeHasStation();
    case When::ModeHasAccessPoint: return network.ModeHasAccessPoint();
  }
  return false;
}

// Null when no field has the name or its control is not a ComboBox.
ui::ComboBox* ListNamed(wifi::ModulePage& page, std::string_view name) {
  for (const PageField& field : PageFields(page)) {
    if (field.name == name) return dynamic_cast<ui::ComboBox*>(field.control);
  }
  return nullptr;
}

// The control's value for the row, or the reason it cannot be held.
struct Translated {
  std::optional<std::string> value;  // none for Implied
  std::string refusal;
};

// Text passes the value through. Item maps the file's value to the list item paired with it.
// Implied only checks that the value is one of the row's values and sets nothing. Channel looks up
// the list's own item.
Translated Translate(const Row& row, const NetworkValue& given, const std::string& family,
                     wifi::ModulePage& page) {
  const std::string page_name = "the " + family + " page";
  switch (row.translation) {
    case Translation::Text: return {given.value, {}};
    case Translation::Item:
    case Translation::Implied:
      for (const network::ValueItem& pair : row.items) {
        if (pair.value == given.value) {
          // An Implied row gives no value but also no refusal, so PlanNetwork adds no setting for
          // it.
          if (row.translation == Translation::Implied) return {std::nullopt, {}};
          return {std::string(pair.item), {}};
        }
      }
      return {std::nullopt, page_name + " has no \"" + given.value + "\" for it"};
    case Translation::Channel: {
      const ui::ComboBox* list = ListNamed(page, row.control);
      // For given value "6" the prefix is "№6:", so an item beginning "№60:" does not match.
      const std::string prefix = "№" + given.value + ":";
      if (list != nullptr) {
        for (const std::string& item : list->items()) {
          if (item.starts_with(prefix)) return {item, {}};
        }
      }
      return {std::nullopt, page_name + " does not offer channel " + given.value + " (" +
                                std::string(row.control) + ")"};
    }
  }
  return {std::nullopt, "not translated"};
}

// Two keys give "a: x; b: y".
std::string Joined(const std::vector<LeftOut>& keys) {
  std::string text;
  for (const LeftOut& left : keys) text += (text.empty() ? "" : "; ") + left.key + ": " + left.reason;
  return text;
}

// Removes every setting of the key, since one key can feed several rows' controls.
void DropKey(std::vector<NetworkSetting>& settings, const std::string& key) {
  std::erase_if(settings, [&](const NetworkSetting& s) { return s.key == key; });
}

}  // namespace

NetworkPlan PlanNetwork(const NetworkFile& network, const network::Map& map, wifi::ModulePage& page) {
  const std::string family(map.family);
  NetworkPlan plan;
  const std::vector<NetworkValue> values = NetworkValues(network);
  for (const Row& row : map.rows) {
    const auto given = std::find_if(values.begin(), values.end(), [&](const NetworkValue& v) { return v.key == row.key; });
    // Keys absent from the file, and rows outside the current mode, are skipped here; the second
    // loop reports them.
    if (given == values.end() || !Applies(row, network)) continue;
    const bool refused_already = std::any_of(plan.not_held.begin(), plan.not_held.end(),
                                             [&](const LeftOut& left) { return left.key == given->key; });
    // A key may have several rows; once one is refused, its later rows are not tried.
    if (refused_already) continue;
    const Translated translated = Translate(row, *given, family, page);
    if (!translated.refusal.empty()) {
      // Settings that earlier rows of the same key already planned are taken back, so a key is
      // held whole or not at all.
      DropKey(plan.settings, given->key);
      plan.not_held.push_back({given->key, translated.refusal});
    } else if (translated.value) {
      plan.settings.push_back({given->key, std::string(row.control), *translated.value, given->secret});
    }
  }
  // Keys no row took.
  for (const NetworkValue& value : values) {
    // A key counts as taken when any row for it applies, even if that row refused it. This keeps a
    // refused key from being reported twice.
    const bool taken = std::any_of(map.rows.begin(), map.rows.end(), [&](const Row& row) {
      return row.key == value.key && Applies(row, network);
    });
    if (taken) continue;
    // A row that exists but belongs to another mode gives the mode reason rather than "no
    // control".
    const bool other_mode = std::any_of(map.rows.begin(), map.rows.end(), [&](const Row& row) { return row.key == value.key; });
    plan.not_held.push_back({value.key, other_mode ? "the " + family + " page cannot hold it with mode \"" + network.mode + "\""
                                                   : "the " + family + " page has no control for it"});
  }
  return plan;
}

NetworkApplied ApplyNetwork(wifi::ModulePage& page, const std::string& family, const NetworkPlan& plan,
                            bool allow_partial) {
  NetworkApplied applied;
  applied.left_out = plan.not_held;
  // Without allow_partial, anything not held ends the call before the page is touched.
  if (!allow_partial && !applied.left_out.empty()) {
    applied.error = "the network cannot be held whole: " + Joined(applied.left_out);
    return applied;
  }
  const FieldsSnapshot before(page);
  std::vector<NetworkSetting> settings = plan.settings;
  // Each key refused takes the page back to where it was and starts again without it, so
  // what is written never holds a value another key's failure left half set. False: the
  // refusal ends the write, a partial one not being allowed.
  const auto refuse = [&](LeftOut refused) {
    if (!allow_partial) {
      applied.error = refused.key + ": " + refused.reason;
      return false;
    }
    DropKey(settings, refused.key);
    applied.left_out.push_back(std::move(refused));
    before.Restore();
    return true;
  };
  // Each pass sets the remaining settings from the start. Every restart first drops one key, so
  // the loop ends after at most as many restarts as there are keys.
  for (bool again = true; again;) {
    again = false;
    applied.controls.clear();
    for (const NetworkSetting& setting : settings) {
      const std::string error = SetField(page, family, setting.control, setting.value);
      if (error.empty()) {
        applied.controls.push_back(setting.control);
        continue;
      }
      // Not every page masks its pass-phrase edits, and a refusal quotes the value.
      if (!refuse({setting.key, setting.secret ? "the page refuses it (" + setting.control + ")" : error})) {
        return applied;
      }
      again = true;
      break;  // the settings have changed under the loop
    }
    // The page's check runs only after a pass where every SetField succeeded.
    if (again) continue;
    if (const auto control = RefusedByPage(page, applied.controls)) {
      const auto setting = std::find_if(settings.begin(), settings.end(),
                                        [&](const NetworkSetting& s) { return s.control == *control; });
      if (!refuse({setting->key, "the page refuses its value (" + *control + ")"})) return applied;
      again = true;
    }
  }
  return applied;
}

NetworkApplied ApplyNetworkToPage(wifi::ModulePage& page, const std::string& family, const NetworkFile& network,
                                  bool allow_partial) {
  const network::Map* map = network::MapFor(family);
  if (map == nullptr) {
    NetworkApplied none;
    none.error = "the " + family + " page takes no network description";
    return none;
  }
  return ApplyNetwork(page, family, PlanNetwork(network, *map, page), allow_partial);
}

}  // namespace cli

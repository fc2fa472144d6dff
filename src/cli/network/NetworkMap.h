#pragma once

// How one module family holds a network description: for each key of the network file,
// the page control that takes it and how its value becomes the control's value. A key a
// family has no row for (or none for the file's mode) cannot be held by that family.

#include <span>
#include <string_view>

namespace cli::network {

enum class Translation {
  Text,     // the value as it stands
  Item,     // the list item paired with the value; a value without one is refused
  Channel,  // the list item of that channel ("№6: 2437 МГц"); a channel not offered is refused
  Implied,  // no control: the family holds it by other values (a value not paired is refused)
};

// When a row applies.
enum class When { Always, ModeHasStation, ModeHasAccessPoint };

struct ValueItem {
  std::string_view value;  // as in the file
  std::string_view item;   // the list's item text (Implied: unused)
};

struct Row {
  std::string_view key;      // "station.ssid"
  std::string_view control;  // empty for Implied
  Translation translation = Translation::Text;
  std::span<const ValueItem> items = {};
  When when = When::Always;
};

struct Map {
  std::string_view family;  // the module page's name
  std::span<const Row> rows;  // in the order the controls are set: the network type first
};

// The map of a module page's family; null for one without.
const Map* MapFor(std::string_view family);

// One per family, each in its own file.
extern const Map kXb24Map;
extern const Map kEsp8266Map;
extern const Map kSpwfMap;
extern const Map kNinaWMap;
extern const Map kBw16Map;

}  // namespace cli::network

/*
 * Finds a family's map by exact name among the five maps; null when none matches.
 */
#include "cli/network/NetworkMap.h"

namespace cli::network {

const Map* MapFor(std::string_view family) {
  for (const Map* map : {&kXb24Map, &kEsp8266Map, &kSpwfMap, &kNinaWMap, &kBw16Map}) {
    if (map->family == family) return map;
  }
  return nullptr;
}

}  // namespace cli::network

/*
 * Hides pass phrases in a dialogue line. For each prefix in the table, every occurrence is found
 * in an upper-cased copy, and the chosen argument after it is overwritten with asterisks in a
 * second copy.
 */
#include "modules/bw16/Bw16Secrets.h"

#include <array>
#include <cstddef>

#include "modules/bw16/Bw16Arguments.h"
#include "modules/bw16/Bw16Text.h"

namespace modules::bw16 {

namespace {

struct SecretPlace {
  std::string_view prefix;  // matched without regard to letter case
  std::size_t argument;     // index of the pass phrase among the arguments
};

constexpr std::array<SecretPlace, 4> kSecretPlaces{{
    {.prefix = "AT+WAP=", .argument = 1},
    {.prefix = "AT+WJAP=", .argument = 1},
    {.prefix = "+WAP:", .argument = 1},
    {.prefix = "+WJAP:", .argument = 2},
}};

}  // namespace

std::string MaskPassPhrases(std::string_view line) {
  std::string masked(line);
  // Prefixes are sought in this copy, which keeps the same positions as `masked`. Asterisks
  // written into `masked` therefore never hide a later match.
  const std::string upper = ToUpperAscii(line);
  for (const SecretPlace& place : kSecretPlaces) {
    for (auto at = upper.find(place.prefix); at != std::string::npos;
         at = upper.find(place.prefix, at + 1)) {
      const auto spans = ArgumentSpans(masked, at + place.prefix.size());
      // A line that ends before the pass phrase leaves that occurrence as it is.
      if (spans.size() <= place.argument) continue;
      const Span span = spans[place.argument];
      for (std::size_t i = span.begin; i < span.end; ++i) masked[i] = '*';
    }
  }
  return masked;
}

}  // namespace modules::bw16

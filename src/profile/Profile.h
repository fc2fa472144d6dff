#pragma once

// Profiles: a page's editable fields in a JSON file, to be applied to another module of
// the same family.
//
//   {"family": "ESP8266", "module": "ESP8266",
//    "fields": {"ESP8266_NetWorkType": "STA+AP", "ESP8266_STA_SSID": "Склад-2", ...}}
//
// "family" is the module page's name; pass phrases are left out unless asked for.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "profile/PageFields.h"
#include "ui/FileSave.h"

namespace cli {

struct Profile {
  std::string family;
  std::string module;
  std::vector<std::pair<std::string, std::string>> fields;  // in the page's order
};

// The editable fields of a page; secret ones only `with_secrets`.
Profile MakeProfile(std::string family, std::string module, const std::vector<PageField>& fields,
                    bool with_secrets);

std::string ProfileText(const Profile& profile);

// Nothing, and a one-line reason, when the text is not a profile.
std::optional<Profile> ParseProfile(const std::string& text, std::string* error);

// Reads and parses a profile file; the reason names the file.
std::optional<Profile> LoadProfile(const std::string& path, std::string* error);

// Sets the profile's fields on the page as the operator would, in order, all or nothing:
// the first one refused puts every field back as it was. Empty on success, else the
// refusal (SetField's reason). The family is checked by the caller.
std::string ApplyProfile(wifi::ModulePage& page, std::string_view family, const Profile& profile);

// Profiles are written whole or not at all (ui/FileSave.h).
using ui::SaveFileAtomically;

}  // namespace cli

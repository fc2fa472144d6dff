/*
 * Turns page fields into profiles and back. MakeProfile picks the fields to keep, ProfileText and
 * ParseProfile convert to and from JSON text, and LoadProfile reads the file first. ApplyProfile
 * sets the fields on a page and undoes every change through a FieldsSnapshot when one is refused.
 */
#include "profile/Profile.h"


#include "profile/Json.h"
#include "ui/FileSave.h"

namespace cli {

Profile MakeProfile(std::string family, std::string module, const std::vector<PageField>& fields,
                    bool with_secrets) {
  Profile profile{std::move(family), std::move(module), {}};
  for (const PageField& field : fields) {
    // Fields that are shown only, locked now, or secret without with_secrets are left out; the
    // clear text is kept, not the asterisks.
    if (!field.editable || (field.secret && !with_secrets)) continue;
    profile.fields.emplace_back(field.name, field.text);
  }
  return profile;
}

std::string ProfileText(const Profile& profile) {
  json::Value root = json::Value::Object();
  root.Add("family", json::Value::String(profile.family));
  root.Add("module", json::Value::String(profile.module));
  json::Value& fields = root.Add("fields", json::Value::Object());
  for (const auto& [name, value] : profile.fields) fields.Add(name, json::Value::String(value));
  return json::Write(root);
}

// error must not be null and is written only when nothing is returned. A root that is not an
// object has no members, so it fails as having no family.
std::optional<Profile> ParseProfile(const std::string& text, std::string* error) {
  json::ParseError parse_error;
  const auto root = json::Parse(text, &parse_error);
  if (!root) {
    *error = "not JSON (line " + std::to_string(parse_error.line) + ": " + parse_error.what + ")";
    return std::nullopt;
  }
  const json::Value* family = root->Find("family");
  const json::Value* fields = root->Find("fields");
  if (family == nullptr || family->kind != json::Value::Kind::String || family->string.empty()) {
    *error = "not a profile: no \"family\"";
    return std::nullopt;
  }
  if (fields == nullptr || fields->kind != json::Value::Kind::Object) {
    *error = "not a profile: no \"fields\" object";
    return std::nullopt;
  }
  Profile profile;
  profile.family = family->string;
  // Optional: missing, or not a string, leaves module empty.
  if (const json::Value* module = root->Find("module"); module && module->kind == json::Value::Kind::String) {
    profile.module = module->string;
  }
  // Names are kept in file order, duplicates included, and are applied in that order.
  for (const auto& [name, value] : fields->object) {
    if (value.kind != json::Value::Kind::String) {
      *error = "not a profile: the value of " + name + " is not a string";
      return std::nullopt;
    }
    profile.fields.emplace_back(name, value.string);
  }
  return profile;
}

std::optional<Profile> LoadProfile(const std::string& path, std::string* error) {
  std::string reason;
  const auto text = ui::ReadWholeFile(path, &reason);
  if (!text) {
    *error = "profile " + path + ": " + reason;
    return std::nullopt;
  }
  auto profile = ParseProfile(*text, &reason);
  if (!profile) *error = "profile " + path + ": " + reason;
  return profile;
}

std::string ApplyProfile(wifi::ModulePage& page, std::string_view family, const Profile& profile) {
  // Taken before any set, so a refusal at the third field also undoes the first two, values and
  // colours, without operator events.
  const FieldsSnapshot before(page);
  for (const auto& [name, value] : profile.fields) {
    std::string refused = SetField(page, family, name, value);
    if (!refused.empty()) {
      before.Restore();
      return refused;
    }
  }
  return {};
}

}  // namespace cli

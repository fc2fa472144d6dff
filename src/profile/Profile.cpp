#include "profile/Profile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "profile/Json.h"

namespace cli {

Profile MakeProfile(std::string family, std::string module, const std::vector<PageField>& fields,
                    bool with_secrets) {
  Profile profile{std::move(family), std::move(module), {}};
  for (const PageField& field : fields) {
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
  if (const json::Value* module = root->Find("module"); module && module->kind == json::Value::Kind::String) {
    profile.module = module->string;
  }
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
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "profile " + path + ": cannot be read (" + std::strerror(errno) + ")";
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::string reason;
  auto profile = ParseProfile(text.str(), &reason);
  if (!profile) *error = "profile " + path + ": " + reason;
  return profile;
}

std::string ApplyProfile(wifi::ModulePage& page, std::string_view family, const Profile& profile) {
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

bool SaveFileAtomically(const std::string& path, const std::string& text, bool private_to_owner,
                        std::string* error) {
  std::string temporary = path + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  auto fail = [&](const char* step) {
    *error = path + ": " + step + " failed (" + std::strerror(errno) + ")";
    return false;
  };
  if (fd < 0) return fail("creating a temporary file");
  bool ok = ::fchmod(fd, private_to_owner ? 0600 : 0644) == 0;
  for (std::size_t done = 0; ok && done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  ok = ok && ::fsync(fd) == 0;
  const int saved_errno = errno;
  ::close(fd);
  if (!ok || ::rename(temporary.c_str(), path.c_str()) != 0) {
    if (ok) {
      fail("renaming");
    } else {
      errno = saved_errno;
      fail("writing");
    }
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace cli

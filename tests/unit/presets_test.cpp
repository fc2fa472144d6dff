/*
 * Tests the presets reader: LoadPresets turns a key = value text file into optional pass phrases.
 * A key that never appears stays unset. A key written with nothing after the equals sign holds an
 * empty string. The tests cover a temporary file, a path that does not exist and the presets file
 * shipped with the sources.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

#include "app/Presets.h"

namespace {

// Creates a unique file with mkstemp, closes its descriptor and refills the file by name. The
// caller removes it afterwards.
std::string WriteFile(const std::string& text) {
  char name[] = "/tmp/zelpo-presets-XXXXXX";
  const int fd = mkstemp(name);
  EXPECT_GE(fd, 0);
  close(fd);
  std::ofstream(name) << text;
  return name;
}

// The key line shows that blanks around key and value and the trailing carriage return are cut
// off, while the blank inside the value stays.
TEST(Presets, ReadsKeysAndLeavesMissingOnesUnknown) {
  const std::string path = WriteFile(
      "# comment\n\n maker_network_pass_phrase =  secret phrase \r\n"
      "bw16_default_pass_phrase=\nunknown_key = x\nno equals sign\n");
  const app::Presets presets = app::LoadPresets(path);
  EXPECT_EQ(presets.MakerNetworkPassPhrase, "secret phrase");
  EXPECT_EQ(presets.Bw16DefaultPassPhrase, "");  // present but empty
  EXPECT_FALSE(presets.Esp8266SoftApPassPhrase.has_value());
  std::remove(path.c_str());
}

TEST(Presets, MissingFileLeavesEverythingUnknown) {
  const app::Presets presets = app::LoadPresets("/nonexistent/dir/presets.cfg");
  EXPECT_FALSE(presets.MakerNetworkPassPhrase);
  EXPECT_FALSE(presets.Esp8266SoftApPassPhrase);
  EXPECT_FALSE(presets.Bw16DefaultPassPhrase);
}

TEST(Presets, TheShippedFileHoldsEveryKey) {
  const app::Presets presets = app::LoadPresets(ZELPO_SOURCE_DIR "/presets/Zelpo_K_WIFI_Presets.cfg");
  EXPECT_TRUE(presets.MakerNetworkPassPhrase && !presets.MakerNetworkPassPhrase->empty());
  EXPECT_TRUE(presets.Esp8266SoftApPassPhrase && !presets.Esp8266SoftApPassPhrase->empty());
  EXPECT_TRUE(presets.Bw16DefaultPassPhrase && !presets.Bw16DefaultPassPhrase->empty());
}

}  // namespace

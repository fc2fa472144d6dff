// The SPWF reply-end rule of the receive path: which sends' reply waits a stream of module
// output ends. Each reply end is used once; a line that is not one never ends a wait.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/WorkerRig.h"

namespace {

struct Chunk {
  std::string bytes;
  bool ends_the_wait;
};

struct StreamCase {
  const char* name;
  // One entry per line sent with its reply awaited: what then comes, chunk by chunk.
  std::vector<std::vector<Chunk>> sends;
};

class SpwfReplyEnd : public ::testing::TestWithParam<StreamCase> {};

TEST_P(SpwfReplyEnd, EndsEachWaitWithItsOwnReply) {
  support::WorkerRig rig;
  rig.engine.ModuleType.store(wifi::kSPWF);
  auto& w = *rig.worker;
  int send = 0;
  for (const auto& chunks : GetParam().sends) {
    ++send;
    w.AwaitingReply.store(1);
    for (const auto& chunk : chunks) {
      w.AppendReceivedBytes(chunk.bytes);
      EXPECT_EQ(w.AwaitingReply.load() == 0, chunk.ends_the_wait)
          << "send " << send << " after " << chunk.bytes;
    }
  }
}

const std::string kWind = "+WIND:33:WiFi Network Lost\r\n";

INSTANTIATE_TEST_SUITE_P(
    Streams, SpwfReplyEnd,
    ::testing::Values(
        StreamCase{"Spwf04OkLines",
                   {{{"AT-S.Var:wifi_mode=1\r\n", false}, {"AT-S.OK\r\n", true}},
                    {{"AT-S.Var:ip_gw=1.1.1.1\r\n", false}, {"AT-S.OK\r\n", true}},
                    {{"AT-S.OK\r\n", true}}}},
        StreamCase{"Spwf01OkLines",
                   {{{"#  wifi_mode = 1\r\n", false}, {"\r\n", false}, {"OK\r\n", true}},
                    {{"#  ip_gw = 1.1.1.1\r\n\r\nOK\r\n", true}},
                    {{"\r\nOK", false}, {"\r\n", true}}}},
        // An indication after a used "AT-S.OK" does not find that reply's "OK" again.
        StreamCase{"IndicationsBetweenReplies",
                   {{{"AT-S.OK\r\n", true}},
                    {{kWind, false}, {"AT-S.Var:x=1\r\n", false}, {kWind, false},
                     {"AT-S.OK\r\n", true}},
                    {{kWind, false}, {"\r\nOK\r\n", true}},
                    {{kWind, false}, {kWind, false}}}},
        // "AT-S.ERROR" ends a wait; the SPWF01's "ERROR:" line does not, and the wait
        // goes on to the next reply end.
        StreamCase{"ErrorLines",
                   {{{"AT-S.ERROR:17:Radio already on\r\n", true}},
                    {{"AT-S.OK\r\n", true}},
                    {{"\r\nERROR: Invalid argument\r\n", false}, {kWind, false},
                     {"\r\nOK\r\n", true}}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

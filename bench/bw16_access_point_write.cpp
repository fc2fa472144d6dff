// How long a full BW16 access-point write really takes at the shipped speed (time scale
// 1), against the operation's budget of 15 s from the hand-over: the program reads a
// simulated BW16 on a pseudo-terminal (so that "Записать" is offered), then writes an
// access point. A watcher thread stamps, to the millisecond, the hand-over, the start of
// the write dialogue, the verdict and the end of the budget. Run by hand; it takes about
// half a minute.

#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "app/MainForm.h"
#include "app/Settings.h"
#include "modules/bw16/Bw16Page.h"
#include "sim/TerminalSimulator.h"
#include "sim/modules/Bw16Module.h"
#include "ui/HeadlessHost.h"
#include "ui/Timing.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kPort = 153;
constexpr double kBudgetSeconds = 15.0;

// Moments of one operation, seen from outside the program's threads.
struct Stamps {
  Clock::time_point admitted, dialogue, judged, finished;
};

Stamps Watch(wifi::EngineState& engine, const std::atomic<bool>& running) {
  Stamps stamps;
  bool admitted = false, dialogue = false, judged = false;
  while (running.load()) {
    const auto now = Clock::now();
    if (!admitted && engine.ProgressTicks.load() != 0) admitted = true, stamps.admitted = now;
    if (admitted && !dialogue && engine.WorkerState.load() >= 21)
      dialogue = true, stamps.dialogue = now;
    if (dialogue && !judged && engine.WorkerState.load() == 25) judged = true, stamps.judged = now;
    if (admitted && engine.CurrentOperation.load() == 0) {
      stamps.finished = now;
      break;
    }
    std::this_thread::sleep_for(1ms);
  }
  return stamps;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

int main() {
  std::string runtime = (std::filesystem::temp_directory_path() / "zelpo-bench-XXXXXX").string();
  ::setenv("XDG_RUNTIME_DIR", ::mkdtemp(runtime.data()), 1);
  ui::timing::set_speedup(1);

  sim::TerminalConfig config;
  config.com_number = kPort;
  config.description.reset();
  config.direct = true;
  auto module = std::make_unique<sim::Bw16Module>();
  sim::Bw16Module& bw16 = *module;
  sim::TerminalSimulator terminal(config, std::move(module));

  ui::HeadlessHost host;
  app::TProgramSettings settings;
  settings.ComPortNumber = kPort;
  settings.ComPortBaudRate = 115200;
  settings.USBPortsAutoDetection = 0;
  settings.USBPortsOnly = 0;
  settings.WIFI_ModuleDirectHandling = 1;
  app::Presets presets;
  presets.Bw16DefaultPassPhrase = "default-pass";
  app::MainForm form(host, settings, serial::MakeSystemPortSource(), presets);
  form.FormShow();
  auto& c = form.controls;
  auto run = [&](ui::Button& button) {
    button.click();
    return host.run_until([&] { return form.engine.CurrentOperation.load() == 0; }, 60s);
  };

  if (!run(c.ReadButton) || c.WriteButton.enabled() == false) {
    std::fprintf(stderr, "the read before the write failed: %s\n", c.WiFiMessage.text().c_str());
    return 1;
  }
  auto* page = dynamic_cast<modules::bw16::Bw16Page*>(form.drivers.Page(wifi::kBW16));
  page->controls.Ai_Thinker_BW16_NetWorkType.user_select(3);
  page->controls.Ai_Thinker_BW16_AP_SSID.user_edit("Hall");
  page->controls.Ai_Thinker_BW16_AP_SecurityKey.user_edit("hall-pass");
  page->controls.Ai_Thinker_BW16_AP_FreqChannel.user_select(1);

  std::atomic<bool> running{true};
  Stamps stamps;
  std::thread watcher([&] { stamps = Watch(form.engine, running); });
  const bool done = run(c.WriteButton);
  std::this_thread::sleep_for(50ms);  // the watcher sees the end by itself
  running.store(false);
  watcher.join();
  if (!done) return 1;

  const double dialogue_start = Seconds(stamps.dialogue - stamps.admitted);
  const double verdict = Seconds(stamps.judged - stamps.admitted);
  const double budget = Seconds(stamps.finished - stamps.admitted);
  std::printf("BW16 access-point write at time scale 1 (%zu lines reached the module)\n",
              bw16.lines().size());
  std::printf("  result shown:           %s\n", c.WiFiMessage.text().c_str());
  std::printf("  detection:              %6.3f s\n", dialogue_start);
  std::printf("  write dialogue:         %6.3f s (nominal pauses 14.050 s)\n",
              verdict - dialogue_start);
  std::printf("  hand-over to verdict:   %6.3f s\n", verdict);
  std::printf("  hand-over to budget end:%6.3f s (nominal %.1f s)\n", budget, kBudgetSeconds);
  std::printf("  margin against %.0f s:   %6.3f s\n", kBudgetSeconds, kBudgetSeconds - verdict);
  std::filesystem::remove_all(runtime);
  return 0;
}

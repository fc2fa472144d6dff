// The configurator's window program. It takes nothing on its command line.

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

#include "app/MainForm.h"
#include "app/Settings.h"
#include "app/Version.h"
#include "gui/ExitSignals.h"
#include "gui/MainWindow.h"
#include "gui/QtHost.h"
#include "serial/DeviceWatcher.h"

namespace {

// What the settings file needs from the window once it is gone.
struct ExitState {
  std::int32_t ActiveComNumber;
  std::int32_t StartupBaudRate;
};

// With ZELPO_REPORT_READY in the environment, the line "ready" on standard output at the
// window's first paint: how a benchmark times the start from outside.
class ReadyReport : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      watched->removeEventFilter(this);
      std::puts("ready");
      std::fflush(stdout);
    }
    return false;
  }
};

ExitState RunWindow(gui::QtHost& host) {
  auto form = std::make_unique<app::MainForm>(host, app::ProgramSettings);
  auto window = std::make_unique<gui::MainWindow>(*form);
  // Devices plugged in or out reach the model through the host; the watcher goes first.
  auto device_watcher = std::make_unique<serial::DeviceWatcher>(host);
  const gui::ExitSignals exit_signals([&host] { host.quit(); });
  ReadyReport ready_report;
  if (std::getenv("ZELPO_REPORT_READY") != nullptr) window->installEventFilter(&ready_report);
  window->show();
  host.exec();
  const ExitState state{form->ports.ActiveComNumber, form->window.StartupBaudRate};
  device_watcher.reset();
  // The window before its model: its binders hold references to the model's controls.
  window.reset();
  form.reset();
  return state;
}

}  // namespace

int main(int argc, char* argv[]) {
  // Before any thread exists, so that every thread leaves the signals to the loop.
  gui::ExitSignals::block();
  app::LoadSettings();

  ExitState state{app::ProgramSettings.ComPortNumber, app::ProgramSettings.ComPortBaudRate};
  int status = 0;
  {
    QApplication application(argc, argv);
    // The caption keeps its own fixed text; the full version is the application's property.
    QCoreApplication::setApplicationVersion(QString::fromLatin1(app::kProgramVersion));
    gui::QtHost host;
    try {
      state = RunWindow(host);
    } catch (const std::exception& e) {
      // Escaped the start-up or the loop itself: shown as any other, then the end.
      QMessageBox::critical(nullptr, QCoreApplication::applicationName(),
                            QString::fromStdString(e.what()));
      status = 1;
    }
  }
  app::SaveSettingsAtExit(state.ActiveComNumber, state.StartupBaudRate);
  return status;
}

/*
 * Drives a running Wi-Fi operation from the main timer. TickOperation does nothing while
 * ProgressTicks is zero. Otherwise it checks for a lost port, counts the budget down, wakes the
 * worker and updates the seconds counter. It then either moves the worker out of its timed waits
 * or, at zero, finishes. Stage texts are built from the worker's state and flags and redrawn only
 * when the worker flags a stage change. FinishOperation dispatches on CurrentOperation to the
 * per-operation finishers, gives back the controls, clears the operation and restarts the terminal
 * poll.
 */
#include "app/OperationFlow.h"

#include <string>

#include "app/MainForm.h"
#include "app/Settings.h"
#include "ui/Host.h"
#include "wifi/ModuleTypes.h"
#include "wifi/Detection.h"
#include "wifi/WiFiThread.h"
#include "wifi/WorkerStates.h"

namespace app {

namespace {

// Any code other than the three operations, kNoOperation included, falls to the default text.
const char* OperationText(int operation) {
  switch (operation) {
    case wifi::kRead: return "  Чтение параметров Wi-Fi";
    case wifi::kWrite: return "  Запись параметров Wi-Fi";
    case wifi::kReset: return "  Сброс параметров Wi-Fi";
    default: return "  Неизвестная операция с Wi-Fi";
  }
}

}  // namespace

void OperationFlow::TickOperation() {
  auto& engine = form_.engine;
  // PollControl calls this on every timer tick; a zero budget means no operation is counting.
  if (engine.ProgressTicks.load() == 0) return;
  // The lost-port path returns before the budget is touched; CutShortForLostPort sets it to zero,
  // so later ticks stop at the first check.
  if (PortLostMidOperation()) {
    if (const auto cut = CutShortForLostPort()) form_.ports.ShowPortLost(*cut);
    form_.host().beep();
    return;
  }
  // The worker may add its run budget meanwhile: count down atomically.
  const int left = engine.ProgressTicks.fetch_sub(1) - 1;
  engine.wakeup.notify();
  // ShowSeconds reads the budget after the decrement made above.
  ShowSeconds();
  if (left != 0) {
    AdvanceStageWait();
  } else {
    FinishOperation();
  }
}

void OperationFlow::ShowSeconds() {
  const int ticks = form_.engine.ProgressTicks.load();
  // Only every tenth tick redraws: with a budget of 100, the tick leaving 90 shows "9", and the
  // one leaving 0 shows "0" just before FinishOperation blanks it.
  if (ticks % 10 != 0) return;
  const std::string seconds = std::to_string(ticks / 10);
  form_.controls.SecundCounter.set_text(form_.worker().ModuleFound ? "AT: " + seconds : seconds);
}

void OperationFlow::AdvanceStageWait() {
  auto& engine = form_.engine;
  auto& worker = form_.worker();
  // WaitTicks drops by one per tick and stays at zero once there, never going negative.
  if (engine.WaitTicks.load() != 0) engine.WaitTicks.fetch_sub(1);
  const int state = engine.WorkerState.load();
  // NextAfterWait names the state that follows a timed wait, or a negative value for any other
  // state. The move happens only once WaitTicks is zero, with StageEntered cleared before the
  // state changes.
  if (const int next = wifi::NextAfterWait(state); next >= 0) {
    ShowStageText();
    if (engine.WaitTicks.load() == 0) {
      worker.StageEntered = 0;
      engine.SetWorkerState(next);
    }
    return;
  }
  switch (state) {
    case wifi::kEscape:
    case wifi::kEscapeTest:
    case wifi::kRunRead:
    case wifi::kRunWrite:
    case wifi::kRunReset:
      ShowStageText();
      break;
    case wifi::kCollecting:
      ShowStageText();
      // Collecting uses WaitTicks as its timeout: when it runs out, the window itself moves the
      // worker to kJudging.
      if (engine.WaitTicks.load() == 0) engine.SetWorkerState(wifi::kJudging);
      break;
    case wifi::kJudging:
      // A run hook still waits for a reply that will not come: end its wait, and give a
      // module stuck in a long command a restart.
      if (worker.StuckWaitingForReply()) {
        worker.AbortReplyWait();
        form_.SendRestartSequence();
      }
      break;
    default:
      break;
  }
}

bool OperationFlow::OperationFlagsOk(int operation) const {
  auto& w = form_.worker();
  switch (operation) {
    // An operation counts as sent only when both its started flag and its send-ok flag are set.
    case wifi::kRead: return w.ReadStarted && w.ReadSendOk;
    case wifi::kWrite: return w.WriteStarted && w.WriteSendOk;
    case wifi::kReset: return w.ResetStarted && w.ResetSendOk;
    default: return false;
  }
}

OperationFlow::Stage OperationFlow::StageOf(int state) const {
  auto& w = form_.worker();
  // Detection's own wait states get their text from the detection module; an empty text means the
  // state is not one of them.
  if (const auto probe_stage = wifi::detection::WaitStageText(state); !probe_stage.empty()) {
    return {std::string(probe_stage)};
  }
  switch (state) {
    case wifi::kSilentPauseWait: return {": поиск NINA-W"};
    case wifi::kBeforeEscapeWait: return {": перед реж. AT"};
    case wifi::kEscape:
      // A false ok marks the stage failed, which ShowStageText paints red.
      return w.EscapeSent ? Stage{": запрос реж. AT"} : Stage{": запрос реж. AT - ошибка!!!", false};
    case wifi::kAfterEscapeWait: return {": после реж. AT"};
    case wifi::kEscapeTest:
      return w.ModuleFound ? Stage{": вошли в реж. AT"} : Stage{": ошибка реж. AT!!!", false};
    case wifi::kBusyPause: return {": модуль занят, ждём"};
    case wifi::kRunRead:
    case wifi::kRunWrite:
    case wifi::kRunReset: {
      // The run state maps to its operation by offset. kRunWrite - kRunRead + kRead gives kWrite,
      // which holds only while both sets of constants keep the same order and spacing.
      const bool ok = OperationFlagsOk(state - wifi::kRunRead + wifi::kRead);
      return ok ? Stage{": команда отправлена"} : Stage{": ошибка команды!!!", false};
    }
    case wifi::kCollecting: {
      const int operation = form_.engine.CurrentOperation.load();
      // Outside read..reset the text is empty, and ShowStageText paints it red because the
      // operation is unknown.
      if (operation < wifi::kRead || operation > wifi::kReset) return {""};
      const bool ok = OperationFlagsOk(operation);
      return ok ? Stage{": команда отправлена"} : Stage{": ошибка команды!!!", false};
    }
    default: return {""};
  }
}

void OperationFlow::ShowStageText() {
  auto& w = form_.worker();
  // exchange(0) reads and clears the flag in one step, so each change the worker flags is drawn
  // once.
  if (!w.StageChanged.exchange(0)) return;
  const int state = form_.engine.WorkerState.load();
  const int operation = form_.engine.CurrentOperation.load();
  const Stage stage = StageOf(state);
  const bool known = operation >= wifi::kRead && operation <= wifi::kReset;
  auto& message = form_.controls.WiFiMessage;
  message.set_text(OperationText(operation) + stage.text);
  // Green needs both a known operation and an ok stage; anything else is red.
  message.set_colour(known && stage.ok ? ui::colour::Lime : ui::colour::Red);
  if (state == wifi::kAfterEscapeWait) {
    form_.controls.SecundCounter.set_colour(w.EscapeSent ? ui::colour::Lime : ui::colour::Red);
  }
}

void OperationFlow::ShowFailure(int status) {
  // The busy notice replaces the status code only when the worker saw a busy module and no module
  // type was set.
  if (form_.worker().ModuleBusy.load() != 0 && form_.engine.ModuleType.load() == wifi::kNoModule) {
    form_.status.ShowModuleBusy();
  } else {
    form_.status.ShowOperationStatus(status);
  }
  form_.pages.LockPage();
  form_.pages.ClearPage();
  // Blanking the pages empties the module label too; when no module answered, that is the
  // one thing the operator needs to see, so it stays.
  if (form_.engine.ModuleType.load() == wifi::kNoModule) {
    const bool busy = form_.worker().ModuleBusy.load() != 0;
    form_.controls.WiFiModuleType.set_text(std::string(busy ? wifi::detection::kBusyText
                                                            : wifi::detection::kNotFoundText));
    form_.controls.WiFiModuleType.set_colour(ui::colour::Red);
  }
}

bool OperationFlow::PortLostMidOperation() const {
  // A judged operation has its result already; the finish shows it whatever the line.
  if (form_.engine.WorkerState.load() == wifi::kFinished) return false;
  // Only an open port can be lost: a port closed or withdrawn by the window itself (a
  // device change, a retry) ends the operation its own way, and so does a device change
  // still due.
  const serial::TComPort* port = form_.ports.port();
  return port != nullptr && !form_.ports.PortUnavailable && !form_.ports.DeviceChangeBusy &&
         !port->GetConnected();
}

std::optional<CutShortOperation> OperationFlow::CutShortForLostPort() {
  auto& engine = form_.engine;
  auto& worker = form_.worker();
  const int operation = engine.CurrentOperation.load();
  // Mirrors TickOperation's and PortLostMidOperation's guards; in those cases nothing is torn
  // down.
  if (engine.ProgressTicks.load() == 0 || engine.WorkerState.load() == wifi::kFinished) {
    return std::nullopt;
  }
  form_.monitor.FlushReceived();
  // FinishOperation does not run on this path, so the budget, success flag and counter are reset
  // here instead.
  engine.SetProgressTicks(0);
  engine.OperationSucceeded.store(0);
  // A dialogue waiting for an answer stops waiting; its further lines go nowhere.
  worker.AbortReplyWait();
  worker.ModuleFound = 0;
  form_.pages.LockPage();
  form_.pages.ClearPage();
  auto& c = form_.controls;
  c.SecundCounter.set_text("");
  c.SecundCounter.set_colour(ui::colour::Default);
  c.SecundCounter.set_visible(false);
  // The operation was read before this store, so the returned record still names it.
  engine.CurrentOperation.store(wifi::kNoOperation);
  // Returns the active port number, the operation that was cut short and the count of the worker's
  // SentLines.
  return CutShortOperation{form_.ports.ActiveComNumber, operation, worker.SentLines().size()};
}

void OperationFlow::FinishRead(bool ok) {
  // Failure status codes are 10, 11 and 12 for read, write and reset; success codes are 7, 8 and
  // 9.
  if (!ok) return ShowFailure(10);
  form_.status.ShowOperationStatus(7);
  form_.pages.ShowPage();
  form_.pages.UnlockPage();
}

void OperationFlow::FinishWrite(bool ok) {
  if (!ok) return ShowFailure(11);
  // Only a write to an XB24 can be refused for its network type.
  const bool refused = form_.engine.ModuleType.load() == wifi::kXB24 && Xb24AccessPointRefused &&
                       Xb24AccessPointRefused();
  form_.status.ShowOperationStatus(refused ? 13 : 8);
  form_.pages.UnlockPage();
}

void OperationFlow::FinishReset(bool ok) {
  if (!ok) return ShowFailure(12);
  form_.status.ShowOperationStatus(9);
}

void OperationFlow::FinishOperation() {
  auto& c = form_.controls;
  form_.monitor.FlushReceived();
  c.SecundCounter.set_text("");
  c.SecundCounter.set_colour(ui::colour::Default);
  c.SecundCounter.set_visible(false);

  const bool ok = form_.engine.OperationSucceeded.load() != 0;
  const int operation = form_.engine.CurrentOperation.load();
  switch (operation) {
    case wifi::kRead: FinishRead(ok); break;
    case wifi::kWrite: FinishWrite(ok); break;
    case wifi::kReset: FinishReset(ok); break;
    default: break;
  }
  // Only the three operations beep; an unknown code finishes silently.
  if (operation >= wifi::kRead && operation <= wifi::kReset) form_.host().beep();
  // Both listeners get the same operation and result; PageProfiles enables its entries only after
  // a successful read or write.
  form_.safe_writes.OperationFinished(operation, ok);
  form_.page_profiles.OperationFinished(operation, ok);

  // Clearing ModuleFound drops the "AT: " prefix from the counter until the worker sets it again.
  form_.worker().ModuleFound = 0;
  c.ReadButton.set_enabled(true);
  // With direct handling, reset comes back while RequestAddress stays locked; without it, polling
  // control comes back instead.
  if (form_.settings().WIFI_ModuleDirectHandling) {
    c.ReSetWiFiButton.set_enabled(true);
  } else {
    c.RequestAddress.set_enabled(true);
  }
  // Write, preset and reset are re-enabled only after a success with pass-through supported, so a
  // failed read leaves writing disabled.
  if (form_.poll.WiFiPassThroughSupported && ok) {
    c.WriteButton.set_enabled(true);
    c.SetZelpo_K_Button.set_enabled(true);
    c.ReSetWiFiButton.set_enabled(true);
  }
  // The operation is cleared before the terminal poll restarts, so the poll cycle sees no
  // operation in progress.
  form_.engine.CurrentOperation.store(wifi::kNoOperation);
  form_.poll_cycle.ResetTerminalReceiver();
  form_.poll_cycle.SendTerminalRequest();
}

}  // namespace app

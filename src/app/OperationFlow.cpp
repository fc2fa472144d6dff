#include "app/OperationFlow.h"

#include "app/MainForm.h"
#include "app/Settings.h"
#include "ui/Host.h"
#include "wifi/ModuleTypes.h"
#include "wifi/WiFiThread.h"

namespace app {

namespace {

// A wait state and the state the timer moves it to when its time is up.
int NextAfterWait(int state) {
  switch (state) {
    case 2: return 3;
    case 5: return 6;
    case 8: return 9;
    case 11: return 12;
    case 14: return 15;
    case 16: return 17;
    case 18: return 19;
    default: return -1;
  }
}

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
  if (engine.ProgressTicks.load() == 0) return;
  // The worker may add its run budget meanwhile: count down atomically.
  const int left = engine.ProgressTicks.fetch_sub(1) - 1;
  engine.wakeup.notify();
  ShowSeconds();
  if (left != 0) {
    AdvanceStageWait();
  } else {
    FinishOperation();
  }
}

void OperationFlow::ShowSeconds() {
  const int ticks = form_.engine.ProgressTicks.load();
  if (ticks % 10 != 0) return;
  const std::string seconds = std::to_string(ticks / 10);
  form_.controls.SecundCounter.set_text(form_.worker().ModuleFound ? "AT: " + seconds : seconds);
}

void OperationFlow::AdvanceStageWait() {
  auto& engine = form_.engine;
  auto& worker = form_.worker();
  if (engine.WaitTicks.load() != 0) engine.WaitTicks.fetch_sub(1);
  const int state = engine.WorkerState.load();
  if (const int next = NextAfterWait(state); next >= 0) {
    ShowStageText();
    if (engine.WaitTicks.load() == 0) {
      worker.StageEntered = 0;
      engine.SetWorkerState(next);
    }
    return;
  }
  switch (state) {
    case 17:
    case 19:
    case 20:
    case 21:
    case 22:
      ShowStageText();
      break;
    case 23:
      ShowStageText();
      if (engine.WaitTicks.load() == 0) engine.SetWorkerState(24);
      break;
    case 24:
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
    case wifi::kRead: return w.ReadStarted && w.ReadSendOk;
    case wifi::kWrite: return w.WriteStarted && w.WriteSendOk;
    case wifi::kReset: return w.ResetStarted && w.ResetSendOk;
    default: return false;
  }
}

OperationFlow::Stage OperationFlow::StageOf(int state) const {
  auto& w = form_.worker();
  switch (state) {
    case 2: return {": поиск ESP8266"};
    case 5: return {": подтверждение ESP8266"};
    case 8: return {": поиск BW16 Ai-Thinker"};
    case 11: return {": поиск SPWF01"};
    case 14: return {": поиск NINA-W"};
    case 16: return {": перед реж. AT"};
    case 17:
      return w.EscapeSent ? Stage{": запрос реж. AT"} : Stage{": запрос реж. AT - ошибка!!!", false};
    case 18: return {": после реж. AT"};
    case 19:
      return w.ModuleFound ? Stage{": вошли в реж. AT"} : Stage{": ошибка реж. AT!!!", false};
    case 20:
    case 21:
    case 22: {
      const bool ok = OperationFlagsOk(state - 19);
      return ok ? Stage{": команда отправлена"} : Stage{": ошибка команды!!!", false};
    }
    case 23: {
      const int operation = form_.engine.CurrentOperation.load();
      if (operation < wifi::kRead || operation > wifi::kReset) return {""};
      const bool ok = OperationFlagsOk(operation);
      return ok ? Stage{": команда отправлена"} : Stage{": ошибка команды!!!", false};
    }
    default: return {""};
  }
}

void OperationFlow::ShowStageText() {
  auto& w = form_.worker();
  if (!w.StageChanged.exchange(0)) return;
  const int state = form_.engine.WorkerState.load();
  const int operation = form_.engine.CurrentOperation.load();
  const Stage stage = StageOf(state);
  const bool known = operation >= wifi::kRead && operation <= wifi::kReset;
  auto& message = form_.controls.WiFiMessage;
  message.set_text(OperationText(operation) + stage.text);
  message.set_colour(known && stage.ok ? ui::colour::Lime : ui::colour::Red);
  if (state == 18) {
    form_.controls.SecundCounter.set_colour(w.EscapeSent ? ui::colour::Lime : ui::colour::Red);
  }
}

void OperationFlow::ShowFailure(int status) {
  form_.status.ShowOperationStatus(status);
  form_.pages.LockPage();
  form_.pages.ClearPage();
  // Blanking the pages empties the module label too; when no module answered, that is the
  // one thing the operator needs to see, so it stays.
  if (form_.engine.ModuleType.load() == wifi::kNoModule) {
    form_.controls.WiFiModuleType.set_text("Не найден");
    form_.controls.WiFiModuleType.set_colour(ui::colour::Red);
  }
}

void OperationFlow::FinishRead(bool ok) {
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
  if (operation >= wifi::kRead && operation <= wifi::kReset) form_.host().beep();
  form_.safe_writes.OperationFinished(operation, ok);
  form_.page_profiles.OperationFinished(operation, ok);

  form_.worker().ModuleFound = 0;
  c.ReadButton.set_enabled(true);
  if (form_.settings().WIFI_ModuleDirectHandling) {
    c.ReSetWiFiButton.set_enabled(true);
  } else {
    c.RequestAddress.set_enabled(true);
  }
  if (form_.poll.WiFiPassThroughSupported && ok) {
    c.WriteButton.set_enabled(true);
    c.SetZelpo_K_Button.set_enabled(true);
    c.ReSetWiFiButton.set_enabled(true);
  }
  form_.engine.CurrentOperation.store(wifi::kNoOperation);
  form_.poll_cycle.ResetTerminalReceiver();
  form_.poll_cycle.SendTerminalRequest();
}

}  // namespace app

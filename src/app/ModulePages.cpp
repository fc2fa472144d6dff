/*
 * Forwards page operations on the Wi-Fi module tab to the driver table, choosing the page by the
 * module type the engine has detected. It keeps the three write-side buttons in step with locking
 * and unlocking. FillExchangeLog gathers one exchange for display: the reply snapshot and the
 * worker's sent text, both masked line by line, read under the reply store's lock.
 */
#include "app/ModulePages.h"

#include <mutex>
#include <string>

#include "app/MainForm.h"
#include "monitor/SecretMasking.h"
#include "ui/Host.h"
#include "wifi/ModuleTypes.h"

namespace app {

namespace {
// An atomic load, so each caller sees the type the worker last stored.
int Detected(MainForm& form) { return form.engine.ModuleType.load(); }
}  // namespace

void ModulePages::InitPage() { form_.drivers.InitPages(); }

void ModulePages::ClearPage() {
  auto& c = form_.controls;
  c.WiFiModuleType.set_text("");
  c.WiFiModuleType.set_colour(ui::colour::White);
  form_.drivers.ClearPages();
  ClearExchangeLog();
  // The log window is touched only after the form has been shown.
  if (form_.window.FormShown) form_.exchange_log.Window.set_visible(false);
}

void ModulePages::LockPage() {
  auto& c = form_.controls;
  c.SetZelpo_K_Button.set_enabled(false);
  c.ReSetWiFiButton.set_enabled(false);
  c.WriteButton.set_enabled(false);
  form_.drivers.LockPages();
}

void ModulePages::UnlockPage() {
  auto& c = form_.controls;
  c.SetZelpo_K_Button.set_enabled(true);
  c.ReSetWiFiButton.set_enabled(true);
  c.WriteButton.set_enabled(true);
  form_.drivers.UnlockPage(Detected(form_));
}

void ModulePages::ShowPage() {
  // With no module detected there is no driver page to show, so the page is cleared instead.
  if (Detected(form_) == wifi::kNoModule) {
    ClearPage();
  } else {
    form_.drivers.ShowPage(Detected(form_));
  }
}

void ModulePages::PresetPage() { form_.drivers.PresetPage(Detected(form_)); }

void ModulePages::CollectPage() { form_.drivers.CollectPage(Detected(form_)); }

void ModulePages::ClearExchangeLog() {
  if (form_.window.FormShown) form_.exchange_log.Clear();
}

void ModulePages::FillExchangeLog() {
  ClearExchangeLog();
  form_.host().beep();
  const std::string name = wifi::ModuleDisplayName(Detected(form_), form_.engine.Spwf04Flag != 0);
  auto& replies = form_.engine.replies;
  auto& worker = form_.worker();
  std::scoped_lock lock(replies.ExchangeLock);
  const auto count = replies.ReplyCount;
  // The zero after the count is written only while room remains before the buffer's last byte.
  if (count < wifi::kReplyBufferSize - 1) replies.ReplyBuffer[count] = 0;
  // What the judging hook took of the replies is what is shown.
  std::string received;
  // Example: a snapshot holding "OK\r\n" followed by zeros gives four characters. A count of zero
  // shows nothing, even if an older snapshot is still stored.
  if (count != 0) {
    const std::string_view snapshot(reinterpret_cast<const char*>(replies.ReplySnapshot.data()),
                                    replies.ReplySnapshot.size());
    received = std::string(snapshot.substr(0, snapshot.find('\0')));
  }
  // The sent text is taken by its stored length, not by a terminator.
  const std::string_view sent(worker.ExchangeText.data(), worker.ExchangeTextLength);
  const monitor::Masker masker = [this](std::string_view line) { return form_.MaskSecrets(line); };
  form_.exchange_log.Fill(name, monitor::MaskLines(received, masker),
                          monitor::MaskLines(sent, masker));
}

}  // namespace app

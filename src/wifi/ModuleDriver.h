#pragma once

#include <string>
#include <string_view>

#include "ui/PageLayout.h"

namespace wifi {

class WiFiThreadType;

// What the worker asks of a module family: its AT dialogue. Hooks run on the worker.
class ModuleDriver {
 public:
  virtual ~ModuleDriver() = default;

  virtual void InitCommandTables() = 0;
  virtual void PrepareRead() = 0;
  virtual void PrepareWrite() = 0;

  // Run hooks: each runs its whole dialogue once (see WiFiThreadType for the primitives).
  virtual void StepRead(WiFiThreadType& worker) = 0;
  virtual void StepWrite(WiFiThreadType& worker) = 0;
  virtual void StepReset(WiFiThreadType& worker) = 0;

  // Judging hooks: snapshot the replies under ExchangeLock and judge them.
  virtual bool ParseReadReplies(WiFiThreadType& worker) = 0;
  virtual bool CheckWriteReplies(WiFiThreadType& worker) = 0;
  virtual bool CheckResetReplies(WiFiThreadType& worker) = 0;

  // One line of the dialogue (sent or received, without its line end; Windows-1251) as
  // the monitor and the exchange log may show it: every pass phrase it carries replaced
  // by asterisks. Called from any thread: it must depend on the line alone.
  virtual std::string MaskSecrets(std::string_view line) const { return std::string(line); }
};

// What the main window asks of a module family: its parameter page. Hooks run on the
// UI thread, never while the worker runs a dialogue of the same family.
class ModulePage {
 public:
  virtual ~ModulePage() = default;

  virtual void InitPage() = 0;
  virtual void ClearPage() = 0;
  virtual void ShowPage() = 0;
  virtual void LockPage() = 0;
  virtual void UnlockPage() = 0;
  virtual void PresetPage() = 0;
  virtual void CollectPage() = 0;

  // The page's controls as the window lays them out.
  virtual ui::PageLayout Layout() { return {}; }
};

}  // namespace wifi

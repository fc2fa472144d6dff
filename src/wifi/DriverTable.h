#pragma once

// The five module families by ModuleType: each family's driver (thread hooks) and page
// (UI hooks). Where several families are called, the order is fixed; otherwise only the
// family of the given code is called. An empty entry, or a code outside 1-5, calls
// nothing, and a judging hook then returns false.

#include <array>
#include <span>

#include "wifi/ModuleDriver.h"
#include "wifi/ModuleTypes.h"

namespace wifi {

class WiFiThreadType;

// Orders in which every family is called.
inline constexpr std::array<ModuleType, kFamilyCount> kDriverInitOrder{
    kXB24, kNINA_W, kESP8266, kSPWF, kBW16};
inline constexpr std::array<ModuleType, kFamilyCount> kPageInitOrder{
    kXB24, kESP8266, kBW16, kSPWF, kNINA_W};
inline constexpr std::array<ModuleType, kFamilyCount> kPageClearLockOrder{
    kXB24, kESP8266, kNINA_W, kBW16, kSPWF};

class DriverTable {
 public:
  // Registers a family's parts; the table does not own them. Codes outside 1-5 are ignored.
  void SetDriver(int module_type, ModuleDriver* driver);
  void SetPage(int module_type, ModulePage* page);
  ModuleDriver* Driver(int module_type) const;
  ModulePage* Page(int module_type) const;

  // Thread hooks. InitDrivers is the worker's construction: InitCommandTables of every
  // family, then PrepareRead and PrepareWrite of each family together.
  void InitDrivers() const;
  void PrepareRead(int module_type) const;
  void PrepareWrite(int module_type) const;
  void StepRead(int module_type, WiFiThreadType& worker) const;
  void StepWrite(int module_type, WiFiThreadType& worker) const;
  void StepReset(int module_type, WiFiThreadType& worker) const;
  bool ParseReadReplies(int module_type, WiFiThreadType& worker) const;
  bool CheckWriteReplies(int module_type, WiFiThreadType& worker) const;
  bool CheckResetReplies(int module_type, WiFiThreadType& worker) const;

  // UI hooks, the families' own parts only (the main window adds its common part).
  void InitPages() const;
  void ClearPages() const;
  void LockPages() const;
  void ShowPage(int module_type) const;
  void UnlockPage(int module_type) const;
  void PresetPage(int module_type) const;
  void CollectPage(int module_type) const;

 private:
  static constexpr std::size_t kSlots = kFamilyCount + 1;  // index = ModuleType, 0 unused

  template <typename Hook>
  void ForDrivers(std::span<const ModuleType> order, Hook hook) const;
  template <typename Hook>
  void ForPages(std::span<const ModuleType> order, Hook hook) const;

  std::array<ModuleDriver*, kSlots> drivers_{};
  std::array<ModulePage*, kSlots> pages_{};
};

}  // namespace wifi

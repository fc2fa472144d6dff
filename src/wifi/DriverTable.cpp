/*
 * Maps each module family code from 1 to 5 to a driver (worker hooks) and a page (UI hooks) that
 * the table does not own, held in two arrays indexed by the code. Every lookup first passes the
 * code through IsKnownModule, so an unknown code or an empty slot gives nullptr. Each forwarding
 * hook then does nothing, and each judging hook returns false. Bulk hooks walk one of the fixed
 * order arrays and skip families with nothing registered. Single hooks reach only the family whose
 * code is given.
 */
#include "wifi/DriverTable.h"

namespace wifi {

void DriverTable::SetDriver(int module_type, ModuleDriver* driver) {
  // The index is the code itself, and slot 0 is never written. For example, SetDriver(3, d) fills
  // drivers_[3], while SetDriver(6, d) is ignored. Passing nullptr empties a slot again.
  if (IsKnownModule(module_type)) drivers_[static_cast<std::size_t>(module_type)] = driver;
}

void DriverTable::SetPage(int module_type, ModulePage* page) {
  if (IsKnownModule(module_type)) pages_[static_cast<std::size_t>(module_type)] = page;
}

ModuleDriver* DriverTable::Driver(int module_type) const {
  // Returns nullptr for 0, negative codes and codes above 5 without touching the array, so the
  // cast never indexes out of range.
  return IsKnownModule(module_type) ? drivers_[static_cast<std::size_t>(module_type)]
                                    : nullptr;
}

ModulePage* DriverTable::Page(int module_type) const {
  return IsKnownModule(module_type) ? pages_[static_cast<std::size_t>(module_type)] : nullptr;
}

// Visits families in the order of the span and passes only registered drivers to the hook, by
// reference.
template <typename Hook>
void DriverTable::ForDrivers(std::span<const ModuleType> order, Hook hook) const {
  for (const ModuleType type : order) {
    if (ModuleDriver* driver = Driver(type)) hook(*driver);
  }
}

template <typename Hook>
void DriverTable::ForPages(std::span<const ModuleType> order, Hook hook) const {
  for (const ModuleType type : order) {
    if (ModulePage* page = Page(type)) hook(*page);
  }
}

// --- thread hooks ---

void DriverTable::InitDrivers() const {
  // The first pass builds the command tables of every family before the second pass calls any
  // family's PrepareRead.
  ForDrivers(kDriverInitOrder, [](ModuleDriver& d) { d.InitCommandTables(); });
  // PrepareRead and PrepareWrite run together per family, in the same order as the table pass.
  ForDrivers(kDriverInitOrder, [](ModuleDriver& d) {
    d.PrepareRead();
    d.PrepareWrite();
  });
}

void DriverTable::PrepareRead(int module_type) const {
  if (ModuleDriver* d = Driver(module_type)) d->PrepareRead();
}

void DriverTable::PrepareWrite(int module_type) const {
  if (ModuleDriver* d = Driver(module_type)) d->PrepareWrite();
}

void DriverTable::StepRead(int module_type, WiFiThreadType& worker) const {
  if (ModuleDriver* d = Driver(module_type)) d->StepRead(worker);
}

void DriverTable::StepWrite(int module_type, WiFiThreadType& worker) const {
  if (ModuleDriver* d = Driver(module_type)) d->StepWrite(worker);
}

void DriverTable::StepReset(int module_type, WiFiThreadType& worker) const {
  if (ModuleDriver* d = Driver(module_type)) d->StepReset(worker);
}

bool DriverTable::ParseReadReplies(int module_type, WiFiThreadType& worker) const {
  ModuleDriver* d = Driver(module_type);
  // Short-circuits, so with no driver the hook is not called and the result is false.
  return d != nullptr && d->ParseReadReplies(worker);
}

bool DriverTable::CheckWriteReplies(int module_type, WiFiThreadType& worker) const {
  ModuleDriver* d = Driver(module_type);
  return d != nullptr && d->CheckWriteReplies(worker);
}

bool DriverTable::CheckResetReplies(int module_type, WiFiThreadType& worker) const {
  ModuleDriver* d = Driver(module_type);
  return d != nullptr && d->CheckResetReplies(worker);
}

// --- UI hooks ---

void DriverTable::InitPages() const {
  // Page initialisation uses its own family order, which differs from the driver order.
  ForPages(kPageInitOrder, [](ModulePage& p) { p.InitPage(); });
}

void DriverTable::ClearPages() const {
  // Clearing and locking share one order, which differs from both init orders.
  ForPages(kPageClearLockOrder, [](ModulePage& p) { p.ClearPage(); });
}

void DriverTable::LockPages() const {
  ForPages(kPageClearLockOrder, [](ModulePage& p) { p.LockPage(); });
}

void DriverTable::ShowPage(int module_type) const {
  if (ModulePage* p = Page(module_type)) p->ShowPage();
}

void DriverTable::UnlockPage(int module_type) const {
  if (ModulePage* p = Page(module_type)) p->UnlockPage();
}

void DriverTable::PresetPage(int module_type) const {
  if (ModulePage* p = Page(module_type)) p->PresetPage();
}

void DriverTable::CollectPage(int module_type) const {
  if (ModulePage* p = Page(module_type)) p->CollectPage();
}

}  // namespace wifi

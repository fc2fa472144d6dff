#pragma once

#include <QWidget>

#include "app/MainForm.h"

class QTabWidget;

namespace gui {

class ExchangeLogWindow;
class MonitorWindow;

// The main window: the layout of app::MainForm's controls on the two tabs "Работа" and
// "Настройка", bound to them, and its two secondary windows (the module exchange log and
// the serial exchange monitor). The module pages are empty containers here; each family
// fills its own.
class MainWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 650;
  static constexpr int kModulePageCount = 5;

  explicit MainWindow(app::MainForm& form);
  ~MainWindow() override;

  // The container of page `index` of WIFI_ModulesTab (0 XB24 ... 4 BW16); null when out
  // of range.
  QWidget* modulePage(int index) const;

  MonitorWindow& monitorWindow() const { return *monitor_; }
  ExchangeLogWindow& exchangeLogWindow() const { return *exchange_log_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QWidget* buildWorkPage(QWidget* page);
  void buildSettingsPage(QWidget* page);
  void takeFirstShowPlace();

  app::MainForm& form_;
  app::MainControls& c_;
  QTabWidget* main_tab_ = nullptr;
  QTabWidget* modules_tab_ = nullptr;
  ExchangeLogWindow* exchange_log_ = nullptr;
  MonitorWindow* monitor_ = nullptr;
  bool shown_ = false;
};

}  // namespace gui

#include "gui/MainWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/Binders.h"
#include "gui/ExchangeLogWindow.h"
#include "gui/ModulePageWidget.h"
#include "gui/MonitorWindow.h"
#include "ui/Host.h"

namespace gui {

namespace {

const char* const kCaption = "\"Зелпо-К\" Zelpo_K_WIFI_Configurator, версия 3.3, build 01";

// Room for a few characters around a label's text, so that its colour reads as a field.
constexpr int kLabelMargin = 3;
// The module pages get room for a page of parameters even before a family fills one.
constexpr int kModulePagesMinimumHeight = 280;

QLabel* captionLabel(ui::Label& control, QWidget* parent) {
  QLabel* label = makeWidget(control, parent);
  label->setMargin(kLabelMargin);
  return label;
}

// A value label keeps a width of its own while it is still empty.
QLabel* valueLabel(ui::Label& control, QWidget* parent, int minimumChars) {
  QLabel* label = captionLabel(control, parent);
  label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QLatin1Char('0')) * minimumChars +
                         2 * kLabelMargin);
  return label;
}

// A value label that counts (polls, seconds) has a fixed size: a label whose size may change
// asks its layouts to be redone at every new text, and a layout request that reaches the
// main tab redraws the whole window, ten times a second while polling.
QLabel* counterLabel(ui::Label& control, QWidget* parent, int chars) {
  QLabel* label = captionLabel(control, parent);
  const QFontMetrics metrics = label->fontMetrics();
  label->setFixedSize(metrics.horizontalAdvance(QLatin1Char('0')) * chars + 2 * kLabelMargin,
                      metrics.height() + 2 * kLabelMargin);
  return label;
}

// A label that comes and goes keeps its place, so the line does not jump.
void keepPlaceWhenHidden(QWidget* widget) {
  QSizePolicy policy = widget->sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  widget->setSizePolicy(policy);
}

}  // namespace

MainWindow::MainWindow(app::MainForm& form) : form_(form), c_(form.controls) {
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(QString::fromUtf8(kCaption));
  QCoreApplication::setApplicationName(QString::fromUtf8(kCaption));

  main_tab_ = makeWidget(c_.MainTab, this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(main_tab_);

  QWidget* requestAddress = buildWorkPage(main_tab_->widget(app::kWorkPage));
  buildSettingsPage(main_tab_->widget(app::kSettingsPage));

  // Created hidden, in this order, both placed over the poll button when shown.
  exchange_log_ = new ExchangeLogWindow(form_.exchange_log, *this, *requestAddress);
  monitor_ = new MonitorWindow(form_.monitor, *this, *requestAddress);

  resize(kWidth, 800);
}

MainWindow::~MainWindow() = default;

QWidget* MainWindow::modulePage(int index) const {
  if (index < 0 || index >= modules_tab_->count()) return nullptr;
  return modules_tab_->widget(index);
}


QWidget* MainWindow::buildWorkPage(QWidget* page) {
  auto* column = new QVBoxLayout(page);

  // The port line.
  auto* port = new QHBoxLayout;
  port->addWidget(captionLabel(c_.ComPortTestLabel, page));
  port->addWidget(valueLabel(c_.ComPortTest, page, 6));
  port->addWidget(captionLabel(c_.ComPortTestUnAvailable, page));
  QLabel* autoDetection = captionLabel(c_.AutoDetectionLabel, page);
  keepPlaceWhenHidden(autoDetection);
  port->addWidget(autoDetection);
  port->addStretch(1);
  port->addWidget(counterLabel(c_.RequestCounter, page, 10));  // up to a 32-bit count
  QPushButton* requestAddress = makeWidget(c_.RequestAddress, page);
  port->addWidget(requestAddress);
  column->addLayout(port);

  // The terminal's identity.
  QGroupBox* terminal = makeWidget(c_.PKG_2_ReadingGroupBox, page);
  auto* terminalGrid = new QGridLayout(terminal);
  terminalGrid->addWidget(captionLabel(c_.SoftVersionLabel, terminal), 0, 0);
  terminalGrid->addWidget(valueLabel(c_.SoftVersion, terminal, 12), 0, 1);
  terminalGrid->addWidget(captionLabel(c_.SerialNumberLabel, terminal), 1, 0);
  terminalGrid->addWidget(valueLabel(c_.SerialNumber, terminal, 12), 1, 1);
  terminalGrid->setColumnStretch(1, 1);
  column->addWidget(terminal);

  // The Wi-Fi operations and the module pages.
  QGroupBox* wifi = makeWidget(c_.WiFi_ParamsGroupBox, page);
  auto* wifiColumn = new QVBoxLayout(wifi);

  auto* status = new QHBoxLayout;
  status->addWidget(valueLabel(c_.WiFiMessage, wifi, 30), 1);
  QLabel* seconds = counterLabel(c_.SecundCounter, wifi, 4);
  seconds->setAlignment(Qt::AlignCenter);
  keepPlaceWhenHidden(seconds);
  status->addWidget(seconds);
  wifiColumn->addLayout(status);

  auto* moduleType = new QHBoxLayout;
  moduleType->addWidget(captionLabel(c_.WiFiModuleTypeLabel, wifi));
  moduleType->addWidget(valueLabel(c_.WiFiModuleType, wifi, 16), 1);
  wifiColumn->addLayout(moduleType);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(makeWidget(c_.ReadButton, wifi));
  buttons->addWidget(makeWidget(c_.WriteButton, wifi));
  buttons->addWidget(makeWidget(c_.SetZelpo_K_Button, wifi));
  buttons->addStretch(1);
  buttons->addWidget(makeWidget(c_.ReSetWiFiButton, wifi));  // apart: it erases the module
  wifiColumn->addLayout(buttons);

  modules_tab_ = makeWidget(c_.WIFI_ModulesTab, wifi);
  modules_tab_->setMinimumHeight(kModulePagesMinimumHeight);
  // Page n of the notebook belongs to the family with code n + 1.
  for (int index = 0; index < modules_tab_->count(); ++index) {
    if (auto* family = form_.drivers.Page(index + 1)) {
      FillModulePage(*modules_tab_->widget(index), family->Layout());
    }
  }
  wifiColumn->addWidget(modules_tab_, 1);
  column->addWidget(wifi, 1);

  // Layout markers and controls without a function: the model keeps them hidden.
  auto* unused = new QHBoxLayout;
  unused->addWidget(makeWidget(c_.FormHeightLabel, page));
  unused->addWidget(makeWidget(c_.FormHeightLabel_2, page));
  unused->addWidget(makeWidget(c_.TestButton_1, page));
  unused->addWidget(makeWidget(c_.SinglCommand, page));
  unused->addWidget(makeWidget(c_.SendSinglCommandButton, page));
  column->addLayout(unused);

  return requestAddress;
}

void MainWindow::buildSettingsPage(QWidget* page) {
  auto* column = new QVBoxLayout(page);

  QGroupBox* port = makeWidget(c_.NastrComGroupBox, page);
  auto* portGrid = new QGridLayout(port);
  portGrid->addWidget(makeWidget(c_.ComPortNumberLabel, port), 0, 0);
  portGrid->addWidget(makeWidget(c_.ComPortNumberBox, port), 0, 1);
  portGrid->addWidget(makeWidget(c_.ComPortBaudRateLabel, port), 1, 0);
  portGrid->addWidget(makeWidget(c_.ComPortBaudRateBox, port), 1, 1);
  portGrid->addWidget(makeWidget(c_.NastrUSBPortsOnlyCheckBox, port), 2, 0, 1, 2);
  portGrid->addWidget(makeWidget(c_.NastrUSBPortsAutoDetectionCheckBox, port), 3, 0, 1, 2);
  portGrid->setColumnStretch(1, 1);
  column->addWidget(port);

  QGroupBox* terminal = makeWidget(c_.NastrTerminalParamsGroupBox, page);
  auto* terminalGrid = new QGridLayout(terminal);
  terminalGrid->addWidget(makeWidget(c_.NastrTerminalNetAdressLabel, terminal), 0, 0);
  QLineEdit* address = makeWidget(c_.NastrTerminalNetAddressField, terminal);
  address->setMaximumWidth(address->fontMetrics().horizontalAdvance(QStringLiteral("00000")) +
                           4 * kLabelMargin);
  terminalGrid->addWidget(address, 0, 1, Qt::AlignLeft);
  terminalGrid->addWidget(makeWidget(c_.NastrKR_210_30WIFI_OnlyCheckBox, terminal), 1, 0, 1, 2);
  terminalGrid->setColumnStretch(1, 1);
  column->addWidget(terminal);

  QGroupBox* misc = makeWidget(c_.NastrMiscParamsGroupBox, page);
  auto* miscColumn = new QVBoxLayout(misc);
  miscColumn->addWidget(makeWidget(c_.NastrWIFI_ModuleDirectHandlingCheckBox, misc));
  column->addWidget(misc);

  column->addStretch(1);
}

void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shown_ || event->spontaneous()) return;
  shown_ = true;
  form_.FormShow();
  takeFirstShowPlace();
}

void MainWindow::takeFirstShowPlace() {
  // The window sizes itself around its tabs, at least kWidth wide, centred on the screen.
  const QRect screen = this->screen()->availableGeometry();
  const QSize hint = sizeHint();
  resize(std::min(std::max(kWidth, hint.width()), screen.width()),
         std::min(hint.height(), screen.height()));
  move(screen.center() - rect().center());
}

void MainWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  form_.host().quit();
}

}  // namespace gui

/*
 * Declares the main window's controls as plain members, grouped by the main-tab page they sit on.
 * The two groups are joined into MainControls by inheritance, so every control is reached by its
 * own name through one object. Each control is built from its name, then optionally a caption and
 * a hint; an empty caption marks a field whose text the form sets at run time. MainForm's
 * constructor finishes the job: it renames module pages, attaches the popup menu, colours labels
 * and hides unused controls.
 */
#pragma once

// Every control of the main window, by name, with its caption and hint. The module
// pages inside WIFI_ModulesTab belong to their families (modules/*/...Page.h).

#include "ui/Controls.h"

namespace app {

// Controls of the work page: port status, polling, the terminal's identity and the Wi-Fi
// operations. MainForm::SetUpControls colours the caption labels among them yellow and the value
// labels white.
struct WorkTabControls {
  ui::Label ComPortTestLabel{"ComPortTestLabel", "COM порт"};
  ui::Label ComPortTest{"ComPortTest", "", "Номер COM порта"};
  ui::Label ComPortTestUnAvailable{"ComPortTestUnAvailable", "открыт"};
  ui::Label AutoDetectionLabel{"AutoDetectionLabel", "Автоопределение",
                               "Включено автоопределение USB портов"};
  ui::Label RequestCounter{"RequestCounter", "", "Счётчик посылок"};
  ui::Button RequestAddress{"RequestAddress", "Начать опрос", "Начать/остановить опрос"};

  ui::Group PKG_2_ReadingGroupBox{"PKG_2_ReadingGroupBox", "Терминал", "Данные терминала"};
  ui::Label SoftVersionLabel{"SoftVersionLabel", "Версия ПО:", "Версия ПО терминала"};
  ui::Label SoftVersion{"SoftVersion", "", "Версия ПО терминала"};
  ui::Label SerialNumberLabel{"SerialNumberLabel", "Серийный номер:", "Серийный номер терминала"};
  ui::Label SerialNumber{"SerialNumber", "", "Серийный номер терминала"};

  ui::Group WiFi_ParamsGroupBox{"WiFi_ParamsGroupBox", "Wi-Fi терминала",
                                "Параметры Wi-Fi терминала "};
  ui::Label WiFiMessage{"WiFiMessage", "", "Состояние операции с Wi-Fi"};
  ui::Label SecundCounter{"SecundCounter", "", "Осталось секунд"};
  ui::Label WiFiModuleTypeLabel{"WiFiModuleTypeLabel", "Модуль Wi-Fi:", "Тип Wi-Fi"};
  ui::Label WiFiModuleType{"WiFiModuleType", "", "Тип Wi-Fi"};
  // ReadButton is not switched by ModulePages::LockPage or UnlockPage. The three buttons after it
  // are disabled while a page is locked and enabled again on unlock.
  ui::Button ReadButton{"ReadButton", "Прочитать", "Прочитать параметры Wi-Fi"};
  ui::Button ReSetWiFiButton{"ReSetWiFiButton", "Сброс Wi-Fi", "Сброс параметров W-iFi"};
  ui::Button SetZelpo_K_Button{"SetZelpo_K_Button", "Сеть \"Зелпо-К\"",
                               "Установить параметры Wi-Fi сети \"Зелпо-К\""};
  ui::Button WriteButton{"WriteButton", "Записать", "Записать параметры Wi-Fi"};

  // Page names until the set-up names them; selection is by name afterwards.
  ui::TabSet WIFI_ModulesTab{"WIFI_ModulesTab",
                             {"TabSheet1", "TabSheet2", "TabSheet3", "TabSheet4",
                              "BW16 Ai-Thinker"},
                             "Модуль Wi-Fi"};
  // These items and the two separators form the popup menu that MainForm::SetUpControls attaches
  // to WIFI_ModulesTab, in the order they are declared here.
  ui::MenuItem WIFI_Modules_ConfigVariablesView{"WIFI_Modules_ConfigVariablesView",
                                                "Обмен с модулем Wi-Fi",
                                                "Информационный обмен с модулем Wi-Fi"};
  // N1 and N2 carry only a dash caption and no hint; they stand between groups of entries in the
  // popup menu.
  ui::MenuItem N1{"N1", "-"};
  ui::MenuItem COMM_PortMonitor{"COMM_PortMonitor", "Монитор COMM-порта",
                                "Информационны обмен по COMM-порту"};
  ui::MenuItem N2{"N2", "-"};
  ui::MenuItem WIFI_VerifyWrite{"WIFI_VerifyWrite", "Проверить запись",
                                "Прочитать модуль и сравнить с записанным"};
  ui::MenuItem WIFI_SaveProfile{"WIFI_SaveProfile", "Сохранить профиль…",
                                "Сохранить параметры страницы в файл профиля"};
  ui::MenuItem WIFI_LoadProfile{"WIFI_LoadProfile", "Загрузить профиль…",
                                "Заполнить страницу из файла профиля"};

  // Layout markers and controls without a function; hidden by the start-up.
  ui::Label FormHeightLabel{"FormHeightLabel"};
  ui::Label FormHeightLabel_2{"FormHeightLabel_2"};
  ui::Button TestButton_1{"TestButton_1"};
  ui::Button SendSinglCommandButton{"SendSinglCommandButton"};
  ui::Edit SinglCommand{"SinglCommand"};
};

// Controls of the settings page. MainForm::ApplySettingsToControls sets the check boxes from the
// loaded settings, each under the WindowState::Suppress flag of the same name.
struct SettingsTabControls {
  ui::Group NastrComGroupBox{"NastrComGroupBox", "Порт", "Параметры COM-порта"};
  ui::Label ComPortNumberLabel{"ComPortNumberLabel", "Номер COM порта:",
                               "Изменить номер COM порта"};
  // Disabled whenever USB auto-detection is on, as set by ApplySettingsToControls.
  ui::ComboBox ComPortNumberBox{"ComPortNumberBox", "", "Изменить номер COM порта"};
  ui::Label ComPortBaudRateLabel{"ComPortBaudRateLabel", "Скорость COM порта:",
                                 "Изменить скорость COM порта"};
  // Its items and selection come from WorkingPort::FillBaudRateBox and SelectBaudRateItem at
  // start-up.
  ui::ComboBox ComPortBaudRateBox{"ComPortBaudRateBox", "", "Изменить скорость COM порта"};
  // When auto-detection is on, ApplySettingsToControls forces this box checked and disabled and
  // stores USBPortsOnly as 1.
  ui::CheckBox NastrUSBPortsOnlyCheckBox{"NastrUSBPortsOnlyCheckBox", "Только USB-порты",
                                         "Используем только USB-порты"};
  ui::CheckBox NastrUSBPortsAutoDetectionCheckBox{"NastrUSBPortsAutoDetectionCheckBox",
                                                  "Автоопределение USB-порта",
                                                  "Автоматически находим USB-порт"};

  ui::Group NastrTerminalParamsGroupBox{"NastrTerminalParamsGroupBox", "Параметры терминала",
                                        "Параметры весового терминала"};
  ui::Label NastrTerminalNetAdressLabel{"NastrTerminalNetAdressLabel", "Сетевой адрес:",
                                        "Сетевой адрес весового терминала"};
  // MainForm's constructor shows the low byte of TerminalNetAddress here as a decimal number, on
  // white.
  ui::Edit NastrTerminalNetAddressField{"NastrTerminalNetAddressField", "",
                                        "Сетевой адрес весового терминала"};
  ui::CheckBox NastrKR_210_30WIFI_OnlyCheckBox{"NastrKR_210_30WIFI_OnlyCheckBox",
                                               "Крановый терминал КР-210.30WIFI",
                                               "Работаем с крановым терминалом КР-210.30WIFI"};

  // MainForm's constructor hides this group right after creating the worker.
  ui::Group NastrMiscParamsGroupBox{"NastrMiscParamsGroupBox", "Разное",
                                    "Параметры настройки разные"};
  ui::CheckBox NastrWIFI_ModuleDirectHandlingCheckBox{
      "NastrWIFI_ModuleDirectHandlingCheckBox", "Работать с модулем Wi-Fi напрямую",
      "Работаем с модулем Wi-Fi напрямую, без терминала весового"};
};

// All of them by name: controls.ReadButton, controls.ComPortNumberBox, ...
struct MainControls : WorkTabControls, SettingsTabControls {
  // Its two pages are the two groups above. kWorkPage and kSettingsPage index them in the order of
  // these captions.
  ui::TabSet MainTab{"MainTab", {"Работа", "Настройка"}};
};

// Indices of the main tab's pages.
inline constexpr int kWorkPage = 0;
inline constexpr int kSettingsPage = 1;

}  // namespace app

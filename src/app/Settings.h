#pragma once

// The program's seven options, kept in a small fixed-layout Windows-1251 text file beside
// the executable, or in the user's configuration directory when that folder cannot be
// written (FileLocations.h). The file is read once before the main window exists and
// written once after it is gone; in between only the record in memory changes.

#include <cstdint>
#include <string>

namespace app {

struct TProgramSettings {
  std::uint32_t SettingsFileValid = 0;    // the file could be opened or created at start-up
  std::uint32_t SettingsNeedRewrite = 0;  // a label or value in the file was unusable
  std::int32_t ComPortNumber = 1;
  std::int32_t ComPortBaudRate = 9600;
  std::int32_t USBPortsAutoDetection = 0;
  std::int32_t USBPortsOnly = 0;
  std::int32_t KR_210_30WIFI_Only = 0;
  std::int32_t TerminalNetAddress = 1;
  std::int32_t WIFI_ModuleDirectHandling = 1;  // a parsed file always leaves it 0
  std::uint32_t SettingsChanged = 0;           // set by the option handlers
};

// The program's one settings record. It has no constructor work, so it is ready before
// any other static object and outlives the main window.
extern TProgramSettings ProgramSettings;

inline constexpr const char* kSettingsFileName = "Zelpo_K_WIFI_Configurator.cfg";

// The settings file's directory by SettingsDirectory() + "/Zelpo_K_WIFI_Configurator.cfg";
// empty when no directory can be named (the file then simply cannot be opened).
std::string SettingsFilePath();

// Fills the record from the file at `path`, creating the file with the defaults when it is
// missing. Never fails visibly: whatever goes wrong, the record holds usable values.
void LoadSettings(TProgramSettings& settings, const std::string& path);
// ProgramSettings from SettingsFilePath(), creating the configuration directory when the
// file lives there; the path is kept for the save at exit.
void LoadSettings();

// Writes the file at exit when the record asks for it. `ActiveComNumber` and
// `StartupBaudRate` are the port in use and the speed of start-up; they replace the
// stored port and speed when the whole file is rewritten.
void SaveSettingsAtExit(TProgramSettings& settings, std::int32_t ActiveComNumber,
                        std::int32_t StartupBaudRate, const std::string& path);
void SaveSettingsAtExit(std::int32_t ActiveComNumber, std::int32_t StartupBaudRate);

// Writes the seven label/value pairs into the open file `fd`; false at the first failed
// write.
bool WriteSettingsValues(int fd, const TProgramSettings& settings);

// Checks the seven labels in the open file `fd` and reads the seven values into the
// record; false when a label is missing or a read fails (SettingsNeedRewrite is then 1).
bool ParseSettings(int fd, TProgramSettings& settings);

}  // namespace app

/*
 * Reads what the main form shows after an operation and prints it for the command line, as "Name:
 * value" lines or as one JSON object. Observe takes the module name, the trimmed status line,
 * whether that line is red, and, for a known module type with a page, the page's fields.
 * PrintRead, PrintStatus and PrintWrite print a Shown. PrintWrite adds the backup, the left-out
 * keys and the verification. PrintPorts joins the registry and USB port lists by COM number.
 */
#include "cli/Report.h"

#include <algorithm>
#include <map>
#include <utility>

#include "app/MainForm.h"
#include "profile/Json.h"
#include "wifi/ModuleTypes.h"

namespace cli {

namespace {

// Only blanks are trimmed: "  ok  " gives "ok", and a line of blanks gives an empty string.
std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

Shown Observe(app::MainForm& form) {
  const auto& c = form.controls;
  Shown shown;
  shown.module = c.WiFiModuleType.text();
  shown.status = Trimmed(c.WiFiMessage.text());
  shown.failed = c.WiFiMessage.colour() == ui::colour::Red;
  const int type = form.engine.ModuleType.load();
  // The family and fields stay empty unless the driver has a page for the type and the type is
  // known.
  if (wifi::ModulePage* page = form.drivers.Page(type); page && wifi::IsKnownModule(type)) {
    shown.family = wifi::ModulePageName(type);
    shown.fields = PageFields(*page);
  }
  return shown;
}

void PrintRead(std::ostream& out, const Shown& shown, bool json) {
  // A failed status or no family hides the fields. The JSON keeps an empty "fields" object, so its
  // shape does not change.
  const bool with_fields = !shown.failed && !shown.family.empty();
  if (json) {
    json::Value root = json::Value::Object();
    root.Add("module", json::Value::String(shown.module));
    root.Add("family", json::Value::String(shown.family));
    root.Add("status", json::Value::String(shown.status));
    root.Add("ok", json::Value::Bool(!shown.failed));
    json::Value& fields = root.Add("fields", json::Value::Object());
    if (with_fields) {
      for (const PageField& field : shown.fields) fields.Add(field.name, json::Value::String(field.shown));
    }
    out << json::Write(root);
    return;
  }
  out << "WiFiModuleType: " << shown.module << '\n';
  out << "WiFiMessage: " << shown.status << '\n';
  if (!with_fields) return;
  for (const PageField& field : shown.fields) out << field.name << ": " << field.shown << '\n';
}

void PrintStatus(std::ostream& out, const Shown& shown, const std::vector<std::string>& marked_red) {
  out << "WiFiModuleType: " << shown.module << '\n';
  out << "WiFiMessage: " << shown.status << '\n';
  for (const std::string& name : marked_red) out << "Marked red: " << name << '\n';
}

void PrintWrite(std::ostream& out, const Shown& shown, const std::vector<std::string>& marked_red,
                const WriteOutcome& outcome, bool json) {
  if (json) {
    json::Value root = json::Value::Object();
    root.Add("module", json::Value::String(shown.module));
    root.Add("family", json::Value::String(shown.family));
    root.Add("status", json::Value::String(shown.status));
    root.Add("ok", json::Value::Bool(!shown.failed));
    // No backup is written as a JSON null rather than an empty string.
    root.Add("backup", outcome.backup.empty() ? json::Value{} : json::Value::String(outcome.backup));
    json::Value& red = root.Add("marked_red", json::Value::Array());
    for (const std::string& name : marked_red) red.array.push_back(json::Value::String(name));
    // "left_out" appears only when a key was left out, and "verify" only when a check was made.
    if (!outcome.left_out.empty()) {
      json::Value& left = root.Add("left_out", json::Value::Array());
      for (const auto& [key, reason] : outcome.left_out) {
        json::Value item = json::Value::Object();
        item.Add("key", json::Value::String(key));
        item.Add("reason", json::Value::String(reason));
        left.array.push_back(std::move(item));
      }
    }
    if (outcome.check) {
      json::Value& verify = root.Add("verify", json::Value::Object());
      verify.Add("fields", json::Value::Number(static_cast<double>(outcome.check->compared)));
      json::Value& differs = verify.Add("differs", json::Value::Array());
      for (const profile::Difference& difference : outcome.check->differences) {
        json::Value item = json::Value::Object();
        item.Add("field", json::Value::String(difference.name));
        item.Add("wrote", json::Value::String(difference.wrote));
        item.Add("holds", json::Value::String(difference.holds));
        differs.array.push_back(std::move(item));
      }
    }
    out << json::Write(root);
    return;
  }
  if (!outcome.backup.empty()) out << "Backup: " << outcome.backup << '\n';
  PrintStatus(out, shown, marked_red);
  for (const auto& [key, reason] : outcome.left_out) out << "Left out: " << key << ": " << reason << '\n';
  if (!outcome.check) return;
  for (const profile::Difference& difference : outcome.check->differences) {
    out << "Differs: " << difference.name << ": wrote \"" << difference.wrote << "\", module holds \""
        << difference.holds << "\"\n";
  }
  // "Verified" is printed only when nothing differs; otherwise the "Differs" lines stand alone.
  if (outcome.check->differences.empty()) out << "Verified: " << outcome.check->compared << " fields\n";
}

void PrintPorts(std::ostream& out, const serial::PortListsState& lists, bool json) {
  struct Row {
    std::string port;
    std::string device;
    std::string friendly;
    bool bridge = false;
  };
  // Keyed by COM number, so both outputs list the ports in ascending number and merge the two
  // lists' entries for a number.
  std::map<std::uint32_t, Row> rows;
  for (const auto& entry : lists.RegistryPortList) {
    Row& row = rows[static_cast<std::uint32_t>(entry.number)];
    row.port = entry.port_name;
    row.device = entry.device_name;
  }
  for (const auto& entry : lists.USBPortList) {
    Row& row = rows[entry.number];
    // The registry's port name wins when both lists have the number. A USB entry adds the friendly
    // name and marks the row as a bridge.
    if (row.port.empty()) row.port = entry.port_name;
    row.friendly = entry.friendly_name;
    row.bridge = true;
  }
  if (json) {
    json::Value list = json::Value::Array();
    for (const auto& [number, row] : rows) {
      json::Value item = json::Value::Object();
      item.Add("port", json::Value::String(row.port));
      item.Add("device", json::Value::String(row.device));
      item.Add("friendly_name", json::Value::String(row.friendly));
      item.Add("usb_bridge", json::Value::Bool(row.bridge));
      list.array.push_back(std::move(item));
    }
    out << json::Write(list);
    return;
  }
  // Tab-separated columns, with "-" for an empty device, an empty friendly name, or no bridge.
  for (const auto& [number, row] : rows) {
    out << row.port << '\t' << (row.device.empty() ? "-" : row.device) << '\t'
        << (row.friendly.empty() ? "-" : row.friendly) << '\t' << (row.bridge ? "USB bridge" : "-")
        << '\n';
  }
}

}  // namespace cli

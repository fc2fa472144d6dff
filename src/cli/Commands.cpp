/*
 * Turns the arguments into an exit status by driving the headless window model the way an operator
 * would click it. Run parses the arguments and opens the optional monitor file, then lists ports,
 * hands off to RunOnAllPorts, or builds one PortChoice and Session and dispatches through
 * RunOnPort. Read, write and reset first call Prepare to open the port and poll the terminal;
 * Session::Operate then presses a window button and waits, and Ended turns any end other than Done
 * into a one-line message and an exit code. Results go to `out` through the Print functions, and
 * any nonzero step ends the command there.
 */
#include "cli/Commands.h"

#include <exception>
#include <optional>

#include "app/MainForm.h"
#include "app/Settings.h"
#include "cli/AllPorts.h"
#include "cli/Arguments.h"
#include "cli/ExitCodes.h"
#include "cli/MonitorFile.h"
#include "cli/NetworkWrite.h"
#include "cli/PageCheck.h"
#include "cli/PortChoice.h"
#include "cli/Report.h"
#include "cli/Session.h"
#include "profile/PageFields.h"
#include "profile/Profile.h"
#include "ui/HeadlessHost.h"
#include "ui/Text.h"
#include "wifi/ModuleTypes.h"

namespace cli {

namespace {

// Prefix of every error line that Fail writes.
constexpr const char* kProgram = "zelpo-k-wifi-cli: ";

// Writes one prefixed line and hands back `code` unchanged, so a caller can report and return in a
// single statement.
int Fail(std::ostream& err, int code, const std::string& message) {
  err << kProgram << message << '\n';
  return code;
}

// The lines a write cut short had sent, for the operator to know how far it got.
std::string SentLinesText(Session& session, const std::string& what) {
  // Only a write that was cut short lists its sent lines; `what` is compared with the exact label
  // RunWrite gives Ended, so changing that label silently drops this list.
  if (what != "the write") return {};
  const auto lines = session.form().worker().SentLines();
  std::string text = "; lines of the write that went out: " + std::to_string(lines.size());
  // Sent lines are held as Windows-1251 bytes and are converted to UTF-8 for the terminal.
  for (const std::string& line : lines) text += "\n  " + ui::text::cp1251_to_utf8(line);
  return text;
}

// A wait that did not end in Done, as its exit status.
int Ended(std::ostream& err, Session& session, Session::End end, const std::string& what) {
  // Done maps to kExitOk, which is zero; that is what lets callers write `if (const int code =
  // Ended(...)) return code;`.
  switch (end) {
    case Session::End::Done: return kExitOk;
    case Session::End::Interrupted:
      return Fail(err, kExitInterrupted, "interrupted during " + what + "; the port is closed, the module left as it is");
    case Session::End::PortLost:
      return Fail(err, kExitPort, "the port was lost during " + what + " (" + session.PortReason() + ")" +
                  SentLinesText(session, what));
    case Session::End::NoTerminal:
      // The reason shown is whatever text the window's SoftVersion control holds at this point.
      return Fail(err, kExitOperationFailed, "the terminal does not answer (" +
                  session.form().controls.SoftVersion.text() + ")");
    case Session::End::TimedOut:
      return Fail(err, kExitOperationFailed, what + " did not end in time");
    case Session::End::NotStarted:
      return Fail(err, kExitOperationFailed, what + " did not start");
    case Session::End::Abandoned:
      return Fail(err, kExitOperationFailed,
                  what + " was abandoned: a serial device was plugged or unplugged during it");
  }
  // Reached only for an End value outside the cases above.
  return kExitOperationFailed;
}

int RunPorts(const Options& options, std::ostream& out) {
  // The window's model fills the lists; port number 0 opens nothing.
  app::TProgramSettings settings;
  settings.ComPortNumber = 0;
  settings.USBPortsAutoDetection = 0;
  settings.USBPortsOnly = 0;
  ui::HeadlessHost host;
  app::MainForm form(host, settings);
  // No Session is made for listing, so no monitor is attached and no interrupt is checked.
  PrintPorts(out, form.ports.lists, options.json);
  return kExitOk;
}

// The port open and the module reachable: what every operation needs first.
int Prepare(Session& session, const PortChoice& port, std::ostream& err) {
  // A port that will not open is reported with kExitPort and the session's reason, and no polling
  // is tried.
  if (!session.PortOpen()) {
    return Fail(err, kExitPort, "port " + port.description() + " could not be opened (" + session.PortReason() + ")");
  }
  // Zero here means the terminal answered the poll and the module can be operated on.
  return Ended(err, session, session.ReachModule(), "polling the terminal");
}

// The read's outcome as the window shows it; none when it did not end by itself.
int ReadAndShow(Session& session, std::ostream& err, std::optional<Shown>& shown) {
  // If the read did not end as Done, `shown` stays empty, which lets callers tell a read cut short
  // from one that ended with its error status.
  if (const int code = Ended(err, session, session.Operate(session.form().controls.ReadButton), "the read")) {
    return code;
  }
  shown = Observe(session.form());
  // A read that ended but shows failure still fills `shown`, so the caller can print what the
  // window shows beside the nonzero code.
  return shown->failed ? kExitOperationFailed : kExitOk;
}

int RunRead(const Options& options, PortChoice& port, Session& session, std::ostream& out,
            std::ostream& err) {
  if (const int code = Prepare(session, port, err)) return code;
  std::optional<Shown> shown;
  const int code = ReadAndShow(session, err, shown);
  // The result is printed even when the read failed, as long as it ended by itself.
  if (shown) PrintRead(out, *shown, options.json);
  if (code != kExitOk) return code;
  if (options.save) {
    // with_secrets is given both to the profile, deciding what it holds, and to the save. The save
    // is reached only after a good read, so a failed read never replaces the file.
    const Profile profile = MakeProfile(shown->family, shown->module, shown->fields, options.with_secrets);
    std::string error;
    if (!SaveFileAtomically(*options.save, ProfileText(profile), options.with_secrets, &error)) {
      return Fail(err, kExitOperationFailed, "profile not saved: " + error);
    }
  }
  return kExitOk;
}

// The profile's fields, then the --set values, as the operator would type them; the
// first one refused stops everything. Returns the names set.
std::optional<std::vector<std::string>> ApplyValues(wifi::ModulePage& page, const std::string& family,
                                                    const std::optional<Profile>& profile,
                                                    const Options& options, std::ostream& err) {
  std::vector<std::pair<std::string, std::string>> values;
  if (profile) values = profile->fields;
  // The --set values are applied after the profile's fields, so a name given in both is set from
  // the profile first and then from --set.
  values.insert(values.end(), options.sets.begin(), options.sets.end());
  std::vector<std::string> names;
  for (const auto& [name, value] : values) {
    const std::string error = SetField(page, family, name, value);
    if (!error.empty()) {
      // Fail's code is dropped here and the caller returns kExitUsage itself. Values applied
      // before the refused one stay on the page, but RunWrite stops before any write.
      Fail(err, kExitUsage, error + "; nothing was written");
      return std::nullopt;
    }
    names.push_back(name);
  }
  return names;
}

// The module read back as "Проверить запись" does, and what it holds against what the
// write set.
int VerifyWrite(const Options& options, Session& session, const Shown& written,
                const std::vector<std::string>& marked_red, WriteOutcome& outcome, std::ostream& out,
                std::ostream& err) {
  app::MainForm& form = session.form();
  const Session::End end = session.Operate(form.controls.WIFI_VerifyWrite);
  // When the read-back did not end, the write's result is printed first so the operator still sees
  // what went out; Ended then reports the failure.
  if (end != Session::End::Done) PrintWrite(out, written, marked_red, outcome, options.json);
  if (const int code = Ended(err, session, end, "the read after the write")) return code;
  // An empty check means the read-back gave nothing to compare, which is reported below as a
  // failure.
  outcome.check = form.safe_writes.last_check();
  PrintWrite(out, written, marked_red, outcome, options.json);
  if (!outcome.check) {
    return Fail(err, kExitOperationFailed,
                "the read after the write failed (" + Observe(form).status + "); nothing was verified");
  }
  // Any difference between what the write set and what came back makes the exit status
  // kExitOperationFailed.
  return outcome.check->differences.empty() ? kExitOk : kExitOperationFailed;
}

int RunWrite(const Options& options, PortChoice& port, Session& session, std::ostream& out,
             std::ostream& err) {
  // The profile and the network file are loaded before the port is opened, so a bad file ends with
  // kExitUsage without touching the module.
  std::optional<Profile> profile;
  if (options.profile) {
    std::string error;
    profile = LoadProfile(*options.profile, &error);
    if (!profile) return Fail(err, kExitUsage, error);
  }
  std::optional<NetworkFile> network;
  if (options.network) {
    std::string error;
    network = LoadNetworkFile(*options.network, &error);
    if (!network) return Fail(err, kExitUsage, error);
  }
  if (const int code = Prepare(session, port, err)) return code;
  std::optional<Shown> read;
  // Every write starts from a fresh read, which supplies the family and module name that the page
  // and the profile are checked against.
  if (const int code = ReadAndShow(session, err, read)) {
    // With no read shown, Ended has already reported the failure.
    if (!read) return code;
    PrintStatus(out, *read, {});
    return Fail(err, code, "the read before the write failed");
  }
  app::MainForm& form = session.form();
  // The page belongs to the module type the engine detected during the read.
  wifi::ModulePage* page = form.drivers.Page(form.engine.ModuleType.load());
  if (page == nullptr || read->family.empty()) return Fail(err, kExitOperationFailed, "no module page to write");
  if (profile && profile->family != read->family) {
    return Fail(err, kExitUsage, "profile " + *options.profile + " is for the " + profile->family +
                                     " page, but the module found is " + read->module + " (" + read->family +
                                     " page); nothing was written");
  }
  // The maker's network button goes first, then the network file, then the profile and --set
  // values, so each later step is applied on top of the earlier ones.
  if (options.maker_network) {
    auto& button = form.controls.SetZelpo_K_Button;
    if (!button.enabled()) return Fail(err, kExitUsage, "\"Сеть \"Зелпо-К\"\" is not available now");
    button.click();
  }
  NetworkApplied from_network;
  if (network) {
    from_network = ApplyNetworkToPage(*page, read->family, *network, options.allow_partial);
    if (!from_network.error.empty()) return Fail(err, kExitUsage, from_network.error + "; nothing was written");
  }
  const auto names = ApplyValues(*page, read->family, profile, options, err);
  if (!names) return kExitUsage;
  // Checked only after every value is on the page; the page may still refuse a value that SetField
  // accepted.
  if (const auto refused = RefusedByPage(*page, *names)) {
    return Fail(err, kExitUsage, "the page refuses the value of " + *refused + "; nothing was written");
  }
  form.safe_writes.backups_enabled = !options.no_backup;
  std::vector<std::string> marked_red;
  // The callback given to Operate records the page's red fields into `marked_red` for the report.
  const Session::End end = session.Operate(form.controls.WriteButton, [&] { marked_red = RedFields(*page); });
  // NotStarted together with a backup error means the backup step stopped the write, so this is
  // reported apart from the generic "did not start".
  if (end == Session::End::NotStarted && !form.safe_writes.backup_error().empty()) {
    return Fail(err, kExitOperationFailed, "the backup could not be written: " + form.safe_writes.backup_error() +
                                               "; nothing was sent to the module (--no-backup writes without one)");
  }
  if (const int code = Ended(err, session, end, "the write")) return code;
  const Shown shown = Observe(form);
  // The outcome starts with the last backup and no check; the verification fills the check later.
  WriteOutcome outcome{form.safe_writes.last_backup(), std::nullopt, {}};
  // Keys that ApplyNetworkToPage left out are carried into the report with their reasons.
  for (const LeftOut& left : from_network.left_out) outcome.left_out.emplace_back(left.key, left.reason);
  // A read-back is made only when the write shows no failure and --verify was given.
  if (shown.failed || !options.verify) {
    PrintWrite(out, shown, marked_red, outcome, options.json);
    return shown.failed ? kExitOperationFailed : kExitOk;
  }
  return VerifyWrite(options, session, shown, marked_red, outcome, out, err);
}

int RunReset(Session& session, PortChoice& port, std::ostream& out, std::ostream& err) {
  if (const int code = Prepare(session, port, err)) return code;
  // Through a terminal the window offers the reset only after a good read.
  if (!session.form().controls.ReSetWiFiButton.enabled()) {
    std::optional<Shown> read;
    if (const int code = ReadAndShow(session, err, read)) {
      if (!read) return code;
      PrintStatus(out, *read, {});
      return Fail(err, code, "the read before the reset failed");
    }
  }
  // The answer is queued before the button is pressed, so the confirmation the reset asks for gets
  // "yes".
  session.host().queue_answer(true);  // --yes answers "ВЫ УВЕРЕНЫ?"
  if (const int code = Ended(err, session, session.Operate(session.form().controls.ReSetWiFiButton), "the reset")) {
    return code;
  }
  const Shown shown = Observe(session.form());
  PrintStatus(out, shown, {});
  return shown.failed ? kExitOperationFailed : kExitOk;
}

// Also handed to RunOnAllPorts as the work to do on each port. Run handles Ports before reaching
// this point, so getting here with it gives kExitUsage.
int RunOnPort(const Options& options, PortChoice& port, Session& session, std::ostream& out, std::ostream& err) {
  switch (options.command) {
    case Command::Read: return RunRead(options, port, session, out, err);
    case Command::Write: return RunWrite(options, port, session, out, err);
    case Command::Reset: return RunReset(session, port, out, err);
    case Command::Ports: break;
  }
  return kExitUsage;
}

}  // namespace

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        std::function<bool()> interrupted) {
  const ParsedArguments parsed = ParseArguments(args);
  if (!parsed.options) {
    // A zero exit code with no options means help, which goes to `out`. Any other code is an error
    // and goes to `err` with a pointer to --help.
    if (parsed.exit_code == kExitOk) {
      out << parsed.text;
      return kExitOk;
    }
    return Fail(err, parsed.exit_code, parsed.text + " (see --help)");
  }
  const Options& options = *parsed.options;
  try {
    // Ports is handled before the monitor file is opened, so listing ports never creates that
    // file.
    if (options.command == Command::Ports) return RunPorts(options, out);
    std::unique_ptr<MonitorFile> monitor_file;
    if (options.monitor_file) {
      std::string error;
      monitor_file = MonitorFile::Open(*options.monitor_file, &error);
      if (!monitor_file) return Fail(err, kExitUsage, "--monitor-file: " + error);
    }
    // Without --monitor-file, the monitor's traffic goes to `err`.
    std::ostream& monitor_stream = monitor_file ? monitor_file->stream() : err;
    if (options.port == "all") {
      return RunOnAllPorts(options, out, err, monitor_stream, std::move(interrupted), RunOnPort);
    }
    PortChoice port(options);
    // The session gets a monitor stream only with --monitor; otherwise it gets none, even when
    // --monitor-file was opened.
    Session session(port.settings(), options.monitor ? &monitor_stream : nullptr, std::move(interrupted),
                    options.timestamps);
    return RunOnPort(options, port, session, out, err);
  } catch (const std::exception& e) {
    return Fail(err, kExitOperationFailed, e.what());
  }
  return kExitOk;
}

}  // namespace cli

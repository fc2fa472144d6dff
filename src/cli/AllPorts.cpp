/*
 * Runs one command on every USB bridge port at once. BridgePorts lists the ports, and
 * RunOnAllPorts starts one thread per port. Each thread's RunPort builds that port's PortChoice
 * and Session, runs the command into string streams and packs what it printed into a PortResult.
 * Results pass through Finished to the calling thread, which waits in 50 ms slices so it can turn
 * Ctrl-C into the shared stop flag, and keeps the highest exit code. Without --json it prints a
 * line per port as each result arrives; with it, all results are sorted by port number and written
 * as one array at the end.
 */
#include "cli/AllPorts.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "app/MainForm.h"
#include "app/Settings.h"
#include "cli/ExitCodes.h"
#include "profile/Json.h"
#include "cli/NetworkFile.h"
#include "profile/Profile.h"
#include "cli/Report.h"
#include "cli/SharedLines.h"
#include "serial/PortLists.h"
#include "ui/HeadlessHost.h"

namespace cli {

namespace {

constexpr const char* kProgram = "zelpo-k-wifi-cli: ";
// How often the waiting thread looks for Ctrl-C.
constexpr auto kInterruptCheck = std::chrono::milliseconds(50);

// Everything one port's thread reports back; out and err hold what the command wrote and are read
// again for the summary line or the JSON.
struct PortResult {
  std::string port;  // "COM5"
  int code = kExitOperationFailed;
  std::string serial_number;  // through a terminal
  std::string mac;            // directly
  std::string family;
  std::string status;  // the status line of a finished operation
  std::string out;     // what a single-port run prints
  std::string err;
};

// Trailing newlines are dropped first, so "a\nb\n" gives "b", and a leading kProgram prefix is
// then removed; text without a newline is returned whole.
std::string LastLine(const std::string& text) {
  std::string trimmed = text;
  while (!trimmed.empty() && trimmed.back() == '\n') trimmed.pop_back();
  std::string line = trimmed.substr(trimmed.rfind('\n') == std::string::npos ? 0 : trimmed.rfind('\n') + 1);
  if (line.starts_with(kProgram)) line.erase(0, std::string(kProgram).size());
  return line;
}

// Each line of text that begins with start, with start cut off; used to find the "Left out: "
// lines of a partial network write.
std::vector<std::string> LinesStarting(const std::string& text, const std::string& start) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with(start)) lines.push_back(line.substr(start.size()));
  }
  return lines;
}

// What the window shows of the terminal and the module after the command.
void Note(Session& session, PortResult& result) {
  // Read after the command, so it reflects the page as the run left it; the first non-empty field
  // whose name ends in MacAddress gives the MAC.
  const Shown shown = Observe(session.form());
  result.serial_number = session.form().controls.SerialNumber.text();
  result.family = shown.family;
  result.status = shown.status;
  for (const PageField& field : shown.fields) {
    if (field.name.ends_with("MacAddress") && !field.text.empty()) {
      result.mac = field.text;
      break;
    }
  }
}

// options is taken by value, so giving it this thread's COM name leaves the Options the other
// threads read untouched.
PortResult RunPort(Options options, int number, const PortCommand& command, const std::atomic<bool>& stop,
                   std::ostream& monitor_stream, std::mutex& err_lock) {
  PortResult result;
  result.port = "COM" + std::to_string(number);
  options.port = result.port;
  std::ostringstream out;
  std::ostringstream messages;
  // A std::exception from opening the port or from the command becomes a failed result with its
  // message in err, so the waiting loop still gets this port's result.
  try {
    PortChoice port(options);
    std::unique_ptr<SharedLines> monitor;
    // Monitor lines carry the port name and share err_lock with the summary output, so lines from
    // different ports never interleave mid-line.
    if (options.monitor) monitor = std::make_unique<SharedLines>(monitor_stream, err_lock, result.port + " ");
    Session session(port.settings(), monitor.get(), [&stop] { return stop.load(); }, options.timestamps,
                    Session::DeviceChanges::OwnPortOnly);
    result.code = command(options, port, session, out, messages);
    Note(session, result);
  } catch (const std::exception& e) {
    messages << kProgram << e.what() << '\n';
    result.code = kExitOperationFailed;
  }
  // Taken after the try, so output written before an exception is still reported.
  result.out = out.str();
  result.err = messages.str();
  return result;
}

// Success shows the status line, failure the exit code and last error line. Left-out keys follow,
// each cut at its colon: lines "Left out: ssid: too long" and "Left out: psk: empty" add "; left
// out: ssid, psk".
std::string Outcome(const PortResult& r) {
  std::string outcome = r.code == kExitOk ? "ok: " + r.status
                                          : "exit " + std::to_string(r.code) + ": " + LastLine(r.err);
  const auto left_out = LinesStarting(r.out, "Left out: ");
  for (std::size_t i = 0; i < left_out.size(); ++i) {
    outcome += (i == 0 ? "; left out: " : ", ") + left_out[i].substr(0, left_out[i].find(':'));
  }
  return outcome;
}

// Tab-separated; "-" fills an empty identity or family.
std::string Line(const PortResult& r, bool direct) {
  std::string who = direct ? (r.mac.empty() ? "-" : "MAC " + r.mac)
                           : (r.serial_number.empty() ? "-" : "terminal " + r.serial_number);
  return r.port + '\t' + who + '\t' + (r.family.empty() ? "-" : r.family) + '\t' + Outcome(r);
}

// Starts from the single-port JSON object the command printed; if out does not parse as an object,
// "ok": false stands in for it.
json::Value JsonOf(const PortResult& r) {
  json::Value object = json::Value::Object();
  object.Add("port", json::Value::String(r.port));
  if (const auto single = json::Parse(r.out); single && single->kind == json::Value::Kind::Object) {
    for (const json::Member& member : single->object) object.Add(member.key, member.value);
  } else {
    object.Add("ok", json::Value::Bool(false));
  }
  object.Add("exit", json::Value::Number(r.code));
  if (r.code != kExitOk) object.Add("error", json::Value::String(LastLine(r.err)));
  return object;
}

// Finished results, handed from the port threads to the waiting one.
class Finished {
 public:
  void Put(PortResult result) {
    {
      std::scoped_lock lock(mutex_);
      results_.push_back(std::move(result));
    }
    ready_.notify_one();
  }
  // Gives nothing if no result arrives within patience, so the caller can check for Ctrl-C between
  // waits; results come out in the order they were put.
  std::optional<PortResult> Take(std::chrono::milliseconds patience) {
    std::unique_lock lock(mutex_);
    if (!ready_.wait_for(lock, patience, [&] { return !results_.empty(); })) return std::nullopt;
    PortResult result = std::move(results_.front());
    results_.pop_front();
    return result;
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<PortResult> results_;
};

}  // namespace

// The headless window gets no port number and auto-detection and USB-only off; its USB list is
// read, and zero, negative and repeated numbers are skipped, keeping the list's order.
std::vector<int> BridgePorts() {
  app::TProgramSettings settings;
  settings.ComPortNumber = 0;  // opens nothing
  settings.USBPortsAutoDetection = 0;
  settings.USBPortsOnly = 0;
  ui::HeadlessHost host;
  app::MainForm form(host, settings);
  std::vector<int> numbers;
  for (const serial::USBPortEntry& entry : form.ports.lists.USBPortList) {
    const int number = static_cast<int>(entry.number);
    if (number > 0 && std::find(numbers.begin(), numbers.end(), number) == numbers.end()) numbers.push_back(number);
  }
  return numbers;
}

int RunOnAllPorts(const Options& options, std::ostream& out, std::ostream& err, std::ostream& monitor,
                  std::function<bool()> interrupted, const PortCommand& command) {
  // A file every port would refuse is refused once.
  std::string error;
  // Checked here, so a bad file gives one usage error rather than a failure on every port.
  if (options.network && !LoadNetworkFile(*options.network, &error)) {
    err << kProgram << error << '\n';
    return kExitUsage;
  }
  if (options.profile && !LoadProfile(*options.profile, &error)) {
    err << kProgram << error << '\n';
    return kExitUsage;
  }
  const std::vector<int> numbers = BridgePorts();
  if (numbers.empty()) {
    err << kProgram << "--port all: no USB bridge of the maker or a CP210x was found\n";
    return kExitPort;
  }
  // Referenced by every thread, so these must outlive them; threads.clear() below joins the
  // threads before these go away.
  std::atomic<bool> stop{false};
  std::mutex err_lock;
  Finished finished;
  std::vector<std::jthread> threads;
  for (const int number : numbers) {
    threads.emplace_back([&, number] { finished.Put(RunPort(options, number, command, stop, monitor, err_lock)); });
  }
  std::vector<PortResult> results;
  int worst = kExitOk;
  // Each thread puts one result when RunPort returns, so the loop ends once every port has
  // reported.
  while (results.size() < numbers.size()) {
    // Once set, stop stays set; each session sees it through its stop lambda.
    if (!stop.load() && interrupted && interrupted()) stop.store(true);
    auto result = finished.Take(kInterruptCheck);
    if (!result) continue;
    // The highest code wins: codes 0, 3 and 1 end with 3.
    worst = std::max(worst, result->code);
    if (!options.json) {
      std::scoped_lock lock(err_lock);  // the monitor's lines go to err, which may be the same terminal
      out << Line(*result, options.direct) << '\n';
      out.flush();
    }
    results.push_back(std::move(*result));
  }
  // Destroying the jthreads joins them; all results are in, so this only waits for the threads to
  // return.
  threads.clear();
  if (options.json) {
    // JSON follows port number rather than finish order.
    std::sort(results.begin(), results.end(), [](const PortResult& a, const PortResult& b) {
      return serial::PortNumberOf(a.port) < serial::PortNumberOf(b.port);
    });
    json::Value array = json::Value::Array();
    for (const PortResult& r : results) array.array.push_back(JsonOf(r));
    out << json::Write(array);
  }
  return worst;
}

}  // namespace cli

#pragma once

// The command line run in-process with the arguments a script would give it.

#include <sstream>
#include <string>
#include <vector>

#include "cli/Commands.h"

namespace test {

struct CliResult {
  int code = -1;
  std::string out;
  std::string err;
};

inline CliResult RunCli(const std::vector<std::string>& args) {
  std::ostringstream out;
  std::ostringstream err;
  CliResult r;
  r.code = cli::Run(args, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

// A read's page lines, "Name: value" (the module and status lines left out).
inline std::vector<std::string> FieldLines(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    if (!line.starts_with("WiFiModuleType: ") && !line.starts_with("WiFiMessage: ")) lines.push_back(line);
  }
  return lines;
}

}  // namespace test

// zelpo-k-wifi-cli: the configurator's main window model driven from the command line.

#include <iostream>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/Interrupts.h"

int main(int argc, char** argv) {
  cli::Interrupts interrupts;  // first: before any thread starts
  const std::vector<std::string> args(argv + 1, argv + argc);
  return cli::Run(args, std::cout, std::cerr, [&] { return interrupts.Pending(); });
}

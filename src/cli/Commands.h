#pragma once

// The command line's commands, from the arguments to the exit status. Results go to
// `out`; the one-line errors and the monitor's traffic to `err`.

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace cli {

// `args` without the program's name. `interrupted` is asked while an operation runs.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        std::function<bool()> interrupted = {});

}  // namespace cli

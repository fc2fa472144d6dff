#pragma once

// What the command line's exit status means, for scripts.

namespace cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitOperationFailed = 1;  // the operation ended with its error status
inline constexpr int kExitUsage = 2;            // usage or refused input
inline constexpr int kExitPort = 3;             // the port could not be opened, or was lost
inline constexpr int kExitInterrupted = 130;    // Ctrl-C: 128 + SIGINT, as shells report it

}  // namespace cli

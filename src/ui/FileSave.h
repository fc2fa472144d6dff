#pragma once

// Reading a file the operator named, and writing one whole or not at all.

#include <optional>
#include <string>

namespace ui {

// The whole file as bytes; nothing, and `error` naming the system's reason, when it
// cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path, std::string* error);

// A temporary file beside `path` (created for its owner only), written, flushed, then
// renamed over `path`: a reader never sees half a file, and a symbolic link planted at
// `path` is replaced, not followed. `private_to_owner` keeps the file's mode 0600
// (otherwise 0644). On failure nothing is left behind and `error` says why.
bool SaveFileAtomically(const std::string& path, const std::string& text, bool private_to_owner,
                        std::string* error);

}  // namespace ui

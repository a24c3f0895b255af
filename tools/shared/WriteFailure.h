#pragma once
// What the console tools say when a file of theirs cannot be written: the
// folder and the system's reason, never a fault of the input. A full disk
// (or a write limit) shows only once ffmpeg writes; ffmpeg then names the
// reason in its messages with the system's own text.
#include <optional>
#include <string>
#include <string_view>

namespace kavro::tools {

// The system's reason why `path` cannot be created or truncated for
// writing, or nothing when it can (the file is then there, empty).
std::optional<std::string> ReasonCannotCreate(const std::string& path);

// The system's text of a failure that only a write gives (no space left,
// file too large, quota exceeded, read-only file system) when the messages
// of a tool hold one.
std::optional<std::string> WriteFailureIn(std::string_view messages);

// "<folder of path>: <reason>", the folder "." for a bare file name.
std::string FolderAndReason(const std::string& path, const std::string& reason);

}  // namespace kavro::tools

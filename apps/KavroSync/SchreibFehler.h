#pragma once
// What a run says when it cannot write a file it needs: every file that goes
// to a device or into the archive is written whole first, and a write that
// fails stops the step before anything built on it is sent. These texts name
// the file and the reason, for the run line, the window and standard error
// (which the planning program shows in its box).
#include <filesystem>
#include <optional>
#include <string>

namespace kavro::kavrosync {

// "<file> konnte nicht geschrieben werden: <reason>" in the run's language.
std::string SchreibFehlerText(const std::filesystem::path& datei, const std::string& grund);
// "Der Laufordner <folder> kann nicht beschrieben werden: <reason>".
std::string LaufordnerFehlerText(const std::filesystem::path& ordner, const std::string& grund);
// Whether a file can be written whole into the folder: a small file is
// written under a work name and removed again. The reason when it cannot
// (a missing, read-only or full folder); nothing when it can.
std::optional<std::string> OrdnerNichtBeschreibbar(const std::filesystem::path& ordner);

}  // namespace kavro::kavrosync

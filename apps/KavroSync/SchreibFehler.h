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
// (a missing, read-only or full folder; a folder that could not be made is
// named by the folder above it that refused it, with that reason, such as a
// read-only "App/Data"); nothing when it can.
std::optional<std::string> OrdnerNichtBeschreibbar(const std::filesystem::path& ordner);

// A file the run could not write, with the reason.
struct SchreibFehlerAngabe {
  std::filesystem::path datei;
  std::string grund;
};
// Copies a file whole under a work name and renames it into place (with
// nurProbe the work file goes again: only whether it could be written); the
// reason when it could not be written.
std::optional<std::string> GanzKopieren(const std::filesystem::path& quelle, const std::filesystem::path& ziel,
                                        bool nurProbe = false);
// After the editorial data were loaded from the archive into the run
// folder: the first of the archive's tables and play scripts whose copy in
// the run folder is missing or of another size and cannot be copied there
// (a full or read-only run folder). Nothing when every copy is whole, or
// when a copy is missing only because the archive lacks the file.
std::optional<SchreibFehlerAngabe> ArchivKopieFehlt(const std::filesystem::path& archivDaten,
                                                    const std::filesystem::path& laufDaten);

}  // namespace kavro::kavrosync

#pragma once
// KavroSync's folders: App (the program's folder; "App/bin" counts as App),
// the installation folder above it, the dated run folders below "App/Data"
// and their clean-up.
#include <chrono>
#include <filesystem>
#include <string>

namespace kavro::kavrosync {

// The installation folder: the parent of App, with a trailing "/".
std::filesystem::path InstallationsOrdner(const std::filesystem::path& app);

// "yyyymmdd hhnnss" of the start time: the name of a run folder.
std::string LaufordnerName(std::chrono::local_seconds start);

// The run folder's date: true when the first eight characters of the name are
// digits forming a calendar date (yyyymmdd).
bool OrdnerDatum(const std::string& name, std::chrono::year_month_day& datum);

// Deletes every entry of the folder whose name begins with a date earlier
// than seven days before today, with its contents; a link is removed, never
// followed. Everything else stays. Failures are logged.
void AlteLaufordnerLoeschen(const std::filesystem::path& ordner, std::chrono::year_month_day heute);

}  // namespace kavro::kavrosync

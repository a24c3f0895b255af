#pragma once
// An initialised device holds no plan and a new INI of its standard pictures
// only. Its archive follows it: a plan kept there would name clips the
// device no longer holds, and its next opening would take that plan for one
// the device failed to load.
#include <filesystem>
#include <string>

namespace kavro::planner::settings {

// Removes the plan tables, the thumbnail tables and the play scripts from the
// archive's data folder archivData, closes a send journal or kept edits
// noted there, and writes the device's new INI there as iniName (when its
// bytes iniInhalt are given). Nothing without an archive folder.
void ArchivNachInitialisierung(const std::filesystem::path& archivData, const std::string& iniName,
                               const std::string& iniInhalt);

}  // namespace kavro::planner::settings

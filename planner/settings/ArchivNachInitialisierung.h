#pragma once
// An initialised device holds no plan and a new INI of its standard pictures
// only. Its archive follows it: a plan kept there would name clips the
// device no longer holds, and its next opening would take that plan for one
// the device failed to load.
#include <filesystem>

namespace kavro::planner::settings {

// Removes the plan tables, the thumbnail tables and the play scripts from the
// archive's data folder archivData, closes a send journal or kept edits
// noted there, and copies the device INI geraeteIni (when given and present)
// into it. Nothing without an archive folder.
void ArchivNachInitialisierung(const std::filesystem::path& archivData, const std::filesystem::path& geraeteIni);

}  // namespace kavro::planner::settings

#pragma once
// The save dialog of the two exports of the whole page file ("==> ASCII" and
// "==> Kavro 5.xx"): its title, filter and the name it offers, and the folder
// remembered for the next export.
#include <filesystem>
#include <string>

namespace kavro::teletext::editor {

struct ExportDialog {
  int titelText = 0;               // 125 (version 5.xx) or 127 (ASCII)
  std::string filter;              // Qt filter text
  std::filesystem::path vorschlag; // the folder with the page file's name and the extension
};

// `expPath` is the stored folder (relative to the start folder or absolute);
// a folder that cannot be found gives the start folder.
ExportDialog ExportDialogFuer(bool ascii, const std::string& seitenDatei, const std::string& expPath,
                              const std::filesystem::path& startOrdner);

// The folder of the chosen file as it is stored in `ExpPath`.
std::string ExportOrdnerMerken(const std::filesystem::path& gewaehlt);

}  // namespace kavro::teletext::editor

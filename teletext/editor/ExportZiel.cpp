/*
 * Works out what the export dialog offers and which folder to store afterwards; a stored folder is
 * used only if it exists as a directory at that moment.
 */
#include "teletext/editor/ExportZiel.h"

#include "platform/Files.h"
#include "teletext/ZtKonv.h"

namespace kavro::teletext::editor {

namespace fs = std::filesystem;

ExportDialog ExportDialogFuer(bool ascii, const std::string& seitenDatei, const std::string& expPath,
                              const fs::path& startOrdner) {
  ExportDialog d;
  d.titelText = ascii ? teletext::textnr::ExportAsciiTitel : teletext::textnr::ExportZtyTitel;
  d.filter = ascii ? "ASCII nur Text (*.txt)" : "Kavro  5.xx  (*.zty)";
  fs::path ordner = startOrdner;
  if (auto p = platform::nativePath(expPath, startOrdner); p && !p.value().empty()) {
    std::error_code ec;
    if (fs::is_directory(p.value(), ec)) ordner = p.value();
  }
  fs::path name = fs::path(seitenDatei).filename();
  if (name.empty()) name = "NoName";
  // "P100.ZTW" is offered as "P100.txt" or "P100.zty".
  name.replace_extension(ascii ? ".txt" : ".zty");
  d.vorschlag = ordner.lexically_normal() / name;
  return d;
}

std::string ExportOrdnerMerken(const fs::path& gewaehlt) {
  // A bare file name has no parent and gives an empty string; "/a.txt" gives "/", which must not
  // get a second slash.
  const std::string ordner = gewaehlt.parent_path().string();
  return ordner.empty() || ordner.back() == '/' ? ordner : ordner + "/";
}

}  // namespace kavro::teletext::editor

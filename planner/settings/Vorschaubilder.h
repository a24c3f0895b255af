#pragma once
// Deleting and rebuilding the preview pictures of the whole catalogue.
//
// A rebuild takes a 38-pixel picture of every clip's archive copy (".mpg",
// ".ts" for formats other than MPEG-2) and of every logo's archive picture
// ("<nn>.png") and stores it as the item's preview. The caller shows the
// progress and may cancel between items.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace kavro::planner::settings {

inline constexpr int kVorschauHoehe = 38;

// Removes every content item's preview rows (small and large); the items
// themselves stay as they are. The number of items that had a preview.
int VorschauBilderLoeschen();

struct VorschauLauf {
  std::filesystem::path App;                          // where KavroConv is found
  std::function<void(const std::string& text)> Fortschritt;  // "Bild 3 von 9 wird aktualisiert"
  std::function<bool()> Abgebrochen;                  // polled before each item
  std::function<void(std::int32_t datenID)> Neu;      // an item got its new preview
};

enum class VorschauErgebnis { ArchivFehlt, Fertig, Abgebrochen };

// Rebuilds from the archive folder; ArchivFehlt when it is no folder (then
// nothing changes).
VorschauErgebnis VorschauBilderAktualisieren(const std::filesystem::path& archiv, const VorschauLauf& lauf);

// The warning of a missing archive folder (texts 1471-1473).
std::string ArchivFehltText(const std::filesystem::path& archiv);

}  // namespace kavro::planner::settings

#pragma once
// The decisions of the page-file dialog, apart from its window: which page
// files the page folder holds, whether a typed name is usable, and the file
// work of "save as" and "delete". The Qt dialog (teletext/ui/DateiDlg.h)
// shows the list and the questions and calls these.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/Result.h"

namespace kavro::teletext {

// Text numbers of the dialog.
namespace textnr {
inline constexpr int TafelImport = 100;
inline constexpr int DateiOeffnen = 101;
inline constexpr int DateiSpeichernAls = 102;
inline constexpr int ExistiertInBenutzung = 103;
inline constexpr int ExistiertUeberschreiben = 104;
inline constexpr int DateiReorganisieren = 105;
inline constexpr int AusgewaehlteLoeschen = 106;
inline constexpr int KeinGueltigerName = 107;
inline constexpr int ExistiertNicht = 108;
inline constexpr int DateienLoeschen = 115;
}  // namespace textnr

class DateiDlgLogik {
 public:
  explicit DateiDlgLogik(std::filesystem::path seitenOrdner);

  const std::filesystem::path& SeitenOrdner() const { return seitenOrdner_; }

  // Names (without extension) of the page files in the page folder, sorted.
  std::vector<std::string> Dateien() const;

  // The page file a typed text names: the text gets the extension ".ZTW";
  // error 107 when it is empty or holds '*', 108 when it must exist and
  // does not.
  platform::Result<std::filesystem::path> PruefeName(const std::string& text, bool mussExistieren) const;

  // True while another editor holds the page file (its index is locked).
  bool InBenutzung(const std::filesystem::path& seitenDatei) const;

  // "Save as": copies the closed page file `aktuell` and its index to the new
  // name in the page folder. `ueberschreiben` is asked (text 104) when the
  // target exists; 103 when the target is in use. Returns the new name
  // without extension, which becomes the remembered name.
  platform::Result<std::string> SaveFileAs(const std::filesystem::path& aktuell, const std::string& neuerName,
                                           const std::function<bool(const std::string&)>& ueberschreiben);

  // Deletes a page file and its ".IDW" file; refused while it is in use.
  platform::Result<void> DeleteFile(const std::string& name);

  // The name the dialog remembers (without extension).
  std::string MerkName;

 private:
  std::filesystem::path seitenOrdner_;
};

}  // namespace kavro::teletext

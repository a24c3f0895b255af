#pragma once
// One difference between a master device, its archive folder and the
// catalogue, as the master check lists it and the master reconcile carries
// it out: what is wrong (TAktion) and what to do (TAuswahl), the grid row
// record PMPEG, the choices the grid offers per kind, and the rows of the
// "Masterabgleich" grid with their cell texts. Plain data: the window shows
// an AbgleichGrid, tests read it directly.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kavro::kavrosync {

// What is wrong; the row's reason text is text 2180 + the value.
enum class TAktion : std::uint8_t {
  akNichtImArchiv = 0,
  akFalscheVersion = 1,
  akNichtImGeraet = 2,
  akLogoLoeschen = 3,
  akLogoSenden = 4,
  akMischformel = 5,
};

// What to do; the grid's combo shows the text of AuswahlTextNr.
enum class TAuswahl : std::uint8_t {
  auLoeschen = 0,
  auDurchsuchen = 1,
  auUebernehmen = 2,
  auMischformelAusArchiv = 3,
  auMischformelVomGeraet = 4,
  auBlindDatei = 5,
};

// One grid row from the third row on.
struct PMPEG {
  std::int32_t Nr = 0;
  std::string Name;
  TAuswahl Auswahl = TAuswahl::auUebernehmen;
  TAktion Aktion = TAktion::akFalscheVersion;
  bool Grafik = false;  // the file is a still picture
};

int AktionTextNr(TAktion aktion);
int AuswahlTextNr(TAuswahl auswahl);
// The choices the grid offers for a kind, in the combo's order.
std::vector<TAuswahl> AuswahlMoeglichkeiten(TAktion aktion);

// The archive file of a number: Duplikat/"%.4d" + ".ts" for formats that are
// not MPEG-2, else ".mpg".
std::filesystem::path ArchivClipDatei(const std::filesystem::path& duplikat, std::int32_t nr, bool nichtMpeg2);
// The ".mpg" file when it exists, else the ".ts" name (whether it exists or not).
std::filesystem::path ArchivClipDateiVorhanden(const std::filesystem::path& duplikat, std::int32_t nr);
// "%.2d.ELG".
std::string LogoDateiName(std::int32_t k);

// The rows of the master grid.
class AbgleichGrid {
 public:
  struct Zeile {
    PMPEG eintrag;
    std::string status;      // "Status": the reason
    std::string aktionText;  // "Aktion": the choice's text
    std::string pfad;        // fifth column: the archive or logo file
  };

  void Leeren() { zeilen_.clear(); }
  // A row as the check lists it.
  void Anhaengen(const PMPEG& eintrag, const std::string& text, const std::filesystem::path& duplikat);
  const std::vector<Zeile>& Zeilen() const { return zeilen_; }
  std::size_t Anzahl() const { return zeilen_.size(); }

  // The combo's texts for a row, and the index of the row's choice among
  // them (0 when none matches).
  std::vector<std::string> AuswahlTexte(std::size_t zeile) const;
  int AuswahlIndex(std::size_t zeile) const;
  // The operator chose a text for the row: its choice, path and "Aktion" cell.
  // False when the text names no choice of the row (nothing changes).
  bool cmbAuswahlChange(std::size_t zeile, const std::string& text, const std::filesystem::path& duplikat);

 private:
  std::vector<Zeile> zeilen_;
};

}  // namespace kavro::kavrosync

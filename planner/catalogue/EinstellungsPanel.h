#pragma once
// The add-files panel of the catalogue window (panEinstellungen) without
// widgets: the chosen files as a list of paths (never re-parsed from the
// quoted text the panel shows), the naming choice, the typed file number
// and the default stand time with its lower bound.
#include <cstdint>
#include <string>
#include <vector>

namespace kavro::planner::catalogue {

class EinstellungsPanel {
 public:
  std::vector<std::string> Dateien;     // the files to add
  bool NameAusDatei = true;             // optBezeichnung0; false: edtBezeichnung + "_" + four digits
  std::string Bezeichnung;              // at most 35 characters
  std::int32_t BildNr = 0;              // the typed file number; 0 none
  std::string StandZeit = "  :  :1 :  ";  // one second

  static constexpr std::size_t kBezeichnungMax = 35;

  // The chooser's files: the text edtGrafik shows (each quoted, separated
  // by a blank).
  std::string DateienGewaehlt(std::vector<std::string> dateien);
  std::string GrafikText() const;
  // edtBildNr only for a single file; Speichern while files are chosen;
  // edtBezeichnung only with the name from the field.
  bool BildNrFrei() const { return Dateien.size() == 1; }
  bool SpeichernFrei() const { return !Dateien.empty(); }
  bool BezeichnungFrei() const { return !NameAusDatei; }
  void BezeichnungSetzen(const std::string& text);
  // edtBildNr released a key: the number, 0 when the text is none.
  void BildNrGetippt(const std::string& text);
  // The stand time changed: below 2 frames the message (409, 410; caption
  // 411) is shown and the time is set to one second. True when corrected.
  bool StandZeitGeaendert(const std::string& text);
  // The panel's files and number are cleared (after a drop took over).
  void Leeren();
};

}  // namespace kavro::planner::catalogue

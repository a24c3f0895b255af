#pragma once
// The program settings page without its widgets: the colour rows as a table,
// the colours in memory, and what each choice writes and tells the main
// window. Colours and language go to [Einstellungen] of the per-PC settings,
// the backup folder to [Sicherung] of the device list; everything takes
// effect at once.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "planner/FarbSchema.h"

namespace kavro::planner::settings {

// What a colour row's sample shows.
enum class FarbMuster {
  Box,         // a box in the background colour
  BoxMitText,  // the same with a label in the text colour
  Ecke,        // the corner triangle of an interrupted block
  Marke,       // the time mark, with its size
  Linie,       // the helper line, with its height
};

struct FarbZeile {
  int Caption = 0;              // text number of the row caption
  std::string_view Hintergrund;  // key of the background (or the only) colour
  std::string_view Schrift;      // key of the label colour; empty: no label
  FarbMuster Muster = FarbMuster::Box;
  int MusterText = 0;  // text number of the sample's label
  bool Sichtbar = true;
};

// The rows of the group "Farben", top to bottom.
const std::vector<FarbZeile>& FarbZeilen();

// What the page calls outside the main window's seam.
struct ProgrammHaken {
  // The restore dialog's file list shows the backup folder.
  std::function<void(const std::string& ordner)> WiederherstellenOrdner;
};

class ProgrammEinstellungen {
 public:
  ProgrammHaken Haken;

  // The colours, the time mark and the helper line of the per-PC settings.
  void Laden();
  const PlanFarben& Farben() const { return farben_; }

  // The value of a key of the colour table (0 for an unknown key).
  std::int32_t Wert(std::string_view schluessel) const;

  // A colour row's "..." confirmed. A background colour also gives the row's
  // label white or black by its brightness; both are written, then the main
  // window reloads its colours.
  void FarbeWaehlen(std::string_view schluessel, std::int32_t farbe);
  void MarkeFarbe(std::int32_t farbe);
  void MarkeGroesse(std::int32_t groesse);  // 1..50
  void HilfslinieFarbe(std::int32_t farbe);
  void HilfslinieHoehe(std::int32_t hoehe);  // 1..5

  // Scheme 1 (0) or 2 (1); any other index writes the colours as they are.
  void SchemaWaehlen(int index);

  // 0 "Deutsch", 1 "Englisch": writes the key, switches the language.
  void SpracheWaehlen(int index);

  void LoeschenNachfragen(bool nachfragen);

  // The chosen backup folder: ".\" resolved against the program folder. The
  // session takes it, [Sicherung] Pfad keeps it as chosen. False when the
  // device list could not be written.
  bool SicherungsPfadWaehlen(const std::string& gewaehlt);
  // Back to the program folder's "ztSave", checked (a missing or read-only
  // folder is reported); [Sicherung] Pfad empty.
  void SicherungsPfadZuruecksetzen();
  // The count field left: taken when it is a whole number.
  bool SicherungAnzahl(std::string_view text);

 private:
  std::int32_t* feld(std::string_view schluessel);
  void schreiben(std::string_view schluessel, std::int32_t wert);

  PlanFarben farben_;
  std::int32_t blockStartClipEnde_ = 0;
  std::int32_t blockStartBlockEnde_ = 0;
};

// The undo depth field of the send-plan page when the dialog closes: the
// depth, or the numbers of the refusal's text and title (588/589 not a
// number, 586/587 below 0).
struct UndoPruefung {
  std::int32_t Anzahl = 0;
  int Text = 0;  // 0: accepted
  int Titel = 0;
};
UndoPruefung UndoAnzahlPruefen(std::string_view text);

}  // namespace kavro::planner::settings

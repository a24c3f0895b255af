#pragma once
// What the operator's actions on the send-plan page do: each action first
// works out the device INI writes (and for the channel switch the questions
// it must ask), then writes them through the guarded per-device writers,
// updates the grid model and marks the plan for sending with its note. The
// main window and the catalogue are reached through their seams.
#include <cstdint>
#include <string>
#include <vector>

#include "planner/Fensterfabrik.h"
#include "planner/settings/SendeplanTabellen.h"

namespace kavro::planner::settings {

// One change of the device INI.
struct IniAenderung {
  enum class Art { Text, Bool, Zahl, Loeschen };
  Art art = Art::Text;
  std::string Sektion;
  std::string Schluessel;
  std::string Wert;  // Bool "1"/"0", Zahl as decimal text
  bool operator==(const IniAenderung&) const = default;
};
// Writes the changes in order through GEraetNrIniWrite* / GeraeteNrIniDeleteKey.
void IniAenderungenSchreiben(const std::vector<IniAenderung>& aenderungen);

// An OK/Cancel question with a question icon.
struct Rueckfrage {
  std::string Caption;
  std::string Text;
  bool operator==(const Rueckfrage&) const = default;
};

// What a click into the check-mark column of the encoder grid would do.
struct EncoderSchaltung {
  bool Kopfzeile = false;  // the header row: the columns are fitted again
  bool Erlaubt = false;
  int Zeile = 0;
  std::int32_t Nummer = 0;
  std::string Kennung;
  bool Ein = false;  // the new state
  // Asked in order; the first Cancel ends the switch.
  std::vector<Rueckfrage> Fragen;
  std::vector<std::int32_t> Bloecke;          // blocks holding the item
  std::vector<std::int32_t> AudioBloecke;     // blocks with this audio channel
  std::vector<std::int32_t> AudioEintraege;   // main plan entries with it
};

// The two send options of near-term changes after a click on one of them.
struct SendeOptionen {
  bool AutomatischSenden = false;
  bool SendenIgnorieren = false;
};

class SendeplanAenderungen {
 public:
  explicit SendeplanAenderungen(SendeplanTabellen& tabellen) : t_(tabellen) {}

  // --- Encoder grid.
  EncoderSchaltung EncoderSchaltenPruefen(int zeile) const;
  // Carries the switch out when bestaetigt (every question was answered
  // OK); otherwise the row keeps its state and nothing is written. True
  // when switched.
  bool EncoderSchalten(const EncoderSchaltung& s, bool bestaetigt);
  // The typed module name of a row (EncoderSpeichern): renames the item in
  // the catalogue when it differs. An empty name is refused (false).
  bool EncoderUmbenennen(int zeile, const std::string& name);

  // --- Logo grid (zeile is the grid row, 1-based).
  // The mode choice: wert -n (player n), 0 (static), 1 (EPG).
  void LogoModusWaehlen(int zeile, int wert, const std::string& text);
  // A logo-number choice (fehlerLogo: the error-logo column).
  void LogoNummerWaehlen(int zeile, bool fehlerLogo, std::int32_t bildNr);
  // A click into the grid: true when the player's banner switch toggled.
  bool LogoKlick(int zeile, int spalte);
  // The player logo kind of a player-planned row: 0 "Logo", 1 "Banner".
  void PlayerLogoArt(int zeile, int index);
  // The banner settings of a channel code for the logo dialog.
  Fensterfabrik::BannerDaten BannerEinstellungen(int zeile) const;

  // --- EPG grid.
  // The choice box of a row (index into EPGWahlen[zeile - 1]).
  void EPGWaehlen(int zeile, int index);
  // The static EPG texts of a row: the block "EPG_<key>" (made when
  // missing) opens in the block dialog; its BlockID, 0 on failure.
  std::int32_t EPGBlockBearbeiten(int zeile);

  // --- Send options of the device list section sektion ("Geraet<n>"):
  // geklickt 0 "Änderungen automatisch senden", 1 "Warnungen unterdrücken";
  // aktuell: the device is the main window's current device.
  static SendeOptionen SendeOptionKlick(SendeOptionen vorher, int geklickt, const std::string& sektion,
                                        bool aktuell);

 private:
  SendeplanTabellen& t_;
};

// The note shown when the main window asks to send: set only when none is
// pending.
void SendeHinweisSetzen(int textNr);

}  // namespace kavro::planner::settings

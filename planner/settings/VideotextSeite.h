#pragma once
// The teletext page of the settings dialog without its widgets: the fields
// as the page shows them, loading them from the page editor's per-device INI
// ([EDITOR], [Transmit]), the checks and change detection of saving, the
// mixing formula (its page files, colouring, length check, adding files,
// empty page files) and the page-date options.
//
// Saving asks the mixing-formula dialog through a hook and acts on its
// outcome; messages go through the message box service.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kavro::planner::settings {

// Page-date options ([Transmit] Tafeldatum).
enum class Tafeldatum { BeimSenden = 1, ImCoder = 2, Ignorieren = 3 };

// What the page's controls hold.
struct VideotextFelder {
  std::string MaxTafeln;  // "200", "1200" or typed
  bool MaxTafelnAktiv = true;
  bool FLOF = false;
  bool FLOFAktiv = false;
  std::string Kopfzeile;
  std::string Senderkennung;
  std::string Standzeit;  // sub-page display time, seconds
  std::string Mischformel;
  Tafeldatum Datum = Tafeldatum::Ignorieren;
  std::string Zeit;  // "hh:mm" of the daily reload
  bool ZeitAktiv = false;
};

// What the session keeps of the teletext settings of the open device.
struct VideotextSitzung {
  std::string Seitenanzahl = "200";
  bool FLOF = false;
  bool FLOFFaehig = true;          // the device can navigate by FLOF
  bool SeitenanzahlWaehlbar = true;
};
VideotextSitzung& VTSitzung();

// Outcomes of the mixing-formula dialog (TMischformel): Cancel, "Mischformel
// korrigieren ...", "Bearbeiten des Videotextes deaktivieren", "ohne
// Videotext senden".
enum class MischformelWahl { Abbrechen = 0, Korrigieren = 1, Deaktivieren = 2, OhneVideotext = 3 };

// One part of the formula as it is coloured: black when its page file
// exists, red when not (also a part that is not a bare file name).
struct FormelTeil {
  std::string Name;
  bool Vorhanden = false;
};

// The fields a refused check names.
enum class VTFeld { Keins, MaxTafeln, Kopfzeile, Standzeit };

enum class VTSpeichernErgebnis {
  NichtAktiv,     // the page is not active or usable: nothing done
  Uebersprungen,  // the skip-once rule took this save
  Abgelehnt,      // a check refused a value; the dialog stays open
  Unveraendert,   // nothing changed, nothing written
  Gespeichert,
  Deaktiviert,  // teletext editing switched off for the device
  Abgebrochen,  // the formula dialog was cancelled: nothing saved, the next save skipped
  Fehler,       // writing failed; the next save is skipped
};

// "hh:mm" of a stored reload time (negative as 0); hhmm of a typed time
// (blanks read as "0"); -1 when the time is not a number.
std::string ReloadAlsZeit(std::int32_t reload);
std::int32_t ZeitAlsReload(std::string_view zeit);

// Message for the formula length check ("" when the length is fine).
std::string MischformelLaengenText(std::string_view formel);

class VideotextSeite {
 public:
  VideotextFelder Felder;
  // The page file chosen by the formula check (the list box of the page).
  std::vector<std::string> Seitendateien;

  // Shows the mixing-formula dialog without "ohne Videotext senden"; unwired
  // it answers "go on".
  std::function<MischformelWahl()> MischformelDialog;
  // Told when a save stores a formula that differs from the stored one.
  std::function<void()> MischformelGeaendert;
  // The teletext page is to be activated with the formula focused.
  std::function<void()> FormelFokussieren;
  // A check refused a value: the page is to be activated with that field
  // focused, its refused value kept.
  std::function<void(VTFeld)> FeldFokussieren;

  // Fills the fields from the editor INI (true, with a device INI open) or
  // empties them.
  void VideotextEinstellungenLaden(bool laden);
  // aktiv: the teletext page is the active page, its header field enabled,
  // a device open and not a slave. vonSteuerelement: a control asked (only
  // then the formula dialog is shown).
  VTSpeichernErgebnis btnVTSpeichernClick(bool aktiv, bool vonSteuerelement);
  // Whether the next save is skipped.
  bool UeberspringenGesetzt() const { return m_ueberspringen; }

  // The page folder and its page files ("*.ztw" of any case), without
  // extension, sorted by name.
  static std::filesystem::path SeitenOrdner();
  void SeitendateienLesen();
  // The formula split at "+" with each part's state.
  std::vector<FormelTeil> FormelTeile() const;
  // Non-empty and every part names an existing page file.
  bool FormelGueltig() const;
  // Double-click on a listed page file: appended or refused with a message.
  bool DateiHinzufuegen(const std::string& name);
  // A new empty page file from the template "LEERZTW.ZT" of the App folder,
  // named after the open device (number, number_1, ...) and appended to the
  // formula; false with the message shown when the template is missing.
  bool ZTWLeer();
  // Page-date option chosen: whether the time field is enabled.
  bool TafelDatumZeitAktiv(bool coderOptionAktiv) const;

 private:
  VTFeld pruefen();
  bool geaendert() const;
  void schreiben();
  void listeNeuAufbauen();

  bool m_ueberspringen = false;
};

}  // namespace kavro::planner::settings

#pragma once
// The per-PC settings file: host name + "_" + user name + ".ini" in the data
// folder, one per PC and user, so that PCs sharing a data folder keep their
// own screen layout. This is the one place that knows its sections, keys,
// types and defaults; every window reads and writes it through here, over
// the one open object Zustand().iniBenutzer (names without case, every write
// goes to the file at once).
//
//   [Einstellungen]  language, exception boxes, switches, undo depth, colours
//   [Sendeplan]      the main window: zoom, state, place, device index, IP
//   [Anzeige]        view letter, panels shown per view, panel and column widths
//   [BlockForm]      the catalogue: start mode, thumbnails, workstation folder
//   [DateienHinzufuegen], [Abspielliste]   place of the transfer and play-list windows
//   [ClipSend]       KavroSync's clip-send window
// Booleans are "1"/"0" (any other number reads true, a non-number as the
// default); colours are integers ($00BBGGRR or a system colour).
// Without an open file every read gives its default and writes do nothing.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kavro::platform {
class IniFile;
}

namespace kavro::exchange {

struct BoolSchluessel {
  std::string_view sektion;
  std::string_view name;
  bool standard;
};
struct ZahlSchluessel {
  std::string_view sektion;
  std::string_view name;
  std::int32_t standard;
};
struct TextSchluessel {
  std::string_view sektion;
  std::string_view name;
  std::string_view standard;
};

// The keys with a fixed default. Keys whose default is a window's design
// value are read with the caller's default (the overloads taking one).
namespace ini {
// [Einstellungen]
inline constexpr TextSchluessel Sprache{"Einstellungen", "Sprache", ""};  // "Deutsch" / "Englisch"
inline constexpr BoolSchluessel ExceptionAnzeigen{"Einstellungen", "ExceptionAnzeigen", false};
inline constexpr BoolSchluessel AutomatischSenden{"Einstellungen", "AutomatischSenden", false};
inline constexpr BoolSchluessel GetDataOnLoad{"Einstellungen", "GetDataOnLoad", true};
inline constexpr BoolSchluessel AnzeigeProgrammOrdner{"Einstellungen", "AnzeigeProgrammOrdner", false};
inline constexpr BoolSchluessel LoeschenNachfragen{"Einstellungen", "LoeschenNachfragen", true};
inline constexpr ZahlSchluessel UndoAnzahl{"Einstellungen", "UndoAnzahl", 10};  // below 1: 10
inline constexpr ZahlSchluessel FarbeMarke{"Einstellungen", "FarbeMarke", 0xFF0000};
inline constexpr ZahlSchluessel MarkeGroesse{"Einstellungen", "MarkeGroesse", 25};
inline constexpr ZahlSchluessel FarbeHilfslin{"Einstellungen", "FarbeHilfslin", 0x000000};
inline constexpr ZahlSchluessel HilfslinieHoehe{"Einstellungen", "HilfslinieHoehe", 1};  // written by the settings dialog
// The plan colours; each has its text colour under "Font" + its name.
inline constexpr ZahlSchluessel Farbe1{"Einstellungen", "Farbe1", -1};  // -1: not set, scheme 1 applies
inline constexpr ZahlSchluessel Farbe2{"Einstellungen", "Farbe2", 0xBFFFBF};
inline constexpr ZahlSchluessel FarbeEcke{"Einstellungen", "FarbeEcke", 0x00FF00};
inline constexpr ZahlSchluessel FarbeHintergrund{"Einstellungen", "FarbeHintergrund", 0xF0FBFF};
inline constexpr ZahlSchluessel FarbeHilfslinie{"Einstellungen", "FarbeHilfslinie", 0x008000};
inline constexpr ZahlSchluessel FarbeManuellStart{"Einstellungen", "FarbeManuellStart", 0xFFFF00};
inline constexpr ZahlSchluessel FarbeAktuell{"Einstellungen", "FarbeAktuell", 0x00FFFF};
inline constexpr ZahlSchluessel FarbeIgnoriert{"Einstellungen", "FarbeIgnoriert", 0xC0C0C0};
inline constexpr ZahlSchluessel FarbeBlockStartBlockEnde{"Einstellungen", "FarbeBlockStartBlockEnde", 0};
inline constexpr ZahlSchluessel FarbeBlockStartClipEnde{"Einstellungen", "FarbeBlockStartClipEnde", 0};
// [Sendeplan]
inline constexpr ZahlSchluessel Zoom{"Sendeplan", "Zoom", 1};  // below 1: 1
inline constexpr TextSchluessel WindowState{"Sendeplan", "WindowState", "Normal"};
inline constexpr std::string_view SendeplanSektion = "Sendeplan";  // Left, Top, Width, Height: design values
inline constexpr ZahlSchluessel Geraet{"Sendeplan", "Geraet", 0};
inline constexpr TextSchluessel IP{"Sendeplan", "IP", ""};  // default: the design text of the IP field
inline constexpr TextSchluessel GeraeteNr{"Sendeplan", "GeraeteNr", ""};  // written at close only
// [Anzeige]
inline constexpr TextSchluessel Ansicht{"Anzeige", "Ansicht", "I"};  // "R", "I", "M"
inline constexpr ZahlSchluessel HoeheDateienUebertragen{"Anzeige", "HoeheDateienUebertragen", 150};
// [BlockForm]
inline constexpr BoolSchluessel BlockThumbs{"BlockForm", "BlockThumbs", false};
inline constexpr BoolSchluessel GrafikThumbs{"BlockForm", "GrafikThumbs", false};
inline constexpr ZahlSchluessel ArbeitsplatzAnsicht{"BlockForm", "ArbeitsplatzAnsicht", 3};  // 1 tiles, 2 icons, 3 list
inline constexpr TextSchluessel ArbeitsplatzFilter{"BlockForm", "ArbeitsplatzFilter", "*.*"};
inline constexpr TextSchluessel BrowserPfad{"BlockForm", "BrowserPfad", "C:\\"};
// [DateienHinzufuegen]
inline constexpr ZahlSchluessel DateienHinzufuegenHoehe{"DateienHinzufuegen", "Height", 150};
}  // namespace ini

// A window's place and size.
struct FensterRechteck {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
};

// What the catalogue keeps in [BlockForm] between runs (written at close).
struct BlockFormWerte {
  bool BlockStartSofort = true;
  bool BlockStartClipEnde = false;
  bool BlockStartBlockEnde = false;
  std::int32_t ArbeitsplatzAnsicht = 3;
  bool BlockThumbs = false;
  bool GrafikThumbs = false;
  bool BlockStartVisible = true;
  std::string ArbeitsplatzFilter = "*.*";
  std::string BrowserPfad;  // native, with '/'
  std::int32_t TreeWidth = 0;
  bool TreeVisible = true;
};

class BenutzerEinstellungen {
public:
  // Over an open file (nullptr: defaults only).
  explicit BenutzerEinstellungen(std::shared_ptr<platform::IniFile> datei);
  // Over the program's open per-PC file, Zustand().iniBenutzer.
  static BenutzerEinstellungen Offen();

  bool vorhanden() const { return m_datei != nullptr; }
  bool enthaelt(std::string_view sektion, std::string_view name) const;

  bool lesen(const BoolSchluessel& s) const;
  bool lesen(const BoolSchluessel& s, bool standard) const;
  std::int32_t lesen(const ZahlSchluessel& s) const;
  std::int32_t lesen(const ZahlSchluessel& s, std::int32_t standard) const;
  std::string lesen(const TextSchluessel& s) const;
  std::string lesen(const TextSchluessel& s, std::string_view standard) const;
  bool lesenBool(std::string_view sektion, std::string_view name, bool standard) const;
  std::int32_t lesenZahl(std::string_view sektion, std::string_view name, std::int32_t standard) const;

  // False when the file is not open or the write failed (logged).
  bool schreiben(std::string_view sektion, std::string_view name, bool wert);
  bool schreiben(std::string_view sektion, std::string_view name, std::int32_t wert);
  bool schreiben(std::string_view sektion, std::string_view name, std::string_view wert);
  bool schreiben(std::string_view sektion, std::string_view name, const char* wert) {
    return schreiben(sektion, name, std::string_view(wert));
  }
  template <class S, class W>
  bool schreiben(const S& s, const W& wert) { return schreiben(s.sektion, s.name, wert); }

  // Keys with a rule beyond their default.
  std::int32_t Zoom() const;        // below 1 reads as 1 (0 would divide the pixel scale)
  std::int32_t UndoAnzahl() const;  // below 1 reads as 10
  // A plan colour and its text colour ("Font" + the name; default: the
  // contrast colour of the background).
  std::int32_t Farbe(const ZahlSchluessel& farbe) const;
  std::int32_t TextFarbe(const ZahlSchluessel& farbe) const;
  void FarbeSchreiben(const ZahlSchluessel& farbe, std::int32_t wert);  // with its text colour

  // [Anzeige]: whether a panel is shown in a view ("R", "I", "M"), and the
  // widths of docked panels and catalogue columns per view.
  bool PanelSichtbar(char ansicht, std::string_view panel) const;
  void PanelSichtbarSchreiben(char ansicht, std::string_view panel, bool sichtbar);
  std::int32_t PanelBreite(char ansicht, std::string_view panel) const;  // 0: the default width
  void PanelBreiteSchreiben(char ansicht, std::string_view panel, std::int32_t breite);
  std::int32_t SpaltenBreite(char ansicht, std::string_view panel, int spalte) const;  // 0: keep
  void SpaltenBreiteSchreiben(char ansicht, std::string_view panel, int spalte, std::int32_t breite);

  // [BlockForm] LastBlock_<n> / LastFolder_<n> of the device in section [Geraet<n>].
  std::int32_t LastBlock(std::int32_t sektion) const;
  void LastBlockSchreiben(std::int32_t sektion, std::int32_t blockID);
  std::int32_t LastFolder(std::int32_t sektion, std::int32_t standard = -5) const;
  void LastFolderSchreiben(std::int32_t sektion, std::int32_t verzeichnisID);

  // The workstation folder of [BlockForm] BrowserPfad as a native folder, when
  // the stored path maps to this machine and exists.
  std::optional<std::filesystem::path> BrowserOrdner(const std::filesystem::path& programmOrdner) const;
  BlockFormWerte BlockForm(const BlockFormWerte& design) const;
  void BlockFormSchreiben(const BlockFormWerte& werte);

  // A window's place of a section (Top, Left, Width, Height).
  FensterRechteck Fenster(std::string_view sektion, const FensterRechteck& design) const;
  void FensterSchreiben(std::string_view sektion, const FensterRechteck& platz);

private:
  std::shared_ptr<platform::IniFile> m_datei;
};

}  // namespace kavro::exchange

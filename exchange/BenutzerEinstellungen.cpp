/*
 * Maps typed settings onto one shared ini file and back. Reads by key struct go through the
 * overload with an explicit default and then to the file's typed reader, while writes of each type
 * are turned into text and end in the string_view overload of schreiben, the one place that
 * touches the file and logs a failure. The methods further down add composed key names, corrected
 * ranges or groups of keys on top of these two paths. The object holds no values of its own, so
 * each read asks the file again.
 */
#include "exchange/BenutzerEinstellungen.h"

#include <system_error>

#include "common/Log.h"
#include "common/Records.h"
#include "exchange/WindowsFarbe.h"
#include "platform/Files.h"
#include "platform/IniFile.h"

namespace kavro::exchange {

namespace {

std::string text(std::string_view s) { return std::string(s); }

// View letter and panel both go into the key, so each view keeps its own widths: 'R' with panel
// "Liste" gives "Breite_R_Liste". Changing the pattern would orphan the widths already stored.
std::string breiteName(char ansicht, std::string_view panel) {
  return "Breite_" + std::string(1, ansicht) + "_" + text(panel);
}

// The status panel has a switch of its own in the views Redaktion and Import.
std::pair<std::string, bool> sichtbarSchluessel(char ansicht, std::string_view panel) {
  // Returns the key and its default together, so reading and writing cannot disagree on the name.
  // In view 'M' the status panel falls through to the plain key "PanelSendeStatus", shown by
  // default; in 'I' it starts hidden.
  if (panel == "PanelSendeStatus" && ansicht == 'R') return {"PanelSendeStatus_Redaktion", true};
  if (panel == "PanelSendeStatus" && ansicht == 'I') return {"PanelSendeStatus_Import", false};
  return {text(panel), true};
}

}  // namespace

BenutzerEinstellungen::BenutzerEinstellungen(std::shared_ptr<platform::IniFile> datei) : m_datei(std::move(datei)) {}

// Takes the pointer held at the time of the call; an object kept for long stays with that file
// even if the program's state later points to another.
BenutzerEinstellungen BenutzerEinstellungen::Offen() { return BenutzerEinstellungen(common::Zustand().iniBenutzer); }

// Tells a stored value from a default, which the reading methods cannot do; without a file it is
// false.
bool BenutzerEinstellungen::enthaelt(std::string_view sektion, std::string_view name) const {
  return m_datei && m_datei->valueExists(sektion, name);
}

bool BenutzerEinstellungen::lesen(const BoolSchluessel& s) const { return lesen(s, s.standard); }
bool BenutzerEinstellungen::lesen(const BoolSchluessel& s, bool standard) const {
  return lesenBool(s.sektion, s.name, standard);
}
std::int32_t BenutzerEinstellungen::lesen(const ZahlSchluessel& s) const { return lesen(s, s.standard); }
std::int32_t BenutzerEinstellungen::lesen(const ZahlSchluessel& s, std::int32_t standard) const {
  return lesenZahl(s.sektion, s.name, standard);
}
std::string BenutzerEinstellungen::lesen(const TextSchluessel& s) const { return lesen(s, s.standard); }
std::string BenutzerEinstellungen::lesen(const TextSchluessel& s, std::string_view standard) const {
  return m_datei ? m_datei->readString(s.sektion, s.name, standard) : text(standard);
}
bool BenutzerEinstellungen::lesenBool(std::string_view sektion, std::string_view name, bool standard) const {
  return m_datei ? m_datei->readBool(sektion, name, standard) : standard;
}
std::int32_t BenutzerEinstellungen::lesenZahl(std::string_view sektion, std::string_view name,
                                             std::int32_t standard) const {
  return m_datei ? m_datei->readInteger(sektion, name, standard) : standard;
}

bool BenutzerEinstellungen::schreiben(std::string_view sektion, std::string_view name, bool wert) {
  return schreiben(sektion, name, std::string_view(wert ? "1" : "0"));
}
bool BenutzerEinstellungen::schreiben(std::string_view sektion, std::string_view name, std::int32_t wert) {
  // The view points into a temporary string, which lives until the call returns; the text must not
  // be kept beyond that.
  return schreiben(sektion, name, std::string_view(std::to_string(wert)));
}
bool BenutzerEinstellungen::schreiben(std::string_view sektion, std::string_view name, std::string_view wert) {
  if (!m_datei) return false;
  // The log entry names file, section and key along with the error, but not the value. Most
  // callers below ignore the result, so this entry is the only trace of a lost setting there.
  if (auto ok = m_datei->writeString(sektion, name, wert); !ok) {
    common::LogSchreiben("In " + m_datei->path().string() + " could NOT be saved: [" + text(sektion) + "] " +
                         text(name) + " (" + ok.error().text + ")");
    return false;
  }
  return true;
}

// The correction applies to the returned value only: a stored 0 stays in the file, and
// lesen(ini::Zoom) would still return it.
std::int32_t BenutzerEinstellungen::Zoom() const {
  const std::int32_t zoom = lesen(ini::Zoom);
  return zoom < 1 ? 1 : zoom;
}

std::int32_t BenutzerEinstellungen::UndoAnzahl() const {
  const std::int32_t anzahl = lesen(ini::UndoAnzahl);
  return anzahl < 1 ? 10 : anzahl;
}

std::int32_t BenutzerEinstellungen::Farbe(const ZahlSchluessel& farbe) const { return lesen(farbe); }

// For FarbeAktuell the key is "FontFarbeAktuell". A stored text colour wins; otherwise the
// contrast colour follows the background as currently read.
std::int32_t BenutzerEinstellungen::TextFarbe(const ZahlSchluessel& farbe) const {
  return lesenZahl(farbe.sektion, "Font" + text(farbe.name),
                   static_cast<std::int32_t>(TextFarbeFuer(Farbe(farbe))));
}

// Replaces any text colour stored earlier with the contrast of the new background. Writing the
// background through schreiben alone would leave an old text colour in force.
void BenutzerEinstellungen::FarbeSchreiben(const ZahlSchluessel& farbe, std::int32_t wert) {
  schreiben(farbe.sektion, farbe.name, wert);
  schreiben(farbe.sektion, "Font" + text(farbe.name), static_cast<std::int32_t>(TextFarbeFuer(wert)));
}

bool BenutzerEinstellungen::PanelSichtbar(char ansicht, std::string_view panel) const {
  const auto [name, standard] = sichtbarSchluessel(ansicht, panel);
  return lesenBool("Anzeige", name, standard);
}
void BenutzerEinstellungen::PanelSichtbarSchreiben(char ansicht, std::string_view panel, bool sichtbar) {
  schreiben("Anzeige", sichtbarSchluessel(ansicht, panel).first, sichtbar);
}
std::int32_t BenutzerEinstellungen::PanelBreite(char ansicht, std::string_view panel) const {
  return lesenZahl("Anzeige", breiteName(ansicht, panel), 0);
}
void BenutzerEinstellungen::PanelBreiteSchreiben(char ansicht, std::string_view panel, std::int32_t breite) {
  schreiben("Anzeige", breiteName(ansicht, panel), breite);
}
// Extends the panel's width key by the column number: view 'R', panel "Liste", column 2 gives
// "Breite_R_Liste_2".
std::int32_t BenutzerEinstellungen::SpaltenBreite(char ansicht, std::string_view panel, int spalte) const {
  return lesenZahl("Anzeige", breiteName(ansicht, panel) + "_" + std::to_string(spalte), 0);
}
void BenutzerEinstellungen::SpaltenBreiteSchreiben(char ansicht, std::string_view panel, int spalte,
                                                   std::int32_t breite) {
  schreiben("Anzeige", breiteName(ansicht, panel) + "_" + std::to_string(spalte), breite);
}

std::int32_t BenutzerEinstellungen::LastBlock(std::int32_t sektion) const {
  return lesenZahl("BlockForm", "LastBlock_" + std::to_string(sektion), 0);
}
void BenutzerEinstellungen::LastBlockSchreiben(std::int32_t sektion, std::int32_t blockID) {
  schreiben("BlockForm", "LastBlock_" + std::to_string(sektion), blockID);
}
// The caller's default comes back when this section has no stored folder, so it should be a value
// the caller can tell from a real ID.
std::int32_t BenutzerEinstellungen::LastFolder(std::int32_t sektion, std::int32_t standard) const {
  return lesenZahl("BlockForm", "LastFolder_" + std::to_string(sektion), standard);
}
void BenutzerEinstellungen::LastFolderSchreiben(std::int32_t sektion, std::int32_t verzeichnisID) {
  schreiben("BlockForm", "LastFolder_" + std::to_string(sektion), verzeichnisID);
}

std::optional<std::filesystem::path> BenutzerEinstellungen::BrowserOrdner(
    const std::filesystem::path& programmOrdner) const {
  // A Windows path ("C:\", a share) maps only where a mapping is set up; one
  // that does not map or no longer exists leaves the list where it was.
  auto nativ = platform::nativePath(lesen(ini::BrowserPfad), programmOrdner);
  if (!nativ) return std::nullopt;
  std::error_code ec;
  // With the error_code overload a missing or unreadable folder gives false instead of throwing,
  // and so ends as nullopt.
  if (!std::filesystem::is_directory(*nativ, ec)) return std::nullopt;
  // Purely textual clean-up: "/a/b/../c" becomes "/a/c", without resolving symbolic links.
  return nativ->lexically_normal();
}

// Thumbnail switches, view mode and browser path take their defaults from the ini keys and ignore
// the design argument; the other fields fall back to it. BrowserPfad is the raw stored text, while
// BrowserOrdner does the mapping and the check.
BlockFormWerte BenutzerEinstellungen::BlockForm(const BlockFormWerte& design) const {
  BlockFormWerte w;
  w.BlockStartSofort = lesenBool("BlockForm", "BlockStartSofort", design.BlockStartSofort);
  w.BlockStartClipEnde = lesenBool("BlockForm", "BlockStartClipEnde", design.BlockStartClipEnde);
  w.BlockStartBlockEnde = lesenBool("BlockForm", "BlockStartBlockEnde", design.BlockStartBlockEnde);
  w.ArbeitsplatzAnsicht = lesen(ini::ArbeitsplatzAnsicht);
  w.BlockThumbs = lesen(ini::BlockThumbs);
  w.GrafikThumbs = lesen(ini::GrafikThumbs);
  w.BlockStartVisible = lesenBool("BlockForm", "BlockStartVisible", design.BlockStartVisible);
  w.ArbeitsplatzFilter = lesen(ini::ArbeitsplatzFilter, design.ArbeitsplatzFilter);
  w.BrowserPfad = lesen(ini::BrowserPfad);
  w.TreeWidth = lesenZahl("BlockForm", "TreeWidth", design.TreeWidth);
  w.TreeVisible = lesenBool("BlockForm", "TreeVisible", design.TreeVisible);
  return w;
}

// Must use the same keys as BlockForm, or a field would not survive a restart. Each value is
// written on its own, so one failure does not stop the rest.
void BenutzerEinstellungen::BlockFormSchreiben(const BlockFormWerte& w) {
  schreiben("BlockForm", "BlockStartSofort", w.BlockStartSofort);
  schreiben("BlockForm", "BlockStartClipEnde", w.BlockStartClipEnde);
  schreiben("BlockForm", "BlockStartBlockEnde", w.BlockStartBlockEnde);
  schreiben(ini::ArbeitsplatzAnsicht, w.ArbeitsplatzAnsicht);
  schreiben(ini::BlockThumbs, w.BlockThumbs);
  schreiben(ini::GrafikThumbs, w.GrafikThumbs);
  schreiben("BlockForm", "BlockStartVisible", w.BlockStartVisible);
  schreiben(ini::ArbeitsplatzFilter, std::string_view(w.ArbeitsplatzFilter));
  schreiben(ini::BrowserPfad, std::string_view(w.BrowserPfad));
  schreiben("BlockForm", "TreeWidth", w.TreeWidth);
  schreiben("BlockForm", "TreeVisible", w.TreeVisible);
}

// Each of the four values falls back singly: with only Width stored, position and height still
// come from the design.
FensterRechteck BenutzerEinstellungen::Fenster(std::string_view sektion, const FensterRechteck& design) const {
  return {lesenZahl(sektion, "Left", design.Left), lesenZahl(sektion, "Top", design.Top),
          lesenZahl(sektion, "Width", design.Width), lesenZahl(sektion, "Height", design.Height)};
}

void BenutzerEinstellungen::FensterSchreiben(std::string_view sektion, const FensterRechteck& platz) {
  schreiben(sektion, "Top", platz.Top);
  schreiben(sektion, "Left", platz.Left);
  schreiben(sektion, "Width", platz.Width);
  schreiben(sektion, "Height", platz.Height);
}

}  // namespace kavro::exchange

/*
 * Carries out the operator's actions on the send-plan page: switching and renaming channels,
 * choosing logos, banners and EPG sources, and setting the send options. The grid actions work on
 * one shared SendeplanTabellen object and change its cells in place, while device INI changes are
 * gathered as a list that IniAenderungenSchreiben plays back in order. Switching a channel takes
 * two calls: EncoderSchaltenPruefen changes nothing and returns the affected blocks, entries and
 * questions, and EncoderSchalten then works from that result. Refreshes of the catalogue and the
 * main window go through the callbacks in Katalog() and Hauptfenster().
 */
#include "planner/settings/SendeplanAenderungen.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

#include "common/GeraeteIni.h"
#include "common/Records.h"
#include "common/SonderInhalte.h"
#include "common/Zeitfunktionen.h"
#include "common/cBlock.h"
#include "common/cDaten.h"
#include "common/cVerzeichnis.h"
#include "common/texts/Sprache.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanZustand.h"
#include "exchange/PlaySCR.h"
#include "planner/HauptfensterDienste.h"
#include "planner/KatalogDienste.h"
#include "platform/IniFile.h"

namespace kavro::planner::settings {
namespace {

using common::Zustand;
using exchange::Rufen;
using texts::GetTextSprache;

// The audio-channel property counts channels from 1: value + 65279 is the item.
constexpr std::int32_t kAudiokanalVersatz = 65279;

// Without an open device INI the default comes back, so callers need no check of their own.
std::string iniText(const char* sektion, const std::string& schluessel, const std::string& vorgabe = {}) {
  const auto& ini = Zustand().iniGeraeteNr;
  return ini ? ini->readString(sektion, schluessel, vorgabe) : vorgabe;
}

// Returns the key names by value, so a caller can plan deletions while it loops over them.
std::vector<std::string> iniSchluessel(const char* sektion) {
  const auto& ini = Zustand().iniGeraeteNr;
  return ini ? ini->readSection(sektion) : std::vector<std::string>{};
}

// A grid cell as a number; anything else counts as 0.
std::int32_t zelleZahl(const std::string& text) {
  const auto z = common::TextInZahl(text);
  return z ? z.value() : 0;
}

// Ignores case, so "playerlogo_2" also counts as a PlayerLogo key. The casts to unsigned char are
// needed because std::tolower is undefined for negative char values.
bool beginntMit(const std::string& text, std::string_view anfang) {
  if (text.size() < anfang.size()) return false;
  for (std::size_t i = 0; i < anfang.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(anfang[i])))
      return false;
  return true;
}

// This helper and the three after it just describe a change; the INI stays untouched until the
// list reaches IniAenderungenSchreiben.
IniAenderung text(const char* sektion, std::string schluessel, std::string wert) {
  return {IniAenderung::Art::Text, sektion, std::move(schluessel), std::move(wert)};
}
IniAenderung zahl(const char* sektion, std::string schluessel, std::int32_t wert) {
  return {IniAenderung::Art::Zahl, sektion, std::move(schluessel), std::to_string(wert)};
}
IniAenderung bit(const char* sektion, std::string schluessel, bool wert) {
  return {IniAenderung::Art::Bool, sektion, std::move(schluessel), wert ? "1" : "0"};
}
IniAenderung loeschen(const char* sektion, std::string schluessel) {
  return {IniAenderung::Art::Loeschen, sektion, std::move(schluessel), {}};
}

// Row 0 holds the column titles, so data rows run from 1 to size - 1. The blank row that keeps an
// empty grid at two rows passes this test too, which is why callers also check cells or list
// sizes.
bool zeileGueltig(const Gitter& g, int zeile) { return zeile >= 1 && zeile < static_cast<int>(g.size()); }


}  // namespace

// The order counts when one key appears twice: the later entry wins. LogoModusWaehlen relies on
// this when it deletes a key and then sets it again, and EPGWaehlen when it writes CreateEPG a
// second time.
void IniAenderungenSchreiben(const std::vector<IniAenderung>& aenderungen) {
  for (const IniAenderung& a : aenderungen) {
    switch (a.art) {
      case IniAenderung::Art::Text: common::GEraetNrIniWritestring(a.Sektion, a.Schluessel, a.Wert); break;
      // Exactly "1" means true; other text is written as false.
      case IniAenderung::Art::Bool: common::GEraetNrIniWriteBool(a.Sektion, a.Schluessel, a.Wert == "1"); break;
      case IniAenderung::Art::Zahl:
        common::GEraetNrIniWriteInteger(a.Sektion, a.Schluessel, zelleZahl(a.Wert));
        break;
      case IniAenderung::Art::Loeschen: common::GeraeteNrIniDeleteKey(a.Sektion, a.Schluessel); break;
    }
  }
}

void SendeHinweisSetzen(int textNr) { exchange::Plan().PlaySCRVeraltetSetzen(GetTextSprache(textNr)); }

// Works out the switch without changing grid, catalogue or INI. An early return leaves Erlaubt
// false, which EncoderSchalten refuses.
EncoderSchaltung SendeplanAenderungen::EncoderSchaltenPruefen(int zeile) const {
  EncoderSchaltung s;
  s.Zeile = zeile;
  if (zeile == 0) {
    s.Kopfzeile = true;
    return s;
  }
  const SendeplanLage& l = t_.Lage;
  // EncoderGefuellt keeps the blank placeholder row of an unfilled grid from being taken for a
  // channel.
  if (!l.PlanOffen || !t_.EncoderGefuellt || !zeileGueltig(t_.Encoder, zeile)) return s;
  // The same firmware condition under which EncoderFuellen builds the channel rows; a virtual
  // device passes whatever its firmware.
  if (!(l.Firmware >= l.FwEncoder || l.Firmware >= l.FwPlayer || l.Virtuell)) return s;
  const Gitterzeile& z = t_.Encoder[static_cast<std::size_t>(zeile)];
  // Column 4 is the switchable flag that EncoderFuellen derives from the channel's status word.
  if (z[4] != "1") return s;
  if (l.ControlerArt == 12 && zeile != 1) return s;
  s.Erlaubt = true;
  s.Nummer = zelleZahl(z[2]);
  s.Kennung = common::SonderNrInKennung(s.Nummer);
  // The click toggles, so the new state is the opposite of the check mark in column 0.
  s.Ein = z[0] != "1";
  // Switching on removes nothing from the plan, so there is nothing to ask and the lists stay
  // empty.
  if (s.Ein) return s;

  // Blocks that hold the item.
  {
    common::cDatenBlock db;
    db.SetFilter(common::Filter::gleich("DatenID", s.Nummer));
    db.AlleLaden();
    // The set counts a block once even if it holds the item several times, so the number in the
    // question is the number of blocks, not of uses.
    std::set<std::int32_t> bloecke;
    for (const auto& e : db.DatenBlockAlle) bloecke.insert(e->BlockID);
    s.Bloecke.assign(bloecke.begin(), bloecke.end());
  }
  if (!s.Bloecke.empty()) {
    // One block takes text 901 and more take 2288; the word appears in both the caption and the
    // question.
    const std::string wort = GetTextSprache(s.Bloecke.size() == 1 ? 901 : 2288);
    s.Fragen.push_back({GetTextSprache(386) + " " + wort, GetTextSprache(325) + " " +
                                                              std::to_string(s.Bloecke.size()) + " " + wort +
                                                              GetTextSprache(354) + "\r\n" + GetTextSprache(385)});
  }
  // Blocks and main plan entries playing this channel's audio.
  {
    // This list supplies just the IDs; the audio fields are read from a separate load of each
    // block, and a block that fails to load is passed over.
    common::cBlock alle;
    alle.AlleLaden();
    std::vector<std::int32_t> ids;
    for (const auto& b : alle.Bloecke) ids.push_back(b->BlockID);
    for (const std::int32_t id : ids) {
      common::cBlock b;
      // Audio channel 1 gives 1 + 65279 = 65280, so it matches when item 65280 is being switched.
      // AudioGesetzt is tested first because the channel number counts only while audio is set.
      if (b.LadenBlockID(id) && b.AudioGesetzt && b.Audiokanal + kAudiokanalVersatz == s.Nummer)
        s.AudioBloecke.push_back(id);
    }
    common::cBlockZeiten zeiten;
    // HauptBlockID 0 selects the entries that lie directly in the main plan.
    zeiten.SetFilter(common::Filter::gleich("HauptBlockID", 0));
    zeiten.AlleLaden();
    for (const auto& e : zeiten.BlockZeiten)
      if (e->AudioGesetzt && e->Audiokanal + kAudiokanalVersatz == s.Nummer) s.AudioEintraege.push_back(e->ID);
  }
  // Blocks and main plan entries share one question, so a channel used in both places is asked
  // about once.
  if (!s.AudioBloecke.empty() || !s.AudioEintraege.empty()) {
    s.Fragen.push_back({GetTextSprache(1330) + " " + z[1] + GetTextSprache(1255),
                        GetTextSprache(1253) + "\r\n" + GetTextSprache(1254)});
  }
  return s;
}

// Expects the result of EncoderSchaltenPruefen for the same row and uses its lists as they are, so
// the grid must not be rebuilt between the two calls. Plan data is cleaned up first, then the
// catalogue item is saved, then the INI is written, and the reloads come last.
bool SendeplanAenderungen::EncoderSchalten(const EncoderSchaltung& s, bool bestaetigt) {
  if (!s.Erlaubt || !bestaetigt || !zeileGueltig(t_.Encoder, s.Zeile)) return false;
  Gitterzeile& z = t_.Encoder[static_cast<std::size_t>(s.Zeile)];
  z[0] = s.Ein ? "1" : "0";
  KatalogDienste& katalog = Katalog();
  HauptfensterDienste& haupt = Hauptfenster();
  std::vector<IniAenderung> schreiben;

  // Switching off takes the item out of everything that refers to it: blocks, directory entries,
  // audio settings, player logo and EPG setting.
  if (!s.Ein) {
    if (!s.Bloecke.empty()) {
      common::cDatenBlock db;
      db.SetFilter(common::Filter::gleich("DatenID", s.Nummer));
      db.DatenDesBlocksLoeschen();
      Rufen(katalog.BlockKatalogAktualisieren, "KatalogDienste.BlockKatalogAktualisieren");
    }
    common::cDatenVerzeichnis ordner;
    ordner.DatenID = s.Nummer;
    // The directory is touched and its view refreshed just when it has entries for this item.
    if (ordner.Anzahl() > 0) {
      ordner.Loeschen();
      Rufen(katalog.DateiKatalogAktualisieren, "KatalogDienste.DateiKatalogAktualisieren");
    }
    if (!s.AudioBloecke.empty() || !s.AudioEintraege.empty()) {
      for (const std::int32_t id : s.AudioBloecke) {
        common::cBlock b;
        // A block that can no longer be loaded is skipped, so that no blank record is saved in its
        // place.
        if (!b.LadenBlockID(id)) continue;
        b.AudioGesetzt = false;
        b.Speichern();
      }
      std::set<std::int32_t> tage;
      for (const std::int32_t id : s.AudioEintraege) {
        common::cBlockZeiten e;
        e.LadenID(id);
        // The comparison shows whether the entry was really loaded; without it a missing entry
        // would be saved from an object with other contents.
        if (e.ID != id) continue;
        e.AudioGesetzt = false;
        e.Speichern();
        // Several entries on the same day lead to one redraw of that day, because the set keeps
        // each day once.
        tage.insert(e.Tag);
      }
      Rufen(katalog.AudioMarkenLoeschen, "KatalogDienste.AudioMarkenLoeschen", s.AudioBloecke);
      Rufen(haupt.TageNeuZeichnen, "HauptfensterDienste.TageNeuZeichnen",
            std::vector<std::int32_t>(tage.begin(), tage.end()));
    }
    // If the channel was the one in the PlayerLogo key, the key is emptied and the logo is removed
    // from the catalogue as well.
    if (iniText("Encoder", "PlayerLogo") == s.Kennung) {
      schreiben.push_back(text("Encoder", "PlayerLogo", ""));
      Rufen(katalog.PlayerLogoEntfernen, "KatalogDienste.PlayerLogoEntfernen");
      Rufen(katalog.BlockKatalogAktualisieren, "KatalogDienste.BlockKatalogAktualisieren");
    }
    // An EPG setting that names this channel falls back to "P", so it doesn't point to a channel
    // that is now off.
    if (iniText("Encoder", "EPG") == s.Kennung) schreiben.push_back(text("Encoder", "EPG", "P"));
  }

  common::cDaten d;
  // An item without a catalogue record gets one here, named after text 1330 and the channel text
  // from column 1.
  if (!d.LadenDatenID(s.Nummer)) {
    d.Neu = true;
    d.DatenID = s.Nummer;
    d.Name = GetTextSprache(1330) + " " + z[1];
    d.Grafik = true;
    d.Video = true;
  }
  // BildNr carries the switch state in the catalogue: the item's own number when on, "0" when off.
  // Item 65280 is thus stored as "65280" or "0".
  d.BildNr = s.Ein ? std::to_string(s.Nummer) : "0";
  d.Speichern();

  SendeHinweisSetzen(1695);
  // The switch itself is queued behind the PlayerLogo and EPG changes, and all of them are written
  // before the reloads below.
  schreiben.push_back(bit("Encoder", s.Kennung, s.Ein));
  IniAenderungenSchreiben(schreiben);
  Rufen(katalog.SonderVerzeichnisLaden, "KatalogDienste.SonderVerzeichnisLaden");
  Rufen(haupt.AudioListeLaden, "HauptfensterDienste.AudioListeLaden");
  // Must stay behind the last use of z: refilling the encoder grid replaces its rows and would
  // leave the reference dangling.
  if (t_.Lage.Virtuell) t_.SendeplanTabellenAktualisieren();
  return true;
}

// True means the row now carries the name, even if the catalogue already had it and nothing was
// saved. False is returned for a bad row or an empty name.
bool SendeplanAenderungen::EncoderUmbenennen(int zeile, const std::string& name) {
  if (!zeileGueltig(t_.Encoder, zeile) || name.empty()) return false;
  Gitterzeile& z = t_.Encoder[static_cast<std::size_t>(zeile)];
  const std::int32_t nummer = zelleZahl(z[2]);
  common::cDaten d;
  const bool da = d.LadenDatenID(nummer);
  z[3] = name;
  // An unchanged name ends here, which avoids a needless save, the refreshes and a send note for a
  // plan that hasn't changed.
  if (da && d.Name == name) return true;
  if (!da) {
    d.Neu = true;
    d.DatenID = nummer;
    // "0" is the value EncoderSchalten stores for a channel that is off, so naming an item doesn't
    // switch it on.
    d.BildNr = "0";
    d.Grafik = true;
    d.Video = true;
  }
  d.Name = name;
  d.Speichern();
  Rufen(Katalog().DateiNameAnzeigen, "KatalogDienste.DateiNameAnzeigen", nummer, name);
  SendeHinweisSetzen(1692);
  t_.SendeplanTabellenAktualisieren();
  Rufen(Hauptfenster().AudioListeLaden, "HauptfensterDienste.AudioListeLaden");
  Rufen(Hauptfenster().BannerLaden, "HauptfensterDienste.BannerLaden");
  return true;
}

// Moves a channel to a new logo mode by first dropping its old assignments and then writing the
// new ones. A negative wert names a player, so -2 stands for player 2; 0 is the static logo and 1
// the EPG banner.
void SendeplanAenderungen::LogoModusWaehlen(int zeile, int wert, const std::string& modusText) {
  if (!zeileGueltig(t_.Logo, zeile)) return;
  Gitterzeile& z = t_.Logo[static_cast<std::size_t>(zeile)];
  const std::string code = SendeplanTabellen::LogoKennung(z);
  if (code.empty()) return;
  std::vector<IniAenderung> schreiben;
  // Looks for the channel code among the values, not the key names, so a PlayerLogo key of any
  // player and an EPGBanner_ key are both found. These deletions must come first in the list, or
  // choosing the same player again would delete the key just written.
  for (const std::string& k : iniSchluessel("Encoder"))
    if (iniText("Encoder", k) == code) schreiben.push_back(loeschen("Encoder", k));
  if (wert < 0) {
    // With a player in charge, the channel's own logo and error logo numbers no longer apply, so
    // both keys go.
    schreiben.push_back(loeschen("Encoder", code + "Logo"));
    schreiben.push_back(loeschen("Encoder", code + "LogoError"));
    schreiben.push_back(text("Encoder", PlayerSchluessel("PlayerLogo", -wert), code));
  } else {
    if (wert == 1) schreiben.push_back(text("Encoder", "EPGBanner_" + code, code));
    schreiben.push_back(zahl("Encoder", code + "Logo", zelleZahl(z[7])));
    schreiben.push_back(zahl("Encoder", code + "LogoError", zelleZahl(z[9])));
  }
  IniAenderungenSchreiben(schreiben);
  z[5] = std::to_string(wert);
  z[6] = modusText;
  if (z[2] == "1") Rufen(Katalog().BlockKatalogAktualisieren, "KatalogDienste.BlockKatalogAktualisieren");
  SendeHinweisSetzen(1911);
  Rufen(Hauptfenster().BannerLaden, "HauptfensterDienste.BannerLaden");
  Rufen(Katalog().DateiKatalogAktualisieren, "KatalogDienste.DateiKatalogAktualisieren");
  // Without players there is no button to bring up to date.
  if (!t_.Lage.Player.empty())
    Rufen(Hauptfenster().PlayerButtonProof, "HauptfensterDienste.PlayerButtonProof", exchange::EPGBannerImPlan());
}

// Serves both number columns: column 9 goes with the key <code>LogoError, column 7 with
// <code>Logo.
void SendeplanAenderungen::LogoNummerWaehlen(int zeile, bool fehlerLogo, std::int32_t bildNr) {
  if (!zeileGueltig(t_.Logo, zeile)) return;
  Gitterzeile& z = t_.Logo[static_cast<std::size_t>(zeile)];
  const std::string code = SendeplanTabellen::LogoKennung(z);
  if (code.empty()) return;
  IniAenderungenSchreiben({zahl("Encoder", code + (fehlerLogo ? "LogoError" : "Logo"), bildNr)});
  z[fehlerLogo ? 9 : 7] = std::to_string(bildNr);
  SendeHinweisSetzen(1911);
}

bool SendeplanAenderungen::LogoKlick(int zeile, int spalte) {
  // Clicks on the title row, or without an open plan, end before the banner reload; other clicks
  // reload the banner even if nothing was toggled.
  if (zeile == 0 || !t_.Lage.PlanOffen) return false;
  bool geschaltet = false;
  if (zeileGueltig(t_.Logo, zeile) && spalte == 7 && t_.Lage.ControlerArt != 12) {
    Gitterzeile& z = t_.Logo[static_cast<std::size_t>(zeile)];
    // A mode such as "-2" marks a row planned by player 2, and only there is column 7 an on/off
    // mark. The length test rules out a lone "-", which has no player number.
    if (z[5].size() > 1 && z[5].front() == '-') {
      const std::int32_t player = zelleZahl(z[5].substr(1));
      // Whatever isn't "1" counts as off, so a blank cell turns on with the first click.
      z[7] = z[7] == "1" ? "0" : "1";
      IniAenderungenSchreiben({text("Encoder", PlayerSchluessel("PlayerBanner", player), z[7])});
      Rufen(Hauptfenster().GeraeteFunktionenAnzeigen, "HauptfensterDienste.GeraeteFunktionenAnzeigen");
      Rufen(Katalog().PlayerBannerOrdner, "KatalogDienste.PlayerBannerOrdner", z[7] == "1");
      SendeHinweisSetzen(1911);
      geschaltet = true;
    }
  }
  Rufen(Hauptfenster().BannerLaden, "HauptfensterDienste.BannerLaden");
  return geschaltet;
}

// Sets the kind for whichever player the INI assigns to the channel. The cell changes even if no
// player key is found; in that case no INI change is written.
void SendeplanAenderungen::PlayerLogoArt(int zeile, int index) {
  if (!zeileGueltig(t_.Logo, zeile)) return;
  Gitterzeile& z = t_.Logo[static_cast<std::size_t>(zeile)];
  const std::string code = SendeplanTabellen::LogoKennung(z);
  z[7] = std::to_string(index);
  std::string schluessel;
  // Finds the player through the key whose value is this channel's code; if several match, the
  // last one counts.
  for (const std::string& k : iniSchluessel("Encoder"))
    if (beginntMit(k, "PlayerLogo") && iniText("Encoder", k) == code) schluessel = k;
  if (!code.empty() && !schluessel.empty()) {
    // "PlayerLogo" has 10 characters, so the rest is the player suffix: "PlayerLogo_3" leaves "_3"
    // and leads to "PlayerBanner_3". The bare key leaves an empty suffix.
    const std::string rest = schluessel.substr(10);
    std::vector<IniAenderung> schreiben;
    // Kind 0 needs no value, because LogoAktualisieren reads a missing PlayerBanner key as "0".
    if (index == 1) schreiben.push_back(bit("Encoder", "PlayerBanner" + rest, true));
    else schreiben.push_back(loeschen("Encoder", "PlayerBanner" + rest));
    schreiben.push_back(loeschen("Encoder", "PlayerEPGBanner" + rest));
    IniAenderungenSchreiben(schreiben);
  }
  Rufen(Hauptfenster().GeraeteFunktionenAnzeigen, "HauptfensterDienste.GeraeteFunktionenAnzeigen");
  Rufen(Hauptfenster().BannerLaden, "HauptfensterDienste.BannerLaden");
  Rufen(Katalog().DateiKatalogAktualisieren, "KatalogDienste.DateiKatalogAktualisieren");
  SendeHinweisSetzen(2235);
}

// Each channel has its own set of keys in EPGToBanner, all starting with its code. Missing keys,
// or no device INI at all, give the defaults below; a bad row gives the untouched structure.
Fensterfabrik::BannerDaten SendeplanAenderungen::BannerEinstellungen(int zeile) const {
  Fensterfabrik::BannerDaten b;
  if (!zeileGueltig(t_.Logo, zeile)) return b;
  const std::string c = SendeplanTabellen::LogoKennung(t_.Logo[static_cast<std::size_t>(zeile)]);
  const auto& ini = Zustand().iniGeraeteNr;
  auto wert = [&ini](const std::string& k, int vorgabe) { return ini ? ini->readInteger("EPGToBanner", k, vorgabe) : vorgabe; };
  b.Kennung = c;
  // The dialog data counts rows from 0, so grid row 3 becomes 2.
  b.Zeile = zeile - 1;
  b.Ordner = -2;
  b.Bilddatei = (std::filesystem::path(Zustand().pfad.App) / "Banner.png").string();
  b.Schrift = ini ? ini->readString("EPGToBanner", c + "Font") : std::string();
  b.Farbe = wert(c + "Color", 0);
  b.Transparenz = wert(c + "Transp", 50);
  b.Links = wert(c + "Left", 0);
  b.Oben = wert(c + "Top", 0);
  b.Hoehe = wert(c + "Height", 32);
  b.Breite = wert(c + "Width", 1032);
  b.Format = wert(c + "Format", 0);
  return b;
}

void SendeplanAenderungen::EPGWaehlen(int zeile, int index) {
  // The second test catches the blank placeholder row: with no sources the grid still has row 1
  // but EPGWahlen is empty, and index 0 would be out of range.
  if (!zeileGueltig(t_.EPG, zeile) || zeile > static_cast<int>(t_.EPGWahlen.size())) return;
  Auswahl& wahl = t_.EPGWahlen[static_cast<std::size_t>(zeile - 1)];
  if (index < 0 || index >= static_cast<int>(wahl.Werte.size())) return;
  wahl.Index = index;
  Gitterzeile& z = t_.EPG[static_cast<std::size_t>(zeile)];
  const std::string& wert = wahl.Werte[static_cast<std::size_t>(index)];
  std::vector<IniAenderung> schreiben;
  // No choice is stored as the number 0, which EPGLogoAktualisieren turns back into an empty cell.
  if (wert.empty()) {
    schreiben.push_back(zahl("EPG", z[0], 0));
    z[2].clear();
  } else {
    z[2] = wert;
    schreiben.push_back(text("EPG", z[0], z[2]));
    schreiben.push_back(bit("EPG", "CreateEPG", true));
  }
  bool an = false;
  // CreateEPG stays on while at least one row has a source. With "S" in row 1 and row 2 blank,
  // clearing row 1 turns it off. The test needs column 2 already updated, and its result is
  // written last, so it decides.
  for (std::size_t r = 1; r < t_.EPG.size(); ++r) an = an || !t_.EPG[r][2].empty();
  schreiben.push_back(bit("EPG", "CreateEPG", an));
  IniAenderungenSchreiben(schreiben);
  // Another system writing the week plan leaves no room for our EPG.
  const bool sichtbar = an && !exchange::Plan().ExternerZugriff;
  Rufen(Hauptfenster().EPGAnzeigen, "HauptfensterDienste.EPGAnzeigen", sichtbar);
  Rufen(Hauptfenster().cmbWochenplanLaden, "HauptfensterDienste.cmbWochenplanLaden");
  SendeHinweisSetzen(1899);
}

std::int32_t SendeplanAenderungen::EPGBlockBearbeiten(int zeile) {
  if (!zeileGueltig(t_.EPG, zeile)) return 0;
  Gitterzeile& z = t_.EPG[static_cast<std::size_t>(zeile)];
  if (z[0].empty()) return 0;
  // Must match the name epgBlockName builds in SendeplanTabellen.cpp, since the EPG grid finds the
  // block by that name alone.
  const std::string name = GetTextSprache(1966) + "_" + z[0];
  common::cBlock b;
  b.SetFilter(common::Filter::gleich("Name", name));
  if (!b.Laden()) {
    common::cBlock neu;
    neu.Neu = true;
    neu.Name = name;
    neu.Speichern();
    // A BlockID still 0 after saving means no block was created, so there is nothing to open.
    if (neu.BlockID == 0) return 0;
    Rufen(Katalog().BlockKatalogAktualisieren, "KatalogDienste.BlockKatalogAktualisieren");
    b.BlockID = neu.BlockID;
  }
  const std::int32_t blockID = b.BlockID;
  Rufen(Katalog().BlockEPGBearbeiten, "KatalogDienste.BlockEPGBearbeiten", blockID);
  // Loaded afresh because b was read before the edit. If the block can't be loaded any more, the
  // cell keeps its old text.
  common::cBlock danach;
  if (danach.LadenBlockID(blockID)) z[6] = danach.EPGTitel;
  SendeHinweisSetzen(1945);
  return blockID;
}

SendeOptionen SendeplanAenderungen::SendeOptionKlick(SendeOptionen o, int geklickt, const std::string& sektion,
                                                    bool aktuell) {
  // The two options exclude each other, and the one just clicked wins: if both are on after a
  // click on option 0, SendenIgnorieren goes off. Both may be off together.
  if (geklickt == 0 && o.AutomatischSenden) o.SendenIgnorieren = false;
  if (geklickt == 1 && o.SendenIgnorieren) o.AutomatischSenden = false;
  if (const auto& deck = Zustand().iniKavroDeck) {
    (void)deck->writeBool(sektion, "AutomatischSenden", o.AutomatischSenden);
    (void)deck->writeBool(sektion, "SendenIgnorieren", o.SendenIgnorieren);
  }
  common::KavroGeraet& k = Zustand().oKavro;
  // SendenIgnorieren reaches the device in memory just when aktuell is set, while a click on
  // option 0 passes AutomatischSenden on in either case.
  if (aktuell || geklickt == 0) k.AutomatischSenden = o.AutomatischSenden;
  if (aktuell) k.SendenIgnorieren = o.SendenIgnorieren;
  return o;
}

}  // namespace kavro::planner::settings

/*
 * Holds the rules behind the page and file commands as free functions that keep no state: what
 * they need comes in as arguments, and dialogs are reached through the callbacks in
 * SpeichernNachDienste. Saving runs in steps: SpeichernNach calls SpeichernNachZiel, which calls
 * ZielWaehlen with a fixed extension, and only then takes the lock and copies. Throughout that
 * chain an empty optional means the user cancelled, while an error means the target was refused or
 * the copy failed.
 */
#include "teletext/editor/SeitenRegeln.h"

#include <algorithm>
#include <cctype>

#include "platform/ErrorCodes.h"
#include "platform/Files.h"
#include "teletext/DateiDlgLogik.h"
#include "teletext/SchreibZiel.h"
#include "teletext/ZtEditor.h"
#include "teletext/ZtTexte.h"
#include "teletext/editor/ZeilenEnden.h"

namespace kavro::teletext::editor {

std::optional<std::string> SeitenDateiFinden(const std::filesystem::path& ordner, const std::string& name) {
  if (std::filesystem::exists(ordner / name)) return name;
  std::error_code ec;
  // With ec, a folder that cannot be opened gives an empty loop instead of an exception.
  for (const auto& e : std::filesystem::directory_iterator(ordner, ec)) {
    const std::string n = e.path().filename().string();
    if (n.size() == name.size() &&
        std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b)); }))
      return n;
  }
  return std::nullopt;
}

bool DarfLoeschen(PageKey key) {
  return PageSortKey(key) != 100 * 256 && KeyPage(key) != 999;
}

void NeueSeite(TafelSatz& satz, TafelZellen& zellen, const EditorKonfig& k, PageKey key, const std::string& titel) {
  satz = TafelSatz{};
  // 0x77 keeps three bits for each colour, which then move to the high byte: 0xCF becomes 0x4700.
  const auto attr = static_cast<std::uint16_t>(((k.DefaultColours & 0x77) << 8));
  zellen.fill(TafelZelle{kZeichenZeilenende, attr});
  satz.Sprache = k.DefaultLanguage;
  satz.Rand = std::min<std::uint8_t>(k.DefaultLeftMargin, 16);
  satz.DatumBis = 0xFFFF;
  satz.FlofTlg = 0;
  satz.FlofFolge = k.DefaultFlofOrder;
  satz.Version = kVersionEditor;
  satz.TafelNr = KeyPage(key);
  satz.UnterNr = KeySub(key);
  satz.Flags = 0;
  satz.Titel = MakeTitel(titel);
}

std::uint16_t GueltigBis(std::uint16_t von, std::uint16_t bis) {
  // A valid-from of 0 or 0xFFFF sets no lower limit, so a non-zero bis is then kept; bis equal to
  // von is kept too.
  if (bis == 0 || (von != 0 && von != 0xFFFF && bis != 0xFFFF && bis < von)) return 0xFFFF;
  return bis;
}

std::string SeiteAlsText(const TafelZellen& zellen) {
  std::string text;
  bool ueberspringen = false;
  for (int zeile = 0; zeile < kTextZeilen; ++zeile) {
    std::string reihe(kSpalten, ' ');
    // Code 13 in a row blanks the next one. The flag is cleared before the scan and a blanked row
    // is not scanned, so a 13 inside it has no effect and the row after it prints again.
    const bool dieseUeberspringen = ueberspringen;
    ueberspringen = false;
    bool mosaik = false;
    for (int spalte = 0; spalte < kSpalten && !dieseUeberspringen; ++spalte) {
      const std::uint8_t c = zellen[static_cast<std::size_t>(zeile * kSpalten + spalte)].Zeichen;
      if (c == kZeichenZeilenende) break;
      if (c < 8) mosaik = false;
      if (c >= 16 && c <= 23) mosaik = true;
      if (c == 13) ueberspringen = true;
      // Control codes and codes from 128 on leave the blank already there, so later characters
      // keep their columns.
      if (c < 32 || c >= 128) continue;
      // Codes 64 to 95 still print as characters in mosaic mode; the others would be graphics and
      // stay blank.
      if (mosaik && (c < 64 || c > 95)) continue;
      reihe[static_cast<std::size_t>(spalte)] = static_cast<char>(TeletextToAnsiChar(c));
    }
    text += reihe + "\r\n";
  }
  return text;
}

platform::Result<std::optional<std::filesystem::path>> ZielWaehlen(const SpeichernNachDienste& d,
                                                                    const std::string& erweiterung) {
  namespace fs = std::filesystem;
  for (;;) {
    auto name = d.NameFragen();
    if (!name) return std::optional<fs::path>{};
    fs::path gewaehlt = *name;
    // An extension the user typed is replaced: seite.txt with .ZTW becomes seite.ZTW.
    if (!erweiterung.empty()) gewaehlt.replace_extension(erweiterung);
    // A file written elsewhere may carry its name in another case.
    const fs::path ziel = ZielDatei(gewaehlt);
    if (!fs::exists(ziel)) return std::optional<fs::path>{ziel};
    // A file that another editor holds open is not offered for overwriting.
    if (ZielBelegt(ziel)) return ZtFehler(kavro::teletext::textnr::ExistiertInBenutzung, ziel.filename().string());
    switch (d.UeberschreibenFragen(ziel)) {
      case Antwort::Ja: return std::optional<fs::path>{ziel};
      case Antwort::Nein: continue;
      case Antwort::Abbruch: return std::optional<fs::path>{};
    }
  }
}

platform::Result<std::optional<std::filesystem::path>> SpeichernNachZiel(const SpeichernNachDienste& d) {
  return ZielWaehlen(d, ".ZTW");
}

platform::Result<std::optional<std::filesystem::path>> SpeichernNach(const std::filesystem::path& seitenDatei,
                                                                     const SpeichernNachDienste& d) {
  auto ziel = SpeichernNachZiel(d);
  if (!ziel || !ziel.value()) return ziel;
  // Held while the file is replaced, so an editor that opened the target
  // meanwhile is not written over, and none opens it half copied. The own
  // file is held by this editor and refused the same way.
  auto schreibZiel = SchreibZiel::Nehmen(*ziel.value());
  if (!schreibZiel) {
    // Passed on unchanged, so the caller can tell a target in use from other failures by its code.
    if (schreibZiel.error().code == kavro::teletext::textnr::ExistiertInBenutzung) return schreibZiel.error();
    return platform::Error{kFehlerOhneTextNr, "FileCopy-Error: " + schreibZiel.error().text};
  }
  // The index is not copied: one left from the target's old pages goes, so
  // the next opening builds it from the copied pages.
  if (auto r = schreibZiel.value().Kopieren(seitenDatei); !r) return r.error();
  return std::optional<std::filesystem::path>{schreibZiel.value().Pfad()};
}

std::vector<std::string> HtmlArgumente(long managerFenster, const std::string& seitenDatei) {
  return {"/H:" + std::to_string(managerFenster), "/D:./KavroPage/" + seitenDatei};
}

int TextEintippen(TZtEditEngine& engine, const std::string& text) {
  int n = 0;
  ZeilenEnden zeilenEnden;
  for (const char ch : text) {
    // Tested before each character, because a key handed on can move the cursor. A dropped line
    // feed is not counted: A, CR, LF, B gives 3.
    if (engine.Cursor() >= kTextBytes) break;
    const auto c = zeilenEnden.Zeichen(static_cast<std::uint8_t>(ch));
    if (!c) continue;
    engine.HandleKey(*c == 13 ? taste::Steuer(taste::Enter) : taste::Zeichen(*c));
    ++n;
  }
  return n;
}

}  // namespace kavro::teletext::editor

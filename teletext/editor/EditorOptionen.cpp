/*
 * Collects the editor's settings from the command line and INI files and writes the window section
 * back. The page options come from OptionenAusIni or OptionenOhneManager, two alternatives with
 * different fallbacks. SektionLesen and SektionSchreiben must use the same key names, because a
 * key changed on one side alone falls back to its default at the next reading. Window places
 * travel as one packed integer that FensterPosition unpacks against the screen size.
 */
#include "teletext/editor/EditorOptionen.h"

#include <algorithm>
#include <cctype>

namespace kavro::teletext::editor {

namespace {

std::string Gross(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return r;
}

}  // namespace

// Only a dot after the last slash or backslash starts an extension: "seite.txt" becomes
// "seite.ZTW", while "a.b/seite" keeps its folder name and becomes "a.b/seite.ZTW". An empty name
// gives ".ZTW".
std::string ZtwName(const std::string& name) {
  const auto slash = name.find_last_of("/\\");
  const auto punkt = name.find_last_of('.');
  const bool hatEndung = punkt != std::string::npos && (slash == std::string::npos || punkt > slash);
  return (hatEndung ? name.substr(0, punkt) : name) + ".ZTW";
}

Kommandozeile KommandozeileLesen(const std::vector<std::string>& argumente) {
  Kommandozeile k;
  for (const std::string& a : argumente) {
    // A bare "/I:" passes with an empty value, so its optional is set all the same; callers have
    // to tell that from an absent switch.
    if (a.size() < 3) continue;
    const std::string schalter = Gross(std::string_view(a).substr(0, 3));
    const std::string wert = a.substr(3, 255);
    if (schalter == "/I:") k.Ini = wert;
    else if (schalter == "/O:") k.Oeffnen = ZtwName(wert);
    else if (schalter == "/H:") k.Manager = wert.substr(0, 20);
  }
  return k;
}

EditorOptionen OptionenAusIni(const platform::IniFile& ini, std::string& mischFormel) {
  EditorOptionen o;
  const std::string senden = ini.readString("Transmit", "Senden");
  // An empty or missing entry leaves the caller's formula as it was; a longer one is cut to 260
  // characters.
  if (!senden.empty()) mischFormel = senden.substr(0, 260);
  o.PgCnt = ini.readInteger("EDITOR", "PgCnt", 200);
  o.Flof = ini.readInteger("EDITOR", "FLOF", 1) == 1;
  o.Kanalbild = ini.readInteger("EDITOR", "ChnPic", 0) == 1;
  o.Html = ini.readInteger("EDITOR", "HTML", 0) == 1;
  o.UiSprache = ini.readInteger("EDITOR", "Language", 0);
  // Without a manager the old-format export is offered unless its flags
  // say otherwise; with "/I:" nobody is asked.
  return o;
}

EditorOptionen OptionenOhneManager(const platform::IniFile& programmIni) {
  EditorOptionen o;
  o.UiSprache = programmIni.readInteger("Manager", "Language", 0);
  // Every manager query answers -1: bit 15 of the flags word is set, the
  // font-set and page-limit answers are not above 0.
  const int flags = -1;
  if (flags & 0x8000) {
    o.AltExportAus = true;
    o.Html = true;
  }
  return o;
}

KavroPageSektion SektionLesen(const platform::IniFile& ini) {
  KavroPageSektion s;
  for (int i = 0; i < kFensterAnzahl; ++i) s.Positionen[i] = ini.readInteger(kSektion, kFensterSchluessel[i], 0);
  s.Zusatz = ini.readBool(kSektion, "Zusatz", false);
  s.Auswahl = ini.readBool(kSektion, "Auswahl", false);
  s.SonderZ = ini.readBool(kSektion, "SonderZ", false);
  s.BlockMode = ini.readBool(kSektion, "BlockMode", true);
  s.Hint = ini.readBool(kSektion, "Hint", true);
  s.AuswahlSize = ini.readInteger(kSektion, "AuswahlSize", 0);
  s.ImpPath = ini.readString(kSektion, "ImpPath", s.ImpPath);
  s.ExpPath = ini.readString(kSektion, "ExpPath", s.ExpPath);
  s.PgImpPos = ini.readInteger(kSektion, "PgImpPos", 0);
  s.PgImpDim = ini.readInteger(kSektion, "PgImpDim", 0);
  s.Save2Path = ini.readString(kSektion, "Save2Path", s.Save2Path);
  s.AsciiPath = ini.readString(kSektion, "ASCIIPath", s.AsciiPath);
  s.OpenMode = ini.readInteger(kSektion, "OpenMode", 1);
  s.AutoOpen = ini.readString(kSektion, "AutoOpen", "");
  s.GrafKey = ini.readBool(kSektion, "GrafKey", false);
  s.OwrAfterGraf = ini.readBool(kSektion, "OwrAfterGraf", true);
  s.PrnSize = ini.readInteger(kSektion, "PrnSize", 2);
  s.PrnLPP = ini.readInteger(kSektion, "PrnLPP", 72);
  s.PrnFnt = ini.readString(kSektion, "PrnFnt", "").substr(0, 50);
  s.ImpFilter = ini.readInteger(kSektion, "ImpFilter", 2);
  // A depth of 0 would leave no snapshot to undo to: at least one.
  s.UndoSize = std::clamp(ini.readInteger(kSektion, "UndoSize", 8), 1, kUndoMax);
  // The default 0x0F0201 splits into start delay 15, repeat delay 2 and movie value 1.
  s.AutoRepeat = ini.readInteger(kSektion, "AutoRepeat", 0x0F0201);
  s.WinSize = std::clamp(ini.readInteger(kSektion, "WinSize", 1), 1, 4);
  return s;
}

platform::Result<void> SektionSchreiben(platform::IniFile& ini, const KavroPageSektion& s, bool fontFehlt) {
  platform::Result<void> erster;
  // Keeps the first failure but lets the later writes run, so one bad key doesn't stop the rest
  // from being stored. The code of the failing write stays, its text is replaced by the INI path.
  auto merke = [&](platform::Result<void> r) {
    if (!r.ok() && erster.ok()) erster = platform::Error{r.error().code, "WriteError " + ini.path().string()};
  };
  merke(ini.writeInteger(kSektion, "Version", kSektionVersion));
  for (int i = 0; i < kFensterAnzahl; ++i) merke(ini.writeInteger(kSektion, kFensterSchluessel[i], s.Positionen[i]));
  merke(ini.writeBool(kSektion, "Zusatz", s.Zusatz));
  merke(ini.writeBool(kSektion, "Auswahl", s.Auswahl));
  // Skipped, not written as false, so that a choice stored earlier outlasts a run without the
  // font.
  if (!fontFehlt) merke(ini.writeBool(kSektion, "SonderZ", s.SonderZ));
  merke(ini.writeBool(kSektion, "GrafKey", s.GrafKey));
  merke(ini.writeBool(kSektion, "OwrAfterGraf", s.OwrAfterGraf));
  merke(ini.writeInteger(kSektion, "AuswahlSize", s.AuswahlSize));
  merke(ini.writeBool(kSektion, "BlockMode", s.BlockMode));
  merke(ini.writeBool(kSektion, "Hint", s.Hint));
  merke(ini.writeInteger(kSektion, "PgImpPos", s.PgImpPos));
  merke(ini.writeInteger(kSektion, "PgImpDim", s.PgImpDim));
  merke(ini.writeInteger(kSektion, "AutoRepeat", s.AutoRepeat));
  merke(ini.writeString(kSektion, "ImpPath", s.ImpPath));
  merke(ini.writeString(kSektion, "ExpPath", s.ExpPath));
  merke(ini.writeString(kSektion, "Save2Path", s.Save2Path));
  merke(ini.writeString(kSektion, "ASCIIPath", s.AsciiPath));
  merke(ini.writeString(kSektion, "AutoOpen", s.AutoOpen));
  merke(ini.writeInteger(kSektion, "OpenMode", s.OpenMode));
  merke(ini.writeInteger(kSektion, "UndoSize", s.UndoSize));
  merke(ini.writeInteger(kSektion, "ImpFilter", s.ImpFilter));
  merke(ini.writeInteger(kSektion, "WinSize", s.WinSize));
  merke(ini.writeInteger(kSektion, "PrnLPP", s.PrnLPP));
  merke(ini.writeInteger(kSektion, "PrnSize", s.PrnSize));
  merke(ini.writeString(kSektion, "PrnFnt", s.PrnFnt));
  return erster;
}

platform::Result<void> FlofDefaultsSchreiben(platform::IniFile& ini, int layout, int order) {
  // Both writes are tried before either result is looked at, so a failing layout does not keep the
  // order from being written.
  auto a = ini.writeInteger("Transmit", "FlofDef", layout);
  auto b = ini.writeInteger("Transmit", "FlofDefR", order);
  if (!a.ok() || !b.ok()) return platform::Error{-1, "WriteError " + ini.path().string()};
  return {};
}

Punkt FensterPosition(int gespeichert, int bildschirmBreite, int bildschirmHoehe) {
  // Unsigned, so that the shift brings in no sign bits: 0x00640032 gives x 100 and y 50.
  const auto wert = static_cast<std::uint32_t>(gespeichert);
  const int x = static_cast<int>(wert >> 16);
  const int y = static_cast<int>(wert & 0xFFFF);
  Punkt p{x, y};
  // Each axis is corrected alone: on a 1920 by 1080 screen a stored x of 3000 becomes 240 while a
  // y of 50 stays. A negative coordinate is covered too, since PositionWert packs -10 as 65526,
  // which lies beyond the screen width.
  if (gespeichert == 0 || x > bildschirmBreite) p.x = bildschirmBreite / 8;
  if (gespeichert == 0 || y > bildschirmHoehe) p.y = bildschirmHoehe / 8;
  return p;
}

int WindowSizeStep(int gewuenscht, int aktuell) {
  // Negative wishes count as 0 here; 3 is taken as it is and 7 becomes 4.
  if (gewuenscht <= 0) return aktuell;
  return std::min(gewuenscht, 4);
}

}  // namespace kavro::teletext::editor

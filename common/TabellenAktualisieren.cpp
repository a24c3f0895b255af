/*
 * Brings table files up to the current columns by editing their XML as text, without a parser.
 * Each entry point reads one file with textLesen, passes the text through the helpers and has
 * every change written at once by textSchreiben. The text in memory is replaced only after its
 * write succeeded, so the next step builds on what the file holds. An error therefore ends the run
 * with the earlier changes already saved. DatenXMLAktualisieren reports true for an unchanged
 * file, the other four report true for a rewritten one.
 */
#include "common/TabellenAktualisieren.h"

#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "common/DatenFehler.h"
#include "common/Datenpaket.h"
#include "platform/Files.h"

namespace kavro::common {
namespace {

constexpr std::string_view kZeilenende = "\r\n";
constexpr std::string_view kFelderEnde = "</FIELDS>";
constexpr std::string_view kAutoincMarke = "readonly=\"true\" SUBTYPE=\"Autoinc\"";

// The file as lines joined by CR LF.
platform::Result<std::optional<std::string>> textLesen(const std::filesystem::path& datei) {
  std::error_code ec;
  // An empty optional means there is no file, which the callers take as nothing to do; an
  // unreadable file is an error instead.
  if (!std::filesystem::exists(datei, ec)) return std::optional<std::string>{};
  auto roh = platform::readFile(datei);
  if (!roh) return DatenFehler(FehlerLesen, datei.string() + ": the file could not be read");
  const std::string& bytes = roh.value();
  std::string text;
  std::size_t start = 0;
  // A flag is needed here instead of text.empty(): when a file begins with a blank line, the text
  // is still empty as the second line arrives, and the first line break would be lost.
  bool erste = true;
  while (start < bytes.size()) {
    std::size_t ende = bytes.find('\n', start);
    if (ende == std::string::npos) ende = bytes.size();
    std::size_t zeilenEnde = ende;
    if (zeilenEnde > start && bytes[zeilenEnde - 1] == '\r') --zeilenEnde;
    if (!erste) text += kZeilenende;
    text.append(bytes, start, zeilenEnde - start);
    erste = false;
    start = ende + 1;
  }
  return std::optional<std::string>{std::move(text)};
}

// Puts back the final line end that textLesen drops: a file of two lines is held with one CR LF
// between them and written with a second one at the end.
platform::Result<void> textSchreiben(const std::filesystem::path& datei, const std::string& text) {
  auto ergebnis = platform::writeFileAtomic(datei, text + std::string(kZeilenende));
  if (!ergebnis) return DatenFehler(FehlerSchreiben, datei.string() + ": the file could not be written");
  return {};
}

struct FeldFund {
  std::size_t anfang = 0, laenge = 0;
  std::string typ;
};

// The FIELD element of a column in the head of the file (before the first
// "</FIELDS>"), found by its attrname.
std::optional<FeldFund> feldSuchen(const std::string& text, std::string_view spalte) {
  const std::size_t kopfEnde = text.find(kFelderEnde);
  if (kopfEnde == std::string::npos) return std::nullopt;
  // The \b keeps the enclosing FIELDS tag from matching. Line breaks are allowed before the
  // closing bracket, so an element spread over several lines is found too.
  static const std::regex element(R"(<FIELD\b[^>]*>)");
  static const std::regex name(R"re(\battrname\s*=\s*(?:"([^"]*)"|'([^']*)'))re");
  static const std::regex typ(R"re(\bfieldtype\s*=\s*(?:"([^"]*)"|'([^']*)'))re");
  const auto anfang = text.cbegin();
  const auto ende = text.cbegin() + static_cast<std::ptrdiff_t>(kopfEnde);
  for (std::sregex_iterator it(anfang, ende, element), fertig; it != fertig; ++it) {
    const std::string e = it->str();
    std::smatch m;
    if (!std::regex_search(e, m, name)) continue;
    // Group 1 holds a value in double quotes, group 2 one in single quotes. The comparison is
    // case-sensitive, unlike the one in SpaltenPassen.
    const std::string gefunden = m[1].matched ? m[1].str() : m[2].str();
    if (gefunden != spalte) continue;
    FeldFund fund;
    // The search starts at the beginning of the text, so the match position is also the offset at
    // which DatenBlockXMLAktualisieren cuts.
    fund.anfang = static_cast<std::size_t>(it->position());
    fund.laenge = e.size();
    if (std::regex_search(e, m, typ)) fund.typ = m[1].matched ? m[1].str() : m[2].str();
    return fund;
  }
  return std::nullopt;
}

// Adds the column unless a FIELD of its name exists; writes the file.
platform::Result<bool> spalteErgaenzen(const std::filesystem::path& datei, std::string& text, const FeldDef& feld) {
  if (feldSuchen(text, feld.name)) return false;
  const std::size_t pos = text.find(kFelderEnde);
  // Without a closing FIELDS tag there is no place to insert, and the file stays as it is without
  // an error.
  if (pos == std::string::npos) return false;
  std::string neu = text.substr(0, pos);
  neu += kZeilenende;
  neu += FeldElement(feld);
  neu += kZeilenende;
  neu += kFelderEnde;
  neu += kZeilenende;
  neu += text.substr(pos + kFelderEnde.size());
  auto geschrieben = textSchreiben(datei, neu);
  if (!geschrieben) return geschrieben.error();
  text = std::move(neu);
  return true;
}

platform::Result<bool> spaltenErgaenzen(const std::filesystem::path& datei, std::string& text,
                                        const std::vector<FeldDef>& felder) {
  bool geaendert = false;
  for (const FeldDef& feld : felder) {
    auto ergebnis = spalteErgaenzen(datei, text, feld);
    if (!ergebnis) return ergebnis.error();
    // The column has already been handled above, so the short circuit of || skips none of them.
    geaendert = geaendert || ergebnis.value();
  }
  return geaendert;
}

FeldDef i4(const char* name) { return {name, FeldTyp::I4, 0, false}; }

platform::Result<bool> aktualisieren(const std::filesystem::path& datei, const std::vector<FeldDef>& felder) {
  auto gelesen = textLesen(datei);
  if (!gelesen) return gelesen.error();
  if (!gelesen.value()) return false;
  return spaltenErgaenzen(datei, *gelesen.value(), felder);
}

}  // namespace

platform::Result<bool> DatenXMLAktualisieren(const std::filesystem::path& ordner) {
  const std::filesystem::path datei = ordner / "Daten.xml";
  auto gelesen = textLesen(datei);
  if (!gelesen) return gelesen.error();
  if (!gelesen.value()) return true;
  std::string& text = *gelesen.value();
  bool geaendert = false;
  if (text.find(kAutoincMarke) != std::string::npos) {
    // Cut at every mark; the pieces become lines of their own.
    std::string neu;
    std::size_t start = 0;
    for (std::size_t pos = text.find(kAutoincMarke); pos != std::string::npos;
         pos = text.find(kAutoincMarke, start)) {
      neu.append(text, start, pos - start);
      neu += kZeilenende;
      start = pos + kAutoincMarke.size();
    }
    neu.append(text, start, std::string::npos);
    // Written here and not left to the next step, because spaltenErgaenzen writes nothing when all
    // columns exist. A line break left inside a FIELD element does not keep feldSuchen from
    // matching it.
    auto geschrieben = textSchreiben(datei, neu);
    if (!geschrieben) return geschrieben.error();
    text = std::move(neu);
    geaendert = true;
  }
  auto ergaenzt = spaltenErgaenzen(datei, text,
                                   {i4("Eigenschaften"), {"Blind", FeldTyp::Boolean, 0, false}, i4("Settings"),
                                    {"NichtAbgleichen", FeldTyp::Boolean, 0, false}});
  if (!ergaenzt) return ergaenzt.error();
  return !(geaendert || ergaenzt.value());
}

platform::Result<bool> BlockXMLAktualisieren(const std::filesystem::path& ordner) {
  return aktualisieren(ordner / "Block.xml",
                       {i4("Eigenschaften"), {"Beschreibung", FeldTyp::Memo, 0, false},
                        {"EPGTitel", FeldTyp::String, 255, false}, {"EPGUntertitel", FeldTyp::String, 255, false},
                        {"EPGBeschreibung", FeldTyp::String, 2000, false}, i4("Farbe")});
}

platform::Result<bool> ThumbsBigXMLAktualisieren(const std::filesystem::path& ordner) {
  return aktualisieren(ordner / "ThumbsBig.xml", {i4("Eigenschaften")});
}

platform::Result<bool> BlockzeitXMLAktualisieren(const std::filesystem::path& ordner) {
  return aktualisieren(ordner / "Blockzeit.xml", {i4("ScriptID")});
}

platform::Result<bool> DatenBlockXMLAktualisieren(const std::filesystem::path& ordner) {
  const std::filesystem::path datei = ordner / "DatenBlock.xml";
  auto gelesen = textLesen(datei);
  if (!gelesen) return gelesen.error();
  if (!gelesen.value()) return false;
  std::string& text = *gelesen.value();
  bool geaendert = false;
  // Only a column of type "i2" is replaced, and by a newly built element, so other attributes of
  // the old one are not carried over. The offsets in fund belong to the unchanged text and must be
  // used before it is replaced.
  if (const auto fund = feldSuchen(text, "Zeile"); fund && fund->typ == "i2") {
    std::string neu = text.substr(0, fund->anfang);
    neu += kZeilenende;
    neu += FeldElement(i4("Zeile"));
    neu += kZeilenende;
    neu += text.substr(fund->anfang + fund->laenge);
    auto geschrieben = textSchreiben(datei, neu);
    if (!geschrieben) return geschrieben.error();
    text = std::move(neu);
    geaendert = true;
  }
  auto ergaenzt = spaltenErgaenzen(datei, text, {i4("Eigenschaften")});
  if (!ergaenzt) return ergaenzt.error();
  return geaendert || ergaenzt.value();
}

}  // namespace kavro::common

/*
 * Keeps the panel's input consistent as the user changes it: a new file choice may void the file
 * number, names are cut to length, and number and stand time are checked as they are entered.
 */
#include "planner/catalogue/EinstellungsPanel.h"

#include <charconv>

#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "planner/catalogue/KatalogOrdner.h"
#include "platform/TextCodec.h"

namespace kavro::planner::catalogue {

using texts::GetTextSprache;

std::string EinstellungsPanel::DateienGewaehlt(std::vector<std::string> dateien) {
  Dateien = std::move(dateien);
  // One file number cannot serve several files, so it survives only a choice of exactly one.
  if (!BildNrFrei()) BildNr = 0;
  return GrafikText();
}

std::string EinstellungsPanel::GrafikText() const {
  std::string s;
  for (const std::string& d : Dateien) s += (s.empty() ? "\"" : " \"") + d + "\"";
  return s;
}

void EinstellungsPanel::BezeichnungSetzen(const std::string& text) {
  // Cut at a character boundary: the name goes into device names later.
  std::u32string zeichen = platform::decodeUtf8(text);
  // Counts code points, not bytes: 35 umlauts fit although they take 70 bytes in UTF-8.
  if (zeichen.size() > kBezeichnungMax) zeichen.resize(kBezeichnungMax);
  Bezeichnung = platform::encodeUtf8(zeichen);
}

void EinstellungsPanel::BildNrGetippt(const std::string& text) {
  std::int32_t n = 0;
  const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  // The whole text must be a positive number: "12a", " 12", "-3" and values beyond 32 bits all
  // give 0.
  BildNr = ec == std::errc{} && p == text.data() + text.size() && n > 0 ? n : 0;
}

bool EinstellungsPanel::StandZeitGeaendert(const std::string& text) {
  StandZeit = text;
  const auto korrektur = StandZeitKorrektur(text);
  if (!korrektur) return false;
  texts::MsgBox(GetTextSprache(409) + "\n" + GetTextSprache(410), GetTextSprache(411), texts::kMbOk);
  StandZeit = *korrektur;
  return true;
}

// Naming choice, name and stand time are kept for the next files.
void EinstellungsPanel::Leeren() {
  Dateien.clear();
  BildNr = 0;
}

}  // namespace kavro::planner::catalogue

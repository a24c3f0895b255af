/*
 * Decides from plain values whether a slave may be used, and builds the texts around redundant
 * devices. For the slave check, the status words yield memory class and emptiness; these and the
 * archive dates feed BetriebsartPruefen and later ArchivDatumPruefen. The script functions form a
 * chain from version line to parts to decision. For a finished reconcile, SlaveAbgleichErgebnis
 * reads the exit code and MitGruenden adds the reasons that KavroSyncGruende found. Nothing is
 * kept between calls.
 */
#include "exchange/RedundanzRegeln.h"

#include "common/Textfunktionen.h"
#include "common/texts/FehlerCodes.h"
#include "common/texts/Sprache.h"
#include "devicelink/PlayStatus.h"

#include <charconv>

namespace kavro::exchange {

namespace {

constexpr int kTextFehlerBeiAbgleich = 1369;
constexpr int kTextAbgleichFehlerlos = 1623;
// The last exit code that counts as a failure even without an error text of its own.
constexpr int kLetzterAbgleichFehler = 2999;

// The first line that holds the key, without its line break.
std::optional<std::string> zeileMit(std::string_view skript, std::string_view schluessel) {
  std::size_t anfang = 0;
  while (anfang <= skript.size()) {
    std::size_t ende = skript.find('\n', anfang);
    if (ende == std::string_view::npos) ende = skript.size();
    std::string_view zeile = skript.substr(anfang, ende - anfang);
    if (!zeile.empty() && zeile.back() == '\r') zeile.remove_suffix(1);
    if (zeile.find(schluessel) != std::string_view::npos) return std::string(zeile);
    // Ends the search after the last line, whether or not a line break follows it.
    if (ende >= skript.size()) break;
    anfang = ende + 1;
  }
  return std::nullopt;
}

std::optional<int> zahl(std::string_view text) {
  int wert = 0;
  const auto [ende, fehler] = std::from_chars(text.data(), text.data() + text.size(), wert);
  // The whole text must be a number in the range of int: "5" is taken, while "5a", " 5" and an
  // empty text give nothing.
  if (fehler != std::errc() || ende != text.data() + text.size() || text.empty()) return std::nullopt;
  return wert;
}

}  // namespace

std::optional<SlaveStatusWoerter> StatusWoerterLesen(const std::vector<std::uint8_t>& antwort) {
  const auto block = devicelink::readPlayStatus(antwort, 1);
  if (!block) return std::nullopt;
  return SlaveStatusWoerter{block->StandardBild, block->ClusterBits, block->SeitenAnzahl};
}

std::int32_t Speicherklasse(std::uint16_t exponent) {
  // The mask keeps the shift within 0 to 31, and 64 bits hold the largest result. Exponent 25
  // gives 33554432 bytes, so class 32; exponent 10 gives 1024 bytes, which divides to 0 and counts
  // as 16.
  const std::uint64_t bytes = std::uint64_t{1} << (exponent & 31u);
  const auto klasse = static_cast<std::int32_t>(bytes / 1048576u);
  return klasse == 0 ? 16 : klasse;
}

bool SlaveIstLeer(const common::PDatenArray& speicher, std::uint16_t standardBildWort) {
  if (speicher.empty()) return true;
  const std::int32_t standard = standardBildWort == 0 ? 1 : standardBildWort;
  // With word 0 a single entry number 1 still counts as empty; a single entry number 5 does not.
  return speicher.size() == 1 && speicher.front().Nr == standard;
}

BetriebsartEntscheidung BetriebsartPruefen(int betriebsart, const std::string& slaveDatum,
                                           const std::string& masterDatum, bool leer, std::size_t eintraege,
                                           std::uint16_t standardBildWort) {
  BetriebsartEntscheidung e;
  if (betriebsart != kBetriebsartAbgeglichen) {
    // Mode 0 is free only when the slave is empty; any other mode but 2 counts as occupied. Mode 1
    // is still let through, even with content, if its date equals the master's.
    const bool belegt = betriebsart != kBetriebsartNeu || !leer;
    if (belegt && !(betriebsart == kBetriebsartNichtZugeordnet && slaveDatum == masterDatum)) {
      // Code 1024 singles out a new slave whose one entry is not number 1 while its standard
      // picture word is 0. Two entries, or a word of 3, give 1021.
      e.code = betriebsart == kBetriebsartNeu && eintraege == 1 && standardBildWort == 0 ? kSlaveStandardbildNull
                                                                                        : kSlaveFalscheBetriebsart;
      return e;
    }
    e.uebernehmen = true;
    return e;
  }
  // Mode 2 is never refused here. A slave with content and another date is left to
  // ArchivDatumPruefen.
  e.uebernehmen = slaveDatum != masterDatum && leer;
  return e;
}

ArchivDatumEntscheidung ArchivDatumPruefen(const std::string& slaveDatum, const std::string& masterDatum, bool leer) {
  ArchivDatumEntscheidung e;
  if (slaveDatum == masterDatum) return e;
  if (leer && slaveDatum.empty()) {
    // An empty slave that has a different date gets neither a code nor a new date.
    e.datumSchreiben = true;
  } else if (!leer) {
    e.code = slaveDatum.empty() ? kSlaveNieAbgeglichen : kSlaveAnderesArchiv;
  }
  return e;
}

std::optional<std::string> PlaySCRVersionsText(std::string_view skript) {
  auto zeile = zeileMit(skript, "VERS = ");
  if (!zeile) zeile = zeileMit(skript, "#VERS: ");
  if (!zeile) return std::nullopt;
  // Both keys are seven characters long, so the cut fits either: "VERS = 8:0:5:" gives "8:0:5:".
  // It counts from the start of the line, wherever the key was found. A line with nothing behind
  // the key gives an empty text, not a missing one.
  return zeile->size() > 7 ? zeile->substr(7) : std::string();
}

std::vector<std::string> VersionsTeile(std::string_view text) {
  std::vector<std::string> teile;
  std::size_t anfang = 0;
  // What follows the last ":" is dropped, so "8:0:5" gives only 8 and 0 and is later too short for
  // a version.
  for (std::size_t pos = text.find(':'); pos != std::string_view::npos; pos = text.find(':', anfang)) {
    teile.emplace_back(text.substr(anfang, pos - anfang));
    anfang = pos + 1;
  }
  return teile;
}

VersionsAbgleich VersionsAbgleichBestimmen(const std::vector<std::string>& teile) {
  if (teile.size() < 3 || teile[0] != "8" || teile[1] != "0") return VersionsAbgleich::Stopp;
  const auto dritter = zahl(teile[2]);
  // A third part that is no number stops like one below 3. Parts 8, 0, 6 copy the date; 8, 0, 7
  // need nothing.
  if (!dritter || *dritter < 3) return VersionsAbgleich::Stopp;
  return *dritter <= 6 ? VersionsAbgleich::ArchivKopieren : VersionsAbgleich::Nichts;
}

AbgleichErgebnis SlaveAbgleichErgebnis(int exitCode) {
  // The code's own text goes first, so a code that has one is a failure even above 2999. Without a
  // text, 0 and codes outside 1 to 2999 read as free of faults.
  AbgleichErgebnis e;
  e.text = texts::GetError(exitCode);
  if (!e.text.empty()) {
    e.fehlgeschlagen = true;
  } else if (exitCode >= 1 && exitCode <= kLetzterAbgleichFehler) {
    e.text = texts::GetTextSprache(kTextFehlerBeiAbgleich) + " (" + std::to_string(exitCode) + ")";
    e.fehlgeschlagen = true;
  } else {
    e.text = texts::GetTextSprache(kTextAbgleichFehlerlos);
  }
  return e;
}

std::string KavroSyncGruende(std::string_view stderrText) {
  constexpr std::string_view kVorsatz = "KavroSync: ";
  std::string gruende;
  while (!stderrText.empty()) {
    const std::size_t ende = stderrText.find('\n');
    std::string_view zeile = stderrText.substr(0, ende);
    // After the last line the rest becomes empty, which ends the loop; a final line without a
    // break is still read.
    stderrText = ende == std::string_view::npos ? std::string_view() : stderrText.substr(ende + 1);
    // The CR is cut off so that joining with CR LF does not double it.
    if (!zeile.empty() && zeile.back() == '\r') zeile.remove_suffix(1);
    if (!zeile.starts_with(kVorsatz)) continue;
    if (!gruende.empty()) gruende += "\r\n";
    gruende += zeile.substr(kVorsatz.size());
  }
  return gruende;
}

AbgleichErgebnis MitGruenden(AbgleichErgebnis ergebnis, const std::string& gruende) {
  if (gruende.empty()) return ergebnis;
  // A run that could not write is no run without faults, whatever its code.
  if (!ergebnis.fehlgeschlagen) ergebnis.text = texts::GetTextSprache(kTextFehlerBeiAbgleich);
  ergebnis.fehlgeschlagen = true;
  ergebnis.text += "\r\n" + gruende;
  return ergebnis;
}

std::string TextVorPunkt(std::string_view text) {
  const std::vector<std::string> teile = common::TextTeilen('.', text);
  // The front of an empty list must not be read.
  if (teile.empty()) return {};
  return teile.front();
}

std::string ListenEintrag(std::string_view nr, bool autoSenden) {
  // Number "12" with auto send becomes "12(1)".
  return std::string(nr) + (autoSenden ? "(1)" : "(0)");
}

std::string RedundanzListeText(const common::PRedundanzGeraete& geraete) {
  std::string liste;
  for (const common::RRedundanzGeraete& g : geraete) {
    // The comma goes before each entry but the first, giving "12(1),15(0)"; no devices give an
    // empty text.
    if (!liste.empty()) liste += ",";
    liste += ListenEintrag(g.Nr, g.AutoSenden);
  }
  return liste;
}

}  // namespace kavro::exchange

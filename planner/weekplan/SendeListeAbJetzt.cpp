/*
 * Turns the lines of a play script into start entries with their items, one weekday at a time.
 * SendeListeAbJetztLaden finds and reads the file, then parses the same lines twice, for today and
 * for the next day. Today's entries and the play section go into the process state, the next day's
 * into two function-local statics that MitternachtsStart and SendeListeMorgen hand out by
 * reference. A load empties all four first, so references to entries must not be kept across it.
 */
#include "planner/weekplan/SendeListeAbJetzt.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "common/Log.h"
#include "common/PlanZeitRechnung.h"
#include "common/Zeitfunktionen.h"
#include "exchange/PlaySCR.h"
#include "exchange/PlaySCRDatei.h"
#include "exchange/PlanZustand.h"
#include "platform/Files.h"

namespace kavro::planner::weekplan {

namespace {

std::string Gross(std::string_view text) {
  std::string g(text);
  std::transform(g.begin(), g.end(), g.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return g;
}

// The number after "/ID:" up to the next "/", blanks removed; 0 without
// "/ID:"; nothing when the text there is no number.
std::optional<std::int32_t> ScriptNummer(const std::string& zeile) {
  const auto pos = zeile.find("/ID:");
  if (pos == std::string::npos) return 0;
  std::string text = zeile.substr(pos + 4);
  if (const auto ende = text.find('/'); ende != std::string::npos) text.resize(ende);
  std::erase(text, ' ');
  std::int32_t wert = 0;
  const auto [p, fehler] = std::from_chars(text.data(), text.data() + text.size(), wert);
  // The whole text must be used up: "/ID:12x/" stops at the x and gives nothing, as do an empty
  // text and a number beyond 32 bits.
  if (text.empty() || fehler != std::errc{} || p != text.data() + text.size()) return std::nullopt;
  return wert;
}

std::optional<common::RSendeListeAbJetzt>& Mitternacht() {
  static std::optional<common::RSendeListeAbJetzt> start;
  return start;
}

std::vector<common::RSendeListeAbJetzt>& Morgen() {
  static std::vector<common::RSendeListeAbJetzt> zeilen;
  return zeilen;
}

}  // namespace

int SkriptTagZiffer(std::int32_t wochentag) { return wochentag >= 7 ? 0 : wochentag; }

HeutigeSendeliste SendeListeAbJetztLesen(const std::vector<std::string>& zeilen, int tagZiffer) {
  HeutigeSendeliste ergebnis;
  bool offen = false;  // an entry of today takes the item lines that follow
  bool inSektion = false;
  for (std::size_t i = 1; i < zeilen.size(); ++i) {
    const std::string& zeile = zeilen[i];
    const std::string gross = Gross(zeile.substr(0, 5));
    if (gross.rfind("#PLAY", 0) == 0) inSektion = true;
    // Cleared before the line is stored, so the section keeps its "#PLAY" line but not the "#END"
    // line. Blank lines and other days' lines inside it are kept too.
    if (gross.rfind("#END", 0) == 0) inSektion = false;
    if (inSektion) ergebnis.PlaySektionZeilen.push_back(zeile);
    if (zeile.empty()) continue;
    const char erstes = zeile.front();
    if (erstes == '!') {
      // A start line without a digit after the "!" counts as day 0.
      const int ziffer = zeile.size() > 1 && std::isdigit(static_cast<unsigned char>(zeile[1])) ? zeile[1] - '0' : 0;
      // Closed before day and number are checked, so the items of a start line that is passed over
      // don't land in the entry before it.
      offen = false;
      if (ziffer != tagZiffer) continue;
      const auto nummer = ScriptNummer(zeile);
      if (!nummer) {
        common::LogSchreiben("Play script: start line skipped, its script number is no number: " + zeile);
        continue;
      }
      common::RSendeListeAbJetzt e;
      e.Zeitmarke = common::PlaySCRZeileZeit(zeile);
      e.ScriptNr = *nummer;
      e.Startzeile = zeile;
      ergebnis.Eintraege.push_back(std::move(e));
      offen = true;
    } else if (erstes != ' ' && erstes != '#' && erstes != ';' && offen) {
      // offen is true only after a push_back, so back() exists here. Items "a.mpg" and "b.mpg,"
      // become "a.mpg,b.mpg,", and the loop at the end takes off the last comma.
      std::string& dateien = ergebnis.Eintraege.back().Dateien;
      dateien += zeile;
      if (zeile.back() != ',') dateien += ',';
    }
  }
  for (common::RSendeListeAbJetzt& e : ergebnis.Eintraege)
    if (!e.Dateien.empty() && e.Dateien.back() == ',') e.Dateien.pop_back();
  return ergebnis;
}

std::optional<common::RSendeListeAbJetzt> MitternachtsStartLesen(const std::vector<std::string>& zeilen,
                                                                 int tagZiffer) {
  // The loop keeps the temporary result alive, so an entry may be moved out of it. A ScriptNr of
  // 0, which a line without "/ID:" gets, does not count.
  for (common::RSendeListeAbJetzt& e : SendeListeAbJetztLesen(zeilen, tagZiffer).Eintraege)
    if (e.Zeitmarke == 0 && e.ScriptNr != 0) return std::move(e);
  return std::nullopt;
}

const std::optional<common::RSendeListeAbJetzt>& MitternachtsStart() { return Mitternacht(); }

const std::vector<common::RSendeListeAbJetzt>& SendeListeMorgen() { return Morgen(); }

std::optional<std::filesystem::path> SendeListeDatei(const std::filesystem::path& ordner, std::int32_t senderID) {
  if (exchange::IstKanalPlan(senderID) || senderID < 0) return std::nullopt;
  const std::string name = "PlaySCR" + exchange::PlaySCRSuffix(senderID) + ".dat";
  return platform::findNoCase(ordner, name);
}

void SendeListeAbJetztLaden(std::int32_t senderID) {
  common::KavroZustand& z = common::Zustand();
  z.SendeListeAbJetzt.clear();
  z.PlaySektionZeilen.clear();
  Mitternacht().reset();
  Morgen().clear();
  // Plan 0's path serves only to find the working folder.
  const auto datei = SendeListeDatei(exchange::PlaySCRDatei(0).parent_path(), senderID);
  if (!datei) return;
  const auto inhalt = exchange::SkriptLesen(*datei);
  if (!inhalt) {
    common::LogSchreiben("Play script could not be read: " + datei->string());
    return;
  }
  const std::vector<std::string> zeilen = exchange::SkriptZeilen(inhalt.value());
  const std::int32_t tag = common::WochentagHeute();
  HeutigeSendeliste heute = SendeListeAbJetztLesen(zeilen, SkriptTagZiffer(tag));
  // Saturday 6 gives 7 and so digit 0; Sunday 7 wraps round to 1.
  Morgen() = SendeListeAbJetztLesen(zeilen, SkriptTagZiffer(tag % 7 + 1)).Eintraege;
  for (const common::RSendeListeAbJetzt& e : Morgen())
    if (e.Zeitmarke == 0 && e.ScriptNr != 0) {
      Mitternacht() = e;
      break;
    }
  z.SendeListeAbJetzt = std::move(heute.Eintraege);
  z.PlaySektionZeilen = std::move(heute.PlaySektionZeilen);
}

}  // namespace kavro::planner::weekplan

// The EPG file of one source and of the whole plan, and its sending.
#include "exchange/EPG.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "common/DateiFunktionen.h"
#include "common/DatenFilter.h"
#include "common/FirmwareGrenzen.h"
#include "common/Log.h"
#include "common/Records.h"
#include "common/SonderInhalte.h"
#include "common/Textfunktionen.h"
#include "common/Zeitfunktionen.h"
#include "common/cBlock.h"
#include "common/texts/Sprache.h"
#include "common/texts/Variablen.h"
#include "devicelink/DeviceCommands.h"
#include "exchange/EPGDaten.h"
#include "exchange/EPGDatei.h"
#include "exchange/EPGPlanForm.h"
#include "exchange/PlanZustand.h"
#include "exchange/SitzungsZugang.h"
#include "platform/IniFile.h"

namespace kavro::exchange {

namespace {

namespace fs = std::filesystem;
using common::Zustand;

// Times count 25 units a second, so an hour is 90000 and a day 24 * 90000 = 2160000. Four o'clock
// is 360000.
constexpr std::int32_t kTag = 2160000;
constexpr std::int32_t kVierUhr = 4 * 90000;

std::string IniText(std::string_view sektion, std::string_view schluessel) {
  const auto& ini = Zustand().iniGeraeteNr;
  return ini ? ini->readString(sektion, schluessel) : std::string();
}

// A UI text that carries a Windows folder separator, with ours.
std::string PfadText(int nr) {
  std::string text = texts::GetTextSprache(nr);
  std::replace(text.begin(), text.end(), '\\', '/');
  return text;
}

fs::path DataUser() { return fs::path(Zustand().pfad.Data_User); }

// From this firmware on, the lines carry a weekday number in place of a date.
bool WochentagsForm() { return common::FirmwareAb(common::FirmwareVersion().FwEPG); }

std::string Datum8(std::chrono::local_days d) {
  return common::FormatDateTime("yyyymmdd", common::DatumZeit{d});
}

// The static EPG: the block "<EPG>_<P1..P4 or code>" every day from 04:00.
void StatischSchreiben(const std::string& s, const std::string& praefix, std::string& sError) {
  std::string name = s;
  // The letter after 'O' is player 1: 'P' - 'O' = 1 gives "P1", and "S" gives "P4". Encoder codes
  // go into the block name unchanged.
  if (s == "P" || s == "Q" || s == "R" || s == "S") name = "P" + std::to_string(s[0] - 'O');
  common::cBlock block;
  block.SetFilter(common::Filter::gleich("Name", common::TextInHtml(texts::PVariablen.EPG + "_" + name)));
  block.Laden();
  const std::string texte = EPGDaten(&block);
  const std::chrono::local_days heute = EPGHeute();
  std::vector<std::string> zeilen;
  for (int k = 0; k < 7; ++k) {
    // The weekday form numbers the days 0 to 6; the date form runs from today over the six days
    // after it.
    const std::string datum = WochentagsForm() ? std::to_string(k) : Datum8(heute + std::chrono::days{k});
    // Each line starts at 04:00 and lasts a full day, so it ends where the next one begins and the
    // week has no gap.
    zeilen.push_back(EPGZeile(praefix, datum, kVierUhr, kTag, texte));
  }
  if (auto ok = EPGDateiSchreiben(DataUser() / EPGQuellDateiName(s), zeilen); !ok) {
    sError = texts::GetTextSprache(2533) + " " + Zustand().pfad.Data_User + PfadText(2543) + s + PfadText(2544) +
             "\r\n" + ok.error().text;
  }
}

bool KeineEncoder() {
  const std::uint8_t b = Plan().EncoderByte;
  return b == 0 || b == 3;
}

bool AllePlayerAngehalten() {
  const PlanZustand& plan = Plan();
  // all_of is true for an empty list, so without this line a plan with no players would count as
  // stopped and EPGSenden would do nothing.
  if (plan.PlayerNummern.empty()) return false;
  return std::all_of(plan.PlayerNummern.begin(), plan.PlayerNummern.end(),
                     [&](std::int32_t nr) { return plan.PlayerEinstellung(nr).Angehalten; });
}

}  // namespace

std::string EPGQuellCode(std::int32_t quelle) {
  // Quelle 1 gives 'O' + 1 = 'P', and quelle 4 gives 'S'.
  if (quelle >= 1 && quelle <= 4) return std::string(1, static_cast<char>('O' + quelle));
  return common::SonderNrInKennung(quelle);
}

std::string EPGSchluessel(std::int32_t quelle) {
  if (quelle >= 1 && quelle <= 4) return "P" + std::to_string(quelle);
  return common::SonderNrInKennung(quelle);
}

std::string EPGKanalCode(const std::string& quellCode) {
  if (quellCode == "S0") return "1";
  if (quellCode == "S1") return "2";
  return quellCode;
}

std::int32_t EPGPlanSenderNr(const std::string& code) {
  if (code.size() == 1 && code[0] >= 'P' && code[0] <= 'S') return code[0] - 'P';
  const std::int32_t nr = common::SonderNrAusKennung(code);
  if (nr <= 0) return 0;
  // The 2 is put in front as text, not added: 65280 becomes "265280" and then the number 265280.
  return static_cast<std::int32_t>(std::stoll("2" + std::to_string(nr)));
}

std::string EPGPlanCode(const std::string& s, const std::string& v) {
  // A value of one character, or one not beginning with 'P', keeps the source's own plan.
  if (v.size() <= 1 || v[0] != 'P') return s;
  // "PP2" gives '2' - '0' + 79 = 81, which is 'Q', the code of player 2. The digit test keeps
  // other values for the next line, where "PA" gives "A" and "PS0" gives "S0".
  if (v.size() >= 3 && v[1] == 'P' && v[2] >= '0' && v[2] <= '9') return std::string(1, static_cast<char>(v[2] - '0' + 79));
  return v.substr(1);
}

std::string EPGQuellDateiName(const std::string& quellCode) { return "@EPG_Data_" + quellCode + ".csv"; }

std::chrono::local_days EPGHeute() {
  // floor cuts off the time of day and leaves the calendar day.
  return std::chrono::floor<std::chrono::days>(common::JetztAmGeraet());
}

void EPGDateiERstellen(devicelink::LinkView*, const std::string& s, const std::string& v, std::string& sError) {
  sError.clear();
  const std::string praefix = EPGPraefix(Zustand().oKavro.KundenNr, EPGKanalCode(s));
  if (v == "S") {
    StatischSchreiben(s, praefix, sError);
    return;
  }
  // For source "A" with the value "PP2" the plan code is "Q" and the plan number 1, while the line
  // prefix and file name still belong to "A".
  const std::int32_t p = EPGPlanSenderNr(EPGPlanCode(s, v));
  const std::int32_t heuteTag = common::WochentagHeute();
  std::vector<std::string> zeilen;
  for (const EPGEreignis& e : EPGPlanEreignisse(p, EPGHeute(), heuteTag)) zeilen.push_back(EPGZeile(praefix, e));
  // The lines are first built with dates and converted as a whole, which needs today's weekday as
  // the reference.
  if (WochentagsForm()) zeilen = EPGWochentagsForm(zeilen, heuteTag);
  if (auto ok = EPGDateiSchreiben(DataUser() / EPGQuellDateiName(s), zeilen); !ok)
    sError = texts::GetTextSprache(1976) + "\r\n" + ok.error().text;
}

void EPGSenden(devicelink::LinkView* gauge, std::string& sError) {
  sError.clear();
  const common::KavroZustand& z = Zustand();
  const PlanZustand& plan = Plan();
  // A missing CreateEPG key counts as on, but a missing INI switches the EPG off.
  const bool epgAn = z.iniGeraeteNr && z.iniGeraeteNr->readBool("EPG", "CreateEPG", true) && z.oKavro.ControlerArt != 12;
  if (plan.ExternerZugriff || z.oKavro.RedundanzVerbindung || !epgAn || KeineEncoder() || AllePlayerAngehalten() ||
      z.oKavro.GeraetOeffnen)
    return;

  std::vector<std::string> kopf, zeilen;
  for (const std::int32_t quelle : plan.EPGQuellen) {
    const std::string s = EPGQuellCode(quelle);
    if (s.empty()) continue;
    const std::string wert = IniText("EPG", EPGSchluessel(quelle));
    if (wert.empty() || wert == "0") continue;
    EPGDateiERstellen(gauge, s, wert, sError);
    // The first source that fails ends the whole run, so no joined file with a source left out is
    // written or sent.
    if (!sError.empty()) return;
    const fs::path datei = DataUser() / EPGQuellDateiName(s);
    auto inhalt = EPGDateiLesen(datei);
    if (!inhalt) {
      sError = texts::GetTextSprache(1976) + "\r\n" + inhalt.error().text;
      return;
    }
    // Header lines go in at the front and data lines at the end. Sources "A" then "B" give the
    // headers B, A and the data A, B, and all headers stand before the first data line.
    kopf.insert(kopf.begin(), EPGKopfzeile(z.oKavro.KundenNr, EPGKanalCode(s)));
    zeilen.insert(zeilen.end(), inhalt.value().begin(), inhalt.value().end());
    std::error_code fehler;
    // The per-source file is only a step on the way to the joined one; a failed removal does not
    // stop the run.
    fs::remove(datei, fehler);
  }

  const fs::path gesamt = DataUser() / kEPGDateiName;
  const std::string ortText = z.pfad.Data_User + "/" + kEPGDateiName;
  // From here kopf holds the complete file. When no source has an EPG it has no lines, yet it is
  // still written and sent.
  kopf.insert(kopf.end(), zeilen.begin(), zeilen.end());
  if (auto ok = EPGDateiSchreiben(gesamt, kopf); !ok) {
    sError = texts::GetTextSprache(2545) + " " + z.pfad.Data_User + PfadText(2546) + "\r\n" + ok.error().text;
    return;
  }
  if (!z.oKavro.Offline) {
    SitzungsZugang* sitzung = Sitzung();
    // The tests run from left to right, so nothing is sent without a connected session. The reload
    // in the else branch is reached only after the file has arrived.
    if (!sitzung || !sitzung->SM_Connected() || !sitzung->SM_SendFile(gesamt, kEPGDateiName, gauge, true)) {
      sError = "Fehler beim EPG-Senden " + ortText;
    } else if (!sitzung->Verbindung() || !devicelink::ReloadEpg(*sitzung->Verbindung())) {
      sError = "Fehler beim Laden des EPG " + ortText;
    }
    // A failed transfer is logged but does not return, so the archive below still gets its copy.
    if (!sError.empty()) common::LogSchreiben(sError);
  }
  std::error_code fehler;
  // Both archive paths must be set and the folder must exist. A failed copy is only logged and
  // leaves sError as it is.
  if (!z.pfad.Duplikat.empty() && !z.pfad.Duplikat_Data.empty() && fs::is_directory(z.pfad.Duplikat_Data, fehler)) {
    if (!common::DateiKopieren(gesamt, fs::path(z.pfad.Duplikat_Data) / kEPGDateiName))
      common::LogSchreiben("Copy of " + std::string(kEPGDateiName) + " into the archive failed");
  }
}

}  // namespace kavro::exchange

/*
 * Builds the keys of a device as ordered lists and puts such a list into one section of an INI
 * file. GeraeteSchluessel and TypSchluessel only compute pairs from their arguments and touch no
 * file. SchluesselSchreiben takes a finished list and tries it in memory before its first real
 * write.
 */
#include "planner/settings/GeraeteSchluessel.h"

#include <filesystem>

#include "common/Zeitfunktionen.h"
#include "planner/settings/GeraetPruefung.h"
#include "platform/Files.h"

namespace kavro::planner::settings {
namespace {

// Prints the parsed value afresh instead of passing the text through; text that does not parse
// becomes "0".
std::string zahl(const std::string& text) {
  const auto z = common::TextInZahl(text);
  return std::to_string(z ? z.value() : 0);
}

std::string bit(bool wert) { return wert ? "1" : "0"; }

}  // namespace

bool VideotextMoeglich(const GeraeteEingaben& e) { return !(e.TafelAnzahl == "-1" && !e.TafelAnzahlAktiv); }

std::vector<IniWert> GeraeteSchluessel(const GeraeteEingaben& e, bool neu, std::int32_t indexUserIni) {
  // Typed seconds are stored as frames: "30" becomes 750 at 25 per second, unparsable text becomes
  // 0.
  const auto sekunden = common::TextInZahl(e.SendeDauer);
  std::vector<IniWert> w = {
      {"Nr", zahl(e.Nr)},
      {"Name", e.Name},
      {"IP", e.IP},
      {"TimeOut", zahl(e.TimeOut)},
      {"IPAuto", bit(e.IPAuto)},
      {"Port", std::to_string(e.Port)},
      {"SendeDauer", std::to_string((sekunden ? sekunden.value() : 0) * kFramesJeSekunde)},
  };
  if (neu) w.push_back({"IndexUserIni", std::to_string(indexUserIni)});
  w.push_back({"ZeitVariable", neu && e.ZeitVariable.empty() ? std::string("1") : e.ZeitVariable});
  w.push_back({"ZeitAuto", bit(e.ZeitAuto)});
  w.push_back({"OfflineArbeiten", bit(e.Virtuell)});
  w.push_back({"Duplikatpfad", e.Archiv});
  w.push_back({"SendeplanDatenAustausch", "1"});
  w.push_back({"VideotextDatenAustausch", "1"});
  w.push_back({"Master", bit(e.Master)});
  w.push_back({"Slave", bit(e.Slave)});
  // For a device that is no slave the list has no such key, so writing it leaves an existing
  // MasterDevice entry alone.
  if (e.Slave) w.push_back({"MasterDevice", std::to_string(e.MasterDevice)});
  w.push_back({"SendeplanBearbeiten", bit(e.SendeplanBearbeiten)});
  w.push_back({"VideotextBearbeiten", bit(e.VideotextBearbeiten && VideotextMoeglich(e))});
  return w;
}

std::vector<IniWert> TypSchluessel(const GewaehlterTyp& typ, bool neu, const common::RGeraet& bisher) {
  std::vector<IniWert> w;
  if (typ.ControlerArt != 0) w.push_back({"ControlerArt", std::to_string(typ.ControlerArt)});
  if (typ.Clustergroesse != 0) w.push_back({"Clustergroesse", std::to_string(typ.Clustergroesse)});
  if (typ.DevCode != 0) w.push_back({"DevCode", std::to_string(typ.DevCode)});
  // The default needs both sources at 0. If only the record has a value, no key is added and the
  // stored one stays.
  if (!neu && typ.ControlerArt == 0 && bisher.ControlerArt == 0) w.push_back({"ControlerArt", "12"});
  if (!neu && typ.Clustergroesse == 0 && bisher.Clustergroesse == 0) w.push_back({"Clustergroesse", "1"});
  const auto player = static_cast<int>(typ.PlayerTyp);
  // A player type outside 1 to 4 adds no key.
  if (player >= 1 && player <= 4) w.push_back({"PlayerTyp", std::to_string(player)});
  return w;
}

platform::Result<void> SchluesselSchreiben(platform::IniFile& ini, const std::string& sektion,
                                           const std::vector<IniWert>& werte) {
  std::error_code ec;
  std::string bisher;
  // Without a file the trial starts from an empty document.
  if (std::filesystem::exists(ini.path(), ec)) {
    auto gelesen = platform::readFile(ini.path());
    if (!gelesen) return gelesen.error();
    bisher = std::move(gelesen.value());
  }
  platform::IniDocument probe = platform::IniDocument::parse(bisher);
  // This loop must finish before the next one starts, or a bad late value would leave the section
  // half changed.
  for (const IniWert& w : werte) {
    if (auto ok = probe.set(sektion, w.Schluessel, w.Wert); !ok) return ok.error();
  }
  // The first failed write ends the loop; later keys are not tried.
  for (const IniWert& w : werte) {
    if (auto ok = ini.writeString(sektion, w.Schluessel, w.Wert); !ok) return ok.error();
  }
  return {};
}

}  // namespace kavro::planner::settings

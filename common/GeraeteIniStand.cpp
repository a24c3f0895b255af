#include "common/GeraeteIniStand.h"

#include <memory>
#include <utility>

#include "common/DatenLog.h"
#include "common/Records.h"
#include "platform/Files.h"
#include "platform/IniFile.h"

namespace kavro::common {
namespace {

constexpr const char* kStempelSektion = "Archiv";
constexpr const char* kStempel = "XMLChanged";

// The state belongs to one INI object: a copy opened anew starts without.
struct Stand {
  std::weak_ptr<platform::IniFile> ini;
  std::string bytes;
};

Stand& stand() {
  static Stand s;
  return s;
}

std::string dateiBytes(const std::filesystem::path& datei) {
  auto inhalt = platform::readFile(datei);
  return inhalt ? std::move(inhalt.value()) : std::string();
}

}  // namespace

platform::IniDocument IniZusammenfuehren(const platform::IniDocument& geraetJetzt,
                                         const platform::IniDocument& sitzung,
                                         const platform::IniDocument& stand) {
  platform::IniDocument ergebnis = geraetJetzt;
  for (const std::string& sektion : sitzung.sections()) {
    for (const std::string& schluessel : sitzung.keys(sektion)) {
      const std::string* wert = sitzung.find(sektion, schluessel);
      const std::string* vorher = stand.find(sektion, schluessel);
      if (vorher && *vorher == *wert) continue;
      if (auto ok = ergebnis.set(sektion, schluessel, *wert); !ok) {
        DatenLogSchreiben("Device INI: [" + sektion + "] " + schluessel + " could not be taken over: " +
                          ok.error().text);
      }
    }
  }
  for (const std::string& sektion : stand.sections()) {
    if (!sitzung.hasSection(sektion)) {
      ergebnis.eraseSection(sektion);
      continue;
    }
    for (const std::string& schluessel : stand.keys(sektion)) {
      if (!sitzung.find(sektion, schluessel)) ergebnis.eraseKey(sektion, schluessel);
    }
  }
  return ergebnis;
}

void GeraeteIniStandMerken() {
  const auto& ini = Zustand().iniGeraeteNr;
  if (!ini) return;
  stand() = {ini, dateiBytes(ini->path())};
}

void GeraeteIniStandMerken(std::string_view bytes) {
  const auto& ini = Zustand().iniGeraeteNr;
  if (!ini) return;
  stand() = {ini, std::string(bytes)};
}

bool GeraeteIniStandBekannt() {
  const auto& ini = Zustand().iniGeraeteNr;
  return ini && stand().ini.lock() == ini;
}

bool GeraeteIniAbgleichen(const std::filesystem::path& geraetJetzt) {
  const auto& ini = Zustand().iniGeraeteNr;
  if (!ini) return false;
  const std::string jetzt = dateiBytes(geraetJetzt);
  const platform::IniDocument geraet = platform::IniDocument::parse(jetzt);
  const platform::IniDocument sitzung = platform::IniDocument::parse(dateiBytes(ini->path()));
  platform::IniDocument basis;
  if (GeraeteIniStandBekannt()) {
    basis = platform::IniDocument::parse(stand().bytes);
  } else if (const std::string* s = sitzung.find(kStempelSektion, kStempel)) {
    (void)basis.set(kStempelSektion, kStempel, *s);
  }
  const platform::IniDocument ergebnis = IniZusammenfuehren(geraet, sitzung, basis);
  const auto stempel = [](const platform::IniDocument& d) {
    const std::string* s = d.find(kStempelSektion, kStempel);
    return s ? *s : std::string();
  };
  if (stempel(ergebnis) != stempel(sitzung)) {
    DatenLogSchreiben("The device carries the plan stamp " + stempel(ergebnis) +
                      ": the session's copy of its INI takes it");
  }
  if (auto ok = platform::writeFileAtomic(ini->path(), ergebnis.bytes()); !ok) {
    DatenLogSchreiben("Device INI " + ini->path().string() + " could not be written: " + ok.error().text);
    return false;
  }
  GeraeteIniStandMerken(jetzt);
  return true;
}

}  // namespace kavro::common

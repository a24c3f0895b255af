/*
 * Merges INI documents three ways, so that the session's copy takes over what the device holds now
 * and keeps the session's own edits. The bytes last exchanged with the device sit in one static
 * list, one state per open INI object, and serve as the base of both the merge and the difference
 * check. Bringing the copy up to date writes it to disk first and then records the fetched bytes,
 * not the merged ones, as the device's state.
 */
#include "common/GeraeteIniStand.h"

#include <memory>
#include <utility>
#include <vector>

#include "common/DatenLog.h"
#include "common/Records.h"
#include "platform/Files.h"
#include "platform/IniFile.h"

namespace kavro::common {
namespace {

constexpr const char* kStempelSektion = "Archiv";
constexpr const char* kStempel = "XMLChanged";

// The state belongs to one INI object: a copy opened anew starts without.
// A session may open another device's copy while its own is set aside (a
// slave checked while the master's plan is open) and take its own back
// afterwards, so each object keeps its state while it lives.
struct Stand {
  // Weak, so a recorded state does not keep a closed INI object alive; merken sweeps expired
  // entries out.
  std::weak_ptr<platform::IniFile> ini;
  std::string bytes;
};

std::vector<Stand>& staende() {
  static std::vector<Stand> s;
  return s;
}

// The state of the session's copy open now, or nothing.
Stand* stand() {
  const auto& ini = Zustand().iniGeraeteNr;
  if (!ini) return nullptr;
  for (Stand& s : staende())
    if (s.ini.lock() == ini) return &s;
  return nullptr;
}

void merken(std::string bytes) {
  const auto& ini = Zustand().iniGeraeteNr;
  if (!ini) return;
  auto& alle = staende();
  std::erase_if(alle, [](const Stand& s) { return s.ini.expired(); });
  if (Stand* s = stand()) {
    s->bytes = std::move(bytes);
    return;
  }
  alle.push_back({ini, std::move(bytes)});
}

std::string dateiBytes(const std::filesystem::path& datei) {
  auto inhalt = platform::readFile(datei);
  return inhalt ? std::move(inhalt.value()) : std::string();
}

}  // namespace

// With Bitrate 4 in stand and 6 on the device, a session still holding 4 leaves the 6, while a
// session holding 5 puts 5 into the result.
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
  // A key in stand but gone from sitzung was deleted by the session and goes from the result too.
  // A key only the device has is in neither, so it survives.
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
  merken(dateiBytes(ini->path()));
}

void GeraeteIniStandMerken(std::string_view bytes) { merken(std::string(bytes)); }

bool GeraeteIniStandBekannt() { return stand() != nullptr; }

bool GeraeteIniWeichtAb() {
  const auto& ini = Zustand().iniGeraeteNr;
  const Stand* s = stand();
  if (!ini || !s) return true;
  const platform::IniDocument sitzung = platform::IniDocument::parse(dateiBytes(ini->path()));
  const platform::IniDocument geraet = platform::IniDocument::parse(s->bytes);
  // Every value of one is the same in the other, both ways.
  const auto enthalten = [](const platform::IniDocument& x, const platform::IniDocument& y) {
    for (const std::string& sektion : x.sections()) {
      for (const std::string& schluessel : x.keys(sektion)) {
        const std::string* w = y.find(sektion, schluessel);
        if (!w || *w != *x.find(sektion, schluessel)) return false;
      }
    }
    return true;
  };
  // One direction is not enough: {a=1} is contained in {a=1, b=2}, and only the reverse check
  // notices b.
  return !enthalten(sitzung, geraet) || !enthalten(geraet, sitzung);
}

bool GeraeteIniAbgleichen(const std::filesystem::path& geraetJetzt) {
  const auto& ini = Zustand().iniGeraeteNr;
  if (!ini) return false;
  const std::string jetzt = dateiBytes(geraetJetzt);
  const platform::IniDocument geraet = platform::IniDocument::parse(jetzt);
  const platform::IniDocument sitzung = platform::IniDocument::parse(dateiBytes(ini->path()));
  // Without a state the base holds at most the session's own stamp. The merge then sees the stamp
  // as unchanged and leaves the device's, while every other session key is missing from the base
  // and wins.
  platform::IniDocument basis;
  if (const Stand* s = stand()) {
    basis = platform::IniDocument::parse(s->bytes);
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
  // Recording the fetched bytes keeps the session's edits visible as differences until they are
  // handed back. After a failed write the former state stays.
  GeraeteIniStandMerken(jetzt);
  return true;
}

}  // namespace kavro::common

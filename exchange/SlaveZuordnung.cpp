#include "exchange/SlaveZuordnung.h"

#include "common/GeraeteIni.h"
#include "common/Geraeteliste.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "exchange/GeraetespeicherHolen.h"
#include "exchange/PlanDienste.h"
#include "exchange/PlanZustand.h"
#include "exchange/Redundanz.h"
#include "exchange/SlaveIni.h"
#include "exchange/Verbinden.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>

namespace kavro::exchange {

using texts::GetTextSprache;

namespace {

std::optional<std::int32_t> nummer(const std::string& text) {
  std::int32_t n = 0;
  const auto [ende, fehler] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (fehler != std::errc() || ende != text.data() + text.size() || n <= 0) return std::nullopt;
  return n;
}

common::RRedundanzGeraete* eintragZu(common::PRedundanzGeraete& liste, const std::string& nr) {
  const auto it = std::find_if(liste.begin(), liste.end(), [&](const auto& e) { return e.Nr == nr; });
  return it == liste.end() ? nullptr : &*it;
}

struct Pruefung {
  bool verwendbar = false;
  bool verbindung = false;
  bool leeren = false;
  int code = 0;
  std::string fehler;
};

Pruefung pruefen(std::int32_t nr, std::int32_t index, bool entfernen) {
  Pruefung p;
  p.verwendbar = SlavePruefen(nr, p.verbindung, p.fehler, oKavroM(), p.leeren, p.code, nullptr, index, entfernen,
                              !entfernen);
  return p;
}

bool frage(const std::string& text, int caption) {
  return texts::MsgBox(text, GetTextSprache(caption), texts::kMbYesNo | texts::kMbIconQuestion) == texts::kIdYes;
}

// Takes the slave into the list (or updates its entry) as requested.
void eintragen(common::PRedundanzGeraete& liste, const common::RRedundanzGeraete& anfrage, std::int32_t nr,
               bool leeren, const std::string& status) {
  common::RRedundanzGeraete* e = eintragZu(liste, anfrage.Nr);
  if (!e) {
    common::RRedundanzGeraete neu;
    neu.Nr = anfrage.Nr;
    neu.Name = common::GeraeteNameHolen(nr, true);
    neu.Rolle = "Slave";
    neu.Ausgewaehlt = true;
    neu.Index = anfrage.Index;
    liste.push_back(neu);
    e = &liste.back();
  }
  e->AutoSenden = anfrage.AutoSenden;
  e->MussGeleertWerden = leeren;
  if (!status.empty()) e->Status = status;
}

}  // namespace

bool GeraetWiederVerbinden(std::int32_t geraeteIndex) {
  common::KavroZustand& z = common::Zustand();
  if (geraeteIndex < 0 || static_cast<std::size_t>(geraeteIndex) >= z.oGeraete.size()) return false;
  const common::RGeraet g = z.oGeraete[static_cast<std::size_t>(geraeteIndex)];
  const common::KavroGeraet vorher = z.oKavro;
  if (!common::oKavroSetzenPublic(g.Nr, g.Sektion, nullptr, false, "")) return false;
  // The device record knows the device's kind only as far as its INI line
  // does (often 0); the session identified the device when its plan opened,
  // and this connect does not identify it again. Without the kind, the
  // memory list fetched next would come back empty for a device that holds
  // items, and a play script made from it would play nothing of them.
  if (vorher.KundenNr == g.Nr && vorher.ControlerArt != 0 && !z.oKavro.Offline) {
    z.oKavro.ControlerArt = vorher.ControlerArt;
    z.oKavro.Firmware = vorher.Firmware;
    z.oKavro.Clustergroesse = vorher.Clustergroesse;
  }
  return VerbindenPublic(true, false, nullptr, false, false, false);
}

void SlaveAktualisieren(const common::PRedundanzGeraete& anfragen) {
  common::KavroZustand& z = common::Zustand();
  if (!z.oKavro.ErstverbindungHergestellt || !z.iniGeraeteNr) return;
  oKavroM() = z.oKavro;
  const std::int32_t geraeteIndex = z.oKavro.GeraeteIndex;
  const bool offline = z.oKavro.Offline;
  const std::int32_t master = z.oKavro.KundenNr;
  const bool datenGeaendert = Plan().bDatenGeaendert;
  const bool videotextGeaendert = Plan().bVideotextGeaendert;
  common::PRedundanzGeraete& liste = z.RedundanzGeraete;
  std::vector<std::string> entfernt;

  for (const common::RRedundanzGeraete& a : anfragen) {
    if (!a.Entfernen) continue;
    const auto nr = nummer(a.Nr);
    if (!nr) continue;
    const Pruefung p = pruefen(*nr, a.Index, true);
    if (p.verbindung) {
      // A slave whose INI did not come is still taken off the list.
      if (auto ini = SlaveIni::Holen(*nr); ini && ini->RedundanzEntfernen()) ini->Hochladen();
      entfernt.push_back(a.Nr);
      TrennenPublic();
    } else if (frage(GetTextSprache(1526) + " " + a.Nr + " " + GetTextSprache(1527) + "\n" + GetTextSprache(1528),
                     1529)) {
      entfernt.push_back(a.Nr);
    }
  }

  for (const common::RRedundanzGeraete& a : anfragen) {
    if (!a.Hinzufuegen) continue;
    const auto nr = nummer(a.Nr);
    if (!nr) continue;
    if (const auto* e = eintragZu(liste, a.Nr); e && e->AutoSenden == a.AutoSenden) continue;
    const Pruefung p = pruefen(*nr, a.Index, false);
    if (p.verbindung) {
      if (p.verwendbar) {
        if (auto ini = SlaveIni::Holen(*nr); ini && ini->MasterZuordnen(master, a.AutoSenden)) ini->Hochladen();
      }
      eintragen(liste, a, *nr, p.leeren, p.leeren ? p.fehler : std::string());
      TrennenPublic();
    } else if (frage(GetTextSprache(1530) + " " + a.Nr + " " + GetTextSprache(1531) + "\n " + p.fehler + "\n" +
                         GetTextSprache(1872),
                     1532)) {
      eintragen(liste, a, *nr, p.leeren, p.fehler);
    } else if (auto* e = eintragZu(liste, a.Nr)) {
      e->MussGeleertWerden = p.leeren;
      e->Status = p.fehler;
    }
  }

  liste.erase(std::remove_if(liste.begin(), liste.end(),
                             [&](const auto& e) {
                               return std::find(entfernt.begin(), entfernt.end(), e.Nr) != entfernt.end();
                             }),
              liste.end());

  // The master again: its record, its connection, its memory list, and the
  // new list in its INI.
  z.oKavro = oKavroM();
  z.oKavro.Master = true;
  z.oKavro.Offline = offline;
  if (Dienste().AlteVerbindungWiederherstellen) {
    Dienste().AlteVerbindungWiederherstellen(geraeteIndex);
  } else {
    GeraetWiederVerbinden(geraeteIndex);
  }
  z.oKavro.Master = true;
  // The master's own list stays unless the master's whole list came again.
  GeraetespeicherErneuern();
  // The list text has one home in the settings dialog; without it wired the
  // same text comes from here, so the master's list is never emptied by mistake.
  const std::string text =
      Dienste().RedundanzListeErstellen ? Dienste().RedundanzListeErstellen() : RedundanzListeText(liste);
  common::GEraetNrIniWritestring("Redundanzgeraete", "Liste", text);
  common::GEraetNrIniWriteBool("Redundanzgeraete", "Master", true);
  common::GeraeteNrIniSenden(false);
  TrennenPublic();
  Plan().bDatenGeaendert = datenGeaendert;
  Plan().bVideotextGeaendert = videotextGeaendert;
}

void SlaveStatusPruefen(bool autoOnly, std::int32_t& geprueft, std::int32_t& erreicht) {
  common::KavroZustand& z = common::Zustand();
  oKavroM() = z.oKavro;
  geprueft = 0;
  erreicht = 0;
  for (common::RRedundanzGeraete& e : z.RedundanzGeraete) {
    e.Erreichbar = false;
    e.Status.clear();
    if (!((e.AutoSenden && autoOnly) || (!autoOnly && e.Ausgewaehlt))) continue;
    ++geprueft;
    const auto nr = nummer(e.Nr);
    if (!nr) continue;
    Pruefung p;
    p.verwendbar = SlavePruefen(*nr, p.verbindung, p.fehler, oKavroM(), p.leeren, p.code, nullptr, e.Index, false,
                                false);
    e.Verwendbar = p.verwendbar;
    e.Erreichbar = p.verbindung;
    e.Status = p.fehler;
    e.MussGeleertWerden = p.leeren;
    if (p.verbindung) ++erreicht;
    TrennenPublic();
  }
  z.oKavro = oKavroM();
}

}  // namespace kavro::exchange

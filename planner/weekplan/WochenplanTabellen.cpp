#include "planner/weekplan/WochenplanTabellen.h"

#include <chrono>
#include <map>
#include <set>

#include "common/FirmwareGrenzen.h"
#include "common/Records.h"
#include "common/TabellenZugriff.h"
#include "common/Textfunktionen.h"
#include "common/Zeitfunktionen.h"
#include "common/cBlock.h"
#include "common/cDaten.h"
#include "common/texts/Sprache.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanZustand.h"
#include "planner/FarbSchema.h"
#include "planner/HauptfensterDienste.h"

namespace kavro::planner::weekplan {

namespace {

constexpr int kTextJetzt = 926;            // "Jetzt:"
constexpr int kTextManuellerStart = 960;   // "Manueller Blockstart"
constexpr int kTextMontag = 934;           // .. 940 "Sonntag"

WochenplanFarben StandardFarben() {
  WochenplanFarben f;
  if (const PlanFarben* s = FarbSchema(0)) {
    f.FarbeHintergrund = s->FarbeHintergrund;
    f.FarbeAktuell = s->FarbeAktuell;
    f.FarbeManuellStart = s->FarbeManuellStart;
    f.FontFarbeManuellStart = s->FontFarbeManuellStart;
  }
  return f;
}

// Name, colour and duration of every block the plan places, from one pass
// over the block table and one over the block items.
std::map<std::int32_t, BlockAngaben> BloeckeLesen(const std::set<std::int32_t>& bloecke) {
  std::map<std::int32_t, BlockAngaben> angaben;
  common::cDatenBlock daten;
  const std::map<std::int32_t, std::int32_t> dauern = daten.DauernAllerBloecke();
  const auto dauer = [&](std::int32_t id) {
    const auto it = dauern.find(id);
    return it == dauern.end() ? 0 : it->second;
  };
  common::cBlock block;
  if (common::zugriff::Offen(block.DataSet)) {
    common::TabellenDaten& d = *block.DataSet;
    common::zugriff::FilterSetzen(d, {});
    for (d.first(); !d.eof(); d.next()) {
      const std::int32_t id = common::zugriff::WertOder(d.asInteger("BlockID"), 0);
      if (!bloecke.contains(id)) continue;
      BlockAngaben& a = angaben[id];
      a.Name = common::HtmlInText(common::zugriff::WertOder(d.asString("Name"), std::string()));
      a.Farbe = common::zugriff::WertOder(d.asInteger("Farbe"), -1);
      a.Dauer = dauer(id);
    }
  }
  // A negative number names a player's autostart block.
  for (const std::int32_t b : bloecke) {
    if (b >= 0) continue;
    const std::int32_t id = block.AutostartBlockSuchen(-b);
    if (id == 0 || !block.LadenBlockID(id)) continue;
    angaben[b] = {block.Name, block.Farbe, dauer(id)};
  }
  return angaben;
}

}  // namespace

WochenplanAnsicht& Ansicht() {
  static WochenplanAnsicht ansicht{1, StandardFarben(), {true, true, true, true, true, true, true}, true, false, false, {}};
  return ansicht;
}

WochenplanEingaben WochenplanEingabenLesen(std::int32_t senderID, const WochenplanAnsicht& ansicht) {
  WochenplanEingaben e;
  common::cBlockZeiten zeiten;
  if (common::zugriff::Offen(zeiten.DataSet)) {
    zeiten.SetFilter({});
    zeiten.AlleLaden();
    e.Eintraege.reserve(zeiten.BlockZeiten.size());
    std::set<std::int32_t> bloecke;
    for (const auto& z : zeiten.BlockZeiten) {
      Planeintrag p;
      p.ID = z->ID;
      p.BlockID = z->BlockID;
      p.Tag = z->Tag;
      p.Zeit = z->Zeit;
      p.Farbe = z->Farbe;
      p.HauptBlockID = z->HauptBlockID;
      p.Zeile = z->Zeile;
      p.SenderID = z->SenderID;
      p.ScriptID = z->ScriptID;
      p.Wiederholen = z->Wiederholen == -1;
      p.Zufall = z->Zufall;
      p.StartClipende = z->StartClipende;
      p.StartBlockende = z->StartBlockende;
      p.AudioGesetzt = z->AudioGesetzt;
      p.Audiokanal = z->Audiokanal;
      e.Eintraege.push_back(p);
      if (p.SenderID == senderID) bloecke.insert(p.BlockID);
    }
    e.Bloecke = BloeckeLesen(bloecke);
  }
  e.HeuteTag = common::WochentagHeute();
  e.Heute = std::chrono::floor<std::chrono::days>(common::PcZeitJetzt());
  e.Jetzt = common::GeraeteZeitInFrames();
  e.Zoom = ansicht.Zoom;
  e.SenderID = senderID;
  const exchange::PlanZustand& plan = exchange::Plan();
  e.LaufenderBlock = plan.LaufenderBlock;
  e.AktuellerBlock = plan.AktuellerBlock;
  e.ManuellerBlock = plan.ManuellerBlock;
  e.AnstehenderBlock = plan.AnstehenderBlock;
  e.LaufenderBlockGeloescht = ansicht.LaufenderBlockGeloescht;
  // The play script numbers an entry by its ScriptID once it has one.
  e.ScriptIDAbFirmware = true;
  e.AudioAbFirmware = common::FirmwareAb(common::FirmwareVersion().FwAudio) || common::GeraetVirtuell();
  e.SendestatusAngezeigt = ansicht.SendestatusAngezeigt;
  e.TagSichtbar = ansicht.TagSichtbar;
  e.Farben = ansicht.Farben;
  e.TextJetzt = texts::GetTextSprache(kTextJetzt);
  e.TextManuellerStart = texts::GetTextSprache(kTextManuellerStart);
  for (int t = 0; t < 7; ++t) e.Wochentage[static_cast<std::size_t>(t)] = texts::GetTextSprache(kTextMontag + t);
  return e;
}

Wochenplan& WochenplanModell() {
  static Wochenplan modell([] {
    WochenplanQuellen q;
    q.Darf = [] {
      HauptfensterDienste& h = Hauptfenster();
      return Ansicht().SendeplanAngezeigt && common::Zustand().oKavro.SendeplanBearbeiten &&
             (exchange::Rufen(h.CreateEPG, "CreateEPG", false) ||
              exchange::Rufen(h.SendeplanVerfuegbar, "SendeplanVerfuegbar", false));
    };
    q.Eingaben = [] {
      const Wochenplanwahl wahl = exchange::Rufen(Hauptfenster().WochenplanWahl, "WochenplanWahl", Wochenplanwahl{});
      return WochenplanEingabenLesen(std::max(wahl.Gewaehlt(), 0), Ansicht());
    };
    q.Gebaut = [](bool neu) {
      if (Ansicht().Gebaut) Ansicht().Gebaut(neu);
    };
    q.Zurueck = [](const WochenplanEingaben& e) {
      exchange::PlanZustand& plan = exchange::Plan();
      plan.LaufenderBlock.Ende = e.LaufenderBlock.Ende;
      plan.ManuellerBlock.Ende = e.ManuellerBlock.Ende;
    };
    return q;
  }());
  return modell;
}

}  // namespace kavro::planner::weekplan

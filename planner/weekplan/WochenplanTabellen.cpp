#include "planner/weekplan/WochenplanTabellen.h"

#include <chrono>
#include <set>

#include "common/FirmwareGrenzen.h"
#include "common/Records.h"
#include "common/TabellenZugriff.h"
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

BlockAngaben BlockLesen(std::int32_t blockID) {
  common::cBlock block;
  std::int32_t id = blockID;
  // A negative number names a player's autostart block.
  if (id < 0) id = block.AutostartBlockSuchen(-id);
  BlockAngaben a;
  if (id == 0 || !block.LadenBlockID(id)) return a;
  a.Name = block.Name;
  a.Farbe = block.Farbe;
  common::cDatenBlock daten;
  a.Dauer = daten.DauerErmittelnBlockID(id);
  return a;
}

}  // namespace

WochenplanAnsicht& Ansicht() {
  static WochenplanAnsicht ansicht{1, StandardFarben(), {true, true, true, true, true, true, true}, true, false, false};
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
    for (const std::int32_t b : bloecke) e.Bloecke.emplace(b, BlockLesen(b));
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

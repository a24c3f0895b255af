/*
 * Queues blocks by writing a plan entry for each and, once that succeeded, adding a display object
 * and a queue cell under the same ID. The main entry's ID links the later entries to the first
 * one, and it is taken from the front of the existing queue when there is one. Removal works on
 * the display objects and the queue cells by block number and does not touch the written plan
 * entries.
 */
#include "planner/weekplan/HilfslinieEinreihen.h"

#include <algorithm>
#include <memory>

#include "common/Log.h"
#include "common/cBlock.h"
#include "common/cDaten.h"
#include "common/texts/Sprache.h"
#include "planner/weekplan/HilfslinienBoxen.h"

namespace kavro::planner::weekplan {

namespace {

constexpr int kTextHilfslinie = 1190;  // "Block/Blöcke an Hilfslinie"

}  // namespace

int BloeckeAnHilfsLinieInsert(const std::vector<HilfslinienBlock>& bloecke, const HilfslinienVorgaben& v,
                              std::vector<TabellenObjekt>& objekte, exchange::PlanZustand& plan) {
  // New blocks go on after the queue; the first queued block is the main entry.
  std::int32_t hauptID = plan.Hilfslinie.empty() ? 0 : plan.Hilfslinie.front().ID;
  int eingereiht = 0;
  const bool clipende = v.StartStandard == 1;
  const bool blockende = v.StartStandard == 2;
  for (const HilfslinienBlock& b : bloecke) {
    // hauptID stays 0 until an entry has been written, so if the first block fails the next one
    // becomes the main entry.
    const bool erster = hauptID == 0;
    // Counts queued cells rather than loop steps, so a block left out makes no gap: with two cells
    // present the next one gets 2.
    const auto position = static_cast<std::int32_t>(plan.Hilfslinie.size());
    common::cBlockZeiten e;
    e.Neu = true;
    e.BlockID = b.BlockID;
    e.Tag = -1;
    e.Zeit = 0;
    e.SenderID = 0;
    e.Farbe = 0;
    e.Zeile = erster ? 0 : position;
    e.HauptBlockID = erster ? 0 : hauptID;
    if (erster) {
      e.StartClipende = clipende;
      e.StartBlockende = blockende;
      e.AudioGesetzt = b.Audio;
      e.Audiokanal = b.AudioNr;
    }
    e.Speichern();
    // Success is read from the object: without an ID, or still marked Neu, the entry was not
    // stored, and neither object nor cell may refer to it.
    if (e.ID == 0 || e.Neu) {
      common::LogSchreiben("Helper line: the plan entry of block " + std::to_string(b.BlockID) + " was not written");
      continue;
    }
    if (erster) hauptID = e.ID;

    common::cDatenBlock daten;
    const std::int32_t dauer = daten.DauerErmittelnBlockID(b.BlockID);

    auto o = std::make_shared<TTabellenObject>();
    o->ID = e.ID;
    o->BlockID = b.BlockID;
    o->HauptBlockID = hauptID;
    o->Zeile = position;
    o->Name = b.Name;
    o->Text = b.Name;
    o->iDauer = dauer;
    o->iDauerOriginal = dauer;
    o->iHoehe = HilfslinienHoehe(dauer, v.Zoom);
    o->Tag = v.Heute;
    o->bHilfslinienObjekt = true;
    o->bUnterblock = !erster;
    o->iFarbe = v.Farbe;
    o->iSchriftFarbe = v.Schriftfarbe;
    // Object and cell carry start kind and audio for every block, while the plan entry holds them
    // only for the main one.
    o->bNachClipende = clipende;
    o->bNachBlockende = blockende;
    o->bAudio = b.Audio;
    o->iAudio = b.AudioNr;
    objekte.push_back(o);

    exchange::PlanZustand::HilfslinienZelle zelle;
    zelle.ID = e.ID;
    zelle.BlockID = b.BlockID;
    zelle.StartClipende = clipende;
    zelle.StartBlockende = blockende;
    zelle.AudioGesetzt = b.Audio;
    zelle.Audiokanal = b.AudioNr;
    zelle.Dauer = dauer;
    plan.Hilfslinie.push_back(zelle);
    ++eingereiht;
  }
  // An already outdated script keeps its earlier reason.
  if (eingereiht > 0 && !plan.bPlaySCRVeraltet) plan.PlaySCRVeraltetSetzen(texts::GetTextSprache(kTextHilfslinie));
  return eingereiht;
}

bool HilfslinieBlockEntfernen(std::int32_t blockID, std::vector<TabellenObjekt>& objekte,
                              exchange::PlanZustand& plan) {
  // The sum of both sizes shows a removal from either list.
  const std::size_t vorher = objekte.size() + plan.Hilfslinie.size();
  // Null pointers go too, which lets the loop below dereference without a check.
  std::erase_if(objekte, [blockID](const TabellenObjekt& o) { return !o || o->BlockID == blockID; });
  std::erase_if(plan.Hilfslinie, [blockID](const auto& z) { return z.BlockID == blockID; });
  std::int32_t i = 0;
  for (const TabellenObjekt& o : objekte) o->Zeile = i++;
  return objekte.size() + plan.Hilfslinie.size() != vorher;
}

}  // namespace kavro::planner::weekplan

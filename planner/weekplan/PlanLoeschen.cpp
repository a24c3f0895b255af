#include "planner/weekplan/PlanLoeschen.h"

#include <algorithm>

#include "common/DatenFilter.h"
#include "common/Records.h"
#include "common/Zeitfunktionen.h"
#include "common/cBlock.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "exchange/PlanEintraege.h"
#include "exchange/PlaySCR.h"
#include "exchange/SitzungsZugang.h"
#include "exchange/Verbinden.h"

namespace kavro::planner::weekplan {

namespace {

using common::Filter;

constexpr int kTextSollDerBlock = 721;       // "Soll der Block"
constexpr int kTextWirklichLoeschen = 722;   // "wirklich gelöscht werden?"
constexpr int kTextBlockLoeschen = 723;      // "Block löschen"
constexpr int kTextNichtLoeschbar = 724;     // "Der Block kann nicht gelöscht werden!"
constexpr int kTextWirdAusgespielt = 725;    // "Dieser oder ein zugehöriger Block werden gerade ausgespielt."
constexpr int kTextMarkierteLoeschen = 726;  // "Sollen die markierten Blöcke wirklich gelöscht werden?"
constexpr int kTextBloeckeLoeschen = 727;    // "Block löschen"
constexpr int kTextDerBlock = 728;           // "Der Block"
constexpr int kTextKannNicht = 729;          // "kann nicht gelöscht werden!"
constexpr int kTextGeradeAusgespielt = 730;  // "Dieser oder ein zugehöriger Block werden gerade ausgespielt."

const std::string kZeilenwechsel = "\r\n";

std::string T(int nr) { return texts::GetTextSprache(nr); }

bool Tageszahl(std::int32_t tag) { return tag >= 1 && tag <= 7; }

}  // namespace

bool BlockLoeschenPruefen(std::int32_t) { return true; }

std::string ManuellerStartEndeZeile(std::int32_t zeile) {
  return std::string("#INSTANT") + (zeile == 0 ? " /C" : " /B") + kZeilenwechsel;
}

bool HilfslinieEintragEntfernen(std::int32_t id, std::vector<TabellenObjekt>& objekte,
                                exchange::PlanZustand& plan) {
  const std::size_t vorher = objekte.size();
  std::erase_if(objekte, [id](const TabellenObjekt& o) { return o && o->ID == id; });
  if (objekte.size() == vorher) return false;
  std::erase_if(plan.Hilfslinie, [id](const auto& z) { return z.ID == id; });
  std::int32_t i = 0;
  for (const TabellenObjekt& o : objekte)
    if (o) o->Zeile = i++;
  return true;
}

PlanLoeschen::PlanLoeschen(PlanSelektion& selektion, LoeschenQuellen q)
    : sel_(selektion), m_(selektion.Modell()), q_(std::move(q)) {}

void PlanLoeschen::tagMerken(std::int32_t tag, std::int32_t senderID) {
  if (Tageszahl(tag)) m_.BlockArrayAdd(tag, senderID);
}

bool PlanLoeschen::manuellenStartBeenden(std::int32_t zeile) {
  const std::string instant = ManuellerStartEndeZeile(zeile);
  // Working on without the device (from the archive copies) would end
  // nothing: that counts as no connection.
  bool verbunden = q_.Verbinden ? q_.Verbinden() : exchange::VerbindenPublic(false, true);
  exchange::SitzungsZugang* s = exchange::Sitzung();
  if (verbunden && !(s && s->SM_Connected())) {
    if (q_.Trennen) {
      q_.Trennen();
    } else {
      exchange::TrennenPublic();
    }
    verbunden = false;
  }
  if (!verbunden) return false;
  const auto trennen = [this] {
    if (q_.Trennen) {
      q_.Trennen();
    } else {
      exchange::TrennenPublic();
    }
  };
  if (common::Zustand().oKavro.Schreibschutz) {
    trennen();
    return false;
  }
  bool gesendet = false;
  if (q_.InstantSenden) {
    gesendet = q_.InstantSenden(instant);
  } else {
    exchange::PlaySCRAuftrag a;
    a.sBackup.clear();
    a.bPlaySCRSend = true;
    a.bSofort = false;
    a.bHalt = false;
    a.bNeuBerechnen = false;
    a.sInstant = instant;
    a.bPlaySCRLad = true;
    a.bGeraetLeeren = false;
    gesendet = exchange::SendeListeErstellen(a, -1);
  }
  trennen();
  // A script the device did not take leaves the start running: its entry
  // must stay, or the plan would no longer show what plays.
  return gesendet;
}

bool PlanLoeschen::BlockzeitLoeschen(std::int32_t id) {
  if (id == 0) return false;
  common::cBlockZeiten e;
  e.LadenID(id);
  if (e.ID != id) return false;
  const std::int32_t blockID = e.BlockID;
  const bool manuell = e.Farbe < 0;
  if (manuell && !manuellenStartBeenden(e.Zeile)) return false;
  if (!BlockLoeschenPruefen(id)) return false;

  // The chain stays: its first entry becomes the main entry in the deleted
  // one's place, the others are chained to it.
  {
    common::cBlockZeiten kette;
    kette.SetFilter(Filter::gleich("HauptBlockID", id) &&
                    Filter::bedingung("ID", Filter::Vergleich::Ungleich, common::Wert{id}));
    kette.AlleLaden();
    std::vector<common::cBlockZeiten*> reihe;
    for (const auto& k : kette.BlockZeiten) reihe.push_back(k.get());
    std::stable_sort(reihe.begin(), reihe.end(), [](const auto* a, const auto* b) { return a->Zeile < b->Zeile; });
    if (!reihe.empty()) {
      common::cBlockZeiten& erster = *reihe.front();
      erster.Tag = e.Tag;
      erster.Zeit = e.Zeit;
      erster.ZeitText.clear();
      erster.SenderID = e.SenderID;
      erster.Wiederholen = e.Wiederholen;
      erster.Zufall = e.Zufall;
      erster.StartClipende = e.StartClipende;
      erster.StartBlockende = e.StartBlockende;
      erster.AudioGesetzt = e.AudioGesetzt;
      erster.Audiokanal = e.Audiokanal;
      erster.HauptBlockID = 0;
      erster.Zeile = 0;
      erster.Speichern();
      for (std::size_t i = 1; i < reihe.size(); ++i) {
        reihe[i]->HauptBlockID = erster.ID;
        reihe[i]->Speichern();
      }
    }
  }

  // The days the entry reaches beyond its own; a chained entry reaches
  // them as part of its main entry's chain.
  const bool haupt = e.HauptBlockID == 0 || e.HauptBlockID == id;
  const std::int32_t reichweite = haupt ? id : e.HauptBlockID;
  m_.BlockzeitTageMerken(reichweite);
  if (haupt || e.Tag != 0) {
    if (e.Tag == 0) {
      tagMerken(q_.HeuteTag ? q_.HeuteTag() : common::WochentagHeute(), 0);
    } else {
      tagMerken(e.Tag, e.SenderID);
    }
  }
  if (!haupt) {
    common::cBlockZeiten h;
    h.LadenID(e.HauptBlockID);
    if (h.ID != 0) tagMerken(h.Tag, h.SenderID);
  }

  if (manuell) {
    // The copy of the block's items that only this start played goes with it.
    exchange::EintragMitKopieLoeschen(id);
  } else {
    common::cBlockZeiten weg;
    weg.LoeschenID(id);
  }
  m_.BlockzeitTageMerken(reichweite);
  if (q_.KatalogZeile) q_.KatalogZeile(blockID);
  return true;
}

void PlanLoeschen::popBlockloeschenClick() {
  if (m_.SelektierteObjekte.empty()) return;
  int antwort = 0;
  if (q_.EinzelnGefragt && q_.EinzelnGefragt()) {
    const TabellenObjekt a = sel_.AktuellesObjekt;
    antwort = texts::MsgBoxLoeschen(T(kTextSollDerBlock) + " \"" + (a ? a->Text : std::string()) + "\" " +
                                        T(kTextWirklichLoeschen),
                                    T(kTextBlockLoeschen), true, false);
    if (antwort == texts::kIdYes && a && BlockWirdAusgespielt(*a)) {
      texts::MsgBox(T(kTextNichtLoeschbar) + kZeilenwechsel + T(kTextWirdAusgespielt));
      return;
    }
  } else {
    antwort = texts::MsgBoxLoeschen(T(kTextMarkierteLoeschen), T(kTextBloeckeLoeschen), true, false);
  }
  if (antwort != texts::kIdYes) return;

  if (q_.Sanduhr) q_.Sanduhr(true);
  bool zeichnen = false;
  bool geloescht = false;
  // The list is read from a copy: a deletion may drop cells from it.
  const std::vector<TabellenObjekt> liste = m_.SelektierteObjekte;
  for (const TabellenObjekt& o : liste) {
    if (!o || !o->bMarkiert || o->Text.empty()) continue;
    if (BlockWirdAusgespielt(*o)) {
      texts::MsgBox(T(kTextDerBlock) + " \"" + o->Name + "\" " + T(kTextKannNicht) + kZeilenwechsel +
                    T(kTextGeradeAusgespielt));
      continue;
    }
    if (!BlockzeitLoeschen(o->ID)) continue;
    geloescht = true;
    if (o->bHilfslinienObjekt) {
      HilfslinieEintragEntfernen(o->ID, m_.HilfslinienObjekte, exchange::Plan());
    } else {
      zeichnen = true;
    }
  }
  if (geloescht && q_.Verwendungen) q_.Verwendungen();
  if (geloescht) {
    if (q_.PanBlockVerstecken) q_.PanBlockVerstecken();
    sel_.AktuellesObjekt = nullptr;
  }
  m_.SelektierteObjekte.clear();
  if (q_.Status) q_.Status(3, "");
  if (zeichnen) m_.BlockArrayZeichnen();
  if (q_.UndoAdd) q_.UndoAdd();
  if (q_.Sanduhr) q_.Sanduhr(false);
}

}  // namespace kavro::planner::weekplan

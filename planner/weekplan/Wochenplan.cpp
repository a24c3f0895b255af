#include "planner/weekplan/Wochenplan.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "common/Log.h"
#include "common/PlanZeitRechnung.h"
#include "common/Textfunktionen.h"
#include "common/texts/Sprache.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanZustand.h"
#include "planner/HauptfensterDienste.h"
#include "planner/weekplan/WochenplanBau.h"

namespace kavro::planner::weekplan {

namespace {

constexpr std::int32_t kTag = kFramesProTag;
constexpr int kTextWochenplanGeaendert = 1281;  // "Änderungen im Wochenplan wurden vorgenommen"

std::int32_t Folgetag(std::int32_t tag) { return tag >= 7 ? 1 : tag + 1; }
std::int32_t Vortag(std::int32_t tag) { return tag <= 1 ? 7 : tag - 1; }

bool TagHatEintrag(const WochenplanEingaben& e, std::int32_t tag, std::int32_t senderID, std::int32_t ausser) {
  for (const Planeintrag& p : e.Eintraege)
    if (p.Hauptblock() && p.Tag == tag && p.SenderID == senderID && p.Farbe >= 0 && p.ID != ausser) return true;
  return false;
}

}  // namespace

Wochenplan::Wochenplan(WochenplanQuellen quellen) : q_(std::move(quellen)) {}

void Wochenplan::TagesGridsFreigeben() { Grids.clear(); }

void Wochenplan::WochenplanLaden(bool bNeu, int iTagAnz, bool planGeaendert) {
  if (!q_.Darf || !q_.Darf() || !q_.Eingaben) return;
  if (Grids.empty()) bNeu = true;
  if (iTagAnz > iSpaltenAnzahl || iTagAnz < 0) iTagAnz = 0;
  exchange::PlanZustand& plan = exchange::Plan();
  if (bNeu) {
    plan.bPlaySCRVeraltet = false;
    exchange::Rufen(Hauptfenster().UndoZuruecksetzen, "UndoZuruecksetzen");
  } else if (planGeaendert && !plan.bPlaySCRVeraltet) {
    plan.PlaySCRVeraltetSetzen(texts::GetTextSprache(kTextWochenplanGeaendert));
  }
  try {
    WochenplanEingaben e = q_.Eingaben();
    farbeHintergrund_ = e.Farben.FarbeHintergrund;
    if (bNeu) {
      SelektierteObjekte.clear();
      KopierteObjekte.clear();
      AusgeschnitteneObjekte.clear();
      HilfslinienObjekte.clear();
      TagesGridsFreigeben();
    }
    e.SelektierteObjekte = SelektierteObjekte;
    e.EingefuegteBlockzeiten = EingefuegteBlockzeiten;
    WochenplanBau bau(e);
    std::vector<int> spalten;
    if (bNeu || iTagAnz == 0) {
      for (int s = 1; s <= iSpaltenAnzahl; ++s) spalten.push_back(s);
    } else {
      spalten.push_back(iTagAnz);
      // Column 8 shows today's weekday a week ahead.
      if (iTagAnz == e.HeuteTag) spalten.push_back(iSpaltenAnzahl);
    }
    for (int s : spalten) {
      if (bNeu) Grids.push_back(bau.GridAnlegen(s));
      if (static_cast<std::size_t>(s) > Grids.size() || !Grids[static_cast<std::size_t>(s - 1)]) return;
      const auto& grid = Grids[static_cast<std::size_t>(s - 1)];
      bau.SpalteBauen(grid, s, bNeu || grid->Sichtbar);
      if (bNeu) grid->Sichtbar = e.TagSichtbar[static_cast<std::size_t>(grid->Tag - 1)];
      Gebaut.push_back(s);
    }
    SelektierteObjekte = e.SelektierteObjekte;
    if (q_.Zurueck) q_.Zurueck(e);
    if (q_.Gebaut) q_.Gebaut(bNeu);
  } catch (const std::exception& fehler) {
    // The columns built so far stay.
    common::LogSchreiben(std::string("WochenplanLaden: ") + fehler.what());
    if (q_.Gebaut) q_.Gebaut(false);
  }
}

void Wochenplan::BlockArrayAdd(std::int32_t tag, std::int32_t senderID) {
  if (tag == 0) return;
  const PBlockArray neu{tag, senderID, 0};
  if (std::find(Liste.begin(), Liste.end(), neu) == Liste.end()) Liste.push_back(neu);
}

void Wochenplan::BlockArrayZeichnen() {
  if (q_.Sanduhr) q_.Sanduhr(true);
  Gebaut.clear();
  const ZeichnenListe liste = std::exchange(Liste, {});
  for (const PBlockArray& b : liste) WochenplanLaden(false, b.Tag);
  if (q_.Sanduhr) q_.Sanduhr(false);
}

std::int32_t Wochenplan::BlockzeitTageMerken(std::int32_t id, bool erzwingen) {
  if (!q_.Eingaben) return 0;
  WochenplanEingaben e = q_.Eingaben();
  WochenplanBau bau(e);
  if (id == -1) {
    // The running manual start without a plan entry: every day up to the
    // next entry of the plan.
    const auto n = bau.Naechster(e.HeuteTag, e.Jetzt);
    const std::int32_t bis = n ? n->Tag : 7;
    for (std::int32_t t = 1; t <= bis; ++t) BlockArrayAdd(t, 0);
    return 0;
  }
  const Planeintrag* p = id == 0 ? nullptr : bau.Eintrag(id);
  if (p == nullptr || p->BlockID == 0) return 0;
  const std::int32_t dauer = bau.KettenDauer(*p);
  const bool dauernd = p->Wiederholen || dauer == -1;
  std::int32_t letzter = 0;
  const std::int64_t ende = static_cast<std::int64_t>(p->Zeit) + std::max(dauer, 0);
  if (dauernd || ende > kTag) {
    // The days after it while the end lies beyond their start, at least one.
    std::int32_t t = p->Tag;
    for (int k = 1; k <= 7 && (k == 1 || ende > static_cast<std::int64_t>(k) * kTag); ++k) {
      t = Folgetag(t);
      BlockArrayAdd(t, p->SenderID);
      letzter = t;
    }
  }
  if (dauernd || erzwingen) {
    std::int32_t t = p->Tag;
    for (int k = 0; k < 7; ++k) {
      t = Folgetag(t);
      BlockArrayAdd(t, p->SenderID);
      if (TagHatEintrag(e, t, p->SenderID, -1)) break;
    }
    return letzter;
  }
  // The latest entry before this one: does it run on into later days?
  const Planeintrag* davor = nullptr;
  for (const Planeintrag& q : e.Eintraege)
    if (q.Hauptblock() && q.Tag == p->Tag && q.SenderID == p->SenderID && q.Farbe >= 0 && q.Zeit < p->Zeit &&
        (davor == nullptr || q.Zeit > davor->Zeit))
      davor = &q;
  std::int32_t t = p->Tag;
  for (int k = 0; k < 7 && davor == nullptr; ++k) {
    t = Vortag(t);
    for (const Planeintrag& q : e.Eintraege)
      if (q.Hauptblock() && q.Tag == t && q.SenderID == p->SenderID && q.Farbe >= 0 &&
          (davor == nullptr || q.Zeit > davor->Zeit))
        davor = &q;
  }
  if (davor != nullptr && davor->ID != p->ID) {
    const std::int32_t d = bau.KettenDauer(*davor);
    if (davor->Wiederholen || d == -1 || davor->Zeit + d > kTag) {
      std::int32_t f = davor->Tag;
      for (int k = 0; k < 7; ++k) {
        f = Folgetag(f);
        BlockArrayAdd(f, p->SenderID);
        if (TagHatEintrag(e, f, p->SenderID, p->ID)) break;
      }
    }
  }
  return letzter;
}

void Wochenplan::FolgetageMerken(std::int32_t tag, bool entfernt) {
  if (tag < 1 || tag > 7 || Grids.size() < static_cast<std::size_t>(iSpaltenAnzahl)) return;
  // The last row of a day that stands for a block (fillers have ID 0).
  const auto letzte = [&](const TagesGrid& g) -> TabellenObjekt {
    if (g.Zeilen.empty()) return nullptr;
    std::size_t i = g.Zeilen.size() - 1;
    if (i > 0 && g.Zeilen[i].Objekt && g.Zeilen[i].Objekt->ID == 0) --i;
    return g.Zeilen[i].Objekt;
  };
  const TabellenObjekt quelle = letzte(*Grids[static_cast<std::size_t>(tag - 1)]);
  if (!quelle || quelle->iWiederholen != -1) return;
  std::int32_t t = tag;
  for (int schritt = 1; schritt <= 9; ++schritt) {
    // Eight steps over the weekdays, the ninth is column 8.
    const bool acht = schritt == 9;
    if (!acht) t = Folgetag(t);
    const auto& grid = Grids[static_cast<std::size_t>(acht ? iSpaltenAnzahl - 1 : t - 1)];
    const TabellenObjekt o = grid ? letzte(*grid) : nullptr;
    if (!o) return;
    const bool gleich = o->ID == quelle->ID;
    if (entfernt != gleich) return;
    BlockArrayAdd(acht ? grid->Tag : t, 0);
  }
}

void Wochenplan::BlockAnzeigeAktualisieren(std::int32_t blockID, const BlockAngaben& block, bool audio,
                                           bool audioGesetzt, std::int32_t audioNr) {
  for (const auto& grid : Grids) {
    if (!grid) continue;
    for (const GridZeile& z : grid->Zeilen) {
      if (!z.Objekt || z.Objekt->BlockID != blockID || z.Objekt->bLeer) continue;
      TTabellenObject& o = *z.Objekt;
      o.Name = block.Name;
      if (o.bNurName)
        o.Text = o.Name;
      else if (o.bUnterblock)
        o.Text = "<< \"" + o.Name + "\"";
      else
        o.Text = o.sZeit + " \"" + o.Name + "\"";
      if (audio) {
        o.bAudio = audioGesetzt;
        o.iAudio = audioNr;
      }
      o.iFarbe = block.Farbe;
      o.iSchriftFarbe = static_cast<std::int32_t>(common::SchriftFarbeFuerHintergrund(
          static_cast<std::uint32_t>(block.Farbe < 0 ? farbeHintergrund_ : block.Farbe)));
    }
  }
}

}  // namespace kavro::planner::weekplan

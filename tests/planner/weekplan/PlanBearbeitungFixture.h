#pragma once
// The plan editing over real tables in memory: today is Wednesday 16 Dec
// 2026, 10:00:00 by the device clock (lead time 750 frames, cluster 16),
// week plan 0; blocks of whole minutes; the week model built from the
// tables, and its selection, insertion and undo stack.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/TabellenZugriff.h"
#include "common/cBlock.h"
#include "exchange/PlaySCRFixture.h"
#include "planner/weekplan/PlanBearbeitung.h"
#include "planner/weekplan/WochenplanTabellen.h"
#include "support/plandienste/BoxSkript.h"
#include "PlanHaken.h"

namespace kavro::test {

using exchange::test::Frames;
using namespace planner::weekplan;

class PlanBearbeitungTest : public exchange::test::PlayScriptTest {
 protected:
  void SetUp() override {
    PlayScriptTest::SetUp();
    Ansicht() = WochenplanAnsicht{};
    WochenplanQuellen q;
    q.Darf = [] { return true; };
    q.Eingaben = [] { return WochenplanEingabenLesen(0, Ansicht()); };
    modell = std::make_unique<Wochenplan>(q);
    bearbeitung = std::make_unique<PlanBearbeitung>(*modell);
  }
  void TearDown() override {
    bearbeitung.reset();
    modell.reset();
    Ansicht() = WochenplanAnsicht{};
    PlayScriptTest::TearDown();
  }

  // A block of one item lasting the given minutes.
  std::int32_t Block(const std::string& name, int minuten) {
    const std::int32_t b = tabellen->Block(name);
    ++inhalt_;
    AufGeraet(inhalt_, Frames(0, minuten));
    tabellen->Posten(b, 1, inhalt_, Frames(0, minuten));
    return b;
  }
  std::int32_t Haupt(std::int32_t block, std::int32_t tag, std::int32_t zeit) {
    const std::int32_t id = tabellen->Eintrag({.block = block, .tag = tag, .zeit = zeit});
    // A main entry carries its own ID as its chain's head.
    Feld(id, "HauptBlockID", id);
    return id;
  }
  std::int32_t Kette(std::int32_t block, std::int32_t haupt, std::int32_t zeile) {
    return tabellen->Eintrag({.block = block, .tag = 0, .zeit = 0, .haupt = haupt, .zeile = zeile});
  }
  static void Feld(std::int32_t id, const char* spalte, std::int32_t wert) {
    common::DataSet& d = *common::zugriff::FormTabelle(common::Tabelle::Blockzeit);
    common::zugriff::FilterSetzen(d, common::Filter::gleich("ID", id));
    d.first();
    ASSERT_FALSE(d.eof());
    ASSERT_TRUE(d.edit());
    ASSERT_TRUE(d.setValue(spalte, common::Wert{wert}));
    ASSERT_TRUE(d.post());
  }

  // All eight columns built from the tables.
  void Bauen() { modell->WochenplanLaden(true, 0); }
  // The cell of entry id in column c (1..8).
  TabellenObjekt Zelle(std::int32_t id, int c) {
    const auto& g = modell->Grids.at(static_cast<std::size_t>(c - 1));
    for (const GridZeile& z : g->Zeilen)
      if (z.Objekt && z.Objekt->ID == id) return z.Objekt;
    ADD_FAILURE() << "no cell of entry " << id << " in column " << c;
    return std::make_shared<TTabellenObject>();
  }

  // Every plan entry as "Tag Zeit HauptBlockID Zeile BlockID", by ID.
  struct Reihe {
    std::int32_t ID, BlockID, Tag, Zeit, HauptBlockID, Zeile, SenderID;
  };
  static std::vector<Reihe> Eintraege() {
    common::cBlockZeiten z;
    z.SetFilter({});
    z.AlleLaden();
    std::vector<Reihe> r;
    for (const auto& e : z.BlockZeiten)
      r.push_back({e->ID, e->BlockID, e->Tag, e->Zeit, e->HauptBlockID, e->Zeile, e->SenderID});
    std::sort(r.begin(), r.end(), [](const Reihe& a, const Reihe& b) { return a.ID < b.ID; });
    return r;
  }
  static const Reihe* Finden(const std::vector<Reihe>& r, std::int32_t block, std::int32_t tag = -1) {
    for (const Reihe& e : r)
      if (e.BlockID == block && (tag < 0 || e.Tag == tag)) return &e;
    return nullptr;
  }
  // Entries made since the plan had `vorher` rows.
  static std::vector<Reihe> Neue(const std::vector<Reihe>& alle, std::int32_t ab) {
    std::vector<Reihe> r;
    for (const Reihe& e : alle)
      if (e.ID > ab) r.push_back(e);
    return r;
  }

  // The rooms around the plan, recording (declared first: it outlives the model).
  PlanHaken haken;
  std::unique_ptr<Wochenplan> modell;
  std::unique_ptr<PlanBearbeitung> bearbeitung;

 private:
  std::int32_t inhalt_ = 100;
};

}  // namespace kavro::test

// Timings of the week plan model, printed as min / median / max:
//  - a plan of 10,000 content items, 2,000 blocks (five items each) and
//    50,000 placements over four players goes from its XML tables (loaded
//    from disk) to a complete week model of player 1 (target: under 1 s);
//  - one day is rebuilt through the redraw list as the program's model does
//    it (entries and blocks kept while their tables are unchanged): after a
//    plan entry of that day was moved in the table (target: under 20 ms),
//    and with the plan unchanged (a view change, the status poll);
// and the process's peak memory.
//
// Usage: bench_weekplan [runs]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/DataSets.h"
#include "common/Datenpaket.h"
#include "common/Records.h"
#include "common/Textfunktionen.h"
#include "common/cBlock.h"
#include "exchange/Uhr.h"
#include "planner/weekplan/Wochenplan.h"
#include "planner/weekplan/WochenplanBau.h"
#include "planner/weekplan/WochenplanTabellen.h"

using namespace kavro;
using namespace kavro::planner::weekplan;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

namespace {

constexpr int kInhalte = 10000;
constexpr int kBloecke = 2000;
constexpr int kPlatzierungen = 50000;
constexpr int kPlayer = 4;

void report(const char* what, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  std::printf("%-44s min %8.2f ms  median %8.2f ms  max %8.2f ms  (%zu runs)\n", what, ms.front(), ms[ms.size() / 2],
              ms.back(), ms.size());
}

double since(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

void pruefen(const platform::Result<void>& r, const char* was) {
  if (!r) {
    std::fprintf(stderr, "%s: %s\n", was, r.error().text.c_str());
    std::exit(1);
  }
}

// Rows of one table, collected and written as its datapacket file at once
// (posting row by row re-sorts the table each time).
class TabellenDatei {
 public:
  explicit TabellenDatei(common::DataSet& d) : d_(d) {
    d_.createDataSet();
    inhalt_.felder = d_.felder();
  }
  void zeile(std::initializer_list<std::pair<const char*, common::Wert>> werte) {
    common::Zeile z(inhalt_.felder.size());
    for (const auto& [spalte, wert] : werte)
      for (std::size_t i = 0; i < inhalt_.felder.size(); ++i)
        if (inhalt_.felder[i].name == spalte) z[i] = wert;
    inhalt_.zeilen.push_back(std::move(z));
  }
  void schreiben(std::int32_t naechsteID) {
    inhalt_.params = {{"AUTOINCVALUE", std::to_string(naechsteID)}};
    std::ofstream(d_.fileName(), std::ios::binary) << common::DatenpaketSchreiben(inhalt_);
  }

 private:
  common::DataSet& d_;
  common::DatenpaketInhalt inhalt_;
};

// Writes the plan's tables as XML into the folder.
void PlanSchreiben(const fs::path& ordner) {
  common::TDataSets form(ordner);
  form.DataSetDateinamenSetzen(ordner);
  for (const common::Tabelle t : common::AlleTabellen) {
    form.dSet(t).createDataSet();
    pruefen(form.dSet(t).saveToFile(), "save");
  }
  using common::Wert;
  TabellenDatei daten(form.dSetDaten());
  for (int i = 1; i <= kInhalte; ++i)
    daten.zeile({{"DatenID", Wert{i}}, {"Name", Wert{"Inhalt " + std::to_string(i)}}, {"BildNr", Wert{i}},
                 {"Zeit", Wert{250}}, {"Grafik", Wert{1}}, {"Video", Wert{0}}});
  daten.schreiben(kInhalte + 1);
  TabellenDatei bloecke(form.dSetBlock());
  TabellenDatei posten(form.dSetDatenBlock());
  int datenBlockID = 0;
  for (int b = 1; b <= kBloecke; ++b) {
    bloecke.zeile({{"BlockID", Wert{b}}, {"Name", Wert{common::TextInHtml("Block " + std::to_string(b))}},
                   {"Eigenschaften", Wert{std::string("1000000000")}}});
    for (int k = 0; k < 5; ++k)
      posten.zeile({{"DatenBlockID", Wert{++datenBlockID}}, {"BlockID", Wert{b}},
                    {"DatenID", Wert{(b * 5 + k) % kInhalte + 1}}, {"Zeile", Wert{1000010 + k * 10}},
                    {"Zeit", Wert{250}}, {"Eigenschaften", Wert{100}}});
  }
  bloecke.schreiben(kBloecke + 1);
  posten.schreiben(datenBlockID + 1);
  // Per player a main entry about every 48 s across the week, every fifth
  // with a chained block and every tenth repeating.
  TabellenDatei zeiten(form.dSetBlockZeit());
  const int proPlayer = kPlatzierungen / kPlayer;
  int id = 0;
  for (int p = 0; p < kPlayer; ++p) {
    int haupt = 0;
    for (int i = 0; i < proPlayer; ++i) {
      const std::int64_t woche = static_cast<std::int64_t>(i) * 15120000 / proPlayer;
      const int tag = static_cast<int>(woche / 2160000) + 1;
      const int zeit = static_cast<int>(woche % 2160000);
      const int block = (i * 7 + p) % kBloecke + 1;
      const bool kette = i % 5 == 4;
      const std::string zyklus = i % 10 == 9 ? "100010" : "100000";
      zeiten.zeile({{"ID", Wert{++id}}, {"BlockID", Wert{block}}, {"Tag", Wert{kette ? 0 : tag}}, {"Zeit", Wert{zeit}},
                    {"ZT", Wert{0}}, {"Farbe", Wert{0}}, {"HauptBlockID", Wert{kette ? haupt : 0}},
                    {"Zyklus", Wert{zyklus}}, {"Zeile", Wert{kette ? 1 : 0}}, {"SenderID", Wert{p}},
                    {"ScriptID", Wert{i + 1}}});
      if (!kette) haupt = id;
    }
  }
  zeiten.schreiben(id + 1);
}

std::unique_ptr<common::TDataSets> PlanLaden(const fs::path& ordner) {
  auto form = std::make_unique<common::TDataSets>(ordner);
  form->DataSetDateinamenSetzen(ordner);
  for (const common::Tabelle t : common::AlleTabellen) pruefen(form->dSet(t).loadFromFile(), "load");
  common::DatenFormSetzen(form.get());
  return form;
}

long SpitzeKiB() {
  std::ifstream status("/proc/self/status");
  std::string zeile;
  while (std::getline(status, zeile))
    if (zeile.rfind("VmHWM:", 0) == 0) return std::strtol(zeile.c_str() + 6, nullptr, 10);
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const fs::path ordner = fs::temp_directory_path() / ("kavro_bench_weekplan_" + std::to_string(::getpid()));
  fs::create_directories(ordner);
  using namespace std::chrono;
  exchange::UhrSetzen(common::DatumZeit{local_days{year{2026} / 12 / 16} + hours{10}});
  common::Zustand().GeraeteZeit = common::DatumZeit{local_days{year{2026} / 12 / 16} + hours{10}};
  common::Zustand().oKavro.ErstverbindungHergestellt = true;
  common::Zustand().oKavro.Clustergroesse = 16;

  const auto schreiben = Clock::now();
  PlanSchreiben(ordner);
  std::printf("plan tables written in %.0f ms (%d items, %d blocks, %d placements)\n", since(schreiben), kInhalte,
              kBloecke, kPlatzierungen);

  std::vector<double> voll, tag, unveraendert;
  std::size_t zeilen = 0;
  for (int r = 0; r < runs; ++r) {
    const auto start = Clock::now();
    auto form = PlanLaden(ordner);
    WochenplanEingaben e = WochenplanEingabenLesen(0, WochenplanAnsicht{});
    WochenplanBau bau(e);
    AGrids grids;
    for (int s = 1; s <= iSpaltenAnzahl; ++s) {
      grids.push_back(bau.GridAnlegen(s));
      bau.SpalteBauen(grids.back(), s);
    }
    voll.push_back(since(start));
    zeilen = 0;
    for (const auto& g : grids) zeilen += g->Zeilen.size();

    WochenplanQuellen q;
    q.Darf = [] { return true; };
    q.Eingaben = [] { return WochenplanEingabenLesen(0, WochenplanAnsicht{}); };
    q.Stand = [] { return WochenplanTabellenStand(); };
    q.Lage = [] { return WochenplanLageLesen(0, WochenplanAnsicht{}); };
    q.PlanLesen = [leser = std::make_shared<WochenplanLeser>()](WochenplanEingaben& e) { leser->Lesen(e); };
    Wochenplan modell(q);
    modell.WochenplanLaden(true, 0);
    // A main entry of Friday (day 5) of player 1, moved by a minute per run.
    const std::int32_t freitag = kPlatzierungen / kPlayer * 4 / 7 + 2;
    for (int k = 0; k < 3; ++k) {
      common::cBlockZeiten eintrag;
      eintrag.LadenID(freitag);
      if (eintrag.Tag != 5) {
        std::fprintf(stderr, "entry %d is not on Friday\n", freitag);
        return 1;
      }
      eintrag.Zeit += 1500;
      eintrag.Speichern();
      const auto t0 = Clock::now();
      modell.BlockArrayAdd(5, 0);
      modell.BlockArrayZeichnen();
      tag.push_back(since(t0));
      const auto t1 = Clock::now();
      modell.BlockArrayAdd(5, 0);
      modell.BlockArrayZeichnen();
      unveraendert.push_back(since(t1));
    }
    common::DatenFormSetzen(nullptr);
  }
  report("XML tables to the complete week model", voll);
  report("one changed day rebuilt", tag);
  report("one day rebuilt, plan unchanged", unveraendert);
  std::printf("rows in the eight columns: %zu\n", zeilen);
  std::printf("peak memory: %ld KiB\n", SpitzeKiB());
  fs::remove_all(ordner);
  return 0;
}

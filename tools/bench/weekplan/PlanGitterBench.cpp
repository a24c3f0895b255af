// Timings of the plan area's painting, printed as min / median / max: the
// whole week of a busy plan (about 1,800 placements a day on the week plan
// shown, blocks of 30 s to 5 min) painted into an offscreen image of
// 1600 x 900 pixels, at zoom 1 and at the largest zoom offered (20), once
// scrolled to the top and once to the middle of the day. Target: under
// 16 ms a frame; only the rows inside the visible part are drawn.
//
// Usage: bench_plangrid [frames]
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "planner/weekplan/WochenplanBau.h"
#include "planner/weekplan/WochenplanEingaben.h"
#include "planner/weekplan/ui/PlanGitter.h"

using namespace kavro::planner::weekplan;
using Clock = std::chrono::steady_clock;

namespace {

WochenplanEingaben dichterPlan() {
  WochenplanEingaben e;
  e.HeuteTag = 3;
  e.Heute = std::chrono::local_days{std::chrono::year{2026} / std::chrono::December / 16};
  e.Jetzt = 10 * 90000;
  std::mt19937 zufall(53);
  std::uniform_int_distribution<int> dauer(30 * 25, 300 * 25);
  for (int b = 1; b <= 400; ++b) e.Bloecke[b] = {"Block " + std::to_string(b), b % 3 == 0 ? -1 : 0x102030 * (b % 7), dauer(zufall)};
  std::int32_t id = 1;
  for (int tag = 1; tag <= 7; ++tag) {
    for (int n = 0; n < 1800; ++n) {
      Planeintrag p;
      p.ID = p.ScriptID = id++;
      p.Tag = tag;
      p.Zeit = n * (kFramesProTag / 1800);
      p.BlockID = 1 + static_cast<int>(zufall() % 400);
      p.HauptBlockID = p.ID;
      p.StartClipende = n % 11 == 0;
      p.Wiederholen = n % 13 == 0;
      e.Eintraege.push_back(p);
    }
  }
  return e;
}

void report(const char* was, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  std::printf("%-44s min %8.2f ms  median %8.2f ms  max %8.2f ms  (%zu frames)\n", was, ms.front(), ms[ms.size() / 2],
              ms.back(), ms.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;

  WochenplanEingaben e = dichterPlan();
  ui::PlanGitter gitter;
  gitter.HeuteSetzen(e.HeuteTag);
  AGrids grids;
  gitter.Neuaufbau = [&](std::int32_t zoom, int) {
    e.Zoom = zoom;
    WochenplanBau bau(e);
    grids.clear();
    for (int s = 1; s <= iSpaltenAnzahl; ++s) {
      grids.push_back(bau.GridAnlegen(s));
      bau.SpalteBauen(grids.back(), s);
    }
    gitter.GridsSetzen(grids);
  };
  gitter.resize(1600, 900);
  QImage bild(1600, 900, QImage::Format_ARGB32_Premultiplied);

  for (int zoom : {1, 20}) {
    gitter.AZoom(zoom);
    std::size_t zeilen = 0;
    for (const auto& g : grids) zeilen += g->Zeilen.size();
    for (int mitte : {0, 1}) {
      gitter.ScrollenAuf(mitte ? gitter.ScrollBar1->maximum() / 2 : 0);
      std::vector<double> ms;
      for (int i = 0; i < frames; ++i) {
        const auto start = Clock::now();
        QPainter maler(&bild);
        gitter.render(&maler);
        maler.end();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      }
      char was[96];
      std::snprintf(was, sizeof was, "paint week, zoom %d, %s (%zu rows)", zoom, mitte ? "mid-day" : "top", zeilen);
      report(was, ms);
      if (const char* ablage = std::getenv("KAVRO_BENCH_BILD"))
        bild.save(QString::fromUtf8(ablage) + QStringLiteral("_%1_%2.png").arg(zoom).arg(mitte));
    }
  }
  return 0;
}

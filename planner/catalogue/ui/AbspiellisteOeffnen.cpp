/*
 * Keeps one playlist window for the whole program, builds it on first use and shows the same one
 * again afterwards. On creation the window gets callbacks for its script file, lookup data, clock,
 * weekday and pause state, so it fetches these itself when it needs them. Its position and size
 * are read from the user settings at creation and written back on closing.
 */
#include "planner/catalogue/ui/AbspiellisteOeffnen.h"

#include <QApplication>

#include <algorithm>
#include <memory>

#include "common/GeraeteIni.h"
#include "common/Zeitfunktionen.h"
#include "exchange/NichtVerdrahtet.h"
#include "planner/HauptfensterDienste.h"
#include "planner/catalogue/AbspielTabellen.h"
#include "planner/catalogue/KatalogTabellen.h"
#include "planner/catalogue/ui/KatalogBilder.h"
#include "platform/IniFile.h"
#include "planner/catalogue/ui/TAbspielliste.h"

namespace kavro::planner::catalogue::ui {

namespace {

// The only owner of the window; the pointer is null before the first showing and again after the
// application starts to quit.
std::unique_ptr<TAbspielliste>& Fenster() {
  static std::unique_ptr<TAbspielliste> fenster;
  return fenster;
}

std::int32_t GewaehlterSender() {
  const Wochenplanwahl w =
      exchange::Rufen(Hauptfenster().WochenplanWahl, "HauptfensterDienste.WochenplanWahl", Wochenplanwahl{});
  // A negative choice becomes 0, so the script name and the lookup get no negative number.
  return std::max(w.Gewaehlt(), 0);
}

}  // namespace

TAbspielliste* Abspiellistenfenster() { return Fenster().get(); }

void AbspiellisteZeigen() {
  if (!common::Zustand().oKavro.SendeplanBearbeiten) return;
  if (!Fenster()) {
    auto f = std::make_unique<TAbspielliste>();
    // The sender is asked for on each call, so a different week plan takes effect without building
    // the window again.
    f->SkriptDatei = [] {
      return std::filesystem::path(common::Zustand().pfad.Data_User) / AbspielSkriptName(GewaehlterSender());
    };
    f->Nachschlag = [] { return AbspielNachschlagAusTabellen(GewaehlterSender()); };
    f->GeraeteUhr = [] { return static_cast<std::int64_t>(common::GeraeteZeitInFrames()); };
    f->HeuteTag = [] { return common::WochentagHeute(); };
    f->Angehalten = [] {
      // The status must be read first, as the flag returned next is taken from the shared state.
      common::PlaySCRStatusLesen();
      return common::Zustand().oKavro.angehalten;
    };
    f->modell->Miniatur = [](std::int32_t datenID) {
      const auto jpeg = MiniaturLesen(datenID);
      return jpeg ? MiniaturBild(*jpeg) : QPixmap();
    };
    // Bounds from the per-PC settings, kept there when the window closes.
    if (const auto& ini = common::Zustand().iniBenutzer) {
      // The window's present bounds serve as defaults, so a missing entry leaves that value
      // unchanged.
      const QRect r(ini->readInteger("Abspielliste", "Left", f->x()), ini->readInteger("Abspielliste", "Top", f->y()),
                    ini->readInteger("Abspielliste", "Width", f->width()),
                    ini->readInteger("Abspielliste", "Height", f->height()));
      f->setGeometry(r);
    }
    f->BeimSchliessen = [] { AbspiellisteSichern(); };
    Fenster() = std::move(f);
    // A window must go before the application object does.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { Fenster().reset(); });
  }
  // Outside the creation branch, so changed plan colours are picked up at every showing.
  const KatalogFarben farben = exchange::Rufen(Hauptfenster().Farben, "HauptfensterDienste.Farben", KatalogFarben{});
  Fenster()->modell->Farbe2 = farben.Farbe2;
  Fenster()->modell->FontFarbe2 = farben.FontFarbe2;
  Fenster()->show();
  Fenster()->raise();
}

void AbspiellisteSichern() {
  const TAbspielliste* f = Fenster().get();
  const auto& ini = common::Zustand().iniBenutzer;
  // Without a window or settings there is nothing to write, which makes the call harmless at any
  // time.
  if (!f || !ini) return;
  (void)ini->writeInteger("Abspielliste", "Top", f->y());
  (void)ini->writeInteger("Abspielliste", "Left", f->x());
  (void)ini->writeInteger("Abspielliste", "Width", f->width());
  (void)ini->writeInteger("Abspielliste", "Height", f->height());
}

void AbspiellisteSchliessen() {
  if (!Fenster()) return;
  // The rows are emptied and the model rebuilt before closing; the window object itself remains
  // for the next showing.
  Fenster()->liste.Zeilen.clear();
  Fenster()->modell->neuAufbauen();
  Fenster()->close();
}

}  // namespace kavro::planner::catalogue::ui

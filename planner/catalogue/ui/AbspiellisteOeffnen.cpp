#include "planner/catalogue/ui/AbspiellisteOeffnen.h"

#include <QApplication>

#include <algorithm>
#include <memory>

#include "common/GeraeteIni.h"
#include "common/Zeitfunktionen.h"
#include "exchange/NichtVerdrahtet.h"
#include "planner/HauptfensterDienste.h"
#include "planner/catalogue/AbspielTabellen.h"
#include "planner/catalogue/ui/TAbspielliste.h"

namespace kavro::planner::catalogue::ui {

namespace {

std::unique_ptr<TAbspielliste>& Fenster() {
  static std::unique_ptr<TAbspielliste> fenster;
  return fenster;
}

std::int32_t GewaehlterSender() {
  const Wochenplanwahl w =
      exchange::Rufen(Hauptfenster().WochenplanWahl, "HauptfensterDienste.WochenplanWahl", Wochenplanwahl{});
  return std::max(w.Gewaehlt(), 0);
}

}  // namespace

TAbspielliste* Abspiellistenfenster() { return Fenster().get(); }

void AbspiellisteZeigen() {
  if (!common::Zustand().oKavro.SendeplanBearbeiten) return;
  if (!Fenster()) {
    auto f = std::make_unique<TAbspielliste>();
    f->SkriptDatei = [] {
      return std::filesystem::path(common::Zustand().pfad.Data_User) / AbspielSkriptName(GewaehlterSender());
    };
    f->Nachschlag = [] { return AbspielNachschlagAusTabellen(GewaehlterSender()); };
    f->GeraeteUhr = [] { return static_cast<std::int64_t>(common::GeraeteZeitInFrames()); };
    f->HeuteTag = [] { return common::WochentagHeute(); };
    f->Angehalten = [] {
      common::PlaySCRStatusLesen();
      return common::Zustand().oKavro.angehalten;
    };
    Fenster() = std::move(f);
    // A window must go before the application object does.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { Fenster().reset(); });
  }
  Fenster()->show();
  Fenster()->raise();
}

void AbspiellisteSchliessen() {
  if (!Fenster()) return;
  Fenster()->liste.Zeilen.clear();
  Fenster()->modell->neuAufbauen();
  Fenster()->close();
}

}  // namespace kavro::planner::catalogue::ui

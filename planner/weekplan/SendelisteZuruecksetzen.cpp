#include "planner/weekplan/SendelisteZuruecksetzen.h"

#include <exception>
#include <string>
#include <system_error>

#include "common/ArbeitsordnerBelegung.h"
#include "common/DateiFunktionen.h"
#include "common/Log.h"
#include "common/Records.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "exchange/PlanZustand.h"

namespace kavro::planner::weekplan {

namespace {

constexpr int kTextFehler = 1537;  // "SEndeListezuruecksetzen:"

void Schritt(const std::function<void()>& f) {
  if (f) f();
}

}  // namespace

bool SEndeListezuruecksetzen(PlanBearbeitung& b, const ZuruecksetzenSchritte& s,
                             const std::filesystem::path& arbeitsordner) {
  try {
    exchange::PlanZustand& plan = exchange::Plan();
    common::KavroZustand& z = common::Zustand();
    Wochenplan& m = b.Modell;
    // 1. The running-block records point at no entry.
    plan.ManuellerBlock.ScriptNr = 0;
    plan.LaufenderBlock.ScriptNr = 0;
    plan.LaufenderBlock.Name.clear();
    plan.AnstehenderBlock.ScriptNr = 0;
    plan.AnstehenderBlock.Beginn = kFramesProTag;
    plan.AktuellerBlock.ScriptNr = 0;
    // 2. Page list, editing lists, the device's lists.
    z.ZTWDateien.clear();
    m.KopierteObjekte.clear();
    m.AusgeschnitteneObjekte.clear();
    m.SelektierteObjekte.clear();
    m.EingefuegteBlockzeiten.clear();
    b.Selektion.SelektionAnzeigen();
    z.Geraetespeicher.clear();
    z.ArchivSpeicher.clear();
    z.GeraeteDateien.clear();
    z.ArchivDateien.clear();
    // 3.-5. The grids and the editing state.
    m.TagesGridsFreigeben();
    m.Liste.clear();
    PlanSelektion& sel = b.Selektion;
    sel.AktuellesObjekt = nullptr;
    sel.PopupObjekt = nullptr;
    sel.ZielObjekt = nullptr;
    sel.AktuellesGrid = nullptr;
    sel.RahmenBeenden();
    m.HilfslinienObjekte.clear();
    Schritt(s.Fenster);
    // 6.-8. The neighbours' parts.
    Schritt(s.Katalog);
    Schritt(s.Transfer);
    Schritt(s.Einstellungen);
    // 9. Nothing is pending for a plan that is gone.
    plan.bPlaySCRVeraltet = false;
    plan.sSendenGrundCaption.clear();
    plan.bDatenGeaendert = false;
    plan.bVideotextGeaendert = false;
    plan.bPlanFaellig = false;
    // 11. The working folder, and its parent when that is left empty; a
    // folder another planning program of this PC holds is its own.
    if (!arbeitsordner.empty()) {
      std::string fehler;
      const bool entfernt = common::ArbeitsordnerAlleinEntfernen(arbeitsordner, [&] {
        std::error_code ec;
        if (std::filesystem::exists(arbeitsordner, ec)) {
          if (auto ok = common::DelDir(arbeitsordner); !ok) {
            fehler = ok.error().text;
            return;
          }
        }
        const auto eltern = arbeitsordner.parent_path();
        if (std::filesystem::is_directory(eltern, ec) && std::filesystem::is_empty(eltern, ec))
          (void)common::DelDir(eltern);
      });
      if (!fehler.empty()) throw std::runtime_error(fehler);
      if (!entfernt)
        common::LogSchreiben("Working folder " + arbeitsordner.string() +
                             " kept: another planning program of this PC holds it");
    }
    // 12.-13. The helper line's boxes, the undo stack.
    Schritt(s.Hilfslinie);
    b.Undo.UndoZuruecksetzen();
    return true;
  } catch (const std::exception& e) {
    texts::MsgBoxFehler(texts::GetTextSprache(kTextFehler) + e.what());
    return false;
  }
}

}  // namespace kavro::planner::weekplan

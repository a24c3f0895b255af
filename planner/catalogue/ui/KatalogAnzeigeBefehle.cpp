/*
 * Adds display commands to the block and file menus and supplies the week plan's dialogs. Block
 * entries send their object name through the window's Befehl hook, which is wrapped here: three
 * names are answered, the others go on to the hook found before. The reconciliation entry on the
 * file menu acts directly instead. The dialogs are local objects run modally, and the block grid
 * is reloaded after the block and time-mark dialogs have closed.
 */
#include "planner/catalogue/ui/KatalogAnzeigeBefehle.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QWidget>
#include <string>
#include <utility>

#include "common/texts/Sprache.h"
#include "common/texts/ui/TextTag.h"
#include "exchange/NichtVerdrahtet.h"
#include "planner/HauptfensterDienste.h"
#include "planner/catalogue/KatalogLogos.h"
#include "planner/catalogue/KatalogTabellen.h"
#include "planner/catalogue/ui/KatalogGridAnsicht.h"
#include "planner/catalogue/ui/TBlock.h"
#include "planner/catalogue/ui/TBlockHinzufuegen.h"
#include "planner/catalogue/ui/TBlockNichtInPlaySCR.h"
#include "planner/catalogue/ui/TZeitmarke.h"

namespace kavro::planner::catalogue::ui {

namespace {
QString text(int nr) { return QString::fromStdString(texts::GetTextSprache(nr)); }

// The menu owns the action; adding it to the grid as well lets its shortcut work while the menu is
// closed, since this shortcut context needs the focus in a widget that has the action.
QAction* Eintrag(QMenu* m, QWidget* grid, const char* name, int textNr, const QKeySequence& taste = {}) {
  QAction* a = m->addAction(text(textNr));
  // Tagged: a language switch re-captions the entry.
  texts::ui::textTagSetzen(a, textNr);
  a->setObjectName(name);
  a->setShortcut(taste);
  a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  grid->addAction(a);
  return a;
}
}  // namespace

// Returns only after the dialog has closed. A save repaints the grid behind the open dialog, and
// the reload afterwards happens whether or not anything was saved.
void BlockDialogZeigen(TBlockHinzufuegen& f, std::int32_t blockID, bool epg, bool ausEinstellungen) {
  TBlock dlg(&f.katalog, f.window());
  dlg.Parameter.iBlockID = blockID;
  dlg.Parameter.iBlockZeitID = 0;
  dlg.Parameter.bWiederholenGesperrt = false;
  dlg.Parameter.bAusEinstellungen = ausEinstellungen;
  // The block dialog offers the main window's audio choice.
  for (const auto& [name, code] : exchange::Rufen(Hauptfenster().AudioAuswahl, "HauptfensterDienste.AudioAuswahl",
                                                  std::vector<std::pair<std::string, std::int32_t>>{}))
    dlg.AudioListe.emplace_back(QString::fromStdString(name), code);
  dlg.panelAusSendeplan->hide();
  dlg.tabBlock->setCurrentWidget(epg ? dlg.tabEPG : dlg.tabEigenschaften);
  dlg.Gespeichert = [&f] { f.grdBlock->viewport()->update(); };
  dlg.exec();
  f.grdBlock->NeuLaden();
}

void AnzeigeBefehleAnlegen(TBlockHinzufuegen& f) {
  // Without either menu nothing is set up, not even the command hook.
  if (!f.popBlock || !f.popGrafik) return;
  Katalog& k = f.katalog;
  // The block menu's entries run through the window's command hook, so the
  // menu's rules decide when they may run; this part answers its own.
  struct Neu {
    const char* name;
    int textNr;
    QKeySequence taste;
  };
  for (const Neu& e : {Neu{"mnuLogoAusblenden", 2460, {}}, Neu{"popBeschreibung", 1742, {}},
                       Neu{"popEigenschaften", 1091, QKeySequence(Qt::Key_F2)}}) {
    const char* name = e.name;
    QAction* a = Eintrag(f.popBlock, f.grdBlock, name, e.textNr, e.taste);
    const std::string befehl = name;
    QObject::connect(a, &QAction::triggered, &f, [&f, befehl] {
      // Both hooks are looked up at the click, so a handler chained in later is reached too. A
      // missing BefehlErlaubt counts as permission.
      if (!f.Befehl) return;
      if (f.BefehlErlaubt && !f.BefehlErlaubt(befehl)) return;
      f.Befehl(befehl);
    });
  }
  // Gives null for the title row 0 and for a current row beyond the grid, so callers must test the
  // result.
  const auto blockZeile = [&k]() -> const common::TTabObjekt* {
    const int r = k.grdBlock.Row;
    return r >= 1 && r < k.grdBlock.RowCount() ? k.grdBlock.Objekt(r) : nullptr;
  };
  // The old hook is copied before it is overwritten; without the copy the commands of its owner
  // would be lost.
  auto vorher = f.Befehl;
  f.Befehl = [&f, &k, blockZeile, vorher](const std::string& befehl) {
    if (befehl == "mnuLogoAusblenden") {
      LogoAusblenden(k);
      f.grdBlock->NeuLaden();
    } else if (befehl == "popEigenschaften") {
      // A heading opens the block dialog, an item row is renamed.
      const common::TTabObjekt* o = blockZeile();
      // Renaming goes back in through f.Befehl, the outermost hook, and not through vorher, so a
      // handler chained on after this one can answer it.
      if (o && o->block)
        BlockDialogZeigen(f, o->blockid, false);
      else if (o && f.Befehl)
        f.Befehl("mnuBlockUmbenennen");
    } else if (befehl == "popBeschreibung") {
      if (const common::TTabObjekt* o = blockZeile(); o && o->block) BlockDialogZeigen(f, o->blockid, true);
    } else if (vorher) {
      vorher(befehl);
    }
  };

  f.popGrafik->addSeparator();
  QAction* abgleich = Eintrag(f.popGrafik, f.grdGrafik, "mnuAbgleichenignorieren", 2281);
  // The text number is also the entry's state: the click handler reads the direction from it.
  abgleich->setData(2281);
  // The caption follows the item under the menu.
  QObject::connect(f.popGrafik, &QMenu::aboutToShow, &f, [&k, abgleich] {
    const int r = k.grdGrafik.Row;
    const common::TTabObjekt* o = r >= 1 && r < k.grdGrafik.RowCount() ? k.grdGrafik.Objekt(r) : nullptr;
    // An item already left out gets 2282, so the click passes false; any other row, or none, gets
    // 2281 and passes true. Caption and data must change together, or the click would do the
    // opposite of what the entry says.
    const int nr = o && NichtAbgleichenGesetzt(o->DatenID) ? 2282 : 2281;
    abgleich->setText(text(nr));
    abgleich->setData(nr);
  });
  QObject::connect(abgleich, &QAction::triggered, &f, [&f, &k, abgleich] {
    AbgleichenIgnorieren(k, k.grdGrafik.Row, abgleich->data().toInt() == 2281);
    f.grdGrafik->NeuLaden();
  });
}

namespace {
std::vector<std::pair<QString, std::int32_t>> Audio(const Fensterfabrik::AudioEintraege& e) {
  std::vector<std::pair<QString, std::int32_t>> r;
  for (const auto& [name, code] : e) r.emplace_back(QString::fromStdString(name), code);
  return r;
}
}  // namespace

// The three hooks refer to the window, so it must outlive every call made through the factory.
void PlanDialogeEintragen(Fensterfabrik& fabrik, TBlockHinzufuegen& f) {
  fabrik.BlockDialog = [&f](const Fensterfabrik::BlockDialogDaten& d) {
    TBlock dlg(&f.katalog, f.window());
    BlockEigenschaften& p = dlg.Parameter;
    p.iBlockID = d.iBlockID;
    p.iBlockZeitID = d.iBlockZeitID;
    p.iTag = d.iTag;
    p.iZeit = d.iZeit;
    p.iGrid = d.iGrid;
    p.iZeile = d.iZeile;
    p.bWiederholenGesperrt = d.bWiederholenGesperrt;
    p.bNurName = d.bNurName;
    dlg.AudioListe = Audio(d.Audio);
    // The placement panel shows only when the caller asks for it, whereas BlockDialogZeigen hides
    // it in every case.
    dlg.panelAusSendeplan->setVisible(d.Platzierung);
    dlg.tabBlock->setCurrentWidget(d.EPG ? dlg.tabEPG : dlg.tabEigenschaften);
    dlg.Gespeichert = [&f] { f.grdBlock->viewport()->update(); };
    dlg.exec();
    f.grdBlock->NeuLaden();
  };
  fabrik.Zeitmarke = [&f](const Fensterfabrik::ZeitmarkeDaten& d) {
    TZeitmarke dlg(f.window());
    Zeitmarke& p = dlg.Parameter;
    p.iBlockZeitID = d.iBlockZeitID;
    p.iBlockID = d.iBlockID;
    p.iTag = d.iTag;
    p.iZeit = d.iZeit;
    p.iDauer = d.iDauer;
    p.bMitUnterbloecken = d.bMitUnterbloecken;
    p.iStartStandard = d.iStartStandard;
    Katalog* k = &f.katalog;
    p.BlockImPlanAktualisieren = [k](std::int32_t blockID) { k->BlockImPlanAktualisieren(blockID, false); };
    dlg.AudioListe = Audio(d.Audio);
    // The result is kept until the grid has been reloaded, which also happens after a cancel.
    const int ergebnis = dlg.exec();
    f.grdBlock->NeuLaden();
    return ergebnis;
  };
  fabrik.BlockWarnung = [&f](const Fensterfabrik::WarnungDaten& d) {
    TBlockNichtInPlaySCR box(f.window());
    box.lblText->setText(QString::fromStdString(d.Text));
    box.lblMeldung2->setText(QString::fromStdString(d.Meldung2));
    box.Warnung.iWarnBlockZeitID = d.iWarnBlockZeitID;
    box.Warnung.iBeginn = d.iBeginn;
    box.Warnung.iRestSekunden = d.iRestSekunden;
    box.Warnung.bPlatzierungVorhanden = d.bPlatzierungVorhanden;
    // The caller gets the box's result code unchanged; the grid is not reloaded here.
    return box.exec();
  };
}

}  // namespace kavro::planner::catalogue::ui

/*
 * Adds two commands to the catalogue window: setting a time mark for a block and redrawing the
 * teletext pictures of marked items. ZeitmarkeKanalbildBefehleAnlegen wraps the window's Befehl
 * hook, so a menu command reaches these handlers first and any other command falls through to the
 * hook installed before. Both handlers work on the grids of the window's Katalog and reload the
 * grid views afterwards.
 */
#include "planner/catalogue/ui/KatalogZeitmarkeKanalbilder.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>

#include "common/Records.h"
#include "common/Zeitfunktionen.h"
#include "common/texts/Sprache.h"
#include "common/texts/ui/TextTag.h"
#include "exchange/NichtVerdrahtet.h"
#include "planner/HauptfensterDienste.h"
#include "planner/TransferDienste.h"
#include "planner/catalogue/KanalbildAktualisieren.h"
#include "planner/catalogue/ZeitmarkeVorbelegen.h"
#include "planner/catalogue/ui/TBlockHinzufuegen.h"
#include "planner/catalogue/ui/TZeitmarke.h"

namespace kavro::planner::catalogue::ui {

namespace {

// Row 0 holds the column titles, so a current row counts from 1 to RowCount() - 1. Anything else
// gives null, which the caller has to test.
const common::TTabObjekt* aktuelleZeile(const KatalogGrid& g) {
  return g.Row >= 1 && g.Row < g.RowCount() ? g.Objekt(g.Row) : nullptr;
}

bool tafelMarkiert(const KatalogGrid& g) {
  for (int r = 1; r < g.RowCount(); ++r)
    if (const common::TTabObjekt* o = g.Objekt(r); o && o->Markiert && o->Videotext) return true;
  return false;
}

void kanalbilderAktualisieren(TBlockHinzufuegen& f, KatalogGrid& grid) {
  // The pictures go through the transfer window's send; without it they
  // are drawn but not sent.
  exchange::KanalbildSender sender =
      exchange::Rufen(Transfer().KanalbildSender, "TransferDienste.KanalbildSender", exchange::KanalbildSender{});
  // Qt keeps override cursors on a stack, so this needs the matching restore below. Both views
  // reload because an item's rows can stand in either grid.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  (void)KanalbilderAktualisieren(f.katalog, grid, sender);
  QApplication::restoreOverrideCursor();
  f.grdBlock->NeuLaden();
  f.grdGrafik->NeuLaden();
}

}  // namespace

int mnuBlockZeitmarkeClick(TBlockHinzufuegen& f) {
  Katalog& k = f.katalog;
  const common::TTabObjekt* o = aktuelleZeile(k.grdBlock);
  // An item row or no row at all ends here with 0, the same value as QDialog::Rejected.
  if (!o || !o->block) return 0;
  const Wochenplanwahl wahl =
      exchange::Rufen(Hauptfenster().WochenplanWahl, "HauptfensterDienste.WochenplanWahl", Wochenplanwahl{});
  TZeitmarke dlg(f.window());
  Zeitmarke& p = dlg.Parameter;
  // p refers into dlg, so filling it here sets the dialog's own parameters; it has to happen
  // before exec().
  ZeitmarkeFuerBlock(p, o->blockid, wahl);
  // Copied before exec(), because p stays bound to parameters the dialog can change while it runs,
  // and the refresh below needs the block it was opened for.
  const std::int32_t blockID = p.iBlockID;
  p.BlockImPlanAktualisieren = [&k](std::int32_t id) { k.BlockImPlanAktualisieren(id, false); };
  for (const auto& [name, code] :
       exchange::Rufen(Hauptfenster().AudioAuswahl, "HauptfensterDienste.AudioAuswahl",
                      std::vector<std::pair<std::string, std::int32_t>>{}))
    dlg.AudioListe.emplace_back(QString::fromStdString(name), code);
  const int ergebnis = dlg.exec();
  if (ergebnis == QDialog::Accepted) {
    // The day the block went to is built again; the heading counts the
    // block's placements anew whichever catalogue shows (its plan mark
    // and the file catalogue's uses follow while that is shown).
    const std::int32_t tag = dlg.cmbWochentag->currentIndex() + 1;
    exchange::Rufen(Hauptfenster().WochenplanTagLaden, "HauptfensterDienste.WochenplanTagLaden", tag);
    k.BlockImPlanAktualisieren(blockID, true);
  }
  // Reloaded after a cancel too, since BlockImPlanAktualisieren may have run while the dialog was
  // open.
  f.grdBlock->NeuLaden();
  return ergebnis;
}

void ZeitmarkeKanalbildBefehleAnlegen(TBlockHinzufuegen& f) {
  Katalog& k = f.katalog;
  // Copied before f.Befehl is overwritten; the new hook holds it by value. Each call wraps the
  // hook again and adds another menu entry, so one call per window is enough.
  auto vorher = f.Befehl;
  f.Befehl = [&f, &k, vorher](const std::string& befehl) {
    if (befehl == "mnuBlockZeitmarke")
      (void)mnuBlockZeitmarkeClick(f);
    else if (befehl == "mnuBlockKanalbildaktualisieren")
      kanalbilderAktualisieren(f, k.grdBlock);
    else if (vorher)
      vorher(befehl);
  };

  if (!f.popGrafik) return;
  auto* kanalbild = new QAction(QString::fromStdString(texts::GetTextSprache(1096)), f.popGrafik);
  kanalbild->setObjectName("mnuKanalbildaktualisieren");
  texts::ui::textTagSetzen(kanalbild, 1096);
  f.popGrafik->addAction(kanalbild);
  // Shown where the device edits teletext, enabled with a marked page item.
  QObject::connect(f.popGrafik, &QMenu::aboutToShow, &f, [&k, kanalbild] {
    kanalbild->setVisible(common::Zustand().oKavro.VideotextBearbeiten);
    kanalbild->setEnabled(tafelMarkiert(k.grdGrafik));
  });
  QObject::connect(kanalbild, &QAction::triggered, &f, [&f, &k] {
    // Tested again here, because aboutToShow sets the visibility only when the menu opens.
    if (common::Zustand().oKavro.VideotextBearbeiten) kanalbilderAktualisieren(f, k.grdGrafik);
  });
}

}  // namespace kavro::planner::catalogue::ui

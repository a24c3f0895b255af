/*
 * Wires folder commands, the catalogue clipboard and drag-and-drop into the catalogue window. The
 * constructor builds the helpers on the window's catalogue and marking engine, then hangs lambdas
 * on their hooks and on those of the grids, the window and the shared service tables. A command
 * reaches Ausfuehren through the window's Befehl hook, runs on the folder or clipboard helper and,
 * where it may have altered the grids, ends in neuGeladen. The window's grids, marking engine and
 * workstation panel must exist before construction, because they are dereferenced there.
 */
#include "planner/catalogue/ui/KatalogOrdnerMenue.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QCursor>
#include <QMenu>

#include "common/Records.h"
#include "common/texts/Sprache.h"
#include "common/texts/ui/TextTag.h"
#include "exchange/Auftragsliste.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanDienste.h"
#include "planner/Fensterfabrik.h"
#include "planner/TransferDienste.h"
#include "planner/catalogue/Dateifilter.h"
#include "exchange/PlanZustand.h"
#include "planner/HauptfensterDienste.h"
#include "planner/catalogue/ui/KatalogBlockMenue.h"
#include "planner/catalogue/ui/EinstellungsPanelAnsicht.h"
#include "planner/catalogue/ui/KatalogDropZiel.h"
#include "planner/catalogue/ui/KatalogGridAnsicht.h"
#include "planner/catalogue/ui/TBlockHinzufuegen.h"
#include "planner/catalogue/VerschiebeBox.h"
#include "planner/catalogue/ui/TBlockMove.h"

namespace kavro::planner::catalogue::ui {

namespace {

// Entries of the window's file-grid menu under the names PopGrafikZustand
// gives them.
const char* FensterName(const std::string& eintrag) {
  // A null result means the window uses the entry's own name, so popGrafikPopup has to compare
  // against both names.
  if (eintrag == "mnuVerzAusblenden") return "mnuVerzeichnisAusblenden";
  return nullptr;
}

}  // namespace

KatalogOrdnerMenue::KatalogOrdnerMenue(TBlockHinzufuegen& f, KatalogBlockMenue& blockMenue)
    : QObject(&f), fenster_(f) {
  setObjectName("KatalogOrdnerMenue");
  MarkierEngine& m = *f.Markierung;
  // The order follows the dependencies: the clipboard takes the folder helper, the drop helper
  // takes both, and the drop target takes the drop, shell and folder helpers.
  ordner_ = std::make_unique<KatalogOrdner>(f.katalog, m, blockMenue.Entfernen(), blockMenue.Box());
  ablage_ = std::make_unique<KatalogZwischenablage>(f.katalog, *ordner_);
  drop_ = std::make_unique<KatalogDrop>(f.katalog, m, blockMenue.Befehle(), *ordner_, *ablage_);
  shell_ = std::make_unique<ShellDrop>(f.katalog, *ordner_, blockMenue.Befehle(), exchange::Auftraege());
  // Owned through its QObject parent rather than a smart pointer, so it is deleted only after the
  // unique_ptr members passed to it here are gone.
  ziel_ = new KatalogDropZiel(*f.grdBlock, *f.grdGrafik, f.katalog, m, *drop_, *shell_, *ordner_, this);
  ziel_->Geaendert = [this] { neuGeladen(); };
  // One PNG on the logo or banner folder: the logo dialog, with the stored
  // settings of the logo it replaces.
  shell_->LogoDialog = [](const std::string& datei, std::int32_t ersetzen, std::int32_t ordner,
                         const std::string& name) {
    exchange::Rufen(Fenster().LogoDateiZeigen, "Fensterfabrik.LogoDateiZeigen", datei, ersetzen, ordner, name);
  };
  // A drop on the block grid first closes the in-cell editors.
  ziel_->EditorenVerbergen = [&f] {
    if (f.InlineEditorenVerbergen) f.InlineEditorenVerbergen();
  };
  shell_->TransferZeigen = [] {
    // The transfer window is called only when the panel call yields false.
    if (!exchange::Rufen(exchange::Dienste().TransferPanelAn, "PlanDienste.TransferPanelAn", false))
      exchange::Rufen(Transfer().FensterZeigen, "TransferDienste.FensterZeigen");
  };
  // Folders dropped from the file manager give the files the type filter allows.
  if (QComboBox* filter = f.cmbFilter) {
    const auto endungen = [this, filter] {
      shell_->Endungen = FilterEndungen(filter->currentIndex(), filter->currentText().toStdString());
    };
    // Run once by hand, because the signal reports later changes only and the extensions would
    // otherwise not match the filter's initial choice.
    endungen();
    connect(filter, &QComboBox::currentTextChanged, this, endungen);
  }

  ordner_->InlineEditorOeffnen = [&f](int zeile, int spalte) {
    // Through the row's activation, as in the block grid: it gives the
    // editor its column's width (less a thumbnail's), so that it is seen
    // while it edits, and it refuses what a click refuses (teletext items).
    if (!f.Markierung) return;
    MarkierEngine& m = *f.Markierung;
    // ZeileAktivieren is told only which grid is meant, so the anchor row, top row and column have
    // to be in place before the call.
    m.NaechsterKlickIgnorieren = false;
    m.grafikselekt.Anker = zeile;
    m.grafikselekt.OberZeile = f.katalog.grdGrafik.TopRow;
    f.katalog.grdGrafik.Col = spalte;
    m.ZeileAktivieren(GridArt::Datei);
  };
  blockMenue.Befehle().VerzeichnisLoeschen = [this] {
    ordner_->VerzeichnisLoeschen(false);
    neuGeladen();
  };

  // The copy or move menu of a right-button drag inside the block grid.
  popBlockEinfuegen = new QMenu(&f);
  popBlockEinfuegen->setObjectName("popBlockEinfuegen");
  // Choice 0 gets no handler, so picking that entry merely closes the menu.
  const struct {
    const char* name;
    int textNr;
    int wahl;  // 1 copy, 2 move, 0 nothing
  } eintraege[] = {{"Dateienkopieren1", 230, 1}, {"Dateienverschieben1", 231, 2}, {"Abbrechen1", 342, 0}};
  for (const auto& e : eintraege) {
    auto* a = popBlockEinfuegen->addAction(QString::fromStdString(texts::GetTextSprache(e.textNr)));
    texts::ui::textTagSetzen(a, e.textNr);
    a->setObjectName(e.name);
    if (e.wahl == 0) continue;
    const bool verschieben = e.wahl == 2;
    // The menu is built once and reused, so row and source block are read from the members at
    // click time; only the copy or move choice is fixed per entry.
    connect(a, &QAction::triggered, this, [this, verschieben] {
      ablage_->NachZiehenSpeichern(menueZeile_, verschieben, menueQuelle_);
      neuGeladen();
    });
  }
  // popup() returns before the user chooses, which is why the drop row and the source block are
  // kept in members. The source is the block of the row where the button went down: model row 4,
  // for example, is grid row 5. It is 0 if the press hit no row or the row has no object.
  drop_->KopierenVerschiebenMenue = [this, &f](int zeile) {
    menueZeile_ = zeile;
    const QModelIndex start = f.grdBlock->indexAt(f.grdBlock->MausDown);
    const common::TTabObjekt* o =
        start.isValid() ? f.katalog.grdBlock.Objekt(KatalogModell::GridZeile(start.row())) : nullptr;
    menueQuelle_ = o ? o->blockid : 0;
    popBlockEinfuegen->popup(QCursor::pos());
  };

  if (f.popGrafik) connect(f.popGrafik, &QMenu::aboutToShow, this, [this] { popGrafikPopup(); });

  // The add-files panel: its folder choice takes drops, edtBildNr shows the
  // number a file drag proposes, and any import closes it.
  panEinstellungen = new EinstellungsPanelAnsicht(f.katalog.cmbVerzeichnis, f.PanelKatalogArbeitsplatz);
  if (auto* l = qobject_cast<QBoxLayout*>(f.PanelKatalogArbeitsplatz->layout())) l->insertWidget(1, panEinstellungen);
  ziel_->VerzeichnisWahlAnmelden(panEinstellungen->cmbVerzeichnis);
  ziel_->VorgeschlageneNr = [this] { return panEinstellungen->Modell.BildNr; };
  ziel_->BildNrZeigen = [this](std::int32_t nr) { panEinstellungen->BildNrZeigen(nr); };
  shell_->EinstellungenSchliessen = [this] { panEinstellungen->Schliessen(); };
  drop_->EinstellungenSchliessen = [this] { panEinstellungen->Schliessen(); };
  panEinstellungen->Speichern = [this](const std::vector<std::string>& dateien) {
    shell_->AufVerzeichnisWahl(dateien, ziel_->ShellLageJetzt());
  };

  BlockMove = new TBlockMove(&f);
  ziel_->BlockMoveVerbergen = [this] { BlockMove->hide(); };
  // Each grid hook holds a single function, so the earlier handler is copied first and called from
  // the new one. Assigning without this copy would silently drop whatever was installed before.
  auto begonnen = f.grdBlock->ZiehenBegonnen;
  f.grdBlock->ZiehenBegonnen = [this, begonnen](ZiehArt z, const KatalogZiehDaten& d) {
    if (begonnen) begonnen(z, d);
    if (z != ZiehArt::Block) return;
    const KatalogFarben plan = exchange::Rufen(Hauptfenster().Farben, "HauptfensterDienste.Farben", KatalogFarben{});
    BlockMove->Vorbereiten(d, VerschiebeBoxBestimmen(d, plan));
  };
  auto beendet = f.grdBlock->ZiehenBeendet;
  f.grdBlock->ZiehenBeendet = [this, beendet](ZiehArt z) {
    if (beendet) beendet(z);
    if (z == ZiehArt::Block) BlockMove->Beenden();
  };
  // These two hooks live outside the window and capture this, so the destructor has to empty them.
  Fenster().VerschiebeBoxPlatzieren = [this](int x, int y, const std::string& zeit) {
    BlockMove->Platzieren(QPoint(x, y), QString::fromStdString(zeit));
  };
  Fenster().VerschiebeBoxBeenden = [this] { BlockMove->Beenden(); };

  auto vorher = f.Befehl;
  // Commands known here take precedence; the earlier handler sees a command only when Ausfuehren
  // returns false.
  f.Befehl = [this, vorher](const std::string& befehl) {
    if (!Ausfuehren(befehl) && vorher) vorher(befehl);
  };
}

KatalogOrdnerMenue::~KatalogOrdnerMenue() {
  // The hooks outlive this object, and a call after its destruction would go through a dangling
  // pointer.
  Fenster().VerschiebeBoxPlatzieren = nullptr;
  Fenster().VerschiebeBoxBeenden = nullptr;
}

void KatalogOrdnerMenue::neuGeladen() {
  fenster_.grdBlock->NeuLaden();
  fenster_.grdGrafik->NeuLaden();
  // The panel is created late in the constructor, after callbacks that lead here have been
  // installed, hence the null check.
  if (panEinstellungen) panEinstellungen->VerzeichnisseZeigen();
}

// True means the command was recognised, not that it changed something. Copy and cut return early
// and skip the reload, while the other recognised commands fall through to it.
bool KatalogOrdnerMenue::Ausfuehren(const std::string& befehl) {
  MarkierEngine& m = *fenster_.Markierung;
  if (befehl == "mnuVerzeichniserstellen") {
    std::string name;
    ordner_->VerzeichnisNeuAbfragen(name);
  } else if (befehl == "mnuVerzeichnisumbenennen") {
    ordner_->VerzeichnisUmbenennen();
  } else if (befehl == "mnuVerzeichnisAusblenden") {
    ordner_->VerzeichnisLoeschen(false);
  } else if (befehl == "mnuVerzeichnisLoeschen") {
    // Under write protection the command still counts as handled, so it is not passed on to the
    // earlier handler.
    if (common::Zustand().oKavro.Schreibschutz) return true;
    ordner_->VerzeichnisLoeschen(true);
  } else if (befehl == "mnuVerzKopieren" || befehl == "mnuVerzAusschneiden") {
    ablage_->DateienInZwischenablage(befehl == "mnuVerzAusschneiden", GridArt::Datei);
    return true;
  } else if (befehl == "mnuVerzEinfuegen") {
    ablage_->InVerzeichnisEinfuegen(m.grafikselekt.row);
  } else if (befehl == "mnuBlockKopieren" || befehl == "mnuBlockAusschneiden") {
    ablage_->DateienInZwischenablage(befehl == "mnuBlockAusschneiden", GridArt::Block);
    return true;
  } else if (befehl == "mnuBlockEinfuegen") {
    ablage_->InBlockEinfuegen(m.blockselekt.row);
  } else {
    return false;
  }
  neuGeladen();
  return true;
}

// Runs on each aboutToShow, so the entries reflect the clipboard, the rights and the current
// column at that moment.
void KatalogOrdnerMenue::popGrafikPopup() {
  const common::KavroZustand& z = common::Zustand();
  PopGrafikLage l;
  l.DevCode = z.oKavro.DevCode;
  l.Clustergroesse = z.oKavro.Clustergroesse;
  l.SendeplanBearbeiten = z.oKavro.SendeplanBearbeiten;
  l.SendeplanVerfuegbar =
      exchange::Rufen(Hauptfenster().SendeplanVerfuegbar, "HauptfensterDienste.SendeplanVerfuegbar", false);
  l.Schreibschutz = z.oKavro.Schreibschutz;
  l.VideotextBearbeiten = z.oKavro.VideotextBearbeiten;
  l.ZwischenablageVoll = !ablage_->Leer();
  l.AktuelleSpalte = fenster_.katalog.grdGrafik.Col;
  const auto zustand = PopGrafikZustand(l, fenster_.katalog.grdGrafik);
  for (QAction* a : fenster_.popGrafik->actions()) {
    const std::string name = a->objectName().toStdString();
    // An action matches by entry name or by its window name: the state for mnuVerzAusblenden lands
    // on the action mnuVerzeichnisAusblenden. Actions without a matching entry stay as they are,
    // and an empty text keeps the present caption.
    for (const auto& [eintrag, punkt] : zustand) {
      const char* anders = FensterName(eintrag);
      if (name != eintrag && !(anders && name == anders)) continue;
      a->setVisible(punkt.Sichtbar);
      a->setEnabled(punkt.Frei);
      if (!punkt.Text.empty()) a->setText(QString::fromStdString(punkt.Text));
    }
  }
}

}  // namespace kavro::planner::catalogue::ui

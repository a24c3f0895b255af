// The main window's controls around the page box: header fields and lists,
// the margin ruler, the FLOF row, the send-date panel, the page-extras
// window, the configuration dialog and query mode.
#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QToolButton>

#include "common/texts/Language.h"
#include "teletext/editor/AbfrageModus.h"
#include "teletext/editor/KonfigWerte.h"
#include "teletext/editor/ui/DatumPanel.h"
#include "teletext/editor/ui/FlofBox.h"
#include "teletext/editor/ui/KonfigDialog.h"
#include "teletext/editor/ui/MainForm.h"
#include "teletext/editor/ui/RandLineal.h"
#include "teletext/editor/ui/SeitenKopf.h"
#include "teletext/editor/ui/TafelZusatz.h"

namespace kavro::teletext::editor {

void TMainForm::SeitenRahmenVerbinden() {
  // Moving the focus to the page box gives the header field a FocusOut, and its event filter then
  // stores the text. So the editor can have a half-finished entry taken without knowing the
  // fields.
  editor_.KopfVerlassen = [this] {
    if (kopf_->isAncestorOf(QApplication::focusWidget())) pageBox_->setFocus();
  };
  // The string form of connect lets one loop serve three classes that each have their own
  // zurSeite. The names are checked only at run time: renaming the signal in one class still
  // compiles, but its connection fails.
  for (QObject* quelle : {static_cast<QObject*>(kopf_), static_cast<QObject*>(lineal_), static_cast<QObject*>(flofBox_)})
    connect(quelle, SIGNAL(zurSeite()), pageBox_, SLOT(setFocus()));
  connect(kopf_, &TSeitenKopf::abfrage, this, &TMainForm::AbfrageModus);
  connect(kopf_, &TSeitenKopf::zusatz, this, [this] {
    // Modal while the tool window is not shown, else it takes the focus.
    if (zusatz_->isVisible()) {
      zusatz_->activateWindow();
      zusatz_->raise();
    } else if (editor_.DateiOffen()) {
      zusatz_->Modal();
    }
  });
  // The menu check stands for the tool window only, so closing the modal form leaves it alone.
  connect(zusatz_, &TTafelZusatz::geschlossen, this, [this] {
    if (!zusatz_->isModal()) Aktion("ZusatzItem")->setChecked(false);
  });
}

void TMainForm::SeitenRahmenMenus(QMenu* tafel) {
  // A checkable action flips its state before it reports the click, so isChecked() already gives
  // the wanted visibility.
  QAction* zusatz = Neu(tafel, "ZusatzItem", QString::fromUtf8("Tafel - &Zus\u00e4tze"), QKeySequence("Ctrl+Z"),
                        [this] { ZusatzZeigen(Aktion("ZusatzItem")->isChecked()); });
  zusatz->setCheckable(true);
  Neu(tafel, "PgDateItem", "Tafel - &Datum", QKeySequence(Qt::Key_F2), [this] { kopf_->DatumPanel(); });
  Neu(tafel, "FontItem", "Tafel - &Sprache", {}, [this] { kopf_->SprachListe(); });
  Neu(tafel, "FlofItem", "&Flof - Typ", {}, [this] { kopf_->FlofListe(); });
  Neu(tafel, "FlofTextItem", "Flof - &Text", {}, [this] { flofBox_->TextBearbeiten(); });
  Neu(tafel, "FlofIndexItem", "Flof - &Index", {}, [this] {
    // From the keyboard inside the FLOF row: the link under its cursor.
    if (flofBox_->hasFocus())
      flofBox_->LinkOeffnen(-(editor_.Engine().FlofCursor * editor_.Anzeige().CharW() + 1));
    else
      flofBox_->LinkOeffnen(1);
  });
}

void TMainForm::SeitenRahmenAktivieren(bool offen) {
  kopf_->Aktivieren(offen);
  lineal_->setEnabled(offen);
  flofBox_->setEnabled(offen && ztSettings().FlofAktiv);
  for (const char* name : {"ZusatzItem", "PgDateItem", "FontItem", "FlofTextItem", "FlofIndexItem"})
    Aktion(name)->setEnabled(offen);
  // These three calls must follow the loop, which has just set two of the same actions by the open
  // file alone; the last call counts.
  Aktion("FlofItem")->setEnabled(offen && ztSettings().FlofAktiv);
  Aktion("FlofTextItem")->setEnabled(offen && ztSettings().FlofAktiv);
  Aktion("FlofIndexItem")->setEnabled(offen && ztSettings().FlofAktiv);
  if (!offen) {
    // hide() sends no close event, so geschlossen is not emitted and the menu check survives. That
    // is how the window comes back below when a file is open again.
    zusatz_->hide();
    return;
  }
  zusatz_->ShowPage();
  if (Aktion("ZusatzItem")->isChecked()) zusatz_->show();
}

void TMainForm::ZusatzZeigen(bool an) {
  if (an && editor_.DateiOffen()) {
    // Filled before it is shown, because the window ignores the editor's change signal while
    // hidden and may hold an older page.
    zusatz_->ShowPage();
    zusatz_->show();
  } else {
    zusatz_->hide();
  }
}

void TMainForm::Konfigurieren() {
  TAltIDlg dlg(editor_.Konfig, editor_.Sektion, ztSettings().FlofAktiv, this);
  const QRect schirm = screen() ? screen()->geometry() : QRect(0, 0, 1024, 768);
  const Punkt p = FensterPosition(editor_.Sektion.Positionen[WAltI], schirm.width(), schirm.height());
  dlg.move(p.x, p.y);
  const bool ok = dlg.Execute();
  // The position is kept after a cancel as well; only the values depend on OK.
  editor_.Sektion.Positionen[WAltI] = PositionWert(dlg.x(), dlg.y());
  if (ok) {
    if (auto r = KonfigAnwenden(editor_, dlg.Werte()); !r && editor_.Meldung) editor_.Meldung(r.error().text, false);
    // The page step buttons repeat with the new delays.
    const KavroPageSektion& sek = editor_.Sektion;
    for (const char* name : {"NextPageBtn", "PageBackBtn"}) {
      if (auto* b = findChild<QPushButton*>(name)) {
        // The settings count in steps of 20 ms: a StartDelay of 25 gives 500 ms. Zero or less is
        // raised to 1, so the shortest time is 20 ms.
        b->setAutoRepeatDelay(std::max(1, sek.StartDelay()) * 20);
        b->setAutoRepeatInterval(std::max(1, sek.RepeatDelay()) * 20);
      }
    }
  }
  editor_.UndoClear();
  flofBox_->update();
}

// Switches query mode on or off; asking for it without an open file ends in the off branch.
void TMainForm::AbfrageModus(bool an) {
  abfrage_ = an && editor_.DateiOffen();
  // No cell has the number -1, so the first mouse move always fills the status bar.
  abfrageZelle_ = -1;
  // Without tracking, Qt reports moves only while a mouse button is held.
  pageBox_->setMouseTracking(abfrage_);
  if (abfrage_) pageBox_->setCursor(Qt::WhatsThisCursor);
  else pageBox_->unsetCursor();
  QPalette p = statusBar()->palette();
  p.setColor(QPalette::Window, abfrage_ ? QColor(Qt::yellow) : palette().color(QPalette::Button));
  statusBar()->setPalette(p);
  statusBar()->setAutoFillBackground(abfrage_);
  if (!abfrage_) {
    // If the button is still checked, this emits toggled and enters the function once more with
    // false. That pass finds it unchecked, so the nesting stops there.
    kopf_->AbfrageKnopf()->setChecked(false);
    statusBar()->clearMessage();
    ShowPageHeader();
  }
}

// Returns true for a mouse move it has used up. A press ends the mode but returns false, leaving
// the click to the caller.
bool TMainForm::AbfrageMaus(QEvent* e) {
  if (e->type() == QEvent::MouseButtonPress) {
    AbfrageModus(false);  // a click on the page ends query mode
    return false;
  }
  if (e->type() != QEvent::MouseMove) return false;
  const QPoint p = static_cast<QMouseEvent*>(e)->position().toPoint();
  const TTafelAnzeige& a = editor_.Anzeige();
  // The clamps keep the cell index valid when the mouse lies beyond the text area. Cells are
  // numbered row by row: with 40 columns, row 2 and column 5 make cell 85.
  const int zeile = std::clamp(p.y() / a.CharH(), 0, kTextZeilen - 1);
  const int spalte = std::clamp(p.x() / a.CharW(), 0, kSpalten - 1);
  const int zelle = zeile * kSpalten + spalte;
  cursorPanel_->setText(" " + QString::fromStdString(AbfragePosition(zelle)));
  // Moves within one cell stop here, so the texts are built again only when the cell changes.
  if (zelle == abfrageZelle_) return true;
  abfrageZelle_ = zelle;
  const TafelZelle& z = a.Zellen[static_cast<std::size_t>(zelle)];
  statusBar()->showMessage(QString::fromStdString(AbfrageText(z)));
  insPanel_->setText(QString::fromStdString(AbfrageCode(z)));
  return true;
}

}  // namespace kavro::teletext::editor

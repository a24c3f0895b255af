// The main window's part for the page overview, the file and page imports,
// the test-page generator and the special-character buttons.
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScreen>

#include "common/texts/Language.h"
#include "teletext/editor/DateiImport.h"
#include "teletext/editor/ui/GrafikSteuerung.h"
#include "teletext/editor/ui/MainForm.h"
#include "teletext/editor/ui/SeitenKopf.h"
#include "teletext/editor/ui/SonderzeichenLeiste.h"
#include "teletext/editor/ui/ZtAuswahl.h"
#include "teletext/ui/DateiDlg.h"

namespace kavro::teletext::editor {

namespace fs = std::filesystem;

namespace {

QString Text(int nr) { return QString::fromStdString(texts::GetLangText(nr)); }

// Moves an action of a menu in front of another.
void Davor(QMenu* menu, QAction* a, QAction* vor) {
  // Without an anchor the action keeps the place it already has in the menu.
  if (!vor) return;
  menu->removeAction(a);
  menu->insertAction(vor, a);
}

// Wait cursor while a job runs.
class Sanduhr {
 public:
  Sanduhr() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~Sanduhr() { QApplication::restoreOverrideCursor(); }
  // Qt stacks override cursors, so a copy would restore once too often and take away a cursor set
  // by an outer job.
  Sanduhr(const Sanduhr&) = delete;
  Sanduhr& operator=(const Sanduhr&) = delete;
};

// Runs a check whenever the watched object gets the focus or its window is
// activated.
class FokusWaechter : public QObject {
 public:
  FokusWaechter(QObject* parent, std::function<void()> pruefen) : QObject(parent), pruefen_(std::move(pruefen)) {}

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::WindowActivate) pruefen_();
    // Returning false passes the event on, so the watched widget still handles its own focus and
    // activation.
    return false;
  }

 private:
  std::function<void()> pruefen_;
};

// The 256 glyphs of the text face and of the graphics face as two tables
// of 8 rows of 32, blue on yellow (a look at the font in use).
void FontTabellenMalen(TTafelAnzeige& a, QPainter& p) {
  const int w = a.CharW();
  const int h = a.CharH();
  // 17 rows hold both tables and a gap: the first fills rows 0 to 7, row 8 stays white, and the
  // second starts at 1 * 9 and ends at 9 + 7 = 16.
  QImage bild(32 * w, 17 * h, QImage::Format_RGB32);
  bild.fill(Qt::white);
  for (int tabelle = 0; tabelle < 2; ++tabelle) {
    for (int zeile = 0; zeile < 8; ++zeile) {
      std::string text;
      // The row gives the upper part of the code: row 2, column 5 is 2 * 32 + 5 = 69, and the last
      // cell is 7 * 32 + 31 = 255.
      for (int i = 0; i < 32; ++i) text.push_back(static_cast<char>(zeile * 32 + i));
      a.DrawTextRun(bild, 0, (tabelle * 9 + zeile) * h, Qt::blue, Qt::yellow, tabelle == 1, false, text, a.Zoom());
    }
  }
  p.drawImage(0, 0, bild);
}

bool ZwischenablageHatText() { return !QGuiApplication::clipboard()->text().isEmpty(); }

}  // namespace

void TMainForm::UebersichtAnlegen(QMenu* datei, QMenu* tafel, QMenu* optionen) {
  Davor(datei, Neu(datei, "ImportItem", "&Import", {}, [this] { DateiImport(); }), Aktion("FileCloseItem"));
  Neu(tafel, "PgImportZTW", "&Kavro - Dateien", QKeySequence(Qt::Key_F10), [this] { SeitenImport(); });
  // The click action is empty because the work hangs on the toggled signal, which also fires when
  // code sets the check mark, as the settings and the window's own closing do.
  QAction* auswahl = Neu(tafel, "AuswahlItem", "Tafel - &Auswahl", QKeySequence(Qt::Key_F4), [] {});
  auswahl->setCheckable(true);
  Neu(tafel, "CreateZtwItem", "Create  *.ZTW", {}, [this] { TestSeitenErzeugen(); });
  Neu(tafel, "FontTableItem", "&Font", {}, [this] {
    // Drawn over the page once; the next redraw shows the page again.
    TTafelAnzeige& a = editor_.Anzeige();
    // The hook in place is kept and put back after one Refresh, so the tables show only if Refresh
    // paints before it returns.
    auto vorher = a.PostPaint;
    a.PostPaint = [&a](QPainter& p) { FontTabellenMalen(a, p); };
    pageBox_->Refresh();
    a.PostPaint = vorher;
  });
  // Pages numbered 1000 and above (movie extension records) are hidden
  // from the page list unless shown on purpose.
  QAction* alle = Neu(tafel, "ShowAllPagesItem", "ShowAllPages", {}, [] {});
  alle->setCheckable(true);
  connect(alle, &QAction::toggled, this, [this](bool an) {
    // The flag is set first, so that the last page and the list are worked out with the new value.
    editor_.Anzeige().VersteckteZeigen = an;
    editor_.Anzeige().SetLastPage();
    auswahl_->RefreshList();
  });
  QAction* sonz = Neu(optionen, "SonZItem", "Sonderzeichen", {}, [] {});
  sonz->setCheckable(true);

  auswahl_ = new TZtAuswahl(this);
  auswahl_->setObjectName("Auswahl");
  auswahl_->KanalbildAn = editor_.Optionen.Kanalbild;
  auswahl_->Logik().VorLaden = [this] { editor_.UndoClear(); };
  auswahl_->Logik().ItvKonvertieren = [this] {
    editor_.Engine().ConvertMarkedForITV();
    editor_.ReloadCurrentPage();
  };
  // Closing the window clears the check mark, which runs the toggled handler once more with false.
  // There it only hides the window, and clearing an already clear mark emits nothing, so the two
  // connections cannot loop.
  connect(auswahl_, &TZtAuswahl::geschlossen, this, [auswahl] { auswahl->setChecked(false); });
  connect(auswahl, &QAction::toggled, this, [this](bool an) {
    if (an && editor_.DateiOffen()) {
      auswahl_->RefreshList();
      auswahl_->show();
    } else if (!an) {
      auswahl_->hide();
    }
  });

  // The button strip must already exist when this method runs; only the overview window is created
  // here.
  sonderz_->setVisible(false);
  // The page box is active for typing only in text mode.
  sonderz_->SeiteAktiv = [this] { return pageBox_->hasFocus() && !(grafik_ && grafik_->Aktiv()); };
  sonderz_->Tippen = [this](std::uint16_t code) {
    editor_.PageBoxKey(code);
    Neuzeichnen();
  };
  connect(sonz, &QAction::toggled, this, [this](bool an) {
    sonderz_->setVisible(an);
    if (an) sonderz_->Beschriften();
    adjustSize();
  });

  auto zustand = [this](bool offen) {
    // These actions are used without a null test, so each must be registered under exactly this
    // name before the first call.
    for (const char* name : {"PgImportZTW", "AuswahlItem", "CreateZtwItem", "ShowAllPagesItem", "FontTableItem"})
      Aktion(name)->setEnabled(offen);
    sonderz_->setEnabled(offen);
    auswahl_->KanalbildAn = editor_.Optionen.Kanalbild;
    if (offen) {
      auswahl_->ShowFile(editor_.Anzeige());
      // A check mark set while no file was open takes effect here, since the toggled handler shows
      // the window only with an open file.
      if (Aktion("AuswahlItem")->isChecked()) auswahl_->show();
      if (sonderz_->isVisible()) sonderz_->Beschriften();
    } else {
      auswahl_->hide();
    }
  };
  // Pasting from the clipboard (and the clipboard page import) is offered
  // only while the clipboard holds text.
  auto ablage = [this] {
    const bool an = editor_.DateiOffen() && ZwischenablageHatText();
    // An item that is not registered is skipped here, unlike in the file-state handler above.
    for (const char* name : {"PasteWItem", "PgImportClipbrd"})
      if (QAction* a = Aktion(name)) a->setEnabled(an);
  };
  auto* waechter = new FokusWaechter(this, ablage);
  pageBox_->installEventFilter(waechter);
  installEventFilter(waechter);
  connect(&editor_, &TEditor::dateiZustand, this, ablage);
  ablage();
  connect(&editor_, &TEditor::dateiZustand, this, zustand);
  // The list is refreshed only while it shows the editor's own file; with another or no file in
  // it, a data change leaves it alone.
  connect(&editor_, &TEditor::datenGeaendert, this, [this] {
    if (editor_.DateiOffen() && auswahl_->Logik().Datei() == &editor_.Anzeige()) auswahl_->RefreshList();
  });
  connect(&editor_, &TEditor::kopfGeaendert, this, [this] {
    if (sonderz_->isVisible()) sonderz_->Beschriften();
  });
  // The signal reports later changes only, so the present state is applied once by hand.
  zustand(editor_.DateiOffen());
}

// One method for both directions: with true the stored section is applied to the windows, with
// false their present state is written back. A new setting needs a line in each half.
void TMainForm::UebersichtEinstellungen(bool lesen) {
  KavroPageSektion& s = editor_.Sektion;
  const bool fontFehlt = editor_.Anzeige().FontFehlt();
  if (lesen) {
    const QRect schirm = screen() ? screen()->geometry() : QRect(0, 0, 1024, 768);
    const Punkt p = FensterPosition(s.Positionen[WAusw], schirm.width(), schirm.height());
    auswahl_->move(p.x, p.y);
    // Width sits in the upper 16 bits and height in the lower: 19661000 gives 300 by 200. Zero or
    // less means no stored size and keeps the current one.
    if (s.AuswahlSize > 0) auswahl_->resize((s.AuswahlSize >> 16) & 0xFFFF, s.AuswahlSize & 0xFFFF);
    Aktion("AuswahlItem")->setChecked(s.Auswahl);
    // Without the teletext font the buttons could not show their glyphs.
    Aktion("SonZItem")->setChecked(s.SonderZ && !fontFehlt);
    Aktion("SonZItem")->setEnabled(!fontFehlt);
    return;
  }
  s.Auswahl = Aktion("AuswahlItem")->isChecked();
  // Without the font the item was unchecked on reading, so writing it back would lose the user's
  // stored choice.
  if (!fontFehlt) s.SonderZ = Aktion("SonZItem")->isChecked();
  s.AuswahlSize = PositionWert(auswahl_->width(), auswahl_->height());
  s.Positionen[WAusw] = PositionWert(auswahl_->x(), auswahl_->y());
}

// --- Imports -----------------------------------------------------------------------------

void TMainForm::DateiImport() {
  // If closing is refused, nothing has changed yet. After this point the old file is gone, and
  // cancelling the dialog leaves the untitled state.
  if (!editor_.CloseCurrentFile()) return;
  editor_.ShowUntitled();
  KavroPageSektion& s = editor_.Sektion;
  // A file that fails the check brings the question back, so a replacement for the dialog must at
  // some time return an importable file or nothing, or the loop does not end.
  for (;;) {
    std::optional<fs::path> datei;
    if (ImportDateiFragen) {
      datei = ImportDateiFragen();
    } else {
      // A relative import path counts from the start folder.
      const fs::path start = fs::path(s.ImpPath).is_absolute() ? fs::path(s.ImpPath) : editor_.StartOrdner() / s.ImpPath;
      QFileDialog dlg(this, Text(textnr::ImportTitel), QString::fromStdString(start.string()), kImportFilter);
      dlg.setFileMode(QFileDialog::ExistingFile);
      dlg.setDefaultSuffix("zty");
      const QStringList filter = dlg.nameFilters();
      // The stored filter number counts from 1, so 2 selects entry 1 of the list; a number outside
      // the list keeps the dialog's default.
      if (s.ImpFilter >= 1 && s.ImpFilter <= filter.size()) dlg.selectNameFilter(filter[s.ImpFilter - 1]);
      if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
        datei = fs::path(dlg.selectedFiles().front().toStdString());
    }
    if (!datei) return;
    // Stored before the check, so that after a rejected file the dialog opens again in the same
    // folder.
    s.ImpPath = datei->parent_path().string() + "/";
    auto art = DateiImportPruefen(*datei, editor_.SeitenOrdner());
    if (!art) {
      if (editor_.Meldung) editor_.Meldung(art.error().text, true);
      continue;
    }
    // The filter remembered follows the kind found in the file, not the one picked in the dialog.
    s.ImpFilter = art.value() == ImportArt::AltVersion ? 1 : 2;
    Sanduhr warten;
    (void)editor_.DateiImportieren(*datei);
    return;
  }
}

void TMainForm::SeitenImport() {
  if (!editor_.DateiOffen()) return;
  // The current page is stored before the import can touch the file, and it is read again at the
  // end.
  editor_.SeiteSpeichern();
  // Declared before the import window that lists it, so it is destroyed after that window.
  TTafelDatei quelle;
  quelle.SeitenOrdner = editor_.SeitenOrdner();
  bool offen = false;
  if (ImportQuelleOeffnen) {
    offen = ImportQuelleOeffnen(quelle);
  } else {
    TDateiDlg dlg(editor_.SeitenOrdner(), this);
    dlg.move(x() + 14, y() + 126);
    auto r = OpenImportSource(quelle, editor_.Anzeige(), dlg);
    // An error with an empty text ends the import without a message.
    if (!r && !r.error().text.empty() && editor_.Meldung) editor_.Meldung(r.error().text, true);
    offen = r.ok();
  }
  if (!offen) return;

  KavroPageSektion& s = editor_.Sektion;
  TZtAuswahl dlg(this);
  dlg.setObjectName("AuswahlImport");
  if (s.PgImpDim > 0) {
    const QRect schirm = screen() ? screen()->geometry() : QRect(0, 0, 1024, 768);
    const Punkt p = FensterPosition(s.PgImpPos, schirm.width(), schirm.height());
    dlg.move(p.x, p.y);
    dlg.resize((s.PgImpDim >> 16) & 0xFFFF, s.PgImpDim & 0xFFFF);
  } else {
    dlg.move(x() + 20, y() + 22);
    // The height follows the main window but stays at 200 or more: 600 gives 570, 210 gives 200.
    dlg.resize(300, std::max(200, height() - 30));
  }
  dlg.ShowImportSource(quelle, editor_.Anzeige());
  const bool ok = ImportDialogAusfuehren ? ImportDialogAusfuehren(dlg) : dlg.exec() == QDialog::Accepted;
  if (ok) {
    Sanduhr warten;
    // The chosen targets are read from the window while the source is still open; it is closed
    // only further down.
    editor_.SeitenImport(quelle, dlg.Logik().Ziele());
  }
  // Place and size are kept after a cancel too, as this runs whatever the dialog returned.
  s.PgImpPos = PositionWert(dlg.x(), dlg.y());
  s.PgImpDim = PositionWert(dlg.width(), dlg.height());
  quelle.Close();
  editor_.ReloadCurrentPage();
}

void TMainForm::TestSeitenErzeugen() {
  if (!editor_.DateiOffen()) return;
  Sanduhr warten;
  // The header is left first, because the callback below overwrites its number field with the key
  // of each page reported.
  if (editor_.KopfVerlassen) editor_.KopfVerlassen();
  editor_.TestSeiten([this](PageKey key) {
    kopf_->NummerFeld()->setText(" " + QString::fromStdString(RTrimStr(PageNrToStr(key))));
  });
}

}  // namespace kavro::teletext::editor

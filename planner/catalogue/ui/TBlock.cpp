/*
 * Shows one block's properties in a dialog and stores them. The values pass through Parameter:
 * BlockAnzeigen asks it for a BlockAngaben and keeps a copy in angezeigt_, and Uebernehmen lays
 * the widgets' values over that copy and hands it back. OK and both step buttons store first; a
 * step then moves Parameter to another block and shows it. Parameter and AudioListe must be set
 * before the dialog is shown, because showEvent fills the widgets from them.
 */
#include "planner/catalogue/ui/TBlock.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFont>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

#include "common/Textfunktionen.h"
#include "common/Zeitfunktionen.h"
#include "common/texts/Sprache.h"
#include "exchange/NichtVerdrahtet.h"
#include "planner/HauptfensterDienste.h"

namespace kavro::planner::catalogue::ui {

namespace {
QString text(int nr) { return QString::fromStdString(texts::GetTextSprache(nr)); }
QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s(const QString& t) { return t.toStdString(); }
// 0x00BBGGRR as stored, and back.
QColor Farbe(std::int32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }
// Red goes into the lowest byte: red 1, green 2, blue 3 give 0x030201.
std::int32_t Bgr(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }
}  // namespace

TBlock::TBlock(Katalog* katalog, QWidget* parent) : QDialog(parent), katalog_(katalog) {
  setObjectName("Block");
  setWindowTitle(text(1952));
  setSizeGripEnabled(true);
  FarbeWaehlen = [this](const QColor& c) -> std::optional<QColor> {
    const QColor neu = QColorDialog::getColor(c, this);
    // getColor reports a cancelled dialog as an invalid colour.
    if (!neu.isValid()) return std::nullopt;
    return neu;
  };

  panelAusSendeplan = new QWidget(this);
  edtTag = new QLineEdit(panelAusSendeplan);
  edtTag->setReadOnly(true);
  edtZeit = new QLineEdit(panelAusSendeplan);
  edtZeit->setReadOnly(true);
  auto* panel = new QFormLayout(panelAusSendeplan);
  panel->addRow(text(2248), edtTag);
  panel->addRow(text(2249), edtZeit);

  tabBlock = new QTabWidget(this);
  tabEigenschaften = new QWidget;
  tabEPG = new QWidget;
  tabBlock->addTab(tabEigenschaften, text(1093));
  tabBlock->addTab(tabEPG, text(97));

  edtBlock = new QLineEdit(tabEigenschaften);
  edtBlock->setObjectName("edtBlock");
  lblFarbe = new QLabel(tabEigenschaften);
  lblFarbe->setObjectName("lblFarbe");
  lblFarbe->setAutoFillBackground(true);
  btnFarbe = new QPushButton(text(65), tabEigenschaften);
  btnFarbe->setObjectName("btnFarbe");
  cmbAudio = new QComboBox(tabEigenschaften);
  cmbAudio->setObjectName("cmbAudio");
  Label9 = new QLabel(text(1095), tabEigenschaften);
  chkWiederholen = new QCheckBox(text(1051), tabEigenschaften);
  chkWiederholen->setObjectName("chkWiederholen");
  Label10 = new QLabel(text(1094), tabEigenschaften);
  optStartSofort = new QRadioButton(text(2369), tabEigenschaften);
  optStartClipende = new QRadioButton(text(2370), tabEigenschaften);
  optStartBlockende = new QRadioButton(text(2371), tabEigenschaften);
  // The three start buttons exclude one another because they share a parent; another radio button
  // on this page would join the same group.
  optStartSofort->setChecked(true);
  auto* farbZeile = new QHBoxLayout;
  farbZeile->addWidget(lblFarbe, 1);
  farbZeile->addWidget(btnFarbe);
  auto* eig = new QFormLayout(tabEigenschaften);
  eig->addRow(text(1052), edtBlock);
  eig->addRow(farbZeile);
  eig->addRow(cmbAudio);
  eig->addRow(Label9);
  eig->addRow(chkWiederholen);
  eig->addRow(Label10);
  eig->addRow(optStartSofort);
  eig->addRow(optStartClipende);
  eig->addRow(optStartBlockende);

  edtTitel = new QLineEdit(tabEPG);
  edtTitel->setObjectName("edtTitel");
  edtTitel->setMaxLength(EPGTitelLaenge);
  edtUntertitel = new QLineEdit(tabEPG);
  edtUntertitel->setObjectName("edtUntertitel");
  edtUntertitel->setMaxLength(EPGUntertitelLaenge);
  edtBeschreibung = new QPlainTextEdit(tabEPG);
  edtBeschreibung->setObjectName("edtBeschreibung");
  edtBeschreibung->setFont(QFont("Arial"));
  // The description keeps to its length while it is typed or pasted.
  connect(edtBeschreibung, &QPlainTextEdit::textChanged, this, [this] {
    const QString t = edtBeschreibung->toPlainText();
    if (t.size() > EPGBeschreibungLaenge) {
      // setPlainText raises textChanged again; that nested call finds the text at its limit and
      // does nothing, so the recursion ends after one step.
      edtBeschreibung->setPlainText(t.left(EPGBeschreibungLaenge));
      edtBeschreibung->moveCursor(QTextCursor::End);
    }
  });
  auto* epg = new QVBoxLayout(tabEPG);
  epg->addWidget(edtTitel);
  epg->addWidget(edtUntertitel);
  epg->addWidget(edtBeschreibung, 1);

  btnPrev = new QPushButton(text(2252), this);
  btnPrev->setObjectName("btnPrev");
  btnNext = new QPushButton(text(2253), this);
  btnNext->setObjectName("btnNext");
  btnOK = new QPushButton(text(1739), this);
  btnOK->setObjectName("btnOK");
  auto* knoepfe = new QHBoxLayout;
  knoepfe->addWidget(btnPrev);
  knoepfe->addWidget(btnNext);
  knoepfe->addStretch(1);
  knoepfe->addWidget(btnOK);
  auto* spalte = new QVBoxLayout(this);
  spalte->addWidget(panelAusSendeplan);
  spalte->addWidget(tabBlock, 1);
  spalte->addLayout(knoepfe);

  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnNext, &QPushButton::clicked, this, [this] { btnNextClick(); });
  connect(btnPrev, &QPushButton::clicked, this, [this] { btnPrevClick(); });
  connect(btnFarbe, &QPushButton::clicked, this, [this] { btnFarbeClick(); });
}

void TBlock::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  BlockEigenschaften& p = Parameter;
  // isHidden asks for the panel's own switch. isVisible would also depend on whether the dialog
  // itself is on screen.
  p.PanelSichtbar = !panelAusSendeplan->isHidden();
  // Block 0 stands for no block: the widgets stay as they were built.
  if (p.iBlockID == 0) return;
  if (const QScreen* sc = screen()) {
    const QRect bild = sc->availableGeometry();
    // Centred across over the parent's window, but down the screen's usable area: with a top of 0,
    // a height of 1040 and a dialog 500 high, it starts at 270.
    const int mitteX = parentWidget() ? parentWidget()->window()->geometry().center().x() : bild.center().x();
    move(mitteX - width() / 2, bild.top() + (bild.height() - height()) / 2);
  }
  // Has to run before the lines below: it sets the repeat tick from the block, which a lock then
  // takes away again.
  BlockAnzeigen();
  tabEPG->setEnabled(exchange::Rufen(Hauptfenster().CreateEPG, "HauptfensterDienste.CreateEPG", false));
  chkWiederholen->setEnabled(!p.bWiederholenGesperrt);
  if (p.bWiederholenGesperrt) chkWiederholen->setChecked(false);
  tabEigenschaften->setEnabled(!p.bAusEinstellungen);
  if (p.bAusEinstellungen) {
    // BlockAnzeigen leaves the step buttons alone in this mode, so they stay disabled.
    btnPrev->setEnabled(false);
    btnNext->setEnabled(false);
  }
}

void TBlock::closeEvent(QCloseEvent* e) {
  Parameter.bAusEinstellungen = false;
  QDialog::closeEvent(e);
}

void TBlock::farbeZeigen(std::int32_t farbe) {
  farbe_ = farbe;
  QPalette pal = lblFarbe->palette();
  QFont f = lblFarbe->font();
  // A negative value means no colour of its own: the label takes the dialog's background. farbe_
  // keeps the negative value, so storing does not turn the background into a real block colour.
  if (farbe < 0) {
    pal.setColor(QPalette::Window, palette().color(QPalette::Window));
    pal.setColor(QPalette::WindowText, Qt::black);
    f.setBold(false);
  } else {
    pal.setColor(QPalette::Window, Farbe(farbe));
    pal.setColor(QPalette::WindowText,
                 Farbe(static_cast<std::int32_t>(common::SchriftFarbeFuerHintergrund(static_cast<std::uint32_t>(farbe)))));
    f.setBold(true);
  }
  lblFarbe->setPalette(pal);
  lblFarbe->setFont(f);
}

void TBlock::BlockAnzeigen() {
  BlockEigenschaften& p = Parameter;
  p.PanelSichtbar = !panelAusSendeplan->isHidden();
  // The copy is the base for Uebernehmen; it must match what the widgets show.
  angezeigt_ = p.Anzeigen();
  const BlockAngaben& a = angezeigt_;
  edtBlock->setText(q(a.Name));
  setWindowTitle(q(a.Name));
  edtTitel->setText(q(a.Titel));
  edtUntertitel->setText(q(a.Untertitel));
  edtBeschreibung->setPlainText(q(a.Beschreibung));
  farbeZeigen(a.Farbe);
  lblFarbe->setText(q(a.Name));
  edtBlock->setEnabled(!a.NameGesperrt);
  optStartSofort->setChecked(a.StartTyp == 0);
  optStartClipende->setChecked(a.StartTyp == 1);
  optStartBlockende->setChecked(a.StartTyp == 2);
  chkWiederholen->setChecked(a.Wiederholen);
  if (a.MitPlatzierung || p.PanelSichtbar) {
    // 25 frames make a second, so 90000 frames are one hour.
    edtZeit->setText(q(common::FramesInZeit(p.iZeit, 25)));
    // Day 1 uses text 934 and day 7 text 940; a day outside 1 to 7 leaves the field empty.
    edtTag->setText(p.iTag >= 1 && p.iTag <= 7 ? text(933 + p.iTag) : QString());
  }
  cmbAudio->clear();
  for (const auto& [name, code] : AudioListe) cmbAudio->addItem(name, code);
  // findData gives -1 for a code that is not in the list; the box then shows its first entry.
  cmbAudio->setCurrentIndex(std::max(0, cmbAudio->findData(a.Audiokanal)));
  for (QWidget* w : std::initializer_list<QWidget*>{chkWiederholen, optStartSofort, optStartClipende,
                                                    optStartBlockende, Label9, Label10})
    w->setVisible(a.MitPlatzierung);
  // Stepping depends on the block shown, so the buttons are set anew after each step.
  if (!p.bAusEinstellungen) {
    const auto f = p.BlaetternFreigeben(katalog_);
    btnPrev->setEnabled(f.Zurueck);
    btnNext->setEnabled(f.Vor);
  }
}

bool TBlock::Uebernehmen() {
  // Starting from the shown copy carries along the fields that have no widget here, such as
  // MitPlatzierung.
  BlockAngaben e = angezeigt_;
  e.Name = s(edtBlock->text());
  e.Titel = s(edtTitel->text());
  e.Untertitel = s(edtUntertitel->text());
  e.Beschreibung = s(edtBeschreibung->toPlainText());
  e.Farbe = farbe_;
  // Without an audio list the shown code stays as it is.
  if (cmbAudio->count() > 0) e.Audiokanal = cmbAudio->currentIndex() > 0 ? cmbAudio->currentData().toInt() : 0;
  // The lock is applied in showEvent only, while each step ticks the box from the next block.
  // Asking isEnabled keeps a locked block from being stored as repeating.
  e.Wiederholen = chkWiederholen->isEnabled() && chkWiederholen->isChecked();
  // The reverse of BlockAnzeigen: 2 block end, 1 clip end, 0 at once.
  e.StartTyp = optStartBlockende->isChecked() ? 2 : optStartClipende->isChecked() ? 1 : 0;
  const bool ok = Parameter.Uebernehmen(e, katalog_);
  // Runs whatever Uebernehmen answered, so listeners must cope with a call after which nothing
  // differs.
  if (Gespeichert) Gespeichert();
  return ok;
}

void TBlock::btnOKClick() {
  Uebernehmen();
  accept();
}

// Stores under the current block first; after the step Parameter points to another one, and the
// widgets' values would go to the wrong block.
void TBlock::blaettern(bool vor) {
  Uebernehmen();
  // Opened from the plan the day grids are the ring; from the catalogue
  // its block headings. Without a week plan the same block shows again.
  const HauptfensterDienste& h = Hauptfenster();
  if (exchange::Rufen(h.SendeplanVerfuegbar, "HauptfensterDienste.SendeplanVerfuegbar", false)) {
    if (!panelAusSendeplan->isHidden()) {
      if (TagesRaster* raster =
              exchange::Rufen(h.Tagesraster, "HauptfensterDienste.Tagesraster", static_cast<TagesRaster*>(nullptr)))
        Parameter.PlanBlaettern(*raster, common::WochentagHeute(), vor);
    } else if (katalog_) {
      Parameter.KatalogBlaettern(*katalog_, vor);
    }
  }
  BlockAnzeigen();
}

void TBlock::btnNextClick() { blaettern(true); }
void TBlock::btnPrevClick() { blaettern(false); }

void TBlock::btnFarbeClick() {
  const QColor alt = farbe_ < 0 ? lblFarbe->palette().color(QPalette::Window) : Farbe(farbe_);
  // A cancelled choice leaves label and farbe_ alone. A new colour is shown at once but reaches
  // the block with the next Uebernehmen.
  if (const auto neu = FarbeWaehlen(alt)) farbeZeigen(Bgr(*neu));
}

}  // namespace kavro::planner::catalogue::ui

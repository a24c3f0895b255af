/*
 * Builds the settings dialog on a working copy, werte_, loaded from the configuration and the
 * section. The constructor creates the controls and then fills them from that copy. Scroll bars,
 * colours, the black option and the FLOF order change werte_ at once, while the remaining fields
 * are read back only on OK. OK then checks the values, asks for confirmation and accepts; the
 * dialog itself writes nothing back to its sources. During filling, fuellen_ keeps the scroll bars
 * from reporting their own update as user input.
 */
#include "teletext/editor/ui/KonfigDialog.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>

#include "teletext/editor/SeitenText.h"
#include "teletext/TafelAnzeige.h"
#include "teletext/editor/SeitenEigenschaften.h"
#include "teletext/editor/ui/BlockMenus.h"

namespace kavro::teletext::editor {

namespace {

// A bare widget with a fixed size; its colour is painted by the dialog's eventFilter, which must
// be installed on it.
QWidget* Probe(QWidget* eltern, const char* name) {
  auto* w = new QWidget(eltern);
  w->setObjectName(name);
  w->setFixedSize(40, 24);
  return w;
}

QScrollBar* Balken(QWidget* eltern, const char* name, int max) {
  auto* b = new QScrollBar(Qt::Horizontal, eltern);
  b->setObjectName(name);
  b->setRange(0, max);
  b->setPageStep(1);
  return b;
}

}  // namespace

TAltIDlg::TAltIDlg(const EditorKonfig& konfig, const KavroPageSektion& sektion, bool flofAn, QWidget* parent)
    : QDialog(parent), werte_(KonfigWerte::Laden(konfig, sektion)), flofAn_(flofAn) {
  setObjectName("AltIDlg");
  setWindowTitle(UiText(textnr::KonfigTitel));
  Fehler = [this](const QString& t) { QMessageBox::critical(this, windowTitle(), t); };
  Frage = [this](const QString& t) {
    return QMessageBox::question(this, windowTitle(), t, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
  };
  auto* haupt = new QVBoxLayout(this);
  tabs_ = new QTabWidget(this);
  haupt->addWidget(tabs_);

  // Pages
  auto* tafeln = new QWidget(tabs_);
  auto* f1 = new QFormLayout(tafeln);
  rand_ = new QSpinBox(tafeln);
  rand_->setObjectName("LeftMargin");
  rand_->setRange(0, 16);
  f1->addRow("Rand:", rand_);
  sprache_ = new QComboBox(tafeln);
  sprache_->setObjectName("Language");
  // Each entry carries its language value as data, so FelderFuellen and FelderLesen work by value
  // and do not depend on the order of the list.
  for (const SprachEintrag& e : SprachListe(ztSettings().Zeichensatz))
    sprache_->addItem(QString::fromStdString(e.Text), e.Sprache);
  f1->addRow("Sprache:", sprache_);
  auto* farben = new QHBoxLayout;
  vorder_ = Probe(tafeln, "VColorGrd");
  hinter_ = Probe(tafeln, "HColorGrd");
  streifen_ = new QWidget(tafeln);
  streifen_->setObjectName("VHColorGrd");
  streifen_->setFixedSize(160, 32);
  for (QWidget* w : {vorder_, hinter_, streifen_}) w->installEventFilter(this);
  farben->addWidget(vorder_);
  farben->addWidget(hinter_);
  farben->addWidget(streifen_);
  f1->addRow(farben);
  paar_ = new QLabel(tafeln);
  paar_->setObjectName("ColorLabel");
  f1->addRow(paar_);
  schwarz_ = new QCheckBox(tafeln);
  schwarz_->setObjectName("UseBlackBtn");
  schwarz_->setText("Schwarz als Vordergrund");
  // Also runs when FelderFuellen sets the box, and then just writes back the value werte_ already
  // has.
  connect(schwarz_, &QCheckBox::toggled, this, [this](bool an) {
    werte_.SchwarzErlaubt = an;
    streifen_->update();
  });
  f1->addRow(schwarz_);
  tabs_->addTab(tafeln, UiText(textnr::KonfigTafeln));

  // FLOF
  auto* flof = new QWidget(tabs_);
  auto* f2 = new QVBoxLayout(flof);
  flofTlg_ = new QComboBox(flof);
  flofTlg_->setObjectName("FlofTlg");
  // Starts at 1, so name 0 is never offered and the box index is one lower than the name's:
  // FlofIndex 2 shows kFlofLayoutNamen[3].
  for (std::size_t i = 1; i < kFlofLayoutNamen.size(); ++i) flofTlg_->addItem(kFlofLayoutNamen[i]);
  f2->addWidget(flofTlg_);
  flofPM_ = new QRadioButton(" +   -   >>  <<", flof);
  flofPM_->setObjectName("FlofPMBtn");
  flofMP_ = new QRadioButton(" -   +   <<  >>", flof);
  flofMP_->setObjectName("FlofMPBtn");
  for (QRadioButton* b : {flofPM_, flofMP_}) {
    // The order changes only with Ctrl+R: a click keeps the stored one.
    connect(b, &QRadioButton::clicked, this, [this] {
      // By the time clicked arrives Qt has already moved the mark, so both buttons are set again
      // from werte_. setChecked does not emit clicked, so this cannot call itself.
      flofPM_->setChecked(werte_.FlofFolge == 0);
      flofMP_->setChecked(werte_.FlofFolge == 1);
    });
    f2->addWidget(b);
  }
  tabs_->addTab(flof, "&FLOF");
  // Without FLOF the tab cannot be opened.
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int i) {
    // The tab is known by its position, so inserting a page before FLOF would lock the wrong one;
    // keyPressEvent relies on the same index.
    if (i == 1 && !flofAn_) {
      QApplication::beep();
      // This calls the handler again with the earlier tab, which passes the check and is simply
      // noted again. The refused index never reaches letzterTab_.
      tabs_->setCurrentIndex(letzterTab_);
      return;
    }
    letzterTab_ = i;
  });

  // Editor I
  auto* ed1 = new QWidget(tabs_);
  auto* f3 = new QFormLayout(ed1);
  start_ = Balken(ed1, "StartBar", 30);
  repeat_ = Balken(ed1, "RepBar", 20);
  movie_ = Balken(ed1, "MovieBar", 10);
  f3->addRow("Start:", start_);
  f3->addRow("Repeat:", repeat_);
  f3->addRow("Movie:", movie_);
  for (QScrollBar* b : {start_, repeat_, movie_}) {
    connect(b, &QScrollBar::valueChanged, this, [this] {
      // Without this guard the first setValue in BalkenZeigen would report a half-filled set.
      // Loading 5, 3, 2 over bars at 0, 0, 0 would send 5, 0, 0 and overwrite the values still to
      // be shown.
      if (fuellen_) return;
      werte_.BalkenBewegt(start_->value(), repeat_->value(), movie_->value());
      reset_->setEnabled(werte_.ResetAktiv);
    });
  }
  reset_ = new QPushButton(UiText(1446), ed1);
  reset_->setObjectName("OldBtn");
  connect(reset_, &QPushButton::clicked, this, [this] {
    // Only werte_ is changed here; the bars and the state of the reset button follow through
    // BalkenZeigen, as with the standard button.
    werte_.Zuruecksetzen();
    BalkenZeigen();
  });
  auto* standard = new QPushButton("Setze  Standard", ed1);
  standard->setObjectName("DefaultBtn");
  connect(standard, &QPushButton::clicked, this, [this] {
    werte_.Standard();
    BalkenZeigen();
  });
  auto* knoepfe = new QHBoxLayout;
  knoepfe->addWidget(reset_);
  knoepfe->addWidget(standard);
  f3->addRow(knoepfe);
  tabs_->addTab(ed1, "&Editor - I");

  // Editor II
  auto* ed2 = new QWidget(tabs_);
  auto* f4 = new QFormLayout(ed2);
  undo_ = new QSpinBox(ed2);
  undo_->setObjectName("UndoSpin");
  undo_->setRange(1, kUndoMax);
  f4->addRow("Undo:", undo_);
  openNo_ = new QRadioButton("-", ed2);
  openNo_->setObjectName("AutoOpenNo");
  openLast_ = new QRadioButton("Letzte Datei", ed2);
  openLast_->setObjectName("AutoOpenLast");
  open1st_ = new QRadioButton("1. Datei der Anlage", ed2);
  open1st_->setObjectName("AutoOpen1st");
  // The three buttons share one parent, which makes Qt treat them as a single choice. Moving one
  // into another container would let two be checked at once.
  for (QRadioButton* b : {openNo_, openLast_, open1st_}) f4->addRow(b);
  grafKey_ = new QCheckBox("Grafik - Tastatur", ed2);
  grafKey_->setObjectName("GrafKeyBox");
  owrGraf_ = new QCheckBox(QString::fromUtf8("\u00dcberschreiben nach Grafik"), ed2);
  owrGraf_->setObjectName("OWRGrafBox");
  f4->addRow(grafKey_);
  f4->addRow(owrGraf_);
  tabs_->addTab(ed2, "E&ditor - II");

  auto* unten = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  unten->button(QDialogButtonBox::Ok)->setObjectName("OKBtn");
  unten->button(QDialogButtonBox::Cancel)->setObjectName("CancelBtn");
  connect(unten, &QDialogButtonBox::accepted, this, &TAltIDlg::OkGeklickt);
  connect(unten, &QDialogButtonBox::rejected, this, &QDialog::reject);
  haupt->addWidget(unten);
  // Has to come last, because filling touches controls from all four tabs.
  FelderFuellen();
}

bool TAltIDlg::Execute() { return exec() == QDialog::Accepted; }

void TAltIDlg::FelderFuellen() {
  fuellen_ = true;
  rand_->setValue(werte_.Rand);
  // findData gives -1 for a language missing from the list; the first entry is then selected, and
  // OK would take that one over.
  sprache_->setCurrentIndex(std::max(0, sprache_->findData(werte_.Sprache)));
  schwarz_->setChecked(werte_.SchwarzErlaubt);
  flofTlg_->setCurrentIndex(werte_.FlofIndex);
  flofPM_->setChecked(werte_.FlofFolge == 0);
  flofMP_->setChecked(werte_.FlofFolge == 1);
  undo_->setValue(werte_.UndoSize);
  (werte_.OpenMode < 0 ? openNo_ : werte_.OpenMode > 0 ? open1st_ : openLast_)->setChecked(true);
  grafKey_->setChecked(werte_.GrafKey);
  owrGraf_->setChecked(werte_.OwrAfterGraf);
  fuellen_ = false;
  // Called after the flag is cleared, because BalkenZeigen sets and clears fuellen_ itself.
  BalkenZeigen();
  FarbenZeigen();
}

// Reads only the fields that do not write to werte_ themselves; bars, colours, the black option
// and the FLOF order are already up to date there.
void TAltIDlg::FelderLesen() {
  werte_.Rand = rand_->value();
  werte_.Sprache = sprache_->currentData().toInt();
  werte_.FlofIndex = std::max(0, flofTlg_->currentIndex());
  werte_.UndoSize = undo_->value();
  // Mirrors FelderFuellen, where only the sign counts: a loaded OpenMode of 5 checks the third
  // button and comes back as 1.
  werte_.OpenMode = openNo_->isChecked() ? -1 : open1st_->isChecked() ? 1 : 0;
  werte_.GrafKey = grafKey_->isChecked();
  werte_.OwrAfterGraf = owrGraf_->isChecked();
}

void TAltIDlg::BalkenZeigen() {
  fuellen_ = true;
  start_->setValue(werte_.Start);
  repeat_->setValue(werte_.Repeat);
  movie_->setValue(werte_.Movie);
  fuellen_ = false;
  reset_->setEnabled(werte_.ResetAktiv);
}

// The strip is not repainted here, because its picture depends on SchwarzErlaubt and not on the
// chosen pair.
void TAltIDlg::FarbenZeigen() {
  paar_->setText(QString::fromStdString(werte_.PaarText()));
  vorder_->update();
  hinter_->update();
}

void TAltIDlg::StreifenGeklickt(QPoint p) {
  bool gleich = false;
  // A choice that FarbeWaehlen turns down ends here without a change on screen. If it is taken but
  // sets `gleich`, there is a beep and the display is still refreshed.
  if (!werte_.FarbeWaehlen(StreifenKlick(p.x(), p.y(), streifen_->width(), streifen_->height()), gleich)) return;
  if (gleich) QApplication::beep();
  FarbenZeigen();
}

void TAltIDlg::OkGeklickt() {
  // Must run before the check, since Pruefen looks at werte_ and not at the controls.
  FelderLesen();
  if (auto r = werte_.Pruefen(); !r) {
    // The first tab is brought forward before the message appears, and the dialog stays open with
    // the entries kept.
    tabs_->setCurrentIndex(0);
    if (Fehler) Fehler(QString::fromStdString(r.error().text));
    return;
  }
  // Cancel returns to the open dialog. With no Frage callback set, the values are accepted without
  // asking.
  if (Frage && !Frage(UiText(textnr::KonfigSpeichern))) return;
  accept();
}

bool TAltIDlg::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::Paint && (o == vorder_ || o == hinter_)) {
    auto* w = static_cast<QWidget*>(o);
    QPainter p(w);
    p.fillRect(w->rect(), ZtFarbe(o == vorder_ ? werte_.Vordergrund : werte_.Hintergrund));
    p.setPen(Qt::gray);
    // A one-pixel pen draws drawRect one pixel beyond the given width and height, so the rectangle
    // is reduced: at 40 by 24 the frame then ends exactly on the last column and row.
    p.drawRect(w->rect().adjusted(0, 0, -1, -1));
    return true;
  }
  if (o == streifen_ && e->type() == QEvent::Paint) {
    PaintColorGrid(*streifen_, werte_.SchwarzErlaubt);
    return true;
  }
  if (o == streifen_ && e->type() == QEvent::MouseButtonPress) {
    StreifenGeklickt(static_cast<QMouseEvent*>(e)->position().toPoint());
    // Returning true ends the event here, so the strip's own handling never sees the press.
    return true;
  }
  return QDialog::eventFilter(o, e);
}

void TAltIDlg::keyPressEvent(QKeyEvent* e) {
  // Works only while the FLOF tab is in front; elsewhere the key goes on to QDialog, which also
  // keeps Escape and Enter working.
  if (tabs_->currentIndex() == 1 && e->key() == Qt::Key_R && (e->modifiers() & Qt::ControlModifier)) {
    werte_.FlofFolgeUmschalten();
    flofPM_->setChecked(werte_.FlofFolge == 0);
    flofMP_->setChecked(werte_.FlofFolge == 1);
    return;
  }
  QDialog::keyPressEvent(e);
}

}  // namespace kavro::teletext::editor

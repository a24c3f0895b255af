/*
 * Builds the dialog that places a block in the week plan, with a series part that folds out at the
 * side. Parameter and AudioListe must be filled before showing, since showEvent loads the controls
 * from them. btnOKClick gathers the controls into a ZeitmarkeWahl and hands it to
 * Parameter.Speichern. During that call the OK button gives way to btnAbbruch, whose click only
 * sets a flag in Parameter. The result of saving decides whether the dialog closes.
 */
#include "planner/catalogue/ui/TZeitmarke.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/Zeitfunktionen.h"
#include "common/texts/Sprache.h"
#include "planner/HauptfensterDienste.h"
#include "planner/catalogue/ui/TZeitEingabe.h"

namespace kavro::planner::catalogue::ui {

namespace {
QString text(int nr) { return QString::fromStdString(texts::GetTextSprache(nr)); }
}  // namespace

TZeitmarke::TZeitmarke(QWidget* parent) : QDialog(parent) {
  setObjectName("Zeitmarke");
  setWindowTitle(text(166));

  auto* links = new QWidget(this);
  cmbWochentag = new QComboBox(links);
  cmbWochentag->setObjectName("cmbWochentag");
  oZeitEingabe = new TZeitEingabe(links);
  oZeitEingabe->setObjectName("oZeitEingabe");
  chkWiederholen = new QCheckBox(text(2346), links);
  chkWiederholen->setObjectName("chkWiederholen");
  cmbAudio = new QComboBox(links);
  cmbAudio->setObjectName("cmbAudio");
  cmbStart = new QComboBox(links);
  cmbStart->setObjectName("cmbStart");
  chkZeitmarkeersetzen = new QCheckBox(text(2351), links);
  chkZeitmarkeersetzen->setObjectName("chkZeitmarkeersetzen");
  btnOK = new QPushButton(text(170), links);
  btnOK->setObjectName("btnOK");
  btnAbbruch = new QPushButton(text(1002), links);
  btnAbbruch->setObjectName("btnAbbruch");
  btnSerien = new QPushButton(text(2347), links);
  btnSerien->setObjectName("btnSerien");
  auto* l = new QFormLayout(links);
  l->addRow(new QLabel(text(167), links));
  l->addRow(text(169), cmbWochentag);
  l->addRow(oZeitEingabe);
  l->addRow(chkWiederholen);
  l->addRow(cmbAudio);
  l->addRow(cmbStart);
  l->addRow(chkZeitmarkeersetzen);
  auto* knoepfe = new QHBoxLayout;
  knoepfe->addWidget(btnOK);
  knoepfe->addWidget(btnAbbruch);
  knoepfe->addWidget(btnSerien);
  l->addRow(knoepfe);

  panSerie = new QWidget(this);
  panSerie->setObjectName("panSerie");
  oZeitAbstand = new TZeitEingabe(panSerie);
  oZeitAbstand->setObjectName("oZeitAbstand");
  optSerieAnzahl = new QRadioButton(text(2349), panSerie);
  optSerieAnzahl->setObjectName("optSerieAnzahl");
  edtSerieAnzahl = new QLineEdit(panSerie);
  edtSerieAnzahl->setObjectName("edtSerieAnzahl");
  // At most three digits; unfilled places show as underscores and are left out of text(), so an
  // entry of 10 is read as "10".
  edtSerieAnzahl->setInputMask("999;_");
  optSerieEnde = new QRadioButton(text(2350), panSerie);
  optSerieEnde->setObjectName("optSerieEnde");
  cmbSerieWochentag = new QComboBox(panSerie);
  cmbSerieWochentag->setObjectName("cmbSerieWochentag");
  oSerieEnde = new TZeitEingabe(panSerie);
  oSerieEnde->setObjectName("oSerieEnde");
  auto* r = new QFormLayout(panSerie);
  r->addRow(new QLabel(text(2343), panSerie));
  r->addRow(text(2344), oZeitAbstand);
  r->addRow(optSerieAnzahl, edtSerieAnzahl);
  r->addRow(optSerieEnde);
  r->addRow(text(2071), cmbSerieWochentag);
  r->addRow(text(2345), oSerieEnde);

  auto* zeile = new QHBoxLayout(this);
  zeile->addWidget(links);
  zeile->addWidget(panSerie);
  panSerie->hide();
  btnAbbruch->hide();

  edtSerieAnzahl->installEventFilter(this);
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnSerien, &QPushButton::clicked, this, [this] { btnSerienClick(); });
  connect(btnAbbruch, &QPushButton::clicked, this, [this] { btnAbbruchClick(); });
  // activated comes only from a choice by the operator, so setting the row in showEvent does not
  // select the end option.
  connect(cmbSerieWochentag, qOverload<int>(&QComboBox::activated), this,
          [this] { optSerieEnde->setChecked(true); });
  // clicked is not sent by setChecked, so a press into the edit selects this option through
  // eventFilter without marking the whole number.
  connect(optSerieAnzahl, &QRadioButton::clicked, this, [this] {
    edtSerieAnzahl->selectAll();
    edtSerieAnzahl->setFocus();
  });
}

bool TZeitmarke::eventFilter(QObject* o, QEvent* e) {
  // The press is not consumed: the edit still receives it and sets its caret.
  if (o == edtSerieAnzahl && e->type() == QEvent::MouseButtonPress) optSerieAnzahl->setChecked(true);
  return QDialog::eventFilter(o, e);
}

// isHidden() looks at the panel's own state; isVisible() would also be false whenever the dialog
// itself is not shown.
bool TZeitmarke::SerieSichtbar() const { return !panSerie->isHidden(); }

void TZeitmarke::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  btnOK->show();
  btnAbbruch->hide();
  // Folds a series part left open by the last showing, so the dialog opens without it.
  if (SerieSichtbar()) btnSerienClick();
  cmbWochentag->clear();
  cmbSerieWochentag->clear();
  // Seven texts in day order, so row + 1 is the day number 1 to 7 throughout this dialog.
  for (int t = 934; t <= 940; ++t) {
    cmbWochentag->addItem(text(t));
    cmbSerieWochentag->addItem(text(t));
  }
  // An exclusive group does not let its checked button be cleared. Lifting the exclusion for a
  // moment lets both options start unselected, so the operator has to pick one.
  optSerieAnzahl->setAutoExclusive(false);
  optSerieEnde->setAutoExclusive(false);
  optSerieAnzahl->setChecked(false);
  optSerieEnde->setChecked(false);
  optSerieAnzahl->setAutoExclusive(true);
  optSerieEnde->setAutoExclusive(true);
  cmbSerieWochentag->setCurrentIndex(common::WochentagHeute() - 1);
  edtSerieAnzahl->setText("10");

  const ZeitmarkeVorgabe v = Parameter.Vorgabe();
  cmbAudio->clear();
  for (const auto& [name, code] : AudioListe) cmbAudio->addItem(name, code);
  // findData gives -1 for a code not in the list; max turns that into the first row.
  cmbAudio->setCurrentIndex(std::max(0, cmbAudio->findData(v.Audiokanal)));
  cmbStart->clear();
  for (int t : {2384, 2385, 2386}) cmbStart->addItem(text(t));
  cmbStart->setCurrentIndex(v.StartTyp);
  chkWiederholen->setChecked(v.Wiederholen);
  // Must follow the default of today's weekday above, which it replaces when iBlockZeitID is set.
  // Day 3 becomes row 2.
  if (Parameter.iBlockZeitID != 0) cmbSerieWochentag->setCurrentIndex(v.Tag - 1);
  // A day outside 1 to 7 falls back to the first row.
  cmbWochentag->setCurrentIndex(Parameter.iTag >= 1 && Parameter.iTag <= 7 ? Parameter.iTag - 1 : 0);
  // Times are in frames at 25 per second: 90000 frames show as 01:00:00.
  oZeitEingabe->FramesSetzen(Parameter.iZeit);
  oZeitAbstand->FramesSetzen(0);
  oSerieEnde->FramesSetzen(0);
}

void TZeitmarke::btnSerienClick() {
  if (!SerieSichtbar()) {
    panSerie->show();
    btnSerien->setText(text(2387));
  } else {
    panSerie->hide();
    btnSerien->setText(text(2388));
  }
  // Fits the window to the layout again, so it grows with the panel and does not keep the empty
  // width once it is folded.
  adjustSize();
}

void TZeitmarke::btnAbbruchClick() { Parameter.bSerieAbbrechen = true; }

// Reads the controls, saves and closes according to the result. In the audio list, row 0 gives
// code 0 whatever code its entry carries; later rows give their own code.
void TZeitmarke::btnOKClick() {
  ZeitmarkeWahl w;
  w.Zeit = oZeitEingabe->FramesHolen();
  w.Tag = cmbWochentag->currentIndex() + 1;
  w.Wiederholen = chkWiederholen->isChecked();
  w.StartTyp = std::max(0, cmbStart->currentIndex());
  // Without an audio list the code shown at first stays.
  w.Audiokanal = cmbAudio->count() == 0 ? Parameter.Vorgabe().Audiokanal
                 : cmbAudio->currentIndex() > 0 ? cmbAudio->currentData().toInt()
                                                : 0;
  w.Ersetzen = chkZeitmarkeersetzen->isChecked();
  // The open panel alone makes it a series; the series fields below are filled in either case.
  w.Serie = SerieSichtbar();
  w.Abstand = oZeitAbstand->FramesHolen();
  w.NachAnzahl = optSerieAnzahl->isChecked();
  w.NachEnde = optSerieEnde->isChecked();
  w.Anzahl = edtSerieAnzahl->text().toStdString();
  w.EndeTag = cmbSerieWochentag->currentIndex() + 1;
  w.EndeZeit = oSerieEnde->FramesHolen();
  // The week plan chosen in the main window now.
  Parameter.iSenderID = Hauptfenster().WochenplanWahl ? Hauptfenster().WochenplanWahl().Gewaehlt() : 0;

  // Override cursors are stacked, so this needs exactly one restoreOverrideCursor after saving.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  btnAbbruch->show();
  // With OK hidden, events processed during the save cannot click it and start a second save
  // inside the first.
  btnOK->hide();
  // Calling this during the save is what lets a click on btnAbbruch through while this method is
  // still running.
  Parameter.NachrichtenVerarbeiten = [] { QApplication::processEvents(); };
  const ZeitmarkeErgebnis ergebnis = Parameter.Speichern(w);
  QApplication::restoreOverrideCursor();
  btnOK->show();
  btnAbbruch->hide();
  // Any result other than Ok or Abbruch leaves the dialog open with the entries as they are.
  if (ergebnis == ZeitmarkeErgebnis::Ok) accept();
  if (ergebnis == ZeitmarkeErgebnis::Abbruch) done(ErgebnisAbbruch);
}

}  // namespace kavro::planner::catalogue::ui

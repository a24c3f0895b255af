/*
 * Shows one item at a time in a dialog and writes its name and display time back. The ids given to
 * Oeffnen go into logik_, which answers with the record anzeige_; EigenschaftenAnzeigen copies
 * that record into the widgets and bildZeigen draws its picture. OK, the step buttons and the page
 * keys go through DateiSpeichern first, so an unreadable time keeps the dialog on its item. A step
 * then moves logik_ and fills the widgets again. While that filling runs, fuellen_ keeps the page
 * keys from starting another step.
 */
#include "exchange/ui/TDatei.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/Zeitfunktionen.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "common/texts/ui/TextTag.h"

namespace kavro::exchange::ui {

namespace {

constexpr int kTextCaption = 636;
constexpr int kTextKeinBild = 639;
constexpr int kTextVorschau = 942;
constexpr int kTextLogDatei = 1863;
constexpr int kTextOK = 557;
constexpr int kRandRechts = 25;  // name and logo fields end this far from the right edge
constexpr int kOkRand = 20;      // btnOK's distance from the right edge

QString text(int nr) { return QString::fromStdString(texts::GetTextSprache(nr)); }
QString q(const std::string& s) { return QString::fromStdString(s); }

QLabel* beschriftung(const QString& t, QWidget* eltern) {
  auto* l = new QLabel(t, eltern);
  l->setFrameShape(QFrame::Panel);
  l->setFrameShadow(QFrame::Sunken);
  return l;
}

}  // namespace

TDatei::TDatei(QWidget* parent) : QDialog(parent) {
  setObjectName("fDatei");
  setWindowTitle(text(kTextCaption));
  texts::ui::textTagSetzen(this, kTextCaption);

  // The widgets get a Qt parent, which deletes them; the public pointers in the class own nothing.
  panOben = new QWidget(this);
  auto* felder = new QGridLayout(panOben);
  felder->setContentsMargins(8, 8, kRandRechts, 4);
  edtName = new QLineEdit(panOben);
  edtName->setObjectName("edtName");
  FramesEingabeDatei = new QLineEdit(panOben);
  FramesEingabeDatei->setObjectName("FramesEingabeDatei");
  FramesEingabeDatei->setInputMask("99:99:99:99");
  btnZeitMinus = new QToolButton(panOben);
  btnZeitMinus->setObjectName("btnZeitMinus");
  btnZeitMinus->setText("-");
  btnZeitPlus = new QToolButton(panOben);
  btnZeitPlus->setObjectName("btnZeitPlus");
  btnZeitPlus->setText("+");
  auto* zeit = new QHBoxLayout;
  zeit->addWidget(FramesEingabeDatei, 1);
  zeit->addWidget(btnZeitMinus);
  zeit->addWidget(btnZeitPlus);
  lblFormat = beschriftung({}, panOben);
  lblFormat->setObjectName("lblFormat");
  lblFramerate = beschriftung({}, panOben);
  lblFramerate->setObjectName("lblFramerate");
  lblLogo = new QLabel(text(1963), panOben);
  lblLogo->setObjectName("lblLogo");
  edtLogo = new QLineEdit(panOben);
  edtLogo->setObjectName("edtLogo");
  edtLogo->setReadOnly(true);
  felder->addWidget(new QLabel(text(1356), panOben), 0, 0);
  felder->addWidget(edtName, 0, 1);
  felder->addWidget(new QLabel(text(907), panOben), 1, 0);
  felder->addLayout(zeit, 1, 1);
  felder->addWidget(new QLabel(text(2004), panOben), 2, 0);
  felder->addWidget(lblFormat, 2, 1);
  felder->addWidget(new QLabel("fps", panOben), 3, 0);
  felder->addWidget(lblFramerate, 3, 1);
  felder->addWidget(lblLogo, 4, 0);
  felder->addWidget(edtLogo, 4, 1);
  felder->setColumnStretch(1, 1);

  tabSeiten = new QTabWidget(this);
  tabSeiten->setObjectName("tabSeiten");
  tabVorschau = new QWidget(tabSeiten);
  auto* vorschau = new QStackedLayout(tabVorschau);
  // Both pages are shown on top of each other, so bildZeigen switches Label1 on or off and does
  // not change the current page.
  vorschau->setStackingMode(QStackedLayout::StackAll);
  imgBild = new QLabel(tabVorschau);
  imgBild->setObjectName("imgBild");
  imgBild->setAlignment(Qt::AlignCenter);
  Label1 = new QLabel(text(kTextKeinBild), tabVorschau);
  Label1->setObjectName("Label1");
  Label1->setAlignment(Qt::AlignCenter);
  texts::ui::textTagSetzen(Label1, kTextKeinBild);
  vorschau->addWidget(imgBild);
  vorschau->addWidget(Label1);
  memLog = new QPlainTextEdit(tabSeiten);
  memLog->setObjectName("memLog");
  memLog->setReadOnly(true);
  tabSeiten->addTab(tabVorschau, text(kTextVorschau));
  tabSeiten->addTab(memLog, text(kTextLogDatei));

  panUnten = new QWidget(this);
  auto* knoepfe = new QHBoxLayout(panUnten);
  knoepfe->setContentsMargins(8, 4, kOkRand, 8);
  btnPrev = new QPushButton("<<", panUnten);
  btnPrev->setObjectName("btnPrev");
  btnNext = new QPushButton(">>", panUnten);
  btnNext->setObjectName("btnNext");
  btnOK = new QPushButton(text(kTextOK), panUnten);
  btnOK->setObjectName("btnOK");
  // Enter in one of the entry fields presses this button, and so saves and closes.
  btnOK->setDefault(true);
  knoepfe->addWidget(btnPrev);
  knoepfe->addWidget(btnNext);
  knoepfe->addStretch(1);
  knoepfe->addWidget(btnOK);

  auto* haupt = new QVBoxLayout(this);
  haupt->setContentsMargins(0, 0, 0, 0);
  haupt->addWidget(panOben);
  haupt->addWidget(tabSeiten, 1);
  haupt->addWidget(panUnten);
  resize(354, 480);

  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnNext, &QPushButton::clicked, this, [this] { btnNextClick(+1); });
  connect(btnPrev, &QPushButton::clicked, this, [this] { btnNextClick(-1); });
  // Both buttons step by 25 frames, the same 25 that goes to FramesInZeit as its second argument
  // when the time is written out.
  connect(btnZeitPlus, &QToolButton::clicked, this, [this] { zeitSchritt(25); });
  connect(btnZeitMinus, &QToolButton::clicked, this, [this] { zeitSchritt(-25); });
  // Page keys arrive at the line edit with the focus, not at the dialog, so both editors are
  // watched.
  edtName->installEventFilter(this);
  FramesEingabeDatei->installEventFilter(this);
  // FormCreate: the preview tab first.
  tabSeiten->setCurrentIndex(0);
}

// The ids must be in logik_ before the filling, which works from them. The dialog is not shown
// here; that is left to the caller.
void TDatei::Oeffnen(std::int32_t datenID, bool ausBlockGrid, std::int32_t datenBlockID) {
  logik_.DatenID = datenID;
  logik_.AusBlockGrid = ausBlockGrid;
  logik_.DatenBlockID = datenBlockID;
  EigenschaftenAnzeigen();
}

void TDatei::EigenschaftenAnzeigen() {
  fuellen_ = true;
  anzeige_ = logik_.EigenschaftenAnzeigen();
  // With nothing to show, the flag is cleared before close(); left set, it would block the page
  // keys when the dialog is used again.
  if (anzeige_.Schliessen) {
    fuellen_ = false;
    close();
    return;
  }
  edtName->setText(q(anzeige_.Name));
  edtName->setReadOnly(anzeige_.NameNurLesen);
  FramesEingabeDatei->setText(q(common::FramesInZeit(anzeige_.Frames, 25)));
  FramesEingabeDatei->setReadOnly(anzeige_.ZeitNurLesen);
  btnZeitPlus->setEnabled(!anzeige_.ZeitNurLesen);
  btnZeitMinus->setEnabled(!anzeige_.ZeitNurLesen);
  lblFormat->setText(q(anzeige_.FormatText));
  lblFramerate->setText(q(anzeige_.FramerateText));
  lblLogo->setVisible(anzeige_.LogoSichtbar);
  edtLogo->setVisible(anzeige_.LogoSichtbar);
  edtLogo->setText(q(anzeige_.LogoText));
  memLog->setPlainText(q(anzeige_.Log));
  btnNext->setEnabled(anzeige_.VorMoeglich);
  btnPrev->setEnabled(anzeige_.ZurueckMoeglich);
  bildZeigen();
  // The focus goes back to the name after a step too, so PageDown can be pressed repeatedly:
  // eventFilter wants the focus in one of the two editors.
  edtName->selectAll();
  edtName->setFocus();
  fuellen_ = false;
}

// A record without a picture and bytes that cannot be decoded end the same way: bild stays null,
// the old pixmap is cleared and Label1 appears.
void TDatei::bildZeigen() {
  QImage bild;
  if (anzeige_.Bild) bild.loadFromData(QByteArray::fromStdString(*anzeige_.Bild));
  Label1->setVisible(bild.isNull());
  if (bild.isNull()) {
    imgBild->clear();
    return;
  }
  imgBild->setPixmap(QPixmap::fromImage(bild));
  // The panels give their size hints because their real heights are not settled until the layout
  // has run, for instance before the first show.
  const VorschauLayout l =
      VorschauAnordnen(bild.width(), bild.height(), width(), height(), panOben->sizeHint().height() +
                                                                            panUnten->sizeHint().height(),
                       tabSeiten->tabBar()->height(), tabVorschau->width(), tabVorschau->height());
  if (l.DialogBreite != width() || l.ClientHoehe != height()) resize(l.DialogBreite, l.ClientHoehe);
}

// The time is converted before anything is stored, so a bad time leaves the name unsaved as well
// and puts the focus into the time field.
bool TDatei::DateiSpeichern() {
  const auto frames = common::ZeitInFrames(FramesEingabeDatei->text().replace(' ', '0').toStdString());
  if (!frames) {
    texts::MsgBox(frames.error().text);
    FramesEingabeDatei->setFocus();
    return false;
  }
  logik_.DateiSpeichern(edtName->text().toStdString(), frames.value());
  return true;
}

void TDatei::btnOKClick() {
  if (!DateiSpeichern()) return;
  accept();
}

// Saving comes first, so the current item is stored even when Schritt finds no row in that
// direction and the dialog stays where it is. The page keys come here without asking whether
// btnNext or btnPrev is enabled.
void TDatei::btnNextClick(int richtung) {
  if (!DateiSpeichern()) return;
  if (!logik_.Schritt(richtung)) return;
  EigenschaftenAnzeigen();
  raise();
  activateWindow();
}

// Changes the field and stores nothing; DateiSpeichern does that later. The result stops at zero:
// from 10 frames, a step of -25 gives max(0, -15) = 0. An unreadable entry is left as it stands,
// without a box.
void TDatei::zeitSchritt(int frames) {
  const auto jetzt = common::ZeitInFrames(FramesEingabeDatei->text().replace(' ', '0').toStdString());
  if (!jetzt) return;
  FramesEingabeDatei->setText(q(common::FramesInZeit(std::max(0, jetzt.value() + frames), 25)));
}

bool TDatei::eventFilter(QObject* objekt, QEvent* e) {
  // PageDown steps on, PageUp back, only while the name or the time entry
  // has the focus and the dialog is not being filled.
  if (e->type() == QEvent::KeyRelease && (objekt == edtName || objekt == FramesEingabeDatei) && !fuellen_ &&
      static_cast<QWidget*>(objekt)->hasFocus()) {
    const int taste = static_cast<QKeyEvent*>(e)->key();
    if (taste == Qt::Key_PageDown || taste == Qt::Key_PageUp) {
      btnNextClick(taste == Qt::Key_PageDown ? +1 : -1);
      // The key ends here; otherwise the line edit would get it as well.
      return true;
    }
  }
  return QDialog::eventFilter(objekt, e);
}

}  // namespace kavro::exchange::ui

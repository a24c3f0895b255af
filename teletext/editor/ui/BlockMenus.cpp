/*
 * Offers two modal dialogs that turn clicks and keys into one BlockWahl for the caller of Execute.
 * The short menu ends at the first valid choice: buttons, colour table and keys lead to Waehlen,
 * which stores the result and accepts. The long menu collects its settings in auswahl_ while it is
 * open, and LangErgebnis makes the result from them once the dialog is accepted. Both draw their
 * colour area on a plain widget through an event filter, and that filter also takes the clicks, so
 * drawing and hit test must divide the area alike.
 */
#include "teletext/editor/ui/BlockMenus.h"

#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include "common/texts/Language.h"
#include "teletext/TafelAnzeige.h"
#include "teletext/ZtDef.h"
#include "teletext/editor/AbfrageModus.h"
#include "teletext/editor/KonfigWerte.h"

namespace kavro::teletext::editor {

namespace {

QString Text(int nr) { return QString::fromStdString(texts::GetLangText(nr)); }

constexpr const char* kGleicheFarben = " Farbzuordnug f\u00fcr Vorder-/Hintergrund sind gleich !!";

}  // namespace

// Eight equal columns, with the foreground choice above the middle line and the background choice
// below. The widget is painted directly, so this must run during its paint event.
void PaintColorGrid(QWidget& box, bool schwarzErlaubt) {
  QPainter p(&box);
  const int w = box.width() / 8;
  for (int i = 0; i < 8; ++i) {
    p.fillRect(QRect(i * w, 0, w, box.height()), ZtFarbe(FarbReihenfolge[static_cast<std::size_t>(i)]));
    p.setPen(Qt::gray);
    p.drawLine(i * w + w - 1, 0, i * w + w - 1, box.height());
  }
  // Drawn after the columns, as it covers the upper half of the first one; the lower half stays,
  // since black remains allowed as background.
  if (!schwarzErlaubt) p.fillRect(QRect(0, 0, w, box.height() / 2), box.palette().button());
  p.setPen(Qt::gray);
  p.drawLine(0, box.height() / 2, box.width(), box.height() / 2);
}

// --- Short menu -------------------------------------------------------------

TBlockMenuForm::TBlockMenuForm(bool schwarzErlaubt, bool mosaikAktiv, bool untertitelAktiv, int uiSprache,
                               QWidget* parent)
    : QDialog(parent), schwarz_(schwarzErlaubt), mosaik_(mosaikAktiv), untertitel_(untertitelAktiv), sprache_(uiSprache) {
  setWindowTitle("Block");
  auto* haupt = new QHBoxLayout(this);
  tabelle_ = new QWidget(this);
  tabelle_->setObjectName("ColImg");
  // With seven or eight columns a cell is 24 wide either way (168 / 7, 192 / 8) and 160 / 8 = 20
  // high.
  tabelle_->setFixedSize(schwarz_ ? 192 : 168, 160);
  tabelle_->installEventFilter(this);
  haupt->addWidget(tabelle_);
  auto* knoepfe = new QGridLayout;
  struct Knopf {
    const char* name;
    const char* text;
    KurzWahl wahl;
    int zeile, spalte;
    bool aktiv;
  };
  const std::vector<Knopf> liste{
      {"NormalBtn", "Normal", KurzWahl::Normal, 0, 0, true},
      {"noDPHBtn", "Einfach", KurzWahl::DoppelAus, 1, 0, true},
      {"DPHBtn", "Doppelt", KurzWahl::DoppelAn, 1, 1, true},
      {"NoBlinkBtn", "Steady", KurzWahl::BlinkAus, 2, 0, true},
      {"BlinkBtn", "Blinken", KurzWahl::BlinkAn, 2, 1, true},
      {"NoQuizzBtn", "Reveal", KurzWahl::VerdecktAus, 3, 0, true},
      {"QuizzBtn", "Verdeckt", KurzWahl::VerdecktAn, 3, 1, true},
      {"NoRastBtn", "Contig.", KurzWahl::GetrenntAus, 4, 0, mosaik_},
      {"RastBtn", "Getrennt", KurzWahl::GetrenntAn, 4, 1, mosaik_},
      {"NoUTBtn", "No Box", KurzWahl::BoxAus, 5, 0, untertitel_},
      {"UTBtn", "Box", KurzWahl::BoxAn, 5, 1, untertitel_},
  };
  for (const Knopf& k : liste) {
    auto* b = new QPushButton(k.text, this);
    b->setObjectName(k.name);
    b->setEnabled(k.aktiv);
    // w is a copy: k refers to the local list, which is gone when a button is clicked.
    connect(b, &QPushButton::clicked, this, [this, w = k.wahl] { Waehlen(KurzErgebnis(w)); });
    knoepfe->addWidget(b, k.zeile, k.spalte);
  }
  auto* kopie = new QPushButton("Copy", this);
  kopie->setObjectName("CopyBtn");
  kopie->setToolTip(Text(3376));
  connect(kopie, &QPushButton::clicked, this, [this] { Waehlen(KurzErgebnis(KurzWahl::Kopieren)); });
  auto* schnitt = new QPushButton("Cut", this);
  schnitt->setObjectName("CutBtn");
  schnitt->setToolTip(Text(3377));
  connect(schnitt, &QPushButton::clicked, this, [this] { Waehlen(KurzErgebnis(KurzWahl::Ausschneiden)); });
  knoepfe->addWidget(kopie, 6, 0);
  knoepfe->addWidget(schnitt, 6, 1);
  haupt->addLayout(knoepfe);
}

BlockWahl TBlockMenuForm::Execute() {
  // Cleared first, so Esc or closing the window returns an empty choice even after an earlier run
  // that chose something.
  ergebnis_ = {};
  exec();
  return ergebnis_;
}

void TBlockMenuForm::Waehlen(BlockWahl w) {
  ergebnis_ = w;
  accept();
}

void TBlockMenuForm::FarbKlick(QPoint p) {
  auto paar = KurzFarbKlick(p.x(), p.y(), tabelle_->width(), tabelle_->height(), schwarz_);
  if (!paar) return;
  // Equal colours would make the text invisible: the click only beeps and the menu stays open.
  if (paar->Vordergrund == paar->Hintergrund) {
    QApplication::beep();
    return;
  }
  Waehlen(KurzFarbe(paar->Vordergrund, paar->Hintergrund));
}

bool TBlockMenuForm::eventFilter(QObject* o, QEvent* e) {
  if (o == tabelle_ && e->type() == QEvent::MouseButtonPress) {
    FarbKlick(static_cast<QMouseEvent*>(e)->position().toPoint());
    return true;
  }
  if (o == tabelle_ && e->type() == QEvent::Paint) {
    QPainter p(tabelle_);
    const int spalten = schwarz_ ? 8 : 7;
    const int w = tabelle_->width() / spalten, h = tabelle_->height() / 8;
    QFont f("Courier");
    f.setPixelSize(h - 4);
    p.setFont(f);
    for (int r = 0; r < 8; ++r) {
      p.fillRect(QRect(0, r * h, tabelle_->width(), h), ZtFarbe(FarbReihenfolge[static_cast<std::size_t>(r)]));
      for (int c = 0; c < spalten; ++c) {
        // Without black the first column takes entry 1 of the order, so the letter colours shift
        // by one while the eight background rows stay.
        p.setPen(ZtFarbe(FarbReihenfolge[static_cast<std::size_t>(c + (schwarz_ ? 0 : 1))]));
        p.drawText(QRect(c * w, r * h, w, h), Qt::AlignCenter, "A");
      }
    }
    p.setPen(Qt::gray);
    for (int c = 1; c < spalten; ++c) p.drawLine(c * w, 0, c * w, tabelle_->height());
    for (int r = 1; r < 8; ++r) p.drawLine(0, r * h, tabelle_->width(), r * h);
    return true;
  }
  return QDialog::eventFilter(o, e);
}

void TBlockMenuForm::keyPressEvent(QKeyEvent* e) {
  const bool ctrl = e->modifiers() & Qt::ControlModifier;
  if ((ctrl && e->key() == Qt::Key_C)) return Waehlen(KurzErgebnis(KurzWahl::Kopieren));
  // Delete cuts even without Ctrl.
  if ((ctrl && e->key() == Qt::Key_X) || e->key() == Qt::Key_Delete) return Waehlen(KurzErgebnis(KurzWahl::Ausschneiden));
  if ((e->modifiers() & Qt::AltModifier) && e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z) {
    // The letter is passed as 'A' to 'Z' with the same flags that enable the buttons. Without a
    // match the key goes on to QDialog.
    if (auto w = KurzAltTaste(static_cast<char>('A' + (e->key() - Qt::Key_A)), sprache_, mosaik_, untertitel_))
      return Waehlen(KurzErgebnis(*w));
  }
  QDialog::keyPressEvent(e);  // Esc cancels
}

// --- Long menu ----------------------------------------------------------------

TBlockMenuLang::TBlockMenuLang(bool schwarzErlaubt, bool mosaikAktiv, bool untertitelAktiv, int vorgabeFarben,
                               QWidget* parent)
    : QDialog(parent), schwarz_(schwarzErlaubt) {
  setWindowTitle("Block");
  // Foreground in bits 0 to 2, background in bits 4 to 6: 0x47 gives 7 and 4.
  auswahl_.Vordergrund = vorgabeFarben & 7;
  auswahl_.Hintergrund = (vorgabeFarben >> 4) & 7;
  auto* haupt = new QVBoxLayout(this);
  const std::array<const char*, 5> namen{"Doppelt", "Blinken", "Verdeckt", "Mosaik", "Box"};
  for (int g = 0; g < 5; ++g) {
    auto* box = new QGroupBox(namen[static_cast<std::size_t>(g)], this);
    auto* zeile = new QHBoxLayout(box);
    gruppen_[static_cast<std::size_t>(g)] = new QButtonGroup(box);
    const std::array<const char*, 3> stellungen{"ein", "-", "aus"};
    for (int s = 0; s < 3; ++s) {
      auto* r = new QRadioButton(stellungen[static_cast<std::size_t>(s)], box);
      r->setChecked(s == 1);
      // The id is the position (0 ein, 1 neutral, 2 aus) that Uebernehmen reads back through
      // checkedId.
      gruppen_[static_cast<std::size_t>(g)]->addButton(r, s);
      zeile->addWidget(r);
    }
    // A disabled group stays on its middle button and so yields Neutral.
    box->setEnabled(g == 3 ? mosaikAktiv : g == 4 ? untertitelAktiv : true);
    haupt->addWidget(box);
  }
  useColor_ = new QCheckBox("  &setzen:", this);
  useColor_->setObjectName("UseColor");
  connect(useColor_, &QCheckBox::toggled, this, [this](bool an) {
    auswahl_.FarbeSetzen = an;
    ZeigePaar();
  });
  haupt->addWidget(useColor_);
  streifen_ = new QWidget(this);
  streifen_->setObjectName("VHColorGrd");
  streifen_->setFixedSize(160, 40);
  streifen_->installEventFilter(this);
  haupt->addWidget(streifen_);
  paar_ = new QLabel(this);
  haupt->addWidget(paar_);
  auto* knoepfe = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // ActionRole buttons raise neither accepted nor rejected, so Copy and Cut need their own
  // connections. They accept without Uebernehmen: the groups are not read and equal colours are
  // not refused.
  auto* kopie = knoepfe->addButton("Copy", QDialogButtonBox::ActionRole);
  kopie->setToolTip(Text(3376));
  auto* schnitt = knoepfe->addButton("Cut", QDialogButtonBox::ActionRole);
  schnitt->setToolTip(Text(3377));
  connect(kopie, &QPushButton::clicked, this, [this] {
    auswahl_.Kopieren = true;
    accept();
  });
  connect(schnitt, &QPushButton::clicked, this, [this] {
    auswahl_.Ausschneiden = true;
    accept();
  });
  // On false the dialog stays open for a correction.
  connect(knoepfe, &QDialogButtonBox::accepted, this, [this] {
    if (Uebernehmen()) accept();
  });
  connect(knoepfe, &QDialogButtonBox::rejected, this, &QDialog::reject);
  haupt->addWidget(knoepfe);
  ZeigePaar();
}

BlockWahl TBlockMenuLang::Execute() {
  if (exec() != QDialog::Accepted) return {};
  return LangErgebnis(auswahl_);
}

bool TBlockMenuLang::Uebernehmen() {
  // Equal colours count only while setting colours is switched on; otherwise the preset pair may
  // be equal.
  if (auswahl_.FarbeSetzen && auswahl_.Vordergrund == auswahl_.Hintergrund) {
    QMessageBox::critical(this, "KavroPage", QString::fromUtf8(kGleicheFarben));
    return false;
  }
  // Same order as the groups in the constructor; the fourth, captioned Mosaik, sets Getrennt. A
  // change in one list needs the same change in the other.
  std::array<Dreiweg*, 5> ziele{&auswahl_.Doppel, &auswahl_.Blinken, &auswahl_.Verdeckt, &auswahl_.Getrennt,
                                &auswahl_.Box};
  for (std::size_t g = 0; g < 5; ++g) {
    const int s = gruppen_[g]->checkedId();
    *ziele[g] = s == 0 ? Dreiweg::An : s == 2 ? Dreiweg::Aus : Dreiweg::Neutral;
  }
  return true;
}

void TBlockMenuLang::StreifenKlick(QPoint p) {
  // The qualifier is needed: inside the class the plain name finds this member and not the free
  // function.
  const StreifenWahl w = editor::StreifenKlick(p.x(), p.y(), streifen_->width(), streifen_->height());
  const int farbe = w.Farbe;
  const bool unten = w.Hintergrund;
  if (!unten && farbe == 0 && !schwarz_) return;
  const int andere = unten ? auswahl_.Vordergrund : auswahl_.Hintergrund;
  // Unlike in the short menu, the equal pair is stored after the beep, so the user can still
  // change the other colour; OK refuses the pair in Uebernehmen.
  if (farbe == andere) QApplication::beep();
  (unten ? auswahl_.Hintergrund : auswahl_.Vordergrund) = farbe;
  useColor_->setChecked(true);
  // Called here as well, because toggled fires only on a change: with the box already checked, a
  // second click would leave the old pair on show.
  ZeigePaar();
}

void TBlockMenuLang::ZeigePaar() {
  const QString t = QString::fromStdString(FarbPaarText(auswahl_.Vordergrund, auswahl_.Hintergrund, 90));
  paar_->setText(auswahl_.FarbeSetzen ? t : QString());
}

bool TBlockMenuLang::eventFilter(QObject* o, QEvent* e) {
  if (o == streifen_ && e->type() == QEvent::MouseButtonPress) {
    StreifenKlick(static_cast<QMouseEvent*>(e)->position().toPoint());
    return true;
  }
  if (o == streifen_ && e->type() == QEvent::Paint) {
    PaintColorGrid(*streifen_, schwarz_);
    return true;
  }
  return QDialog::eventFilter(o, e);
}

// The keys do what the Copy and Cut buttons do, Delete again without Ctrl.
void TBlockMenuLang::keyPressEvent(QKeyEvent* e) {
  const bool ctrl = e->modifiers() & Qt::ControlModifier;
  if (ctrl && e->key() == Qt::Key_C) {
    auswahl_.Kopieren = true;
    return accept();
  }
  if ((ctrl && e->key() == Qt::Key_X) || e->key() == Qt::Key_Delete) {
    auswahl_.Ausschneiden = true;
    return accept();
  }
  QDialog::keyPressEvent(e);
}

}  // namespace kavro::teletext::editor

/*
 * Edits the current page's properties in a form that writes each change through to the editor.
 * Data comes in through ShowPage, which also runs on the editor's datenGeaendert signal while the
 * window is visible. Title, margin, boxes and flags are stored by their own signals; the number
 * and the two dates wait until the field loses the focus, where eventFilter runs NummerVerlassen
 * or DatumVerlassen. zeigen_ marks a refresh in progress and pruefen_ a check in progress, so
 * neither sets itself off again.
 */
#include "teletext/editor/ui/TafelZusatz.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include "teletext/editor/SeitenEigenschaften.h"
#include "teletext/editor/SeitenText.h"

namespace kavro::teletext::editor {

namespace {

void Faerben(QLineEdit* feld, bool gelb) {
  QPalette p = feld->palette();
  // The normal colour is read from the application's palette, since the field's own Base may still
  // be yellow from an earlier call.
  p.setColor(QPalette::Base, gelb ? QColor(Qt::yellow) : QApplication::palette().color(QPalette::Base));
  feld->setPalette(p);
}

}  // namespace

TTafelZusatz::TTafelZusatz(TEditor& editor, QWidget* parent) : QDialog(parent), ed_(editor) {
  setObjectName("TafelZusatz");
  setWindowTitle(UiText(1430));
  setWindowFlag(Qt::Tool);
  Fehler = [this](const QString& t) { QMessageBox::critical(this, windowTitle(), t); };
  Beep = [] { QApplication::beep(); };
  auto* form = new QFormLayout(this);
  nr_ = new QLineEdit(this);
  nr_->setObjectName("NrEdit");
  titel_ = new QLineEdit(this);
  titel_->setObjectName("TitelEdit");
  titel_->setMaxLength(24);
  sprache_ = new QComboBox(this);
  sprache_->setObjectName("FntBox");
  for (const SprachEintrag& e : SprachListe(ztSettings().Zeichensatz))
    sprache_->addItem(QString::fromStdString(e.Text), e.Sprache);
  rand_ = new QSpinBox(this);
  rand_->setObjectName("RandEdit");
  rand_->setRange(0, 36);
  rand_->setToolTip(UiText(3014));
  untertitel_ = new QCheckBox("Untertitel", this);
  untertitel_->setObjectName("SubTitleBtn");
  kanalbild_ = new QCheckBox("Kanalbild", this);
  kanalbild_->setObjectName("ChnPicBox");
  kanalbild_->setEnabled(ed_.Optionen.Kanalbild);
  html_ = new QCheckBox("HTML", this);
  html_->setObjectName("HTMBox");
  flof_ = new QComboBox(this);
  flof_->setObjectName("FlofTlgBox");
  for (const char* n : kFlofLayoutNamen) flof_->addItem(n);
  flof_->setEnabled(ztSettings().FlofAktiv);
  // Index -1 leaves the box blank while FLOF is switched off.
  flof_->setCurrentIndex(ztSettings().FlofAktiv ? 0 : -1);
  von_ = new QLineEdit(this);
  von_->setObjectName("VonEdit");
  bis_ = new QLineEdit(this);
  bis_->setObjectName("BisEdit");
  // The mask's dots belong to the text, so a cleared field reads as ".." and not as an empty
  // string.
  for (QLineEdit* d : {von_, bis_}) d->setInputMask("99.99.99;_");
  form->addRow("Tafel:", nr_);
  form->addRow("Titel:", titel_);
  form->addRow("Sprache:", sprache_);
  form->addRow("Rand:", rand_);
  form->addRow(untertitel_);
  form->addRow(kanalbild_);
  form->addRow(html_);
  form->addRow("FLOF:", flof_);
  form->addRow("vom:", von_);
  form->addRow("bis:", bis_);
  auto* knoepfe = new QHBoxLayout;
  ok_ = new QPushButton("OK", this);
  ok_->setObjectName("OKBtn");
  reset_ = new QPushButton(UiText(1446), this);
  reset_->setObjectName("ResetBtn");
  // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a field could
  // then press one of them.
  reset_->setAutoDefault(false);
  ok_->setAutoDefault(false);
  knoepfe->addWidget(ok_);
  knoepfe->addWidget(reset_);
  form->addRow(knoepfe);

  for (QWidget* w : {static_cast<QWidget*>(nr_), static_cast<QWidget*>(von_), static_cast<QWidget*>(bis_)})
    w->installEventFilter(this);
  // textEdited comes only from typing, not from setText, so a refresh stores nothing. Each
  // keystroke is stored at once.
  connect(titel_, &QLineEdit::textEdited, this, [this](const QString& t) {
    if (titel_->hasFocus()) TitelUebernehmen(ed_, InSeitenBytes(t.left(24)));
  });
  connect(sprache_, &QComboBox::activated, this, [this](int i) {
    if (!zeigen_) SpracheUebernehmen(ed_, sprache_->itemData(i).toInt());
  });
  // Unlike activated and clicked, valueChanged also fires when ShowPage sets the value, hence both
  // tests.
  connect(rand_, &QSpinBox::valueChanged, this, [this](int v) {
    // Only the operator's own changes; above 16 the editor ignores them.
    if (!zeigen_ && rand_->hasFocus()) ed_.ChangeLeftMargin(v);
  });
  connect(flof_, &QComboBox::activated, this, [this](int i) {
    if (!zeigen_) FlofLayoutUebernehmen(ed_, i);
  });
  const std::pair<QCheckBox*, std::uint8_t> flags[] = {
      {untertitel_, flag::Untertitel}, {kanalbild_, flag::Kanalbild}, {html_, flag::Html}};
  for (const auto& [box, bit] : flags) {
    // clicked is used because setChecked in ShowPage does not emit it. The bit is copied into the
    // lambda, as the array it comes from is gone once the constructor ends.
    connect(box, &QCheckBox::clicked, this, [this, b = bit](bool an) { FlagSetzen(ed_, b, an); });
  }
  connect(reset_, &QPushButton::clicked, this, [this] { ed_.ReloadCurrentPage(); });
  connect(ok_, &QPushButton::clicked, this, [this] {
    // A generated movie page keeps nothing of what was changed here.
    if (ed_.DateiOffen() && ed_.MoviePageLocked()) ed_.ReloadCurrentPage();
    close();
  });
  // A hidden window is not kept up to date, so whoever shows it must call ShowPage first.
  connect(&ed_, &TEditor::datenGeaendert, this, [this] {
    if (isVisible()) ShowPage();
  });
}

void TTafelZusatz::ShowPage() {
  zeigen_ = true;
  const ZusatzAnsicht z = ZusatzLesen(ed_.Anzeige(), ztSettings().FlofAktiv, Heute());
  // A field with the focus keeps its text: the refresh may have been set off by the very edit
  // going on in it, and setText would move the cursor.
  if (!nr_->hasFocus()) nr_->setText(QString::fromStdString(z.Nummer));
  if (!titel_->hasFocus()) titel_->setText(AusSeitenBytes(z.Titel));
  // findData gives -1 for a language missing from the list, which leaves the box without a
  // selection.
  sprache_->setCurrentIndex(sprache_->findData(z.Sprache));
  if (!rand_->hasFocus()) rand_->setValue(z.Rand);
  untertitel_->setChecked(z.Untertitel);
  kanalbild_->setChecked(z.Kanalbild);
  html_->setChecked(z.Html);
  flof_->setCurrentIndex(z.FlofLayout);
  if (!von_->hasFocus()) von_->setText(QString::fromStdString(z.Von));
  if (!bis_->hasFocus()) bis_->setText(QString::fromStdString(z.Bis));
  Faerben(von_, z.VonGelb);
  Faerben(bis_, z.BisGelb);
  zeigen_ = false;
}

// exec returns only once the window has closed, so the button gets its usual caption back
// whichever way that happened.
void TTafelZusatz::Modal() {
  reset_->setText(UiText(1001));
  ShowPage();
  exec();
  reset_->setText(UiText(1446));
}

// True means the focus may go, also when there is nothing to store because no file is open or the
// page is a movie page. After success the field shows the stored number in its normal form.
bool TTafelZusatz::NummerVerlassen() {
  if (!ed_.DateiOffen() || (ed_.Anzeige().Tafel.Flags & flag::MovieSeite)) return true;
  auto r = NummerUebernehmen(ed_, nr_->text().toStdString(), kKeineGueltigeNr);
  if (!r) {
    if (Fehler) Fehler(QString::fromStdString(r.error().text));
    return false;
  }
  nr_->setText(QString::fromStdString(RTrimStr(PageNrToStr(ed_.Anzeige().Tafel.key()))));
  return true;
}

bool TTafelZusatz::DatumVerlassen(bool von) {
  QLineEdit* feld = von ? von_ : bis_;
  const std::string text = feld->text().toStdString();
  // The field has two-digit years (read back as 1980..2079): a date shown
  // unchanged keeps its stored value, so 2099 does not turn into 1999.
  const TafelSatz& t = ed_.Anzeige().Tafel;
  const std::uint16_t gespeichert = von ? t.DatumVon : t.DatumBis;
  // A stored date with no short form never counts as unchanged, so such a field goes through the
  // reading below.
  if (ed_.DateiOffen() && !DatumKurz(gespeichert).empty() && text == DatumKurz(gespeichert)) return true;
  const auto d = von ? VonDatumLesen(text) : BisDatumLesen(text);
  if (!d) {
    if (Beep) Beep();
    return false;
  }
  if (von) VonDatumSetzen(ed_, *d);
  else BisDatumSetzen(ed_, *d);
  return true;
}

// Changes only the text; the date is stored when the field is left and DatumVerlassen reads it.
void TTafelZusatz::HeuteEinsetzen(bool von) {
  (von ? von_ : bis_)->setText(QString::fromStdString(DatumKurz(Heute())));
}

void TTafelZusatz::FokusWeg(QWidget* feld) {
  // Moving on sets off the FocusOut check, which is how Enter stores a value. The test keeps the
  // focus from being moved on when it already lies elsewhere.
  if (feld->hasFocus()) focusNextChild();
}

bool TTafelZusatz::eventFilter(QObject* o, QEvent* e) {
  const bool istNr = o == nr_;
  const bool istDatum = o == von_ || o == bis_;
  if (!istNr && !istDatum) return QDialog::eventFilter(o, e);
  auto* feld = static_cast<QLineEdit*>(o);
  // A menu opening over the field is no leaving.
  if (e->type() == QEvent::FocusOut && !pruefen_ && static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason) {
    // Set around the check because an error box takes the focus itself, and that must not start a
    // second check.
    pruefen_ = true;
    const bool gut = istNr ? NummerVerlassen() : DatumVerlassen(o == von_);
    pruefen_ = false;
    // Put off until the running focus change is over; setting the focus from inside it would be
    // undone or nested.
    if (!gut) QTimer::singleShot(0, feld, [feld] { feld->setFocus(); });
    // False lets the line edit handle its own FocusOut as well, for instance to stop the cursor
    // blinking.
    return false;
  }
  if (e->type() == QEvent::MouseButtonDblClick && istDatum) {
    HeuteEinsetzen(o == von_);
    return true;
  }
  if (e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      FokusWeg(feld);
      return true;
    }
    if (key == Qt::Key_Escape) {
      // The stored value comes back, so that leaving the field changes nothing.
      const TafelSatz& t = ed_.Anzeige().Tafel;
      if (istDatum) {
        // The text now equals the stored date's short form, so for a page with a date
        // DatumVerlassen returns early when the focus moves on.
        feld->setText(QString::fromStdString(DatumKurz(o == von_ ? t.DatumVon : t.DatumBis)));
      } else {
        feld->setText(QString::fromStdString(RTrimStr(PageNrToStr(t.key()))));
        emit ed_.kopfGeaendert();
      }
      FokusWeg(feld);
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

void TTafelZusatz::keyPressEvent(QKeyEvent* e) {
  // Esc and Enter belong to the fields; the window closes by its buttons.
  if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return;
  QDialog::keyPressEvent(e);
}

void TTafelZusatz::closeEvent(QCloseEvent* e) {
  // Sent only for a real close. A plain hide() by the main window does not pass here, and the
  // receiver tells the tool window from the modal form by isModal().
  emit geschlossen();
  QDialog::closeEvent(e);
}

}  // namespace kavro::teletext::editor

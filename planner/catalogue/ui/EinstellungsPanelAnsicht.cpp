/*
 * Shows the add-files panel and passes each input on to Modell, which decides what is allowed.
 * After a change that affects the files or the naming, zustandZeigen reads the model back into the
 * fields and their enabled states. The folder choice is not part of Modell: it lives in the
 * catalogue's VerzeichnisWahl, held by reference, which must therefore outlive the panel. Choosing
 * and saving files run through replaceable callbacks.
 */
#include "planner/catalogue/ui/EinstellungsPanelAnsicht.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "planner/catalogue/Katalog.h"

namespace kavro::planner::catalogue::ui {

namespace {
QString q(const std::string& t) { return QString::fromStdString(t); }
}  // namespace

EinstellungsPanelAnsicht::EinstellungsPanelAnsicht(VerzeichnisWahl& wahl, QWidget* parent)
    : QWidget(parent), wahl_(wahl) {
  setObjectName("panEinstellungen");
  auto* l = new QGridLayout(this);
  l->setContentsMargins(4, 4, 4, 4);
  const auto benannt = [](QWidget* w, const char* name) {
    w->setObjectName(name);
    return w;
  };
  edtGrafik = new QLineEdit(this);
  benannt(edtGrafik, "edtGrafik");
  // The files are kept as paths; the quoted text only shows them.
  edtGrafik->setReadOnly(true);
  btnGrafik = new QPushButton("...", this);
  benannt(btnGrafik, "btnGrafik");
  optBezeichnung0 = new QRadioButton("aus Dateinamen (ohne Endung)", this);
  benannt(optBezeichnung0, "optBezeichnung0");
  optBezeichnung1 = new QRadioButton("aus", this);
  benannt(optBezeichnung1, "optBezeichnung1");
  // Set before the toggled handlers are connected, so this does not write to Modell.
  optBezeichnung0->setChecked(true);
  edtBezeichnung = new QLineEdit(this);
  benannt(edtBezeichnung, "edtBezeichnung");
  edtBezeichnung->setMaxLength(static_cast<int>(EinstellungsPanel::kBezeichnungMax));
  auto* lblMuster = new QLabel("_0001", this);
  edtBildNr = new QLineEdit(this);
  benannt(edtBildNr, "edtBildNr");
  edtStandZeit = new QLineEdit(this);
  benannt(edtStandZeit, "edtStandZeit");
  // Four pairs of digits, with blanks shown as spaces. A 9 demands a digit in its place, and
  // editingFinished is held back until the mask is filled.
  edtStandZeit->setInputMask("99:99:99:99; ");
  edtStandZeit->setText(q(Modell.StandZeit));
  btnOK = new QPushButton("Speichern", this);
  benannt(btnOK, "btnOK");
  cmbVerzeichnis = new QComboBox(this);
  benannt(cmbVerzeichnis, "cmbVerzeichnis");

  int r = 0;
  l->addWidget(edtGrafik, r, 0, 1, 3);
  l->addWidget(btnGrafik, r++, 3);
  l->addWidget(optBezeichnung0, r++, 0, 1, 4);
  l->addWidget(optBezeichnung1, r, 0);
  l->addWidget(edtBezeichnung, r, 1, 1, 2);
  l->addWidget(lblMuster, r++, 3);
  l->addWidget(edtBildNr, r, 0);
  l->addWidget(edtStandZeit, r, 1);
  l->addWidget(btnOK, r++, 3);
  l->addWidget(new QLabel("in Verzeichnis:", this), r, 0);
  l->addWidget(cmbVerzeichnis, r, 1, 1, 3);
  // Hidden explicitly, so showing the parent does not bring the panel up; Umschalten relies on
  // this flag.
  hide();

  // The default chooser; an empty result means that it was cancelled.
  DateienWaehlen = [this] {
    std::vector<std::string> aus;
    const QStringList dateien = QFileDialog::getOpenFileNames(
        this, {}, {},
        "jpg, jpeg - Dateien (*.jpg *.jpeg);;bmp - Dateien (*.bmp);;mpeg2 - Dateien (*.mpg);;Alle Dateien (*)");
    for (const QString& d : dateien) aus.push_back(d.toStdString());
    return aus;
  };
  connect(btnGrafik, &QPushButton::clicked, this, [this] { btnGrafikClick(); });
  // One switch between the buttons makes both emit toggled. The handler reads optBezeichnung0
  // instead of the signal's argument, so it ends with the same value whichever comes last.
  for (QRadioButton* o : {optBezeichnung0, optBezeichnung1})
    connect(o, &QRadioButton::toggled, this, [this] {
      Modell.NameAusDatei = optBezeichnung0->isChecked();
      zustandZeigen();
    });
  // textEdited reports typing only. Texts set from code, such as the number shown by BildNrZeigen,
  // do not flow back into Modell.
  connect(edtBezeichnung, &QLineEdit::textEdited, this,
          [this](const QString& t) { Modell.BezeichnungSetzen(t.toStdString()); });
  connect(edtBildNr, &QLineEdit::textEdited, this, [this](const QString& t) { Modell.BildNrGetippt(t.toStdString()); });
  // The stand time is checked when the field is left, not at every key: a
  // half-typed time would be corrected under the operator's fingers.
  connect(edtStandZeit, &QLineEdit::editingFinished, this, [this] { edtStandZeitChange(); });
  connect(cmbVerzeichnis, &QComboBox::currentIndexChanged, this, [this](int i) {
    // The index is -1 while nothing is chosen; such a value must not reach wahl_.
    if (i >= 0 && i < static_cast<int>(wahl_.Eintraege.size())) wahl_.ItemIndex = i;
  });
  connect(btnOK, &QPushButton::clicked, this, [this] {
    // Asks the model again, as the button shows the state of the last zustandZeigen, and does
    // nothing when no receiver is set.
    if (Modell.SpeichernFrei() && Speichern) Speichern(Modell.Dateien);
  });
  zustandZeigen();
}

void EinstellungsPanelAnsicht::zustandZeigen() {
  edtGrafik->setText(q(Modell.GrafikText()));
  btnOK->setEnabled(Modell.SpeichernFrei());
  edtBildNr->setEnabled(Modell.BildNrFrei());
  edtBezeichnung->setEnabled(Modell.BezeichnungFrei());
}

void EinstellungsPanelAnsicht::btnGrafikClick() {
  if (!DateienWaehlen) return;
  std::vector<std::string> dateien = DateienWaehlen();
  if (dateien.empty()) return;  // the chooser was cancelled
  Modell.DateienGewaehlt(std::move(dateien));
  // When the new choice allows no file number, the old one is removed so that it does not stay in
  // the disabled field.
  if (!Modell.BildNrFrei()) edtBildNr->clear();
  zustandZeigen();
}

// The field is rewritten only when the model reports a corrected time. setText does not emit
// editingFinished, so this cannot loop.
void EinstellungsPanelAnsicht::edtStandZeitChange() {
  if (Modell.StandZeitGeaendert(edtStandZeit->text().toStdString())) edtStandZeit->setText(q(Modell.StandZeit));
}

void EinstellungsPanelAnsicht::Umschalten() {
  // isHidden looks at the panel's own flag, so the switch also works while the window around it is
  // not visible.
  if (!isHidden()) {
    hide();
    return;
  }
  // Read again before each showing, because the folders may have changed while the panel was
  // closed.
  VerzeichnisseZeigen();
  show();
}

void EinstellungsPanelAnsicht::Schliessen() {
  // The number field is cleared separately, since zustandZeigen sets only its enabled state.
  Modell.Leeren();
  edtBildNr->clear();
  zustandZeigen();
  hide();
}

void EinstellungsPanelAnsicht::VerzeichnisseZeigen() {
  // Without the blocker, filling the box would overwrite the choice: with ItemIndex 3, the first
  // addItem selects entry 0, the handler stores 0, and the last line would restore 0 instead of 3.
  const QSignalBlocker still(cmbVerzeichnis);
  cmbVerzeichnis->clear();
  for (const std::string& e : wahl_.Eintraege) cmbVerzeichnis->addItem(q(e));
  cmbVerzeichnis->setCurrentIndex(wahl_.ItemIndex);
}

// Zero or a negative number empties the field. Only the display changes, not the model.
void EinstellungsPanelAnsicht::BildNrZeigen(std::int32_t nr) { edtBildNr->setText(nr > 0 ? QString::number(nr) : QString()); }

}  // namespace kavro::planner::catalogue::ui

/*
 * Moves one FTP account between its store and the input fields. EinstellungenLaden remembers the
 * chosen account in wahl_ and fills the fields; felder() collects them again, and both OK and the
 * connection test work on that fresh copy. OK checks first and stores second, and the dialog
 * closes only when both succeed. The stored number then waits in gespeichert_ for the caller,
 * which has to load an account other than connection 0 before it shows the dialog.
 */
#include "exchange/ui/TFTPClient.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/Log.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"

namespace kavro::exchange::ui {

namespace {

QString q(const std::string& t) { return QString::fromStdString(t); }
std::string s(const QLineEdit* e) { return e->text().toStdString(); }

QLineEdit* eingabe(QWidget* eltern, const char* name) {
  auto* e = new QLineEdit(eltern);
  e->setObjectName(name);
  return e;
}

QPushButton* knopf(QWidget* eltern, const char* name, const QString& text) {
  auto* b = new QPushButton(text, eltern);
  b->setObjectName(name);
  // QDialog makes its push buttons auto-default, so Return in an input field would click one of
  // them. Switched off, Return in a field triggers neither a save nor a login.
  b->setAutoDefault(false);
  return b;
}

}  // namespace

TFTPClient::TFTPClient(QWidget* parent) : QDialog(parent) {
  setObjectName("FTPClient");
  setWindowTitle("FTP");
  edtName = eingabe(this, "edtName");
  edtAdresse = eingabe(this, "edtAdresse");
  edtUser = eingabe(this, "edtUser");
  edtPass = eingabe(this, "edtPass");
  edtPass->setEchoMode(QLineEdit::Password);
  edtPort = eingabe(this, "edtPort");
  chkFTPPassive = new QCheckBox("Passive", this);
  chkFTPPassive->setObjectName("chkFTPPassive");
  btnOK = knopf(this, "btnOK", "OK");
  btnCancel = knopf(this, "btnCancel", q(texts::GetTextSprache(280)));
  btnFTPConnect = knopf(this, "btnFTPConnect", q(texts::GetTextSprache(648)));

  auto* form = new QFormLayout;
  form->addRow("Name", edtName);
  form->addRow("Adresse", edtAdresse);
  form->addRow("User", edtUser);
  form->addRow("Passwort", edtPass);
  form->addRow("Port", edtPort);
  form->addRow(QString(), chkFTPPassive);
  auto* knoepfe = new QHBoxLayout;
  knoepfe->addWidget(btnFTPConnect);
  knoepfe->addStretch(1);
  knoepfe->addWidget(btnOK);
  knoepfe->addWidget(btnCancel);
  auto* haupt = new QVBoxLayout(this);
  haupt->addLayout(form);
  haupt->addLayout(knoepfe);

  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
  connect(btnFTPConnect, &QPushButton::clicked, this, [this] { btnFTPConnectClick(); });
  // Gives wahl_ a defined target from the start, so OK has an account to store to even if the
  // caller loads none.
  EinstellungenLaden(FtpKontoWahl::Verbindung(0));
}

void TFTPClient::EinstellungenLaden(const FtpKontoWahl& wahl) {
  wahl_ = wahl;
  // Forgets the number of an earlier OK; -1 means nothing has been stored since this load.
  gespeichert_ = -1;
  const FtpKontoFelder f = FtpKontoLaden(wahl);
  edtName->setText(q(f.Name));
  edtName->setReadOnly(f.NameNurLesen);
  edtAdresse->setText(q(f.Adresse));
  edtUser->setText(q(f.User));
  edtPass->setText(q(f.Pass));
  edtPort->setText(q(f.Port));
  chkFTPPassive->setChecked(f.Passiv);
}

FtpKontoFelder TFTPClient::felder() const {
  FtpKontoFelder f;
  f.Name = s(edtName);
  f.Adresse = s(edtAdresse);
  f.User = s(edtUser);
  f.Pass = s(edtPass);
  f.Port = s(edtPort);
  f.Passiv = chkFTPPassive->isChecked();
  // The read-only state of the field doubles as storage for NameNurLesen, so the flag from loading
  // comes back unchanged.
  f.NameNurLesen = edtName->isReadOnly();
  return f;
}

QLineEdit* TFTPClient::feld(FtpKontoFeld f) const {
  switch (f) {
    case FtpKontoFeld::Name:
      return edtName;
    case FtpKontoFeld::Adresse:
      return edtAdresse;
    case FtpKontoFeld::User:
      return edtUser;
    case FtpKontoFeld::Pass:
      return edtPass;
    // Port leaves the switch and shares the final return, which also gives the function a result
    // for a value outside the listed cases.
    case FtpKontoFeld::Port:
      break;
  }
  return edtPort;
}

void TFTPClient::btnOKClick() {
  const FtpKontoFelder f = felder();
  if (const auto fehler = FtpKontoPruefen(f)) {
    texts::MsgBox(texts::GetTextSprache(fehler->TextNr));
    // The dialog stays open with the focus in the field that failed, and nothing has been stored
    // yet.
    feld(fehler->Feld)->setFocus();
    return;
  }
  const auto nr = FtpKontoSpeichern(wahl_, f);
  if (!nr) {
    common::LogSchreiben("FTP account not stored: " + nr.error().text);
    texts::MsgBoxFehler(nr.error().text);
    return;
  }
  // Set before accept(), because the caller may read GespeicherteNr() as soon as the dialog ends.
  gespeichert_ = nr.value();
  accept();
}

void TFTPClient::btnCancelClick() { reject(); }

void TFTPClient::btnFTPConnectClick() {
  setCursor(Qt::WaitCursor);
  // Tests what the fields hold now, stored or not, and without the check that OK makes first.
  const std::string meldung = FtpKontoTesten(felder());
  unsetCursor();
  texts::MsgBox(meldung);
}

}  // namespace kavro::exchange::ui

#pragma once
// The FTP account dialog: edits one numbered connection of the catalogue's
// FTP panel or the device's "XANT" link-script account. The checks, the
// stores and the test login live in exchange/FtpKonten; this window shows the
// fields and wires its buttons to them.
#include <QDialog>

#include "exchange/FtpKonten.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace kavro::exchange::ui {

class TFTPClient : public QDialog {
  Q_OBJECT
 public:
  explicit TFTPClient(QWidget* parent = nullptr);

  // Fills the fields for the account the caller chose.
  void EinstellungenLaden(const FtpKontoWahl& wahl);
  // The connection number stored by the last OK (0 for "XANT").
  std::int32_t GespeicherteNr() const { return gespeichert_; }

  QLineEdit* edtName = nullptr;
  QLineEdit* edtAdresse = nullptr;
  QLineEdit* edtUser = nullptr;
  QLineEdit* edtPass = nullptr;
  QLineEdit* edtPort = nullptr;
  QCheckBox* chkFTPPassive = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnFTPConnect = nullptr;

  void btnOKClick();
  void btnCancelClick();
  void btnFTPConnectClick();

 private:
  FtpKontoFelder felder() const;
  QLineEdit* feld(FtpKontoFeld f) const;

  FtpKontoWahl wahl_;
  std::int32_t gespeichert_ = -1;
};

}  // namespace kavro::exchange::ui

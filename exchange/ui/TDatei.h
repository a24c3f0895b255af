#pragma once
// The file properties dialog "Datei": name, display time, format, frame
// rate and logo of one catalogue item, its preview picture and its
// conversion log; "<<" and ">>" (PageUp, PageDown) step through the rows of
// the catalogue grid it was opened from, saving first. The decisions live in
// exchange/DateiEigenschaften; this class shows and forwards.
#include <QDialog>

#include "exchange/DateiEigenschaften.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;

namespace kavro::exchange::ui {

class TDatei : public QDialog {
  Q_OBJECT
 public:
  explicit TDatei(QWidget* parent = nullptr);

  // Shows the item of a catalogue row (DatenID, opened from the block grid,
  // the block row's DatenBlockID).
  void Oeffnen(std::int32_t datenID, bool ausBlockGrid, std::int32_t datenBlockID);
  // Fills the dialog for the current item; closes it when there is none.
  void EigenschaftenAnzeigen();
  // Stores name and display time; false (and a box) when the time cannot be
  // read.
  bool DateiSpeichern();

  DateiEigenschaften& Logik() { return logik_; }
  const DateiAnzeige& Anzeige() const { return anzeige_; }

  QLineEdit* edtName = nullptr;
  QLineEdit* FramesEingabeDatei = nullptr;
  QToolButton* btnZeitPlus = nullptr;
  QToolButton* btnZeitMinus = nullptr;
  QLabel* lblFormat = nullptr;
  QLabel* lblFramerate = nullptr;
  QLabel* lblLogo = nullptr;
  QLineEdit* edtLogo = nullptr;
  QWidget* panOben = nullptr;
  QWidget* panUnten = nullptr;
  QTabWidget* tabSeiten = nullptr;
  QWidget* tabVorschau = nullptr;
  QLabel* imgBild = nullptr;
  QLabel* Label1 = nullptr;
  QPlainTextEdit* memLog = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnPrev = nullptr;
  QPushButton* btnNext = nullptr;

 protected:
  bool eventFilter(QObject* objekt, QEvent* e) override;

 private:
  void btnOKClick();
  void btnNextClick(int richtung);
  void zeitSchritt(int frames);
  void bildZeigen();

  DateiEigenschaften logik_;
  DateiAnzeige anzeige_;
  bool fuellen_ = false;  // the dialog is being filled
};

}  // namespace kavro::exchange::ui

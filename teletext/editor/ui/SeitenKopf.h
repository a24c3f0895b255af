#pragma once
// TSeitenKopf: the header line of the main window: page number and title
// fields, the page-language badge with its list, the FLOF layout button
// with its list, the send-date button with its panel, the query-mode
// button and the page-extras button. The lists and the panel open over
// the page (`flaeche`, the main window's client area).
#include <QWidget>
#include <functional>

#include "teletext/editor/Editor.h"

class QLineEdit;
class QToolButton;

namespace kavro::teletext::editor {

class TDatumPanel;
class TKopfListe;

class TSeitenKopf : public QWidget {
  Q_OBJECT
 public:
  TSeitenKopf(TEditor& editor, QWidget* flaeche, QWidget* parent = nullptr);

  // The current page's header (fields that have the focus keep their text).
  void Zeigen();
  void Aktivieren(bool offen);

  // Leaving the fields: the number is checked and taken (false: refused,
  // the field keeps the focus); the title is taken without its first blank.
  bool NummerVerlassen();
  void TitelVerlassen();

  // F6 / F3: focus to the number / title field (not on a generated movie page).
  void NummerFokus();
  void TitelFokus();
  // The two lists and the date panel: a second use goes back to the page.
  void SprachListe();
  void FlofListe();
  void DatumPanel();

  std::function<void(const QString&)> Fehler;

  QLineEdit* NummerFeld() const { return nummer_; }
  QLineEdit* TitelFeld() const { return titel_; }
  TKopfListe* SprachBox() const { return sprachBox_; }
  TKopfListe* FlofTypBox() const { return flofBox_; }
  TDatumPanel* Datum() const { return datum_; }
  QToolButton* DatumKnopf() const { return datumBtn_; }
  QToolButton* AbfrageKnopf() const { return abfrageBtn_; }

 signals:
  void zurSeite();
  void zusatz();
  void abfrage(bool an);

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  bool Gesperrt();
  void FeldFarbe(QLineEdit* feld, bool bearbeiten);

  TEditor& ed_;
  QLineEdit* nummer_ = nullptr;
  QLineEdit* titel_ = nullptr;
  QToolButton* sprache_ = nullptr;
  QToolButton* flofBtn_ = nullptr;
  QToolButton* datumBtn_ = nullptr;
  QToolButton* abfrageBtn_ = nullptr;
  QToolButton* zusatzBtn_ = nullptr;
  TKopfListe* sprachBox_ = nullptr;
  TKopfListe* flofBox_ = nullptr;
  TDatumPanel* datum_ = nullptr;
  bool pruefen_ = false;
};

}  // namespace kavro::teletext::editor

#pragma once
// The frame shared by the time and frame entry controls: a caption, a masked
// edit of two-digit parts, and an up arrow above and a down arrow below each
// part. What a text or an arrow click means is the control's own
// (TFramesEingabe, TZeitEingabe, over ZeitEingabeWerte).
#include <QFrame>

#include <array>
#include <string>

#include "planner/catalogue/ZeitEingabeWerte.h"

class QLabel;
class QLineEdit;
class QToolButton;

namespace kavro::planner::catalogue::ui {

class ZeitEingabeRahmen : public QFrame {
  Q_OBJECT
 public:
  QLabel* Label2 = nullptr;
  QLineEdit* edtZeit = nullptr;

  // The arrows of a part; nullptr for the frames of the time entry.
  QToolButton* Hoch(ZeitTeil t) const { return hoch_[static_cast<std::size_t>(t)]; }
  QToolButton* Runter(ZeitTeil t) const { return runter_[static_cast<std::size_t>(t)]; }

 protected:
  // teile: 4 with frames, 3 without; textNr: the caption's text number.
  ZeitEingabeRahmen(int teile, int textNr, const char* maske, QWidget* parent);

  // The normalised text of an edit text, and of an arrow step (its part's
  // selection start in start).
  virtual std::string normalisiert(const std::string& editText) = 0;
  virtual std::string geschritten(const std::string& editText, ZeitTeil t, int richtung, int& start) = 0;
  // The edit's hint in the current language.
  virtual std::string hinweis() const = 0;

  // Writes a text into the edit; an unchanged text is not written again, so
  // the change handler does not run twice.
  void textSchreiben(const std::string& text);
  // The edit's text as typed, unfilled places as blanks.
  std::string editText() const;

  void edtZeitChange();
  void pfeil(ZeitTeil t, int richtung);

  bool eventFilter(QObject* ziel, QEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  std::array<QToolButton*, 4> hoch_{};
  std::array<QToolButton*, 4> runter_{};
  bool schreibt_ = false;
};

}  // namespace kavro::planner::catalogue::ui

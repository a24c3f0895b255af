/*
 * Connects the four-part entry with its working values: a set value, typed text or arrow step goes
 * into werte_, and the text werte_ gives back is what the edit shows. Reading goes the other way,
 * from the edit's current text.
 */
#include "planner/catalogue/ui/TFramesEingabe.h"

#include <QLineEdit>

#include "common/texts/Variablen.h"

namespace kavro::planner::catalogue::ui {

TFramesEingabe::TFramesEingabe(QWidget* parent) : ZeitEingabeRahmen(4, 1171, "99:99:99:99", parent) {
  setObjectName("FramesEingabe");
  // Done here because the base constructor cannot call the pure virtual hinweis().
  edtZeit->setToolTip(QString::fromStdString(hinweis()));
  textSchreiben(werte_.Text());
}

void TFramesEingabe::FramesSetzen(std::int64_t frames) {
  werte_.FramesSetzen(frames);
  textSchreiben(werte_.Text());
}

void TFramesEingabe::ZeitSetzen(const std::string& text) {
  werte_.ZeitSetzen(text);
  textSchreiben(werte_.Text());
}

std::int32_t TFramesEingabe::FramesHolen() const { return FramesEingabeWerte::FramesHolen(editText()); }

std::string TFramesEingabe::normalisiert(const std::string& editText) {
  werte_.TextGeaendert(editText);
  return werte_.Text();
}

// start receives the text position of the stepped part, which the frame then selects.
std::string TFramesEingabe::geschritten(const std::string& editText, ZeitTeil t, int richtung, int& start) {
  start = werte_.Schritt(editText, t, richtung);
  return werte_.Text();
}

std::string TFramesEingabe::hinweis() const { return texts::PVariablen.FramesEingabeHint; }

}  // namespace kavro::planner::catalogue::ui

/*
 * Connects the three-part entry without frames to its working values. Setting, typing and arrow
 * steps all pass through werte_, whose text is then written to the edit, while FramesHolen
 * converts the text now displayed.
 */
#include "planner/catalogue/ui/TZeitEingabe.h"

#include <QLineEdit>

#include "common/texts/Variablen.h"

namespace kavro::planner::catalogue::ui {

TZeitEingabe::TZeitEingabe(QWidget* parent) : ZeitEingabeRahmen(3, 2412, "99:99:99", parent) {
  setObjectName("ZeitEingabe");
  edtZeit->setToolTip(QString::fromStdString(hinweis()));
  // Shows the initial value; the base class leaves the edit empty.
  textSchreiben(werte_.Text());
}

void TZeitEingabe::FramesSetzen(std::int64_t frames) {
  werte_.FramesSetzen(frames);
  textSchreiben(werte_.Text());
}

void TZeitEingabe::ZeitSetzen(const std::string& text) {
  werte_.ZeitSetzen(text);
  textSchreiben(werte_.Text());
}

std::int32_t TZeitEingabe::FramesHolen() const { return ZeitEingabeWerte::FramesHolen(editText()); }

// Runs on each change by the operator; the returned text replaces what was typed if it differs.
std::string TZeitEingabe::normalisiert(const std::string& editText) {
  werte_.TextGeaendert(editText);
  return werte_.Text();
}

std::string TZeitEingabe::geschritten(const std::string& editText, ZeitTeil t, int richtung, int& start) {
  start = werte_.Schritt(editText, t, richtung);
  return werte_.Text();
}

std::string TZeitEingabe::hinweis() const { return texts::PVariablen.ZeitEingabeHint; }

}  // namespace kavro::planner::catalogue::ui

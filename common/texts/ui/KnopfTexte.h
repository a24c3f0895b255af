#pragma once
// The texts of Qt's standard buttons (OK, Cancel, Yes, No ...) in the program's
// UI language: message boxes and button boxes take them from here when they
// are made, so a box shown after a language switch speaks the new language.
#include <QTranslator>

namespace kavro::texts {

class TKnopfTexte : public QTranslator {
 public:
  using QTranslator::QTranslator;
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                    int n = -1) const override;
};

// The German text of a standard button's English text ("&Yes" -> "&Ja"), empty
// when there is none.
QString DeutscherKnopfText(const QString& englisch);

}  // namespace kavro::texts

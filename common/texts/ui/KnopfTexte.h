#pragma once
// The texts Qt itself puts into boxes and choosers (the standard buttons OK,
// Cancel, Yes, No ..., the folder and file chooser's captions, buttons and
// labels) in the program's UI language. Every message box, button box, input
// box and chooser takes them from here when it is made, so a box shown after a
// language switch speaks the new language, and its German buttons answer
// their own keys ("j" for "&Ja", "n" for "&Nein").
#include <QTranslator>

#include <functional>

namespace kavro::texts {

class TKnopfTexte : public QTranslator {
 public:
  // deutsch tells whether the interface speaks German now; by default the
  // language of KavroPage, KavroLink and Install (UiSprache 0).
  explicit TKnopfTexte(QObject* parent = nullptr, std::function<bool()> deutsch = {});
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                    int n = -1) const override;

 private:
  std::function<bool()> deutsch_;
};

// The German text of a standard button's English text ("&Yes" -> "&Ja"), empty
// when there is none.
QString DeutscherKnopfText(const QString& englisch);

// The German text of one of Qt's own texts in that translation context
// ("QFileDialog", "Find Directory" -> "Verzeichnis suchen"); empty when the
// table has none.
QString DeutscherQtText(const char* kontext, const QString& englisch);

// Installs the application's one translator of Qt's own texts (a second call
// only changes how the language is asked). The planning programs pass their
// language offset, the editor programs their UI language.
void KnopfTexteInstallieren(std::function<bool()> deutsch);

}  // namespace kavro::texts

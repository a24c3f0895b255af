/*
 * Builds message texts by number with an argument put in, and tells notices from real errors by
 * their code or, for errors without a text number, by how their text begins.
 */
#include "teletext/ZtTexte.h"

#include "common/texts/Language.h"

namespace kavro::teletext {

std::string ZtText(int textNr, const std::string& arg) {
  std::string text = texts::GetLangText(textNr);
  if (arg.empty()) return text;
  // "%s" is searched for first, so it wins even over an earlier "%d".
  for (const char* platz : {"%s", "%d"}) {
    const auto at = text.find(platz);
    if (at != std::string::npos) return text.replace(at, 2, arg);
  }
  return text + arg;
}

platform::Error ZtFehler(int textNr, const std::string& arg) { return platform::Error{textNr, ZtText(textNr, arg)}; }

bool IstHinweis(const platform::Error& e) {
  if (e.code == 109 || e.code == 9) return true;
  if (e.code != kFehlerOhneTextNr) return false;
  for (const char* anfang : {"ZTW-RD-Error", "Error ZtSave", "Error CloseZt"})
    if (e.text.rfind(anfang, 0) == 0) return true;
  return false;
}

}  // namespace kavro::teletext

/*
 * Stands in for the user at message and input boxes while the object lives. The constructor
 * installs two presenters that record each question and take the next scripted answer; the
 * destructor removes them, since they refer to this object.
 */
#include "support/plandienste/BoxSkript.h"

namespace kavro::test {

BoxSkript::BoxSkript() {
  texts::BoxPresenterSetzen([this](const texts::BoxAnfrage& a) {
    gefragt.push_back(a);
    // An unscripted box is cancelled, so a test does not wait for a user.
    if (skript.empty()) return texts::BoxAntwort{texts::kIdCancel, false};
    texts::BoxAntwort b = skript.front();
    skript.pop_front();
    return b;
  });
  texts::EingabePresenterSetzen([this](const std::string& caption, const std::string& prompt,
                                       const std::string& vorgabe) -> std::optional<std::string> {
    eingabeGefragt.push_back({caption, prompt, vorgabe});
    if (eingaben.empty()) return std::nullopt;
    std::optional<std::string> text = eingaben.front();
    eingaben.pop_front();
    return text;
  });
  texts::MeldungenErlaubtSetzen(true);
}

BoxSkript::~BoxSkript() {
  texts::BoxPresenterSetzen(nullptr);
  texts::EingabePresenterSetzen(nullptr);
  texts::MeldungenErlaubtSetzen(false);
}

void BoxSkript::antworten(std::initializer_list<int> knoepfe) {
  for (const int k : knoepfe) skript.push_back(texts::BoxAntwort{k, false});
}

}  // namespace kavro::test

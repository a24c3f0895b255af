#pragma once
// A message-box presenter for tests: while it lives, boxes are allowed and
// answered from a script (Cancel once the script is used up), and every box
// asked for is kept.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "common/texts/MsgBox.h"
#include "common/texts/InputQuery.h"

namespace kavro::test {

class BoxSkript {
 public:
  BoxSkript();
  ~BoxSkript();
  BoxSkript(const BoxSkript&) = delete;
  BoxSkript& operator=(const BoxSkript&) = delete;

  // The next answers, one per box (kIdOk, kIdCancel, kIdYes ...).
  void antworten(std::initializer_list<int> knoepfe);

  std::deque<texts::BoxAntwort> skript;
  std::vector<texts::BoxAnfrage> gefragt;

  // Input boxes: the texts typed, one per box (nullopt: Cancel; Cancel too
  // once used up), and what each box showed.
  struct Eingabe {
    std::string caption, prompt, vorgabe;
  };
  std::deque<std::optional<std::string>> eingaben;
  std::vector<Eingabe> eingabeGefragt;
};

}  // namespace kavro::test

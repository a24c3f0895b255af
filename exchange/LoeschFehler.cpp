/*
 * Gathers failed deletions so that a run over many items ends in one message. A
 * LoeschFehlerSammlung enters itself in a shared pointer when built, LoeschFehlerSammeln adds to
 * the collection that pointer names, and Melden unhooks it and shows the box. Collections nest
 * through vorige_, so they have to end in the reverse order of their start.
 */
#include "exchange/LoeschFehler.h"

#include <exception>

#include "common/Log.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"

namespace kavro::exchange {

namespace {

constexpr int kTextDatei = 415;           // "Löschen der Datei"
constexpr int kTextNichtMoeglich = 416;   // "nicht möglich."
constexpr int kTextTitel = 417;           // "Datei löschen nicht möglich"
constexpr int kTextWeitere = 8955;        // "weitere"

LoeschFehlerSammlung*& Laufende() {
  static LoeschFehlerSammlung* laufende = nullptr;
  return laufende;
}

}  // namespace

std::string LoeschFehlerName(const std::string& name, std::int32_t nummer) {
  return name.empty() ? std::to_string(nummer) : name;
}

std::string LoeschFehlerText(const std::vector<std::string>& namen, const std::string& grund) {
  std::string liste;
  for (std::size_t i = 0; i < namen.size() && i < kLoeschFehlerNamen; ++i)
    liste += (i == 0 ? "\"" : ", \"") + namen[i] + "\"";
  // Twelve names give the first ten, then 12 - 10 = 2 in brackets as the rest.
  if (namen.size() > kLoeschFehlerNamen)
    liste += " (" + std::to_string(namen.size() - kLoeschFehlerNamen) + " " + texts::GetTextSprache(kTextWeitere) + ")";
  std::string text = texts::GetTextSprache(kTextDatei) + " " + liste + " " + texts::GetTextSprache(kTextNichtMoeglich) + "\r\n";
  return grund.empty() ? text : text + grund;
}

std::string LoeschFehlerTitel() { return texts::GetTextSprache(kTextTitel); }

LoeschFehlerSammlung::LoeschFehlerSammlung() : vorige_(Laufende()) { Laufende() = this; }

LoeschFehlerSammlung::~LoeschFehlerSammlung() {
  // An exception leaving the destructor would end the program, so a std::exception from the box is
  // logged instead.
  try {
    Melden();
  } catch (const std::exception& e) {
    common::LogSchreiben(std::string("LoeschFehlerSammlung: ") + e.what());
  }
}

void LoeschFehlerSammlung::Melden() {
  if (gemeldet_) return;
  gemeldet_ = true;
  // Unhooked before the box opens: a failure arriving meanwhile goes to the outer collection, or
  // without one to the caller's own box.
  if (Laufende() == this) Laufende() = vorige_;
  if (namen_.empty()) return;
  texts::MsgBox(LoeschFehlerText(namen_, grund_), LoeschFehlerTitel(), texts::kMbOk | texts::kMbIconError);
}

bool LoeschFehlerSammeln(const std::string& name, std::int32_t nummer, const std::string& grund) {
  LoeschFehlerSammlung* s = Laufende();
  const std::string anzeige = LoeschFehlerName(name, nummer);
  if (!s) return false;
  common::LogSchreiben("Delete impossible: \"" + anzeige + "\" (" + std::to_string(nummer) + ")" +
                       (grund.empty() ? std::string() : ": " + grund));
  s->namen_.push_back(anzeige);
  if (s->namen_.size() == 1) {
    // The first failure sets the reason; reasons A, A, B clear it at B, and it stays empty from
    // then on.
    s->grund_ = grund;
  } else if (!s->gruendeVerschieden_ && s->grund_ != grund) {
    s->gruendeVerschieden_ = true;
    s->grund_.clear();
  }
  return true;
}

}  // namespace kavro::exchange

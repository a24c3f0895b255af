#pragma once
// The box "Datei löschen nicht möglich" (texts 415-417) of a content item
// the device would not delete, and the collection that lets a run over many
// items show one box for all of them: while a LoeschFehlerSammlung lives,
// each failure is logged on a line of its own and gathered; when it ends,
// one box names them (a list of ten thousand garbage entries gives one box,
// not ten thousand).
#include <cstdint>
#include <string>
#include <vector>

namespace kavro::exchange {

// The name a box shows for an item: its catalogue name, or its number when
// it has none (an entry the catalogue does not know).
std::string LoeschFehlerName(const std::string& name, std::int32_t nummer);

// The box text: text 415, the names each in double quotes (at most
// kLoeschFehlerNamen of them, then how many more), text 416, CR LF, and the
// reason when there is one. One name: text 415, the name in quotes, text 416.
inline constexpr std::size_t kLoeschFehlerNamen = 10;
std::string LoeschFehlerText(const std::vector<std::string>& namen, const std::string& grund = {});

// The box's caption (text 417).
std::string LoeschFehlerTitel();

class LoeschFehlerSammlung {
 public:
  LoeschFehlerSammlung();
  ~LoeschFehlerSammlung();
  LoeschFehlerSammlung(const LoeschFehlerSammlung&) = delete;
  LoeschFehlerSammlung& operator=(const LoeschFehlerSammlung&) = delete;

  // Shows the one box of what was gathered (none when nothing failed) and
  // ends the collection; the destructor does it when it was not called.
  void Melden();
  std::size_t Anzahl() const { return namen_.size(); }

 private:
  friend bool LoeschFehlerSammeln(const std::string& name, std::int32_t nummer, const std::string& grund);
  std::vector<std::string> namen_;
  std::string grund_;    // the reason, while every failure gave the same one
  bool gruendeVerschieden_ = false;  // then the box gives none (the log has each)
  LoeschFehlerSammlung* vorige_ = nullptr;
  bool gemeldet_ = false;
};

// A failed deletion: with a collection running it is logged and gathered
// (true: no box now); without one, false, and the caller shows its box.
bool LoeschFehlerSammeln(const std::string& name, std::int32_t nummer, const std::string& grund);

}  // namespace kavro::exchange

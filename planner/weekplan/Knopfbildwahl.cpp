/*
 * Looks a picture name up by its beginning in a fixed table and derives the greyed state from
 * whatever follows that beginning. The first matching row decides, so the order of the table is
 * part of the logic.
 */
#include "planner/weekplan/Knopfbildwahl.h"

#include <algorithm>
#include <cctype>

namespace kavro::planner::weekplan {

namespace {

struct Eintrag {
  std::string_view Anfang;  // the picture names beginning so
  std::vector<std::string> Themenamen;
  std::string_view Eigenes;
};

// Longer beginnings before shorter ones that they start with.
const std::vector<Eintrag>& Tabelle() {
  // Built once on the first call and handed out by reference afterwards.
  static const std::vector<Eintrag> tabelle = {
      {"imgHolen", {"go-down"}, ""},
      {"imgSenden", {"go-up"}, ""},
      {"imgvirtuellvirtuell", {}, "virtuell.svg"},
      {"imgvirtuellree", {}, "reell.svg"},  // "reel..." and "reell..." alike
      {"imgZoomPlus", {"zoom-in"}, "lupe_plus.svg"},
      {"imgZoomMinus", {"zoom-out"}, "lupe_minus.svg"},
      {"imgUndo", {"edit-undo"}, ""},
      {"imgRedo", {"edit-redo"}, ""},
      {"imgAnsichtSendeplan", {}, "wochenmenue.svg"},
      {"Image4", {"x-office-calendar"}, ""},
      {"imgEPG", {}, "epg.svg"},
      {"imgVideoText", {}, "videotext.svg"},
      {"Image1", {"image-x-generic"}, ""},
      {"Image2", {"preferences-system"}, ""},
      {"imgStart", {"media-playback-start"}, ""},
      {"imgHalt", {"media-playback-stop"}, ""},
      {"imgRepeat", {}, "wiederholen.svg"},
      {"imgAudio", {"audio-volume-high"}, "audio.svg"},
  };
  return tabelle;
}

std::string Klein(std::string_view s) {
  std::string k(s);
  // The unsigned parameter matters: std::tolower is undefined for negative char values, which
  // bytes outside ASCII may have.
  std::transform(k.begin(), k.end(), k.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return k;
}

}  // namespace

std::optional<Knopfbildwahl> KnopfbildWaehlen(std::string_view bildName) {
  for (const Eintrag& e : Tabelle()) {
    // A name shorter than the beginning simply compares unequal. Matching by prefix also means
    // that "Image10" would take the row of "Image1".
    if (bildName.substr(0, e.Anfang.size()) != e.Anfang) continue;
    Knopfbildwahl w;
    w.Themenamen = e.Themenamen;
    w.Eigenes = std::string(e.Eigenes);
    // "...inaktiv", "...Deaktiv", "...Deaktiviert": the state after the
    // button's own name decides.
    const std::string zustand = Klein(bildName.substr(e.Anfang.size()));
    // For "imgHaltDeaktiv" the rest is "deaktiv" in lower case, which gives grey; for "imgHalt" it
    // is empty, which does not.
    w.Grau = zustand.find("inaktiv") != std::string::npos || zustand.find("deaktiv") != std::string::npos;
    return w;
  }
  return std::nullopt;
}

}  // namespace kavro::planner::weekplan

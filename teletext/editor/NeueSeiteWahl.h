#pragma once
// What the new-page dialog offers and accepts, free of the window: the
// template list (pages of the 900 range that are not generated movie
// pages) and the check of a typed page number.
#include <string>
#include <vector>

#include "platform/Result.h"
#include "teletext/TafelDatei.h"

namespace kavro::teletext::editor {

inline constexpr const char* kKeineVorlage = " KEINE";
// At most this many templates are offered.
inline constexpr std::size_t kVorlagenMax = 1000;
inline constexpr int kTextUngueltigeNr = 52;

struct Vorlage {
  std::string text;  // "<page>: <title>", code-page bytes
  int eintrag = 0;   // index entry; 0 = no template
};

// " KEINE" first, then one item per offered entry in index order.
std::vector<Vorlage> VorlagenListe(const TTafelDatei& datei);

// The typed number as a page key, when it parses (text 52 otherwise) and
// may be created in the file (texts 111 to 114 otherwise).
platform::Result<PageKey> NummerPruefen(const std::string& text, const TTafelDatei& datei);

}  // namespace kavro::teletext::editor

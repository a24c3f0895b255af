#pragma once
// The test-page generator ("Create  *.ZTW"): fills the open page file with
// numbered empty pages 201.10, 201.20 ... 201.90, 202.10 ... until the file
// is full or page 533 is reached, each titled "     AutoCreate: " and its
// number, for trying out large files.
#include <functional>

#include "teletext/TafelDatei.h"
#include "teletext/editor/EditorKonfig.h"

namespace kavro::teletext::editor {

inline constexpr const char* kAutoCreateTitel = "     AutoCreate: ";

// The page following `key` in the generator's order; 0 when the run ends
// (page 533 reached or beyond 899).
PageKey NaechsteTestSeite(PageKey key);

// Adds the pages (without sorting, then sorts once) and returns how many
// were added. `angelegt` is told each page after it was added.
int TestSeitenErzeugen(TTafelDatei& datei, const EditorKonfig& k, const std::function<void(PageKey)>& angelegt = {});

}  // namespace kavro::teletext::editor

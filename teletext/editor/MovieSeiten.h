#pragma once
// Movie pages: a group of generated pages that the play-out shows one after
// another under one page number. The first page of a group N has sub-page
// 0x81; every further page is an extension record N OR 0x1000 with sub-pages
// 0x82, 0x83, ... (at most 99 pages, 0x81..0xE3). Every generated page has
// flags bit 5, a flash page also bit 3. Only the rows marked in the source
// page's movie row mask change from page to page (bit r = row r for 1..23,
// bit 0 = the FLOF row); the other rows stay those of the first source page.
//
// Three kinds are generated from the current page of a page file: a page
// sequence (5 copies of every sub-page of the source group), a flash page (one
// copy of every sub-page, with a delay in seconds) and a moving caption (the
// marked rows of a single page scroll right to left, each shift on two pages).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/Result.h"
#include "teletext/TafelDatei.h"

namespace kavro::teletext::editor {

namespace textnr {
inline constexpr int MovieZielUngueltig = 52;
inline constexpr int MovieGruppeNichtLeer = 53;
inline constexpr int MovieFlashDelay = 54;
inline constexpr int MovieKeineZeilen = 55;
}  // namespace textnr

enum class MovieArt { Bildfolge, Laufschrift, Flash };

inline constexpr int kMovieKopien = 5;      // copies of each source page in a page sequence
inline constexpr std::uint8_t kMovieDelay = 5;  // delay of a page sequence
inline constexpr std::uint8_t kLaufDelay = 2;   // delay of a moving caption
inline constexpr int kMovieMaxSeiten = 99;
inline constexpr std::uint8_t kMovieErsteUnter = 0x81;
inline constexpr int kLaufStartMin = 3;     // a caption scrolls from column 3 at least

// The kinds the current page allows: a page sequence and a flash page need a
// sub-page (a flash page also FLOF rows on), a moving caption needs sub-page 0.
bool MovieArtErlaubt(MovieArt art, const TafelSatz& seite, bool flofAn);
MovieArt MovieArtVorgabe(const TafelSatz& seite);

// Makes the first sub-page of the current page's group current (stepping
// back while the previous entry has the same page number) and loads it.
void ErsteUntertafel(TTafelDatei& datei);

// The input of the generate dialog checked against the open file.
enum class MovieFeld { Ziel, Zeilen, Delay };
struct MovieAuftrag {
  std::uint16_t ziel = 0;     // target page number 100..899
  int vorhanden = 0;          // entry of an existing movie group there, 0 when none
  std::uint8_t delay = kMovieDelay;
};
struct MoviePruefung {
  std::optional<MovieAuftrag> auftrag;
  platform::Error fehler;     // texts 52..55 when refused
  MovieFeld feld = MovieFeld::Ziel;  // the field to focus
};
MoviePruefung MoviePruefen(const TTafelDatei& datei, MovieArt art, const std::string& zielText,
                           const std::string& delayText);

// Generates the group from the current page: the current page is written, a
// movie group at the target is deleted with its extension records, then the
// pages are added; `gezeigt` is called after every page added. The entry that
// was current is current again afterwards, the index sorted. The number of
// pages made; a full page file ends the group early (its error in `voll`).
struct MovieErgebnis {
  int seiten = 0;
  std::optional<platform::Error> voll;
};
MovieErgebnis GenerateMovie(TTafelDatei& datei, MovieArt art, const MovieAuftrag& auftrag,
                            const std::function<void()>& gezeigt = {});

// --- Showing a group ---------------------------------------------------------

enum class MovieSchritt { Erste, Naechste, Vorige, Letzte };
// The entry a step of the show goes to within the group of `ziel` (page
// number OR 0x1000); 0 when there is none.
int MovieEintrag(const TTafelDatei& datei, std::uint16_t ziel, MovieSchritt schritt);

// The wait of the automatic run in 20-ms steps: the movie delay of the
// settings, a hundred times that for a flash page.
int MovieAutoWarten(const TafelSatz& seite, int movieDelay);

}  // namespace kavro::teletext::editor

/*
 * Builds groups of movie pages from the current page and finds the entries to show afterwards.
 * MoviePruefen turns the dialog's texts into an order, GenerateMovie carries it out through
 * MovieBau, and MovieEintrag steps through the result. MovieBau works on the page held in memory:
 * it alters that page, AppendMoviePage stores it as a new one, and the next change starts from
 * there. The source must therefore be saved before and loaded again afterwards, which
 * GenerateMovie does.
 */
#include "teletext/editor/MovieSeiten.h"

#include <algorithm>
#include <array>

#include "teletext/ZtDef.h"
#include "teletext/ZtTexte.h"

namespace kavro::teletext::editor {

namespace {

// The movie row mask of a page: rows 1..23 and, at index 0, the FLOF row.
std::array<bool, 24> MaskeAuspacken(std::uint32_t maske) {
  std::array<bool, 24> zeilen{};
  for (int r = 0; r < 24; ++r) zeilen[static_cast<std::size_t>(r)] = (maske >> r) & 1;
  return zeilen;
}

std::string MovieTitel(const char* art, std::uint16_t nr) {
  std::string titel = std::string(art) + std::to_string(nr);
  // The moving caption's text is 21 characters long, so a three-digit number just fits and a
  // fourth digit would be cut.
  if (titel.size() > 24) titel.resize(24);
  return titel;
}

class MovieBau {
 public:
  MovieBau(TTafelDatei& d, const MovieAuftrag& a, const std::function<void()>& gezeigt)
      : d_(d), ziel_(a.ziel), delay_(a.delay), gezeigt_(gezeigt) {
    // Copied now because the page in memory is changed while the group is made; the unmarked rows
    // are later restored from here.
    std::copy_n(d_.Zellen.begin(), kTextBytes, quelle_.begin());
    flof_ = d_.Tafel.FlofZeile;
    links_ = d_.Tafel.FlofLink;
    maske_ = MaskeAuspacken(d_.Tafel.MovieZeilen);
  }

  // Page sequence (c copies of each source page) and flash page (one copy).
  void Folge(int kopien, bool flash) {
    int quellEintrag = d_.AktEintrag;
    const std::uint16_t nr = d_.Tafel.TafelNr;
    // AppendMoviePage puts the target number into the page, but GotoEntry loads the next source
    // entry before the number is compared again. This relies on the sub-pages standing next to
    // each other, so sorting waits until the group is complete.
    while (d_.Tafel.TafelNr == nr) {
      d_.Tafel.Titel = MakeTitel(MovieTitel(flash ? "... Flash aus: " : "... Movie aus: ", nr));
      d_.Tafel.Flags |= flash ? (flag::MovieSeite | flag::FlashMovie) : flag::MovieSeite;
      for (int i = 0; i < kopien; ++i)
        if (AppendMoviePage()) return;
      ++quellEintrag;
      if (quellEintrag > d_.TopEintrag) return;
      d_.GotoEntry(quellEintrag);
      // Without the FLOF mark, the first source page's row and links replace those just loaded.
      if (!maske_[0]) {
        d_.Tafel.FlofZeile = flof_;
        d_.Tafel.FlofLink = links_;
      }
      d_.Tafel.Flags &= static_cast<std::uint8_t>(~flag::Kanalbild);
    }
  }

  // Moving caption: the rows rotate one cell to the left on every other page.
  void Laufschrift() {
    const std::uint16_t nr = d_.Tafel.TafelNr;
    d_.Tafel.Titel = MakeTitel(MovieTitel("... Laufschrift aus: ", nr));
    d_.Tafel.Flags |= flag::MovieSeite;
    const int start = std::max<int>(d_.Tafel.Rand, kLaufStartMin);
    delay_ = kLaufDelay;
    // Drehen moves whole cells, so layout bits would travel with the text. Unmarked rows get
    // theirs back from quelle_.
    for (int i = 0; i < kTextBytes; ++i) d_.Zellen[static_cast<std::size_t>(i)].Attr &= static_cast<std::uint16_t>(~attr::Layout);
    if (AppendMoviePage()) return;
    d_.Tafel.Flags &= static_cast<std::uint8_t>(~flag::Kanalbild);
    // With start 3 there are 37 columns to turn: the first page and 73 more, 74 in all. The 37
    // shifts at odd k bring the text back to where it began, so that position fills one page at
    // each end.
    for (int k = 1; k <= 2 * (kSpalten - start) - 1; ++k) {
      if (k % 2 == 1) Drehen(start);
      if (AppendMoviePage()) return;
    }
  }

  int seiten = 0;
  std::optional<platform::Error> voll;

 private:
  // One cell to the left over the columns start..39 of every row; the cell
  // taken out at the start comes in at column 39 (a row end as a blank).
  void Drehen(int start) {
    for (int r = 0; r < kTextZeilen; ++r) {
      TafelZelle* z = &d_.Zellen[static_cast<std::size_t>(r * kSpalten)];
      std::uint8_t genommen = z[start].Zeichen;
      if (genommen == kZeichenZeilenende) genommen = ' ';
      for (int c = start; c < kSpalten - 1; ++c) {
        // A row end is not moved as such; otherwise characters that scroll in behind it would
        // follow a row end.
        if (z[c + 1].Zeichen == kZeichenZeilenende) z[c].Zeichen = ' ';
        else z[c] = z[c + 1];
      }
      z[kSpalten - 1].Zeichen = genommen;
    }
  }

  // Adds the current page as the next page of the group; true stops.
  bool AppendMoviePage() {
    // The low seven bits count the pages: 0x80 is none, 0xE3 is 99.
    if ((zaehler_ & 0x7F) >= kMovieMaxSeiten) return true;
    for (int r = 1; r <= kTextZeilen; ++r) {
      // Drehen turns all rows, and a newly loaded source page brings its own; rows not marked are
      // reset here.
      if (maske_[static_cast<std::size_t>(r)]) continue;
      const auto von = static_cast<std::size_t>((r - 1) * kSpalten);
      std::copy_n(quelle_.begin() + static_cast<std::ptrdiff_t>(von), kSpalten,
                  d_.Zellen.begin() + static_cast<std::ptrdiff_t>(von));
    }
    ++zaehler_;
    d_.Tafel.TafelNr = ziel_;
    d_.Tafel.UnterNr = static_cast<std::uint8_t>(zaehler_);
    d_.Tafel.MovieDelay = delay_;
    if (auto r = d_.AddPageUnsorted(); !r) {
      voll = r.error();
      return true;
    }
    ++seiten;
    if (gezeigt_) gezeigt_();
    // From the second page on the number carries the extension bit; setting it again changes
    // nothing.
    ziel_ |= kTafelErweiterung;
    return false;
  }

  TTafelDatei& d_;
  std::uint16_t ziel_;
  std::uint8_t delay_;
  const std::function<void()>& gezeigt_;
  std::array<TafelZelle, kTextBytes> quelle_{};
  FlofZeilenBytes flof_{};
  FlofLinks links_{};
  std::array<bool, 24> maske_{};
  int zaehler_ = 0x80;
};

}  // namespace

bool MovieArtErlaubt(MovieArt art, const TafelSatz& seite, bool flofAn) {
  switch (art) {
    case MovieArt::Bildfolge: return seite.UnterNr != 0;
    case MovieArt::Laufschrift: return seite.UnterNr == 0;
    case MovieArt::Flash: return seite.UnterNr != 0 && flofAn;
  }
  return false;
}

MovieArt MovieArtVorgabe(const TafelSatz& seite) {
  return seite.UnterNr != 0 ? MovieArt::Bildfolge : MovieArt::Laufschrift;
}

void ErsteUntertafel(TTafelDatei& datei) {
  if (!datei.IsOpen() || datei.AktEintrag < 1) return;
  const std::uint16_t nr = datei.Tafel.TafelNr;
  // Steps back over neighbouring entries with the same number, so the group must stand together in
  // the index.
  int n = datei.AktEintrag;
  while (n > 1 && datei.Index[static_cast<std::size_t>(n - 1)].TafelNr == nr) --n;
  datei.GotoEntry(n);
}

MoviePruefung MoviePruefen(const TTafelDatei& datei, MovieArt art, const std::string& zielText,
                           const std::string& delayText) {
  MoviePruefung p;
  const auto nr = StrToPageNr(TrimStr(zielText));
  // An unreadable text becomes 0 and is refused by the same test as a wrong number.
  const std::uint16_t ziel = nr ? nr->page : 0;
  if (ziel == 0 || (nr && nr->sub != 0) || ziel > 899) {
    p.fehler = ZtFehler(textnr::MovieZielUngueltig, zielText);
    p.feld = MovieFeld::Ziel;
    return p;
  }
  const auto [frei, eintrag] = datei.FindPage(ziel);
  if (!frei) {
    p.fehler = ZtFehler(textnr::MovieGruppeNichtLeer, std::to_string(ziel));
    p.feld = MovieFeld::Ziel;
    return p;
  }
  if ((datei.Tafel.MovieZeilen & 0xFFFFFF) == 0) {
    p.fehler = ZtFehler(textnr::MovieKeineZeilen);
    p.feld = MovieFeld::Zeilen;
    return p;
  }
  MovieAuftrag a{ziel, eintrag, kMovieDelay};
  if (art == MovieArt::Flash) {
    const auto delay = StrToWord(TrimStr(delayText));
    const int wert = delay ? *delay : 0;
    if (wert < 1 || wert > 255) {
      p.fehler = ZtFehler(textnr::MovieFlashDelay);
      p.feld = MovieFeld::Delay;
      return p;
    }
    a.delay = static_cast<std::uint8_t>(wert);
  }
  p.auftrag = a;
  return p;
}

MovieErgebnis GenerateMovie(TTafelDatei& datei, MovieArt art, const MovieAuftrag& auftrag,
                            const std::function<void()>& gezeigt) {
  MovieErgebnis e;
  if (!datei.IsOpen() || datei.AktEintrag < 1) return e;
  datei.SavePage();
  if (auftrag.vorhanden > 0) (void)datei.DeletePage(auftrag.vorhanden);
  datei.ReloadPage();
  // Noted after the deletion, so that it counts in the index as it now stands.
  const int gemerkt = datei.AktEintrag;

  MovieBau bau(datei, auftrag, gezeigt);
  switch (art) {
    case MovieArt::Bildfolge: bau.Folge(kMovieKopien, false); break;
    case MovieArt::Flash: bau.Folge(1, true); break;
    case MovieArt::Laufschrift: bau.Laufschrift(); break;
  }
  e.seiten = bau.seiten;
  e.voll = bau.voll;

  // Back to the source page (loaded, so that the page in memory is its own).
  datei.GotoEntry(gemerkt);
  // Sorting comes after GotoEntry, because the noted entry number belongs to the unsorted index.
  datei.SortIndex();
  datei.SetLastPage();
  return e;
}

int MovieEintrag(const TTafelDatei& datei, std::uint16_t ziel, MovieSchritt schritt) {
  // The first page of group 150 carries 150, the others 4246 (150 OR 0x1000). Setting the bit on
  // both sides matches them all, while Erste looks for the plain number.
  const std::uint16_t gruppe = ziel | kTafelErweiterung;
  const std::uint16_t erste = static_cast<std::uint16_t>(ziel & ~kTafelErweiterung);
  auto passt = [&](int i) { return (datei.Index[static_cast<std::size_t>(i)].TafelNr | kTafelErweiterung) == gruppe; };
  switch (schritt) {
    case MovieSchritt::Erste:
      for (int i = 1; i <= datei.TopEintrag; ++i)
        if (datei.Index[static_cast<std::size_t>(i)].TafelNr == erste) return i;
      return 0;
    case MovieSchritt::Naechste:
      for (int i = datei.AktEintrag + 1; i <= datei.TopEintrag; ++i)
        if (passt(i)) return i;
      return 0;
    case MovieSchritt::Vorige:
      for (int i = std::min(datei.AktEintrag - 1, datei.TopEintrag); i >= 1; --i)
        if (passt(i)) return i;
      return 0;
    case MovieSchritt::Letzte:
      for (int i = datei.TopEintrag; i >= 1; --i)
        if (passt(i)) return i;
      return 0;
  }
  return 0;
}

int MovieAutoWarten(const TafelSatz& seite, int movieDelay) {
  // A movieDelay of 1 is 100 steps for a flash page, two seconds.
  return (seite.Flags & flag::FlashMovie) ? movieDelay * 100 : movieDelay;
}

}  // namespace kavro::teletext::editor

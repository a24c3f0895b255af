/*
 * Edits a list of channel-picture settings through grid rows of text, and computes the sizes,
 * rectangles and file names that go with them. Cells and entries match by index: row r uses
 * m_zellen[r - 1] and, when there is one, m_liste[r - 1]. A row must be selected with Auswaehlen
 * before Speichern, TafelLeftSpeichern or Loeschen, because these act on m_auswahl. Speichern
 * reads the page cells by position and copies the controls into the entry only when the cells hold
 * pages. The methods that change the list end in melden.
 */
#include "planner/settings/KanalbilderModell.h"

#include <cmath>
#include <cstdio>
#include <regex>
#include <set>
#include <utility>

#include "common/GeraeteChecks.h"
#include "common/Zeitfunktionen.h"
#include "common/texts/Sprache.h"
#include "exchange/PlanZustand.h"
#include "platform/Files.h"

namespace kavro::planner::settings {

namespace fs = std::filesystem;

namespace {

constexpr int kTextKanalbildEinstellungen = 1020;
// A wide background picture that the device cuts keeps this many pixels of
// height per unit of its aspect ratio in the preview.
constexpr int kAbschneideHoehe = 241;

std::string_view Anfang(std::string_view s) { return s.substr(0, std::min<std::size_t>(3, s.size())); }
std::string_view Ende(std::string_view s) { return s.size() < 2 ? s : s.substr(s.size() - 2); }

// Text that is not a number counts as 0, which then fails the tests for at least 100.
std::int32_t Zahl(std::string_view s) {
  const auto r = common::TextInZahl(s);
  return r ? *r : 0;
}

}  // namespace

bool IstGueltigeTafel(std::string_view zelle) {
  if (zelle.size() < 3) return false;
  return common::IstZahl(Anfang(zelle)) && common::IstZahl(Ende(zelle)) && Zahl(Anfang(zelle)) >= 100;
}

std::string TafelText(std::int32_t seite, std::int32_t unterseite) {
  char puffer[32];
  // The padding matters because cells are read back by position: 100 and 5 give "100.05", from
  // which Anfang takes "100" and Ende "05".
  std::snprintf(puffer, sizeof puffer, "%.3d.%.2d", seite, unterseite);
  return puffer;
}

KanalbildMasse KanalbildMasseFuer(int grafikFormat) {
  KanalbildMasse m;
  // Any format other than 256 keeps the 16:9 defaults of the struct.
  m.VierDrittel = grafikFormat == 256;
  if (m.VierDrittel) {
    m.VorschauBreite = 265;
    m.MaximumBeiOeffnung = 0;
    m.StandardPosition = 0;
    m.ReferenzBreite = 1024;
    m.ReferenzHoehe = 768;
  }
  return m;
}

KanalbildMasse KanalbildMasseAktuell() {
  KanalbildMasse m = KanalbildMasseFuer(common::Zustand().oKavro.GrafikFormat);
  // The preview width comes from the common setting; the other sizes still follow the picture
  // format.
  m.VorschauBreite = common::KanalbildVorschauBreite();
  return m;
}

double TextBereichAnteil(bool eigenesLayout) {
  std::int32_t breite = 0;
  std::int32_t referenz = 0;
  common::KanalbildGroesse(eigenesLayout, breite, referenz);
  return referenz > 0 ? static_cast<double>(breite) / referenz : 0.0;
}

// Integer division rounds down: a height of 1080 with a frame of 12 gives 1056 / 24 = 44.
int MessSchriftHoehe(const KanalbildMasse& m, int rahmenBreite) { return (m.ReferenzHoehe - 2 * rahmenBreite) / 24; }

int TafelTextBreite(bool eigenesLayout, int labelBreite, const KanalbildMasse& m) {
  if (!eigenesLayout) return kStandardTextBreite;
  // A label 1000 wide against 1920 in a preview of 354 gives 184.375, so 184.
  return static_cast<int>(std::lround(static_cast<double>(m.VorschauBreite) * labelBreite / m.ReferenzBreite));
}

// A preview of 354 with text of 270 leaves 84 to move in; a preview of 265 would give -5 and is
// held at 0.
int TrackBarMaximum(int textBreite, const KanalbildMasse& m) { return std::max(0, m.VorschauBreite - textBreite); }

int TrackBarPosition(std::int32_t tafelLeft, int maximum, const KanalbildMasse& m) {
  // A negative left means none is stored. The default is checked against the maximum too: 242 with
  // a maximum of 84 gives 0.
  const int position = tafelLeft >= 0 ? tafelLeft : m.StandardPosition;
  return position > maximum ? 0 : position;
}

QRect BildEinpassen(QSize bild, QSize panel, bool vierDrittel, bool breitAbschneiden) {
  // Keeps both divisions below, by the picture's height and by its aspect ratio, away from zero.
  if (bild.isEmpty() || panel.isEmpty()) return {};
  const double x = static_cast<double>(bild.width()) / bild.height();
  const double format = vierDrittel ? 4.0 / 3.0 : 16.0 / 9.0;
  const int h = panel.height();
  if (x <= format) {
    // In a 16:9 panel of 354 x 199 a picture of 800 x 600 becomes 265 wide and starts at (354 -
    // 265) / 2 = 44.
    const int w = static_cast<int>(std::lround(x * h));
    return {(panel.width() - w) / 2, 0, w, h};
  }
  // The result may be wider than the panel: a ratio of 2.5 gives 602.5, rounded to 603, and what
  // lies beyond the panel's right edge is the part cut off.
  if (breitAbschneiden) return {0, 0, static_cast<int>(std::lround(x * kAbschneideHoehe)), h};
  // With a ratio of 2.5 and a panel of 354 x 199 the height is 142 and the top edge (199 - 142) /
  // 2 = 28.
  const int hoehe = static_cast<int>(std::lround(panel.width() / x));
  return {0, (h - hoehe) / 2, panel.width(), hoehe};
}

bool IstHintergrundName(std::string_view name) {
  static const std::regex muster("BG[0-9]{3}\\.[A-Za-z0-9]{1,4}", std::regex::icase);
  // The whole name must match, so one with a path separator or a second dot is refused.
  // "bg007.PNG" passes, "BG07.png" does not.
  return std::regex_match(name.begin(), name.end(), muster);
}

std::optional<fs::path> HintergrundDatei(const fs::path& ordner, std::string_view name) {
  if (!IstHintergrundName(name)) return std::nullopt;
  return platform::findNoCase(ordner, std::string(name));
}

std::optional<std::string> HintergrundBildName(const fs::path& ordner, int zeile, const std::string& endung) {
  // Row 1 starts at BG000 and row 5 at BG004; a row of 0 or less also starts at 0.
  for (int n = std::max(0, zeile - 1); n <= 999; ++n) {
    char puffer[16];
    std::snprintf(puffer, sizeof puffer, "BG%.3d", n);
    // Taken in any case: another extension of the same number is another
    // row's picture too.
    bool belegt = false;
    std::error_code ec;
    // With ec a folder that cannot be opened gives an empty walk instead of an exception, and the
    // first number then counts as free.
    for (const auto& e : fs::directory_iterator(ordner, ec)) {
      const std::string stamm = e.path().stem().string();
      if (stamm.size() == 5 && (stamm[0] == 'B' || stamm[0] == 'b') && (stamm[1] == 'G' || stamm[1] == 'g') &&
          stamm.substr(2) == std::string(puffer).substr(2)) {
        belegt = true;
        break;
      }
    }
    if (!belegt) return std::string(puffer) + endung;
  }
  return std::nullopt;
}

bool TafelBereich::Enthaelt(int seite, int unterseite) const {
  if (seite < VonSeite || seite > BisSeite) return false;
  // The sub-page bounds count only on the first and last page. From 100.05 to 102.03, page 101.77
  // is inside while 100.04 and 102.04 are outside; when both ends are the same page, both bounds
  // apply.
  if (seite == VonSeite && unterseite < VonUnterseite) return false;
  if (seite == BisSeite && unterseite > BisUnterseite) return false;
  return true;
}

std::optional<TafelBereich> VorschauBereich(std::string_view von, std::string_view bis) {
  if (!IstGueltigeTafel(von)) return std::nullopt;
  TafelBereich b;
  b.VonSeite = Zahl(Anfang(von));
  b.VonUnterseite = Zahl(Ende(von));
  b.BisSeite = common::IstZahl(Anfang(bis)) ? Zahl(Anfang(bis)) : 899;
  // Below five characters the last two overlap the first three: "150" would give sub-page 50, so
  // it reaches to 99 instead.
  b.BisUnterseite = bis.size() >= 5 && common::IstZahl(Ende(bis)) ? Zahl(Ende(bis)) : 99;
  return b;
}

// The list is held by reference and must outlive the model. After a change made to it from
// outside, Aufbauen has to run again, or rows and entries no longer match.
KanalbilderModell::KanalbilderModell(std::vector<common::RKanalbilder>& liste, std::int32_t standardFarbe,
                                     std::function<void()> geaendert)
    : m_liste(liste), m_standardFarbe(standardFarbe), m_geaendert(std::move(geaendert)) {
  Aufbauen();
}

void KanalbilderModell::Aufbauen() {
  m_zellen.clear();
  for (const common::RKanalbilder& k : m_liste) {
    // An entry whose pages were never filled shows empty cells.
    m_zellen.push_back({k.VonSeite > 0 ? TafelText(k.VonSeite, k.VonUnterseite) : std::string(),
                        k.BisSeite > 0 ? TafelText(k.BisSeite, k.BisUnterseite) : std::string()});
  }
  m_zellen.push_back({});
  m_auswahl = -1;
}

std::string KanalbilderModell::Zelle(int zeile, int spalte) const {
  if (zeile < 1 || zeile > Zeilen() || spalte < 1 || spalte > 2) return {};
  return m_zellen[static_cast<std::size_t>(zeile - 1)][static_cast<std::size_t>(spalte - 1)];
}

bool KanalbilderModell::HatEintrag(int zeile) const {
  return zeile >= 1 && zeile <= static_cast<int>(m_liste.size());
}

const common::RKanalbilder* KanalbilderModell::Eintrag(int zeile) const {
  return HatEintrag(zeile) ? &m_liste[static_cast<std::size_t>(zeile - 1)] : nullptr;
}

// The pointer goes into the vector, so it is invalid once Speichern adds an entry or Loeschen
// removes one.
common::RKanalbilder* KanalbilderModell::Eintrag(int zeile) {
  return HatEintrag(zeile) ? &m_liste[static_cast<std::size_t>(zeile - 1)] : nullptr;
}

void KanalbilderModell::Auswaehlen(int zeile) { m_auswahl = zeile >= 1 && zeile <= Zeilen() ? zeile : -1; }

KanalbildEingaben KanalbilderModell::Eingaben(int zeile) const {
  KanalbildEingaben e;
  e.Hintergrundfarbe = m_standardFarbe;
  const common::RKanalbilder* k = Eintrag(zeile);
  if (!k) return e;
  e.EigenesLayout = !k->StandardLayout;
  if (e.EigenesLayout) {
    // A stored font colour of -1 stands for the page's own colours and is not handed on as a
    // colour.
    e.SchriftfarbeSelbst = k->Schriftfarbe != -1;
    if (e.SchriftfarbeSelbst) e.Schriftfarbe = k->Schriftfarbe;
    e.BildFestlegen = !k->Hintergrund.empty();
    e.Bild = k->Hintergrund;
  }
  e.Hintergrundfarbe = k->Hintergrundfarbe;
  // Whether a colour was set is not stored but derived, so an entry with exactly the default
  // colour shows as not set.
  e.FarbeFestlegen = k->Hintergrundfarbe != m_standardFarbe;
  if (!k->Schrift.empty()) e.Schrift = k->Schrift;
  return e;
}

void KanalbilderModell::ZelleAendern(int zeile, int spalte, const std::string& text, const KanalbildEingaben& e,
                                     int trackBar) {
  if (zeile < 1 || zeile > Zeilen() || spalte < 1 || spalte > 2) return;
  m_zellen[static_cast<std::size_t>(zeile - 1)][static_cast<std::size_t>(spalte - 1)] = text;
  // Done before Speichern, which then finds the selected row no longer last and does not append a
  // second empty one.
  if (zeile == Zeilen() && text.find_first_of("0123456789") != std::string::npos) m_zellen.push_back({});
  Speichern(e, trackBar);
}

void KanalbilderModell::Speichern(const KanalbildEingaben& e, int trackBar) {
  if (m_auswahl < 1) return;
  if (!HatEintrag(m_auswahl)) {
    // Rows without an entry follow the entries; the selected one becomes
    // the next entry, and an empty row stays at the end.
    if (m_auswahl != static_cast<int>(m_liste.size()) + 1) return;
    common::RKanalbilder neu;
    // The track bar position is taken only when the entry is created; later moves go through
    // TafelLeftSpeichern.
    neu.TafelLeft = trackBar;
    neu.Hintergrundfarbe = m_standardFarbe;
    neu.StandardLayout = true;
    neu.Schriftfarbe = 0;
    m_liste.push_back(neu);
    if (m_auswahl == Zeilen()) m_zellen.push_back({});
  }
  common::RKanalbilder& k = m_liste[static_cast<std::size_t>(m_auswahl - 1)];
  const std::string von = Zelle(m_auswahl, 1);
  const std::string bis = Zelle(m_auswahl, 2);
  // Text that is not a page is shown red and never stored.
  if (IstGueltigeTafel(von) && common::IstZahl(Anfang(bis)) && Zahl(Anfang(bis)) >= 100) {
    k.VonSeite = Zahl(Anfang(von));
    k.VonUnterseite = Zahl(Ende(von));
    k.BisSeite = Zahl(Anfang(bis));
    // A to-cell such as "150" is too short for a sub-page of its own and is stored with 0.
    k.BisUnterseite = bis.size() >= 5 && common::IstZahl(Ende(bis)) ? Zahl(Ende(bis)) : 0;
    k.Hintergrundfarbe = e.FarbeFestlegen ? e.Hintergrundfarbe : m_standardFarbe;
    if (e.EigenesLayout) {
      k.StandardLayout = false;
      k.Hintergrund = e.BildFestlegen ? e.Bild : std::string();
      k.Schriftfarbe = e.SchriftfarbeSelbst ? e.Schriftfarbe : -1;
      k.Schrift = e.Schrift;
    } else {
      k.StandardLayout = true;
      // Going back to the standard layout drops the own picture, font and font colour, so they do
      // not return when the own layout is chosen again.
      k.Hintergrund.clear();
      k.Schriftfarbe = 0;
      k.Schrift.clear();
    }
  }
  melden();
}

bool KanalbilderModell::TafelLeftSpeichern(int position) {
  common::RKanalbilder* k = Eintrag(m_auswahl);
  if (!k) return false;
  k->TafelLeft = position;
  melden();
  return true;
}

bool KanalbilderModell::Loeschen() {
  if (!HatEintrag(m_auswahl)) return false;
  const auto i = static_cast<std::size_t>(m_auswahl - 1);
  m_liste.erase(m_liste.begin() + static_cast<std::ptrdiff_t>(i));
  // Erased at the same index as the entry, so the rows below still match their entries.
  m_zellen.erase(m_zellen.begin() + static_cast<std::ptrdiff_t>(i));
  if (m_zellen.empty()) m_zellen.push_back({});
  // Deleting row 3 selects row 2; deleting row 1 selects none, even if entries remain.
  m_auswahl = m_auswahl > 1 ? m_auswahl - 1 : -1;
  melden();
  return true;
}

void KanalbilderModell::melden() {
  // Calling an empty std::function would throw, so the callback may be left out.
  if (m_geaendert) m_geaendert();
}

void KanalbildAenderungMelden() {
  exchange::PlanZustand& plan = exchange::Plan();
  plan.bKanalbilderGeaendert = true;
  plan.SendenNoetig(texts::GetTextSprache(kTextKanalbildEinstellungen));
}

}  // namespace kavro::planner::settings

/*
 * Holds the rows of an FTP grid in one of two modes, the saved connections or the listing of one
 * server folder, and FTPVerbunden tells which. Verbinden opens the session and hands over to
 * FTPInhaltLaden, which reads the folder into two vectors. FTPInhaltSortierenFiltern then builds
 * the rows from these vectors, so a title click or a language change needs no new request to the
 * server. Trennen and a failed listing both end in FTPLIsteLaden, which puts the connections back.
 */
#include "planner/catalogue/FtpPanel.h"

#include "platform/IniFile.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <climits>

#include "common/DatenArraySortierung.h"
#include "common/Log.h"
#include "common/Records.h"
#include "common/texts/Sprache.h"
#include "exchange/FtpAuftraege.h"
#include "exchange/FtpKonten.h"
#include "planner/catalogue/Dateifilter.h"

namespace kavro::planner::catalogue {

bool FtpVerfuegbarEinstellung(const platform::IniFile* benutzer) {
  return benutzer != nullptr && benutzer->readBool("Einstellungen", "FTPVerfuegbar", false);
}

namespace {

using texts::GetTextSprache;

constexpr int kBreite = 150;

std::string lokalesDatum(std::chrono::sys_seconds t) {
  const QDateTime d = QDateTime::fromSecsSinceEpoch(t.time_since_epoch().count()).toLocalTime();
  return QLocale::system().toString(d, QLocale::ShortFormat).toStdString();
}

// Both lists ordered by the sort field ("Name", "Zeit", "BildNr") through
// the catalogue's item sort.
void sortieren(std::vector<exchange::FtpEintrag>& liste, const std::string& feld, bool absteigend) {
  // Each entry is represented by a small record whose Nr is its index in liste. After the sort the
  // entries are moved out in the order of these indexes, so with the order 2, 0, 1 the third entry
  // comes first. This relies on the sort keeping each record exactly once, because an entry can be
  // moved out just one time.
  common::PDatenArray a;
  a.reserve(liste.size());
  for (std::size_t i = 0; i < liste.size(); ++i) {
    common::DatenArray d;
    d.Nr = static_cast<std::int32_t>(i);
    d.Name = liste[i].Name;
    // The file size travels in BildNr. It is capped at INT32_MAX, so files of 2 GiB and more get
    // equal keys instead of a negative number.
    d.BildNr = static_cast<std::int32_t>(std::min<std::int64_t>(liste[i].Groesse, INT32_MAX));
    // Minutes since 1970 fit the field for millennia.
    d.Zeit = static_cast<std::int32_t>(liste[i].Zeit.time_since_epoch().count() / 60);
    a.push_back(std::move(d));
  }
  common::DatenArraySortieren(a, feld, absteigend);
  std::vector<exchange::FtpEintrag> neu;
  neu.reserve(liste.size());
  for (const common::DatenArray& d : a) neu.push_back(std::move(liste[static_cast<std::size_t>(d.Nr)]));
  liste = std::move(neu);
}

// Only the name is lowered here, so endungen must already be in lower case, as FtpFilterEndungen
// delivers them. The length check keeps the offset from wrapping when the extension is longer than
// the name.
bool endet(const std::string& name, const std::vector<std::string>& endungen) {
  std::string klein = name;
  for (char& c : klein) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return std::any_of(endungen.begin(), endungen.end(), [&](const std::string& e) {
    return klein.size() >= e.size() && klein.compare(klein.size() - e.size(), e.size(), e) == 0;
  });
}

}  // namespace

// Indexes 0 and 1 ignore the text, any other index takes its masks from it. A mask loses its
// asterisks and is lowered, so "*.AVI" becomes ".avi". A mask of asterisks alone is dropped, and
// if nothing remains the empty result lets all files through.
std::vector<std::string> FtpFilterEndungen(int index, const std::string& text) {
  if (index == 0) return {".mpg", ".mp2", ".mpeg2"};
  if (index == 1) return {".bmp", ".jpg", ".jpeg", ".tif", ".png", ".gif"};
  if (text == "*.*") return {};
  std::vector<std::string> endungen;
  for (std::string m : MaskenTeilen(text)) {
    m.erase(std::remove(m.begin(), m.end(), '*'), m.end());
    for (char& c : m) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!m.empty()) endungen.push_back(m);
  }
  return endungen;
}

// The time-outs are read inside the lambda, so Verbinden gets the values present when it connects
// and not those at construction.
FtpPanel::FtpPanel() : DatumText(lokalesDatum), Zeiten([] {
  return exchange::FtpZeitenAusEinstellungen(common::Zustand().iniBenutzer.get());
}) {
  // The field names must match the record members that sortieren fills. Column 3 shows the size
  // and therefore sorts by "BildNr".
  Sortierung[1] = {"Name", true, false, true};
  Sortierung[2] = {"Zeit", true, false, false};
  Sortierung[3] = {"BildNr", true, false, false};
}

// Column 0 holds just the digits, so the section name is put together again and read by the parser
// that accepted it in FTPLIsteLaden. Other kinds of row and indexes outside the grid give 0.
std::int32_t FtpPanel::ZeilenNr(int zeile) const {
  if (zeile < 1 || zeile >= static_cast<int>(Zeilen.size())) return 0;
  const FtpGridZeile& z = Zeilen[static_cast<std::size_t>(zeile)];
  return z.Art == FtpZeilenArt::Verbindung ? exchange::FtpVerbindungsNr("FTP" + z.Zellen[0]).value_or(0) : 0;
}

// An index outside the grid counts as the title row, which has no action. A caller that finds
// another kind may therefore index Zeilen without a range check.
FtpZeilenArt FtpPanel::Art(int zeile) const {
  if (zeile < 0 || zeile >= static_cast<int>(Zeilen.size())) return FtpZeilenArt::Titel;
  return Zeilen[static_cast<std::size_t>(zeile)].Art;
}

Zellbild FtpPanel::TitelZelle(int spalte, const KatalogFarben& farben) const {
  const std::string text =
      Zeilen.empty() || spalte < 0 || spalte >= 5 ? std::string() : Zeilen[0].Zellen[static_cast<std::size_t>(spalte)];
  const bool sortiert = FTPVerbunden && spalte >= 1 && spalte <= 3;
  return TitelZellbild(text, sortiert ? &Sortierung[static_cast<std::size_t>(spalte)] : nullptr, farben);
}

void FtpPanel::FTPLIsteLaden() {
  Breiten = {0, kBreite, kBreite};
  Zeilen.assign(1, FtpGridZeile{});
  Zeilen[0].Zellen[1] = GetTextSprache(1356);
  Zeilen[0].Zellen[2] = GetTextSprache(1962);
  if (const auto& deck = common::Zustand().iniKavroDeck) {
    for (const std::string& sektion : deck->readSections()) {
      const auto nr = exchange::FtpVerbindungsNr(sektion);
      if (!nr) continue;
      FtpGridZeile z;
      z.Art = FtpZeilenArt::Verbindung;
      z.Zellen[0] = std::to_string(*nr);
      z.Zellen[1] = deck->readString(sektion, "Name");
      z.Zellen[2] = deck->readString(sektion, "Adresse");
      Zeilen.push_back(std::move(z));
    }
  }
  // This row is added even without a device list or without any FTP section in it, so row 1 exists
  // and can become the current row.
  FtpGridZeile neu;
  neu.Art = FtpZeilenArt::NeueVerbindung;
  neu.Zellen[1] = GetTextSprache(467);
  Zeilen.push_back(std::move(neu));
  Row = 1;
}

// While connected the clicked row does not matter. The new-connection row offers editing alone,
// and BearbeitenNr gives 0 for it.
FtpMenue FtpPanel::PopupFTPPopup(int zeile) const {
  FtpMenue m;
  if (FTPVerbunden) {
    m.Trennen = true;
    return m;
  }
  if (ZeilenNr(zeile) != 0) {
    m.Bearbeiten = m.Loeschen = m.Verbinden = true;
  } else if (Art(zeile) == FtpZeilenArt::NeueVerbindung) {
    m.Bearbeiten = true;
  }
  return m;
}

bool FtpPanel::VerbindungLoeschen(int zeile) {
  const std::int32_t nr = ZeilenNr(zeile);
  const auto& deck = common::Zustand().iniKavroDeck;
  if (nr == 0 || !deck) return false;
  // A refused erase leaves its reason in the log and in StatusText. The other two causes of false,
  // a row without a number and an absent device list, leave no text.
  if (auto r = deck->eraseSection("FTP" + std::to_string(nr)); !r) {
    common::LogSchreiben("FTP connection " + std::to_string(nr) + " cannot be deleted: " + r.error().text);
    StatusText = r.error().text;
    return false;
  }
  return true;
}

FtpAktion FtpPanel::Verbinden(int zeile) {
  if (FTPVerbunden) return FtpAktion::Nichts;
  const std::int32_t nr = ZeilenNr(zeile);
  if (nr == 0) return FtpAktion::DialogOeffnen;
  // An empty path stands for the login folder, where the first listing starts.
  FTPPfad.clear();
  StatusText.clear();
  const auto zugang = exchange::FtpVerbindungZugang(nr);
  // A failed connection raises no message: the session logged why.
  if (!zugang || !Sitzung.Verbinden(*zugang, Zeiten())) {
    FTPVerbunden = false;
    return FtpAktion::Fehlgeschlagen;
  }
  // Set before the listing, because a failing listing runs Trennen, which resets the number to 0.
  // Set afterwards, it would name a connection that is already closed.
  VerbindungsNr = nr;
  return FTPInhaltLaden() ? FtpAktion::Verbunden : FtpAktion::Fehlgeschlagen;
}

void FtpPanel::listingKopf() {
  Breiten = {0, kBreite, kBreite, 100, 0};
  Zeilen.assign(1, FtpGridZeile{});
  listingTitel();
}

void FtpPanel::listingTitel() {
  Zeilen[0].Zellen[1] = GetTextSprache(902);
  Zeilen[0].Zellen[2] = GetTextSprache(1961);
  Zeilen[0].Zellen[3] = GetTextSprache(1068);
}

// Names and addresses of the connection list stay as they were read. When connected, the rows are
// built anew, since their size and kind texts contain words of the language.
void FtpPanel::SpracheNeu() {
  if (Zeilen.empty()) return;
  if (!FTPVerbunden) {
    Zeilen[0].Zellen[1] = GetTextSprache(1356);
    Zeilen[0].Zellen[2] = GetTextSprache(1962);
    for (FtpGridZeile& z : Zeilen)
      if (z.Art == FtpZeilenArt::NeueVerbindung) z.Zellen[1] = GetTextSprache(467);
    return;
  }
  const int row = Row;
  listingTitel();
  FTPInhaltSortierenFiltern();
  Row = row < static_cast<int>(Zeilen.size()) ? row : 1;
}

bool FtpPanel::FTPInhaltLaden() {
  FTPVerbunden = true;
  listingKopf();
  auto liste = Sitzung.Listen(FTPPfad);
  // StatusText is written first and survives, as neither Trennen nor FTPLIsteLaden touches it.
  if (!liste) {
    // Back to the connection list; the session logged the error.
    StatusText = "FTP: " + liste.error().text;
    Trennen();
    return false;
  }
  ftpinhaltordner.clear();
  FTPInhaltDateien.clear();
  // Entries that are neither folder nor file are left out of both vectors.
  for (exchange::FtpEintrag& e : liste.value().Eintraege) {
    if (e.Art == exchange::FtpArt::Ordner)
      ftpinhaltordner.push_back(std::move(e));
    else if (e.Art == exchange::FtpArt::Datei)
      FTPInhaltDateien.push_back(std::move(e));
  }
  FTPInhaltSortierenFiltern();
  Row = 1;
  return true;
}

void FtpPanel::FTPInhaltSortierenFiltern() {
  // The first active column decides, and the vectors themselves are reordered. Without an active
  // column they keep the order they have.
  for (int s = 1; s <= 3; ++s) {
    const TSortieren& t = Sortierung[static_cast<std::size_t>(s)];
    if (!t.Aktiv) continue;
    sortieren(ftpinhaltordner, t.Feld, t.Absteigend);
    sortieren(FTPInhaltDateien, t.Feld, t.Absteigend);
    break;
  }
  const std::vector<std::string> endungen = FtpFilterEndungen(FilterIndex, FilterText);
  // Keeps the title row that listingKopf wrote and drops the rest. The parent entry follows
  // directly, so it is row 1, on which OrdnerHoch relies.
  Zeilen.resize(1);
  FtpGridZeile eltern;
  eltern.Art = FtpZeilenArt::Eltern;
  eltern.Zellen[1] = "...";
  Zeilen.push_back(std::move(eltern));
  const auto zeile = [this](const exchange::FtpEintrag& e, FtpZeilenArt art, int kb, int kind) {
    FtpGridZeile z;
    z.Art = art;
    z.Zellen[1] = e.Name;
    z.Zellen[2] = DatumText ? DatumText(e.Zeit) : std::string();
    // Whole units of 1024 bytes, rounded down: 2047 bytes show as 1 and 500 bytes as 0. The sort
    // still compares bytes.
    z.Zellen[3] = std::to_string(e.Groesse / 1024) + GetTextSprache(kb);
    z.Zellen[4] = GetTextSprache(kind);
    Zeilen.push_back(std::move(z));
  };
  // Folders are listed before files and are not filtered, so browsing works under any filter.
  for (const exchange::FtpEintrag& e : ftpinhaltordner) zeile(e, FtpZeilenArt::Ordner, 484, 485);
  for (const exchange::FtpEintrag& e : FTPInhaltDateien)
    if (endungen.empty() || endet(e.Name, endungen)) zeile(e, FtpZeilenArt::Datei, 486, 542);
  if (Row >= static_cast<int>(Zeilen.size())) Row = 1;
}

// The two content vectors keep their old entries here. They are replaced by the next successful
// listing and are not shown in between.
void FtpPanel::Trennen() {
  FTPVerbunden = false;
  FTPPfad.clear();
  VerbindungsNr = 0;
  Sitzung.Trennen();
  FTPLIsteLaden();
}

FtpAktion FtpPanel::Doppelklick(int zeile) {
  if (!FTPVerbunden) return Verbinden(zeile);
  switch (Art(zeile)) {
    case FtpZeilenArt::Ordner:
      if (!FTPPfad.empty()) FTPPfad += "/";
      // From "a/b" a folder "c" leads to "a/b/c". The path has no leading slash.
      FTPPfad += Zeilen[static_cast<std::size_t>(zeile)].Zellen[1];
      return FTPInhaltLaden() ? FtpAktion::Verbunden : FtpAktion::Fehlgeschlagen;
    case FtpZeilenArt::Eltern: {
      // Going up from the login folder ends the connection and brings back the connection list.
      if (FTPPfad.empty()) {
        Trennen();
        return FtpAktion::Nichts;
      }
      // Cuts the last part: "a/b" becomes "a", and "a" becomes the empty path.
      const std::size_t s = FTPPfad.rfind('/');
      FTPPfad = s == std::string::npos ? std::string() : FTPPfad.substr(0, s);
      return FTPInhaltLaden() ? FtpAktion::Verbunden : FtpAktion::Fehlgeschlagen;
    }
    default:
      return FtpAktion::Nichts;
  }
}

FtpAktion FtpPanel::OrdnerHoch() {
  if (!FTPVerbunden) return FtpAktion::Nichts;
  Row = 1;
  return Doppelklick(1);
}

// The direction flips on each click, also when another column was active before, so a column comes
// back in the reverse of its last order. The other columns are switched off because the sort stops
// at the first active one.
bool FtpPanel::TitelKlick(int spalte) {
  if (!FTPVerbunden || spalte < 1 || spalte > 3) return false;
  for (int s = 1; s <= 3; ++s)
    if (s != spalte) Sortierung[static_cast<std::size_t>(s)].Aktiv = false;
  TSortieren& t = Sortierung[static_cast<std::size_t>(spalte)];
  t.Aufsteigend = !t.Aufsteigend;
  t.Absteigend = !t.Absteigend;
  t.Aktiv = true;
  FTPInhaltSortierenFiltern();
  return true;
}

std::optional<FtpZiehDaten> FtpPanel::ZiehDaten(int zeile, bool planOffen) {
  if (!planOffen || !FTPVerbunden || Art(zeile) != FtpZeilenArt::Datei) return std::nullopt;
  const std::string& name = Zeilen[static_cast<std::size_t>(zeile)].Zellen[1];
  // The device fetches the file through a script line that cannot carry
  // these characters.
  if (exchange::FtpTextUnzulaessig(name)) {
    StatusText = exchange::FtpAbgelehntText("Name");
    return std::nullopt;
  }
  // The path is checked as well, since it was put together from folder names the server sent.
  if (exchange::FtpTextUnzulaessig(FTPPfad)) {
    StatusText = exchange::FtpAbgelehntText("Pfad");
    return std::nullopt;
  }
  return FtpZiehDaten{VerbindungsNr, FTPPfad, name};
}

}  // namespace kavro::planner::catalogue

/*
 * Turns paths dragged over the catalogue into a status text and a yes or no, and on the drop into
 * jobs of the transfer list. ShellDragOver only reads the grid and the device state and changes
 * nothing. The three drop handlers each work out a target from the row or the folder choice,
 * expand folders into their files and hand the result to laden, which fills the one shared request
 * of the job list. Because that request is overwritten by each call, every folder or batch of
 * files must be queued by DateienLaden before the next is prepared.
 */
#include "planner/catalogue/ShellDrop.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "common/Records.h"
#include "common/Textfunktionen.h"
#include "common/cBlock.h"
#include "common/cVerzeichnis.h"
#include "common/texts/Sprache.h"
#include "exchange/Auftragsliste.h"
#include "planner/catalogue/Dateifilter.h"
#include "planner/catalogue/Katalog.h"
#include "planner/catalogue/KatalogBlockBefehle.h"
#include "planner/catalogue/KatalogOrdner.h"
#include "platform/TextCodec.h"

namespace kavro::planner::catalogue {

using platform::foldCaseUtf8;

namespace fs = std::filesystem;
using common::Filter;
using common::TTabObjekt;
using texts::GetTextSprache;

namespace {

bool IstPng(const std::string& pfad) {
  return pfad.size() >= 4 && foldCaseUtf8(pfad.substr(pfad.size() - 4)) == ".png";
}

// Looks at the path itself, so a link to a folder is no folder here. An error yields a status that
// is not a directory, hence false instead of an exception.
bool IstOrdner(const std::string& pfad) {
  std::error_code ec;
  return fs::is_directory(fs::symlink_status(pfad, ec));
}

// Unlike IstOrdner this follows links: a dropped link to a regular file counts as a file, while a
// link to a folder passes neither test and is ignored by the drop handlers.
bool IstDatei(const std::string& pfad) {
  std::error_code ec;
  return fs::is_regular_file(fs::status(pfad, ec));
}

std::string OhneEndung(const std::string& pfad) { return fs::path(pfad).stem().string(); }

// Searches upwards from the row, the row itself included, so a heading gives its own name and an
// item that of the nearest heading above. Empty if there is none down to row 1.
std::string KopfName(const KatalogGrid& g, int zeile) {
  for (int r = zeile; r >= 1; --r)
    if (const TTabObjekt* o = g.Objekt(r); o && o->block) return o->Name;
  return {};
}

// Entry 0 of the choice has no object behind it, so entry n belongs to Objekte[n - 1]: ItemIndex 3
// reads Objekte[2]. No choice, entry 0 or an index past the end gives 0.
std::int32_t GewaehlterOrdner(const VerzeichnisWahl& w) {
  if (w.ItemIndex < 1 || w.ItemIndex > static_cast<int>(w.Objekte.size())) return 0;
  return w.Objekte[static_cast<std::size_t>(w.ItemIndex - 1)].VerzeichnisID;
}

// A folder or block of that name (the stored names are encoded).
std::int32_t OrdnerNamens(const std::string& name) {
  common::cVerzeichnis v;
  v.SetFilter(Filter::gleich("Name", common::TextInHtml(name)));
  return v.Laden();
}

std::int32_t BlockNamens(const std::string& name) {
  common::cBlock b;
  b.SetFilter(Filter::gleich("Name", common::TextInHtml(name)));
  return b.Laden() ? b.BlockID : 0;
}

}  // namespace

ShellDragErgebnis ShellDragOver(ShellZiel ziel, const KatalogGrid& g, int zeile, const std::vector<std::string>& pfade,
                                const ShellLage& l, const VerzeichnisWahl& wahl) {
  ShellDragErgebnis e;
  // The proposed number stays unless a single path hovers over an item of the file grid, so each
  // early return below still leaves the panel a number to show.
  e.BildNr = l.VorgeschlageneNr;
  const bool keineZeile = zeile < 1 || zeile >= g.RowCount();
  const TTabObjekt* o = keineZeile ? nullptr : g.Objekt(zeile);
  switch (ziel) {
    case ShellZiel::VerzeichnisWahl: {
      const std::string name =
          wahl.ItemIndex >= 0 && wahl.ItemIndex < static_cast<int>(wahl.Eintraege.size())
              ? wahl.Eintraege[static_cast<std::size_t>(wahl.ItemIndex)]
              : std::string();
      e.Akzeptiert = !l.Schreibschutz;
      e.Status = std::to_string(pfade.size()) + GetTextSprache(519) + " " + name;
      return e;
    }
    case ShellZiel::DateiGrid: {
      if (l.Schreibschutz || l.Wiederherstellung || !l.SendeplanBearbeiten) return e;
      // A grid without entries can still have a row 1 of no height, so the row count alone does
      // not tell that it is empty.
      if (g.RowCount() <= 2 && g.RowHeight(1) <= 0) return e;  // an empty grid
      if (o && o->blockid == VerzModule) return e;
      if (o && o->blockid == VerzLogo && !(pfade.size() == 1 && IstPng(pfade[0]))) return e;
      e.Akzeptiert = true;
      // One path over an item announces that item's number: over BildNr 12 the panel shows 12. Two
      // paths over the same row name the heading instead and keep the proposed number.
      if (o && !o->block && pfade.size() == 1) {
        e.BildNr = o->BildNr;
        e.Status = GetTextSprache(515) + " \"" + std::to_string(o->BildNr) + "\" " + GetTextSprache(516);
      } else {
        const std::string name = o ? KopfName(g, zeile) : GetTextSprache(893);
        e.Status = GetTextSprache(517) + " \"" + name + "\"";
      }
      return e;
    }
    case ShellZiel::BlockGrid: {
      if (l.Schreibschutz || l.Wiederherstellung || !l.HatWochenplan || !l.SendeplanBearbeiten) return e;
      e.Akzeptiert = true;
      // The order matters: o is null both outside the rows and on a row without an object, so
      // keineZeile has to be asked first to tell the two texts apart.
      if (keineZeile) e.Status = GetTextSprache(521);
      else if (!o) e.Status = GetTextSprache(525);
      else if (o->Name.empty()) e.Status = GetTextSprache(524);
      else if (o->block) e.Status = GetTextSprache(522) + " \"" + o->Name + "\"";
      else e.Status = GetTextSprache(523) + " \"" + o->Name + "\"";
      return e;
    }
  }
  return e;
}

std::vector<std::string> OrdnerDateien(const std::string& ordner, const std::vector<std::string>& endungen) {
  std::vector<std::string> dateien;
  std::error_code ec;
  // The error code overloads keep an unreadable folder from throwing; the walk then ends with the
  // files gathered so far, possibly none.
  for (fs::directory_iterator it(ordner, ec), ende; !ec && it != ende; it.increment(ec)) {
    const fs::directory_entry& e = *it;
    std::error_code ec2;
    // Regular files of this folder only: no links, no hidden files, no subfolders.
    if (e.is_symlink(ec2) || !e.is_regular_file(ec2)) continue;
    const std::string name = e.path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    if (EndungErlaubt(name, endungen)) dateien.push_back(e.path().string());
  }
  // The directory iterator promises no order, so sorting makes the queue order repeatable.
  std::sort(dateien.begin(), dateien.end());
  return dateien;
}

ShellDrop::ShellDrop(Katalog& katalog, KatalogOrdner& ordner, KatalogBlockBefehle& befehle,
                     exchange::Auftragsliste& liste)
    : katalog_(katalog), ordner_(ordner), befehle_(befehle), liste_(liste) {}

std::int32_t ShellDrop::laden(std::vector<std::string> dateien, std::int32_t verzeichnis, std::int32_t block,
                              std::int32_t nach, std::int32_t ersetzen) {
  // An empty list leaves before the reset, so a folder without matching files does not touch the
  // pending request.
  if (dateien.empty()) return 0;
  liste_.UebertragungZuruecksetzen();
  liste_.Anfrage.DateiListe = std::move(dateien);
  liste_.Anfrage.VerzeichnisID = verzeichnis;
  liste_.Anfrage.BlockID = block;
  liste_.Anfrage.ZeileInBlock = nach;
  return liste_.DateienLaden(ersetzen, false);
}

void ShellDrop::AufDateiGrid(int zeile, const std::vector<std::string>& pfade, const ShellLage& lage) {
  if (lage.Schreibschutz || pfade.empty()) return;
  liste_.UebertragungZuruecksetzen();
  if (EinstellungenSchliessen) EinstellungenSchliessen();
  const KatalogGrid& g = katalog_.grdGrafik;
  const TTabObjekt* o = zeile >= 1 && zeile < g.RowCount() ? g.Objekt(zeile) : nullptr;
  std::int32_t ziel = o ? o->blockid : VerzGeraetespeicher;
  // Only a single regular file dropped on an item outside VerzModule replaces that item's number;
  // 0 means nothing is replaced.
  const std::int32_t ersetzen =
      pfade.size() == 1 && IstDatei(pfade[0]) && o && !o->block && o->blockid != VerzModule ? o->BildNr : 0;

  for (const std::string& p : pfade) {
    if (!IstOrdner(p)) continue;
    // A copy per folder: the folder found or created for one dropped directory must not become the
    // target of the next one.
    std::int32_t ordnerZiel = ziel;
    // A negative target is no folder of the user's own, so the directory goes into the folder
    // bearing its name, created if missing. If creating it gives 0, this directory is skipped and
    // the others go on.
    if (ordnerZiel < 0) {
      const std::string name = fs::path(p).filename().string();
      ordnerZiel = OrdnerNamens(name);
      if (ordnerZiel == 0) ordnerZiel = ordner_.VerzeichnisNeu(name, false);
      if (ordnerZiel == 0) continue;
    }
    laden(OrdnerDateien(p, Endungen), ordnerZiel, 0, 0, 0);
  }

  std::vector<std::string> dateien;
  for (const std::string& p : pfade)
    if (IstDatei(p)) dateien.push_back(p);

  if (!lage.HatWochenplan) ziel = VerzLogo;
  if ((ziel == VerzLogo || ziel == VerzBanner) && pfade.size() == 1 && IstPng(pfade[0])) {
    if (LogoDialog && IstDatei(pfade[0])) LogoDialog(pfade[0], ersetzen, ziel, OhneEndung(pfade[0]));
    return;
  }
  if (!dateien.empty()) {
    // What gets here for the logo folder is not a single PNG, so it goes to VerzGeraetespeicher;
    // the banner folder stays the target.
    if (ziel == VerzLogo) ziel = VerzGeraetespeicher;
    if (lage.HatWochenplan) laden(std::move(dateien), ziel, 0, 0, ersetzen);
  }
  if (TransferZeigen) TransferZeigen();
}

void ShellDrop::AufBlockGrid(int zeile, const std::vector<std::string>& pfade, const ShellLage& lage) {
  if (lage.Schreibschutz || pfade.empty()) return;
  liste_.UebertragungZuruecksetzen();
  const KatalogGrid& g = katalog_.grdBlock;
  const TTabObjekt* o = zeile >= 1 && zeile < g.RowCount() ? g.Objekt(zeile) : nullptr;
  std::int32_t block = o ? o->blockid : 0;
  // The id of the item dropped on, passed on as ZeileInBlock; a heading or no row gives 0.
  const std::int32_t nach = o && !o->block ? o->id : 0;

  for (const std::string& p : pfade) {
    if (!IstOrdner(p)) continue;
    std::int32_t zielBlock = block;
    std::int32_t zielNach = nach;
    // Outside the rows each directory gets a block of its own, named after it and reused if one
    // exists. On a row all directories go into that row's block.
    if (!o) {
      const std::string name = OhneEndung(p);
      zielBlock = BlockNamens(name);
      if (zielBlock == 0) zielBlock = befehle_.BlockNeu(name, true, 0);
      zielNach = 0;
      if (zielBlock <= 0) continue;
    }
    laden(OrdnerDateien(p, Endungen), VerzGeraetespeicher, zielBlock, zielNach, 0);
  }

  std::vector<std::string> dateien;
  for (const std::string& p : pfade)
    if (IstDatei(p)) dateien.push_back(p);
  if (!dateien.empty()) {
    // Loose files outside the rows share one new block named after the first: a.mp4 and b.mp4 both
    // go into block "a".
    if (!o) {
      std::string name = OhneEndung(dateien[0]);
      block = befehle_.NeuerBlockERstellen(name);
    }
    // A block just created counts only with a positive id, as other results mean there is none.
    // The blockid of an existing row may also be negative; just 0 is refused.
    if (block > 0 || (o && block != 0)) {
      if (EinstellungenSchliessen) EinstellungenSchliessen();
      laden(std::move(dateien), VerzGeraetespeicher, block, nach, 0);
    }
  }
  if (TransferZeigen) TransferZeigen();
}

void ShellDrop::AufVerzeichnisWahl(const std::vector<std::string>& pfade, const ShellLage& lage) {
  if (lage.Schreibschutz || pfade.empty()) return;
  // Dropped folders give their files here as on the grids: a folder itself
  // is no job.
  std::vector<std::string> dateien;
  for (const std::string& p : pfade) {
    if (IstOrdner(p)) {
      // Files from folders and loose files form one list in the order of the drop, so they are
      // queued by a single call and share the chosen folder.
      for (std::string& d : OrdnerDateien(p, Endungen)) dateien.push_back(std::move(d));
    } else if (IstDatei(p)) {
      dateien.push_back(p);
    }
  }
  if (EinstellungenSchliessen) EinstellungenSchliessen();
  laden(std::move(dateien), GewaehlterOrdner(katalog_.cmbVerzeichnis), 0, 0, 0);
  if (TransferZeigen) TransferZeigen();
}

}  // namespace kavro::planner::catalogue

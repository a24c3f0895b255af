/*
 * Turns files and folders dropped on the plan into blocks, plan entries and file transfers. Each
 * folder gets a block of its own, then the loose files share one; the first entry stored is the
 * main entry and later ones are chained to it. The work runs through the functions in
 * DateienInPlanDienste, which ProgrammDienste connects to the program. The result collects what
 * was done up to the point where a drop stops.
 */
#include "planner/weekplan/DateienInPlan.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "common/DatenFilter.h"
#include "common/Log.h"
#include "common/Textfunktionen.h"
#include "common/cBlock.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanDienste.h"
#include "planner/KatalogDienste.h"
#include "planner/TransferDienste.h"
#include "platform/TextCodec.h"

namespace kavro::planner::weekplan {

using platform::foldCaseUtf8;

namespace fs = std::filesystem;

namespace {

constexpr std::int32_t kFramesProMinute = 1500;
constexpr std::int32_t kNameDialogAbgebrochen = -2;

// The error code keeps a bad path from throwing; such a path is neither folder nor file and is
// ignored.
bool IstOrdner(const std::string& pfad) {
  std::error_code ec;
  return fs::is_directory(pfad, ec);
}

bool IstDatei(const std::string& pfad) {
  std::error_code ec;
  return fs::is_regular_file(pfad, ec);
}

// The last part of a path, a trailing separator ignored.
std::string LetzterTeil(const std::string& pfad) {
  fs::path p(pfad);
  // A path such as a/b/ has an empty file name; its parent a/b then gives b.
  if (!p.has_filename()) p = p.parent_path();
  return p.filename().string();
}

}  // namespace

// Looks at the folder itself, not at subfolders, and skips names with a leading dot. Just the
// file's extension is case-folded, so endungen must hold folded extensions with their dot, such as
// .mov. A folder that cannot be opened gives an empty list.
std::vector<std::string> MedienDateien(const std::string& ordner, const std::vector<std::string>& endungen) {
  std::vector<std::string> dateien;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(ordner, ec)) {
    std::error_code art;
    const std::string name = e.path().filename().string();
    if (!e.is_regular_file(art) || name.empty() || name.front() == '.') continue;
    const std::string endung = foldCaseUtf8(e.path().extension().string());
    if (std::find(endungen.begin(), endungen.end(), endung) == endungen.end()) continue;
    dateien.push_back(e.path().string());
  }
  std::sort(dateien.begin(), dateien.end(),
            [](const std::string& a, const std::string& b) { return foldCaseUtf8(a) < foldCaseUtf8(b); });
  return dateien;
}

// Tries News, then News (1), News (2) and so on until one is free. Without a check function the
// name comes back unchanged.
std::string FreierBlockName(const std::string& name, const std::function<bool(const std::string&)>& vorhanden) {
  std::string frei = name;
  for (int k = 1; vorhanden && vorhanden(frei); ++k) frei = name + " (" + std::to_string(k) + ")";
  return frei;
}

DateienInPlanErgebnis DateienInPlanEinfuegen(const ShellDrop& drop, std::int32_t blockID,
                                             const std::vector<std::string>& endungen,
                                             const DateienInPlanDienste& d) {
  DateienInPlanErgebnis ergebnis;
  if (drop.Pfade.empty() || drop.Tag < 1 || drop.Tag > 7) return ergebnis;
  // Minute 90 becomes frame 135000.
  const std::int32_t start = drop.Minute * kFramesProMinute;
  std::int32_t erster = 0;  // the drop's main entry
  std::int32_t zeile = 0;   // chain counter
  std::int32_t b = blockID;
  std::string vorschlag = fs::path(LetzterTeil(drop.Pfade.front())).stem().string();

  // The entry of block b: the main entry first, every later one chained to it.
  const auto eintragen = [&](std::int32_t block) {
    NeueBlockzeit neu;
    neu.BlockID = block;
    neu.SenderID = drop.SenderID;
    if (erster == 0) {
      neu.Tag = drop.Tag;
      neu.Zeit = start;
    } else {
      neu.HauptBlockID = erster;
      neu.Zeile = ++zeile;
    }
    const std::int32_t id = d.BlockzeitAnlegen ? d.BlockzeitAnlegen(neu) : 0;
    // A failed entry is logged and the drop goes on. While erster is still 0, the next entry is
    // tried as the main entry.
    if (id == 0) {
      common::LogSchreiben("Drop into the plan: the entry of block " + std::to_string(block) + " was not stored");
      return;
    }
    ergebnis.Eintraege.push_back(id);
    if (d.BlockImPlanAktualisieren) d.BlockImPlanAktualisieren(block);
    if (erster == 0) erster = id;
    if (d.WochenplanTagLaden) d.WochenplanTagLaden(drop.Tag);
  };
  const auto uebergeben = [&](const std::vector<std::string>& dateien, std::int32_t block) {
    if (dateien.empty() || !d.DateienUebergeben) return;
    d.DateienUebergeben(dateien, block);
    ergebnis.DateienUebergeben = true;
  };

  // Folders first.
  for (const std::string& pfad : drop.Pfade) {
    if (!IstOrdner(pfad)) continue;
    // A block passed in serves the first folder; the ones after it find b at 0 and create their
    // own.
    if (b == 0) {
      vorschlag = FreierBlockName(LetzterTeil(pfad), d.BlockVorhanden);
      b = d.BlockNeu ? d.BlockNeu(vorschlag) : 0;
      if (b <= 0) {
        // Entries and blocks made for earlier folders stay and are in the result.
        ergebnis.KeinBlock = true;
        return ergebnis;
      }
      ergebnis.Bloecke.push_back(b);
    }
    eintragen(b);
    uebergeben(MedienDateien(pfad, endungen), b);
    b = 0;  // every further folder gets a block of its own
  }

  // Then the loose files, all into one block.
  std::vector<std::string> dateien;
  for (const std::string& pfad : drop.Pfade) {
    if (!IstDatei(pfad)) continue;
    // If a block was passed in and no folder used it up, the loose files go into it without a new
    // entry. Otherwise the first file creates the block and its entry, and the rest find b set.
    if (b == 0) {
      const std::int32_t neu = d.NeuerBlockERstellen ? d.NeuerBlockERstellen(vorschlag) : 0;
      // Must come before the test for 0 or less, which -2 would also meet and so be reported as a
      // missing block.
      if (neu == kNameDialogAbgebrochen) {
        ergebnis.Abgebrochen = true;
        return ergebnis;
      }
      if (neu <= 0) {
        ergebnis.KeinBlock = true;
        return ergebnis;
      }
      b = neu;
      ergebnis.Bloecke.push_back(b);
      eintragen(b);
    }
    dateien.push_back(pfad);
  }
  // Handed over once, after the loop, so the loose files arrive as one list; with none the call
  // does nothing.
  uebergeben(dateien, b);
  return ergebnis;
}

bool BlockNameVorhanden(const std::string& name) {
  common::cBlock block;
  // The search uses the name as TextInHtml converts it, so names with special characters are
  // compared in that form.
  block.SetFilter(common::Filter::gleich("Name", common::TextInHtml(name)));
  return block.Laden();
}

// The lambdas fetch the service tables when they run, so a service connected later is still found.
// Where an ID is expected, 0 is passed along as the default, which DateienInPlanEinfuegen reads as
// nothing created or stored.
DateienInPlanDienste ProgrammDienste() {
  using exchange::Rufen;
  DateienInPlanDienste d;
  d.BlockVorhanden = BlockNameVorhanden;
  d.BlockNeu = [](const std::string& name) {
    return Rufen(Katalog().BlockNeu, "KatalogDienste.BlockNeu", std::int32_t{0}, name);
  };
  d.NeuerBlockERstellen = [](std::string& name) {
    return Rufen(Katalog().NeuerBlockERstellen, "KatalogDienste.NeuerBlockERstellen", std::int32_t{0}, name);
  };
  d.BlockzeitAnlegen = [](const NeueBlockzeit& neu) {
    return Rufen(Hauptfenster().BlockzeitAnlegen, "BlockzeitAnlegen", std::int32_t{0}, neu);
  };
  d.BlockImPlanAktualisieren = [](std::int32_t blockID) {
    Rufen(exchange::Dienste().BlockImPlanAktualisieren, "BlockImPlanAktualisieren", blockID);
  };
  d.WochenplanTagLaden = [](std::int32_t tag) { Rufen(Hauptfenster().WochenplanTagLaden, "WochenplanTagLaden", tag); };
  d.DateienUebergeben = [](const std::vector<std::string>& dateien, std::int32_t blockID) {
    Rufen(Transfer().DateienInBlockLaden, "TransferDienste.DateienInBlockLaden", dateien, blockID);
  };
  return d;
}

}  // namespace kavro::planner::weekplan

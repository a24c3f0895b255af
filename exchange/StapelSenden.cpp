/*
 * Builds a grid of master and slave rows and starts one reconcile thread per ticked slave.
 * Anzeigen fills zeilen_ from the devices marked AutoAbgleichen and opens a session on those with
 * an archive folder to read their slave lists. The rows are flat: a master's slaves are the rows
 * after it up to the next master, and ticking, removing and sending rely on that order. Grid row
 * numbers are zeilen_ indices plus kStapelErsteZeile. The functions in Umgebung can replace the
 * pause, the session and the list reading.
 */
#include "exchange/StapelSenden.h"

#include "common/DatenLog.h"
#include "common/Geraeteliste.h"
#include "common/Records.h"
#include "common/Textfunktionen.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "exchange/PlanDienste.h"
#include "exchange/Verbinden.h"
#include "platform/IniFile.h"

#include <charconv>
#include <filesystem>
#include <thread>

namespace kavro::exchange {

namespace fs = std::filesystem;
using texts::GetTextSprache;

namespace {

constexpr std::chrono::milliseconds kStartAbstand{2000};
constexpr int kTextAbgleichGestartet = 1366;
constexpr int kTextStapelsenden = 1294;

std::string sektionsName(std::int32_t s) { return "Geraet" + std::to_string(s); }

// The slave number of one "Liste" part ("12(1)" or "12"); 0 when none.
std::int32_t slaveNummer(const std::string& teil) {
  // "12(1)" is cut at index 2 to "12"; without a bracket find gives npos and substr keeps the
  // whole part.
  const std::string nr = teil.substr(0, teil.find('('));
  std::int32_t n = 0;
  const auto [ende, fehler] = std::from_chars(nr.data(), nr.data() + nr.size(), n);
  // The number must fill the whole text: "12a", " 12" and an empty part all give 0, which
  // GeraetHinzufuegen skips.
  if (fehler != std::errc() || ende != nr.data() + nr.size()) return 0;
  return n;
}

// "Duplikatpfad" of the device's section as a native folder, a leading ".\"
// resolved against the installation folder as everywhere else ("" when unset).
std::string archivOrdner(std::int32_t sektion) {
  const common::KavroZustand& z = common::Zustand();
  if (!z.iniKavroDeck) return {};
  return common::GespeicherterPfad(z.iniKavroDeck->readString(sektionsName(sektion), "Duplikatpfad"));
}

// Makes the master current with its archive and opens a session on it: the
// session fetches the device's INI (or the archive's copy) and opens it, so
// its [Redundanzgeraete] can be read; ending the session gives the lock back.
bool masterVerbinden(std::int32_t nr, std::int32_t sektion, const std::string& archiv) {
  if (!common::oKavroSetzenPublic(nr, sektion, nullptr, false, archiv)) return false;
  if (Dienste().StatusTextSetzen) Dienste().StatusTextSetzen(GetTextSprache(kTextStapelsenden));
  common::KavroGeraet& k = common::Zustand().oKavro;
  // The flag belongs to the shared session record, so it is raised for this connect only and put
  // back whether or not the connect succeeds.
  const bool vorher = k.GeraetOeffnen;
  k.GeraetOeffnen = true;
  const bool ok = VerbindenPublic(true, false, nullptr, false, false, false);
  k.GeraetOeffnen = vorher;
  if (ok) k.SperreGesetzt = true;
  return ok;
}

}  // namespace

// Fills in the functions that are called without a test. zelleSetzen and timerStarten may stay
// empty, so Senden tests them before calling.
StapelSenden::StapelSenden(Umgebung umgebung) : u_(std::move(umgebung)) {
  if (!u_.pause) u_.pause = [](std::chrono::milliseconds ms) { std::this_thread::sleep_for(ms); };
  if (!u_.verbinden) u_.verbinden = masterVerbinden;
  if (!u_.masterListe) {
    u_.masterListe = []() -> std::optional<std::string> {
      const auto& ini = common::Zustand().iniGeraeteNr;
      // No value means the device is not a master, which differs from a master whose list is
      // empty.
      if (!ini || !ini->readBool("Redundanzgeraete", "Master", false)) return std::nullopt;
      return ini->readString("Redundanzgeraete", "Liste");
    };
  }
  if (!u_.trennen) u_.trennen = [] { TrennenPublic(); };
}

void StapelSenden::Anzeigen() {
  zeilen_.clear();
  const common::KavroZustand& z = common::Zustand();
  for (std::size_t i = 0; i < z.oGeraete.size(); ++i) {
    const std::int32_t sektion = z.oGeraete[i].Sektion;
    // Each device added here may be connected to in turn, so filling the grid can take a while.
    if (z.iniKavroDeck && z.iniKavroDeck->readBool(sektionsName(sektion), "AutoAbgleichen", false))
      GeraetHinzufuegen(static_cast<std::int32_t>(i), sektion);
  }
}

void StapelSenden::GeraetHinzufuegen(std::int32_t geraeteIndex, std::int32_t sektion) {
  common::KavroZustand& z = common::Zustand();
  if (geraeteIndex < 0 || static_cast<std::size_t>(geraeteIndex) >= z.oGeraete.size()) return;
  // A copy, so that the values used for the connect do not depend on the shared device list.
  const common::RGeraet g = z.oGeraete[static_cast<std::size_t>(geraeteIndex)];

  StapelZeile master;
  master.Nr = g.Nr;
  master.Name = g.Name;
  master.Text = g.Name + " " + std::to_string(g.Nr);
  master.Master = true;
  master.Sektion = sektion;
  zeilen_.push_back(master);

  bool verwendbar = false;
  const std::string archiv = archivOrdner(sektion);
  std::error_code ec;
  z.pfad.Duplikat = archiv;
  if (!archiv.empty() && fs::is_directory(archiv, ec)) {
    zeilen_.back().Archiv = archiv;
    z.oKavro.RedundanzVerbindung = true;
    if (u_.verbinden(g.Nr, sektion, archiv)) {
      // The list must be read before the session ends, because it comes from the device INI which
      // the session opened. The returned text is a copy and outlives it.
      const std::optional<std::string> liste = u_.masterListe();
      u_.trennen();
      if (liste) {
        const std::vector<std::string> teile = common::TextTeilen(',', *liste);
        verwendbar = !teile.empty();
        for (const std::string& teil : teile) {
          const std::int32_t nr = slaveNummer(teil);
          if (nr == 0) continue;
          StapelZeile slave;
          slave.Nr = nr;
          slave.Name = common::GeraeteNameHolen(nr, true);
          slave.Text = slave.Name + " " + std::to_string(nr);
          zeilen_.push_back(slave);
        }
      }
    } else {
      z.oKavro.RedundanzVerbindung = false;
    }
  }
  // Slave rows are added only after verwendbar became true, so the last row here is still the
  // master's. It loses its tick when there is no archive, no connection or no list.
  if (!verwendbar) zeilen_.back().Haken = false;
}

StapelZeile* StapelSenden::zeile(int gitterZeile) {
  // The first data row, kStapelErsteZeile, becomes index 0. Rows outside the list give null, and
  // the pointer holds only until zeilen_ changes.
  const int i = gitterZeile - kStapelErsteZeile;
  if (i < 0 || static_cast<std::size_t>(i) >= zeilen_.size()) return nullptr;
  return &zeilen_[static_cast<std::size_t>(i)];
}

void StapelSenden::setzen(std::size_t i, bool an) {
  zeilen_[i].Haken = an;
  if (!zeilen_[i].Master) return;
  // With rows M S S M S, setting index 0 also sets 1 and 2 and stops at the next master; setting
  // index 1 changes that slave alone.
  for (std::size_t j = i + 1; j < zeilen_.size() && !zeilen_[j].Master; ++j) zeilen_[j].Haken = an;
}

bool StapelSenden::Klicken(int gitterZeile, int x) {
  if (gitterZeile == 0) {
    if (x > kStapelHakenSlave || zeilen_.empty()) return false;
    // The first row decides for all: if it is ticked, every row is cleared, even when the others
    // are mixed.
    const bool an = !zeilen_.front().Haken;
    for (StapelZeile& z : zeilen_) z.Haken = an;
    return true;
  }
  StapelZeile* z = zeile(gitterZeile);
  if (!z) return false;
  // Master and slave rows have their own right edge for the tick box; a click beyond it changes
  // nothing and returns false.
  if (x > (z->Master ? kStapelHakenMaster : kStapelHakenSlave)) return false;
  HakenSetzen(gitterZeile, !z->Haken);
  return true;
}

void StapelSenden::HakenSetzen(int gitterZeile, bool an) {
  if (!zeile(gitterZeile)) return;
  setzen(static_cast<std::size_t>(gitterZeile - kStapelErsteZeile), an);
}

bool StapelSenden::EntfernenMoeglich(int gitterZeile) const {
  const int i = gitterZeile - kStapelErsteZeile;
  return i >= 0 && static_cast<std::size_t>(i) < zeilen_.size() && zeilen_[static_cast<std::size_t>(i)].Master;
}

bool StapelSenden::Entfernen(int gitterZeile) {
  if (!EntfernenMoeglich(gitterZeile)) return false;
  const std::size_t i = static_cast<std::size_t>(gitterZeile - kStapelErsteZeile);
  const std::string text =
      GetTextSprache(1873) + " \"" + zeilen_[i].Name + "\" " + GetTextSprache(1874);
  if (texts::MsgBox(text, GetTextSprache(1875), texts::kMbYesNo | texts::kMbIconQuestion) != texts::kIdYes)
    return false;
  if (const auto& deck = common::Zustand().iniKavroDeck) {
    // Anzeigen selects devices by this flag, so clearing it keeps the master out of the next fill.
    // A failed write is logged, and the rows still leave the current grid.
    if (auto ok = deck->writeInteger(sektionsName(zeilen_[i].Sektion), "AutoAbgleichen", 0); !ok)
      common::DatenLogSchreiben("AutoAbgleichen could not be written: " + ok.error().text);
  }
  // The master goes with its slaves: for M S S M and i = 0, ende stops at 3 and rows 0 to 2 are
  // erased.
  std::size_t ende = i + 1;
  while (ende < zeilen_.size() && !zeilen_[ende].Master) ++ende;
  zeilen_.erase(zeilen_.begin() + static_cast<std::ptrdiff_t>(i), zeilen_.begin() + static_cast<std::ptrdiff_t>(ende));
  return true;
}

int StapelSenden::Senden() {
  int gestartet = 0;
  // Points into zeilen_, so rows must not be added or removed until the loop is done, pauses
  // included.
  const StapelZeile* master = nullptr;
  for (std::size_t i = 0; i < zeilen_.size(); ++i) {
    StapelZeile& z = zeilen_[i];
    if (z.Master) {
      // An unticked master clears the pointer, which skips its slaves even if they are ticked.
      // With M on, S on, S off, M off, S on, only the first slave starts and the result is 1.
      master = z.Haken ? &z : nullptr;
      continue;
    }
    if (!master || !z.Haken) continue;
    const int gitterZeile = static_cast<int>(i) + kStapelErsteZeile;
    z.Status = GetTextSprache(kTextAbgleichGestartet);
    if (u_.zelleSetzen) u_.zelleSetzen(gitterZeile, kStapelSpalteStatus, z.Status);
    auto t = std::make_unique<TSlaveThread>();
    t->SlaveModus = true;
    t->AllesAbgleichen = true;
    t->MasterNr = master->Nr;
    t->SlaveNr = z.Nr;
    t->Archiv = master->Archiv;
    t->Abgleichmodus = common::Zustand().oKavro.Abgleichmodus;
    t->Gitter = u_.zelleSetzen;
    t->Zeile = gitterZeile;
    t->Spalte = kStapelSpalteStatus;
    // Everything the thread needs is set before this line, since it may run as soon as it is
    // resumed.
    SlaveDialogThreads().Hinzufuegen(std::move(t))->Resume();
    ++gestartet;
    // Follows every start, the last one included: three slaves keep the caller here for about 6
    // seconds with the default pause.
    u_.pause(kStartAbstand);
    if (u_.timerStarten) u_.timerStarten();
  }
  return gestartet;
}

}  // namespace kavro::exchange

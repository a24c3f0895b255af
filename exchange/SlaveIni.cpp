/*
 * Fetches a slave's INI from the connected device into the data folder, reads and changes that
 * local copy, and sends it back. Holen hands out an object only when the transfer succeeded;
 * getters and setters then work on the local copy alone, so a change reaches the slave only
 * through Hochladen. Both transfers talk to whichever device is connected at that moment, so the
 * caller must have connected the slave first.
 */
#include "exchange/SlaveIni.h"

#include "common/DatenLog.h"
#include "common/Records.h"
#include "exchange/RedundanzRegeln.h"
#include "exchange/smTrans.h"

namespace kavro::exchange {

namespace fs = std::filesystem;

namespace {

constexpr const char* kGeraet = "KavroDeck";
constexpr const char* kRedundanz = "Redundanzgeraete";

std::string name(std::int32_t nummer) { return std::to_string(nummer) + ".ini"; }

// Reduces a write result to a bool for the && chains below and logs the failed entry with its
// error text.
bool gut(const platform::Result<void>& r, const std::string& was) {
  if (r) return true;
  common::DatenLogSchreiben("Slave INI: " + was + " could not be written: " + r.error().text);
  return false;
}

}  // namespace

SlaveIni::SlaveIni(std::int32_t nummer)
    : nummer_(nummer), datei_(fs::path(common::Zustand().pfad.Data) / name(nummer)), ini_(datei_) {}

std::optional<SlaveIni> SlaveIni::Holen(std::int32_t nummer, devicelink::LinkView* anzeige) {
  const fs::path ziel = fs::path(common::Zustand().pfad.Data) / name(nummer);
  std::error_code ec;
  // The old copy goes first, so that a failed fetch cannot pass an earlier state off as the
  // current one.
  fs::remove(ziel, ec);
  bool da = false;
  if (!SM_ReceiveFile(name(nummer), ziel, da, anzeige, false, true) || !fs::is_regular_file(ziel, ec)) {
    // Whatever a broken transfer left behind is removed, or a later SlaveIni(nummer) would read
    // it.
    fs::remove(ziel, ec);
    return std::nullopt;
  }
  return SlaveIni(nummer);
}

bool SlaveIni::Hochladen(devicelink::LinkView* anzeige) const {
  const bool ok = SM_SendFile(datei_, name(nummer_), anzeige, false);
  if (!ok) common::DatenLogSchreiben("Slave INI " + name(nummer_) + " could NOT be sent");
  return ok;
}

int SlaveIni::Betriebsart() const { return ini_.readInteger(kGeraet, "Betriebsart", kBetriebsartNeu); }
std::string SlaveIni::ArchivErstellt() const { return ini_.readString(kGeraet, "ArchivErstellt"); }
std::string SlaveIni::MasterArchiv() const { return ini_.readString(kRedundanz, "MasterArchiv"); }
bool SlaveIni::IstMaster() const { return ini_.readBool(kRedundanz, "Master", false); }
int SlaveIni::SeitenAnzahl() const { return ini_.readInteger("EDITOR", "PgCnt", kStandardSeitenAnzahl); }
std::string SlaveIni::Liste() const { return ini_.readString(kRedundanz, "Liste"); }

bool SlaveIni::Uebernehmen(const std::string& masterDatum) {
  // && stops at the first failed write, so the mode is not touched when the date could not be
  // stored.
  return gut(ini_.writeString(kGeraet, "ArchivErstellt", masterDatum), "ArchivErstellt") &&
         gut(ini_.writeInteger(kGeraet, "Betriebsart", kBetriebsartAbgeglichen), "Betriebsart");
}

bool SlaveIni::ArchivErstelltSetzen(const std::string& datum) {
  return gut(ini_.writeString(kGeraet, "ArchivErstellt", datum), "ArchivErstellt");
}

bool SlaveIni::MasterZuordnen(std::int32_t master, bool autoSenden) {
  // For master 12 with auto send the entry is "12(1)", without it "12(0)".
  return gut(ini_.writeString(kRedundanz, "Liste", ListenEintrag(std::to_string(master), autoSenden)), "Liste") &&
         gut(ini_.writeBool(kRedundanz, "Master", false), "Master");
}

bool SlaveIni::RedundanzEntfernen() { return gut(ini_.eraseSection(kRedundanz), kRedundanz); }

}  // namespace kavro::exchange

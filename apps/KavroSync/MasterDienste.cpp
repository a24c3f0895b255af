#include "apps/KavroSync/MasterDienste.h"

#include "apps/KavroSync/ClipSenden.h"
#include "common/DataSets.h"
#include "common/GeraeteSpeicherListe.h"
#include "common/KonverterAbfrage.h"
#include "common/Log.h"
#include "common/Records.h"
#include "common/Tabellen.h"
#include "devicelink/CoderLink.h"
#include "devicelink/FileTransfer.h"
#include "devicelink/FormatJob.h"
#include "exchange/LogoSenden.h"
#include "exchange/Senden.h"
#include "exchange/smTrans.h"

#include <exception>

namespace kavro::kavrosync {

namespace fs = std::filesystem;

namespace {

fs::path AppOrdner() { return common::Zustand().pfad.App; }

std::int64_t TagLesen(const fs::path& datei) {
  return common::KonverterZahlHolen(AppOrdner(), datei, common::KonverterTag);
}

bool TagSchreiben(const fs::path& datei, std::int64_t code) {
  std::string ausgabe;
  const int exitCode = exchange::TagSchreiben(datei, static_cast<std::int32_t>(code), ausgabe);
  if (exitCode != 0) {
    common::LogSchreiben("Tag " + std::to_string(code) + " could not be written into " + datei.string() + ": " +
                         ausgabe);
    return false;
  }
  return true;
}

bool RedaktionsDatenSenden(bool senden, bool liste) {
  common::KavroZustand& z = common::Zustand();
  bool ok = true;
  if (common::TDataSets* form = common::DatenForm()) {
    for (const common::Tabelle t : common::AlleTabellen) {
      common::DataSet& d = form->dSet(t);
      if (!d.active() || d.fileName().empty()) continue;
      (void)form->sperren(d, false);
      if (auto gespeichert = d.saveToFile(); !gespeichert) {
        common::LogSchreiben("Table " + d.fileName().string() + " could not be saved: " + gespeichert.error().text);
        ok = false;
      }
    }
  }
  const fs::path user = z.pfad.Data_User;
  if (liste) {
    const std::pair<std::string_view, const common::PDatenArray*> listen[] = {
        {common::GeraetespeicherArchivDatei, &z.ArchivSpeicher},
        {common::GeraeteDateienDatei, &z.GeraeteDateien},
        {common::ArchivDateienDatei, &z.ArchivDateien}};
    for (const auto& [name, daten] : listen) {
      if (auto geschrieben = common::GeraetespeicherDateiSchreiben(user / name, *daten); !geschrieben) {
        common::LogSchreiben(std::string(name) + " could not be written: " + geschrieben.error().text);
        ok = false;
      }
    }
  }
  // The tables go to the device through the plan send's copy scheme, with
  // "Files.txt" (the device's file list that the pass kept up to date).
  if (senden && exchange::SM_Connected()) ok = TabellenSenden(nullptr) && ok;
  return ok;
}

}  // namespace

bool TabellenSenden(devicelink::LinkView* anzeige) {
  common::KavroZustand& z = common::Zustand();
  if (!exchange::SM_Connected()) return false;
  // The archive is this run's source: the device's tables and lists must
  // not be copied over it.
  struct ArchivAus {
    common::RPfad& pfad;
    std::string duplikat = pfad.Duplikat;
    std::string duplikatData = pfad.Duplikat_Data;
    ~ArchivAus() {
      pfad.Duplikat = duplikat;
      pfad.Duplikat_Data = duplikatData;
    }
  } archivAus{z.pfad};
  z.pfad.Duplikat.clear();
  z.pfad.Duplikat_Data.clear();
  // The device record's data switches: the tables are saved and sent.
  z.oKavro.SendeplanBearbeiten = true;
  z.oKavro.Sendeplandatenaustausch = true;
  try {
    // Every table goes: none of them is on the device as this process changed it.
    return exchange::RedaktionsDatenSenden(false, true, true, std::string(), anzeige, true) == 1;
  } catch (const std::exception& e) {
    common::LogSchreiben(std::string("RedaktionsDatenSenden: ") + e.what());
    return false;
  }
}

MasterDienste StandardMasterDienste() {
  MasterDienste d;
  d.TagLesen = &TagLesen;
  d.TagSchreiben = &TagSchreiben;
  d.RedaktionsDatenSenden = &RedaktionsDatenSenden;
  d.DateiSenden = &exchange::DateiSendenPublic;
  return d;
}

}  // namespace kavro::kavrosync

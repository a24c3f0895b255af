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

bool ArchivDateiSenden(const fs::path& datei, std::int32_t nr, const std::string& name, std::int64_t wort,
                       bool /*grafik*/, std::string& fehler, std::int64_t& frames) {
  frames = 0;
  devicelink::TCoderLink* link = exchange::SM().Verbindung();
  if (!link || !exchange::SM_Connected()) {
    fehler = "no connection";
    return false;
  }
  devicelink::FormatJob job;
  job.VideoTitle = ClipName(name);
  try {
    // Still pictures are formats of the device's video type as clips are;
    // the content word carries what tells them apart.
    if (devicelink::SendFrmtBig(*link, datei, static_cast<std::uint32_t>(nr), &job, static_cast<std::int32_t>(wort),
                                static_cast<std::uint8_t>(common::Zustand().oKavro.ControlerArt))) {
      frames = static_cast<std::int64_t>(job.Ergebnis);
      return true;
    }
    fehler = SendeFehlerText(datei.string(), exchange::SM().EigeneAnzeige().message(), link->target());
  } catch (const std::exception& e) {
    fehler = e.what();
  }
  return false;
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
  if (senden && exchange::SM_Connected()) {
    ok = exchange::SM_SendFile(user / common::GeraeteDateienDatei, std::string(common::GeraeteDateienDatei), nullptr,
                               false) &&
         ok;
  }
  return ok;
}

}  // namespace

MasterDienste StandardMasterDienste() {
  MasterDienste d;
  d.TagLesen = &TagLesen;
  d.TagSchreiben = &TagSchreiben;
  d.ArchivDateiSenden = &ArchivDateiSenden;
  d.RedaktionsDatenSenden = &RedaktionsDatenSenden;
  d.DateiSenden = &exchange::DateiSendenPublic;
  return d;
}

}  // namespace kavro::kavrosync

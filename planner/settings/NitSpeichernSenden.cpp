#include "planner/settings/NitSpeichernSenden.h"

#include <filesystem>

#include "common/DateiFunktionen.h"
#include "common/FirmwareGrenzen.h"
#include "common/Log.h"
#include "common/Records.h"
#include "devicelink/DeviceCommands.h"
#include "exchange/SitzungsZugang.h"
#include "platform/Files.h"

namespace kavro::planner::settings {
namespace {

namespace fs = std::filesystem;

constexpr const char* kNitXml = "nit.xml";
constexpr const char* kNitCsv = "nit.csv";
constexpr const char* kNitGeraet = "@nit_data.csv";

}  // namespace

void NITSpeichernSenden(const NitTabelle& tabelle, std::string& fehler, devicelink::LinkView* gauge) {
  fehler.clear();
  // A wrong value never reaches the device, not even as a stored draft: the
  // operator mends the cell and the table goes with the next send.
  if (std::string grund = tabelle.Pruefen(); !grund.empty()) {
    common::LogSchreiben("NIT not saved and not sent: " + grund);
    fehler = std::move(grund);
    return;
  }
  const common::KavroZustand& z = common::Zustand();
  const fs::path ordner = z.pfad.Data_User;
  std::error_code ec;
  fs::create_directories(ordner, ec);
  const fs::path xml = ordner / kNitXml;
  const fs::path csv = ordner / kNitCsv;
  if (!platform::writeFileAtomic(xml, tabelle.AlsXml())) common::LogSchreiben("NIT: " + xml.string() + " not written");
  if (!platform::writeFileAtomic(csv, tabelle.AlsCsv(z.oKavro.KundenNr))) fehler = "Fehler beim Speichern der NIT";

  const bool virtuell = common::GeraetVirtuell();
  exchange::SitzungsZugang* sitzung = exchange::Sitzung();
  const bool mitArchiv = !z.pfad.Duplikat.empty();
  const bool anGeraet = !mitArchiv || (z.oKavro.Sendeplandatenaustausch && !virtuell);
  if (anGeraet && (!sitzung || !sitzung->SM_SendFile(xml, kNitXml, gauge, true)))
    common::LogSchreiben("NIT: " + std::string(kNitXml) + " not sent");
  // The archive keeps the table too, also when the device took it: the
  // plan's next opening reads "nit.xml" from the archive when there is one,
  // and would otherwise show an empty or an old table. A locked archive
  // gets it only when it is the table's one home (as the plan tables).
  if (mitArchiv && (!anGeraet || !z.oKavro.ArchivGesperrt)) {
    const fs::path archiv = z.pfad.Duplikat_Data;
    fs::create_directories(archiv, ec);
    if (!common::DateiKopieren(xml, archiv / kNitXml) || !common::DateiKopieren(csv, archiv / kNitCsv))
      common::LogSchreiben("NIT: copy into the archive " + archiv.string() + " failed");
  }
  if (virtuell) return;
  if (!sitzung || !sitzung->SM_SendFile(csv, kNitGeraet, gauge, true)) {
    fehler = "Fehler beim Senden der NIT (" + z.pfad.Data_User + "/" + kNitCsv + ")";
  } else if (!sitzung->Verbindung() || !devicelink::ReloadNit(*sitzung->Verbindung())) {
    fehler = "Fehler beim Laden der NIT";
  }
}

}  // namespace kavro::planner::settings

#include "exchange/PlanBehalten.h"

#include <atomic>
#include <system_error>
#include <vector>

#include "common/DataSets.h"
#include "common/GeaenderteTabellen.h"
#include "common/GeraeteIni.h"
#include "common/Log.h"
#include "common/Records.h"
#include "exchange/DatenHolenPlanStand.h"
#include "exchange/PlanZustand.h"
#include "exchange/PlaySCR.h"
#include "exchange/SendeJournal.h"
#include "exchange/Senden.h"
#include "exchange/SendenSicherung.h"
#include "exchange/SendenTabellen.h"
#include "platform/IniFile.h"

namespace kavro::exchange {

namespace fs = std::filesystem;

namespace {

bool Existiert(const fs::path& p) {
  std::error_code ec;
  return fs::exists(p, ec);
}

}  // namespace

bool TabellenImArchivBehalten() {
  const common::KavroZustand& z = common::Zustand();
  const std::string geraet = std::to_string(z.oKavro.KundenNr);
  common::TDataSets* form = common::DatenForm();
  if (!form || z.pfad.Duplikat.empty() || !ArchivDataBereitstellen()) {
    common::LogSchreiben("The changes of device " + geraet +
                         " could not be kept in its archive (no archive folder); they stay in " + z.pfad.Data_User);
    return false;
  }
  const fs::path archivData = z.pfad.Duplikat_Data;
  SpeicherListenSchreiben();
  SpeicherListenKopieren(archivData);

  bool alle = true;
  for (const common::Tabelle t : common::AlleTabellen) {
    common::DataSet& d = form->dSet(t);
    const fs::path datei = d.fileName();
    if (datei.empty() || !Existiert(datei)) continue;
    d.setFilter({});
    d.setFiltered(false);
    (void)form->sperren(d, false);
    if (auto r = d.saveToFile(datei); !r) {
      common::LogSchreiben(datei.string() + " could not be saved: " + r.error().text);
      alle = false;
    } else if (!SicherungKopieren(datei, archivData / datei.filename())) {
      alle = false;
    }
    if (d.active()) (void)form->sperren(d, true);
  }
  std::vector<std::int32_t> spieler = Plan().PlayerNummern;
  if (spieler.empty()) spieler.push_back(1);
  for (const std::int32_t nr : spieler) {
    const fs::path skript = PlaySCRDatei(nr - 1);
    if (Existiert(skript)) (void)SicherungKopieren(skript, archivData / skript.filename());
  }
  // Kept tables saved in the second of the last send must not look like
  // what the device holds.
  const std::string stempel = NeuerArchivStempel(archivData, GeraeteStempel());
  if (!alle || stempel.empty()) {
    common::LogSchreiben("The changes of device " + geraet + " could not all be kept in its archive " +
                         archivData.string() + "; they stay in " + z.pfad.Data_User);
    return false;
  }
  // The archive's own stamp, and the mark that the device does not hold
  // these tables. The device INI keeps the stamp of what the device got.
  // What the edit was based on goes with them: a device that got another
  // plan since is not overwritten by it without a question. One write (a
  // run that stamps the archive at its end takes them into its write).
  const bool geschrieben = common::ArchivIniEintraegeSchreiben(
      archivData / "Archiv.ini", {{"Archiv", "XMLChanged", stempel},
                                  {"Archiv", kNichtGesendetSchluessel, stempel},
                                  BasisImArchivEintrag(PlanBasis())});
  if (!geschrieben) {
    common::LogSchreiben("The changes of device " + geraet + " are in its archive, but Archiv.ini could not be " +
                         "written; they stay in " + z.pfad.Data_User);
    return false;
  }
  common::LogSchreiben("The changes of device " + geraet + " are kept in the archive " + archivData.string() + " (" +
                       stempel + ") and sent at the device's next opening unless a send takes them first");
  return true;
}

namespace {

// Set while an opening has not read the lists yet; the change waiting then.
std::atomic<bool> g_aufgeschoben{false};
std::atomic<bool> g_ausstehend{false};

}  // namespace

void AenderungSofortBehalten() {
  if (common::Zustand().oKavro.Slave) return;
  Plan().bDatenGeaendert = true;
  if (g_aufgeschoben) {
    g_ausstehend = true;
    return;
  }
  (void)TabellenImArchivBehalten();
}

BehaltenAufschub::BehaltenAufschub() {
  g_aufgeschoben = true;
  g_ausstehend = false;
}

BehaltenAufschub::~BehaltenAufschub() {
  if (!aktiv_) return;
  g_aufgeschoben = false;
  if (g_ausstehend.exchange(false))
    common::LogSchreiben("The opening ended before its change could be kept in the archive: it is the plan's to send");
}

void BehaltenAufschub::Nachholen() {
  if (!aktiv_) return;
  aktiv_ = false;
  g_aufgeschoben = false;
  if (g_ausstehend.exchange(false)) (void)TabellenImArchivBehalten();
}

bool AenderungenImArchivBehalten() {
  if (!TabellenImArchivBehalten()) return false;
  // The working copies go as a closed plan's do.
  (void)RedaktionsDatenSenden(true, false, false, {}, nullptr, false);
  return true;
}

void BehalteneTabellenMarkieren() {
  common::TDataSets* form = common::DatenForm();
  if (!form) return;
  for (const common::Tabelle t : common::AlleTabellen) {
    const common::DataSet& d = form->dSet(t);
    if (d.fileName().filename() != kThumbsBigDatei) common::XMLGeaendertSetzen(d.name());
  }
}

bool BehaltenesArchivNeuer(const fs::path& archivData, const std::string& geraeteStempel) {
  if (archivData.empty() || !Existiert(archivData / "Archiv.ini")) return false;
  const std::string behalten =
      platform::IniFile(archivData / "Archiv.ini").readString("Archiv", kNichtGesendetSchluessel);
  if (behalten.empty()) return false;
  // A later save into the archive (a send that reached the device) gave
  // "Daten.xml" a new date: the mark is spent.
  return ArchivTabellenDatum(archivData) == behalten && behalten != geraeteStempel;
}

}  // namespace kavro::exchange

#include "exchange/SendenTabellen.h"

#include <cstring>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

#include "common/DataSets.h"
#include "common/DatenLog.h"
#include "common/FirmwareGrenzen.h"
#include "common/GeaenderteTabellen.h"
#include "common/Records.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "devicelink/DeviceCommands.h"
#include "devicelink/LinkView.h"
#include "exchange/InhaltJournal.h"
#include "exchange/PlanZustand.h"
#include "exchange/SendeJournal.h"
#include "exchange/SendenSicherung.h"
#include "exchange/SitzungsZugang.h"

namespace kavro::exchange {

namespace fs = std::filesystem;

namespace {

std::string Text(int nr) { return texts::GetTextSprache(nr); }

bool Existiert(const fs::path& p) {
  std::error_code ec;
  return fs::exists(p, ec);
}

bool KopierSchema() { return common::FirmwareAb(common::FirmwareVersion().FwKopie); }

// The archive copies a pass made, each under a temporary name beside the
// table it replaces; ArchivSammeln: a pass is collecting them.
std::vector<std::pair<fs::path, fs::path>>& ArchivNeu() {
  static std::vector<std::pair<fs::path, fs::path>> neu;
  return neu;
}
bool& ArchivSammeln() {
  static bool sammeln = false;
  return sammeln;
}

// Saves the table and leaves its copies in the backup folder and the archive.
void Speichern(common::DataSet& oDS, const std::string& sBackup, bool archivKopie) {
  const common::KavroZustand& z = common::Zustand();
  const fs::path datei = oDS.fileName();
  if (common::TDataSets* form = common::DatenForm(); form && &oDS == &form->dSetBlockZeit()) {
    oDS.setFilter({});
    oDS.setFiltered(false);
  }
  if (auto r = oDS.saveToFile(datei); !r) throw std::runtime_error(r.error().text);
  std::error_code ec;
  if (!z.oKavro.ArchivGesperrt && !sBackup.empty()) {
    const fs::path ziel = fs::path(sBackup) / datei.filename();
    if (!fs::equivalent(datei, ziel, ec)) SicherungKopieren(datei, ziel);
  }
  if (!archivKopie || !fs::is_directory(z.pfad.Duplikat_Data, ec)) return;
  const fs::path ziel = fs::path(z.pfad.Duplikat_Data) / datei.filename();
  // A pass replaces the archive's tables only when all of them were copied
  // (see ArchivTabellenErsetzen): until then each waits beside its old one.
  const fs::path kopie = ArchivSammeln() ? ziel.parent_path() / ("." + ziel.filename().string() + ".neu") : ziel;
  if (SicherungKopieren(datei, kopie)) {
    if (kopie != ziel) ArchivNeu().push_back({kopie, ziel});
  } else {
    ArchivFehler().push_back(Text(640) + " " + datei.filename().string() + "\r\n" + z.pfad.Duplikat_Data);
  }
}

// The archive copies of a pass take the tables' names, all or none (not
// after a failed table): an archive with some new and some old tables would
// be a plan nobody made.
bool ArchivTabellenErsetzen(bool alleGesichert) {
  std::error_code ec;
  if (alleGesichert && ArchivFehler().empty()) {
    for (const auto& [kopie, ziel] : ArchivNeu()) {
      fs::rename(kopie, ziel, ec);
      if (ec) {
        common::DatenLogSchreiben(kopie.string() + " could not replace " + ziel.string() + ": " + ec.message());
        ArchivFehler().push_back(Text(640) + " " + ziel.filename().string() + "\r\n" + ziel.parent_path().string());
        break;
      }
    }
  }
  for (const auto& [kopie, ziel] : ArchivNeu()) fs::remove(kopie, ec);
  ArchivNeu().clear();
  return ArchivFehler().empty();
}

// Whether the connected device's directory lists the table. Without a
// connection nothing can be told: the table counts as present.
bool GeraetHatTabelle(SitzungsZugang* s, const std::string& name, devicelink::LinkView* objGauge) {
  if (!s || !s->SM_Connected()) return true;
  return s->SM_FileExists(name, objGauge);
}

// Sends the table when it is due; false when the device did not take it.
bool Senden(const common::DataSet& oDS, devicelink::LinkView* objGauge, bool bImmerAllesSenden) {
  const common::KavroZustand& z = common::Zustand();
  const common::KavroGeraet& k = z.oKavro;
  const std::string name = oDS.fileName().filename().string();
  if (name == kThumbsBigDatei) return true;
  if (!k.Sendeplandatenaustausch && !k.ArchivGesperrt && !z.pfad.DataGeraet.empty()) return true;
  if (k.Offline || !z.pfad.Wiederherstellen.empty()) return true;
  SitzungsZugang* s = Sitzung();
  // A table the device lacks goes whether it changed or not: a plan read
  // back from the device needs every table (a device never sent to holds
  // none, and an unchanged table would otherwise never reach it).
  const bool faellig = common::XMLGeaendert(oDS.name()) || bImmerAllesSenden || !GeraetHatTabelle(s, name, objGauge);
  if (!faellig) return true;

  std::string geraeteName = name;
  GesendeteKopie* kopie = nullptr;
  if (KopierSchema()) {
    geraeteName = "Kopie" + name;
    kopie = &GesendeteKopien().emplace_back(GesendeteKopie{geraeteName, {}});
  }
  if (!s || !s->SM_SendFile(oDS.fileName(), geraeteName, objGauge, false)) {
    common::DatenLogSchreiben(name + " could not be sent");
    return false;
  }
  if (kopie) kopie->Datei = name;
  if (objGauge) objGauge->setMessage(geraeteName + Text(2244));
  common::DatenLogSchreiben(geraeteName + Text(2596));
  return true;
}

SitzungsZugang* Verbunden() {
  SitzungsZugang* s = Sitzung();
  return s && s->SM_Connected() && s->Verbindung() ? s : nullptr;
}

// All tables arrived as copies: each old file goes, each copy takes its name.
// False when a copy could not take its name: the device does not hold that
// table, so it stays marked for the next send.
bool KopienUmbenennen(devicelink::LinkView* objGauge) {
  SitzungsZugang* s = Verbunden();
  if (!s) return GesendeteKopien().empty();
  bool alle = true;
  if (common::Zustand().oKavro.Wiederherstellung)
    s->SM_GetFileList(255, objGauge);
  else
    s->SM_CheckFileList(255, objGauge);
  devicelink::TCoderLink& link = *s->Verbindung();
  for (const GesendeteKopie& k : GesendeteKopien()) {
    if (k.Datei.empty()) continue;
    if (s->SM_FileExists(k.Datei, objGauge)) {
      const bool weg = devicelink::EraseFile(link, k.Datei);
      common::DatenLogSchreiben("Old file " + k.Datei + (weg ? " was deleted" : " could NOT be deleted"));
    }
    if (devicelink::RenFile(link, k.Kopie, k.Datei)) {
      common::DatenLogSchreiben(k.Kopie + " was renamed to " + k.Datei);
    } else {
      common::DatenLogSchreiben(k.Kopie + " could not be renamed to " + k.Datei);
      alle = false;
    }
  }
  return alle;
}

// Copies a pass before this one left on the device (a send that was cut off
// between sending and renaming): the device never plays them, and a copy
// of a table not due in this pass would stay for good.
void AlteKopienLoeschen(SitzungsZugang& s, devicelink::LinkView* objGauge) {
  common::TDataSets* form = common::DatenForm();
  if (!form) return;
  for (const common::Tabelle t : common::AlleTabellen) {
    const std::string kopie = "Kopie" + form->dSet(t).fileName().filename().string();
    if (kopie == "Kopie" || !s.SM_FileExists(kopie, objGauge)) continue;
    const bool weg = devicelink::EraseFile(*s.Verbindung(), kopie);
    common::DatenLogSchreiben("Left-over copy " + kopie + (weg ? " was deleted" : " could NOT be deleted"));
  }
}

// A pass failed: the copies already on the device go again.
void KopienLoeschen() {
  SitzungsZugang* s = Verbunden();
  for (const GesendeteKopie& k : GesendeteKopien()) {
    if (k.Datei.empty()) continue;
    const bool weg = s && devicelink::EraseFile(*s->Verbindung(), k.Kopie);
    common::DatenLogSchreiben("Because of error: file " + k.Kopie + (weg ? " was deleted" : " could NOT be deleted"));
  }
}

}  // namespace

std::vector<GesendeteKopie>& GesendeteKopien() {
  static std::vector<GesendeteKopie> kopien;
  return kopien;
}

namespace {

// One table; archivSenden: the run sends the plan, so the archive gets the
// table too (otherwise only when it has none yet).
std::uint8_t Einzeln(common::DataSet& oDS, bool bLoeschen, bool bDatenSenden, bool bSpeichern,
                     const std::string& sBackup, devicelink::LinkView* objGauge, bool bImmerAllesSenden,
                     bool archivSenden) {
  const common::KavroZustand& z = common::Zustand();
  const fs::path datei = oDS.fileName();
  const bool archivGesetzt = !z.pfad.Duplikat.empty();
  const bool archivKopie = archivGesetzt && !z.oKavro.ArchivGesperrt &&
                           (archivSenden || !Existiert(fs::path(z.pfad.Duplikat_Data) / datei.filename()));
  if (datei.empty() || !Existiert(datei)) return 0;
  common::TDataSets* form = common::DatenForm();
  if (form) (void)form->sperren(oDS, false);

  std::uint8_t ergebnis = 0;
  try {
    if (bSpeichern) Speichern(oDS, sBackup, archivKopie);
    ergebnis = (!bDatenSenden || Senden(oDS, objGauge, bImmerAllesSenden)) ? 1 : 0;
    if (bLoeschen) {
      if (form) (void)form->sperren(oDS, false);
      (void)oDS.close();
      std::error_code ec;
      fs::remove(datei, ec);
      if (ec) common::DatenLogSchreiben(datei.string() + " could not be deleted: " + ec.message());
    }
  } catch (const std::exception& e) {
    ergebnis = 0;
    const int systemFehler = errno;
    texts::MsgBox(Text(640) + datei.filename().string() + "\r\n" + e.what() + "\r\n" + std::strerror(systemFehler),
                  "", texts::kMbOk | texts::kMbIconError);
  }
  if (form && oDS.active() && Existiert(datei)) (void)form->sperren(oDS, true);
  return ergebnis;
}

}  // namespace

std::vector<std::string>& ArchivFehler() {
  static std::vector<std::string> fehler;
  return fehler;
}

bool SendeJournalGewuenscht(bool bDatenSenden) {
  const common::KavroZustand& z = common::Zustand();
  const common::KavroGeraet& k = z.oKavro;
  if (!bDatenSenden || k.Offline || k.ArchivGesperrt || !z.pfad.Wiederherstellen.empty()) return false;
  if (!k.Sendeplandatenaustausch && !z.pfad.DataGeraet.empty()) return false;
  std::error_code ec;
  return !z.pfad.Duplikat.empty() && !z.pfad.Duplikat_Data.empty() && fs::is_directory(z.pfad.Duplikat_Data, ec);
}

std::uint8_t DataSetSpeichernEinzeln(common::DataSet& oDS, bool bLoeschen, bool bDatenSenden, bool bSpeichern,
                                     const std::string& sBackup, devicelink::LinkView* objGauge,
                                     bool bImmerAllesSenden) {
  return Einzeln(oDS, bLoeschen, bDatenSenden, bSpeichern, sBackup, objGauge, bImmerAllesSenden, bDatenSenden);
}

namespace {

// The tables of the data form whose files exist, unfiltered.
std::vector<common::DataSet*> GespeicherteTabellen(common::TDataSets& form) {
  std::vector<common::DataSet*> tabellen;
  for (const common::Tabelle t : common::AlleTabellen) {
    common::DataSet& d = form.dSet(t);
    if (d.fileName().empty() || !Existiert(d.fileName())) continue;
    d.setFilter({});
    d.setFiltered(false);
    tabellen.push_back(&d);
  }
  return tabellen;
}

// Saves every table with its copies in the backup folder and the archive;
// the archive takes all of them or none. alleOk: every table was saved.
// False when the archive did not take them (ArchivFehler names why).
bool AlleSichern(const std::vector<common::DataSet*>& tabellen, const std::string& sBackup,
                 devicelink::LinkView* objGauge, bool bImmerAllesSenden, bool archivSenden, bool& alleOk) {
  const common::KavroZustand& z = common::Zustand();
  alleOk = true;
  ArchivSammeln() = true;
  for (common::DataSet* d : tabellen) {
    if (Einzeln(*d, false, false, true, sBackup, objGauge, bImmerAllesSenden, archivSenden) != 1) {
      alleOk = false;
      break;
    }
    if (!ArchivFehler().empty()) break;
  }
  ArchivSammeln() = false;
  if (!ArchivTabellenErsetzen(alleOk)) return false;
  // The archive holds the tables with every block row of the content
  // delivered so far (a save while a plan is being opened precedes the
  // rows a cut-off run left to enter).
  if (alleOk && ArchivFehler().empty() && !z.pfad.Duplikat_Data.empty() && Plan().bPlanOffen)
    InhaltJournalGesichert(InhaltJournalDatei(), Plan().bUebertragungLaeuft);
  return true;
}

}  // namespace

bool TabellenVorDemSendenSichern(devicelink::LinkView* objGauge) {
  ArchivFehler().clear();
  if (!SendeJournalGewuenscht(true)) return true;
  common::TDataSets* form = common::DatenForm();
  if (!form) return true;
  const common::KavroZustand& z = common::Zustand();
  bool alleOk = true;
  if (!AlleSichern(GespeicherteTabellen(*form), {}, objGauge, false, true, alleOk)) return false;
  if (!alleOk) {
    // A table that could not be saved is missing from the archive's plan:
    // nothing goes out (the table's own box told why).
    ArchivFehler().push_back(Text(640) + " " + z.pfad.Data_User);
    return false;
  }
  if (!SendeJournalSchreiben(z.pfad.Duplikat_Data, PlanBasis())) {
    ArchivFehler().push_back(Text(640) + " " + (fs::path(z.pfad.Duplikat_Data) / "Archiv.ini").string());
    return false;
  }
  return true;
}

std::uint8_t TabellenSpeichernUndSenden(bool bLoeschen, bool bDatenSenden, bool bSpeichern, const std::string& sBackup,
                                        devicelink::LinkView* objGauge, bool bImmerAllesSenden) {
  common::TDataSets* form = common::DatenForm();
  if (!form) return 0;
  const common::KavroZustand& z = common::Zustand();
  for (;;) {
    GesendeteKopien().clear();
    ArchivFehler().clear();
    // Which tables the device holds is read afresh: the directory kept from
    // the opening does not know what earlier sends of the session put there.
    if (bDatenSenden) {
      if (SitzungsZugang* s = Verbunden()) {
        s->SM_GetFileList(255, objGauge);
        if (KopierSchema()) AlteKopienLoeschen(*s, objGauge);
      }
    }
    const std::vector<common::DataSet*> tabellen = GespeicherteTabellen(*form);
    // Every table is saved, with its copies in the backup and the archive,
    // before the first one goes out: the archive then holds the whole plan
    // the device is about to get. What the archive cannot take is not sent.
    bool alleOk = true;
    if (bSpeichern && !AlleSichern(tabellen, sBackup, objGauge, bImmerAllesSenden, bDatenSenden, alleOk)) return 0;
    if (alleOk && SendeJournalGewuenscht(bDatenSenden) && !SendeJournalSchreiben(z.pfad.Duplikat_Data, PlanBasis())) {
      ArchivFehler().push_back(Text(640) + " " + (fs::path(z.pfad.Duplikat_Data) / "Archiv.ini").string());
      return 0;
    }
    if (alleOk && (bDatenSenden || bLoeschen)) {
      for (common::DataSet* d : tabellen) {
        if (Einzeln(*d, bLoeschen, bDatenSenden, false, sBackup, objGauge, bImmerAllesSenden, bDatenSenden) != 1) {
          alleOk = false;
          break;
        }
      }
    }
    if (alleOk) {
      if (KopierSchema() && !KopienUmbenennen(objGauge)) return 0;
      if (bDatenSenden && Plan().bPlanOffen) InhaltJournalGesichert(InhaltJournalDatei(), Plan().bUebertragungLaeuft);
      return 1;
    }
    if (KopierSchema()) KopienLoeschen();
    if (!texts::MeldungenErlaubt()) return 0;
    const int antwort = texts::MsgBox(Text(689) + "\r\n" + Text(692), Text(693), texts::kMbOkCancel | texts::kMbIconError);
    if (antwort != texts::kIdOk) return 0;
  }
}

}  // namespace kavro::exchange

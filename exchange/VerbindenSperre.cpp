// Connecting, after the link: the marker and the INI files exchanged with
// the device (or the archive), the players, the device-in-use lock and its
// question, and taking the lock.
#include "common/DateiFunktionen.h"
#include "common/DatenLog.h"
#include "common/FirmwareGrenzen.h"
#include "common/GeraeteIni.h"
#include "common/GeraeteIniStand.h"
#include "common/Geraeteliste.h"
#include "common/Records.h"
#include "common/ZahlenTexte.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "devicelink/PlayStatus.h"
#include "exchange/PlanZustand.h"
#include "exchange/SchreibschutzBox.h"
#include "exchange/Verbinden.h"
#include "exchange/VerbindenLauf.h"
#include "exchange/VerbindungsMarke.h"
#include "exchange/smTrans.h"
#include "platform/Files.h"
#include "platform/IniFile.h"

#include <algorithm>
#include <fstream>

namespace kavro::exchange {

namespace fs = std::filesystem;
using texts::GetTextSprache;

namespace {

constexpr std::uint8_t kVerzeichnisListe = 255;
constexpr const char* kMarke = kVerbindungsMarke;
constexpr const char* kSperre = "SendeplanAktuell";
constexpr const char* kGeraet = "KavroDeck";
constexpr std::uint16_t kManuelleStartliste = 0xFFFF;
constexpr std::size_t kHoechstePlayer = 4;

bool leereDateiAnlegen(const fs::path& datei) {
  std::ofstream aus(datei, std::ios::binary | std::ios::trunc);
  return static_cast<bool>(aus);
}

// The session's copy, opened on what the device holds (or on a new file).
void iniOeffnen(const fs::path& datei) {
  common::Zustand().iniGeraeteNr = std::make_shared<platform::IniFile>(datei);
  common::GeraeteIniStandMerken();
}

}  // namespace

void VerbindenLauf::DateienAustauschen() {
  common::KavroZustand& z = common::Zustand();
  std::error_code ec;

  bool markeDa = false;
  if (SM_Connected() && k_.GeraetOeffnen) {
    SM_GetFileList(kVerzeichnisListe, &anzeige_);
    SM_CheckFileList(static_cast<std::uint8_t>(k_.ControlerArt), &anzeige_);
    markeDa = SM_FileExists(kMarke, &anzeige_);
  }
  // A slave is only ever read: a marker put there would never be erased.
  if (k_.GeraetOeffnen && !markeDa && !k_.Slave && SM_Connected()) {
    const fs::path marke = Datei(kMarke);
    if (leereDateiAnlegen(marke)) {
      SM_SendFile(marke, kMarke, &anzeige_);
    } else {
      common::DatenLogSchreiben("Marker file could not be created: " + marke.string());
    }
    fs::remove(marke, ec);
  }

  const bool archiv = !z.pfad.Duplikat.empty();
  if (archiv) {
    z.pfad.Duplikat_Data = (fs::path(z.pfad.Duplikat) / "Data").string();
    if (!fs::is_directory(z.pfad.Duplikat_Data, ec)) {
      fs::create_directories(z.pfad.Duplikat_Data, ec);
      common::DatenLogSchreiben("Folder " + z.pfad.Duplikat_Data + " not available - was created.");
    }
  }

  const std::string iniName = Nummer() + ".ini";
  const fs::path x = Datei(Nummer() + "X.ini");
  const fs::path archivKopie = fs::path(z.pfad.Duplikat_Data) / iniName;
  // A connect within a session (the play-status poll, a transfer run, a send
  // or the closing of the open plan) keeps the session's copy of the device
  // INI, and its disconnect hands back to the device what the session changed
  // in that copy (TrennenPublic). Another PC may have changed the device's
  // INI since this session read it, so the copy takes what the device holds
  // now, with what this session changed laid over it. The players' settings of the open plan are the session's
  // own: they go into the copy first, and are read back from it afterwards.
  sitzungsKopie_ = z.iniGeraeteNr && z.iniGeraeteNr->path().filename() == iniName &&
                   (!k_.GeraetOeffnen || (Plan().bPlanOffen && common::GeraeteIniStandBekannt()));
  if (sitzungsKopie_ && Plan().bPlanOffen) common::PlayerWerteSchreiben(sitzungsPlayer_);
  bool geholt = false;
  if (!k_.Offline) {
    bool aufDemGeraet = SM_FileExists(iniName, &anzeige_);
    // The file list at hand may be another device's (a slave checked while
    // this plan is open): the session's copy is compared with what this
    // device holds, never with the archive's older copy.
    if (!aufDemGeraet && sitzungsKopie_ && SM_Connected()) {
      SM_GetFileList(kVerzeichnisListe, &anzeige_);
      SM_CheckFileList(static_cast<std::uint8_t>(k_.ControlerArt), &anzeige_);
      aufDemGeraet = SM_FileExists(iniName, &anzeige_);
    }
    bool da = false;
    if (aufDemGeraet) {
      geholt = SM_ReceiveFile(iniName, x, da, &anzeige_);
      if (geholt) GeraeteIniGelesen(x);
    } else if (archiv && fs::exists(archivKopie, ec) && SM_Connected() &&
               SM_ReceiveFile(iniName, x, da, &anzeige_, false, false)) {
      // A directory list that does not name the INI may be one the device
      // garbled: the device's own INI, fetched by its name, still counts.
      // The archive's copy without the archive flags sent in its place would
      // take the device's flags away.
      geholt = true;
      GeraeteIniGelesen(x);
    } else if (archiv && fs::exists(archivKopie, ec) && common::DateiKopieren(archivKopie, x)) {
      // The archive flags belong to the archive, not to this copy.
      platform::IniFile kopie(x);
      (void)kopie.deleteKey(kGeraet, "ArchivErstellt");
      (void)kopie.deleteKey(kGeraet, "ArchivGeändert");
      geholt = true;
    }
  } else if (archiv) {
    // Without the device its archive copy stands in for it.
    if (fs::exists(archivKopie, ec)) {
      geholt = common::DateiKopieren(archivKopie, x);
    } else if (!k_.ArchivGesperrt && !leereDateiAnlegen(archivKopie)) {
      common::DatenLogSchreiben("Archive copy could not be created: " + archivKopie.string());
    }
  }

  if (sitzungsKopie_) {
    if (geholt) common::GeraeteIniAbgleichen(x);
  } else if (k_.GeraetOeffnen) {
    const fs::path ini = Datei(iniName);
    z.iniGeraeteNr.reset();
    fs::remove(ini, ec);
    if (fs::exists(x, ec) && !common::DateiKopieren(x, ini)) {
      common::DatenLogSchreiben("Error while copying " + x.string() + " to " + ini.string());
    }
    iniOeffnen(ini);
  }
  if (k_.GeraetOeffnen) {
    if (k_.Offline) {
      // Without the device its stored slot words and player states stand in.
      const platform::IniFile& g = *z.iniGeraeteNr;
      const std::vector<std::uint32_t> slot = ZahlenListeLesen(g.readString(kGeraet, "SlotModus"));
      k_.SlotWoerter = {};
      std::copy_n(slot.begin(), std::min(slot.size(), k_.SlotWoerter.size()), k_.SlotWoerter.begin());
      const std::vector<std::uint32_t> zustaende = ZahlenListeLesen(g.readString(kGeraet, "PlayerStatus"));
      const int anzahl = g.readInteger(kGeraet, "PlayerCount", 0);
      zustaende_.assign(zustaende.begin(), zustaende.end());
      if (anzahl > 0) zustaende_.resize(static_cast<std::size_t>(anzahl), 0);
      if (zustaende_.size() > kHoechstePlayer) zustaende_.resize(kHoechstePlayer);
    }
  }
  SpielerAufstellen();
}

void VerbindenLauf::GeraeteIniGelesen(const fs::path& x) {
  if (auto bytes = platform::readFile(x)) geraeteIniGelesen_ = std::move(bytes.value());
}

void VerbindenLauf::SpielerAufstellen() {
  common::KavroZustand& z = common::Zustand();
  const common::RFirmwareVersion& fw = common::FirmwareVersion();
  if (k_.GeraetOeffnen) {
    if (common::IstNeuesGeraet(k_.DevCode) && k_.Firmware >= fw.FwStat) {
      z.Player = PlayerAufstellen(true, zustaende_, k_.SlotWoerter, k_.ControlerArt, k_.PlayerTyp,
                                  k_.VideotextBearbeiten);
      const bool videotext = VideotextInBenutzung(z.Player, k_.SlotWoerter);
      if (k_.DevCode == 211) {
        k_.VideotextBearbeiten = videotext;
      } else if (!videotext) {
        k_.VideotextBearbeiten = false;
      }
    } else {
      z.Player = PlayerAufstellen(false, zustaende_, k_.SlotWoerter, k_.ControlerArt, k_.PlayerTyp,
                                  k_.VideotextBearbeiten);
    }
  }
  z.Encoder = EncoderAufstellen(k_.SlotWoerter, k_.Firmware >= fw.FwLogo);
  common::GrafikEinstellungenLaden(k_.oGeraet.Sektion, 0);
  if (!z.iniGeraeteNr) return;
  const platform::IniFile& ini = *z.iniGeraeteNr;
  // Within a session the copy holds what the operator set for the players
  // (DateienAustauschen put it there before the device's INI came).
  for (common::RPlayer& p : z.Player) common::PlayerEinstellungenLesen(ini, p);
}

bool VerbindenLauf::SperrePruefen(bool& fertig) {
  common::KavroZustand& z = common::Zustand();
  std::error_code ec;
  const fs::path x = Datei(Nummer() + "X.ini");
  const fs::path ini = Datei(Nummer() + ".ini");
  if (k_.VerbindungErzwungen) {
    // The session's copy took what the device holds already.
    if (!sitzungsKopie_ && fs::exists(x, ec)) {
      z.iniGeraeteNr.reset();
      common::DateiKopieren(x, ini);
      iniOeffnen(ini);
    }
    return true;
  }
  if (!fs::exists(x, ec)) return true;

  const platform::IniFile kopie(x);
  std::string pc = kopie.readString(kSperre, "PC-Name", computer_);
  std::string name = kopie.readString(kSperre, "Name", benutzer_);
  const std::string uhrzeit = kopie.readString(kSperre, "Uhrzeit", "-1");
  if (pc.empty()) pc = computer_;
  if (name.empty()) name = benutzer_;
  const bool eigen = pc == computer_ && name == benutzer_;
  // Released by another PC: a full session starts on the device as it is.
  // So does a connect within an open plan (a delete, the status poll): what
  // another PC sent meanwhile is caught by the device's plan stamp when
  // this plan is sent or closed. Only a connect outside both asks, as the
  // other PC worked on the device in between.
  if (eigen || (uhrzeit == "-1" && (k_.GeraetOeffnen || Plan().bPlanOffen))) return true;

  const std::string halter = pc + "_" + name;
  if (!gehaltenWeichen_)
    common::DatenLogSchreiben("Device in use - PC_Name local: " + computer_ + "_" + benutzer_ +
                              " PC_Name device: + " + halter + " since: " + uhrzeit);
  k_.SperreGesetzt = false;
  TrennenPublic(&anzeige_);
  if (gehaltenWeichen_) {
    k_.VerbindungLaeuft = false;
    gehalten_ = true;
    fertig = true;
    return false;
  }
  if (!meldungErzwingen_) {
    k_.VerbindungLaeuft = false;
    k_.GeraetInBenutzung = true;
    fertig = true;
    return false;
  }

  std::string caption;
  std::string text;
  if (uhrzeit != "-1") {
    caption = GetTextSprache(1324) + "(" + Nummer() + GetTextSprache(1463) + k_.oGeraet.Name + ")";
    text = halter + " " + GetTextSprache(1229) + "\n" + GetTextSprache(1230) + "\n" + GetTextSprache(1322) + "\n" +
           GetTextSprache(1323);
  } else {
    caption = GetTextSprache(1365);
    text = halter + " " + GetTextSprache(1361) + "\n" + GetTextSprache(1362) + "\n" + GetTextSprache(1363) + "\n" +
           GetTextSprache(1364) + "\n";
  }
  const int antwort = SchreibschutzBox(
      text, caption, texts::kMbIconWarning,
      schreibschutzKnopf_ ? kTastenErzwingenSchreibschutzAbbrechen : kTastenErzwingenAbbrechen);
  if (antwort == texts::kIdCancel) {
    k_.VerbindungLaeuft = false;
    fertig = true;
    return false;
  }
  if (antwort == texts::kIdSchreibgeschuetzt) {
    k_.Schreibschutz = true;
    anzeige_.setMessage(GetTextSprache(1508));
  } else {
    k_.Schreibschutz = false;
    anzeige_.setMessage(GetTextSprache(1509));
    if (antwort == 0) {
      common::DatenLogSchreiben("Device in use by " + halter + " since: " + uhrzeit +
                                " - connection forced (messages switched off)");
    }
  }
  k_.VerbindungErzwungen = true;
  k_.VerbindungLaeuft = false;
  VerbindenPublic(erstVerbindung_, false, &anzeige_, true, true, true);
  return true;
}

void VerbindenLauf::SitzungEinrichten() {
  common::KavroZustand& z = common::Zustand();
  std::error_code ec;
  const fs::path ini = Datei(Nummer() + ".ini");
  if (k_.GeraetOeffnen) {
    k_.Sendeplandatenaustausch =
        k_.DevCode != 211 && z.iniGeraeteNr && z.iniGeraeteNr->readBool(kGeraet, "Sendeplandatenaustausch", false);
    k_.VideotextDatenaustausch = false;
    if (k_.Slave) k_.Schreibschutz = true;
    if (!z.iniGeraeteNr) iniOeffnen(ini);
  }

  // A read-only session writes nothing into the device's INI.
  if (z.iniGeraeteNr && !k_.Schreibschutz) {
    if (k_.GeraetOeffnen && !k_.Offline) {
      common::GEraetNrIniWritestring(kGeraet, "SlotModus",
                                     ZahlenListe({k_.SlotWoerter.begin(), k_.SlotWoerter.end()}));
      common::GEraetNrIniWriteInteger(kGeraet, "PlayerCount", static_cast<std::int32_t>(zustaende_.size()));
      common::GEraetNrIniWritestring(kGeraet, "PlayerStatus", ZahlenListe({zustaende_.begin(), zustaende_.end()}));
    }
    std::vector<std::uint8_t> status(status_.size(), 0);
    if (SM_Connected() && SM_Status(status)) {
      // A player that no longer plays from the manual start queue has no
      // manual start pending.
      for (const common::RPlayer& p : z.Player) {
        const auto block = devicelink::readPlayStatus(status, p.Nr);
        if (!block || block->ScriptID == kManuelleStartliste) continue;
        const std::string sektion = "ManuellerBlockstart_" + std::to_string(block->DatenID);
        if (z.iniGeraeteNr->sectionExists(sektion)) common::GeraeteNrIniEraseSection(sektion);
      }
    }
  }

  if (k_.GeraetOeffnen && !k_.Offline && !z.pfad.Duplikat.empty() && k_.Master && !k_.RedundanzVerbindung) {
    const fs::path archivKopie = fs::path(z.pfad.Duplikat_Data) / (Nummer() + ".ini");
    if (fs::exists(archivKopie, ec)) {
      common::DateiKopieren(archivKopie, fs::path(z.pfad.Duplikat_Data) / (Nummer() + "XX.ini"));
    }
  }

  if (z.iniGeraeteNr && !k_.Schreibschutz && !k_.OhneSperre && (k_.GeraetOeffnen || k_.VerbindungErzwungen)) {
    GenommeneSperre& sperre = SperreDiesesConnects();
    sperre.genommen = true;
    sperre.geraeteIni = geraeteIniGelesen_;
    sperre.archivIni.reset();
    if (!z.pfad.Duplikat_Data.empty()) {
      if (auto bytes = platform::readFile(fs::path(z.pfad.Duplikat_Data) / (Nummer() + ".ini")))
        sperre.archivIni = std::move(bytes.value());
    }
    common::GEraetNrIniWritestring(kSperre, "PC-Name", computer_);
    common::GEraetNrIniWritestring(kSperre, "Name", benutzer_);
    common::GEraetNrIniWritestring(kSperre, "Uhrzeit", common::DatumZeitStempel(common::PcZeitJetzt()));
    common::GEraetNrIniWritestring(kSperre, "Programm", z.Programm);
    common::GeraeteNrIniSenden(false);
  }
  k_.VerbindungErzwungen = false;
}

}  // namespace kavro::exchange

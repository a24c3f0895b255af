/*
 * Connects to a slave device and decides whether it may serve the master, correcting the slave's
 * INI on the way. SlavePruefen drives everything: it reads the master's archive date, puts the
 * master's session data aside, opens the slave and feeds its status words, memory list and INI to
 * the rules. Operating mode comes first, then the script version, the master's requirements and
 * last the archive dates, because the earlier steps may change the date compared at the end. A
 * refusal after connecting ends the slave's session, while a usable slave stays connected in the
 * shared state.
 */
#include "exchange/Redundanz.h"

#include "common/AbgleichMarke.h"
#include "common/DateiFunktionen.h"
#include "common/DatenLog.h"
#include "common/FirmwareGrenzen.h"
#include "common/Geraeteliste.h"
#include "common/ZahlenTexte.h"
#include "common/texts/FehlerCodes.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "devicelink/DeviceCommands.h"
#include "exchange/GeraetespeicherHolen.h"
#include "exchange/PlanZustand.h"
#include "exchange/SlaveIni.h"
#include "exchange/Verbinden.h"
#include "exchange/smTrans.h"
#include "platform/IniFile.h"

#include <filesystem>
#include <memory>

namespace kavro::exchange {

namespace fs = std::filesystem;
using texts::GetTextSprache;

namespace {

constexpr int kTextSlavePruefen = 1510;
constexpr int kTextKannNichtVerwendetWerden = 2006;

// While a slave is checked, the master's session data stay as they were: the
// check fetches the slave's INI, players and memory list into the places the
// open session uses, and the master's archive must not be touched.
class MasterSitzungHalten {
 public:
  MasterSitzungHalten()
      : z_(common::Zustand()),
        pfad_(z_.pfad),
        ini_(z_.iniGeraeteNr),
        iniPage_(z_.iniGeraeteNrKavroPage),
        player_(z_.Player),
        encoder_(z_.Encoder),
        speicher_(z_.Geraetespeicher),
        firmware_(common::FirmwareVersion()),
        ausArchiv_(Plan().SlaveAbgleichAusArchiv) {
    // Drops only the session's reference; the copies in ini_ and iniPage_ keep the master's INI
    // objects alive until they are put back.
    z_.iniGeraeteNr.reset();
    z_.iniGeraeteNrKavroPage.reset();
    z_.pfad.Duplikat.clear();
    z_.pfad.Duplikat_Data.clear();
    Plan().SlaveAbgleichAusArchiv = false;
  }
  ~MasterSitzungHalten() {
    z_.pfad = pfad_;
    z_.iniGeraeteNr = ini_;
    z_.iniGeraeteNrKavroPage = iniPage_;
    z_.Player = player_;
    z_.Encoder = encoder_;
    z_.Geraetespeicher = speicher_;
    common::FirmwareVersion() = firmware_;
    Plan().SlaveAbgleichAusArchiv = ausArchiv_;
  }
  // A copy would restore the same state a second time, possibly over newer data.
  MasterSitzungHalten(const MasterSitzungHalten&) = delete;
  MasterSitzungHalten& operator=(const MasterSitzungHalten&) = delete;

 private:
  // Must stay the first member: the other initialisers read through z_, and members are
  // initialised in the order of their declaration.
  common::KavroZustand& z_;
  common::RPfad pfad_;
  std::shared_ptr<platform::IniFile> ini_;
  std::shared_ptr<platform::IniFile> iniPage_;
  std::vector<common::RPlayer> player_;
  std::vector<common::REncoder> encoder_;
  common::PDatenArray speicher_;
  common::RFirmwareVersion firmware_;
  bool ausArchiv_;
};

// Gives null also for a device that is listed but not marked as a slave; SlavePruefen then relies
// on its index argument. The pointer leads into the shared device list and holds only while that
// list is unchanged.
const common::RGeraet* slaveEintrag(std::int32_t nummer) {
  for (const common::RGeraet& g : common::Zustand().oGeraete) {
    if (g.Nr == nummer && g.Slave) return &g;
  }
  return nullptr;
}

void fehlerBox(const std::string& text) {
  texts::MsgBox(text, GetTextSprache(kTextKannNichtVerwendetWerden), texts::kMbIconError);
}

// The play-script version alignment: a slave that runs a script of version
// 8.0.3 to 8.0.6 takes "MasterArchiv" as its archive date.
void VersionAngleichen(std::int32_t slave, SlaveIni& ini, SitzungsAnzeige& anzeige) {
  const common::RPfad& pfad = common::Zustand().pfad;
  const fs::path ordner = pfad.Data_User.empty() ? fs::path(pfad.Data) : fs::path(pfad.Data_User);
  const fs::path datei = ordner / ("PlaySCR" + std::to_string(slave) + ".dat");
  std::error_code ec;
  // Removed before the transfer so that a script left by an earlier run cannot be read as this
  // slave's when nothing arrives.
  fs::remove(datei, ec);
  bool da = false;
  SM_ReceiveFile("@PlaySCR.act", datei, da, &anzeige, false, true);
  const std::string skript = common::DateiLesen(datei);
  fs::remove(datei, ec);
  const auto version = PlaySCRVersionsText(skript);
  // A script without a version line, or with a version outside the range, leaves the INI alone.
  // "8:0:5:" goes on, "8:0:7:" stops here.
  if (!version) return;
  if (VersionsAbgleichBestimmen(VersionsTeile(*version)) != VersionsAbgleich::ArchivKopieren) return;
  const std::string masterArchiv = ini.MasterArchiv();
  // Equal dates need no upload to the device.
  if (masterArchiv == ini.ArchivErstellt()) return;
  if (ini.ArchivErstelltSetzen(masterArchiv)) ini.Hochladen(&anzeige);
}

// The requirements of the master; false when one is not met (the code and
// text of the last refusal are set).
bool AnforderungenPruefen(SlaveIni& ini, const SlaveStatusWoerter& w, const common::KavroGeraet& m,
                          std::int32_t slaveArt, int& code, std::string& sError, SitzungsAnzeige& anzeige) {
  bool ok = true;
  // Records a refusal without leaving the check, so the remaining requirements are still tested
  // and one run can show several boxes. The code of a later refusal replaces that of an earlier
  // one.
  auto ablehnen = [&](int c) {
    ok = false;
    code = c;
    sError = texts::GetError(c);
  };
  // Only a lower kind is refused; an equal or higher one meets the requirement.
  if (slaveArt < m.ControlerArt) {
    ablehnen(kSlaveAndereControllerArt);
    const std::string art = GetTextSprache(m.ControlerArt == 12 ? 1617 : 1618);
    fehlerBox(GetTextSprache(1414) + " " + art + GetTextSprache(1415) + "\n");
  }
  // Being a master itself rules the slave out only if the user declines. After a yes the check
  // goes on, and the INI is uploaded only when RedundanzEntfernen returns true.
  if (ini.IstMaster()) {
    const int antwort = texts::MsgBox(GetTextSprache(1701) + "\n" + GetTextSprache(1703), GetTextSprache(1704),
                                      texts::kMbYesNo | texts::kMbIconQuestion);
    if (antwort == texts::kIdYes) {
      if (ini.RedundanzEntfernen()) ini.Hochladen(&anzeige);
    } else {
      ablehnen(kSlaveIstMaster);
    }
  }
  // More memory than the master has is accepted. Exponent 24 gives class 16, which is refused for
  // a master of class 32 and passes for one of class 16.
  if (Speicherklasse(w.SpeicherExponent) < m.Speicherklasse) {
    ablehnen(kSlaveAndereGeraeteArt);
    fehlerBox(GetTextSprache(m.Speicherklasse == 16 ? 1441 : 1440));
  }
  // Has to come before the page comparison: the word 0xFFFF would otherwise count as 65535 pages
  // and pass.
  if (w.Seiten == kVideotextAus) {
    ablehnen(kSlaveVideotextAus);
  } else {
    // A count word of 0 means unknown, so the INI's count stands in. With 0 in the word, 200 in
    // the INI and 400 pages on the master, the slave is refused with 1014.
    const int seiten = w.Seiten == 0 ? ini.SeitenAnzahl() : w.Seiten;
    if (seiten < m.VideotextSeiten) {
      ablehnen(kSlaveZuWenigSeiten);
      fehlerBox(GetTextSprache(1705) + " " + std::to_string(seiten) + " " + GetTextSprache(1706) + " " +
                std::to_string(m.VideotextSeiten) + " " + GetTextSprache(1707));
    }
  }
  return ok;
}

}  // namespace

// SlavePruefen has a parameter of the same name that hides this function there, so it works on the
// record its caller passes in.
common::KavroGeraet& oKavroM() {
  static common::KavroGeraet master;
  return master;
}

fs::path SlaveAbgleichMarke(std::int32_t slave) {
  return fs::path(common::Zustand().pfad.App) / "Data" / ("Slaveabgleich" + std::to_string(slave));
}

std::string MasterArchivDatum() {
  common::RPfad& pfad = common::Zustand().pfad;
  // Without an open archive there is no date, and the empty text is what the slave's date is then
  // compared with.
  if (pfad.Duplikat.empty()) return {};
  const fs::path daten = pfad.Duplikat_Data.empty() ? fs::path(pfad.Duplikat) / "Data" : fs::path(pfad.Duplikat_Data);
  platform::IniFile archiv(daten / "Archiv.ini");
  std::string datum = archiv.readString("Archiv", "ArchivErstellt");
  if (!datum.empty()) return datum;
  // Writing the folder's date into the INI fixes it: later calls return the stored value even when
  // the folder's own date moves on. If the write fails, the date is still returned and only the
  // log tells of it.
  const auto ordnerDatum = common::DateiDatumLokal(pfad.Duplikat);
  if (!ordnerDatum) return {};
  datum = common::DatumZeitStempel(*ordnerDatum);
  std::error_code ec;
  fs::create_directories(daten, ec);
  if (auto ok = archiv.writeString("Archiv", "ArchivErstellt", datum); !ok) {
    common::DatenLogSchreiben("Archiv.ini: ArchivErstellt could not be written: " + ok.error().text);
  }
  return datum;
}

bool SlavePruefen(std::int32_t iSlave, bool& bVerbindung, std::string& sError, common::KavroGeraet& oKavroM,
                  bool& bSlaveLeeren, int& iErrorCode, SitzungsAnzeige* objGauge, std::int32_t index,
                  bool bZumEntfernen, bool /*bZumHinzufuegen*/) {
  common::KavroZustand& z = common::Zustand();
  SitzungsAnzeige temporaer;
  // With no display from the caller a local one takes its place, so the steps below need no null
  // test and a connection message can still be read from it.
  SitzungsAnzeige& anzeige = objGauge ? *objGauge : temporaer;
  // Must run before MasterSitzungHalten is built: that clears pfad.Duplikat, and the date would
  // come back empty.
  const std::string masterDatum = MasterArchivDatum();
  bSlaveLeeren = false;
  bVerbindung = false;
  iErrorCode = 0;
  sError.clear();
  z.oKavro.Offline = false;

  auto ablehnen = [&](int code) {
    iErrorCode = code;
    sError = texts::GetError(code);
    return false;
  };

  // A running reconcile of this slave holds its marker; a marker nobody
  // holds was left by a run that ended and goes.
  if (common::AbgleichMarkeFreimachen(SlaveAbgleichMarke(iSlave)) == common::MarkeZustand::Gesperrt) {
    return ablehnen(kSlaveAbgleichLaeuft);
  }
  const common::RGeraet* eintrag = slaveEintrag(iSlave);
  if (eintrag && eintrag->OfflineArbeiten) return ablehnen(kSlaveVirtuell);

  MasterSitzungHalten halten;
  // The section in the device list wins over index, which counts only for a device not listed as a
  // slave. The value -1 ends the check before any connection is tried.
  const std::int32_t sektion = eintrag ? eintrag->Sektion : index;
  if (sektion == -1) return ablehnen(kSlaveNichtKonfiguriert);

  std::string meldung;
  bool gesetzt = common::oKavroSetzenPublic(iSlave, sektion, &meldung, false, "");
  // Refers to the shared current device, which is the slave from here on; the master's values
  // therefore come from the oKavroM argument.
  common::KavroGeraet& k = z.oKavro;
  if (gesetzt) {
    // The slave is worked on without an archive; its session reads only.
    z.pfad.Duplikat.clear();
    z.pfad.Duplikat_Data.clear();
    anzeige.meldungRot(false);
    anzeige.setMessage(GetTextSprache(kTextSlavePruefen));
    // Only what the slave holds now counts: a copy of its INI left by an
    // earlier session must not stand in for it.
    std::error_code ec;
    fs::remove(fs::path(z.pfad.Data) / (std::to_string(iSlave) + "X.ini"), ec);
    // These settings are for this one connection attempt; GeraetOeffnen and OhneSperre are taken
    // back right after it, whether it succeeded or not.
    k.GeraetOeffnen = true;
    k.SperreGesetzt = false;
    k.OhneSperre = true;
    // A true result from VerbindenPublic is not enough: the link must be up and the device must
    // not have been switched to offline work.
    gesetzt = VerbindenPublic(true, false, &anzeige, false, false, false) && SM_Connected() && !k.Offline;
    k.GeraetOeffnen = false;
    k.OhneSperre = false;
  }
  if (!gesetzt) {
    // The text from selecting the device goes first, then the display's last message, then the
    // general text for 1016.
    const std::string grund = meldung.empty() ? anzeige.message() : meldung;
    SM_Disconnect();
    iErrorCode = kSlaveKeineVerbindung;
    sError = grund.empty() ? texts::GetError(kSlaveKeineVerbindung) : grund;
    return false;
  }
  bVerbindung = true;
  // For a removal, reaching the slave is enough. The session stays open and neither memory list
  // nor rules are looked at.
  if (bZumEntfernen) return true;

  if (!GeraetespeicherHolen(&anzeige)) {
    // Without the whole list a slave with content could pass for an empty one.
    TrennenPublic(&anzeige);
    iErrorCode = kSlaveKeineVerbindung;
    sError = GetTextSprache(641);
    return false;
  }
  std::vector<std::uint8_t> status(devicelink::kCmdBufferSize, 0);
  // If the status cannot be read, the words stay 0: the standard picture counts as number 1, the
  // memory class as 16, and the page count comes from the INI.
  SlaveStatusWoerter woerter;
  if (SM_Status(status)) {
    if (const auto w = StatusWoerterLesen(status)) woerter = *w;
  }
  const std::size_t eintraege = z.Geraetespeicher.size();
  const bool leer = SlaveIstLeer(z.Geraetespeicher, woerter.StandardBild);

  SlaveIni ini(iSlave);
  const BetriebsartEntscheidung betriebsart =
      BetriebsartPruefen(ini.Betriebsart(), ini.ArchivErstellt(), masterDatum, leer, eintraege, woerter.StandardBild);
  if (betriebsart.code != 0) {
    bSlaveLeeren = true;
    TrennenPublic(&anzeige);
    return ablehnen(betriebsart.code);
  }
  // Done before the date check below, which then finds the master's date already in the slave's
  // INI.
  if (betriebsart.uebernehmen && ini.Uebernehmen(masterDatum)) ini.Hochladen(&anzeige);

  VersionAngleichen(iSlave, ini, anzeige);

  bool verwendbar = true;
  try {
    verwendbar = AnforderungenPruefen(ini, woerter, oKavroM, k.ControlerArt, iErrorCode, sError, anzeige);
  } catch (const std::exception& e) {
    common::DatenLogSchreiben(std::string("SlavePruefen: ") + e.what());
  }

  if (verwendbar && iErrorCode == 0) {
    // Read again here because the takeover and VersionAngleichen may both have changed it since
    // the first rule.
    const std::string slaveDatum = ini.ArchivErstellt();
    const ArchivDatumEntscheidung datum = ArchivDatumPruefen(slaveDatum, masterDatum, leer);
    // Uploaded only if the INI took the new date, so an unchanged file causes no transfer.
    if (datum.datumSchreiben && ini.ArchivErstelltSetzen(masterDatum)) ini.Hochladen(&anzeige);
    if (datum.code != 0) {
      if (datum.code == kSlaveAnderesArchiv) {
        common::DatenLogSchreiben("DatumArchivMaster=" + masterDatum + " <> DatumArchivSlave=" + slaveDatum);
      }
      bSlaveLeeren = true;
      verwendbar = false;
      // The lambda's false is not needed here, as verwendbar already carries the result; the call
      // sets the code and text.
      ablehnen(datum.code);
    }
  }
  // The session has to end while the slave's data are still in place; the master's come back only
  // when halten is destroyed on return.
  if (!verwendbar) TrennenPublic(&anzeige);
  return verwendbar;
}

}  // namespace kavro::exchange

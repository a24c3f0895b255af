// Connecting to the current device: the connect check, the link with its
// force question, the device check, the result; and ending a session.
#include "exchange/Verbinden.h"

#include "common/DatenLog.h"
#include "common/FirmwareGrenzen.h"
#include "common/GeraeteIni.h"
#include "common/GeraeteIniStand.h"
#include "common/Records.h"
#include "common/SystemInfo.h"
#include "common/GeraeteChecks.h"
#include "common/ZahlenTexte.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "devicelink/CoderSearch.h"
#include "devicelink/DeviceCommands.h"
#include "devicelink/Ipv4.h"
#include "devicelink/LinkCodes.h"
#include "devicelink/PlayStatus.h"
#include "exchange/GeraetespeicherHolen.h"
#include "exchange/RedundanzRegeln.h"
#include "exchange/SchreibschutzBox.h"
#include "exchange/PlanZustand.h"
#include "exchange/VerbindenLauf.h"
#include "exchange/VerbindungsMarke.h"
#include "exchange/smTrans.h"
#include "platform/Files.h"
#include "platform/IniFile.h"

#include <algorithm>
#include <array>
#include <exception>
#include <mutex>

namespace kavro::exchange {

using texts::GetTextSprache;

namespace {

constexpr int kConnectAufrufe = 3;
constexpr std::chrono::milliseconds kErzwingenPause{1000};
// A device found held at the first call is called once more after this
// pause before anyone is asked: another PC's status panel holds it for one
// request and its answer each second (far less than this).
constexpr std::chrono::milliseconds kKurzGehaltenPause{500};

std::mutex g_pauseMutex;
VerbindenPause g_pause;

void pausieren(devicelink::LinkView& anzeige) {
  VerbindenPause pause;
  {
    std::lock_guard lock(g_pauseMutex);
    pause = g_pause;
  }
  if (pause) {
    pause(kErzwingenPause);
  } else {
    devicelink::Delay(anzeige, kErzwingenPause);
  }
}

// The device codes a connect accepts and their controller kind; 0 for any other.
std::int32_t ControlerArtVon(std::int32_t code) {
  switch (code) {
    case 193:
    case 197:
      return 12;
    case 201:
    case 205:
    case 209:
    case 211:
    case 225:
    case 229:
      return 14;
    default:
      return 0;
  }
}

// "5.00" -> 500; 0 when the text holds anything but digits and its point.
std::int32_t FirmwareNummer(const std::string& text) {
  std::int32_t nummer = 0;
  for (char c : text) {
    if (c == '.') continue;
    if (c < '0' || c > '9' || nummer > 100000) return 0;
    nummer = nummer * 10 + (c - '0');
  }
  return nummer;
}

// The states of the players the device's play status names (at most four)
// and its slot words, read into status.
std::vector<std::uint16_t> SpielerZustaendeLesen(std::vector<std::uint8_t>& status,
                                                 std::array<std::uint32_t, 12>& slot) {
  slot = {};
  std::vector<std::uint16_t> zustaende;
  SM_Status(status);
  const auto block1 = devicelink::readPlayStatus(status, 1);
  const int anzahl = block1 ? std::min<int>(block1->PlayerAnzahl(), 4) : 0;
  for (int p = 1; p <= anzahl; ++p) {
    const auto block = devicelink::readPlayStatus(status, p);
    zustaende.push_back(block ? block->Status : 0);
  }
  if (block1) slot = block1->SlotWoerter;
  return zustaende;
}

}  // namespace

bool SpielerLesen() {
  if (!GeraeteKennungLesen()) return false;
  common::KavroGeraet& k = common::Zustand().oKavro;
  const common::RFirmwareVersion& fw = common::FirmwareVersion();
  std::vector<std::uint16_t> zustaende;
  if (k.Firmware >= fw.FwSlot) {
    std::vector<std::uint8_t> status(devicelink::kCmdBufferSize, 0);
    zustaende = SpielerZustaendeLesen(status, k.SlotWoerter);
  }
  const bool mehrere = common::IstNeuesGeraet(k.DevCode) && k.Firmware >= fw.FwStat;
  common::Zustand().Player =
      PlayerAufstellen(mehrere, zustaende, k.SlotWoerter, k.ControlerArt, k.PlayerTyp, k.VideotextBearbeiten);
  return true;
}

bool GeraeteKennungLesen() {
  if (!SM_Connected() || !SM().Verbindung()) return false;
  const devicelink::TCoderLink& link = *SM().Verbindung();
  const std::int32_t code = link.IdentTyp;
  const std::int32_t art = ControlerArtVon(code);
  if (code % 2 == 0 || art == 0) return false;
  common::KavroGeraet& k = common::Zustand().oKavro;
  k.ControlerArt = art;
  k.DevCode = code;
  k.Firmware = FirmwareNummer(common::FirmwareVersionInString(link.FirmwareNr, code));
  common::FirmwareGrenzenSetzen();
  if (k.Firmware < common::FirmwareVersion().FwSlot) {
    k.PlayerTyp = common::TPlayerTyp::P_MPEG2;
    return true;
  }
  std::vector<std::uint8_t> status(devicelink::kCmdBufferSize, 0);
  if (!SM_Status(status)) return true;
  if (const auto block1 = devicelink::readPlayStatus(status, 1)) {
    k.PlayerTyp = PlayerTypAusSlotwort(block1->SlotWoerter[1], k.PlayerTyp);
    k.Clustergroesse = ClustergroesseMiB(code, block1->ClusterBits);
  }
  return true;
}

namespace {
HalterFrage& EigeneHalterFrage() {
  static HalterFrage frage;
  return frage;
}
}  // namespace

HalterFrageFuer::HalterFrageFuer(HalterFrage frage) : vorher_(std::move(EigeneHalterFrage())) {
  EigeneHalterFrage() = std::move(frage);
}
HalterFrageFuer::~HalterFrageFuer() { EigeneHalterFrage() = std::move(vorher_); }

void VerbindenPauseSetzen(VerbindenPause pause) {
  std::lock_guard lock(g_pauseMutex);
  g_pause = std::move(pause);
}

std::string VerbindungPruefen() {
  try {
    if (SM_Connected()) return GetTextSprache(929);
    std::string grund;
    if (!common::Zustand().oKavro.ErstverbindungHergestellt) {
      grund = GetTextSprache(928);
      SM_ReleaseCoder();
    }
    if (!SM().Verbindung()) {
      SM_ReleaseCoder();
      return grund;
    }
    if (!SM_CheckCoder()) return GetTextSprache(927) + " " + SM().ErgebnisText();
    // Only a probe: the lock goes back at once.
    SM_ReleaseCoder();
    return grund;
  } catch (const std::exception&) {
    return "Exception in VerbindungPruefen";
  }
}

VerbindenLauf::VerbindenLauf(bool erstVerbindung, bool meldungAnzeigen, SitzungsAnzeige& anzeige,
                             bool meldungErzwingen, bool schreibschutzKnopf, bool pruefen)
    : erstVerbindung_(erstVerbindung),
      meldungAnzeigen_(meldungAnzeigen),
      anzeige_(anzeige),
      meldungErzwingen_(meldungErzwingen),
      schreibschutzKnopf_(schreibschutzKnopf),
      pruefen_(pruefen),
      k_(common::Zustand().oKavro),
      status_(devicelink::kCmdBufferSize, 0) {
  if (Plan().bPlanOffen && !k_.Schreibschutz) sitzungsPlayer_ = common::Zustand().Player;
}

std::string VerbindenLauf::Nummer() const { return std::to_string(k_.KundenNr); }

std::filesystem::path VerbindenLauf::Datei(const std::string& name) const {
  return std::filesystem::path(common::Zustand().pfad.Data) / name;
}

void VerbindenLauf::FehlerBox() {
  texts::MsgBox(GetTextSprache(711) + "\n" + anzeige_.message(), GetTextSprache(712), texts::kMbIconError);
}

bool VerbindenLauf::Ausfuehren() {
  if (k_.VerbindungLaeuft) return false;
  anzeige_.meldungRot(false);
  if (pruefen_ && !erstVerbindung_) {
    const std::string grund = VerbindungPruefen();
    if (!grund.empty()) {
      if (meldungAnzeigen_) {
        texts::MsgBox(GetTextSprache(705) + "\n" + grund, GetTextSprache(707), texts::kMbIconError);
      }
      return false;
    }
  }
  k_.VerbindungLaeuft = true;
  if (!AdresseFinden()) {
    k_.VerbindungLaeuft = false;
    return false;
  }
  computer_ = common::ComputerNameHolen();
  benutzer_ = common::UserNameHolen();
  k_.Erzwingen = 1;
  if (!k_.Offline) LinkOeffnen();
  if (nichtErreichbar_ || gehalten_) return Ergebnis();
  if (k_.Offline && k_.GeraetOeffnen) OfflineGeraet();
  if (SM_Connected() && k_.GeraetOeffnen && !GeraetPruefen()) return false;

  k_.GeraetInBenutzung = false;
  if (!k_.Schreibschutz) {
    DateienAustauschen();
    bool fertig = false;
    const bool weiter = SperrePruefen(fertig);
    if (fertig) return weiter;
    SitzungEinrichten();
  }
  return Ergebnis();
}

bool VerbindenLauf::AdresseFinden() {
  if (k_.Offline) return true;
  if (k_.IPAuto && k_.ipAdresse.empty()) {
    if (auto gefunden = devicelink::SucheCoder(&anzeige_, k_.KundenNr, k_.TimeOut, SM().Einstellungen())) {
      k_.ipAdresse = devicelink::dottedIpv4(*gefunden);
    }
  }
  if (!k_.ipAdresse.empty()) return true;
  if (meldungAnzeigen_) {
    texts::MsgBox(GetTextSprache(705) + "\n" + GetTextSprache(706), GetTextSprache(707), texts::kMbIconError);
  }
  return false;
}

void VerbindenLauf::LinkOeffnen() {
  try {
    bool verbunden = false;
    bool ohneBox = false;
    std::string gehaltenVon;
    for (int aufruf = 1;; ++aufruf) {
      VerbindungsHalter halter;
      std::uint8_t code = 0;
      const std::string meldungVorher = anzeige_.message();
      verbunden = SM_Connect(k_.ipAdresse, k_.TimeOut, k_.Erzwingen * k_.KundenNr, halter, code, k_.Port, &anzeige_,
                             !gehaltenWeichen_);
      if (!verbunden && code == devicelink::LinkCodes::CoderBusy && gehaltenWeichen_) {
        // Whoever holds the device goes on undisturbed; the caller asks
        // again later. Nothing of this call stays: no log line, and the
        // message line keeps what it showed (not the link's take-over
        // question, which no one is asked).
        SM_Verwerfen();
        SM_ReleaseCoder();
        anzeige_.setMessage(meldungVorher);
        gehalten_ = true;
        return;
      }
      if (!verbunden && aufruf == 1 && code == devicelink::LinkCodes::CoderBusy && !k_.VerbindungErzwungen) {
        // Held for a moment only (a look at its play status) or by a session
        // that goes on: one quiet call more tells them apart.
        devicelink::Delay(anzeige_, kKurzGehaltenPause);
        halter = {};
        code = 0;
        verbunden =
            SM_Connect(k_.ipAdresse, k_.TimeOut, k_.Erzwingen * k_.KundenNr, halter, code, k_.Port, &anzeige_);
      }
      if (verbunden) break;
      gehaltenVon = code == devicelink::LinkCodes::CoderBusy ? halter.name + " (" + halter.adresse + GetTextSprache(1424)
                                                           : std::string();
      SM_Disconnect();
      if (code != devicelink::LinkCodes::CoderBusy) break;
      // Held by another PC at link level; after the third call the result stands.
      if (aufruf >= kConnectAufrufe) {
        ohneBox = true;
        break;
      }
      if (!k_.VerbindungErzwungen) {
        const std::string text =
            halter.name + " (" + halter.adresse + GetTextSprache(1424) + "\n" + GetTextSprache(1735);
        const int antwort =
            EigeneHalterFrage()
                ? EigeneHalterFrage()(text, GetTextSprache(710))
                : SchreibschutzBox(text, GetTextSprache(710), texts::kMbIconError, kTastenErzwingenAbbrechen);
        if (antwort != texts::kIdErzwingen) {
          ohneBox = true;
          break;
        }
      } else {
        // A forced connection (an unattended run told to force it) takes
        // the device over at once, also from a session of this PC that a
        // killed run left behind.
        common::DatenLogSchreiben("Device held by " + halter.name + " (" + halter.adresse +
                                  ") - connection forced");
      }
      k_.Erzwingen = -1;
      pausieren(anzeige_);
    }
    if (!verbunden) {
      // The message line names who holds the device, not the device's own
      // question of the link.
      if (!gehaltenVon.empty()) anzeige_.setMessage(gehaltenVon);
      OhneGeraetWeiter(meldungAnzeigen_ && !ohneBox);
    }
  } catch (const std::exception& e) {
    common::DatenLogSchreiben(std::string("VerbindenPublic: ") + e.what());
    OhneGeraetWeiter(meldungAnzeigen_);
    anzeige_.meldungRot(true);
  }
}

void VerbindenLauf::OhneGeraetWeiter(bool meldungZeigen) {
  if (meldungZeigen) {
    texts::MsgBox(GetTextSprache(708) + "\n" + anzeige_.message() + "\n" + anzeige_.action() + "\n" +
                      GetTextSprache(709) + k_.ipAdresse,
                  GetTextSprache(710), texts::kMbIconError);
  }
  SM_ReleaseCoder();
  // A device that answered when its plan was opened and fails now is not a
  // device worked without on purpose: were the session switched to working
  // offline, every later send would count as done while the device never
  // got it. The connect fails instead, and the message line says why.
  if (k_.ErstverbindungHergestellt) {
    nichtErreichbar_ = true;
    const std::string grund = anzeige_.message();
    anzeige_.setMessage(GetTextSprache(708) + (grund.empty() ? std::string() : " " + grund) + " " +
                        GetTextSprache(709) + k_.ipAdresse);
    anzeige_.meldungRot(true);
    common::DatenLogSchreiben("Device " + Nummer() + " cannot be reached: " + anzeige_.message());
    return;
  }
  k_.Offline = true;
  GeraetespeicherHolen(&anzeige_);
}

void VerbindenLauf::OfflineGeraet() {
  const auto& deck = common::Zustand().iniKavroDeck;
  const std::string sektion = "Geraet" + std::to_string(k_.oGeraet.Sektion);
  k_.DevCode = deck ? deck->readInteger(sektion, "DevCode", -1) : -1;
  if (common::IstNeuesGeraet(k_.DevCode)) k_.ControlerArt = 14;
  if (k_.ControlerArt == 12) k_.Firmware = 183;
  if (k_.ControlerArt == 14) k_.Firmware = common::IstNeuesGeraet(k_.DevCode) ? 504 : 474;
  common::Zustand().Player = PlayerOhneVerbindung(k_.DevCode, k_.PlayerTyp);
  common::FirmwareGrenzenSetzen();
}

bool VerbindenLauf::GeraetAbweisen(const std::string& grund) {
  k_.VerbindungLaeuft = false;
  TrennenPublic(&anzeige_);
  anzeige_.meldungRot(true);
  anzeige_.setMessage(grund);
  FehlerBox();
  return false;
}

bool VerbindenLauf::GeraetPruefen() {
  devicelink::TCoderLink& link = *SM().Verbindung();
  const std::int32_t code = link.IdentTyp;
  if (code % 2 == 0) return GeraetAbweisen(GetTextSprache(2527));
  const std::int32_t art = ControlerArtVon(code);
  if (art == 0) return GeraetAbweisen(GetTextSprache(796) + " (" + std::to_string(code) + ")");
  k_.ControlerArt = art;
  k_.DevCode = code;
  k_.Firmware = FirmwareNummer(common::FirmwareVersionInString(link.FirmwareNr, code));
  common::FirmwareGrenzenSetzen();

  const common::RFirmwareVersion& fw = common::FirmwareVersion();
  zustaende_.clear();
  if (k_.Firmware < fw.FwSlot) {
    k_.PlayerTyp = common::TPlayerTyp::P_MPEG2;
  } else {
    zustaende_ = SpielerZustaendeLesen(status_, k_.SlotWoerter);
    k_.PlayerTyp = PlayerTypAusSlotwort(k_.SlotWoerter[1], k_.PlayerTyp);
  }
  anzeige_.meldungRot(false);
  anzeige_.setMessage(GetTextSprache(790));
  anzeige_.pump();

  const bool mehrere = common::IstNeuesGeraet(k_.DevCode) && k_.Firmware >= fw.FwStat;
  common::Zustand().Player =
      PlayerAufstellen(mehrere, zustaende_, k_.SlotWoerter, k_.ControlerArt, k_.PlayerTyp, k_.VideotextBearbeiten);
  const auto block1 = devicelink::readPlayStatus(status_, 1);
  k_.Clustergroesse = ClustergroesseMiB(code, block1 ? block1->ClusterBits : 0);
  // What a slave of this device must offer (unknown without a play status).
  const bool mitStatus = k_.Firmware >= fw.FwSlot && block1;
  k_.Speicherklasse = mitStatus ? Speicherklasse(block1->ClusterBits) : 0;
  k_.VideotextSeiten = mitStatus && block1->SeitenAnzahl != kVideotextAus ? block1->SeitenAnzahl : 0;

  if (const auto& deck = common::Zustand().iniKavroDeck) {
    const std::string sektion = "Geraet" + std::to_string(k_.oGeraet.Sektion);
    if (auto ok = deck->writeInteger(sektion, "DevCode", code); !ok) {
      common::DatenLogSchreiben("DevCode could not be written: " + ok.error().text);
    }
  }
  return true;
}

bool VerbindenLauf::Ergebnis() {
  bool ok = k_.Offline || SM_Connected();
  if (!ok) {
    anzeige_.meldungRot(true);
    // An unreachable device was reported with the connect failure already.
    if (meldungAnzeigen_ && !nichtErreichbar_) FehlerBox();
    SM_ReleaseCoder();
  }
  k_.VerbindungLaeuft = false;
  return ok;
}

bool VerbindenPublic(bool ErstVerbindung, bool MeldungAnzeigen, SitzungsAnzeige* anzeige,
                     bool MeldungVerbindungErzwingen, bool bSchreibschutzKnopf, bool bVerbindungPruefen) {
  SitzungsAnzeige temporaer;
  VerbindenLauf lauf(ErstVerbindung, MeldungAnzeigen, anzeige ? *anzeige : temporaer, MeldungVerbindungErzwingen,
                     bSchreibschutzKnopf, bVerbindungPruefen);
  try {
    return lauf.Ausfuehren();
  } catch (const std::exception& e) {
    common::DatenLogSchreiben(std::string("VerbindenPublic: ") + e.what());
    common::Zustand().oKavro.VerbindungLaeuft = false;
    return false;
  }
}

StatusVerbindung VerbindenFuerStatus(SitzungsAnzeige* anzeige) {
  SitzungsAnzeige temporaer;
  VerbindenLauf lauf(false, false, anzeige ? *anzeige : temporaer, false, false, true);
  lauf.GehaltenWeichen();
  bool ok = false;
  try {
    ok = lauf.Ausfuehren();
  } catch (const std::exception& e) {
    common::DatenLogSchreiben(std::string("VerbindenFuerStatus: ") + e.what());
    common::Zustand().oKavro.VerbindungLaeuft = false;
  }
  if (lauf.Gehalten()) return StatusVerbindung::Gehalten;
  return ok && SM_Connected() ? StatusVerbindung::Verbunden : StatusVerbindung::NichtErreicht;
}

GenommeneSperre& SperreDiesesConnects() {
  static GenommeneSperre sperre;
  return sperre;
}

namespace {

void SchnappschussLoeschen() {
  const common::KavroZustand& z = common::Zustand();
  const common::KavroGeraet& k = z.oKavro;
  if (k.Master && !k.RedundanzVerbindung && !z.pfad.Duplikat_Data.empty()) {
    std::error_code ec;
    std::filesystem::remove(std::filesystem::path(z.pfad.Duplikat_Data) / (std::to_string(k.KundenNr) + "XX.ini"), ec);
  }
}

void MarkeLoeschen(const char* wer) {
  if (!SM_Connected()) return;
  try {
    devicelink::EraseFile(*SM().Verbindung(), kVerbindungsMarke);
  } catch (const std::exception& e) {
    common::DatenLogSchreiben(std::string(wer) + ": " + e.what());
  }
}

// The device's INI and the archive's copy get back the bytes they had
// before the lock went into them. False when the device's own INI was not
// read (it had none): then there is nothing to give back.
bool SperreZuruecknehmen(const GenommeneSperre& sperre) {
  common::KavroZustand& z = common::Zustand();
  const common::KavroGeraet& k = z.oKavro;
  if (!sperre.geraeteIni || !z.iniGeraeteNr) return false;
  const std::string name = std::to_string(k.KundenNr) + ".ini";
  const std::filesystem::path kopie = z.iniGeraeteNr->path();
  if (auto r = platform::writeFileAtomic(kopie, *sperre.geraeteIni); !r) {
    common::DatenLogSchreiben("Device INI " + kopie.string() + " could not be written: " + r.error().text);
    return false;
  }
  if (SM_Connected() && !k.Offline) {
    if (SM_SendFile(kopie, name, nullptr, false))
      common::GeraeteIniStandMerken();
    else
      common::DatenLogSchreiben("The device's INI as it was before the lock could not be sent back");
  }
  if (!z.pfad.Duplikat_Data.empty() && !k.ArchivGesperrt) {
    const std::filesystem::path archiv = std::filesystem::path(z.pfad.Duplikat_Data) / name;
    if (sperre.archivIni) {
      if (auto r = platform::writeFileAtomic(archiv, *sperre.archivIni); !r)
        common::DatenLogSchreiben("Archive INI " + archiv.string() + " could not be written: " + r.error().text);
    } else {
      std::error_code ec;
      std::filesystem::remove(archiv, ec);
    }
  }
  return true;
}

}  // namespace

void TrennenPublic(SitzungsAnzeige* anzeige) {
  common::KavroZustand& z = common::Zustand();
  common::KavroGeraet& k = z.oKavro;
  const bool genommen = SperreDiesesConnects().genommen;
  SperreDiesesConnects() = {};
  if (!k.Schreibschutz && k.SperreGesetzt) {
    if (genommen || !Plan().bPlanOffen) {
      // The session this connect started ends: the lock goes back, with who
      // worked on the device last and when.
      SchnappschussLoeschen();
      common::GeraeteNrIniAktualisieren();
      MarkeLoeschen("TrennenPublic");
    } else {
      // A connect within the open plan that took no lock (the play-status
      // poll, a transfer run, a deletion) only looked or did its one job: no
      // session ends, so nothing of one is marked.
      common::GeraeteNrIniAenderungenSenden();
    }
  }
  SM_Disconnect();
  if (anzeige) anzeige->setMessage("");
}

void TrennenOhneSpur(SitzungsAnzeige* anzeige) {
  common::KavroZustand& z = common::Zustand();
  common::KavroGeraet& k = z.oKavro;
  const GenommeneSperre sperre = SperreDiesesConnects();
  if (!sperre.genommen || k.Schreibschutz || !k.SperreGesetzt) {
    TrennenPublic(anzeige);
    return;
  }
  SperreDiesesConnects() = {};
  SchnappschussLoeschen();
  if (!SperreZuruecknehmen(sperre)) {
    // The device had no INI of its own to give back: the lock is given back
    // as every session's end gives it.
    common::GeraeteNrIniAktualisieren();
  }
  MarkeLoeschen("TrennenOhneSpur");
  SM_Disconnect();
  if (anzeige) anzeige->setMessage("");
}

}  // namespace kavro::exchange

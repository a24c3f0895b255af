// The session object: lock, connect and disconnect, play status. The file
// transfers and the list caches are in smTransDateien.cpp.
#include "exchange/smTrans.h"

#include "common/DatenLog.h"
#include "common/FirmwareGrenzen.h"
#include "common/GeraeteIni.h"
#include "common/Records.h"
#include "common/texts/FehlerCodes.h"
#include "common/texts/MsgBox.h"
#include "devicelink/DeviceCommands.h"
#include "devicelink/Ipv4.h"
#include "devicelink/LinkCodes.h"
#include "exchange/smTransAnzeige.h"

#include <exception>

namespace kavro::exchange {

using texts::SitzungsCode;

namespace {
// Longest wait for the device lock before CheckCoder reports failure.
constexpr std::chrono::milliseconds kSperreWarten{200};
}

smTrans::smTrans() : weiterleitung_(std::make_unique<Weiterleitung>(eigeneAnzeige_)) {}

// Resetting here closes the connection while weiterleitung_, whose pointer it was given, still
// exists.
smTrans::~smTrans() { Zuruecksetzen(); }

// The connection goes before the lock, so that no other holder can get the lock while this session
// is still connected. eigeneAnzeige_ is overwritten in place because weiterleitung_ was built on
// that object.
void smTrans::Zuruecksetzen() {
  verbindung_.reset();
  sperre_.release();
  ergebnis_ = 0;
  ergebnisText_.clear();
  indexListe_.reset();
  verzeichnis_.reset();
  eigeneAnzeige_ = SitzungsAnzeige{};
  weiterleitung_->ziel = nullptr;
  verbindungsAufrufe_ = 0;
}

bool smTrans::CheckCoder(int& res) {
  ergebnisText_.clear();
  res = 0;
  // Held by this session already: like a second program, the check waits in
  // vain (the lock admits one holder, also within one process).
  auto sperre = platform::SessionLock::acquire(platform::SessionLock::kDeviceSession, kSperreWarten);
  // The new lock is held in a local first, so a failed attempt leaves a lock already in sperre_
  // untouched.
  if (sperre) {
    sperre_ = std::move(*sperre);
  } else {
    res = static_cast<int>(sperre.error().code == platform::kErrLocked ? SitzungsCode::CoderBusy
                                                                       : SitzungsCode::WinNoSema);
  }
  ergebnisText_ = texts::SitzungsCodeText(res);
  return res == 0;
}

// Keeps the code in ergebnis_, where the caller of CheckCoder gets it in its own variable instead.
bool smTrans::SM_CheckCoder() { return CheckCoder(ergebnis_); }

void smTrans::SM_ReleaseCoder() { sperre_.release(); }

void smTrans::AnzeigeUmleiten(devicelink::LinkView* anzeige) { weiterleitung_->ziel = anzeige; }

// The redirection object lives until the function returns and so spans the whole send.
void GeraeteNrIniSendenAnzeige(devicelink::LinkView* gauge, bool erzwingen) {
  AnzeigeUmleitung umleitung(gauge);
  common::GeraeteNrIniSenden(erzwingen);
}

bool smTrans::SM_Connected() const { return verbindung_ && verbindung_->LoggedIn; }

// Does not take the device lock; that is CheckCoder's job. With a live connection it returns false
// at once and leaves code and halter unchanged, so false alone does not mean that the device
// refused. verbindungsAufrufe_ counts such calls too.
bool smTrans::SM_Connect(const std::string& adresse, int timeOut, int geraeteNr, VerbindungsHalter& halter,
                         std::uint8_t& code, std::uint8_t portModus, devicelink::LinkView* anzeige,
                         bool haltLoggen) {
  ++verbindungsAufrufe_;
  if (SM_Connected()) return false;
  AnzeigeFuer fuer(*weiterleitung_, anzeige);
  // The older unconnected object goes first (its socket is closed).
  verbindung_.reset();
  try {
    // The constructor already attempts the login, which is why LinkCode can be read straight after
    // it. The timeout is handed over negated: 5 becomes -5.
    verbindung_ = std::make_unique<devicelink::TUdpLink>(adresse.substr(0, 255), portModus, weiterleitung_.get(),
                                                         geraeteNr, -timeOut, einstellungen_);
    code = static_cast<std::uint8_t>(verbindung_->LinkCode & 0xFF);
  } catch (const std::exception& e) {
    verbindung_.reset();
    code = devicelink::LinkCodes::Reported;
    common::DatenLogSchreiben(std::string("Create connection: Exception: ") + e.what());
    return false;
  }
  const devicelink::LinkView& labels = weiterleitung_->an();
  // Every outcome that gets this far is logged, success included (code 0), except a busy device
  // when haltLoggen is false.
  if (haltLoggen || code != devicelink::LinkCodes::CoderBusy)
    common::DatenLogSchreiben("Create connection: Error: " + std::to_string(code) + " Message: " + labels.action() +
                              " Status: " + labels.message());
  // The holder's name and address are filled in only for this code. The object stays in
  // verbindung_ without counting as connected, and the next SM_Connect replaces it.
  if (code == devicelink::LinkCodes::CoderBusy) {
    halter.name = verbindung_->CurUserName;
    halter.adresse = devicelink::dottedIpv4(verbindung_->CurUserIP);
    return false;
  }
  return code == 0 && verbindung_->LoggedIn;
}

void smTrans::Schliessen(bool freigeben) {
  verbindung_.reset();  // disconnects first
  if (freigeben) sperre_.release();
}

// Without a connection object this returns 0 and keeps the lock; SM_ReleaseCoder frees a lock held
// alone. Otherwise the result is ergebnis_ as it stands, not the outcome of the closing.
int smTrans::SM_Disconnect() {
  if (!verbindung_) return 0;
  Schliessen(true);
  common::DatenLogSchreiben("Disconnect connection: result: " + std::to_string(ergebnis_));
  return ergebnis_;
}

// Unlike SM_Disconnect it writes no log line and releases the lock even when there is no
// connection object.
void smTrans::SM_Verwerfen() { Schliessen(true); }

// Connects with the data of the current device. With Erzwingen 0 the device number passed is 0,
// with 1 it is KundenNr. The outcome is dropped, so callers have to ask SM_Connected afterwards. A
// live connection is kept, since SM_Connect returns early.
void smTrans::NeuVerbinden() {
  const common::KavroGeraet& k = common::Zustand().oKavro;
  VerbindungsHalter halter;
  std::uint8_t code = 0;
  SM_Connect(k.ipAdresse, k.TimeOut, k.KundenNr * k.Erzwingen, halter, code, k.Port);
}

bool smTrans::SM_Status(std::vector<std::uint8_t>& antwort) {
  if (!SM_Connected()) return false;
  const common::KavroGeraet& k = common::Zustand().oKavro;
  // Only the newer family from the status firmware on knows the play status.
  const bool stat = common::IstNeuesGeraet(k.DevCode) && k.Firmware >= common::FirmwareVersion().FwStat;
  // The buffer is only ever enlarged; a larger one from the caller keeps its size.
  if (antwort.size() < devicelink::kCmdBufferSize) antwort.resize(devicelink::kCmdBufferSize, 0);
  try {
    // Devices without the play status get "NOP", so true then says only that the command went
    // through. An exception is logged and becomes false, with the connection object left in place.
    return devicelink::SendCmd(*verbindung_, stat ? "STAT" : "NOP", antwort);
  } catch (const std::exception& e) {
    common::DatenLogSchreiben(std::string("SM_Status: ") + e.what());
    return false;
  }
}

// The program's one session, built on the first call.
smTrans& SM() {
  static smTrans sitzung;
  return sitzung;
}

int sm_msgbox(std::string_view text, std::string_view caption, unsigned flags) {
  return texts::MsgBox(text, caption, flags);
}

// The free functions from here on forward to that one session, so all their callers share its
// lock, connection and last result.
bool CheckCoder(int& RES) { return SM().CheckCoder(RES); }
bool SM_CheckCoder() { return SM().SM_CheckCoder(); }
void SM_ReleaseCoder() { SM().SM_ReleaseCoder(); }
bool SM_Connect(const std::string& adresse, int timeOut, int geraeteNr, VerbindungsHalter& halter, std::uint8_t& code,
                std::uint8_t portModus, devicelink::LinkView* anzeige, bool haltLoggen) {
  return SM().SM_Connect(adresse, timeOut, geraeteNr, halter, code, portModus, anzeige, haltLoggen);
}
bool SM_Connected() { return SM().SM_Connected(); }
int SM_Disconnect() { return SM().SM_Disconnect(); }
void SM_Verwerfen() { SM().SM_Verwerfen(); }
bool SM_SendFile(const std::filesystem::path& SRCName, const std::string& DSTName, devicelink::LinkView* anzeige,
                 bool bFragenWennDateiNichtGesendet) {
  return SM().SM_SendFile(SRCName, DSTName, anzeige, bFragenWennDateiNichtGesendet);
}
bool SM_ReceiveFile(const std::string& strName, const std::filesystem::path& strNamePfad, bool& bDateiDa,
                    devicelink::LinkView* anzeige, bool bMeldungWennDateiNichtVorhanden, bool bPruefenObDAteiDa) {
  return SM().SM_ReceiveFile(strName, strNamePfad, bDateiDa, anzeige, bMeldungWennDateiNichtVorhanden,
                             bPruefenObDAteiDa);
}
bool SM_GetFileList(std::uint8_t listenTyp, devicelink::LinkView* anzeige) {
  return SM().SM_GetFileList(listenTyp, anzeige);
}
void SM_CheckFileList(std::uint8_t listenTyp, devicelink::LinkView* anzeige) { SM().SM_CheckFileList(listenTyp, anzeige); }
bool SM_FileExists(const std::string& name, devicelink::LinkView* anzeige) { return SM().SM_FileExists(name, anzeige); }
bool SM_Status(std::vector<std::uint8_t>& antwort) { return SM().SM_Status(antwort); }

// Cuts at the first ") " only: "3) a) b" gives "a) b". A line without that mark gives an empty
// name, which callers must expect.
std::string SM_FileNameFromListLine(std::string_view zeile) {
  const std::size_t pos = zeile.find(") ");
  if (pos == std::string_view::npos) return {};
  return std::string(zeile.substr(pos + 2));
}

}  // namespace kavro::exchange

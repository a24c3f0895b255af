#pragma once
// The device session of the planning program and of KavroSync: the one door
// to the current play-out device. One object per process holds the UDP
// connection, the session lock "cdObdca" (so KavroPlan and KavroSync on one
// PC never talk to a device at the same time), the two cached device lists
// (the index list of the device's video type and the directory of named
// files, list 255) and the labels of the connects it makes by itself. Whole
// files go with a fixed retry policy and operator questions; questions go
// through the message boxes and are answered 0 while boxes are off, which
// never counts as "No", so retries go on unattended.
//
// The free functions below are the routines the operations call; they work
// on the object of the process (SM()).
#include "devicelink/LinkSettings.h"
#include "devicelink/UdpLink.h"
#include "exchange/SitzungsAnzeige.h"
#include "exchange/SitzungsZugang.h"
#include "platform/SessionLock.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavro::exchange {

// What the session asks of SM_Connect besides its arguments: nothing, when it
// connected; the holder of the device when another PC holds it (link code 159).
struct VerbindungsHalter {
  std::string adresse;  // dotted IPv4
  std::string name;
};

class smTrans final : public SitzungsZugang {
 public:
  smTrans();
  ~smTrans() override;
  smTrans(const smTrans&) = delete;
  smTrans& operator=(const smTrans&) = delete;

  // Link settings of every connection the session makes (ports, waits).
  void EinstellungenSetzen(const devicelink::LinkSettings& einstellungen) { einstellungen_ = einstellungen; }
  const devicelink::LinkSettings& Einstellungen() const { return einstellungen_; }

  // Back to the start state: no connection (closed without a log line), the
  // lock given back, no caches, no result. The program calls it at its end;
  // tests between cases.
  void Zuruecksetzen();

  // Tries the session lock for up to 200 ms; res: 0, CoderBusy (1003) when
  // another program holds it, WinNoSema (1010) when it cannot be made. A
  // successful check holds the lock until SM_ReleaseCoder or SM_Disconnect.
  bool CheckCoder(int& res);
  bool SM_CheckCoder();
  // Gives the lock back; a second call does nothing.
  void SM_ReleaseCoder();
  bool SperreGehalten() const { return sperre_.held(); }
  // Result and text of the last SM_CheckCoder.
  int Ergebnis() const { return ergebnis_; }
  const std::string& ErgebnisText() const { return ergebnisText_; }

  // Builds the connection (one attempt with the link's own repeats). False
  // and nothing changed while a connection is connected. code: the link
  // result code; for 159 the holder's address and name.
  // haltLoggen: a device held by another logs its holder (the status poll's
  // connect, which gives way, logs nothing then).
  bool SM_Connect(const std::string& adresse, int timeOut, int geraeteNr, VerbindungsHalter& halter,
                  std::uint8_t& code, std::uint8_t portModus, devicelink::LinkView* anzeige = nullptr,
                  bool haltLoggen = true);
  // Closes the connection and gives the lock back; the result of the last
  // coder check. Without a connection: 0, and the lock stays as it is.
  int SM_Disconnect();
  // Closes what is left of a connect that never came about (the device
  // answered that another holds it) and gives the lock back, without a log
  // line: a connect that gives way leaves no trace.
  void SM_Verwerfen();
  // How often SM_Connect was called (also the calls that found the device
  // still connected and did nothing); the retries of the transfers show here.
  int VerbindungsAufrufe() const { return verbindungsAufrufe_; }

  bool SM_Connected() const override;
  devicelink::TCoderLink* Verbindung() override { return verbindung_.get(); }
  bool SM_SendFile(const std::filesystem::path& quelle, const std::string& geraeteName,
                   devicelink::LinkView* anzeige = nullptr, bool fragenWennNichtGesendet = true) override;
  bool SM_ReceiveFile(const std::string& geraeteName, const std::filesystem::path& ziel, bool& dateiDa,
                      devicelink::LinkView* anzeige = nullptr, bool meldungWennNichtVorhanden = false,
                      bool pruefenObDateiDa = true) override;
  bool SM_GetFileList(std::uint8_t listenTyp, devicelink::LinkView* anzeige = nullptr) override;
  void SM_CheckFileList(std::uint8_t listenTyp, devicelink::LinkView* anzeige = nullptr) override;
  bool SM_FileExists(const std::string& name, devicelink::LinkView* anzeige = nullptr) override;
  bool SM_Status(std::vector<std::uint8_t>& antwort) override;
  const std::vector<std::string>* IndexListe() const override;
  const std::vector<std::string>* Verzeichnis() const override;

  // The labels of the connects the session makes by itself.
  SitzungsAnzeige& EigeneAnzeige() { return eigeneAnzeige_; }
  // For a routine the program runs on the connection itself (a clip send
  // through the link): while set, the link reports to this view and pumps
  // through it; nullptr goes back to the session's own labels.
  void AnzeigeUmleiten(devicelink::LinkView* anzeige);

 private:
  // The link is built with this view; it passes everything on to the view
  // of the routine that runs now (the caller's labels or gauge), else to the
  // session's own labels.
  class Weiterleitung;
  class AnzeigeFuer;

  // Reconnect inside a retry with the current device's settings.
  void NeuVerbinden();
  // Ends the connection; with freigeben also gives the lock back.
  void Schliessen(bool freigeben);
  // Whether the directory cache names the file (the name behind ") ", any case).
  bool ImVerzeichnis(const std::string& name) const;

  devicelink::LinkSettings einstellungen_;
  SitzungsAnzeige eigeneAnzeige_;
  std::unique_ptr<Weiterleitung> weiterleitung_;
  std::unique_ptr<devicelink::TUdpLink> verbindung_;
  platform::SessionLock sperre_;
  int ergebnis_ = 0;
  std::string ergebnisText_;
  std::optional<std::vector<std::string>> indexListe_;
  std::optional<std::vector<std::string>> verzeichnis_;
  int verbindungsAufrufe_ = 0;
};

// The session object of this process.
smTrans& SM();

// While it lives, the session reports to this view (a caller's gauge) where
// a routine gives none of its own; nullptr leaves the session's labels.
class AnzeigeUmleitung {
 public:
  explicit AnzeigeUmleitung(devicelink::LinkView* anzeige) { SM().AnzeigeUmleiten(anzeige); }
  ~AnzeigeUmleitung() { SM().AnzeigeUmleiten(nullptr); }
  AnzeigeUmleitung(const AnzeigeUmleitung&) = delete;
  AnzeigeUmleitung& operator=(const AnzeigeUmleitung&) = delete;
};

// The device INI's upload and archive copy (common::GeraeteNrIniSenden)
// shown on the caller's gauge.
void GeraeteNrIniSendenAnzeige(devicelink::LinkView* gauge, bool erzwingen = false);

// A standard message box while boxes are allowed; 0 when suppressed. An
// empty caption becomes "Kavro".
int sm_msgbox(std::string_view text, std::string_view caption, unsigned flags);

bool CheckCoder(int& RES);
bool SM_CheckCoder();
void SM_ReleaseCoder();
bool SM_Connect(const std::string& adresse, int timeOut, int geraeteNr, VerbindungsHalter& halter, std::uint8_t& code,
                std::uint8_t portModus, devicelink::LinkView* anzeige = nullptr, bool haltLoggen = true);
bool SM_Connected();
int SM_Disconnect();
void SM_Verwerfen();
bool SM_SendFile(const std::filesystem::path& SRCName, const std::string& DSTName, devicelink::LinkView* anzeige = nullptr,
                 bool bFragenWennDateiNichtGesendet = true);
bool SM_ReceiveFile(const std::string& strName, const std::filesystem::path& strNamePfad, bool& bDateiDa,
                    devicelink::LinkView* anzeige = nullptr, bool bMeldungWennDateiNichtVorhanden = false,
                    bool bPruefenObDAteiDa = true);
bool SM_GetFileList(std::uint8_t listenTyp, devicelink::LinkView* anzeige = nullptr);
void SM_CheckFileList(std::uint8_t listenTyp, devicelink::LinkView* anzeige = nullptr);
bool SM_FileExists(const std::string& name, devicelink::LinkView* anzeige = nullptr);
// The text after the first ") " of a list line; empty when there is none.
std::string SM_FileNameFromListLine(std::string_view zeile);
bool SM_Status(std::vector<std::uint8_t>& antwort);

}  // namespace kavro::exchange

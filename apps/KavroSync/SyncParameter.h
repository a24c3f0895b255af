#pragma once
// KavroSync's command line: name=value arguments, one per element as the
// program received them (values literal: quotes the caller put around a value
// with blanks were removed by whoever built the argument vector, nothing more).
// A name is matched at the start of an argument without regard to case and
// includes its "="; of several matches the last one counts. A switch is on
// only with the value "1".
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kavro::kavrosync {

class SyncParameter {
 public:
  // programm: the program path as started; argumente: the arguments after it.
  SyncParameter(std::string programm, std::vector<std::string> argumente);

  // The rest of the last argument that begins with name; empty without one.
  std::string GetParameter(std::string_view name) const;
  // The same converted to an integer: "0" when no argument matches, 0 when
  // the value is not a whole number.
  std::int32_t GetParameterInt(std::string_view name) const;
  // On only when the value is exactly "1".
  bool Schalter(std::string_view name) const;
  // A whole number, or nothing when missing or not a number.
  bool Zahl(std::string_view name, std::int32_t& wert) const;

  const std::string& Programm() const { return programm_; }
  const std::vector<std::string>& Argumente() const { return argumente_; }

 private:
  std::string programm_;
  std::vector<std::string> argumente_;
};

// A whole decimal number with an optional sign and nothing else.
bool GanzeZahl(std::string_view text, std::int32_t& wert);

// The run settings of a reconciliation, read once at its start.
struct LaufEinstellungen {
  std::int32_t iMaster = 0;
  std::int32_t iSlave = 0;
  std::int32_t IndexMaster = -1;  // device-list section; 0, missing or not a number: -1
  std::int32_t IndexSlave = -1;
  bool bProtokoll = false;
  bool bFenster = false;
  bool bSchliessen = false;
  bool bMasterAbgleichen = false;
  bool bSlaveAbgleichen = false;
  bool bMasterAbgleichPruefen = false;
  bool bVerbindungErzwingen = false;
  bool bMeldungen = false;
  bool bAllesAbgleichen = false;
  bool bGeraetespeicherAusArchiv = false;
  bool bMasterAbgleichAnzahlAnzeigen = false;
  bool bBlindDateienIgnorieren = false;
  std::string Archiv;
  std::string ProtokollPfad;
  std::string PlaySCRDat1;
};
LaufEinstellungen LaufEinstellungenLesen(const SyncParameter& p);

// The parameters of the clip-send mode.
struct ClipSendeParameter {
  bool bSchliessen = false;
  std::string TimeStamp;
  std::int32_t IndexIni = -1;  // missing or not a number: -1
  std::string Pfad;
  std::string Name;
  std::int32_t ClipNr = -1;  // missing or not a number: -1
  std::int32_t SubNr = 0;    // not a number: 0
};
ClipSendeParameter ClipSendeParameterLesen(const SyncParameter& p);

}  // namespace kavro::kavrosync

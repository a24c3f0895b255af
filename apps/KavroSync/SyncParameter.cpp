/*
 * Turns program arguments of the form "Name=value" into the settings of a run or of a clip
 * transmission. Lookups ignore the case of the name, and the last matching argument wins. Numbers
 * pass through one strict parser, and what a missing or malformed number becomes depends on the
 * field.
 */
#include "apps/KavroSync/SyncParameter.h"

#include <charconv>
#include <limits>

namespace kavro::kavrosync {

namespace {

char klein(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Names are ASCII; compared byte by byte without case.
bool beginntMit(std::string_view text, std::string_view name) {
  if (text.size() < name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (klein(text[i]) != klein(name[i])) return false;
  }
  return true;
}

// 0, missing or not a number: -1.
std::int32_t index(const SyncParameter& p, std::string_view name) {
  std::int32_t wert = 0;
  // Negative numbers pass unchanged; just 0 is folded into -1.
  return p.Zahl(name, wert) && wert != 0 ? wert : -1;
}

}  // namespace

// Accepts an optional sign and digits, nothing else: "12 " and "+" fail. wert is written on
// success alone, so a caller's preset value survives a failure.
bool GanzeZahl(std::string_view text, std::int32_t& wert) {
  if (text.empty()) return false;
  std::size_t start = 0;
  bool negativ = false;
  if (text[0] == '+' || text[0] == '-') {
    negativ = text[0] == '-';
    start = 1;
  }
  if (start == text.size()) return false;
  std::int64_t zahl = 0;
  for (std::size_t i = start; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    zahl = zahl * 10 + (text[i] - '0');
    // Stopping here keeps a long digit string from overflowing the 64-bit sum. The extra 1 lets
    // 2147483648 through for the negative limit; without a minus sign the range check below
    // rejects it.
    if (zahl > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) return false;
  }
  if (negativ) zahl = -zahl;
  if (zahl < std::numeric_limits<std::int32_t>::min() || zahl > std::numeric_limits<std::int32_t>::max()) return false;
  wert = static_cast<std::int32_t>(zahl);
  return true;
}

SyncParameter::SyncParameter(std::string programm, std::vector<std::string> argumente)
    : programm_(std::move(programm)), argumente_(std::move(argumente)) {}

// The name must include its "=", since this is a prefix comparison: "Master=" then does not match
// "Masterabgleichen=1". A later "Archiv=" without a value resets an earlier one to empty.
std::string SyncParameter::GetParameter(std::string_view name) const {
  std::string wert;
  for (const std::string& a : argumente_) {
    if (beginntMit(a, name)) wert = a.substr(name.size());
  }
  return wert;
}

std::int32_t SyncParameter::GetParameterInt(std::string_view name) const {
  std::int32_t wert = 0;
  return Zahl(name, wert) ? wert : 0;
}

// Exactly "1" switches on; "01" or "true" counts as off.
bool SyncParameter::Schalter(std::string_view name) const { return GetParameter(name) == "1"; }

// The last occurrence decides here too: "ClipNr=5" followed by "ClipNr=x" yields false, not 5.
bool SyncParameter::Zahl(std::string_view name, std::int32_t& wert) const {
  bool gefunden = false;
  for (const std::string& a : argumente_) gefunden = gefunden || beginntMit(a, name);
  return gefunden && GanzeZahl(GetParameter(name), wert);
}

LaufEinstellungen LaufEinstellungenLesen(const SyncParameter& p) {
  LaufEinstellungen e;
  // A missing or malformed number gives 0 here, whereas the two index fields below get -1.
  e.iMaster = p.GetParameterInt("Master=");
  e.iSlave = p.GetParameterInt("Slave=");
  e.IndexMaster = index(p, "IndexMaster=");
  e.IndexSlave = index(p, "IndexSlave=");
  e.bProtokoll = p.Schalter("Protokoll=");
  e.bFenster = p.Schalter("Fenster=");
  e.bSchliessen = p.Schalter("Schliessen=");
  e.bMasterAbgleichen = p.Schalter("Masterabgleichen=");
  e.bSlaveAbgleichen = p.Schalter("Slaveabgleichen=");
  e.bMasterAbgleichPruefen = p.Schalter("Masterabgleichpruefen=");
  e.bVerbindungErzwingen = p.Schalter("VerbindungErzwingen=");
  e.bMeldungen = p.Schalter("Meldungen=");
  e.bAllesAbgleichen = p.Schalter("AllesAbgleichen=");
  e.bGeraetespeicherAusArchiv = p.Schalter("GeraetespeicherAusArchiv=");
  e.bMasterAbgleichAnzahlAnzeigen = p.Schalter("MasterAbgleichAnzahlAnzeigen=");
  e.bBlindDateienIgnorieren = p.Schalter("BlindDateienIgnorieren=");
  e.Archiv = p.GetParameter("Archiv=");
  e.ProtokollPfad = p.GetParameter("ProtokollPfad=");
  e.PlaySCRDat1 = p.GetParameter("PlaySCRDat1=");
  return e;
}

ClipSendeParameter ClipSendeParameterLesen(const SyncParameter& p) {
  ClipSendeParameter c;
  c.bSchliessen = p.Schalter("Schliessen=");
  c.TimeStamp = p.GetParameter("TimeStamp=");
  // Unlike the index fields of a run, an explicit 0 is kept, so -1 marks a missing or malformed
  // value.
  if (!p.Zahl("IndexIni=", c.IndexIni)) c.IndexIni = -1;
  c.Pfad = p.GetParameter("Pfad=");
  c.Name = p.GetParameter("Name=");
  if (!p.Zahl("ClipNr=", c.ClipNr)) c.ClipNr = -1;
  if (!p.Zahl("SubNr=", c.SubNr)) c.SubNr = 0;
  return c;
}

}  // namespace kavro::kavrosync

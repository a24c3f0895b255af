#pragma once
// Program error codes and their texts. The same codes are KavroSync's exit
// codes; 1023 is also what the process runner answers for a missing program
// file. 3000-3008 are the outcomes of a master reconciliation.
#include <string>
#include <string_view>

namespace kavro::texts {

enum ProgrammFehler : int {
    kFehlerKeinMaster = 1001,
    kFehlerKeinSlave = 1002,
    kFehlerKeinArchivPfad = 1003,
    kFehlerArchivPfadFehlt = 1004,
    kFehlerArchivDatenPfadFehlt = 1005,
    kFehlerKeineRedaktionsDaten = 1006,
    kFehlerGeraetespeicherFehlt = 1007,
    kFehlerAbgleichLaeuft = 1008,
    kFehlerNochKeinAbgleich = 1009,
    kFehlerAnderesArchiv = 1010,
    kFehlerControlerart = 1011,
    kFehlerGeraetIstMaster = 1012,
    kFehlerGeraetetyp = 1013,
    kFehlerTafelanzahl = 1014,
    kFehlerDatenaustauschAus = 1015,
    kFehlerKeineVerbindung = 1016,
    kFehlerSendenNichtMoeglich = 1017,
    kFehlerVirtuellesGeraet = 1018,
    kFehlerAndereVersion = 1019,
    kFehlerVerbindungUnterbrochen = 1020,
    kFehlerBetriebsart = 1021,
    kFehlerSlaveNichtKonfiguriert = 1022,
    kFehlerProgrammFehlt = 1023,
    kFehlerClipNrAlsLogo = 1024,
    kFehlerRedaktionsdatenLaden = 1025,
    kFehlerBenutzerAbbruch = 1026,
    kFehlerVideotextAus = 2001,
    kMasterGeaendert = 3000,
    kMasterGeaendertPlan = 3001,
    kMasterGeaendertFehler = 3002,
    kMasterGeaendertPlanFehler = 3003,
    kPruefenAenderungen = 3004,
    kPruefenAenderungenPlan = 3005,
    kPruefenAenderungenFehler = 3006,
    kPruefenAenderungenPlanFehler = 3007,
    kFehlerBeimSenden = 3008,
};

// The text of a program code in the current language; empty for any other
// code. Codes 1004 and 1005 name the device's archive folder (duplikat)
// and its data folder (duplikatData).
std::string GetError(int code, std::string_view duplikat = {}, std::string_view duplikatData = {});

// Result codes of the device session's coder check. They share numbers with
// the program codes (1003, 1010) but mean something else, so they are kept
// apart.
enum class SitzungsCode : int {
    Ok = 0,
    CoderNotFound = 1000,
    CoderNotCon = 1002,
    CoderBusy = 1003,
    WinNoSema = 1010,
};

// The text of a session code in the current language; empty for 0 and any
// code not listed.
std::string SitzungsCodeText(int code);

}  // namespace kavro::texts

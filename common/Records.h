#pragma once
// Plain records and enumerations that the planning program and the
// reconciliation tool pass around: configured devices and the current device,
// device memory list entries, the program folders, play-script block lines,
// channel picture settings and the redundancy entries. The process-wide values
// of these types live in one object, `KavroZustand`, which tests reset.
#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kavro::platform {
class IniFile;
}

namespace kavro::common {

// Enumerations are stored as one byte, first enumerator = 0.
enum class TBlockStart : std::uint8_t { Sofort, Clipende, Blockende };
enum class TPlayerTyp : std::uint8_t { P_None, P_MPEG2, P_H264_MPEG1, P_H264_AC3, P_H265, P_PMT };
enum class TGeraeteFormat : std::uint8_t {
  GerFormat_Nix,
  GerFormat_MPEG_SD_4zu3,
  GerFormat_MPEG_SD_16zu9,
  GerFormat_MPEG_HD,
  GerFormat_H264_1080i_25Frames,
  GerFormat_H264_720p_50Frames,
  GerFormat_H264_4zu3,
  GerFormat_H264_16zu9
};
enum class TEPGTyp : std::uint8_t { EPG_Off, EPG_Plan, EPG_Statisch, EPG_Other };

// First content number of the special items ("S0" 65024, "S1" 65025,
// "A".."D" 65280-65283); players "P1".."P4" are 100000-100003.
inline constexpr std::int32_t ErsteSonderNr = 65024;
// Content numbers of logo items.
inline constexpr std::int32_t ErsteLogoNr = 64768;
inline constexpr std::int32_t LetzteLogoNr = 64868;

// One entry of a device memory list or device file list.
struct DatenArray {
  std::int32_t Nr = 0;
  std::int32_t BildNr = 0;
  std::string Name;
  std::string NameSortierung;
  std::int32_t Frames = 0;
  std::int32_t DatenBlockID = 0;
  std::int32_t BlockID = 0;
  std::int32_t Beginn = 0;
  std::int32_t Ende = 0;
  std::int32_t Groesse = 0;  // kilobytes
  bool Grafik = false;
  std::int32_t Zeit = 0;
  std::string V, B, P;
  std::uint16_t GrafikFormat = 0;
  std::int32_t SubNr = 0;
  std::int32_t FrameRateCode = 25;  // a default entry (item not found) has 25
};
using PDatenArray = std::vector<DatenArray>;

// One 12-byte entry of a block array: three plan-entry numbers.
struct RBlockArrayEintrag {
  std::int32_t Tag = 0;
  std::int32_t SenderID = 0;
  std::int32_t ID = 0;
};
using PBlockArray = std::vector<RBlockArrayEintrag>;

using MyIntegerArray = std::vector<std::int32_t>;
using MyStringArray = std::vector<std::string>;
using TSTringdynarray = std::vector<std::string>;

// One configured device: section "Geraet" + n of "KavroDeck.ini".
struct RGeraet {
  std::int32_t Nr = 0;
  std::string Name;
  std::string IP;
  std::int32_t TimeOut = 20;
  std::uint8_t Port = 0;  // 0 = 8339, 1 = 8338, 2 = the device number
  bool IPAuto = true;
  std::int32_t SendeDauer = 750;
  bool GeraeteSpeicherAbgleichen = false;  // memory reconciliation; the list reader sets it false
  bool ThumbnailSpeichern = true;
  bool SendeplanBearbeiten = false;
  bool VideotextBearbeiten = false;
  std::int32_t ControlerArt = 0;  // 12 or 14; 0 while unknown
  std::int32_t Firmware = 0;
  std::int32_t Sektion = 0;
  std::int32_t Clustergroesse = 0;
  std::int32_t IndexUserIni = 0;
  bool ZeitAuto = false;
  std::string Duplikatpfad;
  bool OfflineArbeiten = false;
  bool Master = true;
  bool Slave = false;
  TPlayerTyp PlayerTyp = TPlayerTyp::P_None;
  std::int32_t MasterDevice = -1;
  std::string SortKey;
  std::string Kennung;  // display prefix "M-", "V-", "   S-" or "S-"
};

// The current device and its session state.
struct KavroGeraet {
  std::int32_t KundenNr = 0;
  std::string ipAdresse;
  std::int32_t ControlerArt = 0;
  std::int32_t TimeOut = 20;
  bool ErstverbindungHergestellt = false;
  std::uint8_t Port = 0;
  bool IPAuto = true;
  std::int32_t SendeDauer = 750;
  std::int32_t Firmware = 0;
  RGeraet oGeraet;
  bool Schreibschutz = false;
  bool Wiederherstellung = false;
  bool TemporaereNummernOffen = false;
  bool Offline = false;
  bool RedundanzVerbindung = false;
  std::int32_t ThumbnailHoehe = 38;
  bool Abgleichmodus = false;
  std::int32_t GeraeteIndex = -1;
  std::int32_t DevCode = 0;
  std::array<std::uint32_t, 12> SlotWoerter{};
  TPlayerTyp PlayerTyp = TPlayerTyp::P_None;
  // Switches of the device list entry.
  bool VideotextBearbeiten = false;
  bool SendeplanBearbeiten = false;
  bool ThumbnailSpeichern = true;
  bool AutomatischSenden = false;
  bool SendenIgnorieren = false;
  std::int32_t Clustergroesse = 0;
  bool Master = true;
  bool Slave = false;
  // Picture settings of the current device and player.
  std::int32_t GrafikFormat = 768;
  std::int32_t GrafikStandzeit = 75;
  std::int32_t GrafikFarbeHintergrund = 0;
  std::int32_t GrafikRahmenBreite = 0;
  std::int32_t KanalBildStandzeit = 500;
  std::int32_t KanalBildFarbeHintergrund = 0;
  std::int32_t KanalBildRahmenBreite = 54;
  bool GrafikBreitBilderAbschneiden = true;
  std::int32_t Bitrate = 0;
  TBlockStart BlockStart = TBlockStart::Sofort;
  std::int32_t Standardbild = 0;
  // What a slave must offer to serve this device as its master, learnt
  // from the play status when connecting: memory class (MiB per cluster,
  // 0 unknown) and teletext page count (0 unknown or teletext off).
  std::int32_t Speicherklasse = 0;
  std::int32_t VideotextSeiten = 0;
  // Play-script state read from the working folder.
  std::int32_t PlaySCRVersion = 0;
  bool angehalten = false;
  std::vector<bool> PlayerAngehalten;
  // While set, the per-device INI is not copied into the archive.
  bool ArchivGesperrt = false;
  // Session flags of connecting to the device.
  bool VerbindungLaeuft = false;     // a connect is under way (re-entry guard)
  bool VerbindungErzwungen = false;  // the repeated connect after force or read-only was chosen
  bool GeraetInBenutzung = false;    // the last connect stopped: another PC holds the device
  bool GeraetOeffnen = false;        // set by callers around a full session (INI exchange and lock)
  bool OhneSperre = false;           // set by callers that must not write the device-in-use lock
  bool SperreGesetzt = false;        // the lock was taken by a full session start; cleared when another PC holds it
  std::int32_t Erzwingen = 1;        // 1, or -1 to take over a device held by another PC
  bool Sendeplandatenaustausch = false;
  bool VideotextDatenaustausch = false;
};

// An encoder of the device ("A".."D", content numbers 65280-65283) and
// whether it is active.
struct REncoder {
  std::int32_t Nr = 0;
  bool Aktiv = false;
};

// One player of the current device (the per-player arrays: number, kind,
// block-start mode, bit rate, standard picture, slot value).
struct RPlayer {
  std::int32_t Nr = 1;  // 1-based
  TPlayerTyp Typ = TPlayerTyp::P_None;
  TBlockStart BlockStart = TBlockStart::Sofort;
  std::int32_t Bitrate = 0;
  std::int32_t Standardbild = 0;
  std::uint8_t Slot = 0;
};

// The program folders. Paths are native (with '/').
struct RPfad {
  std::string Pfad;
  std::string App;
  std::string Data;
  std::string ztsave;
  std::string KavroPage;
  std::string DataGeraet;
  std::string Data_User;
  std::string Hilfe;
  std::int32_t SicherungAnzahl = 30;
  bool SicherungNachfrage = true;
  std::string Duplikat;
  std::string GeraeteNrIni;
  std::string Duplikat_Data;
  std::string Wiederherstellen;
};

// One teletext page file of the device's page list.
struct ZTWDatei {
  std::string Datei;
  std::int32_t Nr = 0;
  std::string Datum;  // "yyyymmdd hhnnss"
};

// Channel picture settings for a range of teletext pages.
struct RKanalbilder {
  std::int32_t VonSeite = 0;
  std::int32_t VonUnterseite = 0;
  std::int32_t BisSeite = 0;
  std::int32_t BisUnterseite = 0;
  std::string Hintergrund;
  std::int32_t Hintergrundfarbe = 0;
  std::int32_t Schriftfarbe = -1;  // -1 = automatic
  bool StandardLayout = false;
  std::string Schrift;
  std::string Dateidatum;
  std::int32_t TafelLeft = -1;
};

// One block line ("!") of a play script.
struct RBlockPlaySCR {
  std::int32_t ScriptID = 0;
  std::int32_t Nr = 0;
  std::int32_t Zeit = 0;
  bool Wiederholen = false;
  bool Clipende = false;
  bool Blockende = false;
};
using pBlockPlaySCRArray = std::vector<RBlockPlaySCR>;

struct RLogo {
  std::string Name;
};

struct RShortCuts {
  std::string Text;
};
using ArrayShortCut = std::vector<RShortCuts>;

struct RGeraeteFormat {
  std::string Text;
};
using ArrayGeraeteFormat = std::vector<RGeraeteFormat>;

// One block start line of today's play script: its start, script number,
// the line itself with its switches, and the item lines that follow it.
struct RSendeListeAbJetzt {
  std::int32_t Zeitmarke = 0;  // frames since midnight
  std::int32_t ScriptNr = 0;   // the number after "/ID:", 0 when there is none
  std::string Startzeile;      // the whole "!" line (" /R", " /C", " /B", " /U<n>", " /ID:<n>")
  std::string Dateien;         // the item lines joined with "," (no trailing comma)
};

// A redundant device of the group: a slave assigned to the current master
// (the redundancy list), or a change request for that list.
struct RRedundanzGeraete {
  std::string Nr;
  bool AutoSenden = false;  // the slave gets the master's data automatically
  std::string Name;
  std::string Rolle;
  std::string Status;              // text of the last check or run
  bool Erreichbar = false;         // the last check reached the slave
  bool MussGeleertWerden = false;  // the slave must be emptied before it can serve
  bool Hinzufuegen = false;        // change request: assign or change auto send
  bool Entfernen = false;          // change request: take the slave off the list
  bool Verwendbar = false;         // result of the last slave check
  bool Ausgewaehlt = false;        // takes part in the next run
  std::int32_t Index = -1;         // the slave's section index in the device list
};
using PRedundanzGeraete = std::vector<RRedundanzGeraete>;

// One difference between the device memory list and the catalogue, found by
// the device memory comparison and applied by the reconciliation. Numbers
// are 0 and texts empty for the side that lacks the file.
struct RGeraeteSpeicherAbgleichen {
  std::int32_t DatenID = 0;  // catalogue item; 0 when the catalogue lacks the file
  std::string GeraetName;
  std::int32_t GeraetBildNr = 0;
  std::int32_t GeraetFrames = 0;
  std::string GeraetArt;                // "G" picture, "V" clip, empty when none
  std::int32_t GeraetFramerate = 25;    // 25, or k x 8192 as in the content number
  std::string DatenName;
  std::int32_t DatenBildNr = 0;
  std::int32_t DatenFrames = 0;  // display time at 25 frames per second
  std::string DatenArt;          // "G" or "V"
  std::int32_t DatenSubNr = 0;
  std::uint16_t DatenFormat = 0;
  std::string Grund;  // the comparison's reason text
  std::array<std::uint8_t, 3> Merker{};  // set by the comparison, not read by the reconciliation
  // 1 only on the device, 2 the device's name differs, 3 the properties
  // differ, 4 only in the catalogue.
  std::uint8_t Unterschied = 0;
  std::uint8_t Aktion = 0;  // 0 none, 1 apply, 2 delete, 3 search
  bool IstBild = false;
  bool NurLoeschen = false;  // taking the device file over is not offered
  std::int32_t GeraetSubNr = 0;
  std::uint16_t GeraetFormat = 0;
};
using PGeraeteSpeicherAbgleichen = std::vector<RGeraeteSpeicherAbgleichen>;

// A block as the plan knows it while it plays or is due: what the device
// reports, what the play script schedules now, the running manual start, the
// due entry whose warning was ignored. Times are frames at 25 per second.
struct TAktuellerBlock {
  std::string Name;
  std::int32_t BlockID = 0;
  PDatenArray Daten;  // the block's items
  std::int32_t ScriptNr = 0;
  std::int32_t Beginn = 0;
  std::int32_t Dauer = 0;  // total duration
  std::int32_t Ende = 0;
  bool Wiederholen = false;
  bool Zufall = false;  // shuffled
  std::int32_t AudioNr = 0;
};

// A docked panel of the main window.
struct RPanelArray {
  std::string Name;
};

// Row and cell object of the catalogue grids and of the play-status list.
// A catalogue row is a heading (block set: a block or a folder) or an item
// row under the heading whose ID blockid repeats.
struct TTabObjekt {
  std::string Name;
  std::string Text;
  std::string Hint;  // built while the row is drawn
  // Item row: display time in frames of the item's own rate (iFPS);
  // heading: total duration in frames at 25/s, -1 endless.
  std::int32_t Zeit = 0;
  std::int32_t iDauer = 0;
  std::int32_t iDauerOriginal = 0;
  std::int32_t iEnde = 0;
  std::int32_t iFPS = 25;  // 25, or a rate code as in the device file number
  std::uint16_t GrafikFormat = 0;
  std::int32_t Logo = 0;  // block item: logo file number + 1, 0 none
  std::int32_t BildNr = 0;
  std::int32_t id = 0;       // block grid item: its DatenBlockID
  std::int32_t blockid = 0;  // BlockID or VerzeichnisID of the heading the row belongs to
  bool block = false;        // the row is a heading

  // --- Catalogue rows.
  std::optional<std::string> Miniatur;  // the thumbnail's JPEG bytes, once loaded
  std::int32_t BildBreite = 35;         // thumbnail width; 35 until it is loaded
  std::int32_t ZeilenHoehe = 0;         // height basis while thumbnails are shown; 0 unset
  bool Plus = false;                    // heading closed, with items
  bool Minus = false;                   // heading open
  std::int32_t DatenID = 0;
  std::int32_t Zeile = 0;  // row number of a block item
  bool Sichtbar = false;   // item row shown (its heading is open)
  std::int32_t GridZeile = 0;
  bool Markiert = false;
  bool Grafik = false;
  bool Video = false;
  std::string MarkeV, MarkeP, MarkeB;  // usage marks
  std::string MarkeN;                  // "N": the item is not in the device memory (file grid only)
  std::int32_t Farbe = 0;
  std::int32_t SchriftFarbe = 0;
  std::int32_t EndeImBlock = 0;  // block item: its end within the block, frames at 25/s
  bool Standardbild = false;
  bool Audio = false;  // block heading: an audio track is chosen
  std::uint8_t AudioNr = 0;
  std::int32_t Player = 0;  // autostart block heading: minus the player number
  bool Videotext = false;
  bool ZeilenGeladen = false;  // heading: its item rows exist in the grid
  bool Blind = false;          // not archived
  bool ArchivUngleich = false;  // device memory row: the archive copy differs
  bool NichtImGeraet = false;   // device memory row: in the archive only

  // --- Today's play list.
  std::int32_t Wochentag = 0;  // 0 Sunday .. 6 Saturday
  std::int32_t Beginn = 0;     // frames of the day
  bool Wiederholen = false;
  bool Zufall = false;
  bool NachClipEnde = false;
  bool NachBlockEnde = false;
  bool Aktuell = false;  // the item plays now
};

// The job record of the transfer window: one per queued job (content file,
// logo, data file, channel picture, FTP file, or a job without a file: device
// update, archive reconcile, slave reconcile). The window owns the records of
// its rows; the EPG banners fill records of their own for the logo upload.
// Flags are bytes as stored (0 / 1).
struct TObj {
  std::int32_t DatenID = 0;  // not filled when queued; 0 after a successful transfer
  std::string Name;          // logo jobs: the logo name of the logo dialog
  std::uint8_t Senden = 0;   // selected for the next run
  std::uint8_t Aktiv = 0;    // takes part and may be edited
  std::uint8_t Erledigt = 0;
  std::uint8_t Fehler = 0;        // shown with the delete cross
  std::uint8_t FehlerNr = 0;      // the number is not valid or in use
  std::uint8_t FehlerName = 0;    // the name is empty
  std::uint8_t FehlerDatei = 0;   // source missing or refused
  std::uint8_t FehlerSenden = 0;  // the transfer failed so that the run stopped
  std::int32_t VerzeichnisID = 0;  // 0 none, -2 logo folder, -3 banner folder
  std::int32_t BlockID = 0;        // 0 none, -1 the "Autostart" block
  std::int32_t ZeileInBlock = 0;   // DatenBlockID after which the item goes; 0 = append
  std::uint8_t NrGueltig = 0;      // the number cell holds a valid number given by the user
  std::vector<std::uint8_t> Vorschau;  // thumbnail (JPEG bytes); empty: none
  std::int32_t Zeilenhoehe = 0;
  std::uint8_t IstBild = 0;  // still picture: the display time applies
  std::uint8_t InArbeit = 0;  // being worked on: cells locked
  std::uint8_t Kanalbild = 0;
  std::uint8_t VorschauVorhanden = 0;  // the thumbnail was made by this transfer
  std::uint8_t MitEndung = 0;  // data file sent unchanged under its own name
  std::uint8_t StandardBild = 0;
  // FTP job. The password is kept scrambled (PasswortScrambler) and is never
  // shown or logged.
  std::string FtpHost, FtpBenutzer, FtpPasswort, FtpOrdner, FtpPfad;
  std::int32_t FtpPort = 0;
  std::uint8_t FtpAuftrag = 0;
  // Logo or banner job; the logo dialog sets the logo fields.
  std::uint8_t LogoAuftrag = 0;
  std::int32_t LogoLeft = 0, LogoTop = 0, LogoHeight = 0, LogoFormat = 0;
  std::uint8_t KonvertierungFehlgeschlagen = 0;
  std::int32_t FrameRate = 25;
  std::uint8_t LogoZoom = 0, LogoFade = 0;
  std::uint8_t GeraeteDatenAuftrag = 0;  // device update, or with ArchivAbgleich an archive reconcile
  std::uint8_t ArchivAbgleich = 0;
  std::int32_t PlayerNr = 0;  // player whose standard picture the job sends
  // Text banners of the EPG only.
  std::string LogoSchrift;
  std::int32_t LogoSchriftFarbe = 0;
  std::int32_t LogoSchriftDeckkraft = 0;  // 0 .. 255
  std::uint8_t LogoIstText = 0;
  std::int32_t LogoBreite = 0;
  std::uint8_t SlaveAbgleich = 0;
  std::int32_t SlaveIndex = 0;  // device-list section of the slave
  std::string ProtokollPfad;    // log of a failed slave reconcile
};

// A local date and time as the device clock gives it.
using DatumZeit = std::chrono::local_time<std::chrono::seconds>;

// The process-wide values of the record types. One object per process; tests
// call reset() to start clean.
struct KavroZustand {
  KavroGeraet oKavro;
  RPfad pfad;
  std::vector<RGeraet> oGeraeteAlle;  // every valid entry of the device list
  std::vector<RGeraet> oGeraete;      // display order of the device choice
  PDatenArray Geraetespeicher;        // device memory list
  PDatenArray ArchivSpeicher;         // archive copy of the device memory list
  PDatenArray GeraeteDateien;         // device file list ("Files.txt": the logo files on the device)
  PDatenArray ArchivDateien;          // archive file list ("FilesArchiv.txt")
  // The differences of the last device memory comparison; emptied by the
  // next comparison and when the reconciliation closes.
  PGeraeteSpeicherAbgleichen GeraeteSpeicherAbgleichListe;
  std::vector<ZTWDatei> ZTWDateien;
  std::vector<RKanalbilder> Kanalbilder;
  PRedundanzGeraete RedundanzGeraete;
  std::array<TAktuellerBlock, 4> AktuelleBloecke;
  std::vector<RPanelArray> Panels;
  std::vector<RSendeListeAbJetzt> SendeListeAbJetzt;
  // The play section ("#PLAY" up to "#END" excluded) of the script that
  // SendeListeAbJetzt was read from.
  std::vector<std::string> PlaySektionZeilen;
  std::vector<RPlayer> Player;  // players of the current device
  std::vector<REncoder> Encoder;  // encoders of the current device
  // The program word of the device-in-use lock ([SendeplanAktuell] Programm).
  std::string Programm = "Kavro";
  DatumZeit GeraeteZeit{};
  // INI files open while the program runs (device list, per-PC settings) and
  // while a device is open (its INI in the data folder, the page editor's copy).
  std::shared_ptr<platform::IniFile> iniKavroDeck;
  std::shared_ptr<platform::IniFile> iniBenutzer;
  std::shared_ptr<platform::IniFile> iniGeraeteNr;
  std::shared_ptr<platform::IniFile> iniGeraeteNrKavroPage;

  void reset();
};

// The one object of this process.
KavroZustand& Zustand();

// The PC's local clock to the second, or the time fixed by PcZeitFestlegen.
DatumZeit PcZeitJetzt();
// Fixes the clock that PcZeitJetzt reads (tests); nullopt returns to the PC
// clock. exchange::UhrSetzen is the planning program's door to it.
void PcZeitFestlegen(std::optional<DatumZeit> zeit);
// Fixes the clock at an instant instead (tests of the time changes): the
// local time and its offset then follow the time zone (TZ) as the PC clock's
// do, the repeated hour at the end of summer time included.
void PcZeitpunktFestlegen(std::optional<std::chrono::system_clock::time_point> zeitpunkt);
// The local clock's offset from UTC in seconds now (3600 in Central European
// winter time, 7200 in summer time). A clock fixed at a local time gives the
// offset the time zone holds for that local time.
std::int32_t PcZeitVersatz();

}  // namespace kavro::common

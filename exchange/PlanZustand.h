#pragma once
// State of the open plan that every room of the planning program reads and
// sets: window flags, pending changes, the players of the plan, the running
// blocks. Plain data; the main window fills it, the device operations read
// it. Each part of the program adds the members it shares, under a comment
// that says who writes them.
#include <cstdint>
#include <string>
#include <vector>

#include "common/Records.h"

namespace kavro::exchange {

struct PlanZustand {
  // Memory lists and device queries. The main window writes these.
  std::vector<std::int32_t> PlayerNummern;  // the plan's players, 1-based
  // Set by the slave reconciliation while it reads the device memory list
  // from the archive instead of the device.
  bool SlaveAbgleichAusArchiv = false;

  // Starts clean (tests, and a new plan).
  void reset() { *this = PlanZustand{}; }

  // --- Window flags and pending changes (the main window's start-up and
  // close write the window flags; every handler of the main window and the
  // catalogue returns at once while bProgrammBeenden is set).
  bool bProgrammStart = false;       // from the window's creation to the end of its first show
  bool bProgrammBeenden = false;     // closing was asked for (cleared when refused)
  bool bFensterGeschlossen = false;  // the close ran (or the start gave up): nothing runs twice
  // A device's plan is open (opening and closing a plan set it). The settings
  // dialog reads it: a saved device then updates the open session, and the
  // open device cannot be deleted.
  bool bPlanOffen = false;
  // A device was cleared from the settings dialog: set from the clearing's
  // start until that dialog closes; the main window's timed device work
  // pauses meanwhile.
  bool bGeraetWirdGeleert = false;
  // The window system's id of the main window once it shows (0: none); the
  // programs it starts with a window of their own stand with it.
  std::uint64_t HauptfensterKennung = 0;

  bool bPlaySCRVeraltet = false;     // the play script must be made again
  std::string sSendenGrundCaption;   // why: the first reason stays until the script is made
  bool bDatenGeaendert = false;      // data must be sent
  bool bVideotextGeaendert = false;  // teletext pages or settings changed
  bool bLogoGeaendert = false;       // logo files must be sent
  // A block heading is being dragged from the catalogue to the week plan
  // (cleared by the catalogue's mouse-up on a heading and by the plan's drop).
  bool KatalogDrop = false;

  // The plan must be sent again (bDatenGeaendert); the first reason found
  // while a plan is opened stays, later ones are dropped.
  void SendenNoetig(const std::string& grund) {
    bDatenGeaendert = true;
    if (sSendenGrundCaption.empty()) sSendenGrundCaption = grund;
  }
  // Opening a plan: teletext pages or settings must be sent.
  bool bVideotextSenden = false;
  // Opening a plan: the device lacks this plan (the archive holds changes
  // the device has not received, or the device holds no play script). It
  // stays due, with its reason, until a send of the plan reached the device:
  // a run of file jobs does not carry it (its end sends the changed tables,
  // never the play scripts), so the device update is offered again after it.
  bool bPlanFaellig = false;
  void PlanFaelligSetzen(const std::string& grund) {
    bPlanFaellig = true;
    SendenNoetig(grund);
  }
  // The settings dialog changed the channel pictures or the network table
  // of the open plan; sending the plan writes them and clears the flags.
  bool bKanalbilderGeaendert = false;
  bool bNitGeaendert = false;
  // Opening a plan: catalogue items whose device copy is not in the archive
  // (the catalogue marks them).
  std::vector<std::int32_t> NichtArchiviert;

  // Marks the play script outdated; a reason already given is kept.
  void PlaySCRVeraltetSetzen(const std::string& grund) {
    bPlaySCRVeraltet = true;
    if (sSendenGrundCaption.empty()) sSendenGrundCaption = grund;
  }
  // The script was made: no longer outdated, the reason is used up.
  void PlaySCRErstellt() {
    bPlaySCRVeraltet = false;
    sSendenGrundCaption.clear();
  }

  // The four blocks of the plan: what the device reports as playing, what
  // the play script schedules now, the running manual start, and the due
  // entry whose near-term warning was ignored.
  common::TAktuellerBlock LaufenderBlock;
  common::TAktuellerBlock AktuellerBlock;
  common::TAktuellerBlock ManuellerBlock;
  common::TAktuellerBlock AnstehenderBlock;
  // The weekday (1..7) the running manual start began on, kept with
  // ManuellerBlock by the helper line's upkeep; 0: none, taken as today.
  std::int32_t ManuellerBlockTag = 0;

  // The script number the device reports for the manual start queue;
  // 0 stands for no plan entry (the autostart block).
  static constexpr std::int32_t HandstartScriptNr = 0xFFFF;
  // Whether what plays now repeats: the running manual start's flag while
  // the device plays the manual queue, else the playing block's.
  bool LaufenderBlockWiederholt() const {
    return LaufenderBlock.ScriptNr == HandstartScriptNr ? ManuellerBlock.Wiederholen : LaufenderBlock.Wiederholen;
  }

  // --- Renumbering of replaced content. The transfer window raises
  // bUebertragungLaeuft (the program-wide transfer-active flag) for the time
  // of a send run; no renumbering starts while it is up, nor while
  // bProgrammBeenden is. A renumbering marks the plan changed
  // (bDatenGeaendert), carries the new lengths into LaufenderBlock.Daten and
  // appends to UmbenannteDaten (Nr = the final number, Grafik = the replaced
  // item was a video), from which the main window refreshes its views.
  bool bUebertragungLaeuft = false;
  common::PDatenArray UmbenannteDaten;

  // --- Play scripts and the helper line. Opening a plan writes the device
  // capabilities and the players' settings; the main window keeps the helper
  // line and the two feedback switches of its plan panel.
  struct PlayerAngaben {
    std::int32_t Nr = 1;  // 1-based, as in PlayerNummern
    common::TPlayerTyp Typ = common::TPlayerTyp::P_None;
    std::int32_t LogoNr = 0;  // the player's logo, 0 = none
    bool Angehalten = false;  // paused: no autostart, no week plan
  };
  std::vector<PlayerAngaben> PlayerEinstellungen;
  // The settings of a player of PlayerNummern; a player without an entry
  // has the defaults.
  PlayerAngaben PlayerEinstellung(std::int32_t nr) const {
    for (const PlayerAngaben& p : PlayerEinstellungen)
      if (p.Nr == nr) return p;
    PlayerAngaben leer;
    leer.Nr = nr;
    return leer;
  }
  // The plan choices of the open plan: players 1..4 and channel plans
  // (2 followed by the channel's content number, see IstKanalPlan).
  std::vector<std::int32_t> PlanWahlen;
  bool LogosVerfuegbar = false;      // the device shows logos
  bool BannerVerfuegbar = false;     // the device shows banners
  bool WochenplanVerfuegbar = true;  // the device plays a week plan ("#PLAY")
  bool ExternerZugriff = false;      // another system writes the device's week plan
  // Seconds the device clock runs ahead of the PC (negative: behind).
  std::int64_t GeraeteZeitVersatz = 0;

  // One block dropped on the helper line, in the line's order.
  struct HilfslinienZelle {
    std::int32_t ID = 0;       // its plan entry
    std::int32_t BlockID = 0;
    bool StartClipende = false;
    bool StartBlockende = false;
    std::int32_t Wiederholen = 0;  // -1 = repeat
    bool AudioGesetzt = false;
    std::int32_t Audiokanal = 0;
    std::int32_t Dauer = 0;  // frames
  };
  std::vector<HilfslinienZelle> Hilfslinie;
  bool HilfslinieFest = false;           // pinned: the mouse leaving does not hide it
  bool MausRueckmeldungAus = false;      // the plan panel ignores mouse moves

  // --- EPG and EPG banners. The main window fills them with the plan's
  // choices and from the play status; EPGBannerErzeugen clears the force
  // flags.
  // The EPG sources in list order: players by number (1..4), encoders by
  // content number (65280.. "A".."D", 65024 "S0", 65025 "S1").
  std::vector<std::int32_t> EPGQuellen;
  // Encoder byte of player 1's play status: 0 and 3 mean no encoders.
  std::uint8_t EncoderByte = 0;
  // An encoder whose EPG banners may need remaking; Erzwingen when its banner
  // settings changed (every banner is made again).
  struct EPGBannerKandidat {
    std::int32_t Nr = 0;  // content number of the encoder
    bool Erzwingen = false;
  };
  std::vector<EPGBannerKandidat> EPGBannerKandidaten;
};

// The one plan state of this process.
PlanZustand& Plan();

// A week plan is a player's plan (SenderID 0 to 3, one per player) or the
// EPG plan of an external channel, numbered 2 followed by the channel's
// content number (265024, 265280 ...). Every plan numbered above 9,999 is a
// channel's; the thresholds 10,000, 100,000 and 200,000 all split valid
// numbers the same way.
inline bool IstKanalPlan(std::int32_t senderID) { return senderID > 9999; }

}  // namespace kavro::exchange

#pragma once
// The dialogs one room opens for another: each room registers its dialogs here at start-up, and a caller opens them without including the other room's headers.
// Members are std::function hooks wired at start-up by apps/KavroPlan; a
// member nobody wired logs "not wired: <name>" once and answers neutrally
// (exchange/NichtVerdrahtet.h). Each part adds a member when it calls across
// rooms, never before.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kavro::planner {

struct Fensterfabrik {
  // --- Device choice with an empty device list.
  // The new-device dialog (TGeraetNeu), modal.
  std::function<void()> GeraetNeu;
  // The restore dialog (TDateienWiederherstellen), non-modal: menu "Daten
  // wiederherstellen ..." of the main window and the maintenance dialog.
  std::function<void()> DatenWiederherstellen;
  // The restore dialog's two splitters take colour 2 of the colour settings
  // (0x00BBGGRR); the main window's colour loading calls it.
  std::function<void(std::int32_t farbe2)> DatenWiederherstellenFarben;

  // --- Item dialogs (exchange/ui).
  // The file properties dialog (TDatei) for a catalogue row, modal: the
  // item's DatenID, whether the row is in the block grid, its DatenBlockID.
  std::function<void(std::int32_t datenID, bool ausBlockGrid, std::int32_t datenBlockID)> DateiEigenschaften;
  // The block items window (TDateien) of a plan box: plan entry, BlockID,
  // start (frames at 25/s), weekday (1 Monday .. 7 Sunday), whether the box
  // shows the running block, the box's name as caption. One window per
  // BlockID; an open one comes to the front.
  std::function<void(std::int32_t id, std::int32_t blockID, std::int32_t beginn, std::int32_t tag, bool laufend,
                     const std::string& name)>
      BlockDateienZeigen;
  // The block items windows as the plan places and closes them: the size
  // (width, height) of a block's window, its move to a screen point, whether
  // one of them is visible, and hiding them all.
  std::function<std::pair<int, int>(std::int32_t blockID)> BlockDateienGroesse;
  std::function<void(std::int32_t blockID, int links, int oben)> BlockDateienVerschieben;
  std::function<bool()> BlockDateienSichtbar;
  std::function<void()> BlockDateienVerbergen;

  // The logo dialog (TLogo) of a logo or banner row of the file catalogue,
  // shown without waiting: the picture file, the logo's picture number and
  // its DatenID.
  std::function<void(const std::string& bildDatei, std::int32_t bildNr, std::int32_t datenID)> LogoZeigen;
  // The logo dialog for a picture file dropped onto the logo (-2) or banner
  // (-3) folder: the file, the file number of the logo it replaces (0: a
  // new one), the folder and the name (the file's name without extension).
  std::function<void(const std::string& bildDatei, std::int32_t ersetzen, std::int32_t ordner,
                     const std::string& name)>
      LogoDateiZeigen;

  // --- Device memory reconciliation (settings room): applies the list of
  // the device memory comparison unattended; true when the catalogue changed.
  std::function<bool()> GeraeteSpeicherAbgleichen;

  // --- The logo dialog (TLogo) in its banner mode for the EPG banner of an
  // external channel, modal: what [EPGToBanner] holds for the channel. The
  // caller disables its button while nobody registered the dialog.
  struct BannerDaten {
    std::string Kennung;      // the channel's code
    std::int32_t Zeile = 0;   // the logo grid's data row, from 0
    std::int32_t Ordner = -2; // the special folder of logos
    std::string Bilddatei;    // "Banner.png" in the program's App folder
    std::string Schrift;
    std::int32_t Farbe = 0;
    std::int32_t Transparenz = 50;  // the dialog's bar shows half of it
    std::int32_t Links = 0;
    std::int32_t Oben = 0;
    std::int32_t Hoehe = 32;
    std::int32_t Breite = 1032;
    std::int32_t Format = 0;
    bool operator==(const BannerDaten&) const = default;
  };
  std::function<void(const BannerDaten& banner)> LogoBannerZeigen;
  // --- Today's play list (catalogue room): shows the window "Abspielliste"
  // (menu "Abspielliste ..." of the main window); empties and hides it when
  // the plan is closed.
  std::function<void()> AbspiellisteZeigen;
  std::function<void()> AbspiellisteSchliessen;

  // --- Redundancy (exchange/ui), both non-modal: the slave reconcile dialog
  // of the current master ("Slave abgleichen") and the batch send to the
  // slaves of several masters ("Stapel-Senden...").
  std::function<void()> SlaveAbgleichZeigen;
  std::function<void()> StapelSendenZeigen;

  // --- The device memory list window (TGeraeteSpeicherListe, settings
  // room), non-modal: "Gerätespeicherliste Anzeigen" of the main window.
  std::function<void()> GeraeteSpeicherListeZeigen;

  // --- The about box (TInfo, made by the program's start-up), modal: "Info"
  // of the main window's help menu.
  std::function<void()> InfoZeigen;

  // --- The catalogue's dialogs on a block and its placements (modal). The
  // audio choice's items with their codes come from the caller.
  using AudioEintraege = std::vector<std::pair<std::string, std::int32_t>>;
  // The block dialog (TBlock) on a block or a placement of the week plan.
  struct BlockDialogDaten {
    std::int32_t iBlockID = 0;
    std::int32_t iBlockZeitID = 0;
    std::int32_t iTag = 0;
    std::int32_t iZeit = 0;
    std::int32_t iGrid = 0;
    std::int32_t iZeile = 0;
    bool bWiederholenGesperrt = false;
    bool bNurName = false;
    bool Platzierung = false;  // panelAusSendeplan shown
    bool EPG = false;          // opened on the EPG page
    AudioEintraege Audio;
  };
  std::function<void(const BlockDialogDaten& d)> BlockDialog;
  // The time-mark dialog (TZeitmarke): the modal result (1 OK, 3 nothing
  // changed, 0 closed).
  struct ZeitmarkeDaten {
    std::int32_t iBlockZeitID = 0;
    std::int32_t iBlockID = 0;
    std::int32_t iTag = 1;
    std::int32_t iZeit = 0;
    std::int32_t iDauer = 0;
    bool bMitUnterbloecken = false;
    std::int32_t iStartStandard = 0;  // the device's default start of a new placement
    AudioEintraege Audio;
  };
  std::function<int(const ZeitmarkeDaten& d)> Zeitmarke;
  // The warning box of a changed or deleted block due before it was sent
  // (TBlockNichtInPlaySCR): the modal result (1 "Abarbeiten", 5 ignored).
  struct WarnungDaten {
    std::string Text;
    std::string Meldung2;
    std::int32_t iWarnBlockZeitID = 0;
    std::int32_t iBeginn = 0;
    std::int32_t iRestSekunden = 0;
    bool bPlatzierungVorhanden = false;
  };
  std::function<int(const WarnungDaten& d)> BlockWarnung;
  // The manual block start dialog "Manueller Blockstart" (TBlockStarten),
  // modal, for a block of the week plan: its BlockID, name and its own audio
  // choice as preselection (the plan's "Starten ..." and Ctrl+S). Nothing
  // while the plan is write-protected or a restore runs.
  std::function<void(std::int32_t blockID, const std::string& name, std::int32_t audioNr)> BlockStarten;
  // The move box of a block dragged from the catalogue (TBlockMove): placed
  // with its centre on the cursor's screen x and its top 10 pixels below the
  // cursor, showing the time under the cursor ("hh:nn") and the block's
  // name; hidden with its name cleared after the drop.
  std::function<void(int x, int y, const std::string& zeit)> VerschiebeBoxPlatzieren;
  std::function<void()> VerschiebeBoxBeenden;

};

// The hooks of this process.
Fensterfabrik& Fenster();

}  // namespace kavro::planner

#pragma once
// The dialogs one room opens for another: each room registers its dialogs here at start-up, and a caller opens them without including the other room's headers.
// Members are std::function hooks wired at start-up by apps/KavroPlan; a
// member nobody wired logs "not wired: <name>" once and answers neutrally
// (exchange/NichtVerdrahtet.h). Each part adds a member when it calls across
// rooms, never before.
#include <cstdint>
#include <functional>
#include <string>

namespace kavro::planner {

struct Fensterfabrik {
  // --- Device choice with an empty device list.
  // The new-device dialog (TGeraetNeu), modal.
  std::function<void()> GeraetNeu;
  // The restore dialog (TDateienWiederherstellen), non-modal: menu "Daten
  // wiederherstellen ..." of the main window and the maintenance dialog.
  std::function<void()> DatenWiederherstellen;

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

  // The logo dialog (TLogo) of a logo or banner row of the file catalogue,
  // shown without waiting: the picture file, the logo's picture number and
  // its DatenID.
  std::function<void(const std::string& bildDatei, std::int32_t bildNr, std::int32_t datenID)> LogoZeigen;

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
};

// The hooks of this process.
Fensterfabrik& Fenster();

}  // namespace kavro::planner

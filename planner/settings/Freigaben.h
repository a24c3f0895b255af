#pragma once
// Which groups of the settings dialog a loaded device may use: the rules of
// loading a device into the dialog, from the device's own record, the
// session of the open plan and whether the loaded device is that plan's
// device. The dialog applies the result to its groups; nothing here touches
// a widget.
#include <cstdint>

namespace kavro::planner::settings {

struct FreigabeLage {
  bool PlanOffen = false;
  bool OffenesGeraet = false;  // the loaded entry is the device of the open plan
  bool Wiederherstellung = false;  // a restore run is going on

  // The device's own record.
  bool SendeplanBearbeiten = false;
  bool VideotextBearbeiten = false;
  bool Virtuell = false;
  bool Slave = false;
  std::int32_t Clustergroesse = 0;
  std::int32_t ControlerArt = 0;
  std::int32_t DevCode = 0;

  // The session of the open plan (read only for the open device).
  bool SitzungSendeplanBearbeiten = false;
  bool SitzungVideotextBearbeiten = false;
  bool NimmtPlandatenAn = true;   // the device accepts plan data
  std::int32_t ExternerZugriff = 0;  // external access mode; 0 = none
  // The cluster size the device answered (0: not known). The device list
  // holds one only when a device type was chosen; the open device's own
  // answer is the size it has.
  std::int32_t SitzungClustergroesse = 0;
  bool EncoderGefuellt = false;   // the encoder grid was filled
  bool TafelAnzahlWaehlbar = false;
  bool Flof = false;
  bool TafelDatumZeitMoeglich = false;  // firmware reaches the page-date threshold
};

struct Freigaben {
  // Pages.
  bool SendeplanSeite = false;
  bool VideotextSeite = false;
  bool NitSeite = false;
  // Device page.
  bool Liste = true;  // the list box, "Neu" and "Löschen"
  bool Stammdaten = true;  // number, address mode, address, time-out, port
  bool Bearbeiten = true;  // editing group
  bool BearbeitenSichtbar = true;
  bool Archiv = true;
  bool Datenaustausch = false;
  bool DatenaustauschVideotext = false;
  bool DatenaustauschSichtbar = true;
  bool UhrSetzen = true;      // "PC-Uhrzeit zum Gerät senden"
  bool FreierSpeicher = false;  // "Aktualisieren" of the free space
  bool GeraeteTyp = false;    // the device type button
  bool Abgleich = false;      // the memory reconciliation button
  bool AbgleichErzwungen = false;  // its box ticked and disabled (external access)
  // Picture and send-plan groups.
  bool Bild = false;  // picture group and preview group
  bool Kanalbild = false;
  bool Encoder = false;
  bool Standardbild = false;  // standard picture, block start, bit rate, picture and format groups
  bool StandardbildKnopf = false;  // standard picture button, delete and refresh preview buttons
  bool Epg = false;
  bool Undo = false;  // undo group and near-term changes group
  // Teletext panel of the teletext page.
  bool VideotextPanel = false;
  bool TafelAnzahl = false;
  bool Flof = false;
  bool TafelDatumZeit = false;
  bool VideotextLeeren = false;  // the teletext page is emptied, the bit-rate field cleared
  bool NitAdresse = false;       // NIT address from the session, refresh button enabled
};

Freigaben FreigabenBestimmen(const FreigabeLage& lage);

}  // namespace kavro::planner::settings

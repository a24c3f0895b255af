#pragma once
// The numbers of the UI texts the device tab shows (German n, English
// n + 10000 in common/texts/Texte.tsv).
namespace kavro::planner::settings {

// Saving a device.
inline constexpr int kTitelGeraetSpeichern = 1851;  // "Gerät speichern nicht möglich"
inline constexpr int kTextNrFehlt = 1850;
inline constexpr int kTitelKonfiguration = 554;  // "Speichern der Gerätekonfiguration nicht möglich"
inline constexpr int kTextNrUngueltig = 555;
inline constexpr int kTextNrNumerisch = 556;
inline constexpr int kTextNrNull = 552;
inline constexpr int kTextNrGueltig = 553;
inline constexpr int kTextNameFehlt = 558;
inline constexpr int kTextIPFehlt = 560;
inline constexpr int kTextIPUngueltig = 562;
inline constexpr int kTextTimeOutKeineZahl = 568;
inline constexpr int kTextTimeOutZuKlein = 564;
inline constexpr int kTextTimeOutZuGross = 566;
inline constexpr int kTextVorhaltKeineZahl = 574;
inline constexpr int kTextVorhaltZuKlein = 570;
inline constexpr int kTextVorhaltZuGross = 572;
inline constexpr int kTextPortNrUngueltig = 8501;  // the number choice needs a number 1..65535
inline constexpr int kTitelArchiv = 1470;           // "Archiv-Pfad kann nicht ausgewählt werden"
inline constexpr int kTextArchivSchreibrechte = 1432;
inline constexpr int kTextArchivBitteFuer = 1436;
inline constexpr int kTextArchivFestlegen = 1437;
inline constexpr int kTextArchivOrt = 2465;
inline constexpr int kTextListeNichtGespeichert = 8502;  // the device list could not be written

// The port choice: 8339, 8338, the device number (its index is the port mode).
inline constexpr int kTextPorts[] = {8503, 8504, 8505};
// The hint of "Neu" on the device list.
inline constexpr int kHinweisNeu = 8506;

// Deleting a device.
inline constexpr int kTextLoeschenFrage1 = 576;
inline constexpr int kTextLoeschenFrage2 = 577;
inline constexpr int kTitelLoeschen = 578;
inline constexpr int kTextOffenesGeraet1 = 579;
inline constexpr int kTextOffenesGeraet2 = 580;
inline constexpr int kTitelOffenesGeraet = 581;

// The list box: "Nr.:".
inline constexpr int kTextNr = 605;

// The device type text.
inline constexpr int kTextQuna4 = 1933;
inline constexpr int kTextQuna4C = 643;
inline constexpr int kTextZuvaro = 642;
inline constexpr int kTextQuna = 1617;
inline constexpr int kTextQunaHdtv = 1618;
inline constexpr int kTextMini = 1440;
inline constexpr int kTextProfi = 1441;
inline constexpr int kTextPlayer = 1828;
inline constexpr int kTextPlayerMpeg2 = 2469;
inline constexpr int kTextPlayerH264Mp2 = 2470;
inline constexpr int kTextPlayerH264Ac3 = 2471;
inline constexpr int kTextPlayerH265 = 680;

// The picture formats of a new device.
inline constexpr int kTextFormatHD = 1965;
inline constexpr int kTextFormatSD169 = 1341;
inline constexpr int kTextFormatSD43 = 1342;

}  // namespace kavro::planner::settings

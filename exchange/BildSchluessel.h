#pragma once
// The picture settings of a device and player in the device list: which key a
// field writes, for which device, and what the session takes over.
//
// The settings dialog and the transfer window show the same settings. The
// fields say where they sit (`BildHerkunft`), and that decides whether the
// still-picture ("Grafik...") or the channel-picture ("KanalBild...") key is
// written, and whether for the main window's current device or for the device
// chosen in the settings dialog. Player 1 has no key suffix, player n "_n".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kavro::exchange {

enum class BildHerkunft {
  EinstellungenGrafik,     // settings dialog, still-picture group
  EinstellungenKanalbild,  // settings dialog, channel-picture group
  TransferGrafiken,        // transfer window, pictures page
  TransferKanalbild,       // transfer window, channel-picture page
  TransferPanel,           // transfer window, settings panel
  TransferGrid,            // transfer window, a job's time cell
};

struct BildZiel {
  bool Kanalbild = false;        // "KanalBild..." rather than "Grafik..."
  bool AktuellesGeraet = false;  // the main window's device, else the dialog's
};

// The standing-time field of a transfer window place (no player suffix).
BildZiel StandzeitZiel(BildHerkunft h);
// Border width and colour fields.
BildZiel RahmenZiel(BildHerkunft h);

// "Grafik" or "KanalBild" + was + the player suffix: ("Standzeit", 2) of a
// channel picture is "KanalBildStandzeit_2". playerNr 0 gives no suffix.
std::string BildSchluessel(bool kanalbild, std::string_view was, std::int32_t playerNr);

// A typed standing time: blanks read as "0", frames at 25 per second, shown
// again as "hh:mm:ss:ff". None when the text is no time.
struct Standzeit {
  std::int32_t Frames = 0;
  std::string Text;
};
std::optional<Standzeit> StandzeitNormalisieren(std::string_view text);

// A border width as typed: a whole number, else 30.
std::int32_t RahmenBreiteAusText(std::string_view text);
// A bit rate as typed: a whole number, else 0.
std::int32_t BitrateAusText(std::string_view text);

// Writes [Geraet<sektion>] schluessel = wert into the device list; false when
// the device list is not loaded or the file cannot be written (logged).
bool GeraetWertSchreiben(std::int32_t sektion, const std::string& schluessel, std::int32_t wert);

// The transfer window's standing-time fields: the key of the main window's
// current device, without a suffix, and the session's standing time.
void TransferStandzeitSpeichern(std::int32_t frames, bool kanalbild);
// The transfer window's preview switch: the session's switch and the current
// device's "ThumbnailSpeichern".
void TransferThumbnailSpeichern(bool ein);

}  // namespace kavro::exchange

#pragma once
// The format decisions of a content send, as plain rules: which format word
// a clip's check text gives, which files are refused or must be converted
// for the player, the rate code and file number, and the duration rules of
// the catalogue record.
//
// Check text table (lower-case text; the first row whose words all occur
// decides, then each column that matches sets the format, a later one
// overwriting an earlier one):
//   row \ column        " sd "+"16:9"  " sd "+"4:3"  " hd "  " hd "+"x1080"
//   "mpeg2"                 1024          1536        1280       1280
//   "h.264" + "mp2"         1792          2304        2048       3840
//   "h.264" + "ac3"         2560          3072        2816       4096
//   "h.265"                 7680          7680        7680       7680
#include "common/Records.h"
#include "exchange/DateiSendenStatus.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kavro::exchange {

inline constexpr std::int32_t FormatPMT = 7936;

// The format word of a clip by its check text (any case); 0 when no row or
// no column matches.
std::int32_t FormatAusCheckText(std::string_view checkText);

// The check text asks for a conversion to a transport stream.
bool CheckTextVerlangtKonvertierung(std::string_view checkText);

struct FormatFrage {
  common::TPlayerTyp playerTyp = common::TPlayerTyp::P_None;
  bool bGrafik = false;              // a still picture (already a stream)
  bool istAudio = false;             // the file is an audio file
  bool audioOption = false;          // the device plays audio items
  bool ersetztStandardbild = false;  // the number is a player's standard picture and is replaced
  std::int32_t grafikFormat = 0;     // the still-picture format of the device and player
  // The check text of the file; asked only for clips.
  std::function<std::string()> checkText;
};

struct FormatAntwort {
  TDateiUebertragenError code = TDateiUebertragenError::Anfang;  // Fehler: refused
  std::string fehler;
  std::int32_t format = 0;
  bool rateAuflassen = false;  // a picture: the rate code is worked out again
  bool konvertiert = false;    // a picture for a player other than MPEG-2 (already a transport stream)
  bool konvertieren = false;   // KavroMux makes a transport stream of it
  bool audio = false;
};

FormatAntwort FormatBestimmen(const FormatFrage& frage);

// The rate code: a given one (25 or k x 8192) is used and gives the frame
// rate; else the code of the frame rate. `konvertiert` is set when a code
// was given.
struct RateErgebnis {
  std::int32_t rateCode = 0;
  double fps = 25.0;
};
RateErgebnis RateBestimmen(std::int32_t gegebenerCode, double fps, bool& konvertiert);

// The device file number: sub number or format, plus the rate code; the
// code 25 (25 frames per second) adds nothing.
std::uint16_t DateiNummer(std::int32_t subNr, std::int32_t format, std::int32_t rateCode);

// The catalogue record's duration fields.
struct DauerFrage {
  bool bGrafik = false;
  std::int32_t format = 0;
  std::int32_t frames = 0;
  std::int32_t dauer = 0;  // the display duration asked for; 0 = the default
  bool kanalbild = false;
  std::int32_t kanalBildStandzeit = 500;
  std::int32_t grafikStandzeit = 75;
  double fps = 25.0;
};
struct DauerAntwort {
  bool grafik = false;
  bool video = false;
  std::int32_t zeit = 0;   // Zeit of the record: frames at the item's own rate
  std::int32_t dauer = 0;  // the display duration used (pictures)
};
// A clip without format and with fewer than 25 frames counts as a picture.
// Pictures: the default duration for 0, rounded to a multiple of the
// picture's frames, as frames at the item's rate. Videos: their frames.
DauerAntwort DauerBestimmen(const DauerFrage& frage);

}  // namespace kavro::exchange

#pragma once
// Conversions between frame counts, time texts, seconds and date numbers,
// look-ups of the device memory list by picture number, and the play-script
// switch of a block start. Plan times are frames at 25 per second
// (hh·90000 + mm·1500 + ss·25 + ff); an item's own length is counted at the
// rate of its rate value. Time texts always use ":" as separator.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/Records.h"
#include "platform/Result.h"

namespace kavro::common {

struct ZeitRecord {
  std::int32_t Stunden = 0;
  std::int32_t Minuten = 0;
  std::int32_t Sekunden = 0;
  std::int32_t Frames = 0;
  std::int32_t Gesamt = 0;  // total frames at 25 per second
};

// Reads a typed time text "hh:mm:ss:ff" into frames at 25 per second, with
// the repairs of too large parts (29:75:99:05 reads as 19:55:59:05). An empty
// text gives 0; an empty hours, minutes or seconds part is an error.
platform::Result<std::int32_t> ZeitInFrames(std::string_view text);

// bUeber24: hours of 24 and more are written as they are ("26"); without it
// the time of day is written and whole days are dropped.
std::string FramesInZeit(std::int64_t frames, std::int64_t rate, bool bUeber24 = false);
std::string FramesInZeitFormat(std::int64_t frames, std::int64_t rate, std::string_view format,
                               bool bUeber24 = false);
std::string FramesInZeitMitTag(std::int64_t frames, std::int64_t rate);
std::string FramesInZeitFormatMitTag(std::int64_t frames, std::int64_t rate, std::string_view format);
std::string SekundenInZeit(std::int64_t sekunden, bool bUeber24 = false);
std::string SekundenInZeitFormat(std::int64_t sekunden, std::string_view format, bool bUeber24 = false);
std::string SekundenInZeitMitTag(std::int64_t sekunden);
std::string SekundenInZeitFormatMitTag(std::int64_t sekunden, std::string_view format);

// Seconds of a time of day "h:m[:s]"; 0 when the text is not one.
std::int32_t ZeitInSekunden(std::string_view text);
// "hh:nn" of minutes of the day; empty when the hours exceed 23.
std::string MinutenInZeit(std::int32_t minuten);

ZeitRecord FramesInZeitRecord(std::int64_t frames, std::int64_t rate);
// Frames of the record's parts; also stored in its Gesamt.
platform::Result<std::int32_t> ZeitRecordInFrames(ZeitRecord& zeit);

std::int32_t DatumZeitInFrames(DatumZeit zeitpunkt);
std::int32_t GeraeteZeitInFrames();
std::int32_t GeraeteMinuteInFrames();
// Now by the device clock after a first connection, else by the PC's.
DatumZeit JetztAmGeraet();
// Monday = 1 .. Sunday = 7 of the device clock after a first connection,
// else of the PC's date.
std::int32_t WochentagHeute();
// The date/time formatted (yyyy, yy, mm, m, dd, d, hh, h, nn, n, ss, s; "mm"
// after an hour part is minutes) and read as an integer; 0 when it is none.
std::int32_t FormatDateTimeAlsZahl(std::string_view format, DatumZeit zeitpunkt);
std::string FormatDateTime(std::string_view format, DatumZeit zeitpunkt);

// ddmmyyyy or dmmyyyy → yyyymmdd; 0 on error.
std::int32_t DatumZahlDrehen(std::int64_t datum);
// yyyymmdd → date; 30 Dec 1899 on error.
std::chrono::year_month_day DatumZahlInDatum(std::int64_t datum);

std::int32_t BCDInInt(std::uint8_t wert);
bool IstZahl(std::string_view text);
// Not empty and only letters, digits, "-", "." and "_": the check of a device
// address or host name (a port after a colon does not pass).
bool IstHexZahl(std::string_view text);
// Strict decimal integer (optional sign); no value for anything else.
platform::Result<std::int32_t> TextInZahl(std::string_view text);
std::string DateiNameOhneEndung(std::string_view pfad);
// a / b rounded towards minus infinity; b must be above 0.
std::int64_t AbgerundetTeilen(std::int64_t a, std::int64_t b);

// Play-script switch of a block start for the current device.
std::string BlockStartInString(TBlockStart start);

// Device memory look-ups by picture number.
std::int32_t FramesAusBildNR(std::int32_t bildNr);
DatenArray DatenAusBildNr(std::int32_t bildNr);
DatenArray DatenAusBildNrInArray(std::int32_t bildNr, const PDatenArray& liste);
std::int32_t IndexAusBildNr(std::int32_t bildNr);
std::int32_t IndexAusBildNrInArray(std::int32_t bildNr, const PDatenArray& liste);
// Rounds frames to the nearest multiple of the item's own length (or of the
// step for picture number 0); an ordinary item never rounds to 0.
void FramesRunden(std::int32_t bildNr, std::int32_t& frames, std::int32_t schritt);

}  // namespace kavro::common

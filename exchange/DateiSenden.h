#pragma once
// Sending a content file: the single road by which a local file (a clip, a
// still picture already turned into a stream, an audio file) becomes a
// playable item on the current device. `DateiSendenPublic` checks the file
// and the device, works out the content number and format, converts
// H.264/H.265, PMT and audio material into a transport stream through
// KavroMux, sends the result over the session's own connection as a format,
// and creates or updates the catalogue record and the in-memory device lists.
// Offline devices get the record and the lists without a transfer.
//
// The call blocks its caller, keeps the window alive through the label's
// pump and refuses a second call while one runs. Every failure is a result
// code with a text; nothing is thrown to the caller.
#include "exchange/DateiSendenStatus.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace kavro::devicelink {
class LinkView;
}

namespace kavro::exchange {

class SitzungsAnzeige;

// The call's arguments, in and out, in the routine's order.
struct DateiSendenDaten {
  std::string strDatei;             // in: the file; out: the file actually sent (the converted one)
  std::string sName;                // in: the item's name (the device keeps it cut to 35 characters)
  bool bGrafik = false;             // in/out: a still picture already made a stream
  bool bImage = false;              // in: "Thumb.jpg" of the work folder is the item's thumbnail
  std::int32_t iNummer = 0;         // in/out: content number; 0 = a free clip number; -1 = always a new record
  std::string sError;               // out
  std::int32_t iDauer = 0;          // in/out: display duration in frames; 0 = the device's default (pictures)
  std::int32_t iFrames = 0;         // out: length in frames (audio frames for audio)
  bool bErsetzen = false;           // in/out: replace the item with that number
  TDateiUebertragenError ErrorCode = TDateiUebertragenError::Anfang;  // out
  std::int64_t iGroesse = 0;        // out: KiB on the device (bytes until the transfer)
  bool bVideo = false;              // out: the replaced record's Video flag
  bool bZurueckgestellt = false;    // out: a replacement on an online device
  std::int32_t iSubNr = 0;          // in/out: sub number (1..15)
  std::int32_t iFormat = 0;         // in/out: format word (code x 256)
  bool bKanalbild = false;          // in: a channel picture (its own default duration)
  SitzungsAnzeige* oMessage = nullptr;      // in: label for progress texts (and the window's pump)
  devicelink::LinkView* oGauge = nullptr;   // in: progress gauge of the transfer
  std::int32_t iSekunden = 0;       // out: when deferred, seconds until a renumbering is worth trying
  bool bAbgebrochen = false;        // out: cancelled by the user, or device code 255
  std::int32_t iFrameRateCode = 0;  // in/out: 0 = determine; else 25 or k x 8192
  std::int64_t iFreierPlatz = 0;    // out: free MiB the device reported after the send
  bool bSpeichern = true;           // in: write the catalogue record
  // in: the file is an archive copy of an item that goes to the device as it
  // is (a slave brought into step with its master's archive): the number,
  // format word, sub number and rate code are the caller's; no check run, no
  // conversion, no renumbering, no hand-off and no archive copy. An existing
  // catalogue record is updated in place.
  bool bArchivDatei = false;
  // in: told the number a new item goes to the device under, just before its
  // transfer starts. A program killed while the device files the item finds
  // it under that number at its next opening (see InhaltJournal.h).
  std::function<void(std::int32_t ziel)> zielGewaehlt;
};

// Runs the send; the DatenID of the record, 0 when nothing was stored.
std::int32_t DateiSendenPublic(DateiSendenDaten& d);

// What the send asks of its surroundings; tests put in their own.
struct DateiSendenUmgebung {
  // The routine's pauses (reconnect, after a conversion ...). Empty: sleep
  // in short steps while pumping the label.
  std::function<void(std::chrono::milliseconds)> warten;
  // Free bytes of the file system of the archive folder. Empty: the file system's figure.
  std::function<bool(const std::filesystem::path&, std::uint64_t& frei)> freierPlatz;
  // Whether the current device may play audio items. Empty: no. The
  // program puts in `common::GeraetHatAudioOption`.
  std::function<bool()> audioOption;
};
void DateiSendenUmgebungSetzen(DateiSendenUmgebung umgebung);

}  // namespace kavro::exchange

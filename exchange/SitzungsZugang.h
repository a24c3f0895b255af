#pragma once
// The device session as the device operations see it: the one door to the
// current play-out device. The session unit implements it (over a UDP
// connection object with the session lock); tests implement it in memory.
// Everything above the session goes through these routines and never
// touches a transport, except device commands that take the session's
// connection object as their first argument.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kavro::devicelink {
class TCoderLink;
class LinkView;
}  // namespace kavro::devicelink

namespace kavro::exchange {

class SitzungsZugang {
public:
  virtual ~SitzungsZugang() = default;

  // A connection exists and is connected.
  virtual bool SM_Connected() const = 0;
  // The session's connection object, or nullptr when there is none.
  virtual devicelink::TCoderLink* Verbindung() = 0;

  // Whole-file transfers with the session's retry policy.
  virtual bool SM_SendFile(const std::filesystem::path& quelle, const std::string& geraeteName,
                           devicelink::LinkView* anzeige = nullptr, bool fragenWennNichtGesendet = true) = 0;
  virtual bool SM_ReceiveFile(const std::string& geraeteName, const std::filesystem::path& ziel, bool& dateiDa,
                              devicelink::LinkView* anzeige = nullptr, bool meldungWennNichtVorhanden = false,
                              bool pruefenObDateiDa = true) = 0;

  // Refreshes the cache of one list type (255: the directory; others: the
  // index list of the device's video type); true when a list came.
  virtual bool SM_GetFileList(std::uint8_t listenTyp, devicelink::LinkView* anzeige = nullptr) = 0;
  // Refreshes that cache only when it is missing.
  virtual void SM_CheckFileList(std::uint8_t listenTyp, devicelink::LinkView* anzeige = nullptr) = 0;
  // The named file is in the directory cache.
  virtual bool SM_FileExists(const std::string& name, devicelink::LinkView* anzeige = nullptr) = 0;
  // Play-status request ("STAT", or "NOP" on older firmware); the answer
  // lands in the buffer. True when the device answered.
  virtual bool SM_Status(std::vector<std::uint8_t>& antwort) = 0;

  // The two caches: display lines of the index list, and of the directory.
  virtual const std::vector<std::string>* IndexListe() const = 0;
  virtual const std::vector<std::string>* Verzeichnis() const = 0;
};

// The session of this process; nullptr until one is set. The program sets
// its session at start-up; tests set their own.
SitzungsZugang* Sitzung();
void SitzungSetzen(SitzungsZugang* sitzung);

}  // namespace kavro::exchange

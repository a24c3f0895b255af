#pragma once
// What the open device can do, read once after the connection of a plan
// opening: memory class, teletext pages, channel pictures, EPG, whether its
// send plan may be edited, the teletext date settings and the player logo.
// A pure function of the device's status values, its code and the values of
// its INI files; the main window applies the answer.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kavro::planner::weekplan {

// The values the device's play status carries for these decisions.
struct GeraeteStatusWerte {
  std::uint16_t SpeicherExponent = 0;  // memory size is 2 to this power
  std::uint16_t SeitenAnzahl = 0;      // teletext pages; 65535 = no teletext
  std::uint16_t Zustand = 0;           // the device's state word
  std::uint8_t ErstesFlag = 0;         // first flag byte beside the state word
  // The operating mode: the encoder byte of the first player's block. 0 and
  // 3 mean the device has no encoders, so no EPG.
  std::uint8_t Betriebsart = 0;
  std::uint8_t PlanByte = 0;           // 0 together with state 6: no week plan
};

inline constexpr std::uint16_t kKeinVideotext = 65535;

// The values of the first player's block of a status answer; nothing when
// the answer is too short.
std::optional<GeraeteStatusWerte> StatusWerteAusAntwort(const std::vector<std::uint8_t>& antwort);

struct GeraeteEinstellungenEingabe {
  bool virtuell = false;
  // The answer to the status request; nothing when the device did not
  // answer (real devices only).
  std::optional<GeraeteStatusWerte> status;
  std::int32_t DevCode = 0;
  std::int32_t ControlerArt = 0;
  bool GrossSpeicher = false;  // the device's large-memory mark as stored
  bool SendeplanBearbeiten = true;
  bool VideotextBearbeiten = true;
  // Per-device INI.
  bool CreateEPG = true;                     // [EPG] CreateEPG
  std::string EPGCharSet = "ISO 6937";       // [EPG] EPGCharSet
  std::string NITIP;                         // [KavroDeck] NITIP
  std::int32_t Clustergroesse = 1;           // [KavroDeck] Clustergroesse (virtual devices)
  std::string PlayerLogo;                    // [Encoder] PlayerLogo
  std::int32_t PlayerLogoNr = 0;             // [Encoder] <PlayerLogo>Logo
  // The page editor's device INI.
  std::int32_t EditorSeiten = 200;           // [EDITOR] PgCnt (virtual devices)
  std::int32_t Tafeldatum = 0;               // [Transmit] Tafeldatum
  std::int32_t Reload = 0;                   // [Transmit] Reload (hhmm)
  std::int32_t GrafikFormat = 768;           // the device's picture format value
};

// The teletext date option of the settings dialog.
enum class Tafeldatum { BeimSenden = 1, ImCoder = 2, Ignorieren = 3 };

struct GeraeteFaehigkeiten {
  // False when a real device's status request failed: the session must be
  // ended and nothing below was taken (the previous values stay).
  bool gelesen = true;
  bool CreateEPG = true;
  std::string EPGCharSet;
  std::string NITIP;
  // The catalogue's manual-start panel and its start box.
  bool ManuellerStartPanel = true;
  bool KanalbilderErlaubt = true;
  std::int64_t Speicherklasse = 1;  // 1 small, 16 large
  bool GrossSpeicher = false;
  std::int32_t Clustergroesse = 1;
  std::int32_t VideotextSeiten = 200;  // -1: the device has no teletext
  bool SeitenFeldEditierbar = true;
  bool SendeplanBearbeiten = true;
  // [Geraet<n>] SendeplanBearbeiten = 0 must be written.
  bool SendeplanSperreSchreiben = false;
  bool VideotextBearbeiten = true;
  bool EPGBearbeiten = true;  // the device's operating mode allows EPG
  // The operating mode as reported (the plan send skips the EPG on 0 and 3);
  // a virtual device keeps the value in force.
  std::uint8_t EncoderByte = 0;
  // The device plays a week plan ("#PLAY"); off only for plan byte 0 with
  // state 6.
  bool WochenplanVerfuegbar = true;
  Tafeldatum TafeldatumArt = Tafeldatum::Ignorieren;
  std::string TafeldatumZeit = "00:00";
  std::int32_t PlayerLogoNr = 0;
  std::int32_t GrafikFormat = 768;
};

// The memory class from the size exponent: 2^e / 1024 / 1024, 1 when that
// gives 0, 16 for any other value than 1. An exponent past 62 (which no
// 64-bit size holds) counts as a large memory instead of shifting past the
// word.
std::int64_t SpeicherklasseAusExponent(std::uint16_t exponent);

// "hh:mm" of a stored reload time hhmm (negative as 0; "930" is "09:30").
std::string ReloadZeitText(std::int32_t reload);

// `bisher` holds the values in force before; they stay where nothing is read.
GeraeteFaehigkeiten GeraeteEinstellungenLesen(const GeraeteEinstellungenEingabe& e,
                                              const GeraeteFaehigkeiten& bisher = {});

}  // namespace kavro::planner::weekplan

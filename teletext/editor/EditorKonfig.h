#pragma once
// The editor's binary settings file "KavroPage.CNF": the defaults of new
// pages. The file is always written whole (4108 bytes) and only its first
// eight bytes are read back; a short file or another version gives the
// defaults.
#include <array>
#include <cstdint>
#include <filesystem>

#include "platform/Result.h"

namespace kavro::teletext::editor {

inline constexpr const char* kKonfigDatei = "KavroPage.CNF";
inline constexpr std::uint16_t kKonfigVersion = 713;
inline constexpr std::size_t kKonfigGroesse = 4108;
inline constexpr std::size_t kKonfigGelesen = 8;

struct EditorKonfig {
  std::uint16_t RecordVersion = kKonfigVersion;
  bool AllowBlackForeground = true;
  std::uint8_t DefaultLeftMargin = 3;
  std::uint8_t DefaultColours = 0x43;  // foreground bits 0-2, background bits 4-6: yellow on blue
  std::uint8_t DefaultFlofLayout = 1;  // 1..4
  std::uint8_t DefaultFlofOrder = 1;
  std::uint8_t DefaultLanguage = 0;

  int Vordergrund() const { return DefaultColours & 7; }
  int Hintergrund() const { return (DefaultColours >> 4) & 7; }
  friend bool operator==(const EditorKonfig&, const EditorKonfig&) = default;
};

using KonfigBytes = std::array<std::uint8_t, kKonfigGroesse>;

KonfigBytes KonfigZuBytes(const EditorKonfig& k);
// From the bytes read: fewer than eight or another version give the defaults;
// a FLOF layout of 0 is read as 1.
EditorKonfig KonfigAusBytes(const std::uint8_t* daten, std::size_t laenge);

// A missing or unreadable file gives the defaults.
EditorKonfig KonfigLesen(const std::filesystem::path& datei);
platform::Result<void> KonfigSchreiben(const std::filesystem::path& datei, const EditorKonfig& k);

}  // namespace kavro::teletext::editor

/*
 * Turns the editor's page defaults into a fixed-size byte record and back, and moves that record
 * to and from disk. Reading falls back to the struct's initial values instead of reporting an
 * error, while writing returns one.
 */
#include "teletext/editor/EditorKonfig.h"

#include <fstream>


namespace kavro::teletext::editor {

namespace fs = std::filesystem;

KonfigBytes KonfigZuBytes(const EditorKonfig& k) {
  KonfigBytes b{};
  // Low byte first: 713 is 0x2C9, so b[0] becomes 0xC9 and b[1] becomes 2, the order
  // KonfigAusBytes puts together again.
  b[0] = static_cast<std::uint8_t>(kKonfigVersion & 0xFF);
  b[1] = static_cast<std::uint8_t>(kKonfigVersion >> 8);
  b[2] = k.AllowBlackForeground ? 1 : 0;
  b[3] = k.DefaultLeftMargin;
  b[4] = k.DefaultColours;
  b[5] = k.DefaultFlofLayout;
  b[6] = k.DefaultFlofOrder;
  b[7] = k.DefaultLanguage;
  return b;
}

EditorKonfig KonfigAusBytes(const std::uint8_t* daten, std::size_t laenge) {
  EditorKonfig k;
  if (daten == nullptr || laenge < kKonfigGelesen) return k;
  const auto version = static_cast<std::uint16_t>(daten[0] | (daten[1] << 8));
  if (version != kKonfigVersion) return k;
  k.AllowBlackForeground = daten[2] != 0;
  k.DefaultLeftMargin = daten[3];
  k.DefaultColours = daten[4];
  k.DefaultFlofLayout = daten[5] == 0 ? 1 : daten[5];
  k.DefaultFlofOrder = daten[6];
  k.DefaultLanguage = daten[7];
  return k;
}

EditorKonfig KonfigLesen(const fs::path& datei) {
  std::ifstream in(datei, std::ios::binary);
  if (!in) return {};
  std::array<std::uint8_t, kKonfigGelesen> b{};
  in.read(reinterpret_cast<char*>(b.data()), b.size());
  // gcount is the number of bytes really read, so a file of five bytes fails the length check and
  // gives the defaults.
  return KonfigAusBytes(b.data(), static_cast<std::size_t>(in.gcount()));
}

platform::Result<void> KonfigSchreiben(const fs::path& datei, const EditorKonfig& k) {
  const KonfigBytes b = KonfigZuBytes(k);
  std::ofstream out(datei, std::ios::binary | std::ios::trunc);
  if (out) out.write(reinterpret_cast<const char*>(b.data()), b.size());
  if (!out) return platform::Error{-1, "WriteError " + datei.filename().string()};
  return {};
}

}  // namespace kavro::teletext::editor

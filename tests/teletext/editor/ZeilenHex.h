#pragma once
// Page rows as hex text, for comparing stored bytes with golden rows.
#include <cstdio>
#include <string>

#include "teletext/TafelZelle.h"

namespace kavro::teletext::test {

// The stored bytes of page row `zeile` as hex.
inline std::string ZeileHex(const TafelText& text, int zeile) {
  std::string s;
  char buf[3];
  for (int c = 0; c < kSpalten; ++c) {
    std::snprintf(buf, sizeof buf, "%02X", text[static_cast<std::size_t>(zeile * kSpalten + c)]);
    s += buf;
  }
  return s;
}

inline std::string ZeileHex(const TafelZellen& zellen, int zeile) { return ZeileHex(EncodeText(zellen), zeile); }

// A golden row: the given hex bytes, then `rest` up to 40 bytes.
inline std::string HexZeile(const std::string& start, const std::string& rest) {
  std::string s = start;
  while (s.size() < 2 * kSpalten) s += rest;
  return s;
}

}  // namespace kavro::teletext::test

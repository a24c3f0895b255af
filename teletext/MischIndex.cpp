/*
 * Converts index entries field by field, so struct padding never reaches the stored bytes. The
 * whole-file functions loop over the single-entry ones, whose offsets must stay the same in reader
 * and writer.
 */
#include "teletext/MischIndex.h"

#include <algorithm>

#include "teletext/LeBytes.h"

namespace kavro::teletext {

MischIndexSatz ReadMischIndexSatz(std::span<const std::uint8_t, kMischIndexGroesse> b) {
  MischIndexSatz e;
  e.TafelNr = le::get16(b, 0);
  e.UnterNr = b[2];
  e.SatzNr = le::get16(b, 3);
  e.Flags = b[5];
  // The 25 title bytes fill offsets 6 to 30, ending just before DateiNr.
  le::getBytes(b, 6, e.Titel);
  e.DateiNr = b[31];
  e.QuellSatzNr = le::get32(b, 32);
  le::getBytes(b, 36, e.Reserviert);
  e.DatumVon = le::get16(b, 44);
  e.DatumBis = le::get16(b, 46);
  return e;
}

MischIndexBytes WriteMischIndexSatz(const MischIndexSatz& e) {
  MischIndexBytes bytes{};
  std::span<std::uint8_t> b(bytes);
  le::put16(b, 0, e.TafelNr);
  b[2] = e.UnterNr;
  le::put16(b, 3, e.SatzNr);
  b[5] = e.Flags;
  le::putBytes(b, 6, e.Titel);
  b[31] = e.DateiNr;
  le::put32(b, 32, e.QuellSatzNr);
  // Reserved bytes are carried through unchanged, so reading and rewriting an entry preserves
  // them.
  le::putBytes(b, 36, e.Reserviert);
  le::put16(b, 44, e.DatumVon);
  le::put16(b, 46, e.DatumBis);
  return bytes;
}

std::optional<std::vector<MischIndexSatz>> ReadMischIndexBytes(std::span<const std::uint8_t> bytes) {
  // Empty input passes and gives an empty vector, not nullopt; 100 bytes leave a remainder of 4
  // and are refused.
  if (bytes.size() % kMischIndexGroesse != 0) return std::nullopt;
  // The cap follows the size check: 144,576 bytes hold 3,012 entries, and the last is ignored.
  const std::size_t count = std::min(bytes.size() / kMischIndexGroesse, kMischIndexMax);
  std::vector<MischIndexSatz> entries;
  entries.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    entries.push_back(ReadMischIndexSatz(bytes.subspan(i * kMischIndexGroesse).first<kMischIndexGroesse>()));
  }
  return entries;
}

std::vector<std::uint8_t> WriteMischIndexBytes(std::span<const MischIndexSatz> entries) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(entries.size() * kMischIndexGroesse);
  for (const MischIndexSatz& e : entries) {
    const MischIndexBytes one = WriteMischIndexSatz(e);
    bytes.insert(bytes.end(), one.begin(), one.end());
  }
  return bytes;
}

}  // namespace kavro::teletext

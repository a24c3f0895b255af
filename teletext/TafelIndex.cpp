/*
 * Converts index entries between memory and their 35-byte little-endian form, singly or as a whole
 * file image, and puts them in page order. The two single-entry routines mirror each other offset
 * by offset, so a layout change must be made in both. Entries can also be derived from page
 * records, which lets a list be rebuilt and then sorted. No state is kept between calls.
 */
#include "teletext/TafelIndex.h"

#include <utility>

#include "teletext/LeBytes.h"

namespace kavro::teletext {

TafelIndexSatz ReadTafelIndexSatz(std::span<const std::uint8_t, kTafelIndexGroesse> b) {
  TafelIndexSatz e;
  e.TafelNr = le::get16(b, 0);
  e.UnterNr = b[2];
  e.SatzNr = le::get16(b, 3);
  e.Flags = b[5];
  le::getBytes(b, 6, e.Titel);
  e.DatumVon = le::get16(b, 31);
  e.DatumBis = le::get16(b, 33);
  return e;
}

TafelIndexBytes WriteTafelIndexSatz(const TafelIndexSatz& e) {
  TafelIndexBytes bytes{};
  std::span<std::uint8_t> b(bytes);
  le::put16(b, 0, e.TafelNr);
  b[2] = e.UnterNr;
  le::put16(b, 3, e.SatzNr);
  b[5] = e.Flags;
  le::putBytes(b, 6, e.Titel);
  le::put16(b, 31, e.DatumVon);
  le::put16(b, 33, e.DatumBis);
  return bytes;
}

std::optional<std::vector<TafelIndexSatz>> ReadTafelIndexBytes(std::span<const std::uint8_t> bytes) {
  // Empty input passes and gives an empty list, not nullopt; 70 bytes give two entries, 71 are
  // refused.
  if (bytes.size() % kTafelIndexGroesse != 0) return std::nullopt;
  std::vector<TafelIndexSatz> entries;
  entries.reserve(bytes.size() / kTafelIndexGroesse);
  for (std::size_t at = 0; at < bytes.size(); at += kTafelIndexGroesse) {
    entries.push_back(ReadTafelIndexSatz(bytes.subspan(at).first<kTafelIndexGroesse>()));
  }
  return entries;
}

std::vector<std::uint8_t> WriteTafelIndexBytes(std::span<const TafelIndexSatz> entries) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(entries.size() * kTafelIndexGroesse);
  for (const TafelIndexSatz& e : entries) {
    const TafelIndexBytes one = WriteTafelIndexSatz(e);
    bytes.insert(bytes.end(), one.begin(), one.end());
  }
  return bytes;
}

TafelIndexSatz IndexEntryFromRecord(const TafelSatz& s, std::uint16_t satzNr) {
  TafelIndexSatz e;
  e.TafelNr = s.TafelNr;
  e.UnterNr = s.UnterNr;
  e.SatzNr = satzNr;
  e.Flags = s.Flags;
  e.Titel = s.Titel;
  e.DatumVon = s.DatumVon;
  e.DatumBis = s.DatumBis;
  return e;
}

int SortIndexEntries(std::span<TafelIndexSatz> entries, int follow) {
  const int n = static_cast<int>(entries.size());
  for (int i = 0; i < n - 1; ++i) {
    int smallest = i;
    for (int j = i + 1; j < n; ++j) {
      if (PageSortKey(entries[j].key()) < PageSortKey(entries[smallest].key())) smallest = j;
    }
    if (smallest != i) {
      // The exchange can reverse equal keys: 2a, 2b, 1 becomes 1, 2b, 2a.
      std::swap(entries[i], entries[smallest]);
      // Keys 3, 1, 2 with follow 0: the exchanges move it to 1, then 2. A follow of -1 matches no
      // position.
      if (follow == i) follow = smallest;
      else if (follow == smallest) follow = i;
    }
  }
  return follow;
}

}  // namespace kavro::teletext

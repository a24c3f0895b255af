#pragma once
// A page file for the movie tests: pages 100, a movie group 300.01..300.03
// (row 5 marked as moving) and 400, every text cell 0x1B.
#include <filesystem>
#include <fstream>

#include "teletext/TafelSatz.h"

namespace kavro::teletext::test {

inline void MovieTestDatei(const std::filesystem::path& datei) {
  std::ofstream out(datei, std::ios::binary | std::ios::trunc);
  for (PageKey k : {MakePageKey(100, 0), MakePageKey(300, 1), MakePageKey(300, 2), MakePageKey(300, 3),
                    MakePageKey(400, 0)}) {
    TafelSatz s;
    s.Version = kVersionEditor;
    s.TafelNr = KeyPage(k);
    s.UnterNr = KeySub(k);
    s.MovieZeilen = 1u << 5;
    s.Text.fill(0x1B);
    const auto b = WriteTafelSatz(s);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }
}

}  // namespace kavro::teletext::test

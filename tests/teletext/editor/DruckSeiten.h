#pragma once
// A page file for the print tests: pages 100, 101, ... with titles; every
// third page may be a channel picture.
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <filesystem>
#include <fstream>
#include <string>

#include "teletext/TafelSatz.h"

namespace kavro::teletext::test {

inline void DruckSeiten(const std::filesystem::path& datei, int n) {
  std::ofstream out(datei, std::ios::binary | std::ios::trunc);
  for (int i = 0; i < n; ++i) {
    TafelSatz s;
    s.Version = kVersionEditor;
    s.TafelNr = static_cast<std::uint16_t>(100 + i);
    s.Flags = i % 3 == 0 ? flag::Kanalbild : 0;
    s.Titel = MakeTitel("Seite " + std::to_string(100 + i));
    s.DatumBis = 0xFFFF;
    s.Text.fill(0x1B);
    const auto b = WriteTafelSatz(s);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }
}

// Pages of a PDF file: its page objects (the page tree is "/Type /Pages");
// -1 when the file cannot be read.
inline int PdfSeiten(const std::filesystem::path& datei) {
  QFile f(QString::fromStdString(datei.string()));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const QString inhalt = QString::fromLatin1(f.readAll());
  return static_cast<int>(inhalt.count(QRegularExpression("/Type\\s*/Page(?![a-zA-Z])")));
}

}  // namespace kavro::teletext::test

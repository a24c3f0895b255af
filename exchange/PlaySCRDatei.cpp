/*
 * Converts play scripts between bytes on disk and lines in memory, and cuts sections out of those
 * lines. SkriptLesen yields one UTF-8 string, SkriptZeilen splits it, and the instant-block and
 * week-plan functions work on the resulting vector without touching the disk. SkriptSchreiben
 * turns such a vector back into a file.
 */
#include "exchange/PlaySCRDatei.h"

#include <system_error>

#include "exchange/PlaySCR.h"
#include "platform/Files.h"
#include "platform/TextCodec.h"

namespace kavro::exchange {

platform::Result<void> SkriptSchreiben(const std::filesystem::path& datei, const std::vector<std::string>& zeilen) {
  std::string text;
  for (const std::string& z : zeilen) text += z + "\r\n";
  auto bytes = platform::encodeFromUtf8(text, platform::CodePage::Cp1252);
  if (!bytes) return bytes.error();
  std::error_code fehler;
  // The error code is left unread, since a folder that could not be made surfaces as the error of
  // the write below.
  std::filesystem::create_directories(datei.parent_path(), fehler);
  return platform::writeFileAtomic(datei, bytes.value());
}

platform::Result<std::string> SkriptLesen(const std::filesystem::path& datei) {
  auto bytes = platform::readFile(datei);
  if (!bytes) return bytes.error();
  return platform::decodeToUtf8(bytes.value(), platform::CodePage::Cp1252);
}

std::vector<std::string> SkriptZeilen(const std::string& inhalt) {
  std::vector<std::string> zeilen;
  std::string zeile;
  for (std::size_t i = 0; i < inhalt.size(); ++i) {
    const char c = inhalt[i];
    if (c == '\r' || c == '\n') {
      zeilen.push_back(zeile);
      zeile.clear();
      // CR LF counts as one end: "a\r\n\r\nb" gives "a", "" and "b".
      if (c == '\r' && i + 1 < inhalt.size() && inhalt[i + 1] == '\n') ++i;
    } else {
      zeile += c;
    }
  }
  if (!zeile.empty()) zeilen.push_back(zeile);
  return zeilen;
}

bool InstantBloeckeEntfernen(std::vector<std::string>& zeilen) {
  std::vector<std::string> rest;
  bool imBlock = false;
  bool entfernt = false;
  for (const std::string& z : zeilen) {
    // A second #INSTANT line inside a block is caught here first, so it keeps the block open
    // instead of ending it with its '#'.
    if (z.find("#INSTANT") != std::string::npos) {
      imBlock = true;
      entfernt = true;
      continue;
    }
    if (imBlock && !z.empty() && z[0] == '#') imBlock = false;
    if (!imBlock) rest.push_back(z);
  }
  zeilen = std::move(rest);
  return entfernt;
}

namespace {
// kopf must be in capitals, as only the letters of zeile are raised: "#play" matches "#PLAY".
bool BeginntMit(const std::string& zeile, std::string_view kopf) {
  if (zeile.size() < kopf.size()) return false;
  for (std::size_t i = 0; i < kopf.size(); ++i) {
    const char c = zeile[i];
    if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c) != kopf[i]) return false;
  }
  return true;
}
}  // namespace

std::vector<std::string> WochenplanKoerper(const std::vector<std::string>& zeilen) {
  std::vector<std::string> koerper;
  std::size_t i = 0;
  while (i < zeilen.size() && !BeginntMit(zeilen[i], "#PLAY")) ++i;
  // The first ++i steps over the #PLAY line; without one, i is already past the last line and the
  // result is empty.
  for (++i; i < zeilen.size() && !BeginntMit(zeilen[i], "#END"); ++i) koerper.push_back(zeilen[i]);
  return koerper;
}

}  // namespace kavro::exchange

/*
 * Builds the list of banner fonts from the text an external program prints. SchriftenLaden finds
 * the program, SchriftenAusProgramm runs it, and SchriftenParsen cuts its output into entries and
 * sorts them. A missing program or a failed run ends in an empty list, not an exception.
 */
#include "planner/settings/LogoSchriften.h"

#include <algorithm>

#include "common/Log.h"
#include "common/ProcessRunner.h"
#include "platform/Process.h"

namespace kavro::planner::settings {
namespace {

// Returns a view into the same text, without a copy. Dropping the CR matters: lines are cut at LF
// only, and "700\r" would not compare equal to "700".
std::string_view Trimmen(std::string_view s) {
  const auto leer = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && leer(s.front())) s.remove_prefix(1);
  while (!s.empty() && leer(s.back())) s.remove_suffix(1);
  return s;
}

// The trimmed text after the word in the line, or nothing without it.
bool WertNach(std::string_view zeile, std::string_view wort, std::string_view& wert) {
  // The word may stand anywhere in the line, so indentation needs no handling.
  const auto p = zeile.find(wort);
  if (p == std::string_view::npos) return false;
  wert = Trimmen(zeile.substr(p + wort.size()));
  return true;
}

}  // namespace

std::vector<LogoSchrift> SchriftenParsen(std::string_view ausgabe) {
  static constexpr std::string_view kFont = "Font: ";
  std::vector<LogoSchrift> schriften;
  // Text ahead of the first "Font: " belongs to no entry and is skipped.
  std::size_t p = ausgabe.find(kFont);
  while (p != std::string_view::npos) {
    const std::size_t anfang = p + kFont.size();
    const std::size_t naechster = ausgabe.find(kFont, anfang);
    const std::string_view eintrag = ausgabe.substr(anfang, naechster == std::string_view::npos
                                                                ? std::string_view::npos
                                                                : naechster - anfang);
    LogoSchrift s;
    bool istSchrift = false;
    bool ersteZeile = true;
    std::size_t a = 0;
    // The last line ends at eintrag.size(), which puts a one past it and stops the loop. With <=
    // even an empty entry passes through once.
    while (a <= eintrag.size()) {
      std::size_t e = eintrag.find('\n', a);
      if (e == std::string_view::npos) e = eintrag.size();
      const std::string_view zeile = eintrag.substr(a, e - a);
      std::string_view wert;
      if (ersteZeile) {
        s.Name = std::string(Trimmen(zeile));
        ersteZeile = false;
      } else if (WertNach(zeile, "family:", wert)) {
        istSchrift = true;
        s.Familie = std::string(wert);
      } else if (WertNach(zeile, "style:", wert)) {
        // Exact comparison: "Oblique" does not count as italic, nor does weight 600 as bold.
        s.Kursiv = wert == "Italic";
      } else if (WertNach(zeile, "weight:", wert)) {
        s.Fett = wert == "700";
      }
      a = e + 1;
    }
    if (istSchrift && !s.Name.empty()) schriften.push_back(std::move(s));
    p = naechster;
  }
  // Entries of equal name keep the order of the listing.
  std::stable_sort(schriften.begin(), schriften.end(),
                   [](const LogoSchrift& x, const LogoSchrift& y) { return x.Name < y.Name; });
  return schriften;
}

std::vector<LogoSchrift> SchriftenAusProgramm(const std::filesystem::path& programm,
                                              const std::filesystem::path& app) {
  int exitCode = 0;
  std::string fehler, ausgabe;
  std::error_code ec;
  // The error code overload does not throw; if app is not a folder, an empty path is handed on.
  const std::filesystem::path ordner = std::filesystem::is_directory(app, ec) ? app : std::filesystem::path();
  if (!common::ProzessAusfuehren(programm, {"-list", "font"}, ordner, exitCode, fehler, ausgabe)) {
    common::LogSchreiben("Font list: " + programm.string() + " could not be run (" + std::to_string(exitCode) + ")");
    return {};
  }
  return SchriftenParsen(ausgabe);
}

std::vector<LogoSchrift> SchriftenLaden(const std::filesystem::path& app) {
  const auto programm = platform::findProgram("convert", app);
  if (!programm) return {};
  return SchriftenAusProgramm(*programm, app);
}

}  // namespace kavro::planner::settings

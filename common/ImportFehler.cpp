/*
 * Builds the error values for a failed device archive import: a code for the program and a text
 * for the operator. The public functions look up a numbered text in the program's language, most
 * of them add the file, entry or name concerned, and one shared helper makes the error from it.
 * That helper also writes the log line; showing the text is left to the caller.
 */
#include "common/ImportFehler.h"

#include "common/Log.h"
#include "common/texts/Sprache.h"
#include "platform/ErrorCodes.h"

namespace kavro::common {

namespace fs = std::filesystem;

namespace {

constexpr int kTextBeschaedigt = 8940;
constexpr int kTextEintrag = 8941;
constexpr int kTextNichtLesbar = 8942;
constexpr int kTextKeinDateiname = 8943;
constexpr int kTextKeinSchreibzugriff = 8944;
constexpr int kTextDateiFehlt = 8945;
constexpr int kTextListenZeile = 8946;
constexpr int kTextGeraeteNr = 8947;
constexpr int kTextNichtKopiert = 8948;
constexpr int kTextKeinDatenordner = 8949;

std::string Text(int nr) { return texts::GetTextSprache(nr); }

// For display only: a double quote inside s stays as it is, so the result cannot be split apart
// reliably.
std::string Zitat(std::string_view s) { return "\"" + std::string(s) + "\""; }

// The reason as the box shows it; the detail joins it in the log only.
platform::Error Fehler(int code, const std::string& text, std::string_view detail) {
  // Without a detail nothing is logged here, so such an error leaves a trace only if the caller
  // writes one.
  if (!detail.empty()) LogSchreiben("Import: " + text + " (" + std::string(detail) + ")");
  return platform::Error{code, text};
}

}  // namespace

platform::Error ArchivBeschaedigt(const fs::path& container, std::int32_t eintrag, std::string_view name,
                                  std::string_view detail) {
  std::string text = Text(kTextBeschaedigt) + " " + Zitat(container.string());
  // Entries count from 1, so the default 0 means unknown and drops the whole bracket, even when a
  // name is given. Entry 3 without a name adds text 8941 and "3" in brackets.
  if (eintrag > 0) {
    text += " (" + Text(kTextEintrag) + " " + std::to_string(eintrag);
    if (!name.empty()) text += " " + Zitat(name);
    text += ")";
  }
  return Fehler(platform::kErrFileIo, text, detail);
}

// The code is passed on as the caller gives it, while the other reasons fix theirs here.
platform::Error ImportNichtLesbar(const fs::path& datei, int code, std::string_view detail) {
  return Fehler(code, Text(kTextNichtLesbar) + " " + Zitat(datei.string()), detail);
}

platform::Error ImportKeinDateiname(std::string_view name, const fs::path& quelle) {
  std::string text = Text(kTextKeinDateiname) + " " + Zitat(name);
  if (!quelle.empty()) text += " (" + Zitat(quelle.string()) + ")";
  return Fehler(platform::kErrInvalidName, text, {});
}

platform::Error ImportKeinSchreibzugriff(const fs::path& pfad, std::string_view detail) {
  return Fehler(platform::kErrFileIo, Text(kTextKeinSchreibzugriff) + " " + Zitat(pfad.string()), detail);
}

platform::Error ImportDateiFehlt(const fs::path& container, std::string_view name) {
  return Fehler(platform::kErrNotFound, Text(kTextDateiFehlt) + " " + Zitat(name) + " (" + Zitat(container.string()) + ")",
                {});
}

platform::Error ImportListenZeile(const fs::path& liste, std::string_view detail) {
  return Fehler(platform::kErrFileIo, Text(kTextListenZeile) + " " + Zitat(liste.string()), detail);
}

platform::Error ImportGeraeteNr(std::string_view nummer) {
  return Fehler(platform::kErrInvalidName, Text(kTextGeraeteNr) + " " + Zitat(nummer), {});
}

platform::Error ImportNichtKopiert(const fs::path& quelle, const fs::path& ziel) {
  return Fehler(platform::kErrFileIo,
                Text(kTextNichtKopiert) + " " + Zitat(quelle.string()) + " -> " + Zitat(ziel.string()), {});
}

platform::Error ImportKeinDatenordner() { return Fehler(platform::kErrNotFound, Text(kTextKeinDatenordner), {}); }

}  // namespace kavro::common

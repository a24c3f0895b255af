/*
 * Turns names typed in the page-file dialog into paths and does the copying and deleting behind
 * it. A typed text first passes PruefeName, which yields a path directly in the page folder;
 * SaveFileAs and DeleteFile work on that path and ask InBenutzung before they touch an existing
 * file. Saving then takes a SchreibZiel and copies the page file before its index. MerkName
 * changes only when a save succeeds.
 */
#include "teletext/DateiDlgLogik.h"

#include <algorithm>
#include <cctype>

#include "platform/ErrorCodes.h"
#include "teletext/SchreibZiel.h"
#include "teletext/SeitenSperre.h"
#include "teletext/TafelDatei.h"
#include "teletext/ZtTexte.h"

namespace fs = std::filesystem;

namespace kavro::teletext {

namespace {

bool equalNoCase(std::string_view a, std::string_view b) {
  // The sizes must be compared first, as std::equal takes b to be at least as long as a. The casts
  // are needed because tolower is undefined for negative char values.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

platform::Error literal(std::string text) { return platform::Error{kFehlerOhneTextNr, std::move(text)}; }

}  // namespace

DateiDlgLogik::DateiDlgLogik(fs::path seitenOrdner) : seitenOrdner_(std::move(seitenOrdner)) {}

std::vector<std::string> DateiDlgLogik::Dateien() const {
  std::vector<std::string> names;
  std::error_code ec;
  // With an error code the iterator does not throw on a folder it cannot open; the list is then
  // empty.
  for (const auto& entry : fs::directory_iterator(seitenOrdner_, ec)) {
    if (!entry.is_regular_file(ec)) continue;
    if (equalNoCase(entry.path().extension().string(), ".ZTW")) names.push_back(entry.path().stem().string());
  }
  // Sorted by byte value, so capitals come before small letters.
  std::sort(names.begin(), names.end());
  return names;
}

platform::Result<fs::path> DateiDlgLogik::PruefeName(const std::string& text, bool mussExistieren) const {
  if (text.empty() || text.find('*') != std::string::npos) return ZtFehler(textnr::KeinGueltigerName, text);
  // Dropping the folder part keeps the result inside the page folder: "../x/news.txt" becomes
  // "news.txt", then "news.ZTW".
  fs::path name = fs::path(text).filename();
  if (name.empty() || name == "." || name == "..") return ZtFehler(textnr::KeinGueltigerName, text);
  name.replace_extension(".ZTW");
  fs::path pfad = seitenOrdner_ / name;
  // The exact spelling wins; only without it is the folder searched, so "news" can find
  // "NEWS.ztw". With no match the path keeps the typed spelling, ready for a new file.
  if (!fs::exists(pfad)) {
    // A page file written elsewhere may carry its extension in another case.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(seitenOrdner_, ec)) {
      if (equalNoCase(entry.path().filename().string(), name.string())) {
        pfad = entry.path();
        break;
      }
    }
  }
  if (mussExistieren && !fs::exists(pfad)) return ZtFehler(textnr::ExistiertNicht, name.string());
  return pfad;
}

bool DateiDlgLogik::InBenutzung(const fs::path& seitenDatei) const { return SeitenSperre::Belegt(seitenDatei); }

platform::Result<std::string> DateiDlgLogik::SaveFileAs(const fs::path& aktuell, const std::string& neuerName,
                                                        const std::function<bool(const std::string&)>& ueberschreiben) {
  auto ziel = PruefeName(neuerName, false);
  if (!ziel) return ziel.error();
  const fs::path neu = ziel.value();
  const std::string neuTitel = neu.stem().string();
  // Saving under the current name copies nothing. The folders are compared as file-system objects,
  // so two spellings of the same folder count as equal.
  if (equalNoCase(neu.filename().string(), aktuell.filename().string()) &&
      fs::equivalent(neu.parent_path(), aktuell.parent_path())) {
    MerkName = neuTitel;
    return neuTitel;
  }
  if (fs::exists(neu)) {
    // Named as held: through a link, the file it names.
    if (InBenutzung(neu)) return ZtFehler(textnr::ExistiertInBenutzung, ZielDatei(neu).filename().string());
    // A missing callback counts as a refusal, so nothing is overwritten unasked.
    if (!ueberschreiben || !ueberschreiben(neu.filename().string())) {
      return ZtFehler(textnr::ExistiertUeberschreiben, neu.filename().string());
    }
  }
  // Held while the files are replaced: an editor that opened the target
  // meanwhile is not written over, and none opens it half copied.
  auto schreibZiel = SchreibZiel::Nehmen(neu);
  if (!schreibZiel) {
    // The target can become busy after the check above. That error goes out unchanged so that its
    // code still tells the caller so; others become a literal text.
    if (schreibZiel.error().code == textnr::ExistiertInBenutzung) return schreibZiel.error();
    return literal("FileCopy-Error: " + schreibZiel.error().text);
  }
  if (auto r = FileCopy(aktuell, schreibZiel.value().Pfad()); !r) return r.error();
  // A page file's name: the rule holds its index lock.
  SeitenSperre& sperre = *schreibZiel.value().Sperre();
  const fs::path altIndex = IndexDateiVon(aktuell);
  // The target's index must match the new page file: it is replaced by the source's, or discarded
  // when the source has none.
  if (fs::exists(altIndex)) {
    if (auto r = FileCopy(altIndex, sperre.IndexPfad()); !r) {
      // The page file is the new one already: the old index must not stay.
      (void)sperre.IndexVerwerfen();
      return r.error();
    }
    sperre.IndexBehalten();
  } else if (auto v = sperre.IndexVerwerfen(); !v) {
    return v.error();
  }
  // Reached only when page file and index are both dealt with, so a failed save leaves the
  // remembered name alone.
  MerkName = neuTitel;
  return neuTitel;
}

platform::Result<void> DateiDlgLogik::DeleteFile(const std::string& name) {
  auto pfad = PruefeName(name, true);
  if (!pfad) return pfad.error();
  if (InBenutzung(pfad.value())) return literal(" Error: File in use !");
  std::error_code ec;
  fs::remove(pfad.value(), ec);
  if (ec) return literal(" Error: " + ec.message() + ": " + pfad.value().string());
  fs::path index = pfad.value();
  index.replace_extension(".IDW");
  // The outcome is not looked at: the page file is already gone, and there may have been no index.
  fs::remove(index, ec);
  return {};
}

}  // namespace kavro::teletext

/*
 * Turns a chosen file into a page file, by conversion or by plain copy, depending on its
 * extension. DateiImportPruefen comes first and yields the ImportArt that InsDatei and InsScratch
 * take as given; neither looks at the extension again. InsScratch wraps InsDatei in the lock of
 * the scratch file.
 */
#include "teletext/editor/DateiImport.h"

#include <algorithm>
#include <cctype>

#include "platform/ErrorCodes.h"
#include "teletext/SeitenSperre.h"
#include "teletext/TafelDatei.h"
#include "teletext/ZtTexte.h"

namespace kavro::teletext::editor {

namespace fs = std::filesystem;
using platform::Error;

namespace {

std::string Klein(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Both paths are resolved first, so that links and ".." do not hide that two spellings mean one
// folder. If either cannot be resolved, the normalised spellings are compared instead.
bool GleicherOrdner(const fs::path& a, const fs::path& b) {
  std::error_code ec1, ec2;
  const fs::path ka = fs::weakly_canonical(a, ec1);
  const fs::path kb = fs::weakly_canonical(b, ec2);
  if (ec1 || ec2) return a.lexically_normal() == b.lexically_normal();
  return ka == kb;
}

}  // namespace

platform::Result<ImportArt> DateiImportPruefen(const fs::path& datei, const fs::path& seitenOrdner) {
  const std::string ext = Klein(datei.extension().string());
  if (ext == ".zty") return ImportArt::AltVersion;
  if (ext != ".ztw") return ZtFehler(textnr::KeinDateiTyp);
  if (GleicherOrdner(datei.parent_path(), seitenOrdner)) return ZtFehler(textnr::ZtwAusArbeitsverzeichnis);
  return ImportArt::Ztw;
}

platform::Result<void> InsDatei(const fs::path& datei, ImportArt art, const fs::path& ziel, const ZtKonvOptionen& opt) {
  if (art == ImportArt::AltVersion) return UpdateFileVersion(datei, ziel, opt);
  if (auto r = FileCopy(datei, ziel); !r) return Error{kFehlerOhneTextNr, r.error().text};
  return {};
}

platform::Result<void> InsScratch(const fs::path& datei, ImportArt art, const fs::path& seitenOrdner,
                                  const ZtKonvOptionen& opt) {
  std::error_code ec;
  fs::create_directories(seitenOrdner, ec);
  const fs::path ziel = seitenOrdner / kScratchName;
  // The lock comes before the first write, and sperre lives until the return, so the writing and
  // the index reset both happen under it.
  auto sperre = SeitenSperre::Nehmen(ziel);
  if (!sperre) {
    if (sperre.error().code == platform::kErrLocked) return ZtFehler(kavro::teletext::textnr::DateiInBenutzung);
    return Error{kFehlerOhneTextNr, "IDW-Error: " + sperre.error().text};
  }
  if (auto r = InsDatei(datei, art, ziel, opt); !r) return r;
  return sperre.value().IndexVerwerfen();
}

}  // namespace kavro::teletext::editor

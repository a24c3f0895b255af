#include "teletext/SchreibZiel.h"

#include <algorithm>
#include <cctype>

#include "platform/ErrorCodes.h"
#include "platform/Files.h"
#include "teletext/DateiDlgLogik.h"
#include "teletext/ZtDef.h"
#include "teletext/ZtTexte.h"

namespace fs = std::filesystem;

namespace kavro::teletext {

namespace {

// A page file by its name: ".ZTW", the scratch file's ".ZT$", in any case.
bool SeitenDateiName(const fs::path& p) {
  std::string ext = p.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::toupper(c); });
  return ext.rfind(".ZT", 0) == 0;
}

// Whether writing the file needs the lock of a page file: it is named as
// one, or it has an index (an index file is its own index).
bool BrauchtSperre(const fs::path& p) {
  std::error_code ec;
  return SeitenDateiName(p) || fs::exists(IndexDateiVon(p), ec);
}

}  // namespace

fs::path ZielDatei(const fs::path& gewaehlt) {
  std::error_code ec;
  if (gewaehlt.empty() || fs::exists(gewaehlt, ec) || fs::is_symlink(gewaehlt, ec)) {
    return platform::followLinks(gewaehlt);
  }
  const fs::path ordner = gewaehlt.has_parent_path() ? gewaehlt.parent_path() : fs::path(".");
  if (auto gefunden = platform::findNoCase(ordner, gewaehlt.filename().string())) return platform::followLinks(*gefunden);
  return gewaehlt;
}

bool ZielBelegt(const fs::path& gewaehlt) { return SeitenSperre::Belegt(ZielDatei(gewaehlt)); }

platform::Result<SchreibZiel> SchreibZiel::Nehmen(const fs::path& gewaehlt) {
  SchreibZiel z;
  z.pfad_ = ZielDatei(gewaehlt);
  if (z.pfad_.empty()) return platform::Error{kFehlerOhneTextNr, "Write-Error: no file name"};
  if (!BrauchtSperre(z.pfad_)) return z;
  auto sperre = SeitenSperre::Nehmen(z.pfad_);
  if (!sperre) {
    if (sperre.error().code == platform::kErrLocked) {
      return ZtFehler(textnr::ExistiertInBenutzung, z.pfad_.filename().string());
    }
    return platform::Error{kFehlerOhneTextNr, sperre.error().text};
  }
  z.sperre_.emplace(std::move(sperre.value()));
  return z;
}

platform::Result<void> SchreibZiel::Ersetzt() {
  // An index file written as the target is no index of other pages.
  if (!sperre_ || sperre_->IndexPfad() == pfad_) return {};
  if (auto v = sperre_->IndexVerwerfen(); !v) return platform::Error{kFehlerOhneTextNr, v.error().text};
  return {};
}

platform::Result<void> SchreibZiel::Schreiben(std::string_view bytes) {
  if (auto w = platform::writeFileAtomic(pfad_, bytes); !w) return platform::Error{w.error().code, w.error().text};
  return Ersetzt();
}

platform::Result<void> SchreibZiel::Kopieren(const fs::path& quelle) {
  if (auto r = FileCopy(quelle, pfad_); !r) return r.error();
  return Ersetzt();
}

}  // namespace kavro::teletext

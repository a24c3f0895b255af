// Step 16 of a content send: the copy of the sent file in the device's
// archive folder, "<number %.4d>.ts" (converted) or ".mpg", stamped with its
// number (the tag) and noted in the archive's INI. The copy runs on a worker
// thread while the window stays alive, into "<copy>.part" that is renamed
// when complete: a crash or a full disk never leaves a short clip that would
// count as archived.
#include "common/DateiFunktionen.h"
#include "common/GeraeteIni.h"
#include "common/Log.h"
#include "common/Records.h"
#include "common/ZahlenTexte.h"
#include "exchange/DateiSendenLauf.h"
#include "exchange/LogoSenden.h"

#include <atomic>
#include <thread>

namespace fs = std::filesystem;

namespace kavro::exchange {

namespace {

constexpr std::chrono::milliseconds kAbfrage{50};

// Copies through "<ziel>.part"; the error text, empty on success.
std::string Kopieren(const fs::path& quelle, const fs::path& ziel) {
  fs::path teil = ziel;
  teil += ".part";
  std::error_code ec;
  fs::copy_file(quelle, teil, fs::copy_options::overwrite_existing, ec);
  if (!ec) fs::rename(teil, ziel, ec);
  if (ec) {
    std::error_code weg;
    fs::remove(teil, weg);
    return ec.message();
  }
  return {};
}

// Leaves the window's copy display idle on every way out.
class KopieAnzeige {
 public:
  KopieAnzeige(const fs::path& teil, std::int64_t groesse) {
    SendeStatus& s = DateiSendenStatus();
    s.ArchivKopieZielSetzen(teil.string());
    s.ArchivKopieGroesse = groesse;
    s.ArchivKopieLaeuft = true;
  }
  ~KopieAnzeige() {
    SendeStatus& s = DateiSendenStatus();
    s.ArchivKopieLaeuft = false;
    s.ArchivKopieGroesse = 0;
    s.ArchivKopieZielSetzen({});
  }
  KopieAnzeige(const KopieAnzeige&) = delete;
  KopieAnzeige& operator=(const KopieAnzeige&) = delete;
};

}  // namespace

void ArchivKopieSchreiben(SendeLauf& lauf) {
  DateiSendenDaten& d = lauf.d;
  const common::KavroZustand& z = common::Zustand();
  const std::string& archiv = z.pfad.Duplikat;
  std::error_code ec;
  if (archiv.empty() || !fs::is_directory(archiv, ec) || z.oKavro.RedundanzVerbindung || d.bArchivDatei) return;
  const fs::path kopie = ArchivKopie(lauf.ziel, lauf.konvertiert);
  if (fs::equivalent(d.strDatei, kopie, ec)) return;

  fs::path teil = kopie;
  teil += ".part";
  {
    KopieAnzeige anzeige(teil, static_cast<std::int64_t>(common::GEtFileSizeex(d.strDatei)));
    lauf.anzeige.setMessage("\"" + d.sName + "\" " + SendeText(1978));
    std::atomic<bool> fertig{false};
    std::string fehler;
    std::thread kopierer([&] {
      fehler = Kopieren(d.strDatei, kopie);
      fertig = true;
    });
    do {
      lauf.anzeige.pump();
      std::this_thread::sleep_for(kAbfrage);
    } while (!fertig);
    kopierer.join();
    lauf.anzeige.setMessage(SendeText(1979));
    if (!fehler.empty()) common::LogSchreiben("DateiSenden->archive copy " + kopie.string() + " failed: " + fehler);
  }

  if (fs::is_regular_file(kopie, ec)) {
    lauf.warten(std::chrono::milliseconds(1000));
    if (const auto datum = common::DateiDatumLokal(archiv))
      common::ArchivIniWriteString("ArchivGeändert", common::DatumZeitStempel(*datum));
    lauf.anzeige.setMessage(SendeText(1980));
    std::string ausgabe;
    const std::int32_t wert = d.iFormat | (d.iSubNr & 0xFF);
    if (TagSchreiben(kopie, wert, ausgabe) != 0)
      common::LogSchreiben("DateiSenden->tag " + std::to_string(wert) + " of " + kopie.string() + " failed: " + ausgabe);
    lauf.anzeige.setMessage(SendeText(1981));
  }
}

}  // namespace kavro::exchange

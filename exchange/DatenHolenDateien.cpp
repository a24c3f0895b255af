/*
 * Fills the device and archive file lists of Zustand() and keeps the catalogue's logo items and
 * archive marks in step with them; it also brings nit.xml into the working folder. FilesTxtHolen
 * settles which list file counts, reads both lists, strikes device entries the device does not
 * confirm, and sets the archive marks last, because each mark compares the finished lists. The
 * device is asked only through a connected session.
 */
#include "exchange/DatenHolenDateien.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "common/DateiFunktionen.h"
#include "common/GeraeteSpeicherListe.h"
#include "common/Log.h"
#include "common/Records.h"
#include "common/cDaten.h"
#include "exchange/DatenHolenKatalog.h"
#include "exchange/PlanZustand.h"
#include "exchange/SitzungsZugang.h"
#include "platform/Files.h"

namespace kavro::exchange {

namespace {

namespace fs = std::filesystem;
using common::DatenArray;
using common::PDatenArray;

// Null stands for no session as well as for one that is not connected, so callers test a single
// pointer.
SitzungsZugang* Verbunden() {
  SitzungsZugang* s = Sitzung();
  return s && s->SM_Connected() ? s : nullptr;
}

bool Existiert(const fs::path& datei) {
  std::error_code fehler;
  return fs::is_regular_file(datei, fehler);
}

// The result points into the list and holds only until the list changes; null when no entry has
// the number.
const DatenArray* Suchen(const PDatenArray& liste, std::int32_t nr) {
  const auto it = std::find_if(liste.begin(), liste.end(), [nr](const DatenArray& e) { return e.Nr == nr; });
  return it == liste.end() ? nullptr : &*it;
}

void NichtArchiviertMerken(std::int32_t nr) {
  auto& liste = Plan().NichtArchiviert;
  if (std::find(liste.begin(), liste.end(), nr) == liste.end()) liste.push_back(nr);
}

// A logo item for a list entry; the logo kind follows from its number.
void LogoAnlegen(const DatenArray& e) {
  common::cDaten d;
  // An item that exists stays untouched, so a list entry does not overwrite its name or
  // sub-number.
  if (d.LadenDatenID(e.Nr)) return;
  d.DatenID = e.Nr;
  d.Neu = true;
  d.BildNr = std::to_string(e.Nr - common::ErsteLogoNr);
  d.Name = e.Name;
  d.Grafik = true;
  d.SubNr = e.SubNr;
  d.Speichern();
}

// The device's file name of a logo: its number less 64768 as two digits.
std::string LogoDateiName(std::int32_t nr) {
  char name[16];
  // Two digits are the minimum width: with 64768 as the base, 64773 gives "05.ELG" and 64869 gives
  // "101.ELG".
  std::snprintf(name, sizeof name, "%02d.ELG", nr - common::ErsteLogoNr);
  return name;
}

}  // namespace

void FilesTxtHolen() {
  common::KavroZustand& z = common::Zustand();
  const fs::path lokal = fs::path(z.pfad.Data_User) / common::GeraeteDateienDatei;
  const fs::path archiv = z.pfad.Duplikat_Data;
  SitzungsZugang* s = Verbunden();
  std::error_code fehler;
  fs::create_directories(z.pfad.Data_User, fehler);
  if (s) {
    bool da = false;
    if (!s->SM_ReceiveFile(std::string(common::GeraeteDateienDatei), lokal, da) || !da) {
      // No list on the device: an empty one, so the catalogue's logos stay.
      if (auto r = platform::writeFileAtomic(lokal, {}); !r)
        common::LogSchreiben(lokal.string() + " could not be created: " + r.error().text);
    }
  } else if (z.oKavro.Offline && !archiv.empty() && Existiert(archiv / common::GeraeteDateienDatei)) {
    common::DateiKopieren(archiv / common::GeraeteDateienDatei, lokal);
  }

  z.GeraeteDateien.clear();
  if (Existiert(lokal)) {
    const fs::path quelle = z.oKavro.Offline ? archiv / common::ArchivDateienDatei : lokal;
    common::GeraetespeicherDateiInArray(quelle, z.GeraeteDateien);
    for (const DatenArray& e : z.GeraeteDateien) {
      LogoAnlegen(e);
      if (!z.oKavro.Offline) NichtArchiviertMerken(e.Nr);
    }
  } else {
    // Without a list file the catalogue's own logos, 64769 to 64869, form the device list; Nr and
    // BildNr both take the DatenID.
    common::cDaten d;
    d.SetFilter(common::Filter::bedingung("DatenID", common::Filter::Vergleich::GroesserGleich, common::Wert{64769}) &&
                common::Filter::bedingung("DatenID", common::Filter::Vergleich::KleinerGleich, common::Wert{64869}));
    d.AlleLaden();
    for (const auto& logo : d.AlleDaten) {
      DatenArray e;
      e.Nr = logo->DatenID;
      e.BildNr = logo->DatenID;
      e.Name = logo->Name;
      e.SubNr = logo->SubNr;
      z.GeraeteDateien.push_back(e);
    }
  }

  z.ArchivDateien.clear();
  if (!archiv.empty()) common::GeraetespeicherDateiInArray(archiv / common::ArchivDateienDatei, z.ArchivDateien);

  if (s) {
    s->SM_CheckFileList(255);
    // Only numbers in the logo range are tested against the device; other entries stay.
    std::erase_if(z.GeraeteDateien, [s](const DatenArray& e) {
      return e.Nr > common::ErsteLogoNr && e.Nr <= common::LetzteLogoNr && !s->SM_FileExists(LogoDateiName(e.Nr));
    });
  }

  for (const DatenArray& e : z.ArchivDateien) LogoAnlegen(e);
  for (const DatenArray& e : z.GeraeteDateien) {
    const DatenArray* a = Suchen(z.ArchivDateien, e.Nr);
    // Offline, each entry counts as archived. Otherwise the archive's entry must agree in BildNr
    // and SubNr too: the same number with another SubNr is marked as not archived.
    const bool archiviert = z.oKavro.Offline || (a && a->BildNr == e.BildNr && a->SubNr == e.SubNr);
    ArchivMarkeSetzen(e.Nr, archiviert);
  }
}

void NitHolen() {
  const common::KavroZustand& z = common::Zustand();
  const fs::path ziel = fs::path(z.pfad.Data_User) / "nit.xml";
  if (!z.pfad.Duplikat.empty()) {
    const fs::path quelle = fs::path(z.pfad.Duplikat_Data) / "nit.xml";
    if (Existiert(quelle) && !common::DateiKopieren(quelle, ziel))
      common::LogSchreiben("nit.xml could not be copied from the archive");
    // Returns even when the archive has no nit.xml or the copy failed: with an archive set the
    // device is not asked, and the working folder keeps what it had.
    return;
  }
  if (SitzungsZugang* s = Verbunden()) {
    bool da = false;
    if (!s->SM_ReceiveFile("nit.xml", ziel, da)) common::LogSchreiben("nit.xml could not be fetched from the device");
  }
}

}  // namespace kavro::exchange

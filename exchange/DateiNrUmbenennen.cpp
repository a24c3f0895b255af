/*
 * Moves replaced content from its temporary number to its final one, on the device, in the
 * archive, in the catalogue and in the running block. DateiNrUmbenennenPublic takes a list of the
 * temporary rows, uses or opens a connection, and lets JetztUmbenennen decide per item before
 * Umbenennen does the work. The device goes first, because its refusal must leave the archive and
 * the catalogue as they were. Items put off or refused keep their temporary row, so OffeneMelden
 * finds them by querying again at the end. Shared state lives in Zustand() and Plan().
 */
#include "exchange/DateiNrUmbenennen.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <vector>

#include "common/DateiFunktionen.h"
#include "common/FirmwareGrenzen.h"
#include "common/GeraeteSpeicherSuche.h"
#include "common/Inhaltsformate.h"
#include "common/Inhaltsnummer.h"
#include "common/Log.h"
#include "common/Records.h"
#include "common/Zeitfunktionen.h"
#include "common/cDaten.h"
#include "common/texts/Sprache.h"
#include "devicelink/DeviceCommands.h"
#include "devicelink/PlayStatus.h"
#include "exchange/Abspielstand.h"
#include "exchange/GeraetespeicherHolen.h"
#include "exchange/InhaltEntfernen.h"
#include "exchange/PlanZustand.h"
#include "exchange/SitzungsAnzeige.h"
#include "exchange/SitzungsZugang.h"
#include "exchange/Verbinden.h"

namespace kavro::exchange {

namespace fs = std::filesystem;

namespace {

constexpr int kTextVerbinden = 1563;  // "DateiNrUmbenennen.... Verbindung wird hergestellt..."

struct TemporaeresItem {
  std::int32_t T = 0;
  std::int32_t N = 0;
  std::string Name;
  std::string BildNr;
};

// Returns copies, not the loaded rows, so the caller can delete and renumber rows while it walks
// the list. The range is half open: EndeTemporaereNr itself is no longer temporary.
std::vector<TemporaeresItem> TemporaereItems() {
  common::cDaten daten;
  daten.SetFilter(common::Filter::bedingung("DatenID", common::Filter::Vergleich::GroesserGleich,
                                            common::Wert{ErsteTemporaereNr}) &&
                  common::Filter::bedingung("DatenID", common::Filter::Vergleich::Kleiner,
                                            common::Wert{EndeTemporaereNr}));
  daten.AlleLaden();
  std::vector<TemporaeresItem> items;
  for (const auto& d : daten.AlleDaten) {
    // A BildNr that is not a number gives N = 0, which the caller's loop skips. The text itself is
    // kept for the log and the final report.
    const auto n = common::TextInZahl(d->BildNr);
    items.push_back({d->DatenID, n ? *n : 0, d->Name, d->BildNr});
  }
  return items;
}

// Whether N may take over now: it must not play, and when the running item
// is about to end it must not be next (nor be missing on the device, when the
// queue cannot tell). Without a play status nothing is renumbered.
bool JetztUmbenennen(SitzungsZugang& sitzung, std::int32_t N) {
  std::vector<std::uint8_t> antwort;
  if (!sitzung.SM_Status(antwort)) return false;
  const auto status = devicelink::readPlayStatus(antwort, 1);
  if (!status) return false;
  const std::int32_t R = status->DatenID;
  if (R == N) return false;

  common::cDaten laufend;
  std::int64_t laenge = 0;
  // If the running item has no catalogue row, laenge stays 0; the rest then counts as about to end
  // and the stricter test below applies.
  if (laufend.LadenDatenID(R)) laenge = laufend.Grafik ? common::FramesAusBildNR(R) : laufend.Zeit;
  if (status->Wiederholung != 0) laenge *= status->Wiederholung;
  // Example: Zeit 1500 with Wiederholung 2 gives 3000 frames; after 2800 played, 200 are left.
  // That is under 250, so the queue is asked, and N must wait if it comes next.
  const std::int64_t rest = laenge - GespielteFrames(*status);
  std::int32_t naechstes = 0;
  if (rest < UmbenennenVorlauf) naechstes = NaechstesItem(sitzung);
  if (rest <= UmbenennenVorlauf && (naechstes == N || !common::BildNrImGeraetespeicher(N))) return false;
  return true;
}

// Pads to at least four digits and never cuts: 812 becomes "0812.ts", 12345 becomes "12345.ts".
std::string ArchivName(std::int32_t nummer, const char* endung) {
  char name[24];
  std::snprintf(name, sizeof name, "%.4d%s", static_cast<int>(nummer), endung);
  return name;
}

// A file that does not exist is no error for fs::remove, so that case passes without a log line.
void Loeschen(const fs::path& datei) {
  std::error_code ec;
  if (fs::remove(datei, ec)) common::LogSchreiben(datei.string() + " was deleted");
  else if (ec) common::LogSchreiben(datei.string() + " could not be deleted: " + ec.message());
}

// The archive file of T becomes N's. T's file is copied over N's first, so a
// failed copy leaves N's old file and T's file, never neither.
void ArchivDateienUmbenennen(std::int32_t T, std::int32_t N, std::int32_t format) {
  const std::string& archiv = common::Zustand().pfad.Duplikat;
  if (archiv.empty()) return;
  const bool ts = common::IstNichtMPEG2Format(format);
  const char* endung = ts ? ".ts" : ".mpg";
  const char* andere = ts ? ".mpg" : ".ts";
  const fs::path quelle = fs::path(archiv) / ArchivName(T, endung);
  const fs::path ziel = fs::path(archiv) / ArchivName(N, endung);
  std::error_code ec;
  if (fs::exists(quelle, ec)) {
    if (!common::DateiKopieren(quelle, ziel)) {
      common::LogSchreiben(quelle.string() + " could not be copied to " + ziel.string());
      return;
    }
    Loeschen(quelle);
  } else {
    // The old version must not pass for the new one.
    common::LogSchreiben(quelle.string() + " is missing in the archive");
    Loeschen(ziel);
  }
  // The new version may be of the other kind than the old one. Without this, N could keep both a
  // .ts and a .mpg file, one of them outdated.
  Loeschen(fs::path(archiv) / ArchivName(N, andere));
}

// Device, archive, tables and lists for one item; false when the device
// refused (the item stays temporary).
bool Umbenennen(SitzungsZugang& sitzung, const TemporaeresItem& item) {
  common::KavroZustand& z = common::Zustand();
  common::cDaten neu;
  if (!neu.LadenDatenID(item.T)) return false;
  // Format codes are multiples of 256 and the other rate codes multiples of 8192, so they combine
  // by OR: 512 | 8192 = 8704. The value 25 would set bits below the format code, so it goes in as
  // 0.
  const std::int32_t rate = neu.FrameRateCode == 25 ? 0 : neu.FrameRateCode;
  const std::int32_t wort = common::BildNrZusammensetzen(neu.Format | rate, neu.SubNr);

  bool erfolg = false;
  if (item.N == item.T) {
    erfolg = ClipAusGeraetLoeschen(item.T);
  } else if (devicelink::TCoderLink* link = sitzung.Verbindung()) {
    erfolg = devicelink::ReNrFrmt(*link, static_cast<std::uint32_t>(item.T), static_cast<std::uint8_t>(z.oKavro.ControlerArt),
                                  static_cast<std::uint32_t>(item.N), static_cast<std::uint16_t>(wort & 0xFFFF));
  }
  // Also reached when there is no link. Nothing but the device has been addressed so far, so the
  // row stays temporary and a later run can try again.
  if (!erfolg) {
    common::LogSchreiben("Renumbering " + std::to_string(item.T) + " to " + std::to_string(item.N) + " failed");
    return false;
  }
  common::LogSchreiben("Renumbered " + std::to_string(item.T) + " to " + std::to_string(item.N));

  ArchivDateienUmbenennen(item.T, item.N, neu.Format);

  common::cDaten alt;
  // Must be read before the old row N is deleted below; afterwards nothing tells whether the
  // replaced item was a video.
  const bool warVideo = alt.LadenDatenID(item.N) && alt.Video;
  common::cDaten weg;
  weg.DatenID = item.N;
  weg.Loeschen();
  common::cDaten aendern;
  // The old row N is already gone, so the number is free. The next update has to look for N,
  // because this one has just changed the row's key.
  aendern.FeldAendernDatenID(item.T, "DatenID", common::Wert{item.N});
  aendern.FeldAendernDatenID(item.N, "Eigenschaften", common::Wert{wort & 0xFFFF});

  // The device's content has just changed, so its list is fetched again before it is asked for N.
  GeraetespeicherHolen();
  const common::DatenArray eintrag = common::DatenAusBildNr(item.N);
  if (common::BildNrImGeraetespeicher(item.N))
    for (common::DatenArray& e : z.ArchivSpeicher)
      if (e.Nr == item.N) e = eintrag;

  ZeitenNachUmbenennenAktualisieren(item.N, warVideo);
  Plan().bDatenGeaendert = true;
  return true;
}

// Queries the catalogue anew, so items renumbered or removed during the run no longer count.
std::string OffeneMelden() {
  const std::vector<TemporaeresItem> rest = TemporaereItems();
  common::KavroGeraet& k = common::Zustand().oKavro;
  k.TemporaereNummernOffen = !rest.empty();
  if (rest.empty()) return {};
  return rest.front().Name + " (" + rest.front().BildNr + ")";
}

}  // namespace

std::string DateiNrUmbenennenPublic(bool verbinden, SitzungsAnzeige* anzeige) {
  common::KavroZustand& z = common::Zustand();
  common::KavroGeraet& k = z.oKavro;
  // Here renumbering is ruled out altogether, so the flag is cleared. The exits further down leave
  // it alone; an empty result from them does not mean that no item is left.
  if (!common::FirmwareAb(common::FirmwareVersion().FwReNr) || !k.ErstverbindungHergestellt) {
    k.TemporaereNummernOffen = false;
    return {};
  }
  const PlanZustand& plan = Plan();
  if (plan.bUebertragungLaeuft || plan.bProgrammBeenden || !k.SendeplanBearbeiten || z.Geraetespeicher.empty() ||
      k.Offline)
    return {};

  const std::vector<TemporaeresItem> items = TemporaereItems();
  if (!items.empty()) {
    SitzungsAnzeige eigene;
    SitzungsAnzeige* labels = anzeige ? anzeige : &eigene;
    SitzungsZugang* sitzung = Sitzung();
    // Remembers whether a connection was already there: only one opened by this call is closed at
    // the end.
    const bool vorher = sitzung && sitzung->SM_Connected();
    bool selbstVerbunden = false;
    if (verbinden && !vorher) {
      labels->setAction(texts::GetTextSprache(kTextVerbinden));
      if (!VerbindenPublic(false, false, labels)) return {};
      selbstVerbunden = true;
      sitzung = Sitzung();
    }
    if (!sitzung || !sitzung->SM_Connected()) return {};
    // This exit bypasses the disconnect at the end of the run, so it has to close its own
    // connection.
    if (selbstVerbunden && k.Schreibschutz) {
      TrennenPublic(labels);
      return {};
    }

    for (const TemporaeresItem& item : items) {
      if (item.N <= 0) {
        common::LogSchreiben("Temporary item " + std::to_string(item.T) + " has no final number: \"" + item.BildNr +
                             "\"");
        continue;
      }
      // Fetched for each item, since the previous pass may have changed what the device holds.
      GeraetespeicherHolen(labels);
      // Only when both numbers are missing is the row dropped. With T alone present, the item can
      // still take over N.
      if (!common::BildNrImGeraetespeicher(item.N) && !common::BildNrImGeraetespeicher(item.T)) {
        common::LogSchreiben("Temporary item " + std::to_string(item.T) + " and its number " + std::to_string(item.N) +
                             " are not on the device: removed");
        common::cDaten weg;
        weg.DatenID = item.T;
        weg.Loeschen();
        continue;
      }
      if (!JetztUmbenennen(*sitzung, item.N)) continue;
      // The result is not needed: a failed item does not stop the others, and OffeneMelden still
      // finds its row.
      Umbenennen(*sitzung, item);
    }
    if (selbstVerbunden) TrennenPublic(labels);
  }
  return OffeneMelden();
}

void ZeitenNachUmbenennenAktualisieren(std::int32_t nummer, bool warVideo) {
  common::cDaten item;
  const bool geladen = item.LadenDatenID(nummer);

  // A picture that replaced a picture leaves the block rows' lengths untouched here.
  if (geladen && (item.Video || (item.Grafik && warVideo))) {
    common::cDatenBlock zeilen;
    zeilen.SetFilter(common::Filter::gleich("DatenID", nummer));
    zeilen.AlleLaden();
    for (const auto& zeile : zeilen.DatenBlockAlle) {
      zeile->ZeitBlock = item.Zeit;
      zeile->DatenDesBlocksSpeichern();
    }
  }

  common::TAktuellerBlock& block = Plan().LaufenderBlock;
  if (geladen && !block.Daten.empty()) {
    const std::int32_t jetzt = common::GeraeteZeitInFrames();
    std::int32_t beginn = block.Beginn;
    bool gefunden = false;
    // Only entries from the one playing now onwards are changed; beginn adds up the lengths before
    // them. Example: a block from 1000 with lengths 500, 300, 400 at time 1600 is in its second
    // entry. If the third is N with new length 450, it begins at 1800 and Dauer becomes 1250.
    for (common::DatenArray& e : block.Daten) {
      if (!gefunden && e.Beginn < jetzt && jetzt < e.Ende) gefunden = true;
      if (gefunden && e.Nr == nummer) {
        e.Zeit = item.Zeit;
        e.Beginn = beginn;
        e.Name = item.Name;
        // The entry's own block row follows whatever the item's kind, so pictures passed over by
        // the first loop are stored here too.
        common::cDatenBlock zeile;
        if (zeile.LadenDatenBlockID(e.DatenBlockID)) {
          zeile.ZeitBlock = e.Zeit;
          zeile.ZeileFlag = item.Grafik;
          zeile.DatenDesBlocksSpeichern();
        }
      }
      beginn += e.Zeit;
    }
    if (gefunden) {
      std::int32_t summe = 0;
      // Sums the whole list, including entries already played, because Dauer covers the block from
      // its start.
      for (const common::DatenArray& e : block.Daten) summe += e.Zeit;
      block.Dauer = summe;
    }
  }

  // Noted even when the row could not be loaded. Grafik carries warVideo here: it tells whether
  // the replaced item was a video, not whether the new one is a picture.
  common::DatenArray umbenannt;
  umbenannt.Nr = nummer;
  umbenannt.Grafik = warVideo;
  Plan().UmbenannteDaten.push_back(umbenannt);
}

}  // namespace kavro::exchange

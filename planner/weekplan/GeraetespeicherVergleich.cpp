/*
 * Matches the device memory list against the catalogue in two passes and turns every mismatch into
 * a proposal with a reason text, a difference kind (1 device only, 3 both sides but unequal, 4
 * catalogue only) and an action. The comparison works on plain KatalogDatei copies. The entry
 * point around it first removes orphan block items, then saves the catalogue file between
 * releasing and retaking its lock, and leaves the result in the shared program state. Callers
 * reach it through the function slots filled at the end, so that wiring has to run before a plan
 * is opened or the button is pressed.
 */
#include "planner/weekplan/GeraetespeicherVergleich.h"

#include <charconv>
#include <string_view>

#include "common/DataSets.h"
#include "common/DatenLog.h"
#include "common/Log.h"
#include "common/cDaten.h"
#include "common/texts/Sprache.h"
#include "common/texts/MsgBox.h"
#include "exchange/DatenAusGeraetespeicher.h"
#include "exchange/GeraetespeicherHolen.h"
#include "exchange/PlanDienste.h"
#include "exchange/Standardbild.h"
#include "planner/HauptfensterDienste.h"

namespace kavro::planner::weekplan {

namespace {

using common::DatenArray;
using common::RGeraeteSpeicherAbgleichen;

// Reason and kind texts.
constexpr int kNurImGeraet = 918;
constexpr int kZeitenGeaendert = 919;
constexpr int kBildWirdVideo = 920;
constexpr int kVideoWirdBild = 921;
constexpr int kNurImKatalog = 923;
constexpr int kVersionAnders = 1460;

std::string Text(int nr) { return texts::GetTextSprache(nr); }

// All or nothing: the whole text has to be a number. "12" gives 12, while "12a", " 12", an empty
// text and a value too large for 32 bits give 0, so a caller cannot tell a failed reading from a
// real 0.
std::int32_t Zahl(std::string_view text) {
  std::int32_t wert = 0;
  const auto [p, fehler] = std::from_chars(text.data(), text.data() + text.size(), wert);
  return fehler == std::errc() && p == text.data() + text.size() ? wert : 0;
}

// The name as compared: blanks trimmed, the first characters (not bytes, so
// an umlaut is never cut in half).
std::string_view Vergleichsname(std::string_view name) {
  const auto anfang = name.find_first_not_of(' ');
  if (anfang == std::string_view::npos) return {};
  // The result is a view into the caller's text, which must outlive it.
  name = name.substr(anfang, name.find_last_not_of(' ') - anfang + 1);
  std::size_t zeichen = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if ((c & 0xC0) == 0x80) continue;  // continuation byte
    // Tested on a lead byte before that byte is counted, so the cut falls exactly where character
    // 35 begins; a name of 34 characters comes back whole.
    if (zeichen == kNamensLaenge) return name.substr(0, i);
    ++zeichen;
  }
  return name;
}

std::string Art(bool bild) { return bild ? "G" : "V"; }

std::string KatalogArt(const KatalogDatei& d) {
  if (d.Grafik) return "G";
  if (d.Video) return "V";
  return {};
}

void KatalogFelder(RGeraeteSpeicherAbgleichen& e, const KatalogDatei& d) {
  e.DatenID = d.DatenID;
  e.DatenName = d.Name;
  e.DatenBildNr = Zahl(d.BildNr);
  e.DatenFrames = d.Zeit;
  e.DatenSubNr = d.SubNr;
  e.DatenFormat = d.Format;
}

// The first match wins. The pointer leads into katalog and holds only while that vector is
// unchanged; null means no such item.
const KatalogDatei* Suchen(const std::vector<KatalogDatei>& katalog, std::int32_t datenID) {
  for (const KatalogDatei& d : katalog)
    if (d.DatenID == datenID) return &d;
  return nullptr;
}

// One device entry against the item of the same number; nothing when they agree.
std::optional<RGeraeteSpeicherAbgleichen> Unterschied(const KatalogDatei& d, const DatenArray& g, bool& bGeaendert) {
  RGeraeteSpeicherAbgleichen e = exchange::GeraeteEintrag(g);
  KatalogFelder(e, d);
  e.Unterschied = 3;
  e.NurLoeschen = false;
  e.DatenArt = KatalogArt(d);
  // The order of the checks matters: a different SubNr ends the comparison here, so bGeaendert
  // stays as it was even if the clip was renamed as well.
  if (d.SubNr != g.SubNr) {
    e.Grund = Text(kVersionAnders);
    e.IstBild = d.Grafik;
    e.GeraetArt = Art(g.Grafik);
    return e;
  }
  // A player's standard picture the program named counts in the language now
  // chosen on both sides.
  const std::string katalogName = exchange::StandardbildNameJetzt(d.Name);
  // Both names need named strings, because Vergleichsname returns views into them.
  const std::string geraetName = exchange::StandardbildNameJetzt(g.Name);
  const bool nameAnders = Vergleichsname(katalogName) != Vergleichsname(geraetName);
  // Only a catalogue video is held to its length; for a picture a different Zeit yields no
  // proposal.
  const bool zeitAnders = d.Video && d.Zeit != g.Frames;
  if (nameAnders || zeitAnders) {
    bGeaendert = true;
    e.IstBild = g.Grafik;
    e.GeraetArt = Art(g.Grafik);
    if ((d.Grafik && g.Grafik) || (d.Video && !g.Grafik))
      e.Grund = Text(kZeitenGeaendert);
    else if (d.Grafik)
      e.Grund = Text(kBildWirdVideo);
    else
      e.Grund = Text(kVideoWirdBild);
    return e;
  }
  // Reached only when SubNr, name and a video's length agree. A different format alone gives a
  // proposal but does not set bGeaendert.
  if (d.Format != g.GrafikFormat) {
    e.Grund = Text(kVersionAnders);
    e.IstBild = d.Grafik;
    e.GeraetArt = KatalogArt(d);
    return e;
  }
  return std::nullopt;
}

}  // namespace

void GeraeteSpeicherAbgleichAnfuegen(common::PGeraeteSpeicherAbgleichen& liste, RGeraeteSpeicherAbgleichen eintrag,
                                     std::optional<std::uint8_t> aktion) {
  // A given action overrides the rule: an imported picture found only on the device has kind 1,
  // which would lead to action 1, yet it is passed in with 2.
  if (aktion)
    eintrag.Aktion = *aktion;
  else
    eintrag.Aktion = eintrag.Unterschied == 0 ? 0 : (eintrag.Unterschied == 4 ? 2 : 1);
  liste.push_back(std::move(eintrag));
}

common::PGeraeteSpeicherAbgleichen GeraeteSpeicherVergleich(common::PDatenArray& geraetespeicher,
                                                            const std::vector<KatalogDatei>& katalog,
                                                            bool& bGeaendert) {
  common::PGeraeteSpeicherAbgleichen liste;

  // Files on the device.
  for (DatenArray& g : geraetespeicher) {
    // The lookup key here is DatenID, whereas the second pass compares g.Nr with the number read
    // from BildNr.
    if (const KatalogDatei* d = Suchen(katalog, g.Nr)) {
      // This writes into the caller's list, which is why it is not const. Entries numbered 8000
      // and up keep their own Zeit.
      if (g.Nr < kBildNummernAb) g.Zeit = d->Zeit;
      continue;
    }
    RGeraeteSpeicherAbgleichen e = exchange::GeraeteEintrag(g);
    e.Unterschied = 1;
    e.GeraetArt = Art(e.IstBild);
    e.Grund = Text(kNurImGeraet);
    // Number 7999 is proposed for taking over and sets bGeaendert; number 8000 is proposed for
    // deletion only and leaves the flag alone.
    if (g.Nr >= kBildNummernAb) {
      // Imported pictures are not taken over into the catalogue.
      e.NurLoeschen = true;
      GeraeteSpeicherAbgleichAnfuegen(liste, std::move(e), 2);
    } else {
      bGeaendert = true;
      GeraeteSpeicherAbgleichAnfuegen(liste, std::move(e), 1);
    }
  }

  // Items of the catalogue.
  for (const KatalogDatei& d : katalog) {
    // As 8000 lies below 65024, the last bound decides: items 1 to 7999 are compared.
    if (d.DatenID <= 0 || d.DatenID >= kKatalogGrenze || d.DatenID >= kBildNummernAb) continue;
    const std::int32_t nummer = Zahl(d.BildNr);
    bool gefunden = false;
    // There is no early exit, so several device entries with the same number each get their own
    // proposal. Finding one is enough to keep the item from being reported as missing, even when
    // nothing differs.
    for (const DatenArray& g : geraetespeicher) {
      if (g.Nr != nummer) continue;
      gefunden = true;
      if (auto e = Unterschied(d, g, bGeaendert)) GeraeteSpeicherAbgleichAnfuegen(liste, std::move(*e), 1);
    }
    if (gefunden) continue;
    RGeraeteSpeicherAbgleichen e;
    KatalogFelder(e, d);
    e.GeraetFramerate = 0;
    e.Unterschied = 4;
    e.DatenArt = KatalogArt(d);
    e.IstBild = d.Grafik;
    e.Grund = Text(kNurImKatalog);
    GeraeteSpeicherAbgleichAnfuegen(liste, std::move(e), 2);
  }
  return liste;
}

bool GeraetespeicherVergleichen(bool& bGeaendert, bool bVorgabe) {
  common::KavroZustand& z = common::Zustand();
  // Emptied before the checks below, so an early return cannot leave the proposals of an earlier
  // run behind.
  z.GeraeteSpeicherAbgleichListe.clear();
  if (z.oKavro.Schreibschutz) return false;
  common::TDataSets* form = common::DatenForm();
  if (!form) {
    common::LogSchreiben("GeraetespeicherVergleichen: no data form, nothing compared");
    return false;
  }

  // Block items whose content item is gone.
  common::cDatenBlock zeilen;
  zeilen.AlleLaden();
  for (const auto& zeile : zeilen.DatenBlockAlle) {
    if (!zeile->BildNr.empty()) continue;
    common::DatenLogSchreiben("GeraetespeicherVergleichen: block item " + std::to_string(zeile->DatenBlockID) +
                              " without content item deleted");
    // Deletion goes through an object of its own that carries just the ID, so the list this loop
    // walks stays as loaded.
    common::cDatenBlock weg;
    weg.DatenBlockID = zeile->DatenBlockID;
    weg.DatenDesBlocksLoeschen();
  }

  // The catalogue file is written out while it is released.
  common::DataSet& daten = form->dSetDaten();
  // A failed release or save is only logged; the comparison still takes place.
  if (auto r = form->sperren(daten, false); !r) common::LogSchreiben(r.error().text);
  if (!daten.fileName().empty()) {
    if (auto r = daten.saveToFile(); !r) common::LogSchreiben("Daten.xml could not be saved: " + r.error().text);
  }

  common::cDaten alle;
  alle.AlleLaden();
  // The braces below fill KatalogDatei by position, so the order of its fields in the header must
  // stay in step with them.
  std::vector<KatalogDatei> katalog;
  katalog.reserve(alle.AlleDaten.size());
  for (const auto& d : alle.AlleDaten)
    katalog.push_back({d->DatenID, d->Name, d->BildNr, d->Zeit, d->Grafik, d->Video, d->SubNr, d->Format});
  z.GeraeteSpeicherAbgleichListe = GeraeteSpeicherVergleich(z.Geraetespeicher, katalog, bGeaendert);

  // Forced after the comparison, which itself never clears the flag; a true the caller brought
  // along survives too.
  if (bVorgabe) bGeaendert = true;
  if (!daten.fileName().empty()) {
    if (auto r = form->sperren(daten, true); !r) common::LogSchreiben(r.error().text);
  }
  return !z.GeraeteSpeicherAbgleichListe.empty();
}

void SpeicherVergleichVerdrahten() {
  // Whether the comparison found a changed clip is not used by either caller:
  // the reconciliation that follows marks what it changes.
  exchange::Dienste().GeraetespeicherVergleichen = [] {
    bool geaendert = false;
    return GeraetespeicherVergleichen(geaendert, false);
  };
  // The button compares what the device holds now, not the list of the
  // opening: files came and went since. A list not fetched whole compares
  // nothing (it would propose removing what the device holds).
  Hauptfenster().GeraetespeicherVergleichen = [] {
    // Cleared here as well, because a failed fetch returns before the comparison could do it.
    common::Zustand().GeraeteSpeicherAbgleichListe.clear();
    if (!exchange::GeraetespeicherHolen()) {
      common::LogSchreiben("GeraetespeicherVergleichen: the device memory list could not be fetched");
      texts::MsgBox(texts::GetTextSprache(641));
      return common::PGeraeteSpeicherAbgleichen{};
    }
    bool geaendert = false;
    GeraetespeicherVergleichen(geaendert, false);
    // The caller gets a copy, so later runs that clear the shared list do not touch it.
    return common::Zustand().GeraeteSpeicherAbgleichListe;
  };
}

}  // namespace kavro::planner::weekplan

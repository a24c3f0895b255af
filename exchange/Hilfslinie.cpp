/*
 * Turns the blocks lying on the helper line into one manual start. HilfslinieSenden first ends the
 * marks and entries of earlier manual starts, then walks the cells: the first one supplies the
 * start mode, the switches and the plan entry, and each cell adds its items to one instant script
 * and one pseudo block. After the script has gone to PlaySCRAlleErstellen, the week-plan entries
 * inside the covered time window get a skip date. The sign of Farbe tells the kinds of entry
 * apart: negative is a manual start, positive a skip date, 0 neither.
 */
#include "exchange/Hilfslinie.h"

#include <algorithm>
#include <cstdint>
#include <thread>
#include <utility>
#include <vector>

#include "common/DatenFilter.h"
#include "common/FirmwareGrenzen.h"
#include "common/GeraeteIni.h"
#include "common/Log.h"
#include "common/Records.h"
#include "common/Zeitfunktionen.h"
#include "common/cBlock.h"
#include "common/cDaten.h"
#include "common/texts/Sprache.h"
#include "exchange/GeraeteAbfragen.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanDienste.h"
#include "exchange/PlanEintraege.h"
#include "exchange/PlanZustand.h"
#include "exchange/PlaySCR.h"

namespace kavro::exchange {

namespace {

using common::Filter;
using common::Zustand;
// 24 h * 3600 s * 25 frames = 2160000. Times of plan entries count frames from midnight, so the
// window below is cut at this value.
constexpr std::int32_t kFramesProTag = 2160000;

HilfslinienPause& Pause() {
  static HilfslinienPause pause;
  return pause;
}

// Year * 10000 + month * 100 + day, so a later date is a larger number and Farbe can hold it with
// either sign.
std::int32_t DatumZahl(common::DatumZeit zeit) { return common::FormatDateTimeAlsZahl("yyyymmdd", zeit); }

}  // namespace

void HilfslinienPauseSetzen(HilfslinienPause pause) { Pause() = std::move(pause); }

bool HilfslinieSenden(std::string& fehler) {
  fehler.clear();
  PlanZustand& plan = Plan();
  if (plan.Hilfslinie.empty()) return true;
  PlanDienste& dienste = Dienste();
  Rufen(dienste.StatusTextSetzen, "StatusTextSetzen", texts::GetTextSprache(2008));

  const std::int32_t jetzt = common::GeraeteZeitInFrames();
  // 64 bits, because the durations of all cells are added to the end and the sum may pass the
  // range of the 32-bit times.
  std::int64_t fensterStart = jetzt;
  std::int64_t fensterEnde = jetzt;
  const std::int32_t heute = common::WochentagHeute();
  const common::DatumZeit heuteZeit = common::JetztAmGeraet();
  const std::int32_t heuteDatum = DatumZahl(heuteZeit);

  // Skip marks of earlier manual starts end now.
  for (const std::int32_t id : EintragsIDs(Filter::bedingung("Farbe", Filter::Vergleich::Groesser, common::Wert{0}))) {
    common::cBlockZeiten e;
    e.LadenID(id);
    e.Farbe = 0;
    e.Speichern();
  }

  // The first cell decides for the whole line: C waits for the end of the clip, B for the end of
  // the block, N starts at once. C wins when both flags are set. The cell is copied, not
  // referenced.
  const PlanZustand::HilfslinienZelle erste = plan.Hilfslinie.front();
  const char modus = erste.StartClipende ? 'C' : erste.StartBlockende ? 'B' : 'N';

  bool alleNeu = false;
  for (const std::int32_t id : EintragsIDs(Filter::bedingung("Farbe", Filter::Vergleich::Kleiner, common::Wert{0}))) {
    common::cBlockZeiten e;
    e.LadenID(id);
    const bool wiederholt = e.Wiederholen == -1;
    // A start at once removes every earlier manual start. A waiting start removes only those with
    // exactly one of the two wait flags; the others stay in the plan but no longer repeat.
    if (modus == 'N' || e.StartClipende != e.StartBlockende) {
      EintragMitKopieLoeschen(id);
    } else {
      e.Wiederholen = 0;
      e.Speichern();
    }
    // Taken from the value read before Wiederholen was set to 0; it leads to the extra redraw at
    // the end.
    if (wiederholt) alleNeu = true;
  }

  std::string schalter;
  std::vector<std::string> posten;
  std::int32_t manuellID = 0;
  std::int32_t zeile = 0;
  for (std::size_t i = 0; i < plan.Hilfslinie.size(); ++i) {
    const PlanZustand::HilfslinienZelle& zelle = plan.Hilfslinie[i];
    Rufen(dienste.ManuellerStartSetzen, "ManuellerStartSetzen", zelle.ID, zelle.AudioGesetzt ? zelle.Audiokanal : 0,
          jetzt, heuteDatum);
    common::cBlockZeiten eintrag;
    eintrag.LadenID(zelle.ID);
    // Only the first cell keeps a plan entry. The entries of the further cells are deleted, since
    // their items are played from the first one's pseudo block.
    if (i > 0) {
      eintrag.LoeschenID(zelle.ID);
    } else {
      const int art = modus == 'N' ? 0 : modus == 'C' ? 1 : 2;
      const std::int64_t start = AktuelleGeraeteZeit(art, 1);
      eintrag.ID = zelle.ID;
      eintrag.BlockID = zelle.BlockID;
      eintrag.Tag = heute;
      eintrag.Zeit = static_cast<std::int32_t>(start);
      eintrag.ZeitText.clear();
      // The negative date marks the entry as a manual start: the skip marks below pass it over
      // (they need Farbe >= 0), and the next sending finds it by Farbe < 0.
      eintrag.Farbe = -heuteDatum;
      eintrag.Wiederholen = zelle.Wiederholen;
      eintrag.AudioGesetzt = zelle.AudioGesetzt;
      eintrag.Audiokanal = zelle.Audiokanal;
      eintrag.StartClipende = zelle.StartClipende;
      eintrag.StartBlockende = zelle.StartBlockende;
      eintrag.Speichern();
      manuellID = zelle.ID;
      Rufen(dienste.ManuellerStartSetzen, "ManuellerStartSetzen", zelle.ID, zelle.AudioGesetzt ? zelle.Audiokanal : 0,
            static_cast<std::int32_t>(start), heuteDatum);
      // The switches follow the mode letter in the order /R, /U. A repeating first cell on channel
      // 3 gives "/R/U3"; without a channel of its own it gives "/U0", and a device without the
      // audio option gets no /U.
      if (zelle.Wiederholen == -1) schalter += "/R";
      if (common::GeraetHatAudioOption())
        schalter += zelle.AudioGesetzt ? "/U" + std::to_string(zelle.Audiokanal) : std::string("/U0");
    }
    fensterEnde += zelle.Dauer;

    const std::vector<std::string> zeilen = BlockZeilenErstellen(zelle.BlockID, 0);
    posten.insert(posten.end(), zeilen.begin(), zeilen.end());
    common::cDatenBlock daten;
    daten.AlleLadenBlockID(zelle.BlockID);
    std::vector<std::pair<std::int32_t, std::pair<std::int32_t, std::int32_t>>> inhalt;
    for (const auto& d : daten.DatenBlockAlle) inhalt.push_back({d->Zeile, {d->DatenID, d->ZeitBlock}});
    // The script order follows Zeile, not the order of loading; rows with an equal Zeile keep
    // their loaded order.
    std::stable_sort(inhalt.begin(), inhalt.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [z, werte] : inhalt) {
      common::cDatenBlock neu;
      neu.Neu = true;
      // manuellID was set in the first pass, so the items of all cells share one block: entry 41
      // gives block -42. The + 1 keeps the number negative even for entry 0.
      neu.BlockID = -(manuellID + 1);
      neu.DatenID = werte.first;
      neu.ZeitBlock = werte.second;
      neu.Zeile = ++zeile;
      neu.BlockName = "SendenFunc1->Block(s) on helpline->BlockID:" + std::to_string(neu.BlockID) +
                      " ID:" + std::to_string(neu.DatenID);
      if (neu.DatenDesBlocksSpeichern() != 1) common::LogSchreiben("Insert failed: " + neu.BlockName);
    }
  }

  // A repeating clip-end start on channel 3 opens with "#INSTANT /C/R/U3"; the block lines follow,
  // and an empty line closes the command.
  std::string instant = "#INSTANT /" + std::string(1, modus) + schalter + "\r\n";
  for (const std::string& z : posten) instant += z + "\r\n";
  instant += "\r\n";
  PlaySCRAuftrag auftrag;
  auftrag.sBackup.clear();
  auftrag.bPlaySCRSend = true;
  auftrag.bSofort = true;
  auftrag.bHalt = false;
  auftrag.bNeuBerechnen = false;
  auftrag.bPlaySCRLad = true;
  auftrag.sInstant = instant;
  const bool gesendet = PlaySCRAlleErstellen(auftrag, -1);
  // A failure is only noted here. The steps below still run, and the result is returned at the
  // end.
  if (!gesendet) fehler = "Fehler beim Erstellen und Versenden der PlaySCr.dat";

  // Skip marks: the entries the manual start covers wait a week.
  std::int32_t tag = heute;
  // One pass per weekday the window touches, at most seven. From 2100000 with a duration of 100000
  // the end is 2200000: the first pass takes today from 2100000 on, the second takes the next day
  // from 0 up to 40000.
  for (int k = 0; k < 7; ++k) {
    const Filter f =
        Filter::bedingung("Farbe", Filter::Vergleich::GroesserGleich, common::Wert{0}) && Filter::gleich("Tag", tag) &&
        Filter::bedingung("Zeit", Filter::Vergleich::GroesserGleich,
                          common::Wert{static_cast<std::int32_t>(fensterStart)}) &&
        Filter::bedingung("Zeit", Filter::Vergleich::Kleiner,
                          common::Wert{static_cast<std::int32_t>(std::min<std::int64_t>(fensterEnde, INT32_MAX))});
    // Pass k works on the day k days from now, so k + 7 is the same weekday one week later.
    const std::int32_t marke = DatumZahl(heuteZeit + std::chrono::days{k + 7});
    for (const std::int32_t id : EintragsIDs(f)) {
      common::cBlockZeiten e;
      e.LadenID(id);
      // Entries that wait for the end of a clip or block are not skipped.
      if (e.StartClipende || e.StartBlockende) continue;
      e.Farbe = marke;
      e.Speichern();
    }
    Rufen(dienste.TagNeuZeichnen, "TagNeuZeichnen", tag);
    if (fensterEnde < kFramesProTag) break;
    fensterEnde -= kFramesProTag;
    fensterStart = 0;
    // Weekdays run from 1 to 7; after 7 comes 1.
    tag = tag % 7 + 1;
  }

  if (alleNeu) Rufen(dienste.TagNeuZeichnen, "TagNeuZeichnen", 0);
  Rufen(dienste.PlanUndStatusAktualisieren, "PlanUndStatusAktualisieren");
  common::GEraetNrIniWriteBool("Hilfslinie", "ManuellerBlockstart", true);
  // Emptied only now, because the loop over the cells holds references into this list.
  plan.Hilfslinie.clear();
  if (Pause()) {
    Pause()(std::chrono::milliseconds(2000));
  } else {
    std::this_thread::sleep_for(std::chrono::seconds(2));
  }
  return gesendet;
}

MausBewegung Panel123MouseMove(bool tasteGehalten) {
  MausBewegung m;
  const PlanZustand& plan = Plan();
  if (plan.MausRueckmeldungAus) return m;
  if (!tasteGehalten) {
    m.CursorZuruecksetzen = true;
    m.StatusLeeren = true;
  }
  // Depends on the pin alone, so the line is hidden even while a button is held.
  m.HilfslinieVerbergen = !plan.HilfslinieFest;
  return m;
}

}  // namespace kavro::exchange

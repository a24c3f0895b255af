/*
 * Builds the play-status rows in one pass over a running time in frames. PlaylistBauen hands its
 * input to a short-lived Bau: LaufendesItem sets the running time from the item now playing,
 * Listendurchlauf walks the device's list from there, and Abschliessen adds the closing marker and
 * the block's start and end. Item rows go through ZeileMitPruefung, whose false result stops the
 * walk. NaechsterBlockSuchen yields the block start at which the list is cut.
 */
#include "planner/weekplan/Playlist.h"

#include "common/Zeitfunktionen.h"

namespace kavro::planner::weekplan {

namespace {

constexpr std::int32_t kFps = 25;
constexpr std::int32_t kLetzterFrame = kTagesEnde - 1;
constexpr std::uint32_t kErstesLogo = 0xFD00;
constexpr std::uint32_t kLetztesLogo = 0xFD0F;

// Decodes one BCD byte: 0x59 gives 59, while 0x5A gives 50 and sets ungueltig. The flag is not
// cleared here, so one variable can collect the result of several bytes.
std::int32_t ZifferPaar(std::uint8_t wert, bool& ungueltig) {
  std::int32_t hoch = wert >> 4;
  std::int32_t tief = wert & 0x0F;
  if (hoch > 9) ungueltig = true, hoch = 0;
  if (tief > 9) ungueltig = true, tief = 0;
  return hoch * 10 + tief;
}

std::int32_t Zahl(const std::string& text) {
  if (!common::IstZahl(text)) return 0;
  try {
    return std::stoi(text);
  } catch (...) {
    return 0;
  }
}

class Bau {
public:
  explicit Bau(const PlaylistEingaben& e) : e_(e) {}

  PlaylistErgebnis Ergebnis() {
    if (!e_.status) return r_;
    const devicelink::RPlayStatus& s = *e_.status;
    // Stand-by fills the whole day with one marker row. With aufResetWarten the build goes on, and
    // Abschliessen sets Beginn and Ende again from the rows then present.
    if (StandByGemeldet(s)) {
      Anhaengen(kMarkeNaechsterBlock, kTagesEnde, 0, false, e_.standByName);
      r_.Zeilen.back().StandBy = true;
      r_.StandBy = true;
      r_.Beginn = 0;
      r_.Ende = kTagesEnde;
      r_.Dauer = kTagesEnde;
      if (!e_.aufResetWarten) return r_;
    }
    if (LaufendesItem(s) && e_.liste) Listendurchlauf(*e_.liste);
    Abschliessen();
    return r_;
  }

private:
  // The running item; false when the list ends with it.
  bool LaufendesItem(const devicelink::RPlayStatus& s) {
    const std::int32_t nr = s.DatenID;
    const PlaylistDatum d = Datum(nr);
    // The status gives only the elapsed time, so the start is counted back from the working time:
    // iZeit 90000 with 10 s elapsed gives 90000 - 250 = 89750.
    const std::int32_t beginn = e_.iZeit - LaufzeitSekunden(s) * kFps;
    std::int32_t dauer = 0;
    if (nr < kErsteQuellenNr) {
      dauer = d.Grafik ? BildFrames(nr) : d.Zeit;
      // A repeat count of 0 stands for a single pass; multiplying by it would wipe out the
      // duration.
      if (s.Wiederholung != 0) dauer *= s.Wiederholung;
    } else {
      dauer = s.Wiederholung < 2 ? -1 : BildFrames(nr) * s.Wiederholung;
    }
    lauf_ = beginn;
    // The next block's start is checked before the first item of the list.
    return ZeileMitPruefung(nr, dauer, d.Grafik, d.Name, false);
  }

  void Listendurchlauf(const std::vector<devicelink::IdxEintrag>& liste) {
    // The first entry decides for the whole list: if the low 16 bits of its Nr are 0, the item
    // words are read from Extra instead.
    const bool ersteListe = !liste.empty() && (liste.front().Nr & 0xFFFF) != 0;
    for (const devicelink::IdxEintrag& eintrag : liste) {
      const std::uint32_t wert = ersteListe ? eintrag.Nr : eintrag.Extra;
      // The word packs the item number into the low and the repeat count into the high 16 bits:
      // 0x00030005 is item 5 played three times.
      const auto nr = static_cast<std::int32_t>(wert & 0xFFFF);
      const auto wiederholung = static_cast<std::int32_t>(wert >> 16);
      if (nr == 0) return;
      // Needed although ZeileMitPruefung checks too: the running item and the logo rows are
      // appended without that check.
      if (NaechsterErreicht()) return;
      const PlaylistDatum d = Datum(nr);
      // Logo numbers lie below kErsteQuellenNr, so they must be caught before the duration is
      // chosen. Their rows take no time and leave the running time as it is.
      if (static_cast<std::uint32_t>(nr) >= kErstesLogo && static_cast<std::uint32_t>(nr) <= kLetztesLogo) {
        if (!ZeileMitPruefung(Zahl(d.BildNr), 0, d.Grafik, e_.logoVorsatz + d.Name, false)) return;
        continue;
      }
      std::int32_t dauer = 0;
      if (nr < kErsteQuellenNr) {
        dauer = d.Grafik ? BildFrames(nr) : d.Zeit;
        if (wiederholung != 0) dauer *= wiederholung;
      } else {
        dauer = wiederholung < 2 ? -1 : kFps * wiederholung;
      }
      if (!ZeileMitPruefung(nr, dauer, d.Grafik, d.Name)) return;
    }
  }

  // Appends a row at the running time; false when the list ends there (an
  // unknown duration, or the next block's start was reached).
  bool ZeileMitPruefung(std::int32_t nr, std::int32_t dauer, bool grafik, const std::string& name, bool pruefen = true) {
    Anhaengen(nr, dauer, lauf_, grafik, name);
    if (dauer < 0) {
      // An unknown duration leaves lauf_ and the total untouched. The row counts as running to the
      // day's end, unless it is the first one and Abschliessen shortens it.
      r_.Zeilen.back().AktivLaenge = kTagesEnde - lauf_;
      return false;
    }
    lauf_ += dauer;
    r_.Dauer += dauer;
    return !(pruefen && NaechsterErreicht());
  }

  // When the running time has reached the next block's start: the list ends
  // there unless that block waits for the running block's end (" /B").
  bool NaechsterErreicht() {
    const NaechsterBlock& n = e_.naechster;
    if (lauf_ < n.Beginn || r_.Zeilen.empty()) return false;
    // Two markers: one where the running clip ends, one at the block's planned start.
    if (n.NachClipende) {
      Anhaengen(kMarkeNaechsterBlock, 0, lauf_, false, n.Name);
      Anhaengen(kMarkeNaechsterBlock, 0, n.Beginn, false, n.Name);
      return true;
    }
    if (n.NachBlockende) return false;
    PlaylistZeile& letzte = r_.Zeilen.back();
    if (letzte.Dauer >= 0) {
      // The last row is cut at the block's start and the total shrinks by the same amount: a row
      // from 1000 with 500 frames and a block at 1200 keeps 200, and the total loses 300.
      const std::int32_t neu = std::max(0, n.Beginn - letzte.Zeit);
      r_.Dauer -= letzte.Dauer - neu;
      letzte.Dauer = neu;
      letzte.AktivLaenge = neu;
    }
    lauf_ = n.Beginn;
    Anhaengen(kMarkeNaechsterBlock, 0, n.Beginn, false, n.Name);
    return true;
  }

  void Abschliessen() {
    if (r_.Zeilen.empty()) return;
    const PlaylistZeile& erste = r_.Zeilen.front();
    r_.Beginn = erste.Zeit;
    const PlaylistZeile& letzte = r_.Zeilen.back();
    r_.Ende = letzte.Dauer < 0 ? kLetzterFrame : letzte.Zeit + letzte.Dauer;
    if (!letzte.IstMarke()) {
      const NaechsterBlock& n = e_.naechster;
      const std::int32_t ende = r_.Ende;
      // A next block starting just where the list ends (a clip ending on
      // the stroke of the next day's midnight start) is what follows then,
      // not the running block's repeat or the autostart.
      if (n.Beginn < ende || (n.Beginn == ende && n.ScriptNr != 0)) {
        // A plain start is marked at its own time; a block that waits is marked at the list's end,
        // and again at its planned start if that differs.
        const bool pur = !n.NachClipende && !n.NachBlockende;
        const std::int32_t bei = pur ? n.Beginn : ende;
        Anhaengen(kMarkeBlockende, 0, bei, false, n.Name);
        if (bei != n.Beginn) Anhaengen(kMarkeBlockende, 0, n.Beginn, false, n.Name);
      } else {
        Anhaengen(kMarkeBlockende, 0, ende, false, e_.laufendWiederholt ? e_.laufenderName : e_.autostartName);
      }
    }
    // Fetched anew because appending a marker may have moved the rows in memory. A head of unknown
    // length runs up to the next row: start 1000 and a marker at 5000 give 4000.
    PlaylistZeile& kopf = r_.Zeilen.front();
    if (kopf.Dauer < 0 && r_.Zeilen.size() > 1) kopf.AktivLaenge = r_.Zeilen[1].Zeit - kopf.Zeit;
  }

  void Anhaengen(std::int32_t nr, std::int32_t dauer, std::int32_t beginn, bool grafik, const std::string& name) {
    PlaylistZeile z;
    z.BildNr = nr;
    z.Name = name;
    z.Zeit = beginn;
    z.Dauer = dauer;
    z.AktivLaenge = dauer;
    z.Startzeit = common::FramesInZeit(beginn, kFps);
    z.Grafik = grafik;
    r_.Zeilen.push_back(std::move(z));
  }

  PlaylistDatum Datum(std::int32_t nr) const { return e_.datum ? e_.datum(nr) : PlaylistDatum{}; }
  std::int32_t BildFrames(std::int32_t nr) const { return e_.bildFrames ? e_.bildFrames(nr) : 0; }

  const PlaylistEingaben& e_;
  PlaylistErgebnis r_;
  std::int32_t lauf_ = 0;
};

}  // namespace

NaechsterBlock NaechsterBlockSuchen(const std::vector<common::RSendeListeAbJetzt>& liste, std::int32_t iZeit,
                                    const std::function<std::string(std::int32_t scriptNr)>& blockName,
                                    const common::RSendeListeAbJetzt* mitternacht) {
  NaechsterBlock n;
  const auto nehmen = [&](const common::RSendeListeAbJetzt& e, std::int32_t beginn) {
    n.Beginn = beginn;
    n.ScriptNr = e.ScriptNr;
    n.NachClipende = e.Startzeile.find(" /C") != std::string::npos;
    n.NachBlockende = e.Startzeile.find(" /B") != std::string::npos;
    if (blockName) n.Name = blockName(e.ScriptNr);
  };
  // The first match wins, so the list has to be in time order. A start at exactly iZeit counts as
  // past.
  for (const common::RSendeListeAbJetzt& e : liste) {
    if (e.Zeitmarke <= iZeit || e.ScriptNr == 0) continue;
    nehmen(e, e.Zeitmarke);
    return n;
  }
  // The day's end is the next day's midnight: a block starting then is named.
  if (mitternacht && mitternacht->Zeitmarke == 0 && mitternacht->ScriptNr != 0) nehmen(*mitternacht, kTagesEnde);
  return n;
}

std::int32_t LaufzeitSekunden(const devicelink::RPlayStatus& status, bool* ungueltig) {
  bool falsch = false;
  // The bytes 0x30, 0x02, 0x01 give 30 + 120 + 3600 = 3750.
  const std::int32_t s = ZifferPaar(status.Laufzeit[0], falsch) + 60 * ZifferPaar(status.Laufzeit[1], falsch) +
                         3600 * ZifferPaar(status.Laufzeit[2], falsch);
  if (ungueltig) *ungueltig = falsch;
  return s;
}

PlaylistErgebnis PlaylistBauen(const PlaylistEingaben& e) { return Bau(e).Ergebnis(); }

}  // namespace kavro::planner::weekplan

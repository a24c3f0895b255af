/*
 * Answers questions about an item from the device session, the plan state in memory and the stored
 * block records. Questions to the device go through the current session; a play queue or status
 * that cannot be read ends in a plain answer, not in an exception or error code.
 * DateiAufGeraetPruefen builds on DatenImAbspielregister, and that shares the queue and status
 * helpers with AktuelleGeraeteZeit. The latter also changes state: it notes the running script in
 * the plan.
 */
#include "exchange/GeraeteAbfragen.h"

#include <cstdio>
#include <exception>
#include <vector>

#include "common/GeraeteChecks.h"
#include "common/GeraeteSpeicherSuche.h"
#include "common/Log.h"
#include "common/Records.h"
#include "common/Zeitfunktionen.h"
#include "common/cBlock.h"
#include "common/cDaten.h"
#include "common/texts/FehlerCodes.h"
#include "common/texts/Sprache.h"
#include "common/texts/Variablen.h"
#include "devicelink/DeviceCommands.h"
#include "devicelink/PlayStatus.h"
#include "exchange/GeraetespeicherHolen.h"
#include "exchange/PlanZustand.h"
#include "exchange/SitzungsZugang.h"

namespace kavro::exchange {

namespace {

// Logo files count from 1, so the first logo number belongs to "01.ELG".
constexpr std::int32_t kErsteLogoDatei = common::ErsteLogoNr + 1;
constexpr int kStandardbildGrund = 970;
constexpr int kAbspielregisterGrund = 971;

SitzungsZugang* VerbundeneSitzung() {
  SitzungsZugang* s = Sitzung();
  return s && s->SM_Connected() ? s : nullptr;
}

// The play queue of the device: the index list of type ControlerArt + 128.
bool AbspielregisterHolen(SitzungsZugang& sitzung, std::vector<devicelink::IdxEintrag>& eintraege) {
  devicelink::TCoderLink* link = sitzung.Verbindung();
  if (!link) return false;
  // ControlerArt 12 asks for list type 140.
  const auto typ = static_cast<std::uint8_t>(common::Zustand().oKavro.ControlerArt + 128);
  try {
    return devicelink::GetIdxFast(*link, eintraege, typ, 0) >= 0;
  } catch (const std::exception& e) {
    common::LogSchreiben(std::string("Play queue could not be read: ") + e.what());
    return false;
  }
}

std::optional<devicelink::RPlayStatus> Abspielstatus(SitzungsZugang& sitzung, int player) {
  std::vector<std::uint8_t> antwort;
  if (!sitzung.SM_Status(antwort)) return std::nullopt;
  return devicelink::readPlayStatus(antwort, player);
}

// The fields are BCD numbers in the order seconds, minutes, hours: 30, 2 and 1 give 30 + 120 +
// 3600 = 3750.
std::int64_t LaufzeitSekunden(const devicelink::RPlayStatus& s) {
  return common::BCDInInt(s.Laufzeit[0]) + 60LL * common::BCDInInt(s.Laufzeit[1]) +
         3600LL * common::BCDInInt(s.Laufzeit[2]);
}

}  // namespace

// Logos are settled by file name alone. For other items the two refusals come first, so the device
// memory is fetched only for an item that passes both. An empty reason with the answer false means
// that the item was not found or could not be looked up.
bool DateiAufGeraetPruefen(std::int32_t nummer, std::string& grund, devicelink::LinkView* anzeige) {
  grund.clear();
  if (nummer >= kErsteLogoDatei) {
    SitzungsZugang* sitzung = Sitzung();
    if (!sitzung) return false;
    char name[16];
    std::snprintf(name, sizeof name, "%.2d.ELG", static_cast<int>(nummer - common::ErsteLogoNr));
    // The directory is requested before the name is looked up in it.
    sitzung->SM_GetFileList(255, anzeige);
    return sitzung->SM_FileExists(name, anzeige);
  }
  if (common::IstStandardbild(nummer)) {
    grund = texts::GetTextSprache(kStandardbildGrund);
    return false;
  }
  if (DatenImAbspielregister(nummer)) {
    grund = texts::GetTextSprache(kAbspielregisterGrund);
    return false;
  }
  GeraetespeicherHolen(anzeige);
  return common::BildNrImGeraetespeicher(nummer);
}

bool DatenImAbspielregister(std::int32_t nummer) {
  SitzungsZugang* sitzung = VerbundeneSitzung();
  if (!sitzung) return false;
  bool wiederholt = Plan().LaufenderBlockWiederholt();
  // The device is asked for its status only if the plan does not already report a repeating block;
  // a failed status counts as not repeating.
  if (!wiederholt) {
    const auto status = Abspielstatus(*sitzung, 1);
    wiederholt = status && status->ScriptID == 0;
  }
  std::vector<devicelink::IdxEintrag> eintraege;
  if (!AbspielregisterHolen(*sitzung, eintraege)) return false;
  // Only the low 16 bits are compared: an entry with Nr 0x00030102 matches item 258, whatever its
  // high word holds.
  const auto gesucht = static_cast<std::uint32_t>(nummer) & 0xFFFF;
  for (const devicelink::IdxEintrag& e : eintraege) {
    if ((e.Nr & 0xFFFF) == gesucht) return true;
    if (wiederholt && (e.Extra & 0xFFFF) == gesucht) return true;
  }
  return false;
}

// The end of the running item is the clock minus the frames played plus the item's length: at
// 90000, with 10 s of a video of 1000 frames played, 90000 - 250 + 1000 = 90750. Without a
// session, without a status or with another art, the plain clock is returned.
std::int64_t AktuelleGeraeteZeit(int art, int player) {
  const common::KavroZustand& z = common::Zustand();
  SitzungsZugang* sitzung = VerbundeneSitzung();
  if (!sitzung && !z.oKavro.Offline) return 0;
  std::int64_t zeit = common::GeraeteZeitInFrames();
  if (art == 0 || !sitzung || (art != 1 && art != 2)) return zeit;

  const auto status = Abspielstatus(*sitzung, player);
  if (!status) return zeit;
  Plan().LaufenderBlock.ScriptNr = status->ScriptID;
  const std::int32_t datenID = status->DatenID;
  common::cDaten daten;
  const bool grafik = datenID != 0 && daten.LadenDatenID(datenID) && daten.Grafik;
  std::int64_t gespielt = 0;
  if (datenID != 0 && status->Status != 4)
    gespielt = LaufzeitSekunden(*status) * (grafik ? common::FramesAusBildNR(datenID) : 25);
  // A graphic lasts its frame count times the repetitions in the status; the cast makes the
  // product 64 bits wide.
  const std::int64_t laenge = grafik ? static_cast<std::int64_t>(status->Wiederholung) * common::FramesAusBildNR(datenID)
                                     : common::BildNrFrames(datenID);
  zeit = zeit - gespielt + laenge;

  if (art == 2) {
    std::vector<devicelink::IdxEintrag> eintraege;
    if (AbspielregisterHolen(*sitzung, eintraege)) {
      for (const devicelink::IdxEintrag& e : eintraege) {
        const auto nr = static_cast<std::int32_t>(e.Nr & 0xFFFF);
        // The high word of Nr is the number of repetitions: 0x00030102 adds three times the length
        // of item 258. Entries with item number 0 add nothing.
        if (nr != 0) zeit += static_cast<std::int64_t>(e.Nr >> 16) * common::BildNrFrames(nr);
      }
    }
  }
  return zeit;
}

// Goes from each record that uses the item to its block and stops at the first block in use. A
// record whose block cannot be loaded is skipped.
bool DatenImPlan(std::int32_t nummer) {
  common::cDatenBlock zeilen;
  zeilen.SetFilter(common::Filter::gleich("DatenID", nummer));
  zeilen.AlleLaden();
  for (const auto& zeile : zeilen.DatenBlockAlle) {
    common::cBlock block;
    if (!block.LadenBlockID(zeile->BlockID)) continue;
    // An autostart block is known by its name, the autostart text plus "_" and the player number,
    // and counts even without plan entries.
    for (std::int32_t p : Plan().PlayerNummern)
      if (block.Name == texts::PVariablen.Autostart + "_" + std::to_string(p)) return true;
    common::cBlockZeiten zeiten;
    zeiten.SetFilter(common::Filter::gleich("BlockID", block.BlockID));
    if (zeiten.Anzahl() > 0) return true;
  }
  return false;
}

void FehlerText(int code, std::string& text) { text = texts::GetError(code); }

}  // namespace kavro::exchange

#include "exchange/DateiSendenPruefungen.h"

#include "common/DateiFunktionen.h"
#include "common/GeraeteChecks.h"
#include "common/GeraeteSpeicherSuche.h"
#include "common/Records.h"
#include "common/Zeitfunktionen.h"
#include "common/cDaten.h"
#include "devicelink/CoderLink.h"
#include "devicelink/DeviceCommands.h"
#include "devicelink/LinkCodes.h"
#include "exchange/DateiSendenLauf.h"
#include "exchange/DateiSendenUebergabe.h"
#include "exchange/Verbinden.h"
#include "exchange/smTrans.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace kavro::exchange {

using E = TDateiUebertragenError;

std::int32_t ErsatzSubNr(std::int32_t alteSubNr) {
  const std::int32_t neu = alteSubNr + 1;
  return neu >= 1 && neu <= 15 ? neu : 1;
}

bool GeraetVoll(std::int64_t platzbedarfMiB, std::uint64_t dateiBytes, std::int64_t freiMiB) {
  return platzbedarfMiB + static_cast<std::int64_t>(dateiBytes / 1048576) - freiMiB >= 0;
}

bool ArchivVoll(std::uint64_t freiBytes, std::uint64_t dateiBytes) {
  return static_cast<std::int64_t>(freiBytes) - static_cast<std::int64_t>(dateiBytes) < 0;
}

namespace {

bool Verbindungsfehler(std::uint8_t code) {
  return code == devicelink::LinkCodes::TimeOut || code == devicelink::LinkCodes::Reported || code == devicelink::LinkCodes::NoSocket;
}

// The device's free MiB and the link's result code of that query.
std::int64_t FreierGeraetePlatz(std::uint8_t& code) {
  devicelink::TCoderLink* link = SM().Verbindung();
  if (!link || !SM().SM_Connected()) {
    code = devicelink::LinkCodes::TimeOut;
    return 0;
  }
  const std::int64_t frei = devicelink::GetSpace(*link);
  code = link->target();
  return frei;
}

// Step 4: the file against the device's disk; a query that went unanswered
// reconnects once.
bool GeraeteplatzPruefen(SendeLauf& lauf) {
  DateiSendenDaten& d = lauf.d;
  d.iGroesse = static_cast<std::int64_t>(common::GEtFileSizeex(d.strDatei));
  std::uint8_t code = 0;
  std::int64_t frei = FreierGeraetePlatz(code);
  if (code == devicelink::LinkCodes::TimeOut || code == devicelink::LinkCodes::Reported) {
    TrennenPublic(&lauf.anzeige);
    lauf.warten(std::chrono::milliseconds(2000));
    lauf.anzeige.setMessage(SendeText(1511));
    VerbindenPublic(false, false, &lauf.anzeige);
    frei = FreierGeraetePlatz(code);
  }
  if (Verbindungsfehler(code)) {
    d.ErrorCode = E::KeineVerbindung;
    d.sError = SendeText(903) + " " + lauf.anzeige.message();
    lauf.fehlerLoggen(SendeText(903));
    return false;
  }
  if (GeraetVoll(common::PlatzbedarfBerechnen({}), static_cast<std::uint64_t>(d.iGroesse), frei)) {
    lauf.fehler(E::KeinPlatz, SendeText(1084));
    lauf.fehlerLoggen(d.sError);
    return false;
  }
  return true;
}

// Step 7: the archive's disk takes the file.
bool ArchivplatzPruefen(SendeLauf& lauf) {
  DateiSendenDaten& d = lauf.d;
  const std::string& archiv = common::Zustand().pfad.Duplikat;
  std::error_code ec;
  if (archiv.empty() || !fs::is_directory(archiv, ec)) return true;
  std::uint64_t frei = 0;
  bool bekannt = false;
  if (lauf.umgebung.freierPlatz) {
    bekannt = lauf.umgebung.freierPlatz(archiv, frei);
  } else {
    std::uint64_t gesamt = 0;
    bekannt = common::FreierPlatz(archiv, gesamt, frei);
  }
  if (!bekannt) return true;
  // Offline the size was not read yet; a replacement reads it again.
  if (d.bErsetzen || d.iGroesse == 0) d.iGroesse = static_cast<std::int64_t>(common::GEtFileSizeex(d.strDatei));
  if (ArchivVoll(frei, static_cast<std::uint64_t>(d.iGroesse))) {
    lauf.fehler(E::KeinPlatz, SendeText(2408));
    lauf.fehlerLoggen(d.sError);
    return false;
  }
  return true;
}

}  // namespace

bool SendenPruefen(SendeLauf& lauf) {
  DateiSendenDaten& d = lauf.d;
  const common::KavroGeraet& k = common::Zustand().oKavro;
  SendeStatus& s = DateiSendenStatus();

  // 1. The file.
  lauf.anzeige.setMessage("");
  d.sError.clear();
  s.SendeFortschritt = 20;
  s.GeraetSendetGerade = false;
  d.ErrorCode = E::Anfang;
  d.bAbgebrochen = false;
  lauf.rateCode = 25;
  lauf.fps = 25.0;
  std::error_code ec;
  if (d.strDatei.empty() || !fs::is_regular_file(d.strDatei, ec)) {
    lauf.fehler(E::QuelleFehlt, SendeText(1402));
    lauf.fehlerLoggen(d.sError);
    return false;
  }
  lauf.quelle = d.strDatei;
  lauf.geraetOnline = !k.Offline;
  lauf.immerNeu = d.iNummer == -1;
  lauf.archivModus = k.RedundanzVerbindung;

  // 2. The item to replace.
  if (d.bErsetzen) {
    common::cDaten alt;
    d.bErsetzen = alt.LadenDatenID(d.iNummer);
    d.bVideo = d.bErsetzen && alt.Video;
  }

  // 3. What needs the device.
  if (lauf.geraetOnline) {
    if (!d.bErsetzen && common::ClipGrenzeErreicht(0)) {
      lauf.fehler(E::ClipGrenze, SendeText(1439));
      lauf.fehlerLoggen(d.sError);
      return false;
    }
    if (!SM().SM_Connected() && !k.RedundanzVerbindung) {
      lauf.fehler(E::KeineVerbindung, SendeText(953));
      lauf.fehlerLoggen(d.sError);
      return false;
    }
    lauf.uebergabe = !k.RedundanzVerbindung && !d.bArchivDatei && UebergabeNutzen(k.DevCode, common::Zustand().pfad.App);
  }

  // 4. The device's disk. A reconcile's archive copy works on the device
  // through its archive, as the archive mode does: the copy is already in the
  // device's form, so the PC's estimate with its reserve would refuse copies
  // that fit; the device refuses what it cannot hold.
  if (lauf.geraetOnline && !k.RedundanzVerbindung && !d.bArchivDatei && SM().SM_Connected() &&
      !GeraeteplatzPruefen(lauf)) {
    return false;
  }

  // 5. The sub number. A number the device memory already holds gets a new
  // version even when the caller did not ask for a replacement (a file sent
  // under a given number): the reconciliation tells versions apart by it.
  if (!k.RedundanzVerbindung && !d.bArchivDatei) {
    const bool belegt = d.iNummer > 0 && common::BildNrImGeraetespeicher(d.iNummer);
    d.iSubNr = d.bErsetzen || belegt ? ErsatzSubNr(common::DatenAusBildNr(d.iNummer).SubNr) : 1;
  }
  s.SendeFortschritt = 40;

  // 6. In archive mode, and for an archive copy, the number asked for is the target.
  if (lauf.archivModus || d.bArchivDatei) {
    lauf.ziel = d.iNummer;
    return true;
  }

  // 7. The archive's disk.
  if (!ArchivplatzPruefen(lauf)) return false;

  // 8. The target number. A new item without a number takes the next free
  // clip number; a replacement may go under a temporary one.
  if (!d.bErsetzen && (d.iNummer == 0 || d.iNummer == -1)) {
    const std::optional<std::int32_t> frei = common::FreieClipNrSuchen();
    if (!frei) {
      lauf.fehler(E::ClipGrenze, SendeText(1439));
      return false;
    }
    d.iNummer = *frei;
  }
  return ErsatzNummerWaehlen(lauf);
}

}  // namespace kavro::exchange

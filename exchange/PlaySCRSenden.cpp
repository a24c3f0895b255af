// Sending and loading play scripts, and the device clock with the removal of
// pending instant commands.
#include <chrono>
#include <optional>
#include <system_error>

#include "common/GeraeteZeitText.h"
#include "common/Log.h"
#include "common/Records.h"
#include "common/Zeitfunktionen.h"
#include "common/texts/Sprache.h"
#include "devicelink/CoderLink.h"
#include "devicelink/DeviceCommands.h"
#include "exchange/PlanZustand.h"
#include "exchange/PlaySCR.h"
#include "exchange/PlaySCRDatei.h"
#include "exchange/SitzungsZugang.h"
#include "exchange/Uhr.h"
#include "exchange/Verbinden.h"

namespace kavro::exchange {

namespace {

namespace fs = std::filesystem;
using common::Zustand;

// Null covers both no session and a session that is not connected, so callers need a single test.
SitzungsZugang* Verbunden() {
  SitzungsZugang* s = Sitzung();
  return s && s->SM_Connected() ? s : nullptr;
}

// Looks the session up afresh on each call, which lets SendPlaySCR use it again after a reconnect.
// ReloadPlayer gets the 1-based number: index 0 is player 1.
bool Laden(std::int32_t player) {
  SitzungsZugang* s = Verbunden();
  devicelink::TCoderLink* link = s ? s->Verbindung() : nullptr;
  return link && devicelink::ReloadPlayer(*link, player + 1);
}

// A failed copy is only logged; neither the send nor the result of SendPlaySCR depends on it.
void Kopieren(const fs::path& quelle, const fs::path& ordner) {
  std::error_code fehler;
  fs::copy_file(quelle, ordner / quelle.filename(), fs::copy_options::overwrite_existing, fehler);
  if (fehler)
    common::LogSchreiben("Copy of " + quelle.filename().string() + " to " + ordner.string() +
                         " failed: " + fehler.message());
}

}  // namespace

// Runs in the order backup, send, load, archive copy. sPlaySCR is the suffix alone, so "_2" stands
// for PlaySCR_2.dat, which must already be written. With bPlaySCRSend false, only the backup is
// made and the result is true.
bool SendPlaySCR(std::int32_t iPlayer, const std::string& sPlaySCR, const std::string& sBackup, bool bPlaySCRSend,
                 bool bPlaySCRLad, devicelink::LinkView* oGauge) {
  const common::KavroZustand& z = Zustand();
  const fs::path lokal = fs::path(z.pfad.Data_User) / ("PlaySCR" + sPlaySCR + ".dat");
  if (!sBackup.empty()) Kopieren(lokal, sBackup);
  if (!bPlaySCRSend) return true;

  bool ergebnis = true;
  if (SitzungsZugang* s = Verbunden()) {
    if (!s->SM_SendFile(lokal, "@PlaySCR" + sPlaySCR + ".dat", oGauge, true)) {
      // Not sent: the device would load its old script.
      common::LogSchreiben("PlaySCR" + sPlaySCR + ".dat could not be sent");
      return false;
    }
    if (bPlaySCRLad) {
      ergebnis = Laden(iPlayer);
      if (!ergebnis) {
        // A failed load gets one more try over a new connection. The script itself is not sent
        // again, and the second Laden runs only if the connection came up.
        TrennenPublic();
        const std::string text = texts::GetTextSprache(1564) + std::to_string(iPlayer) + texts::GetTextSprache(1674);
        if (oGauge) oGauge->setMessage(text);
        common::LogSchreiben(text);
        ergebnis = VerbindenPublic(false, false) && Laden(iPlayer);
      }
    }
  } else if (!z.oKavro.Offline) {
    // Offline mode skips this branch and goes on to the archive copy with a true result, though
    // nothing was sent.
    common::LogSchreiben("PlaySCR" + sPlaySCR + ".dat not sent: no connection to the device");
    return false;
  }

  // The archive keeps the scripts of its own device: not those a batch or
  // slave run makes for another device, nor any while the archive is only read.
  if (!z.pfad.Duplikat.empty() && !z.oKavro.RedundanzVerbindung && !z.oKavro.ArchivGesperrt &&
      !z.pfad.Duplikat_Data.empty()) {
    std::error_code fehler;
    // Also reached after a failed load, because the script did get to the device. A missing
    // archive folder is not created, the copy is just left out.
    if (fs::is_directory(z.pfad.Duplikat_Data, fehler)) Kopieren(lokal, z.pfad.Duplikat_Data);
  }
  return ergebnis;
}

// The clock is set first, then each player's script is stripped, sent and reloaded, and the clock
// is read back last. A failed step is logged and the run continues; without a connection at the
// start nothing happens at all.
void PlaySCRInstant(bool bZeitHolen, std::int32_t iZeitVariable) {
  SitzungsZugang* s = Verbunden();
  if (!s || !s->Verbindung()) return;
  const common::DatumZeit gesetzt = common::PcZeitJetzt() + std::chrono::seconds{iZeitVariable};
  {
    // Splitting at midnight after the offset was added carries it into the date: 31 December
    // 23:59:50 plus 20 seconds becomes 1 January 00:00:10 of the next year.
    const auto tag = std::chrono::floor<std::chrono::days>(gesetzt);
    const std::chrono::year_month_day d{tag};
    const std::chrono::hh_mm_ss<std::chrono::seconds> u{gesetzt - tag};
    devicelink::DeviceDateTime t;
    t.year = static_cast<int>(d.year());
    t.month = static_cast<int>(static_cast<unsigned>(d.month()));
    t.day = static_cast<int>(static_cast<unsigned>(d.day()));
    t.hour = static_cast<int>(u.hours().count());
    t.minute = static_cast<int>(u.minutes().count());
    t.second = static_cast<int>(u.seconds().count());
    if (!devicelink::SetDateTime(*s->Verbindung(), t)) common::LogSchreiben("The device clock could not be set");
  }

  const PlanZustand& plan = Plan();
  for (const std::int32_t nr : plan.PlayerNummern) {
    // PlayerNummern holds 1-based numbers while the helpers take an index: number 2 gives index 1
    // and suffix "_2".
    const std::string suffix = PlaySCRSuffix(nr - 1);
    const fs::path lokal = PlaySCRDatei(nr - 1);
    std::error_code fehler;
    fs::create_directories(lokal.parent_path(), fehler);
    // A local script takes precedence; the device's loaded one is fetched only when there is none.
    if (!fs::exists(lokal, fehler)) {
      bool da = false;
      if (!s->SM_ReceiveFile("@PlaySCR" + suffix + ".act", lokal, da) || !da)
        common::LogSchreiben("@PlaySCR" + suffix + ".act could not be fetched");
    }
    if (auto inhalt = SkriptLesen(lokal)) {
      std::vector<std::string> zeilen = SkriptZeilen(inhalt.value());
      // A script without instant lines is neither rewritten nor sent. The send also waits for a
      // successful save, as otherwise the file would still hold the instant lines.
      if (InstantBloeckeEntfernen(zeilen)) {
        if (auto ok = SkriptSchreiben(lokal, zeilen); !ok) {
          common::LogSchreiben("PlaySCR" + suffix + ".dat could not be saved: " + ok.error().text);
        } else if (!s->SM_SendFile(lokal, "@PlaySCR" + suffix + ".dat", nullptr, true)) {
          common::LogSchreiben("PlaySCR" + suffix + ".dat could not be sent");
        }
      }
    }
    // Stands outside the checks above, so a player reloads even when its script was unchanged or
    // could not be read.
    if (!Laden(nr - 1)) common::LogSchreiben("Player " + std::to_string(nr) + " could not load its play script");
  }

  if (bZeitHolen) {
    // Zeroed before the read, so it stays 0 even if the read fails.
    Plan().GeraeteZeitVersatz = 0;
    std::string text;
    const bool gelesen = s->Verbindung() && devicelink::GetDateTime(*s->Verbindung(), text);
    const auto zeit = gelesen ? common::GeraeteZeitLesen(text) : std::nullopt;
    // GeraeteZeit changes only when an answer came and could be parsed; otherwise the time that
    // was set and the raw answer are logged side by side.
    if (zeit) {
      Zustand().GeraeteZeit = *zeit;
    } else {
      common::LogSchreiben("Error while setting time - time of PC: " +
                           common::FormatDateTime("dd.mm.yyyy hh:nn:ss", gesetzt) + " time fo device: " + text);
    }
  } else {
    Zustand().oKavro.ErstverbindungHergestellt = false;
  }
}

}  // namespace kavro::exchange

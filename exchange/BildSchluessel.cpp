/*
 * Maps a picture field's place in the user interface to its device-list key, reads what was typed
 * there and stores the result. The two target functions choose picture kind and device,
 * BildSchluessel builds the key name, and the text functions turn typed input into values.
 * GeraetWertSchreiben writes one integer to a device's section, while the transfer window's two
 * savers also update the session's copy.
 */
#include "exchange/BildSchluessel.h"

#include <algorithm>
#include <charconv>

#include "common/Geraeteliste.h"
#include "common/Log.h"
#include "common/Records.h"
#include "common/Zeitfunktionen.h"
#include "platform/IniFile.h"

namespace kavro::exchange {

namespace {

// The whole text must be one number that fits 32 bits: "-5" gives -5, while "", "12 ", "+3" and a
// number too large give none.
std::optional<std::int32_t> ganzeZahl(std::string_view text) {
  std::int32_t wert = 0;
  const char* ende = text.data() + text.size();
  const auto [p, fehler] = std::from_chars(text.data(), ende, wert);
  if (fehler != std::errc{} || p != ende || text.empty()) return std::nullopt;
  return wert;
}

}  // namespace

BildZiel StandzeitZiel(BildHerkunft h) {
  switch (h) {
    case BildHerkunft::TransferGrafiken:
    case BildHerkunft::TransferPanel: return {false, true};
    case BildHerkunft::TransferKanalbild:
    case BildHerkunft::TransferGrid: return {true, true};
    case BildHerkunft::EinstellungenGrafik:
    case BildHerkunft::EinstellungenKanalbild: break;
  }
  // Any field outside the transfer window: the dialog's device, channel picture.
  return {true, false};
}

BildZiel RahmenZiel(BildHerkunft h) {
  switch (h) {
    case BildHerkunft::TransferGrafiken: return {false, true};
    case BildHerkunft::TransferKanalbild: return {true, true};
    case BildHerkunft::EinstellungenGrafik: return {false, false};
    case BildHerkunft::EinstellungenKanalbild:
    case BildHerkunft::TransferPanel:
    case BildHerkunft::TransferGrid: break;
  }
  // The places that break out of the switch end here, with the channel-picture key of the dialog's
  // device.
  return {true, false};
}

std::string BildSchluessel(bool kanalbild, std::string_view was, std::int32_t playerNr) {
  std::string s = kanalbild ? "KanalBild" : "Grafik";
  s += was;
  if (playerNr > 0) s += common::PlayerSuffix(playerNr);
  return s;
}

std::optional<Standzeit> StandzeitNormalisieren(std::string_view text) {
  std::string t(text);
  // Blanks and underscores count as zeros, so "00:00:1_:__" is read as "00:00:10:00".
  std::replace(t.begin(), t.end(), ' ', '0');
  std::replace(t.begin(), t.end(), '_', '0');
  const auto frames = common::ZeitInFrames(t);
  if (!frames) return std::nullopt;
  Standzeit s;
  s.Frames = frames.value();
  // Neither picture number nor step: the count stays as typed.
  common::FramesRunden(0, s.Frames, 0);
  s.Text = common::FramesInZeit(s.Frames, 25);
  return s;
}

// Text that is not wholly a number gives 30, but a typed 0 or negative number is passed on as it
// is.
std::int32_t RahmenBreiteAusText(std::string_view text) { return ganzeZahl(text).value_or(30); }

std::int32_t BitrateAusText(std::string_view text) { return ganzeZahl(text).value_or(0); }

bool GeraetWertSchreiben(std::int32_t sektion, const std::string& schluessel, std::int32_t wert) {
  common::KavroZustand& z = common::Zustand();
  if (!z.iniKavroDeck) {
    common::LogSchreiben("GeraetWertSchreiben: no device list for " + schluessel);
    return false;
  }
  const auto ok = z.iniKavroDeck->writeInteger("Geraet" + std::to_string(sektion), schluessel, wert);
  if (!ok) {
    common::LogSchreiben("GeraetWertSchreiben " + schluessel + ": " + ok.error().text);
    return false;
  }
  return true;
}

// The session takes the new time even when the write fails; GeraetWertSchreiben has logged the
// failure by then.
void TransferStandzeitSpeichern(std::int32_t frames, bool kanalbild) {
  common::KavroZustand& z = common::Zustand();
  (void)GeraetWertSchreiben(z.oKavro.oGeraet.Sektion, BildSchluessel(kanalbild, "Standzeit", 0), frames);
  (kanalbild ? z.oKavro.KanalBildStandzeit : z.oKavro.GrafikStandzeit) = frames;
}

void TransferThumbnailSpeichern(bool ein) {
  common::KavroZustand& z = common::Zustand();
  // The session's switch is set first, so it holds even when no device list is loaded.
  z.oKavro.ThumbnailSpeichern = ein;
  if (!z.iniKavroDeck) return;
  const auto ok =
      z.iniKavroDeck->writeBool("Geraet" + std::to_string(z.oKavro.oGeraet.Sektion), "ThumbnailSpeichern", ein);
  if (!ok) common::LogSchreiben("ThumbnailSpeichern: " + ok.error().text);
}

}  // namespace kavro::exchange

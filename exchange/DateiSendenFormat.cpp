/*
 * Turns what is known about an item into its format word, rate code, file number and display
 * duration. The rule functions at the top work only from their arguments, while the step functions
 * at the end fill those from the run and the global state and write the answers back.
 * FormatFestlegen has to come before DateiNrFestlegen, which builds the file number from the
 * format stored in the send data. ArchivModusFestlegen instead derives the same run fields from a
 * format already set.
 */
#include "exchange/DateiSendenFormat.h"

#include "common/AudioKopf.h"
#include "common/GeraeteChecks.h"
#include "common/Inhaltsformate.h"
#include "common/Inhaltsnummer.h"
#include "common/KonverterAbfrage.h"
#include "common/Log.h"
#include "common/Zeitfunktionen.h"
#include "exchange/DateiSendenLauf.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace kavro::exchange {

using common::TPlayerTyp;

namespace {

// The formate index is the index into kSpalten, so both tables must keep the same column order.
struct CheckZeile {
  std::array<std::string_view, 2> woerter;  // an empty second word is no condition
  std::array<std::int32_t, 4> formate;      // per column, see the header
};

constexpr std::array<CheckZeile, 4> kCheckTabelle{{
    {{"mpeg2", ""}, {1024, 1536, 1280, 1280}},
    {{"h.264", "mp2"}, {1792, 2304, 2048, 3840}},
    {{"h.264", "ac3"}, {2560, 3072, 2816, 4096}},
    {{"h.265", ""}, {7680, 7680, 7680, 7680}},
}};

struct CheckSpalte {
  std::string_view a, b;
};
// The blanks around sd and hd demand whole words. The x1080 column must stay after the plain hd
// one: text with h.264, mp2, " hd " and x1080 first gets 2048, then 3840.
constexpr std::array<CheckSpalte, 4> kSpalten{{{" sd ", "16:9"}, {" sd ", "4:3"}, {" hd ", ""}, {" hd ", "x1080"}}};

bool Enthaelt(std::string_view text, std::string_view wort) {
  return wort.empty() || text.find(wort) != std::string_view::npos;
}

std::string Klein(std::string_view text) {
  std::string s(text);
  // Taking unsigned char keeps bytes above 127 from reaching tolower as negative values, which is
  // undefined.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

FormatAntwort Verweigert(std::string text) {
  FormatAntwort a;
  a.code = TDateiUebertragenError::Fehler;
  a.fehler = std::move(text);
  return a;
}

}  // namespace

std::int32_t FormatAusCheckText(std::string_view checkText) {
  const std::string text = Klein(checkText);
  for (const CheckZeile& zeile : kCheckTabelle) {
    if (!Enthaelt(text, zeile.woerter[0]) || !Enthaelt(text, zeile.woerter[1])) continue;
    std::int32_t format = 0;
    for (std::size_t s = 0; s < kSpalten.size(); ++s)
      if (Enthaelt(text, kSpalten[s].a) && Enthaelt(text, kSpalten[s].b)) format = zeile.formate[s];
    // A matching row ends the search even when no column fits, so the result is then 0.
    return format;
  }
  return 0;
}

// Looks at the codec alone: h.264 with neither mp2 nor ac3 has format 0 and is still converted.
bool CheckTextVerlangtKonvertierung(std::string_view checkText) {
  const std::string text = Klein(checkText);
  return Enthaelt(text, "h.264") || Enthaelt(text, "h.265");
}

// The order of the tests matters: PMT refuses pictures and audio before their own branches could
// accept them, and the check text is fetched only once nothing else has decided.
FormatAntwort FormatBestimmen(const FormatFrage& frage) {
  FormatAntwort a;
  if (frage.playerTyp == TPlayerTyp::P_PMT) {
    // A PMT player takes its own streams only, always through KavroMux.
    if (frage.bGrafik || frage.istAudio) return Verweigert("Falscher Dateityp für Playertyp PMT");
    a.format = FormatPMT;
    a.konvertieren = true;
    return a;
  }
  if (frage.bGrafik) {
    a.format = frage.grafikFormat;
    a.rateAuflassen = true;
    a.konvertiert = frage.playerTyp != TPlayerTyp::P_MPEG2;
    return a;
  }
  if (frage.ersetztStandardbild) return Verweigert(SendeText(162));
  if (frage.istAudio) {
    if (!frage.audioOption) return Verweigert(SendeText(2562));
    a.format = common::FormatAudioMp2;
    a.audio = true;
    a.konvertieren = true;
    return a;
  }
  // An unset checkText counts as empty text, since calling an empty std::function would throw.
  const std::string text = frage.checkText ? frage.checkText() : std::string();
  a.format = FormatAusCheckText(text);
  a.konvertieren = CheckTextVerlangtKonvertierung(text);
  return a;
}

// The flag is only ever raised here, so a value set by FormatFestlegen survives when no code is
// given.
RateErgebnis RateBestimmen(std::int32_t gegebenerCode, double fps, bool& konvertiert) {
  RateErgebnis r;
  if (gegebenerCode != 0) {
    konvertiert = true;
    r.rateCode = gegebenerCode;
    r.fps = common::FramerateAusCode(gegebenerCode);
    return r;
  }
  r.fps = fps;
  r.rateCode = common::FramerateKodieren(fps);
  return r;
}

std::uint16_t DateiNummer(std::int32_t subNr, std::int32_t format, std::int32_t rateCode) {
  const std::int32_t rate = rateCode == 25 ? 0 : rateCode;
  // Sub number 3, format 2048 and rate code 8192 give 2051 + 8192 = 10243. The mask drops a rate
  // code of 65536 entirely.
  return static_cast<std::uint16_t>(((subNr | format) + rate) & 0xFFFF);
}

DauerAntwort DauerBestimmen(const DauerFrage& frage) {
  DauerAntwort a;
  bool grafik = frage.bGrafik;
  // With format 0, 24 frames make a picture and 25 a video.
  if (!grafik && frage.format == 0 && frage.frames < 25) grafik = true;
  if (!grafik) {
    a.video = true;
    a.zeit = frage.frames;
    a.dauer = frage.dauer;
    return a;
  }
  std::int32_t dauer = frage.dauer;
  if (dauer == 0) dauer = frage.kanalbild ? frage.kanalBildStandzeit : frage.grafikStandzeit;
  common::FramesRunden(0, dauer, frage.frames);
  a.grafik = true;
  a.dauer = dauer;
  // The duration counts 25ths of a second, and the cast truncates: 75 at 29.97 fps is 89.91,
  // stored as 89.
  a.zeit = static_cast<std::int32_t>(static_cast<double>(dauer) / 25.0 * frage.fps);
  return a;
}

// ---- the steps ---------------------------------------------------------

bool FormatFestlegen(SendeLauf& lauf) {
  DateiSendenDaten& d = lauf.d;
  const common::KavroZustand& z = common::Zustand();
  FormatFrage f;
  f.playerTyp = z.oKavro.PlayerTyp;
  f.bGrafik = d.bGrafik;
  if (!d.bGrafik) {
    // A failed check counts as not audio; value() is read only after ok().
    const auto audio = common::IstAudioDatei(d.strDatei);
    f.istAudio = audio.ok() && audio.value();
  }
  f.audioOption = lauf.umgebung.audioOption && lauf.umgebung.audioOption();
  f.ersetztStandardbild = d.bErsetzen && common::IstStandardbild(d.iNummer);
  f.grafikFormat = common::GrafikFormatFuerPlayer();
  f.checkText = [&] { return common::KonverterTextHolen(z.pfad.App, d.strDatei, common::KonverterCheck); };

  const FormatAntwort a = FormatBestimmen(f);
  // A refusal returns before any format field of the run or send data is changed.
  if (a.code == TDateiUebertragenError::Fehler) {
    lauf.fehler(a.code, a.fehler);
    return false;
  }
  d.iFormat = a.format;
  // Zero makes RateBestimmen derive the code from the frame rate.
  if (a.rateAuflassen) d.iFrameRateCode = 0;
  lauf.konvertiert = a.konvertiert;
  lauf.konvertieren = a.konvertieren;
  lauf.audio = a.audio;
  if (a.audio) common::LogSchreiben(d.strDatei + " as a audio-file");
  return true;
}

void DateiNrFestlegen(SendeLauf& lauf) {
  DateiSendenDaten& d = lauf.d;
  const RateErgebnis r = RateBestimmen(d.iFrameRateCode, lauf.fps, lauf.konvertiert);
  lauf.rateCode = r.rateCode;
  lauf.fps = r.fps;
  lauf.dateiNr = DateiNummer(d.iSubNr, d.iFormat, lauf.rateCode);
  SendeStatus& s = DateiSendenStatus();
  s.SendeFortschritt = 60;
  if (!d.bErsetzen) s.SendeNrAnzeige = d.iNummer;
  s.ClipSendeModus = lauf.uebergabe;
}

void ArchivModusFestlegen(SendeLauf& lauf) {
  DateiSendenDaten& d = lauf.d;
  // The file number is built from this code too, so 0 is replaced by 25 first.
  lauf.rateCode = d.iFrameRateCode == 0 ? 25 : d.iFrameRateCode;
  lauf.fps = common::FramerateAusCode(lauf.rateCode);
  // The archive keeps every format but MPEG-2 as a transport stream.
  lauf.konvertiert = common::IstNichtMPEG2Format(d.iFormat);
  lauf.audio = d.iFormat == common::FormatAudioMp2;
  lauf.dateiNr = common::BildNrKodieren(d.iFormat, d.iSubNr, lauf.rateCode);
  SendeStatus& s = DateiSendenStatus();
  s.SendeFortschritt = 60;
  if (!d.bErsetzen) s.SendeNrAnzeige = d.iNummer;
  s.ClipSendeModus = false;
}

}  // namespace kavro::exchange

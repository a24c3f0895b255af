/*
 * Decodes a device's status answer and merges it with INI values into one set of abilities. The
 * merge starts from the previous values and overwrites them step by step, so later steps rely on
 * fields set earlier, above all the memory class. Virtual devices take their values from the INI
 * and leave before any status value is read.
 */
#include "planner/weekplan/GeraeteFaehigkeiten.h"

#include "devicelink/PlayStatus.h"

#include <cstdio>

namespace kavro::planner::weekplan {

std::optional<GeraeteStatusWerte> StatusWerteAusAntwort(const std::vector<std::uint8_t>& antwort) {
  const auto block = devicelink::readPlayStatus(antwort, 1);
  // The values fill the struct by position, so their order must follow its fields; a swap of two
  // equal types would still compile.
  if (!block) return std::nullopt;
  // The operating mode is the one mode byte the device reports, its encoder
  // byte (145).
  return GeraeteStatusWerte{block->ClusterBits, block->SeitenAnzahl, block->Status, block->StatusFlags,
                            block->EncoderByte, block->PlanByte};
}

// Exponent 20 is 1 MiB and gives 1, smaller ones divide down to 0 and also give 1, while 21 gives
// 2 MiB and so 16.
std::int64_t SpeicherklasseAusExponent(std::uint16_t exponent) {
  if (exponent > 62) return 16;
  const std::int64_t mib = (std::int64_t{1} << exponent) / 1024 / 1024;
  return mib == 0 || mib == 1 ? 1 : 16;
}

std::string ReloadZeitText(std::int32_t reload) {
  if (reload < 0) reload = 0;
  // The stored value is hhmm without separators; a three-digit value lacks
  // the hour's leading 0.
  char text[16];
  // Padding to four digits makes the fixed split work: 45 becomes "0045" and then "00:45". The
  // modulo keeps larger values to four digits.
  std::snprintf(text, sizeof text, "%04d", reload % 10000);
  return std::string(text, 2) + ":" + std::string(text + 2, 2);
}

GeraeteFaehigkeiten GeraeteEinstellungenLesen(const GeraeteEinstellungenEingabe& e, const GeraeteFaehigkeiten& bisher) {
  GeraeteFaehigkeiten f = bisher;
  f.gelesen = true;
  f.CreateEPG = e.CreateEPG && e.ControlerArt != 12;
  f.EPGCharSet = e.EPGCharSet;
  f.NITIP = e.NITIP;
  f.SendeplanBearbeiten = e.SendeplanBearbeiten;
  f.VideotextBearbeiten = e.VideotextBearbeiten;
  f.SendeplanSperreSchreiben = false;

  if (e.virtuell) {
    f.KanalbilderErlaubt = true;
    f.SeitenFeldEditierbar = true;
    f.VideotextSeiten = e.EditorSeiten;
    f.Speicherklasse = e.Clustergroesse;
  } else {
    if (!e.status) {
      f.gelesen = false;
      // No new memory class was read, so the panel is decided on the one from bisher.
      f.ManuellerStartPanel = !(e.DevCode == 211 && f.Speicherklasse == 1);
      return f;
    }
    f.Speicherklasse = SpeicherklasseAusExponent(e.status->SpeicherExponent);
  }
  if (e.DevCode == 209 || e.DevCode == 211) {
    // The large-memory mark comes from the device's status: without the
    // device it is the memory class its INI kept (a mark never set would
    // take a large device's week plan away).
    f.GrossSpeicher = e.virtuell ? f.Speicherklasse == 16 : e.GrossSpeicher;
    // For these two codes the mark overrides the class found above: exponent 30 gives 16, but an
    // unset mark turns it into 1.
    f.Speicherklasse = f.GrossSpeicher ? 16 : 1;
  } else {
    f.GrossSpeicher = f.Speicherklasse == 16;
  }
  // Must follow the block above, which may just have changed the class.
  f.ManuellerStartPanel = !(e.DevCode == 211 && f.Speicherklasse == 1);
  if (e.virtuell) return f;

  // The status surely holds a value here, since a real device without one has already returned.
  const GeraeteStatusWerte& s = *e.status;
  f.Clustergroesse = static_cast<std::int32_t>(f.Speicherklasse);
  // Refused only in state 6 with the lowest flag bit clear: a flag byte of 2 refuses, 3 allows.
  f.KanalbilderErlaubt = !(s.Zustand == 6 && (s.ErstesFlag & 1) == 0);
  if (e.DevCode == 225 || e.DevCode == 229) {
    f.SendeplanBearbeiten = false;
    f.SendeplanSperreSchreiben = true;
  }
  if (s.SeitenAnzahl == kKeinVideotext) {
    f.VideotextSeiten = -1;
    f.VideotextBearbeiten = false;
  } else {
    f.VideotextSeiten = s.SeitenAnzahl;
  }
  f.EPGBearbeiten = s.Betriebsart != 0 && s.Betriebsart != 3;
  f.EncoderByte = s.Betriebsart;
  f.WochenplanVerfuegbar = !(s.PlanByte == 0 && s.Zustand == 6);
  f.SeitenFeldEditierbar = f.VideotextSeiten == 0;
  f.TafeldatumArt = e.Tafeldatum == 1   ? Tafeldatum::BeimSenden
                    : e.Tafeldatum == 2 ? Tafeldatum::ImCoder
                                        : Tafeldatum::Ignorieren;
  f.TafeldatumZeit = f.TafeldatumArt == Tafeldatum::ImCoder ? ReloadZeitText(e.Reload) : "00:00";
  // Without a logo name the number from bisher stays in force.
  if (!e.PlayerLogo.empty()) f.PlayerLogoNr = e.PlayerLogoNr;
  f.GrafikFormat = e.ControlerArt == 12 && e.GrafikFormat == 768 ? 256 : e.GrafikFormat;
  return f;
}

}  // namespace kavro::planner::weekplan

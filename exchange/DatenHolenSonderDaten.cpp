/*
 * Brings the catalogue into line with the special contents of the device, that is the encoder and
 * S inputs, the logo base and the players. SonderDatenAnlegen first renames what still bears a
 * program-given name, then walks the numbers from Reihenfolge, creates missing items and takes
 * inputs the device lacks out of use. An item's BildNr and its [Encoder] key mirror each other:
 * normally the key is rebuilt from the item, while for a newly made plan the item is rebuilt from
 * the key. The slot words of the device finally decide the logo and banner switches in
 * PlanZustand.
 */
#include "exchange/DatenHolenSonderDaten.h"

#include <cstdint>
#include <string>
#include <vector>

#include "common/DataSets.h"
#include "common/DatenFilter.h"
#include "common/FirmwareGrenzen.h"
#include "common/GeraeteIni.h"
#include "common/Records.h"
#include "common/SonderInhalte.h"
#include "common/cDaten.h"
#include "common/Textfunktionen.h"
#include "common/cVerzeichnis.h"
#include "common/texts/Sprache.h"
#include "common/texts/Variablen.h"
#include "exchange/PlanZustand.h"
#include "exchange/Standardbild.h"
#include "platform/IniFile.h"

namespace kavro::exchange {

namespace {

constexpr const char* Encoder = "Encoder";

// The slot word of the first six special items: A..D words 1..4, S0 and S1
// words 9 and 10.
int SlotWortIndex(std::int32_t nr) {
  // The third encoder, ErsteEncoderNr + 2, gives word 3, and ErsteSonderNr + 1 gives word 10. The
  // logo base and the players have no slot word and give -1, which the caller must test before it
  // indexes SlotWoerter.
  if (nr >= common::ErsteEncoderNr && nr <= common::ErsteEncoderNr + 3) return 1 + (nr - common::ErsteEncoderNr);
  if (nr == common::ErsteSonderNr || nr == common::ErsteSonderNr + 1) return 9 + (nr - common::ErsteSonderNr);
  return -1;
}

bool IstEncoder(std::int32_t nr) { return nr >= common::ErsteEncoderNr && nr <= common::ErsteEncoderNr + 3; }

// The first encoder has to stay at the front, because SonderDatenAnlegen cuts the list to its
// first entry for ControlerArt 12.
std::vector<std::int32_t> Reihenfolge() {
  std::vector<std::int32_t> nummern;
  for (int i = 0; i < 4; ++i) nummern.push_back(common::ErsteEncoderNr + i);
  nummern.push_back(common::ErsteSonderNr);
  nummern.push_back(common::ErsteSonderNr + 1);
  // The logo base and the players only on devices that show logos.
  if (!common::FirmwareAb(common::FirmwareVersion().FwLogo)) return nummern;
  nummern.push_back(common::ErsteLogoNr);
  // An empty player list still yields one player item.
  const std::size_t player = std::max<std::size_t>(common::Zustand().Player.size(), 1);
  for (std::size_t i = 0; i < player; ++i) nummern.push_back(common::ErstePlayerNr + static_cast<std::int32_t>(i));
  return nummern;
}

bool EncoderSchluessel(const std::string& kennung) {
  const auto& ini = common::Zustand().iniGeraeteNr;
  return ini && ini->readBool(Encoder, kennung, false);
}

// The name the program gives a special item in a language.
std::string SonderName(std::int32_t nr, int sprachOffset) {
  if (nr == common::ErsteLogoNr) return texts::GetTextSprache(969, sprachOffset);
  return texts::GetTextSprache(1054, sprachOffset) + " " + common::SonderNrInText(nr);
}

// The channel-picture folder still named as the program named it in the
// other language takes the name of the language now chosen, unless a folder
// of that name is there already (the operator's, or one made before).
void KanalbildOrdnerSprachePruefen() {
  const std::string jetzt = KanalbildOrdnerName(texts::SprachOffset());
  common::cVerzeichnis schon;
  // The filter needs the name as TextInHtml writes it, whereas the Name field further down takes
  // the plain text.
  schon.SetFilter(common::Filter::gleich("Name", common::TextInHtml(jetzt)));
  if (schon.Laden() > 0) return;
  for (const int sprache : {texts::kOffsetDeutsch, texts::kOffsetEnglisch}) {
    const std::string alt = KanalbildOrdnerName(sprache);
    if (alt == jetzt) continue;
    common::cVerzeichnis ordner;
    ordner.SetFilter(common::Filter::gleich("Name", common::TextInHtml(alt)));
    const std::int32_t id = ordner.Laden();
    if (id <= 0) continue;
    // From here the filter holds the ID found and no longer the old name, which the next line
    // replaces.
    ordner.SetFilter(common::Filter::gleich("VerzeichnisID", id));
    ordner.Name = jetzt;
    (void)ordner.Speichern();
    // One folder at most is renamed in a call, so two folders never end up with the same new name.
    return;
  }
}

}  // namespace

std::string KanalbildOrdnerName(int sprachOffset) { return texts::GetTextSprache(1370, sprachOffset); }

void SonderNamenSprachePruefen() {
  if (!common::DatenForm()) return;
  // Here the list is fixed at four players and asks for no firmware, unlike Reihenfolge. Numbers
  // without a catalogue item are skipped in the loop.
  std::vector<std::int32_t> nummern;
  for (int i = 0; i < 4; ++i) nummern.push_back(common::ErsteEncoderNr + i);
  nummern.push_back(common::ErsteSonderNr);
  nummern.push_back(common::ErsteSonderNr + 1);
  nummern.push_back(common::ErsteLogoNr);
  for (int i = 0; i < 4; ++i) nummern.push_back(common::ErstePlayerNr + i);
  for (const std::int32_t nr : nummern) {
    common::cDaten daten;
    if (!daten.LadenDatenID(nr)) continue;
    const std::string jetzt = SonderName(nr, texts::SprachOffset());
    if (daten.Name == jetzt) continue;
    // The stored name is compared with what the program would write in German and in English. Only
    // a match shows that it was not typed by the operator and may be replaced.
    bool vomProgramm = false;
    for (const int sprache : {texts::kOffsetDeutsch, texts::kOffsetEnglisch}) {
      // Also the name an input got while its code was not read ("Encoder "):
      // it never told the inputs apart.
      const std::string ohneCode = texts::GetTextSprache(1054, sprache);
      vomProgramm = vomProgramm || daten.Name == SonderName(nr, sprache) ||
                    (nr != common::ErsteLogoNr && (daten.Name == ohneCode || daten.Name == ohneCode + " "));
    }
    if (vomProgramm) common::cDaten().FeldAendernDatenID(nr, "Name", common::Wert{jetzt});
  }
  KanalbildOrdnerSprachePruefen();
  // The players' standard pictures the program sent under its own name.
  for (const common::RPlayer& p : common::Zustand().Player) {
    common::cDaten daten;
    if (p.Standardbild <= 0 || !daten.LadenDatenID(p.Standardbild)) continue;
    // An empty result means that there is no new name for this picture, and its item stays as it
    // is.
    if (const auto name = StandardbildNameNeu(daten.Name, p.Nr); name && *name != daten.Name)
      common::cDaten().FeldAendernDatenID(p.Standardbild, "Name", common::Wert{*name});
  }
}

void SonderDatenAnlegen(bool leererPlan) {
  SonderNamenSprachePruefen();
  common::KavroZustand& z = common::Zustand();
  const common::KavroGeraet& k = z.oKavro;
  const common::RFirmwareVersion& fw = common::FirmwareVersion();
  PlanZustand& plan = Plan();
  // Returning here or in the next line leaves the logo and banner switches as they were, though
  // the renaming above has already run. Work without the device passes this firmware test.
  if (!k.Offline && !common::FirmwareAb(fw.FwSonder) && !common::FirmwareAb(fw.FwAudio)) return;
  if (k.ControlerArt == 12 && k.Clustergroesse == 1) return;

  // Without slot words, on older firmware or offline, every input counts as present and logos
  // count as available.
  const bool alleDa = !common::FirmwareAb(fw.FwSlot) || k.Offline;
  bool logos = alleDa;
  std::vector<std::int32_t> nummern = Reihenfolge();
  if (k.ControlerArt == 12) nummern.resize(1);

  for (const std::int32_t nr : nummern) {
    const bool logoBasis = nr == common::ErsteLogoNr;
    const std::string kennung = common::SonderNrInKennung(nr);
    common::cDaten daten;
    const bool vorhanden = daten.LadenDatenID(nr);
    // The key is deleted first and written again only for an item in use. For a missing item it
    // therefore stays away, and the new item below starts with BildNr "0". With leererPlan the key
    // survives and gives the new item its own number back.
    if (!leererPlan && !logoBasis) {
      common::GeraeteNrIniDeleteKey(Encoder, kennung);
      if (vorhanden && daten.BildNr == std::to_string(nr)) common::GEraetNrIniWriteBool(Encoder, kennung, true);
    }
    if (!vorhanden) {
      daten.DatenID = nr;
      daten.Neu = true;
      daten.BildNr = !logoBasis && EncoderSchluessel(kennung) ? std::to_string(nr) : "0";
      daten.Name = logoBasis ? texts::PVariablen.StandardLogo
                             : texts::GetTextSprache(1054) + " " + common::SonderNrInText(nr);
      daten.Grafik = true;
      daten.Video = true;
      daten.Speichern();
      // The item is linked to the folder with the ID -1; the logo base gets no such link.
      if (!logoBasis) {
        common::cDatenVerzeichnis verknuepfung;
        verknuepfung.DatenID = nr;
        verknuepfung.VerzeichnisID = -1;
        verknuepfung.Speichern();
      }
    }

    const int wort = SlotWortIndex(nr);
    if (alleDa || wort < 0) continue;
    const std::uint32_t slot = k.SlotWoerter[static_cast<std::size_t>(wort)];
    // The low four bits tell the kind of input, and bits 8 and 9 tell of logos. A word 0x0101 has
    // kind 1 and logo value 1, so the item stays in use and logos become available.
    const std::uint32_t art = slot & 0x0F;
    if (art == 0 || art == 4) {
      // The device has no such input: the item cannot be used.
      common::cDaten aus;
      if (aus.LadenDatenID(nr)) {
        aus.BildNr = "0";
        aus.Speichern();
      }
    }
    // S0 and S1 have no say in the logo switch. One encoder with the value 1 is enough to turn it
    // on for the whole device.
    if (IstEncoder(nr)) {
      if (((slot >> 8) & 0x03) == 1) {
        logos = true;
      } else {
        common::GeraeteNrIniDeleteKey(Encoder, kennung + "Logo");
      }
    }
  }

  plan.LogosVerfuegbar = logos;
  plan.BannerVerfuegbar = logos;
  // logos began as alleDa, so it is false here only when the slot words were read and no encoder
  // reported the value 1. The keys for switched-on logos would then have no output to act on.
  if (!logos && common::FirmwareAb(fw.FwSlot)) {
    for (const char* key : {"PlayerLogo", "ALogo", "BLogo", "CLogo", "DLogo"}) common::GeraeteNrIniDeleteKey(Encoder, key);
  }
}

}  // namespace kavro::exchange

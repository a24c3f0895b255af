// The EPG banners: a block of an EPG-banner encoder's plan shows its EPG
// subtitle as a text banner on that encoder's output. A banner is made again
// when the subtitle changed since the archive copy of the block table, when
// the block has none yet, or when the encoder's banner settings changed.
#include <system_error>

#include "common/DataSet.h"
#include "common/DatenFilter.h"
#include "common/FirmwareGrenzen.h"
#include "common/Log.h"
#include "common/SonderInhalte.h"
#include "common/SystemInfo.h"
#include "common/TabellenZugriff.h"
#include "common/Textfunktionen.h"
#include "common/cBlock.h"
#include "common/texts/Variablen.h"
#include "exchange/EPG.h"
#include "exchange/LogoBefehle.h"
#include "exchange/LogoSenden.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanDienste.h"
#include "exchange/PlanZustand.h"
#include "platform/Files.h"
#include "platform/IniFile.h"

namespace kavro::exchange {

namespace {

namespace fs = std::filesystem;
using common::Filter;
using common::Zustand;

// A block belongs to an encoder when its Player is this base plus the encoder's content number:
// 200000 + 65280 = 265280. For a five-digit number that equals the plan number EPGPlanSenderNr
// forms by putting a 2 in front.
constexpr std::int32_t kBannerPlayerBasis = 200000;

std::string IniText(std::string_view sektion, const std::string& schluessel, std::string_view vorgabe = {}) {
  const auto& ini = Zustand().iniGeraeteNr;
  return ini ? ini->readString(sektion, schluessel, vorgabe) : std::string(vorgabe);
}
std::int32_t IniZahl(const std::string& schluessel, std::int32_t vorgabe) {
  const auto& ini = Zustand().iniGeraeteNr;
  return ini ? ini->readInteger("EPGToBanner", schluessel, vorgabe) : vorgabe;
}
bool IniSchalter(const std::string& schluessel) {
  const auto& ini = Zustand().iniGeraeteNr;
  return ini && ini->readBool("EPGToBanner", schluessel, false);
}

// The banner job of an encoder from its [EPGToBanner] settings.
common::TObj BannerAuftrag(const std::string& c) {
  common::TObj a;
  // The keys begin with the encoder code, so encoder "A" reads "AFormat", "ALeft" and so on. A
  // missing key takes the default given here.
  a.LogoFormat = IniZahl(c + "Format", 0);
  a.LogoLeft = IniZahl(c + "Left", 0);
  a.LogoTop = IniZahl(c + "Top", 0);
  a.LogoHeight = IniZahl(c + "Height", 0);
  a.LogoBreite = IniZahl(c + "Width", 0);
  a.LogoZoom = IniSchalter(c + "Zoom") ? 1 : 0;
  a.LogoFade = IniSchalter(c + "Fading") ? 1 : 0;
  a.LogoSchrift = IniText("EPGToBanner", c + "Font");
  a.LogoSchriftFarbe = IniZahl(c + "Color", 0);
  // Turns percent into the range 0 to 255. The product comes first because this is integer
  // division: 50 * 255 / 100 gives 127, whereas 50 / 100 would already be 0.
  a.LogoSchriftDeckkraft = IniZahl(c + "Transp", 50) * 255 / 100;
  return a;
}

// The first n characters of a UTF-8 text.
std::string Anfang(const std::string& text, std::size_t n) {
  std::size_t i = 0, zeichen = 0;
  while (i < text.size() && zeichen < n) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // The lead byte tells the length of the character: 0xC3 shifted right by 5 is 6, so two bytes.
    // A byte that fits no pattern counts as one, which keeps the loop moving on damaged text.
    i += c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    ++zeichen;
  }
  // A character cut off at the end of the text can push i past the end, hence the limit.
  return text.substr(0, std::min(i, text.size()));
}

// The stem depends on computer and user but not on the block, so each banner reuses the same work
// files.
std::string BannerStamm() { return "EPG_" + common::PCNameHolen() + "_" + common::UserNameHolen(); }

bool HatPlanEintraege(std::int32_t blockID) {
  common::cBlockZeiten zeiten;
  zeiten.SetFilter(Filter::gleich("BlockID", blockID));
  return zeiten.Anzahl() > 0;
}

// The archive copy of the block table, when there is one.
std::unique_ptr<common::DataSet> ArchivBloecke() {
  const std::string& ordner = Zustand().pfad.Duplikat_Data;
  const common::DataSet* vorlage = common::zugriff::FormTabelle(common::Tabelle::Block);
  std::error_code fehler;
  // Each of these cases yields no archive table, and Geaendert then reports no change for any
  // block.
  if (ordner.empty() || !vorlage || !fs::is_regular_file(fs::path(ordner) / "Block.xml", fehler)) return nullptr;
  // A separate table with the same definition is filled, so the open block table keeps its records
  // and filter.
  auto tabelle = std::make_unique<common::DataSet>(vorlage->name(), vorlage->definition());
  if (auto ok = tabelle->loadFromFile(fs::path(ordner) / "Block.xml"); !ok) {
    common::LogSchreiben("EPG banners: the archive's Block.xml could not be read: " + ok.error().text);
    return nullptr;
  }
  return tabelle;
}

bool Geaendert(common::DataSet* archiv, const common::cBlock& block) {
  if (!archiv) return false;
  common::zugriff::FilterSetzen(*archiv, Filter::gleich("BlockID", block.BlockID));
  // A block the archive does not know is new and counts as changed.
  if (archiv->recordCount() == 0) return true;
  archiv->first();
  const std::string alt = common::zugriff::WertOder(archiv->asString("EPGUntertitel"), std::string());
  // The archive field holds the HTML form and is turned into plain text first; otherwise a
  // subtitle with an encoded character would look changed every time.
  return common::HtmlInText(alt) != block.EPGUntertitel;
}

// Makes the block's banner anew; false when LogoSenden failed.
bool BannerErneuern(common::cBlock& block, const common::TObj& vorlage) {
  const fs::path text = platform::privateWorkDir() / (BannerStamm() + ".txt");
  if (auto ok = platform::writeFileAtomic(text, block.EPGUntertitel); !ok) {
    common::LogSchreiben("EPG banner text could not be written: " + ok.error().text);
    return false;
  }
  std::error_code fehler;
  // With the shared stem, the .elg of the banner made before would otherwise still lie beside the
  // new text.
  fs::remove(platform::privateWorkDir() / (BannerStamm() + ".elg"), fehler);
  // Works on a copy, because the same template serves the other blocks of this encoder.
  common::TObj auftrag = vorlage;
  auftrag.LogoIstText = 1;
  auftrag.Name = texts::PVariablen.EPG + " " + Anfang(block.EPGUntertitel, 35);
  auftrag.VerzeichnisID = kBannerOrdner;
  std::string sError;
  std::int32_t nr = 0;
  // Leaving here keeps the old banner and its number in the block, since the old one is removed
  // only after the new one was sent.
  if (!LogoSenden(text, nullptr, true, sError, auftrag, nr)) return false;

  PlanDienste& d = Dienste();
  const std::int32_t alt = block.BannerLogoNr;
  // When LogoSenden gave the same number again, deleting it would remove the banner just made.
  if (alt != 0 && alt != nr) {
    bool abgebrochen = false;
    // The catalogue item goes only after the device storage has given up the file. If that fails,
    // the block still moves on to the new number below.
    if (Rufen(d.DateiLoeschenAusGeraetespeicher, "DateiLoeschenAusGeraetespeicher", false, kLogoBasis + alt,
              abgebrochen)) {
      bool imPlan = false;
      std::vector<std::int32_t> bloecke;
      (void)Rufen(d.DateiAusKatalogLoeschen, "DateiAusKatalogLoeschen", false, kLogoBasis + alt, imPlan, bloecke);
      Rufen(d.KatalogGeaendert, "KatalogGeaendert");
    }
  }
  block.BannerLogoNr = nr;
  block.Speichern();
  Rufen(d.SonderVerzeichnisLaden, "SonderVerzeichnisLaden", true, kBannerOrdner);
  return true;
}

}  // namespace

void EPGBannerErzeugen(std::string& sError) {
  sError.clear();
  const common::KavroZustand& z = Zustand();
  if (!common::FirmwareAb(common::FirmwareVersion().FwLogo) || !Plan().BannerVerfuegbar ||
      z.oKavro.Clustergroesse == 1)
    return;
  try {
    const std::unique_ptr<common::DataSet> archiv = ArchivBloecke();
    for (PlanZustand::EPGBannerKandidat& kandidat : Plan().EPGBannerKandidaten) {
      const std::string c = common::SonderNrInKennung(kandidat.Nr);
      const common::TObj vorlage = BannerAuftrag(c);
      // The key has to hold the encoder's own code: for "A", EPGBanner_A must be "A". Any other
      // value leaves the encoder without EPG banners.
      if (!c.empty() && IniText("Encoder", "EPGBanner_" + c) == c) {
        // The IDs are collected first and the full block list is released before banners are made,
        // because BannerErneuern saves the blocks one by one.
        std::vector<std::int32_t> ids;
        {
          common::cBlock alle;
          alle.SetFilter({});
          alle.AlleLaden();
          for (const auto& b : alle.Bloecke)
            if (b->Player == kBannerPlayerBasis + kandidat.Nr) ids.push_back(b->BlockID);
        }
        for (const std::int32_t id : ids) {
          common::cBlock block;
          if (!block.LadenBlockID(id)) continue;
          const bool neuMachen =
              block.BannerLogoNr == 0 || Geaendert(archiv.get(), block) || kandidat.Erzwingen;
          // A block without entries in the plan is never shown, so it gets no banner even when its
          // subtitle changed.
          if (!neuMachen || !HatPlanEintraege(id)) continue;
          (void)BannerErneuern(block, vorlage);
        }
      }
      // The flag holds for one pass. An exception on the way leaves it set for this encoder and
      // those after it.
      kandidat.Erzwingen = false;
    }
  } catch (const std::exception& e) {
    // Only exceptions reach sError; after a banner that could not be made the loop goes on with
    // the next block.
    sError = e.what();
  }
}

}  // namespace kavro::exchange

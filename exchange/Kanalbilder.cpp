/*
 * Turns the pages listed in a KavroLink index into channel pictures, hands them to a sender and
 * removes pictures whose page has gone. IdkLesen supplies the index; TafelnEinlesen walks it once
 * per page file, lets BildMachen draw each matching page and passes the result on through the
 * callbacks of KanalbildSender. Page and picture are tied together by the start of the catalogue
 * name, built from page and subpage number, so drawing, replacing and cleaning up all depend on
 * that one format. The pages share a single "ZT.bmp" in the work folder, so each must be sent
 * before the next is drawn.
 */
#include "exchange/Kanalbilder.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <system_error>
#include <thread>

#include "common/DateiFunktionen.h"
#include "common/DatenLog.h"
#include "common/cDaten.h"
#include "common/texts/Sprache.h"
#include "exchange/AuftragsLauf.h"
#include "exchange/KanalbildZeichnen.h"
#include "exchange/PlanDienste.h"
#include "exchange/NichtVerdrahtet.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/TextCodec.h"
#include "teletext/HtmlKonv.h"
#include "teletext/TafelAnzeige.h"

namespace kavro::exchange {

namespace fs = std::filesystem;
namespace tt = teletext;

namespace {

constexpr int kHoechsteSeite = 1200;
// Length of "p100s01": the part of a three-digit page's name that identifies it, without the
// title.
constexpr int kVergleichsLaenge = 7;

std::string Text(int nr) { return texts::GetTextSprache(nr); }

// The items of the catalogue with a DatenID above 0.
std::vector<std::unique_ptr<common::cDaten>> KatalogDaten() {
  // Each call loads the list anew; it is moved out so that the items outlive the local object.
  common::cDaten daten;
  daten.SetFilter(common::Filter::bedingung("DatenID", common::Filter::Vergleich::Groesser, common::Wert{0}));
  daten.AlleLaden();
  return std::move(daten.AlleDaten);
}

bool IstKanalbild(const common::cDaten& d) { return d.ZTZehner; }

// The index numbers the page files as KavroLink mixed them: the formula's
// files from 1, in the order of the device's page list. KavroLink mixes the
// formula's files only, so the device's own page file ("<number>.ztw") has a
// number of its own just when the formula names it; counting it in addition
// would shift every page onto the wrong file, or off the list.
int DateiNummerVersatz() { return 1; }

// With a page number given, just that page and subpage match, whether or not it has a picture.
// With 0, pages 100 to 1200 match that have none yet; that test comes last because it loads the
// catalogue.
bool Qualifiziert(const tt::MischIndexSatz& e, int iPage, int iSubPage) {
  if (iPage != 0) return e.TafelNr == iPage && e.UnterNr == iSubPage;
  return e.TafelNr != 0 && e.TafelNr >= 100 && e.TafelNr <= kHoechsteSeite && !KanalbildVorhanden(e.TafelNr, e.UnterNr);
}

// The first channel-picture item of the page in the device's format.
std::optional<std::int32_t> ErsetzteNummer(const std::string& seitenName) {
  const std::int32_t format = KanalbildFormat();
  for (const auto& d : KatalogDaten()) {
    if (d->DatenID != 0 && d->Name.rfind(seitenName, 0) == 0 && d->Format == format) return d->DatenID;
  }
  return std::nullopt;
}

// The page's picture as "ZT.bmp" in the work folder; an error text when it
// could not be made.
std::string BildMachen(tt::THtmlConv& konv, int eintrag, const tt::MischIndexSatz& e) {
  const common::KavroZustand& z = common::Zustand();
  const auto einstellung = KanalbildEinstellung(z.Kanalbilder, e.TafelNr, e.UnterNr);
  const KanalbildGeraet geraet = KanalbildGeraetAktuell();
  std::error_code ec;
  // The last page's picture goes first; otherwise the caller's check that the file exists would
  // accept it for a page that produced none.
  fs::remove(geraet.Arbeitsordner / tt::kZtBmp, ec);
  platform::Result<void> r;
  if (!einstellung || einstellung->StandardLayout) {
    const int position = einstellung ? einstellung->TafelLeft : -1;
    const std::int32_t farbe = einstellung ? einstellung->Hintergrundfarbe : z.oKavro.KanalBildFarbeHintergrund;
    r = KanalbildStandard(konv, nullptr, position, farbe, eintrag);
  } else {
    // A chosen text colour is drawn over the whole page: the body then
    // carries no colour tags of its own that would override it.
    konv.Plain = einstellung->Schriftfarbe >= 0;
    // This must run before KanalbildZeichnen, which reads the "Tafel.html" written here. Plain is
    // reset afterwards because the converter also serves the file's next pages.
    r = konv.ConvertPages(nullptr, geraet.Arbeitsordner, eintrag);
    konv.Plain = false;
    if (r) {
      r = KanalbildZeichnen(geraet, e.TafelNr, e.UnterNr, einstellung->TafelLeft, einstellung->Schrift,
                            einstellung->Schriftfarbe, einstellung->Hintergrundfarbe, einstellung->Hintergrund);
    }
  }
  if (!r) return r.error().text;
  return std::string();
}

}  // namespace

// Gives nullopt when there is no regular file, but an empty list when the bytes cannot be parsed.
// An incomplete record at the end is cut off, and so is whatever exceeds the maximum count.
std::optional<std::vector<tt::MischIndexSatz>> IdkLesen(const fs::path& datei) {
  std::error_code ec;
  if (!fs::is_regular_file(datei, ec)) return std::nullopt;
  std::string bytes = common::DateiLesen(datei);
  const std::size_t ganze = std::min(bytes.size() / tt::kMischIndexGroesse, tt::kMischIndexMax);
  bytes.resize(ganze * tt::kMischIndexGroesse);
  const auto* anfang = reinterpret_cast<const std::uint8_t*>(bytes.data());
  auto eintraege = tt::ReadMischIndexBytes(std::span<const std::uint8_t>(anfang, bytes.size()));
  if (!eintraege) return std::vector<tt::MischIndexSatz>{};
  return eintraege;
}

std::string KanalbildSeitenName(int seite, int unterseite) {
  char puffer[32];
  // The low seven bits of the subpage count, with at least two digits: page 100 with subpage 1 or
  // 129 gives "p100s01".
  std::snprintf(puffer, sizeof puffer, "p%ds%.2d", seite, unterseite & 0x7F);
  return puffer;
}

std::string KanalbildName(const tt::MischIndexSatz& eintrag) {
  std::string name = KanalbildSeitenName(eintrag.TafelNr, eintrag.UnterNr);
  const std::string titel = platform::decodeToUtf8(tt::TitelText(eintrag.Titel), platform::CodePage::Cp1252);
  if (!titel.empty()) name += " " + titel;
  return name;
}

// The first player in the list decides; the stored device format counts only while there is no
// player.
std::int32_t KanalbildFormat() {
  const common::KavroZustand& z = common::Zustand();
  if (z.Player.empty()) return z.oKavro.GrafikFormat;
  return GrafikFormatFuerPlayer(1, z.Player.front().Typ);
}

// A picture in another format does not count, so after a change of the device's format its pages
// qualify again.
bool KanalbildVorhanden(int seite, int unterseite) {
  const std::string praefix = KanalbildSeitenName(seite, unterseite);
  const std::int32_t format = KanalbildFormat();
  for (const auto& d : KatalogDaten()) {
    if (IstKanalbild(*d) && d->Name.rfind(praefix, 0) == 0 && d->Format == format) return true;
  }
  return false;
}

// The first matching range wins, so the order of the settings matters. For 100/2 to 102/3, page
// 101 matches with any subpage, page 100 from subpage 2 and page 102 up to subpage 3.
std::optional<common::RKanalbilder> KanalbildEinstellung(const std::vector<common::RKanalbilder>& einstellungen,
                                                         int seite, int unterseite) {
  for (const common::RKanalbilder& k : einstellungen) {
    const bool drin = (k.VonSeite < seite && seite < k.BisSeite) ||
                      (seite == k.VonSeite && unterseite >= k.VonUnterseite) ||
                      (seite == k.BisSeite && unterseite <= k.BisUnterseite);
    if (drin) return k;
  }
  return std::nullopt;
}

std::chrono::milliseconds KanalbildPause() {
  const auto& ini = common::Zustand().iniBenutzer;
  return std::chrono::milliseconds(ini ? std::max(0, ini->readInteger("Einstellungen", "KanalbildPause", 500)) : 500);
}

// Returns true once at least one picture was sent, or merely drawn when bKanalbilderSenden is
// false. A page that fails is reported and the walk goes on.
bool TafelnEinlesen(const std::vector<tt::MischIndexSatz>* oIDWArray, int iCount, int iPage, int iSubPage,
                    bool bKanalbilderSenden, KanalbildSender& sender) {
  if (oIDWArray == nullptr) {
    common::DatenLogSchreiben(Text(1334));
    return false;
  }
  const common::KavroZustand& z = common::Zustand();
  const std::vector<common::ZTWDatei> dateien = z.ZTWDateien;
  const int versatz = DateiNummerVersatz();
  const int anzahl = std::clamp(iCount, 0, static_cast<int>(oIDWArray->size()));
  const auto abgebrochen = [&] { return sender.abgebrochen && sender.abgebrochen(); };

  int gesamt = 0;
  for (int i = 0; i < anzahl; ++i) {
    const tt::MischIndexSatz& e = (*oIDWArray)[static_cast<std::size_t>(i)];
    const int datei = e.DateiNr - versatz;
    if (datei >= 0 && datei < static_cast<int>(dateien.size()) && Qualifiziert(e, iPage, iSubPage)) ++gesamt;
  }
  // The entry list is walked in full for each file: 3 files and 200 entries make 600 steps. At
  // least 1 keeps the range from being empty.
  const int maximum = std::max(1, static_cast<int>(dateien.size()) * anzahl);
  int position = 0;
  int gemacht = 0;
  const fs::path fon = fs::path(z.pfad.App) / "ZT.FON";
  const fs::path bild = KanalbildGeraetAktuell().Arbeitsordner / tt::kZtBmp;

  bool ende = false;
  for (std::size_t f = 0; f < dateien.size() && !ende; ++f) {
    std::unique_ptr<tt::TTafelAnzeige> seiten;
    std::unique_ptr<tt::THtmlConv> konv;
    // Set when the page file cannot be opened: the failure is reported once, under the first
    // matching page, and the file's other pages are skipped.
    bool dateiFehlt = false;
    for (int i = 0; i < anzahl && !ende; ++i) {
      const tt::MischIndexSatz& e = (*oIDWArray)[static_cast<std::size_t>(i)];
      const bool passt = e.DateiNr - versatz == static_cast<int>(f) && Qualifiziert(e, iPage, iSubPage);
      if (passt && !dateiFehlt) {
        const std::string name = KanalbildName(e);
        try {
          // The file is opened at its first matching entry, so files without one are never
          // touched.
          if (!konv) {
            seiten = std::make_unique<tt::TTafelAnzeige>(fon);
            const auto pfad = platform::findNoCase(z.pfad.KavroPage, dateien[f].Datei + ".ztw");
            auto offen = pfad ? tt::SeitenDateiOeffnen(*seiten, *pfad, false)
                              : platform::Result<void>(platform::Error{-1, Text(700)});
            if (!offen) {
              dateiFehlt = true;
              if (sender.seiteFehlgeschlagen) sender.seiteFehlgeschlagen(name + "-" + offen.error().text);
            } else {
              konv = std::make_unique<tt::THtmlConv>(*seiten);
            }
          }
          if (konv) {
            const int eintrag = konv->FindEntry(e.TafelNr, e.UnterNr);
            std::string fehler = eintrag > 0 ? BildMachen(*konv, eintrag, e) : Text(700);
            std::error_code ec;
            if (fehler.empty() && !fs::exists(bild, ec)) fehler = Text(700);
            if (!fehler.empty()) {
              if (sender.seiteFehlgeschlagen) sender.seiteFehlgeschlagen(name + "-" + fehler);
            } else if (bKanalbilderSenden) {
              const std::string seitenName = KanalbildSeitenName(e.TafelNr, e.UnterNr);
              // Looked up just before sending; the number of an existing item lets the new picture
              // replace it.
              const auto nr = ErsetzteNummer(seitenName);
              const fs::path quelle = fs::path(z.pfad.KavroPage) / (dateien[f].Datei + Text(2416));
              if (sender.status) {
                sender.status(std::to_string(gemacht + 1) + " " + Text(1710) + " " + std::to_string(gesamt) + " \"" +
                              name + "\" " + Text(1419) + " \"" + quelle.string() + "\" " + Text(1420));
              }
              const auto einstellung = KanalbildEinstellung(z.Kanalbilder, e.TafelNr, e.UnterNr);
              const std::int32_t farbe =
                  einstellung ? einstellung->Hintergrundfarbe : z.oKavro.KanalBildFarbeHintergrund;
              std::string sendeFehler;
              if (sender.senden && sender.senden(bild, name, nr.has_value(), nr.value_or(0), farbe, sendeFehler)) {
                ++gemacht;
              } else if (sender.seiteFehlgeschlagen) {
                sender.seiteFehlgeschlagen(name + "-" + (sendeFehler.empty() ? Text(700) : sendeFehler));
              }
            } else {
              ++gemacht;
            }
          }
        } catch (const std::exception& x) {
          // An exception costs this entry alone: it is logged and the walk continues.
          common::DatenLogSchreiben("Channel picture " + name + ": " + x.what());
        }
      }
      ++position;
      if (sender.fortschritt) sender.fortschritt(position, maximum);
      // The stop is asked first, then a single requested page ends the walk once done. The pause
      // follows every other step, matching or not.
      if (abgebrochen()) ende = true;
      else if (iPage != 0 && gemacht > 0) ende = true;
      else if (const auto pause = KanalbildPause(); pause.count() > 0) std::this_thread::sleep_for(pause);
    }
    // The converter was built on the page display, so it is released first.
    konv.reset();
    seiten.reset();
    if (abgebrochen() || (iPage != 0 && gemacht > 0)) ende = true;
  }
  if (sender.fortschritt) sender.fortschritt(maximum, maximum);
  return gemacht > 0;
}

// Needs the complete index: a page absent from it counts as gone and its picture is deleted,
// whatever its format. False means the deletion was aborted; items removed by then stay removed.
bool VerwaisteKanalbilderLoeschen(const std::vector<tt::MischIndexSatz>& index) {
  // The loop runs over its own loaded list, so removing catalogue entries does not disturb it.
  for (const auto& d : KatalogDaten()) {
    if (!IstKanalbild(*d) || d->Name.size() < 4) continue;
    // Names without three digits after the first character are left alone; the length check above
    // keeps this range inside the string.
    if (!std::all_of(d->Name.begin() + 1, d->Name.begin() + 4, [](unsigned char c) { return std::isdigit(c); }))
      continue;
    const std::string kopf = d->Name.substr(0, kVergleichsLaenge);
    bool gefunden = false;
    for (const tt::MischIndexSatz& e : index) {
      // The search ends at the first entry above the limit; entries behind it are not compared.
      if (e.TafelNr > kHoechsteSeite) break;
      char seite[8];
      std::snprintf(seite, sizeof seite, "%.3d", e.TafelNr);
      // For subpage 1 the helper gives "p0s01"; from its third character on that is "s01", which
      // makes "p100s01" for page 100.
      std::string name = "p" + std::string(seite) + KanalbildSeitenName(0, e.UnterNr).substr(2);
      const std::string titel = platform::decodeToUtf8(tt::TitelText(e.Titel), platform::CodePage::Cp1252);
      if (!titel.empty()) name += " " + titel;
      // The title lies beyond the compared length here, so a page with a new title keeps its
      // picture.
      if (name.substr(0, kVergleichsLaenge) == kopf) {
        gefunden = true;
        break;
      }
    }
    if (gefunden) continue;
    bool abbruch = false;
    // The catalogue entry goes only after the device has deleted the file; if that fails, the item
    // stays listed.
    if (Rufen(Dienste().DateiLoeschenAusGeraetespeicher, "DateiLoeschenAusGeraetespeicher", false, d->DatenID,
              abbruch)) {
      bool imPlan = false;
      std::vector<std::int32_t> bloecke;
      (void)Rufen(Dienste().DateiAusKatalogLoeschen, "DateiAusKatalogLoeschen", false, d->DatenID, imPlan, bloecke);
    }
    if (abbruch) return false;
  }
  return true;
}

}  // namespace kavro::exchange

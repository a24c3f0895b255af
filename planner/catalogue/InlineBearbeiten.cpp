// Editing in place: a picture's display time in either grid and an item's
// name (renaming its file on the device as well).
#include <algorithm>
#include <cmath>

#include "common/Bildrate.h"
#include "common/FirmwareGrenzen.h"
#include "common/Inhaltsnummer.h"
#include "common/Log.h"
#include "common/Records.h"
#include "common/Zeitfunktionen.h"
#include "common/cBlock.h"
#include "common/cDaten.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "devicelink/DeviceCommands.h"
#include "exchange/ClipName.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanZustand.h"
#include "exchange/SitzungsZugang.h"
#include "exchange/Verbinden.h"
#include "planner/catalogue/Katalog.h"
#include "platform/TextCodec.h"

namespace kavro::planner::catalogue {

using common::TTabObjekt;
using texts::GetTextSprache;

namespace {

constexpr std::int32_t kGrenze = 65000;          // display time limit in frame steps
constexpr std::int32_t kExternMindestens = 250;  // ten seconds
// DateiNameAendern compares this many leading characters to decide whether the device needs a
// rename.
constexpr std::size_t kVergleichLaenge = 34;
constexpr std::size_t kGeraeteNameLaenge = 255;

enum class Pruefung { Gut, ZuKurz, Extern };

bool IstExtern(std::int32_t datenID) { return datenID >= common::ErsteSonderNr; }

// Numbers from ErsteSonderNr on have their own rule: 0 passes, 1 to 249 fail, 250 and more pass.
// Below that number 0 and 1 fail and 2 is the least.
Pruefung Pruefen(std::int32_t datenID, std::int32_t t) {
  if (!IstExtern(datenID)) return t <= 1 ? Pruefung::ZuKurz : Pruefung::Gut;
  return t < 0 || (t > 0 && t < kExternMindestens) ? Pruefung::Extern : Pruefung::Gut;
}

// A step of 0 becomes 1, because ZeitSpeichern divides by the result.
std::int32_t Schritt(std::int32_t bildNr) {
  const std::int32_t s = common::FramesAusBildNR(bildNr);
  return s == 0 ? 1 : s;
}

// Frames at the item's own rate for t frames at 25/s.
std::int32_t EigeneFrames(std::int32_t iFPS, std::int32_t t) {
  const common::Bildrate rate = common::BildrateAusCode(iFPS);
  // The product is formed in 64 bits so that a long time does not overflow, and the division drops
  // any fraction. At a rate of 50/1, 100 frames become 200, and at 25/1 they stay 100.
  return static_cast<std::int32_t>(std::int64_t{t} * rate.zaehler / (25 * rate.nenner));
}

// The first n characters (not bytes: an umlaut is never cut in half).
std::string Anfang(const std::string& s, std::size_t n) {
  const std::u32string zeichen = platform::decodeUtf8(s);
  return zeichen.size() <= n ? s : platform::encodeUtf8(zeichen.substr(0, n));
}

// A device name: Windows-1252 without control characters.
std::optional<std::string> GeraeteNameFehler(const std::string& name) {
  // The check works on code points, so 0x80 to 0x9F are control characters here. The euro sign,
  // U+20AC, passes although Windows-1252 stores it as byte 0x80. Characters the code page lacks
  // are caught by the encoding below.
  for (const char32_t c : platform::decodeUtf8(name))
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0))
      return GetTextSprache(1076) + ": " + name;
  auto kodiert = platform::encodeFromUtf8(name, platform::CodePage::Cp1252);
  if (!kodiert) return kodiert.error().text;
  return std::nullopt;
}

}  // namespace

// Stores a typed time for one or several rows and returns the value to display in its place, or
// nullopt when there is none. Unreadable text and a row without an object also give nullopt,
// without a message. The rows are handled from top to bottom, and the first one that fails the
// check ends the loop, so rows before it stay saved.
std::optional<std::int32_t> Katalog::ZeitSpeichern(bool blockGrid, int zeile, const std::string& text) {
  std::string ohneLuecken = text;
  // Blanks count as zeros, so "0 :05" is read as "00:05".
  std::replace(ohneLuecken.begin(), ohneLuecken.end(), ' ', '0');
  const auto gelesen = common::ZeitInFrames(ohneLuecken);
  if (!gelesen) return std::nullopt;
  const std::int32_t t = gelesen.value();
  KatalogGrid& g = blockGrid ? grdBlock : grdGrafik;
  const TTabelle& spalten = blockGrid ? TabelleBlock : TabelleGrafik;
  const TTabObjekt* bearbeitet = g.Objekt(zeile);
  if (!bearbeitet) return std::nullopt;

  // The rows: every marked picture row when the edited row is marked.
  std::vector<int> zeilen;
  // An unmarked row changes alone, even if others are marked. With a marked row all marked
  // pictures follow, while marked headings and plain videos are passed over.
  if (bearbeitet->Markiert) {
    for (int r = 1; r < g.RowCount(); ++r) {
      const TTabObjekt* o = g.Objekt(r);
      if (o && !o->block && o->Grafik && o->Markiert) zeilen.push_back(r);
    }
  } else if (!bearbeitet->block && bearbeitet->Grafik) {
    zeilen.push_back(zeile);
  }

  std::optional<std::int32_t> anzeige;
  Pruefung fehler = Pruefung::Gut;
  std::int32_t fehlerBildNr = 0;
  bool gespeichert = false;
  const HauptfensterDienste& h = Hauptfenster();
  for (const int r : zeilen) {
    TTabObjekt& o = *g.Objekt(r);
    fehler = Pruefen(o.DatenID, t);
    if (fehler != Pruefung::Gut) {
      fehlerBildNr = o.BildNr;
      break;
    }
    if (o.Zeit == t) continue;
    const std::int32_t s = Schritt(o.BildNr);
    if (!IstExtern(o.DatenID) && r == zeile) {
      std::int32_t gerundet = t;
      common::FramesRunden(o.BildNr, gerundet, 0);
      anzeige = gerundet;
    }
    std::int32_t eigene = EigeneFrames(o.iFPS, t);
    // The limit counts steps, not frames: with a step of 2 the highest time is 130000 frames. On
    // OK the time is cut to that value. Any other answer ends the loop, and the remaining rows
    // keep their times.
    if (eigene / s > kGrenze) {
      const int antwort = texts::MsgBox(GetTextSprache(1790) + " " + common::FramesInZeit(s * kGrenze, 25) +
                                            GetTextSprache(2202),
                                        GetTextSprache(2203), texts::kMbOkCancel | texts::kMbIconQuestion);
      if (antwort != texts::kIdOk) break;
      eigene = s * kGrenze;
      anzeige = eigene;
    }
    const std::int32_t alt = o.Zeit;
    if (blockGrid) {
      common::cDatenBlock z;
      // The row and its cell change only after the entry was loaded and saved. If either fails,
      // this row keeps its old time and the loop goes on.
      if (!z.LadenDatenBlockID(o.id)) continue;
      z.ZeitBlock = eigene;
      z.BlockName = "edtBearbeitenKeyPress->change default duration DatenID:" + std::to_string(o.DatenID) +
                    " duration:" + std::to_string(eigene);
      if (z.DatenDesBlocksSpeichern() == 0) continue;
      o.Zeit = eigene;
      g.SetCell(spalten.ColZeit, r, common::FramesInZeit(eigene, o.iFPS));
      BlockDauerAktualisieren(o.blockid);
      if (IstExtern(o.DatenID)) {
        if (alt == 0) exchange::Rufen(h.EndlosWirdZeitlichSetzen, "HauptfensterDienste.EndlosWirdZeitlichSetzen");
        // Only a switch between 0 and a real duration, in either direction, reports the block's
        // schedule entries to the main window. A change from 250 to 500 does not.
        if ((alt == 0) != (eigene == 0)) {
          common::cBlockZeiten eintraege;
          eintraege.SetFilter(common::Filter::gleich("BlockID", o.blockid));
          eintraege.AlleLaden();
          for (const auto& e : eintraege.BlockZeiten) {
            exchange::Rufen(h.BlockArrayAdd, "HauptfensterDienste.BlockArrayAdd", e->Tag, e->SenderID);
            (void)exchange::Rufen(h.BlockzeitTageMerken, "HauptfensterDienste.BlockzeitTageMerken", 0, e->ID);
          }
        }
      }
    } else {
      // The file grid changes the item itself, so the device memory list, the stored record and
      // the other rows with the same DatenID in this grid follow. The block grid branch above
      // changes one block entry instead.
      for (common::DatenArray& e : common::Zustand().Geraetespeicher)
        if (e.BildNr == o.DatenID) e.Zeit = t;
      o.Zeit = eigene;
      g.SetCell(spalten.ColZeit, r, common::FramesInZeit(t, 25));
      common::cDaten().FeldAendernDatenID(o.DatenID, "Zeit", common::Wert{eigene});
      for (int k = 1; k < g.RowCount(); ++k) {
        TTabObjekt* andere = g.Objekt(k);
        if (k == r || !andere || andere->block || andere->DatenID != o.DatenID) continue;
        andere->Zeit = eigene;
        g.SetCell(spalten.ColZeit, k, common::FramesInZeit(t, 25));
      }
    }
    gespeichert = true;
  }

  // Runs after an early end of the loop too, since rows before the failing one may have changed.
  exchange::Rufen(h.BlockArrayZeichnen, "HauptfensterDienste.BlockArrayZeichnen");
  if (blockGrid)
    AnzahlImGridAktualisieren(grdBlock, bearbeitet->blockid);
  else
    grdGrafik.Neuzeichnen();
  if (gespeichert) exchange::Plan().bDatenGeaendert = true;

  // The messages wait until the grid has been refreshed. The returned value then offers a valid
  // time: one second, rounded for the item that failed, or the minimum of 250.
  if (fehler == Pruefung::ZuKurz) {
    texts::MsgBox(GetTextSprache(346) + "\r\n" + GetTextSprache(347), GetTextSprache(348), texts::kMbOk);
    std::int32_t eineSekunde = 25;
    common::FramesRunden(fehlerBildNr, eineSekunde, 0);
    anzeige = eineSekunde;
  } else if (fehler == Pruefung::Extern) {
    texts::MsgBox(GetTextSprache(1194), GetTextSprache(348), texts::kMbOk);
    anzeige = kExternMindestens;
  }
  return anzeige;
}

// Takes the name as it is to be shown. An item can stand in several rows, so both grids are
// searched to the end, and a grid is redrawn only if one of its rows changed.
void Katalog::DateiNameAnzeigen(std::int32_t datenID, const std::string& name) {
  for (KatalogGrid* g : {&grdBlock, &grdGrafik}) {
    const TTabelle& t = g == &grdBlock ? TabelleBlock : TabelleGrafik;
    bool geaendert = false;
    for (int r = 1; r < g->RowCount(); ++r) {
      TTabObjekt* o = g->Objekt(r);
      if (!o || o->block || o->DatenID != datenID) continue;
      o->Name = name;
      g->SetCell(t.ColName, r, name);
      geaendert = true;
    }
    if (geaendert) g->Neuzeichnen();
  }
}

// Renames on the device first and in the lists, the record and the grids afterwards. A failure
// returns before any of these are touched, so they do not show a name the device did not take. An
// unchanged name counts as success without contact, and fehler may be null.
bool Katalog::DateiNameAendern(std::int32_t iDatenID, const std::string& sName, std::string* fehler) {
  auto melden = [&](const std::string& grund) {
    if (fehler) *fehler = grund;
    return false;
  };
  common::cDaten inhalt;
  if (!inhalt.LadenDatenID(iDatenID)) return melden(GetTextSprache(252) + std::to_string(iDatenID));
  if (inhalt.Name == sName) return true;

  const std::string katalogName = exchange::ClipName(sName);
  const common::DatenArray imGeraet = common::DatenAusBildNr(iDatenID);
  // If the first 34 characters agree, the device is not contacted. A change from character 35 on
  // is therefore made only in the lists, the record and the grids.
  const bool nurKatalog = Anfang(imGeraet.Name, kVergleichLaenge) == Anfang(sName, kVergleichLaenge);
  if (!nurKatalog) {
    // The device takes the name as Windows-1252 text; refused before any contact.
    if (const auto grund = GeraeteNameFehler(sName)) {
      texts::MsgBox(*grund);
      return melden(*grund);
    }
    // An empty text means that nothing speaks against connecting. Any other text is the reason and
    // is passed to the caller.
    if (const std::string grund = exchange::VerbindungPruefen(); !grund.empty()) return melden(grund);
    // A virtual device has nothing to rename, so the steps after this block follow at once.
    if (!common::GeraetVirtuell()) {
      exchange::Rufen(Hauptfenster().StatusMessage, "HauptfensterDienste.StatusMessage",
                      GetTextSprache(252) + std::to_string(iDatenID) + " ...");
      const bool verbunden = exchange::VerbindenPublic(false, false);
      exchange::SitzungsZugang* sitzung = exchange::Sitzung();
      // The link is used only while the session reports a connection, otherwise it stays null and
      // the rename is refused below. TrennenPublic runs on that exit and right after the rename,
      // so no path leaves the connection open.
      devicelink::TCoderLink* link = sitzung && sitzung->SM_Connected() ? sitzung->Verbindung() : nullptr;
      if (!verbunden || !link || common::Zustand().oKavro.Schreibschutz) {
        exchange::TrennenPublic();
        return melden(GetTextSprache(252) + std::to_string(iDatenID));
      }
      const bool umbenannt =
          devicelink::RenFrmt(*link, static_cast<std::uint32_t>(iDatenID),
                              static_cast<std::uint8_t>(common::Zustand().oKavro.ControlerArt),
                              Anfang(sName, kGeraeteNameLaenge));
      exchange::TrennenPublic();
      if (!umbenannt) {
        // The device keeps the old name, so everything else keeps it too.
        const std::string grund = "Rename Err (" + std::to_string(common::Zustand().oKavro.ControlerArt) + "/" +
                                  std::to_string(iDatenID) + "): " + sName;
        common::LogSchreiben(grund);
        texts::MsgBox(grund);
        return melden(grund);
      }
    }
  }

  common::KavroZustand& z = common::Zustand();
  // The lists take the full name, while the record and the grids take the one ClipName returned.
  for (common::PDatenArray* liste : {&z.Geraetespeicher, &z.ArchivSpeicher})
    for (common::DatenArray& e : *liste)
      if (e.BildNr == iDatenID) e.Name = sName;
  common::cDaten().FeldAendernDatenID(iDatenID, "Name", common::Wert{katalogName});
  DateiNameAnzeigen(iDatenID, katalogName);
  exchange::Plan().bDatenGeaendert = true;
  return true;
}

}  // namespace kavro::planner::catalogue

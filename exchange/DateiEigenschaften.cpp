/*
 * Shows, saves and steps through the properties of one catalogue item, opened from the file grid
 * or the block grid. EigenschaftenAnzeigen loads the item, finds or makes its previews and
 * remembers the name, time and rate it showed. DateiSpeichern compares its input with those
 * remembered values and writes what differs. Schritt moves to a neighbouring grid row but changes
 * just the numbers, so EigenschaftenAnzeigen must run again before the next save, or the new item
 * would be compared with the old one's values.
 */
#include "exchange/DateiEigenschaften.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "common/Bildrate.h"
#include "common/DataSets.h"
#include "common/Inhaltsformate.h"
#include "common/Inhaltsnummer.h"
#include "common/Log.h"
#include "common/Records.h"
#include "common/TabellenZugriff.h"
#include "common/Zeitfunktionen.h"
#include "common/cDaten.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "exchange/Konvertierung.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanDienste.h"
#include "exchange/PlanZustand.h"
#include "platform/Files.h"

namespace kavro::exchange {

namespace fs = std::filesystem;

namespace {

constexpr int kTextStandzeitZuHoch = 1790;
constexpr int kTextSein = 2202;
constexpr int kTextStandzeitCaption = 2203;
constexpr int kTextStandardLogo = 969;

std::string text(int nr) { return texts::GetTextSprache(nr); }

// The frame rate as a number: "25", "29.97", "23.976".
std::string rateText(double rate) {
  char puffer[32];
  std::snprintf(puffer, sizeof puffer, "%.3f", rate);
  std::string t = puffer;
  while (!t.empty() && t.back() == '0') t.pop_back();
  // The decimal point stops the removal of zeros, so "30.000" becomes "30." and then "30", not
  // "3".
  if (!t.empty() && t.back() == '.') t.pop_back();
  return t;
}

// The archive folder of the device when it exists.
std::optional<fs::path> archivOrdner() {
  const std::string& archiv = common::Zustand().pfad.Duplikat;
  // With an error code the check does not throw: an archive path that cannot be reached counts as
  // no archive, and the steps that need one are skipped.
  std::error_code ec;
  if (archiv.empty() || !fs::is_directory(archiv, ec)) return std::nullopt;
  return fs::path(archiv);
}

// The thumbnail bytes of the item's row in a thumbnail table.
std::optional<std::string> thumbnail(common::DataSet* d, std::int32_t datenID) {
  if (!common::zugriff::Offen(d)) return std::nullopt;
  common::zugriff::FilterSetzen(*d, common::Filter::gleich("DatenID", datenID));
  if (d->recordCount() == 0) return std::nullopt;
  d->first();
  auto bytes = d->asString("Thumbnail");
  // An empty cell counts as no thumbnail, so the caller goes on to make one from the archive clip.
  if (!bytes || bytes.value().empty()) return std::nullopt;
  return bytes.value();
}

// Step 4 of showing: the large preview when its "Eigenschaften" still fit the
// item. A record that no longer fits is deleted; one whose value cannot be
// read takes the item's.
std::optional<std::string> grosseVorschau(common::cDaten& item) {
  common::DataSet* d = item.ThumbsBigDataSet;
  if (!common::zugriff::Offen(d)) return std::nullopt;
  common::zugriff::FilterSetzen(*d, common::Filter::gleich("DatenID", item.DatenID));
  if (d->recordCount() == 0) return std::nullopt;
  d->first();
  // Format and sub-number together form the fingerprint stored with the preview. When either
  // changes, the stored picture no longer belongs to the item.
  const std::int32_t soll = common::BildNrZusammensetzen(item.Format, item.SubNr);
  // An empty cell (or an older table without the column) cannot be read.
  const auto zelle = d->wert("Eigenschaften");
  const bool leer = !zelle || std::holds_alternative<std::monostate>(zelle.value());
  // The zero is a filler for an unreadable cell and is not compared, because the next condition
  // tests for the empty cell first.
  const auto ist = leer ? platform::Result<std::int32_t>(0) : d->asInteger("Eigenschaften");
  if (leer || !ist) {
    // The preview is kept and given the item's fingerprint. If one of the three steps fails, the
    // edit is cancelled and the picture is still shown.
    if (!d->edit() || !d->setValue("Eigenschaften", common::Wert{soll}) || !d->post()) d->cancel();
  } else if (ist.value() != soll) {
    common::LogSchreiben("fDatei: large preview of " + std::to_string(item.DatenID) +
                         " no longer fits the item and is made again");
    // Deleting shrinks the filtered set, so the loop takes the first record again until none is
    // left. A failed delete must end it, or it would repeat for ever on the same record.
    while (d->recordCount() > 0) {
      d->first();
      if (!d->deleteRecord()) break;
    }
    return std::nullopt;
  }
  return thumbnail(d, item.DatenID);
}

// A picture of the archive clip into datei of the private work folder;
// the file when the converter made one.
std::optional<fs::path> snapshot(const fs::path& clip, const std::string& name, std::int32_t hoehe, bool einVersuch) {
  std::error_code ec;
  if (!fs::exists(clip, ec)) return std::nullopt;
  const fs::path bild = platform::privateWorkDir() / name;
  // An old picture of the same name has to go first, because the existence of the file afterwards
  // is what tells whether the converter made one.
  fs::remove(bild, ec);
  std::string fehler;
  std::int32_t sekunde = 0;
  // The converter's outcome is judged by the file alone; the error text goes into the log when
  // there is none.
  SnapshotErstellen(clip, bild, hoehe, fehler, sekunde, einVersuch, common::Zustand().pfad.App);
  if (!fs::exists(bild, ec)) {
    common::LogSchreiben("fDatei: no preview from " + clip.string() + (fehler.empty() ? "" : ": " + fehler));
    return std::nullopt;
  }
  return bild;
}

std::string dateiText(const fs::path& datei) {
  auto inhalt = platform::readFile(datei);
  return inhalt ? inhalt.value() : std::string();
}

int gridZeilen(bool blockGrid) { return Rufen(Dienste().KatalogGridZeilenAnzahl, "PlanDienste.KatalogGridZeilenAnzahl", 0, blockGrid); }
int gridZeile(bool blockGrid) { return Rufen(Dienste().KatalogGridZeileAktuell, "PlanDienste.KatalogGridZeileAktuell", 0, blockGrid); }
KatalogZeile gridZeileLesen(bool blockGrid, int zeile) {
  return Rufen(Dienste().KatalogGridZeileLesen, "PlanDienste.KatalogGridZeileLesen", KatalogZeile{}, blockGrid, zeile);
}

}  // namespace

VorschauLayout VorschauAnordnen(int bildBreite, int bildHoehe, int dialogBreite, int clientHoehe, int panelHoehen,
                                int tabOben, int tabBreite, int tabHoehe) {
  // Starts from the present sizes with the picture at the top left, and enlarges just the
  // direction that is exceeded. A picture 400 wide makes the dialog 410 wide, while 344 by 240
  // still fits.
  VorschauLayout l{dialogBreite, clientHoehe, 0, 0};
  const bool breit = bildBreite > 344;
  const bool hoch = bildHoehe > 240;
  if (breit) l.DialogBreite = bildBreite + 10;
  if (hoch) l.ClientHoehe = bildHoehe + panelHoehen + tabOben;
  // Centred just when both directions fit: 300 wide on a tab of 360 starts at 30. A tab smaller
  // than the picture gives 0 instead of a negative offset.
  if (!breit && !hoch) {
    l.BildLinks = std::max(0, (tabBreite - bildBreite) / 2);
    l.BildOben = std::max(0, (tabHoehe - bildHoehe) / 2);
  }
  return l;
}

// Logos are catalogue items counted from ErsteLogoNr. -1 is the standard logo, 0 and other
// negative numbers give an empty text, and a logo missing from the catalogue shows empty quotes
// with its number.
std::string LogoText(std::int32_t logoNr) {
  if (logoNr == -1) return "\"" + text(kTextStandardLogo) + "\" (-1)";
  if (logoNr <= 0) return {};
  common::cDaten logo;
  const std::string name = logo.LadenDatenID(common::ErsteLogoNr + logoNr) ? logo.Name : std::string();
  return "\"" + name + "\" (" + std::to_string(logoNr) + ")";
}

DateiAnzeige DateiEigenschaften::EigenschaftenAnzeigen() {
  DateiAnzeige a;
  // Cleared before the early returns, so that DateiSpeichern refuses to work after a failed load.
  geladen_ = false;
  if (DatenID == 0) {
    a.Schliessen = true;
    return a;
  }
  common::cDaten item;
  if (!item.LadenDatenID(DatenID)) {
    common::LogSchreiben("fDatei: item " + std::to_string(DatenID) + " is not in the catalogue");
    a.Schliessen = true;
    return a;
  }
  common::cDatenBlock blockZeile;
  // When the block row no longer exists, the display falls back to the item's own time and to no
  // logo.
  const bool mitBlock = AusBlockGrid && blockZeile.LadenDatenBlockID(DatenBlockID);

  // 1. Name, format, frame rate of the device memory entry.
  const common::DatenArray eintrag = common::DatenAusBildNr(DatenID);
  // Kept for DateiSpeichern, which needs the same rate to convert the edited time back.
  framerate_ = common::FramerateAusCode(eintrag.FrameRateCode);
  a.Framerate = framerate_;
  a.Name = item.Name;
  a.FormatText = common::Format_Format_InString(item.Format);
  a.FramerateText = item.Format == common::FormatAudioMp2 ? std::string() : rateText(framerate_);

  // 2. Read-only fields: channel pictures carry the teletext tens flag.
  a.NameNurLesen = item.ZTZehner || DatenID >= kErsteFesteNameNr;
  a.ZeitNurLesen = !item.Grafik;
  a.LogoSichtbar = AusBlockGrid;

  // 3. The archive clip's kind.
  a.Art = common::IstNichtMPEG2Format(item.Format) ? "ts" : "mpg";

  // 4.-6. Previews.
  const auto archiv = archivOrdner();
  char nummer[16];
  // Clip names are padded to four digits, so item 12 is "0012.mpg" or "0012.ts"; longer numbers
  // keep all their digits.
  std::snprintf(nummer, sizeof nummer, "%.4d", static_cast<int>(DatenID));
  const fs::path clip = archiv ? *archiv / (std::string(nummer) + "." + a.Art) : fs::path();
  common::KavroGeraet& geraet = common::Zustand().oKavro;
  if (auto gross = grosseVorschau(item)) {
    a.Bild = std::move(gross);
    a.BildGross = true;
  } else if (archiv) {
    // Reached when no usable large preview is stored, including the case where grosseVorschau has
    // just deleted an outdated one.
    if (auto bild = snapshot(clip, "ThumbBig.jpg", kThumbnailHoeheGross, item.Grafik)) {
      // The thumbnail fields tell Speichern what to store, so they are set for this one call and
      // reset after it. Left set, they would carry over into the save of the small thumbnail
      // below, which uses the same item object.
      item.ThumbnailDatei = bild->string();
      item.ThumbnailGross = true;
      item.ThumbnailNeu = false;
      item.Speichern();
      item.ThumbnailGross = false;
      item.ThumbnailDatei.clear();
      a.Bild = platform::readFile(*bild).valueOr(std::string());
      a.BildGross = true;
      a.DatenGeaendert = true;
    }
  }
  auto klein = thumbnail(item.ThumbsDataSet, DatenID);
  // The small thumbnail is made even when a large preview exists, since it is stored for the item
  // and not just shown here.
  if (!klein && archiv) {
    if (auto bild = snapshot(clip, "Thumb.jpg", geraet.ThumbnailHoehe, item.Grafik)) {
      item.ThumbnailDatei = bild->string();
      item.ThumbnailNeu = true;
      // Taken from the device's preview switch, the one TransferThumbnailSpeichern sets for the
      // session.
      item.MitThumbnail = geraet.ThumbnailSpeichern;
      item.Speichern();
      item.ThumbnailNeu = false;
      item.ThumbnailDatei.clear();
      klein = platform::readFile(*bild).valueOr(std::string());
      a.DatenGeaendert = true;
    }
  }
  // The small picture is used just when there is no large one.
  if (!a.Bild && klein && !klein->empty()) a.Bild = std::move(klein);
  // A snapshot file that could not be read arrives as empty bytes and is reported as no picture.
  if (a.Bild && a.Bild->empty()) {
    a.Bild.reset();
    a.BildGross = false;
  }
  if (a.DatenGeaendert) Plan().bDatenGeaendert = true;

  // 8. Display time in frames at 25 per second.
  geladeneZeit_ = mitBlock ? blockZeile.ZeitBlock : item.Zeit;
  // The stored time counts frames at the item's rate, while the dialog edits at 25 per second.
  // Both numbers are kept, so that DateiSpeichern can recognise an unchanged field.
  a.Frames = common::FramesInPlanFrames(geladeneZeit_, eintrag.FrameRateCode);

  // 9. Logo of the block row.
  if (AusBlockGrid) a.LogoText = LogoText(mitBlock ? blockZeile.LogoNr : 0);

  // 10. Stepping.
  a.VorMoeglich = SchrittMoeglich(+1);
  a.ZurueckMoeglich = SchrittMoeglich(-1);

  // 11. The conversion log of the archive.
  if (archiv) {
    // Unlike the clip's name, the log's name has no padding: item 12 has "12_h264.log".
    const fs::path log = *archiv / (std::to_string(DatenID) + "_h264.log");
    std::error_code ec;
    if (fs::exists(log, ec)) a.Log = dateiText(log);
  }

  // From here on the shown values are the baseline for saving; the loaded flag comes last, when
  // they are complete.
  geladenerName_ = item.Name;
  nameNurLesen_ = a.NameNurLesen;
  angezeigteFrames_ = a.Frames;
  geladen_ = true;
  return a;
}

bool DateiEigenschaften::DateiSpeichern(const std::string& name, std::int32_t frames) {
  // Without a completed display there is no baseline to compare with, so nothing is written.
  if (!geladen_ || DatenID == 0) return false;
  bool geaendert = false;

  // 1. The name through the catalogue, which renames its grids too. A
  // read-only name and an empty one keep the stored name.
  if (name != geladenerName_ && !nameNurLesen_ && !name.empty()) {
    PlanDienste& d = Dienste();
    if (d.KatalogDatenUmbenennen) {
      d.KatalogDatenUmbenennen(DatenID, name);
    } else {
      // Without the catalogue service the name is written straight to the item's record, and the
      // missing connection is reported.
      NichtVerdrahtetMelden("PlanDienste.KatalogDatenUmbenennen");
      common::cDaten item;
      item.FeldAendernDatenID(DatenID, "Name", common::Wert{name});
    }
    geladenerName_ = name;
    geaendert = true;
  }

  // 2. The time at the item's rate, within n x 65000 frames. The frames
  // shown, handed back unchanged, keep the stored time: converting them back
  // at a rate other than 25 would shift it by a frame on every save.
  std::int32_t zeit = frames == angezeigteFrames_
                          ? geladeneZeit_
                          : static_cast<std::int32_t>(std::trunc(static_cast<double>(frames) / 25.0 * framerate_));
  // At least 1, because the time is divided by it below.
  const std::int32_t n = std::max<std::int32_t>(1, common::FramesAusBildNR(DatenID));
  if (zeit != geladeneZeit_ && zeit / n > kStandzeitFaktor) {
    texts::MsgBox(text(kTextStandzeitZuHoch) + " " +
                      common::FramesInZeit(static_cast<std::int64_t>(n) * kStandzeitFaktor, 25) + text(kTextSein),
                  text(kTextStandzeitCaption), texts::kMbOk | texts::kMbIconQuestion);
    zeit = kStandzeitGrenzwert;
  }

  // Compared again because the limit above may have replaced the time: if that gives the stored
  // value, nothing is written.
  if (zeit != geladeneZeit_) {
    PlanDienste& d = Dienste();
    const int zeile = gridZeile(AusBlockGrid);
    if (AusBlockGrid) {
      // 3. The block row takes the time.
      common::LogSchreiben(
          "fDatei->Speichern->Window was opened from block catalog, thus times from in data block.xml adjust at "
          "DAteniD:" +
          std::to_string(DatenID) + " DatenblockID:" + std::to_string(DatenBlockID));
      common::cDatenBlock blockZeile;
      // Loaded afresh, since the row may have been deleted after the dialog showed it. The time
      // goes to this block row and leaves the item's own time alone.
      if (blockZeile.LadenDatenBlockID(DatenBlockID)) {
        blockZeile.ZeitBlock = zeit;
        blockZeile.DatenDesBlocksSpeichern();
        Rufen(d.KatalogZeileAktualisieren, "PlanDienste.KatalogZeileAktualisieren", true, zeile, zeit, name);
        // Count and duration of the block are refreshed after the row is saved, so that they can
        // reflect the new time.
        Rufen(d.BlockAnzahlAktualisieren, "PlanDienste.BlockAnzahlAktualisieren", blockZeile.BlockID);
        Rufen(d.BlockDauerAktualisieren, "PlanDienste.BlockDauerAktualisieren", blockZeile.BlockID);
      } else {
        common::LogSchreiben("fDatei: block row " + std::to_string(DatenBlockID) + " is gone, time not stored");
      }
    } else {
      // 4. The item's time, its memory entry and every file-grid row of it.
      common::cDaten item;
      item.FeldAendernDatenID(DatenID, "Zeit", common::Wert{zeit});
      Rufen(d.KatalogZeileAktualisieren, "PlanDienste.KatalogZeileAktualisieren", false, zeile, zeit, name);
      const std::int32_t index = common::IndexAusBildNr(DatenID);
      // The memory list holds the time at the item's rate as well, so it takes the value
      // unconverted. A negative index means the item has no entry there.
      if (index >= 0) common::Zustand().Geraetespeicher[static_cast<std::size_t>(index)].Zeit = zeit;
      Rufen(d.KatalogDateiZeitenSetzen, "PlanDienste.KatalogDateiZeitenSetzen", DatenID, zeit);
    }
    geladeneZeit_ = zeit;
    // The new baseline is truncated: at 50 frames per second, 251 stored frames show as 125.
    // Converted back, 125 would give 250, which is why an unchanged field keeps the stored time.
    angezeigteFrames_ = static_cast<std::int32_t>(std::trunc(static_cast<double>(zeit) / framerate_ * 25.0));
    geaendert = true;
  }
  if (geaendert) Plan().bDatenGeaendert = true;
  return geaendert;
}

bool DateiEigenschaften::SchrittMoeglich(int richtung) const {
  const int ziel = gridZeile(AusBlockGrid) + richtung;
  // Rows 0 and 1 are no targets, nor is a row past the end. In a grid of 10 rows, stepping down
  // from row 9 or up from row 2 is refused.
  if (ziel >= gridZeilen(AusBlockGrid) || ziel <= 1) return false;
  const KatalogZeile z = gridZeileLesen(AusBlockGrid, ziel);
  // A block heading or a row without an item ends the stepping; it is not skipped to reach the
  // item beyond it.
  return z.Objekt && !z.Kopfzeile && z.DatenID != 0;
}

bool DateiEigenschaften::Schritt(int richtung) {
  if (!SchrittMoeglich(richtung)) return false;
  const int ziel = gridZeile(AusBlockGrid) + richtung;
  const KatalogZeile z = gridZeileLesen(AusBlockGrid, ziel);
  PlanDienste& d = Dienste();
  Rufen(d.ZeilenSelektieren, "PlanDienste.ZeilenSelektieren", AusBlockGrid, ziel, false, ziel);
  // Both numbers change together, because a save from the block grid uses DatenBlockID for the
  // time and DatenID for the name.
  DatenID = z.DatenID;
  DatenBlockID = z.DatenBlockID;
  // Moves the grid's current row along, as the next step and its check count from there.
  Rufen(d.KatalogGridZeileSetzen, "PlanDienste.KatalogGridZeileSetzen", AusBlockGrid, ziel);
  return true;
}

}  // namespace kavro::exchange

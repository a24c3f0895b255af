#include "common/DataSets.h"

#include <algorithm>
#include <cctype>

#include "common/DateiFunktionen.h"
#include "common/DateiSperre.h"
#include "common/DatenLog.h"
#include "common/GeaenderteTabellen.h"
#include "common/Records.h"
#include "common/TabellenAktualisieren.h"
#include "common/texts/Sprache.h"
#include "platform/Files.h"
#include "common/Zeitfunktionen.h"

namespace kavro::common {
namespace {

TDataSets* gForm = nullptr;

std::string klein(std::string_view text) {
  std::string aus(text);
  for (char& c : aus) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return aus;
}

bool ordnerAnlegen(const std::string& ordner) {
  if (ordner.empty()) return false;
  std::error_code ec;
  std::filesystem::create_directories(ordner, ec);
  return std::filesystem::is_directory(ordner, ec);
}

bool istDatumGueltig(int j, int m, int t) {
  const std::chrono::year_month_day ymd{std::chrono::year{j}, std::chrono::month{static_cast<unsigned>(m)},
                                        std::chrono::day{static_cast<unsigned>(t)}};
  return m >= 1 && m <= 12 && t >= 1 && ymd.ok();
}

// A file of an archive folder, whatever the case of its name there (archives
// made on Windows spell "PlayScr.dat", "daten.xml" ...).
std::filesystem::path archivDatei(const std::string& ordner, const std::string& name) {
  if (auto gefunden = platform::findNoCase(ordner, name)) return *gefunden;
  return std::filesystem::path(ordner) / name;
}

// Whether the device's file directory names the file (a line holds a blank
// and the name, in any case).
bool imVerzeichnis(const GeraeteDateien& geraet, std::string_view name) {
  const std::string gesucht = " " + klein(name);
  for (const std::string& zeile : geraet.verzeichnisZeilen()) {
    if (klein(zeile).find(gesucht) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

TDataSets* DatenForm() { return gForm; }
void DatenFormSetzen(TDataSets* form) { gForm = form; }

bool DatumAlteForm(std::int32_t farbe) {
  if (farbe <= 0) return false;
  const std::string ziffern = std::to_string(farbe);
  if (ziffern.size() < 4) return false;
  if (ziffern.find("20") == ziffern.size() - 4) return true;
  // A day-month-year date on the 20th begins with "20" itself; it is old when
  // it reads as a date that way and not as year-month-day.
  if (ziffern.size() != 8 && ziffern.size() != 7) return false;
  const std::string d = ziffern.size() == 7 ? "0" + ziffern : ziffern;
  const int tag = std::stoi(d.substr(0, 2)), monat = std::stoi(d.substr(2, 2)), jahr = std::stoi(d.substr(4, 4));
  const int j2 = std::stoi(d.substr(0, 4)), m2 = std::stoi(d.substr(4, 2)), t2 = std::stoi(d.substr(6, 2));
  return istDatumGueltig(jahr, monat, tag) && !istDatumGueltig(j2, m2, t2);
}

TDataSets::TDataSets(const std::filesystem::path& data) {
  dienste.geaendertSetzen = XMLGeaendertSetzen;
  for (const Tabelle t : AlleTabellen) {
    const TabellenSchema& schema = Schema(t);
    auto d = std::make_unique<DataSet>(std::string(schema.dataSetName), schema.spalten);
    if (schema.kappung > 0) d->setTextGrenze(schema.gekappteSpalte, schema.kappung);
    // Every post and delete marks the table changed (the items-in-block
    // table marks its deletes; its posts mark through the same hook).
    auto markieren = [this](DataSet& set) {
      if (dienste.geaendertSetzen) dienste.geaendertSetzen(set.name());
    };
    d->afterPost = markieren;
    d->afterDelete = markieren;
    sets_[static_cast<std::size_t>(t)] = std::move(d);
  }
  DataSetDateinamenSetzen(data);
}

void TDataSets::DataSetDateinamenSetzen(const std::filesystem::path& ordner) {
  for (const Tabelle t : AlleTabellen) dSet(t).setFileName(ordner / Schema(t).datei);
}

platform::Result<void> TDataSets::sperren(const DataSet& d, bool halten) {
  if (d.fileName().empty()) return {};
  std::error_code ec;
  if (!std::filesystem::exists(d.fileName(), ec)) return {};
  auto ergebnis = dienste.dateiSperren ? dienste.dateiSperren(d.fileName(), halten) : DateiSperren(d.fileName(), halten);
  if (!ergebnis && !halten) {
    DatenLogSchreiben("Fehler beim Freigeben der Datei: " + d.fileName().string() + "\r\n" + ergebnis.error().text);
  }
  return ergebnis;
}

void TDataSets::Schreiben(DataSet& d, std::string_view wer) {
  if (d.fileName().empty()) return;
  (void)sperren(d, false);  // a failure is logged there
  if (auto r = d.saveToFile(); !r)
    DatenLogSchreiben(std::string(wer) + ": " + d.fileName().filename().string() + " could not be saved: " +
                      r.error().text);
  if (auto r = sperren(d, true); !r) DatenLogSchreiben(std::string(wer) + ": " + r.error().text);
}

bool TDataSets::DataSetStrukturPruefen(const DataSet& geladen) {
  const TabellenSchema* schema = SchemaZuDatei(geladen.fileName().filename().string());
  if (!schema) return false;
  return SpaltenPassen(*schema, geladen.felder());
}

void TDataSets::DataSetNeuEinzeln(DataSet& d) {
  if (d.fileName().empty()) return;
  const std::filesystem::path datei = d.fileName();
  (void)sperren(d, false);
  // The old content is dropped, not written back: the file is emptied next.
  d.setFileName({});
  (void)d.close();
  (void)d.setIndexName({});
  std::error_code ec;
  std::filesystem::remove(datei, ec);
  d.createDataSet();
  d.setFileName(datei);
  auto gespeichert = d.saveToFile(datei);
  if (!gespeichert) {
    const std::string text = texts::GetTextSprache(1941) + datei.string() + "\r\n" + gespeichert.error().text;
    DatenLogSchreiben(text);
    if (dienste.meldung) dienste.meldung(text);
  }
  if (dienste.geaendertSetzen) dienste.geaendertSetzen(d.name());
}

void TDataSets::DataSetsNeu() {
  ordnerAnlegen(Zustand().pfad.Data_User);
  for (const Tabelle t : AlleTabellen) DataSetNeuEinzeln(dSet(t));
}

bool TDataSets::DataSetLaden(bool ausArchiv) {
  const KavroZustand& z = Zustand();
  const std::filesystem::path user = z.pfad.Data_User;
  ordnerAnlegen(z.pfad.Data_User);
  const KavroGeraet& g = z.oKavro;
  if (!ausArchiv && !g.Offline && !g.RedundanzVerbindung && !g.Abgleichmodus) {
    if (!dienste.geraet) return false;
    // A device that holds tables but never loaded a play script (its first
    // session sent the tables with a transfer run and was killed before its
    // closing send brought the script) has no script to fetch: its tables
    // are read all the same, as a device without tables opens with an empty
    // plan. Failing here would open that device read-only for good, since a
    // read-only session never sends the script it lacks. A script the
    // directory names but that does not arrive still fails the load.
    if (imVerzeichnis(*dienste.geraet, "@PlaySCR.act")) {
      if (!dienste.geraet->dateiHolen("@PlaySCR.act", user / "PlaySCR.dat")) return false;
    } else {
      std::error_code ec;
      std::filesystem::remove(user / "PlaySCR.dat", ec);
      DatenLogSchreiben("The device holds no play script: its plan tables are read without one");
    }
    for (int n = 2; n <= 4; ++n) {
      const std::string s = "_" + std::to_string(n);
      (void)dienste.geraet->dateiHolen("@PlaySCR" + s + ".act", user / ("PlaySCR" + s + ".dat"));
    }
  } else if (!z.pfad.Duplikat_Data.empty()) {
    for (int n = 1; n <= 4; ++n) {
      const std::string name = "PlaySCR" + (n == 1 ? std::string() : "_" + std::to_string(n)) + ".dat";
      const std::filesystem::path quelle = archivDatei(z.pfad.Duplikat_Data, name);
      std::error_code ec;
      if (std::filesystem::exists(quelle, ec)) DateiKopieren(quelle, user / name);
    }
  }
  int fehler = 0;
  for (const Tabelle t : AlleTabellen) {
    if (!DataSetLadenEinzeln(dSet(t), fehler, ausArchiv)) return false;
  }
  DatenLogSchreiben("DataSetLaden-ok in:" + z.pfad.Data_User);
  return true;
}

bool TDataSets::DataSetLadenEinzeln(DataSet& d, int& fehler, bool ausArchiv) {
  const KavroZustand& z = Zustand();
  const std::filesystem::path datei = d.fileName();
  if (datei.empty()) return false;
  const std::string name = datei.filename().string();
  const bool istThumbs = &d == &dSetThumbs();
  (void)sperren(d, false);

  // A file that the source does not have: the small thumbnails start empty,
  // any other table fails the load (error count -1).
  auto fehlt = [&] {
    if (!istThumbs) {
      fehler = -1;
      return false;
    }
    DataSetNeuEinzeln(d);
    return true;
  };
  std::error_code ec;
  if (&d == &dSetThumbsBig()) {
    // The large thumbnails are never fetched from the device.
    const std::filesystem::path quelle =
        archivDatei(!z.pfad.Duplikat.empty() ? z.pfad.Duplikat_Data : z.pfad.DataGeraet, name);
    if (!std::filesystem::exists(quelle, ec) || !DateiKopieren(quelle, datei)) DataSetNeuEinzeln(d);
  } else if (ausArchiv) {
    if (z.pfad.Duplikat_Data.empty() || !std::filesystem::is_directory(z.pfad.Duplikat_Data, ec)) return false;
    const std::filesystem::path quelle = archivDatei(z.pfad.Duplikat_Data, name);
    if (std::filesystem::exists(quelle, ec)) {
      if (!DateiKopieren(quelle, datei)) {
        DatenLogSchreiben(datei.string() + " could not be copied from archive");
        if (&d == &dSetDaten()) {
          fehler = -1;
          return true;
        }
        return false;
      }
    } else if (!fehlt()) {
      return false;
    }
  } else {
    if (!dienste.geraet || !dienste.geraet->verbunden()) return false;
    if (imVerzeichnis(*dienste.geraet, name)) {
      if (!dienste.geraet->dateiHolen(name, datei) || !std::filesystem::exists(datei, ec)) {
        fehler += 1;
        return false;
      }
    } else if (!fehlt()) {
      return false;
    }
  }

  auto melden = [&](const std::string& text) {
    DatenLogSchreiben("Fehler bei " + datei.string() + ": " + text + "\r\n");
    return false;
  };
  DataSet probe("", {});
  auto probeGeladen = probe.loadFromFile(datei);
  if (!probeGeladen) return melden(probeGeladen.error().text);
  probe.setFileName(datei);
  bool unveraendert = DataSetStrukturPruefen(probe);

  const std::filesystem::path ordner = datei.parent_path();
  platform::Result<bool> upgrade = false;
  if (name == "Daten.xml") {
    upgrade = DatenXMLAktualisieren(ordner);
    if (upgrade) unveraendert = upgrade.value();
  } else if (name == "Block.xml" || name == "ThumbsBig.xml" || name == "DatenBlock.xml" || name == "Blockzeit.xml") {
    (void)sperren(d, false);
    if (name == "Block.xml") upgrade = BlockXMLAktualisieren(ordner);
    if (name == "ThumbsBig.xml") upgrade = ThumbsBigXMLAktualisieren(ordner);
    if (name == "DatenBlock.xml") upgrade = DatenBlockXMLAktualisieren(ordner);
    if (name == "Blockzeit.xml") upgrade = BlockzeitXMLAktualisieren(ordner);
    (void)sperren(d, true);
    unveraendert = false;
    (void)sperren(d, false);
  }
  if (!upgrade) return melden(upgrade.error().text);
  (void)unveraendert;  // the content is replaced from the file either way

  // The table's earlier content is replaced by the file's, never written
  // over the file that was just brought into place.
  (void)d.setIndexName({});
  auto geladen = d.loadFromFile(datei);
  if (!geladen) return melden(geladen.error().text);
  if (name == "Blockzeit.xml") blockzeitDatenReparieren(d);
  if (auto gesperrt = sperren(d, true); !gesperrt) return melden(gesperrt.error().text);
  return true;
}

void TDataSets::blockzeitDatenReparieren(DataSet& d) {
  d.setFilter(Filter::bedingung("Farbe", Filter::Vergleich::Groesser, Wert{0}));
  d.setFiltered(true);
  std::vector<std::int32_t> alte;
  for (d.first(); !d.eof(); d.next()) {
    const auto farbe = d.asInteger("Farbe");
    const auto id = d.asInteger("ID");
    if (farbe && id && DatumAlteForm(farbe.value())) alte.push_back(id.value());
  }
  for (const std::int32_t id : alte) {
    d.setFilter(Filter::gleich("ID", id));
    if (d.isEmpty()) continue;
    const auto farbe = d.asInteger("Farbe");
    if (!farbe || !d.edit() || !d.setValue("Farbe", Wert{DatumZahlDrehen(farbe.value())}) || !d.post()) {
      d.cancel();
    }
  }
  d.setFilter({});
}

}  // namespace kavro::common

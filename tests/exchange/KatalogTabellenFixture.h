// The eight plan tables as files in a temporary data folder, an archive
// folder of the device, and helpers that put items, blocks, block rows,
// plan entries, thumbnails and device memory entries into them.
#pragma once

#include "common/DataSets.h"
#include "common/Records.h"
#include "common/TabellenZugriff.h"
#include "common/cBlock.h"
#include "common/cDaten.h"
#include "exchange/PlanZustand.h"
#include "KonvertierungsFixture.h"

#include <QBuffer>
#include <QColor>
#include <QImage>

#include <memory>
#include <string>

namespace kavro::exchange::test {

class KatalogTabellenTest : public KonvertierungsTest {
 protected:
  void SetUp() override {
    KonvertierungsTest::SetUp();
    Plan().reset();
    archiv = ordner / "Archiv";
    fs::create_directories(archiv);
    common::Zustand().pfad.Duplikat = archiv.string();
    common::Zustand().pfad.Data_User = (data / "host_user").string();
    form = std::make_unique<common::TDataSets>(data);
    form->dienste.dateiSperren = [](const fs::path&, bool) { return platform::Result<void>{}; };
    form->DataSetsNeu();
    common::DatenFormSetzen(form.get());
  }

  void TearDown() override {
    common::DatenFormSetzen(nullptr);
    form.reset();
    Plan().reset();
    KonvertierungsTest::TearDown();
  }

  // A catalogue item; format and sub number make its Eigenschaften.
  void Inhalt(std::int32_t id, const std::string& name, std::int32_t zeit, bool grafik, std::uint16_t format = 256,
              std::int32_t subNr = 0, int zt = 0) {
    common::cDaten d;
    d.DatenID = id;
    d.Name = name;
    d.Zeit = zeit;
    d.Grafik = grafik;
    d.Video = !grafik;
    d.BildNr = std::to_string(id);
    d.Format = format;
    d.SubNr = subNr;
    d.ZTZehner = zt >= 10;
    d.ZTEiner = zt % 2 == 1 && zt != 1;
    d.Neu = true;
    d.Speichern();
  }
  std::int32_t Block(const std::string& name) {
    common::cBlock b;
    b.Neu = true;
    b.Name = name;
    b.Speichern();
    return b.BlockID;
  }
  std::int32_t InBlock(std::int32_t blockID, std::int32_t datenID, std::int32_t zeit, std::int32_t zeile,
                       std::uint8_t logo = 0) {
    common::cDatenBlock z;
    z.Neu = true;
    z.BlockID = blockID;
    z.DatenID = datenID;
    z.ZeitBlock = zeit;
    z.Zeile = zeile;
    z.LogoNr = logo;
    EXPECT_EQ(z.DatenDesBlocksSpeichern(), 1);
    return z.DatenBlockID;
  }
  // A plan entry of the week plan; farbe below 0 is a helper-line entry.
  std::int32_t Eintrag(std::int32_t blockID, std::int32_t tag, std::int32_t zeit, std::int32_t farbe = 0) {
    common::cBlockZeiten e;
    e.Neu = true;
    e.BlockID = blockID;
    e.Tag = tag;
    e.Zeit = zeit;
    e.Farbe = farbe;
    e.Speichern();
    return e.ID;
  }
  // A device memory entry at a rate value (25, or k x 8192).
  void AufGeraet(std::int32_t nr, std::int32_t frames, std::int32_t rateCode = 25) {
    common::DatenArray e;
    e.Nr = e.BildNr = nr;
    e.Frames = frames;
    e.FrameRateCode = rateCode;
    common::Zustand().Geraetespeicher.push_back(e);
  }
  // A JPEG of one colour and size.
  static std::string Jpeg(int breite, int hoehe, QColor farbe) {
    QImage bild(breite, hoehe, QImage::Format_RGB32);
    bild.fill(farbe);
    QByteArray bytes;
    QBuffer puffer(&bytes);
    puffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(bild.save(&puffer, "JPG"));
    return bytes.toStdString();
  }
  // A row of a thumbnail table; eigenschaften nullopt leaves the column empty.
  void Thumbnail(common::Tabelle tabelle, std::int32_t id, const std::string& jpeg,
                 std::optional<std::int32_t> eigenschaften = std::nullopt) {
    common::DataSet& d = form->dSet(tabelle);
    ASSERT_TRUE(d.insert());
    ASSERT_TRUE(d.setValue("DatenID", common::Wert{id}));
    ASSERT_TRUE(d.setValue("Thumbnail", common::Wert{jpeg}));
    if (eigenschaften) {
      ASSERT_TRUE(d.setValue("Eigenschaften", common::Wert{*eigenschaften}));
    }
    ASSERT_TRUE(d.post());
  }
  // The rows of a thumbnail table for an item: (Eigenschaften or -1, bytes).
  std::vector<std::pair<std::int32_t, std::string>> Thumbnails(common::Tabelle tabelle, std::int32_t id) {
    common::DataSet& d = form->dSet(tabelle);
    common::zugriff::FilterSetzen(d, common::Filter::gleich("DatenID", id));
    std::vector<std::pair<std::int32_t, std::string>> zeilen;
    for (d.first(); !d.eof(); d.next()) {
      const std::int32_t e = d.hatSpalte("Eigenschaften") ? common::zugriff::WertOder(d.asInteger("Eigenschaften"), -1) : -1;
      zeilen.emplace_back(e, common::zugriff::WertOder(d.asString("Thumbnail"), std::string()));
    }
    return zeilen;
  }

  fs::path archiv;
  std::unique_ptr<common::TDataSets> form;
};

}  // namespace kavro::exchange::test

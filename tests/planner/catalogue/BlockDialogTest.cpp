// The block dialog offscreen over the table fixtures: storing only what
// changed, EPG texts falling back to the name, a planned block recoloured,
// placements of the helper line, autostart names, and browsing the
// catalogue's blocks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <memory>

#include "KatalogFixture.h"
#include "common/TabellenZugriff.h"
#include "common/cBlock.h"
#include "common/texts/Sprache.h"
#include "common/Zeitfunktionen.h"
#include "exchange/PlanZustand.h"
#include "exchange/Uhr.h"
#include "planner/TagesRaster.h"
#include "planner/catalogue/ui/TBlock.h"
#include "support/QtTestAnwendung.h"

namespace kavro::planner::catalogue::test {
namespace {

void anwendung() { kavro::testsupport::QtAnwendungStarten(); }

class BlockDialog : public KatalogTest {
 protected:
  void SetUp() override {
    anwendung();
    KatalogTest::SetUp();
    Inhalt(1, "Bild", 75, 768, true);
    mitAllem = Block("Mit allem", 0, 0x0000FF, 2);
    {
      common::cBlock b;
      ASSERT_TRUE(b.LadenBlockID(mitAllem));
      b.EPGTitel = "Titel";
      b.EPGUntertitel = "Untertitel";
      b.EPGBeschreibung = "Beschreibung";
      b.Speichern();
    }
    Eintrag(mitAllem, 1, 1, 75);
    leer = Block("Ohne EPG");
    Eintrag(leer, 1, 1, 75);
    katalog->BlockLaden();
    // Loading the catalogue may have noted a send reason of its own.
    exchange::Plan().PlaySCRErstellt();
    exchange::Plan().bDatenGeaendert = false;
    dlg = std::make_unique<ui::TBlock>(katalog.get());
    dlg->AudioListe = {{"Audio intern", 0}, {"A", 1}, {"B", 2}};
    dlg->panelAusSendeplan->hide();
  }
  void TearDown() override {
    dlg.reset();
    KatalogTest::TearDown();
  }
  void Oeffnen(std::int32_t block) {
    dlg->Parameter.iBlockID = block;
    dlg->show();
  }
  std::unique_ptr<common::cBlock> Geladen(std::int32_t block) {
    auto b = std::make_unique<common::cBlock>();
    EXPECT_TRUE(b->LadenBlockID(block));
    return b;
  }
  std::int32_t Platz(std::int32_t block, std::int32_t wiederholen = 0) {
    common::cBlockZeiten z;
    z.Neu = true;
    z.BlockID = block;
    z.Tag = 2;
    z.Zeit = 4500;
    z.Wiederholen = wiederholen;
    z.Speichern();
    return z.ID;
  }
  std::int32_t mitAllem = 0, leer = 0;
  std::unique_ptr<ui::TBlock> dlg;
};

TEST_F(BlockDialog, OkOhneAenderungSpeichertNichts) {
  // The block table writes its file with every store.
  const std::filesystem::path datei = ordner / "Block.xml";
  common::zugriff::FormTabelle(common::Tabelle::Block)->setFileName(datei);
  Oeffnen(mitAllem);
  EXPECT_EQ(dlg->edtTitel->text(), "Titel");
  EXPECT_EQ(dlg->cmbAudio->currentText(), "B");
  EXPECT_FALSE(dlg->Uebernehmen());
  QTest::mouseClick(dlg->btnOK, Qt::LeftButton);
  EXPECT_EQ(dlg->result(), QDialog::Accepted);
  EXPECT_FALSE(exchange::Plan().bDatenGeaendert);
  EXPECT_EQ(hauptfenster->protokoll.anzahl("DataSetUndoAdd"), 0u);
  EXPECT_EQ(hauptfenster->protokoll.anzahl("BlockAnzeigeAktualisieren"), 0u);
  EXPECT_FALSE(std::filesystem::exists(datei));
  // One changed character is written at once.
  dlg->show();
  dlg->edtBeschreibung->setPlainText("Beschreibung!");
  EXPECT_TRUE(dlg->Uebernehmen());
  EXPECT_TRUE(std::filesystem::exists(datei));
  EXPECT_EQ(Geladen(mitAllem)->EPGBeschreibung, "Beschreibung!");
  common::zugriff::FormTabelle(common::Tabelle::Block)->setFileName({});
}

TEST_F(BlockDialog, LeereEPGFelderNehmenDenNamen) {
  Oeffnen(leer);
  EXPECT_EQ(dlg->edtTitel->text(), "Ohne EPG");
  EXPECT_EQ(dlg->edtUntertitel->text(), "Ohne EPG");
  EXPECT_EQ(dlg->edtBeschreibung->toPlainText(), "Ohne EPG");
  QTest::mouseClick(dlg->btnOK, Qt::LeftButton);
  const auto b = Geladen(leer);
  EXPECT_EQ(b->EPGTitel, "Ohne EPG");
  EXPECT_EQ(b->EPGUntertitel, "Ohne EPG");
  EXPECT_EQ(b->EPGBeschreibung, "Ohne EPG");
  // Not planned: the script stays as it was; no placement, no snapshot.
  EXPECT_FALSE(exchange::Plan().bPlaySCRVeraltet);
  EXPECT_TRUE(exchange::Plan().bDatenGeaendert);
  EXPECT_EQ(hauptfenster->protokoll.anzahl("DataSetUndoAdd"), 0u);
}

TEST_F(BlockDialog, FarbeEinesVerplantenBlocksMarktSkript) {
  Platz(mitAllem);
  dlg->FarbeWaehlen = [](const QColor&) -> std::optional<QColor> { return QColor(0x10, 0x20, 0x30); };
  Oeffnen(mitAllem);
  QTest::mouseClick(dlg->btnFarbe, Qt::LeftButton);
  QTest::mouseClick(dlg->btnOK, Qt::LeftButton);
  EXPECT_EQ(Geladen(mitAllem)->Farbe, 0x302010);
  EXPECT_TRUE(exchange::Plan().bPlaySCRVeraltet);
  EXPECT_EQ(hauptfenster->protokoll.von("BlockAnzeigeAktualisieren"),
            std::vector<std::string>{"BlockAnzeigeAktualisieren(" + std::to_string(mitAllem) + ")"});
  // A later store without a change never clears the flag; one that changes
  // nothing stores nothing.
  dlg->show();
  EXPECT_FALSE(dlg->Uebernehmen());
  EXPECT_TRUE(exchange::Plan().bPlaySCRVeraltet);
}

TEST_F(BlockDialog, PlatzierungDerHilfslinieUndAutostartname) {
  const std::int32_t id = Platz(mitAllem, -1);
  dlg->panelAusSendeplan->show();
  dlg->Parameter.iBlockZeitID = id;
  dlg->Parameter.bWiederholenGesperrt = true;
  Oeffnen(mitAllem);
  EXPECT_FALSE(dlg->chkWiederholen->isEnabled());
  EXPECT_FALSE(dlg->chkWiederholen->isChecked());
  EXPECT_EQ(dlg->edtZeit->text(), "00:03:00:00");
  EXPECT_EQ(dlg->edtTag->text().toStdString(), texts::GetTextSprache(935));
  // OK stores the placement without repeat; a snapshot is taken.
  QTest::mouseClick(dlg->btnOK, Qt::LeftButton);
  common::cBlockZeiten z;
  z.LadenID(id);
  EXPECT_EQ(z.Wiederholen, 0);
  EXPECT_EQ(hauptfenster->protokoll.anzahl("DataSetUndoAdd"), 1u);

  // A player's autostart block keeps its name.
  std::int32_t auto1 = common::cBlock().AutostartBlockSuchen(1);
  if (auto1 == 0) auto1 = Block(texts::GetTextSprache(890) + "_1", 0);
  dlg->panelAusSendeplan->hide();
  dlg->Parameter = {};
  Oeffnen(auto1);
  EXPECT_FALSE(dlg->edtBlock->isEnabled());
  dlg->hide();
  dlg->Parameter = {};
  Oeffnen(leer);
  EXPECT_TRUE(dlg->edtBlock->isEnabled());
}

TEST_F(BlockDialog, BlaetternImKatalog) {
  // Headings by name after the player's autostart block: "Mit allem", then
  // "Ohne EPG" as the last.
  Oeffnen(leer);
  EXPECT_FALSE(dlg->btnNext->isEnabled());
  ASSERT_TRUE(dlg->btnPrev->isEnabled());
  // ">>" on the last block only stores.
  dlg->edtTitel->setText("Nur gespeichert");
  dlg->btnNextClick();
  EXPECT_EQ(dlg->Parameter.iBlockID, leer);
  EXPECT_EQ(Geladen(leer)->EPGTitel, "Nur gespeichert");
  // "<<" stores first, then shows the heading above, marked alone.
  dlg->edtBlock->setText("Ohne EPG neu");
  QTest::mouseClick(dlg->btnPrev, Qt::LeftButton);
  EXPECT_EQ(Geladen(leer)->Name, "Ohne EPG neu");
  EXPECT_EQ(dlg->Parameter.iBlockID, mitAllem);
  EXPECT_EQ(dlg->edtBlock->text(), "Mit allem");
  const int kopf = katalog->KopfzeileSuchen(mitAllem, true);
  EXPECT_TRUE(katalog->grdBlock.Objekt(kopf)->Markiert);
  EXPECT_FALSE(katalog->grdBlock.Objekt(katalog->KopfzeileSuchen(leer, true))->Markiert);
  EXPECT_EQ(katalog->grdBlock.Row, kopf);
  EXPECT_TRUE(dlg->btnNext->isEnabled());
  QTest::mouseClick(dlg->btnNext, Qt::LeftButton);
  EXPECT_EQ(dlg->Parameter.iBlockID, leer);
}

// Two placements on Monday in day grids the main window hands out.
class ZweiPlatzierungen : public TagesRaster {
 public:
  std::vector<std::vector<TagesZelle>> grids = std::vector<std::vector<TagesZelle>>(8, std::vector<TagesZelle>(1));
  std::vector<std::pair<std::int32_t, bool>> startWerte;  // (entry, after clip end)
  int RasterAnzahl() const override { return 8; }
  std::int32_t RasterTag(int g) const override { return g == 7 ? 3 : g + 1; }
  int ZeilenAnzahl(int g) const override { return static_cast<int>(grids[static_cast<std::size_t>(g)].size()); }
  TagesZelle* Zelle(int g, int r) override {
    return r >= 0 && r < ZeilenAnzahl(g) ? &grids[static_cast<std::size_t>(g)][static_cast<std::size_t>(r)] : nullptr;
  }
  void ZeilenHoeheSetzen(int, int, std::int32_t) override {}
  void Neuzeichnen(int) override {}
  int HilfslinienAnzahl() const override { return 0; }
  TagesZelle* Hilfslinienobjekt(int) override { return nullptr; }
  void HilfslinienBoxHoeheSetzen(int, std::int32_t) override {}
  void StartWerteSetzen(TagesZelle& z, bool clipende, bool, bool, std::int32_t) override {
    startWerte.emplace_back(z.ID, clipende);
  }
  void Zeile(int g, std::int32_t block, std::int32_t id, std::int32_t zeit) {
    TagesZelle z;
    z.BlockID = block;
    z.ID = z.HauptBlockID = id;
    z.Tag = g + 1;
    z.Zeit = zeit;
    z.iDauer = 75;
    z.iHoehe = 20;
    z.Text = "x";
    grids[static_cast<std::size_t>(g)].push_back(z);
  }
};

TEST_F(BlockDialog, BlaetternImPlanSpeichertUndZeigtDieNaechstePlatzierung) {
  // A Wednesday: Monday's grid is a plain day, not today's.
  using namespace std::chrono;
  exchange::UhrSetzen(common::DatumZeit{local_days{year{2026} / 12 / 16} + hours{10}});
  struct UhrZurueck {
    ~UhrZurueck() { exchange::UhrSetzen(std::nullopt); }
  } uhrZurueck;
  ASSERT_EQ(common::WochentagHeute(), 3);
  const std::int32_t erste = Platz(mitAllem);
  common::cBlockZeiten zweite;
  zweite.Neu = true;
  zweite.BlockID = leer;
  zweite.Tag = 1;
  zweite.Zeit = 90000;
  zweite.Speichern();
  ZweiPlatzierungen raster;
  raster.Zeile(0, mitAllem, erste, 4500);
  raster.Zeile(0, leer, zweite.ID, 90000);
  hauptfenster->tagesraster = &raster;
  dlg->panelAusSendeplan->show();
  dlg->Parameter.iBlockZeitID = erste;
  dlg->Parameter.iTag = 1;
  dlg->Parameter.iGrid = 0;
  dlg->Parameter.iZeile = 1;
  Oeffnen(mitAllem);
  ASSERT_TRUE(dlg->btnNext->isEnabled());
  // ">>" stores the start after clip end first, on the placement and its cell.
  dlg->optStartClipende->setChecked(true);
  QTest::mouseClick(dlg->btnNext, Qt::LeftButton);
  common::cBlockZeiten z;
  z.LadenID(erste);
  EXPECT_TRUE(z.StartClipende);
  EXPECT_EQ(raster.startWerte, (std::vector<std::pair<std::int32_t, bool>>{{erste, true}}));
  // Then the next placement shows, marked alone in the plan.
  EXPECT_EQ(dlg->edtBlock->text(), "Ohne EPG");
  EXPECT_EQ(dlg->Parameter.iBlockZeitID, zweite.ID);
  EXPECT_EQ(dlg->edtZeit->text(), "01:00:00:00");
  EXPECT_TRUE(dlg->optStartSofort->isChecked());
  EXPECT_EQ(hauptfenster->protokoll.von("BlockSelektieren"),
            std::vector<std::string>{"BlockSelektieren(" + std::to_string(zweite.ID) + ", 0, 2)"});
  // Without a week plan both buttons only store and show the same block.
  hauptfenster->sendeplanVerfuegbar = false;
  QTest::mouseClick(dlg->btnPrev, Qt::LeftButton);
  EXPECT_EQ(dlg->Parameter.iBlockZeitID, zweite.ID);
  hauptfenster->tagesraster = nullptr;
}

}  // namespace
}  // namespace kavro::planner::catalogue::test

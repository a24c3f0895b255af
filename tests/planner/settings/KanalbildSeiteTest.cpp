// The channel-picture page, the preview group and the standard picture
// chooser offscreen: typed standing times, format and border fields write
// the device list keys of the right player and device; the chooser offers
// what the firmware allows and hands its choice back; a missing archive
// stops the preview rebuild with its warning.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>

#include <memory>
#include <vector>
#include <string>

#include "EinstellungsOrdner.h"
#include "common/FirmwareGrenzen.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "common/texts/ui/TextTag.h"
#include "exchange/BildSchluessel.h"
#include "exchange/PlanZustand.h"
#include "planner/HauptfensterDienste.h"
#include "planner/settings/Freigaben.h"
#include "planner/settings/ui/KanalbildSeite.h"
#include "planner/settings/ui/TBilderAnzeigen.h"
#include "planner/settings/ui/VorschauGruppe.h"
#include "platform/IniFile.h"
#include "support/plandienste/BoxSkript.h"
#include "support/plandienste/KatalogFake.h"
#include "support/QtTestAnwendung.h"

namespace kavro::planner::settings::ui {
namespace {

using common::TPlayerTyp;
using settings::test::EinstellungsOrdner;

// Neither section holds any picture keys, so a key found later was written by the code under test.
constexpr const char* kDeck =
    "[Installation]\r\nAlias=\r\n[Geraet1]\r\nNr=4711\r\nName=Foyer\r\n[Geraet2]\r\nNr=12\r\nName=Alt\r\n";

// Runs the real page against a temporary device list. Tests type or click in the widgets, then
// compare three places: the list file, the shared state in common::Zustand(), and the calls that
// mirror a field into the transfer window.
class KanalbildSeiteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    common::KavroZustand& z = common::Zustand();
    // The same section as geraet.Sektion below, which makes the edited device the current one. A
    // test that moves to another device has to change both, or the checks on oKavro no longer fit
    // the page.
    z.oKavro.oGeraet.Sektion = 1;
    z.Player = {{1, TPlayerTyp::P_MPEG2}, {2, TPlayerTyp::P_H264_AC3}};
    exchange::Plan().bPlanOffen = true;
    geraet.Sektion = 1;
    geraet.Nr = 4711;
    geraet.ControlerArt = 14;
    freigaben.Bild = freigaben.Kanalbild = freigaben.Standardbild = freigaben.StandardbildKnopf = true;
    seite = std::make_unique<KanalbildSeite>();
    seite->show();
    seite->Laden(geraet, true, freigaben);
    // Hooked up after Laden, so transfer records what the test's own input causes and not calls
    // made while the page is filled.
    Hauptfenster().TransferFelderSetzen = [this](const std::string& name, int wert) {
      transfer.emplace_back(name, wert);
    };
  }
  // The hook captures this fixture while Hauptfenster() outlives it. Clearing it here also matters
  // for the members: transfer is declared after seite and so destroyed before it.
  void TearDown() override { Hauptfenster() = {}; }

  // Opens the file anew for each call, so it reads what is on disk. The default "-" marks a key
  // that was not written, as distinct from an empty or zero value.
  std::string deck(const std::string& sektion, const std::string& key) {
    return platform::IniFile(ordner.deck()).readString(sektion, key, "-");
  }
  // Types from the first position without clearing the field. In the time fields the digits
  // replace those shown, and the rest of the old text stays; a test that wants an empty field
  // calls clear() first.
  void tippen(QLineEdit* feld, const QString& text) {
    feld->setFocus();
    feld->setCursorPosition(0);
    QTest::keyClicks(feld, text);
  }

  EinstellungsOrdner ordner{kDeck};
  kavro::test::KatalogFake katalog;  // refreshed where a picture setting changed
  common::RGeraet geraet;
  Freigaben freigaben;
  // Held by pointer because the page is built in SetUp, once the shared state and the release
  // flags are filled.
  std::unique_ptr<KanalbildSeite> seite;
  std::vector<std::pair<std::string, int>> transfer;  // mirrored into the transfer window
};

// Player 1's time is typed in FramesEingabe1 and goes to GrafikStandzeit, player 2's in
// FramesEingabe2 and goes to KanalBildStandzeit_2. The first half takes its expected frame count
// from the text the field shows, so it checks that display, file, state and transfer window agree,
// not one fixed number.
TEST_F(KanalbildSeiteTest, TypedStandingTimesAreShownWholeAndStoredPerPlayer) {
  tippen(seite->FramesEingabe1, "1:2");
  const QString gezeigt = seite->FramesEingabe1->text();
  EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d:\\d\\d$").match(gezeigt).hasMatch()) << gezeigt.toStdString();
  const auto frames = exchange::StandzeitNormalisieren(gezeigt.toStdString());
  ASSERT_TRUE(frames);
  EXPECT_GT(frames->Frames, 0);
  EXPECT_EQ(deck("Geraet1", "GrafikStandzeit"), std::to_string(frames->Frames));
  EXPECT_EQ(common::Zustand().oKavro.GrafikStandzeit, frames->Frames);
  // The transfer window's field of that name follows, once per typed key.
  ASSERT_FALSE(transfer.empty());
  // Only the last entry counts: each key typed sends a value, and the earlier ones belong to
  // half-typed times.
  EXPECT_EQ(transfer.back(), (std::pair<std::string, int>{"FramesEingabe1", frames->Frames}));

  // Player 2 writes its own key; player 1's stays.
  seite->cmbPlayer->setCurrentIndex(1);
  // The digits overwrite the shown default 00:00:20:00.
  tippen(seite->FramesEingabe2, "0005");
  EXPECT_EQ(seite->FramesEingabe2->text(), "00:05:20:00");
  // 00:05:20:00 at 25 frames per second is 7500 + 500 = 8000 frames.
  EXPECT_EQ(deck("Geraet1", "KanalBildStandzeit_2"), std::to_string(5 * 60 * 25 + 20 * 25));
  // The key without a suffix must stay unwritten; a value here would mean that player 2's time had
  // gone to the wrong player's key.
  EXPECT_EQ(deck("Geraet1", "KanalBildStandzeit"), "-");
  EXPECT_EQ(deck("Geraet1", "GrafikStandzeit"), std::to_string(frames->Frames));
}

// The default block start offers the soft starts by their full names, in
// either language, and keeps its choice when the language changes.
TEST_F(KanalbildSeiteTest, TheBlockStartChoiceNamesTheSoftStarts) {
  const struct {
    int offset;
    std::vector<std::string> texte;
  } faelle[] = {
      {texts::kOffsetDeutsch, {"Start sofort", "Softstart nach Clipende", "Softstart nach Blockende"}},
      {texts::kOffsetEnglisch,
       {"Start immediately", "Soft start after end of clip", "Soft start after end of block"}},
  };
  // Chosen once before the loop, so the index has to survive both calls of TexteSetzen, which
  // renew the item texts.
  seite->cmbBlockstartStandard->setCurrentIndex(2);
  for (const auto& fall : faelle) {
    SCOPED_TRACE(fall.offset);
    texts::SprachOffsetSetzen(fall.offset);
    seite->TexteSetzen();
    std::vector<std::string> gezeigt;
    for (int i = 0; i < seite->cmbBlockstartStandard->count(); ++i)
      gezeigt.push_back(seite->cmbBlockstartStandard->itemText(i).toStdString());
    EXPECT_EQ(gezeigt, fall.texte);
    EXPECT_EQ(seite->cmbBlockstartStandard->currentIndex(), 2);
  }
  // Puts German back for the tests that follow, since the language setting is not part of the
  // fixture.
  texts::SprachOffsetSetzen(texts::kOffsetDeutsch);
}

TEST_F(KanalbildSeiteTest, FormatAndBorderOfAKind12Device) {
  // A kind-12 device has no "HD": choosing "SD 4:3" stores 2.
  geraet.Sektion = 2;
  geraet.ControlerArt = 12;
  // Device 2 must also be the current device, otherwise the oKavro checks below would look at
  // values the page has no reason to change.
  common::Zustand().oKavro.oGeraet.Sektion = 2;
  seite->Laden(geraet, true, freigaben);
  ASSERT_EQ(seite->cmbFormat->count(), 2);
  seite->cmbFormat->setCurrentIndex(1);
  // The handler is called directly. The single catalogue refresh expected below counts for this
  // call and the index change together.
  seite->cmbFormatChange();
  // The list position is not what gets stored: with two items, position 1 stands for format 2 in
  // the file and for 256 in the shared state. Reloading has to map 2 back to position 1.
  EXPECT_EQ(deck("Geraet2", "GrafikFormat"), "2");
  EXPECT_EQ(seite->edtBreiteKanalbild->text(), "28");
  EXPECT_EQ(common::Zustand().oKavro.GrafikFormat, 256);
  EXPECT_EQ(katalog.protokoll.anzahl("KatalogeAktualisieren"), 1u);  // the catalogues show the new format

  seite->edtBreiteGrafik->clear();
  // Letters give no width, so the field falls back to 30. This differs from the 28 the format has
  // just set, which shows that the typing itself was stored.
  tippen(seite->edtBreiteGrafik, "abc");
  EXPECT_EQ(seite->edtBreiteGrafik->text(), "30");
  EXPECT_EQ(deck("Geraet2", "GrafikRahmenBreite"), "30");
  // The format's width went to both kinds; typing touches only its own.
  EXPECT_EQ(deck("Geraet2", "KanalBildRahmenBreite"), "28");

  EXPECT_EQ(common::Zustand().oKavro.GrafikRahmenBreite, 30);

  // Reloading shows what was stored; another device's page cannot be edited.
  seite->Laden(geraet, false, freigaben);
  EXPECT_FALSE(seite->GrafikEinstellungen->isEnabled());
  EXPECT_EQ(seite->cmbFormat->currentIndex(), 1);
  EXPECT_EQ(seite->edtBreiteGrafik->text(), "30");
}

// The border box the main window copies: its children keep the names and
// the Tag, it sits where the template sits, and its fields write the
// channel-picture keys as the template's do.
TEST_F(KanalbildSeiteTest, TheCopiedBorderBoxActsLikeTheTemplate) {
  QWidget container;
  QGroupBox* kopie = seite->VorlageBauen(&container);
  ASSERT_NE(kopie, nullptr);
  EXPECT_EQ(kopie->parentWidget(), &container);
  EXPECT_EQ(kopie->objectName(), "panelRand");
  EXPECT_EQ(texts::ui::textTag(kopie), 1147);
  EXPECT_EQ(kopie->geometry(), seite->edtBreiteKanalbild->parentWidget()->geometry());
  auto* breite = kopie->findChild<QLineEdit*>("edtBreiteKanalbild");
  auto* knopf = kopie->findChild<QPushButton*>("btnFarbe");
  auto* farbe = kopie->findChild<QFrame*>("panFarbeRand");
  ASSERT_TRUE(breite && knopf && farbe);
  EXPECT_EQ(breite->text(), seite->edtBreiteKanalbild->text());

  breite->clear();
  tippen(breite, "abc");
  EXPECT_EQ(breite->text(), "30");
  EXPECT_EQ(deck("Geraet1", "KanalBildRahmenBreite"), "30");
  // The box edits the channel-picture border only; the graphic border has a key of its own and
  // must stay unwritten.
  EXPECT_EQ(deck("Geraet1", "GrafikRahmenBreite"), "-");
  EXPECT_EQ(common::Zustand().oKavro.KanalBildRahmenBreite, 30);

  // Answers in place of a colour dialog, which would wait for a user. An empty optional is the
  // other possible answer.
  seite->FarbeWaehlen = [](const QColor&) { return std::optional<QColor>(QColor(255, 0, 0)); };
  QTest::mouseClick(knopf, Qt::LeftButton);
  EXPECT_EQ(deck("Geraet1", "KanalBildFarbeHintergrund"), std::to_string(0x0000FF));  // red as 0x00BBGGRR
  EXPECT_EQ(farbe->palette().color(QPalette::Window), QColor(255, 0, 0));
  EXPECT_EQ(common::Zustand().oKavro.KanalBildFarbeHintergrund, 0x0000FF);
}

TEST_F(KanalbildSeiteTest, WidePicturesAndBitRateOfThePlayer) {
  seite->cmbPlayer->setCurrentIndex(1);
  // The box and the key have opposite senses: ticking "do not cut" stores false under "cut". The
  // default true in the next line makes sure that false was really written.
  QTest::mouseClick(seite->chkBreitBilderNichtAbschneiden, Qt::LeftButton);
  EXPECT_EQ(platform::IniFile(ordner.deck()).readBool("Geraet1", "GrafikBreitBilderAbschneiden_2", true), false);
  EXPECT_FALSE(common::Zustand().oKavro.GrafikBreitBilderAbschneiden);

  QTest::mouseClick(seite->chkBitrate, Qt::LeftButton);
  // Selecting first makes the typed digits replace the old rate instead of being inserted into it.
  seite->edtBitrate->selectAll();
  QTest::keyClicks(seite->edtBitrate, "800");
  EXPECT_EQ(common::Zustand().Player[1].Bitrate, 800);
  EXPECT_EQ(common::Zustand().Player[0].Bitrate, 0);
  QTest::mouseClick(seite->chkBitrate, Qt::LeftButton);
  // Rate 0 stands for "no rate set": unticking the box resets the player's value and disables the
  // field.
  EXPECT_EQ(common::Zustand().Player[1].Bitrate, 0);
  EXPECT_FALSE(seite->edtBitrate->isEnabled());
}

// Builds a picture record for the device memory. Nr and BildNr are equal, kb is the size the
// firmware limit is tested against, and 0x0100 is the same format value 256 that the format test
// expects.
common::DatenArray bild(std::int32_t nr, std::int32_t kb, bool grafik = true) {
  common::DatenArray d;
  d.Nr = d.BildNr = nr;
  d.Name = "Bild " + std::to_string(nr);
  d.Groesse = kb;
  d.Grafik = grafik;
  d.GrafikFormat = 0x0100;
  return d;
}

// The limit is exclusive. At exactly FwStandardbildGross the 131 KB picture 20 is missing, and one
// version later it is offered. Picture 8000 is small but left out both times, so size is not the
// only criterion. The rows come sorted by number although the memory holds 20 before 9.
TEST_F(KanalbildSeiteTest, TheChooserOffersWhatTheFirmwareAllowsAndHandsTheChoiceBack) {
  common::KavroZustand& z = common::Zustand();
  z.oKavro.ControlerArt = 14;
  z.oKavro.DevCode = 225;
  // Called after kind and code are set and before the limit is read, so that FwStandardbildGross
  // is the value for this device.
  common::FirmwareGrenzenSetzen();
  z.oKavro.Firmware = common::FirmwareVersion().FwStandardbildGross;
  z.Geraetespeicher = {bild(20, 131), bild(9, 100), bild(8000, 10)};

  // Replaces showing the dialog: the callback gets the real chooser and works it before the click
  // handler returns and takes over the result.
  seite->ChooserZeigen = [&](TBilderAnzeigen& d) {
    d.Laden();
    EXPECT_EQ(d.Zeilen(), (std::vector<std::int32_t>{9}));
    z.oKavro.Firmware += 1;
    d.Laden();
    ASSERT_EQ(d.Zeilen(), (std::vector<std::int32_t>{9, 20}));
    EXPECT_FALSE(d.btnOK->isEnabled());
    // Row 1 is picture 20 in the sorted list. OK stays disabled until a row has been clicked.
    d.grdBilderClick(1);
    EXPECT_TRUE(d.btnOK->isEnabled());
    QTest::mouseClick(d.btnOK, Qt::LeftButton);
  };
  seite->btnStandardBildAendernClick();
  EXPECT_EQ(z.Player[0].Standardbild, 20);
  EXPECT_EQ(seite->edtStandardBild->text(), "20 \"\"") << "no catalogue record: the name stays empty";
  EXPECT_TRUE(exchange::Plan().bDatenGeaendert);
  EXPECT_GE(katalog.protokoll.anzahl("KatalogeAktualisieren"), 1u);  // the catalogues show the new picture

  // Nothing chosen: the field shows "0".
  seite->ChooserZeigen = [&](TBilderAnzeigen& d) {
    d.Laden();
    // Gewaehlt 0 means no picture. The OK handler is called directly, without a row having been
    // clicked.
    d.Gewaehlt = 0;
    d.btnOKClick();
  };
  seite->btnStandardBildAendernClick();
  EXPECT_EQ(seite->edtStandardBild->text(), "0");
}

// Numbers 4 and 30 show that sorting is numeric; sorted as text, "30" would come before "4".
TEST_F(KanalbildSeiteTest, TheMemoryListSortsOnRequest) {
  common::Zustand().Geraetespeicher = {bild(30, 1), bild(4, 1)};
  TGeraeteSpeicherListe liste;
  QTest::mouseClick(liste.Button1, Qt::LeftButton);
  EXPECT_EQ(liste.Memo1->toPlainText().toStdString(), "4 Bild 4\n30 Bild 30");
}

// Runs the group without the page around it. BoxSkript records each message box and supplies the
// answers, so the counts show how many questions a click raised.
TEST_F(KanalbildSeiteTest, PreviewGroupWarnsOfAMissingArchiveAndAsksBeforeDeleting) {
  kavro::test::BoxSkript boxen;
  VorschauGruppe gruppe;
  gruppe.Laden(geraet, freigaben);
  // Points to a folder that was not created, so the rebuild ends at its warning; the message must
  // contain this path.
  common::Zustand().pfad.Duplikat = (ordner.pfad() / "fehlt").string();
  QTest::mouseClick(gruppe.btnThumbnailAktualisieren, Qt::LeftButton);
  ASSERT_EQ(boxen.gefragt.size(), 1u);
  EXPECT_EQ(boxen.gefragt[0].caption, texts::GetTextSprache(1474));
  EXPECT_NE(boxen.gefragt[0].text.find("fehlt"), std::string::npos);

  // The answer is queued before the click, because the box asks while the click is being handled.
  boxen.antworten({texts::kIdNo});
  QTest::mouseClick(gruppe.btnThumbsLoeschen, Qt::LeftButton);
  ASSERT_EQ(boxen.gefragt.size(), 2u) << "No asks nothing more and deletes nothing";
  EXPECT_EQ(boxen.gefragt[1].caption, texts::GetTextSprache(1219));

  // The expected value is read from the box after the click, so the test does not depend on
  // whether it started ticked.
  QTest::mouseClick(gruppe.chkThumbnailSpeichern, Qt::LeftButton);
  EXPECT_EQ(platform::IniFile(ordner.deck()).readBool("Geraet1", "ThumbnailSpeichern", true),
            gruppe.chkThumbnailSpeichern->isChecked());
  EXPECT_EQ(common::Zustand().oKavro.ThumbnailSpeichern, gruppe.chkThumbnailSpeichern->isChecked());
  // The current device's switch is mirrored into the transfer window.
  ASSERT_FALSE(transfer.empty());
  EXPECT_EQ(transfer.back(),
            (std::pair<std::string, int>{"chkThumbnailSpeichern", gruppe.chkThumbnailSpeichern->isChecked() ? 1 : 0}));
}

}  // namespace
}  // namespace kavro::planner::settings::ui

// The page needs a running Qt application, which this helper sets up around the tests.
int main(int argc, char** argv)
{
    return kavro::testsupport::QtTestsAusfuehren(argc, argv);
}

// The transfer window offscreen: the empty row, the status line, clicks on
// the state pictures, the folder and block choices, the editors and Tab,
// the settings strip, docking, closing during a run and the stored geometry.
// The device list and the per-PC settings live in a temporary folder; the
// catalogue and the main window are the recording fake of their hooks.
#include "exchange/ui/TDateienTabelle.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QHeaderView>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/texts/Sprache.h"
#include "exchange/PlanZustand.h"
#include "exchange/SendenGrund.h"
#include "exchange/Videotext.h"
#include "platform/IniFile.h"
#include "platform/TempDir.h"
#include "support/plandienste/BoxSkript.h"
#include "support/plandienste/TransferHakenFake.h"
#include "support/QtTestAnwendung.h"

namespace kavro::exchange::ui::test {
namespace {

using common::Zustand;
using texts::GetTextSprache;

// One application object for the whole executable (both test files ask for
// it). It lives until the process ends: destroying it among the exit-time
// destructors would tear down the input devices the mouse clicks made after
// the platform is gone.
void anwendung() { kavro::testsupport::QtAnwendungStarten(); }

class TDateienTabelleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    anwendung();
    Zustand().reset();
    texts::SprachOffsetSetzen(0);
    Zustand().pfad.Data = ordner.path().string();
    Zustand().iniKavroDeck = std::make_shared<platform::IniFile>(ordner / "KavroDeck.ini");
    Zustand().iniBenutzer = std::make_shared<platform::IniFile>(ordner / "pc_user.ini");
    Zustand().oKavro.oGeraet.Sektion = 4;
    common::RPlayer p;
    p.Nr = 1;
    Zustand().Player = {p};
    haken.panelAn = true;
    haken.verzeichnisse = {{5, "Archiv"}, {8, "News"}};
    haken.bloecke = {{11, "Abend", 0}, {12, "Mittag", 0}};
    fenster = std::make_unique<TDateienTabelle>(liste);
    fenster->ProtokollOeffnen = [this](const QString& datei) {
      geoeffnet << datei;
      return true;
    };
    fenster->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fenster.get()));
  }
  void TearDown() override {
    liste.UebertragungLaeuft = false;
    fenster.reset();
    Zustand().reset();
  }

  int laden(std::vector<std::string> dateien, int nr = 0) {
    liste.UebertragungZuruecksetzen();
    liste.Anfrage.BlockErstellen = true;
    liste.Anfrage.BlockID = 11;
    liste.Anfrage.DateiListe = std::move(dateien);
    return liste.DateienLaden(nr, false);
  }
  QPoint mitte(int zeile, int spalte) {
    return fenster->grdDateien->visualRect(fenster->Modell->index(zeile - 1, spalte)).center();
  }
  void klick(int zeile, int spalte) {
    QTest::mouseClick(fenster->grdDateien->viewport(), Qt::LeftButton, {}, mitte(zeile, spalte));
  }
  std::string& zelle(int zeile, int spalte) { return liste.Zeile(zeile).Zellen[static_cast<std::size_t>(spalte)]; }
  common::TObj& job(int zeile) { return liste.Zeile(zeile).Auftrag; }
  // The open editor of that name (closed ones are gone first).
  QLineEdit* editor(const char* name) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return fenster->grdDateien->findChild<QLineEdit*>(name);
  }

  platform::test::TempDir ordner;
  kavro::test::TransferHakenFake haken;
  Auftragsliste liste;
  std::unique_ptr<TDateienTabelle> fenster;
  QStringList geoeffnet;
};

TEST_F(TDateienTabelleTest, EmptyListKeepsOneInvisibleRow) {
  EXPECT_EQ(fenster->Modell->rowCount(), 1);
  EXPECT_EQ(fenster->grdDateien->rowHeight(0), 0);
  EXPECT_FALSE(fenster->btnLaden->isEnabled());
  EXPECT_FALSE(fenster->btnAbbrechen->isEnabled());
  EXPECT_TRUE(fenster->lblStatus->text().isEmpty());
  EXPECT_TRUE(fenster->lblStatusFehler->isHidden());
  EXPECT_TRUE(fenster->grdDateien->isColumnHidden(Spalte::Objekt));
  EXPECT_EQ(fenster->windowTitle().toStdString(), GetTextSprache(391));

  laden({"/m/a.mpg"});
  EXPECT_EQ(fenster->grdDateien->rowHeight(0), StandardZeilenhoehe);
  liste.ListeLeeren();
  EXPECT_EQ(fenster->Modell->rowCount(), 1);
  EXPECT_EQ(fenster->grdDateien->rowHeight(0), 0);
  EXPECT_FALSE(fenster->btnAbbrechen->isEnabled());
}

// A job's texts stay on one line that its row holds whole: a name longer
// than its column ends in "…" (the operator can widen the column) instead of
// breaking into a second line the row cuts off; a display time shows whole.
TEST_F(TDateienTabelleTest, RowsShowOneWholeLineAndWholeDisplayTimes) {
  laden({"/m/Kavro-Standardbild mit einem langen Namen (Player 1).jpg"});
  QTableView* grid = fenster->grdDateien;
  const QFontMetrics masse(grid->font());
  EXPECT_GE(grid->rowHeight(0), masse.height() + 2);
  const QString name = fenster->Modell->index(0, Spalte::Name).data().toString();
  ASSERT_GT(masse.horizontalAdvance(name), grid->columnWidth(Spalte::Name)) << "a name wider than its column";
  EXPECT_FALSE(grid->wordWrap()) << "so it is not broken into lines the row cannot hold";
  const QString zeit = fenster->Modell->index(0, Spalte::Zeit).data().toString();
  ASSERT_EQ(zeit.size(), 11) << zeit.toStdString();
  EXPECT_LE(masse.horizontalAdvance(zeit) + 8, grid->columnWidth(Spalte::Zeit)) << zeit.toStdString();
}

// The send picture beside the load button: its panel follows the button,
// and the main window can show it active while data wait to be sent.
TEST_F(TDateienTabelleTest, SendPictureFollowsTheLoadButtonAndTheMainWindow) {
  const auto bild = [this] { return fenster->imgSenden->property("Bild").toString().toStdString(); };
  EXPECT_FALSE(fenster->panelSenden->isEnabled());
  EXPECT_EQ(bild(), "imgSendenDeaktiviert");
  fenster->btnLaden->setEnabled(true);
  EXPECT_TRUE(fenster->panelSenden->isEnabled());
  EXPECT_EQ(bild(), "imgSendenAktiviert");
  fenster->btnLaden->setEnabled(false);
  EXPECT_FALSE(fenster->panelSenden->isEnabled());
  EXPECT_EQ(bild(), "imgSendenDeaktiviert");

  // A changed page file: the main window shows its active picture here too.
  fenster->SendenBildZeigen(true);
  EXPECT_EQ(bild(), "imgSendenAktiviert");
  EXPECT_TRUE(fenster->panelSenden->isEnabled());
  // Without a job the picture starts nothing.
  QTest::mouseClick(fenster->imgSenden, Qt::LeftButton);
  EXPECT_FALSE(liste.UebertragungLaeuft);
  fenster->SendenBildZeigen(false);
  EXPECT_EQ(bild(), "imgSendenDeaktiviert");
}

TEST_F(TDateienTabelleTest, StatusLineWithTheRedErrorCountBesideIt) {
  ASSERT_EQ(laden({"/m/a.mpg", "/m/b.mpg", "/m/c.mpg"}), 1);
  EXPECT_TRUE(fenster->btnAbbrechen->isEnabled());
  job(3).Fehler = 1;
  liste.StatusAktualisieren();
  EXPECT_EQ(fenster->lblStatus->text(), "2 von 3 anstehend");
  EXPECT_EQ(fenster->lblStatusFehler->text(), "(1 fehlerhaft)");
  EXPECT_FALSE(fenster->lblStatusFehler->isHidden());
  EXPECT_EQ(fenster->lblStatusFehler->x(), fenster->lblStatus->x() + fenster->lblStatus->width() + 5);
  EXPECT_EQ(fenster->lblStatusFehler->palette().color(QPalette::WindowText), QColor(Qt::red));
  // The cells a job cannot use are grey, and the error shows the cross.
  EXPECT_EQ(fenster->Modell->index(0, Spalte::Quelle).data(Qt::BackgroundRole).value<QColor>(), QColor(0xE3, 0xE3, 0xE3));
  EXPECT_FALSE(fenster->Modell->index(0, Spalte::Name).data(Qt::BackgroundRole).isValid());
  job(3).Fehler = 0;
  liste.StatusAktualisieren();
  EXPECT_TRUE(fenster->lblStatusFehler->isHidden());
}

// What the status line says after a run (the files transferred, the rows
// that failed, or no connection with the link's own reason) and the pending
// jobs are said again in the new language after a switch; a run's own line
// waits for its next row.
TEST_F(TDateienTabelleTest, StatusLineIsSaidAgainAfterALanguageSwitch) {
  ASSERT_EQ(laden({"/m/a.mpg", "/m/b.mpg"}), 1);
  job(2).Fehler = 1;
  struct Fall {
    const char* was;
    std::function<void()> setzen;
    QString deutsch, englisch, fehlerDeutsch, fehlerEnglisch;
  };
  const Fall faelle[] = {
      {"one file sent, one failed", [&] { liste.StatusNachLauf(LaufErgebnis::Uebertragen(1, 1)); },
       QString::fromUtf8("1 Datei wurde übertragen"), "1 file was transferred", "(1 fehlerhaft)", "(1 failed)"},
      {"three files sent", [&] { liste.StatusNachLauf(LaufErgebnis::Uebertragen(3, 0)); },
       QString::fromUtf8("3 Dateien wurden übertragen"), "3 files were transferred", "", ""},
      {"no connection", [&] { liste.StatusNachLauf(LaufErgebnis::KeineVerbindung(2, "(10.0.0.9)")); },
       "Keine Verb. (10.0.0.9)", "No conn. (10.0.0.9)", "(2 fehlerhaft)", "(2 failed)"},
      {"pending", [&] { liste.StatusAktualisieren(); }, "1 von 2 anstehend", "1 of 2 pending", "(1 fehlerhaft)",
       "(1 failed)"}};
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.was);
    texts::SprachOffsetSetzen(texts::kOffsetDeutsch);
    f.setzen();
    EXPECT_EQ(fenster->lblStatus->text(), f.deutsch);
    EXPECT_EQ(fenster->lblStatusFehler->isHidden(), f.fehlerDeutsch.isEmpty());
    texts::SprachOffsetSetzen(texts::kOffsetEnglisch);
    liste.StatusSpracheNeu();
    EXPECT_EQ(fenster->lblStatus->text(), f.englisch);
    if (!f.fehlerEnglisch.isEmpty()) {
      EXPECT_EQ(fenster->lblStatusFehler->text(), f.fehlerEnglisch);
    }
    EXPECT_EQ(fenster->lblStatusFehler->isHidden(), f.fehlerEnglisch.isEmpty());
    texts::SprachOffsetSetzen(texts::kOffsetDeutsch);
    liste.StatusSpracheNeu();
    EXPECT_EQ(fenster->lblStatus->text(), f.deutsch);
    if (!f.fehlerDeutsch.isEmpty()) {
      EXPECT_EQ(fenster->lblStatusFehler->text(), f.fehlerDeutsch);
    }
  }
  // During a run the row's own line stays until the run writes the next.
  liste.StatusNachLauf(LaufErgebnis::Uebertragen(1, 0));
  liste.UebertragungLaeuft = true;
  texts::SprachOffsetSetzen(texts::kOffsetEnglisch);
  liste.StatusSpracheNeu();
  texts::SprachOffsetSetzen(texts::kOffsetDeutsch);
  EXPECT_EQ(fenster->lblStatus->text(), QString::fromUtf8("1 Datei wurde übertragen"));
}

// A reason to send, shown as a waiting row's status and kept as the reason
// of the plan, follows a switch either way: one numbered text (the play
// script marked outdated) and a reason naming a page file or a block between
// two texts, given in either language; a status that is no text of the
// program (a file's name) stays as it is.
TEST_F(TDateienTabelleTest, AWaitingRowsReasonFollowsALanguageSwitch) {
  ASSERT_EQ(laden({"/m/a.mpg", "/m/b.mpg"}), 1);
  constexpr int kAutostartGeaendert = 2293;
  struct Fall {
    const char* was;
    int sprache;  // the language the reason is given in
    std::function<void()> geben;
    std::string deutsch, englisch;
  };
  const Fall faelle[] = {
      {"script outdated", texts::kOffsetEnglisch,
       [] { Plan().PlaySCRVeraltetSetzen(texts::GetTextSprache(kAutostartGeaendert)); },
       "Änderung im Autostart: der Sendeplan muss neu erstellt werden",
       texts::GetTextSprache(kAutostartGeaendert, texts::kOffsetEnglisch)},
      {"page file changed", texts::kOffsetDeutsch, [] { SeitendateiGeaendert("4711"); },
       "Videotext-Datei 4711 wurde verändert", "Teletext-file 4711 have been changed"},
      {"page file changed, given in English", texts::kOffsetEnglisch, [] { SeitendateiGeaendert("tt3_2"); },
       "Videotext-Datei tt3_2 wurde verändert", "Teletext-file tt3_2 have been changed"},
      {"block started by hand", texts::kOffsetDeutsch, [] { Plan().sSendenGrundCaption = HandstartGrund("Abend"); },
       "Block \"Abend\" wurde manuell gestartet", "Block \"Abend\" was started manually"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.was);
    texts::SprachOffsetSetzen(f.sprache);
    Plan().PlaySCRErstellt();
    Videotext() = VideotextZustand{};
    f.geben();
    EXPECT_EQ(Plan().sSendenGrundCaption, f.sprache == texts::kOffsetDeutsch ? f.deutsch : f.englisch);
    liste.Zeile(1).Zellen[Spalte::Status] = Plan().sSendenGrundCaption;
    liste.Zeile(2).Zellen[Spalte::Status] = "ttB.ztw";
    for (const int nach : {texts::kOffsetDeutsch, texts::kOffsetEnglisch, texts::kOffsetDeutsch}) {
      SCOPED_TRACE(nach);
      const int von = texts::SprachOffset();
      texts::SprachOffsetSetzen(nach);
      liste.StatusSpracheNeu();
      SendenGrundSpracheNeu(von);
      const std::string& erwartet = nach == texts::kOffsetDeutsch ? f.deutsch : f.englisch;
      EXPECT_EQ(liste.Zeile(1).Zellen[Spalte::Status], erwartet);
      EXPECT_EQ(Plan().sSendenGrundCaption, erwartet);
      EXPECT_EQ(liste.Zeile(2).Zellen[Spalte::Status], "ttB.ztw");
    }
  }
  Plan().PlaySCRErstellt();
  Videotext() = VideotextZustand{};
}

// A reason naming a page file is only taken apart where its two texts stand:
// other texts that begin or end like it stay as they are.
TEST(SendenGrund, OnlyAWholeReasonOfTwoTextsIsTranslated) {
  const struct {
    const char* text;
    std::optional<std::string> englisch;
  } faelle[] = {
      {"Videotext-Datei 4711 wurde verändert", "Teletext-file 4711 have been changed"},
      {"Videotext-Datei  wurde verändert", "Teletext-file  have been changed"},
      {"Videotext-Datei 4711", std::nullopt},
      {"Videotext-Datei wurde verändert", std::nullopt},
      {"4711 wurde verändert", std::nullopt},
      {"Block \"Abend\" wurde manuell gestartet", "Block \"Abend\" was started manually"},
      {"Block Abend wurde manuell gestartet", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.text);
    EXPECT_EQ(GrundUebersetzt(f.text, texts::kOffsetDeutsch, texts::kOffsetEnglisch), f.englisch);
  }
}

TEST_F(TDateienTabelleTest, ClickOnTheBoxOfAJobInErrorKeepsItSelected) {
  laden({"/m/a.mpg", "/m/b.mpg"});
  job(1).Fehler = job(1).FehlerDatei = 1;
  klick(1, Spalte::Zustand);
  EXPECT_TRUE(job(1).Senden);
  klick(2, Spalte::Zustand);
  EXPECT_FALSE(job(2).Senden);
  EXPECT_EQ(fenster->lblStatus->text(), "0 von 2 anstehend");
  EXPECT_EQ(fenster->lblStatusFehler->text(), "(1 fehlerhaft)");
  klick(2, Spalte::Zustand);
  EXPECT_TRUE(job(2).Senden);
}

TEST_F(TDateienTabelleTest, ChoicesWriteTheJobAndTheDeviceList) {
  laden({"/m/a.mpg"});
  auto* ordnerKombo = fenster->grdDateien->findChild<QComboBox*>("VerzeichnisCombo1");
  auto* blockKombo = fenster->grdDateien->findChild<QComboBox*>("BlockCombo1");
  ASSERT_NE(ordnerKombo, nullptr);
  ASSERT_NE(blockKombo, nullptr);
  EXPECT_EQ(ordnerKombo->count(), 3);
  EXPECT_EQ(ordnerKombo->currentText().toStdString(), GetTextSprache(893));
  EXPECT_EQ(blockKombo->currentText(), "Abend");

  ordnerKombo->setFocus();
  QTest::keyClick(ordnerKombo, Qt::Key_Home);
  EXPECT_EQ(job(1).VerzeichnisID, 5);
  EXPECT_EQ(zelle(1, Spalte::Verzeichnis), "Archiv");
  EXPECT_EQ(Zustand().iniKavroDeck->readInteger("Geraet4", "VerzeichnisFuerDatei", -9), 5);
  QTest::keyClick(ordnerKombo, Qt::Key_End);
  EXPECT_EQ(job(1).VerzeichnisID, 0);
  EXPECT_EQ(zelle(1, Spalte::Verzeichnis), GetTextSprache(893));
  EXPECT_EQ(Zustand().iniKavroDeck->readInteger("Geraet4", "VerzeichnisFuerDatei", -9), 0);

  blockKombo->setFocus();
  QTest::keyClick(blockKombo, Qt::Key_Home);
  EXPECT_EQ(job(1).BlockID, 0);
  EXPECT_EQ(zelle(1, Spalte::Block), "");
  EXPECT_EQ(Zustand().iniKavroDeck->readInteger("Geraet4", "BlockFuerDatei", -9), 0);
  QTest::keyClick(blockKombo, Qt::Key_End);
  EXPECT_EQ(job(1).BlockID, 12);
  EXPECT_EQ(Zustand().iniKavroDeck->readInteger("Geraet4", "BlockFuerDatei", -9), 12);

  // A done job's choices are locked; a logo job has none.
  job(1).Erledigt = 1;
  liste.ZeileMelden(1);
  EXPECT_FALSE(blockKombo->isEnabled());
  liste.UebertragungZuruecksetzen();
  liste.Anfrage.LogoAuftrag = true;
  liste.Anfrage.VerzeichnisID = -2;
  liste.Anfrage.DateiListe = {"/m/logo.png"};
  ASSERT_EQ(liste.DateienLaden(70, false), 2);
  EXPECT_EQ(fenster->grdDateien->findChild<QComboBox*>("BlockCombo2"), nullptr);
}

TEST_F(TDateienTabelleTest, NameEditorWritesEachChangeAndTabWraps) {
  laden({"/m/a.jpg", "/m/b.mpg"});
  klick(1, Spalte::Name);
  QLineEdit* name = editor("edtBearbeiten");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->text(), "a");
  name->selectAll();
  QTest::keyClick(name, Qt::Key_Delete);
  EXPECT_TRUE(job(1).FehlerName);
  EXPECT_EQ(zelle(1, Spalte::Status), GetTextSprache(948));
  QTest::keyClicks(name, "Wetter");
  EXPECT_EQ(zelle(1, Spalte::Name), "Wetter");
  EXPECT_FALSE(job(1).Fehler);
  EXPECT_EQ(zelle(1, Spalte::Status), "");
  QTest::keyClick(name, Qt::Key_Escape);
  EXPECT_EQ(editor("edtBearbeiten"), nullptr);

  // Tab in the last cell of the last row goes to column 1 of row 1.
  klick(2, Spalte::Quelle);
  ASSERT_TRUE(fenster->GeklickteZelle);
  EXPECT_EQ(*fenster->GeklickteZelle, (Zelle{2, Spalte::Quelle}));
  QTest::keyClick(fenster->grdDateien, Qt::Key_Tab);
  EXPECT_EQ(*fenster->GeklickteZelle, (Zelle{1, Spalte::Zustand}));
  EXPECT_EQ(fenster->grdDateien->currentIndex(), fenster->Modell->index(0, Spalte::Zustand));
  // Tab from column 4 opens the time editor of the picture.
  klick(1, Spalte::Name);
  ASSERT_NE(editor("edtBearbeiten"), nullptr);
  QTest::keyClick(editor("edtBearbeiten"), Qt::Key_Tab);
  EXPECT_EQ(*fenster->GeklickteZelle, (Zelle{1, Spalte::Zeit}));
  QLineEdit* zeit = editor("edtZeit");
  ASSERT_NE(zeit, nullptr);
  zeit->setText("00:00:07:00");
  QTest::keyClick(zeit, Qt::Key_Return);
  EXPECT_EQ(zelle(1, Spalte::Zeit), "00:00:07:00");
}

TEST_F(TDateienTabelleTest, StatusDoubleClickOpensTheLogOfAJobInError) {
  laden({"/m/a.mpg"});
  QTest::mouseDClick(fenster->grdDateien->viewport(), Qt::LeftButton, {}, mitte(1, Spalte::Status));
  EXPECT_TRUE(geoeffnet.isEmpty());
  job(1).Fehler = 1;
  QTest::mouseDClick(fenster->grdDateien->viewport(), Qt::LeftButton, {}, mitte(1, Spalte::Status));
  ASSERT_EQ(geoeffnet.size(), 1);
  EXPECT_EQ(geoeffnet[0].toStdString(), (ordner / "Log.txt").string());
}

TEST_F(TDateienTabelleTest, DisplayTimeButtonCorrectsTimesBelowOneSecond) {
  kavro::test::BoxSkript boxen;
  laden({"/m/a.jpg"});
  fenster->imgEinstellungenClick();
  EXPECT_FALSE(fenster->panEinstellungen->isHidden());
  fenster->FramesEingabe1->setFocus();
  fenster->FramesEingabe1->selectAll();
  QTest::keyClicks(fenster->FramesEingabe1, "00000010");
  EXPECT_EQ(Zustand().oKavro.GrafikStandzeit, 10);
  QTest::mouseClick(fenster->btnStandzeit, Qt::LeftButton);
  ASSERT_EQ(boxen.gefragt.size(), 1U);
  EXPECT_EQ(boxen.gefragt[0].caption, GetTextSprache(529));
  EXPECT_EQ(fenster->FramesEingabe1->text(), "00:00:01:00");
  EXPECT_EQ(Zustand().oKavro.GrafikStandzeit, 25);
  EXPECT_EQ(haken.protokoll.von("StandzeitGeaendert").back(), "StandzeitGeaendert(25, false)");

  // At least a second: every picture takes it.
  fenster->FramesEingabe1->selectAll();
  QTest::keyClicks(fenster->FramesEingabe1, "00000400");
  QTest::mouseClick(fenster->btnStandzeit, Qt::LeftButton);
  EXPECT_EQ(boxen.gefragt.size(), 1U);
  EXPECT_EQ(zelle(1, Spalte::Zeit), "00:00:04:00");
}

TEST_F(TDateienTabelleTest, SettingsStripForwardsItsSwitches) {
  laden({"/m/a.mpg"}, 100);
  common::DatenArray e;
  e.BildNr = e.Nr = 100;
  Zustand().Geraetespeicher.push_back(e);
  liste.BildNrnPruefen();
  EXPECT_TRUE(job(1).Fehler);
  fenster->chkBildNrERsetzen->setChecked(true);
  EXPECT_FALSE(job(1).Fehler);
  fenster->chkCheckIgnore->setChecked(true);
  EXPECT_TRUE(Zustand().iniKavroDeck->readBool("Geraet4", "CheckIgnore", false));
  fenster->chkThumbnailSpeichern->setChecked(!fenster->chkThumbnailSpeichern->isChecked());
  EXPECT_EQ(haken.protokoll.anzahl("ThumbnailSpeichernSchalten"), 1U);
  // The channel-picture dialog needs a device session.
  QTest::mouseClick(fenster->btnKanalbilder, Qt::LeftButton);
  EXPECT_EQ(haken.protokoll.anzahl("KanalbilderDialogZeigen"), 0U);
}

TEST_F(TDateienTabelleTest, ThumbnailWidensColumnAndRow) {
  laden({"/m/a.jpg"});
  QImage bild(120, 90, QImage::Format_RGB32);
  bild.fill(Qt::blue);
  QByteArray jpeg;
  QBuffer puffer(&jpeg);
  puffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(bild.save(&puffer, "JPEG"));
  job(1).Vorschau.assign(jpeg.begin(), jpeg.end());
  liste.ZeilenGeaendert();
  EXPECT_EQ(fenster->grdDateien->columnWidth(Spalte::Vorschau), 120);
  EXPECT_EQ(fenster->grdDateien->rowHeight(0), 90);
  EXPECT_FALSE(fenster->Modell->index(0, Spalte::Vorschau).data(Qt::DecorationRole).isNull());
}

TEST_F(TDateienTabelleTest, DockingMovesThePanelAndSwapsTheButtons) {
  QWidget host;
  auto* hostLayout = new QVBoxLayout(&host);
  (void)hostLayout;
  EXPECT_TRUE(fenster->btnDateiUebertragungClose->isHidden());
  EXPECT_FALSE(fenster->btnAndocken->isHidden());

  fenster->PanelAndocken(&host);
  EXPECT_TRUE(fenster->Angedockt());
  EXPECT_EQ(fenster->PanelDateiUebertragung->parentWidget(), &host);
  EXPECT_FALSE(fenster->btnDateiUebertragungClose->isHidden());
  EXPECT_TRUE(fenster->btnAndocken->isHidden());
  QTest::mouseClick(fenster->btnDateiUebertragungClose, Qt::LeftButton);
  EXPECT_EQ(haken.protokoll.anzahl("Dateibertragung1Click"), 1U);

  fenster->PanelAndocken(nullptr);
  EXPECT_FALSE(fenster->Angedockt());
  EXPECT_EQ(fenster->PanelDateiUebertragung->parentWidget(), fenster.get());
  EXPECT_TRUE(fenster->btnDateiUebertragungClose->isHidden());
  fenster->Timer2Timer();
  EXPECT_FALSE(fenster->btnAndocken->isHidden());
}

TEST_F(TDateienTabelleTest, AHostDestroyedFirstTakesThePanelAndTheWindowStillCloses) {
  {
    QWidget host;
    new QVBoxLayout(&host);
    fenster->PanelAndocken(&host);
    ASSERT_TRUE(fenster->Angedockt());
  }
  EXPECT_TRUE(fenster->PanelDateiUebertragung.isNull());
  EXPECT_FALSE(fenster->Angedockt());
  fenster.reset();  // deleted the panel a second time before
}

TEST_F(TDateienTabelleTest, ClosingIsRefusedDuringARunAndEmptiesTheListOtherwise) {
  laden({"/m/a.mpg"});
  liste.UebertragungLaeuft = true;
  EXPECT_FALSE(fenster->close());
  EXPECT_TRUE(fenster->isVisible());
  EXPECT_EQ(liste.Anzahl(), 1);
  liste.UebertragungLaeuft = false;
  EXPECT_TRUE(fenster->close());
  EXPECT_TRUE(liste.Leer());
}

TEST_F(TDateienTabelleTest, GeometryAndStripSurviveAReopen) {
  EXPECT_EQ(fenster->height(), 150);
  fenster->setGeometry(120, 130, 1000, 222);
  fenster->imgEinstellungenClick();
  const QRect gesichert = fenster->geometry();
  EXPECT_EQ(gesichert, QRect(120, 130, 1000, 222));
  fenster->EinstellungenSichern();
  fenster.reset();
  EXPECT_EQ(Zustand().iniBenutzer->readInteger("DateienHinzufuegen", "Height", 0), 222);

  TDateienTabelle wieder(liste);
  EXPECT_EQ(wieder.geometry(), gesichert);
  wieder.chkBildNrERsetzen->setChecked(true);
  wieder.StartVorbereiten();
  EXPECT_FALSE(wieder.chkBildNrERsetzen->isChecked());
  EXPECT_FALSE(wieder.panEinstellungen->isHidden());
}

TEST_F(TDateienTabelleTest, RunButtonsAndTheProgressOfTheCurrentRow) {
  EXPECT_FALSE(fenster->btnLaden->isEnabled());
  ASSERT_EQ(laden({"/m/a.mpg", "/m/b.mpg"}), 1);
  EXPECT_TRUE(fenster->btnLaden->isEnabled());

  // During a run the timer writes the send progress into the current row.
  liste.UebertragungLaeuft = true;
  liste.AktuelleZeile = 2;
  fenster->gaugeUebertragung->setRange(0, 200);
  fenster->gaugeUebertragung->setValue(100);
  DateiSendenStatus().GeraetSendetGerade = true;
  fenster->Timer2Timer();
  EXPECT_EQ(zelle(2, Spalte::Status), GetTextSprache(2477) + " 50 %");
  EXPECT_EQ(fenster->Modell->index(1, Spalte::Status).data().toString().toStdString(), zelle(2, Spalte::Status));
  EXPECT_TRUE(zelle(1, Spalte::Status).empty());
  DateiSendenStatus().Zuruecksetzen();
  liste.UebertragungLaeuft = false;

  // Outside a run the cancel button empties the list.
  QTest::mouseClick(fenster->btnAbbrechen, Qt::LeftButton);
  EXPECT_TRUE(liste.Leer());
  EXPECT_FALSE(fenster->btnLaden->isEnabled());
}

// Del on a row, or "Entfernen" of the row's menu (right click), takes the
// job out of the list; during a run neither does, and the menu's entry is
// off. The menu also starts the run ("Abarbeiten") when the button may.
TEST_F(TDateienTabelleTest, DelAndTheRowMenuTakeAJobOutOfTheList) {
  ASSERT_EQ(laden({"/m/a.mpg", "/m/b.mpg", "/m/c.mpg"}), 1);
  fenster->grdDateien->setFocus();
  fenster->grdDateien->setCurrentIndex(fenster->Modell->index(1, Spalte::Name));
  QTest::keyClick(fenster->grdDateien, Qt::Key_Delete);
  ASSERT_EQ(liste.Anzahl(), 2);
  EXPECT_EQ(zelle(1, Spalte::Name), "a");
  EXPECT_EQ(zelle(2, Spalte::Name), "c");
  EXPECT_EQ(fenster->lblStatus->text(), "2 von 2 anstehend");

  std::unique_ptr<QMenu> menue(fenster->ZeilenMenue(1));
  const QList<QAction*> eintraege = menue->actions();
  ASSERT_EQ(eintraege.size(), 2);
  EXPECT_EQ(eintraege[0]->text().toStdString(), GetTextSprache(1830));
  EXPECT_EQ(eintraege[1]->text().toStdString(), GetTextSprache(503));
  EXPECT_TRUE(eintraege[0]->isEnabled());
  EXPECT_EQ(eintraege[1]->isEnabled(), fenster->btnLaden->isEnabled());
  eintraege[0]->trigger();
  ASSERT_EQ(liste.Anzahl(), 1);
  EXPECT_EQ(zelle(1, Spalte::Name), "c");

  // During a run the list keeps its rows.
  liste.UebertragungLaeuft = true;
  std::unique_ptr<QMenu> imLauf(fenster->ZeilenMenue(1));
  EXPECT_FALSE(imLauf->actions()[0]->isEnabled());
  fenster->grdDateien->setCurrentIndex(fenster->Modell->index(0, Spalte::Name));
  QTest::keyClick(fenster->grdDateien, Qt::Key_Delete);
  EXPECT_EQ(liste.Anzahl(), 1);
  liste.UebertragungLaeuft = false;
}

// Docked in a main window whose hidden actions carry Del and Esc for the
// whole window (as the planning program's do: Esc is this window's cancel),
// the keys go where the operator has them: a drop-down or editor that is
// open takes its Esc and closes, the list keeps its jobs; Del takes out the
// row that has the focus, wherever in the row it is. The keys come as the X
// server sends them, to the main window, so its shortcuts have their say.
TEST_F(TDateienTabelleTest, KeysOfTheDockedListGoToTheOpenDropDownOrTheFocusedRow) {
  QMainWindow haupt;
  auto* host = new QWidget(&haupt);
  new QVBoxLayout(host);
  haupt.setCentralWidget(host);
  int fremdesEntfernen = 0;
  auto* entfernen = new QAction(&haupt);
  entfernen->setShortcut(Qt::Key_Delete);
  haupt.addAction(entfernen);
  QObject::connect(entfernen, &QAction::triggered, [&] { ++fremdesEntfernen; });
  int abgebrochen = 0;
  auto* abbrechen = new QAction(&haupt);
  abbrechen->setShortcut(Qt::Key_Escape);
  haupt.addAction(abbrechen);
  QObject::connect(abbrechen, &QAction::triggered, [&] {
    ++abgebrochen;
    fenster->TasteAbbrechen();
  });
  fenster->PanelAndocken(host);
  haupt.resize(1000, 400);
  haupt.show();
  haupt.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&haupt));
  ASSERT_EQ(laden({"/m/a.mpg", "/m/b.mpg", "/m/c.mpg"}), 1);
  // The main window active again (a pop-up took that from it).
  const auto taste = [&](Qt::Key k) {
    if (!QApplication::activePopupWidget()) {
      haupt.activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&haupt));
    }
    QTest::keyClick(haupt.windowHandle(), k);
  };

  // Esc on an open folder or block drop-down closes it and nothing else.
  for (const char* name : {"VerzeichnisCombo2", "BlockCombo2"}) {
    SCOPED_TRACE(name);
    auto* kombo = fenster->grdDateien->findChild<QComboBox*>(name);
    ASSERT_NE(kombo, nullptr);
    haupt.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&haupt));
    kombo->setFocus();
    kombo->showPopup();
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
    taste(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
    EXPECT_EQ(liste.Anzahl(), 3);
    // The same key straight into the pop-up (where a test sends it).
    kombo->showPopup();
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
    EXPECT_EQ(liste.Anzahl(), 3);
  }
  // Esc in the name editor closes the editor only.
  klick(2, Spalte::Name);
  ASSERT_NE(editor("edtBearbeiten"), nullptr);
  editor("edtBearbeiten")->setFocus();
  taste(Qt::Key_Escape);
  EXPECT_EQ(liste.Anzahl(), 3);

  // Del on the row whose status cell is current, and on a row's closed drop-down.
  fenster->grdDateien->setFocus();
  fenster->grdDateien->setCurrentIndex(fenster->Modell->index(1, Spalte::Status));
  taste(Qt::Key_Delete);
  ASSERT_EQ(liste.Anzahl(), 2);
  EXPECT_EQ(zelle(1, Spalte::Name), "a");
  EXPECT_EQ(zelle(2, Spalte::Name), "c");
  auto* kombo = fenster->grdDateien->findChild<QComboBox*>("BlockCombo2");
  ASSERT_NE(kombo, nullptr);
  kombo->setFocus();
  taste(Qt::Key_Delete);
  ASSERT_EQ(liste.Anzahl(), 1);
  EXPECT_EQ(zelle(1, Spalte::Name), "a");
  EXPECT_EQ(fremdesEntfernen, 0) << "the main window's Del is for its plan";

  // With nothing open, Esc is the window's cancel: outside a run the list empties.
  const int vorher = abgebrochen;
  haupt.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&haupt));
  fenster->grdDateien->setFocus();
  taste(Qt::Key_Escape);
  EXPECT_EQ(abgebrochen, vorher + 1);
  EXPECT_TRUE(liste.Leer());
  fenster->PanelAndocken(nullptr);
}

// The number the send routine reports goes into an empty number cell of the
// row being sent, never into a device update's (it has no number).
TEST_F(TDateienTabelleTest, TheSentNumberShowsInAFileRowOnly) {
  ASSERT_EQ(laden({"/m/a.mpg"}), 1);
  liste.UebertragungZuruecksetzen();
  liste.Anfrage.GeraeteDatenAuftrag = true;
  liste.Anfrage.DateiListe = {GetTextSprache(1862)};
  ASSERT_EQ(liste.DateienLaden(0, false), 2);
  liste.UebertragungLaeuft = true;
  DateiSendenStatus().SendeNrAnzeige = 17;
  for (int zeile : {2, 1}) {
    liste.AktuelleZeile = zeile;
    fenster->Timer2Timer();
  }
  EXPECT_EQ(zelle(1, Spalte::Nr), "17");
  EXPECT_EQ(zelle(2, Spalte::Nr), "");
  DateiSendenStatus().Zuruecksetzen();
  liste.UebertragungLaeuft = false;
}

TEST_F(TDateienTabelleTest, RowStepAndByteBarsFollowTheRunAndResetAtItsEnd) {
  ASSERT_EQ(laden({"/m/a.mpg", "/m/b.mpg", "/m/c.mpg"}), 1);
  liste.UebertragungLaeuft = true;
  liste.AktuelleZeile = 2;
  // The run reports its rows; the timer reads the send step of the current file.
  fenster->Lauf().Fenster.ZeilenFortschritt(1, 3);
  DateiSendenStatus().SendeFortschritt = 60;
  fenster->gaugeUebertragung->setRange(0, 1000);
  fenster->gaugeUebertragung->setValue(250);
  fenster->Timer2Timer();
  EXPECT_EQ(fenster->prgStatus->maximum(), 3);
  EXPECT_EQ(fenster->prgStatus->value(), 1);
  EXPECT_EQ(fenster->ProgressBar1->maximum(), 100);
  EXPECT_EQ(fenster->ProgressBar1->value(), 60);
  EXPECT_EQ(fenster->gaugeUebertragung->value(), 250);
  // A step beyond the bar's end is shown full, not dropped.
  DateiSendenStatus().SendeFortschritt = 140;
  fenster->Timer2Timer();
  EXPECT_EQ(fenster->ProgressBar1->value(), 100);
  // An empty list still gives the row bar a usable range.
  fenster->Lauf().Fenster.ZeilenFortschritt(0, 0);
  EXPECT_EQ(fenster->prgStatus->maximum(), 1);
  EXPECT_EQ(fenster->prgStatus->value(), 0);
  fenster->Lauf().Fenster.ZeilenFortschritt(2, 3);

  // The end of the run puts all three bars back to their start.
  DateiSendenStatus().Zuruecksetzen();
  liste.UebertragungLaeuft = false;
  fenster->Lauf().Fenster.ZustandGeaendert(false);
  for (QProgressBar* balken : {fenster->prgStatus, fenster->ProgressBar1, fenster->gaugeUebertragung})
    EXPECT_LE(balken->value(), balken->minimum()) << balken->objectName().toStdString();
}

TEST_F(TDateienTabelleTest, TheTitleRowTakesTheFixedColour) {
  fenster->FesteFarbeSetzen(0xFF0000);  // 0x00BBGGRR: blue
  EXPECT_EQ(fenster->grdDateien->horizontalHeader()->palette().color(QPalette::Button), QColor(0, 0, 255));
}

TEST_F(TDateienTabelleTest, FreeSpaceFieldShowsTheReportedNumberReadOnly) {
  EXPECT_TRUE(fenster->edtDiskFree->text().isEmpty());
  EXPECT_TRUE(fenster->edtDiskFree->isReadOnly());
  for (const std::uint32_t frei : {0u, 1843u, 4294967295u}) {
    fenster->FreierPlatzAnzeigen(frei);
    EXPECT_EQ(fenster->edtDiskFree->text().toStdString(), std::to_string(frei));
  }
}

}  // namespace
}  // namespace kavro::exchange::ui::test

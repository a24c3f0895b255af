// The settings dialog in the whole program, offscreen, against the fake
// play-out device over loopback: the windows the start-up makes, wired as
// the program wires them. The dialog is opened both ways an operator gets to
// an open plan in it: the plan opened by "Daten holen" (F8) before, or opened
// by the dialog itself while it loads the main window's device (the setting
// to fetch the data on choosing a device). Each page's fields are typed,
// clicked or chosen as an operator does, and the INI files read back byte by
// byte. Without a plan: the device's own report through "Aktualisieren" and
// the dialog opening on the main window's device.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QStringList>
#include <QTextEdit>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../../exchange/SitzungsFixture.h"
#include "support/PlanProgrammFixture.h"
#include "common/Records.h"
#include "common/SystemInfo.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "exchange/Auftragsliste.h"
#include "exchange/PlanZustand.h"
#include "exchange/smTrans.h"
#include "planner/settings/ui/KanalbildSeite.h"
#include "planner/settings/ui/SendeplanSeite.h"
#include "planner/settings/ui/TBilderAnzeigen.h"
#include "planner/settings/ui/TGeraeteKonfiguration.h"
#include "planner/settings/ui/VideotextTab.h"
#include <QTableWidget>
#include <QGroupBox>
#include "planner/weekplan/ui/TfSendeliste.h"
#include "platform/IniFile.h"
#include "platform/TextCodec.h"
#include "support/QtTestAnwendung.h"
#include "support/TestFrist.h"
#include "support/Angeboten.h"

namespace kavro::planner::settings::ui {
namespace {

namespace fs = std::filesystem;
namespace texts = kavro::texts;
using Dialog = TGeraeteKonfiguration;

std::string Lesen(const fs::path& datei) {
  std::ifstream f(datei, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

// The line of key in section of an INI file's bytes, without its line end;
// empty when the section or the key is missing.
std::string Zeile(const fs::path& datei, const std::string& sektion, const std::string& schluessel) {
  const std::string text = Lesen(datei);
  const std::string kopf = "[" + sektion + "]";
  std::size_t pos = text.find(kopf);
  if (pos == std::string::npos) return {};
  pos = text.find('\n', pos);
  while (pos != std::string::npos && pos + 1 < text.size()) {
    const std::size_t ende = text.find('\n', pos + 1);
    std::string zeile = text.substr(pos + 1, ende == std::string::npos ? std::string::npos : ende - pos - 1);
    if (!zeile.empty() && zeile.back() == '\r') zeile.pop_back();
    if (!zeile.empty() && zeile.front() == '[') return {};
    if (zeile.rfind(schluessel + "=", 0) == 0) return zeile;
    pos = ende;
  }
  return {};
}

// Types as the operator does, letters beyond ASCII ("ü") included.
void tippen(QWidget* feld, const QString& text) {
  for (const QChar c : text) {
    if (c.unicode() < 128)
      QTest::keyClicks(feld, QString(c));
    else
      QTest::sendKeyEvent(QTest::Click, feld, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
}

// How the dialog gets to the open plan.
enum class Weg {
  NachF8,          // "Daten holen" first, then the dialog
  BeimWaehlen,     // choosing the device in the main window opens the plan (the dialog never does)
};

class EinstellungenE2E : public kavroplan::test::PlanProgrammTest {
 protected:
  void SetUp() override {
    PlanProgrammTest::SetUp();

    // The device tells no lock of another PC; it plays two players.
    device.fake.putFile(N() + ".ini", exchange::test::bytes("[SendeplanAktuell]\r\nUhrzeit=-1\r\n"));
    device.fake.setPlayStatus(exchange::test::zweiPlayerStatus());

    // One page file: the opening takes it as the mixing formula.
    fs::create_directories(m_installation / "App" / "KavroPage");
    std::ofstream(m_installation / "App" / "KavroPage" / "nachrichten.ztw") << "n";
    fs::create_directories(archiv());
    einrichten({.geraete = {{.nr = 4711, .name = "Studio", .ip = "127.0.0.1", .timeOut = 10, .videotext = true,
                             .duplikatpfad = archiv(),
                             .weitere = "Port=0\r\nSendeDauer=750\r\nMaster=1\r\nSlave=0\r\nClustergroesse=16\r\n"},
                            {.nr = 815, .name = "Ausweich", .offline = true, .weitere = "Master=1\r\n"}}});
  }

  void TearDown() override {
    if (m_anwendung && m_anwendung->hauptfenster())
      if (Dialog* d = dialog()) d->hide();
    PlanProgrammTest::TearDown();
  }

  fs::path deck() const { return m_installation / "Data" / "KavroDeck.ini"; }
  fs::path pcIni() const { return m_installation / "Data" / (common::PcUser() + ".ini"); }
  fs::path editorIni() const { return m_installation / "Data" / N() / (N() + ".ini"); }
  fs::path archiv() const { return m_installation / "Archive" / N(); }
  // The device number, as text.
  std::string N() const { return "4711"; }
  QString eintrag() const { return QString::fromStdString("M-Studio Nr.: " + N()); }

  weekplan::ui::TfSendeliste& starten() {
    auto& f = PlanProgrammTest::starten();
    // Port choice 0 reaches the fake at its own port: the address stays a
    // plain one, as the dialog's address check wants it.
    devicelink::LinkSettings einstellungen = device.settings;
    einstellungen.portMode0 = device.fake.udpPort();
    exchange::SM().EinstellungenSetzen(einstellungen);
    return f;
  }

  Dialog* dialog() const {
    return m_anwendung && m_anwendung->hauptfenster() ? m_anwendung->hauptfenster()->findChild<Dialog*>() : nullptr;
  }

  // "Speichern" as the operator clicks it: once its timer enabled it.
  void speichern(Dialog& d) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return d.btnSpeichern->isEnabled(); }, kavro::testsupport::FristMs(std::chrono::seconds(2))));
    QTest::mouseClick(d.btnSpeichern, Qt::LeftButton);
  }

  // Shows the dialog as the menu does, without its modal loop.
  Dialog& zeigen() {
    Dialog* d = dialog();
    EXPECT_NE(d, nullptr);
    d->show();
    QCoreApplication::processEvents();
    return *d;
  }

  // The plan of the device open and the dialog showing it, one way or the other.
  Dialog& mitOffenemPlan(Weg weg) {
    auto& f = starten();
    if (weg == Weg::BeimWaehlen) {
      EXPECT_TRUE(platform::IniFile(pcIni()).writeString("Einstellungen", "GetDataOnLoad", "1"));
    }
    waehlen(eintrag());
    if (weg == Weg::NachF8) {
      EXPECT_FALSE(exchange::Plan().bPlanOffen);
      EXPECT_TRUE(kavro::testsupport::AngebotenAusloesen(f.menVerbinden)) << "\"Daten holen\" was never offered";
    }
    EXPECT_TRUE(exchange::Plan().bPlanOffen);
    Dialog& d = zeigen();
    EXPECT_TRUE(exchange::Plan().bPlanOffen);
    EXPECT_EQ(common::Zustand().oKavro.KundenNr, 4711);
    return d;
  }

  exchange::test::FakeDevice device{exchange::test::geraet209()};
};

class OffenerPlan : public EinstellungenE2E, public ::testing::WithParamInterface<Weg> {};

// The open device's number, address, time-out and port are the plan's:
// locked whichever way the plan was opened, and a save leaves them alone.
TEST_P(OffenerPlan, DieStammdatenDesOffenenGeraetsSindGesperrt) {
  Dialog& d = mitOffenemPlan(GetParam());
  EXPECT_EQ(d.edtNr->text().toStdString(), N());
  const std::vector<QWidget*> gesperrt = {d.edtNr,      d.edtIP,      d.optIP,  d.optIPAuto, d.edtTimeOut,
                                         d.cmbPort,    d.lstGeraete, d.btnNeu, d.btnLoeschen};
  for (QWidget* w : gesperrt)
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  EXPECT_TRUE(d.edtName->isEnabled());
  QTest::keyClicks(d.edtNr, "5");
  QTest::keyClicks(d.edtName, " Nord");
  speichern(d);
  for (const auto& b : boxen) ADD_FAILURE() << "box: " << b.text;
  EXPECT_EQ(d.edtName->text(), "Studio Nord");
  EXPECT_EQ(Zeile(deck(), "Geraet1", "Nr"), "Nr=" + N());
  EXPECT_EQ(Zeile(deck(), "Geraet1", "Name"), "Name=Studio Nord");
  EXPECT_EQ(Zeile(deck(), "Geraet1", "IP"), "IP=127.0.0.1");
}

// One field of a page: what the operator does, and the line it leaves.
struct Fall {
  const char* name;
  int seite;
  const char* feld;        // the control's object name
  enum { Tippen, Klicken, Waehlen } aktion;
  const char* eingabe;     // typed text, or the item chosen
  bool speichern;          // "Speichern" of the device page; else the page is left
  enum { Deck, Editor, PC } datei;
  const char* sektion;
  const char* zeile;       // the line afterwards
};

const Fall kFaelle[] = {
    {"Name", Dialog::SeiteGeraet, "edtName", Fall::Tippen, "Studio Süd", true, Fall::Deck, "Geraet1",
     "Name=Studio Süd"},
    {"Uhrvariable", Dialog::SeiteGeraet, "edtZeitVariable", Fall::Tippen, "3", true, Fall::Deck, "Geraet1",
     "ZeitVariable=3"},
    {"UhrAutomatisch", Dialog::SeiteGeraet, "chkZeitAuto", Fall::Klicken, "", true, Fall::Deck, "Geraet1",
     "ZeitAuto=1"},
    {"Sendevorhalt", Dialog::SeiteSendeplan, "edtSendeDauer", Fall::Tippen, "3600", false, Fall::Deck, "Geraet1",
     "SendeDauer=90000"},
    {"AutomatischSenden", Dialog::SeiteSendeplan, "chkSendenAuto", Fall::Klicken, "", false, Fall::Deck, "Geraet1",
     "AutomatischSenden=1"},
    {"WarnungenUnterdruecken", Dialog::SeiteSendeplan, "chkSendenIgnorieren", Fall::Klicken, "", false, Fall::Deck,
     "Geraet1", "SendenIgnorieren=1"},
    {"Format", Dialog::SeiteKanalbilder, "cmbFormat", Fall::Waehlen, "SD 4:3", false, Fall::Deck, "Geraet1",
     "GrafikFormat=2"},
    {"FormatRandGrafik", Dialog::SeiteKanalbilder, "cmbFormat", Fall::Waehlen, "SD 4:3", false, Fall::Deck,
     "Geraet1", "GrafikRahmenBreite=28"},
    {"FormatRandKanalbild", Dialog::SeiteKanalbilder, "cmbFormat", Fall::Waehlen, "SD 4:3", false, Fall::Deck,
     "Geraet1", "KanalBildRahmenBreite=28"},
    {"RandGrafik", Dialog::SeiteKanalbilder, "GrafikEinstellungen/edtBreiteKanalbild", Fall::Tippen, "12", false,
     Fall::Deck, "Geraet1", "GrafikRahmenBreite=12"},
    {"RandKanalbild", Dialog::SeiteKanalbilder, "Kanalbildeinstellungen/edtBreiteKanalbild", Fall::Tippen, "40", false, Fall::Deck,
     "Geraet1", "KanalBildRahmenBreite=40"},
    {"Kopfzeile", Dialog::SeiteVideotext, "edtVTKopfzeile", Fall::Tippen, "Nachrichten", false, Fall::Editor,
     "Transmit", "ZTXHDR='Nachrichten'"},
    {"Senderkennung", Dialog::SeiteVideotext, "edtVTSenderkennung", Fall::Tippen, "Kavro's", false, Fall::Editor,
     "Transmit", "ZTX830='Kavro''s'"},
    {"Untertafelzeit", Dialog::SeiteVideotext, "edtVTStandzeit", Fall::Tippen, "250", false, Fall::Editor,
     "Transmit", "SubPgTime=250"},
    {"Loeschbestaetigung", Dialog::SeiteFarben, "chkLoeschenNachfragen", Fall::Klicken, "", false, Fall::PC,
     "Einstellungen", "LoeschenNachfragen=0"},
};

TEST_P(OffenerPlan, JedeSeiteSchreibtIhreFelder) {
  Dialog& d = mitOffenemPlan(GetParam());
  for (const Fall& fall : kFaelle) {
    SCOPED_TRACE(fall.name);
    d.PageControl1->setCurrentIndex(fall.seite);
    ASSERT_EQ(d.PageControl1->currentIndex(), fall.seite);
    // "group/field" where two groups name their fields alike.
    const QStringList pfad = QString::fromLatin1(fall.feld).split('/');
    QWidget* feld = &d;
    for (const QString& name : pfad)
      feld = feld ? feld->findChild<QWidget*>(name) : nullptr;
    ASSERT_NE(feld, nullptr);
    ASSERT_TRUE(feld->isVisible() && feld->isEnabled()) << "the operator can use it";
    switch (fall.aktion) {
      case Fall::Tippen: {
        auto* zeile = qobject_cast<QLineEdit*>(feld);
        ASSERT_NE(zeile, nullptr);
        zeile->setFocus();
        zeile->selectAll();
        tippen(zeile, QString::fromUtf8(fall.eingabe));
        break;
      }
      case Fall::Klicken: {
        auto* knopf = qobject_cast<QAbstractButton*>(feld);
        ASSERT_NE(knopf, nullptr);
        knopf->click();
        break;
      }
      case Fall::Waehlen: {
        auto* wahl = qobject_cast<QComboBox*>(feld);
        ASSERT_NE(wahl, nullptr);
        const int i = wahl->findText(QString::fromUtf8(fall.eingabe));
        ASSERT_GE(i, 0);
        wahl->setCurrentIndex(i);
        emit wahl->activated(i);
        break;
      }
    }
    if (fall.speichern)
      speichern(d);
    else
      d.PageControl1->setCurrentIndex(fall.seite == Dialog::SeiteFarben ? Dialog::SeiteGeraet : Dialog::SeiteFarben);
    const fs::path datei = fall.datei == Fall::Deck ? deck() : fall.datei == Fall::Editor ? editorIni() : pcIni();
    EXPECT_EQ(Zeile(datei, fall.sektion, std::string(fall.zeile).substr(0, std::string(fall.zeile).find('='))),
              platform::encodeFromUtf8(fall.zeile, platform::CodePage::Cp1252).valueOr(std::string()))
        << Lesen(datei);
  }
  // The lead time reads back as typed, also in a field of its own width.
  d.PageControl1->setCurrentIndex(Dialog::SeiteSendeplan);
  EXPECT_EQ(d.edtSendeDauer->text(), "3600");
  EXPECT_GE(d.edtSendeDauer->width(), d.edtSendeDauer->fontMetrics().horizontalAdvance("3600"));
  EXPECT_TRUE(boxen.empty()) << boxen.front().text;
}

// A refused teletext value stays in its field with the focus, the page stays,
// and what was added to the formula before is kept.
TEST_P(OffenerPlan, EinAbgelehnterVideotextwertBleibtStehen) {
  Dialog& d = mitOffenemPlan(GetParam());
  std::ofstream(fs::path(common::Zustand().pfad.KavroPage) / "wetter.ztw") << "w";
  d.PageControl1->setCurrentIndex(Dialog::SeiteVideotext);
  ASSERT_EQ(d.PageControl1->currentIndex(), Dialog::SeiteVideotext);
  VideotextTab& vt = *d.Videotext;
  vt.SpeedButton1Click();
  const auto gefunden = vt.lstVTMischformel->findItems("wetter", Qt::MatchExactly);
  ASSERT_EQ(gefunden.size(), 1);
  vt.lstVTMischformelDblClick(gefunden.front());
  const QString formel = vt.edtVTMischformel->toPlainText();
  EXPECT_TRUE(formel.endsWith("wetter")) << formel.toStdString();
  const std::string vorher = Lesen(editorIni());
  vt.edtVTStandzeit->setFocus();
  vt.edtVTStandzeit->selectAll();
  QTest::keyClicks(vt.edtVTStandzeit, "251");
  boxen.clear();
  d.PageControl1->setCurrentIndex(Dialog::SeiteFarben);
  ASSERT_EQ(boxen.size(), 1u);
  EXPECT_EQ(boxen[0].text, texts::GetTextSprache(1235));
  EXPECT_EQ(d.PageControl1->currentIndex(), Dialog::SeiteVideotext);
  EXPECT_EQ(vt.edtVTStandzeit->text(), "251");
  EXPECT_EQ(vt.edtVTMischformel->toPlainText(), formel);
  EXPECT_EQ(QApplication::focusWidget(), vt.edtVTStandzeit);
  EXPECT_EQ(Lesen(editorIni()), vorher) << "nothing of the page is written";
  // Corrected, the page is left and saved with the formula.
  vt.edtVTStandzeit->selectAll();
  QTest::keyClicks(vt.edtVTStandzeit, "250");
  d.PageControl1->setCurrentIndex(Dialog::SeiteFarben);
  EXPECT_EQ(d.PageControl1->currentIndex(), Dialog::SeiteFarben);
  EXPECT_EQ(Zeile(editorIni(), "Transmit", "SubPgTime"), "SubPgTime=250");
  EXPECT_EQ(Zeile(editorIni(), "Transmit", "Senden"), "Senden='" + formel.toStdString() + "'");
}

// "..." beside "Standard-Bild" opens the chooser for the player chosen on
// the page.
TEST_P(OffenerPlan, DerStandardbildKnopfOeffnetDieAuswahl) {
  Dialog& d = mitOffenemPlan(GetParam());
  d.PageControl1->setCurrentIndex(Dialog::SeiteKanalbilder);
  ASSERT_TRUE(d.Kanalbilder->btnStandardBildAendern->isEnabled());
  int gezeigt = 0;
  std::int32_t player = 0;
  d.Kanalbilder->ChooserZeigen = [&](TBilderAnzeigen& auswahl) {
    ++gezeigt;
    player = auswahl.PlayerNr;
  };
  QTest::mouseClick(d.Kanalbilder->btnStandardBildAendern, Qt::LeftButton);
  EXPECT_EQ(gezeigt, 1);
  EXPECT_EQ(player, 1);
}

// Whether the catalogue's file grid shows a row with this text.
bool KatalogZeigt(const QString& text) {
  for (QWidget* w : QApplication::allWidgets()) {
    auto* grid = qobject_cast<QAbstractItemView*>(w);
    if (!grid || grid->objectName() != "grdGrafik" || !grid->model()) continue;
    const QAbstractItemModel& m = *grid->model();
    for (int r = 0; r < m.rowCount(); ++r)
      for (int c = 0; c < m.columnCount(); ++c)
        if (m.index(r, c).data().toString() == text) return true;
  }
  return false;
}

// A channel switched on in the encoder grid: the device INI says so, and
// the catalogue's folder of provided modules lists it.
TEST_P(OffenerPlan, EinEingeschalteterKanalErscheintImKatalog) {
  Dialog& d = mitOffenemPlan(GetParam());
  d.PageControl1->setCurrentIndex(Dialog::SeiteSendeplan);
  SendeplanSeite& s = *d.Sendeplan;
  ASSERT_TRUE(s.BoxExterneKanaele->isEnabled());
  ASSERT_GT(s.grdEncoder->rowCount(), 1);
  const QString ordner = QString::fromStdString(texts::GetTextSprache(1329));
  EXPECT_FALSE(KatalogZeigt(ordner));
  s.grdEncoderMouseUp(1, 6);
  EXPECT_EQ(Zeile(fs::path(common::Zustand().pfad.Data) / (N() + ".ini"), "Encoder", "A"), "A=1");
  EXPECT_TRUE(KatalogZeigt(ordner));
}

INSTANTIATE_TEST_SUITE_P(Wege, OffenerPlan, ::testing::Values(Weg::NachF8, Weg::BeimWaehlen),
                         [](const ::testing::TestParamInfo<Weg>& info) {
                           return info.param == Weg::NachF8 ? "NachF8" : "BeimWaehlen";
                         });

// Without an open plan the dialog opens on the device chosen in the main
// window, and "Aktualisieren" shows and stores what the device reports.
TEST_F(EinstellungenE2E, OhnePlanZeigtAktualisierenWasDasGeraetMeldet) {
  starten();
  waehlen(eintrag());
  Dialog& d = zeigen();
  ASSERT_FALSE(exchange::Plan().bPlanOffen);
  EXPECT_FALSE(d.Geraete.Tab.NeuesGeraet);
  EXPECT_EQ(d.edtNr->text().toStdString(), N());
  EXPECT_TRUE(d.edtNr->isEnabled());
  // The send-plan groups of the open device alone are grey together, the
  // EPG group with them.
  for (QWidget* gruppe : std::initializer_list<QWidget*>{d.Sendeplan->BoxExterneKanaele, d.Sendeplan->BoxEPG,
                                                         d.Sendeplan->grdEPG})
    EXPECT_FALSE(gruppe->isEnabled()) << gruppe->objectName().toStdString();
  EXPECT_EQ(d.edtFirmware->text(), "");
  QTest::mouseClick(d.btnFreierSpeicher, Qt::LeftButton);
  EXPECT_EQ(d.edtFirmware->text(), "5.00");
  EXPECT_FALSE(d.edtFreierSpeicher->text().isEmpty());
  EXPECT_TRUE(d.edtTyp->text().startsWith("QUNA 4C")) << d.edtTyp->text().toStdString();
  EXPECT_EQ(Zeile(deck(), "Geraet1", "ControlerArt"), "ControlerArt=14");
  EXPECT_EQ(Zeile(deck(), "Geraet1", "Firmware"), "Firmware=500");
  EXPECT_EQ(Zeile(deck(), "Geraet1", "PlayerTyp"), "PlayerTyp=1");
  EXPECT_FALSE(exchange::Plan().bPlanOffen);
  // Once more: the stored number is not taken for the device's word.
  QTest::mouseClick(d.btnFreierSpeicher, Qt::LeftButton);
  EXPECT_EQ(d.edtFirmware->text(), "5.00");
  EXPECT_EQ(Zeile(deck(), "Geraet1", "Firmware"), "Firmware=500");

  // The number, address, time-out and port of a device without an open plan
  // are the operator's to change.
  d.edtTimeOut->selectAll();
  QTest::keyClicks(d.edtTimeOut, "45");
  d.cmbPort->setCurrentIndex(1);
  emit d.cmbPort->activated(1);
  speichern(d);
  EXPECT_EQ(Zeile(deck(), "Geraet1", "TimeOut"), "TimeOut=45");
  EXPECT_EQ(Zeile(deck(), "Geraet1", "Port"), "Port=1");
  EXPECT_EQ(d.cmbPort->itemText(0), "Port: 8339 (Standard)");
}

TEST_F(EinstellungenE2E, OhneGeoeffnetenPlanOeffnetDerDialogAufDemGeraetDesHauptfensters) {
  starten();
  waehlen("V-Ausweich Nr.: 815");
  Dialog& d = zeigen();
  EXPECT_FALSE(d.Geraete.Tab.NeuesGeraet);
  EXPECT_EQ(d.edtNr->text(), "815");
  EXPECT_EQ(d.edtName->text(), "Ausweich");
  EXPECT_EQ(d.lstGeraete->currentItem()->text(), "V- Ausweich Nr.: 815");
}

}  // namespace
}  // namespace kavro::planner::settings::ui

int main(int argc, char** argv) { return kavro::testsupport::QtTestsAusfuehren(argc, argv); }

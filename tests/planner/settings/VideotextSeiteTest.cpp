// The settings dialog's teletext page without a window: loading and saving
// the editor INI of a device, the checks with their messages, the mixing
// formula and its dialog's outcomes, empty page files and the reload time.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "EinstellungsOrdner.h"
#include "common/FirmwareGrenzen.h"
#include "common/GeraeteIni.h"
#include "common/texts/MsgBox.h"
#include "exchange/PlanZustand.h"
#include "planner/settings/VideotextSeite.h"
#include "platform/IniFile.h"

namespace kavro::planner::settings {
namespace {

namespace fs = std::filesystem;
using common::Zustand;
using exchange::Plan;
using test::DateiInhalt;
using test::DateiSchreiben;

// These tests drive the teletext page object directly, with no widgets. The fixture writes this
// INI text as the device's file and points the shared state from Zustand() at it. A typical test
// then loads the fields, edits vt.Felder, saves, and reads the result back from disk. Message
// boxes and the formula dialog are replaced by callbacks that record the call and give a prepared
// answer. The text is also compared byte for byte after a save without changes, so its line ends
// and key order matter.
constexpr const char* kIni =
    "[EDITOR]\r\nPgCnt=200\r\nFLOF=1\r\nChnPic=1\r\n"
    "[Transmit]\r\nPgCnt=200\r\nZTXHDR='Kavro'\r\nZTX830='Kavro (R)'\r\nSubPgTime=20\r\nSenden='alpha+beta'\r\n"
    "Tafeldatum=3\r\nReload=-1\r\n";

// The callbacks installed in SetUp() capture this fixture, so a test steers them through wahl and
// reads their effects from boxen and the counters.
class VideotextTest : public ::testing::Test {
 protected:
  // Builds the files first and the state that refers to them afterwards: the page folder with two
  // page files, then the device INI, then the IniFile object on it. Sektion is 2 because the
  // formula test expects the device's entry in a section named Geraet2.
  void SetUp() override {
    common::IniWiederholPauseSetzen(std::chrono::milliseconds(0));
    common::KavroZustand& z = Zustand();
    z.pfad.KavroPage = (ordner.pfad() / "App" / "KavroPage").string();
    fs::create_directories(z.pfad.KavroPage);
    DateiSchreiben(seite("alpha.ztw"), "a");
    DateiSchreiben(seite("beta.ZTW"), "b");  // any case of the extension
    fs::create_directories(ordner.pfad() / "Data" / "4711");
    DateiSchreiben(ini(), kIni);
    z.iniGeraeteNrKavroPage = std::make_shared<platform::IniFile>(ini());
    z.oKavro.KundenNr = 4711;
    z.oKavro.oGeraet.Sektion = 2;
    z.oKavro.VideotextBearbeiten = true;
    // The session state is reached through a function and outlives a single fixture, so it is
    // reset here and again in TearDown(). Otherwise a test could start with what an earlier one
    // left behind.
    VTSitzung() = {};
    texts::MeldungenErlaubtSetzen(true);
    // Every box is answered with OK at once and its text is kept in order, so boxen[0] is the
    // first message since the last clear().
    texts::BoxPresenterSetzen([this](const texts::BoxAnfrage& a) {
      boxen.push_back(a.text);
      return texts::BoxAntwort{texts::kIdOk, false};
    });
    // wahl is read when the dialog is asked for, not when the callback is installed, so a test can
    // change the answer between two saves.
    vt.MischformelDialog = [this] {
      ++dialoge;
      return wahl;
    };
    vt.MischformelGeaendert = [this] { ++formelGeaendert; };
    vt.FormelFokussieren = [this] { ++fokus; };
  }
  void TearDown() override {
    // The presenter captured the fixture by pointer and is held outside it, so it has to go before
    // the fixture is destroyed. A later box would otherwise write to a dead vector.
    texts::BoxPresenterSetzen({});
    texts::MeldungenErlaubtSetzen(false);
    VTSitzung() = {};
  }
  fs::path ini() const { return ordner.pfad() / "Data" / "4711" / "4711.ini"; }
  fs::path seite(const std::string& name) const { return fs::path(Zustand().pfad.KavroPage) / name; }
  // Opens the file anew on each call, so the checks do not go through the IniFile object that the
  // state holds.
  std::string wert(const std::string& s, const std::string& k) const { return platform::IniFile(ini()).readString(s, k); }
  // The first argument says that the page is the active one; with false the save returns
  // NichtAktiv. The second marks a save started from a control; with false an empty formula does
  // not open the dialog.
  VTSpeichernErgebnis speichern() { return vt.btnVTSpeichernClick(true, true); }

  test::EinstellungsOrdner ordner;
  VideotextSeite vt;
  std::vector<std::string> boxen;
  // With this default, a formula the page objects to still ends in Gespeichert, so tests about
  // other things are not stopped by it.
  MischformelWahl wahl = MischformelWahl::OhneVideotext;
  int dialoge = 0;
  int formelGeaendert = 0;
  int fokus = 0;
};

TEST_F(VideotextTest, ChecksOfHeaderIdentificationSubPageTimeAndPageCount) {
  struct Fall {
    const char* name;
    std::string kopf;
    std::string kennung;
    std::string standzeit;
    std::string anzahl;
    VTSpeichernErgebnis ergebnis;
    std::string box;  // the start of the one box shown, "" none
  };
  // The rows sit on both sides of each limit. Overlong texts only warn: 17 characters of header
  // pass silently, 18 show a box and are still saved. An empty header, a non-number or a sub-page
  // time outside 5 to 250 is refused, so 4 and 251 fail while 5 and 250 pass.
  const Fall faelle[] = {
      {"kopf17", std::string(17, 'K'), "Kavro (R)", "20", "200", VTSpeichernErgebnis::Gespeichert, ""},
      {"kopf18", std::string(18, 'K'), "Kavro (R)", "20", "200", VTSpeichernErgebnis::Gespeichert,
       "Der Kopfzeilentext sollte nicht länger als 17 Zeichen sein!\nÄnderungen werden trotzdem gespeichert."},
      {"kopfLeer", "", "Kavro (R)", "20", "200", VTSpeichernErgebnis::Abgelehnt,
       "Der Kopfzeilentext darf nicht leer sein!\nBitte einen Kopfzeilentext eingeben."},
      {"kennung21", "Kavro", std::string(21, 'k'), "20", "200", VTSpeichernErgebnis::Gespeichert,
       "Die Senderkennung sollte nicht länger als 20 Zeichen sein!"},
      {"standzeit4", "Kavro", "Kavro (R)", "4", "200", VTSpeichernErgebnis::Abgelehnt,
       "Die Untertafel-Standzeit darf nicht weniger als 5 Sekunden betragen."},
      {"standzeit5", "Kavro", "Kavro (R)", "5", "200", VTSpeichernErgebnis::Gespeichert, ""},
      {"standzeit250", "Kavro", "Kavro (R)", "250", "200", VTSpeichernErgebnis::Gespeichert, ""},
      {"standzeit251", "Kavro", "Kavro (R)", "251", "200", VTSpeichernErgebnis::Abgelehnt,
       "Die Untertafel-Standzeit darf nicht mehr als 250 Sekunden betragen."},
      {"standzeitText", "Kavro", "Kavro (R)", "2x", "200", VTSpeichernErgebnis::Abgelehnt,
       "Bitte einen numerischen Wert für die Untertafel-Standzeit eingeben."},
      {"anzahlText", "Kavro", "Kavro (R)", "20", "viele", VTSpeichernErgebnis::Abgelehnt,
       "Bitte einen numerischen Wert für die maximale Tafelanzahl eingeben."},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    // Each case starts from the same file. Tafeldatum is back at 3, so setting BeimSenden, stored
    // as 1, is a real change even after a case that saved.
    DateiSchreiben(ini(), kIni);
    vt.VideotextEinstellungenLaden(true);
    vt.Felder.Kopfzeile = f.kopf;
    vt.Felder.Senderkennung = f.kennung;
    vt.Felder.Standzeit = f.standzeit;
    vt.Felder.MaxTafeln = f.anzahl;
    // A save that changes something on top, so a kept value must be written.
    vt.Felder.Datum = Tafeldatum::BeimSenden;
    boxen.clear();
    EXPECT_EQ(speichern(), f.ergebnis);
    if (f.box.empty()) {
      // The streamed part runs only when the check fails, which means that boxen has an entry, so
      // front() is not called on an empty vector.
      EXPECT_TRUE(boxen.empty()) << boxen.front();
    } else {
      ASSERT_EQ(boxen.size(), 1u);
      // rfind() with position 0 can match only at the start, so this is a prefix test and the
      // table may leave out the end of a long message.
      EXPECT_EQ(boxen[0].rfind(f.box, 0), 0u) << boxen[0];
    }
    const bool gespeichert = f.ergebnis == VTSpeichernErgebnis::Gespeichert;
    // A refused save must write nothing at all: the valid date option stays at 3 in the file
    // although another field caused the refusal.
    EXPECT_EQ(wert("Transmit", "Tafeldatum"), gespeichert ? "1" : "3");
    if (gespeichert) {
      EXPECT_EQ(wert("Transmit", "SubPgTime"), f.standzeit);
    }
  }
}

TEST_F(VideotextTest, ASaveWithoutChangesLeavesTheFileAndTheSendReasonAlone) {
  vt.VideotextEinstellungenLaden(true);
  EXPECT_EQ(speichern(), VTSpeichernErgebnis::Unveraendert);
  EXPECT_EQ(DateiInhalt(ini()), kIni);
  EXPECT_EQ(Plan().sSendenGrundCaption, "");
  EXPECT_FALSE(Plan().bVideotextGeaendert);
  EXPECT_EQ(formelGeaendert, 0);

  // A change sets the flag and the reason, a reason already there stays.
  vt.Felder.Standzeit = "30";
  EXPECT_EQ(speichern(), VTSpeichernErgebnis::Gespeichert);
  EXPECT_TRUE(Plan().bVideotextGeaendert);
  EXPECT_EQ(Plan().sSendenGrundCaption, "Videotext-Einstellungen wurden verändert");
  Plan().sSendenGrundCaption = "früher";
  vt.Felder.Standzeit = "40";
  speichern();
  EXPECT_EQ(Plan().sSendenGrundCaption, "früher");
  EXPECT_EQ(formelGeaendert, 0);  // the formula stayed
  // Not the active page: nothing happens at all.
  vt.Felder.Standzeit = "50";
  // The field holds 50 while the file keeps the 40 of the last save, so the inactive page is left
  // before anything is written.
  EXPECT_EQ(vt.btnVTSpeichernClick(false, true), VTSpeichernErgebnis::NichtAktiv);
  EXPECT_EQ(wert("Transmit", "SubPgTime"), "40");
}

TEST_F(VideotextTest, TheDailyTimeIsStoredAsHhmmAndShownAgain) {
  vt.VideotextEinstellungenLaden(true);
  vt.Felder.Datum = Tafeldatum::ImCoder;
  vt.Felder.Zeit = "06:30";
  EXPECT_EQ(speichern(), VTSpeichernErgebnis::Gespeichert);
  // The time is stored as hours times 100 plus minutes without a leading zero: 06:30 becomes 630.
  EXPECT_EQ(wert("Transmit", "Reload"), "630");
  EXPECT_EQ(wert("Transmit", "Tafeldatum"), "2");
  // A second page object has no fields left over from the first, so what it shows must come from
  // the file.
  VideotextSeite neu;
  neu.VideotextEinstellungenLaden(true);
  EXPECT_EQ(neu.Felder.Datum, Tafeldatum::ImCoder);
  EXPECT_EQ(neu.Felder.Zeit, "06:30");
  // Another option stores -1 and shows no time.
  neu.Felder.Datum = Tafeldatum::Ignorieren;
  // Zeit still holds 06:30 here, yet Reload becomes -1: the chosen option decides whether a time
  // is stored, not the text in the field.
  EXPECT_EQ(neu.btnVTSpeichernClick(true, false), VTSpeichernErgebnis::Gespeichert);
  EXPECT_EQ(wert("Transmit", "Reload"), "-1");

  struct Fall {
    std::int32_t reload;
    const char* zeit;
  };
  // The last two digits are the minutes: 2359 gives 23:59 and 5 gives 00:05. Both -1 and 0 are
  // shown as 00:00, so the text alone cannot tell no time from midnight.
  for (const Fall& f : {Fall{630, "06:30"}, Fall{0, "00:00"}, Fall{-1, "00:00"}, Fall{2359, "23:59"}, Fall{5, "00:05"}})
    EXPECT_EQ(ReloadAlsZeit(f.reload), f.zeit) << f.reload;
  // A leading blank in place of the zero is accepted, and text that is no number gives -1, the
  // value that also stands for no time.
  EXPECT_EQ(ZeitAlsReload(" 6:30"), 630);
  EXPECT_EQ(ZeitAlsReload("12:05"), 1205);
  EXPECT_EQ(ZeitAlsReload("ab:cd"), -1);
}

TEST_F(VideotextTest, AnApostropheSurvivesThreeLoadSaveRounds) {
  // The file holds the apostrophe doubled inside the quotes. If loading did not undo the doubling,
  // the text would grow with each round, which a single round could miss.
  for (int runde = 0; runde < 3; ++runde) {
    vt.VideotextEinstellungenLaden(true);
    if (runde == 0) vt.Felder.Kopfzeile = "Kavro's";
    // Round 0 writes 20, the value already in the file, so there the new header is what makes the
    // save a change. Rounds 1 and 2 change the time to 21 and 22.
    vt.Felder.Standzeit = std::to_string(20 + runde);  // every round writes
    EXPECT_EQ(speichern(), VTSpeichernErgebnis::Gespeichert);
  }
  vt.VideotextEinstellungenLaden(true);
  EXPECT_EQ(vt.Felder.Kopfzeile, "Kavro's");
  EXPECT_NE(DateiInhalt(ini()).find("ZTXHDR='Kavro''s'\r\n"), std::string::npos) << DateiInhalt(ini());
}

TEST_F(VideotextTest, ANewDeviceIniGetsTheDefaultsByOneLoadAndSave) {
  DateiSchreiben(ini(), "[KavroPage]\r\nAlt=1\r\n");
  vt.VideotextEinstellungenLaden(true);
  EXPECT_EQ(vt.Felder.Kopfzeile, "Kavro");
  EXPECT_EQ(vt.Felder.Senderkennung, "Kavro (R)");
  EXPECT_EQ(vt.Felder.Standzeit, "20");
  EXPECT_TRUE(vt.Felder.FLOF);  // the device can: on by default
  // No save has run yet, so loading alone has already put ChnPic into the file and removed the old
  // value from the KavroPage section.
  EXPECT_EQ(wert("EDITOR", "ChnPic"), "1");
  EXPECT_EQ(wert("KavroPage", "Alt"), "");
  // Called by the plan opening, not from a control: no dialog for the empty formula.
  EXPECT_EQ(vt.btnVTSpeichernClick(true, false), VTSpeichernErgebnis::Gespeichert);
  EXPECT_EQ(dialoge, 0);
  const platform::IniFile datei(ini());
  EXPECT_EQ(DateiInhalt(ini()).find("ZTXHDR='Kavro'\r\n") != std::string::npos, true);
  EXPECT_EQ(datei.readString("Transmit", "SubPgTime"), "20");
  EXPECT_EQ(datei.readString("EDITOR", "PgCnt"), "200");
  EXPECT_EQ(datei.readString("EDITOR", "FLOF"), "1");
}

TEST_F(VideotextTest, AFormulaNamingADeletedPageFileAsksTheDialogAndActsOnItsOutcome) {
  struct Fall {
    MischformelWahl wahl;
    VTSpeichernErgebnis ergebnis;
    bool geschrieben;
    const char* videotextBearbeiten;  // in the device list, "" untouched
    int fokus;
  };
  // One row per answer of the dialog. Only OhneVideotext writes the page; Korrigieren moves the
  // focus to the formula, and Deaktivieren switches teletext editing off both in the device list
  // and in the state.
  for (const Fall& f : {Fall{MischformelWahl::Korrigieren, VTSpeichernErgebnis::Abgelehnt, false, "", 1},
                        Fall{MischformelWahl::Deaktivieren, VTSpeichernErgebnis::Deaktiviert, false, "0", 0},
                        Fall{MischformelWahl::Abbrechen, VTSpeichernErgebnis::Abgebrochen, false, "", 0},
                        Fall{MischformelWahl::OhneVideotext, VTSpeichernErgebnis::Gespeichert, true, "", 0}}) {
    SCOPED_TRACE(static_cast<int>(f.wahl));
    DateiSchreiben(ini(), kIni);
    DateiSchreiben(ordner.deck(), "[Geraet2]\r\nNr=4711\r\nVideotextBearbeiten=1\r\n");
    DateiSchreiben(seite("beta.ZTW"), "b");
    // The Deaktivieren row clears this flag, so it is set again for each row.
    Zustand().oKavro.VideotextBearbeiten = true;
    vt.VideotextEinstellungenLaden(true);
    // The page file goes after loading, so the formula alpha+beta was complete when loaded and has
    // a missing part only when the save checks it.
    fs::remove(seite("beta.ZTW"));
    vt.Felder.Standzeit = "33";
    wahl = f.wahl;
    dialoge = fokus = 0;
    EXPECT_EQ(speichern(), f.ergebnis);
    EXPECT_EQ(dialoge, 1);
    EXPECT_EQ(fokus, f.fokus);
    EXPECT_EQ(wert("Transmit", "SubPgTime"), f.geschrieben ? "33" : "20");
    EXPECT_EQ(platform::IniFile(ordner.deck()).readString("Geraet2", "VideotextBearbeiten"),
              *f.videotextBearbeiten ? f.videotextBearbeiten : "1");
    EXPECT_EQ(Zustand().oKavro.VideotextBearbeiten, f.wahl != MischformelWahl::Deaktivieren);
    // Cancel skips the next save once, then saving works again.
    if (f.wahl == MischformelWahl::Abbrechen) {
      // dialoge stays at 1, so the skipped save ends before the formula is checked. It also uses
      // up the skip, and the following save runs in full.
      EXPECT_EQ(speichern(), VTSpeichernErgebnis::Uebersprungen);
      EXPECT_EQ(dialoge, 1);
      wahl = MischformelWahl::OhneVideotext;
      EXPECT_EQ(speichern(), VTSpeichernErgebnis::Gespeichert);
    }
  }
}

// A new device on a fresh installation: no formula and no page file. Closing
// the settings asks nothing; with one page file the empty formula is asked about.
TEST_F(VideotextTest, NoFormulaAndNoPageFileIsNoFaultyFormula) {
  std::string ohneFormel = kIni;
  // 19 is the length of the searched text including both quotes. If the formula in kIni changes,
  // find() returns npos and replace() throws.
  ohneFormel.replace(ohneFormel.find("Senden='alpha+beta'"), 19, "Senden=");
  DateiSchreiben(ini(), ohneFormel);
  fs::remove(seite("alpha.ztw"));
  fs::remove(seite("beta.ZTW"));
  vt.VideotextEinstellungenLaden(true);
  ASSERT_EQ(vt.Felder.Mischformel, "");
  dialoge = 0;
  vt.Felder.Standzeit = "33";
  EXPECT_EQ(speichern(), VTSpeichernErgebnis::Gespeichert);
  EXPECT_EQ(dialoge, 0);
  EXPECT_EQ(wert("Transmit", "SubPgTime"), "33");

  DateiSchreiben(seite("alpha.ztw"), "a");
  vt.VideotextEinstellungenLaden(true);
  vt.Felder.Standzeit = "34";
  EXPECT_EQ(speichern(), VTSpeichernErgebnis::Gespeichert);
  // The counter was last reset before the first save, so 1 means that only the save with a page
  // file present asked.
  EXPECT_EQ(dialoge, 1);
}

TEST_F(VideotextTest, FormulaPartsColoursAddingAndTheLengthCheck) {
  // This file really exists one level above the page folder. The part ../geheim must still count
  // as missing, which shows that a name leading out of the folder is not accepted.
  DateiSchreiben(ordner.pfad() / "App" / "geheim.ztw", "x");
  vt.Felder.Mischformel = "alpha+BETA+fehlt+../geheim+/etc/passwd";
  std::vector<std::pair<std::string, bool>> teile;
  for (const FormelTeil& t : vt.FormelTeile()) teile.emplace_back(t.Name, t.Vorhanden);
  // BETA is found although the file is called beta.ZTW, so neither the name nor the extension
  // depends on case. One missing part is enough to make the whole formula invalid.
  EXPECT_EQ(teile, (std::vector<std::pair<std::string, bool>>{
                       {"alpha", true}, {"BETA", true}, {"fehlt", false}, {"../geheim", false}, {"/etc/passwd", false}}));
  EXPECT_FALSE(vt.FormelGueltig());
  vt.Felder.Mischformel = "";
  EXPECT_FALSE(vt.FormelGueltig());

  vt.SeitendateienLesen();
  EXPECT_EQ(vt.Seitendateien, (std::vector<std::string>{"alpha", "beta"}));
  // Adding to an empty formula puts no plus in front; the second name is joined with one.
  EXPECT_TRUE(vt.DateiHinzufuegen("alpha"));
  EXPECT_TRUE(vt.DateiHinzufuegen("beta"));
  EXPECT_EQ(vt.Felder.Mischformel, "alpha+beta");
  EXPECT_TRUE(vt.FormelGueltig());
  // Plus separates the parts, so a name containing it could not be read back as one part. Both
  // refusals show a box and leave the formula as it was.
  EXPECT_FALSE(vt.DateiHinzufuegen("a+b"));
  EXPECT_FALSE(vt.DateiHinzufuegen("weg"));
  ASSERT_EQ(boxen.size(), 2u);
  EXPECT_EQ(boxen[0], "Die Datei 'a+b' kann nicht zur Mischformel hinzugefügt werden, weil diese ein Plus(+) enthält.\n"
                      "Dies ist ein unzulässiges Zeichen und darf im Dateinamen nicht verwendet werden!");
  EXPECT_EQ(boxen[1], "Die ausgewählte Datei 'weg' ist nicht vorhanden und kann nicht zur Mischformel hinzugefügt werden!");
  EXPECT_EQ(vt.Felder.Mischformel, "alpha+beta");

  EXPECT_EQ(MischformelLaengenText("alpha+beta"), "");
  EXPECT_EQ(MischformelLaengenText(std::string(41, 'x')), "Mindestens eine ZTW aus der Mischformel ist zu lang (max. 40 Zeichen).");
  // The single part of 256 characters breaks both limits, and the message about the total length
  // wins.
  EXPECT_EQ(MischformelLaengenText(std::string(256, '1')), "Mischformel ist zu lang (maximal 255 Zeichen).");
}

TEST_F(VideotextTest, AChangedFormulaIsReportedAndRebuildsThePageFileListKeepingDates) {
  // The new list follows the formula beta+alpha: beta moves from number 2 to 1 and keeps its date,
  // alpha is new and gets the date 0, and alt is dropped because the formula does not name it.
  Zustand().ZTWDateien = {{"beta", 2, "20260101 120000"}, {"alt", 3, "20250101 000000"}};
  vt.VideotextEinstellungenLaden(true);
  vt.Felder.Mischformel = "beta+alpha";
  EXPECT_EQ(speichern(), VTSpeichernErgebnis::Gespeichert);
  EXPECT_EQ(formelGeaendert, 1);
  EXPECT_EQ(wert("Transmit", "Senden"), "beta+alpha");
  const auto& liste = Zustand().ZTWDateien;
  ASSERT_EQ(liste.size(), 2u);
  EXPECT_EQ(liste[0].Datei, "beta");
  EXPECT_EQ(liste[0].Nr, 1);
  EXPECT_EQ(liste[0].Datum, "20260101 120000");
  EXPECT_EQ(liste[1].Datei, "alpha");
  EXPECT_EQ(liste[1].Datum, "0");
}

TEST_F(VideotextTest, EmptyPageFilesAreNamedAfterTheDeviceAndJoinTheFormula) {
  // The template is found whatever its case.
  DateiSchreiben(ordner.pfad() / "App" / "leerztw.zt", "LEER");
  vt.Felder.Mischformel = "alpha";
  // The first file takes the device number, 4711.ztw. That name is then in use, so the second call
  // creates 4711_1.ztw instead of overwriting it.
  EXPECT_TRUE(vt.ZTWLeer());
  EXPECT_TRUE(vt.ZTWLeer());
  EXPECT_EQ(DateiInhalt(seite("4711.ztw")), "LEER");
  EXPECT_EQ(DateiInhalt(seite("4711_1.ztw")), "LEER");
  EXPECT_EQ(vt.Felder.Mischformel, "alpha+4711+4711_1");
  EXPECT_TRUE(vt.FormelGueltig());

  fs::remove(ordner.pfad() / "App" / "leerztw.zt");
  EXPECT_FALSE(vt.ZTWLeer());
  ASSERT_EQ(boxen.size(), 1u);
  EXPECT_EQ(boxen[0], "Leere ZTW kann nicht angelegt werden, weil benötigte " +
                          (ordner.pfad() / "App" / "LEERZTW.ZT").string() + " nicht vorhanden ist");
  // A failed creation adds no name, so the formula does not point to a file that was never made.
  EXPECT_EQ(vt.Felder.Mischformel, "alpha+4711+4711_1");
}

TEST_F(VideotextTest, TheTimeFieldFollowsTheCoderOptionFromThePageDateFirmware) {
  common::KavroGeraet& k = Zustand().oKavro;
  // Both device values are in place before FirmwareGrenzenSetzen() runs. Firmware changes
  // afterwards without another call, so it is compared when TafelDatumZeitAktiv() is asked: 456 is
  // too old and 457 is enough.
  k.ControlerArt = 14;
  k.DevCode = 209;
  common::FirmwareGrenzenSetzen();
  vt.Felder.Datum = Tafeldatum::ImCoder;
  k.Firmware = 456;
  EXPECT_FALSE(vt.TafelDatumZeitAktiv(true));
  k.Firmware = 457;
  EXPECT_TRUE(vt.TafelDatumZeitAktiv(true));
  // The argument, the ImCoder option and the firmware must all agree. Here the argument alone
  // turns the field off, and below the option does.
  EXPECT_FALSE(vt.TafelDatumZeitAktiv(false));
  vt.Felder.Datum = Tafeldatum::BeimSenden;
  EXPECT_FALSE(vt.TafelDatumZeitAktiv(true));
}

}  // namespace
}  // namespace kavro::planner::settings

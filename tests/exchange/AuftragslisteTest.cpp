// The transfer job list without a window: queueing rules, number checks,
// row checks, the status line, and the grid decisions (state pictures, unused
// cells, editors, choices, time input, settings strip). The device list
// lives in a temporary folder; the catalogue and the main window are the
// recording fake of their hooks.
#include "exchange/Auftragsliste.h"
#include "exchange/AuftragslisteBedienung.h"

#include <gtest/gtest.h>

#include <memory>

#include "common/GeraeteChecks.h"
#include "common/PasswortScrambler.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "exchange/PlanZustand.h"
#include "platform/IniFile.h"
#include "platform/TempDir.h"
#include "support/plandienste/BoxSkript.h"
#include "support/plandienste/TransferHakenFake.h"

namespace kavro::exchange::test {
namespace {

using common::Zustand;
using texts::GetTextSprache;

// Fixture for the job list: it joins a fresh Auftragsliste with the fake hooks and a device list
// file in a temporary folder. Zustand and Plan are process-wide, so SetUp resets them before
// setting the values the expectations are worked out from.
class AuftragslisteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Zustand().reset();
    Plan().reset();
    // The language offset is global as well. A test that breaks off after switching it would
    // otherwise leave the next one with texts in the other language.
    texts::SprachOffsetSetzen(0);
    Zustand().iniKavroDeck = std::make_shared<platform::IniFile>(ordner / "KavroDeck.ini");
    // Selects section "Geraet4", where the tests below look for what the list writes to the device
    // list.
    Zustand().oKavro.oGeraet.Sektion = 4;
    // Display times in frames at 25 per second: 75 appears as "00:00:03:00" for a picture, 500 as
    // "00:00:20:00" for a channel picture.
    Zustand().oKavro.GrafikStandzeit = 75;
    Zustand().oKavro.KanalBildStandzeit = 500;
    haken.panelAn = true;
  }
  // Runs before the members are destroyed, so the global state is reset while the temporary folder
  // still exists.
  void TearDown() override { Zustand().reset(); }

  // Queues the given entries as a fresh request.
  int laden(std::vector<std::string> dateien, int nr = 0) {
    // Resets the previous request's fields but keeps rows already queued, so repeated calls build
    // up one list. The result is the row of the first new job, or 0 if nothing was queued.
    liste.UebertragungZuruecksetzen();
    liste.Anfrage.DateiListe = std::move(dateien);
    return liste.DateienLaden(nr, false);
  }
  // Rows count from 1. The reference lets a test write a cell directly, past the checks that
  // typing into the grid would run.
  std::string& zelle(int zeile, int spalte) { return liste.Zeile(zeile).Zellen[static_cast<std::size_t>(spalte)]; }
  common::TObj& job(int zeile) { return liste.Zeile(zeile).Auftrag; }
  // Fills the device memory list, not the catalogue, which the tests set separately through
  // haken.katalogDaten. Both numbers of the entry are the same, so it makes no difference which
  // one a lookup uses.
  void speicherMit(std::int32_t bildNr) {
    common::DatenArray e;
    e.BildNr = e.Nr = bildNr;
    Zustand().Geraetespeicher.push_back(e);
  }

  // Members are destroyed in reverse order: the list goes first, while the fake hooks and the
  // folder are still there.
  platform::test::TempDir ordner;
  kavro::test::TransferHakenFake haken;
  Auftragsliste liste;
};

// Layout for the table: 100 is in the device memory, row 1 has no number, row 2 is a content job
// with 200, and row 3 is a logo job with 300. A case asks whether a number would be valid for a
// given row.
TEST_F(AuftragslisteTest, NumberCheckAnswersAsTheTableSays) {
  speicherMit(100);
  laden({"/m/a.mpg", "/m/b.mpg"});
  zelle(2, Spalte::Nr) = "200";
  liste.UebertragungZuruecksetzen();
  liste.Anfrage.LogoAuftrag = true;
  liste.Anfrage.VerzeichnisID = -2;
  liste.Anfrage.DateiListe = {"/m/logo.png"};
  ASSERT_EQ(liste.DateienLaden(300, false), 3);

  struct Fall {
    std::string nr;
    int zeile;
    bool ersetzen;
    int text;  // 0: valid
  };
  // An empty or blank number is valid, since a job may go without one. Otherwise the text must be
  // a whole number from 1 to 7999: "12x" gives 946, 0 and -1 give 947, 8000 gives 952. 951 stands
  // for a number already taken, and the replace switch lifts just that refusal.
  const Fall faelle[] = {
      {"", 1, false, 0},      {"   ", 1, false, 0},    {"abc", 1, false, 946}, {"12x", 1, false, 946},
      {"8000", 1, false, 952}, {"7999", 1, false, 0},  {"0", 1, false, 947},   {"-1", 1, false, 947},
      {"100", 1, false, 951},  // in the device memory list
      {"100", 1, true, 0},     // replace-numbers on
      {"200", 1, false, 951},  // another queued content job holds it
      {"200", 1, true, 0},
      {"200", 2, false, 0},    // its own row
      {"300", 1, false, 0},    // held by a logo job: another kind
      {"100", 3, false, 0},    // a logo job ignores the memory list
      {"1", 1, false, 0},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.nr + " row " + std::to_string(f.zeile));
    liste.BildNrErsetzen = f.ersetzen;
    // Starts empty for each case, because a valid number is expected to leave the error text
    // empty.
    std::string fehler;
    EXPECT_EQ(liste.BildNrGueltig(f.nr, f.zeile, fehler), f.text == 0);
    EXPECT_EQ(fehler, f.text == 0 ? "" : GetTextSprache(f.text));
  }

  // A done or inactive row no longer holds its number.
  job(2).Erledigt = 1;
  std::string fehler;
  // The last table row left the replace switch off, so 200 becomes free here solely because its
  // holder is done.
  EXPECT_TRUE(liste.BildNrGueltig("200", 1, fehler));
}

// Unlike the check above, this query looks at the catalogue and returns a plain yes or no. The row
// passed in is left out of the comparison: 20 is taken when asked from row 1, but not from row 2,
// which holds it.
TEST_F(AuftragslisteTest, NumberInUseCountsOtherRowsTheCatalogueAndTheRange) {
  laden({"/m/a.mpg", "/m/b.mpg"});
  zelle(2, Spalte::Nr) = "20";
  haken.katalogDaten = {30};
  EXPECT_TRUE(liste.NrInBenutzung(8000, 1));
  EXPECT_TRUE(liste.NrInBenutzung(20, 1));
  EXPECT_FALSE(liste.NrInBenutzung(20, 2));
  EXPECT_TRUE(liste.NrInBenutzung(30, 1));
  EXPECT_FALSE(liste.NrInBenutzung(31, 1));
}

TEST_F(AuftragslisteTest, QueuesNothingWhereTheRulesSaySo) {
  // Write-protected device.
  Zustand().oKavro.Schreibschutz = true;
  // 0 is the answer for "nothing queued"; the cases below rely on it as well.
  EXPECT_EQ(laden({"/m/a.mpg"}), 0);
  Zustand().oKavro.Schreibschutz = false;

  // Restore mode without a device session: files are refused, a device update not.
  Zustand().oKavro.Wiederherstellung = true;
  EXPECT_EQ(laden({"/m/a.mpg"}), 0);
  liste.UebertragungZuruecksetzen();
  liste.Anfrage.GeraeteDatenAuftrag = true;
  // A device update has no file. Its display text takes the place of the file name, because a row
  // is created per list entry.
  liste.Anfrage.DateiListe = {GetTextSprache(1862)};
  EXPECT_EQ(liste.DateienLaden(0, false), 1);
  Zustand().oKavro.Wiederherstellung = false;

  // An archive reconcile beside a queued one, and on a virtual device.
  auto archiv = [&] {
    liste.UebertragungZuruecksetzen();
    // A reconcile is a device data job with an additional flag, so both have to be set.
    liste.Anfrage.GeraeteDatenAuftrag = liste.Anfrage.ArchivAbgleichAuftrag = true;
    liste.Anfrage.DateiListe = {GetTextSprache(2584)};
    return liste.DateienLaden(0, false);
  };
  // The first reconcile lands in row 2, beside the device update queued above. The second is
  // refused because one is already waiting.
  EXPECT_EQ(archiv(), 2);
  EXPECT_EQ(archiv(), 0);
  // With the list emptied, no queued reconcile can cause the next refusal; Offline alone is left
  // as the reason.
  liste.ListeLeeren();
  Zustand().oKavro.Offline = true;
  EXPECT_EQ(archiv(), 0);
  EXPECT_TRUE(liste.Leer());
}

TEST_F(AuftragslisteTest, TooManyNewClipsShowTheLimitAndQueueNothing) {
  kavro::test::BoxSkript boxen;
  Zustand().oKavro.DevCode = 211;
  // Puts one clip fewer than the limit on the device, so the outcome depends on how many new clips
  // are already waiting in the list.
  for (int i = 1; i < common::ClipGrenze; ++i) speicherMit(i);
  EXPECT_EQ(laden({"/m/a.mpg"}), 1);  // 999 + 0 new clips
  EXPECT_TRUE(boxen.gefragt.empty());
  // The queued a.mpg now counts: 999 on the device plus 1 waiting reach the limit of 1000. The
  // message appears once and the list stays at one job.
  EXPECT_EQ(laden({"/m/b.mpg"}), 0);  // 999 + 1
  ASSERT_EQ(boxen.gefragt.size(), 1U);
  EXPECT_EQ(boxen.gefragt[0].text, GetTextSprache(161) + " 1000 " + GetTextSprache(163));
  EXPECT_EQ(boxen.gefragt[0].caption, GetTextSprache(164));
  // The flags may hold more than the icon, so the mask cuts out the icon bits before comparing.
  EXPECT_EQ(boxen.gefragt[0].flags & texts::kMbIconMaske, texts::kMbIconWarning);
  EXPECT_EQ(liste.Anzahl(), 1);
  // A given number replaces a clip: no check.
  EXPECT_EQ(laden({"/m/c.mpg"}, 5), 2);
}

TEST_F(AuftragslisteTest, SecondChannelPictureRequestSelectsTheQueuedJob) {
  haken.kanalbildHinweis = "/app/KavroPage/4711";
  // No file list is given: the source path of a channel picture comes from the main window's hook.
  auto kanalbild = [&] {
    liste.UebertragungZuruecksetzen();
    liste.Anfrage.KanalbildAuftrag = true;
    return liste.DateienLaden(0, false);
  };
  ASSERT_EQ(kanalbild(), 1);
  EXPECT_EQ(zelle(1, Spalte::Quelle), "/app/KavroPage/4711");
  EXPECT_EQ(zelle(1, Spalte::Zeit), "00:00:20:00");
  EXPECT_TRUE(job(1).Kanalbild);
  // Deselects the waiting job first; otherwise the check after the second request would pass
  // without the request having done anything.
  job(1).Senden = job(1).Aktiv = 0;
  // The result 0 means no new row, not that nothing happened: the request has selected the
  // existing job again.
  EXPECT_EQ(kanalbild(), 0);
  EXPECT_EQ(liste.Anzahl(), 1);
  EXPECT_TRUE(job(1).Senden);
}

TEST_F(AuftragslisteTest, QueuingAFileRemovesAPendingDeviceUpdateAndASameNumberJob) {
  haken.sendenGrund = "Plan geändert";
  liste.UebertragungZuruecksetzen();
  liste.Anfrage.GeraeteDatenAuftrag = true;
  liste.Anfrage.DateiListe = {GetTextSprache(1862)};
  ASSERT_EQ(liste.DateienLaden(0, false), 1);
  EXPECT_EQ(zelle(1, Spalte::Status), "Plan geändert");
  EXPECT_EQ(zelle(1, Spalte::Name), GetTextSprache(1862));
  EXPECT_EQ(zelle(1, Spalte::Verzeichnis), "");
  EXPECT_TRUE(haken.sendenGrund.empty());  // fetched once, then forgotten by the main window

  // The result is row 1 although an update was waiting there: the update is removed before the
  // file is added, so the count stays at 1.
  EXPECT_EQ(laden({"/m/a.mpg"}, 12), 1);
  ASSERT_EQ(liste.Anzahl(), 1);
  EXPECT_EQ(zelle(1, Spalte::Name), "a");
  // The replaced update's reason waits in the plan again, for the update
  // queued after the run.
  EXPECT_EQ(Plan().sSendenGrundCaption, "Plan geändert");
  // The same number again replaces that job; a logo with it stays beside it.
  EXPECT_EQ(laden({"/m/b.mpg"}, 12), 1);
  ASSERT_EQ(liste.Anzahl(), 1);
  EXPECT_EQ(zelle(1, Spalte::Name), "b");
  liste.UebertragungZuruecksetzen();
  liste.Anfrage.LogoAuftrag = true;
  liste.Anfrage.DateiListe = {"/m/logo.png"};
  // Row 2 shows that the logo did not push out the content job. Numbers collide just within the
  // same kind, as in the number check.
  EXPECT_EQ(liste.DateienLaden(12, false), 2);

  // A failed update's row shows its failure: that is no reason to give back,
  // nor does a reason already waiting give way.
  struct Fall {
    const char* was;
    bool fehler;
    std::string wartet;
    std::string danach;
  };
  // A reason goes back to the plan if the removed update had not failed and no reason is waiting
  // there. The first case breaks the first condition, the second case the other, and the third
  // meets both.
  for (const Fall& f : {Fall{"failed update", true, "", ""}, Fall{"reason waiting", false, "Logo", "Logo"},
                        Fall{"waiting update", false, "", "Videotext-Datei tt3.ztw wurde verändert"}}) {
    SCOPED_TRACE(f.was);
    liste.ListeLeeren();
    haken.sendenGrund = "Videotext-Datei tt3.ztw wurde verändert";
    liste.UebertragungZuruecksetzen();
    liste.Anfrage.GeraeteDatenAuftrag = true;
    liste.Anfrage.DateiListe = {GetTextSprache(1862)};
    ASSERT_EQ(liste.DateienLaden(0, false), 1);
    // Both values are set after the update is queued and before the file removes it, since that
    // removal is where they are read. The plan's reason is written in each pass because the one
    // from the previous pass would still be there.
    job(1).Fehler = f.fehler;
    Plan().sSendenGrundCaption = f.wartet;
    EXPECT_EQ(laden({"/m/c.jpg"}), 1);
    EXPECT_EQ(Plan().sSendenGrundCaption, f.danach);
  }
}

TEST_F(AuftragslisteTest, RowsTakeTheRequestFields) {
  // Answers of the fake hooks: folder 7 has a name, and the question for a new block yields block
  // 42, "Morgen". The row must show the names while the job stores the numbers.
  haken.verzeichnisse = {{7, "Nachrichten"}};
  haken.neuerBlock = 42;
  haken.neuerBlockName = "Morgen";
  haken.panelAn = false;
  liste.UebertragungZuruecksetzen();
  liste.Anfrage.VerzeichnisID = 7;
  liste.Anfrage.ZeileInBlock = 9;
  liste.Anfrage.BlockErstellen = true;
  // The capital ending checks that pictures are recognised regardless of case.
  liste.Anfrage.DateiListe = {"/m/bild.JPG", "/m/clip.mpg"};
  // Two files are queued, but the result is the row of the first.
  ASSERT_EQ(liste.DateienLaden(33, true), 1);
  EXPECT_EQ(haken.protokoll.anzahl("Dateibertragung1Click"), 1U);
  // One request creates one block, even with two files in it.
  EXPECT_EQ(haken.protokoll.anzahl("NeuerBlockERstellen"), 1U);

  EXPECT_EQ(zelle(1, Spalte::Name), "bild");
  EXPECT_EQ(zelle(1, Spalte::Nr), "33");
  // The picture gets the default of 75 frames, 3 seconds. The clip in row 2 gets no time, as its
  // length is not set by the operator.
  EXPECT_EQ(zelle(1, Spalte::Zeit), "00:00:03:00");
  EXPECT_EQ(zelle(1, Spalte::Verzeichnis), "Nachrichten");
  EXPECT_EQ(zelle(1, Spalte::Block), "Morgen");
  EXPECT_EQ(zelle(1, Spalte::Quelle), "/m/bild.JPG");
  EXPECT_TRUE(job(1).IstBild);
  EXPECT_TRUE(job(1).StandardBild);
  EXPECT_TRUE(job(1).Senden && job(1).Aktiv);
  EXPECT_EQ(job(1).ZeileInBlock, 9);
  EXPECT_EQ(job(1).VerzeichnisID, 7);
  EXPECT_EQ(job(1).BlockID, 42);
  EXPECT_EQ(job(1).Zeilenhoehe, StandardZeilenhoehe);
  // Only the first entry gets the number and the block row.
  EXPECT_EQ(zelle(2, Spalte::Nr), "");
  EXPECT_EQ(zelle(2, Spalte::Zeit), "");
  EXPECT_FALSE(job(2).IstBild);
  EXPECT_EQ(job(2).ZeileInBlock, 0);

  // Folder names of the special folders, the autostart block, data files;
  // the operator now cancels the new-block question.
  haken.neuerBlock = 0;
  haken.neuerBlockName.clear();
  struct Fall {
    std::int32_t verzeichnis;
    std::int32_t block;
    bool mitEndung;
    std::string name, ordner, blockName;
  };
  // Folder and block numbers up to 0 have fixed meanings and get their names from the text table
  // instead of the catalogue. In the last row MitEndung makes it a data file: the name keeps its
  // ending, and folder and block stay empty although the same numbers gave names in the first row.
  const Fall faelle[] = {
      {0, -1, false, "x", GetTextSprache(893), GetTextSprache(890)},
      {-2, 0, false, "x", GetTextSprache(1963), ""},
      {-3, 0, false, "x", GetTextSprache(197), ""},
      {0, -1, true, "x.txt", "", ""},
  };
  for (const Fall& f : faelle) {
    liste.UebertragungZuruecksetzen();
    liste.Anfrage.VerzeichnisID = f.verzeichnis;
    liste.Anfrage.BlockID = f.block;
    liste.Anfrage.BlockErstellen = true;
    liste.Anfrage.MitEndung = f.mitEndung;
    liste.Anfrage.DateiListe = {"/m/x.txt"};
    const int z = liste.DateienLaden(0, false);
    // Jobs pile up across the cases, so the returned row is used. The assert stops the test before
    // a 0 would be used as a row.
    ASSERT_GT(z, 0);
    EXPECT_EQ(zelle(z, Spalte::Name), f.name);
    EXPECT_EQ(zelle(z, Spalte::Verzeichnis), f.ordner);
    EXPECT_EQ(zelle(z, Spalte::Block), f.blockName);
    EXPECT_EQ(job(z).MitEndung, f.mitEndung);
  }
  // Without BlockErstellen the block column stays empty.
  liste.UebertragungZuruecksetzen();
  liste.Anfrage.BlockID = 42;
  liste.Anfrage.DateiListe = {"/m/y.mpg"};
  const int z = liste.DateienLaden(0, false);
  EXPECT_EQ(zelle(z, Spalte::Block), "");
  // The job still carries the block number; just the visible name is missing.
  EXPECT_EQ(job(z).BlockID, 42);
}

TEST_F(AuftragslisteTest, FtpJobsKeepThePasswordScrambled) {
  // In order: host, user, password, port and folder. The expectations below show where these
  // values end up in the job.
  haken.ftp = {"ftp.example.org", "anna", "geheim", 2121, "pub/in"};
  liste.UebertragungZuruecksetzen();
  liste.Anfrage.FtpAuftrag = true;
  liste.Anfrage.DateiListe = {"clip.mpg"};
  ASSERT_EQ(liste.DateienLaden(0, false), 1);
  const common::TObj& o = job(1);
  // The visible source is built from host, folder and file name. User and password must not appear
  // in it, because the cell is shown in the grid.
  EXPECT_EQ(zelle(1, Spalte::Quelle), "ftp://ftp.example.org/pub/in/clip.mpg");
  EXPECT_EQ(o.FtpPfad, "pub/in/clip.mpg");
  EXPECT_EQ(o.FtpHost, "ftp.example.org");
  EXPECT_EQ(o.FtpBenutzer, "anna");
  EXPECT_EQ(o.FtpPort, 2121);
  // The stored password differs from the typed one but can be turned back, since the transfer
  // needs the plain text. The decoding result is checked before value() is used.
  EXPECT_NE(o.FtpPasswort, "geheim");
  const auto klar = common::PasswortEntschluesseln(o.FtpPasswort);
  ASSERT_TRUE(klar);
  EXPECT_EQ(klar.value(), "geheim");
  // Searches the cells of the row, so a password that slips into a different column is found as
  // well.
  for (const std::string& text : liste.Zeile(1).Zellen) EXPECT_EQ(text.find("geheim"), std::string::npos);
}

// A slave job is queued in all three cases; the device list decides just whether it starts out
// selected. Device 2 has the reconcile switched off, device 3 works offline, and device 5 has no
// entry and is selected by default.
TEST_F(AuftragslisteTest, SlaveJobsFollowTheDeviceList) {
  platform::IniFile& deck = *Zustand().iniKavroDeck;
  ASSERT_TRUE(deck.writeBool("Geraet2", "checkslaveabgleich", false));
  ASSERT_TRUE(deck.writeBool("Geraet3", "OfflineArbeiten", true));
  for (const auto& [sektion, senden] : {std::pair{2, false}, std::pair{3, false}, std::pair{5, true}}) {
    liste.UebertragungZuruecksetzen();
    liste.Anfrage.SlaveAbgleichAuftrag = true;
    liste.Anfrage.SlaveGeraet.Sektion = sektion;
    liste.Anfrage.DateiListe = {GetTextSprache(445) + " \"Studio 2.1\""};
    const int z = liste.DateienLaden(0, false);
    ASSERT_GT(z, 0);
    // The mark is a number, not a bool, and is converted before the comparison.
    EXPECT_EQ(job(z).Senden != 0, senden) << sektion;
    EXPECT_EQ(job(z).Aktiv, job(z).Senden);
    EXPECT_EQ(job(z).SlaveIndex, sektion);
    EXPECT_EQ(zelle(z, Spalte::Name), GetTextSprache(445) + " \"Studio 2.1\"");
  }
}

TEST_F(AuftragslisteTest, StatusLineCountsPendingAndFailedJobs) {
  liste.StatusAktualisieren();
  EXPECT_EQ(liste.Status.Text, "");
  EXPECT_FALSE(liste.Status.FehlerSichtbar);
  EXPECT_FALSE(liste.Status.AbbrechenAktiv);

  laden({"/m/a.mpg", "/m/b.mpg", "/m/c.mpg"});
  // Counting: of three jobs, one has failed, so 2 are pending. The failed one still belongs to the
  // total and is reported in a text of its own.
  job(3).Fehler = 1;
  liste.StatusAktualisieren();
  EXPECT_EQ(liste.Status.Text, "2 von 3 anstehend");
  EXPECT_TRUE(liste.Status.FehlerSichtbar);
  EXPECT_EQ(liste.Status.FehlerText, "(1 fehlerhaft)");
  EXPECT_TRUE(liste.Status.AbbrechenAktiv);

  job(3).Fehler = 0;
  // A deselected job drops out of the pending count like a failed one, but does not show the error
  // text.
  job(2).Senden = 0;
  liste.StatusAktualisieren();
  EXPECT_EQ(liste.Status.Text, "2 von 3 anstehend");
  EXPECT_FALSE(liste.Status.FehlerSichtbar);

  // The offset alone does not change a text already built; the status line has to be refreshed to
  // appear in the new language.
  texts::SprachOffsetSetzen(10000);
  liste.StatusAktualisieren();
  EXPECT_EQ(liste.Status.Text, "2 of 3 pending");
  // Put back at once, because the offset applies to the whole process and not just to this
  // fixture.
  texts::SprachOffsetSetzen(0);
}

TEST_F(AuftragslisteTest, ChannelPictureInErrorLosesItsNumber) {
  haken.kanalbildHinweis = "/pages";
  liste.Anfrage.KanalbildAuftrag = true;
  ASSERT_EQ(liste.DateienLaden(0, false), 1);
  zelle(1, Spalte::Nr) = "17";
  job(1).Fehler = 1;
  // Refreshing the status line does more than count: it also clears the number cell of a channel
  // picture in error. Callers must expect cells to change.
  liste.StatusAktualisieren();
  EXPECT_EQ(zelle(1, Spalte::Nr), "");
}

TEST_F(AuftragslisteTest, RowCheckMarksNumberAndNameErrors) {
  speicherMit(100);
  laden({"/m/a.mpg", "/m/b.mpg", "/m/c.mpg", "/m/d.mpg"});
  // One row per outcome: a number in the device memory, an empty name, a free number, and an
  // unreadable number on a deselected job.
  zelle(1, Spalte::Nr) = "100";
  zelle(2, Spalte::Name) = "";
  zelle(3, Spalte::Nr) = "55";
  zelle(4, Spalte::Nr) = "abc";
  job(4).Senden = 0;

  EXPECT_FALSE(liste.ZeilePruefen(1));
  EXPECT_EQ(zelle(1, Spalte::Status), GetTextSprache(951));
  // The specific mark says which cell is wrong, the general one drives counting and display. Both
  // must be set together.
  EXPECT_TRUE(job(1).FehlerNr && job(1).Fehler);

  EXPECT_FALSE(liste.ZeilePruefen(2));
  EXPECT_EQ(zelle(2, Spalte::Status), GetTextSprache(948));
  EXPECT_TRUE(job(2).FehlerName && job(2).Fehler);

  EXPECT_TRUE(liste.ZeilePruefen(3));
  EXPECT_TRUE(job(3).NrGueltig);
  EXPECT_FALSE(job(3).Fehler);

  // "abc" would fail the number check with 946; the row passes because the check skips jobs that
  // will not be sent.
  EXPECT_TRUE(liste.ZeilePruefen(4));  // not selected: passes unchecked
  EXPECT_FALSE(job(4).FehlerNr);

  // A done job is never in error.
  job(1).Erledigt = 1;
  // Row 1 still carries the error marks from the check above, so this shows that the done mark
  // outweighs them.
  EXPECT_FALSE(Auftragsliste::ZeileFehlerhaft(job(1)));
}

TEST_F(AuftragslisteTest, ReplaceNumbersClearsNumberErrorsAndSelectsAgain) {
  speicherMit(100);
  // A number in use does not prevent queueing. The job is added and marked at once, and the status
  // line already counts the error without a separate refresh.
  laden({"/m/a.mpg"}, 100);
  EXPECT_TRUE(job(1).FehlerNr);
  EXPECT_TRUE(job(1).Fehler);
  EXPECT_EQ(zelle(1, Spalte::Status), GetTextSprache(951));
  EXPECT_EQ(liste.Status.FehlerText, "(1 fehlerhaft)");

  // Setting the switch through this function also checks the rows again. That is why the marks and
  // the status text disappear and the job is selected, without further calls.
  BildNrErsetzenSetzen(liste, true);
  EXPECT_FALSE(job(1).FehlerNr);
  EXPECT_FALSE(job(1).Fehler);
  EXPECT_TRUE(job(1).Senden);
  EXPECT_EQ(zelle(1, Spalte::Status), "");
  EXPECT_EQ(liste.Status.Text, "1 von 1 anstehend");

  // The check runs in both directions: without the switch, 100 is taken again and the error
  // returns.
  BildNrErsetzenSetzen(liste, false);
  EXPECT_TRUE(job(1).Fehler);
}

TEST_F(AuftragslisteTest, EmptyingAndResettingClearWhatTheySay) {
  int geleert = 0;
  // Counts the notifications, to show that emptying the list reports exactly once.
  liste.Geleert = [&] { ++geleert; };
  liste.Anfrage.ZeileInBlock = 4;
  liste.Anfrage.MitEndung = true;
  liste.GemeldeteNr = 12;
  liste.GemeldeterName = "x";
  liste.UebertragungZuruecksetzen();
  // The block row outlives the reset between requests, while the ending flag and the reported
  // number and name do not. Code that starts a new request must set the block row itself if the
  // old one no longer fits.
  EXPECT_EQ(liste.Anfrage.ZeileInBlock, 4);
  EXPECT_FALSE(liste.Anfrage.MitEndung);
  EXPECT_EQ(liste.GemeldeteNr, 0);
  EXPECT_EQ(liste.GemeldeterName, "");

  laden({"/m/a.mpg"});
  liste.Abbrechen = true;
  Plan().bDatenGeaendert = Plan().bVideotextGeaendert = true;
  liste.Anfrage.VerzeichnisID = 3;
  liste.Anfrage.BlockErstellen = true;
  // Emptying reaches further than the reset: it also clears the cancel flag, the table change mark
  // and the request's folder and block fields, including the block row that the reset kept.
  liste.ListeLeeren();
  EXPECT_TRUE(liste.Leer());
  EXPECT_EQ(geleert, 1);
  EXPECT_FALSE(liste.Abbrechen);
  // The tables go with the run's end; the teletext waits for a send that
  // carries it.
  EXPECT_FALSE(Plan().bDatenGeaendert);
  EXPECT_TRUE(Plan().bVideotextGeaendert);
  EXPECT_EQ(liste.Anfrage.VerzeichnisID, 0);
  EXPECT_EQ(liste.Anfrage.ZeileInBlock, 0);
  EXPECT_FALSE(liste.Anfrage.BlockErstellen);
  EXPECT_EQ(liste.Status.Text, "");
}

TEST_F(AuftragslisteTest, PendingFilesAreThoseStillToSend) {
  laden({"/m/a.mpg", "/m/b.jpg"});
  liste.UebertragungZuruecksetzen();
  liste.Anfrage.GeraeteDatenAuftrag = true;
  liste.Anfrage.DateiListe = {GetTextSprache(1862)};
  liste.DateienLaden(0, false);
  job(1).Erledigt = 1;
  // Two of three jobs drop out: a.mpg is done, and the device update's list entry is a display
  // text, not a file.
  EXPECT_EQ(liste.AnstehendeDateien(), std::vector<std::string>{"/m/b.jpg"});
}

// --- The grid's decisions.

TEST(AuftragslisteBedienung, StatePictureFollowsTheMarks) {
  struct Fall {
    std::uint8_t fehler, slave, aktiv, erledigt, senden;
    Zustandsbild bild;
  };
  // Values in order: error, slave, active, done, selected. The error wins even over a done job. An
  // active slave job shows the tick although it is done, where another job shows the done picture.
  // Without active and without error the cell stays empty.
  const Fall faelle[] = {
      {1, 0, 1, 1, 1, Zustandsbild::Loeschen}, {0, 1, 1, 1, 0, Zustandsbild::Haken},
      {0, 0, 1, 1, 0, Zustandsbild::Erledigt}, {0, 0, 1, 0, 1, Zustandsbild::Haken},
      {0, 1, 0, 0, 0, Zustandsbild::Leer},     {0, 0, 0, 0, 0, Zustandsbild::Leer},
  };
  for (const Fall& f : faelle) {
    common::TObj a;
    a.Fehler = f.fehler;
    a.SlaveAbgleich = f.slave;
    a.Aktiv = f.aktiv;
    a.Erledigt = f.erledigt;
    a.Senden = f.senden;
    // The loop variable is a reference into the array, so the difference of the addresses is the
    // row index, which names the failing case.
    EXPECT_EQ(ZustandsbildFuer(a), f.bild) << &f - faelle;
  }
}

// The columns a job may use, as a string of '.' (used) and 'x' (unused) for columns 1..9.
std::string benutzteSpalten(const common::TObj& a) {
  std::string s;
  // Starts at 1 because column 0 is left out, so the first character of the string belongs to
  // column 1.
  for (int sp = 1; sp < Spalte::Anzahl; ++sp) s += ZelleUnbenutzt(a, sp) ? 'x' : '.';
  return s;
}

TEST(AuftragslisteBedienung, UnusedCellsByJobKind) {
  common::TObj clip, bild, datei, kanal, update, archiv, slave;
  bild.IstBild = 1;
  datei.MitEndung = 1;
  kanal.Kanalbild = 1;
  update.GeraeteDatenAuftrag = 1;
  // Both flags, as when a reconcile is queued.
  archiv.GeraeteDatenAuftrag = archiv.ArchivAbgleich = 1;
  slave.SlaveAbgleich = 1;
  //                        1 2 3 4 5 6 7 8 9
  EXPECT_EQ(benutzteSpalten(clip), "..x.x..xx");
  // A picture differs from a clip in column 5 alone, which it may use and the clip may not.
  EXPECT_EQ(benutzteSpalten(bild), "..x....xx");
  EXPECT_EQ(benutzteSpalten(datei), ".xxxxxxxx");
  // A channel picture keeps columns 1, 5, 6 and 7. Compared with a picture, columns 2 and 4 are
  // missing, as it cannot be given a name or a number by hand.
  EXPECT_EQ(benutzteSpalten(kanal), ".xxx...xx");
  EXPECT_EQ(benutzteSpalten(update), ".xxxxxxxx");
  EXPECT_EQ(benutzteSpalten(archiv), ".xxxxxxxx");
  EXPECT_EQ(benutzteSpalten(slave), ".xxxxxxxx");
}

TEST(AuftragslisteBedienung, EditorsOpenWhereTheJobAllows) {
  common::TObj clip, bild, logo, kanal, update, besetzt, fehler;
  bild.IstBild = 1;
  // A logo is also a picture, so the picture flag alone would open the time editor. The table
  // expects none for it.
  logo.LogoAuftrag = logo.IstBild = 1;
  kanal.Kanalbild = 1;
  update.GeraeteDatenAuftrag = 1;
  // A job being worked on must stay unchanged: neither its name nor its selection opens an editor.
  besetzt.InArbeit = 1;
  fehler.Fehler = 1;
  fehler.IstBild = 1;
  struct Fall {
    const common::TObj* a;
    int spalte;
    Ausloeser wie;
    Editor editor;
  };
  // The editor depends on job, column and trigger together. The protocol needs all three: a job in
  // error, the status column and a double click. The rows after it change one condition at a time
  // and expect no editor.
  const Fall faelle[] = {
      {&clip, Spalte::Name, Ausloeser::Klick, Editor::Text},
      {&clip, Spalte::Nr, Ausloeser::Klick, Editor::Text},
      {&clip, Spalte::Zeit, Ausloeser::Klick, Editor::Keiner},  // a click opens name and number only
      {&bild, Spalte::Zeit, Ausloeser::Enter, Editor::Zeit},
      {&bild, Spalte::Zeit, Ausloeser::Tab, Editor::Zeit},
      {&clip, Spalte::Zeit, Ausloeser::Enter, Editor::Keiner},  // no display time for a clip
      {&logo, Spalte::Zeit, Ausloeser::Enter, Editor::Keiner},
      {&logo, Spalte::Name, Ausloeser::Klick, Editor::Text},
      {&kanal, Spalte::Zeit, Ausloeser::Aktivierung, Editor::Zeit},
      {&kanal, Spalte::Name, Ausloeser::Klick, Editor::Keiner},
      {&update, Spalte::Name, Ausloeser::Enter, Editor::Keiner},
      {&besetzt, Spalte::Name, Ausloeser::Klick, Editor::Keiner},
      {&besetzt, Spalte::Zustand, Ausloeser::Klick, Editor::Keiner},
      {&clip, Spalte::Zustand, Ausloeser::Klick, Editor::Auswahl},
      {&fehler, Spalte::Status, Ausloeser::Doppelklick, Editor::Protokoll},
      {&fehler, Spalte::Status, Ausloeser::Klick, Editor::Keiner},
      {&clip, Spalte::Status, Ausloeser::Doppelklick, Editor::Keiner},
      {&fehler, Spalte::Name, Ausloeser::Doppelklick, Editor::Keiner},
  };
  for (const Fall& f : faelle) EXPECT_EQ(EditorFuer(*f.a, f.spalte, f.wie), f.editor) << &f - faelle;
}

TEST(AuftragslisteBedienung, TabWrapsToTheFirstColumnOfTheNextRowAndTheTop) {
  // The second argument is the number of rows. From column 9 the next cell is column 1, not 0, of
  // the following row, and from the last row it is row 1. The parentheses around Zelle{...} are
  // needed because the macro would otherwise split the argument at the comma inside the braces.
  EXPECT_EQ(NaechsteZelle({1, 4}, 3), (Zelle{1, 5}));
  EXPECT_EQ(NaechsteZelle({1, 9}, 3), (Zelle{2, 1}));
  EXPECT_EQ(NaechsteZelle({3, 9}, 3), (Zelle{1, 1}));
}

TEST_F(AuftragslisteTest, ClickingTheBoxSelectsAndDeselects) {
  laden({"/m/a.mpg", "/m/b.mpg", "/m/c.mpg"});
  // A job in error keeps its selection.
  job(1).Fehler = job(1).FehlerDatei = 1;
  // Without the error this click would deselect the job.
  AuswahlUmschalten(liste, 1);
  EXPECT_TRUE(job(1).Senden);
  // A clean one is deselected and selected again.
  AuswahlUmschalten(liste, 2);
  EXPECT_FALSE(job(2).Senden || job(2).Aktiv);
  // Job 1 has failed and job 2 is deselected, which leaves one of three. The click refreshes the
  // status line itself.
  EXPECT_EQ(liste.Status.Text, "1 von 3 anstehend");
  AuswahlUmschalten(liste, 2);
  EXPECT_TRUE(job(2).Senden && job(2).Aktiv);
  // Selecting a job whose number the catalogue holds marks it instead.
  haken.katalogDaten = {77};
  // Deselects row 3 first, so that the click after the number is entered is a selecting one. The
  // number check belongs to selecting.
  AuswahlUmschalten(liste, 3);
  // Written straight into the cell, so the check has not run yet and the mark below can come from
  // the click alone.
  zelle(3, Spalte::Nr) = "77";
  AuswahlUmschalten(liste, 3);
  EXPECT_FALSE(job(3).Senden);
  EXPECT_TRUE(job(3).FehlerNr && job(3).Fehler);
  // "Überschreiben von Dateien ermöglichen" makes the used number valid: the
  // next click selects the job (its number mark is checked afresh).
  liste.BildNrErsetzen = true;
  // The switch was set directly, without the function that checks the rows again. The old mark is
  // therefore still there, and the click must judge the number anew instead of relying on it.
  AuswahlUmschalten(liste, 3);
  EXPECT_TRUE(job(3).Senden);
  EXPECT_FALSE(job(3).Fehler || job(3).FehlerNr);
}

// An FTP job whose link script did not reach the account keeps its
// placeholder on the device and in the catalogue: that number is its own, so
// its box selects it again without the overwrite switch; another job's
// number stays refused.
TEST_F(AuftragslisteTest, AnFtpJobsOwnPlaceholderNumberIsNotInUse) {
  haken.ftp = {"ftp.example.org", "anna", "geheim", 21, "in"};
  liste.UebertragungZuruecksetzen();
  liste.Anfrage.FtpAuftrag = true;
  liste.Anfrage.DateiListe = {"a.mpg", "b.mpg"};
  ASSERT_EQ(liste.DateienLaden(0, false), 1);
  // Both numbers are in the catalogue and in the device memory, so both would count as taken. The
  // difference in outcome comes from DatenID alone.
  haken.katalogDaten = {41, 42};
  speicherMit(41);
  speicherMit(42);
  for (int z : {1, 2}) {
    // Puts both jobs into the state after a failed send: deselected and in error, though the
    // number was once found valid.
    job(z).Senden = job(z).Aktiv = 0;
    job(z).Fehler = 1;
    job(z).NrGueltig = 1;
  }
  zelle(1, Spalte::Nr) = "41";
  // Cell and DatenID agree, so the number found in catalogue and memory is the job's own.
  job(1).DatenID = 41;  // its placeholder
  zelle(2, Spalte::Nr) = "42";
  job(2).DatenID = 40;  // 42 is another item's
  AuswahlUmschalten(liste, 1);
  EXPECT_TRUE(job(1).Senden) << zelle(1, Spalte::Status);
  EXPECT_FALSE(job(1).Fehler || job(1).FehlerNr);
  // The row check before a run must come to the same result as the click, otherwise the job could
  // be selected but would be refused afterwards.
  EXPECT_TRUE(liste.ZeilePruefen(1)) << zelle(1, Spalte::Status);
  AuswahlUmschalten(liste, 2);
  EXPECT_FALSE(job(2).Senden);
  EXPECT_TRUE(job(2).FehlerNr);
  EXPECT_EQ(zelle(2, Spalte::Status), texts::GetTextSprache(951));
}

TEST_F(AuftragslisteTest, ClickingASlaveJobsBoxWritesTheDeviceList) {
  liste.Anfrage.SlaveAbgleichAuftrag = true;
  liste.Anfrage.SlaveGeraet.Sektion = 6;
  liste.Anfrage.DateiListe = {GetTextSprache(445)};
  ASSERT_EQ(liste.DateienLaden(0, false), 1);
  AuswahlUmschalten(liste, 1);
  // The default passed is the opposite of the expected value, so a missing entry fails the check
  // instead of passing it. The same holds for the second read.
  EXPECT_FALSE(Zustand().iniKavroDeck->readBool("Geraet6", "checkslaveabgleich", true));
  AuswahlUmschalten(liste, 1);
  EXPECT_TRUE(Zustand().iniKavroDeck->readBool("Geraet6", "checkslaveabgleich", false));
}

TEST_F(AuftragslisteTest, ChoicesWriteJobCellAndDeviceList) {
  haken.kanalbildHinweis = "/pages";
  laden({"/m/a.mpg"});
  liste.UebertragungZuruecksetzen();
  liste.Anfrage.KanalbildAuftrag = true;
  ASSERT_EQ(liste.DateienLaden(0, false), 2);

  const std::vector<KatalogVerzeichnis> ordner = {{5, "Archiv"}, {8, "News"}};
  // The entry for folder 0 is added after the catalogue's folders. The job has no folder yet, so
  // this last entry, index 2, is preselected.
  const AuswahlListe v = VerzeichnisAuswahl(ordner, job(1));
  EXPECT_EQ(v.texte, (std::vector<std::string>{"Archiv", "News", GetTextSprache(893)}));
  EXPECT_EQ(v.gewaehlt, 2);
  // The last argument is a position in the choice list, not a folder number: position 1 is "News"
  // and stores 8.
  VerzeichnisWaehlen(liste, 1, v, 1);
  EXPECT_EQ(job(1).VerzeichnisID, 8);
  EXPECT_EQ(zelle(1, Spalte::Verzeichnis), "News");
  EXPECT_EQ(VerzeichnisAuswahl(ordner, job(1)).gewaehlt, 1);
  VerzeichnisWaehlen(liste, 1, v, 2);
  EXPECT_EQ(job(1).VerzeichnisID, 0);
  // -9 is a default that no choice writes, so a missing entry cannot be taken for the stored 0.
  EXPECT_EQ(Zustand().iniKavroDeck->readInteger("Geraet4", "VerzeichnisFuerDatei", -9), 0);
  // Channel pictures remember their choice under a key of their own, so it does not change the
  // default for files.
  VerzeichnisWaehlen(liste, 2, v, 0);
  EXPECT_EQ(Zustand().iniKavroDeck->readInteger("Geraet4", "VerzeichnisFuerKanalbild", -9), 5);

  const std::vector<KatalogBlock> bloecke = {{11, "Abend", 0}, {12, "Fremd", 2}, {13, "Mittag", 1}};
  // Here the entry for "no block" comes first, unlike in the folder list. "Fremd" is left out, so
  // positions no longer match those in bloecke: position 2 is "Mittag" and must store 13, not 12.
  const AuswahlListe b = BlockAuswahl(bloecke, {1, 2}, job(1));
  EXPECT_EQ(b.texte, (std::vector<std::string>{GetTextSprache(1459), "Abend", "Mittag"}));
  EXPECT_EQ(b.gewaehlt, 0);
  BlockWaehlen(liste, 1, b, 2);
  EXPECT_EQ(job(1).BlockID, 13);
  EXPECT_EQ(zelle(1, Spalte::Block), "Mittag");
  EXPECT_EQ(BlockAuswahl(bloecke, {1, 2}, job(1)).gewaehlt, 2);
  EXPECT_EQ(Zustand().iniKavroDeck->readInteger("Geraet4", "BlockFuerDatei", -9), 13);
  // Choosing no block stores 0 and empties the cell; the text of the list entry is not copied into
  // it.
  BlockWaehlen(liste, 1, b, 0);
  EXPECT_EQ(job(1).BlockID, 0);
  EXPECT_EQ(zelle(1, Spalte::Block), "");
  EXPECT_EQ(Zustand().iniKavroDeck->readInteger("Geraet4", "BlockFuerDatei", -9), 0);
  BlockWaehlen(liste, 2, b, 1);
  EXPECT_EQ(Zustand().iniKavroDeck->readInteger("Geraet4", "BlockFuerKanalbild", -9), 11);

  // Counterexamples: logos and data files have no folder or block to choose.
  common::TObj logo;
  logo.LogoAuftrag = 1;
  common::TObj datei;
  datei.MitEndung = 1;
  EXPECT_TRUE(HatAuswahlListen(job(1)));
  EXPECT_FALSE(HatAuswahlListen(logo));
  EXPECT_FALSE(HatAuswahlListen(datei));
}

TEST_F(AuftragslisteTest, TypedTextsAndTimesWriteCellsAndMarks) {
  laden({"/m/a.jpg", "/m/b.mpg"});
  // Typing checks the cell at once: an empty name sets the marks and the status text, and the next
  // valid name removes them without a separate check.
  TextZelleAendern(liste, 1, Spalte::Name, "");
  EXPECT_TRUE(job(1).FehlerName && job(1).Fehler);
  EXPECT_EQ(zelle(1, Spalte::Status), GetTextSprache(948));
  TextZelleAendern(liste, 1, Spalte::Name, "Neu");
  EXPECT_FALSE(job(1).Fehler);
  // The name is kept twice, in the cell and in the job, and both must follow the input.
  EXPECT_EQ(job(1).Name, "Neu");
  EXPECT_EQ(zelle(1, Spalte::Status), "");
  TextZelleAendern(liste, 1, Spalte::Nr, "8000");
  EXPECT_TRUE(job(1).FehlerNr);
  EXPECT_EQ(zelle(1, Spalte::Status), GetTextSprache(952));
  EXPECT_EQ(liste.Status.FehlerText, "(1 fehlerhaft)");
  TextZelleAendern(liste, 1, Spalte::Nr, "80");
  EXPECT_FALSE(job(1).Fehler);

  struct Fall {
    std::string text;
    std::optional<std::int32_t> frames;
  };
  // Fields are hours, minutes, seconds and frames, at 25 frames per second. Blanks count as zero,
  // so "  :  :05:  " is 5 * 25 = 125. One hour and one frame are 3600 * 25 + 1 = 90001. A time of
  // zero is refused, typed or blank.
  const Fall faelle[] = {{"00:00:02:00", 50}, {"  :  :05:  ", 125}, {"00:00:00:00", std::nullopt},
                         {"  :  :  :  ", std::nullopt}, {"01:00:00:01", 90001}};
  for (const Fall& f : faelle) EXPECT_EQ(ZeitEingabeInFrames(f.text), f.frames) << f.text;

  EXPECT_TRUE(ZeitZelleAendern(liste, 1, "00:00:04:00"));
  EXPECT_EQ(zelle(1, Spalte::Zeit), "00:00:04:00");
  // A refused time returns false and leaves the cell as it was.
  EXPECT_FALSE(ZeitZelleAendern(liste, 1, "00:00:00:00"));
  EXPECT_EQ(zelle(1, Spalte::Zeit), "00:00:04:00");
  EXPECT_FALSE(ZeitZelleAendern(liste, 2, "00:00:04:00"));  // a clip has no display time
  // Changing an ordinary picture's time concerns that job alone, so nothing is reported to the
  // main window.
  EXPECT_EQ(haken.protokoll.anzahl("StandzeitGeaendert"), 0U);

  haken.kanalbildHinweis = "/pages";
  liste.UebertragungZuruecksetzen();
  liste.Anfrage.KanalbildAuftrag = true;
  ASSERT_EQ(liste.DateienLaden(0, false), 3);
  EXPECT_TRUE(ZeitZelleAendern(liste, 3, "00:00:30:00"));
  // The channel picture's time is also a setting of the main window, so the change is reported in
  // frames: 30 * 25 = 750.
  EXPECT_EQ(haken.protokoll.von("StandzeitGeaendert"), std::vector<std::string>{"StandzeitGeaendert(750, true)"});
}

// A channel-picture time changed in the settings reaches every
// channel-picture job's time cell and no other job's.
TEST_F(AuftragslisteTest, ChannelPictureTimeFromTheSettingsReachesOnlyChannelPictureJobs) {
  laden({"/m/a.jpg"});
  haken.kanalbildHinweis = "/pages";
  liste.UebertragungZuruecksetzen();
  liste.Anfrage.KanalbildAuftrag = true;
  ASSERT_EQ(liste.DateienLaden(0, false), 2);
  // Remembered before the change, so the comparison holds whatever the picture's default time is.
  const std::string bild = zelle(1, Spalte::Zeit);
  std::vector<int> gemeldet;
  liste.ZeileGeaendert = [&](int zeile) { gemeldet.push_back(zeile); };
  KanalbildZeitenSetzen(liste, 750);
  EXPECT_EQ(zelle(2, Spalte::Zeit), "00:00:30:00");
  EXPECT_EQ(zelle(1, Spalte::Zeit), bild);
  // The callback names row 2 alone, so a grid redraws just the row that changed.
  EXPECT_EQ(gemeldet, std::vector<int>{2});
}

TEST_F(AuftragslisteTest, DisplayTimeForAllPictures) {
  kavro::test::BoxSkript boxen;
  laden({"/m/a.jpg", "/m/b.png", "/m/c.mpg", "/m/d.jpg"});
  // Three special cases beside the ordinary picture: row 2 has a number error, row 3 is a clip,
  // and row 4 is done.
  job(2).FehlerNr = job(2).Fehler = 1;
  job(4).Erledigt = 1;
  Zustand().oKavro.GrafikStandzeit = 130;  // rounds to whole seconds
  std::string eingabe;
  // 130 / 25 = 5.2 becomes 5 seconds, and eingabe returns the time actually used. Row 2 also loses
  // its error marks. The clip stays without a time, and the finished picture keeps the 3 seconds
  // it was queued with.
  EXPECT_TRUE(StandzeitFuerAlle(liste, eingabe));
  EXPECT_EQ(eingabe, "00:00:05:00");
  EXPECT_EQ(zelle(1, Spalte::Zeit), "00:00:05:00");
  EXPECT_EQ(zelle(2, Spalte::Zeit), "00:00:05:00");
  EXPECT_FALSE(job(2).Fehler || job(2).FehlerNr);
  EXPECT_EQ(zelle(3, Spalte::Zeit), "");
  EXPECT_EQ(zelle(4, Spalte::Zeit), "00:00:03:00");
  EXPECT_TRUE(boxen.gefragt.empty());

  // 12 frames are less than one second. The setting is raised to 25 frames and written back, the
  // operator gets a message, and the call returns false without touching the rows, which still
  // show 5 seconds.
  Zustand().oKavro.GrafikStandzeit = 12;
  EXPECT_FALSE(StandzeitFuerAlle(liste, eingabe));
  EXPECT_EQ(eingabe, "00:00:01:00");
  EXPECT_EQ(Zustand().oKavro.GrafikStandzeit, 25);
  ASSERT_EQ(boxen.gefragt.size(), 1U);
  EXPECT_EQ(boxen.gefragt[0].text, GetTextSprache(527) + "\r\n" + GetTextSprache(528));
  EXPECT_EQ(boxen.gefragt[0].caption, GetTextSprache(529));
  EXPECT_EQ(zelle(1, Spalte::Zeit), "00:00:05:00");
}

TEST_F(AuftragslisteTest, CheckIgnoreGoesToTheDevicesSection) {
  // Without an entry in the device list the answer is false.
  EXPECT_FALSE(CheckIgnoreLesen());
  EXPECT_TRUE(CheckIgnoreSchreiben(true));
  // Reads past the function under test, to pin the section and the key; reading back through
  // CheckIgnoreLesen alone would not notice a wrong section used by both.
  EXPECT_TRUE(Zustand().iniKavroDeck->readBool("Geraet4", "CheckIgnore", false));
  EXPECT_TRUE(CheckIgnoreLesen());
  EXPECT_TRUE(CheckIgnoreSchreiben(false));
  EXPECT_FALSE(CheckIgnoreLesen());
}

}  // namespace
}  // namespace kavro::exchange::test

/*
 * Tests the text form of the device's memory list in both directions against one golden file.
 * Entries built by hand are saved from the shared Zustand() and compared with that file byte for
 * byte; the same file is then parsed and compared field by field with the same entries. The
 * fixture gives its tests an empty folder and a reset Zustand(), and puts a recorder in place of
 * the message box, so a test can also tell whether a read complained.
 */
#include "common/GeraeteSpeicherListe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "support/TestOrdnerPfad.h"

namespace kavro::common {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps line ends and code page bytes as they are on disk, so two results compare byte
// for byte.
std::string Lesen(const fs::path& datei) {
  std::ifstream ein(datei, std::ios::binary);
  std::ostringstream aus;
  aus << ein.rdbuf();
  return aus.str();
}

// Nr and BildNr get the same number; an entry without Nr needs Nr cleared afterwards, as
// GoldenEintraege does for 77.
DatenArray Eintrag(std::int32_t bildNr, std::uint16_t format, std::int32_t sub, std::int32_t rate,
                   std::int32_t frames, std::int32_t groesse, std::string name) {
  DatenArray e;
  e.Nr = e.BildNr = bildNr;
  e.GrafikFormat = format;
  e.SubNr = sub;
  e.FrameRateCode = rate;
  e.Frames = frames;
  e.Groesse = groesse;
  e.Name = std::move(name);
  return e;
}

// The entries of the golden list, in another order than the file's, and one
// without Nr that is never written.
PDatenArray GoldenEintraege() {
  PDatenArray liste;
  liste.push_back(Eintrag(12, 256, 0, 25, 250, 1234, "Senderlogo"));
  // The letters outside ASCII make the golden comparison cover the code page of the file as well
  // as its layout.
  liste.push_back(Eintrag(8000, 7424, 5, 25, 1, 131, "Grüße aus Köln"));
  DatenArray ohneNr = Eintrag(77, 256, 0, 25, 10, 10, "ohne Nummer");
  ohneNr.Nr = 0;
  liste.push_back(ohneNr);
  liste.push_back(Eintrag(123456, 1792, 0, 25, 0, 1234567, "Langer Film"));
  liste.push_back(Eintrag(3, 1024, 0, 4 * 8192, 1500, 45678, "Nachrichten Intro"));
  return liste;
}

class GeraeteSpeicherListeTest : public ::testing::Test {
protected:
  void SetUp() override {
    ordner = testsupport::TestOrdnerPfad("kavro_memlist_");
    // Removed before it is created, so that files left by an aborted run cannot influence a test.
    fs::remove_all(ordner);
    fs::create_directories(ordner);
    Zustand().reset();
    // The lambda holds this, so TearDown has to take the presenter away before the fixture is
    // destroyed. It answers OK at once and keeps only the text.
    texts::BoxPresenterSetzen([this](const texts::BoxAnfrage& a) {
      boxen.push_back(a.text);
      return texts::BoxAntwort{texts::kIdOk, false};
    });
    texts::MeldungenErlaubtSetzen(true);
  }
  void TearDown() override {
    texts::BoxPresenterSetzen(nullptr);
    texts::MeldungenErlaubtSetzen(false);
    Zustand().reset();
    fs::remove_all(ordner);
  }

  fs::path ordner;
  std::vector<std::string> boxen;
  const fs::path golden = fs::path(KAVRO_TEST_DATA) / "operations" / "Geraetespeicher.txt";
};

TEST(LinksAuffuellen, PadsToOneMoreThanTheWidth) {
  // A text shorter than the width is padded to width + 1: "3" with width 6 gets six blanks and is
  // 7 long. A text that already has the width stays as it is, so "123456" comes out shorter than
  // the padded "12345".
  const std::vector<std::tuple<std::string, std::size_t, std::string>> faelle = {
      {"3", 6, "      3"}, {"12345", 6, "  12345"}, {"123456", 6, "123456"}, {"1234567", 6, "1234567"},
      {"", 2, "   "}};
  for (const auto& [text, breite, erwartet] : faelle) EXPECT_EQ(LinksAuffuellen(text, breite), erwartet) << text;
}

TEST_F(GeraeteSpeicherListeTest, WritesTheGoldenListSortedWithoutNrZero) {
  Zustand().Geraetespeicher = GoldenEintraege();
  GeraetespeicherSpeichern(ordner);
  EXPECT_EQ(Lesen(ordner / "Geraetespeicher.txt"), Lesen(golden));
}

TEST_F(GeraeteSpeicherListeTest, GoldenListReadsBackToTheSameEntries) {
  PDatenArray gelesen;
  GeraetespeicherDateiInArray(golden, gelesen);
  ASSERT_EQ(gelesen.size(), 4u);
  EXPECT_TRUE(boxen.empty());
  PDatenArray erwartet = GoldenEintraege();
  // Brings the expected entries into the form the file has: 77 drops out, and the rest stand as 3,
  // 12, 8000, 123456, so equal indexes mean equal entries.
  std::erase_if(erwartet, [](const DatenArray& e) { return e.Nr == 0; });
  std::sort(erwartet.begin(), erwartet.end(), [](const auto& a, const auto& b) { return a.BildNr < b.BildNr; });
  for (std::size_t i = 0; i < erwartet.size(); ++i) {
    SCOPED_TRACE(erwartet[i].Name);
    EXPECT_EQ(gelesen[i].BildNr, erwartet[i].BildNr);
    EXPECT_EQ(gelesen[i].Nr, erwartet[i].BildNr);
    EXPECT_EQ(gelesen[i].Frames, erwartet[i].Frames);
    EXPECT_EQ(gelesen[i].Groesse, erwartet[i].Groesse);
    EXPECT_EQ(gelesen[i].Name, erwartet[i].Name);
    EXPECT_EQ(gelesen[i].GrafikFormat, erwartet[i].GrafikFormat);
    EXPECT_EQ(gelesen[i].SubNr, erwartet[i].SubNr);
  }
  EXPECT_EQ(gelesen[0].FrameRateCode, 4 * 8192);  // 50 frames a second survives in bit 15
  EXPECT_FALSE(gelesen[0].Grafik);                // 1024: a video
  EXPECT_TRUE(gelesen[1].Grafik);                 // 256
  EXPECT_TRUE(gelesen[2].Grafik);                 // 7424
}

TEST_F(GeraeteSpeicherListeTest, ReadsTheDevicesOwnLinesWithAPoint) {
  PDatenArray liste;
  // The size is read in thousandths of a MB, so 1.235 gives 1235 and 0.002 gives 2. The name
  // starts after the first closing bracket and may contain brackets itself.
  EXPECT_TRUE(GerateSpeicherInArray({"     7/1024: (    250 fr,    1.235MB:  4) Clip mit (Klammer)",
                                     "  4097/3840: (      1 fr,    0.002MB:  0) Bild"},
                                    liste));
  ASSERT_EQ(liste.size(), 2u);
  EXPECT_EQ(liste[0].BildNr, 7);
  EXPECT_EQ(liste[0].Frames, 250);
  EXPECT_EQ(liste[0].Groesse, 1235);
  EXPECT_EQ(liste[0].Name, "Clip mit (Klammer)");
  EXPECT_EQ(liste[1].Groesse, 2);
  EXPECT_TRUE(liste[1].Grafik);  // 3840 counts as a picture in the lists
}

TEST_F(GeraeteSpeicherListeTest, ABadLineKeepsTheEntriesBeforeItAndShowsText1940) {
  struct Fall {
    const char* name;
    const char* dritteZeile;
  };
  const Fall faelle[] = {{"frames not a number", "     9/256: (   abc fr,     1,000MB:0000) X"},
                         {"no MB", "     9/256: (    25 fr,     1,000:0000) X"},
                         {"no frames", "     9/256: kaputt"}};
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    boxen.clear();
    // Starts with five entries, so the size of 2 below shows both that old content is replaced and
    // that the good line after the bad one is no longer read.
    PDatenArray liste = GoldenEintraege();
    EXPECT_FALSE(GerateSpeicherInArray({"     1/256: (      25 fr,     1,000MB:0000) A",
                                        "     2/256: (      25 fr,     1,000MB:0000) B", f.dritteZeile,
                                        "     4/256: (      25 fr,     1,000MB:0000) D"},
                                       liste));
    ASSERT_EQ(liste.size(), 2u);
    EXPECT_EQ(liste[1].Name, "B");
    ASSERT_EQ(boxen.size(), 1u);
    // rfind with position 0 tests only the beginning: text 1940 and a line break must come first,
    // what follows is left open.
    EXPECT_EQ(boxen[0].rfind(texts::GetTextSprache(1940) + "\r\n", 0), 0u) << boxen[0];
  }
}

// Unlike a bad line, a missing file is no reason for a message, and the entries already in the
// array stay.
TEST_F(GeraeteSpeicherListeTest, AMissingFileLeavesTheArrayAsItWas) {
  PDatenArray liste = GoldenEintraege();
  GeraetespeicherDateiInArray(ordner / "fehlt.txt", liste);
  EXPECT_EQ(liste.size(), GoldenEintraege().size());
  EXPECT_TRUE(boxen.empty());
}

TEST_F(GeraeteSpeicherListeTest, ANameOutsideTheCodePageKeepsTheOldFile) {
  const fs::path datei = ordner / "Files.txt";
  PDatenArray liste = GoldenEintraege();
  ASSERT_TRUE(GeraetespeicherDateiSchreiben(datei, liste));
  const std::string vorher = Lesen(datei);
  // Ł and ź have no place in the list's code page. The whole write must fail and leave the earlier
  // file byte for byte, not drop the entry or write half a list.
  liste.push_back(Eintrag(9, 256, 0, 25, 1, 1, "Łódź"));
  EXPECT_FALSE(GeraetespeicherDateiSchreiben(datei, liste));
  EXPECT_EQ(Lesen(datei), vorher);
}

// Saving does not create the target folder.
TEST_F(GeraeteSpeicherListeTest, NothingIsWrittenIntoAMissingFolder) {
  Zustand().Geraetespeicher = GoldenEintraege();
  GeraetespeicherSpeichern(ordner / "fehlt");
  EXPECT_FALSE(fs::exists(ordner / "fehlt"));
}

}  // namespace
}  // namespace kavro::common

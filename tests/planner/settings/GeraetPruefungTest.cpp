// The checks of the device tab's fields, in their order, and the archive
// folder check on a real folder tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "EinstellungsOrdner.h"
#include "planner/settings/GeraetPruefung.h"

namespace kavro::planner::settings {
namespace {

using test::EinstellungsOrdner;

// The base for the cases below: only number and name are filled in, so the defaults of the other
// fields must pass the checks too. A new default that fails would break the passing cases.
GeraeteEingaben gueltig() {
  GeraeteEingaben e;
  e.Nr = "12";
  e.Name = "Studio";
  return e;
}

// One change to a valid input and the first error it must lead to. The change is a function, so a
// case can touch several fields at once.
struct Fall {
  const char* was;
  std::function<void(GeraeteEingaben&)> aendern;
  int titel;  // 0: the check passes
  // Text numbers in the order in which they are joined into the message.
  std::vector<int> texte;
  // Compared only when an error is expected; passing cases carry Keins as a filler.
  GeraeteFeld feld;
};

TEST(GeraetPruefung, FelderInIhrerReihenfolge) {
  using F = GeraeteFeld;
  // Two cases with two faults each fix the order: number before name, time-out before lead time.
  // The limits are tried on both sides: time-out 1 to 200, lead time 1 to 3600, port 1 to 65535.
  // With Port = 2 the device number serves as the port, so 65536 fails with 8501, while 70000
  // passes with Port = 1. There -5 is reported as a bad port, not as a bad number.
  const Fall faelle[] = {
      {"number empty", [](auto& e) { e.Nr = ""; }, 1851, {1850}, F::Nr},
      {"number before name", [](auto& e) { e.Nr = ""; e.Name = ""; }, 1851, {1850}, F::Nr},
      {"number not a number", [](auto& e) { e.Nr = "abc"; }, 554, {555, 556}, F::Nr},
      {"number with a blank", [](auto& e) { e.Nr = "12 "; }, 554, {555, 556}, F::Nr},
      {"number 0", [](auto& e) { e.Nr = "0"; }, 554, {552, 553}, F::Nr},
      {"name empty", [](auto& e) { e.Name = ""; }, 554, {558}, F::Name},
      {"fixed address empty", [](auto& e) { e.IPAuto = false; e.IP = ""; }, 554, {560}, F::IP},
      {"fixed address with port", [](auto& e) { e.IPAuto = false; e.IP = "127.0.0.1:8339"; }, 0, {}, F::Keins},
      {"fixed address with port 65535", [](auto& e) { e.IPAuto = false; e.IP = "host:65535"; }, 0, {}, F::Keins},
      {"fixed address with port 0", [](auto& e) { e.IPAuto = false; e.IP = "host:0"; }, 554, {562}, F::IP},
      {"fixed address with port 65536", [](auto& e) { e.IPAuto = false; e.IP = "host:65536"; }, 554, {562}, F::IP},
      {"fixed address with empty port", [](auto& e) { e.IPAuto = false; e.IP = "host:"; }, 554, {562}, F::IP},
      {"fixed address with text port", [](auto& e) { e.IPAuto = false; e.IP = "host:8o"; }, 554, {562}, F::IP},
      {"fixed address with two ports", [](auto& e) { e.IPAuto = false; e.IP = "host:80:81"; }, 554, {562}, F::IP},
      {"fixed port without address", [](auto& e) { e.IPAuto = false; e.IP = ":80"; }, 554, {562}, F::IP},
      {"fixed address with blank", [](auto& e) { e.IPAuto = false; e.IP = "10.0.0 1"; }, 554, {562}, F::IP},
      {"fixed address passes", [](auto& e) { e.IPAuto = false; e.IP = "a.b-c_1"; }, 0, {}, F::Keins},
      {"automatic search ignores the field", [](auto& e) { e.IP = "host:80"; }, 0, {}, F::Keins},
      {"time-out x", [](auto& e) { e.TimeOut = "x"; }, 554, {568}, F::TimeOut},
      {"time-out 0", [](auto& e) { e.TimeOut = "0"; }, 554, {564}, F::TimeOut},
      {"time-out 1", [](auto& e) { e.TimeOut = "1"; }, 0, {}, F::Keins},
      {"time-out 200", [](auto& e) { e.TimeOut = "200"; }, 0, {}, F::Keins},
      {"time-out 201", [](auto& e) { e.TimeOut = "201"; }, 554, {566}, F::TimeOut},
      {"lead time x", [](auto& e) { e.SendeDauer = "x"; }, 554, {574}, F::SendeDauer},
      {"lead time 0", [](auto& e) { e.SendeDauer = "0"; }, 554, {570}, F::SendeDauer},
      {"lead time 3600", [](auto& e) { e.SendeDauer = "3600"; }, 0, {}, F::Keins},
      {"lead time 3601", [](auto& e) { e.SendeDauer = "3601"; }, 554, {572}, F::SendeDauer},
      {"time-out before lead time", [](auto& e) { e.TimeOut = "0"; e.SendeDauer = "0"; }, 554, {564}, F::TimeOut},
      {"number as port 65535", [](auto& e) { e.Port = 2; e.Nr = "65535"; }, 0, {}, F::Keins},
      {"number as port 65536", [](auto& e) { e.Port = 2; e.Nr = "65536"; }, 554, {8501}, F::Port},
      {"number as port -5", [](auto& e) { e.Port = 2; e.Nr = "-5"; }, 554, {8501}, F::Port},
      {"port 8338 with a big number", [](auto& e) { e.Port = 1; e.Nr = "70000"; }, 0, {}, F::Keins},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.was);
    // A new copy for each case, so a change can't carry over into the next one.
    GeraeteEingaben e = gueltig();
    f.aendern(e);
    const auto fehler = EingabenPruefen(e);
    if (f.titel == 0) {
      EXPECT_FALSE(fehler.has_value());
      continue;
    }
    // Guards the dereferences below. A failure here leaves the whole test, so the cases after it
    // don't run.
    ASSERT_TRUE(fehler.has_value());
    EXPECT_EQ(fehler->Titel, f.titel);
    EXPECT_EQ(fehler->Texte, f.texte);
    EXPECT_EQ(fehler->Feld, f.feld);
  }
}

TEST(GeraetPruefung, ZweiTexteStehenAufZweiZeilen) {
  texts::SprachOffsetSetzen(texts::kOffsetEnglisch);
  GeraeteEingaben e = gueltig();
  e.Nr = "abc";
  const auto fehler = EingabenPruefen(e);
  // German is restored before the first assertion, since a failing ASSERT returns at once and
  // would leave English set for later tests. It also shows that the message is composed during the
  // check and not when it is read.
  texts::SprachOffsetSetzen(texts::kOffsetDeutsch);
  ASSERT_TRUE(fehler.has_value());
  EXPECT_EQ(fehler->Text, "Device number isn't right.\nPlease key in the numeric device number!");
}

// Gives the archive check a real folder tree, because it creates folders and tries to write in
// them.
class ArchivPruefungTest : public ::testing::Test {
 protected:
  EinstellungsOrdner ordner;
};

TEST_F(ArchivPruefungTest, OrtUndSchreibrechte) {
  namespace fs = std::filesystem;
  const fs::path p = ordner.pfad();
  // A plain file in the place of a folder: nothing can be created below .\Datei, which forces the
  // message about write permission without changing any rights.
  test::DateiSchreiben(p / "Datei", "x");
  // Neither woanders nor Archiv exists yet, so accepting this path means creating both levels.
  const fs::path draussen = p / "woanders" / "Archiv";
  struct ArchivFall {
    std::string archiv;
    std::vector<int> texte;  // empty: accepted
  };
  // App is refused with everything tried below it and in either case of letters. Data is refused
  // only as the folder itself, with or without a closing separator or as a full path;
  // Data\Archiv\x below it is fine. Both kinds of slash are understood. A drive path gets the same
  // answer as a folder that can't be created.
  const ArchivFall faelle[] = {
      {".\\Data\\Archiv\\x", {}},
      {"Data/Archiv/y", {}},
      {draussen.string(), {}},
      {".\\App\\Archiv", {2465}},
      {".\\APP\\archiv", {2465}},
      {".\\App", {2465}},
      {".\\Data", {2465}},
      {".\\Data\\", {2465}},
      {(p / "Data").string(), {2465}},
      {".\\Datei\\Archiv", {1432, 1436, 1437}},
      {"C:\\Archiv", {1432, 1436, 1437}},
  };
  for (const ArchivFall& f : faelle) {
    SCOPED_TRACE(f.archiv);
    GeraeteEingaben e = gueltig();
    e.Archiv = f.archiv;
    const auto fehler = ArchivPruefen(e, common::Zustand().pfad);
    // ArchivPruefen takes the input by reference and may fill in the folder, so this holds it to
    // leaving a typed value alone, whether accepted or refused.
    EXPECT_EQ(e.Archiv, f.archiv) << "a typed folder stays as typed";
    if (f.texte.empty()) {
      EXPECT_FALSE(fehler.has_value());
      EXPECT_TRUE(fs::is_directory(ArchivOrdner(f.archiv))) << "created when missing";
      continue;
    }
    ASSERT_TRUE(fehler.has_value());
    EXPECT_EQ(fehler->Titel, 1470);
    EXPECT_EQ(fehler->Texte, f.texte);
    EXPECT_EQ(fehler->Feld, GeraeteFeld::Archiv);
  }
  EXPECT_TRUE(fs::exists(draussen));
  EXPECT_FALSE(fs::exists(p / "Data" / "Test.tmp")) << "the write test leaves nothing behind";
}

TEST_F(ArchivPruefungTest, LeeresFeldWirdDasStandardArchiv) {
  GeraeteEingaben e = gueltig();
  EXPECT_FALSE(ArchivPruefen(e, common::Zustand().pfad).has_value());
  // The default ends in the device number, here 12 from gueltig(), and is written back into the
  // input so that the caller saves the folder that was checked.
  EXPECT_EQ(e.Archiv, "./Data/Archiv/12");
  EXPECT_TRUE(std::filesystem::is_directory(ordner.pfad() / "Data" / "Archiv" / "12"));
}

TEST_F(ArchivPruefungTest, WarnungNenntDenOrdner) {
  GeraeteEingaben e = gueltig();
  e.Archiv = ".\\App\\Archiv";
  const auto ort = ArchivPruefen(e, common::Zustand().pfad);
  ASSERT_TRUE(ort.has_value());
  // The location warning names the resolved folder: the typed .\App\Archiv appears as the full
  // path under the settings folder.
  EXPECT_EQ(ort->Text, "Das Archiv darf sich nicht in dem Ordner befinden: " + (ordner.pfad() / "App" / "Archiv").string());
  e.Archiv = "C:\\Archiv";
  const auto rechte = ArchivPruefen(e, common::Zustand().pfad);
  ASSERT_TRUE(rechte.has_value());
  // Three texts make up this message, with the folder set between the second and the third; the
  // drive path appears as typed.
  EXPECT_EQ(rechte->Text, "Für das Archiv werden Schreibrechte benötigt.\nBitte dies für C:\\Archiv festlegen.");
}

}  // namespace
}  // namespace kavro::planner::settings

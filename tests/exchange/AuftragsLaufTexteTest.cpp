// The transfer run's decisions without a device: the status cell texts of
// the progress timer, the clip length of the time cell, the result-code
// table of the send loop, and the archive reconcile's command line and
// result texts.
#include "common/Records.h"
#include "common/texts/FehlerCodes.h"
#include "common/texts/Sprache.h"
#include "exchange/ArchivAbgleichLauf.h"
#include "exchange/AuftragsLaufErgebnis.h"
#include "exchange/AuftragsLauf.h"
#include "exchange/AuftragsLaufTexte.h"
#include "platform/IniFile.h"
#include "platform/TempDir.h"

#include <gtest/gtest.h>

namespace kavro::exchange::test {
namespace {

using E = TDateiUebertragenError;
// Fetches expected texts by number from the same table as the code under test, so rewording a text
// does not break these cases, while a wrong text number does.
std::string Text(int nr) { return texts::GetTextSprache(nr); }

// The progress text itself carries the dot count: MitPunkten gets the text shown before and works
// out the next one from it. A text with a different beginning, or the bare base, starts at one
// dot. After five dots come six, after six comes one again.
TEST(AuftragsLaufTexte, DotsRunFromOneToSixAndStartAgain) {
  const std::string basis = "Datei wird kopiert ";
  struct Fall {
    std::string vorher;
    std::string erwartet;
  };
  const Fall faelle[] = {
      {"", basis + "."},
      {"Datei wird übertragen ...", basis + "."},
      {basis, basis + "."},
      {basis + ".", basis + ".."},
      {basis + ".....", basis + "......"},
      {basis + "......", basis + "."},
  };
  for (const Fall& f : faelle) EXPECT_EQ(MitPunkten(basis, f.vorher), f.erwartet) << f.vorher;
}

TEST(AuftragsLaufTexte, StatusCellByWhatTheRunDoes) {
  // Applies the changes to a default LaufAnzeigeLage, so a row names just the fields that matter
  // to it. The expectations therefore also rest on the defaults of the struct.
  auto lage = [](auto setzen) {
    LaufAnzeigeLage l;
    setzen(l);
    return l;
  };
  struct Fall {
    const char* name;
    LaufAnzeigeLage lage;
    std::string vorher;
    // nullopt stands for "no text for the cell" and differs from an empty text. The row where
    // nothing runs expects it although "alt" stood there before.
    std::optional<std::string> erwartet;
  };
  // The copy and check texts get their blank here. The send text does not, because the handover
  // dots follow it directly, while the percentage brings its own blank.
  const std::string kopiert = Text(2475) + " ";
  const std::string geprueft = Text(2476) + " ";
  const std::string gesendet = Text(2477);
  const Fall faelle[] = {
      {"nothing runs", {}, "alt", std::nullopt},
      {"copying wins over everything", lage([](auto& l) {
         // Three flags are set at once to pin the order of precedence: copying first, then
         // sending, then checking. The row "sending wins over checking" covers the second step.
         l.kopiert = true;
         l.sendet = true;
         l.konvertierung = true;
       }),
       kopiert + "..", kopiert + "..."},
      {"checking 40 %", lage([](auto& l) {
         // 405 of 1000 is 40.5 %, and the cell shows 40: the half is not rounded up.
         l.konvertierung = true;
         l.eingabeGroesse = 1000;
         l.ausgabeGroesse = 405;
       }),
       "", geprueft + "40 %"},
      {"output larger than input is capped", lage([](auto& l) {
         // 5000 of 1000 would be 500 %, so the text stops at 100.
         l.konvertierung = true;
         l.eingabeGroesse = 1000;
         l.ausgabeGroesse = 5000;
       }),
       "", geprueft + "100 %"},
      {"finished conversion", lage([](auto& l) {
         // Equal sizes would give 100 %, yet -1 % is expected: the finished flag takes precedence
         // over the sizes.
         l.konvertierung = true;
         l.konvertierungFertig = true;
         l.eingabeGroesse = 1000;
         l.ausgabeGroesse = 1000;
       }),
       "", geprueft + "-1 %"},
      {"input missing", lage([](auto& l) {
         l.konvertierung = true;
         l.eingabeGroesse = -1;
       }),
       "", geprueft + "-1 %"},
      {"picture made", lage([](auto& l) { l.bildKonvertierung = true; }), Text(687) + " ....", Text(687) + " ....."},
      {"sending 33 %", lage([](auto& l) {
         // 1 of 3 is shown as 33. The row after this one leaves the gauge at its defaults and
         // expects 0 %, so a send without a gauge must not lead to a division by zero.
         l.sendet = true;
         l.gaugePosition = 1;
         l.gaugeMaximum = 3;
       }),
       "", gesendet + " 33 %"},
      {"sending without a gauge", lage([](auto& l) { l.sendet = true; }), "", gesendet + " 0 %"},
      {"sending wins over checking", lage([](auto& l) {
         l.konvertierung = true;
         l.eingabeGroesse = 10;
         l.sendet = true;
         l.gaugePosition = 3;
         l.gaugeMaximum = 3;
       }),
       "", gesendet + " 100 %"},
      {"clip handed to the reconciliation", lage([](auto& l) {
         // During a handover there is no percentage; the dots count on from the previous text,
         // here from two to three.
         l.sendet = true;
         l.clipUebergabe = true;
       }),
       gesendet + "..", gesendet + "..."},
  };
  for (const Fall& f : faelle) EXPECT_EQ(StatusZellText(f.lage, f.vorher), f.erwartet) << f.name;
}

// The third argument is read and written: it keeps the length last shown. A call with that same
// length yields nullopt, so the cell is not rewritten on each timer tick.
TEST(AuftragsLaufTexte, ClipLengthIsShownOncePerChangeAtTheJobsRate) {
  std::int32_t letzte = 0;
  EXPECT_EQ(ClipLaengeText(0, 25, letzte), std::nullopt);
  // 250 frames at 25 per second are 10 seconds, and letzte becomes 250, which silences the
  // identical call further down.
  EXPECT_EQ(ClipLaengeText(250, 25, letzte), "00:00:10:00");
  EXPECT_EQ(letzte, 250);
  EXPECT_EQ(ClipLaengeText(250, 25, letzte), std::nullopt);
  // The second argument is not a plain frame rate in this case: 4 * 8192 counts as 50 frames per
  // second, so 500 frames are again 10 seconds.
  EXPECT_EQ(ClipLaengeText(500, 4 * 8192, letzte), "00:00:10:00") << "50 frames per second";
}

TEST(AuftragsLaufTexte, TheTimeCellIsRoundedToTheLengthOfTheItemItsNumberNames) {
  // The device memory list is process-wide state. It is reset before and after, so entries from
  // other tests cannot match number 140 and this entry does not reach them.
  common::Zustand().reset();
  common::DatenArray e;
  e.Nr = e.BildNr = 140;
  e.Frames = 50;
  common::Zustand().Geraetespeicher.push_back(e);
  struct Fall {
    std::string zelle;
    std::int32_t nummer;
    std::int32_t frames;
  };
  // "00:00:03:10" is 3 * 25 + 10 = 85 frames. With item 140 of 50 frames, 85 / 50 = 1.7 rounds to
  // 2, giving 100. With 10 frames the quotient rounds to 0 and is raised to one item length, 50.
  // For the unlisted 141, 85 / 25 = 3.4 rounds to 3, giving 75. Text that is no time gives 0.
  const std::vector<Fall> faelle = {
      {"00:00:03:10", 0, 85},     // no number: as typed
      {" 0:00:03:10", 0, 85},     // blanks read as "0"
      {"00:00:03:10", 140, 100},  // nearest multiple of the item's 50 frames
      {"00:00:00:10", 140, 50},   // an item never rounds to 0
      {"00:00:03:10", 141, 75},   // not in the list: 25-frame steps
      {"kein", 0, 0},
  };
  for (const Fall& f : faelle) EXPECT_EQ(ZeitZelleFrames(f.zelle, f.nummer), f.frames) << f.zelle << " " << f.nummer;
  common::Zustand().reset();
}

TEST(AuftragsLaufErgebnis, EachSendCodeHasItsReaction) {
  struct Fall {
    E code;
    bool nochmal, stoppt;
    FehlerMarke marke;
    int text;
    bool keineVerbindung;
    bool bleibtGewaehlt = false;
  };
  // No row both repeats and stops. The three codes that repeat carry the send mark and no text.
  // KeinPlatz and KonverterFehlt react like a successful send: no mark, no text, and the run goes
  // on. Text 0 means that the reaction supplies no status text.
  const Fall faelle[] = {
      {E::OhneErgebnis, false, false, FehlerMarke::Keine, 0, false},
      {E::Gesendet, false, false, FehlerMarke::Keine, 0, false},
      {E::KeinPlatz, false, false, FehlerMarke::Keine, 0, false},
      {E::KonverterFehlt, false, false, FehlerMarke::Keine, 0, false},
      {E::QuelleFehlt, false, false, FehlerMarke::FehlerDatei, 700, false},
      {E::Abgebrochen, false, true, FehlerMarke::Fehler, 955, false},
      {E::Fehler, false, false, FehlerMarke::FehlerDatei, 0, false},
      {E::Zeitueberschreitung, true, false, FehlerMarke::FehlerSenden, 0, false},
      {E::Geraetecode15, true, false, FehlerMarke::FehlerSenden, 0, false},
      {E::Anfang, true, false, FehlerMarke::FehlerSenden, 0, false},
      // The device, not the job, failed: marked, and selected for the next run.
      {E::KeineVerbindung, false, true, FehlerMarke::Fehler, 0, true, true},
      {E::ClipGrenze, false, true, FehlerMarke::FehlerSenden, 0, false},
  };
  for (const Fall& f : faelle) {
    const ErgebnisReaktion r = ReaktionAuf(f.code);
    const int c = static_cast<int>(f.code);
    EXPECT_EQ(r.nochmal, f.nochmal) << c;
    EXPECT_EQ(r.stopptLauf, f.stoppt) << c;
    EXPECT_EQ(r.marke, f.marke) << c;
    EXPECT_EQ(r.statusText, f.text) << c;
    EXPECT_EQ(r.keineVerbindung, f.keineVerbindung) << c;
    EXPECT_EQ(r.bleibtGewaehlt, f.bleibtGewaehlt) << c;
  }
  common::TObj a;
  // A specific mark also sets the general Fehler, on which other checks rely, but leaves the
  // sibling mark FehlerDatei alone.
  MarkeSetzen(a, FehlerMarke::FehlerSenden);
  EXPECT_TRUE(a.Fehler && a.FehlerSenden && !a.FehlerDatei);
}

// A lost device's row says so once, in front, whether the send already put
// it there (a clip handed over, a direct send) or gave only its reason.
TEST(AuftragsLaufErgebnis, ALostDeviceIsNamedOnceInFrontOfTheReason) {
  const std::string kv = Text(903);
  // What counts is whether the reason begins with the text, not whether it contains it: the last
  // row has it at the end and still gets it in front. An empty reason adds no trailing blank.
  const struct {
    std::string grund;
    std::string erwartet;
  } faelle[] = {
      {"", kv},
      {"Zeitüberschreitung", kv + " Zeitüberschreitung"},
      {kv + " Zeitüberschreitung", kv + " Zeitüberschreitung"},
      {kv, kv},
      {"Gerät meldet " + kv, kv + " Gerät meldet " + kv},
  };
  for (const auto& f : faelle) EXPECT_EQ(KeineVerbindungText(kv, f.grund), f.erwartet) << f.grund;
}

TEST(ArchivAbgleich, OneArgumentPerPairWithTheValuesUnquoted) {
  common::RGeraet g;
  g.Nr = 4711;
  g.Duplikatpfad = "/srv/archiv mit blank";
  // The whole vector is compared, so order and count matter too. The path with blanks stays one
  // element without quotes, and IndexMaster comes from the second parameter.
  const std::vector<std::string> erwartet = {"Master=4711",       "Slave=0",    "Archiv=/srv/archiv mit blank",
                                             "MasterAbgleichen=1", "Protokoll=1", "Fenster=1",
                                             "Schliessen=1",       "GeraetespeicherAusArchiv=0", "IndexMaster=3"};
  EXPECT_EQ(ArchivAbgleichArgumente(g, 3), erwartet);
}

TEST(ArchivAbgleich, ExitCodesBelow3000AreFailuresTheRestSuccess) {
  struct Fall {
    std::uint32_t code;
    bool ok;
    std::string text;
  };
  // Code 0 is the exception below 3000: it is a success and takes the text passed in, while the
  // other codes look theirs up. 0xFFFFFFFF pins the unsigned comparison: it lies above 3000 and is
  // a success, although the text lookup sees it as -1.
  const Fall faelle[] = {
      {0, true, Text(1590) + "alles gut"},
      {1, false, Text(1589) + texts::GetError(1)},
      {1008, false, Text(1589) + texts::GetError(1008)},
      {2999, false, Text(1589) + texts::GetError(2999)},
      {3000, true, Text(1590) + texts::GetError(3000)},
      {3001, true, Text(1590) + texts::GetError(3001)},
      {0xFFFFFFFFu, true, Text(1590) + texts::GetError(-1)},
  };
  for (const Fall& f : faelle) {
    const ArchivAbgleichErgebnis e = ArchivAbgleichAuswerten(f.code, "alles gut");
    EXPECT_EQ(e.ok, f.ok) << f.code;
    EXPECT_EQ(e.statusText, f.text) << f.code;
  }
  // Without these two checks, a missing entry in the error table would go unnoticed above, since
  // both sides would be equally empty.
  EXPECT_FALSE(texts::GetError(3001).empty());
  EXPECT_FALSE(texts::GetError(1008).empty());
}

TEST(AuftragsLaufFormat, ThePlayersKindGivesTheFormatUnlessTheDeviceListSetsIt) {
  // Declared before the ini handle, so the folder is destroyed after it.
  platform::test::TempDir ordner;
  common::Zustand().reset();
  common::Zustand().oKavro.oGeraet.Sektion = 2;
  auto deck = std::make_shared<platform::IniFile>(ordner / "KavroDeck.ini");
  common::Zustand().iniKavroDeck = deck;
  // Section "Geraet2" follows from Sektion = 2 above. The keys cover the cases by value: 2 gives
  // 0x100, 0 gives 0x300, and 7 stands for the remaining values, which give 0x200.
  ASSERT_TRUE(deck->writeInteger("Geraet2", "Grafikformat_2", 2).ok());
  ASSERT_TRUE(deck->writeInteger("Geraet2", "Grafikformat_3", 0).ok());
  ASSERT_TRUE(deck->writeInteger("Geraet2", "Grafikformat_4", 7).ok());
  using common::TPlayerTyp;
  struct Fall {
    std::int32_t player;
    TPlayerTyp typ;
    std::int32_t format;
  };
  // Player 1 has no entry yet, so its kind decides: P_MPEG2 gives 0x200, P_H264_AC3 gives 0x300.
  // Players 2 to 4 have an entry, and it overrides the kind.
  const Fall faelle[] = {
      {1, TPlayerTyp::P_MPEG2, 0x200},  {1, TPlayerTyp::P_H264_AC3, 0x300}, {2, TPlayerTyp::P_MPEG2, 0x100},
      {3, TPlayerTyp::P_MPEG2, 0x300},  {4, TPlayerTyp::P_H265, 0x200},     // any other value: 16:9
  };
  for (const Fall& f : faelle) EXPECT_EQ(GrafikFormatFuerPlayer(f.player, f.typ), f.format) << f.player;
  // Player 1 reads the key without a number.
  ASSERT_TRUE(deck->writeInteger("Geraet2", "GrafikFormat", 2).ok());
  // The same call gave 0x200 in the table; the entry now present turns it into 0x100.
  EXPECT_EQ(GrafikFormatFuerPlayer(1, TPlayerTyp::P_MPEG2), 0x100);
  common::Zustand().reset();
}

}  // namespace
}  // namespace kavro::exchange::test

// Which colours, marks and icons a cell of a day grid gets.
#include "planner/weekplan/ZellenAussehen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kavro::planner::weekplan;

namespace {

// Feeds ZelleBestimmen hand-made row objects together with a ZellenLage, which holds the plan's
// colours and the numbers of what is running, and checks the look it returns. Every colour here
// has its own value, so a result shows which setting it came from. The call takes the row by
// pointer and may write a resolved day colour back into it, so the tests also look at the object
// afterwards or call again on the same one.
PlanAnzeigeFarben farben() {
  PlanAnzeigeFarben f;
  f.Farbe1 = 0x111111;
  f.FontFarbe1 = 0xFFFFFF;
  f.Farbe2 = 0x222222;
  f.FontFarbe2 = 0xEEEEEE;
  f.FarbeEcke = 0x333333;
  f.FarbeHilfslinie = 0x444444;
  f.FontFarbeHilfslinie = 0xDDDDDD;
  f.FarbeManuellStart = 0x555555;
  f.FontFarbeManuellStart = 0xCCCCCC;
  f.FarbeAktuell = 0x666666;
  f.FontFarbeAktuell = 0xBBBBBB;
  f.FarbeIgnoriert = 0x777777;
  return f;
}

// A block row of weekday tag with plan entry / script number 9.
TTabellenObject zeile(std::int32_t tag, std::int32_t farbe = -1) {
  TTabellenObject o;
  o.ID = 9;
  o.ScriptID = 9;
  o.BlockID = 4;
  o.Tag = tag;
  // -1 stands for a block without a colour of its own; the weekday then decides, odd days taking
  // Farbe2 and even ones Farbe1.
  o.iFarbe = farbe;
  o.iSchriftFarbe = 0x010203;
  o.Text = "Nachrichten";
  return o;
}

}  // namespace

TEST(ZellenAussehen, ColoursFollowTheRowsRoleInThisOrder) {
  struct Fall {
    const char* name;
    TTabellenObject o;
    ZellenLage lage;
    std::int32_t hintergrund, schrift;
    bool gespeichert;  // the colour found is kept in the object
  };
  // Sets nothing but the colours. The variants below each add the numbers for one role, matching
  // the 9 that zeile() gives its rows.
  ZellenLage normal{farben()};
  ZellenLage laeuft9 = normal;
  laeuft9.LaufendScriptNr = 9;
  ZellenLage geplant9 = normal;
  geplant9.AktuellScriptNr = 9;
  // Entry 9 is due but 3 is playing, which is the case for FarbeIgnoriert. The next variant lets 9
  // play as well, and the playing colour wins.
  geplant9.LaufendScriptNr = 3;
  ZellenLage geplantUndLaeuft9 = geplant9;
  geplantUndLaeuft9.LaufendScriptNr = 9;
  ZellenLage manuell9 = normal;
  manuell9.ManuellerStartID = 9;
  ZellenLage manuell9Linie = manuell9;
  manuell9Linie.ManuellAlsHilfslinie = true;
  // Also marks 9 as playing, so the case proves that the manual start is looked at before the
  // playing block.
  manuell9Linie.LaufendScriptNr = 9;
  TTabellenObject manuellFlag = zeile(1, 0x999999);
  manuellFlag.bManuellerStart = true;
  // With ScriptID 0 no script number can match, so the manual colours must come from the flag.
  manuellFlag.ScriptID = 0;
  TTabellenObject hilfslinie = zeile(2, 0x989898);
  hilfslinie.bHilfslinienObjekt = true;
  hilfslinie.ScriptID = 0;
  TTabellenObject fueller;
  fueller.iFarbe = 0xF0FBFF;
  fueller.iSchriftFarbe = 0;
  fueller.Tag = 1;

  const std::vector<Fall> faelle = {
      {"Monday row without colour: Farbe2", zeile(1), normal, 0x222222, 0xEEEEEE, true},
      {"Tuesday row without colour: Farbe1", zeile(2), normal, 0x111111, 0xFFFFFF, true},
      {"Sunday is odd: Farbe2", zeile(7), normal, 0x222222, 0xEEEEEE, true},
      {"own block colour stays", zeile(3, 0x0000FF), normal, 0x0000FF, 0x010203, false},
      {"playing block, even with a colour of its own", zeile(3, 0x0000FF), laeuft9, 0x666666, 0xBBBBBB, false},
      {"scheduled block not playing: silver, black text", zeile(3, 0x0000FF), geplant9, 0x777777, 0, false},
      {"scheduled and playing: playing wins", zeile(4), geplantUndLaeuft9, 0x666666, 0xBBBBBB, false},
      {"running manual start by its entry", zeile(4), manuell9, 0x555555, 0xCCCCCC, false},
      {"manual start in helper-line colours, before playing", zeile(4), manuell9Linie, 0x444444, 0xDDDDDD, false},
      {"manual-start flag", manuellFlag, normal, 0x555555, 0xCCCCCC, false},
      {"helper-line object keeps its fill, helper text colour", hilfslinie, normal, 0x989898, 0xDDDDDD, false},
      {"filler keeps its background", fueller, laeuft9, 0xF0FBFF, 0, false},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    // A copy, because the table is const and the call may change the object.
    TTabellenObject o = f.o;
    const std::int32_t vorher = o.iFarbe;
    const ZellenAussehen a = ZelleBestimmen(&o, f.lage);
    ASSERT_TRUE(a.Zeichnen);
    EXPECT_EQ(a.Hintergrund, f.hintergrund);
    EXPECT_EQ(a.Schrift, f.schrift);
    // A day colour found for a colourless row is kept in the object. Colours that come from a
    // role, such as playing or manual start, must leave iFarbe as it was, since they end with that
    // role.
    EXPECT_EQ(o.iFarbe, f.gespeichert ? f.hintergrund : vorher);
    if (f.gespeichert) {
      EXPECT_EQ(o.iSchriftFarbe, f.schrift);
    }
  }
}

TEST(ZellenAussehen, AResolvedDayColourSurvivesAColourlessPlayingPhase) {
  // A row drawn while playing must return to its day colour afterwards,
  // not keep the playing colour.
  TTabellenObject o = zeile(1);
  ZellenLage lage{farben()};
  lage.LaufendScriptNr = 9;
  // The row still holds -1 here. Had this call stored 0x666666, the next one would take it for the
  // block's own colour.
  EXPECT_EQ(ZelleBestimmen(&o, lage).Hintergrund, 0x666666);
  lage.LaufendScriptNr = 0;
  EXPECT_EQ(ZelleBestimmen(&o, lage).Hintergrund, 0x222222);
}

TEST(ZellenAussehen, MarksIconsBoldAndFrame) {
  struct Fall {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*setzen)(TTabellenObject&);
    StartMarke marke;
    bool ecke, wiederholen, audio, fett;
  };
  const std::vector<Fall> faelle = {
      {"plain", [](TTabellenObject&) {}, StartMarke::Keine, false, false, false, false},
      {"after clip end", [](TTabellenObject& o) { o.bNachClipende = true; }, StartMarke::NachClipende, false, false,
       false, false},
      {"after block end", [](TTabellenObject& o) { o.bNachBlockende = true; }, StartMarke::NachBlockende, false,
       false, false, false},
      {"both: orange", [](TTabellenObject& o) { o.bNachBlockende = o.bNachClipende = true; },
       StartMarke::NachBlockende, false, false, false, false},
      {"overlap corner", [](TTabellenObject& o) { o.bUeberschnitten = true; }, StartMarke::Keine, true, false, false,
       false},
      {"repeat and audio", [](TTabellenObject& o) { o.iWiederholen = -1; o.bAudio = true; }, StartMarke::Keine,
       false, true, true, false},
      {"marked: bold with frame", [](TTabellenObject& o) { o.bMarkiert = true; }, StartMarke::Keine, false, false,
       false, true},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    TTabellenObject o = zeile(1);
    f.setzen(o);
    const ZellenAussehen a = ZelleBestimmen(&o, ZellenLage{farben()});
    // When both flags are set, the mark for the block's end wins over the one for the clip's end.
    EXPECT_EQ(a.Marke, f.marke);
    EXPECT_EQ(a.Ecke, f.ecke);
    EXPECT_EQ(a.Wiederholen, f.wiederholen);
    EXPECT_EQ(a.Audio, f.audio);
    EXPECT_EQ(a.Fett, f.fett);
    // On a row with an entry, frame and bold go together, so one expected value serves both.
    EXPECT_EQ(a.Rahmen, f.fett);
    EXPECT_EQ(a.Text, "Nachrichten");
  }
  EXPECT_EQ(StartMarkeFarbe(StartMarke::NachClipende), 0xFF00FF);
  // Red is in the lowest byte: 0x0080FF is red 255, green 128, blue 0, the orange named in the
  // table above.
  EXPECT_EQ(StartMarkeFarbe(StartMarke::NachBlockende), 0x0080FF);
}

TEST(ZellenAussehen, RowsWithoutAnEntryGetNoMarksAndNoCellDrawsNothing) {
  TTabellenObject kopf;
  // ID 0 makes this a row without an entry. The flags are set on purpose, so each mark that stays
  // away was held back because of the ID.
  kopf.ID = 0;
  kopf.bUeberschnitten = kopf.bNachClipende = kopf.bMarkiert = true;
  kopf.iWiederholen = -1;
  const ZellenAussehen a = ZelleBestimmen(&kopf, ZellenLage{farben()});
  EXPECT_TRUE(a.Zeichnen);
  // Bold needs just bMarkiert, while the frame also needs an entry.
  EXPECT_TRUE(a.Fett);
  EXPECT_FALSE(a.Ecke || a.Wiederholen || a.Rahmen || a.Marke != StartMarke::Keine);
  // Without an object the result says not to draw; callers have to check Zeichnen first.
  EXPECT_FALSE(ZelleBestimmen(nullptr, ZellenLage{farben()}).Zeichnen);

  TTabellenObject linie = zeile(1);
  linie.bHilfslinienObjekt = true;
  // The text passed in replaces the object's own "Nachrichten" on a helper line.
  EXPECT_EQ(ZelleBestimmen(&linie, ZellenLage{farben()}, "Hilfslinie 10:00").Text, "Hilfslinie 10:00");
}

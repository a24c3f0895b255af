// What the new-page dialog offers and accepts, on an index built in memory.
#include "teletext/editor/NeueSeiteWahl.h"

#include <gtest/gtest.h>

namespace kavro::teletext::editor {
namespace {

// A page-file object whose index holds the given pages (no file behind it).
void IndexFuellen(TTafelDatei& d, const std::vector<TafelIndexSatz>& eintraege) {
  // Index slots count from 1, so the first page goes into slot 1. A second fill overwrites from
  // there, and the counters below hide older entries behind the new end.
  for (std::size_t i = 0; i < eintraege.size(); ++i) d.Index[i + 1] = eintraege[i];
  d.TopEintrag = d.LetzterEintrag = d.SatzAnzahl = static_cast<int>(eintraege.size());
}

TafelIndexSatz Eintrag(std::uint16_t nr, std::uint8_t unter, const std::string& titel = "", std::uint8_t flags = 0) {
  TafelIndexSatz e;
  e.TafelNr = nr;
  e.UnterNr = unter;
  e.Titel = MakeTitel(titel);
  e.Flags = flags;
  return e;
}

TEST(NeueSeiteWahl, TemplatesAreThePagesOfThe900Range) {
  TTafelDatei d;
  IndexFuellen(d, {Eintrag(100, 0), Eintrag(899, 0)});
  // 899 lies just below the template range, so only the entry for no template is left; its 0 can't
  // be mistaken for an index slot.
  auto liste = VorlagenListe(d);
  ASSERT_EQ(liste.size(), 1u);
  EXPECT_EQ(liste[0].text, " KEINE");
  EXPECT_EQ(liste[0].eintrag, 0);

  IndexFuellen(d, {Eintrag(100, 0), Eintrag(900, 1, "Wetter"), Eintrag(950, 0x81, "Film", flag::MovieSeite),
                   Eintrag(999, 0, "Ende")});
  liste = VorlagenListe(d);
  ASSERT_EQ(liste.size(), 3u);
  EXPECT_EQ(liste[1].text, PageNrToStr(MakePageKey(900, 1)) + ": Wetter");
  // eintrag is the slot in the page index, not the place in the list: 900.01 is in slot 2, 999 in
  // slot 4.
  EXPECT_EQ(liste[1].eintrag, 2);
  EXPECT_EQ(liste[2].eintrag, 4);  // the generated movie page is not offered
}

TEST(NeueSeiteWahl, AtMostAThousandTemplates) {
  TTafelDatei d;
  std::vector<TafelIndexSatz> viele;
  // The pages run from 900.00 to 910.99 in ascending order, 1100 in all and 100 more than the list
  // takes.
  for (int i = 0; i < 1100; ++i) viele.push_back(Eintrag(static_cast<std::uint16_t>(900 + i / 100), static_cast<std::uint8_t>(i % 100)));
  IndexFuellen(d, viele);
  const auto liste = VorlagenListe(d);
  // One entry for no template and a thousand pages, so the last one points to slot 1000.
  ASSERT_EQ(liste.size(), 1001u);
  EXPECT_EQ(liste.back().eintrag, 1000);
}

TEST(NeueSeiteWahl, NumberChecks) {
  TTafelDatei d;
  IndexFuellen(d, {Eintrag(100, 0), Eintrag(300, 1), Eintrag(999, 0)});
  struct Fall {
    const char* text;
    PageKey key;  // 0: refused with the text number below
    int textNr;
  };
  // 112 means the page exists. 113 refuses the plain number 300 because 300.01 exists, and 114
  // refuses 100.05 because 100 exists without sub-pages.
  const std::vector<Fall> faelle{
      {"150", MakePageKey(150, 0), 0},   {"300.02", MakePageKey(300, 2), 0}, {"abc", 0, 52}, {"1000", 0, 52},
      {"100", 0, 112},                   {"300", 0, 113},                    {"100.05", 0, 114}};
  for (const Fall& f : faelle) {
    const auto r = NummerPruefen(f.text, d);
    if (f.key != 0) {
      ASSERT_TRUE(r.ok()) << f.text << ": " << r.error().text;
      EXPECT_EQ(r.value(), f.key) << f.text;
    } else {
      ASSERT_FALSE(r.ok()) << f.text;
      EXPECT_EQ(r.error().code, f.textNr) << f.text;
    }
  }
  EXPECT_EQ(NummerPruefen("x1", d).error().text, ZtText(52, "x1"));
}

}  // namespace
}  // namespace kavro::teletext::editor

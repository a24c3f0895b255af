// The picture settings of a device and its players: the keys each field
// writes, the format choice, the standing-time text, the standard picture
// chooser's filter and take-over, and the device memory list text.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/FirmwareGrenzen.h"
#include "common/Records.h"
#include "exchange/BildSchluessel.h"
#include "exchange/PlanDienste.h"
#include "exchange/PlanZustand.h"
#include "exchange/Standardbild.h"
#include "planner/settings/BildFormatWahl.h"
#include "planner/settings/StandardbildWahl.h"
#include "platform/IniFile.h"
#include "EinstellungsOrdner.h"

namespace kavro::planner::settings::test {
namespace {

using common::TPlayerTyp;
using exchange::BildHerkunft;

// Two device sections let the key tests tell the current device from its neighbour: a value meant
// for Geraet5 must not turn up under Geraet3.
constexpr const char* kDeck =
    "[Installation]\r\nAlias=\r\n[Geraet3]\r\nNr=4711\r\nName=Foyer\r\n[Geraet5]\r\nNr=4712\r\nName=Halle\r\n";

// The standing time and the frame of one field need not go to the same place. TransferPanel, for
// one, stores its standing time as a graphic value of the current device, but its frame as a
// channel picture value that is not tied to that device.
TEST(BildSchluessel, TheFieldsPlaceDecidesKindAndDevice) {
  struct Fall {
    BildHerkunft herkunft;
    // The rows below fill these four by position, standing time before frame. A swapped pair would
    // still compile and would test the wrong answer.
    bool standzeitKanalbild, standzeitAktuell, rahmenKanalbild, rahmenAktuell;
  };
  const std::vector<Fall> faelle = {
      {BildHerkunft::TransferGrafiken, false, true, false, true},
      {BildHerkunft::TransferKanalbild, true, true, true, true},
      {BildHerkunft::TransferPanel, false, true, true, false},
      {BildHerkunft::TransferGrid, true, true, true, false},
      {BildHerkunft::EinstellungenGrafik, true, false, false, false},
      {BildHerkunft::EinstellungenKanalbild, true, false, true, false},
  };
  for (const Fall& f : faelle) {
    const auto s = exchange::StandzeitZiel(f.herkunft);
    const auto r = exchange::RahmenZiel(f.herkunft);
    EXPECT_EQ(s.Kanalbild, f.standzeitKanalbild) << static_cast<int>(f.herkunft);
    EXPECT_EQ(s.AktuellesGeraet, f.standzeitAktuell) << static_cast<int>(f.herkunft);
    EXPECT_EQ(r.Kanalbild, f.rahmenKanalbild) << static_cast<int>(f.herkunft);
    EXPECT_EQ(r.AktuellesGeraet, f.rahmenAktuell) << static_cast<int>(f.herkunft);
  }
}

// The flag picks the prefix, "KanalBild" for true and "Grafik" for false. The number is appended
// only from player 2 on, so 1 and 0 both give the bare key that a device without separate players
// uses.
TEST(BildSchluessel, PlayerOneHasNoSuffix) {
  EXPECT_EQ(exchange::BildSchluessel(false, "Standzeit", 1), "GrafikStandzeit");
  EXPECT_EQ(exchange::BildSchluessel(false, "Standzeit", 2), "GrafikStandzeit_2");
  EXPECT_EQ(exchange::BildSchluessel(true, "RahmenBreite", 4), "KanalBildRahmenBreite_4");
  EXPECT_EQ(exchange::BildSchluessel(true, "Standzeit", 0), "KanalBildStandzeit");
}

// Times are HH:MM:SS:FF at 25 frames a second, so three seconds are 75 frames. A blank is replaced
// where it stands and not trimmed: "1 " becomes 10 hours, not one, and "1 :2 " gives 900000 +
// 30000 = 930000 frames.
TEST(BildSchluessel, TypedTimesAndNumbers) {
  struct Fall {
    std::string getippt;
    std::optional<std::int32_t> frames;
    std::string text;
  };
  const std::vector<Fall> faelle = {
      {"1 :2 :  :  ", 10 * 60 * 25 * 60 + 20 * 60 * 25, "10:20:00:00"},  // blanks are noughts
      {"00:00:03:00", 75, "00:00:03:00"},
      {"00:00:00:13", 13, "00:00:00:13"},  // no step: the count stays
      {"  :  :  :  ", 0, "00:00:00:00"},
      {"ab:cd:ef:gh", std::nullopt, ""},
  };
  for (const Fall& f : faelle) {
    const auto s = exchange::StandzeitNormalisieren(f.getippt);
    // Both sides must agree on having a value before either is dereferenced. The unreadable
    // "ab:cd:ef:gh" passes here with none and leaves the loop at the next line.
    ASSERT_EQ(s.has_value(), f.frames.has_value()) << f.getippt;
    if (!s) continue;
    EXPECT_EQ(s->Frames, *f.frames) << f.getippt;
    EXPECT_EQ(s->Text, f.text) << f.getippt;
    // The text shown again reads back to the same count.
    EXPECT_EQ(exchange::StandzeitNormalisieren(s->Text)->Frames, s->Frames);
  }
  // Text that is no number falls back to a fixed value, 30 for the frame width and 0 for the bit
  // rate. "5x" gives 0 and not 5, so the whole text has to be a number, not just its start.
  EXPECT_EQ(exchange::RahmenBreiteAusText("abc"), 30);
  EXPECT_EQ(exchange::RahmenBreiteAusText(""), 30);
  EXPECT_EQ(exchange::RahmenBreiteAusText("12"), 12);
  EXPECT_EQ(exchange::BitrateAusText("5x"), 0);
  EXPECT_EQ(exchange::BitrateAusText("800"), 800);
}

// A transfer field writes to the section named by Sektion and updates the shared state as well, so
// both are checked; a reader of either one must see the new value.
TEST(BildSchluessel, TransferFieldsWriteTheCurrentDeviceWithoutSuffix) {
  EinstellungsOrdner ordner(kDeck);
  common::KavroZustand& z = common::Zustand();
  z.oKavro.oGeraet.Sektion = 5;
  exchange::TransferStandzeitSpeichern(125, true);
  exchange::TransferStandzeitSpeichern(50, false);
  exchange::TransferThumbnailSpeichern(false);
  // The file is opened after the three saves, so the reads below show what was written to it.
  platform::IniFile deck(ordner.deck());
  // The default -1 is no value a save here writes, so a missing key fails the check instead of
  // passing by chance. The read of ThumbnailSpeichern uses true as its default for the same
  // reason.
  EXPECT_EQ(deck.readInteger("Geraet5", "KanalbildStandzeit", -1), 125);  // keys compare without case
  EXPECT_EQ(deck.readInteger("Geraet5", "GrafikStandzeit", -1), 50);
  EXPECT_FALSE(deck.readBool("Geraet5", "ThumbnailSpeichern", true));
  EXPECT_FALSE(deck.valueExists("Geraet3", "GrafikStandzeit"));
  EXPECT_EQ(z.oKavro.KanalBildStandzeit, 125);
  EXPECT_EQ(z.oKavro.GrafikStandzeit, 50);
  EXPECT_FALSE(z.oKavro.ThumbnailSpeichern);
}

// The frame width follows the stored value and not the entry shown: it is 28 for a stored 2 and 54
// otherwise. Kind 12 with nothing stored shows entry 1, the same as a stored 2 does, yet keeps 54.
TEST(BildFormatWahl, ListsAndStoredValues) {
  struct Fall {
    std::int32_t art;
    TPlayerTyp typ;
    std::optional<std::int32_t> gespeichert;
    std::vector<int> texte;
    // Index into texte, which is not the stored value: with three entries a stored 2 is index 2,
    // with two entries it is index 1, and -1 means that nothing is selected.
    int eintrag;
    std::int32_t rahmen;
  };
  const std::vector<int> drei = {1965, 1341, 1342};
  const std::vector<int> zwei = {1341, 1342};
  const std::vector<Fall> faelle = {
      {12, TPlayerTyp::P_MPEG2, 2, zwei, 1, 28},                 // "SD 4:3" is entry 1 without "HD"
      {12, TPlayerTyp::P_MPEG2, 1, zwei, 0, 54},
      {12, TPlayerTyp::P_MPEG2, std::nullopt, zwei, 1, 54},
      {14, TPlayerTyp::P_H264_AC3, 0, drei, 0, 54},              // kind 14 with 0 shows "HD"
      {14, TPlayerTyp::P_MPEG2, 2, drei, 2, 28},
      {14, TPlayerTyp::P_MPEG2, std::nullopt, drei, 1, 54},      // MPEG-2 defaults to "SD 16:9"
      {14, TPlayerTyp::P_H264_AC3, std::nullopt, drei, 0, 54},
      {14, TPlayerTyp::P_H265, 0, {686}, 0, 54},                 // "UHD" alone
      {14, TPlayerTyp::P_H265, 2, {686}, -1, 28},                // a value without an entry selects none
  };
  for (const Fall& f : faelle) {
    const FormatListe l = FormatListeFuer(f.art, f.typ, f.gespeichert);
    // Names the failing row as kind/type/value, with "-" when nothing is stored, since several
    // rows differ in just one of the three.
    const std::string was = std::to_string(f.art) + "/" + std::to_string(static_cast<int>(f.typ)) + "/" +
                            (f.gespeichert ? std::to_string(*f.gespeichert) : "-");
    EXPECT_EQ(l.Texte, f.texte) << was;
    EXPECT_EQ(l.Eintrag, f.eintrag) << was;
    EXPECT_EQ(l.KanalbildRahmen, f.rahmen) << was;
  }
  // A choice stores the entry's value: without "HD" the entries count from 1.
  EXPECT_EQ(FormatAusEintrag(1, 2).Gespeichert, 2);
  // The second argument is the number of entries in the list, which settles what an index means.
  // Entry 1 of two stores 2, whose code is 256; entry 0 of two stands for 1 and gives 512; the
  // single entry stores 0 and gives 768.
  EXPECT_EQ(FormatAusEintrag(1, 2).Code, 256);
  EXPECT_EQ(FormatAusEintrag(0, 2).Code, 512);
  EXPECT_EQ(FormatAusEintrag(0, 1).Gespeichert, 0);  // "UHD" stores 0
  EXPECT_EQ(FormatAusEintrag(0, 1).Code, 768);
  EXPECT_EQ(FormatAusEintrag(2, 3).Gespeichert, 2);
  // The stored value leads to the same code as the entry does, 512 for 1. A value outside the
  // known ones, such as 7, gives 0.
  EXPECT_EQ(FormatCodeAusWert(1), 512);
  EXPECT_EQ(FormatCodeAusWert(7), 0);
}

// Nr and BildNr get the same number, so a list sorted by either has the same order. The default
// format 0x0300 is 768, the code that a stored 0 stands for above.
common::DatenArray eintrag(std::int32_t nr, bool grafik, std::int32_t kb, std::uint16_t format = 0x0300) {
  common::DatenArray d;
  d.Nr = d.BildNr = nr;
  d.Name = "Bild " + std::to_string(nr);
  d.Grafik = grafik;
  d.Groesse = kb;
  d.GrafikFormat = format;
  return d;
}

std::vector<std::int32_t> nummern(const common::PDatenArray& l) {
  std::vector<std::int32_t> n;
  for (const auto& d : l) n.push_back(d.Nr);
  return n;
}

// The entries sit on both sides of each limit and are unsorted on purpose: 130 KB passes and 131
// does not, 7999 passes and 8000 does not. Newer firmware lifts the size limit and the stills-only
// rule, which brings back 12 and 7, but 8000 and 64770 stay out.
TEST(Standardbildwahl, FirmwareAndPlayerDecideWhatIsOffered) {
  const common::PDatenArray speicher = {eintrag(12, true, 131), eintrag(3, true, 130), eintrag(7, false, 20),
                                        eintrag(8000, true, 10), eintrag(64770, true, 5), eintrag(7999, true, 40)};
  // Old firmware: stills of at most 130 KB only, never an imported number.
  EXPECT_EQ(nummern(StandardbildKandidaten(speicher, false, std::nullopt)), (std::vector<std::int32_t>{3, 7999}));
  // Newer firmware: every own picture, sorted by number.
  EXPECT_EQ(nummern(StandardbildKandidaten(speicher, true, std::nullopt)),
            (std::vector<std::int32_t>{3, 7, 12, 7999}));
  // A player type keeps only what it can play.
  common::PDatenArray gemischt = {eintrag(4, true, 10, 0x0100), eintrag(5, true, 10, 0x7700)};
  // Of the two formats only 0x0100 is kept for an MPEG-2 player. Without a player type, as in the
  // calls above, the format is not what decides.
  EXPECT_EQ(nummern(StandardbildKandidaten(gemischt, true, TPlayerTyp::P_MPEG2)), (std::vector<std::int32_t>{4}));

  EinstellungsOrdner ordner;
  common::Zustand().oKavro.ControlerArt = 14;
  common::Zustand().oKavro.DevCode = 225;
  // The call takes no arguments, so controller kind and device code have to be in the shared state
  // before it, and the threshold is read only afterwards.
  common::FirmwareGrenzenSetzen();
  const std::int32_t schwelle = common::FirmwareVersion().FwStandardbildGross;
  // Ends the test if this controller has no threshold below FwNie, because the step to one above
  // it would then prove nothing.
  ASSERT_LT(schwelle, common::FwNie);
  common::Zustand().oKavro.Firmware = schwelle;
  // The comparison is strict: the threshold itself still counts as old, and the first firmware
  // with large pictures is one higher.
  EXPECT_FALSE(GrossesStandardbildErlaubt()) << "at the threshold a standard picture stays small";
  common::Zustand().oKavro.Firmware = schwelle + 1;
  EXPECT_TRUE(GrossesStandardbildErlaubt());
}

TEST(Standardbildwahl, TakingOverKeepsAnEarlierNote) {
  EinstellungsOrdner ordner;
  // Players are found by their number, so player 2 is the element at index 1 in the checks below.
  common::Zustand().Player = {{1, TPlayerTyp::P_MPEG2}, {2, TPlayerTyp::P_MPEG2}};
  // Number 0 stands for no picture and drops the name; other numbers are followed by the name in
  // quotes.
  EXPECT_EQ(StandardbildFeldText(0, "egal"), "0");
  EXPECT_EQ(StandardbildFeldText(17, "Logo Foyer"), "17 \"Logo Foyer\"");

  StandardbildUebernehmen(2, 17);
  EXPECT_EQ(common::Zustand().Player[1].Standardbild, 17);
  EXPECT_EQ(common::Zustand().Player[0].Standardbild, 0);
  EXPECT_TRUE(exchange::Plan().bDatenGeaendert);
  // Kept as a copy, because the second take-over has to leave this text as it is even though it
  // changes the picture from 17 to 18.
  const std::string erste = exchange::Plan().sSendenGrundCaption;
  EXPECT_NE(erste.find("17"), std::string::npos) << erste;

  StandardbildUebernehmen(2, 18);
  EXPECT_EQ(common::Zustand().Player[1].Standardbild, 18);
  EXPECT_EQ(exchange::Plan().sSendenGrundCaption, erste) << "a second take-over keeps the first note";
}

// The order is numeric: 4, 30, 100, where sorting as text would put 100 first. Line breaks stand
// between entries only, so an empty list gives an empty text.
TEST(Standardbildwahl, MemoryListSortsByPictureNumber) {
  common::PDatenArray liste = {eintrag(30, true, 1), eintrag(4, false, 1), eintrag(100, true, 1)};
  EXPECT_EQ(GeraeteSpeicherListeText(liste), "4 Bild 4\n30 Bild 30\n100 Bild 100");
  common::PDatenArray leer;
  EXPECT_EQ(GeraeteSpeicherListeText(leer), "");
  // The size is given in KB and divided by 1000, so 1500 reads as 1.5.
  EXPECT_EQ(GroesseInMB(1500), "1.5 MB");
}

// Sending a player's standard picture prepares it with that player's own
// settings: player 2 of a device whose players differ gets its own format.
TEST(Standardbild, PlayerSettingsAreLookedUpByNumber) {
  // The keys without suffix belong to player 1 and those with "_2" to player 2. Mixing them up
  // would show as 100 instead of 250.
  EinstellungsOrdner ordner("[Installation]\r\nAlias=\r\n[Geraet3]\r\nNr=4711\r\nGrafikStandzeit=100\r\n"
                            "GrafikStandzeit_2=250\r\nGrafikFormat_2=2\r\n");
  common::KavroZustand& z = common::Zustand();
  z.oKavro.oGeraet.Sektion = 3;
  z.Player = {{1, TPlayerTyp::P_H264_AC3}, {2, TPlayerTyp::P_MPEG2}};
  std::int32_t standzeit = -1, format = -1;
  TPlayerTyp typ = TPlayerTyp::P_None;
  std::string name;
  // The replaced service reads the shared settings at the moment of sending, which is when the
  // values of player 2 must be in place; looking at them after the call would not prove that.
  exchange::Dienste().StandardbildSenden = [&](const std::string&, const std::string& n, std::int32_t clip) {
    standzeit = z.oKavro.GrafikStandzeit;
    format = z.oKavro.GrafikFormat;
    typ = z.oKavro.PlayerTyp;
    name = n;
    return clip;
  };
  EXPECT_EQ(exchange::SpielerStandardbildSenden(2, "Standard.jpg", 41), 41);
  // The lambda holds references to locals of this test, so it must be gone from the global
  // services before they are.
  exchange::Dienste().StandardbildSenden = nullptr;
  EXPECT_EQ(standzeit, 250);
  // The stored 2 arrives as its code 256, so the value is translated on the way from the INI to
  // the send.
  EXPECT_EQ(format, 256);
  EXPECT_EQ(typ, TPlayerTyp::P_MPEG2);
  EXPECT_NE(name.find("2"), std::string::npos) << name;
}

}  // namespace
}  // namespace kavro::planner::settings::test

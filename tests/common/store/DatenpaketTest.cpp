/*
 * Tests the in-memory table class DataSet and the XML packet format it is stored in. The first
 * half loads and saves files, compares them byte for byte with samples, and checks filters, error
 * reports and Base64. The second half works on tables built from a schema and follows the cycle of
 * insert or edit, setValue, and post or cancel, along with numbering, change stamps, indexes and
 * text limits. The last tests close a table and open it again, which ties the row engine back to
 * the file.
 */
#include <gtest/gtest.h>

#include "TestOrdner.h"
#include "common/DataSet.h"
#include "common/DataSets.h"
#include "common/Datenpaket.h"
#include "common/Tabellen.h"
#include "common/Textfunktionen.h"

namespace kavro::common {
namespace {

using test::DateiInhalt;
using test::DateiSchreiben;
using test::Testdaten;
using test::TestOrdner;

// Builds an empty, active table from its schema. A text limit is set just where the schema asks
// for one, and the cutting of Block names tested further down depends on it.
DataSet LeereTabelle(Tabelle t) {
  const TabellenSchema& s = Schema(t);
  DataSet d(std::string(s.dataSetName), s.spalten);
  if (s.kappung > 0) d.setTextGrenze(s.gekappteSpalte, s.kappung);
  d.createDataSet();
  return d;
}

// Any change to the writer or to a schema, even in column order or spacing, shows up here as a
// byte difference.
TEST(Datenpaket, LeereTabellenWieGolden) {
  TestOrdner ordner;
  for (const Tabelle t : AlleTabellen) {
    DataSet d = LeereTabelle(t);
    const std::string datei(Schema(t).datei);
    ASSERT_TRUE(d.saveToFile(ordner / datei).ok());
    EXPECT_EQ(DateiInhalt(ordner / datei), DateiInhalt(Testdaten() / "leer" / datei)) << datei;
  }
}

TEST(Datenpaket, FixtureLaedtUndSpeichertByteGleich) {
  TestOrdner ordner;
  for (const char* datei : {"Daten.xml", "Block.xml"}) {
    // The table starts without columns, so names, types and widths have to come from the file and
    // survive the way back out.
    DataSet d("d", {});
    ASSERT_TRUE(d.loadFromFile(Testdaten() / "fixture" / datei).ok()) << datei;
    ASSERT_TRUE(d.saveToFile(ordner / datei).ok());
    EXPECT_EQ(DateiInhalt(ordner / datei), DateiInhalt(Testdaten() / "fixture" / datei)) << datei;
  }
}

TEST(Datenpaket, WerteDerFixture) {
  DataSet d("dSetDaten", {});
  ASSERT_TRUE(d.loadFromFile(Testdaten() / "fixture" / "Daten.xml").ok());
  ASSERT_EQ(d.recordCount(), 4);
  EXPECT_EQ(HtmlInText(d.asString("Name").value()), "Bäcker & Söhne <GmbH>");
  EXPECT_FALSE(d.asBoolean("Blind").value());
  d.next();
  // Loading undoes the XML escaping once. The "&amp;" still seen here belongs to the stored text,
  // because names are kept in HTML form, and HtmlInText is needed to show them.
  EXPECT_EQ(d.asString("Name").value(), "O'Brien &amp; Co");
  // The length 13 is given explicitly because the picture bytes contain zeros, and a string built
  // from the bare literal would end at the first one.
  EXPECT_EQ(d.asString("Thumbnail").value(), std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01", 13));
  EXPECT_TRUE(d.asBoolean("Blind").value());
  d.next();
  EXPECT_EQ(d.asString("Name").value(), "Café € Straße\r\nzwei");
  EXPECT_EQ(d.asInteger("ZT").value(), 0);  // empty cell
  // asInteger gives 0 for an empty cell, so the raw value is the way to tell an empty cell from a
  // stored 0.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(d.wert("ZT").value()));
  DataSet b("dSetBlock", {});
  ASSERT_TRUE(b.loadFromFile(Testdaten() / "fixture" / "Block.xml").ok());
  EXPECT_EQ(b.asString("Beschreibung").value(), "Zeile 1\r\nZeile 2");
  EXPECT_EQ(b.autoincWert(), 8);
}

TEST(Datenpaket, FilterMitApostrophUndAmpersand) {
  DataSet d("dSetDaten", {});
  ASSERT_TRUE(d.loadFromFile(Testdaten() / "fixture" / "Daten.xml").ok());
  d.setFiltered(true);
  // The search text has to go through TextInHtml first, since the cell holds "O'Brien &amp; Co"
  // and a filter with the bare ampersand would not match it.
  d.setFilter(Filter::gleich("Name", TextInHtml("O'Brien & Co")));
  ASSERT_EQ(d.recordCount(), 1);
  EXPECT_EQ(d.asInteger("DatenID").value(), 2);
  // A name that would break a pasted filter text selects nothing else.
  d.setFilter(Filter::gleich("Name", "x' or Name <> '"));
  EXPECT_EQ(d.recordCount(), 0);
  // The lower-case "datenid" shows that filters find columns without regard to case.
  d.setFilter(Filter::bedingung("datenid", Filter::Vergleich::Groesser, Wert{2}) ||
              Filter::gleich("BildNr", 1));
  EXPECT_EQ(d.recordCount(), 3);
  // A filter on a column the table does not have selects no rows instead of reporting an error.
  d.setFilter(Filter::gleich("Keine", 1));
  EXPECT_EQ(d.recordCount(), 0);
  d.setFilter(Filter::gleich("DatenID", 3) && Filter::gleich("ZT", 0));
  EXPECT_EQ(d.recordCount(), 0) << "an empty cell matches no comparison";
  EXPECT_EQ((Filter::gleich("DatenID", 3) && Filter::gleich("Name", "a")).text(), "(DatenID = 3) AND (Name = 'a')");
}

// Each broken file must give the right code and a message that names the file and the spot, and
// must leave the table as it was before the load.
TEST(Datenpaket, SchlechteEingabeBenenntDieDatei) {
  const std::string kopf = R"(<?xml version="1.0" standalone="yes"?>  <DATAPACKET Version="2.0"><METADATA><FIELDS>)";
  // One column per type under test, so that a bad value in a row can be aimed at integer, 16-bit,
  // boolean or binary parsing.
  const std::string felder = R"(<FIELD attrname="A" fieldtype="i4"/><FIELD attrname="B" fieldtype="i2"/><FIELD attrname="C" fieldtype="boolean"/><FIELD attrname="D" fieldtype="bin.hex" SUBTYPE="Binary"/>)";
  const std::string mitte = "</FIELDS><PARAMS/></METADATA><ROWDATA>";
  const std::string ende = "</ROWDATA></DATAPACKET>";
  struct Fall {
    std::string text;
    int code;
    const char* erwartet;
  };
  // The codes fall into groups: 2103 for a broken structure, 2104 for an unknown column type, 2105
  // for a value that does not fit its column, 2108 for a cell without a column. In the sixth case
  // 40000 is above 32767, the limit of a 16-bit number, and the error has to name row 2, not row
  // 1.
  const Fall faelle[] = {
      {kopf + felder + mitte + "<ROW A=\"1\"" + ende, 2103, "not well-formed"},
      {"<x/>", 2103, "DATAPACKET"},
      {kopf + R"(<FIELD attrname="A" fieldtype="r8"/>)" + mitte + ende, 2104, "'r8'"},
      {kopf + R"(<FIELD attrname="A" fieldtype="string"/>)" + mitte + ende, 2103, "WIDTH"},
      {kopf + felder + mitte + R"(<ROW A="12x"/>)" + ende, 2105, "row 1, column A: '12x'"},
      {kopf + felder + mitte + R"(<ROW A="1"/><ROW B="40000"/>)" + ende, 2105, "row 2, column B"},
      {kopf + felder + mitte + R"(<ROW C="yes"/>)" + ende, 2105, "column C"},
      {kopf + felder + mitte + R"(<ROW D="!!"/>)" + ende, 2105, "column D"},
      {kopf + felder + mitte + R"(<ROW E="1"/>)" + ende, 2108, "unknown column E"},
      {kopf + felder + felder + mitte + ende, 2103, "twice"},
  };
  TestOrdner ordner;
  for (const Fall& f : faelle) {
    DateiSchreiben(ordner / "Kaputt.xml", f.text);
    // The table is given one posted row beforehand, so a load that cleared it before finding the
    // error would be noticed.
    DataSet d("d", Schema(Tabelle::Thumbs).spalten);
    d.createDataSet();
    ASSERT_TRUE(d.insert().ok());
    ASSERT_TRUE(d.setValue("DatenID", Wert{5}).ok());
    ASSERT_TRUE(d.post().ok());
    const auto r = d.loadFromFile(ordner / "Kaputt.xml");
    ASSERT_FALSE(r.ok()) << f.text;
    EXPECT_EQ(r.error().code, f.code) << r.error().text;
    EXPECT_NE(r.error().text.find("Kaputt.xml"), std::string::npos) << r.error().text;
    EXPECT_NE(r.error().text.find(f.erwartet), std::string::npos) << r.error().text;
    // The dataset keeps what it held and the file is untouched.
    EXPECT_EQ(d.recordCount(), 1);
    EXPECT_EQ(DateiInhalt(ordner / "Kaputt.xml"), f.text);
  }
  DataSet d("d", {});
  const auto fehlt = d.loadFromFile(ordner / "Fehlt.xml");
  ASSERT_FALSE(fehlt.ok());
  EXPECT_EQ(fehlt.error().code, 2102);
}

TEST(Datenpaket, Base64Tabelle) {
  // One byte left over needs two padding signs, two bytes need one, and three need none. The last
  // entry states its length because its first byte is zero.
  const std::pair<std::string, std::string> faelle[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {std::string("\0\xFF", 2), "AP8="}};
  for (const auto& [roh, kodiert] : faelle) {
    EXPECT_EQ(Base64Kodieren(roh), kodiert);
    ASSERT_TRUE(Base64Dekodieren(kodiert).ok());
    EXPECT_EQ(Base64Dekodieren(kodiert).value(), roh);
  }
  EXPECT_FALSE(Base64Dekodieren("Zm9v!").ok());
  // A single character carries six bits, too few for a byte. The lines around it refuse a
  // character outside the alphabet and data that follows the padding.
  EXPECT_FALSE(Base64Dekodieren("Z").ok());
  EXPECT_FALSE(Base64Dekodieren("Zg==Zg").ok());
}

TEST(DataSetEngine, EinfuegenAendernLoeschen) {
  DataSet d = LeereTabelle(Tabelle::Blockzeit);
  int posts = 0, deletes = 0;
  d.afterPost = [&](DataSet&) { ++posts; };
  d.afterDelete = [&](DataSet&) { ++deletes; };
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(d.insert().ok());
    ASSERT_TRUE(d.setValue("BlockID", Wert{10 + i}).ok());
    ASSERT_TRUE(d.setValue("Tag", Wert{std::string("3")}).ok());
    ASSERT_TRUE(d.post().ok());
    EXPECT_EQ(d.asInteger("ID").value(), i + 1);  // autoinc, current row is the new one
  }
  EXPECT_EQ(posts, 3);
  EXPECT_EQ(d.autoincWert(), 4);
  EXPECT_FALSE(d.insert().ok() && d.setValue("ID", Wert{9}).ok()) << "read-only autoinc";
  // Each cancel drops the row begun on the line before. These rows use up no number: the last
  // insert of this test still gets 4, the value autoincWert had before them.
  d.cancel();
  EXPECT_FALSE(d.insert().ok() && d.setValue("Tag", Wert{40000}).ok()) << "16-bit column";
  d.cancel();
  EXPECT_FALSE(d.insert().ok() && d.setValue("Zeit", Wert{std::string("abc")}).ok());
  d.cancel();
  EXPECT_FALSE(d.setValue("Zeit", Wert{1}).ok()) << "not in edit mode";
  EXPECT_EQ(d.setValue("Nix", Wert{1}).ok(), false);

  d.setFiltered(true);
  d.setFilter(Filter::gleich("BlockID", 11));
  ASSERT_EQ(d.recordCount(), 1);
  ASSERT_TRUE(d.edit().ok());
  ASSERT_TRUE(d.setValue("Zeit", Wert{1500}).ok());
  ASSERT_TRUE(d.post().ok());
  // Posting leaves the edited row current, and it still passes the filter because BlockID was not
  // touched.
  EXPECT_EQ(d.asInteger("Zeit").value(), 1500);
  ASSERT_TRUE(d.deleteRecord().ok());
  EXPECT_EQ(deletes, 1);
  EXPECT_EQ(d.recordCount(), 0);
  // The filter now matches no row, so there is no current row to delete, although two others
  // remain in the table.
  EXPECT_FALSE(d.deleteRecord().ok());
  d.setFiltered(false);
  EXPECT_EQ(d.recordCount(), 2);
  // A new row after a delete still gets a fresh number.
  ASSERT_TRUE(d.insert().ok());
  ASSERT_TRUE(d.post().ok());
  EXPECT_EQ(d.asInteger("ID").value(), 4);
}

// A copy of the rows put back later: file name, filter and index stay, the
// table counts as changed, and numbers handed out since are not given again.
TEST(DataSetEngine, ZeilenKopierenUndWiederherstellen) {
  DataSet d = LeereTabelle(Tabelle::Blockzeit);
  // The ASSERT macros need a function without a return value, and a failure in here leaves just
  // this lambda and not the whole test.
  const auto zeile = [&](std::int32_t block, std::int32_t zeit) {
    ASSERT_TRUE(d.insert().ok());
    ASSERT_TRUE(d.setValue("BlockID", Wert{block}).ok());
    ASSERT_TRUE(d.setValue("Zeit", Wert{zeit}).ok());
    ASSERT_TRUE(d.post().ok());
  };
  zeile(5, 300);
  zeile(6, 100);
  TestOrdner ordner;
  const auto datei = ordner.pfad() / "Blockzeit.xml";
  d.setFileName(datei);
  d.addIndex({"nachZeit", {"Zeit"}});
  ASSERT_TRUE(d.setIndexName("nachZeit").ok());
  ASSERT_TRUE(d.saveToFile().ok());
  const DataSet::Zeilenstand kopie = d.zeilenKopieren();
  zeile(7, 200);
  zeile(8, 50);
  d.setFilter(Filter::bedingung("Zeit", Filter::Vergleich::Groesser, Wert{std::int32_t{60}}));
  d.setFiltered(true);
  const std::uint64_t vorher = d.stand();

  d.zeilenWiederherstellen(kopie);
  EXPECT_EQ(d.anzahlAlle(), 2u);
  EXPECT_TRUE(d.geaendert());
  EXPECT_NE(d.stand(), vorher);
  EXPECT_EQ(d.fileName(), datei);
  EXPECT_EQ(d.indexName(), "nachZeit");
  EXPECT_TRUE(d.filtered());
  std::vector<std::int32_t> zeiten;
  for (d.first(); !d.eof(); d.next()) zeiten.push_back(d.asInteger("Zeit").value());
  // The restored rows are read through the index and filter set on the table: Zeit 100 comes
  // before 300, and both are above 60.
  EXPECT_EQ(zeiten, (std::vector<std::int32_t>{100, 300}));
  d.setFiltered(false);
  ASSERT_TRUE(d.insert().ok());
  ASSERT_TRUE(d.post().ok());
  // The copy holds IDs 1 and 2. IDs 3 and 4 went to the rows that were thrown away, so the next
  // one is 5; going back to 3 would give one number to two different rows over time.
  EXPECT_EQ(d.asInteger("ID").value(), 5);
}

// A stamp grows with each posted change, so comparing stamps is enough to see whether a table or a
// single row differs from an earlier look.
TEST(DataSetEngine, StempelFolgenJederAenderung) {
  DataSet d = LeereTabelle(Tabelle::Blockzeit);
  DataSet andere = LeereTabelle(Tabelle::Blockzeit);
  EXPECT_NE(d.stand(), andere.stand()) << "stamps are unique across tables";
  std::vector<std::uint64_t> zeilen;  // stamp of each row after its post
  for (int i = 0; i < 3; ++i) {
    const std::uint64_t vorher = d.stand();
    ASSERT_TRUE(d.insert().ok());
    ASSERT_TRUE(d.setValue("Tag", Wert{i + 1}).ok());
    EXPECT_EQ(d.stand(), vorher) << "an unposted edit changes nothing";
    ASSERT_TRUE(d.post().ok());
    EXPECT_GT(d.stand(), vorher);
    // The last posted row carries the same stamp as the table, which is why the list can be filled
    // from stand().
    EXPECT_EQ(d.zeilenStand(), d.stand());
    zeilen.push_back(d.stand());
  }
  const auto zeilenStaende = [&] {
    std::vector<std::uint64_t> s;
    for (d.first(); !d.eof(); d.next()) s.push_back(d.zeilenStand());
    return s;
  };
  EXPECT_EQ(zeilenStaende(), zeilen);
  // An edit renews only its row; the cells read by index as by name.
  d.first();
  d.next();
  ASSERT_TRUE(d.edit().ok());
  ASSERT_TRUE(d.setValue("Zeit", Wert{1500}).ok());
  ASSERT_TRUE(d.post().ok());
  zeilen[1] = d.stand();
  EXPECT_EQ(zeilenStaende(), zeilen);
  // zeilenStaende has run the cursor to the end, so the second row has to be found again before
  // reading and deleting it.
  d.first();
  d.next();
  EXPECT_EQ(d.zahlAn(*d.spalte("zeit")), 1500);
  EXPECT_EQ(d.textAn(*d.spalte("Tag")), "2");
  // A column position out of range gives no value instead of an error.
  EXPECT_EQ(d.zahlAn(999), std::nullopt);
  // A delete drops its row's stamp with it; sorting renews the table's.
  ASSERT_TRUE(d.deleteRecord().ok());
  zeilen.erase(zeilen.begin() + 1);
  EXPECT_EQ(zeilenStaende(), zeilen);
  const std::uint64_t vorSortierung = d.stand();
  d.addIndex({"nachZeit", {"Zeit"}});
  ASSERT_TRUE(d.setIndexName("nachZeit").ok());
  EXPECT_GT(d.stand(), vorSortierung);
}

TEST(DataSetEngine, IndexUndKappung) {
  DataSet d = LeereTabelle(Tabelle::Block);
  for (const char* name : {"b", "C", "a"}) {
    ASSERT_TRUE(d.insert().ok());
    ASSERT_TRUE(d.setValue("Name", Wert{std::string(name)}).ok());
    ASSERT_TRUE(d.post().ok());
  }
  // The last flag makes the order ignore case, giving "abC"; by plain byte values the capital
  // would come first, as "Cab".
  d.addIndex({"Block.xml_Name_ASC", {"Name"}, false, true});
  ASSERT_TRUE(d.setIndexName("Block.xml_Name_ASC").ok());
  std::string folge;
  for (d.first(); !d.eof(); d.next()) folge += d.asString("Name").value();
  EXPECT_EQ(folge, "abC");
  d.addIndex({"id_desc", {"BlockID"}, true, false});
  // Numbers are given in order of insertion, so the descending index puts "a", the last row added,
  // at the front.
  ASSERT_TRUE(d.setIndexName("id_desc").ok());
  d.first();
  EXPECT_EQ(d.asString("Name").value(), "a");
  EXPECT_FALSE(d.setIndexName("gibtsnicht").ok());
  // Block names are cut to 50 characters (umlauts count as one).
  ASSERT_TRUE(d.insert().ok());
  // The name has 56 characters and is cut to 50, before its umlaut. EPGTitel goes from 300 to 255,
  // its column width, without an error.
  ASSERT_TRUE(d.setValue("Name", Wert{std::string(55, 'x') + "ä"}).ok());
  ASSERT_TRUE(d.setValue("EPGTitel", Wert{std::string(300, 'y')}).ok());
  ASSERT_TRUE(d.post().ok());
  EXPECT_EQ(d.asString("Name").value(), std::string(50, 'x'));
  EXPECT_EQ(d.asString("EPGTitel").value().size(), 255u);
  ASSERT_TRUE(d.insert().ok());
  // These are 51 characters in 52 bytes. Cutting after 50 characters drops just the "b"; cutting
  // after 50 bytes would split the two-byte umlaut and leave broken text.
  ASSERT_TRUE(d.setValue("Name", Wert{std::string(49, 'x') + "äb"}).ok());
  ASSERT_TRUE(d.post().ok());
  EXPECT_EQ(d.asString("Name").value(), std::string(49, 'x') + "ä");
}

TEST(DataSetEngine, SchliessenOhneDateiVerliertNichts) {
  TestOrdner ordner;
  DataSet d = LeereTabelle(Tabelle::Verzeichnis);
  d.setFileName(ordner / "Verzeichnis.xml");
  // No row was ever posted, yet close has to write the file, or the open that follows would find
  // nothing to read.
  ASSERT_TRUE(d.close().ok());
  ASSERT_TRUE(d.open().ok()) << "the missing file was written on close";
  EXPECT_EQ(DateiInhalt(ordner / "Verzeichnis.xml"), DateiInhalt(Testdaten() / "leer" / "Verzeichnis.xml"));
}

TEST(DataSetEngine, SchliessenSchreibtAenderungen) {
  TestOrdner ordner;
  DataSet d = LeereTabelle(Tabelle::DatenVerzeichnis);
  d.setFileName(ordner / "DatenVerzeichnis.xml");
  ASSERT_TRUE(d.insert().ok());
  ASSERT_TRUE(d.setValue("DatenID", Wert{12}).ok());
  ASSERT_TRUE(d.setValue("VerzeichnisID", Wert{3}).ok());
  ASSERT_TRUE(d.post().ok());
  EXPECT_TRUE(d.geaendert());
  // No explicit save comes before this, so the row found after reopening can have reached the file
  // just through close.
  ASSERT_TRUE(d.close().ok());
  EXPECT_FALSE(d.active());
  ASSERT_TRUE(d.open().ok());
  ASSERT_EQ(d.recordCount(), 1);
  EXPECT_EQ(d.asInteger("VerzeichnisID").value(), 3);
  // Compares the whole file, since the layout itself is fixed: one line, two blanks after the XML
  // declaration and the cells in column order.
  EXPECT_EQ(DateiInhalt(ordner / "DatenVerzeichnis.xml"),
            R"(<?xml version="1.0" standalone="yes"?>  <DATAPACKET Version="2.0"><METADATA><FIELDS><FIELD attrname="DatenID" fieldtype="i4"/><FIELD attrname="VerzeichnisID" fieldtype="i4"/></FIELDS><PARAMS/></METADATA><ROWDATA><ROW DatenID="12" VerzeichnisID="3"/></ROWDATA></DATAPACKET>)");
}

}  // namespace
}  // namespace kavro::common

// Channel pictures: the merged index, item names and setting ranges, and the
// channel-picture job of a transfer run with the real KavroLink and KavroConv
// of the build against the fake play-out device.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <fstream>
#include <map>

#include "AuftragsLaufFixture.h"
#include "apps/KavroLink/MischTestHilfen.h"
#include "common/cDaten.h"
#include "exchange/KanalbildEinzeln.h"
#include "exchange/Kanalbilder.h"
#include "exchange/Videotext.h"
#include "platform/Files.h"
#include "platform/TextCodec.h"

namespace kavro::exchange::test {
namespace {

using teletext::MischIndexSatz;

MischIndexSatz Eintrag(std::uint16_t seite, std::uint8_t unter, const std::string& titel, std::uint8_t datei = 1) {
  MischIndexSatz e;
  e.TafelNr = seite;
  e.UnterNr = unter;
  e.Titel = teletext::MakeTitel(titel);
  e.DateiNr = datei;
  return e;
}

void IdkSchreiben(const fs::path& datei, const std::vector<MischIndexSatz>& eintraege, std::size_t rest = 0) {
  const auto bytes = teletext::WriteMischIndexBytes(eintraege);
  std::ofstream out(datei, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out << std::string(rest, '\x07');
}

TEST(KanalbildIndex, ReadsWholeEntriesUpToTheLimit) {
  devicelink::test::TempDir tmp;
  EXPECT_FALSE(IdkLesen(tmp / "fehlt.idk").has_value());

  IdkSchreiben(tmp / "drei.idk", {Eintrag(100, 1, "A"), Eintrag(101, 1, "B"), Eintrag(102, 2, "C", 2)}, 20);
  const auto drei = IdkLesen(tmp / "drei.idk");
  ASSERT_TRUE(drei.has_value());
  ASSERT_EQ(drei->size(), 3u);
  EXPECT_EQ((*drei)[2].TafelNr, 102);
  EXPECT_EQ((*drei)[2].DateiNr, 2);

  std::vector<MischIndexSatz> viele;
  for (int i = 0; i < 3012; ++i) viele.push_back(Eintrag(static_cast<std::uint16_t>(100 + i % 800), 0, "x"));
  IdkSchreiben(tmp / "viele.idk", viele);
  const auto gelesen = IdkLesen(tmp / "viele.idk");
  ASSERT_TRUE(gelesen.has_value());
  EXPECT_EQ(gelesen->size(), 3011u);
}

TEST(KanalbildIndex, NamesAndSettingRanges) {
  // The sub-page's top bit is dropped; the title comes through the code page.
  EXPECT_EQ(KanalbildName(Eintrag(100, 0x85, "Wetter")), "p100s05 Wetter");
  EXPECT_EQ(KanalbildName(Eintrag(777, 1, "")), "p777s01");
  EXPECT_EQ(KanalbildName(Eintrag(200, 12, "Gr\xFC\xDF" "e")), "p200s12 Grüße");

  common::RKanalbilder a;
  a.VonSeite = 100;
  a.VonUnterseite = 2;
  a.BisSeite = 150;
  a.BisUnterseite = 3;
  a.Hintergrundfarbe = 1;
  common::RKanalbilder b = a;
  b.VonSeite = 100;
  b.VonUnterseite = 0;
  b.BisSeite = 300;
  b.BisUnterseite = 0;
  b.Hintergrundfarbe = 2;
  const std::vector<common::RKanalbilder> einstellungen = {a, b};
  struct Fall {
    int seite, unter, farbe;  // 0: no setting
  };
  for (const Fall f : {Fall{100, 2, 1}, Fall{100, 1, 2}, Fall{120, 50, 1}, Fall{150, 3, 1}, Fall{150, 4, 2},
                       Fall{300, 0, 2}, Fall{300, 1, 0}, Fall{99, 9, 0}}) {
    const auto e = KanalbildEinstellung(einstellungen, f.seite, f.unter);
    EXPECT_EQ(e ? e->Hintergrundfarbe : 0, f.farbe) << f.seite << "/" << f.unter;
  }
}

// The transfer run's fixture with the teletext of the device: page folder,
// the page editor's device INI, the real KavroLink, the font.
class KanalbildLauf : public AuftragsLaufTest {
 protected:
  void SetUp() override {
    AuftragsLaufTest::SetUp();
    common::KavroZustand& z = common::Zustand();
    z.pfad.KavroPage = (app / "KavroPage").string();
    z.pfad.DataGeraet = (tmp / "Data" / "4711").string();
    fs::create_directories(z.pfad.KavroPage);
    fs::create_directories(z.pfad.DataGeraet);
    echt("KavroLink", KAVROLINK_PROGRAMM);
    fs::create_symlink(fs::path(KAVRO_BIN_DIR) / "App" / "ZT.FON", app / "ZT.FON");
    std::ofstream(fs::path(z.pfad.DataGeraet) / "4711.ini")
        << "[EDITOR]\r\nPgCnt=200\r\n[Transmit]\r\nSenden=news+wetter\r\n";
    z.iniGeraeteNrKavroPage = std::make_shared<platform::IniFile>(fs::path(z.pfad.DataGeraet) / "4711.ini");
    z.iniBenutzer = std::make_shared<platform::IniFile>(tmp / "Data" / "benutzer.ini");
    ASSERT_TRUE(z.iniBenutzer->writeInteger("Einstellungen", "KanalbildPause", 0).ok());
    z.oKavro.KundenNr = 4711;
    z.oKavro.VideotextBearbeiten = true;
    // The players the device reports when the run connects.
    common::RPlayer spieler;
    spieler.Typ = common::TPlayerTyp::P_MPEG2;
    z.Player = {spieler, spieler};
    z.Player[1].Nr = 2;
    seitenDatei("news", {{100, "Nachrichten"}, {101, "Inland"}});
    seitenDatei("wetter", {{200, "Wetter"}});

    PlanDienste& d = Dienste();
    d.KanalbildHinweis = [this] { return app.string() + "/KavroPage"; };
    d.KanalbildAuftragSenden = [this](int zeile) { KanalbildAuftragSenden(*lauf, liste, zeile); };
    d.DateiLoeschenAusGeraetespeicher = [this](std::int32_t id, bool& abgebrochen) {
      haken.merken("DateiLoeschenAusGeraetespeicher", id);
      abgebrochen = false;
      return true;
    };
    d.DateiAusKatalogLoeschen = [this](std::int32_t id, bool& imPlan, std::vector<std::int32_t>&) {
      haken.merken("DateiAusKatalogLoeschen", id);
      imPlan = false;
      common::cDaten daten;
      return daten.LadenDatenID(id) && daten.Loeschen();
    };
  }

  void seitenDatei(const std::string& name, std::initializer_list<std::pair<std::uint16_t, std::string>> seiten) {
    std::vector<teletext::TafelSatz> saetze;
    for (const auto& [nr, titel] : seiten) {
      teletext::TafelSatz s = kavrolink::test::seite(nr, 1, teletext::flag::Kanalbild);
      s.Titel = teletext::MakeTitel(titel);
      const std::string zeile = "Seite " + std::to_string(nr);
      std::copy(zeile.begin(), zeile.end(), s.Text.begin() + 40);
      saetze.push_back(s);
    }
    kavrolink::test::schreibeSeitenDatei(app / "KavroPage" / (name + ".ztw"), saetze);
  }

  // Queues the channel-picture job and runs it.
  void laufen() {
    statusTexte.clear();
    ASSERT_EQ(laden({}, [](AuftragsAnfrage& a) { a.KanalbildAuftrag = true; }), 1);
    lauf->btnLadenClick();
  }

  // The catalogue's items by name.
  std::map<std::string, common::cDaten> katalog() const {
    common::cDaten alle;
    alle.AlleLaden();
    std::map<std::string, common::cDaten> m;
    for (const auto& d : alle.AlleDaten) {
      common::cDaten kopie;
      kopie.DatenID = d->DatenID;
      kopie.Name = d->Name;
      kopie.ZTZehner = d->ZTZehner;
      kopie.Format = d->Format;
      m.emplace(d->Name, std::move(kopie));
    }
    return m;
  }
  std::int32_t neuesKanalbild(std::int32_t id, const std::string& name) {
    common::cDaten d;
    d.Neu = true;
    d.DatenID = id;
    d.Name = name;
    d.Grafik = true;
    d.ZTZehner = true;
    d.Format = static_cast<std::uint16_t>(KanalbildFormat());
    d.Speichern();
    return id;
  }
  // The device holds a content format of that number.
  bool aufGeraet(std::int32_t nummer) const {
    const auto alle = device.fake.formats();
    return std::any_of(alle.begin(), alle.end(),
                       [&](const fakecoder::FakeFormat& f) { return f.number == static_cast<std::uint32_t>(nummer); });
  }
};

TEST_F(KanalbildLauf, EveryPageBecomesAnItemAndASecondRunMakesNothing) {
  laufen();
  EXPECT_TRUE(liste.Leer()) << zeilen() << logText();
  const auto m = katalog();
  ASSERT_EQ(m.size(), 3u) << zeilen() << logText();
  for (const char* name : {"p100s01 Nachrichten", "p101s01 Inland", "p200s01 Wetter"}) {
    ASSERT_TRUE(m.count(name)) << name;
    const common::cDaten& d = m.at(name);
    EXPECT_TRUE(d.ZTZehner) << name;
    EXPECT_EQ(d.Format, KanalbildFormat()) << name;
    EXPECT_TRUE(aufGeraet(d.DatenID)) << name;
  }
  EXPECT_TRUE(KanalbildVorhanden(101, 1));
  EXPECT_FALSE(KanalbildVorhanden(101, 2));

  // Each of the three sends shows the device's free space.
  EXPECT_EQ(haken.anzahl("FreierPlatzAnzeigen"), 3u);

  const auto formate = device.fake.formats().size();
  laufen();
  EXPECT_TRUE(liste.Leer()) << zeilen();
  EXPECT_EQ(katalog().size(), 3u);
  EXPECT_EQ(device.fake.formats().size(), formate);
  EXPECT_EQ(haken.anzahl("FreierPlatzAnzeigen"), 3u) << "the second run sends nothing";
  EXPECT_EQ(haken.anzahl("DateiLoeschenAusGeraetespeicher"), 0u);
}

TEST_F(KanalbildLauf, AnItemWhosePageLeftTheIndexIsRemovedUnlessItsFirstSevenCharactersMatch) {
  neuesKanalbild(7001, "p300s01 Alt");
  neuesKanalbild(7002, "p100s01 Anders");  // page 100 keeps it; no new picture of page 100
  common::cDaten foto;
  foto.Neu = true;
  foto.DatenID = 7003;
  foto.Name = "p300s01 Foto";  // no channel picture
  foto.Grafik = true;
  foto.Speichern();
  laufen();
  EXPECT_TRUE(liste.Leer()) << zeilen() << logText();
  EXPECT_EQ(haken.anzahl("DateiLoeschenAusGeraetespeicher"), 1u);
  EXPECT_EQ(haken.anzahl("DateiAusKatalogLoeschen"), 1u);
  const auto m = katalog();
  EXPECT_FALSE(m.count("p300s01 Alt"));
  EXPECT_TRUE(m.count("p100s01 Anders"));
  EXPECT_TRUE(m.count("p300s01 Foto"));
  EXPECT_FALSE(m.count("p100s01 Nachrichten"));
  EXPECT_TRUE(m.count("p101s01 Inland"));
  EXPECT_TRUE(m.count("p200s01 Wetter"));
}

TEST_F(KanalbildLauf, AMissingPageFileEndsTheJobInErrorAndDeletesNothing) {
  // KavroLink stops at the missing file and indexes only what it read before.
  std::ofstream(fs::path(common::Zustand().pfad.DataGeraet) / "4711.ini", std::ios::trunc)
      << "[EDITOR]\r\nPgCnt=200\r\n[Transmit]\r\nSenden=news+sport+wetter\r\n";
  neuesKanalbild(7001, "p200s01 Wetter");
  laufen();
  ASSERT_EQ(liste.Anzahl(), 1) << logText();
  EXPECT_TRUE(job(1).Fehler);
  EXPECT_FALSE(job(1).Erledigt);
  EXPECT_EQ(zelle(1, Spalte::Status), Text(1944));
  EXPECT_EQ(haken.anzahl("DateiLoeschenAusGeraetespeicher"), 0u);
  EXPECT_EQ(katalog().size(), 1u);
}

// A job queued before the formula was emptied: no pages, so no index and
// no deletion; the status cell names the empty formula.
TEST_F(KanalbildLauf, AJobWithoutAFormulaEndsInErrorNamingTheEmptyFormula) {
  neuesKanalbild(7001, "p200s01 Wetter");
  for (const char* formel : {"", "''", " "}) {
    SCOPED_TRACE(std::string("Senden=") + formel);
    liste.ListeLeeren();
    std::ofstream(fs::path(common::Zustand().pfad.DataGeraet) / "4711.ini", std::ios::trunc)
        << "[EDITOR]\r\nPgCnt=200\r\n[Transmit]\r\nSenden=" << formel << "\r\n";
    laufen();
    ASSERT_EQ(liste.Anzahl(), 1) << logText();
    EXPECT_TRUE(job(1).Fehler);
    EXPECT_FALSE(job(1).Erledigt);
    EXPECT_EQ(zelle(1, Spalte::Status), Text(1799) + "\r\n" + Text(2067) + "'");
    EXPECT_FALSE(platform::findNoCase(platform::privateWorkDir(), "4711.idk").has_value());
    EXPECT_EQ(haken.anzahl("DateiLoeschenAusGeraetespeicher"), 0u);
    EXPECT_EQ(katalog().size(), 1u);
  }
  // The question for "Kanalbilder erzeugen" gives the same text, and none
  // once the formula names a page file.
  EXPECT_EQ(KanalbildFormelFehler(), Text(1799) + "\r\n" + Text(2067) + "'");
  std::ofstream(fs::path(common::Zustand().pfad.DataGeraet) / "4711.ini", std::ios::trunc)
      << "[Transmit]\r\nSenden=news\r\n";
  EXPECT_EQ(KanalbildFormelFehler(), std::nullopt);
}

TEST_F(KanalbildLauf, ACancelEndsTheJobWith955) {
  // Cancelled while the second picture is on its way.
  anzeige.beimPumpen = [this] {
    if (lauf->Laeuft() && !lauf->AbbruchGesetzt() && !device.fake.formats().empty()) lauf->btnAbbrechenClick();
  };
  laufen();
  ASSERT_EQ(liste.Anzahl(), 1) << logText();
  EXPECT_TRUE(job(1).Fehler);
  EXPECT_EQ(zelle(1, Spalte::Status), Text(955));
  EXPECT_LT(katalog().size(), 3u);
  EXPECT_EQ(haken.anzahl("DateiLoeschenAusGeraetespeicher"), 0u);
}

// The catalogue's "Kanalbilder aktualisieren" sends one page through the
// run's send outside a run: KavroLink's fresh index, the page drawn anew,
// the device's copy replaced under the item's number, the job list untouched.
TEST_F(KanalbildLauf, ARefreshFromTheCatalogueReplacesThePictureUnderItsNumber) {
  laufen();
  ASSERT_TRUE(liste.Leer()) << zeilen() << logText();
  const std::int32_t nr = katalog().at("p101s01 Inland").DatenID;
  const auto daten = [this](std::int32_t nummer) {
    for (const auto& f : device.fake.formats())
      if (f.number == static_cast<std::uint32_t>(nummer)) return f.data;
    return fakecoder::Bytes{};
  };
  const fakecoder::Bytes alt = daten(nr);
  ASSERT_FALSE(alt.empty());
  const auto formate = device.fake.formats().size();

  // The page's text changed in the editor since.
  std::vector<teletext::TafelSatz> saetze;
  for (const auto& [seite, titel, text] : {std::tuple{100, "Nachrichten", "Seite 100"},
                                           std::tuple{101, "Inland", "Ganz anderer Inhalt auf Seite 101"}}) {
    teletext::TafelSatz s = kavrolink::test::seite(static_cast<std::uint16_t>(seite), 1, teletext::flag::Kanalbild);
    s.Titel = teletext::MakeTitel(titel);
    const std::string zeile = text;
    std::copy(zeile.begin(), zeile.end(), s.Text.begin() + 40);
    saetze.push_back(s);
  }
  kavrolink::test::schreibeSeitenDatei(app / "KavroPage" / "news.ztw", saetze);

  VideotextArbeitsDateienLoeschen({".idk"});
  ASSERT_TRUE(ZTWDateienErmitteln());
  (void)KavroLinkStarten(true);
  const auto idk = platform::findNoCase(platform::privateWorkDir(), "4711.idk");
  ASSERT_TRUE(idk.has_value()) << logText();
  const auto index = IdkLesen(*idk);
  ASSERT_TRUE(index.has_value());

  KanalbildSender sender = KanalbildSenderAusLauf(*lauf);
  ASSERT_TRUE(TafelnEinlesen(&*index, static_cast<int>(index->size()), 101, 1, true, sender)) << logText();
  EXPECT_TRUE(liste.Leer());
  EXPECT_FALSE(lauf->Laeuft());
  const auto m = katalog();
  EXPECT_EQ(m.size(), 3u);
  EXPECT_EQ(m.at("p101s01 Inland").DatenID, nr);
  EXPECT_EQ(device.fake.formats().size(), formate);
  const fakecoder::Bytes neu = daten(nr);
  EXPECT_FALSE(neu.empty());
  EXPECT_NE(neu, alt);
}

TEST_F(KanalbildLauf, ASinglePageIsMadeAgainUnderItsNumber) {
  ASSERT_TRUE(ZTWDateienErmitteln());
  neuesKanalbild(5101, "p101s01 Inland");
  const std::vector<MischIndexSatz> index = {Eintrag(100, 1, "Nachrichten", 1), Eintrag(101, 1, "Inland", 1),
                                             Eintrag(200, 1, "Wetter", 2)};
  struct Gesendet {
    std::string name;
    bool nrGueltig;
    std::int32_t nr;
    QSize groesse;
  };
  std::vector<Gesendet> gesendet;
  std::vector<std::string> status;
  KanalbildSender sender;
  sender.senden = [&](const fs::path& bild, const std::string& name, bool nrGueltig, std::int32_t nr, std::int32_t,
                      std::string&) {
    gesendet.push_back({name, nrGueltig, nr, QImage(QString::fromStdString(bild.string())).size()});
    return true;
  };
  sender.status = [&](const std::string& t) { status.push_back(t); };

  ASSERT_TRUE(TafelnEinlesen(&index, 3, 101, 1, true, sender));
  ASSERT_EQ(gesendet.size(), 1u);
  EXPECT_EQ(gesendet[0].name, "p101s01 Inland");
  EXPECT_TRUE(gesendet[0].nrGueltig);
  EXPECT_EQ(gesendet[0].nr, 5101);
  EXPECT_FALSE(gesendet[0].groesse.isEmpty());
  ASSERT_EQ(status.size(), 1u);
  EXPECT_EQ(status[0], "1 " + Text(1710) + " 1 \"p101s01 Inland\" " + Text(1419) + " \"" +
                           (app / "KavroPage" / "news.ztw").string() + "\" " + Text(1420));

  // All pages: the existing one is left alone, the others are new.
  gesendet.clear();
  ASSERT_TRUE(TafelnEinlesen(&index, 3, 0, 0, true, sender));
  ASSERT_EQ(gesendet.size(), 2u);
  EXPECT_EQ(gesendet[0].name, "p100s01 Nachrichten");
  EXPECT_FALSE(gesendet[0].nrGueltig);
  EXPECT_EQ(gesendet[1].name, "p200s01 Wetter");

  // Without sending the pictures only count; no index is an error.
  gesendet.clear();
  EXPECT_TRUE(TafelnEinlesen(&index, 3, 0, 0, false, sender));
  EXPECT_TRUE(gesendet.empty());
  EXPECT_FALSE(TafelnEinlesen(nullptr, 0, 0, 0, true, sender));
}

// Own-layout settings: a chosen text colour is drawn over the whole page (the
// page body carries no colour tags then), and every picture is converted on
// the background colour of its range.
TEST_F(KanalbildLauf, RangeColoursReachTheDrawingAndTheConverter) {
  common::KavroZustand& z = common::Zustand();
  // The device's own channel-picture colour, as the connect reads it.
  ASSERT_TRUE(z.iniKavroDeck->writeInteger("Geraet1", "KanalBildFarbeHintergrund", 0x778899).ok());
  z.oKavro.KanalBildFarbeHintergrund = 0x778899;
  common::RKanalbilder eigen;  // page 100: own layout, red text on white
  eigen.VonSeite = eigen.BisSeite = 100;
  eigen.VonUnterseite = 0;
  eigen.BisUnterseite = 99;
  eigen.Hintergrundfarbe = 0xFFFFFF;
  eigen.Schriftfarbe = 0x0000FF;
  common::RKanalbilder standard;  // page 200: standard layout on its own colour
  standard.VonSeite = standard.BisSeite = 200;
  standard.BisUnterseite = 99;
  standard.Hintergrundfarbe = 0x445566;
  standard.StandardLayout = true;
  z.Kanalbilder = {eigen, standard};

  // KavroConv runs through a wrapper that notes its arguments.
  const fs::path aufrufe = tmp / "kavroconv.args";
  fs::remove(app / "bin" / "KavroConv");
  {
    std::ofstream skript(app / "bin" / "KavroConv");
    skript << "#!/bin/sh\necho \"$*\" >> '" << aufrufe.string() << "'\nexec '" << KAVROCONV_PROGRAMM << "' \"$@\"\n";
  }
  fs::permissions(app / "bin" / "KavroConv", fs::perms::owner_all);

  // Drawn without sending first: page 100's body has no colour tag and its
  // text is red.
  ASSERT_TRUE(ZTWDateienErmitteln());
  const std::vector<MischIndexSatz> index = {Eintrag(100, 1, "Nachrichten", 1), Eintrag(101, 1, "Inland", 1),
                                             Eintrag(200, 1, "Wetter", 2)};
  KanalbildSender nurZeichnen;
  ASSERT_TRUE(TafelnEinlesen(&index, 3, 100, 1, false, nurZeichnen)) << logText();
  const fs::path arbeit = platform::privateWorkDir();
  std::ifstream html(arbeit / "Tafel.html", std::ios::binary);
  const std::string body{std::istreambuf_iterator<char>(html), {}};
  EXPECT_NE(body.find("Seite 100"), std::string::npos) << body;
  EXPECT_EQ(body.find("<font"), std::string::npos) << body;
  const QImage bild(QString::fromStdString((arbeit / "ZT.bmp").string()));
  ASSERT_FALSE(bild.isNull());
  int rot = 0, schwarz = 0;
  for (int y = 0; y < bild.height(); ++y)
    for (int x = 0; x < bild.width(); ++x) {
      const QRgb p = bild.pixel(x, y) | 0xFF000000;
      rot += p == 0xFFFF0000;
      schwarz += p == 0xFF000000;
    }
  EXPECT_GT(rot, 50);
  EXPECT_EQ(schwarz, 0);

  laufen();
  EXPECT_TRUE(liste.Leer()) << zeilen() << logText();
  ASSERT_EQ(katalog().size(), 3u) << zeilen() << logText();
  std::ifstream in(aufrufe);
  std::vector<std::string> stills;
  for (std::string zeile; std::getline(in, zeile);)
    if (zeile.find("-still") != std::string::npos) stills.push_back(zeile);
  // Pages 100, 101 (no range: the device's colour) and 200, in index order,
  // each converted for player 1 (MPEG-2).
  ASSERT_EQ(stills.size(), 3u);
  const char* farben[] = {"-bc 16777215", "-bc 7833753", "-bc 4478310"};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_NE(stills[i].find(farben[i]), std::string::npos) << stills[i];
    EXPECT_NE(stills[i].find(" -c "), std::string::npos) << stills[i];
  }

  // The catalogue's refresh of one picture outside a run, on a session whose
  // player type names no player (it follows the week plan shown): the
  // picture is still converted, for player 1, on its range's colour.
  z.oKavro.PlayerTyp = common::TPlayerTyp::P_None;
  const std::int32_t nr = katalog().at("p200s01 Wetter").DatenID;
  KanalbildSender sender = KanalbildSenderAusLauf(*lauf);
  std::vector<std::string> fehlschlaege;
  sender.seiteFehlgeschlagen = [&](const std::string& t) { fehlschlaege.push_back(t); };
  ASSERT_TRUE(TafelnEinlesen(&index, 3, 200, 1, true, sender)) << logText();
  EXPECT_TRUE(fehlschlaege.empty());
  EXPECT_EQ(katalog().at("p200s01 Wetter").DatenID, nr);
  std::ifstream wieder(aufrufe);
  std::string letzte;
  for (std::string zeile; std::getline(wieder, zeile);)
    if (zeile.find("-still") != std::string::npos) letzte = zeile;
  EXPECT_NE(letzte.find("-bc 4478310"), std::string::npos) << letzte;
  EXPECT_NE(letzte.find("-f PALw"), std::string::npos) << letzte;  // player 1's format (MPEG-2: 16:9)
  EXPECT_EQ(z.oKavro.PlayerTyp, common::TPlayerTyp::P_None);  // the session's own value is left as it was
}

}  // namespace
}  // namespace kavro::exchange::test

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

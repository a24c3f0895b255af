// The master reconcile, check and count against the fake device with a
// temporary archive: what arrives on the device, the exit codes, what a check
// lists and leaves untouched, and the failures of the pass.
#include "MasterUmgebung.h"

#include "common/SystemInfo.h"
#include "common/texts/FehlerCodes.h"
#include "exchange/smTrans.h"

namespace kavro::kavrosync {
namespace {

namespace fs = std::filesystem;
using test::Code;
using test::Eintrag;
using test::kMpeg2;
using test::kNichtMpeg2;
using test::kTyp;
using test::lies;

class SyncMaster : public test::MasterUmgebung {};

TEST_F(SyncMaster, CarryOutSendsTheMissingClipAndLogoThenHasNothingLeft) {
  const auto da = Eintrag(12, "Clip 12");
  const auto fehlt = Eintrag(13, "Clip 13");
  ArchivListe({da, fehlt});
  ArchivClip(da, Code(kMpeg2));
  const fs::path datei = ArchivClip(fehlt);  // untagged
  const auto ignoriert = Eintrag(14, "Clip 14");
  ArchivListe({da, fehlt, ignoriert});
  const fs::path ignoriertDatei = ArchivClip(ignoriert);  // untagged, marked not to reconcile
  AufGeraet(da);
  ArchivLogos({1});
  Tabellen({14});

  EXPECT_EQ(Lauf({"MasterAbgleichen=1"}), texts::kMasterGeaendert);
  // The marked clip was tagged (a carry-out writes) and not sent: its line
  // says both.
  EXPECT_TRUE(MemoHat(ignoriertDatei.string() + texts::GetTextSprache(1467) + " (" + std::to_string(Code(kMpeg2)) +
                      ") " + texts::GetTextSprache(1468) + std::to_string(Code(kMpeg2)) + " " +
                      texts::GetTextSprache(2281)));
  EXPECT_FALSE(device.fake.format(kTyp, 14).has_value());
  // The editorial tables went to the device with the file list.
  EXPECT_TRUE(device.fake.file("Daten.xml").has_value());
  EXPECT_TRUE(device.fake.file("Blockzeit.xml").has_value());
  // Tagged with its code first, then sent under its number with that word.
  EXPECT_EQ(StandardMasterDienste().TagLesen(datei), Code(kMpeg2));
  const auto f = device.fake.format(kTyp, 13);
  ASSERT_TRUE(f.has_value());
  EXPECT_EQ(f->name, "Clip 13");
  EXPECT_EQ(f->sub, Code(kMpeg2));
  EXPECT_EQ(device.fake.file("01.ELG"), std::optional<fakecoder::Bytes>(
                                             [&] { const std::string t = lies(archiv / "01.ELG"); return fakecoder::Bytes(t.begin(), t.end()); }()));
  EXPECT_TRUE(MemoHat(texts::GetTextSprache(1468) + std::to_string(Code(kMpeg2))));
  EXPECT_TRUE(MemoHat("2 Daten wurden geändert"));
  // The device's file list now names the logo; the archive is registered.
  const auto files = device.fake.file("Files.txt");
  ASSERT_TRUE(files.has_value());
  EXPECT_NE(std::string(files->begin(), files->end()).find("Logo 1"), std::string::npos);
  const auto ini = device.fake.file("4711.ini");
  ASSERT_TRUE(ini.has_value());
  const std::string iniText(ini->begin(), ini->end());
  EXPECT_NE(iniText.find("Archiv1="), std::string::npos) << iniText;
  EXPECT_NE(iniText.find("LastArchiv="), std::string::npos) << iniText;
  // The protocol went to the installation's data folder.
  const std::string protokoll = lies(inst / "Data" / "MasterAbgleich4711.txt");
  EXPECT_NE(protokoll.find("Master-Abgleich Ende (4711)"), std::string::npos);

  senke.memo.clear();
  EXPECT_EQ(Lauf({"MasterAbgleichen=1"}), 0);
  EXPECT_TRUE(MemoHat(texts::GetTextSprache(2055)));
}

TEST_F(SyncMaster, CountOnlyCountsAndWritesNothing) {
  common::PDatenArray liste;
  for (std::int32_t n = 20; n < 23; ++n) liste.push_back(Eintrag(n, "Clip " + std::to_string(n)));
  const auto falscherTag = Eintrag(23, "Clip 23");
  const auto ignoriert = Eintrag(24, "Clip 24");
  const auto ts = Eintrag(25, "Clip 25", kNichtMpeg2);
  liste.insert(liste.end(), {falscherTag, ignoriert, ts});
  ArchivListe(liste);
  std::vector<fs::path> dateien;
  for (std::size_t i = 0; i < 3; ++i) dateien.push_back(ArchivClip(liste[i]));
  dateien.push_back(ArchivClip(falscherTag, Code(kMpeg2, 9)));
  dateien.push_back(ArchivClip(ignoriert));
  AufGeraet(ts);  // the same on the device: not counted
  ArchivClip(ts, Code(kNichtMpeg2));
  ArchivLogos({1, 2});
  Tabellen({24});
  std::vector<std::string> vorher;
  for (const fs::path& d : dateien) vorher.push_back(lies(d));
  const std::size_t formate = device.fake.formatCount();

  EXPECT_EQ(Lauf({"Masterabgleichpruefen=1", "MasterAbgleichAnzahlAnzeigen=1"}), 3);
  for (std::size_t i = 0; i < dateien.size(); ++i) EXPECT_EQ(lies(dateien[i]), vorher[i]) << dateien[i];
  EXPECT_EQ(device.fake.formatCount(), formate);
  EXPECT_EQ(Schreibzugriffe(), 0u);
  EXPECT_FALSE(device.fake.file("Files.txt").has_value());
  EXPECT_FALSE(device.fake.file("4711.ini").has_value());
  // The clip with another tag is only reported with it; the marked one is ignored.
  EXPECT_TRUE(MemoHat(dateien[3].string() + texts::GetTextSprache(1467) + " (" + std::to_string(Code(kMpeg2, 9)) + ") "));
  EXPECT_TRUE(MemoHat(texts::GetTextSprache(2281)));
  // Untagged clips stay untagged: the lines name the tag they would get and
  // claim no tagging; the marked one keeps that note beside its reason.
  const std::string code = std::to_string(Code(kMpeg2));
  EXPECT_FALSE(MemoHat(texts::GetTextSprache(1468)));
  EXPECT_TRUE(MemoHat(dateien[0].string() + texts::GetTextSprache(1467) + " (" + code + ") " +
                      texts::GetTextSprache(8931) + code));
  EXPECT_TRUE(MemoHat(dateien[4].string() + texts::GetTextSprache(1467) + " (" + code + ") " +
                      texts::GetTextSprache(8931) + code + " " + texts::GetTextSprache(2281)));
  EXPECT_TRUE(MemoHat(texts::GetTextSprache(2059) + "3"));
  // One line per counted file.
  EXPECT_EQ(std::count_if(senke.memo.begin(), senke.memo.end(),
                          [](const std::string& z) { return z.find(texts::GetTextSprache(2051)) != std::string::npos; }),
            3);
}

TEST_F(SyncMaster, CheckListsRowsKeepsTheWindowOpenAndTheButtonAppliesThem) {
  const auto fehlt = Eintrag(30, "Clip 30");
  ArchivListe({fehlt});
  const fs::path datei = ArchivClip(fehlt);
  ArchivLogos({3});
  Tabellen();
  const std::string vorher = lies(datei);

  bool schliessen = true;
  EXPECT_EQ(Lauf({"Masterabgleichpruefen=1"}, &schliessen), texts::kPruefenAenderungen);
  EXPECT_FALSE(schliessen);
  EXPECT_TRUE(lauf->bOffenLassen);
  ASSERT_EQ(master->Grid().Anzahl(), 2u);
  EXPECT_EQ(master->Grid().Zeilen()[0].eintrag.Nr, 30);
  EXPECT_EQ(master->Grid().Zeilen()[0].aktionText, texts::GetTextSprache(914));
  EXPECT_EQ(master->Grid().Zeilen()[1].eintrag.Aktion, TAktion::akLogoSenden);
  EXPECT_EQ(master->Grid().Zeilen()[1].eintrag.Nr, 3);
  // Nothing was touched: no tag, no send.
  EXPECT_EQ(lies(datei), vorher);
  EXPECT_EQ(Schreibzugriffe(), 0u);

  // "Masterabgleich starten": both rows arrive; the check after it is empty.
  EXPECT_TRUE(lauf->btnMasterabgleichClick());
  EXPECT_TRUE(device.fake.format(kTyp, 30).has_value());
  EXPECT_EQ(device.fake.format(kTyp, 30)->sub, Code(kMpeg2));
  EXPECT_TRUE(device.fake.file("03.ELG").has_value());
  EXPECT_EQ(master->Grid().Anzahl(), 0u);
  EXPECT_FALSE(lauf->bOffenLassen);
}

TEST_F(SyncMaster, AChoiceOfDeleteInTheGridDeletesInsteadOfSending) {
  const auto alt = Eintrag(31, "Clip 31");
  const auto neu = Eintrag(31, "Clip 31 neu");
  ArchivListe({neu});
  ArchivClip(neu, Code(kMpeg2));
  AufGeraet(alt);  // another name on the device: another version
  Tabellen({}, {}, {31});
  Lauf({"Masterabgleichpruefen=1"});
  ASSERT_EQ(master->Grid().Anzahl(), 1u);
  ASSERT_TRUE(master->Grid().cmbAuswahlChange(0, texts::GetTextSprache(915), archiv));
  EXPECT_TRUE(master->Grid().Zeilen()[0].pfad.empty());
  lauf->btnMasterabgleichClick();
  EXPECT_FALSE(device.fake.format(kTyp, 31).has_value());
  EXPECT_TRUE(MemoHat(texts::GetTextSprache(2034) + "31" + texts::GetTextSprache(2035)));
  // The archive follows: its file and its list entry went, so the check
  // after the run lists nothing.
  EXPECT_FALSE(fs::exists(archiv / "0031.mpg"));
  common::PDatenArray liste;
  common::GeraetespeicherDateiInArray(archivData / "GeraetespeicherArchiv.txt", liste);
  EXPECT_TRUE(liste.empty());
  EXPECT_EQ(master->Grid().Anzahl(), 0u);
}

// "Löschen" of a row whose archive file has no catalogue item (the device
// lacks it or holds another version): nothing to delete in the catalogue is
// no failure; the archive file and its list entry go, and the check after
// the run no longer lists the number.
TEST_F(SyncMaster, DeletingARowWithoutACatalogueItemRemovesItsArchiveFile) {
  const auto ohneKatalog = Eintrag(106, "Clip 106");
  const auto bleibt = Eintrag(107, "Clip 107");
  for (const bool aufGeraet : {false, true}) {
    SCOPED_TRACE(aufGeraet ? "another version on the device" : "not on the device");
    senke.memo.clear();
    ArchivListe({ohneKatalog, bleibt});
    const fs::path datei = ArchivClip(ohneKatalog, Code(kMpeg2));
    ArchivClip(bleibt, Code(kMpeg2));
    AufGeraet(bleibt);
    if (aufGeraet) AufGeraet(Eintrag(106, "Clip 106 alt"));
    Tabellen({}, {}, {107});
    Lauf({"Masterabgleichpruefen=1"});
    ASSERT_EQ(master->Grid().Anzahl(), 1u);
    ASSERT_EQ(master->Grid().Zeilen()[0].eintrag.Nr, 106);
    ASSERT_TRUE(master->Grid().cmbAuswahlChange(0, texts::GetTextSprache(915), archiv));
    lauf->btnMasterabgleichClick();
    std::string memo;
    for (const std::string& z : senke.memo) memo += z + "\n";
    EXPECT_FALSE(MemoHat(texts::GetTextSprache(2037))) << "nothing to delete in the catalogue counts as a failure\n"
                                                       << memo;
    EXPECT_FALSE(MemoHat(texts::GetTextSprache(1570)));
    EXPECT_FALSE(fs::exists(datei));
    EXPECT_FALSE(device.fake.format(kTyp, 106).has_value());
    common::PDatenArray liste;
    common::GeraetespeicherDateiInArray(archivData / "GeraetespeicherArchiv.txt", liste);
    ASSERT_EQ(liste.size(), 1u);
    EXPECT_EQ(liste[0].BildNr, 107);
    EXPECT_TRUE(fs::exists(ArchivClipDatei(archiv, 107, false)));
    EXPECT_EQ(master->Grid().Anzahl(), 0u) << "the check after the run lists the number again";
  }
}

TEST_F(SyncMaster, Failures) {
  const auto fehlt = Eintrag(40, "Clip 40");
  const auto auchFehlt = Eintrag(41, "Clip 41");

  // Tables missing in the archive.
  ArchivListe({fehlt, auchFehlt});
  ArchivClip(fehlt, Code(kMpeg2));
  ArchivClip(auchFehlt, Code(kMpeg2));
  EXPECT_EQ(Lauf({"MasterAbgleichen=1"}), texts::kFehlerRedaktionsdatenLaden);
  EXPECT_TRUE(MemoHat(texts::GetError(texts::kFehlerRedaktionsdatenLaden)));
  EXPECT_FALSE(exchange::SM_Connected());
  Tabellen();

  // Cancel in the clip loop, after the first clip went out.
  senke.anzeige.beimPumpen = [this] {
    if (device.fake.format(kTyp, 40).has_value()) lauf->bAbbrechen = true;
  };
  EXPECT_EQ(Lauf({"MasterAbgleichen=1"}), texts::kFehlerBenutzerAbbruch);
  EXPECT_FALSE(device.fake.format(kTyp, 41).has_value());

  // The link lost during the pass.
  // (once the first clip of the pass was judged)
  senke.memo.clear();
  senke.anzeige.beimPumpen = [this] {
    if (MemoHat(texts::GetTextSprache(1467)) && exchange::SM_Connected()) exchange::SM_Disconnect();
  };
  EXPECT_EQ(Lauf({"MasterAbgleichen=1"}), texts::kFehlerVerbindungUnterbrochen);
  senke.anzeige.beimPumpen = {};

  // An unreachable device.
  device.fake.stop();
  EXPECT_EQ(Lauf({"MasterAbgleichen=1"}), texts::kFehlerKeineVerbindung);
  EXPECT_TRUE(MemoHat(texts::GetTextSprache(2039)));

  // A master the device list does not know.
  EXPECT_EQ(Lauf({"MasterAbgleichen=1", "Master=4712"}), texts::kFehlerBeimSenden);
  EXPECT_TRUE(MemoHat(texts::GetTextSprache(2038)));
}

// The master held at its link by another session (another PC, or a killed
// run of this PC): the reconcile cannot connect (1016) until
// VerbindungErzwingen=1 takes the device over.
class SyncMasterGehalten : public test::MasterUmgebung {
 public:
  SyncMasterGehalten()
      : MasterUmgebung(4711, [](fakecoder::FakeConfig& c) { c.heldBy = fakecoder::Holder{"AndererPC", "10.1.2.3"}; }) {}
};

TEST_F(SyncMasterGehalten, VerbindungErzwingenTakesTheHeldMasterOver) {
  const auto fehlt = Eintrag(13, "Clip 13");
  ArchivListe({fehlt});
  ArchivClip(fehlt, Code(kMpeg2));
  Tabellen();
  EXPECT_EQ(Lauf({"MasterAbgleichen=1"}), texts::kFehlerKeineVerbindung);
  EXPECT_TRUE(device.fake.heldByOther());
  EXPECT_FALSE(device.fake.format(kTyp, 13).has_value());

  EXPECT_EQ(Lauf({"MasterAbgleichen=1", "VerbindungErzwingen=1"}), texts::kMasterGeaendert);
  EXPECT_FALSE(device.fake.heldByOther());
  EXPECT_TRUE(device.fake.format(kTyp, 13).has_value());
}

TEST_F(SyncMaster, AFailedSendCountsInTheResult) {
  const auto fehlt = Eintrag(50, "Clip 50");
  ArchivListe({fehlt});
  ArchivClip(fehlt, Code(kMpeg2));
  Tabellen();
  device.fake.failNext('C', 399, 20);  // out of disk space, every try
  EXPECT_EQ(Lauf({"MasterAbgleichen=1"}), texts::kMasterGeaendertFehler);
  EXPECT_TRUE(MemoHat("Clip 50" + texts::GetTextSprache(1879)));
  EXPECT_TRUE(MemoHat(" + 1 Aktion(en) konnte(n) NICHT durchgeführt werden"));
}

// An archive copy goes through the content send: a still picture goes as a
// picture (its content word, a picture record in the catalogue), a clip as a
// clip with the frame count the transfer measured.
TEST_F(SyncMaster, TheContentSendTakesPicturesAsPicturesAndClipsAsClips) {
  constexpr std::int32_t kStandbild = 0x0100;
  auto bild = Eintrag(16, "Bild 16", kStandbild);
  bild.Grafik = true;
  const auto clip = Eintrag(17, "Clip 17");
  ArchivListe({bild, clip});
  ArchivClip(bild, Code(kStandbild));
  ArchivClip(clip, Code(kMpeg2));
  Tabellen();
  EXPECT_EQ(Lauf({"MasterAbgleichen=1"}), texts::kMasterGeaendert);
  const auto gesendet = device.fake.format(kTyp, 16);
  ASSERT_TRUE(gesendet.has_value());
  EXPECT_EQ(gesendet->sub, Code(kStandbild));
  ASSERT_TRUE(device.fake.format(kTyp, 17).has_value());
  const std::string daten = lies(tmp / "lauf1" / common::PcUser() / "4711" / "Daten.xml");
  const auto zeile = [&](std::int32_t nr) {
    const std::size_t a = daten.find("<ROW DatenID=\"" + std::to_string(nr) + "\"");
    return a == std::string::npos ? std::string() : daten.substr(a, daten.find("/>", a) - a);
  };
  EXPECT_NE(zeile(16).find("Grafik=\"1\""), std::string::npos) << zeile(16);
  EXPECT_NE(zeile(16).find("Video=\"0\""), std::string::npos) << zeile(16);
  EXPECT_NE(zeile(17).find("Video=\"1\""), std::string::npos) << zeile(17);
  EXPECT_NE(zeile(17).find("Zeit=\"" + std::to_string(test::ClipFrames()) + "\""), std::string::npos) << zeile(17);
}

// A device that breaks off its memory list: three tries, then the pass stops
// with 1020 instead of counting (or sending) what the gap hid. A list that
// comes whole on the second try is taken.
TEST_F(SyncMaster, AListTheDeviceBreaksOffIsAFailureNotACount) {
  common::PDatenArray liste;
  for (std::int32_t n = 60; n < 64; ++n) {
    liste.push_back(Eintrag(n, "Clip " + std::to_string(n)));
    AufGeraet(liste.back());
  }
  ArchivListe(liste);
  for (const auto& e : liste) ArchivClip(e, Code(kMpeg2));
  Tabellen();
  struct Fall {
    const char* wozu;
    int abgebrochen;  // lists the device breaks off (the session's own fetch at connecting included)
    const char* modus;
    std::int32_t exitCode;
  };
  const std::vector<Fall> faelle = {
      {"count, every try broken off", 100, "Masterabgleichpruefen=1", texts::kFehlerVerbindungUnterbrochen},
      {"carry-out, every try broken off", 100, "MasterAbgleichen=1", texts::kFehlerVerbindungUnterbrochen},
      {"count, the second try whole", 1, "Masterabgleichpruefen=1", 0},
  };
  for (const Fall& f : faelle) {
    senke.memo.clear();
    const std::size_t listenVorher = device.fake.requests('*');
    device.fake.cutIndexLists(2, f.abgebrochen);
    std::vector<std::string> args = {f.modus};
    if (std::string(f.modus) == "Masterabgleichpruefen=1") args.push_back("MasterAbgleichAnzahlAnzeigen=1");
    EXPECT_EQ(Lauf(args), f.exitCode) << f.wozu;
    device.fake.cutIndexLists(0, 0);
    EXPECT_EQ(device.fake.requests('C'), 0u) << f.wozu;  // nothing sent again
    EXPECT_FALSE(MemoHat(texts::GetTextSprache(2051))) << f.wozu;
    EXPECT_EQ(MemoHat(texts::GetTextSprache(641)), f.exitCode != 0) << f.wozu;
    EXPECT_GE(device.fake.requests('*') - listenVorher, static_cast<std::size_t>(std::min(f.abgebrochen + 1, 3)))
        << f.wozu;
  }
}

}  // namespace
}  // namespace kavro::kavrosync

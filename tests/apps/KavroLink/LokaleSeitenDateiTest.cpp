// The local page-file link through the interpreter, checked byte by byte on
// page files made by hand: reading changes nothing, deleting a page keeps its
// neighbours, and the failures read as the operator expects them.
#include "apps/KavroLink/LinkLauf.h"

#include "apps/KavroLink/LinkTestHilfen.h"
#include "apps/KavroLink/MischTestHilfen.h"
#include "teletext/TafelDatei.h"
#include "teletext/TafelIndexDatei.h"
#include "platform/FileLock.h"

#include <gtest/gtest.h>

#include <sstream>

namespace kavro::kavrolink {
namespace {

namespace fs = std::filesystem;
namespace tt = teletext;
using test::lies;
using test::schreibe;
using test::seite;
using test::TempDir;

// A page as the editor leaves it: its own version word, a margin the link
// would take as 0 and a FLOF layout without a FLOF row, which a load would
// take as layout 0. Reading must write none of it back.
tt::TafelSatz editorSeite(std::uint16_t nr, std::uint8_t unter = 0) {
    tt::TafelSatz s = seite(nr, unter);
    s.Version = tt::kVersionEditor;
    s.Rand = 20;
    s.FlofTlg = 2;
    s.Titel = tt::MakeTitel("Seite " + std::to_string(nr));
    s.Text[41] = static_cast<std::uint8_t>('A' + nr % 26);
    return s;
}

class LokaleSeitenDatei : public ::testing::Test {
protected:
    fs::path datei() const { return tmp_.path() / "Fdp.ZTW"; }
    void anlegen(const std::vector<tt::TafelSatz>& saetze) {
        test::schreibeSeitenDatei(datei(), saetze);
        vorher_ = lies(datei());
    }
    std::string protokoll() const { return lies(tmp_.path() / "LkProt.txt"); }
    std::string satzBytes(const std::string& alles, std::size_t n) const {
        return alles.substr(n * tt::kTafelSatzGroesse, tt::kTafelSatzGroesse);
    }

    // One run of the program: a fresh interpreter, as each start of it has.
    int lauf(const std::vector<std::string>& args) {
        LinkLauf lauf({}, tmp_.path() / "LkProt.txt");
        lauf.ausfuehren(args);
        meldung_ = lauf.meldung();
        return lauf.exitCode();
    }

    test::ZtSettingsSichern sichern_;
    TempDir tmp_;
    std::string vorher_;
    std::string meldung_;
};

TEST_F(LokaleSeitenDatei, LesendeBefehleLassenDieSeitenDateiUnveraendert) {
    anlegen({editorSeite(100), editorSeite(150), editorSeite(200, 2)});
    const std::string ziel = tmp_ / "ziel.bin";
    const std::vector<std::string> faelle = {"/GP:100," + ziel, "/GP:200.02," + ziel, "/GW:150," + ziel,
                                             "/GA:" + ziel, "/GP:300," + ziel};
    for (const auto& befehl : faelle) {
        lauf({"/L:F" + datei().string(), befehl});
        EXPECT_EQ(lies(datei()), vorher_) << befehl;
    }
    // The reads themselves worked; only the missing page failed.
    EXPECT_EQ(lauf({"/L:F" + datei().string(), "/GW:150," + ziel}), 0) << meldung_;
    // "/GW:" writes the record as it was loaded: its margin and its layout
    // without FLOF row corrected, in the copy only.
    std::string geladen = satzBytes(vorher_, 1);
    geladen[956] = 0;   // FLOF layout
    geladen[1017] = 0;  // margin
    EXPECT_EQ(lies(ziel), geladen);
    // Opening rebuilt the missing index and stamped it as the page file's.
    EXPECT_TRUE(tt::GueltigerIndex(tt::IndexNameFor(datei()), datei(), 3).has_value());
}

struct LoeschFall {
    const char* seite;
    std::size_t geloeschterSatz;
};

TEST_F(LokaleSeitenDatei, LoeschenTrifftNurDieGeloeschteSeite) {
    const LoeschFall faelle[] = {{"200", 2}, {"150", 1}, {"200.02", 3}};
    for (const auto& f : faelle) {
        anlegen({editorSeite(100), editorSeite(150), editorSeite(200), editorSeite(200, 2), editorSeite(300)});
        const std::string ziel = tmp_ / "ziel.bin";
        EXPECT_EQ(lauf({"/L:F" + datei().string(), std::string("/DP:") + f.seite}), 0) << f.seite << ": " << meldung_;
        const std::string nachher = lies(datei());
        ASSERT_EQ(nachher.size(), vorher_.size()) << f.seite;
        for (std::size_t n = 0; n < 5; ++n) {
            if (n == f.geloeschterSatz) continue;
            EXPECT_EQ(satzBytes(nachher, n), satzBytes(vorher_, n)) << f.seite << ": record " << n;
        }
        const auto saetze = test::leseSeitenDatei(datei());
        EXPECT_EQ(saetze[f.geloeschterSatz].TafelNr, tt::kTafelGeloescht) << f.seite;
        EXPECT_TRUE(saetze[f.geloeschterSatz].Flags & tt::flag::Geloescht) << f.seite;

        // The neighbours are still there, the deleted page is not.
        EXPECT_EQ(lauf({"/L:F" + datei().string(), "/GP:100," + ziel, "/GP:300," + ziel}), 0) << f.seite << ": "
                                                                                          << meldung_;
        EXPECT_EQ(lauf({"/L:F" + datei().string(), std::string("/GP:") + f.seite + "," + ziel}), 1) << f.seite;
        EXPECT_EQ(meldung_, "Page not found !") << f.seite;
    }
}

// While the editor holds the page file open, a page that exists cannot be deleted or written: both commands
// say why, and the file stays as it was.
TEST_F(LokaleSeitenDatei, GesperrteDateiNenntDenGrundStattFehlenderSeite) {
    anlegen({editorSeite(100), editorSeite(150)});
    auto sperre = platform::FileLock::tryLock(tt::IndexNameFor(datei()), platform::FileLock::Mode::Exclusive);
    ASSERT_TRUE(sperre) << sperre.error().text;
    const std::string quelle = tmp_ / "quelle.bin";
    schreibe(quelle, std::string(960, ' '));
    const std::string inBenutzung = tt::ZtText(tt::textnr::DateiInBenutzung);
    ASSERT_FALSE(inBenutzung.empty());
    const std::pair<std::string, std::string> faelle[] = {{"/DP:150", "Error DelPage: "},
                                                          {"/SP:150," + quelle, "Error SendPage: "}};
    for (const auto& [befehl, anfang] : faelle) {
        EXPECT_EQ(lauf({"/L:F" + datei().string(), befehl}), 1) << befehl;
        EXPECT_EQ(meldung_, anfang + inBenutzung) << befehl;
        EXPECT_EQ(lies(datei()), vorher_) << befehl;
    }
    // A page that is not there is still reported as missing.
    EXPECT_EQ(lauf({"/L:F" + datei().string(), "/DP:300"}), 1);
    EXPECT_EQ(meldung_, "Page not found !");
}

TEST_F(LokaleSeitenDatei, MehrSeitenAlsErlaubtWirdAbgelehntInEinerProtokollzeile) {
    tt::ztSettings().MaxTafeln = 2;
    anlegen({editorSeite(100), editorSeite(150), editorSeite(200)});
    EXPECT_EQ(lauf({"/p1", "/L:F" + datei().string(), "/GP:100," + (tmp_ / "ziel.bin")}), 1);
    EXPECT_EQ(lies(datei()), vorher_);
    // Every protocol line starts with its date: the refusal is one line.
    std::istringstream zeilen(protokoll());
    std::string zeile;
    bool abgelehnt = false;
    while (std::getline(zeilen, zeile)) {
        EXPECT_EQ(zeile.size() > 20 && zeile[2] == '.' && zeile[19] == ':', true) << zeile;
        if (zeile.find(" 2 ") != std::string::npos && zeile.find("Reorgani") != std::string::npos) abgelehnt = true;
    }
    EXPECT_TRUE(abgelehnt) << protokoll();
}

TEST_F(LokaleSeitenDatei, FehlendeDateiMeldetDenSystemfehlerEinmal) {
    EXPECT_EQ(lauf({"/L:F" + (tmp_ / "x")}), 1);
    EXPECT_EQ(meldung_, "ZTW-RD-Error(2): No such file or directory: " + (tmp_ / "x.ZTW"));
}

TEST_F(LokaleSeitenDatei, AngebrochenerLetzterSatzZaehltBeiJedemLeserNicht) {
    anlegen({editorSeite(100), editorSeite(150)});
    schreibe(datei(), vorher_ + std::string(100, 'x'));
    vorher_ = lies(datei());
    const std::string ziel = tmp_ / "ziel.bin";
    // The link reads the two whole pages...
    EXPECT_EQ(lauf({"/L:F" + datei().string(), "/GP:150," + ziel}), 0) << meldung_;
    EXPECT_EQ(lies(datei()), vorher_);
    // ...and so does the load file, which holds both.
    lauf({"/CV:" + datei().string()});
    EXPECT_TRUE(fs::exists(tmp_.path() / "Fdp.dat"));
    const std::string dat = lies(tmp_.path() / "Fdp.dat");
    ASSERT_GE(dat.size(), 10u);
    EXPECT_EQ(static_cast<unsigned char>(dat[8]), 2u);
    EXPECT_EQ(lies(datei()), vorher_);
}

TEST_F(LokaleSeitenDatei, LadedateiSchreibtDenIndexDerSeitenDatei) {
    anlegen({editorSeite(200), editorSeite(100)});
    EXPECT_EQ(lauf({"/CV:" + datei().string()}), 0);
    EXPECT_EQ(meldung_, "OK");
    const auto index = tt::GueltigerIndex(tt::IndexNameFor(datei()), datei(), 2);
    ASSERT_TRUE(index.has_value());
    EXPECT_EQ((*index)[0].TafelNr, 100);
    EXPECT_EQ((*index)[1].TafelNr, 200);
    EXPECT_EQ(lies(datei()), vorher_);
}

TEST_F(LokaleSeitenDatei, NeueDateiNimmtDieFlofFolge1) {
    tt::ztSettings().FlofTlgStandard = 2;
    tt::ztSettings().FlofFolgeStandard = 0;
    EXPECT_EQ(lauf({"/L:C" + datei().string()}), 0) << meldung_;
    const auto saetze = test::leseSeitenDatei(datei());
    ASSERT_EQ(saetze.size(), 1u);
    EXPECT_EQ(saetze[0].TafelNr, 100);
    EXPECT_EQ(saetze[0].Version, tt::kVersionAndere);
    EXPECT_EQ(saetze[0].FlofTlg, 2);
    EXPECT_EQ(saetze[0].FlofFolge, 1);
    EXPECT_EQ(saetze[0].FlofZeile, tt::FlofVorlage(2, 1));
}

TEST_F(LokaleSeitenDatei, VolleDateiMeldetDasSendenAlsFehler) {
    tt::ztSettings().MaxTafeln = 2;
    anlegen({editorSeite(100), editorSeite(150)});
    schreibe(tmp_.path() / "seite.bin", std::string(960, 'Q'));
    EXPECT_EQ(lauf({"/L:F" + datei().string(), "/SP:200," + (tmp_ / "seite.bin")}), 1);
    EXPECT_NE(meldung_.find("zu viele Tafeln"), std::string::npos) << meldung_;
    EXPECT_EQ(lies(datei()), vorher_);
}

}  // namespace
}  // namespace kavro::kavrolink

// The wizard installs offscreen into a temporary HOME, clicked through from
// the welcome page to the last step.
#include "apps/Install/InstForm.h"

#include "InstallTestHilfen.h"
#include "WizardDurchlauf.h"
#include "apps/Install/CabDatei.h"
#include "apps/Install/ExeSektion.h"
#include "common/texts/Language.h"
#include "platform/IniFile.h"
#include "support/QtTestAnwendung.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QRadioButton>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace kavro::install;
using namespace kavro::install::test;
namespace fs = std::filesystem;

namespace {

class InstallWizardTest : public ::testing::Test
{
protected:
    TempOrdner home;
    std::vector<std::string> fehler;

    void SetUp() override
    {
        setenv("HOME", home.pfad().c_str(), 1);
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_CONFIG_HOME");
        fs::create_directories(home / "tmp");
        kavro::texts::SprachSatzSetzen(kavro::texts::TextSatz::Installer);
        kavro::texts::UiSpracheSetzen(0);
    }

    InstallZustand zustand(const fs::path& installer) { return wizardZustand(installer, home.pfad()); }

    void durchklicken(InstallZustand& z, const fs::path& ordner) {
        memo = kavro::install::test::durchklicken(z, ordner, fehler);
    }

    std::vector<std::string> memo;
};

TEST_F(InstallWizardTest, InstallsTheBuiltSuite)
{
    fs::path installer = fs::path(KAVRO_BIN_DIR) / "KavroInstall";
    fs::path staging = fs::path(KAVRO_BIN_DIR) / "apps/Install/suite";
    ASSERT_TRUE(fs::exists(installer)) << "the build makes " << installer;
    InstallZustand z = zustand(installer);
    fs::path ordner = home / "KavroW";
    durchklicken(z, ordner);
    EXPECT_TRUE(fehler.empty()) << fehler.front();

    // Every file of the suite is there, programs with their execute bits.
    int anzahl = 0;
    for (const auto& e : fs::recursive_directory_iterator(staging)) {
        if (!e.is_regular_file())
            continue;
        fs::path rel = fs::relative(e.path(), staging);
        ++anzahl;
        EXPECT_EQ(lesen(ordner / rel), lesen(e.path())) << rel;
        EXPECT_EQ(modus(ordner / rel) & 0100, modus(e.path()) & 0100) << rel;
    }
    EXPECT_GE(anzahl, 2);
    EXPECT_NE(std::find(memo.begin(), memo.end(), "CDir: " + ordner.string()), memo.end());
    EXPECT_NE(std::find(memo.begin(), memo.end(), " - Kavro-Installation OK "), memo.end());

    kavro::platform::IniFile ini(z.iniDatei);
    EXPECT_EQ(ini.readString("Install", "InstPath"), ordner.string());
    fs::path gruppe = home / ".local/share/applications/KavroW";
    ASSERT_TRUE(fs::exists(gruppe / "KavroPlan.desktop"));
    if (programmVorhanden("desktop-file-validate")) {
        for (const auto& e : fs::directory_iterator(gruppe)) {
            std::string aus;
            EXPECT_EQ(ausfuehren("desktop-file-validate", {e.path().string()}, &aus), 0) << aus;
        }
    }
}

TEST_F(InstallWizardTest, SecondRunBacksUpTheFirst)
{
    schreiben(home / "q/KavroPlan", "#!/bin/sh\necho eins\n", 0755);
    schreiben(home / "q/App/bin/KavroSync", "#!/bin/sh\n", 0755);
    fs::path cab = cabinetMachen(home / "q", {"KavroPlan", "App/bin/KavroSync"}, home / "s.cab");
    installerMachen(home / "Install", cab);

    fs::path ordner = home / "KavroW";
    InstallZustand erste = zustand(home / "Install");
    durchklicken(erste, ordner);
    ASSERT_TRUE(fehler.empty()) << fehler.front();
    EXPECT_EQ(lesen(ordner / "KavroPlan"), "#!/bin/sh\necho eins\n");
    EXPECT_TRUE(fs::is_empty(ordner / "ztSave"));

    // The operator changed the program; the second run saves it first.
    schreiben(ordner / "KavroPlan", "#!/bin/sh\necho geaendert\n", 0755);
    InstallZustand zweite = zustand(home / "Install");
    durchklicken(zweite, ordner);
    ASSERT_TRUE(fehler.empty()) << fehler.front();
    EXPECT_EQ(lesen(ordner / "ztSave/KavroPlan"), "#!/bin/sh\necho geaendert\n");
    EXPECT_EQ(lesen(ordner / "KavroPlan"), "#!/bin/sh\necho eins\n");
    // One dated entry per installation.
    kavro::platform::IniFile ini(zweite.iniDatei);
    EXPECT_GE(ini.readSection("Install").size(), 3u);
}

TEST_F(InstallWizardTest, LanguageButtonsSwitchTheTexts)
{
    InstallZustand z = zustand(home / "nichts");
    TInstForm form(z);
    form.anwendungsPruefer = [] { return false; };
    form.show();
    EXPECT_EQ(form.WeiterBtn->text(), "&Weiter >>");
    QTest::mouseClick(form.EngBtn, Qt::LeftButton);
    EXPECT_EQ(form.WeiterBtn->text(), "&Next >>");
    EXPECT_EQ(form.RunKavroBox->toolTip().toStdString(), kavro::texts::GetLangText(3114));
    QTest::mouseClick(form.GerBtn, Qt::LeftButton);
    EXPECT_EQ(form.WeiterBtn->text(), "&Weiter >>");
    form.close();
}

TEST_F(InstallWizardTest, OtherProgramRunningAllowsOnlyCancel)
{
    InstallZustand z = zustand(home / "nichts");
    TInstForm form(z);
    form.anwendungsPruefer = [] { return true; };
    form.show();
    QTest::mouseClick(form.WeiterBtn, Qt::LeftButton);
    QTest::mouseClick(form.WeiterBtn, Qt::LeftButton);
    EXPECT_EQ(form.Notebook->currentIndex(), kSeiteManager);
    EXPECT_EQ(form.maschine().schritt(), 2);
    EXPECT_FALSE(form.WeiterBtn->isEnabled());
    EXPECT_FALSE(form.BackBtn->isEnabled());
    EXPECT_TRUE(form.AbbruchButton->isEnabled());
    form.close();
}

}  // namespace

int main(int argc, char** argv)
{
    return kavro::testsupport::QtTestsAusfuehren(argc, argv);
}

namespace {

// The wizard's own question box: its buttons speak the wizard's language, German as English.
TEST_F(InstallWizardTest, QuestionBoxButtonsSpeakTheWizardsLanguage)
{
    struct Fall { int sprache; const char* ja; const char* nein; };
    const Fall faelle[] = {{0, "&Ja", "&Nein"}, {1, "&Yes", "&No"}};
    InstallZustand z = zustand(fs::path(KAVRO_BIN_DIR) / "KavroInstall");
    TInstForm form(z);
    for (const Fall& f : faelle) {
        kavro::texts::UiSpracheSetzen(f.sprache);
        QString ja, nein;
        bool gesehen = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            gesehen = true;
            ja = box->button(QMessageBox::Yes)->text();
            nein = box->button(QMessageBox::No)->text();
            box->button(QMessageBox::No)->click();
        });
        EXPECT_FALSE(form.frage("Ordner anlegen?")) << f.sprache;
        ASSERT_TRUE(gesehen) << f.sprache;
        EXPECT_EQ(ja.toStdString(), f.ja);
        EXPECT_EQ(nein.toStdString(), f.nein);
    }
}

}  // namespace

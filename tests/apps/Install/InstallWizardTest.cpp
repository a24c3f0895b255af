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

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFileSystemModel>
#include <QKeySequence>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTreeView>
#include <QUrl>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QRadioButton>
#include <QImage>
#include <QScreen>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>

using namespace kavro::install;
using namespace kavro::install::test;
namespace fs = std::filesystem;

namespace {

// Gives each test a fresh home folder and German as the starting language. A test either runs the
// whole wizard through durchklicken and checks the files, or drives a TInstForm itself and checks
// its state.
class InstallWizardTest : public ::testing::Test
{
protected:
    TempOrdner home;
    std::vector<std::string> fehler;

    void SetUp() override
    {
        // HOME points to the temporary folder, and with the XDG variables unset the default
        // locations below it apply, such as .local/share for the menu entries. The real home of
        // the user stays untouched.
        setenv("HOME", home.pfad().c_str(), 1);
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_CONFIG_HOME");
        fs::create_directories(home / "tmp");
        kavro::texts::SprachSatzSetzen(kavro::texts::TextSatz::Installer);
        kavro::texts::UiSpracheSetzen(0);
    }

    // Each run takes its own state, as a second start of the installer would.
    InstallZustand zustand(const fs::path& installer) { return wizardZustand(installer, home.pfad()); }

    // Replaces memo with the lines of this run, so after two runs it holds those of the second;
    // errors are collected in fehler.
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
    // The message is built only when the check fails, so front() is not reached on an empty list.
    EXPECT_TRUE(fehler.empty()) << fehler.front();

    // Every file of the suite is there, programs with their execute bits.
    int anzahl = 0;
    // The staging folder of the build serves as the expected result: each regular file must arrive
    // under the same relative path with the same content.
    for (const auto& e : fs::recursive_directory_iterator(staging)) {
        if (!e.is_regular_file())
            continue;
        fs::path rel = fs::relative(e.path(), staging);
        ++anzahl;
        EXPECT_EQ(lesen(ordner / rel), lesen(e.path())) << rel;
        // Only the owner's execute bit is compared; the other permission bits may differ.
        EXPECT_EQ(modus(ordner / rel) & 0100, modus(e.path()) & 0100) << rel;
    }
    // Without this an empty staging folder would let the loop above pass with nothing compared.
    EXPECT_GE(anzahl, 2);
    EXPECT_NE(std::find(memo.begin(), memo.end(), "CDir: " + ordner.string()), memo.end());
    EXPECT_NE(std::find(memo.begin(), memo.end(), " - Kavro-Installation OK "), memo.end());

    kavro::platform::IniFile ini(z.iniDatei);
    EXPECT_EQ(ini.readString("Install", "InstPath"), ordner.string());
    fs::path gruppe = home / ".local/share/applications/KavroW";
    ASSERT_TRUE(fs::exists(gruppe / "KavroPlan.desktop"));
    // The validator is optional: where it is not installed, the entries are checked for existence
    // only.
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
    // One member lies at the top and one in a subfolder, so the cabinet covers both kinds of path.
    fs::path cab = cabinetMachen(home / "q", {"KavroPlan", "App/bin/KavroSync"}, home / "s.cab");
    installerMachen(home / "Install", cab);

    fs::path ordner = home / "KavroW";
    InstallZustand erste = zustand(home / "Install");
    durchklicken(erste, ordner);
    ASSERT_TRUE(fehler.empty()) << fehler.front();
    EXPECT_EQ(lesen(ordner / "KavroPlan"), "#!/bin/sh\necho eins\n");
    // The first run creates the backup folder but finds nothing to save.
    EXPECT_TRUE(fs::is_empty(ordner / "ztSave"));

    // The operator changed the program; the second run saves it first.
    schreiben(ordner / "KavroPlan", "#!/bin/sh\necho geaendert\n", 0755);
    InstallZustand zweite = zustand(home / "Install");
    durchklicken(zweite, ordner);
    ASSERT_TRUE(fehler.empty()) << fehler.front();
    // The backup must hold the changed text and the program folder the packed one again. This
    // shows that the old file was saved before it was overwritten.
    EXPECT_EQ(lesen(ordner / "ztSave/KavroPlan"), "#!/bin/sh\necho geaendert\n");
    EXPECT_EQ(lesen(ordner / "KavroPlan"), "#!/bin/sh\necho eins\n");
    // One dated entry per installation.
    kavro::platform::IniFile ini(zweite.iniDatei);
    // At least three keys: InstPath, which is rewritten under the same name, and one dated entry
    // for each of the two runs.
    EXPECT_GE(ini.readSection("Install").size(), 3u);
}

TEST_F(InstallWizardTest, LanguageButtonsSwitchTheTexts)
{
    InstallZustand z = zustand(home / "nichts");
    TInstForm form(z);
    // The replaced check reports that no program is running, so the result does not depend on what
    // runs on the test machine.
    form.anwendungsPruefer = [](const std::string&) { return false; };
    form.show();
    EXPECT_EQ(form.WeiterBtn->text(), "&Weiter >>");
    QTest::mouseClick(form.EngBtn, Qt::LeftButton);
    EXPECT_EQ(form.WeiterBtn->text(), "&Next >>");
    // Tool tips must follow the language too, not only the button texts.
    EXPECT_EQ(form.RunKavroBox->toolTip().toStdString(), kavro::texts::GetLangText(3114));
    QTest::mouseClick(form.GerBtn, Qt::LeftButton);
    EXPECT_EQ(form.WeiterBtn->text(), "&Weiter >>");
    form.close();
}

// The check answers true for whatever folder it is given, so the wizard must stop at the first
// place where it asks, which is step 2 after two clicks.
TEST_F(InstallWizardTest, OtherProgramRunningAllowsOnlyCancel)
{
    InstallZustand z = zustand(home / "nichts");
    TInstForm form(z);
    form.anwendungsPruefer = [](const std::string&) { return true; };
    form.show();
    QTest::mouseClick(form.WeiterBtn, Qt::LeftButton);
    QTest::mouseClick(form.WeiterBtn, Qt::LeftButton);
    EXPECT_EQ(form.Notebook->currentIndex(), kSeiteManager);
    EXPECT_EQ(form.maschine().schritt(), 2);
    EXPECT_FALSE(form.WeiterBtn->isEnabled());
    // Going back is blocked as well, so cancelling is the one way out of this page.
    EXPECT_FALSE(form.BackBtn->isEnabled());
    EXPECT_TRUE(form.AbbruchButton->isEnabled());
    form.close();
}

// The check looks at the installation being updated: the proposed folder at
// step 3, the chosen one again before anything is written.
TEST_F(InstallWizardTest, RunningProgramsOfTheChosenFolderStopTheInstallation)
{
    InstallZustand z = zustand(fs::path(KAVRO_BIN_DIR) / "KavroInstall");
    TInstForm form(z);
    std::vector<std::string> gefragt;
    const fs::path gewaehlt = home / "andere Installation";
    // Records each folder asked about and reports a running program for the chosen folder alone.
    // The proposed folder passes the first check, and only the second one can stop the wizard.
    form.anwendungsPruefer = [&](const std::string& ordner) {
        gefragt.push_back(ordner);
        return ordner == gewaehlt.string();
    };
    form.show();
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(form.WeiterBtn, Qt::LeftButton);
    // Step numbers are not click counts: two clicks lead to step 2 or 4, the third to step 5, the
    // folder choice.
    ASSERT_EQ(form.maschine().schritt(), 5);
    // So far the check ran once, for the proposed folder, since the operator has not chosen
    // another yet.
    ASSERT_EQ(gefragt.size(), 1u);
    EXPECT_EQ(gefragt[0], (home / "KavroW").string());
    form.WPath->setText(QString::fromStdString(gewaehlt.string()));
    // One click takes the folder, the next goes on to the installation and sets off the second
    // check.
    QTest::mouseClick(form.WeiterBtn, Qt::LeftButton);
    QTest::mouseClick(form.WeiterBtn, Qt::LeftButton);
    ASSERT_EQ(gefragt.size(), 2u);
    EXPECT_EQ(gefragt[1], gewaehlt.string());
    EXPECT_EQ(form.Notebook->currentIndex(), kSeiteManager);
    EXPECT_FALSE(form.WeiterBtn->isEnabled());
    EXPECT_TRUE(form.AbbruchButton->isEnabled());
    // The folder was not even created, so the check comes before the first write.
    EXPECT_FALSE(fs::exists(gewaehlt));
    form.close();
}

// Return on the focused "Weiter" goes on; on the folder page every
// accelerator is taken once and no label shows its "&", in both languages.
TEST_F(InstallWizardTest, ReturnAndAcceleratorsOfTheFolderPage)
{
    // Both languages are tried because the texts carry different accelerators and a clash may
    // exist in just one of them.
    for (int sprache : {0, 1}) {
        SCOPED_TRACE(sprache);
        kavro::texts::UiSpracheSetzen(sprache);
        InstallZustand z = zustand(fs::path(KAVRO_BIN_DIR) / "KavroInstall");
        TInstForm form(z);
        form.anwendungsPruefer = [](const std::string&) { return false; };
        form.show();
        for (int i = 0; i < 3; ++i) {
            // The focus is put back before each Return, as the page change may have moved it.
            form.WeiterBtn->setFocus();
            QTest::keyClick(form.WeiterBtn, Qt::Key_Return);
        }
        ASSERT_EQ(form.maschine().schritt(), 5);
        // Maps each accelerator to the text that uses it, so a clash can name both controls.
        std::map<QString, QString> belegt;
        for (QWidget* w : form.findChildren<QWidget*>()) {
            // Skips the controls of the other notebook pages, which may use the same letters
            // because they are not shown at the same time.
            if (!w->isVisibleTo(&form))
                continue;
            QString text;
            if (auto* knopf = qobject_cast<QAbstractButton*>(w))
                text = knopf->text();
            else if (auto* label = qobject_cast<QLabel*>(w); label && label->text().contains('&')) {
                // A QLabel treats "&" as an accelerator mark only if it has a buddy; without one
                // the character is drawn. Labels without "&" leave the text empty and are passed
                // over below.
                text = label->text();
                EXPECT_NE(label->buddy(), nullptr) << text.toStdString() << " would show its &";
            }
            // For "&Weiter >>" this gives Alt+W; for a text without a mark the sequence is empty.
            const QKeySequence taste = QKeySequence::mnemonic(text);
            if (taste.isEmpty())
                continue;
            const QString name = taste.toString();
            EXPECT_EQ(belegt.count(name), 0u)
                << name.toStdString() << ": " << text.toStdString() << " and " << belegt[name].toStdString();
            belegt[name] = text;
        }
        // Makes sure the loop really met the controls of the folder page; with none found, no
        // clash could show up.
        EXPECT_GE(belegt.size(), 6u);
        form.close();
    }
    kavro::texts::UiSpracheSetzen(0);
}

// The folder list opens at the previous installation, or at the nearest
// existing folder above a proposed new one, and leaves the path as proposed.
TEST_F(InstallWizardTest, FolderListOpensAtTheProposedFolder)
{
    const fs::path vorher = home / "alte Kavro";
    fs::create_directories(vorher / "App");
    struct Fall
    {
        std::string instPath;
        fs::path liste;
        fs::path pfad;
    };
    // With an empty InstPath the wizard proposes KavroW in the home folder. That folder does not
    // exist yet, so the list opens one level up, at the home folder. A stored path exists and is
    // both proposed and opened.
    for (const Fall& f : {Fall{"", home.pfad(), home / "KavroW"}, Fall{vorher.string(), vorher, vorher}}) {
        SCOPED_TRACE(f.instPath);
        InstallZustand z = zustand(fs::path(KAVRO_BIN_DIR) / "KavroInstall");
        // The entry has to be stored before the form is made, and its folder must exist for the
        // file to be written.
        fs::create_directories(z.iniDatei.parent_path());
        ASSERT_TRUE(kavro::platform::IniFile(z.iniDatei).writeString("Install", "InstPath", f.instPath).ok());
        TInstForm form(z);
        form.anwendungsPruefer = [](const std::string&) { return false; };
        form.show();
        for (int i = 0; i < 3; ++i)
            QTest::mouseClick(form.WeiterBtn, Qt::LeftButton);
        ASSERT_EQ(form.maschine().schritt(), 5);
        auto* modell = qobject_cast<QFileSystemModel*>(form.PathBox->model());
        ASSERT_NE(modell, nullptr);
        // The list position and the path field are compared separately: opening the list at the
        // home folder must not shorten the proposed path to it.
        EXPECT_EQ(modell->filePath(form.PathBox->currentIndex()).toStdString(), f.liste.string());
        EXPECT_EQ(form.WPath->text().toStdString(), f.pfad.string());
        // A folder the operator picks still replaces the path.
        form.PathBox->setCurrentIndex(modell->index(QString::fromStdString((vorher / "App").string())));
        // Selecting in the list after the start still has to reach the path field, so the link
        // between the two was not simply cut.
        EXPECT_EQ(form.WPath->text().toStdString(), (vorher / "App").string());
        form.close();
    }
}

// "Netzwerk" chooses a folder in a dialog that speaks only the wizard's language.
TEST_F(InstallWizardTest, NetworkFolderDialogSpeaksTheWizardsLanguage)
{
    const fs::path netz = home / "netz" / "KavroW";
    // The folder must exist, or the dialog's file system model has no index for it.
    fs::create_directories(netz);
    struct Fall
    {
        int sprache;
        const char* abbrechen;
    };
    for (const Fall& f : {Fall{0, "Abbrechen"}, Fall{1, "Cancel"}}) {
        SCOPED_TRACE(f.sprache);
        kavro::texts::UiSpracheSetzen(f.sprache);
        InstallZustand z = zustand(fs::path(KAVRO_BIN_DIR) / "KavroInstall");
        TInstForm form(z);
        form.anwendungsPruefer = [](const std::string&) { return false; };
        form.show();
        for (int i = 0; i < 3; ++i)
            QTest::mouseClick(form.WeiterBtn, Qt::LeftButton);
        QStringList texte;
        bool gesehen = false;
        // The click below returns only after the modal dialog has closed. The timer is therefore
        // queued first and runs inside the dialog's own event loop, where it reads the texts,
        // picks the folder and accepts.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // Another dialog would leave gesehen false and so fail the test below.
            if (!dialog || dialog->objectName() != "NetzOrdnerDialog")
                return;
            gesehen = true;
            texte << dialog->windowTitle();
            // Collects title, button texts and tool tips. A button without a text adds an empty
            // entry and makes the comparison fail, so texts nobody listed are noticed as well.
            for (auto* knopf : dialog->findChildren<QAbstractButton*>())
                texte << knopf->text();
            for (auto* w : dialog->findChildren<QWidget*>())
                if (!w->toolTip().isEmpty())
                    texte << w->toolTip();
            auto* liste = dialog->findChild<QTreeView*>("NetzOrdnerListe");
            auto* modell = liste ? qobject_cast<QFileSystemModel*>(liste->model()) : nullptr;
            if (modell)
                liste->setCurrentIndex(modell->index(QString::fromStdString(netz.string())));
            dialog->accept();
        });
        QTest::mouseClick(form.findChild<QPushButton*>("NetzBtn"), Qt::LeftButton);
        ASSERT_TRUE(gesehen);
        // Both lists are sorted, since the order of the child widgets does not matter. In German
        // the result is "Abbrechen | Kavro Installations-Pfad: | OK"; the title is the same in
        // both languages.
        QStringList erwartet{"Kavro Installations-Pfad:", "OK", f.abbrechen};
        texte.sort();
        erwartet.sort();
        EXPECT_EQ(texte.join(" | ").toStdString(), erwartet.join(" | ").toStdString());
        // Accepting the dialog must carry the selected folder over into the path field.
        EXPECT_EQ(form.WPath->text().toStdString(), netz.string());
        form.close();
    }
    kavro::texts::UiSpracheSetzen(0);
}

// "Zeige Readme.txt": the desktop's viewer, or our own text window where the
// desktop has none; the readme of the chosen language.
TEST_F(InstallWizardTest, ReadmeShowsInOurOwnWindowWithoutAViewer)
{
    schreiben(home / "q/KavroPlan", "#!/bin/sh\n", 0755);
    installerMachen(home / "Install", cabinetMachen(home / "q", {"KavroPlan"}, home / "s.cab"));
    struct Fall
    {
        bool viewer;
        bool deutsch;
        const char* text;
    };
    // The first two cases have no viewer and expect the wizard's own window with the readme of
    // each language. In the third the viewer takes the file, and the null text means that no own
    // window may appear.
    for (const Fall& f : {Fall{false, true, "Deutsche Hinweise\n"}, Fall{false, false, "English notes\n"},
                          Fall{true, true, nullptr}}) {
        SCOPED_TRACE(std::to_string(f.viewer) + std::to_string(f.deutsch));
        InstallZustand z = zustand(home / "Install");
        TInstForm form(z);
        form.anwendungsPruefer = [](const std::string&) { return false; };
        std::vector<QUrl> geoeffnet;
        // Stands in for the desktop: it records the address and its result tells the wizard
        // whether a viewer took the file.
        form.desktopOeffner = [&](const QUrl& u) {
            geoeffnet.push_back(u);
            return f.viewer;
        };
        form.show();
        // The language is chosen by button as an operator would, before the readme is unpacked on
        // the way to step 4.
        QTest::mouseClick(f.deutsch ? form.GerBtn : form.EngBtn, Qt::LeftButton);
        form.ReadmeBox->setChecked(true);
        for (int i = 0; i < 2; ++i)
            QTest::mouseClick(form.WeiterBtn, Qt::LeftButton);
        ASSERT_EQ(form.maschine().schritt(), 4);
        // The desktop is asked exactly once in each case, also when it then declines.
        ASSERT_EQ(geoeffnet.size(), 1u);
        // The readme has been unpacked from its section into the temporary folder of the state,
        // under a name that depends on the language.
        EXPECT_EQ(geoeffnet[0].toLocalFile().toStdString(),
                  (z.tempDir / (f.deutsch ? "Liesmich.txt" : "Readme.txt")).string());
        auto* fenster = form.findChild<QDialog*>("TextDateiFenster");
        if (!f.text) {
            EXPECT_EQ(fenster, nullptr);
        } else {
            ASSERT_NE(fenster, nullptr);
            EXPECT_TRUE(fenster->isVisible());
            auto* feld = fenster->findChild<QPlainTextEdit*>("TextDateiText");
            ASSERT_NE(feld, nullptr);
            EXPECT_EQ(feld->toPlainText().toStdString(), f.text);
        }
        form.close();
    }
    kavro::texts::UiSpracheSetzen(0);
}

}  // namespace

// The tests below this function run too, because they register themselves during static
// initialisation, before main starts.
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
    // One form serves both languages, so the button texts must be looked up for each question and
    // not once when the form is made.
    InstallZustand z = zustand(fs::path(KAVRO_BIN_DIR) / "KavroInstall");
    TInstForm form(z);
    for (const Fall& f : faelle) {
        kavro::texts::UiSpracheSetzen(f.sprache);
        QString ja, nein;
        bool gesehen = false;
        // As the question blocks until it is answered, the answer is queued beforehand and given
        // from within the box's event loop.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            gesehen = true;
            // The texts are copied before the click, because the click closes the box.
            ja = box->button(QMessageBox::Yes)->text();
            nein = box->button(QMessageBox::No)->text();
            box->button(QMessageBox::No)->click();
        });
        // The click on "No" has to come back as false.
        EXPECT_FALSE(form.frage("Ordner anlegen?")) << f.sprache;
        ASSERT_TRUE(gesehen) << f.sprache;
        EXPECT_EQ(ja.toStdString(), f.ja);
        EXPECT_EQ(nein.toStdString(), f.nein);
    }
}

}  // namespace

namespace {

// A folder with "%" in its name: taking it asks first while the program group
// is to be made; "No" stays at the folder choice, "Yes" takes it. Without the
// group nothing is asked.
TEST_F(InstallWizardTest, FolderWithPercentAsksBeforeItIsTaken)
{
    struct Fall
    {
        bool gruppe;
        bool antwort;
        std::size_t fragen;
        int schritt;
    };
    // Refusing keeps step 5 after one question, agreeing leads to step 6 after one question, and
    // without the program group step 6 is reached with none. The group matters because "%" has a
    // special meaning in the Exec line of a desktop entry.
    for (const Fall& f : {Fall{true, false, 1, 5}, Fall{true, true, 1, 6}, Fall{false, false, 0, 6}}) {
        SCOPED_TRACE(std::to_string(f.gruppe) + std::to_string(f.antwort));
        InstallZustand z = zustand(home / "nichts");
        TInstForm form(z);
        form.anwendungsPruefer = [](const std::string&) { return false; };
        std::vector<std::string> gefragt;
        // Answers in place of the message box, so no modal window opens and the questions can be
        // counted.
        form.frageBeantworter = [&](const std::string& text) {
            gefragt.push_back(text);
            return f.antwort;
        };
        form.show();
        for (int i = 0; i < 3; ++i)
            QTest::mouseClick(form.WeiterBtn, Qt::LeftButton);
        ASSERT_EQ(form.maschine().schritt(), 5);
        form.ProgBox->setChecked(f.gruppe);
        const std::string ordner = (home / "Kavro 100%").string();
        form.WPath->setText(QString::fromStdString(ordner));
        QTest::mouseClick(form.WeiterBtn, Qt::LeftButton);
        EXPECT_EQ(gefragt.size(), f.fragen);
        if (!gefragt.empty()) {
            // The question has to name the character it is about, set in doubled single quotes.
            EXPECT_NE(gefragt[0].find("''%''"), std::string::npos) << gefragt[0];
        }
        EXPECT_EQ(form.maschine().schritt(), f.schritt);
        EXPECT_EQ(form.WPath->text().toStdString(), ordner);
        // Once the folder is taken, the path field is locked; at step 5 it stays open for another
        // choice.
        EXPECT_EQ(form.WPath->isReadOnly(), f.schritt == 6);
        // The form works on the caller's state, so the folder shows up in z. It must still be
        // empty after a refusal, or a folder the operator declined would already be set.
        EXPECT_TRUE(z.installDir.empty() == (f.schritt == 5)) << z.installDir;
        form.close();
    }
}

// The wizard opens in the middle of the screen with the product logo at its top right.
TEST_F(InstallWizardTest, OpensCentredWithTheLogo)
{
    InstallZustand z = zustand(home / "nichts");
    TInstForm form(z);
    form.anwendungsPruefer = [](const std::string&) { return false; };
    // Moves the window into the corner first, so a centred position can only come from showing it.
    form.move(0, 0);
    form.show();
    ASSERT_NE(form.screen(), nullptr);
    const QRect frei = form.screen()->availableGeometry();
    const QRect fenster = form.frameGeometry();
    // One pixel of difference is allowed, because the centre of an even width or height falls
    // between two pixels and is rounded.
    EXPECT_LE(std::abs(fenster.center().x() - frei.center().x()), 1) << fenster.x() << " of " << frei.width();
    EXPECT_LE(std::abs(fenster.center().y() - frei.center().y()), 1) << fenster.y() << " of " << frei.height();
    ASSERT_FALSE(form.Image1->pixmap().isNull());
    // The logo is drawn: it has the wizard's blue and a light plate, not one colour.
    const QImage bild = form.Image1->pixmap().toImage();
    // Serves only the failure message, where the colour in the middle hints at what was drawn
    // instead.
    const QColor mitte = bild.pixelColor(bild.width() / 2, bild.height() / 2);
    bool blau = false, hell = false;
    for (int y = 0; y < bild.height(); ++y)
        for (int x = 0; x < bild.width(); ++x) {
            // Only fully opaque pixels count. Blue needs a blue part above 150 with red below 60,
            // light needs all three parts above 200, so one pixel cannot be both and a logo in a
            // single colour fails.
            const QColor c = bild.pixelColor(x, y);
            blau = blau || (c.alpha() == 255 && c.blue() > 150 && c.red() < 60);
            hell = hell || (c.alpha() == 255 && c.red() > 200 && c.green() > 200 && c.blue() > 200);
        }
    EXPECT_TRUE(blau && hell) << mitte.name().toStdString();
    // The logo's left edge lies in the right half of the window, and its bottom ends above the
    // pages, so it covers none of their controls.
    EXPECT_GT(form.Image1->geometry().left(), form.width() / 2);
    EXPECT_LT(form.Image1->geometry().bottom(), form.Notebook->geometry().top());
    form.close();
}

}  // namespace

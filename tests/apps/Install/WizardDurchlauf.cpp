/*
 * Prepares the wizard's state and drives the installer form with simulated mouse clicks, checking
 * step number, page and buttons on the way. Each click starts from the step the one before it
 * reached, so their order is fixed. The checks do not stop the run when they fail, so the first
 * failure reported tells the most.
 */
#include "WizardDurchlauf.h"

#include "apps/Install/InstForm.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace kavro::install::test {

namespace fs = std::filesystem;

InstallZustand wizardZustand(const fs::path& installer, const fs::path& home)
{
    InstallZustand z;
    z.programmDatei = installer;
    z.tempDir = home / "tmp";
    fs::create_directories(z.tempDir);
    z.iniDatei = home / ".config/KavroW.INI";
    // The menu's places come from the environment and not from the home argument, so the caller
    // must have set the environment before.
    z.menue = MenueOrte::ausUmgebung();
    return z;
}

std::vector<std::string> durchklicken(InstallZustand& z, const fs::path& ordner, std::vector<std::string>& fehler)
{
    TInstForm form(z);
    form.frageBeantworter = [](const std::string&) { return true; };
    form.fehlerMelder = [&fehler](const std::string& t) { fehler.push_back(t); };
    // The check of running programs is the real one: nothing runs from the folder.
    form.show();
    EXPECT_EQ(form.maschine().schritt(), 1);
    EXPECT_EQ(form.Notebook->currentIndex(), kSeiteLogo);
    EXPECT_FALSE(form.BackBtn->isEnabled());

    QTest::mouseClick(form.WeiterBtn, Qt::LeftButton);
    EXPECT_EQ(form.Notebook->currentIndex(), kSeiteVereinbarung);
    QTest::mouseClick(form.WeiterBtn, Qt::LeftButton);
    // A display with more than 8 bits per pixel goes on to the notes.
    EXPECT_EQ(form.maschine().schritt(), 4);
    EXPECT_EQ(form.Notebook->currentIndex(), kSeiteHinweise);
    // Step 3 is passed over backwards too: Back leads from 4 to 2, so it takes two clicks to reach
    // 5.
    QTest::mouseClick(form.BackBtn, Qt::LeftButton);
    EXPECT_EQ(form.maschine().schritt(), 2);
    QTest::mouseClick(form.WeiterBtn, Qt::LeftButton);
    QTest::mouseClick(form.WeiterBtn, Qt::LeftButton);
    EXPECT_EQ(form.maschine().schritt(), 5);
    EXPECT_FALSE(form.WPath->isReadOnly());
    // The folder has to be entered at step 5, because the field is read-only once step 6 is
    // reached.
    form.WPath->setText(QString::fromStdString(ordner.string()));
    QTest::mouseClick(form.WeiterBtn, Qt::LeftButton);
    EXPECT_EQ(form.maschine().schritt(), 6);
    EXPECT_TRUE(form.WPath->isReadOnly());
    QTest::mouseClick(form.WeiterBtn, Qt::LeftButton);  // 7 and 8
    EXPECT_EQ(form.maschine().schritt(), 8) << (fehler.empty() ? "" : fehler.front());
    // The memo is copied at step 8, before the wizard moves on. Splitting keeps empty lines, so an
    // empty memo gives one empty string.
    std::vector<std::string> memo;
    for (const QString& zeile : form.Memo->toPlainText().split('\n'))
        memo.push_back(zeile.toStdString());
    QTest::mouseClick(form.WeiterBtn, Qt::LeftButton);
    EXPECT_EQ(form.maschine().schritt(), 9);
    EXPECT_EQ(form.Notebook->currentIndex(), kSeiteGrafik);
    EXPECT_FALSE(form.BackBtn->isEnabled());
    QTest::mouseClick(form.WeiterBtn, Qt::LeftButton);  // no archive: 11
    EXPECT_EQ(form.maschine().schritt(), 11);
    EXPECT_EQ(form.Notebook->currentIndex(), kSeiteAbspann);
    EXPECT_FALSE(form.AbbruchButton->isEnabled());
    // The last page: an empty line, texts 40 to 43, the program's place.
    const QStringList abspann = form.RdyMemo->toPlainText().split('\n');
    // One empty line, four texts and the place make six. The value() calls below give an empty
    // string for a missing line, so a short text fails the checks without a crash.
    EXPECT_EQ(abspann.size(), 6);
    EXPECT_EQ(abspann.value(0), "");
    EXPECT_EQ(abspann.value(5).toStdString(), " \"KavroPlan\" in: \"" + ordner.string() + "\"");
    QTest::mouseClick(form.WeiterBtn, Qt::LeftButton);
    EXPECT_EQ(form.maschine().schritt(), 12);
    EXPECT_FALSE(form.isVisible());
    return memo;
}

}  // namespace kavro::install::test

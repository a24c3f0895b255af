/*
 * Checks the info box: the text of its notice, what it shows for an existing and a missing program
 * file, and whether the notice fits. Texts come from a function that maps a number to a string, so
 * the tests pass in their own and can see which number ended up where. The version is there after
 * construction, while date, time and notice are read after the box has been shown.
 */
#include "common/ui/Info.h"

#include "platform/Version.h"
#include "support/QtTestAnwendung.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace kavro::common::ui;

namespace {

std::string textNr(int nr)
{
    return "T" + std::to_string(nr);
}

}  // namespace

TEST(Info, NoticeLines)
{
    // The year follows text 1270 on the same line, and an empty line separates 620 from 621. That
    // makes twelve lines, the count the height check further down uses.
    EXPECT_EQ(InfoHinweisText(textNr, 2026),
              "T615\nT1270 2026\nT616\nT617\nT618\nT619\nT620\n\nT621\nT622\nT623\nT624");
}

TEST(Info, ShowsVersionDateAndNotice)
{
    // On Linux this path leads to the running test program, a file that surely exists and has a
    // date.
    TInfo info("/proc/self/exe", textNr);
    EXPECT_EQ(info.windowTitle(), "T143");
    EXPECT_EQ(info.lblVersion->text(), kavro::kVersionText);
    info.edtPfad->setText("/opt/Kavro/");
    info.show();
    EXPECT_TRUE(QRegularExpression("^\\d\\d\\.\\d\\d\\.\\d{4}$").match(info.lblDatum->text()).hasMatch())
        << info.lblDatum->text().toStdString();
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$").match(info.edtZeit->text()).hasMatch());
    // The last four characters of the shown date are its year, so the notice must carry the same
    // year as the date label.
    EXPECT_TRUE(info.lblText->text().startsWith("T615\nT1270 " + info.lblDatum->text().right(4)));
    EXPECT_TRUE(info.Label7->text().contains("ffmpeg.org"));
    EXPECT_TRUE(info.Label8->text().contains("imagemagick.org"));
    info.Button1->click();
    EXPECT_FALSE(info.isVisible());
    EXPECT_EQ(info.result(), QDialog::Accepted);

    TInfo fremd("/nonexistent/KavroPlan", textNr);
    // Without a program file the version falls back to a question mark and the date stays empty.
    EXPECT_EQ(fremd.lblVersion->text(), "?");
    fremd.show();
    EXPECT_EQ(fremd.lblDatum->text(), "");
}

// The notice arrives only when the box is shown; the box then holds every
// line of it, long lines wrapped, at its first showing.
TEST(Info, ShowsTheWholeNotice)
{
    // Just the notice's numbers 615 to 624 get a long text, to force wrapping; the title and the
    // other labels stay short.
    const auto langerText = [](int nr) {
        return nr >= 615 && nr <= 624 ? "Zeile " + std::to_string(nr) + " mit einem Hinweis, der eine Bildschirmzeile "
                                                                           "leicht fuellt und weiter geht als der Knopf"
                                      : "T" + std::to_string(nr);
    };
    TInfo info("/proc/self/exe", langerText);
    info.show();
    QApplication::processEvents();
    ASSERT_FALSE(info.lblText->text().isEmpty());
    // The label must be as high as its wrapped text needs at the width it really got.
    EXPECT_GE(info.lblText->height(), info.lblText->heightForWidth(info.lblText->width()));
    EXPECT_GE(info.lblText->height(), 12 * info.lblText->fontMetrics().lineSpacing()) << "twelve lines at least";
    EXPECT_LE(info.lblText->geometry().bottom(), info.contentsRect().bottom());
}

int main(int argc, char** argv)
{
    return kavro::testsupport::QtTestsAusfuehren(argc, argv);
}

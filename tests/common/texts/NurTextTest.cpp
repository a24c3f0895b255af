// Texts from outside (a holder's PC name, a device's answer, a file name)
// in the program's boxes and labels show as written: no heading, no picture
// loaded from a path the text names.
#include "common/texts/MsgBox.h"
#include "common/texts/ui/EigeneBox.h"
#include "common/texts/ui/QtBoxPresenter.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace kavro::texts;
using namespace kavro::texts::ui;

namespace {

struct Gesehen
{
    bool gezeigt = false;
    QString text;
    int hoehe = 0;
};

// The label of the box that shows next that holds `kennung`: its text and
// the height it asks for; then the box is closed.
void naechsteBoxLesen(const QString& kennung, Gesehen& g)
{
    QTimer::singleShot(0, [kennung, &g] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!box) {
            ADD_FAILURE() << "no box shown";
            return;
        }
        for (QLabel* l : box->findChildren<QLabel*>())
            if (l->text().contains(kennung)) {
                g.gezeigt = true;
                g.text = l->text();
                g.hoehe = l->sizeHint().height();
            }
        box->reject();
    });
}

class NurTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ordner.isValid());
        // A picture far taller than a line of text: were the label to take
        // the text for markup, it would load it and grow to its height.
        bildPfad = ordner.filePath("gross.png");
        QImage bild(40, 400, QImage::Format_RGB32);
        bild.fill(Qt::red);
        ASSERT_TRUE(bild.save(bildPfad));
        QtBoxPresenterInstallieren(nullptr);
        MeldungenErlaubtSetzen(true);
    }
    void TearDown() override
    {
        MeldungenErlaubtSetzen(false);
        BoxPresenterSetzen(nullptr);
    }

    // Each text from outside with the most height its label may take
    // written out: the picture's path may wrap over a few lines but never
    // reaches the picture's height; the heading is one plain line.
    std::vector<std::pair<std::string, int>> fremdeTexte() const
    {
        const int zeile = QFontMetrics(QApplication::font()).height();
        return {{"<img src=\"" + bildPfad.toStdString() + "\">", 200},
                {"<h1>BIG</h1>", 3 * zeile},
                {"<b>REGIE</b> &amp; <i>anna</i>", 3 * zeile}};
    }

    QTemporaryDir ordner;
    QString bildPfad;
};

TEST_F(NurTextTest, BoxesShowTheTextAsWritten)
{
    const std::vector<std::pair<const char*, std::function<void(const std::string&)>>> boxen = {
        {"standard box", [](const std::string& t) { MsgBox("Held by: " + t, "Connection", kMbOk | kMbIconError); }},
        {"own box",
         [](const std::string& t) {
             bool check = false;
             MsgBoxMitCheck("Held by: " + t, "Connection", "", check, false);
         }},
    };
    for (const auto& [art, zeigen] : boxen)
        for (const auto& [fremd, hoechstens] : fremdeTexte()) {
            Gesehen g;
            naechsteBoxLesen("Held by", g);
            zeigen(fremd);
            ASSERT_TRUE(g.gezeigt) << art << ": " << fremd;
            EXPECT_EQ(g.text.toStdString(), "Held by: " + fremd) << art;
            EXPECT_LT(g.hoehe, hoechstens) << art << " laid out as markup: " << fremd;
        }
}

// Any label of the program, also one a window fills later and Qt's own
// boxes: the application object keeps them plain; a label meant for a link
// keeps its markup.
TEST_F(NurTextTest, EveryLabelOfTheProgramIsPlainUnlessMeantForMarkup)
{
    for (const auto& [fremd, hoechstens] : fremdeTexte()) {
        const QString text = QString::fromStdString(fremd);
        QWidget fenster;
        auto* spaeter = new QLabel(&fenster);
        fenster.show();
        spaeter->setText(text);
        spaeter->show();
        auto* neu = new QLabel(text, &fenster);
        neu->show();
        for (QLabel* l : {spaeter, neu}) {
            EXPECT_EQ(l->text(), text);
            EXPECT_LT(l->sizeHint().height(), hoechstens) << "laid out as markup: " << fremd;
        }

        Gesehen g;
        naechsteBoxLesen("Datei", g);
        QMessageBox::warning(nullptr, "KavroPlan", "Datei " + text);
        ASSERT_TRUE(g.gezeigt) << fremd;
        EXPECT_EQ(g.text, "Datei " + text);
        EXPECT_LT(g.hoehe, hoechstens) << "laid out as markup: " << fremd;
    }

    QWidget fenster;
    auto* verweis = new QLabel(&fenster);
    verweis->setTextFormat(Qt::RichText);
    verweis->setText("<img src=\"" + bildPfad + "\">");
    fenster.show();
    EXPECT_GE(verweis->sizeHint().height(), 400) << "a label meant for markup lost it";
}

}  // namespace

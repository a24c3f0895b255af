// The own box shown through the Qt presenter, answered by a click.
#include "common/texts/EigeneBoxLayout.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "common/texts/ui/EigeneBox.h"
#include "common/texts/ui/QtBoxPresenter.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace kavro::texts;
using namespace kavro::texts::ui;

namespace {

// Runs f on the box once it is shown.
template <class F>
void wennGezeigt(F f)
{
    // The timer is queued before the modal box opens and fires inside the box's own event loop, so
    // call this before the MsgBox function under test. f is captured by copy because this function
    // has returned by then; whatever f itself references must live until the box closes.
    QTimer::singleShot(0, [f] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<TEigeneBox*>(w); box && box->isVisible()) {
                f(box);
                return;
            }
        // A standard box is answered here without running f, with No if it has that button and
        // otherwise with Ok. Left open, it would block the test in its modal loop.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                box->button(box->standardButtons() & QMessageBox::No ? QMessageBox::No : QMessageBox::Ok)->click();
                return;
            }
        ADD_FAILURE() << "no box shown";
    });
}

TEST(EigeneBox, CheckBoxAndButtonsComeBack)
{
    QtBoxPresenterInstallieren(nullptr);
    bool checked = false;
    int breite = 0;
    int hoehe = 0;
    bool neinSichtbar = true;
    wennGezeigt([&](TEigeneBox* box) {
        // Sizes are copied out while the box exists and compared after the call has returned.
        hoehe = box->height();
        breite = box->btnJa->width();
        neinSichtbar = box->btnNein->isVisible();
        EXPECT_TRUE(box->chkCheck->isVisible());
        EXPECT_FALSE(box->chkCheck2->isVisible());
        EXPECT_FALSE(box->btnAbbrechen->isVisible());
        // The flag is set while the box is open and must be cleared again once the call returns,
        // which is checked further down.
        EXPECT_TRUE(TastaturBenutzt());
        // The click goes near the left edge, where the check mark is. The widget can be wider than
        // its label, and a click in its middle could then miss the sensitive area.
        QTest::mouseClick(box->chkCheck, Qt::LeftButton, {}, QPoint(5, box->chkCheck->height() / 2));
        box->btnNein->click();
    });
    int ergebnis = MsgBoxMitCheck("Eine Zeile", "Frage", "nicht mehr fragen", checked, true);
    EXPECT_EQ(ergebnis, kIdNo);
    EXPECT_TRUE(checked);
    // The same 151 that the layout test expects for a one-line text with a check box.
    EXPECT_EQ(hoehe, 151);
    EXPECT_EQ(breite, 100);
    EXPECT_TRUE(neinSichtbar);
    EXPECT_FALSE(TastaturBenutzt());

    // OK variant: one button, a long caption widens it.
    wennGezeigt([&](TEigeneBox* box) {
        neinSichtbar = box->btnNein->isVisible();
        breite = box->btnJa->width();
        box->btnJa->click();
    });
    SprachOffsetSetzen(kOffsetDeutsch);
    ergebnis = MsgBoxMitCheckOKButton("Hinweis", "Info", "", checked, false);
    // The single OK button is btnJa, so a click on it comes back as kIdYes and not as kIdOk.
    EXPECT_EQ(ergebnis, kIdYes);
    EXPECT_FALSE(neinSichtbar);
    // Only the lower bound is fixed, because the caption's width depends on the font.
    EXPECT_GE(breite, 100);
    // The presenter is global state; removing it keeps later tests from opening real boxes.
    BoxPresenterSetzen(nullptr);
}

TEST(EigeneBox, EscapeCancels)
{
    QtBoxPresenterInstallieren(nullptr);
    // Starts as true so that the false expected below shows that the call writes the value on
    // Escape too.
    bool checked = true;
    wennGezeigt([](TEigeneBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
    EXPECT_EQ(MsgBoxMitCheck("Text", "Frage", "x", checked, false), kIdCancel);
    EXPECT_FALSE(checked);
    BoxPresenterSetzen(nullptr);
}

TEST(QtBoxPresenter, StandardBoxAnswersWithItsButton)
{
    QtBoxPresenterInstallieren(nullptr);
    // MsgBox shows a box only while messages are allowed; the check box variants above open
    // without this.
    MeldungenErlaubtSetzen(true);
    // The callback runs only for an own box, which would be the wrong kind here. The expected
    // kIdNo comes from the standard box branch of wennGezeigt, which clicks No.
    wennGezeigt([](TEigeneBox*) { ADD_FAILURE() << "own box instead of the standard box"; });
    EXPECT_EQ(MsgBox("Weiter?", "Frage", kMbYesNo | kMbIconQuestion), kIdNo);
    MeldungenErlaubtSetzen(false);
    BoxPresenterSetzen(nullptr);
}

// Both boxes are wide enough for their whole caption in the title bar, also
// when their text is a single short word.
TEST(QtBoxPresenter, TheWholeCaptionFitsTheTitleBar)
{
    QtBoxPresenterInstallieren(nullptr);
    MeldungenErlaubtSetzen(true);
    const std::string caption = "Number of undo steps for the broadcast plan";
    const int noetig = TitelMindestBreite(TitelBreite(QString::fromStdString(caption)));
    // A needed width of 0 would let both comparisons below pass without proving anything.
    ASSERT_GT(noetig, 0);
    int breite = 0;
    // wennGezeigt would click the standard box away without measuring it, so this test has its own
    // timer that reads the width first.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                breite = box->width();
                box->button(QMessageBox::Ok)->click();
                return;
            }
        ADD_FAILURE() << "no standard box shown";
    });
    MsgBox("x", caption, kMbOk | kMbIconWarning);
    EXPECT_GE(breite, noetig);

    bool checked = false;
    // Reset so that the width of the first box cannot satisfy the check for the second.
    breite = 0;
    wennGezeigt([&](TEigeneBox* box) {
        breite = box->width();
        box->btnJa->click();
    });
    MsgBoxMitCheckOKButton("x", caption, "", checked, false);
    EXPECT_GE(breite, noetig);
    MeldungenErlaubtSetzen(false);
    BoxPresenterSetzen(nullptr);
}

}  // namespace

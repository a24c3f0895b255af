/*
 * Checks the Qt side of the window helpers on real widgets, an image and the primary screen. Each
 * test calls one helper and then reads the result back from Qt: text formats, column widths,
 * pixels, coordinates or received events. The small receiver widget records menu notices in the
 * order they arrive, which lets the last test compare the whole sequence at once.
 */
#include "common/ui/FensterHelferUi.h"
#include "support/QtTestAnwendung.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace kavro::common::ui;

namespace {

class Empfaenger : public QWidget
{
public:
    std::vector<int> hinweise;

protected:
    bool event(QEvent* e) override
    {
        // The range test relies on the notice numbers lying together, with the closed notice
        // lowest and the loop end highest. The event still goes on to QWidget, so showing and
        // activating work as usual.
        const int t = static_cast<int>(e->type());
        if (t >= kMenueGeschlossen && t <= kMenueSchleifeEnde)
            hinweise.push_back(t);
        return QWidget::event(e);
    }
};

}  // namespace

TEST(FensterHelferUi, RichEditGetsColouredTextAtTheEnd)
{
    QTextEdit edit;
    edit.setPlainText("Anfang ");
    // With the cursor at the start, text inserted at the cursor would land before "Anfang "; the
    // helper must append at the end regardless.
    edit.moveCursor(QTextCursor::Start);
    RichEditTextAnhaengen(&edit, "rot", Qt::red);
    RichEditTextAnhaengen(&edit, " blau", Qt::blue);
    EXPECT_EQ(edit.toPlainText(), "Anfang rot blau");
    QTextCursor c(edit.document());
    // The format read is that of the character before the cursor. "Anfang " takes 7 characters, so
    // position 9 reads the "o" of "rot".
    c.setPosition(9);  // inside "rot"
    EXPECT_EQ(c.charFormat().foreground().color(), QColor(Qt::red));
    EXPECT_EQ(c.charFormat().fontPointSize(), 8);
    EXPECT_TRUE(c.charFormat().fontFamilies().toStringList().contains("Tahoma"));
    c.movePosition(QTextCursor::End);
    EXPECT_EQ(c.charFormat().foreground().color(), QColor(Qt::blue));
}

TEST(FensterHelferUi, LastColumnFillsTheTable)
{
    QTableWidget grid(3, 3);
    grid.resize(400, 300);
    grid.show();
    grid.setColumnWidth(0, 60);
    grid.setColumnWidth(1, 80);
    grid.setColumnWidth(2, 30);
    GridSpaltenAnpassen(&grid);
    // Each of the first two columns takes its width plus one pixel of grid line, 61 and 81; the
    // last gets the rest of the viewport.
    EXPECT_EQ(grid.columnWidth(2), grid.viewport()->width() - (61 + 81));
    EXPECT_EQ(grid.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST(FensterHelferUi, HighlightFrameIsDrawn)
{
    QImage bild(60, 40, QImage::Format_RGB32);
    // Grey differs from both frame colours, so an untouched pixel can be told from a drawn one.
    bild.fill(Qt::gray);
    {
        QPainter p(&bild);
        RahmenZeichnen(p, QRect(5, 5, 50, 30), 1);
    }
    EXPECT_EQ(bild.pixelColor(5, 5), QColor(Qt::black));        // corner
    EXPECT_EQ(bild.pixelColor(10, 5), QColor(Qt::white));       // first dash, 5 pixels in
    EXPECT_EQ(bild.pixelColor(30, 20), QColor(Qt::gray));       // inside stays
}

TEST(FensterHelferUi, WindowIsKeptOnTheScreen)
{
    const QRect schirm = QGuiApplication::primaryScreen()->geometry();
    int links = schirm.left() - 5000;
    int oben = schirm.top() + 10;
    FensterPositionPruefen(300, 200, links, oben);
    EXPECT_EQ(links, schirm.left());
    EXPECT_EQ(oben, schirm.top() + 10);
}

TEST(FensterHelferUi, MenuNoticesReachTheActiveWindow)
{
    MenueHinweiseInstallieren();
    MenueHinweiseInstallieren();  // once is enough
    Empfaenger fenster;
    fenster.show();
    fenster.activateWindow();
    // The notices go to the active window, so the menu must not open before this one is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fenster));
    QMenu menue;
    menue.addAction("Eins");
    QMenu* unter = menue.addMenu("Mehr");
    unter->addAction("Zwei");
    menue.popup(QPoint(10, 10));
    unter->popup(QPoint(50, 10));  // a sub-menu inside the same loop
    unter->hide();
    menue.hide();
    // One entry of each kind proves two things: installing twice does not double the notices, and
    // opening and closing the sub-menu adds none of its own.
    EXPECT_EQ(fenster.hinweise, (std::vector<int>{kMenueSchleifeBeginn, kMenueGeschlossen, kMenueSchleifeEnde}));
}

int main(int argc, char** argv)
{
    return kavro::testsupport::QtTestsAusfuehren(argc, argv);
}

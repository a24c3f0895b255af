// Switching the language re-captions every tagged control of every window,
// hidden windows too.
#include "common/texts/Language.h"
#include "common/texts/Sprache.h"
#include "common/texts/TextTabelle.h"
#include "common/texts/Variablen.h"
#include "common/texts/ui/SetLanguage.h"
#include "common/texts/ui/Spracheinstellung.h"
#include "common/texts/ui/TextTag.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace kavro::texts;
using namespace kavro::texts::ui;

namespace {

// The expected caption is read from the built-in table with the language named outright, not
// through the current language offset, so an offset left wrong by the switch cannot change both
// sides of a comparison.
QString plan(int nr, TextSprache s)
{
    return QString::fromStdString(TextTabelle::eingebaut().text(TextSatz::Plan, nr, s));
}

QString installer(int nr, TextSprache s)
{
    return QString::fromStdString(TextTabelle::eingebaut().text(TextSatz::Installer, nr, s));
}

// Gives the control a text number and a designed caption. A control the switch passes by still
// shows "design", which tells it apart from one that was re-captioned or emptied.
template <class W>
W* tagged(QWidget* parent, int tag, const char* design = "design")
{
    auto* w = new W(parent);
    textTagSetzen(w, tag);
    // Only classes with a setText() may compile this branch; another W gets its number and no
    // caption.
    if constexpr (std::is_base_of_v<QAbstractButton, W> || std::is_base_of_v<QLabel, W> ||
                  std::is_base_of_v<QLineEdit, W>)
        w->setText(design);
    return w;
}

// A planning-program dialog: window, label, button, check box, group box,
// tab page and menu item carry text numbers.
struct PlanDialog
{
    QDialog fenster;
    // Never shown, so its label proves that the switch also reaches windows that are not visible.
    QDialog versteckt;
    QLabel* label;
    QPushButton* knopf;
    QCheckBox* check;
    QGroupBox* gruppe;
    QTabWidget* tabs;
    QWidget* seite;
    QAction* aktion;
    QLabel* ohneText;
    QLineEdit* edit;
    QLabel* versteckterLabel;

    PlanDialog()
    {
        textTagSetzen(&fenster, 1388);
        label = tagged<QLabel>(&fenster, 1639);
        knopf = tagged<QPushButton>(&fenster, 1624);
        check = tagged<QCheckBox>(&fenster, 1671);
        gruppe = new QGroupBox("design", &fenster);
        textTagSetzen(gruppe, 1625);
        tabs = new QTabWidget(&fenster);
        seite = new QWidget;
        // The number sits on the page, but the caption belongs to the tab widget, so the switch
        // has to find the page's tab; tabText(0) is what gets checked.
        textTagSetzen(seite, 557);
        tabs->addTab(seite, "design");
        auto* menue = new QMenu(&fenster);
        aktion = menue->addAction("design");
        textTagSetzen(aktion, 1024);
        // 9999 has no plan text, and here the caption is then emptied. The installer window below
        // behaves differently: there the designed caption stays.
        ohneText = tagged<QLabel>(&fenster, 9999);
        // 1639 does have a text, so if the switch wrote into edit fields, the user's input
        // "eingabe" would be lost.
        edit = tagged<QLineEdit>(&fenster, 1639, "eingabe");
        versteckterLabel = tagged<QLabel>(&versteckt, 955);
        fenster.show();
    }

    void pruefen(TextSprache s)
    {
        EXPECT_EQ(fenster.windowTitle(), plan(1388, s));
        EXPECT_EQ(label->text(), plan(1639, s));
        EXPECT_EQ(knopf->text(), plan(1624, s));
        EXPECT_EQ(check->text(), plan(1671, s));
        EXPECT_EQ(gruppe->title(), plan(1625, s));
        EXPECT_EQ(tabs->tabText(0), plan(557, s));
        EXPECT_EQ(aktion->text(), plan(1024, s));
        EXPECT_EQ(ohneText->text(), "");
        EXPECT_EQ(edit->text(), "eingabe");
        EXPECT_EQ(versteckterLabel->text(), plan(955, s));
        // The switch also refills the global PVariablen, from the same numbers that the hidden
        // label (955) and the button (1624) carry.
        EXPECT_EQ(PVariablen.BenutzerAbbruch, plan(955, s).toStdString());
        EXPECT_EQ(PVariablen.Ja, plan(1624, s).toStdString());
        EXPECT_EQ(PVariablen.NichtVerbunden, "");
        EXPECT_EQ(PVariablen.PMT, "PMT");
    }
};

TEST(Spracheinstellung, GermanEnglishGerman)
{
    PlanDialog d;
    // Were both languages equal here, the checks on the label would pass without any switch.
    ASSERT_NE(plan(1639, TextSprache::Deutsch), plan(1639, TextSprache::Englisch));
    Spracheinstellung(kOffsetDeutsch);
    d.pruefen(TextSprache::Deutsch);
    EXPECT_EQ(d.label->text(), "Kein Master angegeben");
    Spracheinstellung(kOffsetEnglisch);
    d.pruefen(TextSprache::Englisch);
    EXPECT_EQ(SprachOffset(), kOffsetEnglisch);
    // Going back to German shows that captions follow the numbers again after they have been
    // overwritten once.
    Spracheinstellung(kOffsetDeutsch);
    d.pruefen(TextSprache::Deutsch);
}

// An installer-like window: negative tags, hints at +2000, a memo.
struct EditorFenster
{
    QWidget fenster;
    QPushButton* weiter;
    QCheckBox* starten;
    QGroupBox* gruppe;
    QPlainTextEdit* memo;
    QLabel* nichtBeruehrt;
    QLabel* ohneText;
    QLineEdit* pfad;
    QLabel* bild;

    EditorFenster()
    {
        // A tag of -N stands for text N of the installer set: -1120 gives the title text 1120.
        textTagSetzen(&fenster, -1120);
        weiter = tagged<QPushButton>(&fenster, -1103);
        starten = tagged<QCheckBox>(&fenster, -1114);
        gruppe = new QGroupBox("design", &fenster);
        textTagSetzen(gruppe, -1500);
        memo = new QPlainTextEdit("design", &fenster);
        // A memo takes a run of texts, one per line: 1510, 1511 and so on up to the first number
        // without a text.
        textTagSetzen(memo, -1510);
        nichtBeruehrt = tagged<QLabel>(&fenster, -998);
        ohneText = tagged<QLabel>(&fenster, -9999);
        // The path itself stays; only the hint changes, taken from 1146 + 2000 = 3146.
        pfad = tagged<QLineEdit>(&fenster, -1146, "/home");
        bild = new QLabel(&fenster);
        // QLabel drops its pixmap when a text is set, so a label with a picture may only get the
        // hint (1114 + 2000 = 3114), not the caption 1114.
        bild->setPixmap(QPixmap(8, 8));
        textTagSetzen(bild, -1114);
    }

    void pruefen(TextSprache s)
    {
        EXPECT_EQ(fenster.windowTitle(), installer(1120, s));
        EXPECT_EQ(weiter->text(), installer(1103, s));
        EXPECT_EQ(starten->text(), installer(1114, s));
        EXPECT_EQ(starten->toolTip(), installer(3114, s));
        EXPECT_EQ(gruppe->title(), installer(1500, s));
        QStringList zeilen;
        for (int n = 1510; !installer(n, s).isEmpty(); ++n)
            zeilen << installer(n, s);
        // Keeps the memo check from passing on an empty or one-line run.
        EXPECT_GE(zeilen.size(), 2);
        EXPECT_EQ(memo->toPlainText(), zeilen.join('\n'));
        EXPECT_EQ(nichtBeruehrt->text(), "design");
        EXPECT_EQ(ohneText->text(), "design");  // no text: the designed caption stays
        EXPECT_EQ(ohneText->toolTip(), "");
        EXPECT_EQ(pfad->text(), "/home");
        EXPECT_EQ(pfad->toolTip(), installer(3146, s));
        EXPECT_FALSE(bild->pixmap().isNull());
        EXPECT_EQ(bild->toolTip(), installer(3114, s));
    }
};

TEST(SetLanguage, GermanEnglishGerman)
{
    // The text set is state of the whole process and must be the installer's before SetLanguage()
    // looks up the numbers.
    SprachSatzSetzen(TextSatz::Installer);
    EditorFenster f;
    // Empty texts would let the caption and hint checks pass on controls that were never filled.
    ASSERT_FALSE(installer(1114, TextSprache::Englisch).isEmpty());
    ASSERT_FALSE(installer(3114, TextSprache::Deutsch).isEmpty());
    // 0 selects German and 1 English; the captions are checked after SetLanguage() has applied the
    // choice.
    UiSpracheSetzen(0);
    SetLanguage();
    f.pruefen(TextSprache::Deutsch);
    UiSpracheSetzen(1);
    SetLanguage();
    f.pruefen(TextSprache::Englisch);
    UiSpracheSetzen(0);
    SetLanguage();
    f.pruefen(TextSprache::Deutsch);
    // Tests that run later in the same process find the editor set selected.
    SprachSatzSetzen(TextSatz::Editor);
}

}  // namespace

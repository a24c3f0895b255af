// Qt's own buttons and choosers speak the planning program's language: the
// boxes shown through the presenter after a language switch, the German
// accelerator keys, the folder chooser.
#include "common/texts/BoxStandardTaste.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "common/texts/ui/KnopfTexte.h"
#include "common/texts/ui/QtBoxPresenter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace kavro::texts;
using namespace kavro::texts::ui;

namespace {

template <class T>
T* gezeigt()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<T*>(w); f && f->isVisible())
            return f;
    return nullptr;
}

struct Gesehen
{
    QString ja, nein, abbrechen;
};

// Shows a Yes/No/Cancel question in the language of offset, records its
// buttons and answers it with key taste; the box's answer.
int fragen(int offset, char taste, Gesehen& gesehen)
{
    SprachOffsetSetzen(offset);
    QTimer::singleShot(0, [&gesehen, taste] {
        QMessageBox* box = gezeigt<QMessageBox>();
        if (!box) {
            ADD_FAILURE() << "no box shown";
            return;
        }
        gesehen = {box->button(QMessageBox::Yes)->text(), box->button(QMessageBox::No)->text(),
                   box->button(QMessageBox::Cancel)->text()};
        QTest::keyClick(box, taste);
        // A key that answers a button presses it (the click follows a moment
        // later); a key that answers nothing leaves the box open: cancelled.
        bool gedrueckt = false;
        for (QAbstractButton* b : box->buttons())
            gedrueckt = gedrueckt || b->isDown();
        if (!gedrueckt)
            box->button(QMessageBox::Cancel)->click();
    });
    return MsgBox("Auftr\u00e4ge senden?", "Kavro", kMbYesNoCancel | kMbIconQuestion);
}

TEST(KnopfSprache, BoxButtonsFollowTheLanguageSwitchAndAnswerTheirKeys)
{
    QtBoxPresenterInstallieren(nullptr);
    MeldungenErlaubtSetzen(true);
    struct Fall
    {
        int offset;
        char taste;
        int antwort;
        QString ja, nein, abbrechen;
    };
    const Fall faelle[] = {
        {kOffsetDeutsch, 'j', kIdYes, "&Ja", "&Nein", "Abbrechen"},
        {kOffsetDeutsch, 'n', kIdNo, "&Ja", "&Nein", "Abbrechen"},
        {kOffsetDeutsch, 'y', kIdCancel, "&Ja", "&Nein", "Abbrechen"},
        {kOffsetEnglisch, 'y', kIdYes, "&Yes", "&No", "Cancel"},
        {kOffsetEnglisch, 'j', kIdCancel, "&Yes", "&No", "Cancel"},
        {kOffsetDeutsch, 'j', kIdYes, "&Ja", "&Nein", "Abbrechen"},
    };
    for (const Fall& f : faelle) {
        Gesehen g;
        EXPECT_EQ(fragen(f.offset, f.taste, g), f.antwort) << f.offset << " " << f.taste;
        EXPECT_EQ(g.ja, f.ja) << f.offset;
        EXPECT_EQ(g.nein, f.nein) << f.offset;
        EXPECT_EQ(g.abbrechen, f.abbrechen) << f.offset;
    }
    MeldungenErlaubtSetzen(false);
    BoxPresenterSetzen(nullptr);
}

// Return answers the box's default button: the first one, or the second
// where the question says so (its first answer replaces something).
TEST(KnopfSprache, ReturnAnswersTheDefaultButtonTheQuestionNames)
{
    QtBoxPresenterInstallieren(nullptr);
    MeldungenErlaubtSetzen(true);
    SprachOffsetSetzen(kOffsetDeutsch);
    struct Fall
    {
        unsigned flags;
        int antwort;
    };
    for (const Fall f : {Fall{kMbYesNo, kIdYes}, Fall{kMbYesNo | kMbDefButton2, kIdNo},
                         Fall{kMbYesNoCancel | kMbDefButton2, kIdNo}, Fall{kMbOkCancel | kMbDefButton2, kIdCancel}}) {
        QTimer::singleShot(0, [] {
            QMessageBox* box = gezeigt<QMessageBox>();
            if (!box) {
                ADD_FAILURE() << "no box shown";
                return;
            }
            QTest::keyClick(box, Qt::Key_Return);
        });
        EXPECT_EQ(MsgBox("Ersetzen?", "Kavro", f.flags | kMbIconWarning), f.antwort) << f.flags;
    }
    MeldungenErlaubtSetzen(false);
    BoxPresenterSetzen(nullptr);
}

TEST(KnopfSprache, FolderChooserSpeaksTheInterfaceLanguage)
{
    QtBoxPresenterInstallieren(nullptr);
    for (const int offset : {kOffsetDeutsch, kOffsetEnglisch}) {
        SprachOffsetSetzen(offset);
        QFileDialog wahl(nullptr, QString(), QDir::tempPath());
        wahl.setOption(QFileDialog::DontUseNativeDialog);
        wahl.setFileMode(QFileDialog::Directory);
        wahl.setOption(QFileDialog::ShowDirsOnly);
        QDialogButtonBox* knoepfe = wahl.findChild<QDialogButtonBox*>();
        ASSERT_NE(knoepfe, nullptr);
        const bool deutsch = offset == kOffsetDeutsch;
        // The window title a chooser without caption gets, and its buttons.
        wahl.show();
        EXPECT_EQ(wahl.windowTitle(), deutsch ? QString("Verzeichnis suchen") : QString("Find Directory"));
        EXPECT_EQ(knoepfe->button(QDialogButtonBox::Open)->text(),
                  deutsch ? QString::fromUtf8("&Ausw\u00e4hlen") : QString("&Choose"));
        EXPECT_EQ(knoepfe->button(QDialogButtonBox::Cancel)->text(),
                  deutsch ? QString("Abbrechen") : QString("Cancel"));
        QStringList beschriftungen;
        for (const QLabel* l : wahl.findChildren<QLabel*>())
            beschriftungen << l->text();
        EXPECT_TRUE(beschriftungen.contains(deutsch ? QString("Suchen in:") : QString("Look in:")))
            << beschriftungen.join('|').toStdString();
        wahl.reject();
    }
    BoxPresenterSetzen(nullptr);
}

TEST(KnopfSprache, OnlyQtsOwnContextsAreTranslated)
{
    EXPECT_EQ(DeutscherQtText("QGnomeTheme", "&Cancel"), QString("&Abbrechen"));
    EXPECT_EQ(DeutscherQtText("QPlatformTheme", "&No"), QString("&Nein"));
    EXPECT_EQ(DeutscherQtText("QFileSystemModel", "Size"), QString::fromUtf8("Gr\u00f6\u00dfe"));
    // A text of the program's own windows is never touched.
    EXPECT_TRUE(DeutscherQtText("TfSendeliste", "&Yes").isEmpty());
    EXPECT_TRUE(DeutscherQtText(nullptr, "&Yes").isEmpty());
}

}  // namespace

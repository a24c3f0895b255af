// A text file shown to the operator: the desktop's viewer when it starts,
// else our own read-only window with the file's text in either encoding.
#include "common/ui/TextDateiZeigen.h"

#include "platform/Files.h"
#include "support/QtTestAnwendung.h"

#include <QApplication>
#include <QDialog>
#include <QPlainTextEdit>
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace kavro::common::ui;
namespace fs = std::filesystem;

namespace {

// Gives each test its own temporary folder and finds the viewer window by its object name, since
// TextDateiZeigen returns only how the file was shown and not the window.
class TextDateiZeigenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string vorlage = (fs::temp_directory_path() / "kavro-textdatei-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs the string's own writable
        // buffer; afterwards vorlage holds the real folder name.
        ASSERT_NE(::mkdtemp(vorlage.data()), nullptr);
        ordner = vorlage;
    }
    void TearDown() override
    {
        // A failed assertion can leave a test before its window is closed, so any leftover is
        // deleted here and cannot be found by the next test. topLevelWidgets returns a list of its
        // own, which makes deleting inside the loop possible.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "TextDateiFenster")
                delete w;
        fs::remove_all(ordner);
    }
    QDialog* fenster() const
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "TextDateiFenster" && w->isVisible())
                return qobject_cast<QDialog*>(w);
        return nullptr;
    }
    fs::path ordner;
};

TEST_F(TextDateiZeigenTest, TheDesktopsViewerWhenItStarts)
{
    const fs::path datei = ordner / "Readme.txt";
    ASSERT_TRUE(kavro::platform::writeFileAtomic(datei, "notes\n").ok());
    QUrl bekommen;
    // The callback takes the place of the desktop: true means a viewer has started, so no window
    // of our own may appear.
    EXPECT_EQ(TextDateiZeigen(datei, nullptr, [&](const QUrl& u) { bekommen = u; return true; }),
              TextGezeigt::Desktop);
    EXPECT_EQ(bekommen, QUrl::fromLocalFile(QString::fromStdString(datei.string())));
    EXPECT_EQ(fenster(), nullptr);
}

TEST_F(TextDateiZeigenTest, OwnReadOnlyWindowWithoutAViewer)
{
    struct Fall
    {
        const char* name;
        std::string bytes;
        QString text;
    };
    // The second text is split after \xdc because the following "be" would be read as more
    // hexadecimal digits. Its bytes are not valid UTF-8, and the expected text has plain line
    // feeds where the file has CR LF.
    const Fall faelle[] = {
        {"Liesmich.txt", "Grüße aus Köln\nZeile 2\n", QString::fromUtf8("Grüße aus Köln\nZeile 2\n")},
        // A protocol in Windows-1252 with Windows line ends.
        {"SlaveAbgleich4713.txt", "Ger\xe4t 4713: \xdc" "bertragung\r\nEnde\r\n",
         QString::fromUtf8("Gerät 4713: Übertragung\nEnde\n")},
    };
    QWidget eltern;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const fs::path datei = ordner / f.name;
        ASSERT_TRUE(kavro::platform::writeFileAtomic(datei, f.bytes).ok());
        EXPECT_EQ(TextDateiZeigen(datei, &eltern, [](const QUrl&) { return false; }), TextGezeigt::EigenesFenster);
        QDialog* w = fenster();
        ASSERT_NE(w, nullptr);
        // The window must not be modal: the call has already returned while the window is still
        // open.
        EXPECT_FALSE(w->isModal());
        EXPECT_EQ(w->windowTitle(), f.name);
        auto* feld = w->findChild<QPlainTextEdit*>("TextDateiText");
        ASSERT_NE(feld, nullptr);
        EXPECT_TRUE(feld->isReadOnly());
        EXPECT_EQ(feld->toPlainText(), f.text);
        // Closing the window frees it.
        QPointer<QDialog> zeiger(w);
        w->close();
        // A deferred delete waits for an event loop, and none runs here, so it is delivered by
        // hand. The QPointer turns null once the dialog is really gone.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(zeiger.isNull());
    }
    // A missing file is reported to the caller, and no empty window opens.
    EXPECT_EQ(TextDateiZeigen(ordner / "fehlt.txt", &eltern, [](const QUrl&) { return false; }),
              TextGezeigt::NichtLesbar);
    EXPECT_EQ(fenster(), nullptr);
}

}  // namespace

int main(int argc, char** argv)
{
    return kavro::testsupport::QtTestsAusfuehren(argc, argv);
}

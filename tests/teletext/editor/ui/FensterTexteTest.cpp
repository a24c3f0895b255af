// The main window in both UI languages: menus, menu items and tool buttons
// take the texts of the chosen language, and the standard buttons of message
// boxes read German in the German interface.
#include "teletext/editor/ui/FensterTexte.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>

#include "common/texts/Language.h"
#include "common/texts/ui/SetLanguage.h"
#include "common/texts/ui/KnopfTexte.h"
#include "teletext/editor/ui/MainForm.h"
#include "tests/teletext/editor/SeitenDateien.h"

namespace kavro::teletext::editor {
namespace {

namespace fs = std::filesystem;

// Table entries name their objects only by string, so the caption getter depends on the kind: text
// for actions and buttons, title for menus. Other kinds give an empty string, which the language
// test can't mistake for a match because it first asserts that the expected text isn't empty.
QString Beschriftung(QObject* o) {
  if (auto* a = qobject_cast<QAction*>(o)) return a->text();
  if (auto* m = qobject_cast<QMenu*>(o)) return m->title();
  if (auto* b = qobject_cast<QAbstractButton*>(o)) return b->text();
  return {};
}

class FensterTexteTest : public ::testing::Test {
 protected:
  FensterTexteTest() : ordner_("kavro_fenstertexte"), editor_(fs::path(KAVRO_BIN_DIR) / "App" / "ZT.FON", ordner_.pfad()) {
    form_ = std::make_unique<TMainForm>(editor_);
  }
  // The chosen language outlives the fixture, so it goes back to 0, German, for the tests that run
  // next. form_ still exists here, as members are destroyed only after this body.
  ~FensterTexteTest() override {
    texts::UiSpracheSetzen(0);
    texts::ui::SetLanguage();
  }
  test::EditorOrdner ordner_;
  TEditor editor_;
  std::unique_ptr<TMainForm> form_;
};

TEST_F(FensterTexteTest, MenusAndToolButtonsFollowTheLanguage) {
  // Every named object of the table exists, so no caption is left out.
  for (const TextZuordnung& t : MainFormTexte())
    EXPECT_FALSE(form_->findChildren<QObject*>(t.objekt).isEmpty()) << t.objekt;

  struct Stichprobe {
    const char* objekt;
    QString deutsch, englisch;
  };
  // The table loop below takes its expected text from the same table numbers, so a wrong number
  // there would still match. These literals pin a few captions independently of the table.
  const Stichprobe proben[] = {
      {"FileMenu", "&Datei", "&File"},
      {"FileOpenItem", QString::fromUtf8("\u00d6&ffnen"), "&Open"},
      {"ReorgItem", "&Reorganisieren", "&Reorganize"},
      {"UndoItem", QString::fromUtf8("R\u00fcckg\u00e4ngig"), "Undo"},
      {"RectBtn", "Rechteck", "Rectangle"},
      {"PgImportMenu", "Tafel-&Import", "Page &import"},
      {"ImpAbruf", "Abruf", "Retrieved data"},
      {"EP1n", "EP1 (mehrere Dateien)", "EP1 (several files)"},
  };
  // English comes first, so the German captions must also be reached by switching back from
  // another language.
  for (int sprache : {1, 0}) {
    texts::UiSpracheSetzen(sprache);
    texts::ui::SetLanguage();
    for (const TextZuordnung& t : MainFormTexte()) {
      const QString soll = QString::fromStdString(texts::GetLangText(t.nr));
      ASSERT_FALSE(soll.isEmpty()) << t.objekt << " " << sprache;
      // One name may belong to several objects, and each of them must carry the text.
      for (QObject* o : form_->findChildren<QObject*>(t.objekt))
        EXPECT_EQ(Beschriftung(o), soll) << t.objekt << " " << sprache;
    }
    for (const Stichprobe& p : proben) {
      QObject* o = form_->findChild<QObject*>(p.objekt);
      ASSERT_NE(o, nullptr) << p.objekt;
      EXPECT_EQ(Beschriftung(o), sprache == 0 ? p.deutsch : p.englisch) << p.objekt;
    }
  }
}

TEST_F(FensterTexteTest, StandardButtonsSpeakTheInterfaceLanguage) {
  texts::TKnopfTexte uebersetzer;
  QCoreApplication::installTranslator(&uebersetzer);
  struct Fall {
    int sprache;
    QString ja, nein, abbrechen, ok;
  };
  const Fall faelle[] = {
      {0, "&Ja", "&Nein", "Abbrechen", "OK"},
      {1, "&Yes", "&No", "Cancel", "OK"},
  };
  for (const Fall& f : faelle) {
    texts::UiSpracheSetzen(f.sprache);
    // The box is built after the language is set and takes its button texts then, so each case
    // needs a new box. It is never shown.
    QMessageBox box(QMessageBox::Question, "KavroPage", "?",
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::Ok);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), f.ja) << f.sprache;
    EXPECT_EQ(box.button(QMessageBox::No)->text(), f.nein) << f.sprache;
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), f.abbrechen) << f.sprache;
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), f.ok) << f.sprache;
  }
  QCoreApplication::removeTranslator(&uebersetzer);
  // The last case left the language at English, so this lookup gives German whatever language is
  // chosen. An unknown source text gives an empty string.
  EXPECT_EQ(texts::DeutscherKnopfText("Close"), QString::fromUtf8("Schlie\u00dfen"));
  EXPECT_TRUE(texts::DeutscherKnopfText("Unbekannt").isEmpty());
}

}  // namespace
}  // namespace kavro::teletext::editor

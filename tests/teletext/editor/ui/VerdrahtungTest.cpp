// The links between the main window's parts: the overview's print button,
// the overview after a generated movie group, the test commands on the
// extras button, the page box's right-click menu and the focus on a tool click.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "teletext/editor/SeitenRegeln.h"
#include "teletext/editor/ui/GrafikLeiste.h"
#include "teletext/editor/ui/GrafikSteuerung.h"
#include "teletext/editor/ui/MainForm.h"
#include "teletext/editor/ui/MovieDlg.h"
#include "teletext/editor/ui/SeitenKopf.h"
#include "teletext/editor/ui/ZtAuswahl.h"
#include "tests/teletext/editor/MovieTestDatei.h"
#include "tests/teletext/editor/SeitenDateien.h"

namespace kavro::teletext::editor {
namespace {

namespace fs = std::filesystem;

// Builds the whole main window over a movie test file but leaves that file closed. Tests call
// Oeffnen themselves, which lets them check the state without a file first. The window is declared
// after the editor it refers to and is therefore destroyed before it.
class VerdrahtungTest : public ::testing::Test {
 protected:
  VerdrahtungTest() : ordner_("kavro_verdrahtung"), editor_(fs::path(KAVRO_BIN_DIR) / "App" / "ZT.FON", ordner_.pfad()) {
    editor_.Meldung = [this](const std::string& t, bool) { meldungen_.push_back(t); };
    editor_.Beep = [] {};
    // Questions are answered with No at once, so none of them can stop a test.
    editor_.Frage = [](const std::string&) { return Antwort::Nein; };
    ztSettings().FlofAktiv = false;
    test::MovieTestDatei(ordner_.pfad() / "KavroPage" / "DRAHT.ZTW");
    form_ = std::make_unique<TMainForm>(editor_);
    form_->show();
  }

  void Oeffnen() { ASSERT_TRUE(editor_.OeffnenName("DRAHT.ZTW").ok()); }
  // Looks up a page by number and sub-page. Index entries start at 1, which leaves 0 free to mean
  // "not found"; tests that rely on a hit compare with 0 first.
  int Eintrag(std::uint16_t nr, std::uint8_t sub) {
    const TTafelAnzeige& a = editor_.Anzeige();
    for (int i = 1; i <= a.TopEintrag; ++i)
      if (a.Index[static_cast<std::size_t>(i)].key() == MakePageKey(nr, sub)) return i;
    return 0;
  }
  // Whether a row of the overview list shows an entry that `passt`.
  bool InListe(const std::function<bool(int eintrag)>& passt) const {
    const AuswahlLogik& l = form_->Auswahl()->Logik();
    // Rows that yield no positive entry number are passed over, so the predicate can use its
    // argument as an index.
    for (int z = 0; z < l.Zeilen(); ++z)
      if (const int e = l.EintragDerZeile(z); e > 0 && passt(e)) return true;
    return false;
  }
  // Runs `schritt` on the next modal window as soon as it is shown.
  void BeiModal(std::function<void(QDialog&)> schritt) {
    // Has to be called before the action that opens the dialog, since that action does not return
    // until the dialog closes. The zero timer then fires in the dialog's own event loop. The step
    // is captured by copy because it runs after this helper has returned. If no dialog is open by
    // then, no name is recorded and the comparison of modal_ in the test fails.
    QTimer::singleShot(0, [this, schritt] {
      if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        modal_.push_back(d->objectName().toStdString());
        schritt(*d);
      }
    });
  }
  // A right click (context-menu request) on a widget.
  static void RechtsKlick(QWidget* w) {
    // The event is delivered synchronously, so a menu it opens can be checked right after the
    // call.
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(5, 5), w->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(w, &e);
  }
  bool ImMenue(const char* name) const {
    // The test menu is left out, so a command counts only when an ordinary menu of the menu bar
    // offers it too.
    for (QMenu* m : form_->menuBar()->findChildren<QMenu*>())
      if (m != form_->TestMenu() && m->actions().contains(form_->Aktion(name))) return true;
    return false;
  }

  test::EditorOrdner ordner_;
  TEditor editor_;
  std::unique_ptr<TMainForm> form_;
  std::vector<std::string> meldungen_;
  std::vector<std::string> modal_;
};

TEST_F(VerdrahtungTest, OverviewPrintRunsThePrintModuleAndRestoresTheCurrentEntry) {
  auto* druck = form_->Auswahl()->findChild<QPushButton*>("PrintBtn");
  ASSERT_NE(druck, nullptr);
  Oeffnen();
  EXPECT_TRUE(druck->isEnabled());

  TTafelAnzeige& a = editor_.Anzeige();
  a.GotoEntry(Eintrag(400, 0));
  form_->Auswahl()->RefreshList();
  // One marked entry is set up before the print run and must still be the only one afterwards.
  form_->Auswahl()->Logik().Markieren();
  ASSERT_EQ(form_->Auswahl()->Logik().Markiert(), 1);
  // Typing on the current page survives the print run.
  for (char c : std::string("Neu")) editor_.PageBoxKey(static_cast<std::uint8_t>(c));
  const int vorher = a.AktEintrag;

  // The print dialog is cancelled: the test is about opening it and about the state it leaves
  // behind.
  BeiModal([](QDialog& d) { d.reject(); });
  QTest::mouseClick(druck, Qt::LeftButton);
  EXPECT_EQ(modal_, std::vector<std::string>{"TDruck"});
  EXPECT_EQ(a.AktEintrag, vorher);
  EXPECT_EQ(a.Tafel.key(), MakePageKey(400, 0));
  EXPECT_NE(SeiteAlsText(a.Zellen).find("Neu"), std::string::npos);
  EXPECT_EQ(form_->Auswahl()->Logik().Markiert(), 1);
}

TEST_F(VerdrahtungTest, GeneratedMovieGroupShowsInTheOverviewList) {
  Oeffnen();
  form_->Aktion("AuswahlItem")->setChecked(true);
  // The movie is made from the page that is current, here 300 with sub-page 1. Row and entry
  // counts are taken before the dialog runs, to be compared with those after it.
  editor_.Anzeige().GotoEntry(Eintrag(300, 1));
  const int zeilen = form_->Auswahl()->Logik().Zeilen();
  const int eintraege = editor_.Anzeige().TopEintrag;

  bool gemeldet = false;  // the dialog knows whom to tell about a new group
  BeiModal([&gemeldet](QDialog& d) {
    auto& movie = static_cast<TMovieDlg&>(d);
    // Records whether the callback is set while the dialog is still alive; after the trigger
    // returns it can no longer be asked.
    gemeldet = static_cast<bool>(movie.ListeAktualisieren);
    QTest::keyClicks(movie.DstEdit, "250");
    QTest::mouseClick(movie.OKBtn, Qt::LeftButton);
  });
  form_->Aktion("MovieItem")->trigger();
  ASSERT_EQ(modal_, std::vector<std::string>{"TMovieDlg"});
  EXPECT_TRUE(gemeldet);
  // Checked before the list, so that a failed generation is not mistaken for an overview that was
  // not refreshed.
  ASSERT_GT(editor_.Anzeige().TopEintrag, eintraege) << "no group generated";
  // The group's first page (movie pages count their sub-pages from 129).
  const int gruppe = Eintrag(250, 129);
  ASSERT_NE(gruppe, 0);
  EXPECT_GT(form_->Auswahl()->Logik().Zeilen(), zeilen);
  EXPECT_TRUE(InListe([gruppe](int e) { return e == gruppe; }));
}

TEST_F(VerdrahtungTest, TestCommandsHangOnTheExtrasButtonsRightClick) {
  const std::vector<const char*> befehle{"CreateZtwItem", "RebuildItem", "FontTableItem", "ShowAllPagesItem"};
  QMenu* menue = form_->TestMenu();
  ASSERT_NE(menue, nullptr);
  // The size is compared first because the loop indexes the actions by position: the order in the
  // menu counts as well as the content.
  ASSERT_EQ(menue->actions().size(), static_cast<qsizetype>(befehle.size()));
  for (std::size_t i = 0; i < befehle.size(); ++i) {
    SCOPED_TRACE(befehle[i]);
    EXPECT_EQ(menue->actions()[static_cast<qsizetype>(i)], form_->Aktion(befehle[i]));
    EXPECT_FALSE(ImMenue(befehle[i]));
    EXPECT_FALSE(form_->Aktion(befehle[i])->isEnabled());  // no file open
  }
  EXPECT_EQ(form_->Aktion("CreateZtwItem")->text(), "Create  *.ZTW");
  EXPECT_EQ(form_->Aktion("ShowAllPagesItem")->text(), "ShowAllPages");

  Oeffnen();
  for (const char* name : befehle) EXPECT_TRUE(form_->Aktion(name)->isEnabled()) << name;
  auto* zusatz = form_->Kopf()->findChild<QToolButton*>("PgZusBtn");
  ASSERT_NE(zusatz, nullptr);
  ASSERT_TRUE(zusatz->isEnabled());
  RechtsKlick(zusatz);
  EXPECT_TRUE(menue->isVisible());
  // BeiModal is not used in this test, so this stays empty unless something else fills it; the
  // visible menu above is the actual proof of the right click.
  EXPECT_TRUE(modal_.empty());  // the right click does not open the extras window
  menue->hide();

  // A command of the menu still does its work, and the overview follows.
  form_->Aktion("AuswahlItem")->setChecked(true);
  // Both counts are taken before the command runs: the entries show that pages were made, the rows
  // that the open overview was refreshed as well.
  const int vorher = editor_.Anzeige().TopEintrag;
  const int zeilen = form_->Auswahl()->Logik().Zeilen();
  // Action 0 is CreateZtwItem, as the loop above has shown. Among the pages it adds is 201 with
  // sub-page 10.
  menue->actions()[0]->trigger();
  EXPECT_GT(editor_.Anzeige().TopEintrag, vorher);
  EXPECT_NE(Eintrag(201, 10), 0);
  // Sub-pages of one number share a row.
  EXPECT_GT(form_->Auswahl()->Logik().Zeilen(), zeilen);
  EXPECT_TRUE(InListe([this](int e) { return editor_.Anzeige().Index[static_cast<std::size_t>(e)].TafelNr == 201; }));
}

TEST_F(VerdrahtungTest, PageBoxMenuOpensOnlyWithAFileAndNeverInGraphicsMode) {
  QMenu* popup = form_->SeitenPopup();
  ASSERT_NE(popup, nullptr);
  // Pairs a popup action with the main menu action it stands for. The texts of the two paste twins
  // are read from their main actions, so they must match those exactly; the other four have
  // wording given here.
  struct Zwilling {
    const char* name;
    const char* haupt;
    QString text;
  };
  const Zwilling zwillinge[] = {
      {"PopReReadItem", "ReReadItem", "Tafel - &ReRead"},
      {"PopPgInsItem", "PgInsItem", "Tafel   &Neu"},
      {"PopPgEraItem", "PgEraItem", QString::fromUtf8("Tafel   &L\u00f6schen")},
      {"PopMovieItem", "MovieItem", "&Movie erzeugen / anzeigen"},
      {"PopPasteItem", "PasteItem", form_->Aktion("PasteItem")->text()},
      {"PopPasteWItem", "PasteWItem", form_->Aktion("PasteWItem")->text()},
  };
  ASSERT_EQ(popup->actions().size(), static_cast<qsizetype>(std::size(zwillinge)));
  for (std::size_t i = 0; i < std::size(zwillinge); ++i) {
    QAction* a = popup->actions()[static_cast<qsizetype>(i)];
    EXPECT_EQ(a->objectName(), zwillinge[i].name);
    EXPECT_EQ(a->text(), zwillinge[i].text);
  }

  RechtsKlick(form_->PageBox());
  EXPECT_FALSE(popup->isVisible()) << "no file open";

  Oeffnen();
  RechtsKlick(form_->PageBox());
  ASSERT_TRUE(popup->isVisible());
  // Compared while the popup is open, since this is the moment when the twins have to agree with
  // their main actions.
  for (const Zwilling& z : zwillinge)
    EXPECT_EQ(form_->findChild<QAction*>(z.name)->isEnabled(), form_->Aktion(z.haupt)->isEnabled()) << z.name;
  EXPECT_FALSE(form_->findChild<QAction*>("PopPasteItem")->isEnabled());  // nothing copied yet
  // Hidden before the next right click; a popup left open would make the later visibility checks
  // meaningless.
  popup->hide();

  // A twin runs its command: the page is new, so "new page" asks for a number.
  int gefragt = 0;
  // Stands in for the number dialog. Returning no value means cancelled, so the command ends
  // without a new page and the counter alone shows that the twin reached it.
  form_->NeueSeiteFragen = [&gefragt]() -> std::optional<std::pair<PageKey, std::string>> {
    ++gefragt;
    return std::nullopt;
  };
  form_->findChild<QAction*>("PopPgInsItem")->trigger();
  EXPECT_EQ(gefragt, 1);

  // Choosing a drawing tool turns graphics mode on and choosing Keins turns it off, so the same
  // right click is tried in both states.
  form_->Grafik()->WerkzeugWaehlen(werkzeug::Rechteck);
  ASSERT_TRUE(form_->Grafik()->Aktiv());
  RechtsKlick(form_->PageBox());
  EXPECT_FALSE(popup->isVisible()) << "graphics mode";

  form_->Grafik()->WerkzeugWaehlen(werkzeug::Keins);
  ASSERT_FALSE(form_->Grafik()->Aktiv());
  RechtsKlick(form_->PageBox());
  EXPECT_TRUE(popup->isVisible());
  popup->hide();

  ASSERT_TRUE(editor_.CloseCurrentFile());
  RechtsKlick(form_->PageBox());
  EXPECT_FALSE(popup->isVisible()) << "file closed";
}

TEST_F(VerdrahtungTest, ToolClickLeavesTheHeaderFieldsAndDisablesTheNamedCommands) {
  Oeffnen();
  form_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));  // focus moves need an active window
  QLineEdit* titel = form_->Kopf()->TitelFeld();
  titel->setFocus();
  ASSERT_TRUE(titel->hasFocus());
  // Setting the text does not leave the field, so at this point the title is only in the edit. The
  // leading space belongs to the field; the page stores "Wetter" without it.
  titel->setText(" Wetter");

  TGrafikLeiste& leiste = *form_->Grafik()->Leiste();
  // QAbstractButton::click() does not move the focus by itself. The title field can therefore lose
  // it only through what the tool click sets off, and that is also what hands the typed title to
  // the page.
  leiste.Knopf(werkzeug::Rechteck)->click();
  ASSERT_TRUE(form_->Grafik()->Aktiv());
  EXPECT_FALSE(titel->hasFocus());
  EXPECT_EQ(TitelText(editor_.Anzeige().Tafel.Titel), "Wetter");  // the typed title was taken
  // The commands graphics mode turns off by name exist under these names.
  EXPECT_FALSE(form_->Aktion("MovieItem")->isEnabled());
  EXPECT_FALSE(form_->Aktion("FileOpenItem")->isEnabled());

  // The way back: with no tool chosen the page box gets the focus, and the commands that were
  // switched off work again.
  leiste.Knopf(werkzeug::Keins)->click();
  ASSERT_FALSE(form_->Grafik()->Aktiv());
  EXPECT_TRUE(form_->PageBox()->hasFocus());
  EXPECT_TRUE(form_->Aktion("MovieItem")->isEnabled());
  EXPECT_TRUE(form_->Aktion("FileOpenItem")->isEnabled());
}

}  // namespace
}  // namespace kavro::teletext::editor

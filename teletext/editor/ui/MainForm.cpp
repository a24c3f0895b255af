/*
 * Builds the editor's main window around one TEditor and ties menus, tool bar, page box and status
 * bar to it. Commands are QActions found by object name, so the menus must exist before the tool
 * bar is filled or a state is switched. Input on the page box comes in through eventFilter, is
 * offered to a pending query and to graphics mode, and only then edits the text or moves the block
 * marking kept in the engine. A finished marking leads to the block menu, whose choice the editor
 * carries out. Editor signals bring page, header, title and enabled states up to date. Settings
 * are read from the editor's Sektion by EinstellungenAnwenden and written back in closeEvent.
 */
#include "teletext/editor/ui/MainForm.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

#include <string_view>

#include "common/texts/Language.h"
#include "platform/Process.h"
#include "platform/TextCodec.h"
#include "teletext/ZtKonv.h"
#include "teletext/editor/ExportZiel.h"
#include "teletext/editor/SeitenLayout.h"
#include "teletext/editor/SeitenText.h"
#include "teletext/editor/ui/AboutBox.h"
#include "teletext/editor/ui/BlockMenus.h"
#include "teletext/editor/ui/DruckForm.h"
#include "teletext/editor/ui/FensterTexte.h"
#include "teletext/editor/ui/FlofBox.h"
#include "teletext/editor/ui/GrafikLeiste.h"
#include "teletext/editor/ui/GrafikSteuerung.h"
#include "teletext/editor/ui/MovieDlg.h"
#include "teletext/editor/ui/PageNewDlg.h"
#include "teletext/editor/ui/RandLineal.h"
#include "teletext/editor/ui/SeitenKopf.h"
#include "teletext/editor/ui/SonderzeichenLeiste.h"
#include "teletext/editor/ui/TafelZusatz.h"
#include "teletext/ui/DateiDlg.h"
#include "teletext/ui/ZtConvert.h"
#include "common/texts/ui/BildThema.h"

namespace kavro::teletext::editor {

namespace fs = std::filesystem;

namespace {

QString Text(int nr) { return QString::fromStdString(texts::GetLangText(nr)); }

QString AusBytes(const std::string& bytes) { return AusSeitenBytes(bytes); }

// Actions that need an open file.
// Swallows the hint events of the windows its test names.
class HinweisSperre : public QObject {
 public:
  // The filter is installed on the application but owned by the window, so it disappears together
  // with the window whose actions its test reads.
  HinweisSperre(std::function<bool(QObject*)> sperren, QObject* eltern)
      : QObject(eltern), sperren_(std::move(sperren)) {}
  // As an application filter this sees the events of every widget, so the cheap type test comes
  // first and sperren_ runs for tooltips only. Returning true stops the event before its widget
  // gets it.
  bool eventFilter(QObject* o, QEvent* e) override {
    return e->type() == QEvent::ToolTip && sperren_(o);
  }

 private:
  std::function<bool(QObject*)> sperren_;
};

// The names must match the object names given in MenusAnlegen; EnableFileControls skips a name it
// cannot find, so a misspelt one would simply never be switched. Items that also depend on an
// option, such as ChnItem, are handled there one by one.
const std::vector<const char*> kDateiAktionen{
    "FileCloseItem", "FileSaveAsItem", "SaveToItem", "ExpAscItem", "ReReadItem",  "PgInsItem",
    "PgEraItem",     "PgSaveBtn",      "NextPage",   "PageBack",   "ExpTxtItem",  "ExpSWItem",
    "ExpColItem",    "UndoItem",       "RedoItem",   "MarkAllItem", "InsItem",    "RebuildItem",
    "DruckItem",     "MovieItem"};

}  // namespace

TMainForm::TMainForm(TEditor& editor, QWidget* parent) : QMainWindow(parent), editor_(editor) {
  setObjectName("MainForm");
  setWindowTitle(editor_.Titel());
  auto* mitte = new QWidget(this);
  auto* layout = new QVBoxLayout(mitte);
  auto* kopf = new QHBoxLayout;
  kopf_ = new TSeitenKopf(editor_, mitte, mitte);
  auto* zurueck = new QPushButton("<", mitte);
  zurueck->setObjectName("PageBackBtn");
  auto* weiter = new QPushButton(">", mitte);
  weiter->setObjectName("NextPageBtn");
  // Without a focus policy a click on the arrows leaves the keyboard where it was, normally in the
  // page box.
  for (QPushButton* b : {zurueck, weiter}) {
    b->setAutoRepeat(true);
    b->setFocusPolicy(Qt::NoFocus);
  }
  // Bound to pressed, not clicked: the page turns as the button goes down, and auto-repeat emits
  // pressed again for as long as it is held.
  connect(zurueck, &QPushButton::pressed, this, [this] { SchrittStarten(0x2100); });
  connect(weiter, &QPushButton::pressed, this, [this] { SchrittStarten(0x2200); });
  kopf->addWidget(zurueck);
  kopf->addWidget(kopf_, 1);
  kopf->addWidget(weiter);
  layout->addLayout(kopf);
  pageBox_ = new TZtEdit(editor_.Anzeige(), editor_.Engine(), mitte);
  pageBox_->setObjectName("PageBox");
  pageBox_->installEventFilter(this);
  // Graphics mode: the tool column beside the page box.
  grafik_ = new TGrafikSteuerung(*this, editor_, *pageBox_);
  auto* seite = new QHBoxLayout;
  seite->addWidget(grafik_->Leiste());
  // The page column: margin ruler, page box, FLOF row, placed by the size
  // step (SetWindowSize).
  seitenPanel_ = new QWidget(mitte);
  seitenPanel_->setObjectName("PagePanel");
  // Changing the parent sends events to the page box, and these already pass through eventFilter,
  // which calls grafik_. The graphics control therefore has to exist before this line.
  pageBox_->setParent(seitenPanel_);
  lineal_ = new TRandLineal(editor_, seitenPanel_);
  flofBox_ = new TFlofBox(editor_, seitenPanel_);
  flofBox_->setVisible(ztSettings().FlofAktiv);
  seite->addWidget(seitenPanel_, 0, Qt::AlignTop);
  sonderz_ = new TSonderzeichenLeiste(editor_.Anzeige(), mitte);
  seite->addWidget(sonderz_, 0, Qt::AlignTop);
  seite->addStretch();
  layout->addLayout(seite);
  zusatz_ = new TTafelZusatz(editor_, this);
  SeitenRahmenVerbinden();
  layout->addStretch();
  setCentralWidget(mitte);

  insPanel_ = new QLabel(this);
  cursorPanel_ = new QLabel(this);
  cursorPanel_->setObjectName("CursorPanel");
  posPanel_ = new QLabel(this);
  modus_ = new QLabel(Text(14), this);
  modus_->setObjectName("ModeLabel");
  // Permanent widgets stay visible while showMessage displays a temporary text, as MausBehandeln
  // does with the block range during a drag.
  for (QLabel* l : {insPanel_, cursorPanel_, posPanel_, modus_}) statusBar()->addPermanentWidget(l);

  MenusAnlegen();
  KnopfLeisteAnlegen();
  connect(&editor_, &TEditor::seiteGeaendert, pageBox_, &TZtEdit::Refresh);
  connect(&editor_, &TEditor::kopfGeaendert, this, &TMainForm::ShowPageHeader);
  connect(&editor_, &TEditor::titelGeaendert, this, &QWidget::setWindowTitle);
  connect(&editor_, &TEditor::dateiZustand, this, &TMainForm::EnableFileControls);
  connect(&editor_, &TEditor::undoGeaendert, this, [this] {
    Aktion("UndoItem")->setEnabled(editor_.DateiOffen() && editor_.Undo().KannUndo());
    Aktion("RedoItem")->setEnabled(editor_.DateiOffen() && editor_.Undo().KannRedo());
  });
  // The signals report changes only, so the state the editor has at this moment is applied once by
  // hand.
  EnableFileControls(editor_.DateiOffen());
  ShowPageHeader();
  SeitenSpalteAnordnen();
  // Menus and tool buttons take their captions from the UI texts.
  TexteZuordnen(*this);
}

TMainForm::~TMainForm() {
  // The children go after this; graphics mode must see no more page-box events.
  pageBox_->removeEventFilter(this);
  // Nor may an open FLOF link edit ask about its entry while the window goes.
  flofBox_->LinkEdit()->removeEventFilter(flofBox_);
  // The editor is held by reference and can outlive the window; a callback left set here could be
  // called when the header is already gone.
  editor_.KopfVerlassen = nullptr;
}

// The search is by type as well as name, which keeps the action PgSaveBtn apart from the tool
// button of the same name. An unknown name gives null, and callers that use the result directly
// rely on the action having been created.
QAction* TMainForm::Aktion(const QString& name) const { return findChild<QAction*>(name); }

// Creates a menu command, owned by the menu, under the object name by which Aktion finds it later.
// The inner lambda drops the checked flag that triggered carries; a handler that needs it asks
// isChecked, which is already up to date by then.
QAction* TMainForm::Neu(QMenu* menu, const QString& name, const QString& text, const QKeySequence& taste,
                        std::function<void()> tat) {
  QAction* a = menu->addAction(text);
  a->setObjectName(name);
  if (!taste.isEmpty()) a->setShortcut(taste);
  connect(a, &QAction::triggered, this, [tat = std::move(tat)] { tat(); });
  return a;
}

void TMainForm::MenusAnlegen() {
  QMenu* datei = menuBar()->addMenu("&Datei");
  datei->setObjectName("FileMenu");
  Neu(datei, "FileNewItem", "&Neu", {}, [this] { (void)editor_.Neu(); });
  Neu(datei, "FileOpenItem", QString::fromUtf8("\u00d6&ffnen"), QKeySequence("Ctrl+O"), [this] { Oeffnen(); });
  QMenu* anlage = datei->addMenu(QString::fromUtf8("\u00d6ffnen aus Anlage"));
  anlage->menuAction()->setObjectName("OpenAnlItem");
  const std::string formel = ztSettings().MischFormel;
  std::size_t start = 0;
  // Cuts the formula at each '+' and skips empty pieces: "abc++de" yields ABC and DE. The last
  // piece has no '+', so its end is set to the string's size, which puts start past the end and
  // finishes the loop.
  while (start < formel.size()) {
    std::size_t ende = formel.find('+', start);
    if (ende == std::string::npos) ende = formel.size();
    std::string name = formel.substr(start, ende - start);
    // toupper is undefined for negative values, and a plain char may hold one for letters beyond
    // ASCII, hence the cast to unsigned char.
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (!name.empty()) {
      anlage->addAction(QString::fromStdString(name), this, [this, name] {
        const std::string ztw = ZtwName(name);
        // The file is looked up at the click and not when the menu is built, so one that was added
        // in the meantime is found. A missing file only beeps, and the current one stays open.
        if (SeitenDateiFinden(editor_.SeitenOrdner(), ztw)) (void)editor_.OeffnenName(ztw);
        else QApplication::beep();
      });
    }
    start = ende + 1;
  }
  anlage->setEnabled(!anlage->actions().isEmpty());
  Neu(datei, "FileCloseItem", QString::fromUtf8("&Schlie\u00dfen"), {}, [this] {
    if (editor_.CloseCurrentFile()) editor_.ShowUntitled();
  });
  Neu(datei, "FileSaveAsItem", "Speichern a&ls ...", {}, [this] { (void)editor_.SpeichernAls(); });
  Neu(datei, "SaveToItem", "Speichern n&ach ...", {}, [this] { SpeichernNach(); });
  Neu(datei, "ExpAscItem", "==> ASCII", {}, [this] { Exportieren(true); });
  Neu(datei, "ExpZtyItem", "==> Kavro  5.xx", {}, [this] { Exportieren(false); });
  Neu(datei, "HTMLItem", "==> HTML", {}, [this] { HtmlExport(); });
  Neu(datei, "ReorgItem", "&Reorganisieren", {}, [this] {
    // Reorganizing, like deleting below, works on the files of the page folder, so the open file
    // is closed first. If that is refused the command ends with nothing changed.
    if (!editor_.CloseCurrentFile()) return;
    editor_.ShowUntitled();
    // The dialog runs the job in the progress window: the page-limit
    // question (124), the notices and errors come as its messages.
    TDateiDlg dlg(editor_.SeitenOrdner(), this);
    if (DateiMeldung) dlg.SetMeldung(DateiMeldung);
    dlg.ReorganizeFile();
  });
  Neu(datei, "FileEraItem", QString::fromUtf8("&L\u00f6schen"), {}, [this] {
    if (!editor_.CloseCurrentFile()) return;
    editor_.ShowUntitled();
    TDateiDlg dlg(editor_.SeitenOrdner(), this);
    if (DateiMeldung) dlg.SetMeldung(DateiMeldung);
    dlg.DeleteFiles();
  });
  Neu(datei, "DruckItem", "&Druck-Modul", QKeySequence("Ctrl+P"), [this] { DruckModulAusfuehren(editor_, this); });
  Neu(datei, "FileExitItem", "&Beenden", {}, [this] { close(); });

  QMenu* tafel = menuBar()->addMenu("&Tafel");
  tafel->setObjectName("TafelMenu");
  Neu(tafel, "PgInsItem", "&Neu", QKeySequence(Qt::Key_F5), [this] {
    // With the page limit reached no dialog is opened; the call with key 0 and no title is made
    // only for its message.
    if (editor_.Anzeige().SatzAnzahl >= editor_.Optionen.PgCnt) {
      (void)editor_.NeueTafel(0, {});  // reports text 10
      return;
    }
    // NeueSeiteFragen, when set, replaces the dialog and returns key and title, or no value to
    // create nothing. On the dialog's path the undo list is cleared and the current page saved
    // before the dialog opens, and there key 0 means that no page is wanted.
    if (NeueSeiteFragen) {
      if (auto wahl = NeueSeiteFragen()) (void)editor_.NeueTafel(wahl->first, wahl->second);
    } else {
      editor_.UndoClear();
      editor_.SeiteSpeichern();
      const auto e = TPageNewDlg::Von(this, editor_).Execute();
      if (e.key != 0) (void)editor_.NeueTafel(e.key, e.titel, e.vorlage);
    }
    pageBox_->setFocus();
  });
  SeitenImportMenu(tafel, editor_, this);
  Neu(tafel, "PgEraItem", QString::fromUtf8("&L\u00f6schen"), QKeySequence(Qt::Key_F7), [this] {
    editor_.SeiteLoeschen();
    pageBox_->setFocus();
  });
  Neu(tafel, "ReReadItem", "&Re-Read", {}, [this] { editor_.SeiteNeuLesen(); });
  Neu(tafel, "PgSaveBtn", "Speichern", {}, [this] { editor_.SeiteSpeichern(); });
  Neu(tafel, "PageBack", "<<", {}, [this] { SchrittStarten(0x2100); });
  Neu(tafel, "NextPage", ">>", {}, [this] { SchrittStarten(0x2200); });
  Neu(tafel, "ExpTxtItem", "&Text", {}, [this] { SeiteAlsTextKopieren(); });
  Neu(tafel, "ExpSWItem", QString::fromUtf8("Grafik  &schwarz / wei\u00df"), {}, [this] { SeiteAlsBildKopieren(false); });
  Neu(tafel, "ExpColItem", "Grafik  &farbig", {}, [this] { SeiteAlsBildKopieren(true); });
  Neu(tafel, "ChnItem", "Tafel als &Kanalbild", QKeySequence(Qt::Key_F8),
      [this] { editor_.FlagUmschalten(flag::Kanalbild); });
  Neu(tafel, "HTMItem", "Tafel als &HTML - Seite", {}, [this] { editor_.FlagUmschalten(flag::Html); });
  SeitenRahmenMenus(tafel);
  Neu(tafel, "RebuildItem", "&Rebuild", {}, [this] {
    // The state is pushed before the reflow, so that Undo can bring back the page as it was.
    editor_.UndoPush();
    editor_.Engine().ReflowPage();
    Neuzeichnen();
  });
  Neu(tafel, "MovieItem", "&Movie", {}, [this] { MovieDialogAusfuehren(editor_, this, [this] { ListeNachMovie(); }); });
  // Triggering a checkable item flips its mark, but the mark has to follow the page:
  // ShowPageHeader sets it from the flags of the page on display.
  for (QAction* a : {Aktion("ChnItem"), Aktion("HTMItem")}) a->setCheckable(true);

  QMenu* bearbeiten = menuBar()->addMenu("&Bearbeiten");
  bearbeiten->setObjectName("EditMenu");
  Neu(bearbeiten, "UndoItem", QString::fromUtf8("R\u00fcckg\u00e4ngig"), {}, [this] {
    editor_.UndoAusfuehren();
    // Number of undo entries and current position appear in the panel that otherwise names the
    // insert mode. They are set after the undo, so a header refresh during it cannot overwrite
    // them; the next ShowPageHeader does.
    insPanel_->setText(QString("%1/%2").arg(editor_.Undo().Anzahl()).arg(editor_.Undo().Top()));
  });
  Neu(bearbeiten, "RedoItem", "Wiederholen", {}, [this] {
    editor_.RedoAusfuehren();
    insPanel_->setText(QString("%1/%2").arg(editor_.Undo().Anzahl()).arg(editor_.Undo().Top()));
  });
  Neu(bearbeiten, "PasteItem", "Einf\u00fcgen", QKeySequence("Ctrl+V"), [this] {
    editor_.PastePuffer();
    pageBox_->setFocus();
  });
  Neu(bearbeiten, "PasteWItem", "Einf\u00fcgen aus Windows", QKeySequence("Ctrl+W"), [this] { PasteWindows(); });
  Neu(bearbeiten, "MarkAllItem", "Alles markieren", {}, [this] {
    // Marking everything goes straight on to the block menu, just as a marking by mouse or Shift
    // keys does when it ends.
    editor_.MarkAll();
    BlockMenuSchritt();
    editor_.Engine().CursorSpalte = 0;
    Neuzeichnen();
  });
  Neu(bearbeiten, "InsItem", "Einf\u00fcgemodus", {}, [this] {
    // The command is sent as a key code through PageBoxKey, the same entry that typed keys use, so
    // menu and keyboard share one path.
    editor_.PageBoxKey(0x2D00);
    ShowPageHeader();
    pageBox_->setFocus();
  });
  // Not in kDateiAktionen, so opening a file does not enable it. BlockMenuSchritt does so once the
  // paste buffer holds something.
  Aktion("PasteItem")->setEnabled(false);

  QMenu* optionen = menuBar()->addMenu("&Optionen");
  optionen->setObjectName("OptMenu");
  // The item has no action of its own; BlockMenuSchritt reads its mark to choose between the short
  // and the long menu, and closeEvent stores it.
  QAction* kurz = Neu(optionen, "BlockKurz", QString::fromUtf8("&Block - Men\u00fc  kurz"), {}, [] {});
  kurz->setCheckable(true);
  kurz->setChecked(true);
  const std::array<const char*, 4> stufen{"WinSmall", "WinMedium", "WinLarge", "WinExtra"};
  for (int i = 0; i < 4; ++i) {
    QAction* a = Neu(optionen, stufen[static_cast<std::size_t>(i)], QString("Zoom %1").arg(i + 1), {},
                     [this, i] { SetWindowSize(i + 1); });
    a->setCheckable(true);
  }
  QAction* hint = Neu(optionen, "HintItem", "Schnell - Hilfe", {}, [this] {
    editor_.Sektion.Hint = Aktion("HintItem")->isChecked();
  });
  hint->setCheckable(true);
  hint->setChecked(true);
  // Hints of the main window, its margin ruler, the extras window and the
  // movie dialog are held back while the check is off.
  qApp->installEventFilter(new HinweisSperre([this](QObject* o) { return HinweisZurueckhalten(o); }, this));
  UebersichtAnlegen(datei, tafel, optionen);
  VerdrahtungAnlegen(tafel);
  Neu(optionen, "ConfItem", "Konfiguration", {}, [this] { Konfigurieren(); });
  QMenu* hilfe = menuBar()->addMenu("&?");
  hilfe->setObjectName("HelpMenu");
  Neu(hilfe, "HelpAboutItem", "&Info", {}, [this] {
    TAboutBox box(this);
    box.exec();
  });
}

void TMainForm::KnopfLeisteAnlegen() {
  kavro::texts::ui::BildThemaEinrichten();
  auto* leiste = addToolBar("Buttons");
  leiste->setObjectName("ButtonBar");
  leiste->setMovable(false);
  leiste->setFloatable(false);
  leiste->setToolButtonStyle(Qt::ToolButtonIconOnly);
  // Each button stands for a command of the menus: it is enabled, checked and
  // captioned with it, and shows its text as hint.
  struct Knopf {
    const char* name;
    const char* aktion;
    const char* bild;
  };
  static constexpr Knopf kKnoepfe[] = {
      {"OpenBtn", "FileOpenItem", "document-open"}, {"PgSaveBtn", "PgSaveBtn", "document-save"},
      {"PgNewBtn", "PgInsItem", "document-new"},    {"PgDelBtn", "PgEraItem", "edit-delete"},
      {"ReReadBtn", "ReReadItem", "view-refresh"},  {"MovieBtn", "MovieItem", "media-playback-start"},
      {"ChnBtn", "ChnItem", "video-display"},       {"HTMLBtn", "HTMItem", "text-html"},
      {"ExitBtn", "FileExitItem", "system-log-out"}};
  for (const Knopf& k : kKnoepfe) {
    QAction* a = Aktion(k.aktion);
    // The string_view on one side makes this a comparison of text; two plain char pointers would
    // be compared by address. The separators leave four groups: the first five buttons, Movie, Chn
    // with HTML, and Exit.
    if (k.name == std::string_view("ChnBtn") || k.name == std::string_view("MovieBtn")) leiste->addSeparator();
    if (k.name == std::string_view("ExitBtn")) leiste->addSeparator();
    a->setIcon(QIcon::fromTheme(k.bild));
    leiste->addAction(a);
    if (QWidget* w = leiste->widgetForAction(a)) w->setObjectName(k.name);
  }
  // The menus show only the captions; the pictures belong to the buttons.
  for (const Knopf& k : kKnoepfe) Aktion(k.aktion)->setIconVisibleInMenu(false);
}

// Decides for HinweisSperre whether a tooltip is swallowed. Hints go to single widgets, so the
// test is made on the top-level window around them; the movie dialog is no member here and is
// recognized by its object name. Objects that are not widgets, and other windows, keep their
// hints.
bool TMainForm::HinweisZurueckhalten(QObject* ziel) const {
  if (Aktion("HintItem")->isChecked()) return false;
  auto* w = qobject_cast<QWidget*>(ziel);
  if (!w) return false;
  const QWidget* fenster = w->window();
  return fenster == this || fenster == zusatz_ || fenster->objectName() == QLatin1String("TMovieDlg");
}

void TMainForm::EinstellungenAnwenden() {
  const KavroPageSektion& s = editor_.Sektion;
  // Without a screen an area of 1024 by 768 is assumed, so that a position can still be computed.
  const QRect schirm = screen() ? screen()->geometry() : QRect(0, 0, 1024, 768);
  const Punkt p = FensterPosition(s.Positionen[WMain], schirm.width(), schirm.height());
  move(p.x, p.y);
  // setChecked does not emit triggered, so loading the settings runs none of the handlers
  // connected by Neu.
  Aktion("BlockKurz")->setChecked(s.BlockMode);
  Aktion("HintItem")->setChecked(s.Hint);
  Aktion("ZusatzItem")->setChecked(s.Zusatz);
  const Punkt z = FensterPosition(s.Positionen[WZus], schirm.width(), schirm.height());
  zusatz_->move(z.x, z.y);
  editor_.Undo().SetTiefe(s.UndoSize);
  if (QPushButton* b = findChild<QPushButton*>("NextPageBtn")) {
    // One step of the setting is 20 ms, as Qt expects milliseconds: a StartDelay of 15 waits 300
    // ms before repeating. The lower limit of 1 turns a stored 0 into 20 ms, so holding the button
    // never repeats without a pause.
    b->setAutoRepeatDelay(std::max(1, s.StartDelay()) * 20);
    b->setAutoRepeatInterval(std::max(1, s.RepeatDelay()) * 20);
  }
  if (QPushButton* b = findChild<QPushButton*>("PageBackBtn")) {
    b->setAutoRepeatDelay(std::max(1, s.StartDelay()) * 20);
    b->setAutoRepeatInterval(std::max(1, s.RepeatDelay()) * 20);
  }
  // The exports work on the open file only.
  Aktion("ExpZtyItem")->setEnabled(editor_.DateiOffen() && !editor_.Optionen.AltExportAus);
  Aktion("HTMLItem")->setEnabled(editor_.DateiOffen() && editor_.Optionen.Html);
  UebersichtEinstellungen(true);
  SetWindowSize(s.WinSize);
}

void TMainForm::SetWindowSize(int n) {
  winSize_ = WindowSizeStep(n, winSize_);
  const std::array<const char*, 4> stufen{"WinSmall", "WinMedium", "WinLarge", "WinExtra"};
  // All four marks are set anew because a click flips only the mark of its own item: choosing the
  // active step again would otherwise leave none checked.
  for (int i = 0; i < 4; ++i) Aktion(stufen[static_cast<std::size_t>(i)])->setChecked(i + 1 == winSize_);
  TTafelAnzeige& a = editor_.Anzeige();
  // When the font is missing the display is drawn at zoom 2 or more, but winSize_ keeps the chosen
  // step. Step 1 then shows at zoom 2 while the menu mark and the saved setting stay at 1.
  a.SetZoom(a.FontFehlt() ? std::max(2, winSize_) : winSize_);
  pageBox_->Refresh();
  SeitenSpalteAnordnen();
  // The window grows until the whole column fits; it never shrinks here.
  if (!isMaximized() && !isFullScreen()) {
    // The new panel size reaches the size hints only when the layout is recalculated; without this
    // the resize below could work with old values. expandedTo takes the larger value for each
    // direction: 600x500 with a hint of 700x400 becomes 700x500.
    if (QLayout* l = centralWidget()->layout()) l->activate();
    resize(size().expandedTo(minimumSizeHint()).expandedTo(sizeHint()));
  }
  update();
}

// The column's parts are placed by hand from the display's character size, so this has to run
// after every zoom change. The outer layout knows only the panel's fixed size, which is set last
// from the computed total.
void TMainForm::SeitenSpalteAnordnen() {
  const TTafelAnzeige& a = editor_.Anzeige();
  const SeitenLayout l = SeitenLayoutFuer(a.CharW(), a.CharH(), ztSettings().FlofAktiv);
  lineal_->setGeometry(l.lineal.x, l.lineal.y, l.lineal.breite, l.lineal.hoehe);
  // The page image sits inside its box's one-pixel border.
  pageBox_->move(l.seite.x + 1, l.seite.y);
  flofBox_->setGeometry(l.flof.x, l.flof.y, l.flof.breite, l.flof.hoehe);
  seitenPanel_->setFixedSize(l.breite, l.hoehe);
}

void TMainForm::EnableFileControls(bool offen) {
  for (const char* name : kDateiAktionen)
    if (QAction* a = Aktion(name)) a->setEnabled(offen);
  Aktion("ChnItem")->setEnabled(offen && editor_.Optionen.Kanalbild);
  Aktion("HTMItem")->setEnabled(offen && editor_.Optionen.Html);
  Aktion("HTMLItem")->setEnabled(offen && editor_.Optionen.Html);
  Aktion("ExpZtyItem")->setEnabled(offen && !editor_.Optionen.AltExportAus);
  // The list above has just enabled both along with the file. They are switched off again, since
  // only undoGeaendert tells whether there is a step to take back or repeat.
  Aktion("UndoItem")->setEnabled(false);
  Aktion("RedoItem")->setEnabled(false);
  pageBox_->setEnabled(offen);
  // The tool column draws on a page: with no file open it is off (graphics
  // mode would lock the file menu with nothing to draw on).
  grafik_->Leiste()->setEnabled(offen);
  SeitenRahmenAktivieren(offen);
  for (const char* name : {"PageBackBtn", "NextPageBtn"})
    if (QPushButton* b = findChild<QPushButton*>(name)) b->setEnabled(offen);
  if (offen) pageBox_->setFocus();
}

void TMainForm::ShowPageHeader() {
  const TTafelAnzeige& a = editor_.Anzeige();
  const TZtEditEngine& e = editor_.Engine();
  kopf_->Zeigen();
  insPanel_->setText(Text(e.InsertMode ? textnr::Einfuegen : textnr::Ueberschreiben));
  // CursorZeile is no row number but the offset of the row's first cell: 2 * kSpalten is displayed
  // as row 3. Column 0 is displayed as 1.
  cursorPanel_->setText(QString(" %1:%2").arg(e.CursorZeile / kSpalten + 1).arg(e.CursorSpalte + 1));
  QString pos = Text(textnr::PositionVon);
  // The text must contain %d twice. Filling the first removes it, so the second search finds the
  // other one. A negative entry index is shown as 0.
  pos.replace(pos.indexOf("%d"), 2, QString::number(std::max(a.AktEintrag, 0)));
  pos.replace(pos.indexOf("%d"), 2, QString::number(a.SatzAnzahl));
  posPanel_->setText(pos);
  Aktion("ChnItem")->setChecked(a.Tafel.Flags & flag::Kanalbild);
  Aktion("HTMItem")->setChecked(a.Tafel.Flags & flag::Html);
}

// For code that has changed the engine directly: page image and header are renewed together, so
// cursor position and insert mode do not lag behind the picture.
void TMainForm::Neuzeichnen() {
  pageBox_->Refresh();
  ShowPageHeader();
}

// Arrow buttons, menu items and the page keys all turn pages here: 0x2100 goes back, 0x2200
// forward. The undo list is cleared first, so that no step of the page being left can be applied
// to the next one.
void TMainForm::SchrittStarten(std::uint16_t richtung) {
  editor_.UndoClear();
  editor_.PageBoxKey(richtung);
}

// --- Keys and mouse on the page box ---------------------------------------------

bool TMainForm::eventFilter(QObject* o, QEvent* e) {
  // While abfrage_ is set, AbfrageMaus gets every page-box event before graphics mode and editing;
  // only what it declines goes on.
  if (o == pageBox_ && abfrage_ && AbfrageMaus(e)) return true;
  if (o == pageBox_) {
    if (grafik_->Behandeln(e)) return true;  // graphics mode takes mouse and keys
    switch (e->type()) {
      case QEvent::KeyPress: return TasteBehandeln(static_cast<QKeyEvent*>(e));
      case QEvent::KeyRelease:
        // Letting go of Shift ends a marking begun in TasteBehandeln, the counterpart to releasing
        // the mouse button. Both ways share markieren_, so Shift released during a drag ends that
        // drag too.
        if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Shift && markieren_) {
          markieren_ = false;
          const TZtEditEngine& en = editor_.Engine();
          // Row offset plus column gives a position in the text, so equal sums mean an empty
          // block, for which no menu opens. Column kSpalten of one row and column 0 of the next
          // are the same position.
          if (en.BlockEndSpalte + en.BlockEndZeile != en.BlockStartSpalte + en.BlockStartZeile) BlockMenuSchritt();
          return true;
        }
        return false;
      case QEvent::MouseButtonPress:
      case QEvent::MouseMove:
      case QEvent::MouseButtonRelease: return MausBehandeln(static_cast<QMouseEvent*>(e));
      default: break;
    }
  }
  return QMainWindow::eventFilter(o, e);
}

// Keeps the block end inside the page. The column may be kSpalten, one past the last cell, so that
// a block can reach to the end of a row; zeile is a row offset and stops at the start of the last
// row.
void TMainForm::BlockEndeSetzen(int spalte, int zeile) {
  TZtEditEngine& en = editor_.Engine();
  en.BlockEndSpalte = std::clamp(spalte, 0, kSpalten);
  en.BlockEndZeile = std::clamp(zeile, 0, (kTextZeilen - 1) * kSpalten);
}

bool TMainForm::TasteBehandeln(QKeyEvent* e) {
  const bool shift = e->modifiers() & Qt::ShiftModifier;
  const bool ctrl = e->modifiers() & Qt::ControlModifier;
  const int key = e->key();
  TZtEditEngine& en = editor_.Engine();
  // A modifier alone must not start a marking or reach the editor, so it is passed on.
  if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt) return false;
  if (ctrl && key == Qt::Key_A) {
    // Going through the action means that nothing happens while it is disabled, that is, without
    // an open file.
    Aktion("MarkAllItem")->trigger();
    return true;
  }
  // With Shift held the page keys fall through to the block keys below.
  if (!shift && (key == Qt::Key_PageUp || key == Qt::Key_PageDown)) {
    SchrittStarten(key == Qt::Key_PageUp ? 0x2100 : 0x2200);
    return true;
  }
  if (key == Qt::Key_F3 || key == Qt::Key_F6) {
    if (key == Qt::Key_F3) kopf_->TitelFokus();
    else kopf_->NummerFokus();
    return true;
  }
  if (key == Qt::Key_F12) {
    Aktion("RebuildItem")->trigger();
    return true;
  }
  const bool blockTaste = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down ||
                          key == Qt::Key_Home || key == Qt::Key_End || key == Qt::Key_PageUp ||
                          key == Qt::Key_PageDown || key == Qt::Key_Insert || key == Qt::Key_Delete;
  // The first Shift key sets the block start at the cursor, later ones move only the end: from
  // column 5, Shift+Right twice marks 5 to 7. The cursor stays, and Left or Right stop at the
  // row's edge instead of wrapping. Page Up, Page Down, Insert and Delete begin a marking but do
  // not move its end, and they are kept from the editor.
  if (shift && blockTaste) {
    if (!markieren_) {
      markieren_ = true;
      en.BlockStartSpalte = en.BlockEndSpalte = en.CursorSpalte;
      en.BlockStartZeile = en.BlockEndZeile = en.CursorZeile;
    }
    switch (key) {
      case Qt::Key_Home: BlockEndeSetzen(0, en.BlockEndZeile); break;
      case Qt::Key_End: BlockEndeSetzen(kSpalten, en.BlockEndZeile); break;
      case Qt::Key_Left: BlockEndeSetzen(en.BlockEndSpalte - 1, en.BlockEndZeile); break;
      case Qt::Key_Right: BlockEndeSetzen(en.BlockEndSpalte + 1, en.BlockEndZeile); break;
      case Qt::Key_Up: BlockEndeSetzen(en.BlockEndSpalte, en.BlockEndZeile - kSpalten); break;
      case Qt::Key_Down: BlockEndeSetzen(en.BlockEndSpalte, en.BlockEndZeile + kSpalten); break;
      default: break;
    }
    Neuzeichnen();
    return true;
  }
  const auto code = TZtEdit::KeyCode(*e);
  // A key without a code is left to the page box and Qt's normal handling.
  if (!code) return false;
  editor_.PageBoxKey(*code);
  Neuzeichnen();
  return true;
}

bool TMainForm::MausBehandeln(QMouseEvent* e) {
  TZtEditEngine& en = editor_.Engine();
  const TTafelAnzeige& a = editor_.Anzeige();
  const QPoint p = e->position().toPoint();
  if (e->type() == QEvent::MouseButtonPress) {
    if (e->button() != Qt::LeftButton) return false;
    pageBox_->setFocus();
    // The press is used up, but markieren_ stays false, so the moves and the release that follow
    // mark nothing on a missing or locked page.
    if (!editor_.DateiOffen() || editor_.MoviePageLocked()) return true;
    markieren_ = true;
    // Pixels are turned into a row offset: with characters 20 pixels high, y = 45 is row index 2
    // and gives 2 * kSpalten, which RowStart then settles to the row's start. The clamp keeps the
    // last row for clicks below it.
    en.CursorZeile = en.RowStart(std::clamp(p.y() / a.CharH(), 0, kTextZeilen - 1) * kSpalten);
    en.CursorSpalte = std::clamp(p.x() / a.CharW(), 0, kSpalten - 1);
    en.FixCursor();
    en.BlockStartSpalte = en.BlockEndSpalte = en.CursorSpalte;
    en.BlockStartZeile = en.BlockEndZeile = en.CursorZeile;
    Neuzeichnen();
    return true;
  }
  if (!markieren_) return false;
  if (e->type() == QEvent::MouseMove) {
    const int zeile = std::min(std::max(p.y(), 0) / a.CharH(), kTextZeilen - 1);
    // Unlike the cursor in the press above, which has to stand on a cell, the block end may reach
    // kSpalten, so dragging past the right edge includes the last character.
    const int spalte = std::min(std::max(p.x(), 0) / a.CharW(), kSpalten);
    const int altS = en.BlockEndSpalte, altZ = en.BlockEndZeile;
    BlockEndeSetzen(spalte, en.RowStart(zeile * kSpalten));
    // Many mouse moves stay within one cell; the page is redrawn only when the end of the block
    // really changes.
    if (altS != en.BlockEndSpalte || altZ != en.BlockEndZeile) {
      pageBox_->Refresh();
      statusBar()->showMessage(QString("%1:%2/%3:%4")
                                   .arg(en.BlockStartZeile / kSpalten + 1)
                                   .arg(en.BlockStartSpalte + 1)
                                   .arg(en.BlockEndZeile / kSpalten + 1)
                                   .arg(en.BlockEndSpalte + 1));
    }
    return true;
  }
  if (e->type() == QEvent::MouseButtonRelease) {
    // Cleared before the block menu runs: the menu has its own event loop, and mouse moves
    // arriving meanwhile must not go on changing the block.
    markieren_ = false;
    if (en.BlockEndSpalte + en.BlockEndZeile != en.BlockStartSpalte + en.BlockStartZeile) BlockMenuSchritt();
    Neuzeichnen();
    return true;
  }
  return false;
}

void TMainForm::BlockMenuSchritt() {
  TZtEditEngine& en = editor_.Engine();
  const bool kurz = Aktion("BlockKurz")->isChecked();
  BlockWahl w;
  // BlockMenuAusfuehren, when set, answers in place of the menu windows.
  if (BlockMenuAusfuehren) {
    w = BlockMenuAusfuehren(kurz);
  } else {
    // A block can be drawn backwards, so start and end are put in order first. The range follows
    // the text from cell to cell, across row ends, and is not a rectangle.
    const int von = std::min(en.BlockStartZeile + en.BlockStartSpalte, en.BlockEndZeile + en.BlockEndSpalte);
    const int bis = std::max(en.BlockStartZeile + en.BlockStartSpalte, en.BlockEndZeile + en.BlockEndSpalte);
    bool mosaik = false;
    // One graphics cell in the range is enough to set mosaik. The end position can lie one past
    // the last cell of the page, hence the second limit.
    for (int i = von; i <= bis && i < kTextBytes; ++i)
      mosaik = mosaik || (editor_.Anzeige().Zellen[static_cast<std::size_t>(i)].Attr & attr::Mosaik);
    const bool untertitel = editor_.Anzeige().Tafel.Flags & flag::Untertitel;
    if (kurz) {
      TBlockMenuForm m(editor_.Konfig.AllowBlackForeground, mosaik, untertitel, editor_.Optionen.UiSprache, this);
      w = m.Execute();
    } else {
      TBlockMenuLang m(editor_.Konfig.AllowBlackForeground, mosaik, untertitel, editor_.Konfig.DefaultColours, this);
      w = m.Execute();
    }
  }
  editor_.BlockAktion(w);
  // The action just carried out may have filled the paste buffer, so this is the place where Paste
  // is switched.
  Aktion("PasteItem")->setEnabled(!en.PasteBufferEmpty());
  Neuzeichnen();
}

// --- File commands ------------------------------------------------------------------

void TMainForm::Oeffnen() {
  editor_.UndoClear();
  if (!editor_.CloseCurrentFile()) return;
  TDateiDlg dlg(editor_.SeitenOrdner(), this);
  dlg.move(x() + 14, y() + 126);
  // Cancel opens the file that was just closed again.
  auto r = OpenFromDialog(editor_.Anzeige(), dlg, false, editor_.StartOrdner() / kLeerVorlage,
                          editor_.ZuletztGeschlossen());
  // An error without text is passed over silently. Geoeffnet follows in every case, since after a
  // Cancel the display holds the earlier file again.
  if (!r && !r.error().text.empty() && editor_.Meldung) editor_.Meldung(r.error().text, true);
  editor_.Geoeffnet();
}

void TMainForm::SpeichernNach() {
  // The copy is made from the file on disk, so changes to the current page have to be written
  // there first.
  editor_.SeiteSpeichern();
  KavroPageSektion& s = editor_.Sektion;
  SpeichernNachDienste d;
  d.NameFragen = [&]() -> std::optional<fs::path> {
    if (SpeichernNachFragen) return SpeichernNachFragen();
    // Joining paths with an absolute right-hand side discards the left one. Once a target was
    // chosen, Save2Path is normally absolute and StartOrdner no longer counts; with an empty
    // Save2Path the dialog starts in StartOrdner.
    const QString start = QString::fromStdString((editor_.StartOrdner() / s.Save2Path / editor_.Anzeige().DateiName).string());
    // An existing target is asked about once, by text 104 below.
    const QString n = QFileDialog::getSaveFileName(this, Text(15), start, "Kavro 6.xx  (*.ztw)", nullptr,
                                                   QFileDialog::DontConfirmOverwrite);
    if (n.isEmpty()) return std::nullopt;
    s.Save2Path = fs::path(n.toStdString()).parent_path().string() + "/";
    return fs::path(n.toStdString());
  };
  d.UeberschreibenFragen = [this](const fs::path& ziel) { return UeberschreibenFrage(this, ziel); };
  // The qualified name is needed because inside the class the member function of the same name
  // hides the free one. It calls back into the two lambdas above for target and overwrite
  // question.
  if (auto r = editor::SpeichernNach(editor_.Anzeige().SeitenPfad(), d); !r && editor_.Meldung) {
    // A target that another editor holds is a notice (text 103); a failed copy an error.
    editor_.Meldung(r.error().text, r.error().code != kavro::teletext::textnr::ExistiertInBenutzung);
  }
}

Antwort TMainForm::UeberschreibenFrage(QWidget* parent, const fs::path& ziel) {
  // The program's own question, in the session's language (its buttons too).
  const auto a = QMessageBox::question(parent, "KavroPage", QString::fromStdString(ZtText(104, ziel.filename().string())),
                                       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  // Anything other than Yes or No, including closing the box with Esc, counts as Abbruch.
  return a == QMessageBox::Yes ? Antwort::Ja : a == QMessageBox::No ? Antwort::Nein : Antwort::Abbruch;
}

void TMainForm::Exportieren(bool ascii) {
  if (!editor_.DateiOffen()) return;
  KavroPageSektion& s = editor_.Sektion;
  const ExportDialog d = ExportDialogFuer(ascii, editor_.Anzeige().DateiName, s.ExpPath, editor_.StartOrdner());
  const QString titel = Text(d.titelText);
  const QString filter = QString::fromStdString(d.filter);
  SpeichernNachDienste dienste;
  dienste.NameFragen = [&]() -> std::optional<fs::path> {
    if (ExportDateiFragen) return ExportDateiFragen(titel, filter, d.vorschlag);
    // An existing target is asked about by the program's own question.
    const QString n = QFileDialog::getSaveFileName(this, titel, QString::fromStdString(d.vorschlag.string()), filter,
                                                   nullptr, QFileDialog::DontConfirmOverwrite);
    if (n.isEmpty()) return std::nullopt;
    return fs::path(n.toStdString());
  };
  dienste.UeberschreibenFragen = [this](const fs::path& ziel) { return UeberschreibenFrage(this, ziel); };
  // There are three outcomes: an error, which is taken over into r; no path or an empty one, where
  // nothing is exported and ExpPath stays; or a target to write.
  auto ziel = ZielWaehlen(dienste);
  platform::Result<void> r;
  if (!ziel) {
    r = ziel.error();
  } else if (ziel.value() && !ziel.value()->empty()) {
    // The folder is remembered before the export runs, so the next dialog starts there even if
    // writing failed.
    s.ExpPath = ExportOrdnerMerken(*ziel.value());
    TZtConvert fenster(this);
    r = ascii ? fenster.ExportAscii(editor_.Anzeige(), *ziel.value()) : fenster.ExportZty(editor_.Anzeige(), *ziel.value());
  }
  // A target that another editor holds is a notice (text 103); a failed write an error.
  if (!r && r.error().code != kAbgebrochen && editor_.Meldung) {
    editor_.Meldung(r.error().text, r.error().code != kavro::teletext::textnr::ExistiertInBenutzung);
  }
  Neuzeichnen();
}

void TMainForm::HtmlExport() {
  // The converter lives in the App folder or on the search path; it is
  // optional and not part of this system.
  const auto programm = platform::findProgram(
      kHtmlKonverter, platform::appFolderOf(QCoreApplication::applicationDirPath().toStdString()));
  const auto args = HtmlArgumente(0, editor_.Anzeige().DateiName);
  // This code is reported when no converter is found; when one is found but does not start, the
  // code of the failed start replaces it. After a successful start the function returns at once,
  // and the detached process reports nothing back here.
  int code = 2;  // the converter cannot be found
  if (programm) {
    auto pid = platform::startDetached(*programm, args, editor_.StartOrdner());
    if (pid) return;
    code = pid.error().code;
  }
  QApplication::beep();
  if (editor_.Meldung) editor_.Meldung("Error HTML-Module: " + std::to_string(code), true);
}

void TMainForm::SeiteAlsTextKopieren() {
  QGuiApplication::clipboard()->setText(AusBytes(SeiteAlsText(editor_.Anzeige().Zellen)));
}

void TMainForm::SeiteAlsBildKopieren(bool farbig) {
  const bool flof = ztSettings().FlofAktiv;
  // The picture always has the size of zoom 1, whatever the window shows. With FLOF active it
  // grows by two character rows and 3 pixels: for characters 10 pixels high that is 23 more.
  QImage bild(kSpalten * ZeichenBreite[0], kTextZeilen * ZeichenHoehe[0] + (flof ? 2 * ZeichenHoehe[0] + 3 : 0),
              QImage::Format_RGB32);
  bild.fill(Qt::white);
  {
    // The painter lives in its own block so that it has finished with the image before the
    // clipboard receives it.
    QPainter p(&bild);
    editor_.Anzeige().DrawPageAt(0, 0, !farbig, p);
  }
  QGuiApplication::clipboard()->setImage(bild);
  pageBox_->Refresh();  // drawing at zoom 1 left the display's images behind
}

void TMainForm::PasteWindows() {
  // As the clipboard page import takes it: a character the code page
  // cannot hold becomes '?' (else the whole text would be lost).
  editor_.PasteText(InSeitenBytes(QGuiApplication::clipboard()->text()));
  pageBox_->setFocus();
}

void TMainForm::closeEvent(QCloseEvent* e) {
  // A Cancel of the save question does not keep the window open.
  if (editor_.CloseCurrentFile()) editor_.ShowUntitled();
  // From here on the values are stored that EinstellungenAnwenden reads at the next start; a
  // setting added in one place needs its counterpart in the other.
  editor_.Sektion.Positionen[WMain] = PositionWert(x(), y());
  editor_.Sektion.BlockMode = Aktion("BlockKurz")->isChecked();
  editor_.Sektion.Hint = Aktion("HintItem")->isChecked();
  editor_.Sektion.WinSize = winSize_;
  editor_.Sektion.UndoSize = editor_.Undo().Tiefe();
  editor_.Sektion.Zusatz = Aktion("ZusatzItem")->isChecked();
  editor_.Sektion.Positionen[WZus] = PositionWert(zusatz_->x(), zusatz_->y());
  UebersichtEinstellungen(false);
  // Called last, so that it finds the Sektion complete.
  if (BeimSchliessen) BeimSchliessen();
  e->accept();
}

}  // namespace kavro::teletext::editor

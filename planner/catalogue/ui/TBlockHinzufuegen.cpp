/*
 * Runs the catalogue window: a block grid, a file grid and a workstation panel share a splitter,
 * and each can be docked into another host widget instead. The rows live in the Katalog passed in;
 * methods change them there, then reload or repaint the grid views. Construction has a fixed
 * order: widgets, menus, the marking engine with its inline editors, then FormCreate, which
 * applies the stored settings to them. Keys and mouse events pass through eventFilter, and the
 * grids' menu commands leave through the Befehl hook. DiensteEintragen hands other parts of the
 * program lambdas that capture this window.
 */
#include "planner/catalogue/ui/TBlockHinzufuegen.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QToolButton>
#include <QToolTip>
#include <QTreeView>
#include <QVBoxLayout>

#include "common/FirmwareGrenzen.h"
#include "common/GeraeteSpeicherSuche.h"
#include "common/Log.h"
#include "common/Records.h"
#include "common/texts/Sprache.h"
#include "common/ui/EingabeFokus.h"
#include "common/ui/FensterHelferUi.h"
#include "common/texts/ui/TextTag.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanZustand.h"
#include "platform/IniFile.h"
#include "planner/HauptfensterDienste.h"
#include "planner/KatalogDienste.h"
#include "planner/catalogue/Dateifilter.h"
#include "planner/catalogue/KatalogLayout.h"
#include "planner/catalogue/KatalogTabellen.h"
#include "planner/catalogue/ui/AbspiellisteOeffnen.h"
#include "planner/Fensterfabrik.h"
#include "planner/catalogue/ui/ArbeitsplatzPanel.h"
#include "planner/catalogue/ui/TFramesEingabe.h"

namespace kavro::planner::catalogue::ui {

using texts::GetTextSprache;

namespace {

constexpr int kEntwurfBreite = 981;
constexpr int kEntwurfHoehe = 677;

QString text(int nr) { return QString::fromStdString(GetTextSprache(nr)); }

// Raised when the program ends. Handlers that can still be called then, such as resizing,
// scrolling and hovering, test it before they touch the grids or the main window.
bool beendet() { return exchange::Plan().bProgrammBeenden; }

QToolButton* bildKnopf(QWidget* parent, const char* name, QStyle::StandardPixmap bild, const QString& hinweis) {
  auto* k = new QToolButton(parent);
  k->setObjectName(name);
  k->setAutoRaise(true);
  k->setIcon(parent->style()->standardIcon(bild));
  k->setToolTip(hinweis);
  k->setStatusTip(hinweis);
  return k;
}

}  // namespace

// ------------------------------------------------------------ shortcut switch

KurzwahlSperre::KurzwahlSperre(std::function<bool(const QWidget*)> zusaetzlich, QObject* parent)
    : QObject(parent), zusaetzlich_(std::move(zusaetzlich)) {}

bool KurzwahlSperre::eventFilter(QObject* ziel, QEvent* e) {
  // Qt sends ShortcutOverride before it looks for a matching shortcut; an accepted one arrives as
  // an ordinary key press instead. The filter sits on the application, where ziel can be any
  // object, so the decision rests on the focus widget.
  if (e->type() == QEvent::ShortcutOverride) {
    const QWidget* fokus = QApplication::focusWidget();
    if (fokus && fokus->isVisible() && (common::ui::IstEingabeFeld(fokus) || (zusaetzlich_ && zusaetzlich_(fokus)))) {
      // Accepting the override hands the key to the focused control.
      e->accept();
      return true;
    }
  }
  return QObject::eventFilter(ziel, e);
}

// ------------------------------------------------------------ creation

TBlockHinzufuegen::TBlockHinzufuegen(Katalog& k, bool ftpVerfuegbar, QWidget* parent)
    : QWidget(parent, Qt::Window), katalog(k), FTPVerfuegbar(ftpVerfuegbar) {
  setObjectName("BlockHinzufuegen");
  setWindowTitle(text(28));
  texts::ui::textTagSetzen(this, 28);
  // Naming the buttons one by one leaves out the maximise button.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  resize(kEntwurfBreite, kEntwurfHoehe);
  anlegen();
  menuesAnlegen();
  markierungVerdrahten();
  FormCreate();
}

TBlockHinzufuegen::~TBlockHinzufuegen() {
  // The predicate inside sperre_ reaches into panArbeitsplatz, so the filter leaves the
  // application before the child widgets are destroyed.
  if (sperre_) qApp->removeEventFilter(sperre_.get());
}

// Builds a panel's title row and hands the label back through the reference. The stretch comes
// last, so buttons the caller adds afterwards stand at the right edge in the order they are added.
QWidget* TBlockHinzufuegen::titelPanel(QWidget* panel, const char* name, int textNr, QLabel*& label) {
  auto* titel = new QWidget(panel);
  titel->setObjectName(name);
  auto* l = new QHBoxLayout(titel);
  l->setContentsMargins(4, 2, 4, 2);
  label = new QLabel(text(textNr), titel);
  texts::ui::textTagSetzen(label, textNr);
  QFont f = label->font();
  f.setBold(true);
  label->setFont(f);
  l->addWidget(label);
  l->addStretch(1);
  return titel;
}

// Adds itself to the title's layout at once. It has to be called after the picture buttons are
// added, or it would not stand at the far right.
QPushButton* TBlockHinzufuegen::schliessKnopf(QWidget* titel, const char* name) {
  auto* k = new QPushButton("X", titel);
  k->setObjectName(name);
  k->setFixedSize(17, 17);
  k->setFlat(true);
  k->setStyleSheet("color: red; font-weight: bold;");
  titel->layout()->addWidget(k);
  return k;
}

void TBlockHinzufuegen::anlegen() {
  auto* haupt = new QVBoxLayout(this);
  haupt->setContentsMargins(0, 0, 0, 0);
  haupt->setSpacing(0);

  Panel7 = new QSplitter(Qt::Horizontal, this);
  Panel7->setObjectName("Panel7");
  Panel7->setChildrenCollapsible(false);
  haupt->addWidget(Panel7, 1);

  // Block catalogue.
  PanelKatalogBlock = new QWidget(Panel7);
  PanelKatalogBlock->setObjectName("PanelKatalogBlock");
  auto* blockLayout = new QVBoxLayout(PanelKatalogBlock);
  blockLayout->setContentsMargins(0, 0, 0, 0);
  Panel3 = titelPanel(PanelKatalogBlock, "Panel3", 29, Label2);
  imgStart = bildKnopf(Panel3, "imgStart", QStyle::SP_MediaPlay, text(791));
  imgStart->setEnabled(false);  // the manual-start box enables it
  imgImportieren = bildKnopf(Panel3, "imgImportieren", QStyle::SP_DialogOpenButton, {});
  imgImportieren->hide();
  imgAnsichtBlock = bildKnopf(Panel3, "imgAnsichtBlock", QStyle::SP_FileDialogDetailedView, {});
  // The casts give the list one element type; without them the compiler cannot deduce it from a
  // mix of button pointers.
  for (QWidget* w : {static_cast<QWidget*>(imgStart), static_cast<QWidget*>(imgImportieren),
                     static_cast<QWidget*>(imgAnsichtBlock)})
    Panel3->layout()->addWidget(w);
  btnKatalogBlockClose = schliessKnopf(Panel3, "btnKatalogBlockClose");
  grdBlock = new KatalogGridAnsicht(katalog.grdBlock, GridArt::Block, ologoName, PanelKatalogBlock);
  grdBlock->setObjectName("grdBlock");
  blockLayout->addWidget(Panel3);
  blockLayout->addWidget(grdBlock, 1);

  // File catalogue.
  PanelKatalogDatei = new QWidget(Panel7);
  PanelKatalogDatei->setObjectName("PanelKatalogDatei");
  auto* dateiLayout = new QVBoxLayout(PanelKatalogDatei);
  dateiLayout->setContentsMargins(0, 0, 0, 0);
  Panel4 = titelPanel(PanelKatalogDatei, "Panel4", 52, Label3);
  imgAnsichtGrafik = bildKnopf(Panel4, "imgAnsichtGrafik", QStyle::SP_FileDialogDetailedView, {});
  Panel4->layout()->addWidget(imgAnsichtGrafik);
  btnKatalogDateiKatalogClose = schliessKnopf(Panel4, "btnKatalogDateiKatalogClose");
  grdGrafik = new KatalogGridAnsicht(katalog.grdGrafik, GridArt::Datei, ologoName, PanelKatalogDatei);
  grdGrafik->setObjectName("grdGrafik");
  dateiLayout->addWidget(Panel4);
  dateiLayout->addWidget(grdGrafik, 1);

  // Workstation.
  PanelKatalogArbeitsplatz = new QWidget(Panel7);
  PanelKatalogArbeitsplatz->setObjectName("PanelKatalogArbeitsplatz");
  auto* apLayout = new QVBoxLayout(PanelKatalogArbeitsplatz);
  apLayout->setContentsMargins(0, 0, 0, 0);
  Panel9 = titelPanel(PanelKatalogArbeitsplatz, "Panel9", 45, Label10);
  Image2 = bildKnopf(Panel9, "Image2", QStyle::SP_FileDialogToParent, {});
  Image4 = bildKnopf(Panel9, "Image4", QStyle::SP_ArrowBack, {});
  Image5 = bildKnopf(Panel9, "Image5", QStyle::SP_ArrowForward, {});
  Label12 = new QLabel(text(44), Panel9);
  texts::ui::textTagSetzen(Label12, 44);
  cmbFilter = new QComboBox(Panel9);
  cmbFilter->setObjectName("cmbFilter");
  cmbFilter->setEditable(true);
  cmbFilter->setInsertPolicy(QComboBox::NoInsert);
  // Its longest entry would hold the title row as wide as a list of masks;
  // the box is an input and scrolls.
  cmbFilter->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  cmbFilter->setMinimumContentsLength(6);
  for (const std::string& e : FilterEintraege()) cmbFilter->addItem(QString::fromStdString(e));
  // The box is filled before its signal is connected further down, so filling it does not reach
  // the file list.
  cmbFilter->setCurrentIndex(kFilterAlle);
  imgAnsichtenArbeitsplatz = bildKnopf(Panel9, "imgAnsichtenArbeitsplatz", QStyle::SP_FileDialogDetailedView, {});
  for (QWidget* w : {static_cast<QWidget*>(Image2), static_cast<QWidget*>(Image4), static_cast<QWidget*>(Image5),
                     static_cast<QWidget*>(imgAnsichtenArbeitsplatz)})
    Panel9->layout()->addWidget(w);
  btnKatalogARbeitsplatzClose = schliessKnopf(Panel9, "btnKatalogARbeitsplatzClose");
  panArbeitsplatz = new ArbeitsplatzPanel(PanelKatalogArbeitsplatz);
  panFTP = new QWidget(PanelKatalogArbeitsplatz);
  panFTP->setObjectName("panFTP");
  panFTP->hide();
  apLayout->addWidget(Panel9);
  // The file filter has a row of its own under the title: the title row keeps
  // only the title and the picture buttons, so the panel stays narrow enough
  // to stand beside the other views on a small screen.
  auto* filterZeile = new QWidget(PanelKatalogArbeitsplatz);
  filterZeile->setObjectName("Panel9Filter");
  auto* filterLayout = new QHBoxLayout(filterZeile);
  filterLayout->setContentsMargins(4, 0, 4, 0);
  // Both were created in the title row; the new parent takes them out of it before the layout of
  // the filter row places them.
  Label12->setParent(filterZeile);
  cmbFilter->setParent(filterZeile);
  filterLayout->addWidget(Label12);
  filterLayout->addWidget(cmbFilter, 1);
  apLayout->addWidget(filterZeile);
  apLayout->addWidget(panArbeitsplatz, 1);
  apLayout->addWidget(panFTP, 1);

  // Status bar: 400 and 200 pixels.
  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName("StatusBar1");
  StatusBar1->setSizeGripEnabled(false);
  // The panels are 400 and 200 wide where the window has the room; they
  // never hold the window wider.
  StatusPanel0 = new QLabel(StatusBar1);
  StatusPanel0->setObjectName("StatusBar1Panel0");
  StatusPanel1 = new QLabel(StatusBar1);
  StatusPanel1->setObjectName("StatusBar1Panel1");
  for (const auto& [panel, breite] : {std::pair{StatusPanel0, 400}, std::pair{StatusPanel1, 200}}) {
    panel->setMaximumWidth(breite);
    panel->setMinimumWidth(0);
    panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The width doubles as stretch factor, so a narrower bar is shared two to one: about 200 and
    // 100 pixels out of 300.
    StatusBar1->addWidget(panel, breite);
  }
  haupt->addWidget(StatusBar1);

  // The panels' own minimums are the layout rules' (FormResize, the
  // splitter handlers), not what their title rows would ask for.
  for (QWidget* p : {PanelKatalogBlock, PanelKatalogDatei, PanelKatalogArbeitsplatz}) p->setMinimumWidth(60);

  // Handle 1 lies between the first and the second widget of the splitter. With the block panel
  // docked elsewhere, that is the handle between files and workstation; Splitter1Moved then skips
  // its own part and goes on to Splitter2Moved, so both cases end in the right place.
  connect(Panel7, &QSplitter::splitterMoved, this, [this](int, int index) {
    if (index == 1)
      Splitter1Moved();
    else
      Splitter2Moved();
  });
  connect(cmbFilter, &QComboBox::currentTextChanged, this, [this] { cmbFilterChange(); });
  connect(Image2, &QToolButton::clicked, this, [this] {
    if (!panFTP->isVisible()) panArbeitsplatz->OrdnerHoch();
  });
  connect(Image4, &QToolButton::clicked, this, [this] { panArbeitsplatz->Zurueck(); });
  connect(Image5, &QToolButton::clicked, this, [this] { panArbeitsplatz->Vor(); });
  connect(btnKatalogBlockClose, &QPushButton::clicked, this, [this] { PanelSchliessen("PanelKatalogBlock"); });
  connect(btnKatalogDateiKatalogClose, &QPushButton::clicked, this, [this] { PanelSchliessen("PanelKatalogDatei"); });
  connect(btnKatalogARbeitsplatzClose, &QPushButton::clicked, this,
          [this] { PanelSchliessen("PanelKatalogArbeitsplatz"); });
  connect(imgAnsichtBlock, &QToolButton::clicked, this, [this] { PopAnsichtenPopup(AnsichtKnopf::Block); });
  connect(imgAnsichtGrafik, &QToolButton::clicked, this, [this] { PopAnsichtenPopup(AnsichtKnopf::Datei); });
  connect(imgAnsichtenArbeitsplatz, &QToolButton::clicked, this,
          [this] { PopAnsichtenPopup(AnsichtKnopf::Arbeitsplatz); });

  // Needs both grids and their panels, and runs before the marking engine exists; the hooks set
  // there must therefore not assume an engine.
  gridVerdrahten(grdBlock, PanelKatalogBlock);
  gridVerdrahten(grdGrafik, PanelKatalogDatei);
}

void TBlockHinzufuegen::menuesAnlegen() {
  PopAnsichten = new QMenu(this);
  PopAnsichten->setObjectName("PopAnsichten");
  // The entries are re-captioned with the language; "FTP" is the same in both.
  const auto eintrag = [this](const char* name, int textNr, bool abhaken) {
    QAction* a = PopAnsichten->addAction(text(textNr));
    a->setObjectName(name);
    a->setCheckable(abhaken);
    texts::ui::textTagSetzen(a, textNr);
    return a;
  };
  popMiniaturansicht = eintrag("popMiniaturansicht", 8971, true);
  popKacheln = eintrag("popKacheln", 8972, true);
  popSymbole = eintrag("popSymbole", 8973, true);
  popListe = eintrag("popListe", 8974, true);
  popDetails = eintrag("popDetails", 8975, true);
  PopAnsichten->addSeparator();
  popOrdnerstruktur = eintrag("popOrdnerstruktur", 8976, true);
  popFTP = PopAnsichten->addAction("FTP");
  popFTP->setObjectName("popFTP");
  popAktualisieren = eintrag("popAktualisieren", 1027, false);
  // One menu serves three buttons, so one handler takes all entries and uses AnsichtVon to know
  // which view is meant.
  connect(PopAnsichten, &QMenu::triggered, this, [this](QAction* a) { AnsichtGewaehlt(a); });

  // The grids' menus with their keys. Their captions and the commands behind
  // them belong to the block and folder commands.
  struct Eintrag {
    const char* name;
    int textNr;
    QKeySequence taste;
  };
  // F2 belongs to "Eigenschaften", which renames an item row too.
  const Eintrag block[] = {{"mnuBlockUmbenennen", 221, {}},
                           {"mnuBlockEntfernen", 215, Qt::Key_Delete},
                           {"mnuBlockKopieren", 225, QKeySequence::Copy},
                           {"mnuBlockAusschneiden", 226, QKeySequence::Cut},
                           {"mnuBlockEinfuegen", 227, QKeySequence::Paste}};
  const Eintrag grafik[] = {{"mnuVerzeichniserstellen", 427, QKeySequence(Qt::CTRL | Qt::Key_N)},
                            {"mnuVerzeichnisumbenennen", 847, Qt::Key_F2},
                            {"mnuVerzeichnisAusblenden", 2387, Qt::Key_Delete},
                            {"mnuVerzKopieren", 263, QKeySequence::Copy},
                            {"mnuVerzAusschneiden", 259, QKeySequence::Cut},
                            {"mnuVerzEinfuegen", 257, QKeySequence::Paste},
                            {"mnuVerzeichnisLoeschen", 964, {}}};
  const auto menue = [this](const char* name, KatalogGridAnsicht* grid, const auto& eintraege) {
    auto* m = new QMenu(this);
    m->setObjectName(name);
    for (const Eintrag& e : eintraege) {
      QAction* a = m->addAction(text(e.textNr));
      texts::ui::textTagSetzen(a, e.textNr);
      a->setObjectName(e.name);
      a->setShortcut(e.taste);
      // The action belongs to one grid and its children, so both grids can use the same keys, such
      // as copy and paste, without being ambiguous: the focused grid decides.
      a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
      grid->addAction(a);
      // The object name doubles as the command string that BefehlErlaubt and Befehl receive.
      // Renaming an entry means changing the handlers that compare this string.
      const std::string befehl = e.name;
      const bool loeschen =
          befehl == "mnuBlockEntfernen" || befehl == "mnuVerzeichnisAusblenden" || befehl == "mnuVerzeichnisLoeschen";
      connect(a, &QAction::triggered, this, [this, befehl, grid, loeschen] {
        // The hooks are read when the entry is triggered, not when the menu is built. They can be
        // set or wrapped later and still take effect.
        if (beendet() || !Befehl) return;
        if (BefehlErlaubt && !BefehlErlaubt(befehl)) return;
        Befehl(befehl);
        // The end flag is asked again, since it may have changed while the command ran. After a
        // deletion the status bar would otherwise still describe a row that is gone.
        if (loeschen && !beendet()) statusNachLoeschen(grid);
      });
    }
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this, [m, grid](const QPoint& p) {
      // A custom context menu request comes in viewport coordinates for a scroll area, hence the
      // mapping through the viewport.
      if (MarkierEngine::KontextMenueErlaubt()) m->popup(grid->viewport()->mapToGlobal(p));
    });
    return m;
  };
  popBlock = menue("popBlock", grdBlock, block);
  popGrafik = menue("popGrafik", grdGrafik, grafik);
}

void TBlockHinzufuegen::gridVerdrahten(KatalogGridAnsicht* grid, QWidget* panel) {
  const GridArt art = grid->Art();
  // The delegate gets a function and not a finished context, so each call sees the plan choice,
  // colours and thumbnail switch of that moment.
  grid->Delegate()->KontextLiefern = [this, art] { return Kontext(art); };
  if (auto* kopf = qobject_cast<KatalogKopf*>(grid->horizontalHeader()))
    kopf->KontextLiefern = [this, art] { return Kontext(art); };
  grid->Modell()->HoverKontextLiefern = [this] { return HoverKontextJetzt(); };
  grid->Hover = [this, grid](const HoverText& h, int zeile, int spalte) { hover(grid, h, zeile, spalte); };
  // This hook sits in the data grid, so a change to the rows repaints the view without the
  // changing code knowing it. The status text is brought up to date as well, because the cell
  // under a resting pointer may have changed.
  grid->Modell()->Grid().NeuzeichnenAngefragt = [this, grid] {
    grid->viewport()->update();
    hoverNachziehen(grid);
  };
  grid->TagesSpaltenBreite = [] {
    return exchange::Rufen(Hauptfenster().TagesSpaltenBreite, "HauptfensterDienste.TagesSpaltenBreite", 0);
  };
  grid->StundenPixel = [] {
    return exchange::Rufen(Hauptfenster().StundenPixel, "HauptfensterDienste.StundenPixel", 29);
  };
  // A dragged block is announced in the plan's state. A dragged item sets the flag of this window
  // and that of the engine's selection for the grid it comes from; the engine is tested because it
  // is created after this wiring.
  grid->ZiehenBegonnen = [this, art](ZiehArt z, const KatalogZiehDaten&) {
    if (z == ZiehArt::Block) {
      exchange::Plan().KatalogDrop = true;
    } else {
      ZiehenBegonnen = true;
      if (Markierung) Markierung->Selekt(art).ZiehenBegonnen = true;
    }
  };
  grid->ZiehenBeendet = [](ZiehArt z) {
    // The end of a block's drag clears what the move box said in the main
    // window's status bar.
    if (z == ZiehArt::Block) exchange::Rufen(Hauptfenster().StatusText, "HauptfensterDienste.StatusText", 0, std::string());
  };
  (void)panel;
  // The name column fills what the grid's other columns leave, also while
  // the panel stands docked in the main window.
  grid->installEventFilter(this);
  // Qt has no single signal for a changed top left cell, so the two scroll bars stand in for it.
  for (QScrollBar* leiste : {grid->verticalScrollBar(), grid->horizontalScrollBar()})
    connect(leiste, &QScrollBar::valueChanged, this, [this, grid] { grdGrafikTopLeftChaned(grid); });
}

// ------------------------------------------------------------ marking and editors

void TBlockHinzufuegen::markierungVerdrahten() {
  // The engine decides what a click or key means and reaches the widgets through the functions set
  // below. They must all be in place before the grids get their Engine pointer and can pass on a
  // click.
  Markierung = std::make_unique<MarkierEngine>(katalog);
  MarkierAktionen& a = Markierung->Aktionen;
  a.Neuzeichnen = [this](GridArt art) { ansicht(art)->LageAnwenden(); };
  a.NeuGeladen = [this](GridArt art) { ansicht(art)->NeuLaden(); };
  a.EditorenVerbergen = [this] {
    edtBearbeiten->hide();
    FramesEingabe1->hide();
  };
  a.ZeitEditorVerbergen = [this] { FramesEingabe1->hide(); };
  a.ZeitEditorSichtbar = [this] { return FramesEingabe1->isVisible(); };
  a.EditorSichtbar = [this] { return edtBearbeiten->isVisible() || FramesEingabe1->isVisible(); };
  a.EditorBestaetigen = [this](GridArt art) {
    // Commits only if the open editor belongs to the asking grid. editorGrid_ alone is not enough,
    // as it keeps its last value after the editor is hidden.
    if (editorGrid_ == art && (edtBearbeiten->isVisible() || FramesEingabe1->isVisible())) edtBearbeitenKeyPress(13);
  };
  a.EditorZeigen = [this](const EditorPlatz& p) { editorZeigen(p); };
  a.DateiDialog = [](std::int32_t datenID, bool ausBlock, std::int32_t datenBlockID) {
    exchange::Rufen(Fenster().DateiEigenschaften, "Fensterfabrik.DateiEigenschaften", datenID, ausBlock, datenBlockID);
  };
  a.LogoDialog = [](const std::string& datei, std::int32_t bildNr, std::int32_t datenID) {
    exchange::Rufen(Fenster().LogoZeigen, "Fensterfabrik.LogoZeigen", datei, bildNr, datenID);
  };
  a.KontextMenue = [this](GridArt art, bool an) {
    // Switching the policy off keeps customContextMenuRequested from being raised, so the grid's
    // menu cannot open meanwhile.
    ansicht(art)->setContextMenuPolicy(an ? Qt::CustomContextMenu : Qt::NoContextMenu);
  };
  grdBlock->Engine = Markierung.get();
  grdGrafik->Engine = Markierung.get();
  ZeitEditorOeffnen = [this](GridArt art, int zeile, int spalte) {
    // Already open on this cell: what is being typed stays. A name being
    // edited is not dropped by the pointer passing over a time cell.
    if (FramesEingabe1->isVisible() && editorGrid_ == art && editorZeile_ == zeile) return;
    if (edtBearbeiten->isVisible()) return;
    KatalogGridAnsicht* grid = ansicht(art);
    // The first visible row tells the engine where the view is scrolled to. rowAt gives -1 for an
    // empty view; the lower limit of 1 keeps the value off the title row.
    Markierung->ZeitEditorUeberZelle(art, zeile, spalte, std::max(1, KatalogModell::GridZeile(grid->rowAt(0))));
    grid->viewport()->update();
  };

  // One name editor and one time editor serve both grids. They start on the block grid, and
  // editorZeigen moves them to the viewport of the grid that needs them.
  edtBearbeiten = new QLineEdit(grdBlock->viewport());
  edtBearbeiten->setObjectName("edtBearbeiten");
  edtBearbeiten->hide();
  edtBearbeiten->installEventFilter(this);
  FramesEingabe1 = new TFramesEingabe(grdBlock->viewport());
  FramesEingabe1->setObjectName("FramesEingabe1");
  FramesEingabe1->Label2->hide();
  FramesEingabe1->setAutoFillBackground(true);
  FramesEingabe1->hide();
  FramesEingabe1->edtZeit->installEventFilter(this);
  // The entry as a whole is watched for its Hide event, its text field for keys and clicks.
  FramesEingabe1->installEventFilter(this);
  // A click on one of the entry's arrows is a commit: the stepped time is
  // stored at the mouse-up (typing alone stores nothing).
  for (QToolButton* pfeil : {FramesEingabe1->upStd(), FramesEingabe1->DownStd(), FramesEingabe1->upMin(),
                             FramesEingabe1->DownMin(), FramesEingabe1->upSek(), FramesEingabe1->DownSek(),
                             FramesEingabe1->UpFr(), FramesEingabe1->DownFr()})
    if (pfeil)
      connect(pfeil, &QToolButton::clicked, this, [this] {
        if (FramesEingabe1->isVisible()) editorSpeichern();
      });
}

// Opens one editor on a cell and closes the other, so at most one is visible after it. editorGrid_
// and editorZeile_ record the cell; saving, moving on and closing rely on them and not on the
// grid's current row.
void TBlockHinzufuegen::editorZeigen(const EditorPlatz& p) {
  KatalogGridAnsicht* grid = ansicht(p.art);
  editorGrid_ = p.art;
  editorZeile_ = p.zeile;
  const int spalte = p.spalte;
  const QRect zelle = grid->ZellRechteck(p.zeile, spalte);
  const bool thumbs = p.art == GridArt::Block ? chkBlockImage : chkGrafikImage;
  if (p.welcher == EditorArt::Zeit) {
    edtBearbeiten->hide();
    // A new parent hides a visible widget, and the Hide branch in eventFilter sets the editor row
    // back. The row may therefore be enlarged only after this line.
    FramesEingabe1->setParent(grid->viewport());
    const int hoehe = FramesEingabe1->sizeHint().height();
    // The row grows to hold the editor with its arrows while it is open.
    for (KatalogGridAnsicht* g : {grdBlock, grdGrafik}) g->EditorZeileSetzen(g == grid ? p.zeile : 0, hoehe);
    // Measured again, since enlarging the row has changed the cell; the rectangle taken at the top
    // is out of date here.
    const QRect platz = grid->ZellRechteck(p.zeile, spalte);
    // A row with thumbnails or with enough height takes the editor at its top. Otherwise it is
    // centred on the row: top 100, height 18 and an editor 40 high give 100 + 9 - 20 = 89.
    const int oben = thumbs || platz.height() >= hoehe ? platz.top() : platz.top() + platz.height() / 2 - hoehe / 2;
    // Two pixels wider than the column on either side: 2 to the left, and 4 more in width.
    FramesEingabe1->setGeometry(platz.left() - 2, oben, grid->columnWidth(spalte) + 4, hoehe);
    FramesEingabe1->setProperty("Tag", spalte);
    FramesEingabe1->FramesSetzen(p.frames);
    FramesEingabe1->show();
    FramesEingabe1->raise();
    FramesEingabe1->edtZeit->setFocus(Qt::OtherFocusReason);
    return;
  }
  FramesEingabe1->hide();
  edtBearbeiten->setParent(grid->viewport());
  // versatz moves the field to where the name starts inside the cell. The width is held at 1 or
  // more, since a very narrow column could leave none.
  edtBearbeiten->setGeometry(zelle.left() + p.versatz, zelle.top() + 2, std::max(p.breite, 1), zelle.height());
  edtBearbeiten->setProperty("Tag", spalte);
  edtBearbeiten->setText(QString::fromStdString(p.text));
  edtBearbeiten->show();
  edtBearbeiten->raise();
  edtBearbeiten->selectAll();
  edtBearbeiten->setFocus(Qt::OtherFocusReason);
}

// Stores what the open editor holds, the time editor before the name editor. False means that no
// editor was open; a refused name or time still gives true, so callers cannot take true as proof
// of a change.
bool TBlockHinzufuegen::editorSpeichern() {
  const bool blockGrid = editorGrid_ == GridArt::Block;
  if (FramesEingabe1->isVisible()) {
    // Stored on a commit only, never while typing: a half-typed time would
    // fail the checks.
    const auto anzeige = katalog.ZeitSpeichern(blockGrid, editorZeile_, FramesEingabe1->edtZeit->text().toStdString());
    // When the catalogue answers with a time, the editor shows that one in place of the typed
    // text.
    if (anzeige) FramesEingabe1->FramesSetzen(*anzeige);
    ansicht(editorGrid_)->LageAnwenden();
    return true;
  }
  if (!edtBearbeiten->isVisible()) return false;
  const common::TTabObjekt* o = (blockGrid ? katalog.grdBlock : katalog.grdGrafik).Objekt(editorZeile_);
  // A heading or a missing row has no file to rename. A refused name is dropped here without a
  // message, and the repaint shows the old one.
  if (o && !o->block) {
    std::string fehler;
    if (katalog.DateiNameAendern(o->DatenID, edtBearbeiten->text().toStdString(), &fehler)) {
      exchange::Plan().bDatenGeaendert = true;
      // The item's rows of the other grid show the new name at once too.
      ansicht(blockGrid ? GridArt::Datei : GridArt::Block)->viewport()->update();
    }
  }
  ansicht(editorGrid_)->LageAnwenden();
  return true;
}

void TBlockHinzufuegen::edtBearbeitenKeyPress(int taste) {
  if (taste != Taste::Enter && taste != Taste::Esc) return;
  const bool zeitOffen = FramesEingabe1->isVisible();
  if (taste == Taste::Enter) {
    editorSpeichern();
    // The time editor stays on its row with what was stored.
    if (zeitOffen) return;
  }
  // Asked before hiding, because hiding a focused widget passes the focus on. The grid takes it
  // back only if the editor had it, so a click into another control keeps its focus there.
  const bool hatteFokus = edtBearbeiten->hasFocus() || FramesEingabe1->isAncestorOf(QApplication::focusWidget());
  edtBearbeiten->hide();
  FramesEingabe1->hide();
  if (hatteFokus) ansicht(editorGrid_)->setFocus(Qt::OtherFocusReason);
}

// Arrow keys store the entry and move it to the row above or below. At either end of the grid the
// value is stored and the editor stays open where it is.
void TBlockHinzufuegen::edtBearbeitenKeyDown(int taste) {
  if (taste != Taste::Hoch && taste != Taste::Runter) return;
  // Remembered before both editors are hidden; the end of the method needs it to put the focus
  // back into the same kind of editor.
  const bool zeitOffen = FramesEingabe1->isVisible();
  if (!editorSpeichern()) return;
  KatalogGrid& g = Markierung->Grid(editorGrid_);
  const int ziel = editorZeile_ + (taste == Taste::Runter ? 1 : -1);
  if (ziel < 1 || ziel >= g.RowCount()) return;
  const int spalte = g.Col;
  edtBearbeiten->hide();
  FramesEingabe1->hide();
  Markierung->ZeileAnklicken(editorGrid_, {}, spalte, ziel);
  const common::TTabObjekt* o = g.Objekt(ziel);
  // A heading, an empty row or one folded to height 0 cannot take an editor: the selection moves
  // there, but the grid gets the focus.
  if (!o || o->block || g.RowHeight(ziel) <= 0) {
    ansicht(editorGrid_)->setFocus(Qt::OtherFocusReason);
    return;
  }
  // The row is scrolled into view first, so that an editor opened by ZeileAktivieren is placed on
  // the final position of its cell.
  Markierung->ZeileSichtbarMachen(editorGrid_, ziel, ansicht(editorGrid_)->viewport()->height());
  Markierung->ZeileAktivieren(editorGrid_);
  ansicht(editorGrid_)->LageAnwenden();
  // Whether an editor opened, and which, is up to the engine, so this asks for visibility and does
  // not assume one.
  if (zeitOffen && FramesEingabe1->isVisible())
    FramesEingabe1->edtZeit->setFocus(Qt::OtherFocusReason);
  else if (edtBearbeiten->isVisible())
    edtBearbeiten->setFocus(Qt::OtherFocusReason);
}

// True means the key is used up and the field itself never sees it. Up and Down go to the next
// row, so they cannot step a value inside the field.
bool TBlockHinzufuegen::editorTaste(QObject* ziel, QEvent* e) {
  if (e->type() != QEvent::KeyPress || (ziel != edtBearbeiten && ziel != FramesEingabe1->edtZeit)) return false;
  auto* k = static_cast<QKeyEvent*>(e);
  if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Escape) {
    edtBearbeitenKeyPress(k->key() == Qt::Key_Escape ? Taste::Esc : Taste::Enter);
    return true;
  }
  if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) {
    edtBearbeitenKeyDown(k->key() == Qt::Key_Up ? Taste::Hoch : Taste::Runter);
    return true;
  }
  // Shift+Tab arrives as Key_Backtab in Qt and is not handled here.
  if (k->key() != Qt::Key_Tab) return false;
  // Stored before the engine moves on, because Tab may open another editor and change editorGrid_
  // and editorZeile_.
  editorSpeichern();
  const EditorArt offen = ziel == edtBearbeiten ? EditorArt::Name : EditorArt::Zeit;
  const MarkierEngine::TabZiel nach = Markierung->Tab(editorGrid_, offen);
  KatalogGridAnsicht* grid = ansicht(editorGrid_);
  grid->LageAnwenden();
  if (nach == MarkierEngine::TabZiel::Grid) grid->setFocus(Qt::TabFocusReason);
  return true;
}

void TBlockHinzufuegen::grdGrafikTopLeftChaned(KatalogGridAnsicht* grid) {
  if (beendet()) return;
  if (InlineEditorenVerbergen) InlineEditorenVerbergen();
  common::ui::GridSpaltenAnpassen(grid);
}

// Applies titles, widths and the stored settings. Without a settings store it stops after the
// column widths, and the values the members and widgets were built with stay in force.
void TBlockHinzufuegen::FormCreate() {
  const exchange::BenutzerEinstellungen ini = exchange::BenutzerEinstellungen::Offen();
  Beschriften();
  grdBlock->SpaltenBreitenAnwenden();
  grdGrafik->SpaltenBreitenAnwenden();
  common::ui::GridSpaltenAnpassen(grdBlock);
  common::ui::GridSpaltenAnpassen(grdGrafik);
  if (!ini.vorhanden()) return;

  // The form's own values are the defaults of the keys.
  exchange::BlockFormWerte entwurf;
  entwurf.BlockStartSofort = false;
  entwurf.BlockStartClipEnde = true;
  entwurf.BlockStartBlockEnde = false;
  entwurf.BlockStartVisible = false;
  // The text the box shows now becomes the default, so a missing key leaves the filter as it is.
  entwurf.ArbeitsplatzFilter = cmbFilter->currentText().toStdString();
  entwurf.TreeWidth = 0;  // the splitter's own layout
  entwurf.TreeVisible = true;
  BlockForm = ini.BlockForm(entwurf);

  const QString filter = QString::fromStdString(BlockForm.ArbeitsplatzFilter);
  {
    // Index and text change one after the other and would each apply a filter. With the signals
    // held back, the single call at the end applies the final text.
    const QSignalBlocker ruhe(cmbFilter);
    // A mask typed by the user is not in the list and gives -1; setEditText then shows it as free
    // text.
    const int index = cmbFilter->findText(filter, Qt::MatchExactly);
    cmbFilter->setCurrentIndex(index);
    cmbFilter->setEditText(filter);
  }
  chkGrafikImage = BlockForm.GrafikThumbs;
  chkBlockImage = BlockForm.BlockThumbs;
  katalog.BlockThumbs = chkBlockImage;
  katalog.GrafikThumbs = chkGrafikImage;
  // The column for the logo takes 40 pixels in the plain list and none while thumbnails are shown.
  // chkBlockImageClick keeps the same rule when the view is switched.
  katalog.grdBlock.ColWidths[static_cast<std::size_t>(TabelleBlock.ColLogo)] = chkBlockImage ? 0 : 40;
  grdBlock->SpaltenBreitenAnwenden();
  ArbeitsplatzAnsicht = BlockForm.ArbeitsplatzAnsicht;
  ArbeitsplatzAnsichtSetzen();
  cmbFilterChange();
}

// Writes everything that depends on the language into title rows and hints. It runs at creation
// and again after a language change, so each step must bear repeating.
void TBlockHinzufuegen::Beschriften() {
  const auto titel = [](KatalogGrid& g, std::initializer_list<std::pair<int, int>> spalten) {
    for (const auto& [spalte, nr] : spalten) g.SetCell(spalte, 0, GetTextSprache(nr));
  };
  const TTabelle& b = TabelleBlock;
  titel(katalog.grdBlock, {{b.ColNr, 904}, {b.ColName, 901}, {b.ColZeit, 899}, {b.ColEnde, 898},
                           {b.ColV, 894}, {b.ColN, 895}, {b.ColP, 896}, {b.ColLogo, 2474}});
  const TTabelle& g = TabelleGrafik;
  titel(katalog.grdGrafik,
        {{g.ColName, 902}, {g.ColNr, 904}, {g.ColZeit, 899}, {g.ColV, 894}, {g.ColB, 897}, {g.ColP, 896}});
  // A time, the plan count and their titles each stay in their own column at
  // the window's font (file rows draw 5 pixels in).
  const QString zeit = QStringLiteral("00:00:00:00");
  grdBlock->SpalteFuerTexte(b.ColZeit, {zeit, text(899)}, 0);
  // Three digits and the unit text stand for the widest plan count the column has to hold.
  grdBlock->SpalteFuerTexte(b.ColEnde, {zeit, QStringLiteral("000") + text(837), text(898)}, 0);
  grdGrafik->SpalteFuerTexte(g.ColZeit, {zeit, text(899)}, 5);
  const std::pair<QToolButton*, int> hinweise[] = {
      {Image2, 988},           {Image4, 989},           {Image5, 990},
      {imgStart, 993},         {imgAnsichtBlock, 422},  {imgAnsichtGrafik, 422},
      {imgAnsichtenArbeitsplatz, 422}, {imgImportieren, 474}};
  for (const auto& [knopf, nr] : hinweise) {
    knopf->setToolTip(text(nr));
    knopf->setStatusTip(text(nr));
  }
  grdBlock->horizontalHeader()->viewport()->update();
  grdGrafik->horizontalHeader()->viewport()->update();
  // Needed for the status text on Enter and Leave. Installing the same filter object again does
  // not double it in Qt, so a language change does no harm.
  for (const auto& eintrag : hinweise) eintrag.first->installEventFilter(this);
}

// Serves as one filter for the grids, the inline editors and the title buttons; ziel tells them
// apart. Returning true swallows the event, so branches that just want to take note of it return
// false or fall through.
bool TBlockHinzufuegen::eventFilter(QObject* ziel, QEvent* e) {
  if ((e->type() == QEvent::ShortcutOverride || e->type() == QEvent::KeyPress) &&
      (ziel == grdBlock || ziel == grdGrafik) && QApplication::focusWidget() == ziel) {
    // A key of the focused grid's own menu goes to that entry, before the
    // main window's entries with the same key (the panels may stand docked
    // in it): the grid's menu comes first, as for any focused control. Keys
    // a child (an inline editor) left unused are not the grid's.
    auto* grid = static_cast<QWidget*>(ziel);
    const QKeySequence taste(static_cast<QKeyEvent*>(e)->keyCombination());
    for (QAction* a : grid->actions()) {
      // A disabled entry is passed over, which leaves its key to whoever else wants it.
      if (a->shortcut().isEmpty() || a->shortcut() != taste || !a->isEnabled()) continue;
      e->accept();
      // The override merely claims the key; the key press that follows runs the entry. A held key
      // is swallowed without running it again, so one long press deletes or pastes once.
      if (e->type() == QEvent::KeyPress && !static_cast<QKeyEvent*>(e)->isAutoRepeat()) a->trigger();
      return true;
    }
  }
  if (e->type() == QEvent::Resize && (ziel == grdBlock || ziel == grdGrafik) && !beendet()) {
    // The event is passed on, as the grid still has to lay itself out for the new size.
    namensSpalteAnpassen(static_cast<KatalogGridAnsicht*>(ziel));
    return false;
  }
  // The time editor went: its row takes its own height again.
  if (FramesEingabe1 && ziel == FramesEingabe1 && e->type() == QEvent::Hide) {
    // Row 0 is the title row, so it stands for no editor row at all. Both grids are reset, since
    // the editor may have been moved between them.
    for (KatalogGridAnsicht* g : {grdBlock, grdGrafik}) g->EditorZeileSetzen(0, 0);
    return false;
  }
  // A click into the open time editor marks the row it edits again.
  if (FramesEingabe1 && ziel == FramesEingabe1->edtZeit && e->type() == QEvent::MouseButtonPress && Markierung &&
      !beendet()) {
    auto* m = static_cast<QMouseEvent*>(e);
    // The method goes on after this, so the click still reaches the field and places the cursor.
    Markierung->ZeitEditorGeklickt(editorGrid_, editorZeile_,
                                   KatalogGridAnsicht::UmschaltVon(m->modifiers(), m->buttons() | m->button()));
  }
  // The test covers events that arrive while the window is still being built: the grids are
  // watched before the name editor exists.
  if (edtBearbeiten && editorTaste(ziel, e)) return true;
  if ((e->type() == QEvent::Enter || e->type() == QEvent::Leave) && !beendet()) {
    if (auto* knopf = qobject_cast<QToolButton*>(ziel)) {
      QWidget* panel = knopf;
      // Climbs from the button to the panel it stands in. StatusSetzen needs the panel to choose
      // the bar, because a docked panel reports to the main window.
      while (panel && panel != PanelKatalogBlock && panel != PanelKatalogDatei && panel != PanelKatalogArbeitsplatz)
        panel = panel->parentWidget();
      StatusSetzen(panel, 0, e->type() == QEvent::Enter ? knopf->toolTip().toStdString() : std::string());
    }
  }
  return QWidget::eventFilter(ziel, e);
}

// Relies on BlockForm, so FormCreate must have run. A store without a folder leaves the panel on
// the one it has.
void TBlockHinzufuegen::ArbeitsplatzEinstellen(const std::filesystem::path& programmOrdner) {
  const exchange::BenutzerEinstellungen ini = exchange::BenutzerEinstellungen::Offen();
  if (auto ordner = ini.BrowserOrdner(programmOrdner))
    panArbeitsplatz->OrdnerSetzen(QString::fromStdString(ordner->string()));
  panArbeitsplatz->jamOrdnerStruktur->setVisible(BlockForm.TreeVisible);
  // A shown tree without a width of its own (none stored yet) gets 120.
  if (BlockForm.TreeVisible) panArbeitsplatz->BaumBreiteSetzen(BlockForm.TreeWidth > 0 ? BlockForm.TreeWidth : 120);
}

void TBlockHinzufuegen::EinstellungenSichern() {
  exchange::BenutzerEinstellungen ini = exchange::BenutzerEinstellungen::Offen();
  if (!ini.vorhanden()) return;
  // Starts from the values read at creation, so keys without a live widget here, such as the block
  // start mode, are written back unchanged.
  exchange::BlockFormWerte w = BlockForm;
  w.ArbeitsplatzAnsicht = ArbeitsplatzAnsicht;
  w.BlockThumbs = chkBlockImage;
  w.GrafikThumbs = chkGrafikImage;
  w.ArbeitsplatzFilter = cmbFilter->currentText().toStdString();
  // A folder and a tree width the panel never showed keep what was read,
  // so a stored folder of another machine is not lost.
  if (!panArbeitsplatz->Ordner().isEmpty()) w.BrowserPfad = panArbeitsplatz->Ordner().toStdString();
  // isHidden gives the tree's own switch. isVisible would be false in a closed window and would
  // store a shown tree as switched off.
  w.TreeVisible = !panArbeitsplatz->jamOrdnerStruktur->isHidden();
  // The tree's width only once it was laid out: a panel never shown has none.
  if (panArbeitsplatz->jamOrdnerStruktur->isVisible() && panArbeitsplatz->BaumBreite() > 0)
    w.TreeWidth = panArbeitsplatz->BaumBreite();
  ini.BlockFormSchreiben(w);
}

void TBlockHinzufuegen::KurzwahlSperreEinschalten() {
  // A second call changes nothing; two filters on the application would both examine the same
  // keys.
  if (sperre_) return;
  sperre_ = std::make_unique<KurzwahlSperre>([this](const QWidget* w) {
    // The workstation's views (folder tree, file list) keep their keys too.
    return w && panArbeitsplatz->isAncestorOf(w) && !panArbeitsplatz->JamShellCombo1->isAncestorOf(w);
  });
  qApp->installEventFilter(sperre_.get());
}

// ------------------------------------------------------------ layout

void TBlockHinzufuegen::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  FormResize();
}

void TBlockHinzufuegen::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (beendet()) return;
  BlockKatalogAktualisieren();
  grdGrafik->show();
  katalog.VerzeichnisLaden();
  FormResize();
}

// Shares the window's width among the panels standing in the splitter. KatalogLayout names the
// widths, and the file panel, or the block panel without it, takes up the rest. It runs on each
// resize and whenever a panel is shown, hidden or docked.
void TBlockHinzufuegen::FormResize() {
  if (beendet()) return;
  try {
    // A panel counts only if it stands in the splitter and is not switched off; a docked one has
    // another parent and takes no room here.
    const bool datei = PanelKatalogDatei->parentWidget() == Panel7 && !PanelKatalogDatei->isHidden();
    const bool arbeitsplatz =
        PanelKatalogArbeitsplatz->parentWidget() == Panel7 && !PanelKatalogArbeitsplatz->isHidden();
    const bool block = PanelKatalogBlock->parentWidget() == Panel7 && !PanelKatalogBlock->isHidden();
    if (!block && !datei && !arbeitsplatz) return;
    const PanelBreiten b = KatalogLayout(width(), datei, arbeitsplatz);
    if (b.Client > width()) {
      // The panels need more than the window has, so it is widened. The resize event runs this
      // method again with enough room, and the sharing below happens then.
      resize(b.Client, height());  // comes back here with the new width
      return;
    }
    // The splitter handles take their width from the file panel (or, without
    // it, from the block panel), so the minimums hold exactly.
    int griffe = 0;
    for (QWidget* p : {PanelKatalogDatei, PanelKatalogArbeitsplatz})
      if (p->parentWidget() == Panel7 && !p->isHidden()) griffe += Panel7->handleWidth();
    // One handle was counted for each of the other two panels, but the first widget has none to
    // its left. With handles 5 wide, three panels need 10; without the block panel, 10 - 5 = 5
    // remain.
    if (!block) griffe = std::max(0, griffe - Panel7->handleWidth());
    const int verfuegbar = Panel7->width() - griffe;
    // setSizes goes by position in the splitter, so a hidden panel still needs its entry, while a
    // docked one must have none.
    QList<int> breiten;
    for (QWidget* p : {PanelKatalogBlock, PanelKatalogDatei, PanelKatalogArbeitsplatz}) {
      if (p->parentWidget() != Panel7) continue;
      int w = p == PanelKatalogBlock ? b.Block : p == PanelKatalogDatei ? b.Datei : b.Arbeitsplatz;
      // With 990 pixels free, 300 for the blocks and 250 for the workstation, the files get 440.
      if (p == PanelKatalogDatei && datei) w = verfuegbar - b.Block - b.Arbeitsplatz;
      if (p == PanelKatalogBlock && !datei) w = verfuegbar - b.Arbeitsplatz;
      breiten << std::max(0, w);
    }
    Panel7->setSizes(breiten);
    // setSizes does not raise splitterMoved, so the limits and name columns are brought up to date
    // by hand. This call also covers the file panel.
    Splitter1Moved();
  } catch (const std::exception& ex) {
    common::LogSchreiben(std::string("TBlockHinzufuegen.FormResize ") + ex.what());
  }
}

void TBlockHinzufuegen::namensSpalteAnpassen(KatalogGridAnsicht* grid) {
  KatalogGrid& g = grid->Modell()->Grid();
  const int name = grid->Art() == GridArt::Block ? TabelleBlock.ColName : TabelleGrafik.ColName;
  // Works out what the other columns leave of the grid's width. A negative answer means the name
  // column cannot be fitted; it keeps its width and the grid may scroll sideways.
  const int breite = NameSpaltenBreite(grid->width(), g.ColWidths, name);
  if (breite >= 0) {
    // Width in the data and width in the view are set together. SpaltenBreitenAnwenden would
    // otherwise bring the old width back.
    g.ColWidths[static_cast<std::size_t>(name)] = breite;
    grid->setColumnWidth(name, breite);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  } else {
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  }
}

void TBlockHinzufuegen::Splitter1Moved() {
  if (PanelKatalogBlock->parentWidget() == Panel7 && !PanelKatalogBlock->isHidden()) {
    QList<int> breiten = Panel7->sizes();
    // The window frame's share of the width, which the snapping rules take into account.
    const int rahmen = frameGeometry().width() - width();
    const int index = Panel7->indexOf(PanelKatalogBlock);
    if (index >= 0 && BlockPanelSchnappt(breiten[index], rahmen)) {
      // Snaps back; the name column is not refitted.
      const int fehlt = kBlockMindestBreite - breiten[index];
      breiten[index] = kBlockMindestBreite;
      // The right neighbour pays for what the block panel was short of: 30 missing pixels are
      // taken from it, though it cannot fall below 0.
      if (index + 1 < breiten.size()) breiten[index + 1] = std::max(0, breiten[index + 1] - fehlt);
      Panel7->setSizes(breiten);
      return;
    }
    namensSpalteAnpassen(grdBlock);
  }
  // The file panel follows in any case but a snap, since moving the first handle changes its width
  // too.
  if (PanelKatalogDatei->parentWidget() == Panel7 && !PanelKatalogDatei->isHidden()) Splitter2Moved();
}

void TBlockHinzufuegen::Splitter2Moved() {
  // indexOf gives -1 for a panel docked elsewhere. The indices shift with it, so they are looked
  // up on each call and not assumed to be 0, 1 and 2.
  const int d = Panel7->indexOf(PanelKatalogDatei);
  const int a = Panel7->indexOf(PanelKatalogArbeitsplatz);
  const int b = Panel7->indexOf(PanelKatalogBlock);
  if (d >= 0 && a >= 0 && !PanelKatalogArbeitsplatz->isHidden()) {
    QList<int> breiten = Panel7->sizes();
    const int rahmen = frameGeometry().width() - width();
    const int neu = ArbeitsplatzNachSplitter(Panel7->width(), b >= 0 ? breiten[b] : 0, breiten[d], breiten[a],
                                             Panel7->handleWidth(), rahmen);
    if (neu != breiten[a]) {
      // What the workstation gains the files lose, so the sum stays: 400 and 200 become 350 and
      // 250 when the workstation should have 250.
      breiten[d] = std::max(0, breiten[d] + breiten[a] - neu);
      breiten[a] = neu;
      Panel7->setSizes(breiten);
    }
  }
  namensSpalteAnpassen(grdGrafik);
}

// ------------------------------------------------------------ refreshes

void TBlockHinzufuegen::BlockKatalogAktualisieren() {
  katalog.BlockKatalogAktualisieren();
  // The data is rebuilt first and the view reloaded after it; a view reloaded earlier would show
  // the old rows.
  grdBlock->NeuLaden();
}

void TBlockHinzufuegen::DateiKatalogAktualisieren() {
  // Hidden during the rebuild, so no paint can fall between the changed rows and the reload of the
  // view.
  grdGrafik->hide();
  katalog.DateiKatalogAktualisieren();
  grdGrafik->NeuLaden();
  grdGrafik->show();
}

void TBlockHinzufuegen::LeeresGridFuellen(const std::string& panel) {
  // A plan opened while the panel was hidden left its grid as the session's
  // reset emptied it: its title row and one row of height 0. A rebuild the
  // hidden file catalogue missed (a language switch) is made up too.
  const auto nieGefuellt = [](const KatalogGrid& g) { return g.RowCount() == 2 && g.RowHeight(1) <= 0; };
  if (panel == "PanelKatalogBlock" && nieGefuellt(katalog.grdBlock))
    BlockKatalogAktualisieren();
  else if (panel == "PanelKatalogDatei" && (nieGefuellt(katalog.grdGrafik) || katalog.DateiKatalogVeraltet))
    DateiKatalogAktualisieren();
}

void TBlockHinzufuegen::KatalogeAktualisieren() {
  // Called after a language change: the title rows and hints follow it.
  Beschriften();
  katalog.BlockLaden();
  grdBlock->NeuLaden();
  DateiKatalogAktualisieren();
  grdBlock->horizontalScrollBar()->setValue(0);
}

void TBlockHinzufuegen::FarbenAktualisieren() {
  // The grids read the colours on every paint.
  grdBlock->viewport()->update();
  grdGrafik->viewport()->update();
}

// ------------------------------------------------------------ filter and views

void TBlockHinzufuegen::cmbFilterChange() {
  // The text decides and not the box's index, because a typed mask has no entry of its own.
  // FilterIndex works out which entry, if any, the text stands for.
  const std::string t = cmbFilter->currentText().toStdString();
  QStringList masken;
  for (const std::string& m : ShellFilter(FilterIndex(t), t)) masken << QString::fromStdString(m);
  panArbeitsplatz->FilterSetzen(masken);
}

std::vector<std::string> TBlockHinzufuegen::FilterEndungen() const {
  const std::string t = cmbFilter->currentText().toStdString();
  // The qualified name is needed: inside the class the plain one would find this method again and
  // not the free function.
  return catalogue::FilterEndungen(FilterIndex(t), t);
}

void TBlockHinzufuegen::ArbeitsplatzAnsichtSetzen() { panArbeitsplatz->AnsichtSetzen(ArbeitsplatzAnsicht); }

void TBlockHinzufuegen::thumbsAnwenden(KatalogGridAnsicht* grid, bool an) {
  KatalogGrid& g = grid->Modell()->Grid();
  for (int r = 1; r < g.RowCount(); ++r) {
    common::TTabObjekt* o = g.Objekt(r);
    // Headings keep their height. Rows that are not Sichtbar are left out as well, because a new
    // height would unfold items of a closed block or folder.
    if (o && !o->block && o->Sichtbar)
      g.SetRowHeight(r, an && o->ZeilenHoehe > 0 ? o->ZeilenHoehe : KatalogGrid::StandardHoehe);
  }
  grid->ZeilenHoehenAnwenden();
  grid->viewport()->update();
}

// Expects chkBlockImage to hold the new state already. The flag is copied into the catalogue, so
// rows it builds later get heights that match the view.
void TBlockHinzufuegen::chkBlockImageClick() {
  katalog.BlockThumbs = chkBlockImage;
  katalog.grdBlock.ColWidths[static_cast<std::size_t>(TabelleBlock.ColLogo)] = chkBlockImage ? 0 : 40;
  grdBlock->SpaltenBreitenAnwenden();
  thumbsAnwenden(grdBlock, chkBlockImage);
}

void TBlockHinzufuegen::chkGrafikImageClick() {
  katalog.GrafikThumbs = chkGrafikImage;
  thumbsAnwenden(grdGrafik, chkGrafikImage);
}

void TBlockHinzufuegen::PopAnsichtenPopup(AnsichtKnopf knopf) {
  // Remembered for AnsichtGewaehlt: the menu is shared, and its entries do not say which button
  // opened it.
  AnsichtVon = knopf;
  // Thumbnails and details are missing from this list because all three views offer them; the
  // others come back for the workstation alone.
  for (QAction* a : {popKacheln, popSymbole, popListe, popOrdnerstruktur, popFTP, popAktualisieren})
    a->setVisible(false);
  if (knopf == AnsichtKnopf::Arbeitsplatz) {
    for (QAction* a : {popAktualisieren, popKacheln, popSymbole, popListe, popOrdnerstruktur}) a->setVisible(true);
    popOrdnerstruktur->setChecked(!panArbeitsplatz->jamOrdnerStruktur->isHidden());
    QAction* const ansichten[] = {popMiniaturansicht, popKacheln, popSymbole, popListe, popDetails};
    // The position in the list above is the view number: 0 thumbnails, 1 tiles, 2 symbols, 3 list,
    // 4 details. AnsichtGewaehlt uses the same numbers, so both must change together.
    for (int i = 0; i < 5; ++i) ansichten[i]->setChecked(i == ArbeitsplatzAnsicht);
    popFTP->setVisible(FTPVerfuegbar);
  } else {
    const bool an = knopf == AnsichtKnopf::Block ? chkBlockImage : chkGrafikImage;
    popMiniaturansicht->setChecked(an);
    popDetails->setChecked(!an);
  }
  // The block panel may be docked and visible while this window is hidden. The button is then
  // asked itself, because the menu opens right below it.
  if (isVisible() || PanelKatalogBlock->isVisible()) {
    QToolButton* k = knopf == AnsichtKnopf::Block   ? imgAnsichtBlock
                     : knopf == AnsichtKnopf::Datei ? imgAnsichtGrafik
                                                    : imgAnsichtenArbeitsplatz;
    if (k->isVisible()) PopAnsichten->popup(k->mapToGlobal(QPoint(0, k->height())));
  }
}

void TBlockHinzufuegen::AnsichtGewaehlt(QAction* a) {
  if (a == popMiniaturansicht || a == popDetails) {
    const bool an = a == popMiniaturansicht;
    if (AnsichtVon == AnsichtKnopf::Block) {
      chkBlockImage = an;
      chkBlockImageClick();
    } else if (AnsichtVon == AnsichtKnopf::Datei) {
      chkGrafikImage = an;
      chkGrafikImageClick();
    } else {
      // The workstation knows five views; this pair covers the first and the last of them.
      ArbeitsplatzAnsicht = an ? 0 : 4;
      ArbeitsplatzAnsichtSetzen();
    }
  } else if (a == popKacheln || a == popSymbole || a == popListe) {
    ArbeitsplatzAnsicht = a == popKacheln ? 1 : a == popSymbole ? 2 : 3;
    ArbeitsplatzAnsichtSetzen();
  } else if (a == popOrdnerstruktur) {
    // isHidden is the opposite of the current switch, so passing it to setVisible toggles the
    // tree.
    panArbeitsplatz->jamOrdnerStruktur->setVisible(panArbeitsplatz->jamOrdnerStruktur->isHidden());
  } else if (a == popAktualisieren) {
    const QString ordner = panArbeitsplatz->Ordner();
    // The folder is read before the root path is emptied. Going through an empty path makes the
    // same folder a change for the model, which leads to a fresh reading.
    panArbeitsplatz->DateiModell->setRootPath({});
    panArbeitsplatz->OrdnerSetzen(ordner, false);
  }
}

// ------------------------------------------------------------ panels

QWidget* TBlockHinzufuegen::Panel(const std::string& name) const {
  if (name == "PanelKatalogBlock") return PanelKatalogBlock;
  if (name == "PanelKatalogDatei") return PanelKatalogDatei;
  if (name == "PanelKatalogArbeitsplatz") return PanelKatalogArbeitsplatz;
  return nullptr;
}

// A docked panel has another top-level window. Status texts and closing depend on this test, not
// on the splitter; a null panel counts as not docked.
bool TBlockHinzufuegen::Angedockt(const QWidget* panel) const { return panel && panel->window() != this; }

void TBlockHinzufuegen::PanelAndocken(const std::string& name, QWidget* host) {
  QWidget* p = Panel(name);
  if (!p) return;
  if (host) {
    // Adding the panel to the host's layout gives it a new parent and so takes it out of the
    // splitter; a host without a layout gets one without margins.
    if (host->layout()) {
      host->layout()->addWidget(p);
    } else {
      auto* l = new QVBoxLayout(host);
      l->setContentsMargins(0, 0, 0, 0);
      l->addWidget(p);
    }
  } else {
    // Back into the window, in its place among the three.
    int index = 0;
    // Counts the panels ahead of this one that stand in the splitter now. If the files are docked,
    // a returning workstation finds just the blocks before it and gets index 1, not 2.
    for (QWidget* w : {PanelKatalogBlock, PanelKatalogDatei, PanelKatalogArbeitsplatz}) {
      if (w == p) break;
      if (w->parentWidget() == Panel7) ++index;
    }
    Panel7->insertWidget(index, p);
  }
  // Changing the parent hides a widget in Qt, so it has to be shown again before the widths are
  // shared out.
  p->show();
  FormResize();
}

void TBlockHinzufuegen::PanelZeigen(const std::string& name, bool sichtbar) {
  if (QWidget* p = Panel(name)) {
    p->setVisible(sichtbar);
    FormResize();
  }
}

void TBlockHinzufuegen::PanelSchliessen(const std::string& name) {
  QWidget* p = Panel(name);
  if (!p) return;
  // A docked panel sits in a frame of the main window, which has to close that frame too; hiding
  // the panel here would leave it standing empty.
  if (Angedockt(p)) {
    exchange::Rufen(Hauptfenster().PanelSchliessen, "HauptfensterDienste.PanelSchliessen", name);
    return;
  }
  PanelZeigen(name, false);
}

// ------------------------------------------------------------ cells and status

ZellKontext TBlockHinzufuegen::Kontext(GridArt art) const {
  // Collects what the cells need for drawing from the device state, the plan choice and this
  // window's switches. It is built anew at each call, so a changed choice shows at the next paint
  // without any notice.
  const common::KavroZustand& z = common::Zustand();
  ZellKontext k;
  k.Farben = exchange::Rufen(Hauptfenster().Farben, "HauptfensterDienste.Farben", KatalogFarben{});
  k.Thumbs = art == GridArt::Block ? chkBlockImage : chkGrafikImage;
  k.GeraeteFormat = z.oKavro.GrafikFormat;
  k.StandardBildNr = z.oKavro.Standardbild;

  const Wochenplanwahl wahl =
      exchange::Rufen(Hauptfenster().WochenplanWahl, "HauptfensterDienste.WochenplanWahl", Wochenplanwahl{});
  const std::int32_t sender = wahl.Gewaehlt();
  // Players are numbered 1..4 by their plans 0..3; the EPG plans of external
  // channels and an invalid choice check no format.
  const int playerIndex = sender >= 0 && sender < 4 ? sender : -1;
  k.PlayerTyp = static_cast<std::uint8_t>(z.oKavro.PlayerTyp);
  // The device's type is the default, and the entry of the chosen player overrides it: plan 2
  // belongs to player 3, so Nr 3 is looked for.
  for (const common::RPlayer& p : z.Player)
    if (p.Nr == playerIndex + 1) k.PlayerTyp = static_cast<std::uint8_t>(p.Typ);
  // The banner flags follow the choice's player list.
  bool banner = false;
  // Two lists running in parallel; the shorter one sets the limit, so a missing flag counts as no
  // banner.
  for (std::size_t i = 0; i < wahl.iPlayerArray.size() && i < wahl.BannerFlags.size(); ++i)
    if (wahl.iPlayerArray[i] == playerIndex + 1) banner = wahl.BannerFlags[i];
  k.FormatPruefen = playerIndex >= 0 && !banner;

  // The player's logo ([Encoder] PlayerLogo, "_n" from player 2 on).
  if (playerIndex >= 0 && z.iniGeraeteNr && common::FirmwareAb(common::FirmwareVersion().FwLogo)) {
    // Player index 0 reads PlayerLogo, index 1 reads PlayerLogo_2: the suffix is the player's
    // number and not its index.
    const std::string schluessel = playerIndex == 0 ? "PlayerLogo" : "PlayerLogo_" + std::to_string(playerIndex + 1);
    const std::string logo = z.iniGeraeteNr->readString("Encoder", schluessel, "");
    if (!logo.empty()) {
      k.PlayerLogoAktiv = true;
      k.PlayerLogo = NummerAusText(logo);
    }
  }
  // Passed as functions, so the comparison is made only for a cell that asks for it and not for
  // each context.
  k.ArchivVergleichBildNr = [](std::int32_t nr) { return common::BildNrMitArchivVergleichen(nr); };
  k.ArchivVergleichDatei = [](std::int32_t id) { return common::DateiMitArchivVergleichen(id); };
  k.NichtAbgleichen = [](std::int32_t id) { return NichtAbgleichenGesetzt(id); };
  return k;
}

HoverKontext TBlockHinzufuegen::HoverKontextJetzt() const {
  HoverKontext h;
  // The block grid's context serves both grids here, because the two fields taken from it do not
  // depend on the grid.
  const ZellKontext k = Kontext(GridArt::Block);
  h.StandardBildNr = k.StandardBildNr;
  h.PlayerLogo = k.PlayerLogo;
  // The lookup needs a list that is not const, while this method is. The pointer leads to a
  // member, so the context must not outlive the window.
  auto* logos = const_cast<LogoListe*>(&ologoName);
  h.Logo = [logos](std::int32_t n) { return logos->Eintrag(n); };
  h.HauptfensterAktiv = exchange::Rufen(Hauptfenster().IstAktiv, "HauptfensterDienste.IstAktiv", false);
  return h;
}

void TBlockHinzufuegen::StatusSetzen(const QWidget* panel, int nr, const std::string& t) {
  if (Angedockt(panel)) {
    exchange::Rufen(Hauptfenster().StatusText, "HauptfensterDienste.StatusText", nr, t);
    return;
  }
  // The window has two fields; any other number is ignored here, whereas for a docked panel it is
  // passed to the main window as it is.
  QLabel* ziel = nr == 0 ? StatusPanel0 : nr == 1 ? StatusPanel1 : nullptr;
  if (ziel) ziel->setText(QString::fromStdString(t));
}

std::string TBlockHinzufuegen::StatusLesen(const QWidget* panel, int nr) const {
  if (Angedockt(panel))
    return exchange::Rufen(Hauptfenster().StatusTextLesen, "HauptfensterDienste.StatusTextLesen", std::string(), nr);
  const QLabel* quelle = nr == 0 ? StatusPanel0 : nr == 1 ? StatusPanel1 : nullptr;
  return quelle ? quelle->text().toStdString() : std::string();
}

void TBlockHinzufuegen::hoverNachziehen(KatalogGridAnsicht* grid) {
  // Follows only the grid that was hovered last, and only while the pointer is over a column; the
  // status text belongs to nobody else.
  if (beendet() || grid != hoverGrid_ || grid->MausSpalte < 0) return;
  const HoverText h =
      HoverTextFuer(grid->Art(), grid->Modell()->Grid(), grid->MausZeile, grid->MausSpalte, HoverKontextJetzt());
  if (h.Text == hoverText_) return;
  const QWidget* panel = grid->Art() == GridArt::Block ? PanelKatalogBlock : PanelKatalogDatei;
  if (StatusLesen(panel, 0) != hoverText_) {
    // Another text stands there now: it stays.
    hoverGrid_ = nullptr;
    return;
  }
  StatusSetzen(panel, 0, h.Text);
  // Must match what the bar shows, since the next call compares the two to see whether someone
  // else has written there.
  hoverText_ = h.Text;
}

void TBlockHinzufuegen::hover(KatalogGridAnsicht* grid, const HoverText& h, int zeile, int spalte) {
  if (beendet()) return;
  const QWidget* panel = grid->Art() == GridArt::Block ? PanelKatalogBlock : PanelKatalogDatei;
  const bool hauptAktiv = exchange::Rufen(Hauptfenster().IstAktiv, "HauptfensterDienste.IstAktiv", false);
  // The focus follows the pointer, so the menu keys act on the grid beneath it. It stays put while
  // an input field has it, or moving the mouse would interrupt typing.
  if ((isActiveWindow() || hauptAktiv) && !common::ui::EingabeHatFokus()) grid->setFocus(Qt::MouseFocusReason);
  StatusSetzen(panel, 1, {});
  StatusSetzen(panel, 0, h.Text);
  hoverGrid_ = grid;
  hoverText_ = h.Text;
  // Another cell: the hint shown so far goes, so the new one can appear.
  if (letzteHintZelle_ != std::make_pair(zeile, spalte)) {
    QToolTip::hideText();
    letzteHintZelle_ = {zeile, spalte};
  }
  // Comes last: opening the editor moves the focus into it, which the focus change above would
  // otherwise take back.
  if (h.ZeitEditor && ZeitEditorOeffnen) ZeitEditorOeffnen(grid->Art(), zeile, spalte);
}

void TBlockHinzufuegen::statusNachLoeschen(KatalogGridAnsicht* grid) {
  const QWidget* panel = grid->Art() == GridArt::Block ? PanelKatalogBlock : PanelKatalogDatei;
  StatusSetzen(panel, 1, {});
  StatusSetzen(panel, 0, {});
  QToolTip::hideText();
  // No cell has this position, so the next hover counts as a new cell even where the pointer has
  // not moved: another row now lies under it.
  letzteHintZelle_ = {-1, -1};
}

// ------------------------------------------------------------ events

bool TBlockHinzufuegen::event(QEvent* e) {
  if (static_cast<int>(e->type()) == common::ui::kMenueSchleifeEnde) {
    // The pop-up handlers hide and disable entries by situation; afterwards
    // every entry is back, so that its key works again. Each command checks
    // its own situation when it runs.
    for (QMenu* m : {popBlock, popGrafik})
      for (QAction* a : m->actions()) {
        a->setVisible(true);
        a->setEnabled(true);
      }
    return true;
  }
  return QWidget::event(e);
}

// Each lambda captures this window, so the services must not be called once it is destroyed.
void TBlockHinzufuegen::DiensteEintragen(KatalogDienste& d) {
  d.BlockKatalogAktualisieren = [this] { BlockKatalogAktualisieren(); };
  d.DateiKatalogAktualisieren = [this] { DateiKatalogAktualisieren(); };
  d.KatalogeAktualisieren = [this] { KatalogeAktualisieren(); };
  d.FarbenAktualisieren = [this] { FarbenAktualisieren(); };
  d.PanelAndocken = [this](const std::string& name, QWidget* host) { PanelAndocken(name, host); };
  d.PanelZeigen = [this](const std::string& name, bool sichtbar) { PanelZeigen(name, sichtbar); };
  d.LeeresGridFuellen = [this](const std::string& name) { LeeresGridFuellen(name); };
  d.FensterZeigen = [this] {
    show();
    raise();
    activateWindow();
  };
  // The key filter is switched on by this call and not by the constructor, so until then shortcuts
  // work even while an input field has the focus.
  d.StartAbschliessen = [this] { KurzwahlSperreEinschalten(); };
  d.EinstellungenSichern = [this] { EinstellungenSichern(); };
  d.FensterSchliessen = [this] {
    if (isVisible()) close();
  };
  // The views are reloaded before hiding, so they hold no rows of the old plan when a panel is
  // shown again; LeeresGridFuellen then fills what the reset emptied.
  d.PlanZuruecksetzen = [this] {
    katalog.PlanZuruecksetzen();
    grdBlock->NeuLaden();
    grdGrafik->NeuLaden();
    hide();
  };
  d.ShellAbschalten = [this] {
    panArbeitsplatz->setEnabled(false);
    setAcceptDrops(false);
  };
  d.AbspiellisteSichern = [] { AbspiellisteSichern(); };
  // The send-plan page switched a channel, a player logo or a banner off or on.
  d.AudioMarkenLoeschen = [this](const std::vector<std::int32_t>& bloecke) {
    katalog.AudioMarkenLoeschen(bloecke);
    // The marks change how rows are painted and not which rows exist, so a repaint is enough.
    grdBlock->viewport()->update();
  };
  d.PlayerLogoEntfernen = [this] {
    katalog.PlayerLogoEntfernen();
    // The file grid is reloaded, as its rows may have changed; the block grid just draws its cells
    // anew.
    grdGrafik->NeuLaden();
    grdBlock->viewport()->update();
  };
  // A channel of the send-plan page was switched on or off: the folder of
  // external channels shows the channels that are on (appended when missing).
  d.SonderVerzeichnisLaden = [this] {
    katalog.SonderVerzeichnisLaden(false, catalogue::VerzModule);
    grdGrafik->NeuLaden();
  };
  d.PlayerBannerOrdner = [this](bool zeigen) {
    katalog.PlayerBannerOrdner(zeigen);
    grdGrafik->NeuLaden();
  };
}

}  // namespace kavro::planner::catalogue::ui

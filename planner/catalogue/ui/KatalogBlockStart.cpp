/*
 * Lets an operator start a block by hand, from a small panel of choices or from a dialog opened by
 * a popup action. BlockStartVerdrahten builds the parts and connects them; BlockStartEintragen
 * then hands the same parts to callbacks of the main window. Panel and dialog both end in
 * BlockStartTeile::Starten, which may postpone the real start until a status poll is over. The
 * parts share one heap object that is deleted when the window is destroyed.
 */
#include "planner/catalogue/ui/KatalogBlockStart.h"

#include <QAction>
#include <QPointer>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QMenu>
#include <QStyle>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <initializer_list>
#include <memory>
#include <utility>

#include "common/texts/Sprache.h"
#include "common/texts/ui/TextTag.h"
#include "common/ui/BildKnopfDruck.h"
#include "exchange/ui/WartenMitEreignissen.h"
#include "planner/HauptfensterDienste.h"
#include "planner/catalogue/ManuellerStart.h"
#include "planner/catalogue/MarkierEngine.h"
#include "planner/catalogue/ui/TBlockHinzufuegen.h"
#include "planner/Fensterfabrik.h"
#include "planner/catalogue/ui/TBlockStarten.h"

namespace kavro::planner::catalogue::ui {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

PanStart::PanStart(QWidget* parent) : QWidget(parent) {
  setObjectName("panStart");
  // One column of choices beside the start button: the catalogue's panel is
  // narrow, and a row of columns would cut the captions ("nach Dat...").
  // The layout's minimum keeps every caption whole in either language.
  auto* l = new QGridLayout(this);
  l->setContentsMargins(2, 2, 2, 2);
  l->setVerticalSpacing(1);
  optStartSofort = new QRadioButton(this);
  optStartSofort->setObjectName("optStartSofort");
  optStartClipEnde = new QRadioButton(this);
  optStartClipEnde->setObjectName("optStartClipEnde");
  // Radio buttons under one parent exclude each other, so this check gives the group its default.
  // With none checked, btnStartClick would fall through to Sofort.
  optStartClipEnde->setChecked(true);
  optStartBlockEnde = new QRadioButton(this);
  optStartBlockEnde->setObjectName("optStartBlockEnde");
  chkWiederholen = new QCheckBox(this);
  chkWiederholen->setObjectName("chkWiederholen");
  cmbAudio = new QComboBox(this);
  cmbAudio->setObjectName("cmbAudio");
  cmbAudio->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  // Counts the rows while the loop fills column 0. Afterwards it is 5, which makes the start
  // button in column 1 span the whole height of the choices.
  int zeile = 0;
  for (QWidget* w : std::initializer_list<QWidget*>{optStartSofort, optStartClipEnde, optStartBlockEnde,
                                                    chkWiederholen, cmbAudio})
    l->addWidget(w, zeile++, 0);
  imgStartKnopf = new QToolButton(this);
  imgStartKnopf->setObjectName("imgStartKnopf");
  imgStartKnopf->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
  imgStartKnopf->setIconSize(QSize(32, 32));
  imgStartKnopf->setAutoRaise(true);
  StartKnopfLookAnbinden(imgStartKnopf);
  l->addWidget(imgStartKnopf, 0, 1, zeile, 1, Qt::AlignTop);
  // The empty column 2 takes the spare width, so the button stays next to the choices when the
  // panel is wide.
  l->setColumnStretch(2, 1);
  SprachTexte();
}

void PanStart::SprachTexte() {
  // Tagged with their numbers, the captions follow a language switch.
  const std::pair<QAbstractButton*, int> texte[] = {
      {optStartSofort, 735}, {optStartClipEnde, 614}, {optStartBlockEnde, 613}, {chkWiederholen, 610}};
  for (const auto& [knopf, nr] : texte) {
    knopf->setText(Q(texts::GetTextSprache(nr)));
    texts::ui::textTagSetzen(knopf, nr);
  }
}

void PanStart::AudioListeLaden() {
  // Audio() reads the combo's index against AudioListe, so the old choice must be taken before
  // either of them is replaced.
  const std::int32_t vorher = Audio();
  AudioListe = BlockStartAudioListe();
  cmbAudio->clear();
  for (const AudioEintrag& a : AudioListe) cmbAudio->addItem(Q(a.Text));
  // The earlier choice is looked up by its number, not its position, because the new list may be
  // ordered or filled differently.
  cmbAudio->setCurrentIndex(AudioIndex(AudioListe, vorher));
}

// An index of -1 (nothing chosen) or one past the end of AudioListe gives 0 instead of an access
// outside the vector.
std::int32_t PanStart::Audio() const {
  const int i = cmbAudio->currentIndex();
  return i >= 0 && i < static_cast<int>(AudioListe.size()) ? AudioListe[static_cast<std::size_t>(i)].Nr : 0;
}

void StartKnopfZeigen(PanStart& p, bool frei) {
  p.imgStartKnopf->setEnabled(frei);
  p.imgStartKnopf->setProperty("Bild", frei ? "imgStartAktiviert" : "imgStartDeaktiviert");
}

// The returned reference is valid until the window is destroyed. Deleting the struct frees no
// widgets: it holds plain pointers, and the panel, the dialog and the action belong to their Qt
// parents.
BlockStartTeile& BlockStartVerdrahten(TBlockHinzufuegen& f) {
  auto* teile = new BlockStartTeile;
  // The pieces live as long as the window.
  QObject::connect(&f, &QObject::destroyed, [teile] {
    // The plan's "Starten ..." must not reach a dialog that is gone.
    Fenster().BlockStarten = nullptr;
    BlockStartPauseSetzen({});
    delete teile;
  });
  // The second a start waits for the device before it asks what plays: the
  // windows keep answering meanwhile.
  BlockStartPauseSetzen(exchange::ui::WartenMitEreignissen);
  Katalog* k = &f.katalog;
  // A start pressed while the main window's status poll holds the device
  // goes once the poll is done.
  teile->Starten = [k, fenster = QPointer<TBlockHinzufuegen>(&f)](std::int32_t block, common::TBlockStart modus,
                                                                  bool wdh, bool zufall, std::int32_t audio) {
    // All arguments are captured by value because the call may run long after this function has
    // returned. The QPointer turns null if the window has closed by then; k points into that
    // window, so it must not be used without the check.
    auto starten = [k, fenster, block, modus, wdh, zufall, audio] {
      if (fenster) k->BlockStartenPublic(block, modus, wdh, zufall, audio);
    };
    if (Hauptfenster().NachStatusAbfrage)
      Hauptfenster().NachStatusAbfrage("Manual start", std::move(starten));
    else
      starten();
  };

  teile->panStart = new PanStart(f.PanelKatalogBlock);
  teile->panStart->hide();
  // A click on a block heading decides whether the heading can start.
  if (f.Markierung)
    f.Markierung->Aktionen.StartKnopfZeigen = [p = teile->panStart](bool frei) { StartKnopfZeigen(*p, frei); };
  // Index 1 puts the panel directly below the first item of the layout. With another kind of
  // layout it is not inserted.
  if (auto* l = qobject_cast<QVBoxLayout*>(f.PanelKatalogBlock->layout())) l->insertWidget(1, teile->panStart);
  f.imgStart->setEnabled(true);
  // While the panel shows, its button stays lowered.
  f.imgStart->setCheckable(true);
  QObject::connect(f.imgStart, &QToolButton::clicked, teile->panStart, [p = teile->panStart, knopf = f.imgStart] {
    if (p->isVisible()) {
      p->hide();
    } else {
      p->AudioListeLaden();
      p->show();
    }
    // A checkable button toggles itself on every click. Setting it from the panel's visibility
    // ties the two together again, whatever state the click left behind.
    knopf->setChecked(p->isVisible());
  });
  QObject::connect(teile->panStart->imgStartKnopf, &QToolButton::clicked, &f,
                   [&f, teile] { btnStartClick(f, *teile); });

  teile->dialog = new TBlockStarten(&f);
  teile->dialog->Starten = [teile](std::int32_t b, common::TBlockStart m, bool r, bool z, std::int32_t a) {
    // Starten is looked up when the dialog starts something, not copied now, so a function put in
    // later is the one that runs.
    if (teile->Starten) teile->Starten(b, m, r, z, a);
  };
  teile->dialog->Wiederherstellung = [] { return common::Zustand().oKavro.Wiederherstellung; };

  teile->mnuBlockStart = new QAction(Q(texts::GetTextSprache(219)), &f);
  teile->mnuBlockStart->setObjectName("mnuBlockStart");
  texts::ui::textTagSetzen(teile->mnuBlockStart, 219);
  teile->mnuBlockStart->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  teile->mnuBlockStart->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  if (f.popBlock) f.popBlock->addAction(teile->mnuBlockStart);
  // The shortcut's context is the widget and its children, so the action has to sit on the grid as
  // well for Ctrl+S to work while the grid has the focus.
  f.grdBlock->addAction(teile->mnuBlockStart);
  QObject::connect(teile->mnuBlockStart, &QAction::triggered, &f, [&f, teile] { mnuBlockStartClick(f, *teile); });
  return *teile;
}

// Does nothing while the plan is not being edited or the device is halted. Otherwise it walks the
// block grid and starts at most one block.
void btnStartClick(TBlockHinzufuegen& f, BlockStartTeile& teile) {
  const common::KavroGeraet& k = common::Zustand().oKavro;
  if (!k.SendeplanBearbeiten || k.angehalten) return;
  PanStart& p = *teile.panStart;
  // Tested from block end to clip end; whatever is left means an immediate start.
  const common::TBlockStart modus = p.optStartBlockEnde->isChecked()  ? common::TBlockStart::Blockende
                                    : p.optStartClipEnde->isChecked() ? common::TBlockStart::Clipende
                                                                      : common::TBlockStart::Sofort;
  f.setCursor(Qt::WaitCursor);
  common::BildKnopfLoslassen(p.imgStartKnopf);
  const KatalogGrid& g = f.katalog.grdBlock;
  // Row 0 is the title row. Marked rows that are no headings are passed over, and the break keeps
  // further marked headings from starting too.
  for (int r = 1; r < g.RowCount(); ++r) {
    const common::TTabObjekt* o = g.Objekt(r);
    if (o && o->block && o->Markiert) {
      // The panel has no choice for shuffle, so that argument is fixed to false.
      if (teile.Starten) teile.Starten(o->blockid, modus, p.chkWiederholen->isChecked(), false, p.Audio());
      break;
    }
  }
  p.imgStartKnopf->setEnabled(true);
  f.unsetCursor();
}

void BlockStartDialogZeigen(BlockStartTeile& teile, std::int32_t blockID, const std::string& name,
                            std::int32_t audioNr) {
  const common::KavroGeraet& k = common::Zustand().oKavro;
  if (k.Schreibschutz || k.Wiederherstellung) return;
  // The block is set before exec(), which runs the dialog modally and returns when it is closed.
  teile.dialog->BlockSetzen(blockID, name, audioNr);
  teile.dialog->exec();
}

void mnuBlockStartClick(TBlockHinzufuegen& f, BlockStartTeile& teile) {
  const KatalogGrid& g = f.katalog.grdBlock;
  // The grid view writes Row on a mouse press over a row. A row without an object, or one that is
  // no heading, opens nothing.
  const common::TTabObjekt* o = g.Objekt(g.Row);
  if (!o || !o->block) return;
  BlockStartDialogZeigen(teile, o->blockid, o->Name, o->AudioNr);
}

// Both callbacks keep the address of teile, so it must be the object BlockStartVerdrahten returned
// and not a copy on the caller's stack.
void BlockStartEintragen(TBlockHinzufuegen& f, BlockStartTeile& teile, KatalogDienste& katalog,
                         Fensterfabrik& fabrik) {
  BlockStartTeile* t = &teile;
  // The plan's "Starten ..." opens the same dialog for a placement's block.
  fabrik.BlockStarten = [t](std::int32_t blockID, const std::string& name, std::int32_t audioNr) {
    BlockStartDialogZeigen(*t, blockID, name, audioNr);
  };
  // The wish passes through the catalogue first; its answer, not an itself, decides which picture
  // the button shows.
  katalog.StartKnopfSetzen = [&f, t](bool an) { StartKnopfZeigen(*t->panStart, f.katalog.StartKnopfSetzen(an)); };
}

}  // namespace kavro::planner::catalogue::ui

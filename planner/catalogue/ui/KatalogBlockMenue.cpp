/*
 * Completes and orders the window's block menu, decides which entries may run, and runs six of the
 * commands itself. A click or key goes through the window's BefehlErlaubt and then Befehl; both
 * are wrapped here, so commands of other owners reach the earlier hooks. Menu state is worked out
 * afresh from the catalogue whenever the menu opens, a key is pressed or a command is checked.
 * Removals report through box_, whose hooks drive one TLoeschen box.
 */
#include "planner/catalogue/ui/KatalogBlockMenue.h"

#include <QEvent>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include <map>

#include "common/Records.h"
#include "common/texts/Sprache.h"
#include "common/texts/ui/TextTag.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanZustand.h"
#include "exchange/ui/TLoeschen.h"
#include "planner/catalogue/ui/TBlockHinzufuegen.h"
#include "planner/catalogue/ui/TFramesEingabe.h"
#include "planner/TransferDienste.h"

namespace kavro::planner::catalogue::ui {

namespace {

// Entries whose action carries another name in this window.
const std::map<std::string, std::string>& AktionsNamen() {
  static const std::map<std::string, std::string> namen = {
      {"mnuBlockDateienKopieren", "mnuBlockKopieren"},
      {"mnuBlockDateienVerschieben", "mnuBlockAusschneiden"},
      {"mnuBlockDateienEinfuegen", "mnuBlockEinfuegen"},
  };
  return namen;
}

// Translates a name from the menu rules into the action's object name; names not in the table stay
// as they are.
std::string AktionsName(const std::string& eintrag) {
  const auto it = AktionsNamen().find(eintrag);
  return it == AktionsNamen().end() ? eintrag : it->second;
}

// The commands this menu runs itself.
bool Eigener(const std::string& befehl) {
  // Must match the branches in Ausfuehren: a name listed only here would be reported as done
  // without anything having run.
  return befehl == "mnuBlockNeu" || befehl == "mnuBlockUmbenennen" || befehl == "mnuBlockEntfernen" ||
         befehl == "mnuBlockSendeplanentfernen" || befehl == "mnuBlockAusGeraetespeicherLoeschen" ||
         befehl == "mnuBlockanHilfsliniesetzen";
}

}  // namespace

// The window must already have its Markierung, popBlock and grdBlock, as all three are used here
// without a check. The removals are created before the block commands, which need them.
KatalogBlockMenue::KatalogBlockMenue(TBlockHinzufuegen& f) : QObject(&f), fenster_(f) {
  setObjectName("KatalogBlockMenue");
  entfernen_ = std::make_unique<KatalogEntfernen>(f.katalog, *f.Markierung, box_);
  befehle_ = std::make_unique<KatalogBlockBefehle>(f.katalog, *f.Markierung, *entfernen_, box_);
  befehle_->Nachrichten = [] { QCoreApplication::processEvents(); };
  befehle_->InlineEditorOeffnen = [&f](int zeile, int spalte) {
    // Through the row's activation, which places and sizes the editor as a
    // click does (width, thumbnail offset, the time at the item's rate).
    if (!f.Markierung) return;
    MarkierEngine& m = *f.Markierung;
    m.NaechsterKlickIgnorieren = false;
    m.blockselekt.Anker = zeile;
    m.blockselekt.OberZeile = f.katalog.grdBlock.TopRow;
    f.katalog.grdBlock.Col = spalte;
    m.ZeileAktivieren(GridArt::Block);
  };
  boxVerdrahten();

  // The entries the window's menu lacks, in the menu's order.
  struct Neu {
    const char* name;
    int textNr;
    QKeySequence taste;
    const char* vor;  // inserted before this entry; nullptr: at the top
    bool danach;      // after it instead
  };
  const Neu neu[] = {{"mnuBlockNeu", 222, QKeySequence(Qt::CTRL | Qt::Key_N), nullptr, false},
                     {"mnuBlockSendeplanentfernen", 214, {}, "mnuBlockEntfernen", false},
                     {"mnuBlockAusGeraetespeicherLoeschen", 458, QKeySequence(Qt::SHIFT | Qt::Key_Delete),
                      "mnuBlockEntfernen", true},
                     {"mnuBlockZeitmarke", 218, {}, nullptr, false},
                     {"mnuBlockanHilfsliniesetzen", 217, QKeySequence(Qt::CTRL | Qt::Key_H), nullptr, false},
                     {"mnuBlockKanalbildaktualisieren", 1096, {}, nullptr, false}};
  QMenu* m = f.popBlock;
  for (const Neu& e : neu) {
    // An entry the window already has is kept, with its own connection.
    if (eintrag(e.name)) continue;
    auto* a = new QAction(QString::fromStdString(texts::GetTextSprache(e.textNr)), m);
    texts::ui::textTagSetzen(a, e.textNr);
    a->setObjectName(e.name);
    a->setShortcut(e.taste);
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Finds the action to insert before; null appends at the end. With danach it is the one
    // following the named entry: in A, mnuBlockEntfernen, B the new entry goes before B, and if
    // mnuBlockEntfernen is last, vor becomes null. A named entry that is absent also gives null.
    QAction* vor = m->actions().isEmpty() ? nullptr : m->actions().front();
    if (e.vor) {
      vor = eintrag(e.vor);
      if (vor && e.danach) {
        const QList<QAction*> alle = m->actions();
        const qsizetype i = alle.indexOf(vor);
        vor = i + 1 < alle.size() ? alle[i + 1] : nullptr;
      }
    }
    m->insertAction(vor, a);
    f.grdBlock->addAction(a);
    const std::string befehl = e.name;
    connect(a, &QAction::triggered, this, [this, befehl] {
      // The hooks are read at the click, so the complete chain is used, including handlers added
      // after this constructor.
      if (exchange::Plan().bProgrammBeenden || !fenster_.Befehl) return;
      if (fenster_.BefehlErlaubt && !fenster_.BefehlErlaubt(befehl)) return;
      fenster_.Befehl(befehl);
    });
  }
  // The entries in the menu's order; entries it does not know keep theirs
  // after them.
  QList<QAction*> reihe;
  for (const char* name : PopBlockEintraege)
    if (QAction* a = eintrag(AktionsName(name))) reihe.append(a);
  for (QAction* a : m->actions())
    if (!reihe.contains(a)) reihe.append(a);
  // Removing an action from the menu does not delete it, so the same objects can be added again
  // with their connections and shortcuts. If the rules name a, b and the menu holds x, b, a, the
  // result is a, b, x.
  for (QAction* a : reihe) m->removeAction(a);
  m->addActions(reihe);
  connect(m, &QMenu::aboutToShow, this, [this] { popBlockPopup(); });
  // Installed after the window's own filter, it runs before it.
  f.grdBlock->installEventFilter(this);

  // Chained into the window's hooks: other owners keep their commands.
  auto vorher = f.Befehl;
  // Ausfuehren returns false for a command that is not its own, and only then does the earlier
  // hook get it. The hooks hold this object, so it must live as long as they can be called.
  f.Befehl = [this, vorher](const std::string& befehl) {
    if (!Ausfuehren(befehl) && vorher) vorher(befehl);
  };
  auto vorherErlaubt = f.BefehlErlaubt;
  f.BefehlErlaubt = [this, vorherErlaubt](const std::string& befehl) {
    // The time mark and the channel pictures run elsewhere but follow this
    // menu's rules.
    if (Eigener(befehl) || befehl == "mnuBlockZeitmarke" || befehl == "mnuBlockKanalbildaktualisieren")
      return Erlaubt(befehl);
    // Without an earlier hook, commands of other owners are allowed.
    return vorherErlaubt ? vorherErlaubt(befehl) : true;
  };
}

KatalogBlockMenue::~KatalogBlockMenue() = default;

// Qt sends ShortcutOverride to the focused widget before it matches shortcuts, so the entries are
// brought up to date just in time for the key. The event itself is passed on. While the menu is
// open its state is left alone.
bool KatalogBlockMenue::eventFilter(QObject* ziel, QEvent* e) {
  if (ziel == fenster_.grdBlock && e->type() == QEvent::ShortcutOverride && !fenster_.popBlock->isVisible() &&
      !exchange::Plan().bProgrammBeenden)
    popBlockPopup();
  return QObject::eventFilter(ziel, e);
}

QAction* KatalogBlockMenue::eintrag(const std::string& name) const {
  for (QAction* a : fenster_.popBlock->actions())
    if (a->objectName().toStdString() == name) return a;
  return nullptr;
}

// The window is the parent and deletes the box. Hooks that only ask, hide or enable test
// loeschbox_ instead of calling this, so they do not create a box.
exchange::ui::TLoeschen& KatalogBlockMenue::Loeschbox() {
  if (!loeschbox_) {
    loeschbox_ = new exchange::ui::TLoeschen(&fenster_);
    loeschbox_->setWindowFlag(Qt::Tool);
  }
  return *loeschbox_;
}

void KatalogBlockMenue::boxVerdrahten() {
  using exchange::ui::TLoeschen;
  box_.Zeigen = [this](const std::string& caption, const std::string& knopf, bool frei) {
    TLoeschen& b = Loeschbox();
    b.setWindowTitle(QString::fromStdString(caption));
    b.btnAbbrechen->setText(QString::fromStdString(knopf));
    b.btnAbbrechen->setEnabled(frei);
    b.lblText->clear();
    // A cancel left over from the last run would stop the new one at its first check, so the flag
    // is cleared before the box shows.
    TLoeschen::AbbruchSetzen(false);
    b.show();
    b.raise();
  };
  box_.Text = [this](const std::string& text) { Loeschbox().lblText->setText(QString::fromStdString(text)); };
  box_.Abgebrochen = [] { return TLoeschen::AbbruchAngefordert(); };
  box_.Sichtbar = [this] { return loeschbox_ && loeschbox_->isVisible(); };
  box_.MeldungOffen = [](bool offen) { TLoeschen::ImHintergrundSetzen(offen); };
  box_.Schliessen = [this] {
    if (loeschbox_) loeschbox_->hide();
  };
  // The box is shown without a modal loop, so a click on its cancel button arrives only when the
  // running work lets events through here.
  box_.Nachrichten = [] { QCoreApplication::processEvents(); };
  // The transfer window's free-space field follows a deletion on the device.
  box_.FreierSpeicher = [](std::uint32_t frei) {
    exchange::Rufen(Transfer().FreierPlatzAnzeigen, "TransferDienste.FreierPlatzAnzeigen", frei);
  };
  // The plan removals of the catalogue write their progress into the same box.
  Fortschrittsbox& f = fenster_.katalog.Fortschritt;
  // Only empty hooks are filled; one set elsewhere stays.
  if (!f.Zeigen) f.Zeigen = box_.Text;
  if (!f.Abgebrochen) f.Abgebrochen = box_.Abgebrochen;
  if (!f.AbbrechenFreigeben)
    f.AbbrechenFreigeben = [this](bool frei) {
      if (loeschbox_) loeschbox_->btnAbbrechen->setEnabled(frei);
    };
}

void KatalogBlockMenue::popBlockPopup() {
  const bool zeitEditor = fenster_.FramesEingabe1 && fenster_.FramesEingabe1->isVisible();
  const auto zustand = PopBlockZustand(PopBlockLageJetzt(fenster_.katalog, zeitEditor), fenster_.katalog.grdBlock);
  // Everything is hidden first, so an entry the rules do not mention stays hidden.
  for (QAction* a : fenster_.popBlock->actions()) a->setVisible(false);
  for (const auto& [name, punkt] : zustand) {
    QAction* a = eintrag(AktionsName(name));
    if (!a) continue;
    a->setVisible(punkt.Sichtbar);
    a->setEnabled(punkt.Frei);
    // An empty text keeps the present caption.
    if (!punkt.Text.empty()) a->setText(QString::fromStdString(punkt.Text));
  }
}

// Judges from the catalogue's present state and not from the actions, which may still show an
// earlier row. A command the rules do not know is refused.
bool KatalogBlockMenue::Erlaubt(const std::string& befehl) const {
  const bool zeitEditor = fenster_.FramesEingabe1 && fenster_.FramesEingabe1->isVisible();
  const auto zustand = PopBlockZustand(PopBlockLageJetzt(fenster_.katalog, zeitEditor), fenster_.katalog.grdBlock);
  // Deleting from the device has no place of its own in the menu: its key
  // works wherever hiding does, on a plan that is not write-protected.
  if (befehl == "mnuBlockAusGeraetespeicherLoeschen")
    return !common::Zustand().oKavro.Schreibschutz && Erlaubt("mnuBlockEntfernen");
  // Being visible is not enough: a greyed entry is refused as well.
  const auto it = zustand.find(befehl);
  return it != zustand.end() && it->second.Sichtbar && it->second.Frei;
}

// True means the command belongs to this menu, not that it succeeded. Override cursors are
// stacked, so each path must restore exactly once; creating and renaming do so before their
// command starts, which therefore runs under the normal cursor.
bool KatalogBlockMenue::Ausfuehren(const std::string& befehl) {
  if (!Eigener(befehl)) return false;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  if (befehl == "mnuBlockNeu") {
    std::string name;
    QApplication::restoreOverrideCursor();
    befehle_->NeuerBlockERstellen(name);
    neuGeladen();
    return true;
  }
  if (befehl == "mnuBlockUmbenennen") {
    QApplication::restoreOverrideCursor();
    befehle_->BlockUmbenennen();
    neuGeladen();
    return true;
  }
  if (befehl == "mnuBlockEntfernen") befehle_->BlockEntfernen("grdBlock");
  else if (befehl == "mnuBlockSendeplanentfernen") entfernen_->BlockSendeplanEntfernen();
  else if (befehl == "mnuBlockAusGeraetespeicherLoeschen") befehle_->BlockLoeschen(true);
  else if (befehl == "mnuBlockanHilfsliniesetzen") (void)befehle_->BlockAnHilfslinieSetzen();
  QApplication::restoreOverrideCursor();
  neuGeladen();
  return true;
}

// Does nothing when the window has no marking engine or no reload hook.
void KatalogBlockMenue::neuGeladen() {
  // Rows came or went: both grids' views follow their models (a catalogue
  // deletion touches the file grid too).
  if (!fenster_.Markierung || !fenster_.Markierung->Aktionen.NeuGeladen) return;
  fenster_.Markierung->Aktionen.NeuGeladen(GridArt::Block);
  fenster_.Markierung->Aktionen.NeuGeladen(GridArt::Datei);
}

// The logo list belongs to the window and not to one grid, so emptying either grid makes every
// logo be read again at its next use.
void KatalogBlockMenue::GridLeeren(KatalogGrid& grid) {
  grid.GridLeeren();
  fenster_.ologoName.Leeren();
}

}  // namespace kavro::planner::catalogue::ui

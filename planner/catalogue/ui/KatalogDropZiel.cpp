/*
 * Filters the drag events of both catalogue grids and the folder choice and turns them into
 * decisions and actions. An event is first read as a drag of the catalogue's own or of an FTP
 * listing, then as a list of local files, and is refused if it is neither. Enter, move and drop
 * take the same path, so a drop is decided afresh from its own position and the current state.
 * After an accepted drag-over only the status display changes; the drop itself goes to the object
 * that carries it out.
 */
#include "planner/catalogue/ui/KatalogDropZiel.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "common/Records.h"
#include "exchange/NichtVerdrahtet.h"
#include "planner/HauptfensterDienste.h"
#include "planner/KatalogZiehen.h"
#include "planner/catalogue/Katalog.h"
#include "planner/catalogue/FtpZiehen.h"
#include "planner/catalogue/KatalogDrop.h"
#include "planner/catalogue/KatalogOrdner.h"
#include "planner/catalogue/MarkierEngine.h"
#include "planner/catalogue/ui/KatalogGridAnsicht.h"

namespace kavro::planner::catalogue::ui {

// Keeps references to all seven collaborators, so they must outlive this object.
KatalogDropZiel::KatalogDropZiel(KatalogGridAnsicht& block, KatalogGridAnsicht& datei, Katalog& katalog,
                                 MarkierEngine& markierung, KatalogDrop& drop, ShellDrop& shell,
                                 KatalogOrdner& ordner, QObject* parent)
    : QObject(parent),
      block_(block),
      datei_(datei),
      katalog_(katalog),
      markierung_(markierung),
      drop_(drop),
      shell_(shell),
      ordner_(ordner) {
  for (KatalogGridAnsicht* g : {&block_, &datei_}) {
    g->setAcceptDrops(true);
    g->viewport()->setAcceptDrops(true);
    // A scroll area receives its drag events through the viewport, so the filter sits there and
    // not on the grid.
    g->viewport()->installEventFilter(this);
  }
}

// The choice must not be null. A combo box is no scroll area, so it is filtered directly;
// eventFilter recognises only the one registered last.
void KatalogDropZiel::VerzeichnisWahlAnmelden(QComboBox* wahl) {
  wahl_ = wahl;
  wahl_->setAcceptDrops(true);
  wahl_->installEventFilter(this);
}

void KatalogDropZiel::status(const std::string& text) {
  if (Status) Status(text);
  else exchange::Rufen(Hauptfenster().StatusText, "HauptfensterDienste.StatusText", 0, text);
}

// Geaendert comes last so that its receiver finds both grids already showing the new rows.
void KatalogDropZiel::neuLaden() {
  block_.NeuLaden();
  datei_.NeuLaden();
  if (Geaendert) Geaendert();
}

// Links that name no local file, such as a web address, are dropped. The result can therefore be
// empty although the drag had URLs, and shellAnnehmen refuses that case.
std::vector<std::string> KatalogDropZiel::Pfade(const QMimeData* m) {
  std::vector<std::string> pfade;
  for (const QUrl& u : m->urls())
    if (u.isLocalFile()) pfade.push_back(u.toLocalFile().toStdString());
  return pfade;
}

// Read anew for each event, since write protection, a restore or the chosen week plan can change
// while a drag is under way. Without a callback the proposed number is 0.
ShellLage KatalogDropZiel::shellLage() const {
  const common::KavroZustand& z = common::Zustand();
  ShellLage l;
  l.Schreibschutz = z.oKavro.Schreibschutz;
  l.Wiederherstellung = z.oKavro.Wiederherstellung;
  l.SendeplanBearbeiten = z.oKavro.SendeplanBearbeiten;
  const Wochenplanwahl wahl = exchange::Rufen(Hauptfenster().WochenplanWahl, "HauptfensterDienste.WochenplanWahl",
                                              Wochenplanwahl{});
  l.HatWochenplan = !wahl.iPlayerArray.empty();
  l.VorgeschlageneNr = VorgeschlageneNr ? VorgeschlageneNr() : 0;
  return l;
}

// Returns the row in the grid's own counting, where 0 is the title row and here also means that no
// row was hit.
int KatalogDropZiel::zeileBei(KatalogGridAnsicht& ziel, const QPoint& p) const {
  const QModelIndex i = ziel.indexAt(p);
  if (!i.isValid()) return 0;
  // Column 0 of the block grid counts as no cell.
  if (ziel.Art() == GridArt::Block && i.column() == 0) return 0;
  return KatalogModell::GridZeile(i.row());
}

// Fills q and returns true only for a payload that decodes. The FTP format is tested first, and
// such a source has no start row because it comes from neither grid.
bool KatalogDropZiel::katalogZiehen(const QMimeData* m, ZiehQuelle& q) const {
  if (m && m->hasFormat(QString::fromLatin1(kFtpMimeTyp))) {
    // A payload a listing could not have given is nobody's drop.
    const auto d = FtpZiehenDekodieren(m->data(QString::fromLatin1(kFtpMimeTyp)).toStdString());
    if (!d) return false;
    q = ZiehQuelle{};
    q.Art = ZiehQuellArt::FtpDatei;
    q.Name = d->Name;
    q.Ftp = *d;
    return true;
  }
  if (!m || !m->hasFormat(QString::fromLatin1(kKatalogMimeTyp))) return false;
  const QByteArray bytes = m->data(QString::fromLatin1(kKatalogMimeTyp));
  const auto d = KatalogZiehenLesen(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  if (!d) return false;
  const bool ausBlock = d->Quelle == KatalogQuelle::BlockGrid;
  KatalogGridAnsicht& quelle = ausBlock ? block_ : datei_;
  // The payload names the source grid and the mouse button but is not asked for a row. The row
  // comes from the point where the button went down in that grid.
  const QModelIndex start = quelle.indexAt(quelle.MausDown);
  const int startZeile = start.isValid() ? KatalogModell::GridZeile(start.row()) : 0;
  q = ZiehQuelleAus(katalog_, ausBlock ? GridArt::Block : GridArt::Datei, startZeile, d->Knopf == 2);
  return true;
}

bool KatalogDropZiel::eventFilter(QObject* ziel, QEvent* e) {
  const QEvent::Type t = e->type();
  // All other events go on at once, so painting and mouse handling of the filtered widgets stay
  // untouched.
  if (t != QEvent::DragEnter && t != QEvent::DragMove && t != QEvent::Drop && t != QEvent::DragLeave)
    return QObject::eventFilter(ziel, e);
  if (ziel == block_.viewport()) return gridEreignis(block_, e);
  if (ziel == datei_.viewport()) return gridEreignis(datei_, e);
  if (wahl_ && ziel == wahl_) return wahlEreignis(e);
  return QObject::eventFilter(ziel, e);
}

bool KatalogDropZiel::gridEreignis(KatalogGridAnsicht& ziel, QEvent* e) {
  if (e->type() == QEvent::DragLeave) {
    status({});
    return true;
  }
  // Enter, move and drop events all derive from QDropEvent, so one cast serves the three. A leave
  // event does not, which is why it has to be handled before this line.
  auto* de = static_cast<QDropEvent*>(e);
  const QPoint p = de->position().toPoint();
  const int zeile = zeileBei(ziel, p);
  const bool drop = e->type() == QEvent::Drop;
  const ZielGridArt zielArt = ziel.Art() == GridArt::Block ? ZielGridArt::BlockGrid : ZielGridArt::DateiGrid;

  ZiehQuelle q;
  if (katalogZiehen(de->mimeData(), q)) {
    // An FTP file counts as a file row here, as there are only two grid kinds to ask the marking
    // about.
    const GridArt quellArt = q.Art == ZiehQuellArt::BlockGrid ? GridArt::Block : GridArt::Datei;
    const DropErgebnis r = dropDecision(q, zielArt, ziel.Modell()->Grid(), zeile, DropLageJetzt(markierung_, quellArt));
    Letzte = r;
    if (r.BlockMoveVerbergen && BlockMoveVerbergen) BlockMoveVerbergen();
    if (!r.Akzeptiert) {
      // True is returned for a refusal too: the event is settled, and the grid's own drag handling
      // must not get to accept it.
      de->ignore();
      if (!drop) status({});
      return true;
    }
    de->setDropAction(Qt::CopyAction);
    de->accept();
    if (!drop) {
      status(r.Status);
      return true;
    }
    status({});
    markierung_.NaechsterKlickIgnorieren = false;
    if (zielArt == ZielGridArt::BlockGrid && EditorenVerbergen) EditorenVerbergen();
    // The grids are reloaded only if the drop reports a change.
    if (drop_.Ausfuehren(q, r)) neuLaden();
    return true;
  }

  if (de->mimeData() && de->mimeData()->hasUrls()) {
    const std::vector<std::string> pfade = Pfade(de->mimeData());
    const ShellLage l = shellLage();
    const ShellZiel sz = ziel.Art() == GridArt::Block ? ShellZiel::BlockGrid : ShellZiel::DateiGrid;
    const ShellDragErgebnis r = ShellDragOver(sz, ziel.Modell()->Grid(), zeile, pfade, l, katalog_.cmbVerzeichnis);
    // False covers both a refusal and a mere drag-over; the event has been answered in either
    // case, so there is nothing left to do.
    if (!shellAnnehmen(*de, r, pfade, drop)) return true;
    status({});
    markierung_.NaechsterKlickIgnorieren = false;
    if (sz == ShellZiel::BlockGrid) shell_.AufBlockGrid(zeile, pfade, l);
    else shell_.AufDateiGrid(zeile, pfade, l);
    neuLaden();
    return true;
  }
  de->ignore();
  return true;
}

bool KatalogDropZiel::shellAnnehmen(QDropEvent& de, const ShellDragErgebnis& r, const std::vector<std::string>& pfade,
                                    bool drop) {
  if (!r.Akzeptiert || pfade.empty()) {
    de.ignore();
    return false;
  }
  de.setDropAction(Qt::CopyAction);
  de.accept();
  if (drop) return true;
  // While dragging: what the drop would do, and the file number it proposes.
  status(r.Status);
  if (BildNrZeigen) BildNrZeigen(r.BildNr);
  return false;
}

bool KatalogDropZiel::wahlEreignis(QEvent* e) {
  if (e->type() == QEvent::DragLeave) return true;
  auto* de = static_cast<QDropEvent*>(e);
  const bool drop = e->type() == QEvent::Drop;
  ZiehQuelle q;
  if (katalogZiehen(de->mimeData(), q)) {
    // Only rows of the file grid can go into a folder. Block headings and FTP files are refused
    // before the folder logic is asked.
    const bool ja = q.Art == ZiehQuellArt::DateiGrid && ordner_.VerzeichnisWahlAkzeptiert(q.StartZeile);
    if (!ja) {
      de->ignore();
      return true;
    }
    de->setDropAction(Qt::CopyAction);
    de->accept();
    if (drop) {
      ordner_.VerzeichnisWahlDrop(q.StartZeile);
      neuLaden();
    }
    return true;
  }
  if (de->mimeData() && de->mimeData()->hasUrls()) {
    const std::vector<std::string> pfade = Pfade(de->mimeData());
    const ShellLage l = shellLage();
    // The folder choice has no rows, so row 0 is passed.
    const ShellDragErgebnis r =
        ShellDragOver(ShellZiel::VerzeichnisWahl, katalog_.grdGrafik, 0, pfade, l, katalog_.cmbVerzeichnis);
    if (shellAnnehmen(*de, r, pfade, drop)) shell_.AufVerzeichnisWahl(pfade, l);
    return true;
  }
  de->ignore();
  return true;
}

}  // namespace kavro::planner::catalogue::ui

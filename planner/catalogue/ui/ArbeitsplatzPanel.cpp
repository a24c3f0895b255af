/*
 * Browses the PC's folders in a tree beside a file list that can be shown in five ways.
 * OrdnerSetzen is the one way to change folder: tree clicks, double clicks, the path box, the step
 * up and the history all end there, and it brings the file list, the tree and the path box into
 * line before it emits OrdnerGewechselt. Two file system models are kept apart, one holding just
 * folders for the tree and one for the files. Both file views sit on the proxy over the second
 * model, so indexes have to be mapped between proxy and source.
 */
#include "planner/catalogue/ui/ArbeitsplatzPanel.h"

#include <algorithm>

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QImageReader>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include "planner/catalogue/Dateifilter.h"

namespace kavro::planner::catalogue::ui {

// Replaces the decoration of column 0 while Aktiv is set and hands everything else to the base
// class. The picture is decoded inside the paint request, so the first showing of a folder costs
// one read per visible picture and later ones come from cache_.
QVariant MiniaturProxy::data(const QModelIndex& index, int role) const {
  if (!Aktiv || role != Qt::DecorationRole || index.column() != 0) return QIdentityProxyModel::data(index, role);
  auto* fs = qobject_cast<QFileSystemModel*>(sourceModel());
  if (!fs) return QIdentityProxyModel::data(index, role);
  const QString pfad = fs->filePath(mapToSource(index));
  // Checked before any file is opened, so other files and folders never reach the image reader.
  if (!EndungErlaubt(pfad.toStdString(), FilterEndungen(1))) return QIdentityProxyModel::data(index, role);
  // The cache also holds failures as a null icon. Without that entry an unreadable file would be
  // opened again at every repaint.
  auto it = cache_.find(pfad);
  if (it == cache_.end()) {
    QImageReader leser(pfad);
    QSize s = leser.size();
    if (s.isValid()) {
      // Fits the picture into a Groesse square and keeps its proportions: with 96, a 4000 x 3000
      // picture becomes 96 x 72. The size is set before read() so that formats which can decode at
      // a reduced size need not build the full picture. If the size is unknown, the picture is
      // read unscaled.
      s.scale(Groesse, Groesse, Qt::KeepAspectRatio);
      leser.setScaledSize(s);
    }
    const QImage bild = leser.read();
    // A picture that cannot be read keeps its file icon.
    it = cache_.insert(pfad, bild.isNull() ? QIcon() : QIcon(QPixmap::fromImage(bild)));
  }
  if (it->isNull()) return QIdentityProxyModel::data(index, role);
  return *it;
}

// Builds the widgets first, then the connections, and sets view and folder last, because both
// calls use the stack, the models and the tree.
ArbeitsplatzPanel::ArbeitsplatzPanel(QWidget* parent) : QWidget(parent) {
  setObjectName("panArbeitsplatz");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);

  JamShellCombo1 = new QComboBox(this);
  JamShellCombo1->setObjectName("JamShellCombo1");
  JamShellCombo1->setEditable(true);
  JamShellCombo1->setMaxVisibleItems(16);
  JamShellCombo1->setInsertPolicy(QComboBox::NoInsert);
  // A long folder would hold the panel as wide as its path; the box scrolls.
  JamShellCombo1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  JamShellCombo1->setMinimumContentsLength(12);
  layout->addWidget(JamShellCombo1);

  SplitterArbeitsplatz = new QSplitter(Qt::Horizontal, this);
  SplitterArbeitsplatz->setObjectName("SplitterArbeitsplatz");
  layout->addWidget(SplitterArbeitsplatz, 1);

  OrdnerModell = new QFileSystemModel(this);
  OrdnerModell->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  // The model reads nothing from disk until it has a root path.
  OrdnerModell->setRootPath(QDir::rootPath());
  jamOrdnerStruktur = new QTreeView(SplitterArbeitsplatz);
  jamOrdnerStruktur->setObjectName("jamOrdnerStruktur");
  jamOrdnerStruktur->setModel(OrdnerModell);
  // Leaves just the name; the other columns of a file system model hold size, type and date.
  for (int c = 1; c < OrdnerModell->columnCount(); ++c) jamOrdnerStruktur->hideColumn(c);
  jamOrdnerStruktur->header()->hide();
  // Names are never cut to "…": the column is as wide as the widest name shown, and a narrow tree scrolls
  // sideways.
  jamOrdnerStruktur->header()->setStretchLastSection(false);
  jamOrdnerStruktur->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  jamOrdnerStruktur->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  jamOrdnerStruktur->setTextElideMode(Qt::ElideNone);
  // The folders come in after the first show, one level at a time: once a
  // level on the way to the current folder is there, the column takes the
  // width of its names and the view goes down to the folder again (before,
  // it held the place it was scrolled to while the rows above were missing).
  connect(OrdnerModell, &QFileSystemModel::directoryLoaded, this, [this](const QString& geladen) {
    // Passes only the current folder and those above it. With ordner_ "/home/a/b", a loaded
    // "/home/a" matches through "/home/a/", while "/home/ab" does not. The root keeps its single
    // slash, since "//" would match no path.
    const QString weg = QDir::cleanPath(geladen);
    if (ordner_ != weg && !ordner_.startsWith(weg == QStringLiteral("/") ? weg : weg + QLatin1Char('/'))) return;
    jamOrdnerStruktur->resizeColumnToContents(0);
    const QModelIndex baum = OrdnerModell->index(ordner_);
    if (!baum.isValid()) return;
    jamOrdnerStruktur->setCurrentIndex(baum);
    jamOrdnerStruktur->scrollTo(baum);
    jamOrdnerStruktur->horizontalScrollBar()->setValue(0);
  });
  // Never squeezed to its icons: a folder's first letters stay in view.
  jamOrdnerStruktur->setMinimumWidth(jamOrdnerStruktur->indentation() * 2 + 16 +
                                     jamOrdnerStruktur->fontMetrics().horizontalAdvance(QStringLiteral("Xxxxxxxx")));

  DateiModell = new QFileSystemModel(this);
  // AllDirs exempts folders from the name filters, so a mask such as *.jpg still leaves the
  // subfolders there to walk into.
  DateiModell->setFilter(QDir::AllEntries | QDir::AllDirs | QDir::NoDotAndDotDot);
  DateiModell->setNameFilterDisables(false);  // names that do not match are left out
  Miniaturen = new MiniaturProxy(this);
  Miniaturen->setSourceModel(DateiModell);

  stapel_ = new QStackedWidget(SplitterArbeitsplatz);
  jamArbeitsplatz = new QListView(stapel_);
  jamArbeitsplatz->setObjectName("jamArbeitsplatz");
  jamArbeitsplatz->setModel(Miniaturen);
  jamArbeitsplatz->setSelectionBehavior(QAbstractItemView::SelectRows);
  jamArbeitsplatz->setSelectionMode(QAbstractItemView::ExtendedSelection);
  jamArbeitsplatz->setDragEnabled(true);
  // A name is shown whole: a narrow list scrolls instead of shortening it.
  jamArbeitsplatz->setTextElideMode(Qt::ElideNone);
  jamArbeitsplatz->setMinimumWidth(80);
  jamDetails = new QTreeView(stapel_);
  jamDetails->setObjectName("jamDetails");
  jamDetails->setModel(Miniaturen);
  jamDetails->setRootIsDecorated(false);
  jamDetails->setSelectionMode(QAbstractItemView::ExtendedSelection);
  jamDetails->setDragEnabled(true);
  stapel_->addWidget(jamArbeitsplatz);
  stapel_->addWidget(jamDetails);
  // Extra width goes to the file list; the tree keeps its own when the panel grows.
  SplitterArbeitsplatz->setStretchFactor(1, 1);
  SplitterArbeitsplatz->setSizes({120, 240});

  connect(jamOrdnerStruktur, &QTreeView::clicked, this,
          [this](const QModelIndex& i) { OrdnerSetzen(OrdnerModell->filePath(i)); });
  // The views deliver proxy indexes, which DateiModell would not accept, so they are mapped first.
  // A double click on a file does nothing here.
  const auto oeffnen = [this](const QModelIndex& i) {
    const QModelIndex quelle = Miniaturen->mapToSource(i);
    if (DateiModell->isDir(quelle)) OrdnerSetzen(DateiModell->filePath(quelle));
  };
  connect(jamArbeitsplatz, &QListView::doubleClicked, this, oeffnen);
  connect(jamDetails, &QTreeView::doubleClicked, this, oeffnen);
  connect(JamShellCombo1->lineEdit(), &QLineEdit::returnPressed, this,
          [this] { OrdnerSetzen(JamShellCombo1->currentText()); });
  connect(JamShellCombo1, &QComboBox::activated, this,
          [this](int i) { OrdnerSetzen(JamShellCombo1->itemText(i)); });

  // The home folder becomes the first history entry. OrdnerGewechselt is emitted here before a
  // caller can connect to it, so the starting folder has to be read through Ordner().
  AnsichtSetzen(3);
  OrdnerSetzen(QDir::homePath());
}

// Checks the path, then updates the history, the file views, the tree and the path box in that
// order. Setting the tree's current index from code does not emit clicked, so the call does not
// come back to itself.
bool ArbeitsplatzPanel::OrdnerSetzen(const QString& pfad, bool verlauf) {
  const QFileInfo info(pfad);
  if (pfad.isEmpty() || !info.isDir()) {
    // Puts the current folder back over the rejected text; nothing else has changed yet.
    JamShellCombo1->setEditText(ordner_);
    return false;
  }
  const QString neu = QDir::cleanPath(info.absoluteFilePath());
  ordner_ = neu;
  if (verlauf) {
    // A new folder cuts off the steps ahead of the current one: with A, B, C and index_ 1, going
    // to D leaves A, B, D and index_ 2. Setting the folder that is already current adds nothing,
    // so a step back always leads somewhere else. At the start index_ is -1 and the resize gives
    // an empty list.
    if (index_ < 0 || verlauf_[static_cast<std::size_t>(index_)] != neu) {
      verlauf_.resize(static_cast<std::size_t>(index_ + 1));
      verlauf_.push_back(neu);
      index_ = static_cast<int>(verlauf_.size()) - 1;
    }
  }
  const QModelIndex wurzel = DateiModell->setRootPath(neu);
  // The views use the proxy as their model, so the source index has to be mapped before it can be
  // their root.
  const QModelIndex sicht = Miniaturen->mapFromSource(wurzel);
  jamArbeitsplatz->setRootIndex(sicht);
  jamDetails->setRootIndex(sicht);
  const QModelIndex baum = OrdnerModell->index(neu);
  jamOrdnerStruktur->setCurrentIndex(baum);
  jamOrdnerStruktur->scrollTo(baum);
  // Down to the folder, but from the start of the names.
  jamOrdnerStruktur->horizontalScrollBar()->setValue(0);
  // The box collects each folder once, the newest on top. The text is set afterwards because
  // inserting or choosing an item can leave another one in the edit field.
  if (JamShellCombo1->findText(neu) < 0) JamShellCombo1->insertItem(0, neu);
  JamShellCombo1->setEditText(neu);
  emit OrdnerGewechselt(neu);
  return true;
}

void ArbeitsplatzPanel::BaumBreiteSetzen(int breite) {
  // The wish is raised to the tree's minimum width and remembered for the time before the panel is
  // laid out.
  baumBreite_ = std::max(breite, jamOrdnerStruktur->minimumWidth());
  const QList<int> jetzt = SplitterArbeitsplatz->sizes();
  const int summe = jetzt.size() == 2 ? jetzt[0] + jetzt[1] : 0;
  // Keeps the sum of both parts: from 120 and 240, a wish of 150 gives 150 and 210. Where the sum
  // is still 0 or too small, the list gets 1 instead of a negative size.
  SplitterArbeitsplatz->setSizes({baumBreite_, std::max(summe - baumBreite_, 1)});
}

int ArbeitsplatzPanel::BaumBreite() const {
  const QList<int> jetzt = SplitterArbeitsplatz->sizes();
  // Laid out once the panel was shown; before that the width asked for.
  if (isVisible() && !jetzt.isEmpty() && jetzt[0] > 0) return jetzt[0];
  return baumBreite_;
}

// Goes through the history like any other change, so Zurueck returns to the subfolder. At the root
// cdUp fails and nothing happens.
void ArbeitsplatzPanel::OrdnerHoch() {
  QDir d(ordner_);
  if (d.cdUp()) OrdnerSetzen(d.absolutePath());
}

// Moves index_ first and then shows that entry with verlauf false, so the list is not cut and Vor
// can return. With A, B, C and index_ 2, B is shown and C stays ahead.
void ArbeitsplatzPanel::Zurueck() {
  if (!KannZurueck()) return;
  --index_;
  OrdnerSetzen(verlauf_[static_cast<std::size_t>(index_)], false);
}

void ArbeitsplatzPanel::Vor() {
  if (!KannVor()) return;
  ++index_;
  OrdnerSetzen(verlauf_[static_cast<std::size_t>(index_)], false);
}

// Acts on the file model alone; the tree keeps its folders. An empty list removes the filter.
void ArbeitsplatzPanel::FilterSetzen(const QStringList& masken) { DateiModell->setNameFilters(masken); }

void ArbeitsplatzPanel::AnsichtSetzen(int ansicht) {
  // A value outside 0 to 4, for example from stored settings, falls back to the list.
  if (ansicht < 0 || ansicht > 4) ansicht = 3;
  ansicht_ = ansicht;
  // Set before the views are switched, because both draw through the same proxy: in views 1 to 4
  // it must hand out the plain file icons.
  Miniaturen->Aktiv = ansicht == 0;
  if (ansicht == 4) {
    stapel_->setCurrentWidget(jamDetails);
    return;
  }
  stapel_->setCurrentWidget(jamArbeitsplatz);
  switch (ansicht) {
    case 0:
      jamArbeitsplatz->setViewMode(QListView::IconMode);
      jamArbeitsplatz->setIconSize({Miniaturen->Groesse, Miniaturen->Groesse});
      break;
    case 1:
      jamArbeitsplatz->setViewMode(QListView::IconMode);
      jamArbeitsplatz->setIconSize({48, 48});
      break;
    case 2:
      jamArbeitsplatz->setViewMode(QListView::IconMode);
      jamArbeitsplatz->setIconSize({16, 16});
      break;
    default:
      jamArbeitsplatz->setViewMode(QListView::ListMode);
      jamArbeitsplatz->setFlow(QListView::TopToBottom);
      // Wrapping makes the names run down and then on into further columns instead of one long
      // column.
      jamArbeitsplatz->setWrapping(true);
      jamArbeitsplatz->setIconSize({16, 16});
      break;
  }
  // Lays the items out again when the list is resized; by default they would keep their places.
  jamArbeitsplatz->setResizeMode(QListView::Adjust);
  // The thumbnails' decoration changes with the view.
  jamArbeitsplatz->viewport()->update();
}

// The result changes with AnsichtSetzen, so ask for it anew instead of keeping the pointer.
QAbstractItemView* ArbeitsplatzPanel::DateiListe() const {
  return ansicht_ == 4 ? static_cast<QAbstractItemView*>(jamDetails) : jamArbeitsplatz;
}

// Reads the model, which has the masks already applied, and includes subfolders. The model loads
// in the background, so right after a folder change the list can still be incomplete. The sort is
// by character code: "Z.jpg" comes before "a.jpg".
QStringList ArbeitsplatzPanel::SichtbareNamen() const {
  QStringList namen;
  const QModelIndex wurzel = DateiModell->index(ordner_);
  for (int r = 0; r < DateiModell->rowCount(wurzel); ++r) namen << DateiModell->fileName(DateiModell->index(r, 0, wurzel));
  namen.sort();
  return namen;
}

}  // namespace kavro::planner::catalogue::ui

#pragma once
// The workstation panel's folder browser: the path combo with its own back
// and forward history, the folder tree and the file list of the PC's folders
// (QFileSystemModel), shown as thumbnails, large or small icons, a list or
// details (ArbeitsplatzAnsicht 0..4), filtered by name masks.
#include <QIdentityProxyModel>
#include <QWidget>

#include <QHash>
#include <QIcon>
#include <vector>

class QComboBox;
class QFileSystemModel;
class QListView;
class QSplitter;
class QStackedWidget;
class QTreeView;
class QAbstractItemView;

namespace kavro::planner::catalogue::ui {

// Thumbnails of the pictures in a folder list as their decoration, read once.
class MiniaturProxy : public QIdentityProxyModel {
  Q_OBJECT
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant data(const QModelIndex& index, int role) const override;
  bool Aktiv = false;
  int Groesse = 96;

 private:
  mutable QHash<QString, QIcon> cache_;
};

class ArbeitsplatzPanel : public QWidget {
  Q_OBJECT
 public:
  explicit ArbeitsplatzPanel(QWidget* parent = nullptr);

  QComboBox* JamShellCombo1 = nullptr;  // the folder, typed or chosen
  QTreeView* jamOrdnerStruktur = nullptr;
  QSplitter* SplitterArbeitsplatz = nullptr;
  QListView* jamArbeitsplatz = nullptr;  // views 0..3
  QTreeView* jamDetails = nullptr;       // view 4
  QFileSystemModel* OrdnerModell = nullptr;
  QFileSystemModel* DateiModell = nullptr;
  MiniaturProxy* Miniaturen = nullptr;

  // Shows the folder; verlauf false for steps through the history. A folder
  // that does not exist leaves the list where it was (false).
  bool OrdnerSetzen(const QString& pfad, bool verlauf = true);
  QString Ordner() const { return ordner_; }
  void OrdnerHoch();
  void Zurueck();
  void Vor();
  bool KannZurueck() const { return index_ > 0; }
  bool KannVor() const { return index_ + 1 < static_cast<int>(verlauf_.size()); }

  // The folder tree's width beside the file list; a hidden panel keeps the
  // width for its next show. BaumBreite: the laid-out width, else the one
  // asked for (0: none).
  void BaumBreiteSetzen(int breite);
  int BaumBreite() const;

  void FilterSetzen(const QStringList& masken);
  // 0 thumbnails, 1 large icons, 2 small icons, 3 list, 4 details.
  void AnsichtSetzen(int ansicht);
  int Ansicht() const { return ansicht_; }
  QAbstractItemView* DateiListe() const;
  // Names the file list shows now (tests, status).
  QStringList SichtbareNamen() const;

 signals:
  void OrdnerGewechselt(const QString& pfad);

 private:
  QStackedWidget* stapel_ = nullptr;
  QString ordner_;
  std::vector<QString> verlauf_;
  int index_ = -1;
  int ansicht_ = 3;
  int baumBreite_ = 0;  // asked for, until the splitter lays it out
};

}  // namespace kavro::planner::catalogue::ui

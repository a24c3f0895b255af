#pragma once
// The window "Abspielliste": what the chosen player's play script plays on a
// weekday (planner/catalogue/Abspielliste.h builds the rows). It has no
// owner window and a task-bar entry of its own; it reads the local copy of
// the script and never talks to the device. A timer marks the item that
// plays now.
#include <QAbstractTableModel>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>

#include <QPixmap>

#include "planner/catalogue/Abspielliste.h"

class QCheckBox;
class QComboBox;
class QTableView;
class QTimer;

namespace kavro::planner::catalogue::ui {

// The rows as a table: texts of columns 0..11, block rows bold in their
// block's colours, the item playing now white on red, thumbnails in column 2.
class AbspiellisteModell : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit AbspiellisteModell(Abspielliste& liste, QObject* parent = nullptr);
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation o, int role) const override;
  void neuAufbauen();
  void zeilenGeaendert();
  // The header colours ("Farbe2", "FontFarbe2"; 0x00BBGGRR).
  std::int32_t Farbe2 = 0xBFFFBF;
  std::int32_t FontFarbe2 = 0;
  // An item's thumbnail by DatenID (null when it has none); read once per row.
  std::function<QPixmap(std::int32_t datenID)> Miniatur;

 private:
  Abspielliste& liste_;
  mutable std::map<std::size_t, QPixmap> miniaturen_;
};

class TAbspielliste : public QWidget {
  Q_OBJECT
 public:
  explicit TAbspielliste(QWidget* parent = nullptr);
  ~TAbspielliste() override;

  // What the window reads; the program wires them to the open plan.
  std::function<std::filesystem::path()> SkriptDatei;  // the chosen week plan's script
  std::function<AbspielNachschlag()> Nachschlag;
  std::function<std::int64_t()> GeraeteUhr;  // the device clock's time of day, frames
  std::function<std::int32_t()> HeuteTag;    // today 1 (Monday) .. 7 (Sunday)
  std::function<bool()> Angehalten;          // play-out halted: the list stays empty
  std::function<void()> BeimSchliessen;      // the window closes (its bounds are kept)

  Abspielliste liste;
  AbspiellisteModell* modell = nullptr;
  QComboBox* cmbWochentag = nullptr;
  QCheckBox* chkTimer = nullptr;
  QTableView* grdAbspielliste = nullptr;
  QTimer* timStart = nullptr;
  QTimer* timBlockAbspiel = nullptr;

  // Loads weekday intTag (1 Monday .. 7 Sunday).
  void AbspiellisteLaden(std::int32_t intTag);
  // Opens or closes the block row (data row index).
  void ZeileUmschalten(int zeile);
  void SprachTexte();

 public slots:
  void timStartTimer();
  void timBlockAbspielTimer();
  void cmbWochentagChange(int index);

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  std::atomic<bool> stop_{false};
};

}  // namespace kavro::planner::catalogue::ui

#pragma once
// The block items window: a small stay-on-top tool window that lists the
// items of one plan entry with start, duration and end and marks the item
// playing now (white on red), kept up to date by timBlock. Escape hides it.
// The rows and the mark come from exchange/BlockDateien; this class draws
// them. TDateienListe is the list of open windows the main window keeps:
// one window per BlockID, an open one is brought to the front. The windows
// have no parent: they stay on top by themselves and the list owns them.
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "exchange/BlockDateien.h"

class QTableView;
class QTableWidget;
class QTimer;

namespace kavro::exchange::ui {

class TDateien : public QWidget {
  Q_OBJECT
 public:
  explicit TDateien(QWidget* parent = nullptr);

  // Fills the window for the entry set in Logik() and shows it; hides it
  // when the entry has no block.
  void Laden();
  // One tick of timBlock: the playing-now mark.
  void timBlockTimer();

  BlockDateien& Logik() { return logik_; }

  QTableWidget* grdDateien = nullptr;
  // The fixed rows over grdDateien's rows (same model): the title row, and
  // the heading once the entry has items, so that they stay while the item
  // rows scroll. grdDateien hides them in its own scrolling part.
  QTableView* grdKopf = nullptr;
  QTimer* timBlock = nullptr;
  // Called when the window closes (FormClose), with its BlockID.
  std::function<void(std::int32_t blockID)> beimSchliessen;

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* objekt, QEvent* e) override;

 private:
  void zeileZeichnen(int zeile);
  void festeZeilenAnwenden();
  int sichtbareZeilen() const;

  BlockDateien logik_;
};

// The open block windows by BlockID.
class TDateienListe {
 public:
  TDateienListe() = default;
  TDateienListe(const TDateienListe&) = delete;
  TDateienListe& operator=(const TDateienListe&) = delete;

  // Opens the window of a plan box (plan entry, BlockID, start in frames,
  // weekday, running block, caption), or brings the open one of that
  // BlockID to the front. The window, nullptr for BlockID 0.
  TDateien* Zeigen(std::int32_t id, std::int32_t blockID, std::int32_t beginn, std::int32_t tag, bool laufend,
                   const std::string& name);
  TDateien* Fenster(std::int32_t blockID) const;
  std::size_t Anzahl() const { return fenster_.size(); }
  // One of the windows is shown; hides them all (the plan closes them when
  // the mouse moves on).
  bool EinesSichtbar() const;
  void AlleVerbergen();

 private:
  std::map<std::int32_t, std::unique_ptr<TDateien>> fenster_;
};

}  // namespace kavro::exchange::ui

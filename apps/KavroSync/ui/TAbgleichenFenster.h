#pragma once
// KavroSync's window "Slaves Abgleichen": the top panel with the master
// button and the two Cancel buttons, the tabs "Status" (the memo of run
// lines) and "Masterabgleich" (the grid of the master check), and the bottom
// panel with the gauge and the status and message lines. It hosts one run
// (AbgleichenLauf), arms its timer when shown and ends the program when the
// run is over. Controls carry their text numbers, so the language switch
// captions them again.
#include "apps/KavroSync/AbgleichenLauf.h"
#include "apps/KavroSync/AbgleichenSenke.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QWidget>

#include <memory>
#include <optional>
#include <cstdint>
#include <string>

class QWindow;

namespace kavro::kavrosync::ui {

// The window-system id a text names ("Eltern="): a whole positive number.
std::optional<std::uint64_t> FensterKennung(const std::string& text);

class TAbgleichenFenster : public QWidget, public AbgleichenSenke {
  Q_OBJECT
 public:
  TAbgleichenFenster(SyncParameter parameter, std::filesystem::path app, AbgleichPhasen phasen = {},
                     QWidget* parent = nullptr);
  ~TAbgleichenFenster() override;

  AbgleichenLauf& Lauf() { return *lauf_; }
  // The clip send's window stands with the window whose window-system id the
  // text holds (the caller's main window, "Eltern="); nothing for a text
  // that is no id.
  void ElternFensterSetzen(const std::string& kennung);
  void ElternFensterSetzen(QWindow* eltern);
  // Ends the run's event loop when the window closes (the program's main loop).
  bool Beendet() const { return beendet_; }

  // AbgleichenSenke
  exchange::SitzungsAnzeige& Anzeige() override;
  void MemoZeile(const std::string& text) override;
  void CaptionSetzen(const std::string& text) override;
  void AnwendungsTitelSetzen(const std::string& text) override;
  void StatusSeiteZeigen() override;
  void ClipSendeAnsicht() override;
  void FensterPosition(int& links, int& oben) const override;
  void FensterVerschieben(int links, int oben) override;
  void PanelCaption(const std::string& text) override;
  void AbbrechenAktiv(bool an) override;
  void AbgleichAbbrechenAktiv(bool an) override;
  void GridVorbereiten() override;
  void Spracheinstellung(int offset) override;
  void Minimieren() override;
  void Warten(std::chrono::milliseconds dauer) override;
  void MasterGridZeigen(AbgleichGrid& grid) override;
  void MasterabgleichAktiv(bool an) override;

  QWidget* Panel1() const { return panel1_; }
  QWidget* Panel2() const { return panel2_; }
  QWidget* Panel3() const { return panel3_; }
  QLabel* PanelText() const { return panelText_; }
  QPushButton* btnMasterabgleich() const { return btnMasterabgleich_; }
  QPushButton* btnAbgleichAbbrechen() const { return btnAbgleichAbbrechen_; }
  QPushButton* btnAbbrechen() const { return btnAbbrechen_; }
  QTabWidget* PageControl1() const { return pageControl1_; }
  QPlainTextEdit* Memo1() const { return memo1_; }
  QTableWidget* grdRedundanz() const { return grdRedundanz_; }
  QProgressBar* Gauge1() const { return gauge1_; }
  QLabel* lblStatus() const { return lblStatus_; }
  QLabel* lblMessage() const { return lblMessage_; }

 signals:
  // The run is over and the window closed: the program ends.
  void fertig();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  class FensterAnzeige;
  void TimerAbgelaufen(bool clip);
  void KnopfRechtsAusrichten();
  // The panel's buttons fit their captions in the current language.
  void KnoepfeAnordnen();
  // Writes one grid row's cells from the rows behind the table.
  void GridZeileSchreiben(int zeile);
  // The pointer moved onto a cell of the master grid.
  void grdRedundanzMouseMove(const QModelIndex& zelle);

  std::unique_ptr<FensterAnzeige> anzeige_;
  std::unique_ptr<AbgleichenLauf> lauf_;
  QWidget* panel1_;
  QLabel* panelText_;
  QPushButton* btnMasterabgleich_;
  QPushButton* btnAbgleichAbbrechen_;
  QPushButton* btnAbbrechen_;
  QWidget* panel3_;
  QTabWidget* pageControl1_;
  QPlainTextEdit* memo1_;
  QTableWidget* grdRedundanz_;
  AbgleichGrid* grid_ = nullptr;
  QWidget* panel2_;
  QProgressBar* gauge1_;
  QLabel* lblStatus_;
  QLabel* lblMessage_;
  bool gezeigt_ = false;
  bool schliessenNachLauf_ = false;
  bool beendet_ = false;
};

}  // namespace kavro::kavrosync::ui

#pragma once
// The transfer window "Auftragsliste": shows and edits the job list
// (exchange/Auftragsliste) in the grid grdDateien, with the status line, the
// settings strip and the run's controls. Its panel PanelDateiUebertragung
// fills the window or is docked into a host widget of the main window. The
// decisions live in exchange/AuftragslisteBedienung; this class draws and
// forwards.
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "exchange/AuftragsLauf.h"
#include "exchange/Auftragsliste.h"
#include "exchange/AuftragslisteBedienung.h"
#include "exchange/ui/AuftragslisteModell.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QTableView;
class QTimer;
class QToolButton;

namespace kavro::exchange::ui {

class TDateienTabelle;

// The cell editors: folder and block choices (persistent per row), the line
// editor of name and number, the time editor "99:99:99:99".
class DateienDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  explicit DateienDelegate(TDateienTabelle& fenster);
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;

 protected:
  bool eventFilter(QObject* objekt, QEvent* e) override;

 private:
  TDateienTabelle& fenster_;
};

class TDateienTabelle : public QWidget {
  Q_OBJECT
 public:
  // The window over a job list (the program's: Auftraege()).
  explicit TDateienTabelle(Auftragsliste& liste = Auftraege(), QWidget* parent = nullptr);
  ~TDateienTabelle() override;

  Auftragsliste& Liste() { return liste_; }

  // Controls, named as the form names them.
  QPointer<QWidget> PanelDateiUebertragung;  // dies with a docking host that is destroyed first
  QTableView* grdDateien = nullptr;
  AuftragslisteModell* Modell = nullptr;
  QLabel* lblStatus = nullptr;
  QLabel* lblStatusFehler = nullptr;
  QPushButton* btnLaden = nullptr;
  // The send picture beside the load button: a click starts the run like
  // btnLaden; it shows the main window's send picture, active while plan
  // data or a page file wait to be sent (property "Bild").
  QWidget* panelSenden = nullptr;
  QToolButton* imgSenden = nullptr;
  QPushButton* btnAbbrechen = nullptr;
  QPushButton* btnDateiUebertragungClose = nullptr;
  QPushButton* btnAndocken = nullptr;
  QProgressBar* gaugeUebertragung = nullptr;  // oGaugeTransfer: the bytes of the current file
  QProgressBar* ProgressBar1 = nullptr;       // the send steps of the current file, 0 .. 100
  QProgressBar* prgStatus = nullptr;          // the rows worked so far
  QLineEdit* edtDiskFree = nullptr;           // the device's free space as it last reported it
  QToolButton* imgEinstellungen = nullptr;
  QWidget* Panel5 = nullptr;
  QWidget* panEinstellungen = nullptr;
  QLineEdit* FramesEingabe1 = nullptr;
  QPushButton* btnStandzeit = nullptr;
  QCheckBox* chkBildNrERsetzen = nullptr;
  QCheckBox* chkThumbnailSpeichern = nullptr;
  QCheckBox* chkCheckIgnore = nullptr;
  QPushButton* btnKanalbilder = nullptr;
  QTimer* Timer2 = nullptr;

  // The transfer run over this window's list ("Abarbeiten").
  AuftragsLauf& Lauf() { return *lauf_; }

  // How a log file opens (the desktop's viewer); tests record instead.
  std::function<bool(const QString& datei)> ProtokollOeffnen;

  // Docks the panel into host (fills it), or back into this window (nullptr).
  void PanelAndocken(QWidget* host);
  bool Angedockt() const;
  // The main window's start: replacing numbers unticked, the settings strip
  // as [DateienHinzufuegen] EinstellungenVisible says.
  void StartVorbereiten();
  // Writes [DateienHinzufuegen] Top, Left, Width, Height, EinstellungenVisible.
  void EinstellungenSichern();
  // The catalogue's blocks or folders changed: the choices are made anew.
  void BlockKombosFreigeben();
  void VerzeichnisKombosFreigeben();
  // Shows btnAndocken exactly while the "X" is hidden; during a run writes
  // the progress of the current row into its status cell and the clip
  // length the device reported into its time cell.
  void Timer2Timer();
  void imgEinstellungenClick();
  // Shows the device's free space as reported (a decimal number).
  void FreierPlatzAnzeigen(std::uint32_t frei);
  // The run's bars back at their start.
  void BalkenZuruecksetzen();
  // The job list's fixed colour (its title row): the colour settings' Farbe2.
  void FesteFarbeSetzen(std::int32_t bbggrr);
  // The send picture active (plan data or a page file wait) or not; the
  // picture's panel is enabled with it.
  void SendenBildZeigen(bool aktiv);

  // The window's Esc (the main window's "Übertragung abbrechen"): the button
  // "Abbrechen", unless one of the list's drop-downs or cell editors is open:
  // then the key is theirs alone (it closes them).
  void TasteAbbrechen();
  // A drop-down or cell editor of the list is open.
  bool EingabeOffen() const;

  // The menu of a job row (right click): "Entfernen" (Del) takes the job out
  // of the list, "Abarbeiten" (F10) starts the run. The caller owns it.
  QMenu* ZeilenMenue(int zeile);

  // The cell last clicked (grid row, column); none after a load.
  std::optional<Zelle> GeklickteZelle;

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;
  bool eventFilter(QObject* objekt, QEvent* e) override;

 private:
  friend class DateienDelegate;

  void aufbauen();
  void listeAnbinden();
  void laufAnbinden();
  void laufZustandZeigen(bool aktiv);
  void layoutZeilen();
  void kombosOeffnen();
  void statusAnzeigen();
  void zelleGeklickt(const QModelIndex& index);
  void zelleDoppelklick(const QModelIndex& index);
  // Opens what the decision gives for a cell.
  void bearbeiten(Zelle z, Ausloeser ausloeser, std::optional<QPoint> maus = std::nullopt);
  void tabWeiter();
  void zeileEntfernen(int zeile);
  // The open line editor moves one row up or down (not past the ends).
  void editorZeileWechseln(int schritt);
  void protokollOeffnen(int zeile);
  void FramesEingabe1Change();
  void btnStandzeitClick();
  void btnKanalbilderClick();
  void geometrieLesen();
  AuswahlListe verzeichnisAuswahl(int zeile);
  AuswahlListe blockAuswahl(int zeile);
  void komboWahl(int zeile, int spalte, int index);

  Auftragsliste& liste_;
  std::unique_ptr<SitzungsAnzeige> laufMeldung_;
  std::unique_ptr<AuftragsLauf> lauf_;
  DateienDelegate* delegate_ = nullptr;
  std::optional<std::vector<KatalogVerzeichnis>> verzeichnisse_;
  std::optional<std::vector<KatalogBlock>> bloecke_;
  std::map<std::pair<int, int>, QPointer<QComboBox>> kombos_;  // (grid row, column)
  QPointer<QLineEdit> offenerEditor_;
  QPointer<QWidget> host_;
  QPointer<QWidget> gridViewport_;
  std::optional<QPoint> mausPosition_;
  // An Esc that a drop-down's open list took is still being delivered.
  bool popupEsc_ = false;
};

}  // namespace kavro::exchange::ui

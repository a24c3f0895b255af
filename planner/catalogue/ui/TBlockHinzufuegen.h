#pragma once
// The catalogue window "Block / Datei-Katalog": the block catalogue, the file
// catalogue and the workstation panel side by side, each with its title
// panel, picture buttons and close button, and the window's status bar. The
// main window docks the three panels into its view area; the window can also
// stand alone. The rows come from Katalog; what a cell shows, what the status
// bar says, the filter and the drags are decided in planner/catalogue/.
#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "exchange/BenutzerEinstellungen.h"
#include "planner/catalogue/CellLook.h"
#include "planner/catalogue/HoverTexte.h"
#include "planner/catalogue/Katalog.h"
#include "planner/catalogue/MarkierEngine.h"
#include "planner/catalogue/ui/KatalogBilder.h"
#include "planner/catalogue/ui/KatalogGridAnsicht.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSplitter;
class QStatusBar;
class QToolButton;

namespace kavro::planner {
struct KatalogDienste;
}

namespace kavro::planner::catalogue::ui {

class ArbeitsplatzPanel;
class TFramesEingabe;

// While a text input or a workstation view has the focus, the keys that
// menus of every window use (Ctrl+C, Ctrl+X, Ctrl+V, Del, F2 ...) go to that
// control and trigger no command.
class KurzwahlSperre : public QObject {
  Q_OBJECT
 public:
  KurzwahlSperre(std::function<bool(const QWidget*)> zusaetzlich, QObject* parent = nullptr);

 protected:
  bool eventFilter(QObject* ziel, QEvent* e) override;

 private:
  std::function<bool(const QWidget*)> zusaetzlich_;
};

class TBlockHinzufuegen : public QWidget {
  Q_OBJECT
 public:
  // ftpVerfuegbar: the views menu offers "FTP" (off as delivered).
  TBlockHinzufuegen(Katalog& katalog, bool ftpVerfuegbar, QWidget* parent = nullptr);
  ~TBlockHinzufuegen() override;

  Katalog& katalog;
  const bool FTPVerfuegbar;

  // --- Controls, named as the form names them.
  QSplitter* Panel7 = nullptr;
  QWidget* PanelKatalogBlock = nullptr;
  QWidget* PanelKatalogDatei = nullptr;
  QWidget* PanelKatalogArbeitsplatz = nullptr;
  QWidget* Panel3 = nullptr;
  QWidget* Panel4 = nullptr;
  QWidget* Panel9 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label10 = nullptr;
  QLabel* Label12 = nullptr;
  QToolButton* imgStart = nullptr;
  QToolButton* imgImportieren = nullptr;
  QToolButton* imgAnsichtBlock = nullptr;
  QToolButton* imgAnsichtGrafik = nullptr;
  QToolButton* imgAnsichtenArbeitsplatz = nullptr;
  QToolButton* Image2 = nullptr;  // one folder up
  QToolButton* Image4 = nullptr;  // back
  QToolButton* Image5 = nullptr;  // forward
  QPushButton* btnKatalogBlockClose = nullptr;
  QPushButton* btnKatalogDateiKatalogClose = nullptr;
  QPushButton* btnKatalogARbeitsplatzClose = nullptr;
  QComboBox* cmbFilter = nullptr;
  KatalogGridAnsicht* grdBlock = nullptr;
  KatalogGridAnsicht* grdGrafik = nullptr;
  ArbeitsplatzPanel* panArbeitsplatz = nullptr;
  QWidget* panFTP = nullptr;
  QStatusBar* StatusBar1 = nullptr;
  QLabel* StatusPanel0 = nullptr;
  QLabel* StatusPanel1 = nullptr;

  QMenu* PopAnsichten = nullptr;
  QAction* popMiniaturansicht = nullptr;
  QAction* popKacheln = nullptr;
  QAction* popSymbole = nullptr;
  QAction* popListe = nullptr;
  QAction* popDetails = nullptr;
  QAction* popOrdnerstruktur = nullptr;
  QAction* popFTP = nullptr;
  QAction* popAktualisieren = nullptr;

  // The grids' context menus; their entries keep their keys. The commands
  // behind them are connected by their owners through Befehl.
  QMenu* popBlock = nullptr;
  QMenu* popGrafik = nullptr;

  // The marking, mouse and keys of both grids.
  std::unique_ptr<MarkierEngine> Markierung;
  // The inline editors: a row's name, a picture's display time. They are
  // children of the grid they edit while they are shown.
  QLineEdit* edtBearbeiten = nullptr;
  TFramesEingabe* FramesEingabe1 = nullptr;
  // A key in the open inline editor: Enter stores what it holds (a name, or
  // a display time, after which the time editor stays open), Esc closes it.
  void edtBearbeitenKeyPress(int taste);
  // Up and Down store as Enter does and move the editor to the row above
  // or below (in the same column; not onto a heading).
  void edtBearbeitenKeyDown(int taste);

  // --- Window state.
  bool chkBlockImage = false;  // thumbnails in the block grid
  bool chkGrafikImage = false; // thumbnails in the file grid
  int ArbeitsplatzAnsicht = 3;
  exchange::BlockFormWerte BlockForm;  // [BlockForm] as read (start modes kept for the start box)
  bool ZiehenBegonnen = false;         // marked items are being dragged
  LogoListe ologoName;
  enum class AnsichtKnopf { Block, Datei, Arbeitsplatz };
  AnsichtKnopf AnsichtVon = AnsichtKnopf::Block;

  // A menu entry of popBlock or popGrafik ran (by its object name). Since
  // every entry is enabled again after a menu closed (so its key works), a
  // command runs only where its menu rule allows it now.
  std::function<void(const std::string& befehl)> Befehl;
  std::function<bool(const std::string& befehl)> BefehlErlaubt;
  // The time editor opens on a picture's time cell under the pointer.
  std::function<void(GridArt, int zeile, int spalte)> ZeitEditorOeffnen;
  // Hides the inline name and time editors (a grid scrolled).
  std::function<void()> InlineEditorenVerbergen;

  // --- Creation, show, layout.
  void FormCreate();
  void FormResize();
  void Splitter1Moved();
  void Splitter2Moved();
  void EinstellungenSichern();
  // [BlockForm] BrowserPfad, TreeWidth and TreeVisible for the workstation panel.
  void ArbeitsplatzEinstellen(const std::filesystem::path& programmOrdner);
  // The shortcut switch goes on (the main window's first show ends).
  void KurzwahlSperreEinschalten();

  // The language's texts for the grids' title rows and the picture buttons'
  // hints (captions follow their Tag when the language changes).
  void Beschriften();

  // --- Operations other parts call.
  void BlockKatalogAktualisieren();
  void DateiKatalogAktualisieren();
  void LeeresGridFuellen(const std::string& panel);
  void KatalogeAktualisieren();
  void FarbenAktualisieren();

  // Either grid scrolled: the inline editors go, the last column fills the grid.
  void grdGrafikTopLeftChaned(KatalogGridAnsicht* grid);

  // --- Filter and views.
  void cmbFilterChange();
  std::vector<std::string> FilterEndungen() const;
  void ArbeitsplatzAnsichtSetzen();
  void chkBlockImageClick();
  void chkGrafikImageClick();
  // The views menu as the button of that panel opens it (PopAnsichtenPopup).
  void PopAnsichtenPopup(AnsichtKnopf knopf);
  void AnsichtGewaehlt(QAction* eintrag);

  // --- Panels.
  QWidget* Panel(const std::string& name) const;
  void PanelAndocken(const std::string& name, QWidget* host);
  void PanelZeigen(const std::string& name, bool sichtbar);
  bool Angedockt(const QWidget* panel) const;
  void PanelSchliessen(const std::string& name);

  // --- What the cells depend on.
  ZellKontext Kontext(GridArt art) const;
  HoverKontext HoverKontextJetzt() const;
  // Panel 0..1 of the status bar in use for that panel.
  void StatusSetzen(const QWidget* panel, int nr, const std::string& text);

  // Points the catalogue seam at this window.
  void DiensteEintragen(KatalogDienste& dienste);

 protected:
  bool event(QEvent* e) override;
  // A picture button under the pointer shows its hint in the status bar.
  bool eventFilter(QObject* ziel, QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void anlegen();
  QWidget* titelPanel(QWidget* panel, const char* name, int textNr, QLabel*& label);
  QPushButton* schliessKnopf(QWidget* titel, const char* name);
  void menuesAnlegen();
  void gridVerdrahten(KatalogGridAnsicht* grid, QWidget* panel);
  void hover(KatalogGridAnsicht* grid, const HoverText& h, int zeile, int spalte);
  // The grid's rows changed under a pointer that stands still: the status
  // text of the cell under it follows, unless another text took its place.
  void hoverNachziehen(KatalogGridAnsicht* grid);
  std::string StatusLesen(const QWidget* panel, int nr) const;
  // After a deletion from a grid: the status no longer shows the row that
  // was under the mouse (it may be gone); the next move shows the new one.
  void statusNachLoeschen(KatalogGridAnsicht* grid);
  void namensSpalteAnpassen(KatalogGridAnsicht* grid);
  void thumbsAnwenden(KatalogGridAnsicht* grid, bool an);
  void markierungVerdrahten();
  KatalogGridAnsicht* ansicht(GridArt art) const { return art == GridArt::Block ? grdBlock : grdGrafik; }
  void editorZeigen(const EditorPlatz& platz);
  bool editorTaste(QObject* ziel, QEvent* e);
  GridArt editorGrid_ = GridArt::Block;
  int editorZeile_ = 0;  // the row the open editor was opened on
  // Stores the open editor's content into its row; false when none is open.
  bool editorSpeichern();

  std::unique_ptr<KurzwahlSperre> sperre_;
  std::pair<int, int> letzteHintZelle_{-1, -1};
  // The grid whose cell the status bar explains, and the text it got.
  KatalogGridAnsicht* hoverGrid_ = nullptr;
  std::string hoverText_;
};

}  // namespace kavro::planner::catalogue::ui

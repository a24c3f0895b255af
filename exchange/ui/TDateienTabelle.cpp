/*
 * Shows the job list as a grid with cell editors and drives the run that works through it. The
 * jobs live in liste_, outside the window: editors and buttons change the list, and the list calls
 * hooks set in listeAnbinden that refresh model, row heights and drop-downs. lauf_ reports back
 * through its own hooks and through LaufMeldung, while Timer2 copies the progress of a transfer
 * into the current row four times a second. The visible parts sit in one panel that PanelAndocken
 * moves between this window and a host. List rows count from 1, model rows from 0.
 */
#include "exchange/ui/TDateienTabelle.h"
#include "exchange/ui/WartenMitEreignissen.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <filesystem>

#include "common/Zeitfunktionen.h"
#include "common/ui/FarbWert.h"
#include "common/texts/Sprache.h"
#include "common/texts/ui/TextTag.h"
#include "exchange/BenutzerEinstellungen.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanDienste.h"
#include "exchange/PlanZustand.h"
#include "exchange/DateiSendenStatus.h"
#include "exchange/Konvertierung.h"
#include "exchange/SitzungsAnzeige.h"
#include "exchange/SitzungsZugang.h"
#include "common/ProcessRunner.h"
#include "devicelink/FormatJob.h"
#include "exchange/AuftragsLaufTexte.h"

namespace kavro::exchange::ui {

namespace {

using common::TObj;

constexpr int kFehlerAbstand = 5;  // lblStatusFehler stands this far right of lblStatus
constexpr std::string_view kSektion = ini::DateienHinzufuegenHoehe.sektion;
// Place and size while the per-PC file holds none.
const FensterRechteck kEntwurf{100, 100, 900, ini::DateienHinzufuegenHoehe.standard};

QString text(int nr) { return QString::fromStdString(texts::GetTextSprache(nr)); }

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// --- Cell editors

DateienDelegate::DateienDelegate(TDateienTabelle& fenster) : QStyledItemDelegate(&fenster), fenster_(fenster) {}

// Builds a drop-down for the folder and block columns and a line edit for the others. A row the
// list does not know gets nullptr, which leaves the cell without an editor; this covers the
// placeholder row of an empty list.
QWidget* DateienDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
  const int zeile = index.row() + 1;
  const int spalte = index.column();
  Auftragsliste& liste = fenster_.liste_;
  if (!liste.GueltigeZeile(zeile)) return nullptr;
  const TObj& a = liste.Zeile(zeile).Auftrag;
  if (spalte == Spalte::Verzeichnis || spalte == Spalte::Block) {
    auto* kombo = new QComboBox(parent);
    const bool ordner = spalte == Spalte::Verzeichnis;
    kombo->setObjectName(QString(ordner ? "VerzeichnisCombo%1" : "BlockCombo%1").arg(zeile));
    // The row travels with the widget, so the choice handler and the Del handling in the window's
    // event filter can tell which job is meant.
    kombo->setProperty("Zeile", zeile);
    const AuswahlListe auswahl = ordner ? fenster_.verzeichnisAuswahl(zeile) : fenster_.blockAuswahl(zeile);
    for (const std::string& t : auswahl.texte) kombo->addItem(q(t));
    kombo->setCurrentIndex(auswahl.gewaehlt);
    kombo->setEnabled(AuswahlAktiv(a));
    auto& fenster = fenster_;
    // activated reports choices made by the user and not setCurrentIndex, so refreshing the
    // selection from the list does not write it back. The window is the context object, which ends
    // the connection when the window goes.
    connect(kombo, &QComboBox::activated, &fenster_, [&fenster, kombo, spalte](int i) {
      fenster.komboWahl(kombo->property("Zeile").toInt(), spalte, i);
    });
    // ZeileGeaendert finds the drop-down here when its row changes.
    fenster_.kombos_[{zeile, spalte}] = kombo;
    // Del on the row's closed drop-down takes the row out; Esc in its open
    // list is the list's own.
    kombo->installEventFilter(&fenster_);
    kombo->view()->installEventFilter(&fenster_);
    return kombo;
  }
  auto* editor = new QLineEdit(parent);
  editor->setFrame(false);
  // The two line edits differ in when they write. A time is not usable until it is complete, so it
  // waits for commitData; other texts go into the list with each change the user types.
  if (spalte == Spalte::Zeit) {
    editor->setObjectName("edtZeit");
    editor->setInputMask("99:99:99:99");
  } else {
    editor->setObjectName("edtBearbeiten");
    auto& fenster = fenster_;
    connect(editor, &QLineEdit::textEdited, &fenster_, [&fenster, zeile, spalte](const QString& t) {
      TextZelleAendern(fenster.liste_, zeile, spalte, t.toStdString());
    });
  }
  // Remembered so that bearbeiten can place the caret and the run can hide the editor.
  fenster_.offenerEditor_ = editor;
  return editor;
}

// The view calls this again when the cell's data change, and a text editor causes such changes
// itself while the user types. Setting the text again would throw the caret to the end, hence the
// mark "gefuellt" after the first filling.
void DateienDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  if (auto* zeile = qobject_cast<QLineEdit*>(editor)) {
    // The line editor writes each change itself: only its first text comes from the cell.
    if (zeile->property("gefuellt").toBool()) return;
    zeile->setProperty("gefuellt", true);
    zeile->setText(index.data(Qt::EditRole).toString());
    return;
  }
  if (auto* kombo = qobject_cast<QComboBox*>(editor)) {
    const int z = index.row() + 1;
    const AuswahlListe auswahl =
        index.column() == Spalte::Verzeichnis ? fenster_.verzeichnisAuswahl(z) : fenster_.blockAuswahl(z);
    // The index is being brought in line with the list, so the drop-down must not announce it as a
    // change.
    const QSignalBlocker still(kombo);
    kombo->setCurrentIndex(auswahl.gewaehlt);
    if (fenster_.liste_.GueltigeZeile(z)) kombo->setEnabled(AuswahlAktiv(fenster_.liste_.Zeile(z).Auftrag));
  }
}

void DateienDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const {
  // The time editor applies on leaving; the others wrote already.
  if (editor->objectName() == "edtZeit")
    ZeitZelleAendern(fenster_.liste_, index.row() + 1, qobject_cast<QLineEdit*>(editor)->text().toStdString());
}

void DateienDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                           const QModelIndex&) const {
  editor->setGeometry(option.rect);
}

// Handles the keys that leave a line edit. Where a value is to be kept, commitData comes before
// closeEditor, because setModelData still needs the editor's text. NoHint stops the view from
// picking a next cell by itself; the window does that in tabWeiter and editorZeileWechseln.
bool DateienDelegate::eventFilter(QObject* objekt, QEvent* e) {
  auto* editor = qobject_cast<QLineEdit*>(objekt);
  if (!editor || e->type() != QEvent::KeyPress) return QStyledItemDelegate::eventFilter(objekt, e);
  const bool zeit = editor->objectName() == "edtZeit";
  auto* taste = static_cast<QKeyEvent*>(e);
  switch (taste->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      // Committed for both kinds of line edit; setModelData passes over the text editors, whose
      // changes are in the list already.
      emit commitData(editor);
      emit closeEditor(editor, NoHint);
      fenster_.tabWeiter();
      return true;
    case Qt::Key_Up:
    case Qt::Key_Down: {
      if (zeit) emit commitData(editor);
      const int schritt = taste->key() == Qt::Key_Up ? -1 : 1;
      emit closeEditor(editor, NoHint);
      fenster_.editorZeileWechseln(schritt);
      return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (zeit) emit commitData(editor);
      emit closeEditor(editor, NoHint);
      return true;
    // No commit here: a typed time is dropped, while text from the other editors stays, since it
    // was written during typing.
    case Qt::Key_Escape:
      emit closeEditor(editor, NoHint);
      return true;
    default:
      return QStyledItemDelegate::eventFilter(objekt, e);
  }
}

// --- Window

TDateienTabelle::TDateienTabelle(Auftragsliste& liste, QWidget* parent)
    : QWidget(parent, Qt::Window), liste_(liste) {
  // A default that the owner may replace; protokollOeffnen also copes with an empty function.
  ProtokollOeffnen = [](const QString& datei) { return QDesktopServices::openUrl(QUrl::fromLocalFile(datei)); };
  // The order matters: aufbauen creates the widgets that the hooks, laufAnbinden and layoutZeilen
  // use, and laufAnbinden passes the finished gaugeUebertragung on.
  aufbauen();
  listeAnbinden();
  laufAnbinden();
  geometrieLesen();
  layoutZeilen();
  statusAnzeigen();
}

namespace {

// The run's message label: the main window's message line through its hook,
// the window kept alive during waits, and the file gauge as the bar.
class LaufMeldung : public SitzungsAnzeige {
 public:
  explicit LaufMeldung(QProgressBar* gauge) : gauge_(gauge) {}
  // The base class gets the text first, then the service hook carries it to the main window.
  void setMessage(const std::string& text) override {
    SitzungsAnzeige::setMessage(text);
    Rufen(Dienste().StatusTextSetzen, "StatusTextSetzen", text);
  }
  void setGaugeMax(std::uint64_t max) override {
    // The bar counts in int, so larger values are cut: a maximum of 5,000,000,000 becomes
    // 2,147,483,647.
    if (gauge_) gauge_->setMaximum(static_cast<int>(std::min<std::uint64_t>(max, INT32_MAX)));
  }
  void setGaugePos(std::uint64_t pos) override {
    if (gauge_) gauge_->setValue(static_cast<int>(std::min<std::uint64_t>(pos, INT32_MAX)));
  }
  // Pending events are handled in the middle of the run, so button and key handlers of this window
  // can be entered before the run's current step has returned.
  void pump() override { QCoreApplication::processEvents(); }

 private:
  // Turns null when the bar is destroyed, for example together with its docking host; both gauge
  // methods test it.
  QPointer<QProgressBar> gauge_;
};

}  // namespace

// Creates the run and gives it its ways back into the window. lauf_ holds plain pointers to
// laufMeldung_, so that object has to live as long as the run uses it.
void TDateienTabelle::laufAnbinden() {
  laufMeldung_ = std::make_unique<LaufMeldung>(gaugeUebertragung);
  lauf_ = std::make_unique<AuftragsLauf>(liste_);
  lauf_->Meldung = laufMeldung_.get();
  lauf_->Gauge = laufMeldung_.get();
  lauf_->Fenster.ZustandGeaendert = [this](bool aktiv) { laufZustandZeigen(aktiv); };
  lauf_->Fenster.ZeilenFortschritt = [this](int position, int maximum) {
    // A maximum of at least 1 avoids the range 0 to 0, which Qt draws as a busy bar without a
    // value. With position 3 and maximum 0 the bar shows 1 of 1.
    prgStatus->setMaximum(std::max(maximum, 1));
    prgStatus->setValue(std::clamp(position, 0, std::max(maximum, 1)));
  };
  // The run names rows from 1, so one is taken off for the model index.
  lauf_->Fenster.ZeileZeigen = [this](int zeile) { grdDateien->scrollTo(Modell->index(zeile - 1, Spalte::Name)); };
  lauf_->Fenster.EditorenVerbergen = [this] {
    if (offenerEditor_) offenerEditor_->hide();
  };
  // The step runs once control is back in the event loop, not inside the caller. Being tied to
  // this window, it is dropped if the window has gone by then.
  lauf_->Fenster.Planen = [this](std::function<void()> schritt) { QTimer::singleShot(0, this, std::move(schritt)); };
  lauf_->Fenster.Schliessen = [this] { close(); };
  // The window answers while a slave row waits to start: its Cancel stops
  // the rows not yet started.
  lauf_->Pause = WartenMitEreignissen;
  lauf_->Angedockt = Angedockt();
}

// Called when a run starts or ends. Loading needs waiting jobs and no run; Cancel is offered
// during a run and also while jobs remain in the list. The bars are cleared at the end and keep
// their state at the start.
void TDateienTabelle::laufZustandZeigen(bool aktiv) {
  lauf_->Angedockt = Angedockt();
  btnLaden->setEnabled(!aktiv && !liste_.Leer());
  btnStandzeit->setEnabled(!aktiv);
  btnAbbrechen->setEnabled(aktiv || !liste_.Leer());
  if (!aktiv) BalkenZuruecksetzen();
}

void TDateienTabelle::BalkenZuruecksetzen() {
  for (QProgressBar* balken : {gaugeUebertragung, ProgressBar1, prgStatus}) {
    // reset() takes the bar back to "no value", so setValue(0) has to follow for it to stand at 0.
    balken->reset();
    balken->setValue(0);
  }
}

// Both palette roles are set, and the two viewports are repainted, so header and grid show the
// colour at once.
void TDateienTabelle::FesteFarbeSetzen(std::int32_t bbggrr) {
  QHeaderView* kopf = grdDateien->horizontalHeader();
  QPalette p = kopf->palette();
  const QColor farbe = common::ui::FarbeAusWert(static_cast<std::uint32_t>(bbggrr));
  p.setColor(QPalette::Button, farbe);
  p.setColor(QPalette::Window, farbe);
  kopf->setPalette(p);
  kopf->viewport()->update();
  grdDateien->viewport()->update();
}

void TDateienTabelle::FreierPlatzAnzeigen(std::uint32_t frei) { edtDiskFree->setText(QString::number(frei)); }

TDateienTabelle::~TDateienTabelle() {
  // The list outlives the window: it must not call into it any more.
  liste_.ZeilenGeaendert = nullptr;
  liste_.ZeileGeaendert = nullptr;
  liste_.Geladen = nullptr;
  liste_.Geleert = nullptr;
  liste_.StatusGeaendert = nullptr;
  if (!PanelDateiUebertragung) return;  // went with its docking host
  // The grid dies with the panel below; its events must not reach this half-destroyed window any more.
  grdDateien->removeEventFilter(this);
  if (gridViewport_) gridViewport_->removeEventFilter(this);
  // A docked panel is a child of the host, so Qt would not delete it with this window. It is taken
  // out of the host first and then deleted here in both cases.
  if (host_ && PanelDateiUebertragung->parentWidget() == host_) PanelDateiUebertragung->setParent(nullptr);
  delete PanelDateiUebertragung.data();
}

// Builds the widgets in code. What the user sees hangs below PanelDateiUebertragung, so docking
// moves one widget; the model and Timer2 belong to the window and stay behind. The pointers do not
// own their objects, Qt parents do.
void TDateienTabelle::aufbauen() {
  setObjectName("DateienTabelle");
  texts::ui::textTagSetzen(this, 391);
  setWindowTitle(text(391));
  auto* fensterLayout = new QVBoxLayout(this);
  fensterLayout->setContentsMargins(0, 0, 0, 0);

  PanelDateiUebertragung = new QWidget(this);
  PanelDateiUebertragung->setObjectName("PanelDateiUebertragung");
  fensterLayout->addWidget(PanelDateiUebertragung);
  auto* panel = new QVBoxLayout(PanelDateiUebertragung);
  panel->setContentsMargins(2, 2, 2, 2);
  panel->setSpacing(2);

  // The bar: run controls, status line, settings picture, docking.
  auto* leiste = new QHBoxLayout;
  panel->addLayout(leiste);
  // A tag of 0 means the caption is a fixed sign without a text number, as for "X".
  auto knopf = [this](const char* name, const QString& beschriftung, int tag) {
    auto* k = new QPushButton(beschriftung, PanelDateiUebertragung);
    k->setObjectName(name);
    if (tag) texts::ui::textTagSetzen(k, tag);
    return k;
  };
  btnLaden = knopf("btnLaden", "▶", 0);
  btnLaden->setEnabled(false);  // the run enables it while jobs wait
  btnAbbrechen = knopf("btnAbbrechen", text(1588), 1588);
  btnAbbrechen->setEnabled(false);
  // lauf_ does not exist yet at this point; the lambda reads it when the button is clicked, after
  // laufAnbinden has run.
  connect(btnLaden, &QPushButton::clicked, this, [this] { lauf_->btnLadenClick(); });
  panelSenden = new QWidget(PanelDateiUebertragung);
  panelSenden->setObjectName("panelSenden");
  auto* sendenLayout = new QHBoxLayout(panelSenden);
  sendenLayout->setContentsMargins(0, 0, 0, 0);
  imgSenden = new QToolButton(panelSenden);
  imgSenden->setObjectName("imgSenden");
  imgSenden->setAutoRaise(true);
  sendenLayout->addWidget(imgSenden);
  connect(imgSenden, &QToolButton::clicked, this, [this] {
    // The picture button follows the load button's state, so it cannot start a run that btnLaden
    // would refuse.
    if (btnLaden->isEnabled()) lauf_->btnLadenClick();
  });
  // The picture's panel follows the load button's state.
  btnLaden->installEventFilter(this);
  // The filter reacts to later changes; btnLaden was disabled before it was installed, so the
  // starting picture is set by hand.
  SendenBildZeigen(false);
  connect(btnAbbrechen, &QPushButton::clicked, this, [this] { lauf_->btnAbbrechenClick(); });
  gaugeUebertragung = new QProgressBar(PanelDateiUebertragung);
  gaugeUebertragung->setObjectName("gaugeUebertragung");
  gaugeUebertragung->setMaximumWidth(150);
  gaugeUebertragung->setValue(0);
  ProgressBar1 = new QProgressBar(PanelDateiUebertragung);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setMaximumWidth(80);
  ProgressBar1->setValue(0);
  prgStatus = new QProgressBar(PanelDateiUebertragung);
  prgStatus->setObjectName("prgStatus");
  prgStatus->setMaximumWidth(80);
  prgStatus->setValue(0);
  edtDiskFree = new QLineEdit(PanelDateiUebertragung);
  edtDiskFree->setObjectName("edtDiskFree");
  edtDiskFree->setReadOnly(true);
  edtDiskFree->setMaximumWidth(70);
  // The two status labels have no layout: statusAnzeigen moves the error label behind the status
  // text, whose width changes.
  auto* statusFeld = new QWidget(PanelDateiUebertragung);
  statusFeld->setObjectName("panStatus");
  statusFeld->setMinimumSize(220, 20);
  lblStatus = new QLabel(statusFeld);
  lblStatus->setObjectName("lblStatus");
  lblStatus->move(4, 2);
  lblStatusFehler = new QLabel(statusFeld);
  lblStatusFehler->setObjectName("lblStatusFehler");
  QPalette rot = lblStatusFehler->palette();
  rot.setColor(QPalette::WindowText, Qt::red);
  lblStatusFehler->setPalette(rot);
  lblStatusFehler->hide();
  imgEinstellungen = new QToolButton(PanelDateiUebertragung);
  imgEinstellungen->setObjectName("imgEinstellungen");
  imgEinstellungen->setText("⚙");
  imgEinstellungen->setCheckable(true);
  connect(imgEinstellungen, &QToolButton::clicked, this, [this] { imgEinstellungenClick(); });
  btnAndocken = knopf("btnAndocken", text(1106), 1106);
  btnDateiUebertragungClose = knopf("btnDateiUebertragungClose", "X", 0);
  btnDateiUebertragungClose->setMaximumWidth(30);
  btnDateiUebertragungClose->hide();
  // Both buttons lead to the same service hook and do not move the panel themselves.
  for (QPushButton* k : {btnAndocken, btnDateiUebertragungClose})
    connect(k, &QPushButton::clicked, this, [] { Rufen(Dienste().Dateibertragung1Click, "PlanDienste.Dateibertragung1Click"); });
  leiste->addWidget(panelSenden);
  leiste->addWidget(btnLaden);
  leiste->addWidget(btnAbbrechen);
  leiste->addWidget(prgStatus);
  leiste->addWidget(ProgressBar1);
  leiste->addWidget(gaugeUebertragung);
  leiste->addWidget(edtDiskFree);
  leiste->addWidget(statusFeld, 1);
  leiste->addWidget(imgEinstellungen);
  leiste->addWidget(btnAndocken);
  leiste->addWidget(btnDateiUebertragungClose);

  // The settings strip.
  Panel5 = new QWidget(PanelDateiUebertragung);
  Panel5->setObjectName("Panel5");
  auto* panel5 = new QHBoxLayout(Panel5);
  panel5->setContentsMargins(0, 0, 0, 0);
  panEinstellungen = new QWidget(Panel5);
  panEinstellungen->setObjectName("panEinstellungen");
  panel5->addWidget(panEinstellungen);
  auto* strip = new QHBoxLayout(panEinstellungen);
  strip->setContentsMargins(2, 2, 2, 2);
  FramesEingabe1 = new QLineEdit(panEinstellungen);
  FramesEingabe1->setObjectName("FramesEingabe1");
  FramesEingabe1->setInputMask("99:99:99:99");
  FramesEingabe1->setMaximumWidth(90);
  // setText does not raise textEdited, so the start value is not sent on as if the user had typed
  // it.
  FramesEingabe1->setText(q(common::FramesInZeit(common::Zustand().oKavro.GrafikStandzeit, 25)));
  connect(FramesEingabe1, &QLineEdit::textEdited, this, [this] { FramesEingabe1Change(); });
  btnStandzeit = new QPushButton(text(1001), panEinstellungen);
  btnStandzeit->setObjectName("btnStandzeit");
  texts::ui::textTagSetzen(btnStandzeit, 1001);
  connect(btnStandzeit, &QPushButton::clicked, this, [this] { btnStandzeitClick(); });
  chkBildNrERsetzen = new QCheckBox(text(999), panEinstellungen);
  chkBildNrERsetzen->setObjectName("chkBildNrERsetzen");
  texts::ui::textTagSetzen(chkBildNrERsetzen, 999);
  connect(chkBildNrERsetzen, &QCheckBox::toggled, this, [this](bool ein) { BildNrErsetzenSetzen(liste_, ein); });
  chkThumbnailSpeichern = new QCheckBox(text(1059), panEinstellungen);
  chkThumbnailSpeichern->setObjectName("chkThumbnailSpeichern");
  texts::ui::textTagSetzen(chkThumbnailSpeichern, 1059);
  // Set before the connect below: setChecked raises toggled, and the value just read would be
  // passed straight back to the service.
  chkThumbnailSpeichern->setChecked(common::Zustand().oKavro.ThumbnailSpeichern);
  connect(chkThumbnailSpeichern, &QCheckBox::toggled, this, [](bool ein) {
    Rufen(Dienste().ThumbnailSpeichernSchalten, "PlanDienste.ThumbnailSpeichernSchalten", ein);
  });
  chkCheckIgnore = new QCheckBox(text(2125), panEinstellungen);
  chkCheckIgnore->setObjectName("chkCheckIgnore");
  texts::ui::textTagSetzen(chkCheckIgnore, 2125);
  // Before the connect for the same reason: otherwise reading the setting could write it again.
  chkCheckIgnore->setChecked(CheckIgnoreLesen());
  connect(chkCheckIgnore, &QCheckBox::toggled, this, [](bool ein) { CheckIgnoreSchreiben(ein); });
  btnKanalbilder = new QPushButton(text(1396), panEinstellungen);
  btnKanalbilder->setObjectName("btnKanalbilder");
  texts::ui::textTagSetzen(btnKanalbilder, 1396);
  connect(btnKanalbilder, &QPushButton::clicked, this, [this] { btnKanalbilderClick(); });
  for (QWidget* w : std::initializer_list<QWidget*>{FramesEingabe1, btnStandzeit, chkBildNrERsetzen,
                                                    chkThumbnailSpeichern, chkCheckIgnore, btnKanalbilder})
    strip->addWidget(w);
  strip->addStretch(1);
  Panel5->hide();
  panel->addWidget(Panel5);

  // The grid.
  grdDateien = new QTableView(PanelDateiUebertragung);
  grdDateien->setObjectName("grdDateien");
  Modell = new AuftragslisteModell(liste_, this);
  grdDateien->setModel(Modell);
  delegate_ = new DateienDelegate(*this);
  grdDateien->setItemDelegate(delegate_);
  // The view opens no editor on its own. Cells are edited through bearbeiten, which asks
  // EditorFuer first, and the drop-downs are opened as persistent editors.
  grdDateien->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdDateien->setSelectionMode(QAbstractItemView::SingleSelection);
  grdDateien->setSelectionBehavior(QAbstractItemView::SelectItems);
  // Tab is handled in eventFilter and in the delegate, where NaechsteZelle decides the order of
  // the cells.
  grdDateien->setTabKeyNavigation(false);
  grdDateien->verticalHeader()->hide();
  // Without this Qt would enforce its own minimum, and layoutZeilen could not reduce the
  // placeholder row to height 0.
  grdDateien->verticalHeader()->setMinimumSectionSize(0);
  QFont fett = grdDateien->horizontalHeader()->font();
  fett.setBold(true);
  grdDateien->horizontalHeader()->setFont(fett);
  grdDateien->horizontalHeader()->setStretchLastSection(false);
  // Moves without a pressed button have to arrive too, because eventFilter sets the cursor shape
  // from them.
  grdDateien->viewport()->setMouseTracking(true);
  grdDateien->installEventFilter(this);
  // Compared by pointer in the filter: the grid may be half destroyed when its viewport's last events arrive.
  gridViewport_ = grdDateien->viewport();
  gridViewport_->installEventFilter(this);
  // A job's texts stay on one line of their row; what a column cannot hold ends in "…" until the operator widens
  // it. A display time always shows whole.
  grdDateien->setWordWrap(false);
  for (int s = 0; s < Spalte::Anzahl; ++s) grdDateien->setColumnWidth(s, SpaltenBreiten[static_cast<std::size_t>(s)]);
  // The width is measured from a full time in the grid's own font plus 12 pixels; the table value
  // is the lower limit.
  grdDateien->setColumnWidth(Spalte::Zeit, std::max(SpaltenBreiten[Spalte::Zeit],
                                                    grdDateien->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00:00")) + 12));
  grdDateien->setColumnHidden(Spalte::Objekt, true);
  connect(grdDateien, &QTableView::clicked, this, [this](const QModelIndex& i) { zelleGeklickt(i); });
  connect(grdDateien, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { zelleDoppelklick(i); });
  // A click on the header sets the row heights and the preview column back to what the pictures
  // need.
  connect(grdDateien->horizontalHeader(), &QHeaderView::sectionClicked, this, [this] { layoutZeilen(); });
  grdDateien->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grdDateien, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
    const QModelIndex i = grdDateien->indexAt(p);
    if (!i.isValid()) return;
    // The row under the mouse becomes current, so the menu and a later Del speak of the same job.
    grdDateien->setCurrentIndex(i);
    // exec() returns when the menu has closed; the pointer then deletes it, so menus do not pile
    // up under the grid.
    std::unique_ptr<QMenu> menue(ZeilenMenue(i.row() + 1));
    menue->exec(grdDateien->viewport()->mapToGlobal(p));
  });
  panel->addWidget(grdDateien, 1);

  Timer2 = new QTimer(this);
  Timer2->setInterval(250);
  connect(Timer2, &QTimer::timeout, this, [this] { Timer2Timer(); });
  Timer2->start();
  // A first tick by hand gives btnAndocken its right visibility without waiting for the timer.
  Timer2Timer();
}

// Hangs the window on the list's hooks. They capture this, which is why the destructor empties the
// same five again. Code that changes the list need not touch the grid; it reports through these
// hooks.
void TDateienTabelle::listeAnbinden() {
  liste_.ZeilenGeaendert = [this] {
    // The remembered drop-downs belong to the old rows and are forgotten first. The model has to
    // be rebuilt before heights are set and new drop-downs opened, since both work on its rows.
    kombos_.clear();
    Modell->neuAufbauen();
    layoutZeilen();
    kombosOeffnen();
  };
  liste_.ZeileGeaendert = [this](int zeile) {
    Modell->zeileAktualisieren(zeile);
    for (const int spalte : {Spalte::Verzeichnis, Spalte::Block}) {
      const auto it = kombos_.find({zeile, spalte});
      // The drop-downs are open permanently, so they are refreshed directly; an entry may be
      // missing for rows without choices, or its widget may already be gone.
      if (it != kombos_.end() && it->second) delegate_->setEditorData(it->second, Modell->index(zeile - 1, spalte));
    }
  };
  liste_.StatusGeaendert = [this] { statusAnzeigen(); };
  // Jobs can arrive during a transfer. Loading then stays disabled and the bars are left alone, as
  // they belong to the row being sent.
  liste_.Geladen = [this](int, bool nrGegeben) {
    btnDateiUebertragungClose->show();
    btnAbbrechen->setEnabled(true);
    btnLaden->setEnabled(!liste_.UebertragungLaeuft);
    if (!liste_.UebertragungLaeuft) BalkenZuruecksetzen();
    GeklickteZelle.reset();
    if (nrGegeben) grdDateien->scrollToBottom();
    // Without a dock the jobs must still be seen.
    if (!Angedockt() && !isVisible()) show();
    // The close button was just shown, and this hides btnAndocken now instead of at the next tick.
    Timer2Timer();
  };
  liste_.Geleert = [this] {
    btnAbbrechen->setEnabled(false);
    btnLaden->setEnabled(false);
    btnStandzeit->setEnabled(true);
    BalkenZuruecksetzen();
    // The remembered cell no longer exists; kept, it would be edited again when the window is next
    // activated.
    GeklickteZelle.reset();
  };
}

void TDateienTabelle::layoutZeilen() {
  if (liste_.Leer()) {
    // One invisible data row.
    grdDateien->setRowHeight(0, 0);
    return;
  }
  // Starts from the table width on each call, so the column grows to the widest picture and goes
  // back when that picture has left the list.
  int vorschauBreite = SpaltenBreiten[Spalte::Vorschau];
  for (int zeile = 1; zeile <= liste_.Anzahl(); ++zeile) {
    TObj& a = liste_.Zeile(zeile).Auftrag;
    const QImage bild = VorschauBild(a);
    if (!bild.isNull()) {
      // The picture's height is stored in the job. Jobs with no height of their own get
      // StandardZeilenhoehe below.
      a.Zeilenhoehe = bild.height();
      vorschauBreite = std::max(vorschauBreite, bild.width());
    }
    grdDateien->setRowHeight(zeile - 1, a.Zeilenhoehe > 0 ? a.Zeilenhoehe : StandardZeilenhoehe);
  }
  grdDateien->setColumnWidth(Spalte::Vorschau, vorschauBreite);
}

// openPersistentEditor leads to createEditor in the delegate, which enters the new drop-down in
// kombos_. Jobs without choices keep plain cells.
void TDateienTabelle::kombosOeffnen() {
  for (int zeile = 1; zeile <= liste_.Anzahl(); ++zeile) {
    if (!HatAuswahlListen(liste_.Zeile(zeile).Auftrag)) continue;
    for (const int spalte : {Spalte::Verzeichnis, Spalte::Block})
      grdDateien->openPersistentEditor(Modell->index(zeile - 1, spalte));
  }
}

// The catalogue's folders are fetched once and shared by the rows until VerzeichnisKombosFreigeben
// drops them. An empty answer is remembered as well. For a row the list does not know, the choice
// is made for an empty job.
AuswahlListe TDateienTabelle::verzeichnisAuswahl(int zeile) {
  if (!verzeichnisse_)
    verzeichnisse_ = Rufen(Dienste().KatalogVerzeichnisse, "PlanDienste.KatalogVerzeichnisse",
                           std::vector<KatalogVerzeichnis>{});
  return VerzeichnisAuswahl(*verzeichnisse_, liste_.GueltigeZeile(zeile) ? liste_.Zeile(zeile).Auftrag : TObj{});
}

AuswahlListe TDateienTabelle::blockAuswahl(int zeile) {
  if (!bloecke_)
    bloecke_ = Rufen(Dienste().KatalogBloecke, "PlanDienste.KatalogBloecke", std::vector<KatalogBlock>{});
  // Only the blocks are cached; the player numbers are collected anew on each call and follow the
  // present state.
  std::vector<std::int32_t> player;
  for (const common::RPlayer& p : common::Zustand().Player) player.push_back(p.Nr);
  return BlockAuswahl(*bloecke_, player, liste_.GueltigeZeile(zeile) ? liste_.Zeile(zeile).Auftrag : TObj{});
}

// The choice list is built again here, not kept with the drop-down, so index fits as long as the
// list comes out the same as when the drop-down was filled. That is why dropping a cache also
// rebuilds the drop-downs.
void TDateienTabelle::komboWahl(int zeile, int spalte, int index) {
  if (spalte == Spalte::Verzeichnis) {
    VerzeichnisWaehlen(liste_, zeile, verzeichnisAuswahl(zeile), index);
  } else {
    BlockWaehlen(liste_, zeile, blockAuswahl(zeile), index);
  }
}

// Drops the cached blocks and has the rows rebuilt; the new drop-downs then fetch the blocks
// again. The hook may be empty, so it is tested before the call.
void TDateienTabelle::BlockKombosFreigeben() {
  bloecke_.reset();
  liste_.ZeilenGeaendert ? liste_.ZeilenGeaendert() : void();
}

// The same for the folders: reset first, because the rebuild reads the cache at once.
void TDateienTabelle::VerzeichnisKombosFreigeben() {
  verzeichnisse_.reset();
  liste_.ZeilenGeaendert ? liste_.ZeilenGeaendert() : void();
}

void TDateienTabelle::statusAnzeigen() {
  const StatusZeile& s = liste_.Status;
  lblStatus->setText(q(s.Text));
  // The size must be right before the error label is placed. With lblStatus at x 4 and 100 wide,
  // the error text starts at 4 + 100 + 5 = 109.
  lblStatus->adjustSize();
  lblStatusFehler->setText(q(s.FehlerText));
  lblStatusFehler->adjustSize();
  lblStatusFehler->move(lblStatus->x() + lblStatus->width() + kFehlerAbstand, lblStatus->y());
  lblStatusFehler->setVisible(s.FehlerSichtbar);
  btnAbbrechen->setEnabled(s.AbbrechenAktiv);
}

// The click signal carries no position, so the point eventFilter noted at the button press is
// handed on for the caret. The placeholder row has no job and is passed over.
void TDateienTabelle::zelleGeklickt(const QModelIndex& index) {
  if (!Modell->auftrag(index)) return;
  const Zelle z{index.row() + 1, index.column()};
  GeklickteZelle = z;
  bearbeiten(z, Ausloeser::Klick, mausPosition_);
}

void TDateienTabelle::zelleDoppelklick(const QModelIndex& index) {
  if (!Modell->auftrag(index)) return;
  const Zelle z{index.row() + 1, index.column()};
  GeklickteZelle = z;
  // Without a mouse point the caret is not moved.
  bearbeiten(z, Ausloeser::Doppelklick);
}

// The one way into a cell for mouse, keys and activation. EditorFuer decides from job, column and
// trigger: a toggle or the log is dealt with on the spot, and text and time go on to open a line
// edit.
void TDateienTabelle::bearbeiten(Zelle z, Ausloeser ausloeser, std::optional<QPoint> maus) {
  if (!liste_.GueltigeZeile(z.zeile)) return;
  const QModelIndex index = Modell->index(z.zeile - 1, z.spalte);
  switch (EditorFuer(liste_.Zeile(z.zeile).Auftrag, z.spalte, ausloeser)) {
    case Editor::Keiner: return;
    case Editor::Auswahl: AuswahlUmschalten(liste_, z.zeile); return;
    case Editor::Protokoll: protokollOeffnen(z.zeile); return;
    case Editor::Text:
    case Editor::Zeit: break;
  }
  grdDateien->setCurrentIndex(index);
  // edit() runs createEditor before it returns, so offenerEditor_ can be used right after it.
  grdDateien->edit(index);
  if (maus && offenerEditor_) {
    // The caret goes to the character under the mouse.
    const QPoint imEditor = offenerEditor_->mapFrom(grdDateien->viewport(), *maus);
    offenerEditor_->setCursorPosition(offenerEditor_->cursorPositionAt(imEditor));
  }
}

// Goes on from the cell last used, or from the grid's current cell if there is none. With no
// current cell row and column are -1, which gives row max(-1 + 1, 1) = 1 and column max(-1, 1) =
// 1.
void TDateienTabelle::tabWeiter() {
  Zelle z = GeklickteZelle.value_or(Zelle{
      std::max(grdDateien->currentIndex().row() + 1, 1), std::max(grdDateien->currentIndex().column(), 1)});
  z = NaechsteZelle(z, liste_.Anzahl());
  GeklickteZelle = z;
  if (!liste_.GueltigeZeile(z.zeile)) return;
  grdDateien->setCurrentIndex(Modell->index(z.zeile - 1, z.spalte));
  bearbeiten(z, Ausloeser::Tab);
}

// Keeps the column and stops at the ends of the list: with 3 jobs, Down on row 3 gives 4, which is
// clamped to 3, and the same cell is opened again.
void TDateienTabelle::editorZeileWechseln(int schritt) {
  const QModelIndex jetzt = grdDateien->currentIndex();
  if (!jetzt.isValid()) return;
  const int zeile = std::clamp(jetzt.row() + 1 + schritt, 1, std::max(liste_.Anzahl(), 1));
  const Zelle z{zeile, jetzt.column()};
  GeklickteZelle = z;
  grdDateien->setCurrentIndex(Modell->index(zeile - 1, z.spalte));
  bearbeiten(z, Ausloeser::Enter);
}

// A job's own log is taken if SlaveAbgleich is set and a path is known; in other cases it is the
// common Log.txt in the data folder.
void TDateienTabelle::protokollOeffnen(int zeile) {
  const TObj& a = liste_.Zeile(zeile).Auftrag;
  const std::string datei = a.SlaveAbgleich && !a.ProtokollPfad.empty()
                                ? a.ProtokollPfad
                                : (std::filesystem::path(common::Zustand().pfad.Data) / "Log.txt").string();
  if (ProtokollOeffnen) ProtokollOeffnen(q(datei));
}

// Runs while the user types. An entry that gives no frames changes nothing; otherwise the shared
// state is set before the service hook hears of it.
void TDateienTabelle::FramesEingabe1Change() {
  const auto frames = ZeitEingabeInFrames(FramesEingabe1->text().toStdString());
  if (!frames) return;
  common::Zustand().oKavro.GrafikStandzeit = *frames;
  Rufen(Dienste().StandzeitGeaendert, "PlanDienste.StandzeitGeaendert", *frames, false);
}

// StandzeitFuerAlle puts the text for the entry field into eingabe. Since setText raises no
// textEdited, the change handler is called by hand.
void TDateienTabelle::btnStandzeitClick() {
  std::string eingabe;
  StandzeitFuerAlle(liste_, eingabe);
  FramesEingabe1->setText(q(eingabe));
  FramesEingabe1Change();
}

// Without a connected session the button does nothing.
void TDateienTabelle::btnKanalbilderClick() {
  if (Sitzung() && Sitzung()->SM_Connected())
    Rufen(Dienste().KanalbilderDialogZeigen, "PlanDienste.KanalbilderDialogZeigen");
}

void TDateienTabelle::imgEinstellungenClick() {
  // isHidden asks whether the widget itself was hidden. isVisible would also be false while the
  // window is not shown, and the strip would count as closed.
  const bool zeigen = panEinstellungen->isHidden() || Panel5->isHidden();
  panEinstellungen->setVisible(zeigen);
  Panel5->setVisible(zeigen);
  // The click has already toggled the checkable button; this ties its state to the strip, also
  // when the method is called without a click.
  imgEinstellungen->setChecked(zeigen);
}

// Runs every 250 ms and also after docking and loading. The docking button is updated in each
// case; the rest needs a transfer and a valid current row. The state from DateiSendenStatus is
// gathered in lage, and the row's cells are changed where something new came out.
void TDateienTabelle::Timer2Timer() {
  btnAndocken->setVisible(btnDateiUebertragungClose->isHidden());
  const int zeile = liste_.AktuelleZeile;
  if (!liste_.UebertragungLaeuft || !liste_.GueltigeZeile(zeile)) return;
  SendeStatus& status = DateiSendenStatus();
  LaufAnzeigeLage lage;
  lage.kopiert = status.ArchivKopieLaeuft;
  std::error_code ec;
  // Loaded once into t, so the test and the uses below speak of the same object even if the shared
  // pointer changes meanwhile.
  if (TThreadKonvertieren* t = status.ThreadKonvertieren.load()) {
    lage.konvertierung = true;
    lage.konvertierungFertig = t->Fertig;
    // While the conversion has no process id of its own, the one published by the converter call
    // is taken over.
    if (!t->Fertig && t->ProzessID.load() <= 0) t->ProzessID = common::KonvertierProzessId.load();
    const auto ein = std::filesystem::file_size(t->Quelle, ec);
    // An input that cannot be measured counts as -1, unknown; an output that cannot be measured
    // counts as 0, as before its first byte.
    lage.eingabeGroesse = ec ? -1 : static_cast<std::int64_t>(ein);
    const auto aus = std::filesystem::file_size(t->Ziel, ec);
    lage.ausgabeGroesse = ec ? 0 : static_cast<std::int64_t>(aus);
  }
  if (TThreadBildKonvertieren* b = ThreadBildKonvertieren.load()) lage.bildKonvertierung = !b->Fertig;
  lage.sendet = status.GeraetSendetGerade;
  lage.clipUebergabe = status.ClipSendeModus;
  // Position and maximum are both taken relative to the minimum, so their ratio holds for a range
  // that does not start at 0.
  lage.gaugePosition = gaugeUebertragung->value() - gaugeUebertragung->minimum();
  lage.gaugeMaximum = gaugeUebertragung->maximum() - gaugeUebertragung->minimum();
  ProgressBar1->setValue(std::clamp(status.SendeFortschritt.load(), 0, 100));
  AuftragsZeile& r = liste_.Zeile(zeile);
  bool geaendert = false;
  // No value means the cell already stands as it should, and geaendert stays false.
  if (auto text = StatusZellText(lage, r.Zellen[Spalte::Status])) {
    r.Zellen[Spalte::Status] = *text;
    geaendert = true;
  }
  // The clip length the device reported, for clips (jobs without a file,
  // such as the device update, have neither length nor number).
  if (!r.Auftrag.IstBild && !r.Auftrag.Kanalbild && !IstOhneDatei(r.Auftrag)) {
    // The pointer is read once into job; without a positive result the time cell keeps its text.
    if (devicelink::FormatJob* job = status.oprefix.load(); job != nullptr && job->Ergebnis > 0) {
      if (auto zeit = ClipLaengeText(job->Ergebnis, r.Auftrag.FrameRate, lauf_->LetzteClipLaenge)) {
        r.Zellen[Spalte::Zeit] = *zeit;
        geaendert = true;
      }
    }
    const std::int32_t nr = status.SendeNrAnzeige.load();
    // The number goes into an empty cell only, so one that is already there is not replaced.
    if (nr > 0 && r.Zellen[Spalte::Nr].empty()) {
      r.Zellen[Spalte::Nr] = std::to_string(nr);
      geaendert = true;
    }
  }
  // One report for the changes of this tick, and none if nothing changed; otherwise the row would
  // be refreshed four times a second.
  if (geaendert) liste_.ZeileMelden(zeile);
}

// AuftragEntfernen can refuse, and then nothing is touched. After a removal the rows below move
// up, so the remembered cell would point at another job and is dropped.
void TDateienTabelle::zeileEntfernen(int zeile) {
  if (!AuftragEntfernen(liste_, zeile)) return;
  GeklickteZelle.reset();
  if (offenerEditor_) offenerEditor_->hide();
}

// The caller has to delete the menu. Its actions are set up for the state at this moment, and the
// row is captured by number.
QMenu* TDateienTabelle::ZeilenMenue(int zeile) {
  auto* menue = new QMenu(grdDateien);
  QAction* entfernen = menue->addAction(text(1830));
  entfernen->setShortcut(QKeySequence(Qt::Key_Delete));
  // GueltigeZeile stands before Zeile, so the job is read only for a row that exists.
  entfernen->setEnabled(!liste_.UebertragungLaeuft && liste_.GueltigeZeile(zeile) &&
                        !liste_.Zeile(zeile).Auftrag.InArbeit);
  connect(entfernen, &QAction::triggered, this, [this, zeile] { zeileEntfernen(zeile); });
  QAction* abarbeiten = menue->addAction(text(503));
  abarbeiten->setShortcut(QKeySequence(Qt::Key_F10));
  abarbeiten->setEnabled(btnLaden->isEnabled());
  // click() does nothing on a disabled button, so a run that became impossible while the menu was
  // open is not started.
  connect(abarbeiten, &QAction::triggered, this, [this] { btnLaden->click(); });
  return menue;
}

// True while Esc belongs to an entry: just after an open list received it, while a line edit is
// visible, or while a popup inside the panel is active.
bool TDateienTabelle::EingabeOffen() const {
  if (popupEsc_ || (offenerEditor_ && offenerEditor_->isVisible())) return true;
  QWidget* popup = QApplication::activePopupWidget();
  return popup != nullptr && PanelDateiUebertragung && PanelDateiUebertragung->isAncestorOf(popup);
}

// An open entry keeps the key; only without one does it cancel the run.
void TDateienTabelle::TasteAbbrechen() {
  if (EingabeOffen()) return;
  lauf_->btnAbbrechenClick();
}

// Read from the panel's parent instead of a flag, so it is right even after host or panel have
// been destroyed.
bool TDateienTabelle::Angedockt() const {
  return host_ && PanelDateiUebertragung && PanelDateiUebertragung->parentWidget() == host_.data();
}

// Moves the panel into host, or back into this window for nullptr. addWidget gives the panel its
// new parent by itself; a host without a layout gets it by hand, and the event filter then follows
// the host's size.
void TDateienTabelle::PanelAndocken(QWidget* host) {
  host_ = host;
  if (host) {
    if (host->layout()) {
      host->layout()->addWidget(PanelDateiUebertragung);
    } else {
      PanelDateiUebertragung->setParent(host);
      PanelDateiUebertragung->setGeometry(host->rect());
      host->installEventFilter(this);
    }
    btnDateiUebertragungClose->show();
    hide();
  } else {
    layout()->addWidget(PanelDateiUebertragung);
    btnDateiUebertragungClose->hide();
  }
  // Changing the parent hides a widget in Qt, so the panel has to be shown again after the move.
  PanelDateiUebertragung->show();
  Timer2Timer();
}

// Without a settings store the size is set and the position left to the window system.
void TDateienTabelle::geometrieLesen() {
  const BenutzerEinstellungen ini = BenutzerEinstellungen::Offen();
  if (!ini.vorhanden()) {
    resize(kEntwurf.Width, kEntwurf.Height);
    return;
  }
  const FensterRechteck r = ini.Fenster(kSektion, kEntwurf);
  // Stored values are limited from below: Left -1920 becomes 0 and a width of 40 becomes 100,
  // while the height does not go under 50.
  setGeometry(std::max(r.Left, 0), std::max(r.Top, 0), std::max(r.Width, 100), std::max(r.Height, 50));
}

void TDateienTabelle::StartVorbereiten() {
  chkBildNrERsetzen->setChecked(false);
  const bool zeigen = BenutzerEinstellungen::Offen().lesenBool(kSektion, "EinstellungenVisible", false);
  if (zeigen != !panEinstellungen->isHidden() || zeigen != !Panel5->isHidden()) imgEinstellungenClick();
}

// Position, size and the state of the strip go into the settings store if there is one. The strip
// counts as open when neither of its two panels is hidden.
void TDateienTabelle::EinstellungenSichern() {
  BenutzerEinstellungen ini = BenutzerEinstellungen::Offen();
  if (!ini.vorhanden()) return;
  const QRect g = geometry();
  ini.FensterSchreiben(kSektion, {g.x(), g.y(), g.width(), g.height()});
  ini.schreiben(kSektion, "EinstellungenVisible", !panEinstellungen->isHidden() && !Panel5->isHidden());
}

void TDateienTabelle::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (liste_.UebertragungLaeuft) btnAbbrechen->setEnabled(false);
  // Showing the window while the panel is docked fetches the panel back; otherwise the window
  // would open empty.
  if (Angedockt()) PanelAndocken(nullptr);
  PanelDateiUebertragung->show();
  liste_.AktuelleZeile = 0;
  BalkenZuruecksetzen();
}

void TDateienTabelle::closeEvent(QCloseEvent* e) {
  // A running transfer keeps its window.
  if (liste_.UebertragungLaeuft) {
    e->ignore();
    return;
  }
  // Closing gives up the waiting jobs; the list's hooks then bring buttons and bars back to the
  // empty state.
  liste_.ListeLeeren();
  e->accept();
}

void TDateienTabelle::resizeEvent(QResizeEvent* e) { QWidget::resizeEvent(e); }

// When the window becomes active again, the cell last used is offered for editing once more, under
// its own trigger so that EditorFuer can tell it from a click.
void TDateienTabelle::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::ActivationChange && isActiveWindow() && GeklickteZelle)
    bearbeiten(*GeklickteZelle, Ausloeser::Aktivierung);
}

// The icon is the same in both cases; what differs is the enabled state of the panel and the name
// in the property "Bild".
void TDateienTabelle::SendenBildZeigen(bool aktiv) {
  imgSenden->setProperty("Bild", aktiv ? "imgSendenAktiviert" : "imgSendenDeaktiviert");
  imgSenden->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
  panelSenden->setEnabled(aktiv);
}

// Serves the load button, the docking host, the grid with its viewport and the drop-downs.
// Returning false lets the event go on to its receiver, true keeps it here.
bool TDateienTabelle::eventFilter(QObject* objekt, QEvent* e) {
  if (objekt == btnLaden && e->type() == QEvent::EnabledChange) {
    if (panelSenden->isEnabled() != btnLaden->isEnabled()) SendenBildZeigen(btnLaden->isEnabled());
    return false;
  }
  if (objekt == host_.data() && e->type() == QEvent::Resize && Angedockt()) {
    // A host without a layout does not resize its children, so the panel is fitted to it here.
    PanelDateiUebertragung->setGeometry(host_->rect());
    return false;
  }
  if (objekt == gridViewport_.data()) {
    if (e->type() == QEvent::MouseButtonPress) {
      // Noted at the press, which comes before the clicked signal that zelleGeklickt answers.
      mausPosition_ = static_cast<QMouseEvent*>(e)->position().toPoint();
    } else if (e->type() == QEvent::MouseMove) {
      // The column alone decides, so the text cursor also appears below the last row and over
      // cells that bearbeiten will not open.
      const int spalte = grdDateien->columnAt(static_cast<QMouseEvent*>(e)->position().toPoint().x());
      grdDateien->viewport()->setCursor(spalte == Spalte::Name || spalte == Spalte::Nr ? Qt::IBeamCursor
                                                                                          : Qt::ArrowCursor);
    }
    return false;
  }
  // Del is the row menu's "Entfernen" wherever the row has the focus: the
  // main window's own Del (its plan's) must not take it first.
  const auto entf = [](QEvent* ereignis) {
    const auto* t = static_cast<QKeyEvent*>(ereignis);
    // The modifier of the number pad is ignored, so its Del counts as well; with Shift, Ctrl or
    // Alt the key is not taken.
    return t->key() == Qt::Key_Delete && (t->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  };
  auto* kombo = qobject_cast<QComboBox*>(objekt);
  if ((objekt == grdDateien || kombo) && e->type() == QEvent::ShortcutOverride && entf(e)) {
    // Accepting the override makes Qt deliver Del as an ordinary key press to this widget instead
    // of firing a shortcut. The press is then handled below.
    e->accept();
    return true;
  }
  if (kombo && e->type() == QEvent::KeyPress && entf(e)) {
    const int zeile = kombo->property("Zeile").toInt();
    // The drop-down goes with its row: the row leaves after this event.
    QTimer::singleShot(0, this, [this, zeile] { zeileEntfernen(zeile); });
    return true;
  }
  // The list inside a drop-down sits in a popup container whose parent is the drop-down, which is
  // why the test looks two levels up.
  if (!kombo && objekt->parent() && qobject_cast<QComboBox*>(objekt->parent()->parent()) &&
      (e->type() == QEvent::ShortcutOverride || e->type() == QEvent::KeyPress) &&
      static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
    // The open list of a drop-down keeps Esc: it closes, and a window key
    // handled while this key is still being delivered leaves the list alone.
    popupEsc_ = true;
    // The flag is taken back once this key has been delivered; until then EingabeOffen reports
    // true and TasteAbbrechen holds still.
    QTimer::singleShot(0, this, [this] { popupEsc_ = false; });
    // The override is accepted here, while the key press itself runs on to the end so that the
    // list can close on it.
    if (e->type() == QEvent::ShortcutOverride) {
      e->accept();
      return true;
    }
  }
  if (objekt == grdDateien && e->type() == QEvent::KeyPress) {
    const int taste = static_cast<QKeyEvent*>(e)->key();
    if (taste == Qt::Key_Tab) {
      tabWeiter();
      return true;
    }
    if (taste == Qt::Key_Return || taste == Qt::Key_Enter) {
      const QModelIndex i = grdDateien->currentIndex();
      if (i.isValid()) bearbeiten({i.row() + 1, i.column()}, Ausloeser::Enter);
      return true;
    }
    if (taste == Qt::Key_Delete) {
      const QModelIndex i = grdDateien->currentIndex();
      // Removed at once, unlike with the drop-downs: the grid that is handling this key does not
      // go with the row.
      if (i.isValid()) zeileEntfernen(i.row() + 1);
      return true;
    }
  }
  return QWidget::eventFilter(objekt, e);
}

}  // namespace kavro::exchange::ui

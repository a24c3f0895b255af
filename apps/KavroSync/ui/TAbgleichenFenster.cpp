#include "apps/KavroSync/ui/TAbgleichenFenster.h"

#include "apps/KavroSync/ui/AuswahlDelegate.h"
#include "common/Records.h"

#include "common/texts/Sprache.h"
#include "common/texts/ui/Spracheinstellung.h"
#include "common/texts/ui/TextTag.h"
#include "common/ui/FensterHelferUi.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QScrollBar>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <charconv>
#include <utility>

namespace kavro::kavrosync::ui {

namespace {

constexpr int kPanel1Hoehe = 41;
constexpr int kPanel2Hoehe = 58;
constexpr int kKnopfBreite = 150;
constexpr int kKnopfHoehe = 25;
constexpr int kTimer1Ms = 50;
constexpr int kTimer2Ms = 500;
constexpr int kSpalteAktion = 3;

QString q(const std::string& text) { return QString::fromStdString(text); }

// A control captioned by its text number, now and at every language switch.
template <typename W>
W* beschriftet(W* widget, int nr) {
  texts::ui::textTagSetzen(widget, nr);
  widget->setText(q(texts::GetTextSprache(nr)));
  return widget;
}

}  // namespace

// lblMessage, lblStatus and the gauge; the pump keeps the window alive, so
// Cancel works while the device link waits.
class TAbgleichenFenster::FensterAnzeige : public exchange::SitzungsAnzeige {
 public:
  explicit FensterAnzeige(TAbgleichenFenster& f) : f_(f) {}
  void setMessage(const std::string& text) override {
    SitzungsAnzeige::setMessage(text);
    f_.lblMessage_->setText(q(text));
  }
  void setAction(const std::string& text) override {
    SitzungsAnzeige::setAction(text);
    f_.lblStatus_->setText(q(text));
  }
  void setGaugeMax(std::uint64_t max) override {
    max_ = max == 0 ? 1 : max;
    f_.gauge1_->setRange(0, 1000);
  }
  void setGaugePos(std::uint64_t pos) override {
    f_.gauge1_->setValue(static_cast<int>(std::min<std::uint64_t>(pos, max_) * 1000 / max_));
  }
  void meldungRot(bool rot) override {
    SitzungsAnzeige::meldungRot(rot);
    f_.lblMessage_->setStyleSheet(rot ? QStringLiteral("color: red") : QString());
  }
  void pump() override {
    QCoreApplication::processEvents();
    if (f_.lauf_) f_.lauf_->AbbruchErneuern();
  }

 private:
  TAbgleichenFenster& f_;
  std::uint64_t max_ = 1;
};

TAbgleichenFenster::TAbgleichenFenster(SyncParameter parameter, std::filesystem::path app, AbgleichPhasen phasen,
                                       QWidget* parent)
    : QWidget(parent) {
  anzeige_ = std::make_unique<FensterAnzeige>(*this);
  texts::ui::textTagSetzen(this, 974);
  setWindowTitle(q(texts::GetTextSprache(974)));
  setGeometry(429, 366, 779, 487);

  panel1_ = new QWidget(this);
  panel1_->setFixedHeight(kPanel1Hoehe);
  panelText_ = new QLabel(panel1_);
  panelText_->setGeometry(8, 0, 600, kPanel1Hoehe);
  btnMasterabgleich_ = beschriftet(new QPushButton(panel1_), 1497);
  btnAbgleichAbbrechen_ = beschriftet(new QPushButton(panel1_), 2422);
  btnAbbrechen_ = beschriftet(new QPushButton(panel1_), 2421);
  KnoepfeAnordnen();
  btnAbbrechen_->hide();
  for (QPushButton* b : {btnMasterabgleich_, btnAbgleichAbbrechen_, btnAbbrechen_}) b->setEnabled(false);

  panel3_ = new QWidget(this);
  pageControl1_ = new QTabWidget(panel3_);
  auto* tabSheet1 = new QWidget;
  memo1_ = new QPlainTextEdit(tabSheet1);
  memo1_->setReadOnly(true);
  memo1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  auto* l1 = new QVBoxLayout(tabSheet1);
  l1->addWidget(memo1_);
  auto* tabSheet2 = new QWidget;
  grdRedundanz_ = new QTableWidget(tabSheet2);
  grdRedundanz_->setEditTriggers(QAbstractItemView::AllEditTriggers);
  grdRedundanz_->setItemDelegateForColumn(
      kSpalteAktion, new AuswahlDelegate([this] { return grid_; },
                                         [] { return std::filesystem::path(common::Zustand().pfad.Duplikat); },
                                         [this](int zeile) { GridZeileSchreiben(zeile); }, grdRedundanz_));
  // The choice box opens as soon as the pointer is over an "Aktion" cell;
  // over any other cell an open one closes.
  grdRedundanz_->setMouseTracking(true);
  connect(grdRedundanz_, &QTableWidget::entered, this, [this](const QModelIndex& zelle) { grdRedundanzMouseMove(zelle); });
  auto* l2 = new QVBoxLayout(tabSheet2);
  l2->addWidget(grdRedundanz_);
  pageControl1_->addTab(tabSheet1, q(texts::GetTextSprache(1502)));
  pageControl1_->addTab(tabSheet2, q(texts::GetTextSprache(1989)));
  texts::ui::textTagSetzen(tabSheet1, 1502);
  texts::ui::textTagSetzen(tabSheet2, 1989);
  auto* l3 = new QVBoxLayout(panel3_);
  l3->setContentsMargins(0, 0, 0, 0);
  l3->addWidget(pageControl1_);

  panel2_ = new QWidget(this);
  panel2_->setFixedHeight(kPanel2Hoehe);
  gauge1_ = new QProgressBar(panel2_);
  gauge1_->setTextVisible(false);
  gauge1_->setRange(0, 1000);
  gauge1_->setValue(0);
  lblStatus_ = new QLabel(panel2_);
  lblMessage_ = new QLabel(panel2_);
  auto* l4 = new QVBoxLayout(panel2_);
  l4->setContentsMargins(4, 2, 4, 2);
  l4->setSpacing(1);
  l4->addWidget(gauge1_);
  l4->addWidget(lblStatus_);
  l4->addWidget(lblMessage_);

  auto* haupt = new QVBoxLayout(this);
  haupt->setContentsMargins(0, 0, 0, 0);
  haupt->setSpacing(0);
  haupt->addWidget(panel1_);
  haupt->addWidget(panel3_, 1);
  haupt->addWidget(panel2_);

  const bool clipSenden = parameter.Schalter("SendClip=");
  const std::string eltern = parameter.GetParameter("Eltern=");
  lauf_ = std::make_unique<AbgleichenLauf>(std::move(parameter), std::move(app), *this, std::move(phasen));
  // The clip send runs while the operator works in the planning program: its
  // window shows without taking the focus (which would close the menu open
  // there and take the keys typed into it), and it stands with the main
  // window of the planning program that started it (the window system keeps
  // it above that one only), never over another program's window.
  if (clipSenden) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    ElternFensterSetzen(eltern);
  }
  connect(btnAbbrechen_, &QPushButton::clicked, this, [this] { lauf_->btnAbbrechenClick(); });
  connect(btnAbgleichAbbrechen_, &QPushButton::clicked, this, [this] { lauf_->btnAbgleichAbbrechenClick(); });
  connect(btnMasterabgleich_, &QPushButton::clicked, this, [this] {
    if (lauf_->btnMasterabgleichClick() || schliessenNachLauf_) close();
  });
}

TAbgleichenFenster::~TAbgleichenFenster() = default;

std::optional<std::uint64_t> FensterKennung(const std::string& text) {
  std::uint64_t id = 0;
  const auto [ende, fehler] = std::from_chars(text.data(), text.data() + text.size(), id);
  if (fehler != std::errc() || ende != text.data() + text.size() || id == 0) return std::nullopt;
  return id;
}

void TAbgleichenFenster::ElternFensterSetzen(const std::string& kennung) {
  const auto id = FensterKennung(kennung);
  if (!id) return;
  QWindow* eltern = QWindow::fromWinId(static_cast<WId>(*id));
  if (eltern == nullptr) return;
  // The stand-in of the foreign window goes with this one.
  static_cast<QObject*>(eltern)->setParent(this);
  ElternFensterSetzen(eltern);
}

void TAbgleichenFenster::ElternFensterSetzen(QWindow* eltern) {
  winId();  // the native window, so that it can name its parent
  if (QWindow* eigenes = windowHandle()) eigenes->setTransientParent(eltern);
}

exchange::SitzungsAnzeige& TAbgleichenFenster::Anzeige() { return *anzeige_; }

void TAbgleichenFenster::MemoZeile(const std::string& text) {
  memo1_->appendPlainText(q(text));
  memo1_->verticalScrollBar()->setValue(memo1_->verticalScrollBar()->maximum());
}

void TAbgleichenFenster::CaptionSetzen(const std::string& text) { setWindowTitle(q(text)); }

void TAbgleichenFenster::AnwendungsTitelSetzen(const std::string& text) {
  QApplication::setApplicationDisplayName(q(text));
}

void TAbgleichenFenster::StatusSeiteZeigen() { pageControl1_->setCurrentIndex(0); }

void TAbgleichenFenster::ClipSendeAnsicht() {
  btnMasterabgleich_->hide();
  btnAbgleichAbbrechen_->hide();
  panel3_->hide();
  btnAbbrechen_->show();
  KnopfRechtsAusrichten();
  resize(width(), panel1_->height() + panel2_->height());
}

void TAbgleichenFenster::FensterPosition(int& links, int& oben) const {
  links = x();
  oben = y();
}

void TAbgleichenFenster::FensterVerschieben(int links, int oben) {
  common::ui::FensterPositionPruefen(width(), height(), links, oben);
  move(links, oben);
}

void TAbgleichenFenster::PanelCaption(const std::string& text) { panelText_->setText(q(text)); }

void TAbgleichenFenster::AbbrechenAktiv(bool an) { btnAbbrechen_->setEnabled(an); }

void TAbgleichenFenster::AbgleichAbbrechenAktiv(bool an) { btnAbgleichAbbrechen_->setEnabled(an); }

void TAbgleichenFenster::GridVorbereiten() {
  // The header row is the table's header; the hidden second row of the
  // original layout has no counterpart (rows start empty).
  static constexpr int kBreiten[5] = {50, 200, 250, 200, 50};
  static constexpr int kTexte[4] = {904, 902, 944, 909};
  grdRedundanz_->setColumnCount(5);
  grdRedundanz_->setRowCount(0);
  QStringList koepfe;
  for (int nr : kTexte) koepfe << q(texts::GetTextSprache(nr));
  koepfe << QString();
  grdRedundanz_->setHorizontalHeaderLabels(koepfe);
  for (int i = 0; i < 5; ++i) grdRedundanz_->setColumnWidth(i, kBreiten[i]);
  grdRedundanz_->verticalHeader()->hide();
}

void TAbgleichenFenster::Spracheinstellung(int offset) {
  texts::ui::Spracheinstellung(offset);
  KnoepfeAnordnen();
  GridVorbereiten();
}

void TAbgleichenFenster::KnoepfeAnordnen() {
  // Each button at least its design width and as wide as its caption needs
  // in the current language, side by side.
  const auto breite = [](QPushButton* b, int mindestens) { return std::max(mindestens, b->sizeHint().width()); };
  int x = 8;
  for (const auto& [knopf, mindestens] : {std::pair{btnMasterabgleich_, kKnopfBreite},
                                          std::pair{btnAbgleichAbbrechen_, kKnopfBreite},
                                          std::pair{btnAbbrechen_, kKnopfBreite / 2}}) {
    knopf->setGeometry(x, 8, breite(knopf, mindestens), kKnopfHoehe);
    x += knopf->width() + 8;
  }
  KnopfRechtsAusrichten();
}

void TAbgleichenFenster::MasterGridZeigen(AbgleichGrid& grid) {
  grid_ = &grid;
  grdRedundanz_->setRowCount(static_cast<int>(grid.Anzahl()));
  for (int zeile = 0; zeile < grdRedundanz_->rowCount(); ++zeile) GridZeileSchreiben(zeile);
  if (grid.Anzahl() > 0) pageControl1_->setCurrentIndex(1);
}

void TAbgleichenFenster::GridZeileSchreiben(int zeile) {
  if (!grid_ || zeile < 0 || static_cast<std::size_t>(zeile) >= grid_->Anzahl()) return;
  const AbgleichGrid::Zeile& z = grid_->Zeilen()[static_cast<std::size_t>(zeile)];
  const QString texte[5] = {QString::number(z.eintrag.Nr), q(z.eintrag.Name), q(z.status), q(z.aktionText),
                            q(z.pfad)};
  for (int spalte = 0; spalte < 5; ++spalte) {
    auto* zelle = new QTableWidgetItem(texte[spalte]);
    // Only the "Aktion" cell is edited, through its combo box.
    if (spalte != kSpalteAktion) zelle->setFlags(zelle->flags() & ~Qt::ItemIsEditable);
    grdRedundanz_->setItem(zeile, spalte, zelle);
  }
}

void TAbgleichenFenster::grdRedundanzMouseMove(const QModelIndex& zelle) {
  // Making the cell current commits and closes a box open elsewhere (and,
  // the grid editing on a change of cell, opens the box of an "Aktion" cell).
  if (zelle != grdRedundanz_->currentIndex()) grdRedundanz_->setCurrentIndex(zelle);
  if (zelle.column() != kSpalteAktion || !grid_ || static_cast<std::size_t>(zelle.row()) >= grid_->Anzahl()) return;
  const auto boxen = grdRedundanz_->findChildren<QWidget*>("cmbAuswahl");
  if (std::none_of(boxen.begin(), boxen.end(), [](const QWidget* b) { return b->isVisible(); })) {
    grdRedundanz_->edit(zelle);
  }
}

void TAbgleichenFenster::MasterabgleichAktiv(bool an) { btnMasterabgleich_->setEnabled(an); }

void TAbgleichenFenster::Minimieren() { setWindowState(windowState() | Qt::WindowMinimized); }

void TAbgleichenFenster::Warten(std::chrono::milliseconds dauer) {
  QElapsedTimer uhr;
  uhr.start();
  while (uhr.elapsed() < dauer.count()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(10);
  }
}

void TAbgleichenFenster::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (gezeigt_) return;
  gezeigt_ = true;
  switch (lauf_->FormShow()) {
    case AbgleichenLauf::Start::Abgleich:
      QTimer::singleShot(kTimer1Ms, this, [this] { TimerAbgelaufen(false); });
      break;
    case AbgleichenLauf::Start::ClipSenden:
      QTimer::singleShot(kTimer2Ms, this, [this] { TimerAbgelaufen(true); });
      break;
    case AbgleichenLauf::Start::OhneInstallation:
      // Nothing can run without the installation: the program ends at once.
      QTimer::singleShot(0, this, [this] { close(); });
      break;
  }
}

void TAbgleichenFenster::TimerAbgelaufen(bool clip) {
  const bool schliessen = clip ? lauf_->Timer2() : lauf_->Timer1();
  if (schliessen || schliessenNachLauf_) close();
}

void TAbgleichenFenster::closeEvent(QCloseEvent* event) {
  if (lauf_->Laeuft()) {
    // Closed during a phase: it is stopped, and the window closes once it has ended.
    schliessenNachLauf_ = true;
    lauf_->BeendenAnfordern();
    event->ignore();
    return;
  }
  lauf_->FormClose();
  beendet_ = true;
  event->accept();
  emit fertig();
}

void TAbgleichenFenster::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  KnopfRechtsAusrichten();
}

void TAbgleichenFenster::KnopfRechtsAusrichten() {
  if (btnAbbrechen_->isVisible() || !btnAbbrechen_->isHidden()) {
    btnAbbrechen_->move(width() - btnAbbrechen_->width() - 20, btnAbbrechen_->y());
  }
}

}  // namespace kavro::kavrosync::ui

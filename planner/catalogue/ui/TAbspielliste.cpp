/*
 * Shows what the play script plays on one weekday as a table and keeps the running item marked.
 * Showing the window empties the list and starts a one-shot timer, which loads the day chosen in
 * the combo box; AbspiellisteLaden reads the script, builds the rows in liste and resets the
 * model. A one-second timer then compares the rows with the device clock and repaints them. The
 * model holds a reference to liste, so a change to the rows must be followed by neuAufbauen or
 * zeilenGeaendert. Closing sets stop_, whose address the row building receives.
 */
#include "planner/catalogue/ui/TAbspielliste.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "common/Log.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"

namespace kavro::planner::catalogue::ui {

namespace {

// The lowest byte is red: 0x0000FF gives pure red, 0xFF0000 pure blue.
QColor Farbe(std::int32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Pixel widths by column. Columns 0 and 10 are hidden by the window; column 11 has no width of its
// own and gets what is left, as the stretched last section.
constexpr int kBreiten[kAbspielSpalten] = {0, 20, 150, 50, 70, 50, 90, 90, 90, 300, 0, 0};

}  // namespace

// The list is kept by reference and has to outlive every use of the model.
AbspiellisteModell::AbspiellisteModell(Abspielliste& liste, QObject* parent)
    : QAbstractTableModel(parent), liste_(liste) {}

int AbspiellisteModell::rowCount(const QModelIndex& parent) const {
  // The table is flat: a valid parent is a cell, and cells have no children.
  return parent.isValid() ? 0 : static_cast<int>(liste_.Zeilen.size());
}

int AbspiellisteModell::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kAbspielSpalten; }

QVariant AbspiellisteModell::data(const QModelIndex& index, int role) const {
  // Keeps the access to Zeilen in range when an index is older than the current rows.
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const auto r = static_cast<std::size_t>(index.row());
  const AbspielZeile& z = liste_.Zeilen[r];
  const int c = index.column();
  switch (role) {
    case Qt::DisplayRole:
      // These columns stay blank in the view whatever their cells hold.
      if (c == 0 || c == 10 || c == 11) return {};
      if (c == 1) return z.block ? QString(z.Minus ? "-" : "+") : QString();
      if (c == 3 && z.block) {
        // The switches as marks ahead of the random mark.
        QString marken;
        if (z.Wiederholen) marken += QStringLiteral("\u21BB");
        // The clip-end mark wins when both switches are set. A block with Wiederholen and
        // NachBlockEnde shows two marks, followed by the text of cell 3.
        if (z.NachClipEnde) marken += QStringLiteral("\u23ED");
        else if (z.NachBlockEnde) marken += QStringLiteral("\u23EF");
        if (z.Audio) marken += QStringLiteral("\u266A");
        return marken + Q(z.Zellen[3]);
      }
      return Q(z.Zellen[static_cast<std::size_t>(c)]);
    case Qt::BackgroundRole:
      if (!z.block) return z.Aktuell ? QColor(Qt::red) : QColor(Qt::white);
      // -1 means the block has no colour of its own, so it takes the header's background.
      return Farbe(z.Farbe != -1 ? z.Farbe : Farbe2);
    case Qt::ForegroundRole:
      if (!z.block) return z.Aktuell ? QColor(Qt::white) : QColor(Qt::black);
      // The header's font colour goes with the header's background only. A block with its own
      // background but no font colour is written in black (0).
      return Farbe(z.Farbe != -1 ? (z.SchriftFarbe != -1 ? z.SchriftFarbe : 0) : FontFarbe2);
    case Qt::FontRole:
      if (z.block) {
        QFont f;
        f.setBold(true);
        return f;
      }
      return {};
    case Qt::DecorationRole:
      if (c == 2 && !z.block && z.DatenID != 0 && Miniatur) {
        // Cached by row number. A null picture is stored as well, so an item without a thumbnail
        // is asked for once and not at each paint.
        auto it = miniaturen_.find(r);
        if (it == miniaturen_.end()) it = miniaturen_.emplace(r, Miniatur(z.DatenID)).first;
        if (!it->second.isNull()) return it->second;
      }
      return {};
    default:
      return {};
  }
}

QVariant AbspiellisteModell::headerData(int section, Qt::Orientation o, int role) const {
  if (o != Qt::Horizontal) return {};
  if (role == Qt::DisplayRole) {
    // Maps a column to its text number; a column missing here has an empty title.
    static const std::map<int, int> texte = {{2, 902}, {4, 904}, {5, 1339}, {6, 905}, {7, 899}, {8, 898}};
    const auto it = texte.find(section);
    return it == texte.end() ? QVariant() : QVariant(Q(texts::GetTextSprache(it->second)));
  }
  if (role == Qt::BackgroundRole) return Farbe(Farbe2);
  if (role == Qt::ForegroundRole) return Farbe(FontFarbe2);
  return {};
}

// For changes that add, remove or reorder rows. The thumbnails are keyed by row number and would
// stand beside the wrong items if they were kept.
void AbspiellisteModell::neuAufbauen() {
  beginResetModel();
  miniaturen_.clear();
  endResetModel();
}

// For changes that leave the rows in place, such as the Aktuell mark: no reset, so selection,
// scroll position and thumbnails survive. An empty list has no last row to name and is skipped.
void AbspiellisteModell::zeilenGeaendert() {
  if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, kAbspielSpalten - 1));
}

TAbspielliste::TAbspielliste(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("Abspielliste");
  // Its own task-bar entry: no owner window.
  setAttribute(Qt::WA_DeleteOnClose, false);
  resize(900, 500);
  auto* layout = new QVBoxLayout(this);
  auto* kopf = new QHBoxLayout;
  cmbWochentag = new QComboBox(this);
  cmbWochentag->setObjectName("cmbWochentag");
  chkTimer = new QCheckBox(this);
  chkTimer->setObjectName("chkTimer");
  chkTimer->setChecked(true);
  kopf->addWidget(cmbWochentag);
  kopf->addWidget(chkTimer);
  kopf->addStretch();
  layout->addLayout(kopf);
  modell = new AbspiellisteModell(liste, this);
  grdAbspielliste = new QTableView(this);
  grdAbspielliste->setObjectName("grdAbspielliste");
  grdAbspielliste->setModel(modell);
  grdAbspielliste->verticalHeader()->hide();
  grdAbspielliste->verticalHeader()->setDefaultSectionSize(18);
  grdAbspielliste->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdAbspielliste->setEditTriggers(QAbstractItemView::NoEditTriggers);
  for (int c = 0; c < kAbspielSpalten; ++c) grdAbspielliste->setColumnWidth(c, kBreiten[c]);
  grdAbspielliste->setColumnHidden(0, true);
  grdAbspielliste->setColumnHidden(10, true);
  grdAbspielliste->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(grdAbspielliste);

  timStart = new QTimer(this);
  // One shot, so a showing of the window loads the list once, after the event loop has had a
  // chance to paint the empty table.
  timStart->setSingleShot(true);
  timStart->setInterval(200);
  timBlockAbspiel = new QTimer(this);
  timBlockAbspiel->setInterval(1000);
  connect(timStart, &QTimer::timeout, this, &TAbspielliste::timStartTimer);
  connect(timBlockAbspiel, &QTimer::timeout, this, &TAbspielliste::timBlockAbspielTimer);
  // activated comes from a choice by the user, not from setCurrentIndex. SprachTexte and showEvent
  // can therefore set the day without starting a load.
  connect(cmbWochentag, qOverload<int>(&QComboBox::activated), this, &TAbspielliste::cmbWochentagChange);
  connect(chkTimer, &QCheckBox::toggled, this, [this](bool an) {
    if (an) timBlockAbspiel->start();
    else timBlockAbspiel->stop();
  });
  connect(grdAbspielliste, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
    if (i.column() == 1) ZeileUmschalten(i.row());
  });
  connect(grdAbspielliste, &QTableView::clicked, this, [this](const QModelIndex& i) {
    if (i.column() == 1) ZeileUmschalten(i.row());
    stop_ = false;
  });
  SprachTexte();
}

TAbspielliste::~TAbspielliste() = default;

void TAbspielliste::SprachTexte() {
  // Clearing the box loses the choice, and adding to an empty box selects its first entry. Putting
  // the old index back also restores -1, by which showEvent recognises that no day was chosen yet.
  const int gewaehlt = cmbWochentag->currentIndex();
  cmbWochentag->clear();
  for (int nr = 934; nr <= 940; ++nr) cmbWochentag->addItem(Q(texts::GetTextSprache(nr)));
  cmbWochentag->setCurrentIndex(gewaehlt);
  chkTimer->setText(Q(texts::GetTextSprache(1988)));
  const std::int32_t heute = HeuteTag ? HeuteTag() : QDate::currentDate().dayOfWeek();
  // Weekday texts start at 934 for Monday: day 1 gives 934, day 7 gives 940, the same numbers as
  // in the combo box.
  setWindowTitle(Q(texts::GetTextSprache(158) + " " + texts::GetTextSprache(933 + heute) + ", ") +
                 QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
  modell->headerDataChanged(Qt::Horizontal, 0, kAbspielSpalten - 1);
}

// The list is emptied before anything can fail, so a halted play-out or an unreadable script
// leaves an empty table and not the previous day's rows. The stop flag of an earlier close is
// cleared as well.
void TAbspielliste::AbspiellisteLaden(std::int32_t intTag) {
  stop_ = false;
  liste.Zeilen.clear();
  liste.Bereit = false;
  modell->neuAufbauen();
  if (Angehalten && Angehalten()) return;
  const std::filesystem::path datei = SkriptDatei ? SkriptDatei() : std::filesystem::path("PlayScr.dat");
  AbspielFehler fehler;
  const auto zeilen = AbspielSkriptLesen(datei, fehler);
  if (!zeilen) {
    texts::MsgBox(fehler.Text, fehler.Titel, texts::kMbIconError);
    return;
  }
  setCursor(Qt::WaitCursor);
  const AbspielNachschlag n = Nachschlag ? Nachschlag() : AbspielNachschlag{};
  // The builder gets the flag's address, not its value, so it can see a stop that is set while it
  // works.
  AbspiellisteLaden_1(liste, *zeilen, intTag, n, &stop_);
  modell->neuAufbauen();
  unsetCursor();
}

void TAbspielliste::ZeileUmschalten(int zeile) {
  if (zeile < 0) return;
  const AbspielNachschlag n = Nachschlag ? Nachschlag() : AbspielNachschlag{};
  // Opening or closing a block changes the number of rows, which needs a model reset and not just
  // a repaint.
  if (BlockZeileUmschalten(liste, static_cast<std::size_t>(zeile), n, &stop_)) modell->neuAufbauen();
}

void TAbspielliste::timStartTimer() {
  timStart->stop();
  cmbWochentagChange(cmbWochentag->currentIndex());
}

void TAbspielliste::cmbWochentagChange(int index) {
  if (index < 0) return;
  AbspiellisteLaden(index + 1);
}

void TAbspielliste::timBlockAbspielTimer() {
  // A hidden window ends its own timer; showEvent starts it again if the check box is ticked.
  if (!isVisible()) {
    timBlockAbspiel->stop();
    return;
  }
  try {
    // Without a device clock the PC's time is turned into frames at 25 per second: 01:00:00 is
    // 3600 seconds, or 90000 frames. The division comes first, so parts of a second are dropped.
    const std::int64_t jetzt = GeraeteUhr ? GeraeteUhr() : QTime::currentTime().msecsSinceStartOfDay() / 1000 * 25;
    // Sunday 7 becomes 0 here; Monday to Saturday keep 1 to 6.
    const std::int32_t heute = (HeuteTag ? HeuteTag() : QDate::currentDate().dayOfWeek()) % 7;
    // Read before the marks are set anew. When the marked item has just ended and no other
    // follows, zeile is negative, and this still triggers the repaint that takes the red row away.
    const bool vorher = std::any_of(liste.Zeilen.begin(), liste.Zeilen.end(), [](const auto& z) { return z.Aktuell; });
    const int zeile = AktuellMarkieren(liste, jetzt, heute);
    if (zeile >= 0 || vorher) modell->zeilenGeaendert();
    if (zeile >= 0) grdAbspielliste->scrollTo(modell->index(zeile, 2), QAbstractItemView::EnsureVisible);
  } catch (const std::exception& e) {
    common::LogSchreiben(std::string("Abspielliste: ") + e.what());
    texts::MsgBox(texts::GetTextSprache(468));
  }
}

void TAbspielliste::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Run at each showing, so the title carries the current date even if the window was last open on
  // another day.
  SprachTexte();
  if (cmbWochentag->currentIndex() < 0) {
    const std::int32_t heute = HeuteTag ? HeuteTag() : QDate::currentDate().dayOfWeek();
    cmbWochentag->setCurrentIndex(heute - 1);
  }
  liste.Zeilen.clear();
  modell->neuAufbauen();
  if (chkTimer->isChecked()) timBlockAbspiel->start();
  timStart->start();
}

void TAbspielliste::closeEvent(QCloseEvent* e) {
  // Set first, so that row building still under way can end. The window object survives its
  // closing, and the next load clears the flag.
  stop_ = true;
  timBlockAbspiel->stop();
  if (BeimSchliessen) BeimSchliessen();
  QWidget::closeEvent(e);
}

void TAbspielliste::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    // Goes through closeEvent, so Escape stops the timer and runs BeimSchliessen like the window's
    // close button.
    close();
    return;
  }
  QWidget::keyPressEvent(e);
}

}  // namespace kavro::planner::catalogue::ui

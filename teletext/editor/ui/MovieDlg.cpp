/*
 * Drives one modal dialog that either plays an existing movie group or generates one from the
 * current page; Vorbereiten chooses by the page's MovieSeite flag. Execute brackets exec() with
 * Vorbereiten and Abschliessen, which load and restore the page around it. In the show, buttons,
 * keys and timer all move through Zeigen, while lauf_ says what the single-shot timer does next
 * and LaufStoppen brings it to rest. In create mode OKBtnClick checks the fields and runs the
 * generator, with amErzeugen_ blocking a second start or a close meanwhile. The page itself
 * belongs to the editor, so a move here moves the editor's page too.
 */
#include "teletext/editor/ui/MovieDlg.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "common/texts/Language.h"
#include "teletext/editor/Druck.h"

namespace kavro::teletext::editor {

namespace {

QString Text(int nr) { return QString::fromStdString(texts::GetLangText(nr)); }

constexpr int kSchrittMs = 20;  // the waits of the show count in steps of 20 ms

// The column of movie-row marks beside the page: a click toggles a row.
class MovieSpalte : public QWidget {
  static constexpr QRgb kFlaeche = 0xFFF0F0F0;  // the background the page object draws the marks on

 public:
  // Two characters wide and 25 character rows high, so the click height divided by CharH gives the
  // row.
  MovieSpalte(TTafelAnzeige& a, std::function<void(int)> klick) : anzeige_(a), klick_(std::move(klick)) {
    setFocusPolicy(Qt::ClickFocus);
    setFixedSize(2 * a.CharW(), 25 * a.CharH());
  }

 protected:
  // While the column has the focus its background is the window colour,
  // otherwise the button face.
  void paintEvent(QPaintEvent*) override {
    // RGB32 stores each pixel as 0xFFRRGGBB, so the comparison with kFlaeche below can be exact.
    QImage bild(size(), QImage::Format_RGB32);
    bild.fill(kFlaeche);
    {
      // The inner block ends the painter before the pixels are changed directly and the image is
      // drawn.
      QPainter p(&bild);
      anzeige_.DrawMovieRows(p);
    }
    // rgb() gives an opaque value, which fits the pixel format of the image.
    const QRgb grund = (hasFocus() ? palette().color(QPalette::Base) : palette().color(QPalette::Button)).rgb();
    for (int y = 0; y < bild.height(); ++y) {
      auto* zeile = reinterpret_cast<QRgb*>(bild.scanLine(y));
      for (int x = 0; x < bild.width(); ++x)
        if (zeile[x] == kFlaeche) zeile[x] = grund;
    }
    QPainter(this).drawImage(0, 0, bild);
  }
  void focusInEvent(QFocusEvent*) override { update(); }
  void focusOutEvent(QFocusEvent*) override { update(); }
  void mousePressEvent(QMouseEvent* e) override {
    setFocus();
    // Hands on the raw pixel height; the dialog turns it into a row.
    klick_(static_cast<int>(e->position().y()));
  }

 private:
  TTafelAnzeige& anzeige_;
  std::function<void(int)> klick_;
};

}  // namespace

TMovieDlg::TMovieDlg(TEditor& editor, QWidget* parent) : QDialog(parent), editor_(editor) {
  setObjectName("TMovieDlg");
  TTafelAnzeige& a = editor_.Anzeige();
  const bool hints = editor_.Sektion.Hint;
  // Hint is read once here, so switching hints affects the next dialog, not an open one.
  auto hinweis = [hints](QWidget* w, int nr) {
    if (hints) w->setToolTip(Text(nr));
  };
  // Made without a parent: the layout that takes the button gives it to its panel, which then owns
  // it.
  auto knopf = [](const QString& text, const char* name) {
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    return b;
  };
  auto label = [](const QString& text, const char* name) {
    auto* l = new QLabel(text);
    l->setObjectName(name);
    return l;
  };

  auto* haupt = new QVBoxLayout(this);

  // Show panel.
  ShowPanel = new QWidget;
  ShowPanel->setObjectName("ShowPanel");
  auto* sl = new QHBoxLayout(ShowPanel);
  FirstBtn = knopf(Text(1325), "FirstBtn");
  PrevBtn = knopf("<", "PrevBtn");
  NextBtn = knopf(">", "NextBtn");
  LastBtn = knopf(Text(1328), "LastBtn");
  AutoBtn = knopf("&Auto", "AutoBtn");
  AutoBtn->setCheckable(true);
  EndBtn = knopf(Text(1324), "EndBtn");
  hinweis(FirstBtn, 3325);
  hinweis(PrevBtn, 3326);
  hinweis(NextBtn, 3327);
  hinweis(LastBtn, 3328);
  hinweis(AutoBtn, 3323);
  hinweis(EndBtn, 3324);
  // Without auto-default Enter goes to the End button, which FormShow makes the default, and not
  // to the step button used last.
  for (QPushButton* b : {FirstBtn, PrevBtn, NextBtn, LastBtn, AutoBtn, EndBtn}) b->setAutoDefault(false);
  MovNr = label({}, "MovNr");
  MovTitle = label({}, "MovTitle");
  DelayLb = label("Delay: ", "DelayLb");
  TimeLb = label({}, "TimeLb");
  for (QWidget* w : std::initializer_list<QWidget*>{FirstBtn, PrevBtn, NextBtn, LastBtn, AutoBtn, MovNr, MovTitle,
                                                    DelayLb, TimeLb, EndBtn})
    sl->addWidget(w);
  haupt->addWidget(ShowPanel);

  // Create panel.
  CreatePanel = new QWidget;
  CreatePanel->setObjectName("CreatePanel");
  auto* cl = new QGridLayout(CreatePanel);
  auto* art = new QGroupBox(Text(1310));
  art->setObjectName("GroupBox1");
  auto* al = new QVBoxLayout(art);
  BildBtn = new QRadioButton(Text(1311));
  BildBtn->setObjectName("BildBtn");
  LaufBtn = new QRadioButton(Text(1312));
  LaufBtn->setObjectName("LaufBtn");
  FlashBtn = new QRadioButton(Text(1313));
  FlashBtn->setObjectName("FlashBtn");
  for (QRadioButton* b : {BildBtn, LaufBtn, FlashBtn}) al->addWidget(b);
  cl->addWidget(art, 0, 0, 3, 1);
  auto* zielLabel = new QLabel(Text(1315));
  DstEdit = new QLineEdit;
  DstEdit->setObjectName("DstEdit");
  DstEdit->setMaxLength(10);
  hinweis(DstEdit, 3451);
  zielLabel->setBuddy(DstEdit);
  cl->addWidget(zielLabel, 0, 1);
  cl->addWidget(DstEdit, 0, 2);
  DelayLabel = label(Text(1316), "DelayLabel");
  DelayEdit = new QLineEdit(" 5");
  DelayEdit->setObjectName("DelayEdit");
  hinweis(DelayEdit, 3452);
  DelayLabel->setBuddy(DelayEdit);
  cl->addWidget(DelayLabel, 1, 1);
  cl->addWidget(DelayEdit, 1, 2);
  cl->addWidget(new QLabel(Text(1317)), 2, 1);
  SrcLabel = label({}, "SrcLabel");
  cl->addWidget(SrcLabel, 2, 2);
  OKBtn = knopf(Text(1318), "OKBtn");
  CancelBtn = knopf(Text(1001), "CancelBtn");
  HelpBtn = knopf(Text(1002), "HelpBtn");
  HelpBtn->setEnabled(false);  // the help files are not part of this build
  auto* knoepfe = new QVBoxLayout;
  for (QPushButton* b : {OKBtn, CancelBtn, HelpBtn}) knoepfe->addWidget(b);
  cl->addLayout(knoepfe, 0, 3, 3, 1);
  haupt->addWidget(CreatePanel);

  // The page with its movie-row column and FLOF row.
  auto* seite = new QGridLayout;
  ZtPageBox = label({}, "ZtPageBox");
  auto* moviePanel = new QWidget;
  moviePanel->setObjectName("MoviePanel");
  hinweis(moviePanel, 3329);
  auto* ml = new QVBoxLayout(moviePanel);
  ml->setContentsMargins(0, 0, 0, 0);
  MovieBox = new MovieSpalte(a, [this](int y) { MovieBoxMouseDown(y); });
  MovieBox->setObjectName("MovieBox");
  ml->addWidget(MovieBox);
  FlofBox = label({}, "FlofBox");
  seite->addWidget(ZtPageBox, 0, 0, Qt::AlignTop);
  // Spans both grid rows, since the column also covers the height beside the FLOF row.
  seite->addWidget(moviePanel, 0, 1, 2, 1, Qt::AlignTop);
  seite->addWidget(FlofBox, 1, 0, Qt::AlignTop);
  haupt->addLayout(seite);

  laufTimer_ = new QTimer(this);
  // Single shot, because each step sets its own wait: RunMessage starts the timer again only after
  // a step that succeeded.
  laufTimer_->setSingleShot(true);
  connect(laufTimer_, &QTimer::timeout, this, [this] { RunMessage(); });

  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { reject(); });
  // One change of choice fires toggled twice, for the button going off and the one going on. That
  // does no harm, as FlashBtnClick only reads the present state.
  for (QRadioButton* b : {BildBtn, LaufBtn, FlashBtn}) connect(b, &QRadioButton::toggled, this, [this] { FlashBtnClick(); });
  connect(FirstBtn, &QPushButton::clicked, this, [this] { FirstBtnClick(); });
  connect(LastBtn, &QPushButton::clicked, this, [this] { LastBtnClick(); });
  connect(AutoBtn, &QPushButton::clicked, this, [this] { AutoBtnClick(); });
  // The step buttons use pressed and released instead of clicked, because the show keeps stepping
  // while they are held.
  connect(NextBtn, &QPushButton::pressed, this, [this] { NextBtnMouseDown(); });
  connect(PrevBtn, &QPushButton::pressed, this, [this] { PrevBtnMouseDown(); });
  connect(NextBtn, &QPushButton::released, this, [this] { PrevBtnMouseUp(); });
  connect(PrevBtn, &QPushButton::released, this, [this] { PrevBtnMouseUp(); });
  connect(EndBtn, &QPushButton::clicked, this, [this] { EndBtnClick(); });

  // The keys of the show reach the dialog whichever control has the focus.
  installEventFilter(this);
  // Has to stay behind the building of the layouts: findChildren finds only controls that already
  // hang below the dialog.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

TMovieDlg::~TMovieDlg() = default;

void TMovieDlg::Execute() {
  Vorbereiten();
  Abschliessen(exec());
}

void TMovieDlg::Vorbereiten() {
  TTafelAnzeige& a = editor_.Anzeige();
  // Comes before anything that loads another entry into the shared page object.
  a.SavePage();
  lauf_ = Ruhe;
  if (a.Tafel.Flags & flag::MovieSeite) {
    showModus_ = true;
    // ziel_ is the number Zeigen looks up its pages with; gemerkt_ is the entry Abschliessen goes
    // back to.
    ziel_ = a.Tafel.TafelNr | kTafelErweiterung;
    gemerkt_ = a.AktEintrag;
  } else {
    showModus_ = false;
    ziel_ = 0;
    // Started on a sub-page, the dialog first moves to the first one, so FormShow already fills
    // the controls from there. With sub-page 0 ziel_ stays 0.
    if (a.Tafel.UnterNr != 0) {
      ziel_ = a.Tafel.TafelNr;
      ErsteUntertafel(a);
      editor_.ReloadCurrentPage();
    }
  }
  FormShow();
}

void TMovieDlg::Abschliessen(int ergebnis) {
  TTafelAnzeige& a = editor_.Anzeige();
  // In show mode the result does not matter: however the dialog was closed, the entry from before
  // the show is loaded again.
  if (showModus_) {
    a.GotoEntry(gemerkt_);
    return;
  }
  // A cancelled create run changes nothing here, neither the list nor the page.
  if (ergebnis == QDialog::Accepted) {
    if (ListeAktualisieren) ListeAktualisieren();
    editor_.ReloadCurrentPage();
  }
}

void TMovieDlg::FormShow() {
  TTafelAnzeige& a = editor_.Anzeige();
  // Switched on again in done(), which both accept() and reject() pass through.
  a.EnableCallback(false);
  LaufStoppen();
  if (showModus_) {
    setWindowTitle(Text(50));
    const bool flash = (a.Tafel.Flags & flag::FlashMovie) != 0;
    TimeLb->setText(QString::number(a.Tafel.MovieDelay));
    // The delay is shown only for a flash movie; the other kinds hide the value and its label.
    TimeLb->setVisible(flash);
    DelayLb->setVisible(flash);
    CreatePanel->hide();
    ShowPanel->show();
    MovieBox->setEnabled(false);
    EndBtn->setDefault(true);
  } else {
    setWindowTitle(Text(51));
    ShowPanel->hide();
    CreatePanel->show();
    const bool flof = ztSettings().FlofAktiv;
    BildBtn->setEnabled(MovieArtErlaubt(MovieArt::Bildfolge, a.Tafel, flof));
    LaufBtn->setEnabled(MovieArtErlaubt(MovieArt::Laufschrift, a.Tafel, flof));
    FlashBtn->setEnabled(MovieArtErlaubt(MovieArt::Flash, a.Tafel, flof));
    (MovieArtVorgabe(a.Tafel) == MovieArt::Bildfolge ? BildBtn : LaufBtn)->setChecked(true);
    // setChecked emits toggled only when the state changes, so this direct call makes sure the
    // delay field matches the choice.
    FlashBtnClick();
    MovieBox->setEnabled(true);
    CancelBtn->setEnabled(true);
    OKBtn->setDefault(true);
    DstEdit->setFocus();
    SrcLabel->setText(QString::fromStdString(PageNrToStr(a.Tafel.key())));
  }
  ShowCurrentPage();
}

// Only the flash kind takes a delay from the field, so the field is enabled and its label bold for
// that kind alone.
void TMovieDlg::FlashBtnClick() {
  const bool flash = FlashBtn->isChecked();
  QFont f = DelayLabel->font();
  f.setBold(flash);
  DelayLabel->setFont(f);
  DelayEdit->setEnabled(flash);
}

MovieArt TMovieDlg::Art() const {
  if (FlashBtn->isChecked()) return MovieArt::Flash;
  if (LaufBtn->isChecked()) return MovieArt::Laufschrift;
  return MovieArt::Bildfolge;
}

// Paints the page, the FLOF row and the labels anew from the page object. With mitZiel it serves
// as the progress display of the generator: the page number goes into the target field and pending
// events are handled so that the window repaints. Those events can include clicks and keys, which
// is why amErzeugen_ exists.
void TMovieDlg::ShowCurrentPage(bool mitZiel) {
  TTafelAnzeige& a = editor_.Anzeige();
  QImage bild(kSpalten * a.CharW(), kTextZeilen * a.CharH(), QImage::Format_RGB32);
  {
    QPainter p(&bild);
    a.RenderPage(0, 0, false, false, true, p, false);
  }
  ZtPageBox->setPixmap(QPixmap::fromImage(bild));
  FlofBox->setVisible(ztSettings().FlofAktiv);
  if (ztSettings().FlofAktiv) {
    QImage flof(kSpalten * a.CharW(), 2 * a.CharH() + 2, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so whatever the row drawing leaves out would show garbage
    // without this.
    flof.fill(Qt::black);
    {
      QPainter p(&flof);
      a.DrawFlofRow(0, 0, false, p);
    }
    FlofBox->setPixmap(QPixmap::fromImage(flof));
  }
  MovNr->setText(QString::fromStdString(PageNrToStr(a.Tafel.key())));
  MovTitle->setText(TitelAlsText(a.Tafel.Titel));
  MovieBox->update();
  if (mitZiel) {
    DstEdit->setText(MovNr->text());
    QApplication::processEvents();
  }
}

void TMovieDlg::MovieBoxMouseDown(int y) {
  TTafelAnzeige& a = editor_.Anzeige();
  // With characters 20 pixels high, a click at y = 45 gives row 2, counted from 0.
  a.ToggleMovieRow(y / a.CharH());
  MovieBox->update();
}

void TMovieDlg::OKBtnClick() {
  // ShowCurrentPage handles events during generation, so a second click on OK can arrive here
  // while the first is still at work.
  if (amErzeugen_) return;
  OKBtn->setFocus();
  TTafelAnzeige& a = editor_.Anzeige();
  const MoviePruefung p = MoviePruefen(a, Art(), DstEdit->text().toStdString(), DelayEdit->text().toStdString());
  // No order means a check failed: the message is shown, the focus goes to the control that p.feld
  // names and the dialog stays open.
  if (!p.auftrag) {
    if (editor_.Meldung) editor_.Meldung(p.fehler.text, true);
    switch (p.feld) {
      case MovieFeld::Ziel: DstEdit->setFocus(); break;
      case MovieFeld::Zeilen: MovieBox->setFocus(); break;
      case MovieFeld::Delay: DelayEdit->setFocus(); break;
    }
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  CancelBtn->setEnabled(false);
  // Kept because the progress display overwrites the target field with the number of each page it
  // shows.
  const QString zielText = DstEdit->text();
  amErzeugen_ = true;
  const MovieErgebnis e = GenerateMovie(a, Art(), *p.auftrag, [this] { ShowCurrentPage(true); });
  // Must be cleared before accept(), since done() ignores a close while it is set.
  amErzeugen_ = false;
  CancelBtn->setEnabled(true);
  QApplication::restoreOverrideCursor();
  DstEdit->setText(zielText);
  // A run that ends with voll set is reported but still accepted, so Abschliessen refreshes the
  // list and the page all the same.
  if (e.voll && editor_.Meldung) editor_.Meldung(e.voll->text, true);
  accept();
}

bool TMovieDlg::Zeigen(MovieSchritt schritt) {
  TTafelAnzeige& a = editor_.Anzeige();
  // Entry 0 stands for no such page: the page shown stays, and the false result is what ends a
  // timed run.
  const int n = MovieEintrag(a, ziel_, schritt);
  if (n == 0) {
    if (editor_.Beep) editor_.Beep();
    return false;
  }
  a.GotoEntry(n);
  ShowCurrentPage();
  return true;
}

void TMovieDlg::AutoBtnClick() {
  // lauf_ decides, not the button: a checkable button has already flipped its own state when
  // clicked arrives.
  if (lauf_ == Automatik) {
    LaufStoppen();
    return;
  }
  // Drops a step still waiting from another run mode before the automatic run takes over the
  // timer.
  laufTimer_->stop();
  AutoBtn->setChecked(true);
  lauf_ = Automatik;
  // Worked out once from the page shown at the start and kept for the whole run. Only the low byte
  // of AutoRepeat counts: 0x0119 gives 25.
  autoWarten_ = MovieAutoWarten(editor_.Anzeige().Tafel, editor_.Sektion.AutoRepeat & 0xFF);
  Zeigen(MovieSchritt::Erste);
  warten_ = autoWarten_;
  // The first page appears at once and the timer only brings the following ones; a wait of 50
  // steps is 1000 ms.
  laufTimer_->start(warten_ * kSchrittMs);
}

void TMovieDlg::FirstBtnClick() {
  LaufStoppen();
  Zeigen(MovieSchritt::Erste);
}

void TMovieDlg::LastBtnClick() {
  LaufStoppen();
  Zeigen(MovieSchritt::Letzte);
}

void TMovieDlg::EndBtnClick() {
  LaufStoppen();
  reject();
}

void TMovieDlg::NextBtnMouseDown() { SchrittHalten(VorHalten); }
void TMovieDlg::PrevBtnMouseDown() { SchrittHalten(ZurueckHalten); }
// Serves the release of both step buttons.
void TMovieDlg::PrevBtnMouseUp() { LaufStoppen(); }

// While a step button is held: the first step at once, the next ones after
// the start delay and then the repeat delay.
void TMovieDlg::SchrittHalten(Lauf modus) {
  // During an automatic run a press does not step, but its release still calls LaufStoppen, so a
  // click on a step button ends the run.
  if (lauf_ != Ruhe) return;
  lauf_ = modus;
  ersterSchritt_ = true;
  warten_ = 0;
  // A zero wait lets RunMessage do the first step as soon as the event loop is reached, so all
  // held steps take the same path.
  laufTimer_->start(0);
}

void TMovieDlg::RunMessage() {
  switch (lauf_) {
    case Ruhe: return;
    case Automatik:
      // No further page ends the run; Zeigen has already beeped.
      if (!Zeigen(MovieSchritt::Naechste)) {
        LaufStoppen();
        return;
      }
      warten_ = autoWarten_;
      break;
    case VorHalten:
    case ZurueckHalten:
      if (!Zeigen(lauf_ == VorHalten ? MovieSchritt::Naechste : MovieSchritt::Vorige)) {
        LaufStoppen();
        return;
      }
      // With a start delay of 25 and a repeat delay of 5, the second step follows the first after
      // 500 ms and the later ones come every 100 ms.
      warten_ = ersterSchritt_ ? editor_.Sektion.StartDelay() : editor_.Sektion.RepeatDelay();
      ersterSchritt_ = false;
      break;
  }
  // Started after the page has been drawn, so the drawing time adds to the wait.
  laufTimer_->start(warten_ * kSchrittMs);
}

void TMovieDlg::LaufStoppen() {
  lauf_ = Ruhe;
  if (laufTimer_) laufTimer_->stop();
  // setChecked does not emit clicked, the only signal connected here, so AutoBtnClick is not
  // called again.
  if (AutoBtn) AutoBtn->setChecked(false);
}

void TMovieDlg::done(int r) {
  // The pages shown while a group is generated let the window take input;
  // it closes only once the group is complete.
  if (amErzeugen_) return;
  LaufStoppen();
  // Done before the dialog closes, so the loading in Abschliessen already runs with the callback
  // on.
  editor_.Anzeige().EnableCallback(true);
  QDialog::done(r);
}

bool TMovieDlg::eventFilter(QObject* o, QEvent* e) {
  // Only the show takes these keys; in create mode they still move the cursor in the edit fields.
  // Returning true keeps a key from also shifting the focus or reaching the dialog a second time.
  if (showModus_ && e->type() == QEvent::KeyPress) {
    switch (static_cast<QKeyEvent*>(e)->key()) {
      case Qt::Key_Home: Zeigen(MovieSchritt::Erste); return true;
      case Qt::Key_End:
        // End stops a running show first, while the other keys leave the timer going.
        LaufStoppen();
        Zeigen(MovieSchritt::Letzte);
        return true;
      case Qt::Key_PageDown:
      case Qt::Key_Right:
      case Qt::Key_Down: Zeigen(MovieSchritt::Naechste); return true;
      case Qt::Key_PageUp:
      case Qt::Key_Left:
      case Qt::Key_Up: Zeigen(MovieSchritt::Vorige); return true;
      default: break;
    }
  }
  return QDialog::eventFilter(o, e);
}

}  // namespace kavro::teletext::editor

namespace kavro::teletext::editor {

void MovieDialogAusfuehren(TEditor& editor, QWidget* parent, std::function<void()> listeAktualisieren) {
  if (!editor.DateiOffen()) return;
  TMovieDlg d(editor, parent);
  d.ListeAktualisieren = std::move(listeAktualisieren);
  if (parent) d.move(parent->x() + 5, parent->y() + 20);
  d.Execute();
  // Stored after the modal run, when the user may have moved the window, and whatever the result
  // was.
  editor.Sektion.Positionen[WMovie] = PositionWert(d.x(), d.y());
}

}  // namespace kavro::teletext::editor

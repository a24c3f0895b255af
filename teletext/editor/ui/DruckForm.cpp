/*
 * Lets the user set up and run a print job, as cards of the marked pages or as a list of entries,
 * on a printer or into a PDF file. Vorbereiten fills the controls from the settings, and Layout
 * recomputes grid, sheet count and labels whenever printer or scale changes. OK leads through
 * Drucken and JobBeginnen to the drawing function, which reports back through Fortschritt. That
 * call also processes window events, so the controls stay live during a job; druckt_ marks a
 * running job, and abbruch_ is the request to stop it.
 */
#include "teletext/editor/ui/DruckForm.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

#include "common/texts/Language.h"
#include "platform/Files.h"
#include "teletext/DateiDlgLogik.h"
#include "teletext/ZtTexte.h"
#include "teletext/editor/DruckLayout.h"
#include "teletext/editor/SeitenRegeln.h"
#include "teletext/editor/ui/MainForm.h"

namespace kavro::teletext::editor {

namespace {

QString Text(int nr) { return QString::fromStdString(texts::GetLangText(nr)); }

// Fills the two %d of the text in order: the first replacement removes its placeholder, so the
// second search finds the next one. With 3 and 12, a text "%d / %d" becomes "3 / 12". The text
// must hold both placeholders.
QString VonText(int a, int b) {
  QString t = Text(textnr::VonGesamt);
  t.replace(t.indexOf("%d"), 2, QString::number(a));
  t.replace(t.indexOf("%d"), 2, QString::number(b));
  return t;
}

constexpr int kFontNameMax = 50;
constexpr int kHilfeThema = 8500;

}  // namespace

// Shared by all dialogs of the running program, so document names and PDF work files keep counting
// up when the dialog is opened again.
int TDruck::druckZaehler_ = 0;

TDruck::TDruck(TEditor& editor, QWidget* parent) : QDialog(parent), editor_(editor) {
  setObjectName("TDruck");
  setWindowTitle(Text(1340));
  drucker_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  // Without a printer the job goes to a PDF file.
  ohnePrinter_ = QPrinterInfo::availablePrinters().isEmpty();
  if (ohnePrinter_) drucker_->setOutputFormat(QPrinter::PdfFormat);
  EinrichtenDialog = [this](QPrinter& p) {
    QPrintDialog d(&p, this);
    return d.exec() == QDialog::Accepted;
  };
  PdfDateiFragen = [this]() -> std::optional<std::filesystem::path> {
    // An existing file is asked about by the program's own question; one
    // another editor holds is refused (text 103) before it is asked about.
    SpeichernNachDienste d;
    d.NameFragen = [this]() -> std::optional<std::filesystem::path> {
      const QString name = QFileDialog::getSaveFileName(this, Text(1340), QString(), "PDF (*.pdf)", nullptr,
                                                        QFileDialog::DontConfirmOverwrite);
      if (name.isEmpty()) return std::nullopt;
      return std::filesystem::path(name.toStdString());
    };
    d.UeberschreibenFragen = [this](const std::filesystem::path& ziel) { return TMainForm::UeberschreibenFrage(this, ziel); };
    auto ziel = ZielWaehlen(d);
    if (!ziel) {
      if (editor_.Meldung) editor_.Meldung(ziel.error().text, ziel.error().code != kavro::teletext::textnr::ExistiertInBenutzung);
      return std::nullopt;
    }
    return ziel.value();
  };

  auto* haupt = new QVBoxLayout(this);
  PrnTab = new QTabWidget(this);
  PrnTab->setObjectName("PrnTab");
  haupt->addWidget(PrnTab);

  // Tab "Liste".
  auto* liste = new QWidget;
  auto* lg = new QGridLayout(liste);
  auto* kopf = new QLabel(Text(1600));
  QFont fett = kopf->font();
  fett.setBold(true);
  kopf->setFont(fett);
  lg->addWidget(kopf, 0, 0, 1, 2);
  lg->addWidget(new QLabel(Text(1601)), 1, 0);
  LPPBox = new QComboBox;
  LPPBox->setObjectName("LPPBox");
  LPPBox->setEditable(true);
  LPPBox->addItems({"40", "64", "72", "96"});
  lg->addWidget(LPPBox, 1, 1);
  lg->addWidget(new QLabel(Text(1602)), 2, 0);
  FontBox = new QComboBox;
  FontBox->setObjectName("FontBox");
  lg->addWidget(FontBox, 2, 1);
  lg->addWidget(new QLabel(Text(1603)), 3, 0);
  PgAnz = new QLabel;
  PgAnz->setObjectName("PgAnz");
  lg->addWidget(PgAnz, 3, 1);
  PrnTab->addTab(liste, Text(304));

  // Tab "Tafeln".
  auto* tafeln = new QWidget;
  auto* tg = new QGridLayout(tafeln);
  auto* swBox = new QGroupBox(Text(1351));
  swBox->setObjectName("SWBox");
  auto* swl = new QHBoxLayout(swBox);
  // Language 0 takes its captions from here, with & marking the shortcut letter; the other
  // languages use the text table.
  const bool deutsch = editor_.Optionen.UiSprache == 0;
  SWBox1 = new QRadioButton(deutsch ? QString(" &Farbe") : Text(1338));
  SWBox1->setObjectName("SWBox1");
  SWBox2 = new QRadioButton(deutsch ? QString(" &S/W") : Text(1337));
  SWBox2->setObjectName("SWBox2");
  SWBox2->setChecked(true);
  swl->addWidget(SWBox1);
  swl->addWidget(SWBox2);
  tg->addWidget(swBox, 0, 0, 1, 4);
  auto label = [](const char* name) {
    auto* l = new QLabel;
    l->setObjectName(name);
    return l;
  };
  tg->addWidget(new QLabel(Text(1342)), 1, 0);
  MaxLb = label("MaxLb");
  MaxMMLb = label("MaxMMLb");
  tg->addWidget(MaxLb, 1, 2);
  tg->addWidget(MaxMMLb, 1, 3);
  auto* groesse = new QLabel(Text(1343));
  tg->addWidget(groesse, 2, 0);
  SizeSpin = new QSpinBox;
  SizeSpin->setObjectName("SizeSpin");
  SizeSpin->setRange(kSkalaMin, kSkalaMax);
  SizeSpin->setValue(2);
  groesse->setBuddy(SizeSpin);
  auto* spinZeile = new QHBoxLayout;
  spinZeile->addWidget(SizeSpin);
  spinZeile->addWidget(new QLabel("X"));
  tg->addLayout(spinZeile, 2, 1);
  AktLb = label("AktLb");
  AktMMLb = label("AktMMLb");
  tg->addWidget(AktLb, 2, 2);
  tg->addWidget(AktMMLb, 2, 3);
  tg->addWidget(new QLabel(Text(1344)), 3, 0);
  PicLb = label("PicLb");
  tg->addWidget(PicLb, 3, 2);
  tg->addWidget(new QLabel(Text(1345)), 4, 0);
  TafCnt = label("TafCnt");
  tg->addWidget(TafCnt, 4, 2);
  tg->addWidget(new QLabel(Text(1346)), 5, 0);
  PgCnt = label("PgCnt");
  tg->addWidget(PgCnt, 5, 2);
  PrnTab->addTab(tafeln, Text(305));

  // Below the notebook.
  auto* unten = new QHBoxLayout;
  unten->addWidget(new QLabel(Text(1347)));
  PrnTyp = label("PrnTyp");
  unten->addWidget(PrnTyp, 1);
  auto knopf = [](const QString& text, const char* name) {
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    return b;
  };
  SetPrnBtn = knopf(Text(1348), "SetPrnBtn");
  OKBtn = knopf(Text(1349), "OKBtn");
  CancelBtn = knopf(Text(1350), "CancelBtn");
  HelpBtn = knopf(Text(1002), "HelpBtn");
  HelpBtn->setProperty("helpTopic", kHilfeThema);
  HelpBtn->setEnabled(false);  // the help files are not part of this build
  for (QPushButton* b : {SetPrnBtn, OKBtn, CancelBtn, HelpBtn}) unten->addWidget(b);
  haupt->addLayout(unten);

  // Progress panel, hidden until a job runs.
  PrntPanel = new QGroupBox(Text(1352));
  PrntPanel->setObjectName("PrntPanel");
  auto* pg = new QGridLayout(PrntPanel);
  pg->addWidget(new QLabel(Text(1353)), 0, 0);
  PgCntLb = label("PgCntLb");
  pg->addWidget(PgCntLb, 0, 1);
  pg->addWidget(new QLabel(Text(1354)), 1, 0);
  SheetCntLb = label("SheetCntLb");
  pg->addWidget(SheetCntLb, 1, 1);
  AbbordBtn = knopf(Text(1001), "AbbordBtn");
  pg->addWidget(AbbordBtn, 0, 2, 2, 1);
  haupt->addWidget(PrntPanel);
  PrntPanel->hide();

  PrnTab->setCurrentIndex(kTabTafeln);

  // Connected last, so the initial values set above start no handler, and each handler finds its
  // controls already built.
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
  connect(AbbordBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
  connect(SetPrnBtn, &QPushButton::clicked, this, [this] { SetPrnBtnClick(); });
  connect(SizeSpin, &QSpinBox::valueChanged, this, [this] { SizeSpinChange(); });
  connect(LPPBox, &QComboBox::currentTextChanged, this, [this] { LPPBoxChange(); });
}

TDruck::~TDruck() = default;

// Vorbereiten switches the callback of the page object off and Uebernehmen switches it on again,
// so the two must run as a pair. The settings are remembered however the dialog was closed.
void TDruck::Execute() {
  Vorbereiten();
  exec();
  Uebernehmen();
}

// The order matters: markiert_ and schrift_ must be set before Layout, which shows the count and
// picks the font while the font box is still empty.
void TDruck::Vorbereiten() {
  TTafelAnzeige& a = editor_.Anzeige();
  a.EnableCallback(false);
  markiert_ = MarkierteEintraege(a);
  const KavroPageSektion& s = editor_.Sektion;
  schrift_ = QString::fromStdString(s.PrnFnt);
  {
    // Setting an unchanged text sends no signal, so the handler is blocked here and called once by
    // hand below.
    const QSignalBlocker sperre(LPPBox);
    LPPBox->setCurrentText(QString::number(ZeilenOderStandard(s.PrnLPP)));
  }
  LPPBoxChange();
  Layout();
  PrntPanel->hide();
  // A changed value runs SizeSpinChange, which fits the remembered scale to the present paper.
  if (brauchbar_) SizeSpin->setValue(std::clamp(s.PrnSize, kSkalaMin, kSkalaMax));
}

void TDruck::Uebernehmen() {
  editor_.Anzeige().EnableCallback(true);
  KavroPageSektion& w = editor_.Sektion;
  w.PrnSize = SizeSpin->value();
  // An unreadable entry leaves the remembered lines per page as they were.
  if (const auto lpp = ZeilenProSeite(LPPBox->currentText().toStdString())) w.PrnLPP = *lpp;
  w.PrnFnt = FontBox->currentText().left(kFontNameMax).toStdString();
}

void TDruck::done(int r) {
  // Closing the window while a job runs stops the job at its next card or line.
  Abbrechen();
  QDialog::done(r);
}

// Only raises the request; the job ends when it next asks Fortschritt. Without a running job this
// does nothing, so the handlers may call it freely.
void TDruck::Abbrechen() {
  if (druckt_) abbruch_ = true;
}

void TDruck::Layout() {
  Abbrechen();
  const int skala = SizeSpin->value();
  const int w = drucker_->width();
  const int h = drucker_->height();
  const KartenRaster r = RasterFuer(w, h, skala);
  brauchbar_ = r.brauchbar;
  // Printer pixels per millimetre, an inch being 25.4 mm. At 600 dpi this is about 23.62, so a
  // width of 4724 pixels shows as 200 mm.
  const double proMmX = drucker_->logicalDpiX() / 25.4;
  const double proMmY = drucker_->logicalDpiY() / 25.4;
  auto mm = [](double px, double proMm) { return QString::number(std::lround(px / proMm)); };
  MaxLb->setText(QString("Pixel: %1 x %2").arg(w).arg(h));
  MaxMMLb->setText(QString("mm: %1 x %2").arg(mm(w, proMmX), mm(h, proMmY)));
  AktLb->setText(QString("Pixel: %1 x %2").arg(kZelleBreite * skala).arg(kZelleHoehe * skala));
  AktMMLb->setText(QString("mm: %1 x %2").arg(mm(kKarteBreite * skala, proMmX), mm(kKarteHoehe * skala, proMmY)));
  PicLb->setText(QString("%1 x %2").arg(r.spalten).arg(r.zeilen));
  TafCnt->setText(QString::number(markiert_));
  PrnTyp->setText(ohnePrinter_ ? QString("PDF") : drucker_->printerName());
  PgCnt->setText(QString::number(KartenBlaetter(markiert_, r)));
  if (!brauchbar_ && editor_.Meldung) editor_.Meldung(kGrafikUnzureichend, true);
  OKBtn->setEnabled(brauchbar_);
  // The parent is the group box, so one call switches both radio buttons.
  SWBox1->parentWidget()->setEnabled(brauchbar_);
  FontsFuellen();
}

// Keeps the selection across a refill. The first time the box is empty and the remembered font
// counts instead; if the name isn't installed, Arial is tried, then the first font of the list.
void TDruck::FontsFuellen() {
  const QString vorher = FontBox->count() > 0 ? FontBox->currentText() : schrift_;
  QStringList fonts = QFontDatabase::families();
  fonts.sort(Qt::CaseInsensitive);
  const QSignalBlocker sperre(FontBox);
  FontBox->clear();
  FontBox->addItems(fonts);
  int i = FontBox->findText(vorher);
  if (i < 0) i = FontBox->findText("Arial");
  FontBox->setCurrentIndex(std::max(i, 0));
}

void TDruck::SizeSpinChange() {
  Abbrechen();
  // Without the blocker the corrected value set below would call this handler again.
  const QSignalBlocker sperre(SizeSpin);
  const SkalaAnpassung a = PassendeSkala(drucker_->width(), drucker_->height(), SizeSpin->value());
  // One beep for each step of the correction, so two steps give two beeps.
  for (int i = 0; i < a.schritte; ++i)
    if (editor_.Beep) editor_.Beep();
  SizeSpin->setValue(a.skala);
  Layout();
}

void TDruck::SetPrnBtnClick() {
  Abbrechen();
  // The dialog can also switch the output to PDF, so the flag follows the format actually chosen.
  // A cancelled dialog leaves it alone.
  if (EinrichtenDialog && EinrichtenDialog(*drucker_)) ohnePrinter_ = drucker_->outputFormat() == QPrinter::PdfFormat;
  // A larger scale is taken back to this limit after the setup, whether it was accepted or not.
  // The signal is blocked so that Layout runs just once, below.
  if (SizeSpin->value() > kSkalaNachEinrichten) {
    const QSignalBlocker sperre(SizeSpin);
    SizeSpin->setValue(kSkalaNachEinrichten);
  }
  Layout();
}

void TDruck::LPPBoxChange() {
  const auto lpp = ZeilenProSeite(LPPBox->currentText().toStdString());
  // While the entry cannot be read as a line count, the last sheet count stays on display.
  if (lpp) PgAnz->setText(QString::number(ListenBlaetter(editor_.Anzeige().LetzterEintrag, *lpp)));
}

// Serves both cancel buttons. During a job it only asks the job to stop and the dialog stays open;
// otherwise it closes the dialog.
void TDruck::CancelBtnClick() {
  if (druckt_) {
    abbruch_ = true;
    return;
  }
  reject();
}

// Gives the job its target and its number. False means that no PDF file was chosen or the chosen
// one was refused; the counter then stays as it was and nothing is printed.
bool TDruck::JobBeginnen(const QString& titel) {
  pdfZiel_.reset();
  if (drucker_->outputFormat() == QPrinter::PdfFormat) {
    const auto datei = PdfDateiFragen ? PdfDateiFragen() : std::nullopt;
    if (!datei) return false;
    // A file that another editor holds open (a page file, an index) is not
    // written; the chosen file gets the whole PDF only when the job ends.
    auto ziel = SchreibZiel::Nehmen(*datei);
    if (!ziel) {
      if (editor_.Meldung) editor_.Meldung(ziel.error().text, ziel.error().code != kavro::teletext::textnr::ExistiertInBenutzung);
      return false;
    }
    pdfZiel_.emplace(std::move(ziel.value()));
    // The counter goes up only further down, so the number is taken one ahead: with the counter at
    // 0, the work file is druck-1.pdf and the document name ends in 1 as well.
    pdfArbeit_ = platform::privateWorkDir() / ("druck-" + std::to_string(druckZaehler_ + 1) + ".pdf");
    drucker_->setOutputFileName(QString::fromStdString(pdfArbeit_.string()));
  }
  ++druckZaehler_;
  drucker_->setDocName(titel + QString::number(druckZaehler_));
  return true;
}

// Called by the running job for each report. Processing events here paints the new counts and lets
// a click on cancel through; false then tells the job to stop.
bool TDruck::Fortschritt(const DruckStand& stand) {
  PgCntLb->setText(VonText(stand.teil, stand.teile));
  SheetCntLb->setText(VonText(stand.blatt, stand.blaetter));
  PrntPanel->show();
  QApplication::processEvents();
  return !abbruch_;
}

void TDruck::Drucken(const QString& titel, const std::function<platform::Result<int>(QPainter&)>& job) {
  if (!JobBeginnen(titel)) return;
  druckt_ = true;
  QPainter maler;
  // Stands as the result if the painter cannot begin, since the job function is then never called.
  platform::Result<int> r = platform::Error{kFehlerOhneTextNr, "Printer: cannot start the job"};
  if (maler.begin(drucker_.get())) {
    r = job(maler);
    // A cancelled job is aborted while the painter is still active, before end() would finish it
    // as a normal document.
    if (!r && r.error().code == kAbgebrochen) drucker_->abort();
    maler.end();
  }
  druckt_ = false;
  PrntPanel->hide();
  if (pdfZiel_) {
    // The chosen file is written only after a job that succeeded; after a cancel or an error it
    // gets nothing. A failed read of the work file is carried on like a failed write, so both are
    // reported as a PDF error.
    if (r) {
      auto pdf = platform::readFile(pdfArbeit_);
      auto w = pdf ? pdfZiel_->Schreiben(pdf.value()) : platform::Result<void>(pdf.error());
      if (!w) r = platform::Error{kFehlerOhneTextNr, "PDF-Error: " + w.error().text};
    }
    std::error_code ec;
    // With the error code a failed removal doesn't throw, so the target below is released in any
    // case.
    std::filesystem::remove(pdfArbeit_, ec);
    pdfZiel_.reset();
  }
  // A cancel was the user's own wish and is not reported.
  if (!r && r.error().code != kAbgebrochen && editor_.Meldung) editor_.Meldung(r.error().text, true);
}

void TDruck::OKBtnClick() {
  // Fortschritt processes events, so a second click on OK can arrive in the middle of a job.
  if (druckt_) return;
  // Clears the request left by an earlier cancelled job. Layout calls Abbrechen, but with druckt_
  // still false that doesn't raise it again.
  abbruch_ = false;
  Layout();
  TTafelAnzeige& a = editor_.Anzeige();
  auto melden = [this](const DruckStand& s) { return Fortschritt(s); };

  if (PrnTab->currentIndex() == kTabTafeln) {
    if (MarkierteEintraege(a) == 0) {
      if (editor_.Meldung) editor_.Meldung(ZtText(textnr::KeineTafelGewaehlt), false);
      return;
    }
    // Scale and colour mode are read before the job starts, because the controls can still be
    // changed while it runs.
    const int skala = SizeSpin->value();
    const bool sw = SWBox2->isChecked();
    Drucken("Kavro Page-Print: ",
            [&](QPainter& maler) { return KartenDrucken(a, ZielFuer(*drucker_, maler), skala, sw, melden); });
    return;
  }

  const auto lpp = ZeilenProSeite(LPPBox->currentText().toStdString());
  if (!lpp) {
    if (editor_.Meldung) editor_.Meldung(ZtText(textnr::ZeilenUngueltig), false);
    LPPBox->setFocus();
    return;
  }
  editor_.Sektion.PrnLPP = *lpp;
  editor_.Sektion.PrnFnt = FontBox->currentText().left(kFontNameMax).toStdString();
  // The job gets the full font name; only the remembered one is cut to kFontNameMax characters.
  const QString font = FontBox->currentText();
  Drucken("Kavro Title-Print: ",
          [&](QPainter& maler) { return ListeDrucken(a, ZielFuer(*drucker_, maler), *lpp, font, melden); });
}

}  // namespace kavro::teletext::editor

namespace kavro::teletext::editor {

// Does nothing without an open file. The entry number is noted before the dialog runs, because
// printing may move the page object to other entries.
void DruckModulAusfuehren(TEditor& editor, QWidget* parent) {
  if (!editor.DateiOffen()) return;
  TTafelAnzeige& a = editor.Anzeige();
  a.SavePage();
  const int gemerkt = a.AktEintrag;
  {
    // The inner block destroys the dialog, and its printer with it, before the page is loaded
    // again.
    TDruck d(editor, parent);
    if (const QScreen* schirm = QGuiApplication::primaryScreen()) {
      const QRect r = schirm->geometry();
      const Punkt p = FensterPosition(editor.Sektion.Positionen[WPrn], r.width(), r.height());
      d.move(p.x, p.y);
    }
    d.Execute();
    // The dialog object outlives its modal run, so its last position can still be read here and
    // packed into one setting.
    editor.Sektion.Positionen[WPrn] = PositionWert(d.x(), d.y());
  }
  // Must come before the reload, which loads the entry that is current at that moment.
  a.AktEintrag = gemerkt;
  editor.ReloadCurrentPage();
}

}  // namespace kavro::teletext::editor

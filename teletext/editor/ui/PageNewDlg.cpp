/*
 * Asks for the number, title and template of a new page and runs the page imports. Execute and
 * ExecuteImport fill the same controls in their own way and share Ausfuehren, which runs the
 * dialog and collects the answer that OKBtnClick left in key_. ImportPages gathers source, first
 * number and title into an order, adds callbacks for messages and questions, and passes both to
 * the import function of the same name. SeitenImportMenu connects each menu item to it through
 * Von, so the dialog is made only when an item is first used.
 */
#include "teletext/editor/ui/PageNewDlg.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

#include "common/texts/Language.h"
#include "teletext/editor/NeueSeiteWahl.h"
#include "teletext/editor/FremdImport.h"
#include "teletext/editor/SeitenText.h"

namespace kavro::teletext::editor {

namespace fs = std::filesystem;

namespace {

QString Text(int nr) { return QString::fromStdString(texts::GetLangText(nr)); }

// "*.bin;*.pag" as a filter of the open dialog, in either case.
QString DialogFilter(const QString& name, const std::string& muster) {
  QStringList teile;
  for (const QString& m : QString::fromStdString(muster).split(';', Qt::SkipEmptyParts)) {
    teile << m.toLower();
    // The upper-case form is added only if it differs: "*.bin" becomes "*.bin *.BIN", while "*.*"
    // stays single. This matters where file names are matched by case.
    if (m.toUpper() != m.toLower()) teile << m.toUpper();
  }
  return name + " (" + teile.join(' ') + ")";
}

// Returns a folder even when the user cancels, so that ImportPages can remember where the search
// ended; the file is then empty.
TPageNewDlg::Auswahl StandardDateiWahl(QWidget* eltern, const QString& titel, const QString& filter,
                                       const QString& ordner, bool ohnePruefung) {
  QFileDialog dlg(eltern, titel, ordner, filter);
  // AnyFile also accepts a typed name that does not exist, for the kinds of import that do without
  // this check.
  dlg.setFileMode(ohnePruefung ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dlg.setAcceptMode(QFileDialog::AcceptOpen);
  dlg.setOption(QFileDialog::ReadOnly);
  TPageNewDlg::Auswahl a;
  if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
    a.datei = fs::path(dlg.selectedFiles().first().toStdString());
  // The folder of the chosen file: a name typed with its folder leaves the
  // dialog's own folder where it was.
  a.ordner = a.datei ? a.datei->parent_path() : fs::path(dlg.directory().absolutePath().toStdString());
  return a;
}

}  // namespace

TPageNewDlg::TPageNewDlg(TEditor& editor, QWidget* parent) : QDialog(parent), editor_(editor) {
  setObjectName("PageNewDlg");
  setWindowTitle(Text(textnr::PageNewCaption));
  auto* gitter = new QGridLayout(this);
  nrEdit_ = new QLineEdit("000.00", this);
  nrEdit_->setObjectName("NrEdit");
  nrEdit_->setMaxLength(9);
  titelEdit_ = new QLineEdit(this);
  titelEdit_->setObjectName("TitelEdit");
  // The same limit as the default title length of Execute and the cut in ExecuteImport.
  titelEdit_->setMaxLength(24);
  titelEdit_->setToolTip(Text(3448));
  vorLBox_ = new QComboBox(this);
  vorLBox_->setObjectName("VorLBox");
  vorLBox_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  auto* nrLabel = new QLabel(Text(1331), this);
  nrLabel->setBuddy(nrEdit_);
  gitter->addWidget(nrLabel, 0, 0);
  gitter->addWidget(nrEdit_, 0, 1);
  gitter->addWidget(new QLabel(Text(1332), this), 1, 0);
  gitter->addWidget(titelEdit_, 1, 1);
  gitter->addWidget(new QLabel(Text(1333), this), 2, 0);
  gitter->addWidget(vorLBox_, 2, 1);
  auto* knoepfe = new QHBoxLayout;
  okBtn_ = new QPushButton("OK", this);
  okBtn_->setObjectName("OKBtn");
  cancelBtn_ = new QPushButton(Text(1001), this);
  cancelBtn_->setObjectName("CancelBtn");
  knoepfe->addStretch();
  knoepfe->addWidget(okBtn_);
  knoepfe->addWidget(cancelBtn_);
  gitter->addLayout(knoepfe, 3, 0, 1, 2);
  // Enter moves from field to field; only the button itself closes.
  okBtn_->setAutoDefault(false);
  cancelBtn_->setAutoDefault(false);
  connect(okBtn_, &QPushButton::clicked, this, &TPageNewDlg::OKBtnClick);
  connect(cancelBtn_, &QPushButton::clicked, this, &QDialog::reject);
  nrEdit_->installEventFilter(this);
  titelEdit_->installEventFilter(this);
  okBtn_->installEventFilter(this);
  // Today, as the day the program started.
  const QDate d = QDate::currentDate();
  // Taken once when the dialog is made; as Von reuses the dialog, later imports carry this date
  // even after midnight.
  heute_ = EncodeDosDate(d.year(), d.month(), d.day());
}

TPageNewDlg& TPageNewDlg::Von(QWidget* fenster, TEditor& editor) {
  // Finds the dialog by the object name set in the constructor. If the two names differed, each
  // call would make another dialog; the window owns the one it gets.
  if (auto* d = fenster->findChild<TPageNewDlg*>("PageNewDlg", Qt::FindDirectChildrenOnly)) return *d;
  return *new TPageNewDlg(editor, fenster);
}

// Enter goes from number to title to OK, and on OK it clicks. It is swallowed in each case, so
// QDialog does not act on it as well.
bool TPageNewDlg::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    const int taste = static_cast<QKeyEvent*>(e)->key();
    if (taste == Qt::Key_Return || taste == Qt::Key_Enter) {
      if (o == nrEdit_) titelEdit_->setFocus();
      else if (o == titelEdit_) okBtn_->setFocus();
      else if (o == okBtn_) okBtn_->click();
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

void TPageNewDlg::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // A reused dialog would otherwise open with the focus where it was left.
  nrEdit_->setFocus();
}

void TPageNewDlg::OKBtnClick() {
  // The dialog closes only with a number that passed the check; otherwise the message appears and
  // the user can correct the text.
  auto r = NummerPruefen(nrEdit_->text().toStdString(), editor_.Anzeige());
  if (r) {
    key_ = r.value();
    accept();
    return;
  }
  if (editor_.Meldung) editor_.Meldung(r.error().text, true);
  nrEdit_->setFocus();
}

TPageNewDlg::Ergebnis TPageNewDlg::Ausfuehren() {
  // Clears the key of the previous run, so a cancelled dialog returns 0.
  key_ = 0;
  Ergebnis e;
  const bool ok = exec() == QDialog::Accepted;
  if (ok) e.key = key_;
  // Title and template are filled in after a cancel too, so callers have to go by the key.
  e.titel = ImportTitel(titelEdit_->text().toStdString());
  // With nothing selected the data is an invalid QVariant, whose toInt() gives 0, meaning no
  // template.
  e.vorlage = vorLBox_->currentData().toInt();
  return e;
}

TPageNewDlg::Ergebnis TPageNewDlg::Execute(int titelLaenge) {
  setWindowTitle(Text(textnr::PageNewCaption));
  titelEdit_->clear();
  vorLBox_->clear();
  // Built anew on each call, because the pages of the file may have changed; each item carries its
  // entry number as data.
  for (const Vorlage& v : VorlagenListe(editor_.Anzeige())) vorLBox_->addItem(AusSeitenBytes(v.text), v.eintrag);
  vorLBox_->setCurrentIndex(0);
  Ergebnis e = Ausfuehren();
  // A negative length switches the cut off; with 12, a title of 20 bytes keeps its first 12.
  if (titelLaenge >= 0 && static_cast<int>(e.titel.size()) > titelLaenge) e.titel.resize(static_cast<std::size_t>(titelLaenge));
  return e;
}

TPageNewDlg::Ergebnis TPageNewDlg::ExecuteImport(const QString& caption, const std::string& titel) {
  setWindowTitle(caption);
  titelEdit_->setText(AusSeitenBytes(titel).left(24));
  vorLBox_->clear();
  // An import has no template, so the box offers just this one item and the result is set to 0
  // below.
  vorLBox_->addItem(kKeineVorlage, 0);
  Ergebnis e = Ausfuehren();
  e.vorlage = 0;
  return e;
}

void TPageNewDlg::ImportPages(int modus) {
  if (!editor_.DateiOffen()) return;
  const ImportArt& art = ImportArtVon(modus);
  KavroPageSektion& sektion = editor_.Sektion;
  ImportAuftrag a;
  a.modus = modus;
  a.heute = heute_;
  // Comes before the import, which works on the same open file.
  editor_.Anzeige().SavePage();
  const QString name = QString::fromStdString(ImportName(modus));
  // The clipboard needs no file, so this mode skips the choice of a source.
  if (modus != ImportAblage) {
    std::error_code ec;
    // If AsciiPath is absolute, the path operator drops the start folder and uses it alone; a
    // relative one is taken from the start folder.
    const fs::path start = editor_.StartOrdner() / sektion.AsciiPath;
    // The error code keeps a missing or unreadable folder from throwing; the dialog then gets an
    // empty start folder.
    const QString ordner = fs::is_directory(start, ec) ? QString::fromStdString(start.string()) : QString();
    const QString titel = Text(textnr::TafelImport) + name;
    const QString filter = DialogFilter(name.isEmpty() ? titel : name, art.filter);
    const Auswahl w = DateiWaehlen ? DateiWaehlen(titel, filter, ordner, art.ohnePruefung)
                                   : StandardDateiWahl(parentWidget(), titel, filter, ordner, art.ohnePruefung);
    // Remembered before the test for a file, so browsing and then cancelling still changes the
    // next start folder.
    if (!w.ordner.empty()) sektion.AsciiPath = w.ordner.string() + "/";
    if (!w.datei) return;
    a.quelle = *w.datei;
  }
  // Kinds that bring their own page numbers skip the question and leave start and title at their
  // defaults.
  if (art.nummerFragen) {
    const bool ablage = modus == ImportAblage;
    const std::string titel = ablage ? "ClipBoard" : ImportTitel(ImportName(modus) + ": " + a.quelle.filename().string());
    const QString caption = ablage ? Text(textnr::AblageImport) : Text(textnr::TafelImport) + name;
    const Ergebnis e = ExecuteImport(caption, titel);
    // Key 0 means cancelled: nothing has been imported up to here.
    if (e.key == 0) return;
    a.start = e.key;
    a.titel = e.titel;
  }
  // Read after the number dialog, so the text that counts is what the clipboard holds at that
  // moment.
  if (modus == ImportAblage) {
    if (AblageText) {
      a.ablage = AblageText();
    } else if (const QString t = QGuiApplication::clipboard()->text(); !t.isEmpty()) {
      a.ablage = InSeitenCodePage(t.toStdString());
    }
  }
  // The import run has no windows of its own; it speaks to the user through these callbacks.
  ImportDienste d;
  d.Meldung = editor_.Meldung;
  d.Beep = editor_.Beep;
  QWidget* fenster = parentWidget();
  d.Warnung = [fenster](const std::string& t) {
    QMessageBox box(QMessageBox::NoIcon, "KavroPage", QString::fromStdString(t), QMessageBox::Ok, fenster);
    box.exec();
  };
  // A function set from outside replaces the message box. Only Yes gives true; Cancel or closing
  // the box counts as no.
  d.Leeren = LeerenFragen ? LeerenFragen : [fenster](const std::string& t) {
    return QMessageBox::question(fenster, "KavroPage", QString::fromStdString(t),
                                 QMessageBox::Yes | QMessageBox::Cancel) == QMessageBox::Yes;
  };
  QApplication::setOverrideCursor(Qt::WaitCursor);
  (void)editor::ImportPages(editor_, a, d);
  QApplication::restoreOverrideCursor();
}

void SeitenImportMenu(QMenu* menu, TEditor& editor, QWidget* fenster) {
  // The position in this list is the mode number handed to ImportArtVon and ImportPages, so the
  // order must match the modes.
  static const std::array<const char*, kImportModi> kTexte{
      "ASCII (DOS)", "ASCII (Windows)", "Bin\u00e4r", "Tratec", "Abruf", "Windows-Ablage",
      "COMO",        "OPERA",           "ETT",      "EP1",    "EP1 (mehrere Dateien)", "NewsMax"};
  QMenu* import = menu->addMenu("Tafel-&Import");
  import->menuAction()->setObjectName("PgImportMenu");
  for (int m = 0; m < kImportModi; ++m) {
    QAction* a = import->addAction(QString::fromUtf8(kTexte[static_cast<std::size_t>(m)]));
    a->setObjectName(ImportArtVon(m).menu);
    // m is captured by value, as the loop variable is gone when the item is clicked; the editor is
    // held by reference and must outlive the window.
    QObject::connect(a, &QAction::triggered, fenster, [fenster, &editor, m] { TPageNewDlg::Von(fenster, editor).ImportPages(m); });
  }
  QAction* block = menu->addAction("Tafeln neu");
  block->setObjectName("TafelnItem");
  block->setVisible(false);
  block->setEnabled(false);
  QObject::connect(block, &QAction::triggered, fenster, [fenster, &editor] { (void)TPageNewDlg::Von(fenster, editor).ExecuteBlock(); });
  import->menuAction()->setEnabled(editor.DateiOffen());
  // The signal reports only later changes, so the state at the start is set separately just
  // before.
  QObject::connect(&editor, &TEditor::dateiZustand, import,
                   [import](bool offen) { import->menuAction()->setEnabled(offen); });
}

}  // namespace kavro::teletext::editor

/*
 * Builds the installer's wizard window and acts as the surface on which the step machine works.
 * Clicks on Next and Back go to m_maschine, which drives the window back through the form's
 * methods: page, step number, buttons, memos, questions. The check boxes and the picture folder
 * write straight into the shared InstallZustand m_z. The first step is shown from showEvent and
 * not from the constructor, and closing by whatever way passes through closeEvent, where the
 * machine is told.
 */
#include "apps/Install/InstForm.h"

#include "apps/Install/ProduktLogo.h"

#include "common/texts/ui/KnopfTexte.h"
#include "common/texts/Language.h"
#include "common/texts/ui/SetLanguage.h"
#include "common/texts/ui/TextTag.h"
#include "common/ui/TextDateiZeigen.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTranslator>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QScreen>
#include <QStackedWidget>
#include <QString>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

#include <filesystem>

namespace kavro::install {

using texts::ui::textTagSetzen;

namespace {

// Stores the text number negated as the widget's tag and returns the widget in its own type, so
// that creating, tagging and assigning fit in one expression.
template <class W>
W* mitTag(W* w, int nr)
{
    textTagSetzen(w, -nr);
    return w;
}

// With nr 0 the memo gets no tag; the closing page uses this, as its text comes from
// abspannFuellen.
QPlainTextEdit* memoFeld(QWidget* parent, int nr)
{
    auto* m = new QPlainTextEdit(parent);
    m->setReadOnly(true);
    if (nr)
        textTagSetzen(m, -nr);
    return m;
}

// The model goes back through modell because callers need it to turn indexes into paths. The view
// does not own its model, so both are made children of parent and die with it.
QTreeView* ordnerListe(QWidget* parent, QFileSystemModel*& modell)
{
    modell = new QFileSystemModel(parent);
    // Folders only, without "." and ".."; hidden folders are not listed, as the filter does not
    // ask for them.
    modell->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    modell->setRootPath("/");
    auto* baum = new QTreeView(parent);
    baum->setModel(modell);
    // Column 0 is the name; size, type and date are of no use when choosing a folder.
    for (int spalte = 1; spalte < modell->columnCount(); ++spalte)
        baum->hideColumn(spalte);
    baum->setHeaderHidden(true);
    return baum;
}

}  // namespace

// The machine receives *this before any widget exists, so it must not call into the form until the
// constructor body has run.
TInstForm::TInstForm(InstallZustand& zustand, QWidget* parent)
    : QWidget(parent), m_z(zustand), m_maschine(zustand, *this)
{
    setObjectName("TInstForm");
    // The standard buttons of the question and error boxes (Yes, No, OK) speak the wizard's language.
    texts::KnopfTexteInstallieren([] { return texts::UiSprache() == 0; });
    // The children are placed with fixed coordinates and no layout, so the window must not change
    // its size.
    setFixedSize(632, 380);
    setWindowTitle("Kavro - Installation  (Vers: 6.6)");
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0, 0, 192));
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    QFont schrift("Arial");
    // A size in pixels keeps the texts in step with the fixed coordinates, whatever the screen's
    // resolution.
    schrift.setPixelSize(13);
    schrift.setBold(true);
    setFont(schrift);

    Label1 = mitTag(new QLabel("Installationsschritt: ", this), 1102);
    Label1->setGeometry(16, 12, 160, 20);
    StatEdit = new QLineEdit(this);
    StatEdit->setReadOnly(true);
    StatEdit->setGeometry(180, 10, 40, 22);
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setGeometry(470, 4, 146, 32);
    Image1->setPixmap(ProduktLogo(146, 32, devicePixelRatioF()));
    WeiterBtn = mitTag(new QPushButton("&Weiter >>", this), 1103);
    WeiterBtn->setObjectName("WeiterBtn");
    WeiterBtn->setGeometry(500, 340, 120, 28);
    BackBtn = mitTag(new QPushButton("<< &Zurück", this), 1104);
    BackBtn->setObjectName("BackBtn");
    BackBtn->setGeometry(370, 340, 120, 28);
    AbbruchButton = mitTag(new QPushButton("&Abbruch", this), 1105);
    AbbruchButton->setObjectName("AbbruchButton");
    AbbruchButton->setGeometry(16, 340, 120, 28);
    // Return on a focused button presses it, as in a dialog.
    for (QPushButton* knopf : {WeiterBtn, BackBtn, AbbruchButton})
        knopf->setAutoDefault(true);
    // All ten pages must exist before the first call of seite(), which gives null for an index
    // that has no page yet.
    Notebook = new QStackedWidget(this);
    Notebook->setGeometry(16, 40, 600, 290);
    for (int i = 0; i < 10; ++i)
        Notebook->addWidget(new QWidget);

    // 0 "Logo"
    auto* sprache = new QGroupBox(" Sprache / Language ", seite(0));
    sprache->setGeometry(10, 150, 280, 80);
    GerBtn = new QRadioButton("  Installation in deutsch  ", sprache);
    GerBtn->setGeometry(10, 20, 260, 24);
    // The two radio buttons exclude each other because they share a parent. showEvent switches to
    // English when that is the language at the start.
    GerBtn->setChecked(true);
    EngBtn = new QRadioButton("  English installation desktop  ", sprache);
    EngBtn->setGeometry(10, 48, 260, 24);
    auto* readmeGruppe = mitTag(new QGroupBox(seite(0)), 1112);
    readmeGruppe->setGeometry(300, 150, 290, 80);
    ReadmeBox = mitTag(new QCheckBox("  Zeige  ''Readme.txt'' ", readmeGruppe), 1111);
    ReadmeBox->setGeometry(10, 30, 270, 24);
    auto* titel = new QLabel("Kavro", seite(0));
    titel->setGeometry(10, 10, 400, 40);

    // 1, 2, 6, 9: a group with a memo; 7, 8: a yellow label with a memo.
    struct MemoSeite
    {
        // Page index in Notebook.
        int seite;
        // Text number of the caption.
        int gruppe;
        // Text number from which the memo's lines are taken.
        int memo;
    };
    // The numbers of pages 1 and 6 are also used in Farbtiefe.cpp for the warning on the terminal;
    // a change has to be made in both places.
    for (MemoSeite s : {MemoSeite{1, 1110, 1800}, MemoSeite{2, 1120, 1900}, MemoSeite{6, 1150, 1950},
                        MemoSeite{9, 1500, 1510}}) {
        auto* g = mitTag(new QGroupBox(seite(s.seite)), s.gruppe);
        g->setGeometry(0, 0, 600, 290);
        memoFeld(g, s.memo)->setGeometry(10, 24, 580, 256);
    }
    for (MemoSeite s : {MemoSeite{7, 1160, 1750}, MemoSeite{8, 1170, 1700}}) {
        auto* l = mitTag(new QLabel(seite(s.seite)), s.gruppe);
        l->setStyleSheet("color: yellow");
        l->setGeometry(0, 0, 600, 24);
        memoFeld(seite(s.seite), s.memo)->setGeometry(0, 30, 600, 256);
    }

    // 3 "KavroPfad"
    auto* dirBox = mitTag(new QGroupBox(seite(3)), 1130);
    dirBox->setGeometry(0, 0, 600, 290);
    ProgBox = mitTag(new QCheckBox("   Programm&gruppe  ''KavroW''  anlegen ", dirBox), 1132);
    // Ticked before the toggled signal is connected, so m_z.programmGruppe is not written here and
    // has to start out with the matching value.
    ProgBox->setChecked(true);
    ProgBox->setGeometry(10, 20, 580, 22);
    mitTag(new QLabel(dirBox), 1133)->setGeometry(10, 46, 200, 20);
    WPath = mitTag(new QLineEdit("KavroW", dirBox), 1146);
    WPath->setObjectName("WPath");
    WPath->setGeometry(10, 68, 580, 22);
    DrvLabel = mitTag(new QLabel("&Laufwerk:", dirBox), 1135);
    DrvLabel->setGeometry(10, 96, 120, 20);
    DriveBox = new QComboBox(dirBox);
    // Gives the label's shortcut, Alt+L in the German text, a field to move the focus to.
    DrvLabel->setBuddy(DriveBox);
    DriveBox->addItem("/");
    DriveBox->setToolTip("Installation erfolgt auf diesem Laufwerk");
    DriveBox->setGeometry(10, 118, 120, 22);
    PathLabel = mitTag(new QLabel("&Pfad:", dirBox), 1136);
    PathLabel->setGeometry(140, 96, 120, 20);
    PathBox = ordnerListe(dirBox, m_ordner);
    PathBox->setGeometry(140, 118, 450, 160);
    PathLabel->setBuddy(PathBox);
    // Alt+E: N is "Next", W "Weiter".
    NetzBtn = new QPushButton("N&etzwerk", dirBox);
    NetzBtn->setObjectName("NetzBtn");
    NetzBtn->setGeometry(10, 150, 120, 26);
    // Hidden until ordnerWahlZeigen(true) brings up the folder chooser.
    NetzBtn->hide();
    // The memo covers the same area as the drive and folder fields and, created after them, lies
    // on top. ordnerWahlZeigen shows either the one or the other.
    Memo = memoFeld(dirBox, 1650);
    Memo->setObjectName("Memo");
    Memo->setGeometry(10, 96, 580, 184);

    // 4 "ZGraf"
    auto* grafik = new QGroupBox(" Grafik - Archiv ", seite(4));
    grafik->setGeometry(0, 0, 600, 290);
    GrfBox = mitTag(new QCheckBox("  &Grafik Archiv  übernehmen aus:  ", grafik), 1141);
    GrfBox->setGeometry(10, 20, 300, 22);
    GrfDir = new QLabel(grafik);
    GrfDir->setGeometry(310, 20, 280, 22);
    mitTag(new QLabel(grafik), 1142)->setGeometry(10, 46, 120, 20);
    GrfDriveBox = mitTag(new QComboBox(grafik), 1144);
    GrfDriveBox->addItem("/");
    GrfDriveBox->setGeometry(10, 68, 120, 22);
    mitTag(new QLabel(grafik), 1143)->setGeometry(140, 46, 200, 20);
    GrfDirBox = ordnerListe(grafik, m_grfOrdner);
    textTagSetzen(GrfDirBox, -1145);
    GrfDirBox->setGeometry(140, 68, 450, 100);
    VMemo = memoFeld(grafik, 1850);
    VMemo->setGeometry(10, 174, 580, 106);

    // 5 "Abspann"
    RdyMemo = memoFeld(seite(5), 0);
    RdyMemo->setGeometry(0, 0, 600, 240);
    RunKavroBox = mitTag(new QCheckBox(" Installierte Version jetzt starten ", seite(5)), 1114);
    RunKavroBox->setObjectName("RunKavroBox");
    RunKavroBox->setGeometry(10, 250, 580, 24);

    connect(WeiterBtn, &QPushButton::clicked, this, [this] { m_maschine.weiter(); });
    connect(BackBtn, &QPushButton::clicked, this, [this] { m_maschine.zurueck(); });
    // Only closes the window; the machine hears of it through closeEvent, the same way as with the
    // window's own close button.
    connect(AbbruchButton, &QPushButton::clicked, this, [this] { close(); });
    // clicked and not toggled: it fires only when the user acts, so setChecked from code does not
    // load the texts again, and a change of language does not arrive twice, once from each button.
    connect(GerBtn, &QRadioButton::clicked, this, [this] { spracheAnwenden(0); });
    connect(EngBtn, &QRadioButton::clicked, this, [this] { spracheAnwenden(1); });
    connect(PathBox->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& i) {
        // A selection made by ordnerListeZeigen must not reach the path field. With "/opt/KavroW"
        // proposed and only "/opt" present, the list selects "/opt", and without this check the
        // proposal would be cut down to it.
        if (m_ordnerVonUns)
            return;
        // The operator has chosen, so folders that load later no longer move the view.
        m_ordnerListeLaedt = false;
        WPath->setText(m_ordner->filePath(i));
    });
    // The folders around the shown one come in (and are sorted) one by one
    // and push it out of sight: it is brought back into view until the
    // operator picks or scrolls himself.
    auto zurueckInSicht = [this] {
        if (m_ordnerListeLaedt && PathBox->currentIndex().isValid())
            PathBox->scrollTo(PathBox->currentIndex(), QAbstractItemView::PositionAtCenter);
    };
    // The model reads folders in the background, so rows keep arriving and being sorted after the
    // selection is set; each of these signals can shift the selected row.
    connect(m_ordner, &QFileSystemModel::directoryLoaded, this, zurueckInSicht);
    connect(m_ordner, &QFileSystemModel::rowsInserted, this, zurueckInSicht);
    connect(m_ordner, &QFileSystemModel::layoutChanged, this, zurueckInSicht);
    // actionTriggered comes from the operator's use of the scroll bar, not from scrollTo, so the
    // recentring above does not switch itself off.
    connect(PathBox->verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this] { m_ordnerListeLaedt = false; });
    // No guard as with PathBox: a selection made by grafikQuelleSetzen is meant to run through
    // here too and so reaches m_z.grfDir.
    connect(GrfDirBox->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& i) {
        GrfDir->setText(m_grfOrdner->filePath(i));
        m_z.grfDir = GrfDir->text().toStdString();
    });
    connect(GrfBox, &QCheckBox::toggled, this, [this](bool an) {
        m_z.grafikArchiv = an;
        grafikSteuerungen();
    });
    connect(ReadmeBox, &QCheckBox::toggled, this, [this](bool an) { m_z.readme = an; });
    connect(ProgBox, &QCheckBox::toggled, this, [this](bool an) { m_z.programmGruppe = an; });
    connect(RunKavroBox, &QCheckBox::toggled, this, [this](bool an) { m_z.kavroStarten = an; });
    connect(NetzBtn, &QPushButton::clicked, this, [this] {
        QString ordner = netzwerkOrdnerWaehlen(WPath->text());
        // Empty means cancelled; the path stays as it was.
        if (ordner.isEmpty())
            return;
        QModelIndex i = m_ordner->index(ordner);
        // A valid folder is selected without setting m_ordnerVonUns, so the handler above copies
        // it into WPath as if it had been picked in the list.
        if (!i.isValid() || !m_ordner->isDir(i))
            fehler("Die Auswahl \"" + ordner.toStdString() + "\" ist kein Verzeichnis!");
        else
            PathBox->setCurrentIndex(i);
    });
}

// Returns the chosen folder, or an empty string when the dialog is cancelled or nothing is
// selected. The model, list and buttons are children of the local dialog and go with it.
QString TInstForm::netzwerkOrdnerWaehlen(const QString& start)
{
    // A chooser of folders only, with nothing but the folders, the title and
    // the wizard's OK and Cancel: it speaks the wizard's language.
    QDialog dialog(this);
    dialog.setObjectName("NetzOrdnerDialog");
    dialog.setWindowTitle("Kavro Installations-Pfad:");
    QFileSystemModel* modell = nullptr;
    QTreeView* baum = ordnerListe(&dialog, modell);
    baum->setObjectName("NetzOrdnerListe");
    auto* knoepfe = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(knoepfe, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(knoepfe, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(baum);
    layout->addWidget(knoepfe);
    dialog.resize(420, 360);
    std::filesystem::path ordner = start.toStdString();
    std::error_code ec;
    // Climbs to the nearest folder that exists: "/opt/KavroW/x" ends at "/opt" if only that is
    // there. The comparison with the parent stops at "/", and a relative name such as "KavroW"
    // ends empty, which gives no valid index and so no preselection.
    while (!ordner.empty() && ordner != ordner.parent_path() && !std::filesystem::is_directory(ordner, ec))
        ordner = ordner.parent_path();
    const QModelIndex i = modell->index(QString::fromStdString(ordner.string()));
    if (i.isValid()) {
        baum->setCurrentIndex(i);
        baum->scrollTo(i);
    }
    if (dialog.exec() != QDialog::Accepted || !baum->currentIndex().isValid())
        return {};
    return modell->filePath(baum->currentIndex());
}

// Selects the nearest existing folder of pfad in the list while the text in WPath stays untouched.
// If no index is found, selection and flags remain as they were.
void TInstForm::ordnerListeZeigen(const std::string& pfad)
{
    std::filesystem::path ordner = pfad;
    std::error_code ec;
    while (!ordner.empty() && ordner != ordner.parent_path() && !std::filesystem::is_directory(ordner, ec))
        ordner = ordner.parent_path();
    const QModelIndex i = m_ordner->index(QString::fromStdString(ordner.string()));
    if (!i.isValid())
        return;
    // Must enclose setCurrentIndex, because the signal is handled during that call.
    m_ordnerVonUns = true;
    PathBox->setCurrentIndex(i);
    PathBox->scrollTo(i, QAbstractItemView::PositionAtCenter);
    m_ordnerVonUns = false;
    // From here on each batch of loaded folders brings the selection back to the middle, until the
    // operator picks or scrolls.
    m_ordnerListeLaedt = true;
}

QWidget* TInstForm::seite(int index)
{
    return Notebook->widget(index);
}

// Language 0 is German. SetLanguage is given only the program folder, so the language number has
// to be stored before the call.
void TInstForm::spracheAnwenden(int sprache)
{
    texts::UiSpracheSetzen(sprache);
    m_z.deutsch = sprache == 0;
    texts::ui::SetLanguage(QCoreApplication::applicationDirPath().toStdString());
}

// Greys out the drive and folder lists while no picture archive is wanted: regular italic in grey
// instead of bold in black, besides being disabled.
void TInstForm::grafikSteuerungen()
{
    bool an = GrfBox->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(GrfDriveBox), static_cast<QWidget*>(GrfDirBox)}) {
        w->setEnabled(an);
        QFont f = w->font();
        f.setBold(an);
        f.setItalic(!an);
        w->setFont(f);
        QPalette p = w->palette();
        p.setColor(QPalette::Text, an ? Qt::black : QColor(128, 128, 128));
        w->setPalette(p);
    }
}

void TInstForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A window can be shown more than once, for example after being hidden; starting again at step
    // 1 would throw the operator back.
    if (m_gezeigt)
        return;
    m_gezeigt = true;
    // In the middle of the screen, wherever the window manager would put it
    // among the windows already open.
    // The window's frame is what is centred, as far as it is known by now.
    if (QScreen* s = screen()) {
        const QRect frei = s->availableGeometry();
        const QSize aussen = frameGeometry().size();
        // On a free area of 1920 x 1040 at the origin, a frame of 632 x 380 lands at 644, 330.
        move(frei.x() + (frei.width() - aussen.width()) / 2, frei.y() + (frei.height() - aussen.height()) / 2);
    }
    // The texts are loaded before the first step appears, so that the machine's own changes to
    // captions come after them.
    spracheAnwenden(texts::UiSprache());
    m_maschine.ShowStep(1);
    GrfBox->setChecked(false);
    // Called directly because setChecked(false) on a box that is already clear sends no toggled
    // signal.
    grafikSteuerungen();
    if (texts::UiSprache() == 1)
        EngBtn->setChecked(true);
}

void TInstForm::closeEvent(QCloseEvent* event)
{
    // The machine is told while the window and its widgets still exist. Closing is not refused
    // here, as the base class accepts the event.
    m_maschine.beimSchliessen();
    QWidget::closeEvent(event);
}

// Adds to the text already there; earlier lines stay.
void TInstForm::memo(const std::string& zeile)
{
    Memo->appendPlainText(QString::fromStdString(zeile));
}

void TInstForm::vmemo(const std::string& zeile)
{
    VMemo->appendPlainText(QString::fromStdString(zeile));
}

bool TInstForm::frage(const std::string& text)
{
    // A handler that is set answers in place of the message box, so no window blocks the run.
    if (frageBeantworter)
        return frageBeantworter(text);
    // Closing the box without an answer counts as No.
    return QMessageBox::question(this, windowTitle(), QString::fromStdString(text)) == QMessageBox::Yes;
}

void TInstForm::fehler(const std::string& text)
{
    if (fehlerMelder) {
        fehlerMelder(text);
        return;
    }
    QMessageBox::critical(this, windowTitle(), QString::fromStdString(text));
}

void TInstForm::beep()
{
    QApplication::beep();
}

void TInstForm::dokumentOeffnen(const std::filesystem::path& datei)
{
    // The desktop's viewer, or our own text window where the desktop has none.
    common::ui::TextDateiZeigen(datei, this, desktopOeffner);
}

void TInstForm::seiteZeigen(int index)
{
    Notebook->setCurrentIndex(index);
}

void TInstForm::schrittAnzeigen(int schritt)
{
    StatEdit->setText(" " + QString::number(schritt));
}

// An empty optional leaves its button as it is: tasten({}, false, {}) disables Back and touches
// nothing else.
void TInstForm::tasten(std::optional<bool> weiter, std::optional<bool> zurueck, std::optional<bool> abbruch)
{
    if (weiter)
        WeiterBtn->setEnabled(*weiter);
    if (zurueck)
        BackBtn->setEnabled(*zurueck);
    if (abbruch)
        AbbruchButton->setEnabled(*abbruch);
}

int TInstForm::farbtiefe()
{
    QScreen* s = screen();
    // Without a known screen the depth counts as 32, above the 8 bits up to which FarbtiefePruefen
    // asks for a warning page.
    return s ? s->depth() : 32;
}

bool TInstForm::andereAnwendungAktiv(const std::string& installation)
{
    if (anwendungsPruefer)
        return anwendungsPruefer(installation);
    // Any running program found in the installation folder counts as active.
    return !LaufendeProgrammeIn(installation).empty();
}

// Swaps the memo on page 3 for the folder chooser, or back.
void TInstForm::ordnerWahlZeigen(bool zeigen)
{
    Memo->setVisible(!zeigen);
    for (QWidget* w : {static_cast<QWidget*>(DrvLabel), static_cast<QWidget*>(DriveBox),
                       static_cast<QWidget*>(PathLabel), static_cast<QWidget*>(PathBox),
                       static_cast<QWidget*>(NetzBtn)})
        w->setVisible(zeigen);
    // The list opens at the proposed or previous folder.
    m_ordnerListeLaedt = false;
    // The starting folder is read from WPath, so wPathSetzen has to come first when a new proposal
    // is to be shown.
    if (zeigen)
        ordnerListeZeigen(WPath->text().toStdString());
}

void TInstForm::wPathSetzen(const std::string& text, bool editierbar)
{
    WPath->setText(QString::fromStdString(text));
    // Read-only stops typing only; a choice in the folder list still changes the text.
    WPath->setReadOnly(!editierbar);
}

std::string TInstForm::wPathText()
{
    return WPath->text().toStdString();
}

void TInstForm::readmeAbhaken(bool an)
{
    // If this changes the tick, the toggled signal carries the new value into m_z.readme.
    ReadmeBox->setChecked(an);
}

void TInstForm::abbruchBeschriften(const std::string& text)
{
    AbbruchButton->setText(QString::fromStdString(text));
}

void TInstForm::grafikQuelleSetzen(const std::string& ordner)
{
    // A known folder is selected, and the selection handler sets m_z.grfDir. For an unknown one
    // only the label changes.
    QModelIndex i = m_grfOrdner->index(QString::fromStdString(ordner));
    if (i.isValid())
        GrfDirBox->setCurrentIndex(i);
    GrfDir->setText(QString::fromStdString(ordner));
}

void TInstForm::abspannFuellen(const std::vector<std::string>& zeilen)
{
    // Set as one text: appending to an empty memo would swallow a leading
    // empty line.
    QStringList text;
    for (const std::string& z : zeilen)
        text << QString::fromStdString(z);
    // Replaces the whole text, so a second call does not pile up lines as memo and vmemo do.
    RdyMemo->setPlainText(text.join('\n'));
}

void TInstForm::weiterFokus()
{
    WeiterBtn->setFocus();
}

void TInstForm::beschaeftigt(bool an)
{
    // Qt keeps override cursors on a stack: each call with true needs one with false, on error
    // paths too, or the wait cursor stays.
    if (an)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TInstForm::schliessen()
{
    // Runs closeEvent within this call, so a machine that calls it gets beimSchliessen before it
    // returns.
    close();
}

}  // namespace kavro::install

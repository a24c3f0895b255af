/*
 * Lets the user browse to a backup folder and shows its tables before they are restored. Tree
 * clicks and the three arrow buttons go through pfadSetzen, which keeps the back and forward
 * history and moves both views to the folder. While the dialog is visible, DatenAnzeigen then
 * reads the folder, rebuilds the tabs and decides whether the restore button may be used. Pressing
 * that button hands over the folder, the displayed device number and the defect flags that
 * DatenAnzeigen collected. The tabs and the vectors beside them belong together and are rebuilt in
 * one go, so their order must stay the same.
 */
#include "planner/settings/ui/TDateienWiederherstellen.h"

#include "exchange/NichtVerdrahtet.h"

#include <QDir>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <filesystem>
#include <string>

#include "common/DataSet.h"
#include "common/DataSets.h"
#include "common/DateiFunktionen.h"
#include "common/Log.h"
#include "common/Records.h"
#include "common/texts/Sprache.h"
#include "common/texts/ui/TextTag.h"
#include "common/ui/SplitterFarbe.h"
#include "planner/settings/DateienWiederherstellen.h"

namespace kavro::planner::settings::ui {

namespace {

namespace fs = std::filesystem;

QString text(int nr) { return QString::fromStdString(texts::GetTextSprache(nr)); }
QString q(const std::string& s) { return QString::fromStdString(s); }

// Names the widget and attaches its text number. The visible text is not set here, the caller
// passes it to the widget's constructor. Returning the same pointer with its own type lets the
// call sit inside an addWidget or an assignment.
template <typename W>
W* getaggt(W* w, const char* name, int nr)
{
    w->setObjectName(name);
    texts::ui::textTagSetzen(w, nr);
    return w;
}

constexpr int kTitel = 75;
constexpr int kTextFalschesGeraet = 77;
constexpr int kTextSicherungVom = 78;
constexpr int kTextVerzeichnis = 79;
constexpr int kTextGeraeteNr = 80;
constexpr int kTextWiederherstellen = 69;
constexpr int kTextDefekt = 550;
constexpr int kTextEbeneHoch = 988;
constexpr int kTextZurueck = 989;
constexpr int kTextVorwaerts = 990;
constexpr int kSpalteMax = 100;

QLineEdit* feld(const char* name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    return e;
}

// A table's rows as text cells, the columns as the file names them.
QTableWidget* Gitter(const common::DataSet& d, QWidget* parent)
{
    auto* g = new QTableWidget(parent);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const auto& felder = d.felder();
    g->setColumnCount(static_cast<int>(felder.size()));
    QStringList koepfe;
    for (const auto& f : felder)
        koepfe << q(f.name);
    g->setHorizontalHeaderLabels(koepfe);
    // Walking the rows moves the record cursor of the data set, which a const object does not
    // allow, hence the cast. The fields and records stay as they are, but the cursor stands at the
    // end afterwards.
    common::DataSet& lesen = const_cast<common::DataSet&>(d);
    g->setRowCount(lesen.recordCount());
    int zeile = 0;
    for (lesen.first(); !lesen.eof(); lesen.next(), ++zeile)
        for (int s = 0; s < static_cast<int>(felder.size()); ++s) {
            // A field without a value gives an empty cell, so each cell of the grid owns an item.
            const auto wert = lesen.asString(felder[static_cast<std::size_t>(s)].name);
            g->setItem(zeile, s, new QTableWidgetItem(wert ? q(wert.value()) : QString()));
        }
    g->resizeColumnsToContents();
    // Columns are first fitted to their contents and then cut to kSpalteMax: a column fitted to
    // 340 pixels becomes 100, one of 60 keeps its 60.
    for (int s = 0; s < g->columnCount(); ++s)
        if (g->columnWidth(s) > kSpalteMax)
            g->setColumnWidth(s, kSpalteMax);
    return g;
}

}  // namespace

TDateienWiederherstellen::TDateienWiederherstellen(QWidget* parent) : QDialog(parent)
{
    setObjectName("DateienWiederherstellen");
    setWindowTitle(text(kTitel));
    texts::ui::textTagSetzen(this, kTitel);
    setModal(false);

    m_ordner = new QFileSystemModel(this);
    m_ordner->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_ordner->setRootPath(QDir::rootPath());
    m_dateien = new QFileSystemModel(this);
    m_dateien->setFilter(QDir::Files);
    m_dateien->setNameFilters({"*.xml", "*.dat", "*.ztw", "*.ini"});
    // With this off, files that match none of the patterns are hidden; by default the model would
    // list them greyed out.
    m_dateien->setNameFilterDisables(false);
    JamShellTree1 = new QTreeView(this);
    JamShellTree1->setObjectName("JamShellTree1");
    JamShellTree1->setModel(m_ordner);
    // Column 0 is the folder name and stays; the model's further columns are hidden.
    for (int s = 1; s < m_ordner->columnCount(); ++s)
        JamShellTree1->hideColumn(s);
    JamShellList1 = new QListView(this);
    JamShellList1->setObjectName("JamShellList1");
    JamShellList1->setModel(m_dateien);

    Image2 = new QToolButton(this);
    Image2->setObjectName("Image2");
    Image2->setArrowType(Qt::UpArrow);
    Image2->setToolTip(text(kTextEbeneHoch));
    Image4 = new QToolButton(this);
    Image4->setObjectName("Image4");
    Image4->setArrowType(Qt::LeftArrow);
    Image4->setToolTip(text(kTextZurueck));
    Image5 = new QToolButton(this);
    Image5->setObjectName("Image5");
    Image5->setArrowType(Qt::RightArrow);
    Image5->setToolTip(text(kTextVorwaerts));
    for (QToolButton* b : {Image2, Image4, Image5})
        b->setAutoRaise(true);  // raised while hovered

    edtVerzeichnis = feld("edtVerzeichnis", this);
    edtGeraet = feld("edtGeraet", this);
    edtDatum = feld("edtDatum", this);
    lblError = getaggt(new QLabel(text(kTextFalschesGeraet), this), "lblError", kTextFalschesGeraet);
    lblError->setStyleSheet(QStringLiteral("color: red"));
    lblError->hide();
    btnSenden = getaggt(new QPushButton(text(kTextWiederherstellen), this), "btnSenden", kTextWiederherstellen);
    btnSenden->setEnabled(false);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(Image2);
    knoepfe->addWidget(Image4);
    knoepfe->addWidget(Image5);
    knoepfe->addStretch();
    auto* felder = new QHBoxLayout;
    felder->addWidget(getaggt(new QLabel(text(kTextVerzeichnis), this), "lblVerzeichnis", kTextVerzeichnis));
    felder->addWidget(edtVerzeichnis, 3);
    felder->addWidget(getaggt(new QLabel(text(kTextGeraeteNr), this), "lblGeraet", kTextGeraeteNr));
    felder->addWidget(edtGeraet, 1);
    felder->addWidget(getaggt(new QLabel(text(kTextSicherungVom), this), "lblDatum", kTextSicherungVom));
    felder->addWidget(edtDatum, 2);
    felder->addWidget(btnSenden);
    auto* oben = new QSplitter(Qt::Horizontal, this);
    oben->setObjectName(QStringLiteral("Splitter1"));
    oben->addWidget(JamShellTree1);
    oben->addWidget(JamShellList1);
    Splitter1 = oben;
    auto* teiler = new QSplitter(Qt::Vertical, this);
    teiler->setObjectName(QStringLiteral("Splitter2"));
    Splitter2 = teiler;
    auto* kopf = new QWidget(this);
    auto* kopfLayout = new QVBoxLayout(kopf);
    kopfLayout->addLayout(knoepfe);
    kopfLayout->addWidget(oben);
    kopfLayout->addLayout(felder);
    kopfLayout->addWidget(lblError);
    teiler->addWidget(kopf);
    teiler->addWidget(PageControl1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(teiler);
    resize(900, 650);

    connect(JamShellTree1, &QTreeView::clicked, this,
            [this](const QModelIndex& i) { pfadSetzen(m_ordner->filePath(i), true); });
    connect(Image2, &QToolButton::clicked, this, [this] { Image2Click(); });
    connect(Image4, &QToolButton::clicked, this, [this] { Image4Click(); });
    connect(Image5, &QToolButton::clicked, this, [this] { Image5Click(); });
    connect(btnSenden, &QPushButton::clicked, this, [this] { btnSendenClick(); });
    // Must stay last: it sets the start folder through pfadSetzen, which uses both models and both
    // views.
    FormCreate();
}

// Defined here and not in the header because m_sets owns DataSet objects and the header only
// declares that class; deleting them needs the full type.
TDateienWiederherstellen::~TDateienWiederherstellen() = default;

// Picks the start folder: the configured backup folder if it is set and exists, otherwise "ztsave"
// below the program path. Called from the constructor, while the dialog is still hidden, so the
// folder is only remembered and no tables are read yet. It does not enter the history.
void TDateienWiederherstellen::FormCreate()
{
    const common::RPfad& pfad = common::Zustand().pfad;
    std::error_code ec;
    QString start = q(pfad.ztsave);
    if (pfad.ztsave.empty() || !fs::is_directory(pfad.ztsave, ec))
        start = q((fs::path(pfad.Pfad) / "ztsave").string());
    pfadSetzen(start, false);
}

void TDateienWiederherstellen::FarbenSetzen(std::int32_t farbe2)
{
    common::ui::SplitterFarbeSetzen(*Splitter1, farbe2);
    common::ui::SplitterFarbeSetzen(*Splitter2, farbe2);
}

void TDateienWiederherstellen::Zeigen()
{
    show();
    raise();
    // Has to follow show(), because JamShellList1PathChanged does nothing for a hidden dialog.
    // Calling it directly reads the folder again on each Zeigen, even when the path has not
    // changed, which pfadSetzen would skip.
    JamShellList1PathChanged(m_pfad);
}

// Moves the dialog to a folder; an empty path or the current one is ignored. With merken the
// folder being left goes onto the back list and the forward list is dropped, as in a browser. The
// back and forward buttons pass false because they maintain both lists themselves.
void TDateienWiederherstellen::pfadSetzen(const QString& pfad, bool merken)
{
    if (pfad.isEmpty() || pfad == m_pfad)
        return;
    if (merken && !m_pfad.isEmpty()) {
        m_zurueck << m_pfad;
        m_vor.clear();
    }
    // Set before the views are moved and the tables are read, so that both already find the new
    // folder as the current one.
    m_pfad = pfad;
    JamShellList1->setRootIndex(m_dateien->setRootPath(pfad));
    JamShellTree1->setCurrentIndex(m_ordner->index(pfad));
    JamShellList1PathChanged(pfad);
}

// Adds the closing slash when it is missing, so DatenAnzeigen gets the folder in one form: "/a/b"
// and "/a/b/" both arrive as "/a/b/".
void TDateienWiederherstellen::JamShellList1PathChanged(const QString& pfad)
{
    if (isVisible() && !pfad.isEmpty())
        DatenAnzeigen(pfad.endsWith('/') ? pfad : pfad + '/');
}

void TDateienWiederherstellen::Image2Click()
{
    QDir oben(m_pfad);
    // cdUp fails at the root, and then the dialog stays where it is.
    if (oben.cdUp())
        pfadSetzen(oben.absolutePath(), true);
}

// Steps back in the history. After visiting A, B and C the back list holds A, B; one click puts C
// on the forward list, takes B from the back list and shows it, leaving A.
void TDateienWiederherstellen::Image4Click()
{
    if (m_zurueck.isEmpty())
        return;
    // The current folder must be saved before pfadSetzen overwrites m_pfad. The same holds for the
    // forward button.
    m_vor << m_pfad;
    const QString ziel = m_zurueck.takeLast();
    pfadSetzen(ziel, false);
}

// Mirror of Image4Click: the current folder goes onto the back list and the last entry of the
// forward list is shown. Passing true to pfadSetzen here would clear the remaining forward
// entries.
void TDateienWiederherstellen::Image5Click()
{
    if (m_vor.isEmpty())
        return;
    m_zurueck << m_pfad;
    const QString ziel = m_vor.takeLast();
    pfadSetzen(ziel, false);
}

// Reads a folder and rebuilds everything that depends on it: path, device number, time, tabs and
// the state of the restore button. A path that is not a directory leaves the previous display
// untouched.
void TDateienWiederherstellen::DatenAnzeigen(const QString& sPfad)
{
    const fs::path ordner = sPfad.toStdString();
    std::error_code ec;
    if (!fs::is_directory(ordner, ec))
        return;
    m_pfad = sPfad;
    edtVerzeichnis->setText(sPfad);
    const SicherungsAnzeige anzeige = SicherungsNameLesen(sPfad.toStdString());
    edtGeraet->setText(q(anzeige.Geraet));
    edtDatum->setText(q(anzeige.Datum));

    // Enabled for now; the check near the end of the method takes it back for a folder that must
    // not be restored.
    btnSenden->setEnabled(true);
    while (PageControl1->count() > 0) {
        QWidget* seite = PageControl1->widget(0);
        PageControl1->removeTab(0);
        // removeTab only takes the page out of the tab widget and does not delete it, so the page
        // is deleted here.
        delete seite;
    }
    TabFarben.clear();
    TabFehlerhaft.clear();
    m_sets.clear();

    for (const fs::path& datei : TabellenDateien(ordner)) {
        auto d = std::make_unique<common::DataSet>(datei.filename().string(), std::vector<common::FeldDef>{});
        d->setFileName(datei);
        const auto geladen = d->loadFromFile(datei);
        QString titel = q(datei.filename().string());
        bool rot = false;
        QWidget* seite = nullptr;
        // A file that cannot be loaded still gets its tab, with the error text in place of the
        // grid, so the tabs keep matching the list of files.
        if (!geladen) {
            titel += " " + text(kTextDefekt);
            rot = true;
            seite = new QLabel(q(geladen.error().text), PageControl1);
        } else {
            seite = Gitter(*d, PageControl1);
        }
        // The structure check runs only on a loaded table. A table that loads but fails the check
        // shows its grid under a red title, without the defect text.
        const bool fehlerhaft = !geladen || !common::TDataSets::DataSetStrukturPruefen(*d);
        rot = rot || fehlerhaft;
        const int i = PageControl1->addTab(seite, titel);
        const QColor farbe = rot ? QColor(Qt::red) : QColor(Qt::white);
        PageControl1->tabBar()->setTabData(i, farbe);
        if (rot)
            PageControl1->tabBar()->setTabTextColor(i, Qt::red);
        TabFarben.push_back(farbe);
        TabFehlerhaft.push_back(fehlerhaft);
        m_sets.push_back(std::move(d));
    }
    // The play script of the plan open now, not the backup's.
    auto* skript = new QPlainTextEdit(PageControl1);
    skript->setReadOnly(true);
    const fs::path playScr = fs::path(common::Zustand().pfad.Data_User) / "PlaySCR.dat";
    if (fs::is_regular_file(playScr, ec))
        skript->setPlainText(q(common::DateiLesen(playScr)));
    // Added after the tables, so that tab i and TabFehlerhaft[i] mean the same table. The script
    // has a colour entry but no defect entry: with 5 tables there are 6 tabs, 6 colours and 5
    // flags.
    PageControl1->addTab(skript, QStringLiteral("PlaySCR.dat"));
    TabFarben.push_back(Qt::white);

    const common::RPfad& pfad = common::Zustand().pfad;
    // Compares the folder with the data folder and the backup folder of the current paths; a
    // refusal disables the button again.
    if (!WiederherstellenErlaubt(ordner, pfad.Data, pfad.ztsave))
        btnSenden->setEnabled(false);
    PageControl1->setCurrentIndex(0);
    // A warning about the device number only, it does not change the state of the button.
    lblError->setVisible(SicherungPasstNicht(edtGeraet->text().toStdString(), VergleichsGeraeteNr()));
}

// Restores the folder on display. Path and device number are taken as shown, together with the
// defect flags of the table tabs. Any result other than Fertig leaves the dialog open with its
// contents, so the user can choose another folder.
void TDateienWiederherstellen::btnSendenClick()
{
    common::TDataSets* form = common::DatenForm();
    if (!form) {
        common::LogSchreiben("Restore: no data form");
        return;
    }
    WiederherstellenEingabe eingabe;
    eingabe.Ordner = m_pfad.toStdString();
    eingabe.Geraet = edtGeraet->text().toStdString();
    eingabe.TabFehlerhaft = TabFehlerhaft;
    if (Wiederherstellen(eingabe, *form) != WiederherstellenErgebnis::Fertig)
        return;
    // Runs before close() and only after a completed restore, since it reloads settings the
    // restore has just replaced.
    exchange::Rufen(VideotextEinstellungenLaden, "TDateienWiederherstellen.VideotextEinstellungenLaden");
    close();
}

}  // namespace kavro::planner::settings::ui

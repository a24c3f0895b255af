/*
 * Builds a settings page with three grids and a row of send options, and keeps it in step with the
 * tables in Tabellen. Laden reads the device state and fills the tables, then encoderZeigen,
 * logoZeigen and epgZeigen copy them into the grids and make the per-row controls anew. User input
 * arrives at a handler with a row and an index, goes on to m_aenderungen, which is built on the
 * same Tabellen, and where needed the grids are refilled. A grid row has the same number as its
 * table row, and row 0 holds the titles, so data starts at row 1. The flags m_offen and
 * Lage.PlanOffen together decide whether the rows can be edited.
 */
#include "planner/settings/ui/SendeplanSeite.h"

#include <algorithm>
#include <cstdlib>

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "common/texts/ui/TextTag.h"
#include "exchange/NichtVerdrahtet.h"
#include "planner/Fensterfabrik.h"

namespace kavro::planner::settings::ui {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }
QString text(int nr) { return q(texts::GetTextSprache(nr)); }

// The row a static-EPG button stands in.
constexpr const char* kZeileEigenschaft = "sendeplanZeile";

// The check marks of the encoder grid's column 6: a ticked or empty box at
// the cell's corner when the row's channel is offered (column 4 "1"); kind-12
// devices grey every row below the first.
class HakenDelegate : public QStyledItemDelegate
{
public:
    // Holds a reference, so a refilled encoder table shows at the next paint without telling the
    // delegate.
    HakenDelegate(const SendeplanTabellen& tabellen, QObject* parent)
        : QStyledItemDelegate(parent), m_tabellen(tabellen) {}

    void paint(QPainter* maler, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The base class draws the background and text first; the box is then painted over them.
        QStyledItemDelegate::paint(maler, option, index);
        if (index.column() != 6 || index.row() == 0) return;
        const auto zeile = static_cast<std::size_t>(index.row());
        // The grid row serves as table index, so it is checked against the table's size. A row
        // with an empty column 1 gets no box.
        if (zeile >= m_tabellen.Encoder.size() || m_tabellen.Encoder[zeile][1].empty()) return;
        const Gitterzeile& z = m_tabellen.Encoder[zeile];
        if (z[4] != "1") return;
        QStyleOptionButton haken;
        const QWidget* widget = option.widget;
        const QStyle* stil = widget ? widget->style() : nullptr;
        if (!stil) return;
        const int groesse = stil->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, widget);
        haken.rect = QRect(option.rect.topLeft() + QPoint(1, 1), QSize(groesse, groesse));
        // Column 0 is hidden in the grid and carries the tick, "1" for on.
        haken.state = (z[0] == "1" ? QStyle::State_On : QStyle::State_Off);
        // This affects only the look. Whether a click counts is decided by EncoderSchaltenPruefen,
        // called from grdEncoderMouseUp.
        if (!(m_tabellen.Lage.ControlerArt == 12 && index.row() > 1)) haken.state |= QStyle::State_Enabled;
        stil->drawPrimitive(QStyle::PE_IndicatorCheckBox, &haken, maler, widget);
    }

private:
    const SendeplanTabellen& m_tabellen;
};

// Makes a grid with both headers hidden and a single row to start with. The titles are ordinary
// cells of row 0, which is why clicks on them reach the cell handlers too.
QTableWidget* gitter(const char* name, int spalten, QWidget* parent)
{
    auto* g = new QTableWidget(1, spalten, parent);
    g->setObjectName(name);
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionMode(QAbstractItemView::NoSelection);
    // Greyed with the page: a disabled grid takes the window's colour, as the
    // page's other controls do, instead of staying white.
    QPalette farben = g->palette();
    farben.setColor(QPalette::Disabled, QPalette::Base, farben.color(QPalette::Disabled, QPalette::Window));
    farben.setColor(QPalette::Disabled, QPalette::Text, farben.color(QPalette::Disabled, QPalette::WindowText));
    g->setPalette(farben);
    // The title row and three rows stay in sight: on a low screen the page
    // scrolls instead of squeezing a grid to its title.
    g->setMinimumHeight(4 * g->verticalHeader()->defaultSectionSize() + 2 * g->frameWidth() +
                        g->horizontalScrollBar()->sizeHint().height());
    return g;
}

// Fills a grid from the model: header row fixed and bold, hidden columns
// hidden, a lone empty row hidden, grey text where grau says so.
template <class Grau>
void gitterFuellen(QTableWidget* g, const Gitter& daten, const std::vector<int>& versteckt, Grau grau)
{
    g->clearContents();
    g->setRowCount(static_cast<int>(daten.size()));
    for (int r = 0; r < static_cast<int>(daten.size()); ++r) {
        const Gitterzeile& z = daten[static_cast<std::size_t>(r)];
        // A table row longer than the grid is cut off at the grid's last column; a shorter one
        // leaves cells without an item.
        for (int c = 0; c < static_cast<int>(z.size()) && c < g->columnCount(); ++c) {
            auto* zelle = new QTableWidgetItem(q(z[static_cast<std::size_t>(c)]));
            // Enabled but neither selectable nor editable: the item only shows text, and changes
            // go through the page's handlers.
            zelle->setFlags(Qt::ItemIsEnabled);
            if (r == 0) {
                QFont f = zelle->font();
                f.setBold(true);
                zelle->setFont(f);
            } else if (grau(r)) {
                zelle->setForeground(Qt::gray);
            }
            g->setItem(r, c, zelle);
        }
        // A row hidden by an earlier fill stays hidden in the view, so each row is shown again
        // before the check below may hide row 1.
        g->setRowHidden(r, false);
    }
    if (SendeplanTabellen::NurVersteckteZeile(daten)) g->setRowHidden(1, true);
    for (int c = 0; c < g->columnCount(); ++c)
        g->setColumnHidden(c, std::find(versteckt.begin(), versteckt.end(), c) != versteckt.end());
    // A column is at least as wide as its bold title.
    for (int c = 0; c < g->columnCount(); ++c) {
        const QTableWidgetItem* titel = g->item(0, c);
        if (!titel || titel->text().isEmpty() || g->isColumnHidden(c))
            continue;
        // Columns are only widened, so a larger width set earlier stays. With a title 60 pixels
        // wide the column needs 72: one of 40 grows to 72, one of 150 is left alone.
        const int breite = QFontMetrics(titel->font()).horizontalAdvance(titel->text()) + 12;
        if (g->columnWidth(c) < breite)
            g->setColumnWidth(c, breite);
    }
}

// Makes a choice box with the texts as entries and the values as their user data; an entry without
// a value gets an empty string. The current index is set here before the caller connects a
// handler, and the callers use activated, which Qt sends only for a choice by the user.
QComboBox* auswahlBox(const QString& name, const Auswahl& a, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    for (std::size_t i = 0; i < a.Texte.size(); ++i)
        box->addItem(q(a.Texte[i]), i < a.Werte.size() ? q(a.Werte[i]) : QString());
    box->setCurrentIndex(a.Index);
    return box;
}

}  // namespace

// Builds the groups from top to bottom. The three grid groups share the spare height equally,
// while the send options keep their own height.
SendeplanSeite::SendeplanSeite(QWidget* parent) : QWidget(parent)
{
    setObjectName("SendeplanSeite");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    BoxExterneKanaele = new QGroupBox(text(2380), this);
    BoxExterneKanaele->setObjectName("BoxExterneKanaele");
    texts::ui::textTagSetzen(BoxExterneKanaele, 2380);
    grdEncoder = gitter("grdEncoder", kEncoderSpalten, BoxExterneKanaele);
    // setItemDelegate does not take ownership, so the grid is made the delegate's parent and
    // deletes it.
    grdEncoder->setItemDelegate(new HakenDelegate(Tabellen, grdEncoder));
    grdEncoder->setColumnWidth(1, 40);
    grdEncoder->setColumnWidth(3, 150);
    grdEncoder->setColumnWidth(5, 150);
    grdEncoder->setColumnWidth(6, 50);
    // Without tracking, mouse moves are reported only while a button is held, and the name field
    // could not appear on hovering.
    grdEncoder->setMouseTracking(true);
    // The filter sits on the viewport because that widget, not the grid around it, receives the
    // mouse events of the cells.
    grdEncoder->viewport()->installEventFilter(this);
    // As a child of the viewport the field shares the coordinates of visualRect, so a cell's
    // rectangle can be used as its geometry directly.
    edtEncoder = new QLineEdit(grdEncoder->viewport());
    edtEncoder->setObjectName("edtEncoder");
    edtEncoder->hide();
    edtEncoder->installEventFilter(this);
    (new QVBoxLayout(BoxExterneKanaele))->addWidget(grdEncoder);
    layout->addWidget(BoxExterneKanaele, 1);

    panellogo = new QGroupBox(text(2257), this);
    panellogo->setObjectName("panellogo");
    texts::ui::textTagSetzen(panellogo, 2257);
    chkLogo = new QCheckBox(text(1963), panellogo);
    chkLogo->setObjectName("chkLogo");
    texts::ui::textTagSetzen(chkLogo, 1963);
    // The box only displays a state: logoZeigen sets it from LogoGruppeAktiv.
    chkLogo->setEnabled(false);
    grdLogo = gitter("grdLogo", kLogoSpalten, panellogo);
    grdLogo->setColumnWidth(1, 40);
    for (int c : {3}) grdLogo->setColumnWidth(c, 120);
    for (int c : {6, 8, 10}) grdLogo->setColumnWidth(c, 120);
    auto* logoLayout = new QVBoxLayout(panellogo);
    logoLayout->addWidget(chkLogo);
    logoLayout->addWidget(grdLogo);
    layout->addWidget(panellogo, 1);

    BoxEPG = new QGroupBox(text(1788), this);
    BoxEPG->setObjectName("BoxEPG");
    texts::ui::textTagSetzen(BoxEPG, 1788);
    grdEPG = gitter("grdEPG", kEPGSpalten, BoxEPG);
    grdEPG->setColumnWidth(1, 40);
    for (int c : {3, 4, 6}) grdEPG->setColumnWidth(c, 150);
    (new QVBoxLayout(BoxEPG))->addWidget(grdEPG);
    layout->addWidget(BoxEPG, 1);

    grpSendenAenderungen = new QGroupBox(text(842), this);
    grpSendenAenderungen->setObjectName("grpSendenAenderungen");
    texts::ui::textTagSetzen(grpSendenAenderungen, 842);
    chkSendenIgnorieren = new QCheckBox(text(846), grpSendenAenderungen);
    chkSendenIgnorieren->setObjectName("chkSendenIgnorieren");
    texts::ui::textTagSetzen(chkSendenIgnorieren, 846);
    chkSendenAuto = new QCheckBox(text(807), grpSendenAenderungen);
    chkSendenAuto->setObjectName("chkSendenAuto");
    texts::ui::textTagSetzen(chkSendenAuto, 807);
    edtSendevorhalt = new QLineEdit(grpSendenAenderungen);
    edtSendevorhalt->setObjectName("edtSendeDauer");
    // Room for the longest lead time, 3600 seconds, and a little more.
    edtSendevorhalt->setMinimumWidth(edtSendevorhalt->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
    auto* optionen = new QHBoxLayout(grpSendenAenderungen);
    optionen->addWidget(chkSendenIgnorieren);
    optionen->addWidget(chkSendenAuto);
    const auto beschriftung = [this](int nr) {
        auto* l = new QLabel(text(nr), grpSendenAenderungen);
        texts::ui::textTagSetzen(l, nr);
        return l;
    };
    optionen->addWidget(beschriftung(113));
    optionen->addWidget(edtSendevorhalt);
    optionen->addWidget(beschriftung(112));
    layout->addWidget(grpSendenAenderungen);

    connect(grdEncoder, &QTableWidget::cellClicked, this, [this](int r, int c) { grdEncoderMouseUp(r, c); });
    connect(grdLogo, &QTableWidget::cellClicked, this, [this](int r, int c) { grdLogoMouseUp(r, c); });
    // Both scroll bars of each grid lead to nachScrollen, since the cells move under their
    // controls in either direction.
    for (QTableWidget* g : {grdEncoder, grdLogo, grdEPG}) {
        connect(g->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, g] { nachScrollen(g); });
        connect(g->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this, g] { nachScrollen(g); });
    }
    // clicked is used rather than toggled: setChecked in Laden and sendeOptionGeklickt does not
    // raise it, so setting the boxes from code cannot start the handlers.
    connect(chkSendenAuto, &QCheckBox::clicked, this, [this] { chkSendenAutoClick(); });
    connect(chkSendenIgnorieren, &QCheckBox::clicked, this, [this] { chkSendenIgnorierenMouseUp(); });
    // Shows the tables as they stand at construction, so the grids have their hidden columns and
    // grey state before the first Laden.
    encoderZeigen();
    logoZeigen();
    epgZeigen();
}

void SendeplanSeite::Laden(const std::string& sektion, bool offen, bool automatischSenden, bool sendenIgnorieren)
{
    m_sektion = sektion;
    m_offen = offen;
    chkSendenAuto->setChecked(automatischSenden);
    chkSendenIgnorieren->setChecked(sendenIgnorieren);
    // The name field is closed without saving, because its row number belongs to the tables that
    // are about to be replaced.
    edtEncoder->hide();
    m_editZeile = -1;
    Tabellen.Lage = SendeplanLageLesen();
    // For a device whose plan is not open the flag is cleared in the page's own copy of the state.
    // Later checks of PlanOffen then give the same answer as m_offen.
    if (!offen) Tabellen.Lage.PlanOffen = false;
    if (Tabellen.Lage.PlanOffen) {
        Tabellen.EncoderFuellen();
        Tabellen.SendeplanTabellenAktualisieren();
    } else {
        Tabellen.Leeren();
    }
    encoderZeigen();
    logoZeigen();
    epgZeigen();
}

// The encoder grid is not redrawn, and the page does not call SendeplanLageLesen again here; that
// happens in Laden.
void SendeplanSeite::EPGLogoNeuLaden()
{
    Tabellen.SendeplanTabellenAktualisieren();
    logoZeigen();
    epgZeigen();
}

// Returns false for the title row, for a row past the end and for -1, the value of m_editZeile
// when no field is open. The range is tested before the table is indexed, so callers may pass an
// unchecked row.
bool SendeplanSeite::zeileEditierbar(int zeile) const
{
    return Tabellen.Lage.PlanOffen && m_offen && zeile >= 1 && zeile < static_cast<int>(Tabellen.Encoder.size()) &&
           Tabellen.Encoder[static_cast<std::size_t>(zeile)][4] == "1";
}

// Rows that cannot be renamed are grey. The hidden columns 0, 2 and 4 include the tick and the
// offered flag, which the delegate and zeileEditierbar read from the table, not from the grid.
void SendeplanSeite::encoderZeigen()
{
    gitterFuellen(grdEncoder, Tabellen.Encoder, {0, 2, 4}, [this](int r) { return !zeileEditierbar(r); });
    BoxExterneKanaele->setEnabled(Tabellen.EncoderGefuellt);
}

void SendeplanSeite::logoZeigen()
{
    const bool aktiv = Tabellen.Lage.PlanOffen && m_offen;
    gitterFuellen(grdLogo, Tabellen.Logo, {0, 2, 4, 5, 7, 9},
                  [this, aktiv](int) { return !aktiv || !chkLogo->isChecked(); });
    // Must come before logoSteuerelementeAnlegen, which reads this tick when it preselects the
    // kind in column 8.
    chkLogo->setChecked(Tabellen.LogoGruppeAktiv);
    panellogo->setEnabled(Tabellen.LogoGruppeAktiv);
    // Comes last, since the controls are placed on the rows that the fill has just set up.
    logoSteuerelementeAnlegen();
}

void SendeplanSeite::epgZeigen()
{
    // Grey as the logo grid's rows while the plan is not open for editing here.
    const bool aktiv = Tabellen.Lage.PlanOffen && m_offen;
    gitterFuellen(grdEPG, Tabellen.EPG, {0, 2, 5}, [aktiv](int) { return !aktiv; });
    epgSteuerelementeAnlegen();
}

// Drops the old row controls and makes new ones according to the mode in column 5. With "1" a row
// gets the banner button, a logo box and an error logo box; with "0" the same without the button;
// with a value such as "-1" the two-entry kind box in column 8 and no error logo box.
void SendeplanSeite::logoSteuerelementeAnlegen()
{
    // deleteLater instead of delete, because this also runs from the signal of one of these boxes,
    // by way of cmbLogoChange and logoZeigen. The sender must live until its handler has returned.
    for (QWidget* w : m_logoSteuer) w->deleteLater();
    m_logoSteuer.clear();
    for (int r = 1; r < grdLogo->rowCount(); ++r)
        for (int c : {6, 8, 10}) grdLogo->removeCellWidget(r, c);
    // The old controls are already gone at this point, so a closed plan or a firmware below FwLogo
    // leaves the cells with their plain text.
    if (!Tabellen.Lage.PlanOffen || !m_offen || Tabellen.Lage.Firmware < Tabellen.Lage.FwLogo) return;
    // The title row is not counted, and at most four rows get controls: a table of 7 rows gives
    // min(6, 4) = 4. An empty table gives -1, and the loop does not run.
    const int zeilen = std::min<int>(static_cast<int>(Tabellen.Logo.size()) - 1, 4);
    for (int r = 1; r <= zeilen; ++r) {
        const Gitterzeile& z = Tabellen.Logo[static_cast<std::size_t>(r)];
        if (z[0].empty()) continue;
        // Most object names count from 0, so the mode box of row 1 is oComboLogo_0_0. The names
        // ologobox and Logo_ below use the grid row itself.
        const int i = r - 1;
        // Column 6: the mode, with the banner settings next to it for the EPG.
        auto* modusZelle = new QWidget(grdLogo);
        auto* modusLayout = new QHBoxLayout(modusZelle);
        modusLayout->setContentsMargins(0, 0, 0, 0);
        modusLayout->setSpacing(0);
        // cmbLogoChange builds this same list again to turn the chosen index into a mode, so both
        // places must pass the same row's LogoKennung.
        const Auswahl modi = Tabellen.BannerAuswahlListe(SendeplanTabellen::LogoKennung(z));
        auto* modus = auswahlBox(QStringLiteral("oComboLogo_%1_0").arg(i), modi, modusZelle);
        modusLayout->addWidget(modus, 1);
        connect(modus, &QComboBox::activated, this, [this, r](int index) { cmbLogoChange(r, index); });
        if (z[5] == "1") {
            auto* banner = new QPushButton(QStringLiteral("..."), modusZelle);
            banner->setObjectName(QStringLiteral("oButtonBanner_%1_1").arg(i));
            banner->setFixedWidth(30);
            // The button can be pressed only if a function for the banner window has been set in
            // Fenster().
            banner->setEnabled(static_cast<bool>(Fenster().LogoBannerZeigen));
            connect(banner, &QPushButton::clicked, this, [this, r] { btnButtonBannerClick(r); });
            modusLayout->addWidget(banner);
        }
        // The grid takes ownership of the cell widget. m_logoSteuer only notes it for hiding,
        // showing and replacing.
        grdLogo->setCellWidget(r, 6, modusZelle);
        m_logoSteuer.push_back(modusZelle);

        // Column 8: the player's logo kind, or the logo.
        if (!z[5].empty() && z[5].front() == '-') {
            auto* panel = new QWidget(grdLogo);
            panel->setObjectName(QStringLiteral("ologobox%1").arg(r));
            auto* art = new QComboBox(panel);
            art->setObjectName(QStringLiteral("Logo_%1").arg(r));
            art->addItems({text(1963), QStringLiteral("Banner")});
            art->setCurrentIndex(z[7] == "1" && chkLogo->isChecked() ? 1 : 0);
            (new QHBoxLayout(panel))->addWidget(art);
            panel->layout()->setContentsMargins(0, 0, 0, 0);
            connect(art, &QComboBox::activated, this, [this, r](int index) { optLogoMouseUp(r, index); });
            grdLogo->setCellWidget(r, 8, panel);
            m_logoSteuer.push_back(panel);
        } else {
            // Hidden column 7 holds the number as text; atoi turns an empty text into 0.
            const Auswahl logos = Tabellen.LogoAuswahlListe(std::atoi(z[7].c_str()));
            auto* logo = auswahlBox(QStringLiteral("oComboLogo_%1_1").arg(i), logos, grdLogo);
            connect(logo, &QComboBox::activated, this, [this, r](int index) { cmbLogoIDChange(r, false, index); });
            grdLogo->setCellWidget(r, 8, logo);
            m_logoSteuer.push_back(logo);
        }
        // Column 10: the error logo, only for a static or EPG logo.
        if (z[5] != "0" && z[5] != "1")
            continue;
        const Auswahl fehler = Tabellen.LogoAuswahlListe(std::atoi(z[9].c_str()));
        auto* fehlerBox = auswahlBox(QStringLiteral("oComboLogoError_%1_2").arg(i), fehler, grdLogo);
        connect(fehlerBox, &QComboBox::activated, this, [this, r](int index) { cmbLogoIDChange(r, true, index); });
        grdLogo->setCellWidget(r, 10, fehlerBox);
        m_logoSteuer.push_back(fehlerBox);
    }
}

// Works like logoSteuerelementeAnlegen, including the late deletion, since cmbEPGChange reaches it
// from a box's own signal. There is no firmware condition and no limit of four rows here.
void SendeplanSeite::epgSteuerelementeAnlegen()
{
    for (QWidget* w : m_epgSteuer) w->deleteLater();
    m_epgSteuer.clear();
    for (int r = 1; r < grdEPG->rowCount(); ++r)
        for (int c : {4, 6}) grdEPG->removeCellWidget(r, c);
    if (!Tabellen.Lage.PlanOffen || !m_offen) return;
    for (int r = 1; r < static_cast<int>(Tabellen.EPG.size()); ++r) {
        // EPGWahlen has no entry for the title row, so row r uses entry r - 1. With 3 entries and
        // 4 data rows, row 4 ends the loop and stays without controls.
        if (r > static_cast<int>(Tabellen.EPGWahlen.size())) break;
        auto* box = auswahlBox(QStringLiteral("cmbEPG%1").arg(r), Tabellen.EPGWahlen[static_cast<std::size_t>(r - 1)],
                               grdEPG);
        connect(box, &QComboBox::activated, this, [this, r](int index) { cmbEPGChange(r, index); });
        grdEPG->setCellWidget(r, 4, box);
        m_epgSteuer.push_back(box);
        if (Tabellen.EPG[static_cast<std::size_t>(r)][2] != "S") continue;
        // The cell keeps its block title right of the button.
        auto* zelle = new QWidget(grdEPG);
        auto* zeile = new QHBoxLayout(zelle);
        zeile->setContentsMargins(0, 0, 0, 0);
        auto* knopf = new QPushButton(QStringLiteral("..."), zelle);
        knopf->setObjectName(QStringLiteral("btnEPG_%1").arg(r));
        knopf->setFixedSize(24, 24);
        // The handler receives only the button, so the button carries its row; EPGKnopfZeile reads
        // it back.
        knopf->setProperty(kZeileEigenschaft, r);
        connect(knopf, &QPushButton::clicked, this, [this, knopf] { grdEPGMouseDown(knopf); });
        zeile->addWidget(knopf);
        // The cell widget covers the item's own text, so the text is repeated in a label.
        zeile->addWidget(new QLabel(q(Tabellen.EPG[static_cast<std::size_t>(r)][6]), zelle), 1);
        grdEPG->setCellWidget(r, 6, zelle);
        m_epgSteuer.push_back(zelle);
    }
}

// Hides the controls but keeps them, so steuerelementeZeigen can bring the same ones back. For the
// encoder grid the only control is the name field.
void SendeplanSeite::steuerelementeVerstecken(QTableWidget* grid)
{
    if (grid == grdEncoder) {
        edtEncoder->hide();
        return;
    }
    for (QWidget* w : grid == grdLogo ? m_logoSteuer : m_epgSteuer) w->hide();
}

void SendeplanSeite::steuerelementeZeigen(QTableWidget* grid)
{
    // The name field is not brought back here; it reappears when the mouse moves over a name cell.
    if (grid == grdEncoder) return;
    for (QWidget* w : grid == grdLogo ? m_logoSteuer : m_epgSteuer)
        w->show();
}

// Setting the bar to 0 raises valueChanged and enters this method a second time. The value is then
// 0, so it is not set again and the recursion ends. The EPG grid is the one that may stay scrolled
// to the right.
void SendeplanSeite::nachScrollen(QTableWidget* grid)
{
    // Back to the first column when scrolled right, the row controls hidden
    // until the grid has been painted at its new place.
    if (grid != grdEPG && grid->horizontalScrollBar()->value() != 0) grid->horizontalScrollBar()->setValue(0);
    steuerelementeVerstecken(grid);
    // Forgetting the row lets the next mouse move place the field again. With the old number
    // eventFilter would take it as already placed, and it would stay hidden.
    if (grid == grdEncoder) m_editZeile = -1;
    // The zero timer waits until control is back in the event loop. The control lists are read
    // only then, so controls replaced in the meantime are the ones shown. With the page as context
    // the call is dropped if the page is gone.
    QTimer::singleShot(0, this, [this, grid] { steuerelementeZeigen(grid); });
}

// Lays the name field over column 3 of the row and loads the name from the table. The row must be
// a valid data row, which the caller has checked with zeileEditierbar, as there is no range check
// here.
void SendeplanSeite::namensfeldPlatzieren(int zeile)
{
    const QRect zelle = grdEncoder->visualRect(grdEncoder->model()->index(zeile, 3));
    edtEncoder->setGeometry(zelle);
    edtEncoder->setText(q(Tabellen.Encoder[static_cast<std::size_t>(zeile)][3]));
    edtEncoder->show();
    m_editZeile = zeile;
}

// Handles hovering and pressing on the encoder grid, and the keys and focus of the name field.
// Events other than Return, Enter and Escape in the field are passed on and keep their normal
// effect.
bool SendeplanSeite::eventFilter(QObject* ziel, QEvent* ereignis)
{
    if (ziel == grdEncoder->viewport()) {
        if (ereignis->type() == QEvent::MouseMove) {
            const auto* maus = static_cast<QMouseEvent*>(ereignis);
            const QModelIndex index = grdEncoder->indexAt(maus->position().toPoint());
            if (index.isValid() && index.column() == 3 && zeileEditierbar(index.row())) {
                // Only when the row changes: placing the field on each move would overwrite the
                // text being typed.
                if (m_editZeile != index.row()) namensfeldPlatzieren(index.row());
            } else if (!zeileEditierbar(m_editZeile)) {
                edtEncoder->hide();
            }
        } else if (ereignis->type() == QEvent::MouseButtonPress) {
            EncoderSpeichern();
        }
    } else if (ziel == edtEncoder) {
        if (ereignis->type() == QEvent::KeyPress) {
            const int taste = static_cast<QKeyEvent*>(ereignis)->key();
            if (taste == Qt::Key_Return || taste == Qt::Key_Enter) {
                EncoderSpeichern();
                // Returning true keeps the key from travelling on to the dialog, where Return can
                // press the default button and Escape closes the window.
                return true;
            }
            if (taste == Qt::Key_Escape) {
                edtEncoder->hide();
                m_editZeile = -1;
                return true;
            }
        } else if (ereignis->type() == QEvent::FocusOut) {
            EncoderSpeichern();
        }
    }
    return QWidget::eventFilter(ziel, ereignis);
}

// Called for Return, loss of focus and a press in the grid, so it may run several times for one
// edit. The first call does the work, and later ones return at once because the field is hidden
// and no row is noted.
void SendeplanSeite::EncoderSpeichern()
{
    if (!edtEncoder->isVisible() || m_editZeile < 1) return;
    // Hiding a field that has the focus sends FocusOut, which leads back here through eventFilter.
    // That inner call must find the field already hidden, or the name would be saved twice.
    edtEncoder->hide();
    const int zeile = m_editZeile;
    m_editZeile = -1;
    // When the rename is refused nothing is redrawn, and the grid still shows the old name. On
    // success all three grids are refilled.
    if (!m_aenderungen.EncoderUmbenennen(zeile, edtEncoder->text().toStdString())) return;
    encoderZeigen();
    logoZeigen();
    epgZeigen();
}

// A click on a title fits the column widths to their contents. A click in column 6 switches the
// row in two steps: EncoderSchaltenPruefen says whether it is allowed and what to ask, then
// EncoderSchalten receives the answer.
void SendeplanSeite::grdEncoderMouseUp(int zeile, int spalte)
{
    if (zeile == 0) {
        grdEncoder->resizeColumnsToContents();
        return;
    }
    if (spalte != 6 || !m_offen) return;
    const EncoderSchaltung s = m_aenderungen.EncoderSchaltenPruefen(zeile);
    if (!s.Erlaubt) return;
    bool ok = true;
    for (const Rueckfrage& f : s.Fragen) {
        // The first question not answered with OK ends the asking: with two questions and Cancel
        // on the first, the second never appears.
        if (texts::MsgBox(f.Text, f.Caption, texts::kMbOkCancel | texts::kMbIconQuestion) != texts::kIdOk) {
            ok = false;
            break;
        }
    }
    // Called after a refusal too, with ok false; its result alone decides whether the grid is
    // redrawn.
    if (!m_aenderungen.EncoderSchalten(s, ok)) return;
    encoderZeigen();
    // With Lage.Virtuell set, the logo and EPG grids are refilled as well.
    if (Tabellen.Lage.Virtuell) {
        logoZeigen();
        epgZeigen();
    }
}

void SendeplanSeite::grdLogoMouseUp(int zeile, int spalte)
{
    // A click on a title hides the row controls. They return with the next refill or after
    // scrolling.
    if (zeile == 0) {
        steuerelementeVerstecken(grdLogo);
        return;
    }
    if (m_aenderungen.LogoKlick(zeile, spalte)) logoZeigen();
}

// The row has not changed since its box was filled, so building the list again gives the entry the
// index meant. The refill at the end replaces the box that sent the signal, which deleteLater
// makes possible.
void SendeplanSeite::cmbLogoChange(int zeile, int index)
{
    const std::size_t r = static_cast<std::size_t>(zeile);
    if (r >= Tabellen.Logo.size()) return;
    const Auswahl modi = Tabellen.BannerAuswahlListe(SendeplanTabellen::LogoKennung(Tabellen.Logo[r]));
    if (index < 0 || index >= static_cast<int>(modi.Werte.size())) return;
    m_aenderungen.LogoModusWaehlen(zeile, std::atoi(modi.Werte[static_cast<std::size_t>(index)].c_str()),
                                   modi.Texte[static_cast<std::size_t>(index)]);
    // The controls are made anew for the new mode.
    steuerelementeVerstecken(grdLogo);
    grdLogo->horizontalScrollBar()->setValue(0);
    logoZeigen();
}

// LogoAuswahlListe is called for its side effect on LogoBildNummern. Filling the boxes of the
// other rows has used that one list too, so it is built again for this box before the index is
// looked up. No refill follows, as the box already shows the choice.
void SendeplanSeite::cmbLogoIDChange(int zeile, bool fehlerLogo, int index)
{
    const std::size_t r = static_cast<std::size_t>(zeile);
    if (r >= Tabellen.Logo.size()) return;
    const Gitterzeile& z = Tabellen.Logo[r];
    // The picture numbers behind the entries, as the box was filled.
    (void)Tabellen.LogoAuswahlListe(std::atoi(z[fehlerLogo ? 9 : 7].c_str()));
    if (index < 0 || index >= static_cast<int>(Tabellen.LogoBildNummern.size())) return;
    m_aenderungen.LogoNummerWaehlen(zeile, fehlerLogo, Tabellen.LogoBildNummern[static_cast<std::size_t>(index)]);
}

// The box already shows the new kind, so a repaint is enough and the controls stay.
void SendeplanSeite::optLogoMouseUp(int zeile, int index)
{
    m_aenderungen.PlayerLogoArt(zeile, index);
    grdLogo->viewport()->update();
}

void SendeplanSeite::btnButtonBannerClick(int zeile)
{
    const Fensterfabrik::BannerDaten daten = m_aenderungen.BannerEinstellungen(zeile);
    exchange::Rufen(Fenster().LogoBannerZeigen, "Fensterfabrik.LogoBannerZeigen", daten);
}

// The grid is refilled without looking at a result, so the box afterwards shows what the tables
// hold.
void SendeplanSeite::cmbEPGChange(int zeile, int index)
{
    m_aenderungen.EPGWaehlen(zeile, index);
    epgZeigen();
}

// Gives -1 for a null pointer or an object without the row property, which grdEPGMouseDown rejects
// along with the title row.
int SendeplanSeite::EPGKnopfZeile(const QObject* knopf)
{
    const QVariant zeile = knopf ? knopf->property(kZeileEigenschaft) : QVariant();
    return zeile.isValid() ? zeile.toInt() : -1;
}

void SendeplanSeite::grdEPGMouseDown(QObject* knopf)
{
    const int zeile = EPGKnopfZeile(knopf);
    if (zeile < 1) return;
    // A result of 0 means there is nothing to redraw.
    if (m_aenderungen.EPGBlockBearbeiten(zeile) == 0) return;
    epgZeigen();
}

// The argument names the clicked box, 0 for automatic sending and 1 for ignoring. Qt has already
// flipped that box, so o holds the state after the click. SendeOptionKlick returns the pair to
// show, and both boxes are set from it.
void SendeplanSeite::sendeOptionGeklickt(int geklickt)
{
    SendeOptionen o{chkSendenAuto->isChecked(), chkSendenIgnorieren->isChecked()};
    o = SendeplanAenderungen::SendeOptionKlick(o, geklickt, m_sektion, m_offen);
    chkSendenAuto->setChecked(o.AutomatischSenden);
    chkSendenIgnorieren->setChecked(o.SendenIgnorieren);
}

void SendeplanSeite::chkSendenAutoClick() { sendeOptionGeklickt(0); }

void SendeplanSeite::chkSendenIgnorierenMouseUp() { sendeOptionGeklickt(1); }

}  // namespace kavro::planner::settings::ui

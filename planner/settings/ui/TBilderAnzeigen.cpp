/*
 * Lets the user choose a player's standard picture from the device storage or have a new one made
 * and sent; a second small dialog lists the storage as text. PlayerNr, PlayerTyp and Gewaehlt must
 * be set before the dialog is shown, because showEvent calls Laden, which works from them.
 * Gewaehlt holds the chosen item's number, with 0 for none, and m_ids translates a grid row into
 * such a number. Clicks only change Gewaehlt and the colours; btnOKClick hands the choice over and
 * leaves the text for the caller in FeldText.
 */
#include "planner/settings/ui/TBilderAnzeigen.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <filesystem>

#include "common/FirmwareGrenzen.h"
#include "common/TabellenZugriff.h"
#include "common/Zeitfunktionen.h"
#include "common/cDaten.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "common/texts/ui/TextTag.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanDienste.h"
#include "exchange/Standardbild.h"
#include "exchange/Verbinden.h"
#include "planner/KatalogDienste.h"
#include "planner/settings/StandardbildWahl.h"
#include "platform/Files.h"
#include "platform/Process.h"

namespace kavro::planner::settings::ui {

namespace fs = std::filesystem;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }
QString text(int nr) { return q(texts::GetTextSprache(nr)); }

// SpAnzahl counts the grid's columns, not the names: columns 6 to 9 exist without a name here and
// are never filled.
enum Spalte { SpLeer = 0, SpBild, SpName, SpNr, SpGroesse, SpDauer, SpAnzahl = 10 };

// The item's small thumbnail from the Thumbs table; null without exactly one.
QPixmap vorschau(std::int32_t id)
{
    common::TabellenDaten* t = common::zugriff::FormTabelle(common::Tabelle::Thumbs);
    if (!common::zugriff::Offen(t))
        return {};
    common::zugriff::FilterSetzen(*t, common::Filter::gleich("DatenID", id));
    // Counted after the filter, so both a missing and a duplicate entry give a null picture.
    if (t->recordCount() != 1)
        return {};
    t->first();
    // A missing thumbnail becomes an empty string, which fails to load and also ends as a null
    // picture.
    const std::string jpeg = common::zugriff::WertOder(t->asString("Thumbnail"), std::string());
    QPixmap bild;
    // A picture that cannot be read leaves the cell empty.
    bild.loadFromData(reinterpret_cast<const uchar*>(jpeg.data()), static_cast<uint>(jpeg.size()), "JPG");
    return bild;
}

}  // namespace

TBilderAnzeigen::TBilderAnzeigen(QWidget* parent) : QDialog(parent)
{
    setObjectName("BilderAnzeigen");
    setWindowTitle(text(1060));
    texts::ui::textTagSetzen(this, 1060);
    setModal(true);
    resize(532, 424);

    grdBilder = new QTableWidget(this);
    grdBilder->setObjectName("grdBilder");
    grdBilder->setColumnCount(SpAnzahl);
    grdBilder->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The view's own selection is off because zeilenFaerben marks the chosen row by colour.
    grdBilder->setSelectionMode(QAbstractItemView::NoSelection);
    grdBilder->verticalHeader()->hide();
    const int breiten[SpAnzahl] = {0, 75, 150, 40, 80, 80, 80, 20, 20, 20};
    for (int s = 0; s < SpAnzahl; ++s)
        grdBilder->setColumnWidth(s, breiten[s]);
    grdBilder->setColumnHidden(SpLeer, true);
    grdBilder->setHorizontalHeaderLabels({"", "", text(902), text(904), text(1068), text(899), "", "", "", ""});
    QFont fett = grdBilder->horizontalHeader()->font();
    fett.setBold(true);
    grdBilder->horizontalHeader()->setFont(fett);
    connect(grdBilder, &QTableWidget::cellClicked, this, [this](int z, int) { grdBilderClick(z); });
    // Qt reports a double click after a normal click on the same cell, so grdBilderClick runs
    // twice; choosing the same row again changes nothing.
    connect(grdBilder, &QTableWidget::cellDoubleClicked, this, [this](int z, int) { grdBilderDblClick(z); });

    btnOK = new QPushButton(text(1062), this);
    btnOK->setObjectName("btnOK");
    texts::ui::textTagSetzen(btnOK, 1062);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    btnLogoReset = new QPushButton(text(1099), this);
    btnLogoReset->setObjectName("btnLogoReset");
    texts::ui::textTagSetzen(btnLogoReset, 1099);
    connect(btnLogoReset, &QPushButton::clicked, this, [this] { btnLogoResetClick(); });

    auto* unten = new QHBoxLayout;
    unten->addWidget(btnLogoReset);
    unten->addStretch();
    unten->addWidget(btnOK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grdBilder, 1);
    layout->addLayout(unten);
}

// Loads at each showing rather than in the constructor, so the list follows the current storage
// and the values the caller has set by then.
void TBilderAnzeigen::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    Laden();
}

// Rebuilds the grid from the candidates in the device storage. The choice in Gewaehlt survives,
// and its row is coloured and scrolled to the top if it is among them.
void TBilderAnzeigen::Laden()
{
    const common::PDatenArray auswahl =
        StandardbildKandidaten(common::Zustand().Geraetespeicher, GrossesStandardbildErlaubt(), PlayerTyp);
    grdBilder->clearContents();
    grdBilder->setRowCount(0);
    // Emptied together with the rows, since m_ids must have exactly one entry for each grid row.
    m_ids.clear();
    int standardZeile = -1;
    for (const common::DatenArray& d : auswahl) {
        const int z = grdBilder->rowCount();
        grdBilder->insertRow(z);
        common::cDaten inhalt;
        // The item's own record supplies the length if it can be loaded; otherwise the frame count
        // from the storage list is used.
        const std::int32_t frames = inhalt.LadenDatenID(d.Nr) ? inhalt.Zeit : d.Frames;
        grdBilder->setItem(z, SpName, new QTableWidgetItem(q(d.Name)));
        grdBilder->setItem(z, SpNr, new QTableWidgetItem(QString::number(d.Nr)));
        grdBilder->setItem(z, SpGroesse, new QTableWidgetItem(q(GroesseInMB(d.Groesse))));
        // Converted at 25 frames a second, so 250 frames stand for ten seconds.
        grdBilder->setItem(z, SpDauer, new QTableWidgetItem(q(common::FramesInZeit(frames, 25))));
        auto* bild = new QTableWidgetItem;
        const QPixmap thumb = vorschau(d.Nr);
        if (!thumb.isNull()) {
            bild->setData(Qt::DecorationRole, thumb);
            // The row grows to the thumbnail's height plus 10 pixels; rows without a picture keep
            // the default height.
            grdBilder->setRowHeight(z, thumb.height() + 10);
        }
        grdBilder->setItem(z, SpBild, bild);
        if (d.Nr == Gewaehlt)
            standardZeile = z;
        // Nothing in the loop skips an entry, so the number added here lands at index z, the row
        // just inserted.
        m_ids.push_back(d.Nr);
    }
    // Only now, as the colouring looks up m_ids for each row.
    zeilenFaerben();
    if (standardZeile >= 0)
        grdBilder->scrollToItem(grdBilder->item(standardZeile, SpName), QAbstractItemView::PositionAtTop);
    // OK stays off until a row is clicked, even if a picture was already chosen when the list was
    // loaded.
    btnOK->setEnabled(false);
}

// Colours all rows, not just the new one, so the previously chosen row loses its mark. A cell
// without an item is passed over.
void TBilderAnzeigen::zeilenFaerben()
{
    for (int z = 0; z < grdBilder->rowCount(); ++z) {
        const bool gewaehlt = m_ids[static_cast<std::size_t>(z)] == Gewaehlt;
        for (int s = SpBild; s <= SpDauer; ++s) {
            if (QTableWidgetItem* it = grdBilder->item(z, s)) {
                it->setBackground(gewaehlt ? QColor(Qt::green) : QColor(Qt::white));
                it->setForeground(gewaehlt ? QColor(Qt::white) : QColor(Qt::black));
            }
        }
    }
}

void TBilderAnzeigen::grdBilderClick(int zeile)
{
    // The row is checked against m_ids, which is indexed next; a row outside it leaves the choice
    // as it was.
    if (zeile < 0 || zeile >= static_cast<int>(m_ids.size()))
        return;
    Gewaehlt = m_ids[static_cast<std::size_t>(zeile)];
    zeilenFaerben();
    btnOK->setEnabled(true);
}

void TBilderAnzeigen::grdBilderDblClick(int zeile)
{
    grdBilderClick(zeile);
    // An invalid row leaves Gewaehlt untouched, so 0 here means nothing has been chosen and the
    // dialog stays open.
    if (Gewaehlt != 0)
        btnOKClick();
}

// The name stays empty when nothing is chosen or the item cannot be loaded. FeldText is set before
// accept, so the caller can read it once the dialog has closed.
void TBilderAnzeigen::btnOKClick()
{
    std::string name;
    if (Gewaehlt != 0) {
        common::cDaten inhalt;
        if (inhalt.LadenDatenID(Gewaehlt))
            name = inhalt.Name;
    }
    FeldText = StandardbildFeldText(Gewaehlt, name);
    StandardbildUebernehmen(PlayerNr, Gewaehlt);
    accept();
}

// Has a new picture written to a file, sends it to the player and makes it the choice. The order
// matters: an open connection is closed first, the file is written and checked, and only then is a
// connection opened for sending. A failure in writing or sending ends with a return that leaves
// Gewaehlt and the list unchanged.
void TBilderAnzeigen::btnLogoResetClick()
{
    common::KavroZustand& z = common::Zustand();
    if (!z.oKavro.Offline)
        exchange::TrennenPublic();
    const fs::path datei = platform::privateWorkDir() / "Standard.jpg";
    std::error_code ec;
    // The old file goes first, so that the exists check below proves a new one was written. With
    // the error code a missing file raises no exception.
    fs::remove(datei, ec);
    (void)exchange::Rufen(exchange::Dienste().StandardLogoSpeichern, "PlanDienste.StandardLogoSpeichern", false,
                          datei.string());
    // The service's return value is ignored; the file's presence decides.
    if (!fs::exists(datei, ec)) {
        texts::MsgBox(texts::GetTextSprache(2464) + datei.string() + "\"");
        return;
    }
    // Set only after the last return that does not restore it. From here on each way out must call
    // restoreOverrideCursor once.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A failed connection is only logged. Whether the picture went out shows in the number
    // returned below.
    if (!z.oKavro.Offline && !exchange::VerbindenPublic(false, true))
        texts::LogSchreibenUeberSenke(texts::GetTextSprache(216));
    // The picture is prepared for this player's own settings and kind.
    exchange::SpielerBildEinstellungenLaden(PlayerNr);
    std::string fehler;
    const std::int32_t nummer =
        exchange::StandardbildVorbereitenUndSenden(datei.string(), exchange::StandardbildName(PlayerNr), 0, &fehler);
    // A number of 0 means failure, with the reason in fehler. The connection is closed and the
    // cursor restored before the message box, which waits for the user.
    if (nummer == 0) {
        exchange::TrennenPublic();
        QApplication::restoreOverrideCursor();
        // Given up on a request to end: no fault to report.
        if (!platform::endRequested())
            texts::MsgBox(texts::GetTextSprache(159) + "\r\n" + fehler);
        return;
    }
    // Records the new number in the player list held in memory, for the entry with this PlayerNr.
    for (common::RPlayer& p : z.Player)
        if (p.Nr == PlayerNr)
            p.Standardbild = nummer;
    // Runs before the connection is closed and before Laden reads the storage list again.
    exchange::Rufen(Katalog().KatalogeAktualisieren, "KatalogDienste.KatalogeAktualisieren");
    exchange::TrennenPublic();
    // Set before Laden, so that the new picture's row is coloured and scrolled into view.
    Gewaehlt = nummer;
    Laden();
    // Must follow Laden, which switches OK off. The new picture can then be confirmed without
    // another click.
    btnOK->setEnabled(true);
    QApplication::restoreOverrideCursor();
}

// The text field is read-only and stays empty until the button is pressed.
TGeraeteSpeicherListe::TGeraeteSpeicherListe(QWidget* parent) : QDialog(parent)
{
    setObjectName("GeraeteSpeicherListe");
    setWindowTitle(text(142));
    texts::ui::textTagSetzen(this, 142);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    Button1 = new QPushButton(text(1046), this);
    Button1->setObjectName("Button1");
    texts::ui::textTagSetzen(Button1, 1046);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Memo1, 1);
    layout->addWidget(Button1, 0, Qt::AlignRight);
}

void TGeraeteSpeicherListe::Button1Click()
{
    // Each press builds the text from the current device storage and replaces the former text, so
    // the button also serves to refresh it.
    Memo1->setPlainText(q(GeraeteSpeicherListeText(common::Zustand().Geraetespeicher)));
}

}  // namespace kavro::planner::settings::ui

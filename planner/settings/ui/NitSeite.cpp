/*
 * Runs the NIT page: a fetch on a worker thread fills the plain table, gridZeigen copies the table
 * into the grid, and edits in the grid are written back cell by cell and mark the plan as changed.
 * The worker touches no widget; its result comes back to the GUI thread by a queued call to
 * fertig. Grid row 0 holds the captions, so table row r is grid row r + 1 throughout. An earlier
 * thread has to be joined before the next one starts and before the page is destroyed.
 */
#include "planner/settings/ui/NitSeite.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include <functional>
#include <utility>

#include "common/Records.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "exchange/PlanZustand.h"
#include "exchange/Senden.h"
#include "planner/settings/NitSpeichernSenden.h"

namespace kavro::planner::settings::ui {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }
constexpr int kSpalteHaken = 1;  // shows the "use" cell as a check mark
constexpr int kTitelNit = 1718;   // the page's title

// Hands each key typed into a cell's editor on, so that the value is checked
// while it is typed, not only once the cell is left.
class NitEingabe : public QStyledItemDelegate
{
public:
    using Getippt = std::function<void(int zeile, int spalte, const QString& text)>;
    NitEingabe(Getippt getippt, QObject* parent) : QStyledItemDelegate(parent), m_getippt(std::move(getippt)) {}

    // Row and column are copied out because a model index is not meant to be kept while the editor
    // is open.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* feld = qobject_cast<QLineEdit*>(editor)) {
            const int zeile = index.row();
            const int spalte = index.column();
            // textEdited reports only what the user types, not the text the delegate fills in when
            // the editor opens. With the editor as context, the connection ends together with it.
            QObject::connect(feld, &QLineEdit::textEdited, feld,
                             [this, zeile, spalte](const QString& text) { m_getippt(zeile, spalte, text); });
        }
        return editor;
    }

private:
    Getippt m_getippt;
};

}  // namespace

NitSeite::NitSeite(QTableWidget* grid, QWidget* parent) : QWidget(parent), grdNIT(grid)
{
    setObjectName("panNIT");
    edtNITIP = new QLineEdit(this);
    edtNITIP->setObjectName("edtNITIP");
    btnNitRefresh = new QPushButton("↻", this);
    btnNitRefresh->setObjectName("btnNitRefresh");
    btnNitNeu = new QPushButton("+", this);
    btnNitNeu->setObjectName("btnNitNeu");
    btnNitDel = new QPushButton("-", this);
    btnNitDel->setObjectName("btnNitDel");
    btnNitDel->setEnabled(false);
    lblNItError = new QLabel(this);
    lblNItError->setObjectName("lblNItError");
    auto* zeile = new QHBoxLayout(this);
    zeile->setContentsMargins(0, 0, 0, 0);
    zeile->addWidget(edtNITIP, 1);
    zeile->addWidget(btnNitRefresh);
    zeile->addWidget(btnNitNeu);
    zeile->addWidget(btnNitDel);
    zeile->addWidget(lblNItError, 2);

    connect(btnNitRefresh, &QPushButton::clicked, this, [this] { btnNitRefreshClick(); });
    connect(btnNitNeu, &QPushButton::clicked, this, [this] { btnNitNeuClick(); });
    connect(btnNitDel, &QPushButton::clicked, this, [this] { btnNitDelClick(); });
    // The grid does not take ownership of a delegate, so the page is its parent.
    grdNIT->setItemDelegate(
        new NitEingabe([this](int z, int sp, const QString& text) { pruefungZeigen(z, sp, text.toStdString()); }, this));
    connect(grdNIT, &QTableWidget::currentCellChanged, this, [this](int z, int sp) { zelleGewaehlt(z, sp); });
    connect(grdNIT, &QTableWidget::cellChanged, this, [this](int z, int sp) { zelleGeaendert(z, sp); });
    connect(grdNIT, &QTableWidget::cellClicked, this, [this](int z, int sp) {
        // Delete is offered only after a click on a table row of an editable table; the caption
        // row does not count.
        btnNitDel->setEnabled(Tabelle.Editierbar() && z >= 1);
        // The check mark is toggled in the table, and the grid is then rebuilt from it, so the
        // mark shown is the table's.
        if (sp == kSpalteHaken && z >= 1 && Tabelle.NutzungUmschalten(z - 1)) {
            geaendertMelden(2234);
            gridZeigen();
        }
    });
    // The caption row is bold.
    for (int c = 0; c < grdNIT->columnCount(); ++c) {
        // Changing the font makes the grid report a changed cell, which zelleGeaendert ignores
        // because it is in row 0.
        if (QTableWidgetItem* kopf = grdNIT->item(0, c)) {
            QFont fett = kopf->font();
            fett.setBold(true);
            kopf->setFont(fett);
        }
    }
    gridZeigen();
}

// A std::thread still joinable at its destruction ends the program, and the worker's lambda holds
// this page's pointer.
NitSeite::~NitSeite() { Abbrechen(); }

void NitSeite::AdresseSetzen(const std::string& adresse) { edtNITIP->setText(q(adresse)); }

void NitSeite::GespeichertZeigen()
{
    if (m_planTabelle || LaedtGerade())
        return;
    // Set before loading, so a second call for the same plan leaves the table alone. The load is
    // also told whether the address field is blank, so the address has to be filled in first.
    m_planTabelle = true;
    (void)NitGespeichertLaden(Tabelle, common::Zustand().pfad.Data_User, edtNITIP->text().trimmed().isEmpty());
    lblNItError->clear();
    btnNitDel->setEnabled(false);
    gridZeigen();
}

void NitSeite::PlanZuruecksetzen()
{
    // Comes first, so that no worker is still running when the table is emptied.
    Abbrechen();
    m_planTabelle = false;
    Tabelle.Leeren(false);
    gridZeigen();
    edtNITIP->clear();
    lblNItError->clear();
    btnNitRefresh->setEnabled(false);
    // gridZeigen sets this button from the table's mode, so the disabling has to come after it.
    btnNitNeu->setEnabled(false);
    btnNitDel->setEnabled(false);
}

void NitSeite::Abbrechen()
{
    if (m_abbrechen)
        *m_abbrechen = true;
    // Blocks until the worker returns; the flag set before tells it to stop.
    if (m_arbeiter.joinable())
        m_arbeiter.join();
    m_nochmal = false;
    // m_fertig is still false when a fetch was started and fertig has not run, so its wait cursor
    // is still on Qt's stack and has to be taken off here, exactly once.
    if (!m_fertig) {
        m_fertig = true;
        QApplication::restoreOverrideCursor();
    }
}

void NitSeite::btnNitRefreshClick()
{
    // A refresh while one runs waits for it and runs after it.
    if (LaedtGerade()) {
        // A single flag, not a count: three clicks during one fetch lead to one more fetch.
        m_nochmal = true;
        return;
    }
    starten();
}

void NitSeite::starten()
{
    // A finished thread stays joinable until joined, and assigning a new one over it would end the
    // program.
    if (m_arbeiter.joinable())
        m_arbeiter.join();
    Tabelle.Leeren(Tabelle.Editierbar());
    gridZeigen();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_fertig = false;
    // Each run gets a flag of its own, since one set by an earlier abort would stop the new fetch
    // at once. The lambda's copy of the pointer keeps it alive for the worker.
    m_abbrechen = std::make_shared<std::atomic<bool>>(false);
    // Address and path are read here, on the GUI thread, because the worker must not touch
    // widgets.
    const std::string adresse = edtNITIP->text().trimmed().toStdString();
    const std::filesystem::path dataUser = common::Zustand().pfad.Data_User;
    m_arbeiter = std::thread([this, adresse, dataUser, abbrechen = m_abbrechen] {
        NitQuelle quelle = NitQuelleLesen(adresse, dataUser, abbrechen.get());
        // The queued call carries a copy of the result into the GUI thread, where table and grid
        // may be changed.
        if (!*abbrechen)
            QMetaObject::invokeMethod(this, [this, quelle] { fertig(quelle); }, Qt::QueuedConnection);
    });
}

void NitSeite::fertig(const NitQuelle& quelle)
{
    m_fertig = true;
    // From now on GespeichertZeigen leaves the refreshed table as it is.
    m_planTabelle = true;
    const std::string meldung = NitAktualisieren(Tabelle, quelle, common::Zustand().pfad.Data_User);
    // The wait cursor goes before a possible message box, so that the box is not shown under it.
    QApplication::restoreOverrideCursor();
    btnNitNeu->setEnabled(Tabelle.Editierbar());
    btnNitDel->setEnabled(false);
    gridZeigen();
    if (!meldung.empty()) {
        if (Meldung)
            Meldung(meldung);
        else
            texts::MsgBox(meldung);
    }
    emit Aktualisiert();
    // The waiting refresh starts only after the listeners have seen this result; the flag is
    // cleared first, or the fetches would repeat without end.
    if (m_nochmal) {
        m_nochmal = false;
        starten();
    }
}

void NitSeite::gridZeigen()
{
    // Setting items makes the grid report changed cells; with this flag zelleGeaendert does not
    // take them for edits by the user.
    m_zeigt = true;
    const auto& spalten = NitSpalten();
    // Items for cells the grid does not have would be refused by it and lost.
    if (grdNIT->columnCount() < kNitSpalten)
        grdNIT->setColumnCount(kNitSpalten);
    // One more for the captions: 3 table rows make 4 grid rows.
    grdNIT->setRowCount(Tabelle.Zeilen() + 1);
    const QColor grau = palette().color(QPalette::Button);
    for (int r = 0; r < Tabelle.Zeilen(); ++r) {
        for (int c = 0; c < kNitSpalten; ++c) {
            auto* item = new QTableWidgetItem;
            if (c == kSpalteHaken) {
                // Not user-checkable, so the grid does not flip the mark itself; the cellClicked
                // handler does it through the table.
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
                item->setCheckState(Tabelle.InNutzung(r) ? Qt::Checked : Qt::Unchecked);
            } else {
                item->setText(q(Tabelle.Zelle(r, c)));
                Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
                if (Tabelle.ZelleEditierbar(c))
                    f |= Qt::ItemIsEditable;
                item->setFlags(f);
                if (!Tabelle.ZelleEditierbar(c) || !spalten[static_cast<std::size_t>(c)].Editierbar)
                    item->setBackground(grau);
            }
            // The grid owns the item and deletes the one it replaces.
            grdNIT->setItem(r + 1, c, item);
        }
    }
    grdNIT->setEditTriggers(Tabelle.Editierbar() ? QAbstractItemView::AllEditTriggers
                                                 : QAbstractItemView::NoEditTriggers);
    btnNitNeu->setEnabled(Tabelle.Editierbar());
    m_zeigt = false;
}

void NitSeite::zelleGewaehlt(int zeile, int spalte)
{
    if (zeile < 1 || spalte < 0 || spalte >= kNitSpalten || !Tabelle.ZelleEditierbar(spalte)) {
        lblNItError->clear();
        return;
    }
    // A cell holding a wrong value says so again when it is chosen.
    const QTableWidgetItem* item = grdNIT->item(zeile, spalte);
    pruefungZeigen(zeile, spalte, item ? item->text().toStdString() : std::string());
}

// The label's text: the check's message followed by the allowed values,
// named once (a list check's message names them itself).
static std::string MitPruefung(const std::string& meldung, std::string_view pruefung)
{
    if (meldung.empty())
        return std::string(pruefung);
    // With the allowed values "0..7", the message "wrong: 0..7" stays as it is, and "wrong"
    // becomes "wrong 0..7".
    if (meldung.size() >= pruefung.size() && meldung.ends_with(pruefung))
        return meldung;
    return meldung + " " + std::string(pruefung);
}

void NitSeite::pruefungZeigen(int zeile, int spalte, const std::string& text)
{
    if (zeile < 1 || spalte < 0 || spalte >= kNitSpalten || !Tabelle.ZelleEditierbar(spalte))
        return;
    const std::string pruefung(NitSpalten()[static_cast<std::size_t>(spalte)].Pruefung);
    // An empty text is not checked; the label then shows just the allowed values. The table itself
    // is not written here, only in zelleGeaendert.
    const std::string meldung = text.empty() ? std::string() : proofnit(text, pruefung);
    lblNItError->setText(q(MitPruefung(meldung, pruefung)));
}

void NitSeite::zelleGeaendert(int zeile, int spalte)
{
    if (m_zeigt || zeile < 1 || spalte == kSpalteHaken)
        return;
    const std::string text = grdNIT->item(zeile, spalte)->text().toStdString();
    const std::string meldung = Tabelle.ZelleSetzen(zeile - 1, spalte, text);
    const std::string_view pruefung = NitSpalten()[static_cast<std::size_t>(spalte)].Pruefung;
    lblNItError->setText(q(MitPruefung(meldung, pruefung)));
    // Reported even when the check found fault with the value, so a wrong entry also marks the
    // plan as changed.
    geaendertMelden(2234);
}

void NitSeite::geaendertMelden(int text)
{
    auto& plan = exchange::Plan();
    plan.bNitGeaendert = true;
    plan.SendenNoetig(texts::GetTextSprache(text));
}

void NitSeite::btnNitNeuClick()
{
    const int neu = Tabelle.ZeileNeu();
    if (neu < 0)
        return;
    gridZeigen();
    // Choosing the cell also runs zelleGewaehlt, so the label shows what the first column allows.
    // Adding a row does not by itself mark the plan as changed.
    grdNIT->setCurrentCell(neu + 1, 0);
}

void NitSeite::btnNitDelClick()
{
    if (!Tabelle.ZeileLoeschen(grdNIT->currentRow() - 1))
        return;
    geaendertMelden(2234);
    gridZeigen();
    // After the deletion the current row may be the caption or none (-1). With 3 rows left, grid
    // rows 1 to 3 can be deleted.
    btnNitDel->setEnabled(grdNIT->currentRow() >= 1 && grdNIT->currentRow() <= Tabelle.Zeilen());
}

exchange::NitHochladenErgebnis NitSeite::NITSpeichernSenden(std::string& fehler)
{
    // The qualified name is needed, since this method hides the free function of the same name.
    settings::NITSpeichernSenden(Tabelle, fehler);
    if (fehler.empty())
        return exchange::NitHochladenErgebnis::Gesendet;
    // An error although no cell is wrong means that writing or sending failed; the caller gets the
    // text in fehler.
    if (Tabelle.Pruefen().empty())
        return exchange::NitHochladenErgebnis::Fehlgeschlagen;
    // A refused table is said at once, in the one box that names the cell:
    // the send goes on without it.
    exchange::LaufMeldung(fehler, texts::GetTextSprache(kTitelNit), texts::kMbOk | texts::kMbIconError);
    return exchange::NitHochladenErgebnis::Zurueckgehalten;
}

}  // namespace kavro::planner::settings::ui

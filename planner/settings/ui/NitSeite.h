#pragma once
// The controls of the NIT page over its plain table (NitTabelle): the
// modulator address, the refresh (fetched on a worker thread, the result
// delivered back by a queued call, so the dialog stays live; a second
// refresh waits for the first, closing aborts), the grid with its two modes,
// the "use" toggle, new and delete rows, and the cell check label.
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "exchange/PlanDienste.h"
#include "planner/settings/NitLaden.h"
#include "planner/settings/NitTabelle.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace kavro::planner::settings::ui {

class NitSeite : public QWidget
{
    Q_OBJECT
public:
    // The grid (row 0 the column captions) stays where the dialog put it.
    NitSeite(QTableWidget* grid, QWidget* parent = nullptr);
    ~NitSeite() override;

    NitTabelle Tabelle;
    // Shows a load failure; unset: the message box service.
    std::function<void(const std::string& text)> Meldung;

    void btnNitRefreshClick();
    void btnNitNeuClick();
    void btnNitDelClick();
    // Ends a running fetch and waits for its thread (closing the dialog).
    void Abbrechen();
    bool LaedtGerade() const { return m_arbeiter.joinable() && !m_fertig; }
    // The plan was closed: a running fetch ends, the address goes, the
    // table is one empty row that cannot be edited, and nothing is offered
    // until a device is loaded again.
    void PlanZuruecksetzen();
    // Fills the address field (from the session on loading a device).
    void AdresseSetzen(const std::string& adresse);
    // The open plan's table as it was last saved, once per opened plan: a
    // table refreshed or edited since stays as it is.
    void GespeichertZeigen();
    // Writes and sends the table with the plan; the error text in fehler.
    // A table with a wrong value is held back, and the operator told which
    // cell it is in a box of its own.
    exchange::NitHochladenErgebnis NITSpeichernSenden(std::string& fehler);

    QLineEdit* edtNITIP;
    QPushButton* btnNitRefresh;
    QPushButton* btnNitNeu;
    QPushButton* btnNitDel;
    QLabel* lblNItError;
    QTableWidget* grdNIT;

signals:
    // A refresh ended (filled or failed) and the grid shows its result.
    void Aktualisiert();

private:
    void starten();
    void fertig(const NitQuelle& quelle);
    void gridZeigen();
    void zelleGewaehlt(int zeile, int spalte);
    // The check of a cell's text against its column, in lblNItError.
    void pruefungZeigen(int zeile, int spalte, const std::string& text);
    void zelleGeaendert(int zeile, int spalte);
    void geaendertMelden(int text);

    std::thread m_arbeiter;
    std::shared_ptr<std::atomic<bool>> m_abbrechen;
    bool m_fertig = true;
    bool m_nochmal = false;
    bool m_zeigt = false;
    // The table belongs to the open plan (shown from its file, refreshed or
    // edited); a closed plan leaves a table that is nobody's.
    bool m_planTabelle = false;
};

}  // namespace kavro::planner::settings::ui

#pragma once
// The main window's commands of the page editor, backup, channel pictures,
// help and about, and the day grids as drop targets for files and folders
// from the file manager. Made by the program's start-up over the window; the
// decisions live in Seiteneditor, DatenSichern, KanalbildZiel and
// DateienInPlan (planner/weekplan/), this object wires them to the controls.
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <string>
#include <vector>

#include "planner/weekplan/DateienInPlan.h"
#include "planner/weekplan/Seiteneditor.h"
#include "planner/weekplan/ui/TagesGridAnzeige.h"

class QAction;
class QDropEvent;

namespace kavro::planner::weekplan::ui {

class TfSendeliste;
class TagesGridAnzeige;

class HauptfensterBefehle : public QObject
{
    Q_OBJECT
public:
    explicit HauptfensterBefehle(TfSendeliste& fenster);
    // A slave's mixing formula still waiting for the editor's end goes back.
    ~HauptfensterBefehle() override;

    // "Videotext ..." (F4) and the teletext picture button.
    void btnVideoTextClick();
    // Activation of the program or the main window, and timVideoText's tick.
    void ApplicationEvents1Activate();
    void menKanalbildErzeugenClick();
    // A backup was restored into the working tables (the restore dialog):
    // the plan shown as after opening it, the caption set; without a
    // connection the page editor takes the restored device INI.
    void Wiederhergestellt(const std::string& caption, const std::string& geraeteIni, bool ohneVerbindung);
    void menDatenSichernClick();
    void Hilfe1Click();
    void eletextHilfe1Click();
    void Info1Click();

    // Files dropped into the plan: the drag-over feedback and the drop, the
    // pop-up's commands after a drop on a block.
    bool AJamDropDateienDragOver(TagesGridAnzeige& grid, int y);
    void AJamDropDateienDrop(TagesGridAnzeige& grid, const std::vector<std::string>& pfade, QPoint punkt,
                             QPoint global);
    void popUebertragenInBlockClick();
    void popUebertragenNeuClick();

    Seiteneditor& Editor() { return m_editor; }
    // Once a second while an editor started here runs: a page file saved
    // since the last send marks the plan, an ended editor is collected and
    // its last save checked; during a run both wait for its end.
    QTimer& EditorWache() { return m_editorWache; }
    // The device INI a restore brought back (set by whoever shows the
    // restored plan); the editor gets it while a restore runs without a plan.
    std::string WiederhergestellteIni;
    // The drop's services (the program's seams unless a test sets others).
    DateienInPlanDienste Dienste = ProgrammDienste();
    // The last drop's result.
    const DateienInPlanErgebnis& LetzterDrop() const { return m_ergebnis; }

protected:
    bool eventFilter(QObject* ziel, QEvent* ereignis) override;

private:
    // The last drop on a day grid: its paths, grid and point, kept for the
    // pop-up's commands.
    struct ShellDropZiel {
        std::vector<std::string> pfade;
        QPointer<TagesGridAnzeige> grid;
        QPoint punkt;
    };
    void DateienInPlanEinfuegen(std::int32_t blockID);
    void dropZieleEinrichten();
    // The editor watch's tick (EditorWache).
    void editorWachen();
    // The window follows a page-file check: a change lights the send
    // controls; `aktiviert`: the check of the window's activation, which
    // also refreshes the settings dialog's teletext page.
    void pruefungZeigen(VideotextPruefung r, bool aktiviert);
    TfSendeliste& m_fenster;
    Seiteneditor m_editor;
    QTimer m_editorWache;
    // An editor ended while a run read the page files: its last save is
    // still to be looked at.
    bool m_editorEndePruefen = false;
    ShellDropZiel m_drop;
    DateienInPlanErgebnis m_ergebnis;
    QAction* m_popInBlock = nullptr;
    QAction* m_popNeu = nullptr;
};

}  // namespace kavro::planner::weekplan::ui

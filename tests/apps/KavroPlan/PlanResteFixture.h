// What the main window still shows of a device's plan once "Sendeplan
// schließen" closed it: the status panel's header, rows and clip labels, the
// header colour and the buttons of the plan's players, the device clock and
// the status bar's texts about the plan's cells. Each leftover is one line,
// so a test lists them all at once.
#pragma once

#include "common/texts/Sprache.h"
#include "planner/weekplan/ui/PlayerLeiste.h"
#include "planner/weekplan/ui/TfSendeliste.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QPalette>
#include <QTableWidget>

#include <string>
#include <vector>

namespace kavro::kavroplan::test {

using planner::weekplan::ui::TfSendeliste;

inline std::vector<std::string> PlanReste(const TfSendeliste& f)
{
    std::vector<std::string> reste;
    const auto text = [](const QLabel* l) { return l ? l->text().toStdString() : std::string(); };
    const auto pruefen = [&](const char* was, const std::string& ist, const std::string& soll) {
        if (ist != soll)
            reste.push_back(std::string(was) + ": \"" + ist + "\" instead of \"" + soll + "\"");
    };
    pruefen("status header", text(f.lblBlockJetzt), texts::GetTextSprache(967));
    pruefen("running clip", text(f.lblDateiJetzt), texts::GetTextSprache(781));
    pruefen("following clips", text(f.lblDateiAnstehend), "");
    pruefen("device date and time", text(f.lblZeit), "");
    pruefen("device time", text(f.lblNurZeit), "");
    for (std::size_t i = 0; i < f.StatusBar1.size() && i < 3; ++i)
        pruefen(("status bar panel " + std::to_string(i)).c_str(), text(f.StatusBar1[i]), "");
    if (f.grdDateienAktuell->rowCount() != 0)
        reste.push_back("status rows: " + std::to_string(f.grdDateienAktuell->rowCount()));
    if (f.PlayerKnoepfe->Anzahl() != 0)
        reste.push_back("player buttons: " + std::to_string(f.PlayerKnoepfe->Anzahl()));
    const QColor fenster = QApplication::palette().color(QPalette::Window);
    for (const QWidget* w : {f.PanelSendeStatus, f.PanelSendePlanTop}) {
        const QColor c = w->palette().color(QPalette::Window);
        if (c != fenster)
            reste.push_back(w->objectName().toStdString() + " colour " + c.name().toStdString());
    }
    return reste;
}

// The same after a tick of the block and play-list timers, which go on
// running without a plan and must not bring anything back.
inline std::vector<std::string> PlanResteNachDenTimern(TfSendeliste& f)
{
    f.timBlockTimer();
    f.timPlayListTimer();
    QCoreApplication::processEvents();
    return PlanReste(f);
}

}  // namespace kavro::kavroplan::test

#pragma once
// The play-out part of the main window: the status panel's grid and labels
// driven by timPlayList, and the start and halt buttons. The decisions live
// in weekplan::Sendestatus, StatusAnzeige and PlayoutStartHalt; this class
// wires them to the window's widgets.
#include <QObject>
#include <memory>

#include <cstdint>
#include <limits>

#include "planner/weekplan/PlayoutStartHalt.h"
#include "planner/weekplan/Sendestatus.h"

namespace kavro::planner::weekplan::ui {

class TfSendeliste;
class StatusGrid;

class PlayoutAnzeige : public QObject
{
public:
    explicit PlayoutAnzeige(TfSendeliste& fenster);
    ~PlayoutAnzeige() override;

    void timPlayListTimer();
    void ProcPlayListTimer();
    // A poll; the labels and grid show its result. The device was reached.
    bool PlayListAnzeigen(std::int32_t iZeit, bool bVerbinden, bool ohneSperre = false);
    void SendeStatusAktualisieren();
    void SendeStatusLoeschen();
    void AktuellerBlockAktualisieren();
    void TagesgridFarbeUebernehmen(std::int32_t tag);
    void imgStartClick();
    void imgHaltClick();
    // "PlayListe Aktualisieren" of the test menu.
    void PlayListeAktualisieren1Click();

    StatusGrid& Grid() { return *grid_; }

    weekplan::Sendestatus Status;
    weekplan::StartHaltUmgebung StartHalt;

private:
    void anzeigen();
    void gridFuellen(std::int32_t jetzt);
    void heuteNeuZeichnen();
    bool anzeigeAn() const;

    TfSendeliste& f_;
    std::int32_t letzteNr_ = std::numeric_limits<std::int32_t>::min();
    bool neuFuellen_ = true;
    std::unique_ptr<StatusGrid> grid_;
    bool nachfragen_ = false;  // the grid's own poll runs (never nested)
};

}  // namespace kavro::planner::weekplan::ui

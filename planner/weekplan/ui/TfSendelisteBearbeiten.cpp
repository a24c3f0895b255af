// The plan editing in the main window: the mouse on the day grids, drops
// from the catalogue, the paste entries of the pop-ups, and the undo and
// redo controls, all over the program's PlanBearbeitung.
#include <QAction>
#include <QApplication>
#include <QStringList>
#include <QCursor>
#include <QLabel>
#include <QComboBox>
#include <QMenu>
#include <QTableWidget>
#include <QToolButton>

#include "common/Records.h"
#include "common/texts/Sprache.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanDienste.h"
#include "planner/weekplan/PlanBearbeitung.h"
#include "planner/weekplan/SendelisteZuruecksetzen.h"
#include "planner/weekplan/WochenplanTabellen.h"
#include "planner/weekplan/ui/PlanGitter.h"
#include "planner/weekplan/ui/PlanMaus.h"
#include "planner/weekplan/ui/TfSendeliste.h"

namespace kavro::planner::weekplan::ui {

namespace {

constexpr int kTextMontag = 934;           // "Montag" .. 940 "Sonntag"
constexpr int kTextAbbrechen = 280;        // "Abbrechen"
constexpr int kTextAnhaengenDrop = 787;    // "Anhängen"
constexpr int kTextZeitmarkeDrop = 788;    // "Block auf Zeitmarke einfügen"
constexpr int kTextEinfuegen = 1080;       // "Einfügen"
constexpr int kTextClip = 781;             // "CLIP:"

QString qtext(int nr) { return QString::fromStdString(texts::GetTextSprache(nr)); }

}  // namespace

void TfSendeliste::bearbeitenVerdrahten()
{
    PlanBearbeitung& b = PlanBearbeitungModell();
    PlanBearbeitungVerdrahten(b);

    Planmaus = new PlanMaus(Plangitter, b, this);
    Planmaus->Zoom = [this] { return iZoom; };
    Planmaus->Status = [this](int panel, const std::string& text) {
        if (panel >= 0 && static_cast<std::size_t>(panel) < StatusBar1.size())
            StatusBar1[static_cast<std::size_t>(panel)]->setText(QString::fromStdString(text));
    };
    Planmaus->Wochentag = [](std::int32_t tag) {
        return tag >= 1 && tag <= 7 ? texts::GetTextSprache(kTextMontag + tag - 1) : std::string();
    };
    Planmaus->Fokus = [this] { activateWindow(); };
    Planmaus->Aktiv = [this] {
        if (isActiveWindow())
            return true;
        // The windows that keep the plan still while they are shown.
        static const QStringList halten{"TDateienTabelle", "TLoeschen", "TAbspielliste", "TGeraeteSpeicherAblgeichen",
                                        "TRedundanzAbgleichen", "TDatei", "TDateien", "TBilderAnzeigen",
                                        "TDateienWiederherstellen", "TLogo"};
        for (QWidget* w : QApplication::topLevelWidgets()) {
            const QString klasse = QString::fromLatin1(w->metaObject()->className()).section(QStringLiteral("::"), -1);
            if (w != this && w->isVisible() && halten.contains(klasse))
                return false;
        }
        return true;
    };
    Planmaus->EinfuegenMenue = [this](QPoint global) -> std::optional<bool> {
        QMenu menue(this);
        QAction* anhaengen = menue.addAction(qtext(kTextAnhaengenDrop));
        QAction* zeitmarke = menue.addAction(qtext(kTextZeitmarkeDrop));
        menue.addAction(qtext(kTextAbbrechen));
        QAction* wahl = menue.exec(global);
        if (wahl == anhaengen)
            return true;
        if (wahl == zeitmarke)
            return false;
        return std::nullopt;
    };

    // The paste entries: at the pointer's time, and behind a block.
    const auto einfuegen = [&b](std::int32_t zeit, std::int32_t tag, std::int32_t haupt, std::int32_t zeile) {
        b.Einfuegen.BloeckeEinfuegen(zeit, tag, haupt, zeile);
        b.Modell.BlockArrayZeichnen();
        b.Modell.EingefuegteBlockzeiten.clear();
    };
    QAction* popAnhaengen = popEinfg->addAction(qtext(kTextEinfuegen));
    popAnhaengen->setObjectName(QStringLiteral("popAnhaengen"));
    connect(popAnhaengen, &QAction::triggered, this,
            [&b, einfuegen] { einfuegen(b.Selektion.MausZeit, b.Selektion.MausTag, 0, 0); });
    QAction* abbrechen = popEinfg->addAction(qtext(kTextAbbrechen));
    abbrechen->setObjectName(QStringLiteral("BlockEinfuegenAbbrechen"));
    connect(popEinfg, &QMenu::aboutToShow, this, [&b, popAnhaengen] {
        b.Selektion.MausZeitFest = true;
        popAnhaengen->setEnabled(!b.Modell.KopierteObjekte.empty() || !b.Modell.AusgeschnitteneObjekte.empty());
    });
    QAction* popBlockEinfuegen = popBlock->addAction(qtext(kTextAnhaengenDrop));
    popBlockEinfuegen->setObjectName(QStringLiteral("popBlockEinfuegen"));
    connect(popBlockEinfuegen, &QAction::triggered, this, [&b, einfuegen] {
        const TabellenObjekt ziel = b.Selektion.AktuellesObjekt;
        if (!ziel || ziel->bLaeuft || ziel->bInaktiv)
            return;
        b.Selektion.ZielObjekt = ziel;
        einfuegen(0, 0, ziel->HauptBlockID, ziel->Zeile);
    });
    QAction* popBlockEinfuegenZeitmarke = popBlock->addAction(qtext(kTextEinfuegen));
    popBlockEinfuegenZeitmarke->setObjectName(QStringLiteral("popBlockEinfuegenZeitmarke"));
    connect(popBlockEinfuegenZeitmarke, &QAction::triggered, this,
            [&b, einfuegen] { einfuegen(b.Selektion.MausZeit, b.Selektion.MausTag, 0, 0); });
    connect(popBlock, &QMenu::aboutToShow, this, [&b, popBlockEinfuegen, popBlockEinfuegenZeitmarke] {
        b.Selektion.MausZeitFest = true;
        const bool liste = !b.Modell.KopierteObjekte.empty() || !b.Modell.AusgeschnitteneObjekte.empty();
        popBlockEinfuegen->setEnabled(liste);
        popBlockEinfuegenZeitmarke->setEnabled(liste);
    });

    // Undo and redo: enabled as the stack allows.
    b.Undo.KnoepfeSetzen([this](bool undo, bool redo) {
        imgUndo->setEnabled(undo);
        menUndo->setEnabled(undo);
        imgRedo->setEnabled(redo);
        menRedo->setEnabled(redo);
    });
    imgUndo->setEnabled(false);
    imgRedo->setEnabled(false);
    menUndo->setEnabled(false);
    menRedo->setEnabled(false);
    const auto zurueck = [this, &b] {
        setCursor(Qt::WaitCursor);
        b.Undo.imgUndoClick();
        unsetCursor();
    };
    const auto vor = [this, &b] {
        setCursor(Qt::WaitCursor);
        b.Undo.imgRedoClick();
        unsetCursor();
    };
    connect(imgUndo, &QToolButton::clicked, this, zurueck);
    connect(menUndo, &QAction::triggered, this, zurueck);
    connect(imgRedo, &QToolButton::clicked, this, vor);
    connect(menRedo, &QAction::triggered, this, vor);

    // Opening or closing a plan starts the plan session afresh.
    exchange::Dienste().PlanAnsichtZuruecksetzen = [this, &b] {
        ZuruecksetzenSchritte s;
        s.Fenster = [this] {
            if (grdDateienAktuell)
                grdDateienAktuell->setRowCount(0);
            if (lblDateiJetzt)
                lblDateiJetzt->setText(qtext(kTextClip));
            if (lblDateiAnstehend)
                lblDateiAnstehend->clear();
            if (menBlock)
                menBlock->setChecked(false);
            if (cmbWochenplan)
                cmbWochenplan->clear();
            if (Plangitter)
                Plangitter->GridsSetzen({});
        };
        s.Hilfslinie = [] {
            exchange::Rufen(Hauptfenster().HilfslinieLeeren, "HauptfensterDienste.HilfslinieLeeren");
        };
        SEndeListezuruecksetzen(b, s, common::Zustand().pfad.Data_User);
    };
}

void TfSendeliste::bearbeitenEntdrahten()
{
    exchange::Dienste().PlanAnsichtZuruecksetzen = nullptr;
    PlanBearbeitungModell().Undo.KnoepfeSetzen(nullptr);
}

}  // namespace kavro::planner::weekplan::ui

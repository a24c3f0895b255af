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
#include <QVariant>

#include <algorithm>

#include "common/Records.h"
#include "common/texts/Sprache.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanDienste.h"
#include "exchange/PlanZustand.h"
#include "planner/EinstellungsDienste.h"
#include "planner/Fensterfabrik.h"
#include "planner/KatalogDienste.h"
#include "planner/TransferDienste.h"
#include "planner/weekplan/PlanBearbeitung.h"
#include "planner/weekplan/SendelisteZuruecksetzen.h"
#include "planner/weekplan/WochenplanTabellen.h"
#include "planner/weekplan/ui/PlanGitter.h"
#include "planner/weekplan/ui/PlanMaus.h"
#include "planner/weekplan/ui/PlanSchwebe.h"
#include "planner/weekplan/ui/PlayoutAnzeige.h"
#include "planner/weekplan/ui/TagesGridAnzeige.h"
#include "planner/weekplan/ui/TfSendeliste.h"

namespace kavro::planner::weekplan::ui {

namespace {

constexpr int kTextMontag = 934;           // "Montag" .. 940 "Sonntag"
constexpr int kTextAbbrechen = 280;        // "Abbrechen"
constexpr int kTextAnhaengenDrop = 787;    // "Anhängen"
constexpr int kTextZeitmarkeDrop = 788;    // "Block auf Zeitmarke einfügen"
constexpr int kTextEinfuegen = 1080;       // "Einfügen"
constexpr int kTextClip = 781;             // "CLIP:"
constexpr int kTextSenderegister = 967;    // "Senderegister"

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
    // The hover panel over the block under the mouse, its drag and the
    // block menu popBlock.
    Schwebe = new PlanSchwebe(Plangitter, b, popBlock, this);
    Schwebe->Zoom = [this] { return iZoom; };
    Schwebe->Status = Planmaus->Status;
    Schwebe->Aktiv = [this] { return isActiveWindow(); };
    Schwebe->GeraeteLage = [this] {
        const common::KavroZustand& z = common::Zustand();
        PopBlockLage l;
        l.ReglerArt = z.oKavro.ControlerArt;
        l.EPGAn = m_faehigkeiten.EPGBearbeiten;
        l.SenderID = m_wahl.Gewaehlt();
        l.Gehalten = exchange::Plan().PlayerEinstellung(std::max(l.SenderID, 0) + 1).Angehalten;
        l.WiederherstellungLaeuft = z.oKavro.Wiederherstellung;
        l.Schreibgeschuetzt = z.oKavro.Schreibschutz;
        l.PlayerEintraege = static_cast<int>(z.Player.size());
        // The device's manual-start lock: a device that starts no block by
        // hand (the catalogue hides its manual-start panel for it) takes
        // none from the helper line either.
        l.ManuellGesperrt = m_faehigkeiten.gelesen && !m_faehigkeiten.ManuellerStartPanel;
        return l;
    };
    Schwebe->BlockImKatalog = [this](std::int32_t blockID) {
        // The block catalogue's view is switched on first when it is off.
        if (PanelAnsichten.size() > 2 && !PanelAnsichten[2]->isChecked())
            PanelAnsichten[2]->trigger();
        exchange::Rufen(Katalog().BlockImKatalogZeigen, "KatalogDienste.BlockImKatalogZeigen", blockID);
    };
    Schwebe->Haken.popBlockHilfslinieClick = [this] { popBlockHilfslinieClick(); };
    Planmaus->Schweben = [this](TagesGridAnzeige& g, const TabellenObjekt& o) { Schwebe->Zeigen(&g, o); };
    Planmaus->HilfslinienBoxen = [this] {
        std::vector<std::pair<TabellenObjekt, QRect>> r;
        const std::vector<TabellenObjekt>& objekte = WochenplanModell().HilfslinienObjekte;
        for (QWidget* box : m_hilfslinienBoxen) {
            const int i = box->property("HilfslinienObjekt").toInt();
            if (i >= 0 && static_cast<std::size_t>(i) < objekte.size())
                r.emplace_back(objekte[static_cast<std::size_t>(i)], QRect(box->mapToGlobal(QPoint(0, 0)), box->size()));
        }
        return r;
    };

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
            // The status display shows no device any more: its rows go and
            // its header names no block; the clock showed the device's time.
            if (m_playout) {
                Playout().Status.Playlist.clear();
                Playout().Status.Kopf = texts::GetTextSprache(kTextSenderegister);
            }
            if (lblBlockJetzt)
                lblBlockJetzt->setText(qtext(kTextSenderegister));
            if (grdDateienAktuell)
                grdDateienAktuell->setRowCount(0);
            if (lblDateiJetzt)
                lblDateiJetzt->setText(qtext(kTextClip));
            if (lblDateiAnstehend)
                lblDateiAnstehend->clear();
            if (lblZeit)
                lblZeit->clear();
            if (lblNurZeit)
                lblNurZeit->clear();
            // What the status bar said of the plan's cells and blocks.
            for (std::size_t i = 0; i < StatusBar1.size() && i < 3; ++i)
                StatusBar1[i]->clear();
            if (menBlock)
                menBlock->setChecked(false);
            if (cmbWochenplan)
                PlayerWahlLeeren();
            if (Plangitter)
                Plangitter->GridsSetzen({});
            // The floating panel of an entry clicked last belongs to the old
            // plan's cells: it would sit on the next plan's.
            if (Schwebe)
                Schwebe->Verstecken();
            // The windows of the closed session's data go: redundancy,
            // pictures, block, item, files, memory reconciliation, logo.
            static const QStringList fenster{"TRedundanzAbgleichen", "TRedundanzgeraete", "TBilderAnzeigen",
                                             "TBlock",               "TDatei",            "TDateien",
                                             "TGeraeteSpeicherAblgeichen", "TLogo"};
            for (QWidget* w : QApplication::topLevelWidgets()) {
                const QString klasse = QString::fromLatin1(w->metaObject()->className()).section(QStringLiteral("::"), -1);
                if (w != this && w->isVisible() && fenster.contains(klasse))
                    w->hide();
            }
        };
        s.Katalog = [] {
            exchange::Rufen(Katalog().PlanZuruecksetzen, "KatalogDienste.PlanZuruecksetzen");
            exchange::Rufen(Fenster().AbspiellisteSchliessen, "Fensterfabrik.AbspiellisteSchliessen");
        };
        s.Transfer = [] { exchange::Rufen(Transfer().PlanZuruecksetzen, "TransferDienste.PlanZuruecksetzen"); };
        s.Einstellungen = [] {
            exchange::Rufen(Einstellungen().PlanZuruecksetzen, "EinstellungsDienste.PlanZuruecksetzen");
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

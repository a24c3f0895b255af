// Deleting placements, their properties and time mark, the one-minute
// shift, and the keys that reach them: the block panel's key sink, the day
// grids, and the main menu's hidden editing commands routed by the grid
// clicked last. The decisions are PlanLoeschen's, PlanEigenschaften's and
// PlanTasten's; this file wires them to the window.
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>

#include "common/texts/Sprache.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanDienste.h"
#include "exchange/PlanZustand.h"
#include "planner/HauptfensterDienste.h"
#include "planner/KatalogDienste.h"
#include "planner/weekplan/PlanBearbeitung.h"
#include "planner/weekplan/WochenplanTabellen.h"
#include "planner/weekplan/ui/PlanGitter.h"
#include "planner/weekplan/ui/TagesGridAnzeige.h"
#include "planner/weekplan/ui/TfSendeliste.h"
#include "planner/weekplan/ui/PlanSchwebe.h"

namespace kavro::planner::weekplan::ui {

namespace {

// The day grids pass the block panel's keys on (they hold the focus while
// no block panel covers them) and take the focus when the pointer moves
// over them in the active window.
class GridTasten : public QObject
{
public:
    GridTasten(TfSendeliste& fenster) : QObject(&fenster), m_fenster(fenster) {}

protected:
    bool eventFilter(QObject* ziel, QEvent* ereignis) override
    {
        auto* grid = qobject_cast<QWidget*>(ziel);
        if (!grid)
            return false;
        if (ereignis->type() == QEvent::KeyPress)
            return m_fenster.Edit1KeyDown(static_cast<QKeyEvent*>(ereignis));
        if (ereignis->type() == QEvent::MouseMove && m_fenster.isActiveWindow() && !grid->hasFocus())
            grid->setFocus(Qt::MouseFocusReason);
        return false;
    }

private:
    TfSendeliste& m_fenster;
};

PlanTaste Taste(const QKeyEvent& e)
{
    switch (e.key()) {
    case Qt::Key_Delete:
        return PlanTaste::Entf;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return PlanTaste::Eingabe;
    case Qt::Key_Up:
        return PlanTaste::Hoch;
    case Qt::Key_Down:
        return PlanTaste::Runter;
    default:
        return PlanTaste::Andere;
    }
}

}  // namespace

void TfSendeliste::loeschenVerdrahten()
{
    PlanBearbeitung& b = PlanBearbeitungModell();
    const auto status = [this](int panel, const std::string& text) {
        if (panel >= 0 && static_cast<std::size_t>(panel) < StatusBar1.size())
            StatusBar1[static_cast<std::size_t>(panel)]->setText(QString::fromStdString(text));
    };
    const auto sanduhr = [](bool an) {
        if (an)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };

    LoeschenQuellen lq;
    lq.Verbinden = [this] { return Verbinden(false, true); };
    lq.Trennen = [this] { Trennen(); };
    lq.KatalogZeile = [](std::int32_t blockID) {
        exchange::Rufen(exchange::Dienste().BlockImPlanAktualisieren, "PlanDienste.BlockImPlanAktualisieren", blockID);
    };
    lq.Verwendungen = [] {
        exchange::Rufen(Katalog().AlleVerwendungenAnzeigen, "KatalogDienste.AlleVerwendungenAnzeigen");
    };
    lq.EinzelnGefragt = [this] { return popBlockloeschenEinzeln && popBlockloeschenEinzeln(); };
    lq.UndoAdd = [&b] { b.Undo.DataSetUndoAdd(); };
    lq.Sanduhr = sanduhr;
    lq.Status = status;
    lq.PanBlockVerstecken = [this] {
        if (PanBlockVerstecken)
            PanBlockVerstecken();
    };
    m_loeschen = std::make_unique<PlanLoeschen>(b.Selektion, lq);

    EigenschaftenQuellen eq;
    eq.Audio = [] {
        return exchange::Rufen(Hauptfenster().AudioAuswahl, "HauptfensterDienste.AudioAuswahl",
                               Fensterfabrik::AudioEintraege{});
    };
    eq.StartStandard = EinfuegeQuellen(b).StartStandard;
    eq.DateienVerbergen = [this] {
        timDateien.stop();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && QString::fromLatin1(w->metaObject()->className()).endsWith(QStringLiteral("TDateien")))
                w->hide();
    };
    eq.PanBlockVerstecken = [this] {
        if (PanBlockVerstecken)
            PanBlockVerstecken();
    };
    eq.UndoAdd = [&b] { b.Undo.DataSetUndoAdd(); };
    eq.Status = status;
    m_eigenschaften = std::make_unique<PlanEigenschaften>(b.Selektion, eq);

    TastenBefehle.Loeschen = [this] { popBlockloeschenClick(); };
    TastenBefehle.Verschieben = [this](bool bolVor) { BlockVorNach1Minute(bolVor); };
    TastenBefehle.Eigenschaften = [this] { popEigenschaftenClick(); };
    TastenBefehle.PanBlockVerstecken = eq.PanBlockVerstecken;
    TastenBefehle.Sanduhr = sanduhr;
    TastenBefehle.KatalogEntfernen = [](const std::string& grid) {
        exchange::Rufen(Katalog().BlockEntfernen, "KatalogDienste.BlockEntfernen", grid);
    };
    TastenBefehle.BlockAusGeraetLoeschen = [] {
        exchange::Rufen(Katalog().BlockAusGeraetLoeschen, "KatalogDienste.BlockAusGeraetLoeschen");
    };
    TastenBefehle.VerzeichnisAusGeraetLoeschen = [] {
        exchange::Rufen(Katalog().VerzeichnisAusGeraetLoeschen, "KatalogDienste.VerzeichnisAusGeraetLoeschen");
    };
    TastenBefehle.AllesMarkieren = [](const std::string& grid) {
        exchange::Rufen(Katalog().AllesMarkieren, "KatalogDienste.AllesMarkieren", grid);
    };
    TastenBefehle.KatalogEigenschaften = [] {
        exchange::Rufen(Katalog().BlockEigenschaften, "KatalogDienste.BlockEigenschaften");
    };

    // The hidden main-menu commands act on the grid clicked last; not while
    // a text input or an open pop-up (a drop-down's list) has the keys.
    const std::pair<QAction*, MenueBefehl> menue[] = {{Entfernen1, MenueBefehl::Entfernen},
                                                      {Lschen1, MenueBefehl::Loeschen},
                                                      {AllesMarkieren1, MenueBefehl::AllesMarkieren},
                                                      {Eigenschaften1, MenueBefehl::Eigenschaften}};
    for (const auto& [aktion, befehl] : menue) {
        connect(aktion, &QAction::triggered, this, [this, &b, befehl = befehl] {
            if (exchange::Plan().bProgrammBeenden || EingabeHatFokus() || QApplication::activePopupWidget())
                return;
            MenueBefehlAusfuehren(befehl, b.Selektion, TastenBefehle);
        });
    }

    auto* tasten = new GridTasten(*this);
    for (int s = 1; s <= iSpaltenAnzahl; ++s)
        Plangitter->Grid(s)->installEventFilter(tasten);

    HauptfensterDienste& h = Hauptfenster();
    PlanLoeschen* l = m_loeschen.get();
    h.BlockzeitLoeschen = [l](std::int32_t id) { return l->BlockzeitLoeschen(id); };
    h.popBlockloeschenClick = [this] { popBlockloeschenClick(); };
    h.LetztesGridSetzen = [&b](const std::string& grid) { b.Selektion.LetztesGrid = grid; };

    // The block panel and its menu reach the same commands; its key sink
    // is the panel itself.
    if (Schwebe) {
        PlanSchwebe* s = Schwebe;
        s->Haken.popBlockloeschenClick = [this] { popBlockloeschenClick(); };
        s->Haken.popEigenschaftenClick = [this] { popEigenschaftenClick(); };
        s->Haken.popZeitmarkeClick = [this] { popZeitmarkeClick(); };
        s->Haken.Taste = [this](int taste, Qt::KeyboardModifiers tasten) {
            QKeyEvent e(QEvent::KeyPress, taste, tasten);
            return Edit1KeyDown(&e);
        };
        TastenBefehle.Bearbeiten = [s] { s->popBlockbearbeitenClick(); };
        PanBlockVerstecken = [s] { s->Verstecken(); };
        // A mark set or cleared on a helper-line object shows on its box at
        // once, not only at the line's next rebuild.
        PlanSelektionQuellen sq = SelektionsQuellen(WochenplanModell());
        sq.HilfslinieNeuzeichnen = [this] {
            for (QWidget* box : m_hilfslinienBoxen) {
                box->update();
                for (QWidget* kind : box->findChildren<QWidget*>())
                    kind->update();
            }
        };
        sq.PanBlockVerstecken = [s] { s->Verstecken(); };
        PlanBearbeitungModell().Selektion.QuellenSetzen(std::move(sq));
        // The "..." button names one entry in the delete entry's caption.
        popBlockloeschenEinzeln = [s] {
            const QAction* loeschen = s->Eintrag(PopBlockPunkt::popBlockloeschen);
            return loeschen && loeschen->text() == QString::fromStdString(texts::GetTextSprache(809));
        };
    }
}

void TfSendeliste::loeschenEntdrahten()
{
    // The selection outlives the window: it no longer reaches its boxes.
    PlanBearbeitungModell().Selektion.QuellenSetzen(SelektionsQuellen(WochenplanModell()));
    HauptfensterDienste& h = Hauptfenster();
    h.BlockzeitLoeschen = nullptr;
    h.popBlockloeschenClick = nullptr;
    h.LetztesGridSetzen = nullptr;
}

void TfSendeliste::popBlockloeschenClick()
{
    if (exchange::Plan().bProgrammBeenden || !m_loeschen)
        return;
    m_loeschen->popBlockloeschenClick();
    unsetCursor();
}

void TfSendeliste::popEigenschaftenClick()
{
    if (!exchange::Plan().bProgrammBeenden && m_eigenschaften)
        m_eigenschaften->popEigenschaftenClick();
}

void TfSendeliste::popZeitmarkeClick()
{
    if (!exchange::Plan().bProgrammBeenden && m_eigenschaften)
        m_eigenschaften->popZeitmarkeClick();
}

void TfSendeliste::BlockVorNach1Minute(bool bolVor)
{
    if (!exchange::Plan().bProgrammBeenden && m_eigenschaften)
        m_eigenschaften->BlockVorNach1Minute(bolVor);
}

bool TfSendeliste::Edit1KeyDown(QKeyEvent* taste)
{
    if (!taste || exchange::Plan().bProgrammBeenden)
        return false;
    // Only the plain keys: Shift+Del and the other combinations belong to
    // the main menu.
    if (taste->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        return false;
    return weekplan::Edit1KeyDown(Taste(*taste), PlanBearbeitungModell().Selektion, TastenBefehle);
}

}  // namespace kavro::planner::weekplan::ui

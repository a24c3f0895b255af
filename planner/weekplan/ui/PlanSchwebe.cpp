/*
 * Shows one framed panel over the plan row under the pointer and runs the dragging of marked
 * blocks that starts on it. Zeigen and HilfslinieZeigen place the panel and store its cell as
 * Selektion.AktuellesObjekt, which painting, keys, menu and drag then read. Mouse and key events
 * on the panel arrive in eventFilter: druecken marks, bewegen creates the drag boxes on the first
 * real movement and lays them out, and loslassen drops or opens the menu. The drop itself is left
 * to m_ziehen, which gets its callbacks in the constructor and clears the boxes through boxenWeg.
 * A drag ended with the right button stays open until the menu has closed.
 */
#include "planner/weekplan/ui/PlanSchwebe.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QDropEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

#include "common/Zeitfunktionen.h"
#include "common/texts/ui/TextTag.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "common/ui/FarbWert.h"
#include "exchange/NichtVerdrahtet.h"
#include "planner/weekplan/EPGBearbeiten.h"
#include "planner/Fensterfabrik.h"
#include "planner/HauptfensterDienste.h"
#include "planner/KatalogDienste.h"
#include "planner/weekplan/Pixelmass.h"
#include "planner/weekplan/ui/PlanGitter.h"
#include "planner/weekplan/ui/TagesGridAnzeige.h"
#include "planner/weekplan/ui/ZeitSpalteAnzeige.h"

namespace kavro::planner::weekplan::ui {

namespace {

constexpr int kTextAnhaengenNicht = 734;  // "Anhängen nicht möglich."
constexpr int kTextWirdGespielt = 746;    // "Der Block wird momentan ausgespielt."
constexpr int kKnopfBreite = 20;

QString qtext(int nr) { return QString::fromStdString(texts::GetTextSprache(nr)); }

QColor farbe(std::int32_t wert) { return common::ui::FarbeAusWert(static_cast<std::uint32_t>(wert)); }

// The one cell of the hover panel, painted as the day grids paint it.
class ZellenFlaeche : public QWidget
{
public:
    // The callback is called on each paint without a test, so it must not be empty.
    ZellenFlaeche(QWidget* parent, std::function<void(QPainter&, const QRect&)> malen)
        : QWidget(parent), m_malen(std::move(malen))
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter m(this);
        m_malen(m, rect());
    }

private:
    std::function<void(QPainter&, const QRect&)> m_malen;
};

// Builds a fresh value on each call and does not fill Doppel, so a double-click noted earlier is
// forgotten with the next press or drag move.
Maustasten TastenAus(Qt::MouseButtons knoepfe, Qt::KeyboardModifiers mod)
{
    Maustasten t;
    t.Links = knoepfe & Qt::LeftButton;
    t.Rechts = knoepfe & Qt::RightButton;
    t.Alt = mod & Qt::AltModifier;
    t.Strg = mod & Qt::ControlModifier;
    t.Umschalt = mod & Qt::ShiftModifier;
    return t;
}

// The grid's cell object that the raw pointer names.
TabellenObjekt ZelleVon(const TagesGridAnzeige* g, const TTabellenObject* o)
{
    if (!g || !o || !g->Grid())
        return nullptr;
    // Compares addresses, not IDs: a pointer that is no longer in a row of this grid gives
    // nullptr. The result is the row's own TabellenObjekt, which callers can store in the
    // selection.
    for (const GridZeile& z : g->Grid()->Zeilen)
        if (z.Objekt.get() == o)
            return z.Objekt;
    return nullptr;
}

// Gives 0 for a missing grid or an object without a row here, and cuts negative heights to 0.
// zeigenBei turns such small values into a usable panel height.
std::int32_t ZeilenHoehe(const TagesGridAnzeige* g, const TTabellenObject* o)
{
    if (!g || !g->Grid())
        return 0;
    for (const GridZeile& z : g->Grid()->Zeilen)
        if (z.Objekt.get() == o)
            return std::max(z.Hoehe, 0);
    return 0;
}

}  // namespace

// m_ziehen starts with empty sources, because its callbacks use widgets that are only created in
// the body; QuellenSetzen supplies them below.
PlanSchwebe::PlanSchwebe(PlanGitter* gitter, PlanBearbeitung& b, QMenu* menue, QObject* parent)
    : QObject(parent), popBlock(menue), m_gitter(gitter), m_b(b), m_ziehen(b, {})
{
    // Panel, lines, time label and drag boxes all get this parent. They are placed with the day
    // grids' own x() and y(), so grids and overlays have to share one coordinate system.
    QWidget* flaeche = m_gitter->PanelSendePlanRest;
    panBlock = new QFrame(flaeche);
    panBlock->setObjectName(QStringLiteral("panBlock"));
    panBlock->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // Without tracking, Qt reports moves only while a button is held, and schweben would never
    // run.
    panBlock->setMouseTracking(true);
    panBlock->hide();
    // Reads the current object at paint time, so a change of object or m_zellText needs only an
    // update() of the cell.
    oGridTemp = new ZellenFlaeche(panBlock, [this](QPainter& m, const QRect& r) {
        const TabellenObjekt& o = m_b.Selektion.AktuellesObjekt;
        if (!o)
            return;
        // During a drag m_zellText holds the new time and the name, and replaces the text the cell
        // would have; when it is empty the cell keeps its own.
        ZellenAussehen a = ZelleBestimmen(o.get(), m_gitter->Lage(), m_zellText);
        if (!m_zellText.empty())
            a.Text = m_zellText;
        TagesGridAnzeige::ZelleMalen(m, r, a, m_gitter->Lage().Farben.FarbeEcke);
    });
    oGridTemp->setObjectName(QStringLiteral("oGridTemp"));
    oGridTemp->setMouseTracking(true);
    // Return, Enter and the keys for Haken.Taste reach eventFilter only while this cell can hold
    // the focus; zeigenBei gives it.
    oGridTemp->setFocusPolicy(Qt::StrongFocus);
    btnBlockBearbeiten = new QToolButton(panBlock);
    btnBlockBearbeiten->setObjectName(QStringLiteral("btnBlockBearbeiten"));
    btnBlockBearbeiten->setText(QStringLiteral("..."));
    connect(btnBlockBearbeiten, &QToolButton::clicked, this, [this] { btnBlockBearbeitenClick(); });
    for (QFrame** linie : {&plHilfslinieBlockVor, &plHilfslinieBlockNach}) {
        *linie = new QFrame(flaeche);
        (*linie)->setFrameShape(QFrame::NoFrame);
        (*linie)->setAutoFillBackground(true);
        QPalette p = (*linie)->palette();
        p.setColor(QPalette::Window, Qt::black);
        (*linie)->setPalette(p);
        (*linie)->hide();
    }
    plHilfslinieBlockVor->setObjectName(QStringLiteral("plHilfslinieBlockVor"));
    plHilfslinieBlockNach->setObjectName(QStringLiteral("plHilfslinieBlockNach"));
    panZeit = new QLabel(flaeche);
    panZeit->setObjectName(QStringLiteral("panZeit"));
    panZeit->setFrameStyle(QFrame::Box);
    panZeit->setAutoFillBackground(true);
    panZeit->hide();
    // Drops are accepted only so that drag events arrive at eventFilter at all; there they are
    // refused and the panel hides.
    panBlock->setAcceptDrops(true);
    oGridTemp->setAcceptDrops(true);
    panBlock->installEventFilter(this);
    oGridTemp->installEventFilter(this);
    // A button released over an insertion guide line ends the block drag
    // as over the panel itself.
    plHilfslinieBlockVor->installEventFilter(this);
    plHilfslinieBlockNach->installEventFilter(this);

    PlanZiehenQuellen q;
    // Counts as being played when the object runs, or when it is a real entry (text and an ID
    // other than 0) that may not be marked. imgBlockDblClick makes the same test, so change both
    // together.
    q.WirdAusgespielt = [this](const TTabellenObject& o) {
        return o.bLaeuft || (!o.Text.empty() && o.ID != 0 && !m_b.Selektion.Markierbar(o));
    };
    q.AktuelleID = [] {
        return exchange::Rufen(Hauptfenster().AktuelleEintragID, "HauptfensterDienste.AktuelleEintragID",
                               std::int32_t{0});
    };
    // Drops empty pointers along with the objects of this ID, since the test must not read through
    // a null entry.
    q.HilfslinieEintragEntfernen = [this](std::int32_t id) {
        std::erase_if(m_b.Modell.HilfslinienObjekte, [id](const TabellenObjekt& x) { return !x || x->ID == id; });
    };
    q.Status = [this](int panel, const std::string& text) { status(panel, text); };
    q.Sanduhr = [this](bool an) { cursor(an ? Qt::WaitCursor : Qt::ArrowCursor); };
    q.BoxenWeg = [this] { boxenWeg(); };
    m_ziehen.QuellenSetzen(std::move(q));

    // The starting state goes to PopBlockEntscheiden on the first opening; after that m_menue
    // holds the result of the opening before.
    m_menue = PopBlockAnfang();
    if (popBlock)
        eintraegeAnlegen();
}

PlanSchwebe::~PlanSchwebe()
{
    // The boxes are children of the plan surface, not of this object, and would stay on it. Each
    // label is a child of its box and goes with it.
    for (ZiehBoxAnzeige& b : m_boxen)
        delete b.Box;
}

// The window's callback has precedence; the grid's zoom serves until one is set.
std::int32_t PlanSchwebe::zoom() const { return Zoom ? Zoom() : m_gitter->Zoom(); }

void PlanSchwebe::status(int panel, const std::string& text) const
{
    if (Status)
        Status(panel, text);
}

// The cell covers the panel and both have a cursor of their own, so the shape must be set on both.
void PlanSchwebe::cursor(Qt::CursorShape form)
{
    panBlock->setCursor(form);
    oGridTemp->setCursor(form);
}

// Appends one action for each entry of PopBlockEintraege, in that order. popBlockPopup uses the
// same index for Sichtbar and Frei, so the order must not change, and a second call would add
// every entry again.
void PlanSchwebe::eintraegeAnlegen()
{
    for (const PopBlockEintrag& e : PopBlockEintraege()) {
        QAction* a = popBlock->addAction(qtext(e.text));
        a->setObjectName(QString::fromLatin1(e.name));
        // Captioned by its number: a language switch names it anew.
        texts::ui::textTagSetzen(a, e.text);
        // No keys of its own: Ctrl+S, Ctrl+H, Del and F2 belong to the window's menu.
        m_eintraege.push_back(a);
    }
    const auto an = [this](PopBlockPunkt p, auto wirkung) {
        connect(Eintrag(p), &QAction::triggered, this, wirkung);
    };
    // The hooks are looked up when an entry is clicked, not when it is connected, so the window
    // may set them after construction; an unset hook does nothing.
    const auto haken = [](const std::function<void()>& h) {
        if (h)
            h();
    };
    using P = PopBlockPunkt;
    PlanSelektion& sel = m_b.Selektion;
    an(P::popBlockbearbeiten, [this] { popBlockbearbeitenClick(); });
    // The window's hook comes first; only without it does the window factory open the files of the
    // object the menu was opened for.
    an(P::popDateiFenster, [this, &sel] {
        if (Haken.popDateiFensterClick) {
            Haken.popDateiFensterClick();
            return;
        }
        const TabellenObjekt& o = sel.PopupObjekt;
        if (o)
            exchange::Rufen(Fenster().BlockDateienZeigen, "Fensterfabrik.BlockDateienZeigen", o->ID, o->BlockID, o->Zeit,
                            o->Tag, o->bLaeuft, o->Name);
    });
    an(P::popBlockStart, [this, haken] { haken(Haken.popBlockStartClick); });
    an(P::popZeitmarke, [this, haken] { haken(Haken.popZeitmarkeClick); });
    an(P::popBlockHilfslinie, [this, haken] { haken(Haken.popBlockHilfslinieClick); });
    an(P::popBlockloeschen, [this, haken] { haken(Haken.popBlockloeschenClick); });
    an(P::popEigenschaften, [this, haken] { haken(Haken.popEigenschaftenClick); });
    // The block dialog's EPG page with the plan-entry panel, for the cell.
    an(P::popEPGbearbeiten, [&sel] { popEPGbearbeitenClick(sel.PopupObjekt.get()); });
    an(P::popBlockkopieren, [this] { m_ziehen.popBlockkopierenClick(); });
    an(P::popBlockausschneiden, [this] { m_ziehen.popBlockausschneidenClick(); });
    // Appends to the current cell. ZielObjekt is set just for the BloeckeEinfuegen call and
    // cleared afterwards, so that the next action does not find an old target.
    an(P::popBlockEinfuegen, [this, &sel] {
        const TabellenObjekt ziel = sel.AktuellesObjekt;
        if (!ziel)
            return;
        // A block on air, or one that may not be marked, takes nothing: the user gets a message
        // and the drag ends without an insertion.
        if (ziel->bLaeuft || !sel.Markierbar(*ziel)) {
            texts::MsgBox(texts::GetTextSprache(kTextAnhaengenNicht) + "\r\n" + texts::GetTextSprache(kTextWirdGespielt));
            ZiehenBeenden();
            return;
        }
        sel.ZielObjekt = ziel;
        // Time and day are 0 here, because the place is given by main block and row; inserting at
        // the time mark below passes time and day and leaves block and row 0.
        m_b.Einfuegen.BloeckeEinfuegen(0, 0, ziel->HauptBlockID, ziel->Zeile);
        m_b.Modell.SelektierteObjekte.clear();
        sel.ZielObjekt = nullptr;
        m_b.Modell.BlockArrayZeichnen();
        m_b.Modell.EingefuegteBlockzeiten.clear();
    });
    // ZielObjekt is emptied first, so the place comes from MausZeit and MausTag alone. The list of
    // inserted times is cleared only after the plan has been drawn.
    an(P::popBlockEinfuegenZeitmarke, [this, &sel] {
        sel.ZielObjekt = nullptr;
        m_b.Einfuegen.BloeckeEinfuegen(sel.MausZeit, sel.MausTag, 0, 0);
        m_b.Modell.BlockArrayZeichnen();
        m_b.Modell.EingefuegteBlockzeiten.clear();
    });
    an(P::popVerschiebenHierher, [this] { m_ziehen.popVerschiebenHierherClick(); });
    an(P::popKopierenHierher, [this] { m_ziehen.popKopierenHierherClick(); });
    an(P::popKopierenZeitmarke, [this] { m_ziehen.popKopierenZeitmarkeClick(); });
    an(P::popVerschiebenZeitmarke, [this] { m_ziehen.popVerschiebenZeitmarkeClick(); });
    an(P::popAbbrechen, [this] {
        m_ziehen.popAbbrechenClick();
        panBlock->hide();
    });

    connect(popBlock, &QMenu::aboutToShow, this, [this] { popBlockPopup(); });
    // A drag menu closed without a choice ends the drag; a chosen entry
    // runs first (its signal comes right after the menu hides).
    connect(popBlock, &QMenu::aboutToHide, this, [this] {
        // Bound to this object, so the delayed call is dropped if the object is gone by then. When
        // the chosen entry has already cleared both the drag flag and the boxes, nothing is left
        // to end.
        QTimer::singleShot(0, this, [this] {
            if (m_b.Selektion.BlockGezogen || !m_boxen.empty()) {
                ZiehenBeenden();
                m_b.Selektion.BlockGezogen = false;
            }
        });
    });
}

// Brings the menu up to date just before it appears: hides the guide lines, decides which entries
// are visible and enabled, and fixes the object the menu is for.
void PlanSchwebe::popBlockPopup()
{
    PlanSelektion& sel = m_b.Selektion;
    sel.MausZeitFest = true;
    plHilfslinieBlockVor->hide();
    plHilfslinieBlockNach->hide();
    panZeit->hide();
    // Without a GeraeteLage callback a default state is used; MenueLage works from it to give the
    // state the decision needs.
    const PopBlockLage lage = m_ziehen.MenueLage(GeraeteLage ? GeraeteLage() : PopBlockLage{});
    m_menue = PopBlockEntscheiden(lage, m_menue);
    for (std::size_t i = 0; i < m_eintraege.size(); ++i) {
        m_eintraege[i]->setVisible(m_menue.Sichtbar[i]);
        m_eintraege[i]->setEnabled(m_menue.Frei[i]);
    }
    // Kept separately because AktuellesObjekt follows the pointer. The entries for editing, files
    // and EPG read PopupObjekt and so stay with the cell the menu was opened on.
    sel.PopupObjekt = sel.AktuellesObjekt;
}

void PlanSchwebe::menueZeigen(QPoint global)
{
    if (!popBlock)
        return;
    // The hook takes the place of popup(). popBlockPopup is called by hand, so the entries are
    // decided even if the hook never opens the menu and aboutToShow is not sent.
    if (MenueZeigen) {
        popBlockPopup();
        MenueZeigen(popBlock, global);
    } else {
        popBlock->popup(global);
    }
}

// Counts the marked rows of all grids, because the caption of the delete entry depends on that
// number and on whether the current cell is marked. The caption is set before the menu opens.
void PlanSchwebe::btnBlockBearbeitenClick()
{
    const PlanSelektion& sel = m_b.Selektion;
    int markiert = 0;
    for (const auto& g : m_b.Modell.Grids)
        if (g)
            for (const GridZeile& z : g->Zeilen)
                markiert += z.Objekt && z.Objekt->bMarkiert ? 1 : 0;
    const bool aktuell = sel.AktuellesObjekt && sel.AktuellesObjekt->bMarkiert;
    if (QAction* loeschen = Eintrag(PopBlockPunkt::popBlockloeschen))
        loeschen->setText(qtext(LoeschenCaptionText(aktuell, markiert)));
    menueZeigen(btnBlockBearbeiten->mapToGlobal(btnBlockBearbeiten->rect().center()));
}

// Works on PopupObjekt, so callers outside the menu (Return key, double-click) have to set it
// first. Does nothing without an object or a BlockImKatalog callback.
void PlanSchwebe::popBlockbearbeitenClick()
{
    const TabellenObjekt& o = m_b.Selektion.PopupObjekt;
    if (o && BlockImKatalog)
        BlockImKatalog(o->BlockID);
}

// A double-click opens the files window for a block being played and the catalogue for any other.
// The object is copied, so it stays valid if the selection changes during the calls.
void PlanSchwebe::imgBlockDblClick()
{
    PlanSelektion& sel = m_b.Selektion;
    const TabellenObjekt o = sel.AktuellesObjekt;
    if (!o)
        return;
    if (o->bLaeuft || (!o->Text.empty() && o->ID != 0 && !sel.Markierbar(*o))) {
        if (Haken.popDateiFensterClick) {
            // The window places the files window beside the panel.
            sel.PopupObjekt = o;
            Haken.popDateiFensterClick();
            return;
        }
        // Passes true where the menu entry passes bLaeuft: this branch is also reached by entries
        // that are not running but may not be marked.
        exchange::Rufen(Fenster().BlockDateienZeigen, "Fensterfabrik.BlockDateienZeigen", o->ID, o->BlockID, o->Zeit,
                        o->Tag, true, o->Name);
    } else {
        cursor(Qt::WaitCursor);
        // The block of the cell double-clicked, not of an older menu.
        sel.PopupObjekt = o;
        popBlockbearbeitenClick();
        cursor(Qt::ArrowCursor);
    }
    plHilfslinieBlockVor->hide();
    plHilfslinieBlockNach->hide();
}

// Asks each column for the object's upper edge; a negative answer means it has no row there. Gives
// nullptr when no column shows it.
TagesGridAnzeige* PlanSchwebe::gridVon(const TTabellenObject& o) const
{
    for (int c = 1; c <= iSpaltenAnzahl; ++c)
        if (m_gitter->Grid(c)->ZeilenOben(&o) >= 0)
            return m_gitter->Grid(c);
    return nullptr;
}

// Only named, non-empty cells with a row in the grid get the panel; anything else hides it, so it
// does not stay over the previous cell.
void PlanSchwebe::Zeigen(TagesGridAnzeige* g, const TabellenObjekt& o)
{
    if (!g || !o || o->bLeer || o->BlockID == -2 || o->Name.empty() || o->iGridZeile < 0) {
        Verstecken();
        return;
    }
    const int oben = g->ZeilenOben(o.get());
    if (oben < 0) {
        Verstecken();
        return;
    }
    zeigenBei(g, o, oben, ZeilenHoehe(g, o.get()));
}

// Position and height come from the caller instead of a search through the grid's rows, and only
// objects flagged bHilfslinienObjekt are accepted.
void PlanSchwebe::HilfslinieZeigen(TagesGridAnzeige* g, const TabellenObjekt& o, int oben, int hoehe)
{
    if (!g || !o || !o->bHilfslinienObjekt || o->Name.empty()) {
        Verstecken();
        return;
    }
    zeigenBei(g, o, oben, hoehe);
}

void PlanSchwebe::zeigenBei(TagesGridAnzeige* g, const TabellenObjekt& o, int oben, std::int32_t hoehe)
{
    // Remembers the column where a drag would begin. bewegen moves the panel to other columns but
    // leaves m_grid alone, and still needs it for the row height of the grabbed block.
    m_grid = g;
    m_b.Selektion.AktuellesObjekt = o;
    m_b.Selektion.AktuellesGrid = g->Grid();
    // Removes time text left from a drag, otherwise the new cell would be painted with it.
    m_zellText.clear();
    // Low rows get a panel high enough for the button: 12 becomes 32 and 29 becomes 32, while 30
    // stays 30. The panel can then cover rows below, which schweben allows for.
    if (hoehe < 30)
        hoehe = 32;
    panBlock->setGeometry(g->x(), g->y() + oben, g->width(), hoehe);
    oGridTemp->setGeometry(0, 0, g->width(), hoehe);
    // In a column 150 wide the button starts at 150 - 20 - 2 = 128, which leaves 2 pixels to the
    // right edge. As the height is at least 30 here, the button is 20 high.
    btnBlockBearbeiten->setGeometry(g->width() - kKnopfBreite - 2, 2, kKnopfBreite, std::min(hoehe - 4, 20));
    const QString info = QString::fromStdString(BlockInformation(*o));
    panBlock->setToolTip(info);
    oGridTemp->setToolTip(info);
    status(0, info.toStdString());
    panBlock->show();
    panBlock->raise();
    oGridTemp->update();
    // The focus is taken only if Aktiv is set and agrees, so that hovering does not pull the
    // keyboard away from another window.
    if (Aktiv && Aktiv())
        oGridTemp->setFocus();
}

// Only hides: AktuellesObjekt and m_grid keep their values, so neither of them tells whether the
// panel is visible.
void PlanSchwebe::Verstecken()
{
    panBlock->hide();
}

// Removes all that a drag has put on the surface, and the time text in the cell. The panel itself
// stays as it is. m_ziehen reaches this through its BoxenWeg callback.
void PlanSchwebe::boxenWeg()
{
    for (ZiehBoxAnzeige& b : m_boxen)
        delete b.Box;
    m_boxen.clear();
    plHilfslinieBlockVor->hide();
    plHilfslinieBlockNach->hide();
    panZeit->hide();
    m_zellText.clear();
    cursor(Qt::ArrowCursor);
}

void PlanSchwebe::ZiehenBeenden() { m_ziehen.ZiehenBeenden(); }

// Puts the selection in order first, then makes one box for each object ZiehBoxenReihenfolge
// returns. The boxes stay hidden until bewegen gives them a place and shows them.
void PlanSchwebe::ZiehBoxenAnlegen()
{
    m_b.Selektion.SelektionOrdnen();
    QWidget* flaeche = m_gitter->PanelSendePlanRest;
    for (const TabellenObjekt& o : ZiehBoxenReihenfolge(m_b.Modell.SelektierteObjekte)) {
        ZiehBoxAnzeige b;
        b.Objekt = o;
        b.Box = new QFrame(flaeche);
        b.Box->setObjectName(QStringLiteral("ZiehBox"));
        b.Box->setFrameShape(QFrame::NoFrame);
        b.Box->setAutoFillBackground(true);
        QPalette p = b.Box->palette();
        // A negative iFarbe means no colour of its own, and the box is white.
        p.setColor(QPalette::Window, o->iFarbe >= 0 ? farbe(o->iFarbe) : QColor(Qt::white));
        b.Box->setPalette(p);
        // Six blue lines at the top tell a drag image from a cell.
        auto* kante = new QWidget(b.Box);
        kante->setAutoFillBackground(true);
        QPalette blau = kante->palette();
        blau.setColor(QPalette::Window, Qt::blue);
        kante->setPalette(blau);
        // Far wider than a column; the box clips it, so the edge need not be resized when the box
        // changes its width.
        kante->setGeometry(0, 0, 4000, 6);
        b.Label = new QLabel(QStringLiteral("\"%1\"").arg(QString::fromStdString(o->Name)), b.Box);
        b.Label->setProperty("Tag", o->ID);
        b.Label->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Boxes can lie over the panel; if they took the mouse, the events of the drag would no
        // longer reach the panel's filter.
        b.Box->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_boxen.push_back(b);
    }
}

void PlanSchwebe::LinienSetzen(const QColor& farbe, int hoehe)
{
    // At least 1 pixel, so the lines cannot vanish. The value is kept because each later placing
    // of the lines sets their height again.
    m_linienHoehe = std::max(hoehe, 1);
    for (QFrame* linie : {plHilfslinieBlockVor, plHilfslinieBlockNach}) {
        QPalette p = linie->palette();
        p.setColor(QPalette::Window, farbe);
        linie->setPalette(p);
        linie->resize(linie->width(), m_linienHoehe);
    }
}

// Frames what is about to move: the panel alone, or the span from the first to the last box. A
// panel at 100 with height 32 gets its lines at 100 and 132.
void PlanSchwebe::linienSetzen()
{
    QWidget* flaeche = m_gitter->PanelSendePlanRest;
    const int links = m_gitter->grdZeit ? m_gitter->grdZeit->x() : 0;
    int vor = panBlock->y();
    int nach = panBlock->y() + panBlock->height();
    if (!m_boxen.empty()) {
        vor = m_boxen.front().Box->y();
        nach = m_boxen.back().Box->y() + m_boxen.back().Box->height();
    }
    plHilfslinieBlockVor->setGeometry(links, vor, flaeche->width() - links, m_linienHoehe);
    plHilfslinieBlockVor->show();
    plHilfslinieBlockVor->raise();
    // With fewer or more boxes than selected objects, the last box does not mark the end of the
    // selection, so the lower line is hidden.
    if (m_b.Modell.SelektierteObjekte.size() != m_boxen.size() && !m_boxen.empty()) {
        plHilfslinieBlockNach->hide();
        return;
    }
    plHilfslinieBlockNach->setGeometry(links, nach, flaeche->width() - links, m_linienHoehe);
    plHilfslinieBlockNach->show();
    plHilfslinieBlockNach->raise();
}

bool PlanSchwebe::eventFilter(QObject* ziel, QEvent* ereignis)
{
    if ((ziel == plHilfslinieBlockVor || ziel == plHilfslinieBlockNach) &&
        ereignis->type() == QEvent::MouseButtonRelease) {
        auto* e = static_cast<QMouseEvent*>(ereignis);
        const QPointF global = e->globalPosition();
        // The event carries line coordinates, so it is rebuilt in the cell's coordinates with the
        // same screen position, which loslassen uses to place the menu.
        QMouseEvent aufZelle(QEvent::MouseButtonRelease, oGridTemp->mapFromGlobal(global), global, e->button(),
                             e->buttons(), e->modifiers());
        loslassen(aufZelle);
        return true;
    }
    if (ziel != panBlock && ziel != oGridTemp)
        return QObject::eventFilter(ziel, ereignis);
    // A drag from the catalogue reaching the panel: the panel gives way, so
    // the day grid under it takes the drag and the move box follows.
    if (ereignis->type() == QEvent::DragEnter || ereignis->type() == QEvent::DragMove) {
        static_cast<QDropEvent*>(ereignis)->ignore();
        Verstecken();
        return true;
    }
    switch (ereignis->type()) {
    case QEvent::MouseButtonPress:
        druecken(*static_cast<QMouseEvent*>(ereignis));
        return true;
    case QEvent::MouseMove:
        bewegen(*static_cast<QMouseEvent*>(ereignis));
        return true;
    case QEvent::MouseButtonRelease:
        loslassen(*static_cast<QMouseEvent*>(ereignis));
        return true;
    case QEvent::MouseButtonDblClick:
        // Qt sends another release after the double-click; the flag makes loslassen swallow it, so
        // that it neither drops nor opens a menu.
        m_ziehen.Tasten.Doppel = true;
        imgBlockDblClick();
        return true;
    case QEvent::KeyPress: {
        auto* taste = static_cast<QKeyEvent*>(ereignis);
        if (taste->key() == Qt::Key_Return || taste->key() == Qt::Key_Enter) {
            m_b.Selektion.PopupObjekt = m_b.Selektion.AktuellesObjekt;
            popBlockbearbeitenClick();
            return true;
        }
        // The hook decides: true consumes the key, false or no hook lets Qt handle it as usual.
        return Haken.Taste && Haken.Taste(taste->key(), taste->modifiers());
    }
    default:
        return QObject::eventFilter(ziel, ereignis);
    }
}

// Notes the point of the press and the buttons for a possible drag, then adjusts the marking. The
// drag flag is cleared here and set again only by a real movement.
void PlanSchwebe::druecken(QMouseEvent& e)
{
    PlanSelektion& sel = m_b.Selektion;
    if (sel.AktuellesGrid)
        sel.LetztesGrid = sel.AktuellesGrid->Name;
    // oGridTemp fills the panel from its corner: both give panel coordinates.
    m_ursprung = e.position().toPoint();
    m_ziehen.Tasten = TastenAus(e.buttons() | e.button(), e.modifiers());
    sel.BlockGezogen = false;
    m_gedrueckt = true;
    const TabellenObjekt o = sel.AktuellesObjekt;
    if (!o || !m_grid)
        return;
    const bool strg = e.modifiers() & Qt::ControlModifier;
    const bool umschalt = e.modifiers() & Qt::ShiftModifier;
    // A plain press on an unmarked cell starts a new selection. On a marked cell the selection
    // stays, so that several blocks can be dragged together.
    if (!strg && !o->bMarkiert)
        sel.SelektionAufheben();
    if (!sel.Markierbar(*o))
        return;
    const bool knopf = e.button() == Qt::LeftButton || e.button() == Qt::RightButton;
    if (knopf && !o->Text.empty()) {
        // Only Ctrl on a marked cell unmarks it; a plain press on a marked cell leaves it marked,
        // as bewegen requires for a drag.
        const bool an = !(o->bMarkiert && strg);
        sel.BlockSelektieren(o->ID, m_grid->Grid(), umschalt, an, o);
        if (m_grid)
            m_grid->update();
    }
    if (e.button() == Qt::RightButton && !o->Text.empty())
        panBlock->show();
    linienSetzen();
}

void PlanSchwebe::schweben(QMouseEvent& e)
{
    // The panel may stand taller than its row: a move over its lower part
    // shows the row under the pointer instead.
    QWidget* flaeche = m_gitter->PanelSendePlanRest;
    const QPoint p = panBlock->mapTo(flaeche, e.position().toPoint());
    for (int c = 1; c <= iSpaltenAnzahl; ++c) {
        TagesGridAnzeige* g = m_gitter->Grid(c);
        if (g->isHidden() || !g->geometry().contains(p))
            continue;
        const TTabellenObject* o = g->ObjektAn(p.y() - g->y());
        // Shows the panel anew only when the object changes, not on each move inside the same row.
        // For a filler row Zeigen hides it.
        if (o && o != m_b.Selektion.AktuellesObjekt.get())
            Zeigen(g, ZelleVon(g, o));
        return;
    }
}

void PlanSchwebe::bewegen(QMouseEvent& e)
{
    PlanSelektion& sel = m_b.Selektion;
    const Qt::MouseButtons knoepfe = e.buttons() & (Qt::LeftButton | Qt::RightButton);
    if (!knoepfe) {
        schweben(e);
        return;
    }
    if (sel.RahmenAktiv || !m_grid)
        return;
    m_ziehen.Tasten = TastenAus(knoepfe, e.modifiers());
    const TabellenObjekt o = sel.AktuellesObjekt;
    // Only a marked, active block that may be marked can be dragged; this also stops a drag after
    // Ctrl has just unmarked the cell.
    if (!o || !o->bMarkiert || o->bInaktiv || !sel.Markierbar(*o))
        return;
    const QPoint p = e.position().toPoint();
    // A sideways move to another day counts as a drag too.
    if (p != m_ursprung) {
        // There is no minimum distance: a single pixel begins the drag. The boxes are made once
        // and reused by the moves that follow.
        sel.BlockGezogen = true;
        if (m_boxen.empty())
            ZiehBoxenAnlegen();
        // The pointer position is relative to the panel, which follows it. Pressed at 10 with the
        // panel at 100, a move to 15 puts the panel at 105, and the same screen point then reads
        // 10 again.
        panBlock->move(panBlock->x(), panBlock->y() + p.y() - m_ursprung.y());
    }
    // Above the surface there is no target. The panel is hidden, and loslassen takes a hidden
    // panel as a cancelled drag.
    if (panBlock->y() < 0) {
        panBlock->hide();
        status(0, "");
        cursor(Qt::ForbiddenCursor);
        return;
    }
    // The panel sits at a column's edge, so the sideways offset is added just for choosing the
    // column: panel at 200, pressed at 30, pointer at 180 gives 350.
    const std::int32_t x = panBlock->x() + p.x() - m_ursprung.x();
    std::vector<SpaltenBereich> spalten;
    for (int c = 1; c <= iSpaltenAnzahl; ++c) {
        const TagesGridAnzeige* g = m_gitter->Grid(c);
        // Hidden or empty columns are entered as unusable instead of being left out, so that
        // positions in the list still match the column numbers.
        spalten.push_back({g->x(), g->width(), !g->isHidden() && g->Grid() != nullptr});
    }
    const int spalte = ZielSpalte(x, spalten, m_ziehen.Tasten.Links);
    if (spalte == 0)
        return;
    TagesGridAnzeige* G = m_gitter->Grid(spalte);
    const std::int32_t z = zoom();
    const std::int32_t minute = MinutenAnPosition(false, panBlock->y() - m_grid->y(), z);
    panBlock->move(G->x(), panBlock->y());
    panBlock->show();
    panBlock->raise();
    sel.MausTag = G->Grid()->Tag;
    // The target is the cell at the panel's upper edge, not the one under the pointer.
    const TabellenObjekt ziel = ZelleVon(G, G->ObjektAn(panBlock->y() - G->y()));
    sel.ZielObjekt = ziel;
    if (ziel && ziel->bManuellerStart && m_gitter->Lage().ManuellAlsHilfslinie) {
        cursor(Qt::ForbiddenCursor);
        return;
    }
    const std::size_t anzahl = m_b.Modell.SelektierteObjekte.size();
    cursor(anzahl > 1 ? Qt::ClosedHandCursor : Qt::DragMoveCursor);
    if (!ziel || ziel->bLeer || ziel->BlockID == -2 || ziel->iGridZeile < 0)
        status(0, "");
    const bool heute = spalte != iSpaltenAnzahl && G->Grid()->Tag == common::WochentagHeute();
    // Today a start must lie after now. A minute has 1500 frames, 25 a second: at 10:00:30 now is
    // 900750, so minute 600 (900000) is refused and 601 (901500) passes. When refused, the boxes,
    // the lines and MausZeit keep their last state.
    if (heute && common::DatumZeitInFrames(common::JetztAmGeraet()) / 25 * 25 >= minute * 1500)
        return;

    m_zellText = common::MinutenInZeit(minute) + " " + o->Name;
    oGridTemp->update();
    std::vector<TabellenObjekt> liste;
    // Finds the box of the grabbed block, so the layout can be tied to the panel's height; -1 if
    // the block has no box.
    int k = -1;
    for (std::size_t i = 0; i < m_boxen.size(); ++i) {
        liste.push_back(m_boxen[i].Objekt);
        if (m_boxen[i].Objekt->ID == o->ID)
            k = static_cast<int>(i);
    }
    // Must return an entry for each box, as the loop below reads both lists by the same index.
    const std::vector<ZiehBox> lage = ZiehBoxenLegen(liste, k, panBlock->y(), z);
    for (std::size_t i = 0; i < m_boxen.size(); ++i) {
        ZiehBoxAnzeige& b = m_boxen[i];
        b.Box->setGeometry(G->x(), lage[i].Oben, G->width(), lage[i].Hoehe);
        b.Label->setGeometry(0, 0, G->width(), std::max(lage[i].Hoehe, 16));
        // Sub-blocks keep the plain name from their creation; the others show the start time that
        // their own upper edge gives.
        if (!b.Objekt->bUnterblock) {
            const std::int32_t m = MinutenAnPosition(false, lage[i].Oben - G->y(), z);
            b.Label->setText(QStringLiteral("%1 \"%2\"")
                                 .arg(QString::fromStdString(common::MinutenInZeit(m)),
                                      QString::fromStdString(b.Objekt->Name)));
        }
        b.Box->setVisible(lage[i].Sichtbar);
        if (lage[i].Sichtbar)
            b.Box->raise();
    }
    const std::int32_t erstesOben = lage.empty() ? panBlock->y() : lage.front().Oben;
    const std::int32_t ersteMinute = MinutenAnPosition(false, erstesOben - G->y(), z);
    // The drop time is that of the first box, not of the grabbed block, and is stored in frames:
    // minute 600 becomes 900000.
    sel.MausZeit = ersteMinute * 1500;
    const QString uhrzeit = QString::fromStdString(common::MinutenInZeit(ersteMinute));
    QWidget* flaeche = m_gitter->PanelSendePlanRest;
    const int links = m_gitter->grdZeit ? m_gitter->grdZeit->x() : 0;
    plHilfslinieBlockVor->setGeometry(links, erstesOben, flaeche->width() - links, m_linienHoehe);
    plHilfslinieBlockVor->setToolTip(uhrzeit);
    plHilfslinieBlockVor->show();
    plHilfslinieBlockVor->raise();
    const bool anhaengen = ZiehAnhaengen(ziel.get(), *o, m_ziehen.Tasten, m_ziehen.ZielMarkiert());
    status(0, ZiehStatusText(anhaengen, static_cast<int>(anzahl), ziel ? ziel->Name : std::string(), ersteMinute));
    status(1, "");
    panZeit->setText(uhrzeit);
    panZeit->adjustSize();
    // Stands directly left of the lines, but not beyond the surface's left edge when the space
    // there is too narrow.
    panZeit->move(std::max(links - panZeit->width(), 0), erstesOben);
    panZeit->show();
    panZeit->raise();
    if (anzahl == 1) {
        // Uses the row's real height from the starting column, since the panel may have been
        // stretched to 32 and would put the end too low.
        plHilfslinieBlockNach->setGeometry(links, panBlock->y() + ZeilenHoehe(m_grid, o.get()),
                                           flaeche->width() - links, m_linienHoehe);
        plHilfslinieBlockNach->show();
    }
    // Last, so the panel stays above the boxes and lines raised before it.
    panBlock->raise();
}

// Clears the guides first, then decides: a hidden panel cancels, a release after a double-click is
// swallowed, a left drag drops, and a right button opens the menu.
void PlanSchwebe::loslassen(QMouseEvent& e)
{
    PlanSelektion& sel = m_b.Selektion;
    m_gedrueckt = false;
    sel.RahmenAktiv = false;
    panZeit->hide();
    plHilfslinieBlockVor->hide();
    plHilfslinieBlockNach->hide();
    cursor(Qt::ArrowCursor);
    if (panBlock->isHidden()) {
        ZiehenBeenden();
        sel.BlockGezogen = false;
        return;
    }
    // Returns before the panel is hidden, so it stays visible after a double-click.
    if (m_ziehen.Tasten.Doppel) {
        m_ziehen.Tasten = {};
        return;
    }
    const QPoint global = e.globalPosition().toPoint();
    if (sel.BlockGezogen) {
        if (e.button() == Qt::LeftButton)
            m_ziehen.LinksLoslassen();
        else if (e.button() == Qt::RightButton)
            menueZeigen(global);
    } else if (e.button() == Qt::RightButton) {
        const TabellenObjekt& o = sel.AktuellesObjekt;
        // Without a drag, the right button opens the menu only for a block that is not running and
        // may be marked.
        if (o && !o->bLaeuft && sel.Markierbar(*o))
            menueZeigen(global);
    }
    // While a drag is still open the buttons and modifier keys are kept for the menu entry that
    // will finish it; otherwise they are reset.
    if (!sel.BlockGezogen)
        m_ziehen.Tasten = {};
    panBlock->hide();
}

}  // namespace kavro::planner::weekplan::ui

// The main window's start-up (FormCreate, FormShow, the first plan a second
// later) and its close (FormCloseQuery, FormClose).
#include "planner/weekplan/ui/TfSendeliste.h"

#include "planner/weekplan/PlanBearbeitung.h"

#include "common/GeraetelisteStempel.h"
#include "common/DateiFunktionen.h"
#include "common/DateiSperre.h"
#include "common/Geraeteliste.h"
#include "common/Log.h"
#include "common/ProgrammPfade.h"
#include "common/Records.h"
#include "common/ZahlenTexte.h"
#include "common/ui/FarbWert.h"
#include "common/Zeitfunktionen.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "common/texts/ui/BildThema.h"
#include "common/texts/ui/Spracheinstellung.h"
#include "exchange/BenutzerEinstellungen.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanDienste.h"
#include "exchange/PlanZustand.h"
#include "exchange/SitzungsZugang.h"
#include "exchange/Uhr.h"
#include "exchange/WindowsFarbe.h"
#include "planner/EinstellungsDienste.h"
#include "planner/Fensterfabrik.h"
#include "planner/HauptfensterDienste.h"
#include "common/ui/EingabeFokus.h"
#include "planner/KatalogDienste.h"
#include "planner/TransferDienste.h"
#include "planner/weekplan/SendelisteAnbindung.h"
#include "planner/weekplan/SendelisteStart.h"
#include "planner/weekplan/ui/Knopfbilder.h"
#include "planner/weekplan/ui/PlanGitter.h"
#include "planner/weekplan/ui/PlanSchwebe.h"
#include "planner/weekplan/ui/PlayoutAnzeige.h"
#include "platform/IniFile.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTextEdit>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace kavro::planner::weekplan::ui {

namespace fs = std::filesystem;
using exchange::BenutzerEinstellungen;
using exchange::Plan;
namespace ini = exchange::ini;

namespace {

// Looks the text up in the language set at the time of the call, so the language has to be chosen
// before a box or caption is built.
std::string text(int nr)
{
    return kavro::texts::GetTextSprache(nr);
}

// The design place of the window, used where the per-PC file holds none.
constexpr exchange::FensterRechteck kDesignPlatz{0, 0, 1024, 700};
// Fills the address field when the user's settings hold none.
constexpr const char* kIpDesignText = "192.168.0.1";

// Right and bottom lie one past the last pixel: a screen at 1920 with width 1280 ends at 3200,
// while QRect::right() would say 3199.
std::vector<common::Rechteck> monitore()
{
    std::vector<common::Rechteck> alle;
    for (QScreen* schirm : QGuiApplication::screens()) {
        const QRect r = schirm->geometry();
        alle.push_back({r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
    }
    return alle;
}

// The primary screen less its panels: a first start fills it.
common::Rechteck freieFlaeche()
{
    const QScreen* schirm = QGuiApplication::primaryScreen();
    if (!schirm)
        return {};
    const QRect r = schirm->availableGeometry();
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

QColor farbe(std::int32_t wert)
{
    return common::ui::FarbeAusWert(exchange::FarbeInRgb(wert));
}

}  // namespace

// Controls, menus, plan area and timers are created before anything is wired to them. FormCreate
// comes last because it already fills cmbKundenNr and cmbZoom and sets the zoom on Plangitter.
TfSendeliste::TfSendeliste(QWidget* parent) : QMainWindow(parent)
{
    kavro::texts::ui::BildThemaEinrichten();
    steuerelementeAnlegen();
    menueAnlegen();
    planAnlegen();
    timerAnlegen();
    // KeyPreview: the window sees the keys of all its controls first.
    qApp->installEventFilter(this);

    // The one door onto this window for the other windows.
    HauptfensterDienste& tuer = Hauptfenster();
    tuer.SprachEinstellung = [this](int offset) { SprachEinstellung(offset); };
    tuer.cmbKundenNrChange = [this] { cmbKundenNrChange(); };
    tuer.StatusMessage = [this](const std::string& t) { StatusMessage(t); };
    tuer.NachStatusAbfrage = [this](const std::string& name, std::function<void()> arbeit) {
        NachStatusAbfrage(name, std::move(arbeit));
    };
    holenVerdrahten();
    geraetVerdrahten();
    panelsVerdrahten();
    planVerdrahten();
    m_playout = std::make_unique<PlayoutAnzeige>(*this);
    bearbeitenVerdrahten();
    loeschenVerdrahten();
    timerVerdrahten();
    tuer.AudioListeLaden = [this] { AudioListeLaden(); };
    tuer.AudioWaehlen = [this](std::uint8_t nr) { AudioWaehlen(nr); };
    exchange::Dienste().AudioListeVorbelegen = [this] { AudioListeVorbelegen(); };

    FormCreate();
    ThreadFarbenStarten();
}

// The callbacks set in the constructor hold this window's pointer, so they are emptied before the
// window goes; a call afterwards would reach a destroyed object. A service newly wired to this
// window needs its counterpart here.
TfSendeliste::~TfSendeliste()
{
    qApp->removeEventFilter(this);
    Hauptfenster() = HauptfensterDienste{};
    holenEntdrahten();
    // Cleared entry by entry, so that services set by others stay in place.
    exchange::PlanDienste& d = exchange::Dienste();
    d.GeraeteEinstellungenLesen = nullptr;
    d.MenuesFreigeben = nullptr;
    d.GeraeteKnoepfeAktualisieren = nullptr;
    d.StartHaltKnoepfeAktualisieren = nullptr;
    d.PlanSchliessen = nullptr;
    d.SitzungZuruecksetzen = nullptr;
    d.ManuellerStartSetzen = nullptr;
    d.SendeListeErstellen = nullptr;
    d.AudioListeVorbelegen = nullptr;
    d.TransferPanelAn = nullptr;
    d.Dateibertragung1Click = nullptr;
    d.GeraeteZeitAnzeigen = nullptr;
    d.SendenGrundAbholen = nullptr;
    planEntdrahten();
    loeschenEntdrahten();
    bearbeitenEntdrahten();
}

// Prepares what has to stand before the window is first shown: settings, device list, zoom, window
// place and the device chosen last. Message boxes are left to FormShow.
void TfSendeliste::FormCreate()
{
    common::KavroZustand& z = common::Zustand();
    Plan().bProgrammStart = true;
    // The screen scaling of the form is Qt's.
    z.GeraeteZeit = exchange::UhrJetzt();

    // The folders App, App/KavroPage, Data and the backup folder were made by
    // the start-up. With Data not writable nothing is opened or read: the
    // first show reports it and ends the program.
    if (!common::OrdnerSchreibbar(z.pfad.Data)) {
        // FormShow turns this flag into the message about write access and then ends the program.
        m_datenNichtSchreibbar = true;
        return;
    }
    z.iniBenutzer = std::make_shared<platform::IniFile>(common::BenutzerIniDatei(z.pfad));
    const fs::path listenDatei = common::GeraeteListeDatei(z.pfad);
    std::error_code ec;
    // Asked before the list is opened and written to, because afterwards the file may exist even
    // on a first start.
    const bool listeNeu = !fs::exists(listenDatei, ec);
    z.iniKavroDeck = common::GeraetelisteOeffnen(listenDatei);
    platform::IniFile& deck = *z.iniKavroDeck;
    if (listeNeu)
        (void)deck.writeString("Installation", "Alias", "");

    // The installation stamp: other installations compare it with the one a
    // device keeps of the last PC that worked on it.
    const auto geaendert = common::DateiDatumLokal(listenDatei);
    // Stays empty when the file's date cannot be read. The stored stamp is replaced only if
    // InstallationsStempelNeu returns a value.
    const std::string dateiStempel = geaendert ? common::DatumZeitStempel(*geaendert) : std::string();
    if (auto neu = InstallationsStempelNeu(deck.readString("Installation", "Datum"), dateiStempel)) {
        (void)deck.writeString("Installation", "Datum", *neu);
        if (deck.readString("Installation", "Alias").empty())
            (void)deck.writeString("Installation", "Alias", "");
    }

    BenutzerEinstellungen einstellungen = BenutzerEinstellungen::Offen();
    // Writes the default once, so that the entry can be found in the settings file; an existing
    // choice is left alone.
    if (!einstellungen.enthaelt(ini::ExceptionAnzeigen.sektion, ini::ExceptionAnzeigen.name))
        einstellungen.schreiben(ini::ExceptionAnzeigen, false);
    z.oKavro.AutomatischSenden = einstellungen.lesen(ini::AutomatischSenden);

    // Has to come before GeraeteListeAnzeigen, which builds the combo box from z.oGeraete.
    common::GeraeteLaden();
    GeraeteListeAnzeigen();

    Plan().bProgrammBeenden = false;
    Plan().bPlanOffen = false;

    iZoom = einstellungen.Zoom();
    cmbZoom->setCurrentText(QString::number(iZoom));
    Plangitter->AZoom(iZoom);

    const FensterWahl fenster =
        FensterBestimmen(einstellungen, Fensterzustand::Normal, kDesignPlatz, monitore(), freieFlaeche());
    // The place is set before the state, so that a maximised window has a normal rectangle to
    // return to.
    setGeometry(fenster.platz.Left, fenster.platz.Top, fenster.platz.Width, fenster.platz.Height);
    if (fenster.zustand == Fensterzustand::Max)
        setWindowState(Qt::WindowMaximized);
    else if (fenster.zustand == Fensterzustand::Min)
        setWindowState(Qt::WindowMinimized);

    std::vector<std::int32_t> nummern;
    std::vector<std::string> labels;
    // Numbers and labels are matched by position, so both lists grow together.
    for (int i = 0; i < cmbKundenNr->count() && i < static_cast<int>(z.oGeraete.size()); ++i) {
        nummern.push_back(z.oGeraete[static_cast<std::size_t>(i)].Nr);
        labels.push_back(cmbKundenNr->itemText(i).toStdString());
    }
    // Happens when the combo box has fewer entries than there are devices: with 3 devices and 2
    // entries the numbers are taken from the devices alone and the labels stay empty, rather than
    // pairing a label with the wrong device.
    if (nummern.size() != z.oGeraete.size()) {
        nummern.clear();
        labels.clear();
        for (const common::RGeraet& g : z.oGeraete)
            nummern.push_back(g.Nr);
    }
    // Gets both the index and the label text that FormClose stored.
    const GeraeteWahl wahl =
        GeraetWaehlen(einstellungen.lesen(ini::Geraet), nummern, einstellungen.lesen(ini::GeraeteNr), labels);
    cmbKundenNr->setCurrentIndex(wahl.index);
    z.oKavro.KundenNr = wahl.kundenNr;

    edtIP->setText(QString::fromStdString(einstellungen.lesen(ini::IP, kIpDesignText)));
    iFarbeMarke = einstellungen.lesen(ini::FarbeMarke);
    iMarkeGroesse = einstellungen.lesen(ini::MarkeGroesse);
    // The start takes the stored colour; the thickness starts at one pixel.
    HilfslinieSetzen(einstellungen.lesen(ini::FarbeHilfslin), 1);
    iUndoAnzahl = einstellungen.UndoAnzahl();
    // The undo model keeps its own limit, so it has to be told as well.
    PlanBearbeitungModell().Undo.UndoAnzahl = iUndoAnzahl;
}

void TfSendeliste::HilfslinieSetzen(std::int32_t wert, std::int32_t hoehe)
{
    const QColor hilfslinie = farbe(wert);
    // A thickness of 0 or less becomes 1, as a frame of height 0 would not be seen.
    const int dicke = std::max<std::int32_t>(hoehe, 1);
    for (QFrame* linie : {plHilfslinie, plHilfslinieBlockVor, plHilfslinieBlockNach}) {
        // Changes a copy of the line's own palette, so its other colours survive.
        QPalette p = linie->palette();
        p.setColor(QPalette::Window, hilfslinie);
        linie->setPalette(p);
        linie->setFixedHeight(dicke);
    }
    // The lines the operator sees are drawn by the plan area and its hover panel.
    if (Plangitter)
        Plangitter->HilfslinieSetzen(hilfslinie, dicke);
    if (Schwebe)
        Schwebe->LinienSetzen(hilfslinie, dicke);
}

void TfSendeliste::startAbbrechen()
{
    // Set in advance, this makes FormClose return at once, so an aborted start writes no settings.
    Plan().bFensterGeschlossen = true;
    m_beendenCode = 1;
    // Queued because FormShow is still running inside showEvent; the window closes once control is
    // back in the event loop.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void TfSendeliste::FormShow()
{
    common::KavroZustand& z = common::Zustand();
    exchange::Rufen(Anbindung().Trennen, "SendelisteAnbindung.Trennen");

    z.oKavro.ThumbnailHoehe = 38;
    kavro::texts::MeldungenErlaubtSetzen(true);

    const std::string locale = kavro::texts::LocaleErmitteln();
    // The stored language has not been read yet, so this box takes its language from the system
    // locale.
    if (!common::OrdnerSchreibbar(z.pfad.Pfad)) {
        SprachEinstellung(SprachOffsetAusLocale(locale));
        kavro::texts::MsgBox(RootNichtSchreibbarText(text), text(1950), kavro::texts::kMbIconError);
        startAbbrechen();
        return;
    }

    // Its box comes before every later box of the start, and before the
    // timer that opens the first plan (or the new-device dialog) runs.
    exchange::Rufen(Anbindung().SicherungsOrdnerPruefen, "SendelisteAnbindung.SicherungsOrdnerPruefen");

    cmbZoom->setFocus();

    BenutzerEinstellungen einstellungen = BenutzerEinstellungen::Offen();
    // The language to write back is empty when the stored entry can stay as it is.
    const SprachWahl sprache = SpracheBestimmen(einstellungen.lesen(ini::Sprache), locale);
    if (!sprache.zuSchreiben.empty())
        einstellungen.schreiben(ini::Sprache, std::string_view(sprache.zuSchreiben));
    // A value the choice does not know keeps the language the start set up;
    // the settings still tick it and every window is captioned in it.
    const int offset = sprache.offset.value_or(kavro::texts::SprachOffset());
    iSprachIndex = offset == 0 ? 0 : 1;
    exchange::Rufen(Einstellungen().SpracheAnzeigen, "EinstellungsDienste.SpracheAnzeigen", iSprachIndex);
    SprachEinstellung(offset);

    // Tested only now that the language is set, so the box appears in the operator's language. The
    // flag from FormCreate counts even if the folder has become writable since: nothing was loaded
    // then, so the start cannot go on.
    const bool schreibbar = common::OrdnerSchreibbar(z.pfad.Pfad) && common::IniDateienSchreibbar(z.pfad.Data) &&
                            common::OrdnerSchreibbar(z.pfad.Data);
    if (!schreibbar || m_datenNichtSchreibbar) {
        kavro::texts::MsgBox(SchreibrechteText(text, z.pfad.Pfad), text(1542), kavro::texts::kMbIconError);
        startAbbrechen();
        return;
    }

    // Ticking the check box stores true, and that value is part of the decision at the next start.
    if (ProgrammOrdnerWarnen(z.pfad.Pfad, common::ProgrammeOrdnerHolen(),
                             einstellungen.lesen(ini::AnzeigeProgrammOrdner))) {
        bool nichtWieder = false;
        kavro::texts::MsgBoxMitCheckOKButton(text(419), text(343), text(459), nichtWieder, true);
        if (nichtWieder)
            einstellungen.schreiben(ini::AnzeigeProgrammOrdner, true);
    }

    setWindowTitle(QString::fromStdString(text(343)));

    // The clock panel of the status bar holds "Uhrzeit: 00:00".
    const QString uhr = QString::fromStdString(text(975)) + ": 00:00";
    // Measured with the caption in the current language plus 8 pixels of air. The panel is only
    // ever widened here.
    const int uhrBreite = StatusBar1[1]->fontMetrics().horizontalAdvance(uhr) + 8;
    if (StatusBar1[1]->minimumWidth() < uhrBreite)
        StatusBar1[1]->setMinimumWidth(uhrBreite);

    exchange::Rufen(Transfer().StartVorbereiten, "TransferDienste.StartVorbereiten");
    cmbKundenNr->setEditable(false);

    // The six dockable views: workstation, file and block catalogue, plan,
    // status, transfer (the only one in the bottom row).
    z.Panels.clear();
    for (const char* name : {"PanelKatalogArbeitsplatz", "PanelKatalogDatei", "PanelKatalogBlock", "PanelSendePlan",
                             "PanelSendeStatus", "PanelDateiUebertragung"})
        z.Panels.push_back({name});
    PanelArrayAnlegen();

    const std::string ansicht = einstellungen.lesen(ini::Ansicht);
    // Any other stored text leaves the view as it was built.
    if (ansicht == "R" || ansicht == "I" || ansicht == "M") {
        AktuelleAnsicht = ansicht[0];
        QAction* gewaehlt = AktuelleAnsicht == 'R'   ? menAnsichtRedaktion
                            : AktuelleAnsicht == 'I' ? menAnsichtImport
                                                     : menAnsichtIndividuell;
        // The ticked entry's handler applies the view.
        m_startAnsicht = gewaehlt;
        // setChecked alone does not emit triggered, so the entry's handler needs the trigger()
        // that follows.
        gewaehlt->setChecked(true);
        gewaehlt->trigger();
    }

    grdDateienAktuell->setRowCount(0);
    grdDateienAktuell->setColumnCount(2);
    grdDateienAktuell->setColumnWidth(0, 0);
    // Qt's own selection is off; the clicked item is remembered in StatusGrid by its number.
    grdDateienAktuell->setSelectionMode(QAbstractItemView::NoSelection);
    panelSenden->setEnabled(false);
    menSenden->setEnabled(false);
    menSlaveAbgleichen->setEnabled(false);
    menStapelSenden->setEnabled(true);  // no plan is open yet
    menSendeListe->setEnabled(false);

    planBereichAnordnen();
    tageskoepfeAnordnen();

    exchange::Rufen(Katalog().ArbeitsplatzEinstellen, "KatalogDienste.ArbeitsplatzEinstellen");

    // The plan scrolls to the current hour.
    const auto jetzt = exchange::UhrJetzt();
    // Cutting the time down to midnight leaves the time of day: 14:35 gives hour 14.
    const auto tag = std::chrono::floor<std::chrono::days>(jetzt);
    const auto stunde = std::chrono::duration_cast<std::chrono::hours>(jetzt - tag).count();
    // The day grids are laid out first, so that the plan has its full height when it is scrolled.
    // At 14 o'clock with zoom 2 the target is 14 * 29 * 2 = 812 pixels.
    Plangitter->AGridsAnordnen();
    Plangitter->ScrollenAuf(static_cast<int>(stunde) * 29 * iZoom);

    exchange::Rufen(Einstellungen().KanalbildBoxAnlegen, "EinstellungsDienste.KanalbildBoxAnlegen");

    // Ends the start phase that FormCreate opened. The aborted starts above return earlier and
    // leave it set.
    Plan().bProgrammStart = false;
    PanelsAnordnen();
    // Its tick opens the first plan through timRootSichernTimer, after the window has been shown.
    timRootSichern.start();
    exchange::Rufen(Katalog().StartAbschliessen, "KatalogDienste.StartAbschliessen");
}

void TfSendeliste::planBereichAnordnen()
{
    // The time column: 24 hour rows of 29 x zoom pixels, "hh:00" each.
    const int zeilenHoehe = StundenZeilenHoehe(iZoom);
    grdZeit->setColumnCount(1);
    grdZeit->setRowCount(24);
    for (int r = 0; r < 24; ++r) {
        // Hour 7 becomes "07:00". The table owns its items and deletes the old one, so this can
        // run again after a zoom change.
        grdZeit->setItem(r, 0, new QTableWidgetItem(QStringLiteral("%1:00").arg(r, 2, 10, QLatin1Char('0'))));
        grdZeit->setRowHeight(r, zeilenHoehe);
    }
    const int breite = grdZeit->fontMetrics().horizontalAdvance(QStringLiteral("00:00")) + 7;
    grdZeit->setColumnWidth(0, breite);
    grdZeit->setFixedWidth(breite + 2);
    // With rows of 29 pixels this is 24 * 29 + 25 = 721.
    grdZeit->setFixedHeight(24 * zeilenHoehe + 25);
    // Both lists get the same height and so end level.
    grdDateienAktuell->setFixedHeight(grdZeit->height());
}

void TfSendeliste::tageskoepfeAnordnen()
{
    // Column 8 shows today's weekday one week ahead.
    const int heute = common::WochentagHeute();
    for (int i = 0; i < 8; ++i) {
        // Titles 0 to 6 carry weekdays 1 to 7, and title 7 repeats today's. The names are texts
        // 934 to 940.
        const int wochentag = i < 7 ? i + 1 : heute;
        TagesTitel[static_cast<std::size_t>(i)]->setText(QString::fromStdString(text(933 + wochentag)));
    }
    // Placed from the left beginning with today's column.
    const int breite = TagesTitel[0]->parentWidget()->width() / 8;
    int links = 0;
    // The order holds indexes into TagesTitel, so only the places change and each label keeps its
    // weekday.
    for (int index : TageskopfReihenfolge(heute)) {
        QLabel* titel = TagesTitel[static_cast<std::size_t>(index)];
        titel->setGeometry(links, 0, breite, 40);
        links += breite;
    }
}

void TfSendeliste::timRootSichernTimer()
{
    // Stopped first, so the timer acts once per start and cannot tick again while the plan is
    // loading.
    timRootSichern.stop();
    // The operator may have begun to quit while the timer was waiting; then no plan is opened any
    // more.
    if (Plan().bProgrammBeenden)
        return;
    cmbKundenNrChange();
}

void TfSendeliste::GeraeteListeAnzeigen()
{
    const common::KavroZustand& z = common::Zustand();
    // Each entry keeps its device's section: the device array may have been
    // read again (and sorted differently) before the list is refilled.
    int gemerkteSektion = -1;
    // The entry's data is the device's section, stored with addItem below.
    if (cmbKundenNr->currentIndex() >= 0 && cmbKundenNr->currentData().isValid())
        gemerkteSektion = cmbKundenNr->currentData().toInt();
    cmbKundenNr->clear();
    int auswahl = -1;
    for (std::size_t i = 0; i < z.oGeraete.size(); ++i) {
        const common::RGeraet& g = z.oGeraete[i];
        cmbKundenNr->addItem(QString::fromStdString(g.Kennung + g.Name + " " + text(904) + ": " + std::to_string(g.Nr)),
                             g.Sektion);
        // Name and number must both match, and number 0 never counts as a device.
        const bool aktuell = g.Name == z.oKavro.oGeraet.Name && g.Nr == z.oKavro.oGeraet.Nr && g.Nr != 0;
        // The current device wins over the remembered section: with the section found at position
        // 1 and the device at 3, the choice is 3. The section counts only while nothing has been
        // found.
        if (aktuell || (auswahl < 0 && g.Sektion == gemerkteSektion))
            auswahl = static_cast<int>(i);
    }
    // Stays at -1 when neither was found, which leaves the box without a choice.
    cmbKundenNr->setCurrentIndex(auswahl);
    m_gewaehlterIndex = auswahl;
}

void TfSendeliste::StatusMessage(const std::string& meldung)
{
    const QString t = QString::fromStdString(meldung);
    lblMsg->setText(t);
    lblMessage->setText(t);
    // Lets the labels repaint during long work. Other waiting events run here too, so a click or a
    // timer tick can be handled before this returns, and callers must be ready for that.
    QCoreApplication::processEvents();
}

bool TfSendeliste::FormCloseQuery()
{
    exchange::PlanZustand& plan = Plan();
    const common::KavroZustand& z = common::Zustand();
    std::error_code ec;
    SchliessenLage lage;
    // Read before the flag is set further down, otherwise every close would look like a second
    // one.
    lage.schonBeendet = plan.bProgrammBeenden;
    exchange::SitzungsZugang* sitzung = exchange::Sitzung();
    // No session counts as not connected.
    lage.verbunden = sitzung && sitzung->SM_Connected();
    lage.planOffen = plan.bPlanOffen || z.oKavro.Wiederherstellung;
    // With the error code, an unreachable folder counts as missing instead of throwing.
    lage.datenDa = fs::is_directory(z.pfad.Data, ec);
    const SchliessenSchritt schritt = SchliessenEntscheiden(lage);
    // Set while the question is still open, so that code testing the flag, such as
    // timRootSichernTimer or the status grid's painting, already holds back during the check or
    // the box.
    if (!lage.schonBeendet)
        plan.bProgrammBeenden = true;

    bool erlaubt = true;
    switch (schritt) {
    case SchliessenSchritt::Erlauben:
        break;
    case SchliessenSchritt::Verweigern:
        erlaubt = false;
        break;
    case SchliessenSchritt::AuftraegePruefen:
        try {
            // If the check throws, the answer is no: the operator sees a message and the window
            // stays open.
            erlaubt = exchange::Rufen(Anbindung().ProofAuftrag, "SendelisteAnbindung.ProofAuftrag", true);
        } catch (const std::exception& fehler) {
            common::LogSchreiben(std::string("FormCloseQuery: ") + fehler.what());
            kavro::texts::MsgBox(text(1565));
            erlaubt = false;
        } catch (...) {
            kavro::texts::MsgBox(text(1565));
            erlaubt = false;
        }
        break;
    case SchliessenSchritt::DatenFehltFragen:
        // Only a clear yes lets the window close without its data folder.
        erlaubt = kavro::texts::MsgBox(DatenFehltText(text, z.pfad.Data), text(756),
                                       kavro::texts::kMbYesNo | kavro::texts::kMbIconError) == kavro::texts::kIdYes;
        break;
    }
    // After a refusal the program carries on, so the flag raised above is taken back.
    if (!erlaubt)
        plan.bProgrammBeenden = false;
    return erlaubt;
}

void TfSendeliste::FormClose()
{
    exchange::PlanZustand& plan = Plan();
    // Makes the clean-up run once, and skips it after startAbbrechen, which has already set the
    // flag.
    if (plan.bFensterGeschlossen)
        return;
    plan.bFensterGeschlossen = true;
    common::KavroZustand& z = common::Zustand();

    // Every timer of every window stops.
    for (QWidget* fenster : QApplication::topLevelWidgets()) {
        for (QTimer* timer : fenster->findChildren<QTimer*>())
            timer->stop();
    }
    common::DateiSperrenAlleAufheben();
    exchange::Rufen(Katalog().FensterSchliessen, "KatalogDienste.FensterSchliessen");
    exchange::Rufen(Anbindung().Trennen, "SendelisteAnbindung.Trennen");

    if (z.iniBenutzer) {
        try {
            BenutzerEinstellungen einstellungen = BenutzerEinstellungen::Offen();
            const Fensterzustand zustand = isMinimized()   ? Fensterzustand::Min
                                           : isMaximized() ? Fensterzustand::Max
                                                           : Fensterzustand::Normal;
            // Label and index are both stored; GeraetWaehlen uses the two at the next start.
            einstellungen.schreiben(ini::GeraeteNr, std::string_view(cmbKundenNr->currentText().toStdString()));
            einstellungen.schreiben(ini::IP, std::string_view(edtIP->text().toStdString()));
            einstellungen.schreiben(ini::Zoom, iZoom);
            einstellungen.schreiben(ini::Geraet, static_cast<std::int32_t>(cmbKundenNr->currentIndex()));
            einstellungen.schreiben(ini::WindowState, std::string_view(FensterzustandText(zustand)));
            // Written whichever view is active, so the next start begins with the individual view.
            einstellungen.schreiben(ini::Ansicht, "M");
            exchange::Rufen(Katalog().EinstellungenSichern, "KatalogDienste.EinstellungenSichern");
            exchange::Rufen(Transfer().EinstellungenSichern, "TransferDienste.EinstellungenSichern");
            exchange::Rufen(Katalog().AbspiellisteSichern, "KatalogDienste.AbspiellisteSichern");
            // The rectangle of a maximised or minimised window would overwrite the place it should
            // return to.
            if (zustand == Fensterzustand::Normal) {
                const QRect platz = geometry();
                einstellungen.FensterSchreiben(ini::SendeplanSektion,
                                               {platz.left(), platz.top(), platz.width(), platz.height()});
            }
        } catch (const std::exception& fehler) {
            // A failure skips the writes that were still to come, but the window closes all the
            // same.
            common::LogSchreiben(std::string("FormClose: ") + fehler.what());
        } catch (...) {
            common::LogSchreiben("FormClose: the settings could not all be written");
        }
        // Released after the last write, as the settings object above works on this file.
        z.iniBenutzer.reset();
    }
    z.iniGeraeteNr.reset();
    if (z.iniKavroDeck) {
        (void)z.iniKavroDeck->writeInteger("Sicherung", "Anzahl", z.pfad.SicherungAnzahl);
        (void)z.iniKavroDeck->writeBool("Sicherung", "Nachfrage", z.pfad.SicherungNachfrage);
        z.iniKavroDeck.reset();
    }
    exchange::Rufen(Katalog().ShellAbschalten, "KatalogDienste.ShellAbschalten");
}

void TfSendeliste::showEvent(QShowEvent* ereignis)
{
    QMainWindow::showEvent(ereignis);
    // The clip send's window (KavroSync) stands with this one.
    exchange::Plan().HauptfensterKennung = static_cast<std::uint64_t>(winId());
    // Qt sends a show event again whenever the window reappears; the start belongs to the first
    // one.
    if (m_gezeigt)
        return;
    // Set before the call because FormShow opens message boxes, and these run an event loop in
    // which another show event could arrive.
    m_gezeigt = true;
    FormShow();
}

void TfSendeliste::closeEvent(QCloseEvent* ereignis)
{
    // Asked to close while the status poll holds the device: the window
    // closes as soon as the poll is done.
    if (m_playout && m_playout->Status.Beschaeftigt()) {
        ereignis->ignore();
        // The later close() comes through here from the top, so FormCloseQuery is still asked
        // then.
        NachStatusAbfrage("Close program", [this] { close(); });
        return;
    }
    if (!FormCloseQuery()) {
        ereignis->ignore();
        return;
    }
    // Runs only after the close has been allowed, since it stops the timers and lets go of the
    // files.
    FormClose();
    ereignis->accept();
}

bool TfSendeliste::eventFilter(QObject* ziel, QEvent* ereignis)
{
    if (ziel == Panel123 && ereignis->type() == QEvent::Resize) {
        PanelsAnordnen();
        // Not swallowed, so the panel still handles its own resize.
        return false;
    }
    // The guide lines answer a click like the time column (the window sees
    // every event of the program first).
    if (ereignis->type() == QEvent::MouseButtonPress && (ziel == plHilfslinie || ziel == plHilfslinieBlockNach ||
                                                         (Plangitter && ziel == Plangitter->plHilfslinie))) {
        plHilfslinieClick();
        return true;
    }
    if (ereignis->type() == QEvent::KeyPress) {
        // The filter sits on the application and sees the keys of every window. The cast drops
        // targets that are not widgets, and the window test keeps Ctrl+H in a dialog from changing
        // the plan.
        auto* widget = qobject_cast<QWidget*>(ziel);
        if (widget && widget->window() == this && FormKeyDown(static_cast<QKeyEvent*>(ereignis)))
            return true;
    }
    return QMainWindow::eventFilter(ziel, ereignis);
}

bool TfSendeliste::focusNextPrevChild(bool)
{
    // Tab and Shift+Tab therefore do not move the focus from control to control.
    return false;
}

bool TfSendeliste::FormKeyDown(QKeyEvent* taste)
{
    // Ctrl+H with a plan open puts the marked plan cells on the helper line.
    const exchange::PlanZustand& plan = Plan();
    // The modifiers must be exactly Ctrl: Ctrl+Shift+H passes on to the control.
    if (taste && taste->key() == Qt::Key_H && taste->modifiers() == Qt::ControlModifier && plan.bPlanOffen &&
        !plan.bProgrammBeenden) {
        popBlockHilfslinieClick();
        return true;
    }
    return false;
}

bool TfSendeliste::EingabeHatFokus()
{
    return common::ui::EingabeHatFokus();
}

// The ticks of the UI state, the block timer, the helper line and the file
// timers are in TfSendelisteTimer.cpp; the page-file check comes with the
// part of the window that owns it.
void TfSendeliste::timPlayListTimer()
{
    // A tick that comes before the constructor has created m_playout does nothing.
    if (m_playout)
        m_playout->timPlayListTimer();
}
void TfSendeliste::timVideoTextTimer() {}

}  // namespace kavro::planner::weekplan::ui

// The device choice of the main window: making the chosen device current
// with its archive folder, opening its plan, connecting and disconnecting
// with the caption, what the device can do and which controls it enables,
// and switching between virtual and real work.
#include "common/FirmwareGrenzen.h"
#include "common/GeraeteIni.h"
#include "common/Geraeteliste.h"
#include "common/Log.h"
#include "planner/weekplan/ui/PlayoutAnzeige.h"
#include "common/Records.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "exchange/AuftragslisteBedienung.h"
#include "exchange/BenutzerEinstellungen.h"
#include "exchange/DatenHolen.h"
#include "exchange/DatenHolenArchiv.h"
#include "exchange/DatenHolenDateien.h"
#include "exchange/DatenHolenKatalog.h"
#include "exchange/GeraetespeicherHolen.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanDienste.h"
#include "exchange/PlanZustand.h"
#include "exchange/PlaySCR.h"
#include "exchange/Senden.h"
#include "exchange/SitzungsAnzeige.h"
#include "exchange/SitzungsZugang.h"
#include "exchange/Verbinden.h"
#include "planner/EinstellungsDienste.h"
#include "planner/Fensterfabrik.h"
#include "planner/HauptfensterDienste.h"
#include "planner/KatalogDienste.h"
#include "planner/TransferDienste.h"
#include "planner/weekplan/ArchivOrdner.h"
#include "planner/weekplan/DatenSenden.h"
#include "planner/weekplan/Fenstertitel.h"
#include "planner/weekplan/Funktionsfreigaben.h"
#include "planner/weekplan/SendelisteAnbindung.h"
#include "planner/weekplan/ui/EinstellungsBoxen.h"
#include "planner/weekplan/ui/TfSendeliste.h"
#include "platform/IniFile.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace kavro::planner::weekplan::ui {

namespace {

std::string text(int nr)
{
    return kavro::texts::GetTextSprache(nr);
}

// The message line of the window for device work.
class FensterAnzeige : public exchange::SitzungsAnzeige
{
public:
    explicit FensterAnzeige(QLabel* meldung) : m_meldung(meldung) {}
    void setMessage(const std::string& t) override
    {
        exchange::SitzungsAnzeige::setMessage(t);
        m_meldung->setText(QString::fromStdString(t));
    }

private:
    QLabel* m_meldung;
};

// A modal dialog (the settings, a new device) is up, also while its show
// runs: a dialog's show handler runs before Qt counts it as the active modal
// window.
bool ModalerDialogSichtbar()
{
    if (QApplication::activeModalWidget())
        return true;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->isModal())
            return true;
    }
    return false;
}

const common::RGeraet* gewaehltesGeraet(int index)
{
    const auto& geraete = common::Zustand().oGeraete;
    if (index < 0 || index >= static_cast<int>(geraete.size()))
        return nullptr;
    return &geraete[static_cast<std::size_t>(index)];
}

}  // namespace

void TfSendeliste::geraetVerdrahten()
{
    m_anzeige = std::make_unique<FensterAnzeige>(lblMessage);
    // Another device chosen closes the open plan: never while the status
    // poll holds the device.
    connect(cmbKundenNr, &QComboBox::activated, this,
            [this] { NachStatusAbfrage("Device choice", [this] { cmbKundenNrChange(); }); });
    connect(imgVirtuell, &QToolButton::clicked, this, [this] { imgVirtuellClick(); });
    connect(NeuesGert1, &QAction::triggered, this, [this] { NeuesGert1Click(); });
    connect(menVerbindungTrennen, &QAction::triggered, this,
            [this] { NachStatusAbfrage("Close plan", [this] { menVerbindungTrennenClick(); }); });
    connect(Dateienbertragen1, &QAction::triggered, this,
            [this] { NachStatusAbfrage("Transfer", [this] { Dateienbertragen1Click(); }); });
    connect(bertragungabbrechen1, &QAction::triggered, this, [this] { bertragungabbrechen1Click(); });
    // "Daten Senden" (F9) and the send picture of the top bar: the open plan
    // saved and sent, with this window's message line and gauge.
    const auto senden = [this] { DatenSendenBedienen(); };
    connect(menSenden, &QAction::triggered, this, senden);
    connect(imgSenden, &QToolButton::clicked, this, senden);
    // "Daten wiederherstellen ...": the restore dialog of the settings room.
    const auto wiederherstellen = [] {
        exchange::Rufen(Fenster().DatenWiederherstellen, "Fensterfabrik.DatenWiederherstellen");
    };
    connect(menDatenWiederherstellen, &QAction::triggered, this, wiederherstellen);
    Hauptfenster().menDatenWiederherstellenClick = wiederherstellen;
    // The developer menu's device memory list (settings room).
    if (auto* speicherListe = findChild<QAction*>("GeraetespeicherAnzeigen1"))
        connect(speicherListe, &QAction::triggered, this, [] {
            exchange::Rufen(Fenster().GeraeteSpeicherListeZeigen, "Fensterfabrik.GeraeteSpeicherListeZeigen");
        });
    // The redundancy windows of the exchange room.
    connect(menSlaveAbgleichen, &QAction::triggered, this,
            [] { exchange::Rufen(Fenster().SlaveAbgleichZeigen, "Fensterfabrik.SlaveAbgleichZeigen"); });
    connect(menStapelSenden, &QAction::triggered, this,
            [] { exchange::Rufen(Fenster().StapelSendenZeigen, "Fensterfabrik.StapelSendenZeigen"); });
    m_gewaehlterIndex = cmbKundenNr->currentIndex();

    exchange::PlanDienste& d = exchange::Dienste();
    // The plan opening's connect: the caption tells a read-only plan, as
    // Verbinden's does.
    d.GeraeteEinstellungenLesen = [this] {
        setWindowTitle(QString::fromStdString(VerbindenTitel(common::Zustand().oKavro.Schreibschutz, text)));
        GeraeteEinstellungenLesen();
    };
    d.MenuesFreigeben = [this](bool an) { MenuesFreigeben(an); };
    d.GeraeteKnoepfeAktualisieren = [this] { GeraeteFunktionenAnzeigen(); };
    d.StartHaltKnoepfeAktualisieren = [this] { StartHaltAktualisieren(); };
    // Closing the open plan ("Sendeplan schließen", another device, the
    // program's end): the close kind of the plan send, with this window's
    // message line and gauge; then the current device is let go.
    d.PlanSchliessen = [this] {
        std::string fehler;
        const bool ok = exchange::SendenFunc1(exchange::TSendenArt::Schliessen, fehler, true, m_anzeige.get());
        if (!ok)
            common::LogSchreiben("Closing the plan failed: " + fehler);
        return ok;
    };
    d.SitzungZuruecksetzen = [this] { oKavroZuruecksetzen(); };
    // After a master reconcile changed the master's content: every player's
    // script made from the plan again and sent (kept locally while offline).
    d.SendeListeErstellen = [] {
        exchange::PlaySCRAuftrag a;
        a.bPlaySCRSend = !common::Zustand().oKavro.Offline;
        a.bNeuBerechnen = true;
        if (!exchange::SendeListeErstellen(a, -1))
            common::LogSchreiben("The play scripts could not be made or sent again");
    };

    HauptfensterDienste& tuer = Hauptfenster();
    tuer.GeraeteListeAnzeigen = [this] { GeraeteListeAnzeigen(); };
    tuer.VirtuellChange = [this] { VirtuellChange(); };
    // The settings' send-plan page changed logos, banners or the EPG.
    tuer.GeraeteFunktionenAnzeigen = [this] { GeraeteFunktionenAnzeigen(); };
    tuer.EPGAnzeigen = [this](bool an) { EPGAnzeigen(an); };
    tuer.MenuesFreigeben = [this](bool an) { MenuesFreigeben(an); };
    tuer.oKavroZuruecksetzen = [this] { oKavroZuruecksetzen(); };
    tuer.Verbinden = [this] { return Verbinden(true, true); };
    tuer.PlanVerbinden = [this] { return Verbinden(false, true); };
    tuer.Trennen = [this] { Trennen(); };
    // What the opening read of the device: its week plan and its EPG switch.
    tuer.SendeplanVerfuegbar = [] { return exchange::Plan().WochenplanVerfuegbar; };
    tuer.CreateEPG = [this] { return m_faehigkeiten.CreateEPG; };
    tuer.GeraeteAuswahlSetzen = [this](int i) {
        // Selecting is not choosing: nothing is opened.
        cmbKundenNr->setCurrentIndex(i >= 0 && i < cmbKundenNr->count() ? i : -1);
        m_gewaehlterIndex = cmbKundenNr->currentIndex();
    };
    tuer.DatenHolenFreigeben = [] { exchange::HolenMenuesFreigeben(); };
    tuer.TransferFelderSetzen = [](const std::string& name, int wert) { WertInTransferSetzen(name, wert); };
    // Clearing a device stops its play-out: the instant line alone, neither
    // autostart nor week plan, sent to every player.
    tuer.SendeListeErstellen = [](const std::string& instant) {
        exchange::PlaySCRAuftrag a;
        a.sInstant = instant;
        a.bSofort = true;
        a.bGeraetLeeren = true;
        a.bNeuBerechnen = false;
        return exchange::SendeListeErstellen(a, -1);
    };
    oKavroZuruecksetzen();
}

void TfSendeliste::NachStatusAbfrage(const std::string& name, std::function<void()> arbeit)
{
    if (!m_abfrageAbwarten)
        m_abfrageAbwarten =
            std::make_unique<AbfrageAbwarten>(this, [this] { return m_playout && m_playout->Status.Beschaeftigt(); });
    m_abfrageAbwarten->Ausfuehren(name, std::move(arbeit));
}

void TfSendeliste::DatenSendenBedienen()
{
    NachStatusAbfrage("Daten Senden", [this] {
        (void)DatenSenden([this](std::string& fehler) {
            return exchange::SendenFunc1(exchange::TSendenArt::Senden, fehler, true, m_anzeige.get());
        });
    });
}

void TfSendeliste::cmbKundenNrChange()
{
    common::KavroZustand& z = common::Zustand();
    if (z.oGeraete.empty()) {
        exchange::Rufen(Fenster().GeraetNeu, "Fensterfabrik.GeraetNeu");
        return;
    }
    if (!exchange::Rufen(Anbindung().ProofAuftrag, "SendelisteAnbindung.ProofAuftrag", true)) {
        // The open plan stays: so does its device in the choice.
        cmbKundenNr->setCurrentIndex(m_gewaehlterIndex);
        return;
    }
    const int index = cmbKundenNr->currentIndex();
    const common::RGeraet* gewaehlt = gewaehltesGeraet(index);
    if (!gewaehlt)
        return;
    // An "Ignorieren" of the near-term warning holds for one device's session.
    if (index != m_gewaehlterIndex)
        BlockPruefung.SitzungIgnoriert = false;
    m_gewaehlterIndex = index;
    const common::RGeraet g = *gewaehlt;
    common::GeraetEinstellungenLaden(g.Sektion);

    common::KavroGeraet& k = z.oKavro;
    k.Offline = g.OfflineArbeiten;
    k.Master = g.Master;
    k.Slave = g.Slave;
    k.GeraeteIndex = index;

    // The transfer window shows the chosen device's picture settings.
    WertInTransferSetzen("FramesEingabe1", k.GrafikStandzeit);
    WertInTransferSetzen("chkThumbnailSpeichern", k.ThumbnailSpeichern ? 1 : 0);
    WertInTransferSetzen("chkCheckIgnore", exchange::CheckIgnoreLesen() ? 1 : 0);

    if (z.iniKavroDeck) {
        const ArchivOrdnerErgebnis archiv = ArchivOrdnerVorbereiten(*z.iniKavroDeck, g.Sektion, g.Nr, z.pfad.Pfad);
        if (!archiv.fehler.empty())
            common::LogSchreiben(archiv.fehler);
        z.oGeraete[static_cast<std::size_t>(index)].Duplikatpfad = archiv.gespeichert;
        z.pfad.Duplikat = archiv.Duplikat;
        z.pfad.Duplikat_Data = archiv.Duplikat_Data;
    }
    if (k.Offline)
        k.KundenNr = g.Nr;
    // Without an open plan the mode picture shows the chosen device's mode.
    if (!exchange::Plan().bPlanOffen) {
        if (g.OfflineArbeiten)
            virtuellBildSetzen("imgvirtuellvirtuellinaktiv", 2563, 1);
        else
            virtuellBildSetzen("imgvirtuellreellinaktiv", 2564, 0);
    }

    // A restore opens a slave's plan write-protected and unchanged; any
    // other device's plan must then be sent again.
    if (k.Wiederherstellung) {
        exchange::PlanZustand& plan = exchange::Plan();
        const bool aendern = !k.Slave;
        k.Schreibschutz = k.Slave;
        plan.bDatenGeaendert = aendern;
        plan.bPlaySCRVeraltet = aendern;
        plan.bVideotextGeaendert = aendern;
    }

    const bool holen = exchange::BenutzerEinstellungen::Offen().lesen(exchange::ini::GetDataOnLoad);
    // The settings and new-device dialogs are modal: while one is up (from
    // its show on), the choice only prepares the device; "Daten holen" opens
    // its plan afterwards.
    if (holen && !ModalerDialogSichtbar()) {
        exchange::DatenHolenAuftrag auftrag;
        auftrag.geraeteIndex = index;
        auftrag.anzeige = m_anzeige.get();
        exchange::DatenHolen(auftrag);
    }
    Edit2->setFocus();
}

bool TfSendeliste::oKavroSetzen(bool MeldungAnzeigen)
{
    oKavroZuruecksetzen();
    const common::RGeraet* g = gewaehltesGeraet(cmbKundenNr->currentIndex());
    if (!g)
        return false;
    std::string meldung;
    const bool ok = common::oKavroSetzenPublic(g->Nr, g->Sektion, &meldung, MeldungAnzeigen, g->Duplikatpfad);
    if (!meldung.empty())
        lblMessage->setText(QString::fromStdString(meldung));
    return ok;
}

void TfSendeliste::oKavroZuruecksetzen()
{
    try {
        common::KavroZustand& z = common::Zustand();
        common::KavroGeraet& k = z.oKavro;
        k.KundenNr = 0;
        k.ipAdresse.clear();
        k.TimeOut = 10;
        k.Port = 0;
        k.IPAuto = true;
        k.Abgleichmodus = false;
        exchange::Plan().bPlanOffen = false;
        // No plan open: no read-only mark in the caption.
        setWindowTitle(QString::fromStdString(VerbindenTitel(false, text)));
        // The next connection opens the device's INI again.
        z.iniGeraeteNr.reset();

        virtuellBildSetzen("imgvirtuellvirtuellinaktiv", 2563, -1);
        if (const common::RGeraet* g = gewaehltesGeraet(cmbKundenNr->currentIndex())) {
            if (g->OfflineArbeiten)
                virtuellBildSetzen("imgvirtuellvirtuellinaktiv", 2563, 1);
            else
                virtuellBildSetzen("imgvirtuellreellinaktiv", 2564, 0);
        }
    } catch (const std::exception& fehler) {
        common::LogSchreiben(std::string("oKavroZuruecksetzen: ") + fehler.what());
        kavro::texts::MsgBox(text(1536));
    }
}

void TfSendeliste::virtuellBildSetzen(const char* bild, int hinweis, int zustand)
{
    imgVirtuell->setProperty("Bild", QString::fromLatin1(bild));
    imgVirtuell->setProperty("Zustand", zustand);
    imgVirtuell->setToolTip(QString::fromStdString(text(hinweis)));
}

bool TfSendeliste::Verbinden(bool ErstVerbindung, bool MeldungAnzeigen, bool MeldungVerbindungErzwingen,
                             bool bSchreibschutzKnopf)
{
    if (ErstVerbindung && !oKavroSetzen(MeldungAnzeigen))
        return false;
    const bool ok = exchange::VerbindenPublic(ErstVerbindung, MeldungAnzeigen, m_anzeige.get(),
                                              MeldungVerbindungErzwingen, bSchreibschutzKnopf, true);
    setWindowTitle(QString::fromStdString(VerbindenTitel(common::Zustand().oKavro.Schreibschutz, text)));
    return ok;
}

exchange::StatusVerbindung TfSendeliste::VerbindenFuerStatus()
{
    return exchange::VerbindenFuerStatus(m_anzeige.get());
}

void TfSendeliste::Trennen()
{
    exchange::TrennenPublic(m_anzeige.get());
}

void TfSendeliste::GeraeteEinstellungenLesen()
{
    common::KavroZustand& z = common::Zustand();
    common::KavroGeraet& k = z.oKavro;
    GeraeteEinstellungenEingabe e;
    e.virtuell = common::GeraetVirtuell();
    e.DevCode = k.DevCode;
    e.ControlerArt = k.ControlerArt;
    e.GrossSpeicher = k.Clustergroesse == 16;
    e.SendeplanBearbeiten = k.SendeplanBearbeiten;
    e.VideotextBearbeiten = k.VideotextBearbeiten;
    e.GrafikFormat = k.GrafikFormat;
    if (const auto& ini = z.iniGeraeteNr) {
        e.CreateEPG = ini->readBool("EPG", "CreateEPG", true);
        e.EPGCharSet = ini->readString("EPG", "EPGCharSet", "ISO 6937");
        e.NITIP = ini->readString("KavroDeck", "NITIP");
        e.Clustergroesse = ini->readInteger("KavroDeck", "Clustergroesse", 1);
        e.PlayerLogo = ini->readString("Encoder", "PlayerLogo");
        if (!e.PlayerLogo.empty())
            e.PlayerLogoNr = ini->readInteger("Encoder", e.PlayerLogo + "Logo", 0);
    }
    if (const auto& editor = z.iniGeraeteNrKavroPage) {
        e.EditorSeiten = editor->readInteger("EDITOR", "PgCnt", 200);
        e.Tafeldatum = editor->readInteger("Transmit", "Tafeldatum", 0);
        e.Reload = editor->readInteger("Transmit", "Reload", 0);
    }
    if (!e.virtuell) {
        exchange::SitzungsZugang* sitzung = exchange::Sitzung();
        std::vector<std::uint8_t> antwort;
        if (sitzung && sitzung->SM_Connected() && sitzung->SM_Status(antwort))
            e.status = StatusWerteAusAntwort(antwort);
    }
    m_faehigkeiten = weekplan::GeraeteEinstellungenLesen(e, m_faehigkeiten);
    if (!m_faehigkeiten.gelesen) {
        common::LogSchreiben("GeraeteEinstellungenLesen: the device did not report its status");
        Trennen();
        return;
    }
    k.SendeplanBearbeiten = m_faehigkeiten.SendeplanBearbeiten;
    k.VideotextBearbeiten = m_faehigkeiten.VideotextBearbeiten;
    // The plan send reads these: whether the device has encoders to carry an
    // EPG, and whether it plays a week plan.
    exchange::PlanZustand& plan = exchange::Plan();
    plan.EncoderByte = m_faehigkeiten.EncoderByte;
    plan.WochenplanVerfuegbar = m_faehigkeiten.WochenplanVerfuegbar;
    exchange::Rufen(Einstellungen().VideotextGeraetWerte, "EinstellungsDienste.VideotextGeraetWerte",
                    static_cast<int>(m_faehigkeiten.VideotextSeiten), m_faehigkeiten.SeitenFeldEditierbar,
                    static_cast<int>(m_faehigkeiten.TafeldatumArt), m_faehigkeiten.TafeldatumZeit);
    k.GrafikFormat = m_faehigkeiten.GrafikFormat;
    if (!e.virtuell)
        k.Clustergroesse = m_faehigkeiten.Clustergroesse;
    if (m_faehigkeiten.SendeplanSperreSchreiben && z.iniKavroDeck) {
        const std::string sektion = "Geraet" + std::to_string(k.oGeraet.Sektion);
        if (auto ok = z.iniKavroDeck->writeBool(sektion, "SendeplanBearbeiten", false); !ok)
            common::LogSchreiben("SendeplanBearbeiten could not be written: " + ok.error().text);
        if (k.GeraeteIndex >= 0 && k.GeraeteIndex < static_cast<int>(z.oGeraete.size()))
            z.oGeraete[static_cast<std::size_t>(k.GeraeteIndex)].SendeplanBearbeiten = false;
    }
}

void TfSendeliste::GeraeteFunktionenAnzeigen()
{
    const common::KavroZustand& z = common::Zustand();
    const common::KavroGeraet& k = z.oKavro;
    const exchange::PlanZustand& plan = exchange::Plan();
    FunktionsLage lage;
    lage.planOffen = plan.bPlanOffen;
    lage.virtuell = common::GeraetVirtuell();
    lage.SendeplanBearbeiten = k.SendeplanBearbeiten;
    lage.VideotextBearbeiten = k.VideotextBearbeiten;
    lage.KanalbilderErlaubt = m_faehigkeiten.KanalbilderErlaubt;
    lage.DevCode = k.DevCode;
    lage.Speicherklasse = m_faehigkeiten.Speicherklasse;
    lage.CreateEPG = m_faehigkeiten.CreateEPG;
    lage.EPGBearbeiten = m_faehigkeiten.EPGBearbeiten;
    lage.wochenplanGewaehlt = cmbWochenplan->count() > 0;
    if (lage.wochenplanGewaehlt && z.iniGeraeteNr) {
        const Wochenplanwahl wahl = exchange::Rufen(Hauptfenster().WochenplanWahl, "HauptfensterDienste.WochenplanWahl",
                                                    Wochenplanwahl{});
        std::map<std::string, std::string> epg;
        for (const std::string& key : z.iniGeraeteNr->readSection("EPG"))
            epg[key] = z.iniGeraeteNr->readString("EPG", key);
        std::vector<std::int32_t> player;
        for (const common::RPlayer& p : z.Player)
            player.push_back(p.Nr);
        lage.epgSchluesselAn = EPGFuerWochenplan(wahl.Gewaehlt(), epg, player);
    }
    lage.angehalten = k.angehalten;
    lage.Schreibschutz = k.Schreibschutz;
    lage.sendeplanPanelSichtbar = PanelSendePlan->isVisible();
    lage.menuesAn = m_menuesAn;
    const Funktionsfreigaben f = FunktionenEntscheiden(lage);

    PanelVideoText->setEnabled(f.videotextAn);
    imgVideoText->setEnabled(f.videotextAn);
    imgVideoText->setProperty("Bild", f.videotextAn ? "imgVideoTextAktiviert" : "imgVideoTextDeaktiviert");
    menVideotext->setEnabled(f.videotextAn);
    menKanalbildErzeugen->setEnabled(f.kanalbilderAn);
    menKanalbildErzeugen->setVisible(f.kanalbilderAn);
    PanelKanalBildErzeugen->setEnabled(f.kanalbilderAn);
    PanelKanalBildErzeugen->setVisible(f.kanalbilderAn);
    if (plan.bPlanOffen) {
        PanelRedaktion->setVisible(f.redaktionSichtbar);
        menAnsichtRedaktion->setEnabled(f.redaktionSichtbar);
        PanelAnsichten[3]->setEnabled(f.redaktionSichtbar);
        PanelIndividuell->setVisible(f.individuellSichtbar);
        menAnsichtIndividuell->setEnabled(f.individuellSichtbar);
    }
    menEPGbearbeiten->setEnabled(f.epgAn);
    panelEPG->setEnabled(f.epgAn);
    imgEPG->setEnabled(f.epgAn);
    PanelHalt->setVisible(f.haltSichtbar);
    PanelStart->setVisible(f.startSichtbar);
    StartHaltAktualisieren();
    menDatenSichern->setEnabled(f.datenSichernAn);
    menVerbindungTrennen->setEnabled(f.sendeplanSchliessenAn);
    menVerbinden->setEnabled(f.datenHolenAn);
    menSlaveAbgleichen->setEnabled(f.slaveAbgleichenAn);
    menStapelSenden->setEnabled(f.stapelSendenAn);
    if (f.sendeplanSchliessen)
        btnSendeplanCloseClick();
}

void TfSendeliste::EPGAnzeigen(bool an)
{
    // The menu needs the device: a plan open from it (the send-plan page
    // changes only an open plan's device) or a connection of its own.
    const exchange::SitzungsZugang* sitzung = exchange::Sitzung();
    const bool geraet = exchange::Plan().bPlanOffen || (sitzung && sitzung->SM_Connected());
    menEPGbearbeiten->setEnabled(an && geraet);
    panelEPG->setEnabled(an);
    imgEPG->setEnabled(an);
    imgEPG->setProperty("Bild", an ? "imgEPGAktiviert" : "imgEPGDeaktiviert");
}

void TfSendeliste::StartHaltAktualisieren()
{
    const common::KavroGeraet& k = common::Zustand().oKavro;
    FunktionsLage lage;
    lage.planOffen = exchange::Plan().bPlanOffen;
    lage.virtuell = common::GeraetVirtuell();
    lage.angehalten = k.angehalten;
    lage.Schreibschutz = k.Schreibschutz;
    const Funktionsfreigaben f = FunktionenEntscheiden(lage);
    PanelStart->setVisible(f.startSichtbar);
    PanelHalt->setVisible(f.haltSichtbar);
    imgStart->setProperty("Bild", f.startHaltAktiv ? "imgStartAktiv" : "imgStartInaktiv");
    imgHalt->setProperty("Bild", f.startHaltAktiv ? "imgHaltAktiv" : "imgHaltInaktiv");
}

void TfSendeliste::MenuesFreigeben(bool Value)
{
    m_menuesAn = Value;
    const common::KavroGeraet& k = common::Zustand().oKavro;
    menBlock->setEnabled(Value);
    menVerbindungTrennen->setEnabled(Value);
    menDatenSichern->setEnabled(Value);
    menSendeListe->setEnabled(k.SendeplanBearbeiten);
    if (Value && k.SendeplanBearbeiten)
        StartHaltAktualisieren();
}

void TfSendeliste::imgVirtuellClick()
{
    common::KavroZustand& z = common::Zustand();
    common::KavroGeraet& k = z.oKavro;
    const bool offen = exchange::Plan().bPlanOffen;
    const int index = cmbKundenNr->currentIndex();
    if (offen) {
        panelVirtuell->setEnabled(false);
        k.Offline = !k.Offline;
        exchange::GeraetespeicherHolen(m_anzeige.get());
        exchange::ProofGeraetespeicherArchivtxt();
        exchange::FilesTxtHolen();
        VirtuellChange();
        panelVirtuell->setEnabled(true);
        if (!k.Offline) {
            timPlayList.start();
            exchange::Rufen(exchange::Dienste().PlayStatusAktualisieren, "PlayStatusAktualisieren");
        }
    } else if (const common::RGeraet* g = gewaehltesGeraet(index)) {
        k.Offline = !g->OfflineArbeiten;
    }
    if (const common::RGeraet* g = gewaehltesGeraet(index)) {
        z.oGeraete[static_cast<std::size_t>(index)].OfflineArbeiten = k.Offline;
        if (z.iniKavroDeck) {
            const std::string sektion = "Geraet" + std::to_string(g->Sektion);
            if (auto ok = z.iniKavroDeck->writeBool(sektion, "OfflineArbeiten", k.Offline); !ok)
                common::LogSchreiben("OfflineArbeiten could not be written: " + ok.error().text);
        }
    }
    if (!offen)
        oKavroZuruecksetzen();
}

void TfSendeliste::VirtuellChange()
{
    common::KavroGeraet& k = common::Zustand().oKavro;
    exchange::PlanZustand& plan = exchange::Plan();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (k.Offline) {
        lblMessage->setText(QString::fromStdString(text(1411)));
        // Once more as a real device, so the device learns its INI.
        k.Offline = false;
        if (Verbinden(false, true, true, true)) {
            common::GeraeteNrIniAktualisieren();
            Trennen();
        }
        k.Offline = true;
    } else {
        lblMessage->setText(QString::fromStdString(text(1410)));
        if (!Verbinden(false, true, true, true)) {
            k.Offline = true;
            QApplication::restoreOverrideCursor();
            return;
        }
        exchange::GeraetespeicherHolen(m_anzeige.get());
        exchange::FilesTxtHolen();
        Trennen();
    }
    exchange::ProofFilesInArchiv();
    if (!k.Offline) {
        if (!plan.bDatenGeaendert)
            plan.SendenNoetig(text(1021));
        plan.bVideotextGeaendert = true;
    }
    if (PanelAnsichten[1]->isChecked())
        exchange::Rufen(Katalog().DateiKatalogAktualisieren, "KatalogDienste.DateiKatalogAktualisieren");
    QApplication::restoreOverrideCursor();
    GeraeteFunktionenAnzeigen();
}

void TfSendeliste::NeuesGert1Click()
{
    if (exchange::Rufen(Anbindung().ProofAuftrag, "SendelisteAnbindung.ProofAuftrag", true))
        exchange::Rufen(Fenster().GeraetNeu, "Fensterfabrik.GeraetNeu");
}

void TfSendeliste::menVerbindungTrennenClick()
{
    exchange::Rufen(Anbindung().ProofAuftrag, "SendelisteAnbindung.ProofAuftrag", true);
}

// The keys reach the transfer window wherever its panel is (docked or not).
void TfSendeliste::Dateienbertragen1Click()
{
    if (exchange::Plan().bProgrammBeenden || QApplication::activePopupWidget())
        return;
    exchange::Rufen(Transfer().AllesSenden, "TransferDienste.AllesSenden");
}

void TfSendeliste::bertragungabbrechen1Click()
{
    // A text input keeps its own Esc (the off-screen focus sink is none), as
    // does an open pop-up (a drop-down's list, a menu): the key closes it.
    if (exchange::Plan().bProgrammBeenden || (EingabeHatFokus() && QApplication::focusWidget() != Edit2) ||
        QApplication::activePopupWidget() != nullptr)
        return;
    exchange::Rufen(Transfer().Abbrechen, "TransferDienste.Abbrechen");
}

}  // namespace kavro::planner::weekplan::ui

#include "apps/KavroPlan/Anwendung.h"
#include "apps/KavroPlan/HakenListe.h"

#include "common/ArbeitsordnerBelegung.h"
#include "common/DateiFunktionen.h"
#include "common/DateiSperre.h"
#include "common/DatenLog.h"
#include "common/FirmwareGrenzen.h"
#include "common/GeaenderteTabellen.h"
#include "common/Log.h"
#include "common/ProgrammPfade.h"
#include "common/Records.h"
#include "common/SicherungsPfad.h"
#include "common/StartMeldung.h"
#include "common/SystemInfo.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "common/texts/Variablen.h"
#include "common/texts/ui/QtBoxPresenter.h"
#include "exchange/BenutzerEinstellungen.h"
#include "exchange/DateiSenden.h"
#include "exchange/DatenHolenAuftraege.h"
#include "exchange/FtpAuftraege.h"
#include "exchange/SlaveWiederaufnahme.h"
#include "exchange/Verbinden.h"
#include "planner/weekplan/PlanBearbeitung.h"
#include "planner/weekplan/SendelisteAnbindung.h"
#include "planner/weekplan/WochenplanTabellen.h"
#include "planner/weekplan/WochenplanDienste.h"
#include "planner/weekplan/GeraetespeicherVergleich.h"
#include "planner/weekplan/ui/HauptfensterBefehle.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanDienste.h"
#include "exchange/Senden.h"
#include "exchange/Standardbild.h"
#include "platform/IniFile.h"
#include "planner/EinstellungsDienste.h"
#include "planner/settings/EinstellungenVerdrahten.h"
#include "planner/settings/ui/EinstellungsDialogAnlegen.h"
#include "planner/settings/ui/NitSeite.h"
#include "planner/settings/ui/TGeraeteKonfiguration.h"
#include "planner/settings/ui/TLogo.h"
#include "planner/settings/ui/TKanalbilder.h"
#include "planner/TransferDienste.h"
#include "exchange/SitzungVerdrahten.h"
#include "exchange/SlaveAbgleich.h"
#include "exchange/Kanalbilder.h"
#include "exchange/KanalbildEinzeln.h"
#include "exchange/PlanZustand.h"
#include "exchange/ProgrammEndeLage.h"
#include "exchange/Videotext.h"
#include "exchange/smTrans.h"
#include "exchange/ui/SchreibschutzDialog.h"
#include "exchange/ui/SlaveFenster.h"
#include "exchange/ui/TDatei.h"
#include "exchange/SlaveThread.h"
#include "planner/Fensterfabrik.h"
#include "planner/HauptfensterDienste.h"
#include "platform/Version.h"

#include <QAction>
#include <algorithm>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

namespace kavro::kavroplan {

namespace fs = std::filesystem;

Anwendung::Anwendung(std::filesystem::path programmOrdner)
    : m_programmOrdner(std::move(programmOrdner)), m_instanz(kAnwendungsTitel)
{
    QObject::connect(&m_instanz, &kavro::common::ui::EinzelInstanz::aktivierenAngefragt, [this] { nachVorne(); });
}

Anwendung::~Anwendung()
{
    m_katalog.reset();
    // Running slave reconciles are waited for: their KavroSync runs finish
    // on their own, and no thread outlives the program's data.
    kavro::exchange::SlaveThreads().AlleBeenden();
    kavro::exchange::SlaveDialogThreads().AlleBeenden();
    kavro::planner::Fenster().SlaveAbgleichZeigen = nullptr;
    kavro::planner::Fenster().StapelSendenZeigen = nullptr;
    m_slaveFenster.reset();
    kavro::planner::Transfer() = {};
    kavro::exchange::Dienste().UebertragungStarten = nullptr;
    kavro::exchange::Dienste().ClipNrTemporaerUmbenennen = nullptr;
    kavro::exchange::Dienste().FreierPlatzAnzeigen = nullptr;
    kavro::exchange::Dienste().TransferAuswahlFreigeben = nullptr;
    kavro::exchange::Dienste().ErsetzenTimerStarten = nullptr;
    kavro::exchange::Dienste().ErsetzungenAusstehend = nullptr;
    kavro::exchange::Dienste().SendenFunc1 = nullptr;
    kavro::exchange::Dienste().RedaktionsDatenSenden = nullptr;
    m_transfer.reset();
    kavro::exchange::DateiSendenUmgebungSetzen({});
    kavro::planner::Fenster().DateiEigenschaften = nullptr;
    kavro::planner::Fenster().InfoZeigen = nullptr;
    kavro::planner::Fenster().BlockDateienZeigen = nullptr;
    kavro::planner::Fenster().BlockDateienGroesse = nullptr;
    kavro::planner::Fenster().BlockDateienVerschieben = nullptr;
    kavro::planner::Fenster().BlockDateienSichtbar = nullptr;
    kavro::planner::Fenster().BlockDateienVerbergen = nullptr;
    m_blockFenster.reset();
    kavro::exchange::SM().Zuruecksetzen();
    if (m_datenForm && kavro::common::DatenForm() == m_datenForm.get())
        kavro::common::DatenFormSetzen(nullptr);
    if (m_hauptfenster) {
        kavro::texts::EinstellungsZugriffSetzen({});
        kavro::texts::BoxPresenterSetzen({});
    }
}

bool Anwendung::zweiteInstanz()
{
    if (!m_instanz.InstanzVorhanden())
        return false;
    m_ersteAntwortet = m_instanz.VorherigeInstanzAktivieren();
    return true;
}

bool Anwendung::formenErzeugen(QString& fehler)
{
    using namespace kavro::common;
    QApplication::setApplicationName(kAnwendungsTitel);

    RPfad& pfad = Zustand().pfad;
    // The log first: what the folder set-up meets is logged.
    PfadeBestimmen(m_programmOrdner, pfad);
    LogKontextSetzen({pfad.Data, kavro::kVersionText, PcUser(), [] { return Zustand().oKavro.KundenNr; }});
    DatenLogZielSetzen([](std::string_view text) { LogSchreiben(text); });
    // Texts that message boxes do not show go to the log; the boxes read and
    // write their switches in the per-PC settings.
    texts::LogSenkeSetzen([](const std::string& text) { LogSchreiben(text); });
    StartSpracheSetzen(pfad);
    if (auto f = PfadeEinrichten(m_programmOrdner, pfad)) {
        LogSchreiben("Start: folder " + f->ordner + " cannot be used: " + f->grund);
        const StartMeldung m = StartFehlerMeldung(*f, OrdnerSchreibbar(pfad.Pfad),
                                                  [](int nr) { return texts::GetTextSprache(nr); });
        m_fehlerTitel = QString::fromStdString(m.titel);
        fehler = QString::fromStdString(m.text);
        return false;
    }
    LoeschWurzelnSetzen({pfad.App, pfad.Data, pfad.ztsave});
    // A second planning program of this user on this PC keeps its plan's
    // tables in a working folder of its own.
    pfad.Data_User = ArbeitsordnerBelegen(pfad.Data_User).string();
    // The per-PC settings are open while the main window lives (it opens
    // and releases them); until then and afterwards the defaults hold.
    texts::EinstellungsZugriffSetzen(
        {[](std::string_view key, bool standard) {
             return exchange::BenutzerEinstellungen::Offen().lesenBool("Einstellungen", key, standard);
         },
         [](std::string_view key, bool wert) {
             exchange::BenutzerEinstellungen::Offen().schreiben("Einstellungen", key, wert);
         }});

    // The main window first: it is the program's main window. Its set-up must
    // not use the client datasets, which come with the data form after it.
    m_hauptfenster = std::make_unique<planner::weekplan::ui::TfSendeliste>();
    m_hauptfenster->setWindowTitle(kAnwendungsTitel);
    texts::ui::QtBoxPresenterInstallieren(m_hauptfenster.get());
    // What the settings room answers the device operations.
    kavro::planner::settings::EinstellungenVerdrahten();
    // The settings dialog, created once; the menu entry "Einstellungen" shows it.
    auto* einstellungen = kavro::planner::settings::ui::EinstellungsDialogAnlegen(m_hauptfenster.get());
    m_einstellungen = einstellungen;
    // Saving the plan uploads the NIT page's table when it was changed.
    exchange::Dienste().NitHochladen = [dialog = QPointer(einstellungen)](std::string& fehler) {
        return dialog ? dialog->Nit->NITSpeichernSenden(fehler) : exchange::NitHochladenErgebnis::Fehlgeschlagen;
    };
    // The logo dialog, created once: catalogue logos and the send-plan page's banners.
    kavro::planner::settings::ui::TLogoAnlegen(m_hauptfenster.get());
    // The channel-picture dialog, created once: the picture page's button opens it.
    kavro::planner::settings::ui::TKanalbilderAnlegen(m_hauptfenster.get());
    // A device just added opens as "Daten holen" opens it, with the window's
    // message line and the question for pending jobs.
    planner::Hauptfenster().DatenHolen = [fenster = QPointer(m_hauptfenster.get())] {
        if (fenster && fenster->menVerbinden->isEnabled())
            fenster->menVerbinden->trigger();
    };
    QObject::connect(m_hauptfenster->menGeraetKonfiguration, &QAction::triggered, [] {
        exchange::Rufen(planner::Einstellungen().Zeigen, "EinstellungsDienste.Zeigen", -1, std::string());
    });
    exchange::ui::SchreibschutzDialogInstallieren();
    transferVerdrahten();
    dateiDialogeVerdrahten();
    // Closing the main window and changing the device: pending jobs and the
    // session end through the device operations.
    planner::weekplan::Anbindung().ProofAuftrag = [] { return exchange::ProofAuftrag(); };
    planner::weekplan::Anbindung().Trennen = [] { exchange::TrennenPublic(); };
    // The first show checks the backup folder before its later boxes and the
    // first plan or new-device dialog, so no box opens over another.
    planner::weekplan::Anbindung().SicherungsOrdnerPruefen = [] { sicherungsOrdnerPruefen(); };
    // Closing a plan closes the page editor of this user first.
    exchange::Dienste().SeiteneditorSchliessen = [] {
        return kavro::common::ui::EinzelInstanz::AnwendungsFensterSuchen("KavroPage") &&
               kavro::common::ui::EinzelInstanz::InstanzSchliessen("KavroPage");
    };

    m_datenForm = std::make_unique<TDataSets>(pfad.Data);
    m_datenForm->dienste.dateiSperren = [](const std::filesystem::path& datei, bool halten) {
        auto ok = DateiSperren(datei, halten);
        if (!ok)
            LogSchreiben(ok.error().text);
        return ok;
    };
    m_datenForm->dienste.geaendertSetzen = [](std::string_view name) { XMLGeaendertSetzen(name); };
    m_datenForm->dienste.meldung = [](std::string_view text) { texts::MsgBox(text); };
    DatenFormSetzen(m_datenForm.get());
    // The device session: the door to the current device for every operation.
    exchange::SitzungStarten(m_datenForm.get());
    // The catalogue window right after the data form.
    m_katalog = KatalogVerdrahten(*m_hauptfenster, m_programmOrdner);
    // The catalogue and the settings reach the week plan model's days,
    // selection, helper line and day grids through the main window's hooks.
    planner::weekplan::WochenplanDiensteVerdrahten(planner::weekplan::WochenplanModell());
    // Opening a plan and the settings dialog compare device memory and catalogue.
    planner::weekplan::SpeicherVergleichVerdrahten();
    // Insertion checks, new entries and the undo stack of the plan editing.
    planner::weekplan::PlanBearbeitungVerdrahten(planner::weekplan::PlanBearbeitungModell());

    m_info = std::make_unique<ui::TInfo>("/proc/self/exe", [](int nr) { return texts::GetTextSprache(nr); });
    m_info->edtPfad->setText(QString::fromStdString(pfad.Pfad));
    planner::Fenster().InfoZeigen = [info = m_info.get()] { info->exec(); };
    // The page editor, backup, channel-picture, help and drop commands of the
    // main window (owned by the window).
    new planner::weekplan::ui::HauptfensterBefehle(*m_hauptfenster);
    // The colours the main window read while it was made reach the other
    // windows now that they are wired.
    exchange::Rufen(planner::Hauptfenster().FarbenLaden, "HauptfensterDienste.FarbenLaden", false);
    // A hook left empty is a button that does nothing: the log names it.
    for (const std::string& name : UnverdrahteteHaken(m_einstellungen))
        LogSchreiben("not wired: " + name);
    abgebrocheneSlaveLaeufeWiederaufnehmen();
    return true;
}

void Anwendung::abgebrocheneSlaveLaeufeWiederaufnehmen()
{
    // Slave reconciles of an earlier session of this PC that was killed while
    // they ran: their slaves are taken back from that session and the runs
    // made again in the transfer list, which says so in their rows.
    const auto& z = common::Zustand();
    const auto laeufe = exchange::AbgebrocheneSlaveLaeufe(z.pfad.Data_User, z.oGeraeteAlle);
    if (laeufe.empty() || !m_transfer)
        return;
    if (exchange::SlaveLaeufeWiederaufnehmen(exchange::Auftraege(), laeufe) == 0)
        return;
    m_transfer->Lauf().WiederaufnahmeBeginnen();
    m_hauptfenster->StatusMessage(texts::GetTextSprache(8986));
}

void Anwendung::transferVerdrahten()
{
    // The transfer window over the program's job list; the main window
    // reaches it through its seam.
    m_transfer = std::make_unique<exchange::ui::TDateienTabelle>(exchange::Auftraege(), m_hauptfenster.get());
    // Its jobs send audio files to a device that has the audio option.
    exchange::DateiSendenUmgebung umgebung;
    umgebung.audioOption = &common::GeraetHatAudioOption;
    exchange::DateiSendenUmgebungSetzen(std::move(umgebung));
    exchange::ui::TDateienTabelle* t = m_transfer.get();
    planner::TransferDienste& d = planner::Transfer();
    d.StartVorbereiten = [t] { t->StartVorbereiten(); };
    d.EinstellungenSichern = [t] { t->EinstellungenSichern(); };
    d.PanelAndocken = [t](QWidget* host) { t->PanelAndocken(host); };
    d.FensterZeigen = [t] { t->show(); t->raise(); };
    d.BlockKombosFreigeben = [t] { t->BlockKombosFreigeben(); };
    d.VerzeichnisKombosFreigeben = [t] { t->VerzeichnisKombosFreigeben(); };
    d.StatusSpracheNeu = [t] { t->Liste().StatusSpracheNeu(); };
    // The transfer run: the send-data timer takes finished slave reconciles
    // over; opening a plan starts a run and renumbers imported items.
    d.SlaveThreadsUebernehmen = [t] { t->Lauf().SlaveThreadsUebernehmen(); };
    // The main window's timers: its load button, and everything pending sent
    // at once when a changed block falls due.
    d.Vorhanden = [] { return true; };
    d.LadenFreigegeben = [t] { return t->btnLaden->isEnabled(); };
    d.LadenFreigeben = [t](bool an) { t->btnLaden->setEnabled(an); };
    d.SendenBildZeigen = [t](bool aktiv) { t->SendenBildZeigen(aktiv); };
    d.AllesSenden = [t] { t->Lauf().btnLadenClick(); };
    // The catalogue's channel-picture refresh sends through this window's run.
    d.KanalbildSender = [t] {
        exchange::KanalbildSender sender = exchange::KanalbildSenderAusLauf(t->Lauf());
        sender.status = [t](const std::string& text) {
            t->Liste().Status.Text = text;
            if (t->Liste().StatusGeaendert)
                t->Liste().StatusGeaendert();
        };
        sender.fortschritt = [t](int position, int maximum) {
            t->ProgressBar1->setMaximum(std::max(maximum, 1));
            t->ProgressBar1->setValue(std::clamp(position, 0, std::max(maximum, 1)));
        };
        sender.fertig = [t] { t->Liste().StatusAktualisieren(); };
        return sender;
    };
    d.FarbenAktualisieren = [t](std::int32_t farbe2) { t->FesteFarbeSetzen(farbe2); };
    // Scripts sent outside a run show their upload on the run's gauge.
    d.Gauge = [t] { return t->Lauf().Gauge; };
    // Its settings strip carries the picture fields mirrored from the settings.
    d.EinstellungsFelder = [t] { return std::vector<QWidget*>{t->panEinstellungen}; };
    // Files dropped into the plan: jobs into their block, at its top.
    d.DateienInBlockLaden = [t](const std::vector<std::string>& dateien, std::int32_t blockID) {
        exchange::Auftragsliste& liste = t->Liste();
        liste.UebertragungZuruecksetzen();
        liste.Anfrage.DateiListe = dateien;
        liste.Anfrage.BlockID = blockID;
        liste.Anfrage.VerzeichnisID = 0;
        liste.Anfrage.ZeileInBlock = 0;
        (void)liste.DateienLaden(0, false);
    };
    // "Kanalbilder erzeugen": one channel-picture job for the folder and block.
    d.KanalbilderVorbereiten = [t](std::int32_t verzeichnisID, std::int32_t blockID) {
        exchange::Auftragsliste& liste = t->Liste();
        liste.UebertragungZuruecksetzen();
        liste.Anfrage.KanalbildAuftrag = true;
        liste.Anfrage.VerzeichnisID = verzeichnisID;
        liste.Anfrage.BlockID = blockID;
        liste.Anfrage.BlockErstellen = false;
        (void)liste.DateienLaden(0, false);
    };
    exchange::PlanDienste& plan = exchange::Dienste();
    // Closing a plan sends its waiting jobs first: the run is worked off
    // before the closing goes on.
    plan.UebertragungStarten = [t] { t->Lauf().JetztAbarbeiten(); };
    plan.ClipNrTemporaerUmbenennen = [t] { t->Lauf().ClipNrTemporaerUmbenennen(); };
    // The free space a send or a plan opening reports, the per-row choices
    // made anew for the opened plan; a deletion in the catalogue reports
    // its free space the same way.
    plan.FreierPlatzAnzeigen = [t](std::uint32_t frei) { t->FreierPlatzAnzeigen(frei); };
    d.FreierPlatzAnzeigen = [t](std::uint32_t frei) { t->FreierPlatzAnzeigen(frei); };
    plan.TransferAuswahlFreigeben = [t] {
        t->BlockKombosFreigeben();
        t->VerzeichnisKombosFreigeben();
    };
    // Esc of the main window is this window's "Abbrechen" (unless one of its
    // drop-downs or editors has the key); closing the plan
    // (or opening another) cancels its work as that button does, clears the
    // free space shown and makes its block and folder choices anew.
    d.Abbrechen = [t] { t->TasteAbbrechen(); };
    d.PlanZuruecksetzen = [t] {
        t->Lauf().btnAbbrechenClick();
        t->edtDiskFree->clear();
        t->BlockKombosFreigeben();
        t->VerzeichnisKombosFreigeben();
    };
    // A replacement the device could not make yet (the file was playing):
    // the main window's replacement timer starts with the delay it asked for,
    // and while it runs the replacement counts as pending (closing the plan
    // asks before it drops it).
    plan.ErsetzenTimerStarten = [m = m_hauptfenster.get()](std::int32_t sekunden) {
        m->timDateienErsetzen.setInterval(std::max<std::int32_t>(sekunden, 0) * 1000);
        m->timDateienErsetzen.start();
    };
    plan.ErsetzungenAusstehend = [m = m_hauptfenster.get()] { return m->timDateienErsetzen.isActive(); };
    // A device-update job sends the plan as the send command does; the end of
    // every run saves and sends the changed tables and lists in a session of
    // its own (the run's session has ended by then).
    plan.SendenFunc1 = [](std::string& fehler) {
        return exchange::SendenFunc1(exchange::TSendenArt::Senden, fehler, true);
    };
    plan.RedaktionsDatenSenden = [t] { (void)exchange::GeaenderteDatenSenden(t->Lauf().Meldung, t->Lauf().Gauge); };
    // The end of a run redraws the plan days it noted.
    plan.BlockArrayZeichnen = [] { planner::weekplan::WochenplanModell().BlockArrayZeichnen(); };
    // FTP jobs: the link script goes to the device's FTP account between the
    // two passes of the run.
    plan.FTPUebertragen = [t] { (void)exchange::FTPUebertragen(t->Liste()); };
    // The system's own standard picture, the installation's "Standard.jpg",
    // for the transfer run and the standard picture chooser.
    plan.StandardLogoSpeichern = [](const std::string& datei) { return exchange::StandardbildKopieren(datei); };
    // Teletext: the page list when a plan opens, the load file and page
    // files when it is sent (forced after the teletext settings changed).
    plan.MischformelBrauchbar = [] { return exchange::ZTWDateienErmitteln(); };
    plan.VideoTExtERstellen = [](std::string& fehler) { return exchange::VideoTExtERstellen(nullptr, fehler); };
    plan.ZTWDateienSenden = [](const std::string& sBackup, std::string& fehler) {
        exchange::ZTWDateienSenden(sBackup, nullptr, exchange::Plan().bVideotextSenden, fehler, true, false);
    };
    // The channel-picture job of a run sends its pictures through that run.
    plan.KanalbildAuftragSenden = [t](int zeile) {
        exchange::KanalbildAuftragSenden(t->Lauf(), exchange::Auftraege(), zeile);
    };
}

void Anwendung::dateiDialogeVerdrahten()
{
    // The catalogue opens the file properties of a row, the main window the
    // block items window of a plan box; both through the window factory.
    m_blockFenster = std::make_unique<exchange::ui::TDateienListe>();
    exchange::ui::TDateienListe* liste = m_blockFenster.get();
    planner::Fensterfabrik& f = planner::Fenster();
    QWidget* eltern = m_hauptfenster.get();
    f.DateiEigenschaften = [eltern](std::int32_t datenID, bool ausBlockGrid, std::int32_t datenBlockID) {
        exchange::ui::TDatei dialog(eltern);
        dialog.Oeffnen(datenID, ausBlockGrid, datenBlockID);
        if (!dialog.Anzeige().Schliessen)
            dialog.exec();
    };
    f.BlockDateienZeigen = [liste](std::int32_t id, std::int32_t blockID, std::int32_t beginn, std::int32_t tag,
                                   bool laufend, const std::string& name) {
        liste->Zeigen(id, blockID, beginn, tag, laufend, name);
    };
    f.BlockDateienGroesse = [liste](std::int32_t blockID) {
        const QWidget* w = liste->Fenster(blockID);
        return w ? std::pair<int, int>{w->width(), w->height()} : std::pair<int, int>{0, 0};
    };
    f.BlockDateienVerschieben = [liste](std::int32_t blockID, int links, int oben) {
        if (QWidget* w = liste->Fenster(blockID))
            w->move(links, oben);
    };
    f.BlockDateienSichtbar = [liste] { return liste->EinesSichtbar(); };
    f.BlockDateienVerbergen = [liste] { liste->AlleVerbergen(); };
    // The redundancy windows of the program menu, made when first asked for.
    m_slaveFenster = std::make_unique<exchange::ui::SlaveFenster>(eltern);
    exchange::ui::SlaveFenster* slave = m_slaveFenster.get();
    f.SlaveAbgleichZeigen = [slave] { slave->SlaveAbgleichZeigen(); };
    f.StapelSendenZeigen = [slave] { slave->StapelSendenZeigen(); };
}

void Anwendung::StartSpracheSetzen(const kavro::common::RPfad& pfad)
{
    // The start's boxes speak the operator's language: the per-PC setting,
    // else the locale's.
    std::error_code ec;
    std::string sprache;
    if (fs::exists(BenutzerIniDatei(pfad), ec))
        sprache = platform::IniFile(BenutzerIniDatei(pfad)).readString("Einstellungen", "Sprache", "");
    if (auto offset = texts::SprachOffsetAusEinstellung(sprache, texts::LocaleErmitteln()))
        texts::SprachOffsetSetzen(*offset);
    // The texts the program keeps (the encoder inputs' codes, the standard
    // picture's name) are there from the start, whatever the setting said.
    texts::VariablenFuellen(texts::PVariablen, texts::SprachOffset());
}

void Anwendung::sicherungsOrdnerPruefen()
{
    using namespace kavro::common;
    RPfad& pfad = Zustand().pfad;
    platform::IniFile geraeteListe(GeraeteListeDatei(pfad));
    geraeteListe.keepModificationTime(true);
    // A warning, as the other boxes of the start show theirs with an icon:
    // the program goes on with the folder it falls back to.
    SicherungsPfadPruefen(pfad, geraeteListe, [](int nr) { return texts::GetTextSprache(nr); }, true,
                          [](const std::string& meldung) {
                              texts::MsgBox(meldung, texts::GetTextSprache(1024), texts::kMbOk | texts::kMbIconWarning);
                          });
}

void Anwendung::startPruefen()
{
    using namespace kavro::common;
    // The first show checked the backup folder (and may have fallen back to
    // "ztSave"): deletions stay inside the folders as they are now.
    const RPfad& pfad = Zustand().pfad;
    LoeschWurzelnSetzen({pfad.App, pfad.Data, pfad.ztsave});
}

void Anwendung::beendenOhneBediener()
{
    if (!m_hauptfenster)
        return;
    exchange::EndeUnbeaufsichtigt() = true;
    common::LogSchreiben("Ending on a termination request: the open plan is closed as the window's close does");
    const auto beschaeftigt = [lauf = m_transfer ? &m_transfer->Lauf() : nullptr] {
        return exchange::Plan().bUebertragungLaeuft || (lauf && lauf->Beschaeftigt()) || exchange::SendenLaeuft() ||
               exchange::SM_Connected();
    };
    // A refused close (the plan could not be kept) leaves the window open:
    // the program's end then ends its loops.
    const auto schliessen = [this, fenster = QPointer<QWidget>(m_hauptfenster.get())] {
        if (fenster && fenster->isVisible())
            fenster->close();
        m_beendenImGange = false;
    };
    m_beendenImGange = true;
    if (!beschaeftigt()) {
        schliessen();
        return;
    }
    // The run stops between two rows; the close waits for its end (and for
    // a status poll's connection to go), since a window closed under a run
    // would leave the run's end to save without its device.
    if (m_transfer && exchange::Plan().bUebertragungLaeuft)
        m_transfer->Lauf().NachDieserZeileBeenden();
    common::LogSchreiben("Ending: waiting for the device work going on to end");
    auto* warten = new QTimer(m_hauptfenster.get());
    warten->setInterval(50);
    QObject::connect(warten, &QTimer::timeout, warten, [warten, beschaeftigt, schliessen] {
        if (beschaeftigt())
            return;
        warten->stop();
        warten->deleteLater();
        schliessen();
    });
    warten->start();
}

void Anwendung::nachVorne()
{
    if (!m_hauptfenster)
        return;
    QWidget* aktiv = QApplication::activeModalWidget();
    if (!aktiv)
        aktiv = m_hauptfenster.get();
    if (m_hauptfenster->isMinimized())
        m_hauptfenster->showNormal();
    m_hauptfenster->raise();
    aktiv->raise();
    aktiv->activateWindow();
}

}  // namespace kavro::kavroplan

// Makes the pictures of the user guides: runs one program's windows on the offscreen platform (against the
// simulated play-out device where the program needs a device), opens each window and dialog the guides show and
// saves it with QWidget::grab as "<folder>/<name>.png". One program per run, so that each starts from a clean
// program state, as it does for its user:
//
//   kavro_bilder plan|sync|page|link|install <picture folder> <App folder of the build>
//
// tools/docs/make-pictures.sh runs it for every program. It is a tool, not a test: a window that does not come up
// is reported on standard error and the remaining pictures are still made.
#include "FakeCoder.h"
#include "FakeState.h"
#include "apps/Install/InstForm.h"
#include "apps/KavroLink/LinkFenster.h"
#include "apps/KavroLink/LinkLauf.h"
#include "apps/KavroPage/EditorStart.h"
#include "apps/KavroPlan/Anwendung.h"
#include "apps/KavroSync/MasterAbgleich.h"
#include "apps/KavroSync/SlaveAbgleich.h"
#include "apps/KavroSync/ui/TAbgleichenFenster.h"
#include "common/DateiSperre.h"
#include "common/Records.h"
#include "common/SystemInfo.h"
#include "common/texts/Language.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "devicelink/PlayStatus.h"
#include "exchange/Auftragsliste.h"
#include "exchange/PlanZustand.h"
#include "exchange/SitzungVerdrahten.h"
#include "exchange/smTrans.h"
#include "planner/catalogue/ui/TBlockHinzufuegen.h"
#include "planner/weekplan/ui/TfSendeliste.h"
#include "teletext/TafelDatei.h"
#include "teletext/editor/ui/MainForm.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <unistd.h>
#include <set>
#include <vector>
#include <string>
#include <sys/stat.h>

namespace fs = std::filesystem;
namespace texts = kavro::texts;

namespace {

fs::path g_bilder;  // where the pictures go
int g_fehlt = 0;    // pictures that could not be made

// Lets the window lay itself out and paint, then saves it.
void speichern(QWidget* w, const std::string& name)
{
    if (!w) {
        std::cerr << "kavro_bilder: no window for " << name << "\n";
        ++g_fehlt;
        return;
    }
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    const fs::path ziel = g_bilder / (name + ".png");
    if (!w->grab().save(QString::fromStdString(ziel.string()), "PNG")) {
        std::cerr << "kavro_bilder: could not write " << ziel << "\n";
        ++g_fehlt;
        return;
    }
    std::cout << "  " << ziel.filename().string() << "\n";
}

// Runs `oeffnen`, which shows a modal dialog and waits in its loop; once the dialog is up (other than `ausser`),
// `zeigen` is run on it and the dialog is closed again. False when no dialog came up in time.
bool modal(const std::function<void()>& oeffnen, const std::function<void(QWidget*)>& zeigen,
           QWidget* ausser = nullptr)
{
    bool gesehen = false;
    QDeadlineTimer frist(15000);
    QTimer warten;
    warten.setInterval(50);
    QObject::connect(&warten, &QTimer::timeout, [&] {
        QWidget* d = QApplication::activeModalWidget();
        if (!d || d == ausser) {
            if (frist.hasExpired())
                warten.stop();
            return;
        }
        warten.stop();
        gesehen = true;
        zeigen(d);
        if (auto* dialog = qobject_cast<QDialog*>(d))
            dialog->reject();
        else
            d->close();
    });
    warten.start();
    oeffnen();
    warten.stop();
    return gesehen;
}

// Message boxes that come up on their own (start messages, notes) are printed and answered with their default
// button, so that no run waits for an operator.
void boxenBeantworten()
{
    auto* takt = new QTimer(QCoreApplication::instance());
    QObject::connect(takt, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            std::cerr << "  (box: " << box->text().toStdString() << ")\n";
            if (QAbstractButton* k = box->defaultButton())
                k->click();
            else
                box->reject();
        }
    });
    takt->start(100);
}

void schreibe(const fs::path& datei, const std::string& inhalt)
{
    fs::create_directories(datei.parent_path());
    std::ofstream(datei, std::ios::binary) << inhalt;
}

// A private HOME and runtime folder, so no setting of the user running the tool is read or changed.
void privaterHome(const fs::path& home)
{
    fs::create_directories(home / "run");
    ::chmod((home / "run").c_str(), 0700);
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (home / "run").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
}

// A page file of a few pages with text, for the editor and the device's teletext.
void seitenDatei(const fs::path& datei)
{
    const char* zeilen[][3] = {
        {"  Kavro Nachrichten", "  Wetter heute: sonnig, 21 Grad", "  Verkehr: keine Meldungen"},
        {"  Programmvorschau", "  18:00 Regionalmagazin", "  19:30 Sport am Abend"},
    };
    std::ofstream aus(datei, std::ios::binary);
    int nr = 100;
    for (const auto& z : zeilen) {
        kavro::teletext::TafelSatz seite;
        seite.Version = kavro::teletext::kVersionAndere;
        seite.TafelNr = static_cast<std::uint16_t>(nr++);
        seite.UnterNr = 1;
        seite.Text.fill(' ');
        for (int r = 0; r < 3; ++r) {
            const std::string t = z[r];
            const std::size_t anfang = static_cast<std::size_t>(40 * (2 + 2 * r));
            for (std::size_t i = 0; i < t.size() && anfang + i < seite.Text.size(); ++i)
                seite.Text[anfang + i] = static_cast<std::uint8_t>(t[i]);
        }
        const auto bytes = kavro::teletext::WriteTafelSatz(seite);
        aus.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
}

void appKopieren(const fs::path& app, const fs::path& ziel)
{
    fs::create_directories(ziel);
    std::error_code fehler;
    if (fs::is_directory(app))
        fs::copy(app, ziel, fs::copy_options::recursive | fs::copy_options::overwrite_existing, fehler);
}

// The demo content of "./kavro run" (tools/demo/demo.sh), made by make-pictures.sh: the device's memory
// "Device/4711" with its state file, and the archive "Data/Archiv/4711". Empty: the device starts empty.
fs::path demoInhalt()
{
    const char* ort = std::getenv("KAVRO_BILDER_DEMO");
    return ort && *ort ? fs::path(ort) : fs::path();
}

// The play status of a device of one MPEG-2 player with teletext (1,200 pages) that allows channel pictures.
std::vector<std::uint8_t> spielStatus()
{
    kavro::devicelink::RPlayStatus p;
    p.PlanByte = 1;
    p.Status = 1;
    p.ScriptID = 0xFFFF;
    p.ClusterBits = 30;
    p.SeitenAnzahl = 1200;
    p.Betriebsart = 1;
    p.SlotWoerter[1] = 0x1F;
    p.SlotWoerter[4] = 0x1F | (2u << 16);
    return kavro::devicelink::writePlayStatus(p);
}

std::unique_ptr<kavro::fakecoder::FakeCoder> geraetStarten()
{
    const fs::path demo = demoInhalt();
    kavro::fakecoder::FakeConfig c;
    if (demo.empty()) {
        c.deviceType = 205;
        c.firmware = 0x0500;
        c.playStatus = {spielStatus()};
    } else {
        // The device of ./kavro run: it plays the demo week plan by the PC clock.
        c = kavro::fakecoder::simulatedDevice();
        c.memoryDir = (demo / "Device" / "4711").string();
    }
    // As the demo device: an address of its own at the standard port, so the settings show a plain address;
    // any free port on 127.0.0.1 when that one is taken.
    c.host = "127.47.11.1";
    c.udpPort = 8339;
    auto fake = std::make_unique<kavro::fakecoder::FakeCoder>(c);
    std::string fehler;
    if (!fake->start(&fehler)) {
        c.host = "127.0.0.1";
        c.udpPort = 0;
        fake = std::make_unique<kavro::fakecoder::FakeCoder>(c);
    }
    if (!demo.empty())
        fake->setClockOffset(std::chrono::seconds(0));
    if (fake->udpPort() == 0 && !fake->start(&fehler)) {
        std::cerr << "kavro_bilder: the simulated device did not start: " << fehler << "\n";
        return nullptr;
    }
    if (!demo.empty() && !kavro::fakecoder::readStateFile(*fake, demo / "Device" / "4711.state", &fehler)) {
        std::cerr << "kavro_bilder: the demo content cannot be read: " << fehler << "\n";
        return nullptr;
    }
    const std::string ini = "[SendeplanAktuell]\r\nUhrzeit=-1\r\n";
    fake->putFile("4711.ini", {ini.begin(), ini.end()});
    return fake;
}

// The device record's address of the simulated device: a plain address at the standard port.
std::string geraeteAdresse(const kavro::fakecoder::FakeCoder& fake)
{
    const std::string a = fake.address();
    return a.size() > 5 && a.compare(a.size() - 5, 5, ":8339") == 0 ? a.substr(0, a.size() - 5) : a;
}

// An installation folder as the installer lays it out, with one device "Studio" (4711) at the simulated device.
void installation(const fs::path& inst, const fs::path& app, const std::string& adresse)
{
    appKopieren(app, inst / "App");
    fs::create_directories(inst / "Archiv" / "Data");
    // The demo content's archive copies, so that its items show as archived.
    if (const fs::path demo = demoInhalt(); !demo.empty()) {
        std::error_code fehler;
        for (const auto& e : fs::directory_iterator(demo / "Data" / "Archiv" / "4711", fehler))
            if (e.is_regular_file())
                fs::copy_file(e.path(), inst / "Archiv" / e.path().filename(), fs::copy_options::overwrite_existing,
                              fehler);
    }
    schreibe(inst / "Data" / "KavroDeck.ini",
             "[Installation]\r\nAlias=\r\n[Geraet1]\r\nNr=4711\r\nName=Studio\r\nIPAuto=0\r\nIP=" + adresse +
                 "\r\nTimeOut=10\r\nSendeplanBearbeiten=1\r\nVideotextBearbeiten=1\r\nOfflineArbeiten=0\r\n"
                 "Duplikatpfad=" + (inst / "Archiv").string() + "\r\n");
    schreibe(inst / "Data" / (kavro::common::PcUser() + ".ini"),
             "[Einstellungen]\r\nSprache=Deutsch\r\nGetDataOnLoad=0\r\n[Sendeplan]\r\nWidth=1280\r\nHeight=800\r\n");
    fs::create_directories(inst / "App" / "KavroPage");
    seitenDatei(inst / "App" / "KavroPage" / "news.ztw");
}

// Every page of the dialog's tab widget, one picture each ("<name>-<page name>", or the page's number past the
// names given).
void seitenZeigen(QWidget* d, const std::string& name, const std::vector<std::string>& seiten)
{
    auto* tabs = d->findChild<QTabWidget*>();
    if (!tabs) {
        speichern(d, name);
        return;
    }
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        const std::size_t n = static_cast<std::size_t>(i);
        speichern(d, name + "-" + (n < seiten.size() ? seiten[n] : std::to_string(i + 1)));
    }
}

// The catalogue window (its panels are docked into the main window).
kavro::planner::catalogue::ui::TBlockHinzufuegen* katalogFenster()
{
    for (QWidget* w : QApplication::allWidgets())
        if (auto* k = qobject_cast<kavro::planner::catalogue::ui::TBlockHinzufuegen*>(w))
            return k;
    return nullptr;
}

// An action of the catalogue's menus by its object name.
QAction* katalogAktion(const char* name)
{
    auto* k = katalogFenster();
    return k ? k->findChild<QAction*>(QString::fromLatin1(name)) : nullptr;
}

// Marks the block catalogue's row whose name starts with `name` by a click, as the operator does.
bool blockMarkieren(const QString& name)
{
    if (auto* katalog = katalogFenster(); katalog && katalog->grdBlock) {
        QTableView* grid = katalog->grdBlock;
        QAbstractItemModel* m = grid->model();
        for (int r = 0; r < m->rowCount(); ++r)
            for (int c = 0; c < m->columnCount(); ++c)
                if (m->index(r, c).data().toString().startsWith(name)) {
                    const QRect zelle = grid->visualRect(m->index(r, c));
                    if (!zelle.isValid())
                        continue;
                    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, zelle.center());
                    QCoreApplication::processEvents();
                    return true;
                }
    }
    return false;
}

// Opens the modal dialog of an action and saves it (each page of it when it has tabs).
void dialogDerAktion(QAction* aktion, const std::string& name, const std::vector<std::string>& seiten = {})
{
    if (!aktion) {
        std::cerr << "kavro_bilder: no command for " << name << "\n";
        ++g_fehlt;
        return;
    }
    if (!modal([&] { aktion->trigger(); }, [&](QWidget* d) { seitenZeigen(d, name, seiten); })) {
        std::cerr << "kavro_bilder: " << name << " did not open\n";
        ++g_fehlt;
    }
}

// An action of a window by its key.
QAction* aktionMitTaste(QWidget* fenster, const QKeySequence& taste)
{
    for (QAction* a : fenster->findChildren<QAction*>())
        if (a->shortcut() == taste)
            return a;
    return nullptr;
}

// Runs an action that shows a window of its own (not modal) and saves that window.
void fensterDerAktion(QAction* aktion, const std::string& name)
{
    std::set<QWidget*> vorher;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            vorher.insert(w);
    if (aktion)
        aktion->trigger();
    QWidget* neu = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !vorher.count(w))
            neu = w;
    speichern(neu, name);
    if (neu)
        neu->close();
}

QAbstractButton* knopf(QWidget* in, const QString& anfang)
{
    for (QAbstractButton* b : in->findChildren<QAbstractButton*>())
        if (b->isVisible() && b->text().remove('&').startsWith(anfang))
            return b;
    return nullptr;
}

int PlanBilder(const fs::path& app, const fs::path& tmp)
{
    privaterHome(tmp / "home");
    texts::SprachOffsetSetzen(texts::kOffsetDeutsch);
    auto fake = geraetStarten();
    if (!fake)
        return 1;
    const fs::path inst = tmp / "Kavro";
    installation(inst, app, geraeteAdresse(*fake));

    kavro::kavroplan::Anwendung anwendung(inst);
    QString fehler;
    if (!anwendung.formenErzeugen(fehler)) {
        std::cerr << "kavro_bilder: KavroPlan did not start: " << fehler.toStdString() << "\n";
        return 1;
    }
    auto& f = *anwendung.hauptfenster();
    // The offscreen screen is smaller than the pictures' size, which makes the
    // window open maximised on it; the pictures show it at a fixed size.
    f.setWindowState(Qt::WindowNoState);
    f.resize(1280, 800);
    f.show();
    f.timRootSichern.stop();
    QCoreApplication::processEvents();
    // Questions are answered with OK; nothing waits for an operator.
    texts::BoxPresenterSetzen([](const texts::BoxAnfrage& a) {
        std::cerr << "  (box: " << a.text << ")\n";
        return texts::BoxAntwort{texts::kIdOk, false};
    });
    texts::MeldungenErlaubtSetzen(true);
    speichern(&f, "kavroplan-start");

    // "Daten holen" on the device "Studio".
    for (int i = 0; i < f.cmbKundenNr->count(); ++i)
        if (f.cmbKundenNr->itemText(i).contains("4711")) {
            f.cmbKundenNr->setCurrentIndex(i);
            emit f.cmbKundenNr->activated(i);
        }
    f.menVerbinden->trigger();
    if (!kavro::exchange::Plan().bPlanOffen)
        std::cerr << "kavro_bilder: the plan of the simulated device did not open\n";
    // The view "Import" as the plan opened, with the device's files.
    speichern(&f, "kavroplan-plan");
    // The other two views; the play-out status panel's poll (every second while the panel shows) names the clip
    // the demo device plays.
    f.menAnsichtRedaktion->trigger();
    if (!demoInhalt().empty() && f.lblDateiJetzt) {
        const QString leer = f.lblDateiJetzt->text();
        for (QDeadlineTimer frist(8000); !frist.hasExpired() && f.lblDateiJetzt->text() == leer;)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    const std::pair<QAction*, const char*> ansichten[] = {{f.menAnsichtRedaktion, "kavroplan-view-redaktion"},
                                                          {f.menAnsichtIndividuell, "kavroplan-view-individuell"}};
    for (const auto& [aktion, name] : ansichten) {
        aktion->trigger();
        speichern(&f, name);
    }
    f.menAnsichtImport->trigger();

    // The block catalogue's dialogs on the player's autostart block.
    if (blockMarkieren(QStringLiteral("Autostart"))) {
        dialogDerAktion(katalogAktion("popEigenschaften"), "kavroplan-block-dialog", {"properties", "epg"});
        blockMarkieren(QStringLiteral("Autostart"));
        dialogDerAktion(katalogAktion("mnuBlockZeitmarke"), "kavroplan-time-mark");
        blockMarkieren(QStringLiteral("Autostart"));
        dialogDerAktion(katalogAktion("mnuBlockStart"), "kavroplan-block-start");
    } else {
        std::cerr << "kavro_bilder: the autostart block is not in the block catalogue\n";
        ++g_fehlt;
    }

    // The settings dialog, every page; from its channel-picture page the channel pictures dialog.
    const bool einstellungen = modal([&] { f.menGeraetKonfiguration->trigger(); }, [&](QWidget* d) {
        if (auto* tabs = d->findChild<QTabWidget*>()) {
            tabs->setCurrentIndex(0);
            QCoreApplication::processEvents();
            if (QAbstractButton* b = knopf(tabs->widget(0), QStringLiteral("Wartung")))
                modal([&] { b->click(); }, [](QWidget* w) { speichern(w, "kavroplan-maintenance"); }, d);
        }
        seitenZeigen(d, "kavroplan-settings",
                     {"devices", "sendplan", "channelpictures", "teletext", "nit", "program"});
        if (auto* tabs = d->findChild<QTabWidget*>())
            for (int i = 0; i < tabs->count(); ++i) {
                tabs->setCurrentIndex(i);
                QCoreApplication::processEvents();
                if (QAbstractButton* b = knopf(tabs->widget(i), QStringLiteral("Kanalbilderzeugung"))) {
                    if (!modal([&] { b->click(); }, [](QWidget* k) { speichern(k, "kavroplan-channel-pictures"); }, d))
                        std::cerr << "kavro_bilder: the channel pictures dialog did not open\n";
                    break;
                }
            }
    });
    if (!einstellungen) {
        std::cerr << "kavro_bilder: the settings dialog did not open\n";
        ++g_fehlt;
    }

    // The about box.
    modal([&] { f.Info1->trigger(); }, [](QWidget* d) { speichern(d, "kavroplan-info"); });

    kavro::exchange::Plan().bPlanOffen = false;  // the pictures leave nothing to send
    f.close();
    texts::BoxPresenterSetzen(nullptr);
    texts::MeldungenErlaubtSetzen(false);
    kavro::exchange::SM().Zuruecksetzen();
    fake->stop();
    return 0;
}

int SyncBilder(const fs::path& app, const fs::path& tmp)
{
    privaterHome(tmp / "home");
    texts::SprachOffsetSetzen(texts::kOffsetDeutsch);
    auto fake = geraetStarten();
    if (!fake)
        return 1;
    const fs::path inst = tmp / "Kavro";
    installation(inst, app, geraeteAdresse(*fake));
    kavro::exchange::SM().EinstellungenSetzen(kavro::devicelink::LinkSettings{});
    kavro::exchange::SitzungStarten();
    {
        // The check of a master against its archive, which lists what a reconcile would do and waits.
        kavro::kavrosync::MasterAbgleich master;
        kavro::kavrosync::SlaveAbgleich slave;
        kavro::kavrosync::AbgleichPhasen phasen;
        master.Verdrahten(phasen);
        slave.Verdrahten(phasen);
        kavro::kavrosync::ui::TAbgleichenFenster fenster(
            kavro::kavrosync::SyncParameter("KavroSync", {"Masterabgleichpruefen=1", "Master=4711",
                                                          "Archiv=" + (inst / "Archiv").string(), "Fenster=1"}),
            inst / "App", std::move(phasen));
        texts::BoxPresenterSetzen([](const texts::BoxAnfrage& a) {
            std::cerr << "  (box: " << a.text << ")\n";
            return texts::BoxAntwort{texts::kIdOk, false};
        });
        fenster.show();
        // The check ends by itself; the window stays open with its result.
        QDeadlineTimer frist(20000);
        bool gelaufen = false;
        while (!frist.hasExpired() && !(gelaufen && !fenster.Lauf().Laeuft())) {
            gelaufen = gelaufen || fenster.Lauf().Laeuft();
            QEventLoop schleife;
            QTimer::singleShot(50, &schleife, &QEventLoop::quit);
            schleife.exec();
        }
        speichern(&fenster, "kavrosync-check");
        fenster.close();
        texts::BoxPresenterSetzen(nullptr);
    }
    kavro::exchange::SM().Zuruecksetzen();
    kavro::common::DateiSperrenAlleAufheben();
    fake->stop();
    return 0;
}

int PageBilder(const fs::path& app, const fs::path& tmp)
{
    privaterHome(tmp / "home");
    const fs::path ordner = tmp / "Kavro" / "App";
    appKopieren(app, ordner);
    fs::create_directories(ordner / "KavroPage");
    seitenDatei(ordner / "KavroPage" / "news.ztw");
    const fs::path ini = ordner / "KavroPage" / "KavroPage.ini";
    schreibe(ini, "[Transmit]\r\nSenden=news.ztw\r\n[EDITOR]\r\nPgCnt=300\r\nLanguage=0\r\n");
    kavro::kavropage::EditorStart start(ordner, ordner, {"/I:" + ini.string(), "/O:news.ztw"});
    QString fehler;
    if (!start.formenErzeugen(fehler)) {
        std::cerr << "kavro_bilder: KavroPage did not start: " << fehler.toStdString() << "\n";
        return 1;
    }
    QWidget* w = start.hauptfenster();
    w->show();
    start.Gezeigt();
    speichern(w, "kavropage-main");
    // The page overview "Tafel - Auswahl" (F4) and the new-page dialog (F5).
    fensterDerAktion(aktionMitTaste(w, QKeySequence(Qt::Key_F4)), "kavropage-overview");
    dialogDerAktion(aktionMitTaste(w, QKeySequence(Qt::Key_F5)), "kavropage-new-page");
    w->close();
    return 0;
}

int LinkBilder(const fs::path&, const fs::path& tmp)
{
    privaterHome(tmp / "home");
    kavro::kavrolink::LinkLauf lauf;
    kavro::kavrolink::LinkFenster fenster(lauf);
    fenster.show();
    speichern(&fenster, "kavrolink-main");
    fenster.close();
    return 0;
}

int InstallBilder(const fs::path&, const fs::path& tmp)
{
    privaterHome(tmp / "home");
    texts::SprachSatzSetzen(texts::TextSatz::Installer);
    kavro::install::InstallZustand z;
    z.programmDatei = tmp / "KavroInstall";
    z.tempDir = tmp / "tmp";
    fs::create_directories(z.tempDir);
    z.iniDatei = tmp / "home" / ".config" / "KavroW.INI";
    z.menue = kavro::install::MenueOrte::ausUmgebung();
    kavro::install::TInstForm form(z);
    form.frageBeantworter = [](const std::string&) { return true; };
    form.fehlerMelder = [](const std::string& t) { std::cerr << "  (installer: " << t << ")\n"; };
    form.anwendungsPruefer = [](const std::string&) { return false; };
    form.show();
    // The pages up to the choice of the folder; nothing is installed.
    std::set<int> gezeigt;
    for (int schritt = 0; schritt < 4; ++schritt) {
        const int seite = form.Notebook->currentIndex();
        if (gezeigt.count(seite))
            break;
        gezeigt.insert(seite);
        speichern(&form, "install-" + std::to_string(schritt + 1));
        if (seite == kavro::install::kSeitePfad || !form.WeiterBtn->isEnabled())
            break;
        form.WeiterBtn->click();
    }
    form.close();
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: kavro_bilder plan|sync|page|link|install <picture folder> <App folder of the build>\n";
        return 2;
    }
    const std::string programm = argv[1];
    g_bilder = fs::absolute(argv[2]);
    const fs::path app = fs::absolute(argv[3]);
    fs::create_directories(g_bilder);
    // KavroPlan's dialogs take the width their pages need where the screen
    // has it: its pictures are made on a screen of an office PC's size (the
    // platform's default screen of 800 x 600 would squeeze them).
    const fs::path schirm = fs::temp_directory_path() / ("kavro-bilder-schirm-" + std::to_string(::getpid()) + ".json");
    const char* plattform = std::getenv("QT_QPA_PLATFORM");
    if (programm == "plan" && (!plattform || std::string(plattform) == "offscreen")) {
        std::ofstream(schirm) << R"({"synchronousWindowSystemEvents": false, "windowFrameMargins": false, "screens": [)"
                              << R"({"name": "Buero", "x": 0, "y": 0, "width": 1600, "height": 1000, "logicalDpi": 96,)"
                              << R"( "logicalBaseDpi": 96, "dpr": 1}]})";
        ::setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + schirm.string()).c_str(), 1);
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication anwendung(argc, argv);
    std::error_code schirmWeg;
    fs::remove(schirm, schirmWeg);
    char vorlage[] = "/tmp/kavro-bilder-XXXXXX";
    const char* tmpOrdner = ::mkdtemp(vorlage);
    if (!tmpOrdner) {
        std::cerr << "kavro_bilder: no temporary folder\n";
        return 1;
    }
    const fs::path tmp = tmpOrdner;
    const std::map<std::string, std::function<int(const fs::path&, const fs::path&)>> programme = {
        {"plan", PlanBilder}, {"sync", SyncBilder}, {"page", PageBilder}, {"link", LinkBilder}, {"install", InstallBilder}};
    boxenBeantworten();
    const auto it = programme.find(programm);
    if (it == programme.end()) {
        std::cerr << "kavro_bilder: unknown program " << programm << "\n";
        return 2;
    }
    std::cout << "kavro_bilder: " << programm << "\n";
    const int code = it->second(app, tmp);
    std::error_code weg;
    fs::remove_all(tmp, weg);
    return code != 0 ? code : (g_fehlt > 0 ? 3 : 0);
}

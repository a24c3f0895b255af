#include "planner/weekplan/ui/HauptfensterBefehle.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QToolButton>
#include <QUrl>

#include <filesystem>

#include "common/Log.h"
#include "common/Records.h"
#include "common/Zeitfunktionen.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "common/texts/ui/TextTag.h"
#include "exchange/Kanalbilder.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanDienste.h"
#include "exchange/PlanZustand.h"
#include "exchange/Senden.h"
#include "exchange/StatusBlick.h"
#include "exchange/SlaveAbgleich.h"
#include "exchange/SlaveThread.h"
#include "planner/EinstellungsDienste.h"
#include "planner/Fensterfabrik.h"
#include "planner/HauptfensterDienste.h"
#include "planner/KatalogDienste.h"
#include "planner/TransferDienste.h"
#include "planner/weekplan/Ansichten.h"
#include "planner/weekplan/DatenSichern.h"
#include "planner/weekplan/KanalbildZiel.h"
#include "planner/weekplan/Pixelmass.h"
#include "planner/weekplan/ui/PlanGitter.h"
#include "planner/weekplan/ui/TagesGridAnzeige.h"
#include "planner/weekplan/ui/TfSendeliste.h"
#include "platform/IniFile.h"

namespace kavro::planner::weekplan::ui {

namespace fs = std::filesystem;
using exchange::Plan;
using exchange::Rufen;

namespace {

constexpr int kTextDatenSichern = 761;
constexpr int kTextMontag = 934;  // .. 940 Sonntag
constexpr int kTextInBlock = 1397;
constexpr int kTextNeuerBlock = 1398;
constexpr int kTextAbbrechen = 1400;
constexpr int kTextKeinBlockTitel = 664;
constexpr int kTextKeinBlock = 665;
constexpr std::int32_t kFramesProMinute = 1500;

std::string Text(int nr) { return texts::GetTextSprache(nr); }

// The local files and folders of a drag; other addresses are left out.
std::vector<std::string> LokalePfade(const QMimeData* daten) {
  std::vector<std::string> pfade;
  if (!daten || !daten->hasUrls()) return pfade;
  for (const QUrl& url : daten->urls())
    if (url.isLocalFile()) pfade.push_back(url.toLocalFile().toStdString());
  return pfade;
}

// A batch send or slave reconcile runs, the settings dialog clears a device,
// or a send runs: page files are not checked meanwhile. (A send records the
// stamps the files had when it read them: a save during it is found once it
// ended.)
bool Beschaeftigt() { return exchange::GeraetelaeufeImGang(); }

void HilfeOeffnen(const char* datei) {
  const fs::path pfad = fs::path(common::Zustand().pfad.Hilfe) / datei;
  std::error_code ec;
  if (!fs::is_regular_file(pfad, ec)) return;
  QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(pfad.string())));
}

}  // namespace

HauptfensterBefehle::HauptfensterBefehle(TfSendeliste& f) : QObject(&f), m_fenster(f)
{
    connect(f.menVideotext, &QAction::triggered, this, &HauptfensterBefehle::btnVideoTextClick);
    connect(f.imgVideoText, &QToolButton::clicked, this, &HauptfensterBefehle::btnVideoTextClick);
    connect(&f.timVideoText, &QTimer::timeout, this, &HauptfensterBefehle::ApplicationEvents1Activate);
    m_editorWache.setInterval(1000);
    connect(&m_editorWache, &QTimer::timeout, this, &HauptfensterBefehle::editorWachen);
    connect(f.menKanalbildErzeugen, &QAction::triggered, this, &HauptfensterBefehle::menKanalbildErzeugenClick);
    connect(f.Image1, &QToolButton::clicked, this, &HauptfensterBefehle::menKanalbildErzeugenClick);
    connect(f.menDatenSichern, &QAction::triggered, this, &HauptfensterBefehle::menDatenSichernClick);
    connect(f.Hilfe1, &QAction::triggered, this, &HauptfensterBefehle::Hilfe1Click);
    connect(f.eletextHilfe1, &QAction::triggered, this, &HauptfensterBefehle::eletextHilfe1Click);
    connect(f.Info1, &QAction::triggered, this, &HauptfensterBefehle::Info1Click);
    Hauptfenster().menDatenSichernClick = [this] { menDatenSichernClick(); };
    Hauptfenster().Wiederhergestellt = [this](const std::string& caption, const std::string& geraeteIni,
                                              bool ohneVerbindung) {
        Wiederhergestellt(caption, geraeteIni, ohneVerbindung);
    };
    exchange::Dienste().SeiteneditorStarten = [this] { btnVideoTextClick(); };
    // The channel-picture job's one entry: the page folder whose pages become
    // the pictures.
    exchange::Dienste().KanalbildHinweis = [] { return common::Zustand().pfad.KavroPage; };

    // The pop-up after a drop on a block.
    const auto punkt = [this](const char* name, int tag) {
        auto* a = new QAction(m_fenster.popUebertragen);
        a->setObjectName(name);
        texts::ui::textTagSetzen(a, tag);
        a->setText(QString::fromStdString(Text(tag)));
        m_fenster.popUebertragen->addAction(a);
        return a;
    };
    m_popInBlock = punkt("popUebertragenInBlock", kTextInBlock);
    m_popNeu = punkt("popUebertragenNeu", kTextNeuerBlock);
    m_fenster.popUebertragen->addSeparator();
    punkt("MenuItem4", kTextAbbrechen);
    connect(m_popInBlock, &QAction::triggered, this, &HauptfensterBefehle::popUebertragenInBlockClick);
    connect(m_popNeu, &QAction::triggered, this, &HauptfensterBefehle::popUebertragenNeuClick);

    dropZieleEinrichten();
    // Activation of the program comes to the application object, that of the
    // window to the window.
    qApp->installEventFilter(this);
}

HauptfensterBefehle::~HauptfensterBefehle()
{
    qApp->removeEventFilter(this);
    exchange::Dienste().SeiteneditorStarten = nullptr;
    exchange::Dienste().KanalbildHinweis = nullptr;
    Hauptfenster().Wiederhergestellt = nullptr;
    Hauptfenster().menDatenSichernClick = nullptr;
    m_editor.FormelZurueckPruefen(true);
}

void HauptfensterBefehle::dropZieleEinrichten()
{
    if (!m_fenster.Plangitter)
        return;
    for (int spalte = 1; spalte <= iSpaltenAnzahl; ++spalte) {
        if (TagesGridAnzeige* grid = m_fenster.Plangitter->Grid(spalte)) {
            grid->setAcceptDrops(true);
            grid->installEventFilter(this);
        }
    }
}

bool HauptfensterBefehle::eventFilter(QObject* ziel, QEvent* ereignis)
{
    switch (ereignis->type()) {
    case QEvent::ApplicationActivate:
        if (ziel == qApp)
            ApplicationEvents1Activate();
        return false;
    case QEvent::WindowActivate:
        if (ziel == &m_fenster)
            ApplicationEvents1Activate();
        return false;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* grid = qobject_cast<TagesGridAnzeige*>(ziel);
        auto* e = static_cast<QDragMoveEvent*>(ereignis);
        // Drags without files are the plan's own (blocks from the catalogue).
        if (!grid || !e->mimeData() || !e->mimeData()->hasUrls())
            return false;
        if (!LokalePfade(e->mimeData()).empty() &&
            AJamDropDateienDragOver(*grid, static_cast<int>(e->position().y())))
            e->acceptProposedAction();
        else
            e->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto* grid = qobject_cast<TagesGridAnzeige*>(ziel);
        auto* e = static_cast<QDropEvent*>(ereignis);
        if (!grid || !e->mimeData() || !e->mimeData()->hasUrls())
            return false;
        const std::vector<std::string> pfade = LokalePfade(e->mimeData());
        const QPoint punkt = e->position().toPoint();
        e->acceptProposedAction();
        AJamDropDateienDrop(*grid, pfade, punkt, grid->mapToGlobal(punkt));
        return true;
    }
    default:
        return false;
    }
}

void HauptfensterBefehle::btnVideoTextClick()
{
    if (Plan().bProgrammBeenden)
        return;
    const common::KavroZustand& z = common::Zustand();
    SeiteneditorEingaben e;
    // A backup restored without a connection shows its tables as an open
    // plan, but the editor is to get the restored device INI.
    e.planOffen = Plan().bPlanOffen && !z.oKavro.Wiederherstellung;
    e.wiederherstellung = z.oKavro.Wiederherstellung;
    e.wiederhergestellteIni = WiederhergestellteIni;
    e.sprachIndex = m_fenster.iSprachIndex;
    m_fenster.timVideoText.start();
    if (m_editor.btnVideoTextClick(e))
        m_editorWache.start();
}

void HauptfensterBefehle::editorWachen()
{
    // An editor that ended is reaped at once (a slave's formula goes back
    // now); what it saved last is looked at as soon as no run reads the page
    // files.
    if (m_editor.BeendeteAbholen()) {
        m_editorEndePruefen = true;
        m_editor.FormelZurueckPruefen();
    }
    if (Plan().bProgrammBeenden) {
        m_editorWache.stop();
        return;
    }
    if (Beschaeftigt())
        return;
    // While the editor runs, a save after the last send (also one made while
    // that send ran) marks the plan without waiting for the operator to
    // switch windows.
    const VideotextPruefung r = weekplan::ApplicationEvents1Activate(Beschaeftigt, EigeneSeitendatei());
    if (m_editorEndePruefen && r != VideotextPruefung::TimerAus) {
        // The ended editor's check counts only once no earlier mark stands:
        // a send clears the plan's mark after its run is over.
        m_editorEndePruefen = false;
        pruefungZeigen(r, true);
    } else if (r == VideotextPruefung::Geaendert) {
        pruefungZeigen(r, false);
    }
    if (!m_editor.EditorLaeuft() && !m_editorEndePruefen)
        m_editorWache.stop();
}

void HauptfensterBefehle::ApplicationEvents1Activate()
{
    if (Plan().bProgrammBeenden)
        return;
    m_editor.FormelZurueckPruefen();
    pruefungZeigen(weekplan::ApplicationEvents1Activate(Beschaeftigt, EigeneSeitendatei()), true);
}

void HauptfensterBefehle::pruefungZeigen(VideotextPruefung r, bool aktiviert)
{
    if (r == VideotextPruefung::Geaendert) {
        m_fenster.panelSenden->setEnabled(true);
        m_fenster.menSenden->setEnabled(true);
        Rufen(Transfer().SendenBildZeigen, "TransferDienste.SendenBildZeigen", true);
    }
    // The settings dialog's teletext page follows what was found; its
    // failures must not stop the watch.
    if (r == VideotextPruefung::Geaendert ||
        (aktiviert && r == VideotextPruefung::Nichts && Plan().bPlanOffen && !Beschaeftigt())) {
        try {
            Rufen(Einstellungen().FormActivate, "EinstellungsDienste.FormActivate");
        } catch (const std::exception& fehler) {
            common::LogSchreiben(std::string("The settings dialog's activation failed: ") + fehler.what());
        }
    }
    // The timer keeps running while a slave's formula waits for the editor's end.
    if (r != VideotextPruefung::Nichts && !m_editor.FormelAusstehend())
        m_fenster.timVideoText.stop();
}

void HauptfensterBefehle::Wiederhergestellt(const std::string& caption, const std::string& geraeteIni,
                                             bool ohneVerbindung)
{
    if (Plan().bProgrammBeenden)
        return;
    // The restored tables stand in the working folder: the week and both
    // catalogues as after opening the plan (the week-plan choice rebuilds
    // the week and reloads the catalogues).
    m_fenster.cmbWochenplanLaden();
    Rufen(Katalog().KatalogeAktualisieren, "KatalogDienste.KatalogeAktualisieren");
    m_fenster.AudioListeVorbelegen();
    m_fenster.AudioListeLaden();
    m_fenster.GeraeteFunktionenAnzeigen();
    m_fenster.MenuesFreigeben(true);
    m_fenster.menVerbinden->setEnabled(false);
    m_fenster.imgHolen->setEnabled(false);
    m_fenster.setWindowTitle(QString::fromStdString(caption));
    // Without a connection the page editor gets the restored device INI.
    WiederhergestellteIni = ohneVerbindung ? geraeteIni : std::string();
}

void HauptfensterBefehle::menKanalbildErzeugenClick()
{
    if (Plan().bProgrammBeenden)
        return;
    const common::KavroZustand& z = common::Zustand();
    if (z.oKavro.Schreibschutz || !z.oKavro.SendeplanBearbeiten)
        return;
    // Without a mixing formula there are no pages to make pictures of: the
    // job could only fail when worked off, so it is not queued.
    if (const auto fehler = exchange::KanalbildFormelFehler()) {
        texts::MsgBox(*fehler, texts::GetTextSprache(1619), texts::kMbOk | texts::kMbIconError);
        return;
    }
    const std::string sektion = "Geraet" + std::to_string(z.oKavro.oGeraet.Sektion);
    const int verzeichnis = z.iniKavroDeck ? z.iniKavroDeck->readInteger(sektion, "VerzeichnisFuerKanalbild", 0) : 0;
    const int block = z.iniKavroDeck ? z.iniKavroDeck->readInteger(sektion, "BlockFuerKanalbild", 0) : 0;
    const KanalbildZiel ziel = KanalbildZielErmitteln(verzeichnis, block);
    if (ziel.VerzeichnisNeu)
        Rufen(Katalog().VerzeichnisAnzeigen, "KatalogDienste.VerzeichnisAnzeigen", ziel.VerzeichnisID);
    Rufen(Transfer().KanalbilderVorbereiten, "TransferDienste.KanalbilderVorbereiten", ziel.VerzeichnisID,
          ziel.BlockID);
    if (!m_fenster.PanelAnsichten[PanelUebertragung]->isChecked())
        Rufen(Transfer().FensterZeigen, "TransferDienste.FensterZeigen");
}

void HauptfensterBefehle::menDatenSichernClick()
{
    if (Plan().bProgrammBeenden)
        return;
    common::KavroZustand& z = common::Zustand();
    DatenSichernEingaben e;
    e.planOffen = Plan().bPlanOffen;
    e.wiederherstellung = z.oKavro.Wiederherstellung;
    if (!e.planOffen) {
        // The device chosen in the settings dialog's device list.
        const int i = Rufen(Einstellungen().GewaehltesGeraet, "EinstellungsDienste.GewaehltesGeraet", -1);
        if (i >= 0 && i < static_cast<int>(z.oGeraete.size())) {
            z.oKavro.KundenNr = z.oGeraete[static_cast<std::size_t>(i)].Nr;
            e.archivOrdner = z.oGeraete[static_cast<std::size_t>(i)].Duplikatpfad;
        }
    }
    e.geraeteNummer = z.oKavro.KundenNr;
    const DatenSichernErgebnis r = DatenSichern(e, [](const fs::path& ordner) {
        return exchange::RedaktionsDatenSenden(false, false, true, ordner.string(), nullptr, false) == 1;
    });
    if (!r.ordner) {
        if (!r.fehler.empty())
            texts::MsgBoxFehler(r.fehler);
        return;
    }
    texts::MsgBox(SicherungsMeldung(*r.ordner), Text(kTextDatenSichern), texts::kMbIconInformation);
}

void HauptfensterBefehle::Hilfe1Click()
{
    HilfeOeffnen("Sendeplan.pdf");
}

void HauptfensterBefehle::eletextHilfe1Click()
{
    HilfeOeffnen("Teletext-Editor.pdf");
}

void HauptfensterBefehle::Info1Click()
{
    Rufen(Fenster().InfoZeigen, "Fensterfabrik.InfoZeigen");
}

bool HauptfensterBefehle::AJamDropDateienDragOver(TagesGridAnzeige& grid, int y)
{
    if (Plan().bProgrammBeenden || !grid.Grid())
        return false;
    if (common::Zustand().oKavro.Schreibschutz)
        return false;
    const std::int32_t minute = MinutenAnPosition(false, y, m_fenster.iZoom);
    const std::int32_t tag = grid.Grid()->Tag;
    if (m_fenster.StatusBar1.size() > 2) {
        m_fenster.StatusBar1[1]->setText(QString::fromStdString(common::FramesInZeit(minute * kFramesProMinute, 25)));
        if (tag >= 1 && tag <= 7)
            m_fenster.StatusBar1[2]->setText(QString::fromStdString(Text(kTextMontag + tag - 1)));
    }
    return true;
}

void HauptfensterBefehle::AJamDropDateienDrop(TagesGridAnzeige& grid, const std::vector<std::string>& pfade,
                                              QPoint punkt, QPoint global)
{
    if (Plan().bProgrammBeenden || pfade.empty() || !grid.Grid() || common::Zustand().oKavro.Schreibschutz)
        return;
    m_drop = {pfade, &grid, punkt};
    const TTabellenObject* objekt = grid.ObjektAn(punkt.y());
    if (!objekt)
        return;
    if (!objekt->Text.empty())
        m_fenster.popUebertragen->popup(global);
    else
        DateienInPlanEinfuegen(0);
}

void HauptfensterBefehle::popUebertragenInBlockClick()
{
    if (m_drop.pfade.empty() || !m_drop.grid || !m_drop.grid->Grid())
        return;
    const TTabellenObject* objekt = m_drop.grid->ObjektAn(m_drop.punkt.y());
    if (objekt && !objekt->Text.empty())
        DateienInPlanEinfuegen(objekt->BlockID);
}

void HauptfensterBefehle::popUebertragenNeuClick()
{
    DateienInPlanEinfuegen(0);
}

void HauptfensterBefehle::DateienInPlanEinfuegen(std::int32_t blockID)
{
    if (m_drop.pfade.empty() || !m_drop.grid || !m_drop.grid->Grid() || !m_drop.grid->ObjektAn(m_drop.punkt.y()))
        return;
    ShellDrop drop;
    drop.Pfade = m_drop.pfade;
    drop.Tag = m_drop.grid->Grid()->Tag;
    drop.Minute = MinutenAnPosition(false, m_drop.punkt.y(), m_fenster.iZoom);
    drop.SenderID = std::max(0, Rufen(Hauptfenster().WochenplanWahl, "WochenplanWahl", Wochenplanwahl{}).Gewaehlt());
    const std::vector<std::string> endungen =
        Rufen(Katalog().FilterEndungen, "KatalogDienste.FilterEndungen", std::vector<std::string>{});
    m_ergebnis = weekplan::DateienInPlanEinfuegen(drop, blockID, endungen, Dienste);
    if (m_ergebnis.KeinBlock) {
        texts::MsgBox(Text(kTextKeinBlock), Text(kTextKeinBlockTitel), texts::kMbIconInformation);
        return;
    }
    if (m_ergebnis.Abgebrochen)
        return;
    if (!m_fenster.PanelAnsichten[PanelUebertragung]->isChecked())
        Rufen(Transfer().FensterZeigen, "TransferDienste.FensterZeigen");
}

}  // namespace kavro::planner::weekplan::ui

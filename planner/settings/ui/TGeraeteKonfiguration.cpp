/*
 * Runs the settings dialog: a device list shared by several pages, the fields of the chosen
 * device, and the checks on changing page, changing device and closing. A choice in the list goes
 * through GeraetKlick, which saves a pending change first, and then geraetLaden, which fills the
 * fields and applies what FreigabenBestimmen allows. m_vorherigeSeite holds the page whose entries
 * still have to be saved, so code that switches pages behind a signal blocker must update it as
 * well. Loading a device can make the main window open its plan, after which that device is loaded
 * once more under the rules of an open plan. Closing passes through done, which stops when an
 * entry is refused.
 */
#include "planner/settings/ui/TGeraeteKonfiguration.h"

#include "planner/settings/NitLaden.h"
#include "planner/settings/VideotextSeite.h"
#include "planner/settings/ui/NitSeite.h"
#include "planner/settings/ui/VideotextTab.h"
#include "planner/settings/ui/SendeplanSeite.h"
#include "planner/settings/ui/KanalbildSeite.h"
#include "planner/settings/ui/VorschauGruppe.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "common/FirmwareGrenzen.h"
#include "common/Log.h"
#include "common/Records.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "exchange/BenutzerEinstellungen.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanZustand.h"
#include "planner/HauptfensterDienste.h"
#include "planner/settings/Datenaustausch.h"
#include "planner/settings/GeraetAnzeige.h"
#include "planner/settings/GeraeteTypWahl.h"
#include "planner/settings/GeraetPruefung.h"
#include "planner/settings/ui/TGeraeteTyp.h"
#include "platform/IniFile.h"

namespace kavro::planner::settings::ui {

namespace {

// The dialog's width at which no page scrolls sideways: what the dialog has
// beside a page's content (the device list, frames, margins), measured on
// the page shown, plus the widest content with room for the downward
// scroll bar.
int BreiteOhneQuerRollen(const QWidget& dialog, const QTabWidget& seiten)
{
    const QScrollArea* gezeigt = nullptr;
    int inhalt = 0;
    for (const QScrollArea* rollen : seiten.findChildren<QScrollArea*>()) {
        // Only the scroll areas that carry a page's content count, recognised by the ending of
        // their name; scroll areas inside those pages would distort the width.
        if (!rollen->objectName().endsWith(QStringLiteral("Inhalt")) || !rollen->widget())
            continue;
        inhalt = std::max(inhalt, rollen->widget()->minimumSizeHint().width() +
                                      rollen->verticalScrollBar()->sizeHint().width());
        if (rollen->parentWidget() == seiten.currentWidget())
            gezeigt = rollen;
    }
    if (!gezeigt || gezeigt->width() <= 0)
        return dialog.width();
    // For example, a dialog 785 wide whose visible page is 560 wide has 225 beside the page. If
    // the widest content needs 617 with its scroll bar, the result is 842.
    return dialog.width() - gezeigt->width() + inhalt;
}

using exchange::Rufen;

QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s(const QString& t) { return t.toStdString(); }
std::string sektionsName(std::int32_t sektion) { return "Geraet" + std::to_string(sektion); }

// A number of the device's section in the device list; 0 when the list is not open.
int deckZahl(std::int32_t sektion, std::string_view schluessel)
{
    const auto& deck = common::Zustand().iniKavroDeck;
    return deck ? deck->readInteger(sektionsName(sektion), schluessel, 0) : 0;
}

// The device actions (clocks, free space, archive folder, maintenance).
constexpr bool kGeraeteAktionen = true;

// True for group boxes and for plain QWidget objects. The meta-object is compared because a cast
// to QWidget would also succeed for a line edit or a button, which have to be switched themselves
// and not searched for children.
bool istBehaelter(QWidget* w) { return qobject_cast<QGroupBox*>(w) || w->metaObject() == &QWidget::staticMetaObject; }

}  // namespace

TGeraeteKonfiguration::TGeraeteKonfiguration(QWidget* parent) : QDialog(parent)
{
    // The pages and actions come first, because the hooks and connections below use their widgets.
    seitenAnlegen();
    aktionenAnlegen();
    // This hook loads directly and skips the saving step of GeraetKlick().
    Geraete.Haken.GeraetKlick = [this](int index) { geraetLaden(index); };
    // The teletext page saves only while it is the page being left or shown,
    // for the open device when it is no slave; a refused value or a
    // cancelled formula dialog keeps the dialog open.
    Haken.btnVTSpeichernClick = [this] {
        const common::KavroGeraet& k = common::Zustand().oKavro;
        const bool aktiv = m_vorherigeSeite == SeiteVideotext && exchange::Plan().bPlanOffen && !k.Slave;
        const VTSpeichernErgebnis e = Videotext->btnVTSpeichernClick(aktiv, true);
        // Only a refused value sets the flag. A page change looks at the flag and so goes ahead
        // after a cancelled formula dialog, while closing looks at the return value and stops in
        // both cases.
        m_vtAbgelehnt = e == VTSpeichernErgebnis::Abgelehnt;
        return e != VTSpeichernErgebnis::Abgelehnt && e != VTSpeichernErgebnis::Abgebrochen;
    };
    // The teletext page comes to the front at once, without the page change
    // that would save it again, so that a field of it can take the focus.
    Videotext->SeiteAktivieren = [this] { seiteZeigen(SeiteVideotext); };

    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int seite) { PageControl1Change(seite); });
    connect(Button1, &QPushButton::clicked, this, [this] { close(); });
    connect(lstGeraete, &QListWidget::itemClicked, this, [this] { GeraetKlick(); });
    connect(btnNeu, &QPushButton::clicked, this, [this] { btnNeuClick(); });
    connect(btnLoeschen, &QPushButton::clicked, this, [this] { btnLoeschenClick(); });
    connect(btnSpeichern, &QPushButton::clicked, this, [this] { btnSpeichernClick(); });
    connect(btnGeraeteTyp, &QPushButton::clicked, this, [this] { btnGeraeteTypClick(); });
    // textEdited, activated and clicked are sent for user actions only. Filling the fields while a
    // device loads therefore does not mark them as changed.
    for (QLineEdit* e : {edtName, edtNr, edtIP, edtTimeOut, edtSendeDauer, edtArchiv, edtZeitVariable})
        connect(e, &QLineEdit::textEdited, this, [this] { feldGeaendert(); });
    connect(cmbPort, &QComboBox::activated, this, [this] { feldGeaendert(); });
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{optIPAuto, optIP}) {
        connect(b, &QAbstractButton::clicked, this, [this] {
            // The address field needs both: the fixed address chosen and the base data open for
            // editing. m_freigaben holds the permissions of the last load for this purpose.
            edtIP->setEnabled(optIP->isChecked() && m_freigaben.Stammdaten);
            feldGeaendert();
        });
    }
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{chkZeitAuto, chkSendeplanBearbeiten})
        connect(b, &QAbstractButton::clicked, this, [this] { feldGeaendert(); });
    connect(chkVirtuell, &QCheckBox::clicked, this, [this] { chkVirtuellClick(); });
    connect(optMaster, &QRadioButton::clicked, this, [this] { optMasterClick(); });
    connect(optSlave, &QRadioButton::clicked, this, [this] { optMasterClick(); });
    connect(cmbMasterDevices, &QComboBox::activated, this, [this] { cmbMasterDevicesChange(); });
    connect(RadioButton3, &QRadioButton::clicked, this, [this] { RadioButton3Click(); });
    connect(optVideotextAus, &QRadioButton::clicked, this, [this] { RadioButton3Click(); });
    connect(chkVideotextDatenaustausch, &QCheckBox::clicked, this, [this] { chkVideotextDatenaustauschMouseUp(); });
    connect(chkSendeplanDatenaustausch, &QCheckBox::clicked, this, [this] { chkSendeplanDatenaustauschMouseUp(); });
    // The event filter gives these three widgets their Up and Down handling, see ipTaste.
    for (QWidget* w : std::initializer_list<QWidget*>{optIPAuto, optIP, edtIP})
        w->installEventFilter(this);

    connect(cmbSchema, &QComboBox::activated, this, [this](int index) { cmbSchemaChange(index); });
    // Unlike the clicked signals above, valueChanged also fires when code sets a new value, so the
    // two handlers run then too.
    connect(UpDown1, &QSpinBox::valueChanged, this, [this](int wert) { UpDown1Click(wert); });
    connect(upHilfslinie, &QSpinBox::valueChanged, this, [this](int wert) { upHilfslinieClick(wert); });
    connect(RadioButton1, &QRadioButton::clicked, this, [this] { RadioButton1Click(); });
    connect(RadioButton2, &QRadioButton::clicked, this, [this] { RadioButton2Click(); });
    connect(btnSicherungPfad, &QPushButton::clicked, this, [this] { btnSicherungPfadClick(); });
    connect(btnPfadNeu, &QPushButton::clicked, this, [this] { btnPfadNeuClick(); });
    connect(edtSicherungAnzahl, &QLineEdit::editingFinished, this, [this] { edtSicherungAnzahlExit(); });
    connect(chkSicherungNachfrage, &QCheckBox::clicked, this, [this] { chkSicherungNachfrageClick(); });
    connect(chkLoeschenNachfragen, &QCheckBox::clicked, this, [this] { chkLoeschenNachfragenMouseUp(); });

    // The Save button follows the pending change, also while no event of the
    // dialog itself runs.
    Timer2.setInterval(100);
    connect(&Timer2, &QTimer::timeout, this, [this] { btnSpeichern->setEnabled(Geraete.Tab.SpeichernAktiv()); });
    Timer2.start();
    // Fills the finished dialog, so it has to come after the pages were built and connected.
    FormCreate();
}

TGeraeteKonfiguration::~TGeraeteKonfiguration() = default;

// --- Frame -----------------------------------------------------------------

void TGeraeteKonfiguration::FormCreate()
{
    // Without the device list file nothing is filled here; FormShow fills the list and the fields
    // on each show anyway.
    common::KavroZustand& z = common::Zustand();
    if (!z.iniKavroDeck)
        return;
    resize(785, 825);
    edtSicherungPfad->setText(q(z.iniKavroDeck->readString("Sicherung", "Pfad", "")));
    // -1 means that no page has been left yet, so the first page change has nothing to save.
    m_vorherigeSeite = -1;
    {
        // Blocks currentChanged, which would otherwise run PageControl1Change and load a device
        // before the list is filled.
        const QSignalBlocker sperre(PageControl1);
        PageControl1->setCurrentIndex(SeiteGeraet);
    }
    edtSicherungAnzahl->setText(QString::number(z.pfad.SicherungAnzahl));
    edtUndoAnzahl->setText(QString::number(exchange::BenutzerEinstellungen::Offen().UndoAnzahl()));
    listeFuellen();
    Programm.Laden();
    FarbenAnzeigen();
}

void TGeraeteKonfiguration::showEvent(QShowEvent* ereignis)
{
    QDialog::showEvent(ereignis);
    // Spontaneous show events come from the window system, for instance when a minimised window
    // returns. Reloading then would overwrite entries not yet saved.
    if (!ereignis->spontaneous())
        FormShow();
}

// Finds the client area for a wanted size: centred across on the main window, or on the screen if
// there is none, and centred in height on the screen together with the title bar. Wanted 785 x 825
// with a title of 30 on a 1280 x 720 screen gives a height of 690, x = 639 - 392 = 247 and y = 29,
// raised to 30 so that the title stays visible.
QRect TGeraeteKonfiguration::FensterLage(const QSize& gewuenscht, int titelHoehe, const QRect& haupt,
                                         const QRect& bildschirm)
{
    const int breite = std::min(gewuenscht.width(), bildschirm.width());
    const int hoehe = std::min(gewuenscht.height(), bildschirm.height() - titelHoehe);
    const int mitte = haupt.isValid() ? haupt.center().x() : bildschirm.center().x();
    // The size was limited to the screen before, so the lower bound never exceeds the upper one,
    // which std::clamp requires. The + 1 is needed because QRect::right() is the last pixel
    // inside: 1279 for a width of 1280.
    const int x = std::clamp(mitte - breite / 2, bildschirm.left(), bildschirm.right() + 1 - breite);
    const int y = std::clamp(bildschirm.center().y() - (hoehe + titelHoehe) / 2 + titelHoehe,
                             bildschirm.top() + titelHoehe, bildschirm.bottom() + 1 - hoehe);
    return {x, y, breite, hoehe};
}

void TGeraeteKonfiguration::FormShow()
{
    common::KavroZustand& z = common::Zustand();
    const exchange::BenutzerEinstellungen einstellungen = exchange::BenutzerEinstellungen::Offen();
    Geraete.Tab.DialogGezeigt();
    // Undoes the mark of the last closing, which otherwise would keep FormActivate and
    // FormDeactivate switched off.
    m_schliessenFertig = false;
    auswahlTexteSetzen();
    listeVerschieben(PageControl1->currentIndex());
    if (z.iniKavroDeck)
        edtSicherungPfad->setText(q(z.iniKavroDeck->readString("Sicherung", "Pfad", ".\\ztsave")));
    breiteAnpassen();
    chkSicherungNachfrage->setChecked(z.pfad.SicherungNachfrage);
    edtSicherungAnzahl->setText(QString::number(z.pfad.SicherungAnzahl));
    chkLoeschenNachfragen->setChecked(einstellungen.lesen(exchange::ini::LoeschenNachfragen));
    Programm.Laden();
    FarbenAnzeigen();
    // Set before the device is loaded: the visible page counts as the one to be saved when it is
    // left.
    m_vorherigeSeite = PageControl1->currentIndex();

    listeFuellen();
    // Looks for the device of the session by its section and not by its row, because listeFuellen
    // has just read the list again.
    int index = -1;
    if (z.oKavro.oGeraet.Sektion > 0) {
        for (std::size_t i = 0; i < z.oGeraete.size(); ++i) {
            if (z.oGeraete[i].Sektion == z.oKavro.oGeraet.Sektion)
                index = static_cast<int>(i);
        }
    }
    // No plan was opened yet: the device chosen in the main window is its
    // current device all the same.
    if (index < 0 && z.oKavro.GeraeteIndex >= 0 && static_cast<std::size_t>(z.oKavro.GeraeteIndex) < z.oGeraete.size())
        index = z.oKavro.GeraeteIndex;
    if (index >= 0) {
        lstGeraete->setCurrentRow(index);
        GeraetKlick();
    } else {
        // No device to show, so the fields are prepared for a new one.
        btnNeuClick();
    }
    // Read after the device was loaded, because loading can open the plan. With an open plan
    // neither the choice in the list nor adding or deleting is possible.
    const bool frei = !exchange::Plan().bPlanOffen;
    lstGeraete->setEnabled(frei);
    btnNeu->setEnabled(frei);
    btnLoeschen->setEnabled(frei && index >= 0);
}

// Sizes and places the window for its widest page. With nurWachsen a window that is already wide
// enough is left alone, so a page change does not move a window the user has placed; if it has to
// grow, it is also placed anew.
void TGeraeteKonfiguration::breiteAnpassen(bool nurWachsen)
{
    if (!screen())
        return;
    const QWidget* haupt = parentWidget() ? parentWidget()->window() : nullptr;
    // As wide as the widest page needs, so that no page scrolls sideways
    // (its "Speichern" out of sight) where the screen has the room.
    const QSize gewuenscht(std::max(width(), BreiteOhneQuerRollen(*this, *PageControl1)), height());
    if (nurWachsen && gewuenscht.width() <= width())
        return;
    const QRect lage = FensterLage(gewuenscht, style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this),
                                   haupt ? haupt->geometry() : QRect(), screen()->availableGeometry());
    // The client area: the title bar stays above it on the screen.
    setGeometry(lage);
}

// Brings a page to the front without saving the old one or loading a device. As the blocker keeps
// PageControl1Change from running, the two things other code relies on are done here: the
// remembered page and the place of the list.
void TGeraeteKonfiguration::seiteZeigen(int seite)
{
    if (PageControl1->currentIndex() != seite) {
        const QSignalBlocker sperre(PageControl1);
        PageControl1->setCurrentIndex(seite);
    }
    m_vorherigeSeite = seite;
    listeVerschieben(seite);
}

// There is a single device list widget, which moves into the layout of the page being shown. A
// page without a place for it, or an index out of range, leaves the list where it is.
void TGeraeteKonfiguration::listeVerschieben(int seite)
{
    if (seite < 0 || static_cast<std::size_t>(seite) >= m_listenPlatz.size() || !m_listenPlatz[static_cast<std::size_t>(seite)])
        return;
    m_listenPlatz[static_cast<std::size_t>(seite)]->insertWidget(0, lstGeraete, 1);
    // A widget that gets a new parent can end up hidden, hence the explicit show().
    lstGeraete->show();
    lstGeraete->raise();
}

// Saves what belongs to the page being left, then loads the device for the new one. The signal
// arrives after the tab has already changed, so a refused entry means switching back, which
// seiteZeigen and fokusNach do without triggering this method again.
void TGeraeteKonfiguration::PageControl1Change(int seite)
{
    if (m_vorherigeSeite >= 0 && m_vorherigeSeite != seite) {
        if (m_vorherigeSeite == SeiteVideotext) {
            // Cleared before the call, so that a refusal from an earlier attempt cannot hold the
            // page.
            m_vtAbgelehnt = false;
            Rufen(Haken.btnVTSpeichernClick, "TGeraeteKonfiguration.btnVTSpeichernClick", true);
            // A refused value stays where it was typed, with the page's
            // other edits: the page is not left and not loaded again.
            if (m_vtAbgelehnt) {
                seiteZeigen(SeiteVideotext);
                return;
            }
        }
        if (m_vorherigeSeite == SeiteGeraet && !geraetSpeichern()) {
            fokusNach(Geraete.FokusFeld());
            return;
        }
    }
    // Updated only after both checks passed; on a refusal the old page remains the one to be
    // saved.
    m_vorherigeSeite = seite;
    listeVerschieben(seite);
    // A page measured after a language switch may need more room than the
    // page the switch was made on.
    if (isVisible())
        breiteAnpassen(true);
    // An exception from loading is logged here and does not travel on into Qt's event handling,
    // which is not made for it.
    try {
        GeraetKlick();
    } catch (const std::exception& fehler) {
        common::LogSchreiben(std::string("GeraetKlick: ") + fehler.what());
    }
}

// Decides whether the dialog may close: first the device fields, then the teletext page, then the
// number of undo steps. The first refusal ends the check and leaves the dialog open at the entry
// concerned.
bool TGeraeteKonfiguration::FormCloseQuery()
{
    if (!geraetSpeichern(true)) {
        fokusNach(Geraete.FokusFeld());
        return false;
    }
    if (!Rufen(Haken.btnVTSpeichernClick, "TGeraeteKonfiguration.btnVTSpeichernClick", true))
        return false;
    const UndoPruefung undo = UndoAnzahlPruefen(s(edtUndoAnzahl->text()));
    // Text is the number of the message to show, and 0 means the value is accepted.
    if (undo.Text != 0) {
        texts::MsgBox(texts::GetTextSprache(undo.Text), texts::GetTextSprache(undo.Titel), texts::kMbIconWarning);
        PageControl1->setCurrentIndex(SeiteSendeplan);
        edtUndoAnzahl->setFocus();
        return false;
    }
    // Written and passed to the main window only after all three checks succeeded, so a refused
    // closing does not change the undo setting.
    exchange::BenutzerEinstellungen::Offen().schreiben(exchange::ini::UndoAnzahl, undo.Anzahl);
    Rufen(Hauptfenster().UndoAnzahlSetzen, "HauptfensterDienste.UndoAnzahlSetzen", undo.Anzahl);
    // From here on activating or deactivating the window no longer loads or saves the teletext
    // page, until FormShow clears the mark.
    m_schliessenFertig = true;
    return true;
}

void TGeraeteKonfiguration::FormClose()
{
    // A NIT fetch still running ends with the dialog.
    Nit->Abbrechen();
    exchange::Plan().bGeraetWirdGeleert = false;
    // With no plan open, the session's device was only the one on display here, and the main
    // window is asked to reset it.
    if (!exchange::Plan().bPlanOffen)
        Rufen(Hauptfenster().oKavroZuruecksetzen, "HauptfensterDienste.oKavroZuruecksetzen");
}

// The way out for the close button, Escape and the window's own close box alike, as Qt ends a
// dialog through done. Returning without calling the base class keeps the dialog open. m_schliesst
// marks the closing in progress: a nested call goes straight to the base class and does not run
// the checks a second time.
void TGeraeteKonfiguration::done(int ergebnis)
{
    if (!m_schliesst) {
        if (!FormCloseQuery())
            return;
        m_schliesst = true;
        FormClose();
        QDialog::done(ergebnis);
        m_schliesst = false;
        return;
    }
    QDialog::done(ergebnis);
}

void TGeraeteKonfiguration::changeEvent(QEvent* ereignis)
{
    QDialog::changeEvent(ereignis);
    // The event reports both gaining and losing activation, so the current state tells them apart.
    // A hidden window is ignored.
    if (ereignis->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow())
        FormDeactivate();
    if (ereignis->type() == QEvent::ActivationChange && isVisible() && isActiveWindow())
        FormActivate();
}

void TGeraeteKonfiguration::FormActivate()
{
    if (m_schliessenFertig)
        return;
    // The plan must be open and the session must allow teletext editing; the page gets both as one
    // flag.
    Videotext->FormActivate(exchange::Plan().bPlanOffen && common::Zustand().oKavro.VideotextBearbeiten);
}

// Saves the encoder and teletext settings when the user turns to another window. The result is
// ignored, since there is nothing to hold back. While the dialog is closing it does nothing,
// because FormCloseQuery has saved already.
void TGeraeteKonfiguration::FormDeactivate()
{
    if (m_schliesst || m_schliessenFertig)
        return;
    Rufen(Haken.EncoderSpeichern, "TGeraeteKonfiguration.EncoderSpeichern");
    Rufen(Haken.btnVTSpeichernClick, "TGeraeteKonfiguration.btnVTSpeichernClick", true);
}

void TGeraeteKonfiguration::Zeigen(int seite, const std::string& feld)
{
    const bool seiteGueltig = seite >= 0 && seite < PageControl1->count();
    // Asked again while it shows (its show opened the plan, and the opening
    // asks for a page): the shown dialog goes to that page. A second exec of
    // the same dialog would leave it unmapped and its menu entry dead.
    const bool schonGezeigt = m_zeigt;
    if (seiteGueltig && !schonGezeigt) {
        // The page is chosen before the dialog shows, so FormShow finds it as the current one. The
        // blocker prevents saving and loading for a dialog not yet visible.
        const QSignalBlocker sperre(PageControl1);
        PageControl1->setCurrentIndex(seite);
    }
    // The show loads the device and enables the pages it allows (the
    // teletext page only then): a page it refused before is chosen again
    // afterwards, as a click on its tab would, and then the field focused.
    QTimer::singleShot(0, this, [this, seite, seiteGueltig, name = q(feld)] {
        if (seiteGueltig && PageControl1->currentIndex() != seite && PageControl1->isTabEnabled(seite))
            PageControl1->setCurrentIndex(seite);
        if (!name.isEmpty()) {
            if (auto* w = findChild<QWidget*>(name))
                w->setFocus();
        }
    });
    if (schonGezeigt)
        return;
    m_zeigt = true;
    exec();
    m_zeigt = false;
}

// --- Groups ------------------------------------------------------------------

void TGeraeteKonfiguration::BoxAktivieren(QWidget* box, bool b, bool bSelf)
{
    // Switches the controls in a group one by one and goes down into nested groups. Nested groups
    // are switched along with their contents; the outer one only if bSelf is set. The device list
    // is left out because it can lie in any of these groups and follows its own permission.
    try {
        for (QWidget* kind : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (kind == lstGeraete)
                continue;
            if (istBehaelter(kind))
                BoxAktivieren(kind, b, true);
            else
                kind->setEnabled(b);
        }
        if (bSelf)
            box->setEnabled(b);
    } catch (const std::exception& fehler) {
        texts::MsgBox(texts::GetTextSprache(2284) + " " + fehler.what());
    }
}

void TGeraeteKonfiguration::BoxSichtbar(QWidget* box, bool b)
{
    // Like BoxAktivieren but for visibility, and here the group itself always follows. The device
    // list keeps its state, since listeVerschieben looks after it.
    for (QWidget* kind : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (kind == lstGeraete)
            continue;
        if (istBehaelter(kind))
            BoxSichtbar(kind, b);
        else
            kind->setVisible(b);
    }
    box->setVisible(b);
}

void TGeraeteKonfiguration::TabAktivieren(QWidget* seite, bool b)
{
    // Switches the contents of a page but not the page, so its tab stays selectable. The scroll
    // area is entered and not disabled, so a locked page can still be scrolled and read.
    for (QWidget* kind : seite->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (kind == lstGeraete)
            continue;
        // The page's scrolling content: its controls, the scroll bars stay.
        if (auto* rollen = qobject_cast<QScrollArea*>(kind); rollen && rollen->widget())
            TabAktivieren(rollen->widget(), b);
        else
            kind->setEnabled(b);
    }
}

// --- Device page ---------------------------------------------------------------

void TGeraeteKonfiguration::listeFuellen()
{
    // Refilling changes the current row several times; the blocker keeps that quiet. The selection
    // is lost, so callers that need one set the row afterwards.
    const QSignalBlocker sperre(lstGeraete);
    lstGeraete->clear();
    for (const std::string& eintrag : Geraete.Laden())
        lstGeraete->addItem(q(eintrag));
}

void TGeraeteKonfiguration::feldGeaendert()
{
    // Ignores changes that come from filling the fields, so only the user's own edits make a
    // device count as changed.
    if (!Geraete.Tab.Laedt)
        Geraete.Tab.FeldGeaendert();
}

// Collects the fields as they stand. Numbers such as the timeout or the lead time stay text,
// because checking them is part of saving, which can then point to the wrong field.
GeraeteEingaben TGeraeteKonfiguration::Eingaben() const
{
    GeraeteEingaben e;
    e.Nr = s(edtNr->text());
    e.Name = s(edtName->text());
    e.IPAuto = optIPAuto->isChecked();
    e.IP = s(edtIP->text());
    e.TimeOut = s(edtTimeOut->text());
    e.Port = cmbPort->currentIndex();
    e.SendeDauer = s(edtSendeDauer->text());
    e.ZeitAuto = chkZeitAuto->isChecked();
    e.ZeitVariable = s(edtZeitVariable->text());
    e.Virtuell = chkVirtuell->isChecked();
    e.Archiv = s(edtArchiv->text());
    e.Master = optMaster->isChecked();
    e.Slave = optSlave->isChecked();
    const int master = cmbMasterDevices->currentIndex();
    // The combo box gives a row, while the device stores a section: with m_masterSektionen = {3,
    // 7}, row 1 means section 7. No choice, or a row outside the table, gives -1.
    e.MasterDevice = master >= 0 && static_cast<std::size_t>(master) < m_masterSektionen.size()
                         ? m_masterSektionen[static_cast<std::size_t>(master)]
                         : -1;
    e.SendeplanBearbeiten = chkSendeplanBearbeiten->isChecked();
    e.VideotextBearbeiten = RadioButton3->isChecked();
    e.TafelAnzahl = s(Videotext->cmbVTMaxTafeln->currentText());
    e.TafelAnzahlAktiv = Videotext->cmbVTMaxTafeln->isEnabled();
    return e;
}

// Passes the entries on for checking and saving and brings fields and list up to date. Returns
// false when an entry is refused; moving to that field is left to the caller, normally through
// fokusNach.
bool TGeraeteKonfiguration::geraetSpeichern(bool schliessen)
{
    GeraeteEingaben e = Eingaben();
    const bool ok = Geraete.GeraetSpeichern(e, schliessen);
    // The check may have filled the archive folder or switched teletext off.
    edtArchiv->setText(q(e.Archiv));
    RadioButton3->setChecked(e.VideotextBearbeiten);
    optVideotextAus->setChecked(!e.VideotextBearbeiten);
    // A different count means that a device was added, so the list is built anew. Otherwise only
    // the texts are replaced, which keeps the rows and their selection.
    if (ok && Geraete.Eintraege().size() != static_cast<std::size_t>(lstGeraete->count())) {
        listeFuellen();
    } else if (ok) {
        const QSignalBlocker sperre(lstGeraete);
        for (int i = 0; i < lstGeraete->count(); ++i)
            lstGeraete->item(i)->setText(q(Geraete.Eintraege()[static_cast<std::size_t>(i)]));
    }
    // Refilling has dropped the selection, so the saved device is marked again, without signals.
    if (ok && Geraete.Auswahl() >= 0) {
        const QSignalBlocker sperre(lstGeraete);
        lstGeraete->setCurrentRow(Geraete.Auswahl());
    }
    return ok;
}

// Goes to the page of the refused field and puts the cursor into it. With Keins it shows the
// device page and sets no focus.
void TGeraeteKonfiguration::fokusNach(GeraeteFeld feld)
{
    QWidget* ziel = nullptr;
    switch (feld) {
    case GeraeteFeld::Nr: ziel = edtNr; break;
    case GeraeteFeld::Name: ziel = edtName; break;
    case GeraeteFeld::IP: ziel = edtIP; break;
    case GeraeteFeld::TimeOut: ziel = edtTimeOut; break;
    case GeraeteFeld::Port: ziel = cmbPort; break;
    case GeraeteFeld::SendeDauer: ziel = edtSendeDauer; break;
    case GeraeteFeld::Archiv: ziel = edtArchiv; break;
    case GeraeteFeld::Keins: break;
    }
    // The lead time lies on the send-plan page; every other field on the
    // device page.
    const int seite = feld == GeraeteFeld::SendeDauer ? SeiteSendeplan : SeiteGeraet;
    {
        // Without the blocker the switch would run PageControl1Change, which would try to save the
        // same refused entries again.
        const QSignalBlocker sperre(PageControl1);
        PageControl1->setCurrentIndex(seite);
    }
    m_vorherigeSeite = seite;
    listeVerschieben(seite);
    if (ziel)
        ziel->setFocus();
}

bool TGeraeteKonfiguration::btnSpeichernClick()
{
    // Remembered before saving, because saving can open the plan; nachPlanOeffnung compares the
    // states before and after.
    const bool planVorher = exchange::Plan().bPlanOffen;
    const bool ok = geraetSpeichern();
    if (!ok)
        fokusNach(Geraete.FokusFeld());
    else
        nachPlanOeffnung(planVorher);
    return ok;
}

// Handles a choice in the list and is also run by a page change and by FormShow. A pending change
// belongs to the device edited so far and is saved first; if that fails, the selection goes back
// to that device and the clicked one is not loaded.
void TGeraeteKonfiguration::GeraetKlick()
{
    lblMappedChannel->hide();
    const common::KavroZustand& z = common::Zustand();
    int geklickt = lstGeraete->currentRow();
    if (Geraete.Tab.AenderungOffen) {
        // The section is remembered, not the row, because saving can add a device or change the
        // order. If section 7 was clicked in row 2 and stands in row 3 afterwards, the search
        // below finds row 3.
        const std::int32_t geklicktSektion = geklickt >= 0 && static_cast<std::size_t>(geklickt) < z.oGeraete.size()
                                                 ? z.oGeraete[static_cast<std::size_t>(geklickt)].Sektion
                                                 : -1;
        const bool neu = Geraete.Tab.NeuesGeraet;
        {
            const QSignalBlocker sperre(lstGeraete);
            // Puts the selection back on the device being saved; a new device has no row yet, so
            // nothing is selected.
            lstGeraete->setCurrentRow(neu ? -1 : Geraete.Tab.LetzterIndex);
        }
        if (!geraetSpeichern()) {
            const QSignalBlocker sperre(lstGeraete);
            if (neu)
                lstGeraete->setCurrentRow(-1);
            fokusNach(Geraete.FokusFeld());
            return;
        }
        // If the section is no longer in the list this stays -1, and geraetLaden then takes the
        // last device.
        geklickt = -1;
        for (std::size_t i = 0; i < z.oGeraete.size(); ++i) {
            if (z.oGeraete[i].Sektion == geklicktSektion)
                geklickt = static_cast<int>(i);
        }
    }
    geraetLaden(geklickt);
}

void TGeraeteKonfiguration::nachPlanOeffnung(bool planVorher)
{
    // The main window's device choice may open the plan (its setting to
    // fetch the data on choosing a device): the dialog then shows that
    // device as the open one, with the rules of an open plan.
    if (planVorher || !exchange::Plan().bPlanOffen)
        return;
    const common::KavroZustand& z = common::Zustand();
    for (std::size_t i = 0; i < z.oGeraete.size(); ++i) {
        if (z.oGeraete[i].Sektion == z.oKavro.oGeraet.Sektion) {
            geraetLaden(static_cast<int>(i));
            return;
        }
    }
}

// Fills all pages with one device. The order matters: mark loading, set the fields, work out and
// apply the permissions, load the other pages, then tell the main window, and last of all react to
// a plan that this has opened.
void TGeraeteKonfiguration::geraetLaden(int index)
{
    common::KavroZustand& z = common::Zustand();
    const exchange::PlanZustand& plan = exchange::Plan();
    const bool planVorher = plan.bPlanOffen;
    // Drops a device type chosen in the type dialog but not saved, so it cannot end up with
    // another device.
    Geraete.Tab.Typ = {};
    if (z.oGeraete.empty()) {
        btnNeuClick();
        return;
    }
    // An index outside the list, also -1 for no selection, leads to the last device. The list is
    // not empty at this point.
    if (index < 0 || static_cast<std::size_t>(index) >= z.oGeraete.size())
        index = static_cast<int>(z.oGeraete.size()) - 1;
    // A copy on purpose: the calls to the main window further down can change the device list, and
    // a reference into it would then be invalid.
    const common::RGeraet g = z.oGeraete[static_cast<std::size_t>(index)];
    Geraete.AuswahlSetzen(index);
    {
        const QSignalBlocker sperre(lstGeraete);
        lstGeraete->setCurrentRow(index);
    }
    // Up to LadenBeenden, feldGeaendert treats changes of the fields as part of loading.
    Geraete.Tab.LadenBeginnen(index, g.Sektion);
    try {
        edtName->setText(q(g.Name));
        edtNr->setText(QString::number(g.Nr));
        edtIP->setText(q(g.IP));
        edtTimeOut->setText(QString::number(g.TimeOut));
        cmbPort->setCurrentIndex(g.Port);
        optIPAuto->setChecked(g.IPAuto);
        optIP->setChecked(!g.IPAuto);
        optMaster->setChecked(!g.Slave);
        optSlave->setChecked(g.Slave);
        // The device record counts the lead time in frames, the field shows seconds.
        edtSendeDauer->setText(QString::number(g.SendeDauer / kFramesJeSekunde));
        chkGeraetespeicherAbgleich->setChecked(g.GeraeteSpeicherAbgleichen);
        chkGeraetespeicherAbgleich->setEnabled(true);
        grpUhr->setEnabled(true);
        // First everything in the group is enabled, then freigabenAnwenden narrows it, so no lock
        // of the device shown before is left over.
        BoxAktivieren(grpBearbeiten, true);

        // The values of the session describe the open device only. For another one the stored
        // values count, even while a plan is open.
        const bool offenesGeraet = plan.bPlanOffen && g.Sektion == z.oKavro.oGeraet.Sektion;
        FreigabeLage lage;
        lage.PlanOffen = plan.bPlanOffen;
        lage.OffenesGeraet = offenesGeraet;
        lage.Wiederherstellung = z.oKavro.Wiederherstellung;
        lage.SendeplanBearbeiten = g.SendeplanBearbeiten;
        lage.VideotextBearbeiten = g.VideotextBearbeiten;
        lage.Virtuell = g.OfflineArbeiten;
        lage.Slave = g.Slave;
        lage.Clustergroesse = g.Clustergroesse;
        lage.SitzungClustergroesse = z.oKavro.Clustergroesse;
        lage.ControlerArt = g.ControlerArt;
        // The code reported in the session wins for the open device; 0 means unknown, and then the
        // stored one from the device list is used.
        lage.DevCode = offenesGeraet && z.oKavro.DevCode != 0 ? z.oKavro.DevCode
                                                              : deckZahl(g.Sektion, "DevCode");
        lage.SitzungSendeplanBearbeiten = z.oKavro.SendeplanBearbeiten;
        lage.SitzungVideotextBearbeiten = z.oKavro.VideotextBearbeiten;
        lage.EncoderGefuellt = !z.Encoder.empty();
        lage.TafelDatumZeitMoeglich = common::FirmwareAb(common::FirmwareVersion().FwTafeldatum);
        lage.TafelAnzahlWaehlbar = VTSitzung().SeitenanzahlWaehlbar;
        lage.Flof = VTSitzung().FLOFFaehig;
        m_freigaben = FreigabenBestimmen(lage);
        // Applied before the other pages load their contents, since those loads may set the state
        // of single controls again.
        freigabenAnwenden(m_freigaben);
        Sendeplan->Laden(sektionsName(g.Sektion), offenesGeraet, deckZahl(g.Sektion, "AutomatischSenden") != 0,
                         deckZahl(g.Sektion, "SendenIgnorieren") != 0);
        Videotext->VideotextEinstellungenLaden(offenesGeraet);
        if (m_freigaben.NitAdresse)
            Nit->AdresseSetzen(NitSitzungsAdresse());
        // The open plan's NIT as the opening fetched it.
        if (offenesGeraet && m_freigaben.NitSeite)
            Nit->GespeichertZeigen();
        Kanalbilder->Laden(g, offenesGeraet, m_freigaben);
        Vorschau->Laden(g, m_freigaben);
        if (offenesGeraet) {
            // For the open device the address in use replaces the stored one set above. An empty
            // session address leaves the stored one visible.
            if (!z.oKavro.ipAdresse.empty())
                edtIP->setText(q(z.oKavro.ipAdresse));
            chkVideotextDatenaustausch->setChecked(z.oKavro.VideotextDatenaustausch);
            chkSendeplanDatenaustausch->setChecked(z.oKavro.Sendeplandatenaustausch);
        }

        edtFirmware->setText(q(FirmwareText(g.Firmware)));
        chkSendeplanBearbeiten->setChecked(g.SendeplanBearbeiten);
        RadioButton3->setChecked(g.VideotextBearbeiten);
        optVideotextAus->setChecked(!g.VideotextBearbeiten);
        edtArchiv->setText(q(g.Duplikatpfad));
        chkVirtuell->setChecked(g.OfflineArbeiten);
        grpArchiv->setVisible(true);
        const auto player = static_cast<common::TPlayerTyp>(deckZahl(g.Sektion, "PlayerTyp"));
        // The player type is passed on only for a device that works offline; for others P_None is
        // given.
        edtTyp->setText(q(Geraete.GeraeteTypErmitteln(-1, -1, -1, g.OfflineArbeiten ? player : common::TPlayerTyp::P_None)));
        chkZeitAuto->setChecked(g.ZeitAuto);
        edtFreierSpeicher->clear();

        const MasterWahl master = MasterAuswahl(z.oGeraete, g.Sektion, g.MasterDevice);
        cmbMasterDevices->clear();
        for (const std::string& eintrag : master.Eintraege)
            cmbMasterDevices->addItem(q(eintrag));
        // Taken from the same result as the combo box entries, so that the row number fits both.
        // Eingaben relies on this.
        m_masterSektionen = master.Sektionen;
        cmbMasterDevices->setCurrentIndex(master.Index);
        cmbMasterDevices->setEnabled(optSlave->isChecked());

        // Skipped while a plan is open, because the main window then already has its device. The
        // second call can open the plan, which is why planVorher was read at the start.
        if (!plan.bPlanOffen) {
            // The loaded device becomes the main window's device.
            Rufen(Hauptfenster().GeraeteAuswahlSetzen, "HauptfensterDienste.GeraeteAuswahlSetzen", index);
            Rufen(Hauptfenster().cmbKundenNrChange, "HauptfensterDienste.cmbKundenNrChange");
        }
    } catch (const std::exception& fehler) {
        common::LogSchreiben(std::string("GeraetKlick: ") + fehler.what());
    }
    edtZeitVariable->setText(q(z.iniKavroDeck ? z.iniKavroDeck->readString(sektionsName(g.Sektion), "ZeitVariable", "")
                                              : std::string()));
    // Stands behind the catch, so that loading is ended even if an exception cut it short.
    // Otherwise later edits would not count as changes.
    Geraete.Tab.LadenBeenden();
    // With a plan open the list cannot change, so there is nothing to delete.
    btnLoeschen->setEnabled(m_freigaben.Liste);
    // Has to be last: it may load a device again from the beginning, and anything after it would
    // overwrite that result.
    nachPlanOeffnung(planVorher);
}

// Turns the permissions into the state of the controls. It works from the large to the small:
// pages first, then groups, then single buttons and fields, because switching a page or group also
// switches everything inside it and would undo a setting made earlier.
void TGeraeteKonfiguration::freigabenAnwenden(const Freigaben& f)
{
    TabAktivieren(tabSendeplan, f.SendeplanSeite);
    BoxAktivieren(grpUndo, f.Undo);
    BoxAktivieren(Sendeplan->grpSendenAenderungen, f.Undo);
    // The EPG group is the open device's alone (grey, as its neighbours, otherwise).
    BoxAktivieren(Sendeplan->BoxEPG, f.Epg);
    TabAktivieren(tabNIT, f.NitSeite);
    PageControl1->setTabEnabled(SeiteVideotext, f.VideotextSeite);
    Videotext->setEnabled(f.VideotextPanel);
    Nit->btnNitRefresh->setEnabled(f.NitAdresse);
    lstGeraete->setEnabled(f.Liste);
    btnNeu->setEnabled(f.Liste);
    for (QWidget* w : std::initializer_list<QWidget*>{edtNr, optIPAuto, optIP, edtTimeOut, cmbPort})
        w->setEnabled(f.Stammdaten);
    edtIP->setEnabled(f.Stammdaten && optIP->isChecked());
    BoxAktivieren(grpBearbeiten, f.Bearbeiten);
    BoxSichtbar(grpBearbeiten, f.BearbeitenSichtbar);
    BoxAktivieren(grpArchiv, f.Archiv);
    BoxAktivieren(grpDatenaustausch, f.Datenaustausch);
    // Comes after its group, as the teletext exchange can be locked while the rest of the group is
    // open.
    chkVideotextDatenaustausch->setEnabled(f.DatenaustauschVideotext);
    BoxSichtbar(grpDatenaustausch, f.DatenaustauschSichtbar);
    btnGeraeteTyp->setEnabled(f.GeraeteTyp);
    // This only sets the lock. It is lifted by geraetLaden and felderLeeren, which enable the box
    // before they call this method.
    if (f.AbgleichErzwungen) {
        chkGeraetespeicherAbgleich->setChecked(true);
        chkGeraetespeicherAbgleich->setEnabled(false);
    }
    btnUhrSetzen->setEnabled(kGeraeteAktionen && f.UhrSetzen);
    btnFreierSpeicher->setEnabled(kGeraeteAktionen && f.FreierSpeicher);
    btnArchiv->setEnabled(kGeraeteAktionen && f.Archiv);
    btnGeraeteSpeicherAbgleich->setEnabled(kGeraeteAktionen && f.Abgleich);
    grpWartung->setEnabled(kGeraeteAktionen);
}

void TGeraeteKonfiguration::btnNeuClick()
{
    // A pending change is saved before its fields are cleared; if it is refused, the entries stay
    // and no new device is begun.
    if (Geraete.Tab.AenderungOffen && !geraetSpeichern()) {
        fokusNach(Geraete.FokusFeld());
        return;
    }
    const NeuesGeraetVorlage v = Geraete.NeuesGeraetVorbereiten();
    felderLeeren(v);
}

// Fills the fields from the template for a new device. Laedt is set meanwhile, so that clearing
// the fields does not count as an edit.
void TGeraeteKonfiguration::felderLeeren(const NeuesGeraetVorlage& v)
{
    Geraete.Tab.Laedt = true;
    const GeraeteEingaben& e = v.Eingaben;
    {
        const QSignalBlocker sperre(lstGeraete);
        lstGeraete->setCurrentRow(-1);
        lstGeraete->clearSelection();
    }
    edtName->setText(q(e.Name));
    edtNr->setText(q(e.Nr));
    optIPAuto->setChecked(e.IPAuto);
    optIP->setChecked(!e.IPAuto);
    edtIP->setText(q(e.IP));
    edtTimeOut->setText(q(e.TimeOut));
    cmbPort->setCurrentIndex(e.Port);
    edtSendeDauer->setText(q(e.SendeDauer));
    chkVirtuell->setChecked(e.Virtuell);
    edtArchiv->setText(q(e.Archiv));
    optMaster->setChecked(e.Master);
    optSlave->setChecked(e.Slave);
    chkSendeplanBearbeiten->setChecked(e.SendeplanBearbeiten);
    RadioButton3->setChecked(e.VideotextBearbeiten);
    optVideotextAus->setChecked(!e.VideotextBearbeiten);
    chkZeitAuto->setChecked(e.ZeitAuto);
    edtZeitVariable->setText(q(e.ZeitVariable));
    chkGeraetespeicherAbgleich->setChecked(v.AbgleichAutomatisch);
    chkGeraetespeicherAbgleich->setEnabled(true);
    for (QLineEdit* leer : {edtFirmware, edtTyp, edtFreierSpeicher})
        leer->clear();
    // There is no section of its own to consider yet and no master chosen, so -1 stands for both.
    const MasterWahl master = MasterAuswahl(common::Zustand().oGeraete, -1, -1);
    cmbMasterDevices->clear();
    for (const std::string& eintrag : master.Eintraege)
        cmbMasterDevices->addItem(q(eintrag));
    m_masterSektionen = master.Sektionen;
    cmbMasterDevices->setEnabled(e.Slave);

    Freigaben f;
    f.Liste = !exchange::Plan().bPlanOffen;
    f.Datenaustausch = false;
    f.Archiv = true;
    f.Bearbeiten = true;
    m_freigaben = f;
    freigabenAnwenden(f);
    btnLoeschen->setEnabled(false);
    // These come after freigabenAnwenden, which enables the maintenance group. Clock, maintenance
    // and memory comparison need a device that exists, and this one has not been saved.
    grpUhr->setEnabled(false);
    grpWartung->setEnabled(false);
    btnGeraeteSpeicherAbgleich->setEnabled(false);
    Geraete.Tab.Laedt = false;
}

void TGeraeteKonfiguration::btnLoeschenClick()
{
    // Saving first means that the row read below and the stored list describe the same devices,
    // even if the pending change was a new one.
    if (Geraete.Tab.AenderungOffen && !geraetSpeichern()) {
        fokusNach(Geraete.FokusFeld());
        return;
    }
    Geraete.AuswahlSetzen(lstGeraete->currentRow());
    const std::size_t vorher = common::Zustand().oGeraete.size();
    Geraete.btnLoeschenClick();
    // An unchanged count means nothing was deleted, so the display stays as it is.
    if (common::Zustand().oGeraete.size() == vorher)
        return;
    listeFuellen();
    // After the last device is gone the fields are prepared for a new one; otherwise the device
    // now selected is loaded.
    if (common::Zustand().oGeraete.empty())
        btnNeuClick();
    else
        geraetLaden(Geraete.Auswahl());
}

// Lets the user choose the device type. The choice is only kept in Geraete.Tab.Typ and marked as a
// change, so it takes effect with the next save and is lost when a device is loaded before that.
void TGeraeteKonfiguration::btnGeraeteTypClick()
{
    common::KavroZustand& z = common::Zustand();
    TGeraeteTyp dialog(this);
    const int i = Geraete.Auswahl();
    std::int32_t bisherigeArt = Geraete.Tab.Typ.ControlerArt;
    if (i >= 0 && static_cast<std::size_t>(i) < z.oGeraete.size() && z.iniKavroDeck) {
        const common::RGeraet& g = z.oGeraete[static_cast<std::size_t>(i)];
        const std::string sektion = sektionsName(g.Sektion);
        // A type chosen earlier but not yet saved goes first; 0 means there is none, and then the
        // stored one counts.
        if (bisherigeArt == 0)
            bisherigeArt = g.ControlerArt;
        const TypAuswahl a =
            TypVorbelegen(g.ControlerArt, z.iniKavroDeck->readInteger(sektion, "DevCode", 0), g.Clustergroesse, g.PlayerTyp);
        dialog.Vorbelegen(a);
        // The dialog counts players from 0, the file from 1: choice 0 is written as 1. A failed
        // write is logged and the dialog opens all the same.
        if (a.PlayerSchreiben) {
            if (const auto ok = z.iniKavroDeck->writeInteger(sektion, "PlayerTyp", a.Player + 1); !ok)
                common::LogSchreiben("In " + z.iniKavroDeck->path().string() + " could NOT be saved: " + ok.error().text);
        }
    }
    // If this hook is set it takes the place of exec(); in both cases the dialog itself says
    // whether it was accepted.
    if (TypDialogZeigen)
        TypDialogZeigen(dialog);
    else
        dialog.exec();
    if (!dialog.akzeptiert())
        return;
    const GewaehlterTyp t = TypUebernehmen(dialog.Auswahl(), bisherigeArt);
    Geraete.Tab.Typ = t;
    edtTyp->setText(q(Geraete.GeraeteTypErmitteln(t.ControlerArt, t.Clustergroesse, t.DevCode, t.PlayerTyp)));
    Geraete.Tab.FeldGeaendert();
}

void TGeraeteKonfiguration::chkVirtuellClick()
{
    // Marks the change, then adjusts the buttons at once, without waiting for a save. The type can
    // be chosen by hand for a virtual device only, while reading the free space and setting the
    // clock need a real one.
    feldGeaendert();
    const bool virtuell = chkVirtuell->isChecked();
    BoxAktivieren(grpArchiv, true);
    btnArchiv->setEnabled(kGeraeteAktionen);
    btnGeraeteTyp->setEnabled(virtuell);
    btnFreierSpeicher->setEnabled(kGeraeteAktionen && !virtuell);
    btnUhrSetzen->setEnabled(kGeraeteAktionen && !virtuell);
}

void TGeraeteKonfiguration::optMasterClick()
{
    // Choosing a master makes sense for a slave only, so the combo box follows the option at once.
    feldGeaendert();
    cmbMasterDevices->setEnabled(optSlave->isChecked());
}

void TGeraeteKonfiguration::cmbMasterDevicesChange() { feldGeaendert(); }

void TGeraeteKonfiguration::RadioButton3Click() { feldGeaendert(); }

void TGeraeteKonfiguration::chkVideotextDatenaustauschMouseUp()
{
    // Takes effect immediately and is not part of the pending change: Eingaben does not read this
    // box, so the Save button does not depend on it. The same goes for the send-plan exchange
    // below.
    VideotextDatenaustauschSetzen(chkVideotextDatenaustausch->isChecked());
}

void TGeraeteKonfiguration::chkSendeplanDatenaustauschMouseUp()
{
    SendeplanDatenaustauschSetzen(chkSendeplanDatenaustausch->isChecked());
}

bool TGeraeteKonfiguration::eventFilter(QObject* ziel, QEvent* ereignis)
{
    // Returning true swallows the key. Otherwise Qt would handle the arrow too and move on among
    // the radio buttons by itself.
    if (ereignis->type() == QEvent::KeyPress && ipTaste(ziel, static_cast<QKeyEvent*>(ereignis)->key()))
        return true;
    return QDialog::eventFilter(ziel, ereignis);
}

bool TGeraeteKonfiguration::ipTaste(QObject* ziel, int taste)
{
    // Up and Down switch between the two address options.
    if (taste == Qt::Key_Down && ziel == optIPAuto && optIPAuto->isChecked()) {
        optIP->setChecked(true);
        // setChecked sends no clicked signal, so the handler connected to the options does not
        // run; enabling the field and marking the change are repeated here.
        edtIP->setEnabled(m_freigaben.Stammdaten);
        edtIP->setFocus();
        feldGeaendert();
        return true;
    }
    // Works from the address field as well, so Up leads back to the automatic address. The field
    // is disabled and the focus moved, because a disabled field cannot keep it.
    if (taste == Qt::Key_Up && (ziel == optIP || ziel == edtIP) && optIP->isChecked()) {
        optIPAuto->setChecked(true);
        edtIP->setEnabled(false);
        optIPAuto->setFocus();
        feldGeaendert();
        return true;
    }
    return false;
}

}  // namespace kavro::planner::settings::ui

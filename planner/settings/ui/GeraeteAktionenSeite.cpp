// The device tab's actions of the settings dialog: the clocks, setting the
// device clock, free space and firmware, the archive folder chooser, the
// maintenance dialog and the memory reconciliation. The decisions live in
// planner/settings (GeraeteAktionen, GeraeteUhr, ArchivWahl, Wartung).
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <filesystem>
#include <memory>

#include "common/Records.h"
#include "common/Zeitfunktionen.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "common/texts/ui/TextTag.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanZustand.h"
#include "exchange/SitzungsZugang.h"
#include "exchange/Uhr.h"
#include "exchange/Verbinden.h"
#include "planner/HauptfensterDienste.h"
#include "planner/settings/ArchivWahl.h"
#include "planner/settings/GeraeteAktionen.h"
#include "planner/settings/ui/TGeraeteKonfiguration.h"
#include "planner/settings/ui/TWartung.h"
#include "planner/settings/ui/ArchivHaken.h"
#include "platform/IniFile.h"

namespace kavro::planner::settings::ui {

namespace {

using exchange::Rufen;

QString text(int nr) { return QString::fromStdString(texts::GetTextSprache(nr)); }

// "Gerätespeicher abgleichen".
constexpr int kTextSpeicherAbgleichen = 8760;
constexpr int kTextKeineUnterschiede = 1679;  // "Gerätespeicherabgleich> keine Änderungen"

// The text number sets the caption and is also handed to textTagSetzen, so one parameter feeds
// both and they cannot drift apart. The parent owns the button.
QPushButton* knopf(const char* name, int nr, QWidget* parent)
{
    auto* k = new QPushButton(text(nr), parent);
    k->setObjectName(name);
    texts::ui::textTagSetzen(k, nr);
    return k;
}

}  // namespace

// Adds the parts of the tab that act on the device. grpUhr, grpWartung and the buttons connected
// below must already exist. It is meant to run once: a second run would create the labels and
// buttons again and connect each click twice.
void TGeraeteKonfiguration::aktionenAnlegen()
{
    lblPCZeit = new QLabel(grpUhr);
    lblPCZeit->setObjectName("lblPCZeit");
    lblGeraeteZeit = new QLabel(grpUhr);
    lblGeraeteZeit->setObjectName("lblGeraeteZeit");
    // The clock labels take rows 0 and 1 from column 1 on, two columns wide. Without a grid layout
    // in grpUhr the labels still exist, so Timer1Timer can write to them, but no layout places
    // them.
    if (auto* g = qobject_cast<QGridLayout*>(grpUhr->layout())) {
        g->addWidget(lblPCZeit, 0, 1, 1, 2);
        g->addWidget(lblGeraeteZeit, 1, 1, 1, 2);
    }
    btnWartung = knopf("btnWartung", 1784, grpWartung);
    btnGeraeteSpeicherAbgleich = knopf("btnGeraeteSpeicherAbgleich", kTextSpeicherAbgleichen, grpWartung);
    auto* w = new QVBoxLayout(grpWartung);
    w->addWidget(btnWartung);
    w->addWidget(btnGeraeteSpeicherAbgleich);
    grpWartung->setEnabled(true);

    // Created once with the dialog as parent and reused for each opening. It has to exist before
    // the hook below and ArchivHakenSetzen reach into it.
    Wartung = new TWartung(Geraete, this);
    // The device was initialised: the dialog ends as its own close ends it
    // (the clearing mark cleared, the session reset while no plan is open),
    // without asking its pages again.
    Wartung->Haken.EinstellungenSchliessen = [this] {
        // Both marks are set before FormClose and done run, so code reached from those calls
        // already sees them. m_schliesst covers just these two calls and is dropped afterwards.
        m_schliessenFertig = true;
        m_schliesst = true;
        FormClose();
        done(QDialog::Rejected);
        m_schliesst = false;
    };
    ArchivHakenSetzen(*this, *Wartung);

    connect(btnUhrSetzen, &QPushButton::clicked, this, [this] { btnZeitSetzenClick(); });
    connect(btnFreierSpeicher, &QPushButton::clicked, this, [this] { btnDiskFreeClick(); });
    connect(btnArchiv, &QPushButton::clicked, this, [this] { btnArchivClick(); });
    connect(btnWartung, &QPushButton::clicked, this, [this] { btnWartungClick(); });
    connect(btnGeraeteSpeicherAbgleich, &QPushButton::clicked, this, [this] { btnGeraeteSpeicherAbgleichClick(); });
    // clicked comes from the user's click, not from setChecked, so filling the box from code does
    // not trigger the handler. By then isChecked already gives the new state.
    connect(chkGeraetespeicherAbgleich, &QCheckBox::clicked, this, [this] { chkGeraeteSpeicherabgleichMouseDown(); });
    // A save refused over the archive folder opens the chooser.
    Geraete.Haken.btnArchivClick = [this] { btnArchivClick(); };

    Timer1.setInterval(1000);
    connect(&Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Timer1.start();
}

void TGeraeteKonfiguration::Timer1Timer()
{
    // The timer keeps running while the dialog is hidden, but the tick then does nothing. After
    // showing, the labels are up to date within about a second.
    if (!isVisible())
        return;
    // The time is read once and used for both labels, so the PC clock and the device clock are
    // worked out from the same instant.
    const common::DatumZeit jetzt = exchange::UhrJetzt();
    lblPCZeit->setText(QString::fromStdString(UhrText(jetzt)));
    lblGeraeteZeit->setText(QString::fromStdString(
        Uhr.Anzeige(Geraete.Auswahl(), exchange::Plan().bPlanOffen, exchange::Plan().GeraeteZeitVersatz, jetzt)));
}

void TGeraeteKonfiguration::btnZeitSetzenClick()
{
    // Override cursors form a stack, so this call needs exactly one restore. It comes before the
    // result is looked at, so the cursor is back whether or not the clock was set.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    GeraeteAktionen aktionen(Geraete, Uhr);
    const bool gesetzt = aktionen.ZeitSetzen(edtZeitVariable->text().toStdString());
    QApplication::restoreOverrideCursor();
    // The device needs a moment before it tells its new time.
    if (gesetzt)
        QTimer::singleShot(1000, this, [this] { btnDiskFreeClick(); });
}

// Saves the entries, then asks the device and fills the fields with its answer. The result of the
// save is dropped on purpose, so a refused save does not stop the reading, unlike in
// btnWartungClick. ZeitSetzen's follow-up also ends here.
void TGeraeteKonfiguration::btnDiskFreeClick()
{
    (void)geraetSpeichern();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    GeraeteAktionen aktionen(Geraete, Uhr);
    const std::optional<GeraeteInfo> info = aktionen.InfoLesen();
    QApplication::restoreOverrideCursor();
    // Without an answer the fields keep what they showed. The wait cursor has already been taken
    // back at this point.
    if (!info)
        return;
    edtFreierSpeicher->setText(QString::fromStdString(info->FreierSpeicher));
    edtFirmware->setText(QString::fromStdString(info->Firmware));
    edtTyp->setText(QString::fromStdString(info->TypText));
    // Only with the automatic choice does the address the device reported replace the field; a
    // typed address stays as it is.
    if (optIPAuto->isChecked())
        edtIP->setText(QString::fromStdString(info->Adresse));
    chkSendeplanDatenaustausch->setChecked(info->SendeplanDatenaustausch);
    chkVideotextDatenaustausch->setChecked(info->VideotextDatenaustausch);
    // An empty time leaves the label alone. A time shown here lasts until the next tick of Timer1,
    // which writes the label anew from Uhr.Anzeige.
    if (!info->GeraeteZeit.empty())
        lblGeraeteZeit->setText(QString::fromStdString(info->GeraeteZeit));
}

void TGeraeteKonfiguration::btnArchivClick()
{
    bool zahl = false;
    // toInt clears zahl for empty or non-numeric text: " 12 " gives 12, "12a" gives 0 with zahl
    // false. Zero is turned away as well, because the number names the INI file and goes into the
    // folder choice.
    const int nr = edtNr->text().trimmed().toInt(&zahl);
    if (!zahl || nr == 0) {
        edtNr->setFocus();
        return;
    }
    // A virtual device's INI is only on this PC: the archive check writes into it.
    common::KavroZustand& z = common::Zustand();
    // An INI that is already held is kept. Otherwise number 12 leads to "12.ini" in the data
    // folder, and the object stays in the shared state after this method returns.
    if (!z.iniGeraeteNr && chkVirtuell->isChecked())
        z.iniGeraeteNr = std::make_shared<platform::IniFile>(std::filesystem::path(z.pfad.Data) /
                                                             (std::to_string(nr) + ".ini"));
    // Turns the hook's answer into the form ArchivOrdnerWaehlen expects: an empty folder becomes
    // nullopt, any other text is passed on.
    const OrdnerWaehler waehlen = [this](const std::string& start) -> std::optional<std::string> {
        const QString ordner = Rufen(Haken.OrdnerWaehlen, "OrdnerWaehlen", QString(), QString::fromStdString(start));
        if (ordner.isEmpty())
            return std::nullopt;
        return ordner.toStdString();
    };
    const std::optional<std::string> ordner =
        ArchivOrdnerWaehlen(edtArchiv->text().toStdString(), nr, common::Zustand().pfad, waehlen);
    if (!ordner)
        return;
    edtArchiv->setText(QString::fromStdString(*ordner));
    // setText does not count as typing and raises no textEdited, so the change is reported by
    // hand.
    feldGeaendert();
}

void TGeraeteKonfiguration::btnWartungClick()
{
    // A save is tried only when a change is open. If it is refused, the focus goes to the field
    // concerned and the maintenance dialog stays closed.
    if (Geraete.Tab.AenderungOffen && !geraetSpeichern()) {
        fokusNach(Geraete.FokusFeld());
        return;
    }
    // The dialog object is reused, so the number is copied in at each opening.
    Wartung->lblGeraeteNr->setText(edtNr->text());
    if (WartungZeigen)
        WartungZeigen(*Wartung);
    else
        Wartung->exec();
}

void TGeraeteKonfiguration::btnGeraeteSpeicherAbgleichClick()
{
    // The comparison reads the device's list and the choices may delete its
    // files: the device is connected for the run and let go as it was found.
    exchange::SitzungsZugang* sitzung = exchange::Sitzung();
    // Remembered before connecting, because the end of the method must tell a connection made here
    // from one that was already there. No session counts as not connected.
    const bool warVerbunden = sitzung && sitzung->SM_Connected();
    // Connecting is tried only when there is no connection and the program is not offline; a
    // failed attempt ends the run before anything is compared.
    if (!warVerbunden && !common::Zustand().oKavro.Offline && !exchange::VerbindenPublic(false, true))
        return;
    const std::vector<common::RGeraeteSpeicherAbgleichen> zeilen = Rufen(
        Hauptfenster().GeraetespeicherVergleichen, "GeraetespeicherVergleichen",
        std::vector<common::RGeraeteSpeicherAbgleichen>{});
    if (!zeilen.empty())
        Rufen(Haken.GeraeteSpeicherAbgleichen, "GeraeteSpeicherAbgleichen", zeilen);
    else
        texts::MsgBox(texts::GetTextSprache(kTextKeineUnterschiede));
    // The session is fetched again because connecting may have changed it since the first look. If
    // it was unconnected before and is connected now, it is let go; a connection found at the
    // start stays.
    sitzung = exchange::Sitzung();
    if (!warVerbunden && sitzung && sitzung->SM_Connected())
        exchange::TrennenPublic();
}

void TGeraeteKonfiguration::chkGeraeteSpeicherabgleichMouseDown()
{
    GeraeteSpeicherAbgleichSetzen(Geraete, chkGeraetespeicherAbgleich->isChecked());
}

}  // namespace kavro::planner::settings::ui

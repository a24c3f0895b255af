// The program settings page of the settings dialog: colours, language and
// backups of this PC.
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>

#include "common/Records.h"
#include "common/ui/FarbWert.h"
#include "exchange/WindowsFarbe.h"
#include "planner/settings/ui/FarbMusterFeld.h"
#include "planner/settings/ui/TGeraeteKonfiguration.h"

namespace kavro::planner::settings::ui {

namespace {

// A stored colour number goes through FarbeInRgb before it becomes a QColor; a chosen colour goes
// back through WertAusFarbe.
QColor farbe(std::int32_t wert) { return common::ui::FarbeAusWert(exchange::FarbeInRgb(wert)); }

}  // namespace

// Brings the pattern fields and both size boxes in line with the settings. The handlers here that
// change a colour, a size or the scheme end with this call, so the page shows what Programm holds,
// not what was clicked.
void TGeraeteKonfiguration::FarbenAnzeigen()
{
    // Setting the two size boxes below can signal a change; while this flag is set, their handlers
    // return and neither write the value again nor call back into this method.
    m_farbenZeigen = true;
    const std::vector<FarbZeile>& zeilen = FarbZeilen();
    // Row i of the colour table belongs to pattern field i; the loop stops at the shorter of the
    // two lists.
    for (std::size_t i = 0; i < zeilen.size() && i < FarbMuster.size(); ++i) {
        FarbMusterFeld* muster = FarbMuster[i];
        muster->hintergrund = farbe(Programm.Wert(zeilen[i].Hintergrund));
        // A row without a text colour key leaves the field's text colour as it was.
        if (!zeilen[i].Schrift.empty())
            muster->schrift = farbe(Programm.Wert(zeilen[i].Schrift));
        if (zeilen[i].Muster == FarbMuster::Marke)
            muster->groesse = Programm.Farben().MarkeGroesse;
        if (zeilen[i].Muster == FarbMuster::Linie)
            muster->groesse = Programm.Farben().HilfslinieHoehe;
        muster->update();
    }
    UpDown1->setValue(Programm.Farben().MarkeGroesse);
    upHilfslinie->setValue(Programm.Farben().HilfslinieHoehe);
    m_farbenZeigen = false;
}

// Uses the hook when one is set, otherwise Qt's dialog. Qt reports a cancel as an invalid colour,
// which becomes nullopt here, and the callers then leave without writing.
std::optional<QColor> TGeraeteKonfiguration::farbeWaehlen(const QColor& start)
{
    if (Haken.FarbeWaehlen)
        return Haken.FarbeWaehlen(start);
    const QColor c = QColorDialog::getColor(start, this);
    return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
}

void TGeraeteKonfiguration::cmbSchemaChange(int schema)
{
    if (schema >= 0 && schema < cmbSchema->count()) {
        // Setting the index would signal a change and could call this handler again for the same
        // choice.
        const QSignalBlocker sperre(cmbSchema);
        cmbSchema->setCurrentIndex(schema);
    }
    Programm.SchemaWaehlen(schema);
    FarbenAnzeigen();
}

void TGeraeteKonfiguration::btnFarbeClick(const std::string& schluessel)
{
    QColor start;
    // The chooser starts with the colour the page shows for this key, either the background or the
    // text of a row. A key found in no row leaves start invalid.
    for (std::size_t i = 0; i < FarbZeilen().size() && i < FarbMuster.size(); ++i) {
        const FarbZeile& z = FarbZeilen()[i];
        if (z.Hintergrund == schluessel)
            start = FarbMuster[i]->hintergrund;
        else if (z.Schrift == schluessel)
            start = FarbMuster[i]->schrift;
    }
    const std::optional<QColor> gewaehlt = farbeWaehlen(start);
    if (!gewaehlt)
        return;
    Programm.FarbeWaehlen(schluessel, common::ui::WertAusFarbe(*gewaehlt));
    FarbenAnzeigen();
}

void TGeraeteKonfiguration::btnFarbeMarkeClick()
{
    // The mark's colour is read from the settings, not from a pattern field as in btnFarbeClick.
    const QColor start = farbe(Programm.Farben().FarbeMarke);
    const std::optional<QColor> gewaehlt = farbeWaehlen(start);
    if (!gewaehlt)
        return;
    Programm.MarkeFarbe(common::ui::WertAusFarbe(*gewaehlt));
    FarbenAnzeigen();
}

void TGeraeteKonfiguration::UpDown1Click(int groesse)
{
    // Ignores the value FarbenAnzeigen itself puts into the box.
    if (m_farbenZeigen)
        return;
    Programm.MarkeGroesse(groesse);
    FarbenAnzeigen();
}

void TGeraeteKonfiguration::btnFarbeHilfslinClick()
{
    const QColor start = farbe(Programm.Farben().FarbeHilfslin);
    const std::optional<QColor> gewaehlt = farbeWaehlen(start);
    if (!gewaehlt)
        return;
    Programm.HilfslinieFarbe(common::ui::WertAusFarbe(*gewaehlt));
    FarbenAnzeigen();
}

void TGeraeteKonfiguration::upHilfslinieClick(int hoehe)
{
    // The same guard as in UpDown1Click, for the guide line's height.
    if (m_farbenZeigen)
        return;
    Programm.HilfslinieHoehe(hoehe);
    FarbenAnzeigen();
}

void TGeraeteKonfiguration::RadioButton1Click()
{
    Programm.SpracheWaehlen(0);
    // Runs after the choice of language, so that the texts are set with the new one in force.
    auswahlTexteSetzen();
}

void TGeraeteKonfiguration::RadioButton2Click()
{
    Programm.SpracheWaehlen(1);
    auswahlTexteSetzen();
}

void TGeraeteKonfiguration::SpracheAnzeigen(int index)
{
    // Both are blocked because checking one radio button can uncheck the other, and showing the
    // language must not look like choosing it.
    const QSignalBlocker a(RadioButton1);
    const QSignalBlocker b(RadioButton2);
    RadioButton1->setChecked(index == 0);
    RadioButton2->setChecked(index == 1);
}

void TGeraeteKonfiguration::btnSicherungPfadClick()
{
    const common::KavroZustand& z = common::Zustand();
    // Without the settings file object nothing is asked and the path stays.
    if (!z.iniKavroDeck)
        return;
    const QString start = QString::fromStdString(z.pfad.ztsave);
    const QString gewaehlt = Haken.OrdnerWaehlen ? Haken.OrdnerWaehlen(start)
                                                 : QFileDialog::getExistingDirectory(this, QString(), start);
    // An empty answer means cancelled: path and field keep their values.
    if (gewaehlt.isEmpty())
        return;
    Programm.SicherungsPfadWaehlen(gewaehlt.toStdString());
    edtSicherungPfad->setText(gewaehlt);
}

void TGeraeteKonfiguration::btnPfadNeuClick()
{
    Programm.SicherungsPfadZuruecksetzen();
    // Read only after the reset, so the field shows the path now in force.
    edtSicherungPfad->setText(QString::fromStdString(common::Zustand().pfad.ztsave));
}

void TGeraeteKonfiguration::edtSicherungAnzahlExit()
{
    // A count that is no whole number is not taken: the field shows the one in force.
    if (!Programm.SicherungAnzahl(edtSicherungAnzahl->text().toStdString()))
        edtSicherungAnzahl->setText(QString::number(common::Zustand().pfad.SicherungAnzahl));
}

void TGeraeteKonfiguration::chkSicherungNachfrageClick()
{
    // Written straight into the shared state, whereas the delete question below goes through
    // Programm.
    common::Zustand().pfad.SicherungNachfrage = chkSicherungNachfrage->isChecked();
}

void TGeraeteKonfiguration::chkLoeschenNachfragenMouseUp()
{
    Programm.LoeschenNachfragen(chkLoeschenNachfragen->isChecked());
}

}  // namespace kavro::planner::settings::ui

// The language switch of the main window (every window re-captioned by its
// text numbers, then the caption, hints and day headers of this one) and the
// audio choices that depend on the device.
#include "common/FirmwareGrenzen.h"
#include "common/Records.h"
#include "common/SonderInhalte.h"
#include "common/Zeitfunktionen.h"
#include "common/cDaten.h"
#include "common/texts/Sprache.h"
#include "common/texts/ui/Spracheinstellung.h"
#include "exchange/DatenHolenSonderDaten.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanDienste.h"
#include "exchange/PlanZustand.h"
#include "exchange/SendenGrund.h"
#include "planner/EinstellungsDienste.h"
#include "planner/HauptfensterDienste.h"
#include "planner/KatalogDienste.h"
#include "planner/TransferDienste.h"
#include "planner/weekplan/AudioListe.h"
#include "planner/weekplan/Fenstertitel.h"
#include "planner/weekplan/WochenplanTabellen.h"
#include "planner/weekplan/ui/TfSendeliste.h"
#include "planner/weekplan/ui/PlayoutAnzeige.h"
#include "platform/IniFile.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QToolButton>

#include <charconv>

namespace kavro::planner::weekplan::ui {

namespace {

std::string text(int nr)
{
    return kavro::texts::GetTextSprache(nr);
}

std::optional<std::int32_t> ersterRedundanzNr()
{
    const auto& liste = common::Zustand().RedundanzGeraete;
    if (liste.empty())
        return std::nullopt;
    std::int32_t nr = 0;
    const std::string& t = liste.front().Nr;
    if (std::from_chars(t.data(), t.data() + t.size(), nr).ec != std::errc())
        return std::nullopt;
    return nr;
}

}  // namespace

void TfSendeliste::SprachEinstellung(int offset)
{
    const int alterOffset = kavro::texts::SprachOffset();
    kavro::texts::ui::Spracheinstellung(offset);
    exchange::SendenGrundSpracheNeu(alterOffset);
    iSprachIndex = offset == 0 ? 0 : 1;

    const common::KavroGeraet& k = common::Zustand().oKavro;
    setWindowTitle(QString::fromStdString(
        SprachTitel({k.Wiederherstellung, k.Schreibschutz, k.Master, ersterRedundanzNr()}, text)));

    // Hints of the picture buttons.
    const std::pair<QWidget*, int> hinweise[] = {
        {Image4, 1138},       {imgZoomPlus, 984},    {imgZoomMinus, 985},  {imgSenden, 424},
        {imgHolen, 425},      {imgUndo, 426},        {imgRedo, 473},       {imgHalt, 1343},
        {imgStart, 703},      {imgVideoText, 1344},  {imgEPG, 1966},       {cmbZoom, 1345},
        {cmbKundenNr, 1346},  {Image2, 887},         {Image1, 1727}};
    for (const auto& [steuerelement, nr] : hinweise)
        steuerelement->setToolTip(QString::fromStdString(text(nr)));
    if (QWidget* w = PanelRedaktion->findChild<QWidget*>("imgRedaktion"))
        w->setToolTip(QString::fromStdString(text(1347)));
    if (QWidget* w = PanelIndividuell->findChild<QWidget*>("imgIndividuell"))
        w->setToolTip(QString::fromStdString(text(1259)));
    imgVirtuell->setToolTip(QString::fromStdString(text(imgVirtuell->property("Zustand").toInt() == 1 ? 2563 : 2564)));

    // Day headers: short names where the long ones do not fit. Columns 1..7
    // are Monday..Sunday, column 8 today's weekday.
    const int heute = common::WochentagHeute();
    for (std::size_t i = 0; i < TagesTitel.size(); ++i) {
        const int wochentag = i < 7 ? static_cast<int>(i) + 1 : heute;
        const int nr = KurzeTagesnamen(TagesTitel[i]->width()) ? 1609 + wochentag : 933 + wochentag;
        TagesTitel[i]->setText(QString::fromStdString(text(nr)));
    }

    // With no plan open the status panel's header names only the register,
    // in the language now chosen (an open plan's header follows its poll).
    if (!exchange::Plan().bPlanOffen) {
        const std::string kopf = text(967);
        if (m_playout)
            Playout().Status.Kopf = kopf;
        if (lblBlockJetzt)
            lblBlockJetzt->setText(QString::fromStdString(kopf));
    }

    // The plan area's headers and the plan menu's weekdays.
    TagesnamenAnwenden();
    // The day grids' cells name the running entry ("Jetzt:") and the manual
    // start in the language now chosen: they are laid out again in place
    // (nothing of the plan changes).
    if (exchange::Plan().bPlanOffen)
        weekplan::WochenplanModell().WochenplanLaden(false, 0, false);
    // The device choice's entries carry the number's label ("Nr." / "No.").
    GeraeteListeAnzeigen();
    // The transfer list's folder and block boxes ("Gerätespeicher", "Kein
    // Block") are made again in the new language.
    exchange::Rufen(Transfer().VerzeichnisKombosFreigeben, "TransferDienste.VerzeichnisKombosFreigeben");
    exchange::Rufen(Transfer().BlockKombosFreigeben, "TransferDienste.BlockKombosFreigeben");
    exchange::Rufen(Transfer().StatusSpracheNeu, "TransferDienste.StatusSpracheNeu");

    // The settings dialog's hint table follows the language too.
    exchange::Rufen(Einstellungen().SpracheHintsLaden, "EinstellungsDienste.SpracheHintsLaden");
    // The special items the program named (the standard picture, the
    // encoder inputs) are named in the new language before the catalogue
    // shows them again.
    exchange::SonderNamenSprachePruefen();
    exchange::Rufen(Katalog().KatalogeAktualisieren, "KatalogDienste.KatalogeAktualisieren");
    AudioListeLaden();
}

bool TfSendeliste::KurzeTagesnamen(int breite) const
{
    if (TagesTitel.empty())
        return false;
    const QFontMetrics massstab(TagesTitel.front()->font());
    return breite < massstab.horizontalAdvance(QString::fromStdString(text(937)));
}

void TfSendeliste::AudioListeVorbelegen()
{
    const common::KavroGeraet& k = common::Zustand().oKavro;
    const std::vector<AudioEintrag> liste =
        weekplan::AudioListeVorbelegen(k.ControlerArt, m_faehigkeiten.Speicherklasse, text);
    AudioTexte.clear();
    iAudioArray.clear();
    for (const AudioEintrag& e : liste) {
        AudioTexte.push_back(e.Text);
        iAudioArray.push_back(e.Nummer);
    }
    m_audioAuswahl = 0;
}

void TfSendeliste::AudioListeLaden()
{
    const common::KavroZustand& z = common::Zustand();
    const common::KavroGeraet& k = z.oKavro;
    if (!exchange::Plan().bPlanOffen && !k.Wiederherstellung)
        return;
    AudioListeEingabe e;
    e.ControlerArt = k.ControlerArt;
    e.Speicherklasse = m_faehigkeiten.Speicherklasse;
    e.encoderAudio = common::GeraetHatAudioOption();
    const Wochenplanwahl wahl =
        exchange::Rufen(Hauptfenster().WochenplanWahl, "HauptfensterDienste.WochenplanWahl", Wochenplanwahl{});
    if (wahl.Gewaehlt() >= 0)
        e.senderID = wahl.Gewaehlt();
    e.eingeschaltet = [&z](std::int32_t code) {
        return z.iniGeraeteNr && z.iniGeraeteNr->readInteger("Encoder", common::SonderNrInKennung(code), 0) == 1;
    };
    e.katalogName = [](std::int32_t code) -> std::optional<std::string> {
        common::cDaten daten;
        if (!daten.LadenDatenID(code))
            return std::nullopt;
        return daten.Name;
    };
    e.text = text;

    // The remembered choice stays chosen when it is offered again.
    const std::string gewaehlt =
        m_audioAuswahl >= 0 && m_audioAuswahl < static_cast<int>(AudioTexte.size()) ? AudioTexte[static_cast<std::size_t>(m_audioAuswahl)] : std::string();
    AudioTexte.clear();
    iAudioArray.clear();
    m_audioAuswahl = 0;
    for (const AudioEintrag& eintrag : weekplan::AudioListeLaden(e)) {
        if (eintrag.Text == gewaehlt)
            m_audioAuswahl = static_cast<int>(AudioTexte.size());
        AudioTexte.push_back(eintrag.Text);
        iAudioArray.push_back(eintrag.Nummer);
    }
}

void TfSendeliste::AudioWaehlen(std::int32_t nr)
{
    m_audioAuswahl = 0;
    for (std::size_t i = 0; i < iAudioArray.size(); ++i)
        if (iAudioArray[i] == nr) {
            m_audioAuswahl = static_cast<int>(i);
            break;
        }
}

std::int32_t TfSendeliste::AudioGewaehlt() const
{
    return m_audioAuswahl >= 0 && m_audioAuswahl < static_cast<int>(iAudioArray.size())
               ? iAudioArray[static_cast<std::size_t>(m_audioAuswahl)]
               : 0;
}

}  // namespace kavro::planner::weekplan::ui

#include "planner/settings/ui/EinstellungsDialogAnlegen.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>

#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanDienste.h"
#include "common/Records.h"
#include "planner/EinstellungsDienste.h"
#include "planner/Fensterfabrik.h"
#include "planner/HauptfensterDienste.h"
#include "planner/settings/GeraeteSpeicherAbgleich.h"
#include "planner/settings/SprachHinweise.h"
#include "planner/settings/ui/KanalbildSeite.h"
#include "planner/settings/ui/NitSeite.h"
#include "planner/settings/ui/SendeplanSeite.h"
#include "planner/settings/ui/TBilderAnzeigen.h"
#include "planner/settings/ui/TGeraeteKonfiguration.h"
#include "planner/settings/ui/TGeraeteSpeicherAblgeichen.h"
#include "planner/settings/ui/TMischformel.h"
#include "planner/settings/ui/VideotextTab.h"
#include "planner/settings/ui/TDateienWiederherstellen.h"
#include "planner/settings/ui/TGeraetNeu.h"
#include "planner/settings/ui/TSicherungenLoeschen.h"

namespace kavro::planner::settings::ui {

TGeraeteKonfiguration* EinstellungsDialogAnlegen(QWidget* hauptfenster)
{
    auto* dialog = new TGeraeteKonfiguration(hauptfenster);
    const QPointer<TGeraeteKonfiguration> zeiger(dialog);
    EinstellungsDienste& dienste = Einstellungen();
    dienste.Zeigen = [zeiger](int seite, const std::string& feld) {
        if (zeiger)
            zeiger->Zeigen(seite, feld);
    };
    // Opening a plan shows the settings at a page: the device page when a
    // virtual device lost its slot mode, the teletext page with the focus on
    // the mixing formula when that must be corrected.
    exchange::Dienste().EinstellungenZeigen = [zeiger](int seite, bool mischformel) {
        if (zeiger)
            zeiger->Zeigen(seite, mischformel ? "edtVTMischformel" : "");
    };
    // Closing the plan clears what the dialog showed of it.
    dienste.PlanZuruecksetzen = [zeiger] {
        if (!zeiger)
            return;
        zeiger->Kanalbilder->edtStandardBild->clear();
        zeiger->Nit->PlanZuruecksetzen();
    };
    dienste.SpracheAnzeigen = [zeiger](int index) {
        if (zeiger)
            zeiger->SpracheAnzeigen(index);
    };
    // "Daten sichern" without a plan backs up the device chosen in the list.
    dienste.GewaehltesGeraet = [zeiger] { return zeiger ? zeiger->lstGeraete->currentRow() : -1; };
    dienste.cmbSchemaChange = [zeiger](int schema) {
        if (zeiger)
            zeiger->cmbSchemaChange(schema);
    };
    dienste.EPGLogoNeuLaden = [zeiger] {
        if (zeiger)
            zeiger->Sendeplan->EPGLogoNeuLaden();
    };
    // The channel-picture page lays out its first settings box when it is
    // built, so the main window's start has nothing left to place there.
    dienste.KanalbildBoxAnlegen = [] {};
    // The channel-picture border box the main window copies.
    dienste.VorlageBauen = [zeiger](QWidget* eltern) -> QGroupBox* {
        return zeiger ? zeiger->Kanalbilder->VorlageBauen(eltern) : nullptr;
    };
    dienste.VideotextGeraetWerte = [zeiger](int seiten, bool editierbar, int tafeldatum, const std::string& zeit) {
        if (!zeiger)
            return;
        const Tafeldatum datum = tafeldatum == 1   ? Tafeldatum::BeimSenden
                                 : tafeldatum == 2 ? Tafeldatum::ImCoder
                                                   : Tafeldatum::Ignorieren;
        zeiger->Videotext->GeraetWerteSetzen(seiten, editierbar, datum, zeit);
    };
    dienste.FormActivate = [zeiger] {
        if (zeiger && zeiger->isVisible() && zeiger->isActiveWindow())
            zeiger->FormActivate();
    };
    dienste.SpracheHintsLaden = [zeiger] {
        if (zeiger)
            zeiger->Hinweise = SpracheHintsLaden();
    };
    // The plan opening: the mixing-formula dialog for a faulty formula, and
    // one load and save of the teletext page to write a new device INI's defaults.
    exchange::Dienste().MischformelDialog = [zeiger] {
        return static_cast<int>(MischformelFragen(zeiger, zeiger ? zeiger->Videotext->MischformelZeigen : nullptr));
    };
    exchange::Dienste().VideotextVoreinstellungenSchreiben = [zeiger] {
        if (!zeiger)
            return;
        zeiger->Videotext->VideotextEinstellungenLaden(true);
        zeiger->Videotext->btnVTSpeichernClick(true, false);
    };
    // The backup prompt of the plan opening; its check box is mirrored here.
    auto* sicherungen = new TSicherungenLoeschen(hauptfenster);
    const QPointer<TSicherungenLoeschen> prompt(sicherungen);
    sicherungen->NachfrageGeaendert = [zeiger](bool nachfrage) {
        if (zeiger)
            zeiger->chkSicherungNachfrage->setChecked(nachfrage);
    };
    exchange::Dienste().SicherungenLoeschenFragen = [prompt](std::int32_t anzahl) {
        return prompt && prompt->Fragen(anzahl);
    };
    // The differences of the device memory comparison go to the operator:
    // after a plan opened and from the button "Gerätespeicher abgleichen".
    auto* abgleich = new TGeraeteSpeicherAblgeichen(hauptfenster);
    const QPointer<TGeraeteSpeicherAblgeichen> abgleichZeiger(abgleich);
    exchange::Dienste().GeraetespeicherAbgleichen = [abgleichZeiger] {
        return abgleichZeiger && abgleichZeiger->Zeigen().Geaendert;
    };
    dialog->Haken.GeraeteSpeicherAbgleichen =
        [abgleichZeiger](const std::vector<common::RGeraeteSpeicherAbgleichen>& zeilen) {
            common::Zustand().GeraeteSpeicherAbgleichListe = zeilen;
            if (abgleichZeiger)
                abgleichZeiger->Zeigen();
        };
    // The device memory list, made once and shown without blocking.
    auto* speicherListe = new TGeraeteSpeicherListe(hauptfenster);
    speicherListe->setWindowFlag(Qt::Window);
    const QPointer<TGeraeteSpeicherListe> liste(speicherListe);
    Fenster().GeraeteSpeicherListeZeigen = [liste] {
        if (!liste)
            return;
        liste->show();
        liste->raise();
    };
    // The new-device dialog, opened by the main window.
    const QPointer<QWidget> haupt(hauptfenster);
    Fenster().GeraetNeu = [haupt] {
        TGeraetNeu neu(haupt);
        neu.exec();
    };
    // The restore dialog: made once, reused, shown without blocking.
    auto* wiederherstellen = new TDateienWiederherstellen(hauptfenster);
    const QPointer<TDateienWiederherstellen> restore(wiederherstellen);
    wiederherstellen->VideotextEinstellungenLaden = [zeiger] {
        if (zeiger)
            zeiger->Videotext->VideotextEinstellungenLaden(true);
    };
    Fenster().DatenWiederherstellen = [restore] {
        if (restore)
            restore->Zeigen();
    };
    Fenster().DatenWiederherstellenFarben = [restore](std::int32_t farbe2) {
        if (restore)
            restore->FarbenSetzen(farbe2);
    };
    // A new backup folder: the restore dialog points at it.
    dialog->Programm.Haken.WiederherstellenOrdner = [restore](const std::string& ordner) {
        if (!restore)
            return;
        restore->FormCreate();
        restore->JamShellList1PathChanged(QString::fromStdString(ordner));
    };
    // The folder chooser (archive and backup folders) and the colour chooser
    // of the pages, over the dialog.
    dialog->Haken.OrdnerWaehlen = [zeiger](const QString& start) {
        return QFileDialog::getExistingDirectory(zeiger, QString(), start);
    };
    dialog->Haken.FarbeWaehlen = [zeiger](const QColor& start) -> std::optional<QColor> {
        const QColor farbe = QColorDialog::getColor(start, zeiger);
        return farbe.isValid() ? std::optional<QColor>(farbe) : std::nullopt;
    };
    // The main window applied its colours before this dialog existed.
    wiederherstellen->FarbenSetzen(
        exchange::Rufen(Hauptfenster().Farben, "HauptfensterDienste.Farben", KatalogFarben{}).Farbe2);
    return dialog;
}

}  // namespace kavro::planner::settings::ui

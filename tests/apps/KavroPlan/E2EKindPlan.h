// The planning program in a child process that a test started
// (support/KindProgramm.h): made as a fresh process makes it on the
// installation the parent named, a device's plan opened and closed as the
// operator does it. Its boxes are answered: the question about waiting jobs
// "Nein", every other box "Abbrechen".
#pragma once

#include "apps/KavroPlan/Anwendung.h"
#include "common/Records.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "exchange/Auftragsliste.h"
#include "exchange/PlanZustand.h"
#include "exchange/smTrans.h"
#include "exchange/ui/TDateienTabelle.h"
#include "planner/weekplan/ui/TfSendeliste.h"
#include "support/Angeboten.h"
#include "support/KindProgramm.h"
#include "support/QtTestAnwendung.h"
#include "support/WartenBis.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kavro::kavroplan::test {

// The program's state as a fresh process has it, its QApplication started.
inline void KindVorbereiten()
{
    testsupport::QtAnwendungStarten();
    common::Zustand().reset();
    exchange::Plan().reset();
    exchange::Auftraege().ListeLeeren();
    exchange::SM().Zuruecksetzen();
    texts::SprachOffsetSetzen(texts::kOffsetDeutsch);
}

// The program's windows, shown, and the plan of the device whose entry in
// the device box contains `geraet` opened with "Daten holen".
inline void KindOeffnen(Anwendung& anwendung, const QString& geraet)
{
    QString fehler;
    ASSERT_TRUE(anwendung.formenErzeugen(fehler)) << fehler.toStdString();
    texts::BoxPresenterSetzen([](const texts::BoxAnfrage& a) {
        return texts::BoxAntwort{a.caption == texts::GetTextSprache(2548) ? texts::kIdNo : texts::kIdCancel, false};
    });
    planner::weekplan::ui::TfSendeliste& f = *anwendung.hauptfenster();
    f.show();
    f.timRootSichern.stop();
    QCoreApplication::processEvents();
    const int i = f.cmbKundenNr->findText(geraet, Qt::MatchContains);
    ASSERT_GE(i, 0) << geraet.toStdString();
    f.cmbKundenNr->setCurrentIndex(i);
    emit f.cmbKundenNr->activated(i);
    ASSERT_TRUE(testsupport::AngebotenAusloesen(f.menVerbinden, std::chrono::seconds(180)))
        << "\"Daten holen\" was never offered";
    ASSERT_TRUE(testsupport::WartenBis([] { return exchange::Plan().bPlanOffen; }, std::chrono::seconds(180)));
}

// "Sendeplan schließen" (its close sends what changed), then the window
// closes; the boxes are the program's own again.
inline void KindSchliessen(Anwendung& anwendung)
{
    planner::weekplan::ui::TfSendeliste& f = *anwendung.hauptfenster();
    ASSERT_TRUE(testsupport::AngebotenAusloesen(f.menVerbindungTrennen, std::chrono::seconds(180)))
        << "\"Sendeplan schließen\" was never offered";
    ASSERT_TRUE(testsupport::WartenBis([] { return !exchange::Plan().bPlanOffen; }, std::chrono::seconds(180)));
    exchange::Plan().bFensterGeschlossen = true;
    f.close();
    texts::BoxPresenterSetzen(nullptr);
}

// The files of `ordner`, in the order of their names, as the rows of one run
// into the block (as a drop onto it makes them); with `listeLeeren` the rows
// the opening queued go first.
inline void KindDateienLaden(std::int32_t blockID, const std::filesystem::path& ordner, bool listeLeeren)
{
    std::vector<std::string> dateien;
    for (const auto& e : std::filesystem::directory_iterator(ordner))
        dateien.push_back(e.path().string());
    std::sort(dateien.begin(), dateien.end());
    exchange::Auftragsliste& liste = exchange::Auftraege();
    if (listeLeeren)
        liste.ListeLeeren();
    liste.UebertragungZuruecksetzen();
    liste.Anfrage.DateiListe = dateien;
    liste.Anfrage.BlockID = blockID;
    ASSERT_GT(liste.DateienLaden(0, false), 0);
}

// "Abarbeiten": the transfer list's run, until it has ended; false at the
// deadline.
inline bool KindAbarbeiten(Anwendung& anwendung, std::chrono::milliseconds frist)
{
    anwendung.hauptfenster()->Dateienbertragen1->trigger();
    return testsupport::WartenBis([&] { return !anwendung.transfer()->Lauf().Laeuft(); }, frist);
}

}  // namespace kavro::kavroplan::test

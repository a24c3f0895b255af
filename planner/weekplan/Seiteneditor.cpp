/*
 * Starts the external page editor with the ini file that fits the situation, and finds out later
 * whether page files have changed. For a slave device the start replaces the mixing formula in the
 * plan's ini; Seiteneditor keeps the old one in m_alteFormel until FormelZurueckPruefen finds the
 * editor ended or is told to close. Separately, ApplicationEvents1Activate compares the stamps of
 * the .ztw files with the recorded ones and marks the plan for sending. Page names pass
 * SeitenNameBrauchbar before they enter a path or a formula.
 */
#include "planner/weekplan/Seiteneditor.h"

#include <system_error>

#include "common/Archivcontainer.h"
#include "common/DateiFunktionen.h"
#include "common/GeraeteIni.h"
#include "common/Log.h"
#include "common/ProcessRunner.h"
#include "common/ZahlenTexte.h"
#include "exchange/PlanZustand.h"
#include "exchange/SendenGrund.h"
#include "exchange/Videotext.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/Process.h"

namespace kavro::planner::weekplan {

namespace fs = std::filesystem;

namespace {

// A missing file or an unreadable date gives the fixed kStempelOhneDatei, so a file deleted since
// its stamp was recorded compares as changed without a special case.
std::string Stempel(const fs::path& ordner, const std::string& name) {
  const auto datei = platform::findNoCase(ordner, name + ".ztw");
  if (!datei) return kStempelOhneDatei;
  const auto datum = common::DateiDatum(*datei);
  return datum ? common::DatumZeitStempel(*datum) : std::string(kStempelOhneDatei);
}

}  // namespace

bool SeitenNameBrauchbar(const std::string& name) {
  if (!name.empty() && common::IstBlosserDateiname(name)) return true;
  common::LogSchreiben("Page file name \"" + name + "\" is not a plain file name: skipped");
  return false;
}

std::vector<std::string> BrauchbareSeitenNamen(const std::vector<common::ZTWDatei>& dateien) {
  std::vector<std::string> namen;
  for (const common::ZTWDatei& d : dateien)
    if (SeitenNameBrauchbar(d.Datei)) namen.push_back(d.Datei);
  return namen;
}

bool Seiteneditor::btnVideoTextClick(const SeiteneditorEingaben& e) {
  common::KavroZustand& z = common::Zustand();
  m_argumente.clear();
  if (e.planOffen) {
    const fs::path ini = fs::path(z.pfad.DataGeraet) / (std::to_string(z.oKavro.KundenNr) + ".ini");
    common::GEraetNrKavroPageIniWriteInteger("EDITOR", "Language", e.sprachIndex);
    if (z.oKavro.Slave && z.iniGeraeteNrKavroPage) {
      // A formula still waiting from an earlier start stays the one to restore.
      if (!m_alteFormel) {
        m_alteFormel = z.iniGeraeteNrKavroPage->readString("Transmit", "Senden");
        // Remembers which plan's ini the formula came from; formelZurueck compares it before
        // writing.
        m_formelIni = z.iniGeraeteNrKavroPage;
      }
      std::string formel;
      // Usable names are joined by plus signs: "101" and "102" give "101+102", and no names give
      // an empty formula.
      for (const std::string& name : BrauchbareSeitenNamen(z.ZTWDateien)) formel += (formel.empty() ? "" : "+") + name;
      common::GEraetNrKavroPageIniWritestring("Transmit", "Senden", formel);
    }
    m_argumente.push_back("/I:" + ini.string());
  } else if (!e.wiederherstellung) {
    const fs::path ini = fs::path(z.pfad.KavroPage) / "KavroPage.ini";
    platform::IniFile datei(ini);
    // A failed write is only logged: the language setting is not worth keeping the editor from
    // starting.
    if (auto r = datei.writeInteger("EDITOR", "Language", e.sprachIndex); !r)
      common::LogSchreiben("KavroPage.ini could not be written: " + r.error().text);
    m_argumente.push_back("/I:" + ini.string());
  } else {
    std::error_code ec;
    // When the restored ini does not exist, no argument is added and the editor is started without
    // one.
    if (!e.wiederhergestellteIni.empty() && fs::exists(e.wiederhergestellteIni, ec))
      m_argumente.push_back("/I:" + e.wiederhergestellteIni);
  }

  int pid = 0;
  const fs::path app = z.pfad.App;
  // The editor lives in "App/bin": "App/KavroPage" is the page folder.
  const auto programm = platform::findProgram(kSeiteneditorProgramm, app);
  if (!programm || !common::ProzessStarten(*programm, m_argumente, app, pid, true)) {
    common::LogSchreiben("The page editor could not be started: " +
                         common::BefehlszeileText(kSeiteneditorProgramm, m_argumente));
    // No new editor will read the replaced formula, so it goes back at once instead of waiting for
    // FormelZurueckPruefen.
    if (m_alteFormel) formelZurueck();
    m_pid = 0;
    return false;
  }
  // m_pid is the latest editor, the one the old formula waits for; m_laufende holds each started
  // one until BeendeteAbholen removes it.
  m_pid = pid;
  m_laufende.push_back(pid);
  return true;
}

bool Seiteneditor::BeendeteAbholen() {
  const auto vorher = m_laufende.size();
  // ProzessLaeuft reaps an ended child.
  std::erase_if(m_laufende, [](int pid) { return !common::ProzessLaeuft(pid); });
  // True when at least one editor has ended since the last call.
  return m_laufende.size() != vorher;
}

void Seiteneditor::FormelZurueckPruefen(bool schliessen) {
  if (!m_alteFormel) return;
  // With schliessen the formula goes back even while the editor still runs.
  if (!schliessen && m_pid > 0 && common::ProzessLaeuft(m_pid)) return;
  formelZurueck();
}

void Seiteneditor::formelZurueck() {
  // The write below names no ini and goes to that of the open plan, so a formula taken from
  // another plan has to be dropped here.
  if (m_formelIni.lock() != common::Zustand().iniGeraeteNrKavroPage) {
    common::LogSchreiben("The page editor's old mixing formula belongs to a closed plan: not written back");
    m_alteFormel.reset();
    return;
  }
  // Quoted, so that the reader gives the formula back with its blanks.
  common::GEraetNrKavroPageIniWritestring("Transmit", "Senden",
                                          m_alteFormel->empty() ? std::string() : "\"" + *m_alteFormel + "\"");
  m_alteFormel.reset();
}

// Three results: a file name for the first changed page file, an empty string when only the own
// file changed, and nullopt for no change. Callers must test the optional, not the text.
std::optional<std::string> GeaenderteSeitendatei(const std::vector<common::ZTWDatei>& dateien,
                                                 const fs::path& seitenOrdner,
                                                 const std::optional<common::ZTWDatei>& eigeneDatei) {
  for (const common::ZTWDatei& d : dateien) {
    if (!SeitenNameBrauchbar(d.Datei)) continue;
    if (Stempel(seitenOrdner, d.Datei) != d.Datum) return d.Datei + ".ztw";
  }
  if (eigeneDatei && SeitenNameBrauchbar(eigeneDatei->Datei) &&
      Stempel(seitenOrdner, eigeneDatei->Datei) != eigeneDatei->Datum)
    return std::string();
  return std::nullopt;
}

std::optional<common::ZTWDatei> EigeneSeitendatei() {
  const auto& datum = exchange::Videotext().EigeneSeitendateiDatum;
  if (!datum) return std::nullopt;
  return common::ZTWDatei{std::to_string(common::Zustand().oKavro.KundenNr), 0, *datum};
}

VideotextPruefung ApplicationEvents1Activate(const std::function<bool()>& beschaeftigt,
                                             const std::optional<common::ZTWDatei>& eigeneDatei) {
  exchange::PlanZustand& plan = exchange::Plan();
  // A change that is already marked needs no further comparison, so the file stamps are not read
  // again.
  if (plan.bVideotextGeaendert) return VideotextPruefung::TimerAus;
  if (!plan.bPlanOffen || (beschaeftigt && beschaeftigt())) return VideotextPruefung::Nichts;
  const common::KavroZustand& z = common::Zustand();
  const auto geaendert = GeaenderteSeitendatei(z.ZTWDateien, z.pfad.KavroPage, eigeneDatei);
  if (!geaendert) return VideotextPruefung::Nichts;
  plan.sSendenGrundCaption = exchange::SeitendateiGrund(*geaendert);
  plan.bVideotextGeaendert = true;
  // The send of the plan builds and sends the teletext only for this mark.
  exchange::Videotext().ZTWGeaendert = true;
  return VideotextPruefung::Geaendert;
}

}  // namespace kavro::planner::weekplan

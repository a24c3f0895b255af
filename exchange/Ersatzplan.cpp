#include "exchange/Ersatzplan.h"

#include <system_error>

#include "common/Log.h"
#include "common/texts/BoxStandardTaste.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "exchange/DatenHolenPlanStand.h"
#include "exchange/SitzungsZugang.h"

namespace kavro::exchange {

namespace fs = std::filesystem;

namespace {

constexpr int kTextNichtGeladen = 8950;      // "Die Tabellen des Sendeplans konnten nicht geladen werden ..."
constexpr int kTextErsetztBeide = 8951;      // "... ersetzt er den Sendeplan auf dem Gerät und im Archiv ..."
constexpr int kTextErsetztGeraet = 8952;     // "... ersetzt er den Sendeplan auf dem Gerät ..."
constexpr int kTextErsetztArchiv = 8953;     // "... ersetzt er den Sendeplan im Archiv ..."
constexpr int kTextTrotzdem = 8954;          // "Den leeren Sendeplan trotzdem bearbeiten und senden? ..."
constexpr int kTextTabellenFehler = 1953;    // "Fehler beim Laden der Tabellen"

std::string Text(int nr) { return texts::GetTextSprache(nr); }

// One table with content is enough; a file of zero bytes does not count. The error_code overloads
// keep a missing folder or file from throwing, so it simply counts as no table.
bool ArchivHatTabellen(const fs::path& archivData) {
  if (archivData.empty()) return false;
  for (const std::string& name : PlanTabellenNamen()) {
    std::error_code ec;
    if (fs::is_regular_file(archivData / name, ec) && fs::file_size(archivData / name, ec) > 0) return true;
  }
  return false;
}

bool GeraetHatTabellen(SitzungsZugang* s, const fs::path& arbeit) {
  if (!s || !s->SM_Connected() || arbeit.empty()) return false;
  for (const std::string& name : PlanTabellenNamen()) {
    // The prefix keeps the fetched copy from overwriting a table of the same name in the working
    // folder.
    const fs::path probe = arbeit / ("Probe" + name);
    bool imVerzeichnis = false;
    const bool geholt = s->SM_ReceiveFile(name, probe, imVerzeichnis, nullptr, false, false);
    std::error_code ec;
    // Removed before the result is looked at, so neither a hit nor a failed transfer leaves a
    // probe behind. An error while removing is ignored.
    fs::remove(probe, ec);
    if (geholt) return true;
  }
  return false;
}

}  // namespace

ErsatzplanLage ErsatzplanLageErmitteln(const fs::path& archivData, SitzungsZugang* sitzung, const fs::path& arbeit) {
  ErsatzplanLage lage;
  lage.archiv = ArchivHatTabellen(archivData);
  lage.geraet = GeraetHatTabellen(sitzung, arbeit);
  return lage;
}

std::string ErsatzplanFrage(const ErsatzplanLage& lage) {
  // With neither flag set the choice falls through to the archive text, so the question only fits
  // a lage whose ErsetztEtwas() is true.
  const int ersetzt = lage.geraet && lage.archiv ? kTextErsetztBeide : lage.geraet ? kTextErsetztGeraet : kTextErsetztArchiv;
  return Text(kTextNichtGeladen) + "\r\n" + Text(ersetzt) + "\r\n" + Text(kTextTrotzdem);
}

bool ErsatzplanFreigeben(const ErsatzplanLage& lage, const BoxFrage& frage) {
  const std::string wo = lage.geraet && lage.archiv ? "the device and the archive hold"
                         : lage.geraet              ? "the device holds"
                                                    : "the archive holds";
  // Button 2 of a Yes/No box is No, so confirming the preselected button does not release the
  // empty plan. Without a callback the answer is 0, which counts as a refusal.
  const int antwort = frage ? frage(ErsatzplanFrage(lage), Text(kTextTabellenFehler),
                                    texts::kMbYesNo | texts::kMbIconWarning | texts::kMbDefButton2)
                            : 0;
  // Only an explicit Yes releases the plan; every other return value ends in the read-only branch
  // below.
  if (antwort == texts::kIdYes) {
    common::LogSchreiben("The plan tables could not be loaded although " + wo +
                         " a plan: the empty plan is edited as the operator chose, and goes over that plan "
                         "when it is saved or sent");
    return true;
  }
  common::LogSchreiben("The plan tables could not be loaded although " + wo +
                       " a plan: the empty plan is opened read-only, nothing of it is saved or sent");
  return false;
}

}  // namespace kavro::exchange

#include "exchange/StatusBlick.h"

#include "common/FirmwareGrenzen.h"
#include "common/Records.h"
#include "devicelink/DeviceCommands.h"
#include "devicelink/LinkCodes.h"
#include "devicelink/LinkView.h"
#include "devicelink/UdpLink.h"
#include "exchange/PlanZustand.h"
#include "exchange/Senden.h"
#include "exchange/SlaveAbgleich.h"
#include "exchange/SlaveThread.h"
#include "exchange/smTrans.h"

#include <exception>

namespace kavro::exchange {

bool GeraetelaeufeImGang() {
  return SlaveThreads().Anzahl() > 0 || SlaveDialogThreads().Anzahl() > 0 || Plan().bGeraetWirdGeleert ||
         SendenLaeuft();
}

bool GeraetearbeitLaeuft() {
  return GeraetelaeufeImGang() || Plan().bUebertragungLaeuft || SM_Connected() ||
         common::Zustand().oKavro.VerbindungLaeuft;
}

bool DarfStatusBlicken() {
  const common::KavroGeraet& k = common::Zustand().oKavro;
  if (common::GeraetVirtuell() || k.Offline || k.ipAdresse.empty() || !k.ErstverbindungHergestellt) return false;
  // Only the newer family from the status firmware on answers the request.
  if (!common::IstNeuesGeraet(k.DevCode) || k.Firmware < common::FirmwareVersion().FwStat) return false;
  return !GeraetearbeitLaeuft();
}

StatusBlick StatusBlicken() {
  StatusBlick blick;
  if (!DarfStatusBlicken()) return blick;
  const common::KavroGeraet& k = common::Zustand().oKavro;
  // A view that shows nothing, asks nothing and never pumps the window's
  // messages: nothing of this program runs while the link is open.
  devicelink::LinkView still;
  try {
    // The customer number as it is (no take-over) and a negative time-out
    // (no question): a held device ends the call with "held by".
    devicelink::TUdpLink link(k.ipAdresse.substr(0, 255), k.Port, &still, k.KundenNr, -k.TimeOut,
                              SM().Einstellungen());
    if (link.LinkCode == devicelink::LinkCodes::CoderBusy) {
      blick.ergebnis = StatusBlick::Ergebnis::Gehalten;
      return blick;
    }
    blick.ergebnis = StatusBlick::Ergebnis::Stumm;
    if (link.LinkCode != 0 || !link.LoggedIn) return blick;
    std::vector<std::uint8_t> antwort(devicelink::kCmdBufferSize, 0);
    if (!devicelink::SendCmd(link, "STAT", antwort)) return blick;
    // The buffer is padded: the length that came is the link's.
    if (link.AnswerLen < antwort.size()) antwort.resize(link.AnswerLen);
    blick.ergebnis = StatusBlick::Ergebnis::Antwort;
    blick.antwort = std::move(antwort);
    // The link's end logs out at once ('~'), before anything else runs.
  } catch (const std::exception&) {
    blick.ergebnis = StatusBlick::Ergebnis::Stumm;
    blick.antwort.clear();
  }
  return blick;
}

}  // namespace kavro::exchange

// Step 12 of a content send, the direct send: the file goes to the device as
// a format over the session's own connection, with a format job that names
// the clip. The job is published in `oprefix` for the time of the send only,
// so the transfer window can show the clip length the device reports. And
// step 15: what an offline device records instead.
#include "common/DateiFunktionen.h"
#include "common/KonverterAbfrage.h"
#include "common/Records.h"
#include "devicelink/CoderLink.h"
#include "devicelink/DeviceCommands.h"
#include "devicelink/FileTransfer.h"
#include "devicelink/FormatJob.h"
#include "devicelink/LinkCodes.h"
#include "exchange/ClipName.h"
#include "exchange/DateiSendenLauf.h"
#include "exchange/Verbinden.h"
#include "exchange/smTrans.h"

namespace kavro::exchange {

using E = TDateiUebertragenError;
namespace codes = devicelink::LinkCodes;

namespace {

// The format job of one direct send, published while it exists.
class SendeAuftrag {
 public:
  SendeAuftrag() { DateiSendenStatus().oprefix = &job; }
  ~SendeAuftrag() { DateiSendenStatus().oprefix = nullptr; }
  SendeAuftrag(const SendeAuftrag&) = delete;
  SendeAuftrag& operator=(const SendeAuftrag&) = delete;

  devicelink::FormatJob job;
};

// What the link reports during the send: texts to the caller's label, the
// progress to the caller's gauge (when one was given).
class SendeAnzeige : public devicelink::LinkView {
 public:
  SendeAnzeige(SitzungsAnzeige& label, devicelink::LinkView* gauge) : label_(label), gauge_(gauge) {}

  void setMessage(const std::string& text) override { label_.setMessage(text); }
  std::string message() const override { return label_.message(); }
  void setAction(const std::string& text) override { label_.setAction(text); }
  std::string action() const override { return label_.action(); }
  void setGaugeMax(std::uint64_t max) override {
    if (gauge_) gauge_->setGaugeMax(max);
  }
  void setGaugePos(std::uint64_t pos) override {
    if (gauge_) gauge_->setGaugePos(pos);
  }
  void pump() override { label_.pump(); }
  devicelink::PromptAnswer ask(const std::string& text, devicelink::PromptButtons buttons, bool errorIcon) override {
    return label_.ask(text, buttons, errorIcon);
  }
  std::string uiText(int number) const override { return label_.uiText(number); }

 private:
  SitzungsAnzeige& label_;
  devicelink::LinkView* gauge_;
};

bool Verbunden() { return SM().SM_Connected() && SM().Verbindung(); }

std::int64_t FreierPlatzNachSenden() {
  if (!Verbunden()) return 0;
  return devicelink::GetSpace(*SM().Verbindung());
}

}  // namespace

bool DirektSenden(SendeLauf& lauf) {
  if (!lauf.geraetOnline) return true;  // offline devices count as sent
  DateiSendenDaten& d = lauf.d;
  const common::KavroGeraet& k = common::Zustand().oKavro;
  SendeStatus& s = DateiSendenStatus();
  s.GeraetSendetGerade = true;

  bool gesendet = false;
  std::uint8_t code = codes::TimeOut;
  {
    SendeAuftrag auftrag;
    auftrag.job.VideoTitle = ClipName(d.sName);
    lauf.anzeige.setMessage("\"" + auftrag.job.VideoTitle + "\" " + SendeText(1977));
    if (!Verbunden()) {
      lauf.anzeige.setMessage(SendeText(1553));
      VerbindenPublic(false, false, &lauf.anzeige);
    }
    if (Verbunden()) {
      devicelink::TCoderLink& link = *SM().Verbindung();
      SendeAnzeige anzeige(lauf.anzeige, d.oGauge);
      AnzeigeUmleitung umleitung(&anzeige);
      gesendet = devicelink::SendFrmtBig(link, d.strDatei, static_cast<std::uint32_t>(lauf.ziel), &auftrag.job,
                                         lauf.dateiNr, static_cast<std::uint8_t>(k.ControlerArt));
      code = link.target();
    }
    if (gesendet) {
      d.iGroesse = auftrag.job.KBytes;
      d.iFrames = auftrag.job.Ergebnis;
    }
  }
  s.GeraetSendetGerade = false;

  if (!gesendet) {
    if (s.DateiSendenAbbruch) {
      lauf.fehler(E::Abgebrochen, SendeText(955));
      d.bAbgebrochen = true;
    } else {
      d.sError = lauf.anzeige.message();
      if (code == codes::TimeOut || code == codes::Reported) {
        // The device stopped answering: a new connection, as after a lost
        // answer to the space query.
        d.ErrorCode = E::Zeitueberschreitung;
        TrennenPublic(&lauf.anzeige);
        lauf.anzeige.setMessage(SendeText(1554));
        lauf.warten(std::chrono::milliseconds(2000));
        if (!VerbindenPublic(false, false, &lauf.anzeige) || !Verbunden()) {
          d.ErrorCode = E::KeineVerbindung;
          d.sError = SendeText(903) + " " + d.sError;
        }
      } else if (code == codes::FileInUse) {
        d.ErrorCode = E::Geraetecode15;
      } else {
        d.ErrorCode = E::Fehler;
      }
    }
    if (d.ErrorCode != E::KeineVerbindung) d.iFreierPlatz = FreierPlatzNachSenden();
    s.DateiSendenAbbruch = false;
    devicelink::UserBreak = false;
    lauf.fehlerLoggen(d.sError);
    return false;
  }
  if (code == codes::UserBreak) d.bAbgebrochen = true;
  // A cancel that came too late to stop the transfer must not count against
  // the next send.
  s.DateiSendenAbbruch = false;
  devicelink::UserBreak = false;
  d.ErrorCode = E::Gesendet;
  d.iFreierPlatz = FreierPlatzNachSenden();
  return true;
}

void OfflineWerte(SendeLauf& lauf) {
  DateiSendenDaten& d = lauf.d;
  // Without a device step the file itself gives the figures.
  if (!lauf.geraetOnline || lauf.archivModus) {
    d.iGroesse = static_cast<std::int64_t>(common::GEtFileSizeex(d.strDatei) / 1024);
    if (!lauf.konvertiert || lauf.archivModus)
      d.iFrames = static_cast<std::int32_t>(
          common::KonverterZahlHolen(common::Zustand().pfad.App, d.strDatei, common::KonverterFrames));
    if (d.bGrafik && d.iFrames <= 0) d.iFrames = 25;
    d.ErrorCode = E::Gesendet;
  }
  DateiSendenStatus().SendeFortschritt = 80;
}

}  // namespace kavro::exchange

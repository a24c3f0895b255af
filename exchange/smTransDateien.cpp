// The session's whole-file transfers with their retries and questions, and
// the two cached device lists.
#include "exchange/smTrans.h"

#include "common/DatenLog.h"
#include "common/Records.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "devicelink/DeviceCommands.h"
#include "devicelink/FileTransfer.h"
#include "devicelink/LinkCodes.h"
#include "exchange/smTransAnzeige.h"
#include "platform/TextCodec.h"

#include <exception>

namespace kavro::exchange {

namespace {

using texts::GetTextSprache;

constexpr std::uint8_t kVerzeichnisListe = 255;
constexpr int kVersuche = 3;
constexpr std::size_t kNameGrenze = 255;

// The answer of a question box: No ends a retry loop; 0 (no box shown) does not.
bool Nein(int antwort) { return antwort == texts::kIdNo; }

}  // namespace

bool smTrans::SM_SendFile(const std::filesystem::path& quelle, const std::string& geraeteName,
                          devicelink::LinkView* anzeige, bool fragenWennNichtGesendet) {
  std::error_code ec;
  if (!SM_Connected() || !std::filesystem::exists(quelle, ec)) return false;
  // A longer name would be cut on the wire and land under another name.
  if (geraeteName.size() > kNameGrenze) {
    common::DatenLogSchreiben("SM_SendFile: device file name too long: " + geraeteName);
    return false;
  }
  AnzeigeFuer fuer(*weiterleitung_, anzeige);
  bool gesendet = false;
  for (int versuch = 1; versuch <= kVersuche; ++versuch) {
    try {
      gesendet = SM_Connected() && devicelink::SendFile(*verbindung_, quelle, geraeteName);
    } catch (const std::exception&) {
      gesendet = false;
    }
    if (gesendet) break;
    // A send the operator (or a termination request) broke off is neither
    // asked about nor tried again: the device dropped the part it got.
    const bool abgebrochen =
        devicelink::UserBreak || (verbindung_ && verbindung_->target() == devicelink::LinkCodes::UserBreak);
    if (fragenWennNichtGesendet && !abgebrochen) {
      const int antwort = sm_msgbox(quelle.string() + " " + GetTextSprache(1602) + "\r\n" + GetTextSprache(1603),
                                    GetTextSprache(1604), texts::kMbIconError | texts::kMbYesNo);
      if (Nein(antwort)) break;
    }
    try {
      NeuVerbinden();
    } catch (const std::exception&) {
    }
    if (!fragenWennNichtGesendet || abgebrochen) break;
  }
  // The device holds the file now: a fetch in this session that checks the
  // directory first must find it (the cache was read before the upload).
  if (gesendet && verzeichnis_ && !ImVerzeichnis(geraeteName)) verzeichnis_->push_back("(0.000GB) " + geraeteName);
  return gesendet;
}

bool smTrans::SM_ReceiveFile(const std::string& geraeteName, const std::filesystem::path& ziel, bool& dateiDa,
                             devicelink::LinkView* anzeige, bool meldungWennNichtVorhanden, bool pruefenObDateiDa) {
  dateiDa = false;
  if (!SM_Connected() || geraeteName.empty()) return false;
  AnzeigeFuer fuer(*weiterleitung_, anzeige);
  // Without a directory the check could never find the file.
  if (!verzeichnis_) SM_GetFileList(kVerzeichnisListe);
  dateiDa = ImVerzeichnis(geraeteName);
  if (pruefenObDateiDa && !dateiDa) {
    if (meldungWennNichtVorhanden) {
      sm_msgbox(geraeteName + " " + GetTextSprache(1605) + "\r\n", GetTextSprache(1606),
                texts::kMbIconError | texts::kMbOk);
    }
    return false;
  }
  for (int versuch = 1;; ++versuch) {
    bool geholt = false;
    try {
      geholt = SM_Connected() && devicelink::GetFile(*verbindung_, geraeteName, ziel);
    } catch (const std::exception&) {
      geholt = false;
    }
    if (geholt) return true;
    if (!meldungWennNichtVorhanden) return false;
    const int antwort = sm_msgbox(geraeteName + " " + GetTextSprache(1607) + "\r\n" + GetTextSprache(1608),
                                  GetTextSprache(1609), texts::kMbIconError | texts::kMbYesNo);
    if (Nein(antwort)) return false;
    // Unattended (no box shown) the fetch is tried three times in all, as a
    // send is; only an operator may go on for longer.
    if (antwort == 0 && versuch >= kVersuche) return false;
    try {
      NeuVerbinden();
    } catch (const std::exception&) {
    }
  }
}

bool smTrans::SM_GetFileList(std::uint8_t listenTyp, devicelink::LinkView* anzeige) {
  if (!SM_Connected()) return false;
  AnzeigeFuer fuer(*weiterleitung_, anzeige);
  std::optional<std::vector<std::string>>& cache = listenTyp == kVerzeichnisListe ? verzeichnis_ : indexListe_;
  cache.reset();
  std::vector<std::string> liste;
  int ergebnis = -1;
  std::string bericht;  // what the link reported of the last failed try
  for (int versuch = 1; versuch <= kVersuche; ++versuch) {
    try {
      ergebnis = verbindung_ ? devicelink::GetIdxList(*verbindung_, liste, listenTyp) : -1;
    } catch (const std::exception&) {
      ergebnis = -1;
    }
    if (ergebnis == -1) bericht = weiterleitung_->message();
    if (verbindung_ && verbindung_->target() == devicelink::LinkCodes::Reported) {
      // The device dropped the session: a new connection. The session lock
      // stays held, so no other program gets in between.
      Schliessen(false);
      common::DatenLogSchreiben("Disconnect connection: result: " + std::to_string(ergebnis_));
      const common::KavroGeraet& k = common::Zustand().oKavro;
      VerbindungsHalter halter;
      std::uint8_t code = 0;
      if (!SM_Connect(k.ipAdresse, k.TimeOut, k.KundenNr * k.Erzwingen, halter, code, k.Port)) {
        ergebnis = -1;
        break;
      }
    }
    if (ergebnis != -1) break;
  }
  if (ergebnis == -1) {
    // A list whose next answer never came is no list: what arrived before
    // the gap is not what the device holds, so the cache stays empty.
    // The link's report (a list without its end: "Error: 1046 (GetIdx0)")
    // goes with it, and stays on the label the reconnects wrote over.
    common::DatenLogSchreiben(GetTextSprache(641) + " (-1)" + (bericht.empty() ? "" : " " + bericht));
    if (!bericht.empty()) weiterleitung_->setMessage(bericht);
    liste.clear();
  }
  cache = std::move(liste);
  return ergebnis != -1;
}

void smTrans::SM_CheckFileList(std::uint8_t listenTyp, devicelink::LinkView* anzeige) {
  const auto& cache = listenTyp == kVerzeichnisListe ? verzeichnis_ : indexListe_;
  if (!cache) SM_GetFileList(listenTyp, anzeige);
}

bool smTrans::SM_FileExists(const std::string& name, devicelink::LinkView* anzeige) {
  if (!verzeichnis_) SM_GetFileList(kVerzeichnisListe, anzeige);
  return ImVerzeichnis(name);
}

bool smTrans::ImVerzeichnis(const std::string& name) const {
  if (!verzeichnis_ || name.empty()) return false;
  // The whole name, so "Files.txt.bak" is not "Files.txt".
  const std::string gesucht = platform::foldCaseUtf8(name);
  for (const std::string& zeile : *verzeichnis_) {
    if (platform::foldCaseUtf8(SM_FileNameFromListLine(zeile)) == gesucht) return true;
  }
  return false;
}

const std::vector<std::string>* smTrans::IndexListe() const { return indexListe_ ? &*indexListe_ : nullptr; }
const std::vector<std::string>* smTrans::Verzeichnis() const { return verzeichnis_ ? &*verzeichnis_ : nullptr; }

}  // namespace kavro::exchange

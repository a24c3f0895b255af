/*
 * Answers the transfer window's hooks in exchange::Dienste() from fields the test fills, and logs
 * the calls except for TransferPanelAn, until the destructor puts the saved table back.
 */
#include "support/plandienste/TransferHakenFake.h"

#include <algorithm>

namespace kavro::test {

TransferHakenFake::TransferHakenFake() : vorher_(exchange::Dienste()) {
  exchange::PlanDienste& d = exchange::Dienste();
  d.NeuerBlockERstellen = [this](std::string& name) {
    protokoll.merken("NeuerBlockERstellen");
    // The caller's name is overwritten even when neuerBlock is still 0.
    name = neuerBlockName;
    return neuerBlock;
  };
  d.KatalogVerzeichnisse = [this] {
    protokoll.merken("KatalogVerzeichnisse");
    return verzeichnisse;
  };
  d.KatalogBloecke = [this] {
    protokoll.merken("KatalogBloecke");
    return bloecke;
  };
  d.KatalogDatenVorhanden = [this](std::int32_t id) {
    protokoll.merken("KatalogDatenVorhanden", id);
    return std::find(katalogDaten.begin(), katalogDaten.end(), id) != katalogDaten.end();
  };
  d.KatalogFtpVerbindung = [this] {
    protokoll.merken("KatalogFtpVerbindung");
    return ftp;
  };
  d.SendenGrundAbholen = [this] {
    protokoll.merken("SendenGrundAbholen");
    std::string grund;
    // The swap empties the field, so a reason is handed out once; the next call returns an empty
    // string unless the test has set a new one.
    grund.swap(sendenGrund);
    return grund;
  };
  d.KanalbildHinweis = [this] {
    protokoll.merken("KanalbildHinweis");
    return kanalbildHinweis;
  };
  d.TransferPanelAn = [this] { return panelAn; };
  d.Dateibertragung1Click = [this] {
    protokoll.merken("Dateibertragung1Click");
    // Flips what TransferPanelAn reports: starting from false, one click gives true and a second
    // one false again.
    panelAn = !panelAn;
  };
  d.StandzeitGeaendert = [this](std::int32_t frames, bool kanalbild) {
    protokoll.merken("StandzeitGeaendert", frames, kanalbild);
  };
  d.ThumbnailSpeichernSchalten = [this](bool ein) { protokoll.merken("ThumbnailSpeichernSchalten", ein); };
  d.KanalbilderDialogZeigen = [this] { protokoll.merken("KanalbilderDialogZeigen"); };
}

TransferHakenFake::~TransferHakenFake() { exchange::Dienste() = vorher_; }

}  // namespace kavro::test

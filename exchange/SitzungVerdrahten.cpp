/*
 * Connects the program's device hooks to the one session object. The hooks capture nothing and
 * look the session up at each call, so only SitzungStarten has to run before they are used.
 */
#include "exchange/SitzungVerdrahten.h"

#include "common/DataSets.h"
#include "common/GeraeteSitzungDienste.h"
#include "exchange/Verbinden.h"
#include "exchange/smTrans.h"

namespace kavro::exchange {

namespace {

// The data form's view of the device: the session's directory and fetches.
class SitzungsDateien final : public common::GeraeteDateien {
 public:
  bool verbunden() const override { return SM_Connected(); }
  std::vector<std::string> verzeichnisZeilen() const override {
    const std::vector<std::string>* liste = SM().Verzeichnis();
    // A session without a directory list gives an empty vector, so the caller never meets a null
    // pointer.
    return liste ? *liste : std::vector<std::string>{};
  }
  bool dateiHolen(std::string_view geraeteDatei, const std::filesystem::path& ziel) override {
    bool da = false;
    return SM_ReceiveFile(std::string(geraeteDatei), ziel, da);
  }
};

}  // namespace

void SitzungStarten(common::TDataSets* datenForm) {
  SitzungSetzen(&SM());
  common::GeraeteSitzungDienste& dienste = common::GeraeteSitzung();
  dienste.verbunden = [] { return SM_Connected(); };
  dienste.trennen = [] { TrennenPublic(); };
  dienste.dateiSenden = [](const std::filesystem::path& datei, std::string_view geraeteName) {
    return SM_SendFile(datei, std::string(geraeteName));
  };
  if (datenForm) {
    // Static because the form keeps only the address, which must stay valid after SitzungStarten
    // returns.
    static SitzungsDateien dateien;
    datenForm->dienste.geraet = &dateien;
  }
}

}  // namespace kavro::exchange

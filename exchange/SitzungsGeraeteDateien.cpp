/*
 * Answers the data form's device questions through whatever session is set at the moment of the
 * call; without a connected one, the answers are false or empty.
 */
#include "exchange/SitzungsGeraeteDateien.h"

#include "exchange/SitzungsZugang.h"

namespace kavro::exchange {

namespace {
constexpr std::uint8_t VerzeichnisListe = 255;
}

bool SitzungsGeraeteDateien::verbunden() const {
  SitzungsZugang* s = Sitzung();
  return s && s->SM_Connected();
}

std::vector<std::string> SitzungsGeraeteDateien::verzeichnisZeilen() const {
  SitzungsZugang* s = Sitzung();
  if (!s || !s->SM_Connected()) return {};
  // Must come before Verzeichnis: it loads the directory when the cache is missing. The list can
  // still be null afterwards.
  s->SM_CheckFileList(VerzeichnisListe);
  const std::vector<std::string>* zeilen = s->Verzeichnis();
  return zeilen ? *zeilen : std::vector<std::string>{};
}

bool SitzungsGeraeteDateien::dateiHolen(std::string_view geraeteDatei, const std::filesystem::path& ziel) {
  SitzungsZugang* s = Sitzung();
  if (!s || !s->SM_Connected()) return false;
  bool da = false;
  return s->SM_ReceiveFile(std::string(geraeteDatei), ziel, da) && da;
}

SitzungsGeraeteDateien& GeraeteDateienDerSitzung() {
  static SitzungsGeraeteDateien bruecke;
  return bruecke;
}

}  // namespace kavro::exchange

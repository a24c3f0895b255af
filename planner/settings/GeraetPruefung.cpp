/*
 * Validates what the operator typed for a device and turns the first failure into a message with
 * the field to focus. EingabenPruefen looks at the fields alone, and ArchivPruefen follows it with
 * the checks that touch the disk. Both return nothing on success. ArchivPruefen may change its
 * input and create folders, so it belongs after the field checks. Path texts pass through the same
 * normalising helper before they are compared or shown.
 */
#include "planner/settings/GeraetPruefung.h"

#include <charconv>
#include <filesystem>
#include <initializer_list>
#include <system_error>

#include "common/DateiFunktionen.h"
#include "common/Geraeteliste.h"
#include "common/PfadTexte.h"
#include "common/Zeitfunktionen.h"
#include "common/texts/Sprache.h"
#include "planner/settings/EinstellungsTexte.h"

namespace kavro::planner::settings {
namespace {

namespace fs = std::filesystem;
using texts::GetTextSprache;

// Two texts of one message stand on two lines.
PruefFehler fehler(int titel, std::initializer_list<int> texte, GeraeteFeld feld) {
  PruefFehler f{titel, texte, {}, feld};
  for (const int nr : texte) {
    if (!f.Text.empty()) f.Text += "\n";
    f.Text += GetTextSprache(nr);
  }
  return f;
}

// Whole number in a range: the text for "not a number", "too small", "too big".
std::optional<PruefFehler> bereichPruefen(const std::string& text, int min, int max, int keineZahl, int zuKlein,
                                          int zuGross, GeraeteFeld feld) {
  // Both limits belong to the range: with 1 to 200, "200" passes and "201" gets the zuGross text.
  const auto zahl = common::TextInZahl(text);
  if (!zahl) return fehler(kTitelKonfiguration, {keineZahl}, feld);
  if (zahl.value() < min) return fehler(kTitelKonfiguration, {zuKlein}, feld);
  if (zahl.value() > max) return fehler(kTitelKonfiguration, {zuGross}, feld);
  return std::nullopt;
}

// Normalising keeps a trailing slash as an empty file name, which the parent step removes:
// "/srv/a/../b/" becomes "/srv/b". A bare root is left alone, as it has nothing to strip.
fs::path ohneSchraegstrich(fs::path p) {
  p = p.lexically_normal();
  if (!p.has_filename() && p.has_parent_path() && p != p.root_path()) p = p.parent_path();
  return p;
}

PruefFehler archivWarnung(std::vector<int> texte, std::string text) {
  return PruefFehler{kTitelArchiv, std::move(texte), std::move(text), GeraeteFeld::Archiv};
}

}  // namespace

bool AdresseGueltig(std::string_view adresse) {
  // Split at the last colon, so an earlier one stays in the host part and is judged there.
  const std::size_t doppelpunkt = adresse.rfind(':');
  if (doppelpunkt == std::string_view::npos) return common::IstHexZahl(adresse);
  // The device link takes a port behind the address ("host:port").
  const std::string_view port = adresse.substr(doppelpunkt + 1);
  unsigned wert = 0;
  const auto [ende, ec] = std::from_chars(port.data(), port.data() + port.size(), wert);
  // The port must be used up to its last character: "host:80x" stops early and "host:" has no
  // digits, so both fail. "host:70000" parses but exceeds 65535. A number too large for the type
  // is caught through ec.
  return common::IstHexZahl(adresse.substr(0, doppelpunkt)) && !port.empty() && ec == std::errc() &&
         ende == port.data() + port.size() && wert >= 1 && wert <= 65535;
}

std::optional<PruefFehler> EingabenPruefen(const GeraeteEingaben& e) {
  if (e.Nr.empty()) return fehler(kTitelGeraetSpeichern, {kTextNrFehlt}, GeraeteFeld::Nr);
  const auto nr = common::TextInZahl(e.Nr);
  if (!nr) return fehler(kTitelKonfiguration, {kTextNrUngueltig, kTextNrNumerisch}, GeraeteFeld::Nr);
  if (nr.value() == 0) return fehler(kTitelKonfiguration, {kTextNrNull, kTextNrGueltig}, GeraeteFeld::Nr);
  if (e.Name.empty()) return fehler(kTitelKonfiguration, {kTextNameFehlt}, GeraeteFeld::Name);
  // With IPAuto set, the IP field is not looked at, so leftover text there does not block saving.
  if (!e.IPAuto) {
    if (e.IP.empty()) return fehler(kTitelKonfiguration, {kTextIPFehlt}, GeraeteFeld::IP);
    if (!AdresseGueltig(e.IP)) return fehler(kTitelKonfiguration, {kTextIPUngueltig}, GeraeteFeld::IP);
  }
  if (auto f = bereichPruefen(e.TimeOut, 1, 200, kTextTimeOutKeineZahl, kTextTimeOutZuKlein, kTextTimeOutZuGross,
                              GeraeteFeld::TimeOut)) {
    return f;
  }
  if (auto f = bereichPruefen(e.SendeDauer, 1, 3600, kTextVorhaltKeineZahl, kTextVorhaltZuKlein,
                              kTextVorhaltZuGross, GeraeteFeld::SendeDauer)) {
    return f;
  }
  // The third port choice uses the device number as the port: it must be one.
  if (e.Port == 2 && (nr.value() < 1 || nr.value() > 65535)) {
    return fehler(kTitelKonfiguration, {kTextPortNrUngueltig}, GeraeteFeld::Port);
  }
  return std::nullopt;
}

std::string StandardArchiv(std::int32_t nr) { return "./Data/Archiv/" + std::to_string(nr); }

std::string ArchivOrdner(const std::string& archiv) {
  // The stored text is translated first; a path that is still relative afterwards counts as no
  // folder and gives an empty string.
  const fs::path p(common::GespeicherterPfad(archiv));
  if (archiv.empty() || !p.is_absolute()) return {};
  return ohneSchraegstrich(p).string();
}

std::optional<PruefFehler> ArchivPruefen(GeraeteEingaben& e, const common::RPfad& pfad) {
  const auto nr = common::TextInZahl(e.Nr);
  if (!nr) return fehler(kTitelKonfiguration, {kTextNrUngueltig, kTextNrNumerisch}, GeraeteFeld::Nr);
  // The default is written into e and stays there even when a later check fails.
  if (e.Archiv.empty()) e.Archiv = StandardArchiv(nr.value());

  const std::string ordner = ArchivOrdner(e.Archiv);
  // When the text gives no usable folder, the message shows it as entered.
  const std::string gezeigt = ordner.empty() ? e.Archiv : ordner;
  std::error_code ec;
  if (!ordner.empty()) fs::create_directories(ordner, ec);
  // The result of creating the folder is not needed: is_directory decides, and also refuses a
  // plain file of that name. The order matters, since each test relies on the one before it. For
  // number 42 the last one tries "Data/42.ini" inside the folder.
  const bool schreibbar = !ordner.empty() && fs::is_directory(ordner, ec) && common::OrdnerSchreibbar(ordner) &&
                          common::IniSchreibbar(fs::path(ordner) / "Data" / (std::to_string(nr.value()) + ".ini"));
  if (!schreibbar) {
    // Built by hand because the path stands between two texts on one line, where fehler would put
    // a line break.
    return archivWarnung({kTextArchivSchreibrechte, kTextArchivBitteFuer, kTextArchivFestlegen},
                         GetTextSprache(kTextArchivSchreibrechte) + "\n" + GetTextSprache(kTextArchivBitteFuer) + " " +
                             gezeigt + " " + GetTextSprache(kTextArchivFestlegen));
  }
  // All three paths are normalised alike, so a trailing slash or ".." cannot make equal folders
  // look different.
  const std::string app = ohneSchraegstrich(pfad.App).string();
  const std::string data = ohneSchraegstrich(pfad.Data).string();
  if (!common::PfadAusserhalbProgramm(ordner, app, data)) {
    return archivWarnung({kTextArchivOrt}, GetTextSprache(kTextArchivOrt) + " " + gezeigt);
  }
  return std::nullopt;
}

}  // namespace kavro::planner::settings

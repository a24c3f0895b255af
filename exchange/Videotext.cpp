#include "exchange/Videotext.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <system_error>
#include <thread>

#include "common/DateiFunktionen.h"
#include "common/DatenLog.h"
#include "common/GeraeteIni.h"
#include "common/Records.h"
#include "common/ZahlenTexte.h"
#include "common/texts/Sprache.h"
#include "devicelink/CoderLink.h"
#include "devicelink/DeviceCommands.h"
#include "exchange/PlanZustand.h"
#include "exchange/SendenGrund.h"
#include "exchange/SitzungsZugang.h"
#include "exchange/smTrans.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/TextCodec.h"

namespace kavro::exchange {

using platform::foldCaseUtf8;

namespace fs = std::filesystem;

namespace {

constexpr std::uint8_t kVerzeichnisListe = 255;
constexpr std::int32_t kDevCodeEigeneLadedatei = 225;

std::function<void(std::chrono::milliseconds)>& PauseFunktion() {
  static std::function<void(std::chrono::milliseconds)> pause;
  return pause;
}

void Warten(std::chrono::milliseconds dauer) {
  if (PauseFunktion()) {
    PauseFunktion()(dauer);
    return;
  }
  std::this_thread::sleep_for(dauer);
}

std::string Text(int nr) { return texts::GetTextSprache(nr); }

std::string Nummer() { return std::to_string(common::Zustand().oKavro.KundenNr); }

bool Existiert(const fs::path& p) {
  std::error_code ec;
  return fs::exists(p, ec);
}

// The page file of a bare name in the page folder, whatever the case of its
// name and extension.
std::optional<fs::path> SeitenDatei(const std::string& name) {
  if (!IstBlosserDateiname(name) || name.empty()) return std::nullopt;
  return platform::findNoCase(common::Zustand().pfad.KavroPage, name + ".ztw");
}

std::string Datum(const fs::path& datei) {
  const auto d = common::DateiDatum(datei);
  return d ? common::DatumZeitStempel(*d) : std::string();
}

// The archive's data folder when the device has an archive.
std::optional<fs::path> ArchivDaten() {
  const common::RPfad& pfad = common::Zustand().pfad;
  std::error_code ec;
  if (pfad.Duplikat.empty() || pfad.Duplikat_Data.empty() || !fs::is_directory(pfad.Duplikat_Data, ec))
    return std::nullopt;
  return fs::path(pfad.Duplikat_Data);
}

SitzungsZugang* Verbunden() {
  SitzungsZugang* s = Sitzung();
  if (common::Zustand().oKavro.Offline || s == nullptr || !s->SM_Connected()) return nullptr;
  return s;
}

void KopierenOderLoggen(const fs::path& quelle, const fs::path& ziel) {
  if (!common::DateiKopieren(quelle, ziel))
    common::DatenLogSchreiben(quelle.string() + " could not be copied to " + ziel.string());
}

// The names of the device's files with that extension (lower case compared).
std::vector<std::string> GeraeteDateien(SitzungsZugang& s, std::string_view endung) {
  std::vector<std::string> namen;
  if (!s.SM_GetFileList(kVerzeichnisListe) || s.Verzeichnis() == nullptr) return namen;
  for (const std::string& zeile : *s.Verzeichnis()) {
    const std::string name = SM_FileNameFromListLine(zeile);
    if (name.size() <= endung.size() || !IstBlosserDateiname(name)) continue;
    if (foldCaseUtf8(name.substr(name.size() - endung.size())) == endung) namen.push_back(name);
  }
  return namen;
}

std::string OhneEndung(const std::string& name) {
  const auto punkt = name.rfind('.');
  return punkt == std::string::npos ? name : name.substr(0, punkt);
}

bool InListe(const std::vector<common::ZTWDatei>& liste, const std::string& name) {
  const std::string klein = foldCaseUtf8(name);
  return std::any_of(liste.begin(), liste.end(),
                     [&](const common::ZTWDatei& d) { return foldCaseUtf8(d.Datei) == klein; });
}

// Adds the formula parts of the device's other INI files (devices of code 225
// share their page files between several formulas).
void FremdeFormelnAnhaengen(SitzungsZugang& s, std::vector<common::ZTWDatei>& liste) {
  common::KavroZustand& z = common::Zustand();
  const std::string eigene = foldCaseUtf8(Nummer() + ".ini");
  for (const std::string& name : GeraeteDateien(s, ".ini")) {
    if (foldCaseUtf8(name) == eigene) continue;
    const fs::path tmp = fs::path(z.pfad.DataGeraet) / ("Tmp" + name);
    bool da = false;
    if (s.SM_ReceiveFile(name, tmp, da) && Existiert(tmp)) {
      const platform::IniFile ini(tmp);
      for (const std::string& teil : FormelTeile(ini.readString("Transmit", "Senden"))) {
        if (!teil.empty() && IstBlosserDateiname(teil))
          liste.push_back({teil, static_cast<std::int32_t>(liste.size() + 1), std::string()});
      }
    }
    std::error_code ec;
    fs::remove(tmp, ec);
  }
}

void VerwaisteDateienLoeschen() {
  common::KavroZustand& z = common::Zustand();
  const common::KavroGeraet& k = z.oKavro;
  const std::vector<common::ZTWDatei> gemerkt = z.ZTWDateien;
  SitzungsZugang* s = Verbunden();
  const bool austausch = s != nullptr && k.VideotextDatenaustausch;
  if (k.DevCode == kDevCodeEigeneLadedatei && austausch) FremdeFormelnAnhaengen(*s, z.ZTWDateien);

  if (const auto archiv = ArchivDaten()) {
    std::error_code ec;
    for (const auto& eintrag : fs::directory_iterator(*archiv, ec)) {
      const std::string name = eintrag.path().filename().string();
      if (foldCaseUtf8(eintrag.path().extension().string()) != ".ztw") continue;
      if (InListe(z.ZTWDateien, OhneEndung(name))) continue;
      std::error_code ec2;
      if (!fs::remove(eintrag.path(), ec2))
        common::DatenLogSchreiben(eintrag.path().string() + " could not be deleted");
    }
  }
  if (austausch) {
    for (const std::string& name : GeraeteDateien(*s, ".ztw")) {
      if (InListe(z.ZTWDateien, OhneEndung(name))) continue;
      devicelink::TCoderLink* link = s->Verbindung();
      const bool geloescht = link != nullptr && devicelink::EraseFile(*link, name);
      common::DatenLogSchreiben(name + ", which was no longer available in mixed form, " +
                                (geloescht ? "was deleted by " : "could NOT be deleted by ") + Nummer());
    }
  }
  if (k.DevCode == kDevCodeEigeneLadedatei && austausch) z.ZTWDateien = gemerkt;
}

}  // namespace

// The files KavroLink made, whatever the case of their extensions.
void VideotextArbeitsDateienLoeschen(std::initializer_list<std::string_view> endungen) {
  const fs::path ordner = platform::privateWorkDir();
  for (std::string_view endung : endungen) {
    std::error_code ec;
    while (const auto datei = platform::findNoCase(ordner, Nummer() + std::string(endung))) {
      if (!fs::remove(*datei, ec)) break;
    }
  }
}

VideotextZustand& Videotext() {
  static VideotextZustand zustand;
  return zustand;
}

void VideotextPauseSetzen(std::function<void(std::chrono::milliseconds)> pause) { PauseFunktion() = std::move(pause); }

bool IstBlosserDateiname(std::string_view name) {
  return name.find_first_of("/\\") == std::string_view::npos && name.find("..") == std::string_view::npos;
}

std::vector<std::string> FormelTeile(std::string_view formel) {
  std::vector<std::string> teile;
  std::size_t anfang = 0;
  while (true) {
    const auto plus = formel.find('+', anfang);
    std::string teil(formel.substr(anfang, plus == std::string_view::npos ? std::string_view::npos : plus - anfang));
    const auto a = teil.find_first_not_of(" \t");
    const auto e = teil.find_last_not_of(" \t");
    teile.push_back(a == std::string::npos ? std::string() : teil.substr(a, e - a + 1));
    if (plus == std::string_view::npos) break;
    anfang = plus + 1;
  }
  return teile;
}

namespace {
// Whether a page file's name (without ".ztw") belongs to another device of
// the device list: its number, or its number and "_" and more.
bool FremdeSeitendatei(const std::string& stamm) {
  const common::KavroZustand& z = common::Zustand();
  for (const common::RGeraet& g : z.oGeraeteAlle) {
    if (g.Nr == z.oKavro.KundenNr || g.Nr == 0) continue;
    const std::string nr = std::to_string(g.Nr);
    if (stamm == nr || (stamm.size() > nr.size() && stamm.compare(0, nr.size(), nr) == 0 && stamm[nr.size()] == '_'))
      return true;
  }
  return false;
}
}  // namespace

bool MischformelLeer(std::string_view formel) { return formel.find_first_not_of(" \t'\"") == std::string_view::npos; }

bool KeinVideotextAngelegt(std::string_view formel, const fs::path& seitenOrdner) {
  if (!MischformelLeer(formel)) return false;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(seitenOrdner, ec)) {
    if (e.is_regular_file(ec) && foldCaseUtf8(e.path().extension().string()) == ".ztw" &&
        !FremdeSeitendatei(e.path().stem().string()))
      return false;
  }
  return true;
}

void EigeneSeitendateiMerken() {
  const auto datei = SeitenDatei(Nummer());
  Videotext().EigeneSeitendateiDatum = datei ? std::optional<std::string>(Datum(*datei)) : std::nullopt;
}

void SeitendateiGeaendert(const std::string& name) {
  VideotextZustand& v = Videotext();
  PlanZustand& plan = Plan();
  // The first change found gives the reason.
  if (!v.ZTWGeaendert || !plan.bVideotextGeaendert) plan.sSendenGrundCaption = SeitendateiGrund(name);
  v.ZTWGeaendert = true;
  const common::KavroGeraet& k = common::Zustand().oKavro;
  // Only a device that sends its teletext waits for a send.
  if (k.VideotextBearbeiten && !k.Slave) plan.bVideotextGeaendert = true;
}

namespace {
// The device's page INI keeps a settings change until a load file carried it.
constexpr const char* kEinstellungenSektion = "VideotextEinstellungen";
constexpr const char* kEinstellungenOffen = "Offen";
constexpr int kTextEinstellungenVeraendert = 1693;

void EinstellungenMarkieren() {
  PlanZustand& plan = Plan();
  Videotext().ZTWGeaendert = true;
  const common::KavroGeraet& k = common::Zustand().oKavro;
  if (!k.VideotextBearbeiten || k.Slave) return;
  plan.bVideotextGeaendert = true;
  if (plan.sSendenGrundCaption.empty()) plan.sSendenGrundCaption = Text(kTextEinstellungenVeraendert);
}

void EinstellungenMarkeBeenden() {
  const auto& ini = common::Zustand().iniGeraeteNrKavroPage;
  if (ini && ini->valueExists(kEinstellungenSektion, kEinstellungenOffen))
    common::GeraeteNrKavroPageIniDeleteKey(kEinstellungenSektion, kEinstellungenOffen);
}
}  // namespace

void VideotextEinstellungenGeaendert() {
  common::GEraetNrKavroPageIniWriteBool(kEinstellungenSektion, kEinstellungenOffen, true);
  EinstellungenMarkieren();
}

bool ZTWDateienErmitteln() {
  common::KavroZustand& z = common::Zustand();
  VideotextZustand& v = Videotext();
  // The marks belong to one device: another device's pending change is not
  // this one's.
  if (v.Geraet != z.oKavro.KundenNr) {
    v = VideotextZustand{};
    v.Geraet = z.oKavro.KundenNr;
  }
  z.ZTWDateien.clear();
  EigeneSeitendateiMerken();
  if (!z.iniGeraeteNrKavroPage) return false;
  const platform::IniFile& ini = *z.iniGeraeteNrKavroPage;
  if (ini.readBool(kEinstellungenSektion, kEinstellungenOffen)) EinstellungenMarkieren();
  std::string formel = ini.readString("Transmit", "Senden");
  if (formel.empty()) {
    std::vector<fs::path> dateien;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(z.pfad.KavroPage, ec)) {
      if (e.is_regular_file(ec) && foldCaseUtf8(e.path().extension().string()) == ".ztw") dateien.push_back(e.path());
    }
    // A lone page file named after another device of the list is that
    // device's teletext: a device never set up takes nothing of it.
    if (dateien.size() == 1 && !FremdeSeitendatei(dateien.front().stem().string())) {
      formel = dateien.front().stem().string();
      common::GEraetNrKavroPageIniWritestring("Transmit", "Senden", "\"" + formel + "\"");
    }
  }
  if (formel.empty()) return false;

  bool alle = true;
  const std::vector<std::string> teile = FormelTeile(formel);
  for (std::size_t i = 0; i < teile.size(); ++i) {
    const auto datei = SeitenDatei(teile[i]);
    if (!datei) {
      alle = false;
      continue;
    }
    common::ZTWDatei eintrag{teile[i], static_cast<std::int32_t>(i + 1), Datum(*datei)};
    const std::string gespeichert = ini.readString("ZTWDatum", teile[i]);
    // Every reading compares, whatever an earlier one found: a file saved
    // after its last send is pending until a send took it.
    if (!gespeichert.empty() && gespeichert != eintrag.Datum) SeitendateiGeaendert(teile[i]);
    z.ZTWDateien.push_back(std::move(eintrag));
  }
  return alle;
}

std::string LadedateiGeraeteName() {
  if (common::Zustand().oKavro.DevCode != kDevCodeEigeneLadedatei) return "ZLoad.OVL";
  SitzungsZugang* s = Sitzung();
  const devicelink::TCoderLink* link = s != nullptr ? s->Verbindung() : nullptr;
  const char buchstabe = link != nullptr ? static_cast<char>(link->UserKennung) : '\0';
  return "ZLoad" + (buchstabe != '\0' ? std::string(1, buchstabe) : std::string()) + ".OVL";
}

bool VideoTExtERstellen(devicelink::LinkView* gauge, std::string& sError) {
  sError.clear();
  VideotextArbeitsDateienLoeschen({".idk"});
  const bool gebaut = KavroLinkStarten(false);
  // KavroLink's protocol says why it built nothing: a version too old or a
  // formula giving more pages than the device holds have boxes of their own
  // (and no error text); only another failure is "KavroLink failed".
  const std::string protokoll = KavroLinkProtokollLesen();
  if (!KavroLinkVersionPruefen(protokoll, true, false)) return false;
  if (!KavroLinkVersionPruefen(protokoll, false, true)) return false;
  if (!gebaut) {
    sError = Text(2233);
    return false;
  }

  const fs::path ladedatei = VideotextArbeitsDatei(".dat");
  const bool da = Existiert(ladedatei);
  if (da) {
    if (const auto archiv = ArchivDaten()) KopierenOderLoggen(ladedatei, *archiv / (Nummer() + ".dat"));
  }
  if (da && !common::Zustand().oKavro.Offline) {
    if (SitzungsZugang* s = Verbunden(); s == nullptr) {
      // The session went (the device is gone): the load file did not go out.
      sError = Text(1691);
    } else if (!s->SM_SendFile(ladedatei, LadedateiGeraeteName(), gauge, true)) {
      devicelink::TCoderLink* link = s->Verbindung();
      if (link == nullptr || link->LinkCode != 0) sError = Text(1691);
    } else {
      devicelink::TCoderLink* link = s->Verbindung();
      if (link == nullptr || !devicelink::UpdateCoderData(*link)) sError = Text(1319);
    }
  }
  // Only a load file the device took ends the change: after a failure the
  // next run sends the teletext again.
  if (sError.empty()) {
    Videotext().ZTWGeaendert = false;
    EinstellungenMarkeBeenden();
  }
  VideotextArbeitsDateienLoeschen({".dat", ".idk", ".idw", ".flo", ".ztw"});
  return sError.empty();
}

void ZTWDateienSenden(const std::string& sBackup, devicelink::LinkView* gauge, bool erzwingen1, std::string& sError,
                      bool videotextErstellen, bool erzwingen2) {
  sError.clear();
  if (Plan().ExternerZugriff) return;
  try {
    common::KavroZustand& z = common::Zustand();
    const common::KavroGeraet& k = z.oKavro;
    VideotextZustand& v = Videotext();
    std::error_code ec;
    if (!fs::is_directory(z.pfad.KavroPage, ec)) return;
    const bool geaendert = v.ZTWGeaendert && k.VideotextBearbeiten && !k.Slave;
    if (!geaendert && !erzwingen1 && !erzwingen2) return;

    const std::string formel =
        z.iniGeraeteNrKavroPage ? z.iniGeraeteNrKavroPage->readString("Transmit", "Senden") : std::string();
    // Nothing set up, nothing to build or send: no teletext waits for the
    // device, so a settings mark kept for it ends here.
    if (KeinVideotextAngelegt(formel, z.pfad.KavroPage)) {
      v.ZTWGeaendert = false;
      EinstellungenMarkeBeenden();
      return;
    }
    if (!platform::findNoCase(z.pfad.KavroPage, Nummer() + ".ztw")) {
      // Every part of the formula must be there: the list holds only those
      // that were found.
      for (const std::string& teil : FormelTeile(formel)) {
        if (!SeitenDatei(teil)) {
          sError = Text(1944);
          return;
        }
      }
    }
    // The stamps of the page files as KavroLink and the send read them: a
    // file saved while this runs keeps a newer stamp than the one recorded
    // and counts as changed afterwards.
    std::vector<std::string> stempel;
    for (const common::ZTWDatei& d : z.ZTWDateien) {
      const auto datei = SeitenDatei(d.Datei);
      stempel.push_back(datei ? Datum(*datei) : std::string());
    }
    const auto eigene = SeitenDatei(Nummer());
    const std::optional<std::string> eigenerStempel =
        eigene ? std::optional<std::string>(Datum(*eigene)) : std::nullopt;
    if (videotextErstellen) {
      // A build that a box stopped leaves the change pending: the page
      // files are not recorded as sent.
      if (!VideoTExtERstellen(gauge, sError)) return;
    }
    if (z.iniGeraeteNrKavroPage && z.iniGeraeteNrKavroPage->sectionExists("ZTWDatum"))
      common::GeraeteNrKavroPageIniEraseSection("ZTWDatum");

    const auto archiv = ArchivDaten();
    for (std::size_t i = 0; i < z.ZTWDateien.size(); ++i) {
      common::ZTWDatei& d = z.ZTWDateien[i];
      const auto datei = SeitenDatei(d.Datei);
      SitzungsZugang* s = Verbunden();
      if (datei && s != nullptr && ((k.Master && k.VideotextDatenaustausch) || k.RedundanzVerbindung)) {
        const bool gesendet = s->SM_SendFile(*datei, d.Datei + ".ztw", gauge, false);
        common::DatenLogSchreiben(d.Datei + ".ztw" + (gesendet ? " was transmitted" : " could NOT be transmitted"));
      }
      if (!datei) continue;
      if (archiv) KopierenOderLoggen(*datei, *archiv / (d.Datei + ".ztw"));
      d.Datum = i < stempel.size() && !stempel[i].empty() ? stempel[i] : Datum(*datei);
      common::GEraetNrKavroPageIniWritestring("ZTWDAtum", d.Datei, d.Datum);
      if (!sBackup.empty()) KopierenOderLoggen(*datei, fs::path(sBackup) / (d.Datei + ".ztw"));
      Warten(std::chrono::milliseconds(1000));
    }

    v.EigeneSeitendateiDatum = eigenerStempel;
    if (v.MischformelGeaendert) {
      v.MischformelGeaendert = false;
      VerwaisteDateienLoeschen();
    }
    const fs::path ini = fs::path(z.pfad.DataGeraet) / (Nummer() + ".ini");
    if (!sBackup.empty() && Existiert(ini)) KopierenOderLoggen(ini, fs::path(sBackup) / ini.filename());
  } catch (const std::exception& e) {
    common::DatenLogSchreiben(std::string("Error in ZTWDateienSenden: ") + e.what());
  }
}

}  // namespace kavro::exchange

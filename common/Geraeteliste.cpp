/*
 * Builds the device list from the numbered "Geraet" sections of the deck INI and makes one entry
 * the current device. GeraeteLaden reads the usable sections into oGeraeteAlle, sorts them and
 * arranges copies in oGeraete with the slaves below their masters. oKavroSetzenPublic searches
 * oGeraete, so the list must be loaded first, and copies the chosen entry into oKavro. A section's
 * number is kept as Sektion and is distinct from the device's Nr; the functions that load settings
 * expect the section number.
 */
#include "common/Geraeteliste.h"

#include <algorithm>
#include <filesystem>

#include "common/GeraeteSitzungDienste.h"
#include "common/ShellSortierung.h"
#include "common/Zeitfunktionen.h"
#include "common/texts/Sprache.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/TextCodec.h"

namespace kavro::common {
namespace {

// Only A to Z change; the bytes of other UTF-8 characters stay as they are.
std::string kleinAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// Moves the per-PC keys of older versions into the device list.
void benutzerKeysUebernehmen(platform::IniFile& deck, platform::IniFile* benutzer, std::int32_t n,
                             std::int32_t nr, std::int32_t indexUserIni) {
  if (!benutzer || indexUserIni == 0) return;
  std::string sektion = "Device" + std::to_string(indexUserIni);
  // The fallback section is named after the device's Nr, not after the section number n used for
  // the target below.
  if (!benutzer->sectionExists(sektion)) sektion = "Geraet" + std::to_string(nr);
  const std::pair<const char*, const char*> umbenannt[] = {{"SendeplanSenden", "SendeplanBearbeiten"},
                                                           {"VideoTextSenden", "VideoTextBearbeiten"}};
  // Renaming comes before the copying below, so the deck section receives the new names.
  for (const auto& [alt, neu] : umbenannt) {
    // Only a key that is there moves; a missing one would plant a section.
    if (!benutzer->valueExists(sektion, alt)) continue;
    const bool wert = benutzer->readBool(sektion, alt, true);
    (void)benutzer->deleteKey(sektion, alt);
    (void)benutzer->writeBool(sektion, neu, wert);
  }
  // This key marks a section that still has to move. Its keys overwrite those of the deck section
  // and the source is then erased, so the move happens once; without the key the section stays
  // with the user.
  if (!benutzer->valueExists(sektion, "ThumbnailSpeichern")) return;
  const std::string ziel = "Geraet" + std::to_string(n);
  for (const std::string& schluessel : benutzer->readSection(sektion)) {
    (void)deck.writeString(ziel, schluessel, benutzer->readString(sektion, schluessel));
  }
  (void)benutzer->eraseSection(sektion);
}

RGeraet geraetLesen(platform::IniFile& deck, const std::string& s, std::int32_t n) {
  RGeraet g;
  g.Nr = deck.readInteger(s, "Nr", 0);
  g.Name = deck.readString(s, "Name");
  g.IPAuto = deck.readBool(s, "IPAuto", true);
  if (!g.IPAuto) g.IP = deck.readString(s, "IP");
  g.TimeOut = deck.readInteger(s, "TimeOut", 20);
  g.Port = static_cast<std::uint8_t>(deck.readInteger(s, "Port", 0));
  g.SendeDauer = deck.readInteger(s, "SendeDauer", 750);
  g.GeraeteSpeicherAbgleichen = false;
  g.ThumbnailSpeichern = deck.readBool(s, "ThumbnailSpeichern", true);
  // False is only the fallback of this read: GeraeteLaden writes true for a missing key before it
  // calls this.
  g.SendeplanBearbeiten = deck.readBool(s, "SendeplanBearbeiten", false);
  g.VideotextBearbeiten = deck.readBool(s, "VideotextBearbeiten", false);
  // Read back so that the type text and the format choices are right before
  // a connection reports the kind again.
  g.ControlerArt = deck.readInteger(s, "ControlerArt", 0);
  g.Firmware = deck.readInteger(s, "Firmware", 0);
  g.Sektion = n;
  g.Clustergroesse = deck.readInteger(s, "Clustergroesse", 0);
  g.IndexUserIni = deck.readInteger(s, "IndexUserIni", 0);
  g.ZeitAuto = deck.readBool(s, "ZeitAuto", false);
  g.OfflineArbeiten = deck.readBool(s, "OfflineArbeiten", false);
  g.Duplikatpfad = deck.readString(s, "Duplikatpfad");
  g.Master = deck.readBool(s, "Master", true);
  // With neither key present a device is a master and no slave. Both keys may be set to true, so a
  // device can be both.
  g.Slave = deck.readBool(s, "Slave", !g.Master);
  g.MasterDevice = deck.readInteger(s, "MasterDevice", -1);
  const int typ = deck.readInteger(s, "PlayerTyp", 0);
  // Values outside 1 to 4 become P_None, so no undefined type reaches the list.
  g.PlayerTyp = typ >= 1 && typ <= 4 ? static_cast<TPlayerTyp>(typ) : TPlayerTyp::P_None;
  return g;
}

}  // namespace

// The first player's keys carry no suffix; player 2 gets "_2".
std::string PlayerSuffix(std::int32_t playerNummer) {
  return playerNummer > 1 ? "_" + std::to_string(playerNummer) : std::string();
}

std::string GespeicherterPfad(std::string_view gespeichert) {
  if (gespeichert.empty()) return {};
  // A path that cannot be converted comes back as stored, so the result is empty only for an empty
  // input or an empty conversion.
  auto nativ = platform::nativePath(gespeichert, Zustand().pfad.Pfad);
  return nativ ? nativ.value().lexically_normal().string() : std::string(gespeichert);
}

// Overwrites SortKey in every entry. Numbers are compared as text, so 10 comes before 9; an
// unknown key sorts by Nr.
void GeraeteSortieren(std::vector<RGeraet>& geraete, std::string_view schluessel, bool aufsteigend) {
  for (RGeraet& g : geraete) {
    if (schluessel == "Name") {
      g.SortKey = kleinAscii(g.Name);
    } else if (schluessel == "Name,Nr") {
      g.SortKey = kleinAscii(g.Name) + std::to_string(g.Nr);
    } else {
      g.SortKey = std::to_string(g.Nr);
    }
  }
  ShellSortieren(geraete, [&](const RGeraet& a, const RGeraet& b) {
    // True means that a belongs behind b, hence ">" for ascending order.
    return aufsteigend ? a.SortKey > b.SortKey : a.SortKey < b.SortKey;
  });
}

bool GeraeteLaden() {
  KavroZustand& z = Zustand();
  z.oGeraeteAlle.clear();
  if (!z.iniKavroDeck) return false;
  platform::IniFile& deck = *z.iniKavroDeck;
  for (const std::string& sektion : deck.readSections()) {
    // The name must begin with exactly this spelling, and the rest must be a number: "Geraet3"
    // gives 3.
    if (sektion.rfind("Geraet", 0) != 0) continue;
    const auto n = TextInZahl(std::string_view(sektion).substr(6));
    if (!n) continue;
    const std::int32_t nr = deck.readInteger(sektion, "Nr", 0);
    if (nr == 0 || deck.readString(sektion, "Name").empty()) continue;
    // Must run before geraetLesen, which would otherwise miss the values moved in, and before the
    // defaults below, which fill only keys still absent.
    benutzerKeysUebernehmen(deck, z.iniBenutzer.get(), n.value(), nr, deck.readInteger(sektion, "IndexUserIni", 0));
    if (deck.readInteger(sektion, "DevCode", 0) == 211) (void)deck.writeBool(sektion, "VideoTextBearbeiten", true);
    for (const char* schluessel : {"SendeplanBearbeiten", "VideotextBearbeiten"}) {
      if (!deck.valueExists(sektion, schluessel)) (void)deck.writeBool(sektion, schluessel, true);
    }
    z.oGeraeteAlle.push_back(geraetLesen(deck, sektion, n.value()));
  }
  GeraeteSortieren(z.oGeraeteAlle, "Name,Nr", true);

  z.oGeraete.clear();
  // A slave whose master is listed stands under it, also when its section
  // does not say "Master=0" (the key's default makes every device a master):
  // each device is listed once.
  const auto untergeordnet = [&](const RGeraet& g) {
    // A device that names itself as its master is not subordinate and keeps its place at the top.
    if (!g.Slave) return false;
    return std::any_of(z.oGeraeteAlle.begin(), z.oGeraeteAlle.end(), [&](const RGeraet& m) {
      return m.Master && m.Sektion == g.MasterDevice && m.Sektion != g.Sektion;
    });
  };
  // Remembers the sections already listed. The last loop adds the slaves left over: those without
  // a listed master, those whose master is itself subordinate, and two devices that name each
  // other.
  std::vector<std::int32_t> platziert;
  for (const RGeraet& master : z.oGeraeteAlle) {
    if (!master.Master || untergeordnet(master)) continue;
    // Works on a copy, so Kennung is set in oGeraete only and oGeraeteAlle stays as read.
    RGeraet m = master;
    m.Kennung = m.OfflineArbeiten ? "V-" : "M-";
    z.oGeraete.push_back(m);
    platziert.push_back(master.Sektion);
    for (const RGeraet& slave : z.oGeraeteAlle) {
      if (!slave.Slave || slave.MasterDevice != master.Sektion || slave.Sektion == master.Sektion) continue;
      RGeraet s = slave;
      s.Kennung = "   S-";
      z.oGeraete.push_back(s);
      platziert.push_back(slave.Sektion);
    }
  }
  for (const RGeraet& slave : z.oGeraeteAlle) {
    if (!slave.Slave) continue;
    if (std::find(platziert.begin(), platziert.end(), slave.Sektion) != platziert.end()) continue;
    RGeraet s = slave;
    s.Kennung = "S-";
    z.oGeraete.push_back(s);
  }
  return !z.oGeraeteAlle.empty();
}

bool oKavroSetzenPublic(std::int32_t iKundenNr, std::int32_t iIndexKavroDeckIni, std::string* meldung,
                        bool /*bMeldungAnzeigen*/, std::string_view sArchiv) {
  KavroZustand& z = Zustand();
  const std::string archiv = platform::foldCaseUtf8(GespeicherterPfad(sArchiv));
  std::int32_t index = -1;
  for (std::size_t i = 0; i < z.oGeraete.size(); ++i) {
    const RGeraet& g = z.oGeraete[i];
    if (g.Nr != iKundenNr) continue;
    // Nr must match in every case. A section number of 0 or more then decides alone; otherwise a
    // given archive path must match, and without one the first entry wins. With the same Nr in
    // sections 3 and 5, passing 5 selects the second.
    if (iIndexKavroDeckIni >= 0 ? g.Sektion != iIndexKavroDeckIni
                                : !archiv.empty() && archiv != platform::foldCaseUtf8(GespeicherterPfad(g.Duplikatpfad))) {
      continue;
    }
    index = static_cast<std::int32_t>(i);
    break;
  }
  // Checked before anything changes, so an unknown device leaves the connection and the current
  // device alone.
  if (index < 0) {
    if (meldung) *meldung = texts::GetTextSprache(1951);
    return false;
  }
  // Calling an empty std::function throws, so both callbacks are tested first. The disconnect
  // comes before the assignments below, while oKavro still describes the former device.
  if (GeraeteSitzung().verbunden && GeraeteSitzung().verbunden() && GeraeteSitzung().trennen) {
    GeraeteSitzung().trennen();
  }
  const RGeraet& g = z.oGeraete[static_cast<std::size_t>(index)];
  KavroGeraet& k = z.oKavro;
  k.TimeOut = g.TimeOut;
  k.Port = g.Port;
  k.IPAuto = g.IPAuto;
  k.SendeDauer = g.SendeDauer;
  k.VideotextBearbeiten = g.VideotextBearbeiten;
  k.SendeplanBearbeiten = g.SendeplanBearbeiten;
  k.Clustergroesse = g.Clustergroesse;
  k.ControlerArt = g.ControlerArt;
  k.Firmware = g.Firmware;
  k.Offline = g.OfflineArbeiten;
  // Taken from the list only when working offline; otherwise the type already in oKavro stays.
  if (k.Offline) k.PlayerTyp = g.PlayerTyp;
  k.Schreibschutz = false;
  k.oGeraet = g;
  k.KundenNr = g.Nr;
  k.ipAdresse = g.IPAuto ? std::string() : g.IP;
  k.GeraeteIndex = index;
  k.Master = g.Master;
  k.Slave = g.Slave;
  // For a redundancy connection the data and duplicate folders stay those set before.
  if (!k.RedundanzVerbindung) {
    z.pfad.DataGeraet = (std::filesystem::path(z.pfad.Data) / std::to_string(k.KundenNr)).string();
    std::error_code ec;
    std::filesystem::create_directories(z.pfad.DataGeraet, ec);
    z.pfad.Duplikat = GespeicherterPfad(g.Duplikatpfad);
    // An empty duplicate path must stay empty, since joining it with "Data" would give a relative
    // folder.
    z.pfad.Duplikat_Data = z.pfad.Duplikat.empty() ? std::string()
                                                    : (std::filesystem::path(z.pfad.Duplikat) / "Data").string();
  }
  // Applies to oKavro alone; the entry copied into oGeraet above keeps its 0.
  if (k.Offline && k.ControlerArt == 0) k.ControlerArt = 12;
  if (meldung) meldung->clear();
  return true;
}

void GeraetEinstellungenLaden(std::int32_t n) {
  KavroZustand& z = Zustand();
  if (!z.iniKavroDeck) return;
  platform::IniFile& deck = *z.iniKavroDeck;
  const std::string s = "Geraet" + std::to_string(n);
  KavroGeraet& k = z.oKavro;
  k.ThumbnailSpeichern = deck.readBool(s, "ThumbnailSpeichern", true);
  k.SendeplanBearbeiten = deck.readBool(s, "SendeplanBearbeiten", true);
  k.VideotextBearbeiten = deck.readBool(s, "VideoTextBearbeiten", true);
  // Here and in the next line the current value is the default, so a missing key changes nothing.
  k.AutomatischSenden = deck.readBool(s, "AutomatischSenden", k.AutomatischSenden);
  k.SendenIgnorieren = deck.readBool(s, "SendenIgnorieren", k.SendenIgnorieren);
  k.Offline = deck.readBool(s, "OfflineArbeiten", false);
  GrafikEinstellungenLaden(n, 0);
}

void GrafikEinstellungenLaden(std::int32_t n, std::int32_t p) {
  KavroZustand& z = Zustand();
  if (!z.iniKavroDeck) return;
  platform::IniFile& deck = *z.iniKavroDeck;
  KavroGeraet& k = z.oKavro;
  std::string suffix;
  // An index outside the player list leaves the suffix empty and the player's values untouched, so
  // the keys without suffix are read.
  if (p >= 0 && static_cast<std::size_t>(p) < z.Player.size()) {
    const RPlayer& player = z.Player[static_cast<std::size_t>(p)];
    suffix = PlayerSuffix(player.Nr);
    k.Bitrate = player.Bitrate;
    k.BlockStart = player.BlockStart;
    k.Standardbild = player.Standardbild;
    k.GrafikFormat = player.Typ == TPlayerTyp::P_MPEG2 ? 512 : 768;
  }
  const std::string s = "Geraet" + std::to_string(n);
  if (deck.valueExists(s, "Grafikformat" + suffix)) {
    // Overrides the format derived from the player's type: 0, 1 and 2 select 768, 512 and 256, and
    // another number keeps the derived one.
    switch (deck.readInteger(s, "GrafikFormat" + suffix, 1)) {
      case 0: k.GrafikFormat = 768; break;
      case 1: k.GrafikFormat = 512; break;
      case 2: k.GrafikFormat = 256; break;
      default: break;
    }
  }
  k.GrafikStandzeit = deck.readInteger(s, "GrafikStandzeit" + suffix, 75);
  FramesRunden(0, k.GrafikStandzeit, 25);
  k.KanalBildStandzeit = deck.readInteger(s, "KanalBildStandzeit" + suffix, 500);
  FramesRunden(0, k.KanalBildStandzeit, 25);
  k.GrafikFarbeHintergrund = deck.readInteger(s, "GrafikFarbeHintergrund" + suffix, 0);
  k.GrafikRahmenBreite = deck.readInteger(s, "GrafikRahmenBreite" + suffix, 0);
  k.KanalBildFarbeHintergrund = deck.readInteger(s, "KanalBildFarbeHintergrund" + suffix, 0);
  // The default border depends on the format, so this must come after the format is settled: 28
  // for 256, otherwise 54.
  k.KanalBildRahmenBreite = deck.readInteger(s, "KanalBildRahmenBreite" + suffix, k.GrafikFormat == 256 ? 28 : 54);
  k.GrafikBreitBilderAbschneiden = deck.readBool(s, "GrafikBreitBilderAbschneiden" + suffix, true);
}

// Nr alone may fit both a master and a slave, so the role is part of the search. A device that is
// both is found only with slave set to true; no match gives an empty name.
std::string GeraeteNameHolen(std::int32_t nummer, bool slave) {
  for (const RGeraet& g : Zustand().oGeraete) {
    if (g.Nr == nummer && g.Slave == slave) return g.Name;
  }
  return {};
}

// One above the highest index in use, without filling gaps: 0 and 3 give 4. An empty list gives 0.
std::int32_t FreierUserIniIndex() {
  std::int32_t hoechster = -1;
  for (const RGeraet& g : Zustand().oGeraete) hoechster = std::max(hoechster, g.IndexUserIni);
  return Zustand().oGeraete.empty() ? 0 : hoechster + 1;
}

std::int32_t FreieGeraeteSektion() {
  // The file decides, not the list: the reader skips sections (Nr 0, no name)
  // whose keys a new device would otherwise inherit. Section numbers start at 1.
  std::int32_t hoechste = 0;
  for (const RGeraet& g : Zustand().oGeraeteAlle) hoechste = std::max(hoechste, g.Sektion);
  if (const auto& deck = Zustand().iniKavroDeck) {
    for (const std::string& sektion : deck->readSections()) {
      // Compares without regard to case, unlike GeraeteLaden, so that differently spelled sections
      // also count as taken. With sections 1, 2 and a nameless 7 the result is 8.
      if (sektion.size() <= 6 || platform::foldCaseUtf8(sektion.substr(0, 6)) != "geraet") continue;
      if (const auto n = TextInZahl(std::string_view(sektion).substr(6))) hoechste = std::max(hoechste, n.value());
    }
  }
  return hoechste + 1;
}

}  // namespace kavro::common

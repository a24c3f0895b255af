/*
 * Loads, checks, stores and tests the FTP accounts, and turns a stored connection into what a
 * connecting or job-building caller needs. The ini files in common::Zustand() are the shared
 * state: iniKavroDeck holds the numbered connections, iniGeraeteNr the XANT account, and
 * iniBenutzer supplies the scrambling key and the time-outs. Fields go from FtpKontoLaden through
 * FtpKontoPruefen to FtpKontoSpeichern, which does not check them again.
 */
#include "exchange/FtpKonten.h"

#include "common/GeraeteIni.h"
#include "common/Log.h"
#include "common/PasswortScrambler.h"
#include "common/Records.h"
#include "common/texts/Sprache.h"
#include "exchange/FtpVerbindung.h"

#include "platform/ErrorCodes.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>

namespace kavro::exchange {

namespace {

// FtpVerbindungsNr has the length 3 of this prefix built into its compare and substr, so both must
// change together.
constexpr const char* kVerbindungsSektion = "FTP";

// FtpKontoSpeichern and entschluesselt both take the key from here, so that one can read what the
// other stored. Without an open user ini the standard key is used.
std::string schluessel() {
  const auto& ini = common::Zustand().iniBenutzer;
  return ini ? common::ScramblerSchluessel(*ini) : std::string(common::kStandardSchluessel);
}

// An unreadable password becomes an empty one after a log entry, so the dialog gets an empty
// field, which FtpKontoPruefen refuses with text 1855.
std::string entschluesselt(const std::string& gespeichert) {
  if (gespeichert.empty()) return {};
  auto klar = common::PasswortEntschluesseln(gespeichert, schluessel());
  if (!klar) {
    // The reason, never the stored value.
    common::LogSchreiben("FTP account: the stored password cannot be read: " + klar.error().text);
    return {};
  }
  return klar.value();
}

// The whole text must be one number: "21" gives 21, while "", "21a", " 21" and a value beyond 32
// bits give nothing. from_chars stops at the first foreign character without an error, hence the
// test of p against the end.
std::optional<std::int32_t> ganzeZahl(const std::string& t) {
  std::int32_t n = 0;
  const char* ende = t.data() + t.size();
  const auto [p, ec] = std::from_chars(t.data(), ende, n);
  if (t.empty() || ec != std::errc() || p != ende) return std::nullopt;
  return n;
}

void felderAus(const platform::IniFile& ini, const std::string& sektion, FtpKontoFelder& f) {
  f.Adresse = ini.readString(sektion, "Adresse");
  f.User = ini.readString(sektion, "User");
  f.Pass = entschluesselt(ini.readString(sektion, "Pass"));
  f.Port = ini.readString(sektion, "Port", "21");
  // The default above covers a missing key, this line a key that is present but empty.
  if (f.Port.empty()) f.Port = "21";
  f.Passiv = ini.readBool(sektion, "Passive", f.Passiv);
}

// Before a password is written: the file exists and only its owner can read
// it, so the scrambled value is never readable by others, not even briefly.
void schuetzen(const platform::IniFile& ini) {
  // O_CREAT applies 0600 just to a file it creates. An existing file keeps its content, as O_TRUNC
  // is absent, and its mode is left to PasswortDateiSchuetzen below.
  const int fd = ::open(ini.path().c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd >= 0) ::close(fd);
  if (auto r = common::PasswortDateiSchuetzen(ini.path()); !r) {
    common::LogSchreiben("FTP account: " + ini.path().string() + " cannot be protected: " + r.error().text);
  }
}

}  // namespace

FtpKontoFelder FtpKontoLaden(const FtpKontoWahl& wahl) {
  FtpKontoFelder f;
  const common::KavroZustand& z = common::Zustand();
  if (wahl.Xant) {
    f.Name = kXantKonto;
    f.NameNurLesen = true;
    if (z.iniGeraeteNr) felderAus(*z.iniGeraeteNr, kXantKonto, f);
    return f;
  }
  const std::string sektion = kVerbindungsSektion + std::to_string(wahl.Nr);
  if (wahl.Nr > 0 && z.iniKavroDeck && z.iniKavroDeck->sectionExists(sektion)) {
    f.Name = z.iniKavroDeck->readString(sektion, "Name");
    felderAus(*z.iniKavroDeck, sektion, f);
  }
  return f;
}

std::optional<FtpKontoFehler> FtpKontoPruefen(const FtpKontoFelder& f) {
  if (f.Name.empty()) return FtpKontoFehler{FtpKontoFeld::Name, 1824};
  if (f.Adresse.empty()) return FtpKontoFehler{FtpKontoFeld::Adresse, 1825};
  if (f.User.empty()) return FtpKontoFehler{FtpKontoFeld::User, 1853};
  if (f.Pass.empty()) return FtpKontoFehler{FtpKontoFeld::Pass, 1855};
  if (!ganzeZahl(f.Port)) return FtpKontoFehler{FtpKontoFeld::Port, 1868};
  return std::nullopt;
}

// Sections that are no connection count as 0. With FTP1, FTP2 and FTP7 the result is 8, so gaps
// are not filled; with no connection or no device list it is 1.
std::int32_t NeueFtpVerbindungsNr() {
  std::int32_t hoechste = 0;
  if (const auto& deck = common::Zustand().iniKavroDeck) {
    for (const std::string& s : deck->readSections()) hoechste = std::max(hoechste, FtpVerbindungsNr(s).value_or(0));
  }
  return hoechste + 1;
}

platform::Result<std::int32_t> FtpKontoSpeichern(const FtpKontoWahl& wahl, const FtpKontoFelder& f) {
  // Scrambling comes first, so that a failure here returns before anything is written.
  auto pass = common::PasswortVerschluesseln(f.Pass, schluessel());
  if (!pass) return pass.error();
  common::KavroZustand& z = common::Zustand();
  if (wahl.Xant) {
    if (z.iniGeraeteNr) schuetzen(*z.iniGeraeteNr);
    common::GEraetNrIniWritestring(kXantKonto, "Adresse", f.Adresse);
    common::GEraetNrIniWritestring(kXantKonto, "User", f.User);
    common::GEraetNrIniWritestring(kXantKonto, "Pass", pass.value());
    common::GEraetNrIniWritestring(kXantKonto, "Port", f.Port);
    common::GEraetNrIniWriteBool(kXantKonto, "Passive", f.Passiv);
    return 0;
  }
  if (!z.iniKavroDeck) return platform::Error{platform::kErrInvalidName, "no device list is open"};
  platform::IniFile& deck = *z.iniKavroDeck;
  const std::int32_t nr = wahl.Nr > 0 ? wahl.Nr : NeueFtpVerbindungsNr();
  const std::string sektion = kVerbindungsSektion + std::to_string(nr);
  schuetzen(deck);
  for (const auto& [schl, wert] : {std::pair<const char*, const std::string*>{"Name", &f.Name},
                                   {"Adresse", &f.Adresse},
                                   {"User", &f.User},
                                   {"Pass", &pass.value()},
                                   {"Port", &f.Port}}) {
    if (auto r = deck.writeString(sektion, schl, *wert); !r) return r.error();
  }
  if (auto r = deck.writeBool(sektion, "Passive", f.Passiv); !r) return r.error();
  return nr;
}

std::optional<std::int32_t> FtpVerbindungsNr(const std::string& sektion) {
  if (sektion.size() <= 3 || sektion.compare(0, 3, kVerbindungsSektion) != 0) return std::nullopt;
  const std::string rest = sektion.substr(3);
  // ganzeZahl would accept a minus sign, so the digits are tested first: "FTP12" gives 12, "FTP-3"
  // nothing.
  if (rest.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  return ganzeZahl(rest);
}

std::optional<FtpZugang> FtpVerbindungZugang(std::int32_t nr) {
  const auto& deck = common::Zustand().iniKavroDeck;
  const std::string sektion = kVerbindungsSektion + std::to_string(nr);
  if (!deck || !deck->sectionExists(sektion)) return std::nullopt;
  FtpZugang z;
  z.Host = deck->readString(sektion, "Adresse");
  z.Benutzer = deck->readString(sektion, "User");
  z.Passwort = entschluesselt(deck->readString(sektion, "Pass"));
  // Unlike felderAus there is no fallback to 21: with 0, FtpSitzung::Verbinden refuses the
  // connection and names the host.
  z.Port = ganzeZahl(deck->readString(sektion, "Port")).value_or(0);
  z.Passiv = deck->readBool(sektion, "Passive", true);
  return z;
}

KatalogFtp FtpVerbindungFuerAuftrag(std::int32_t nr, const std::string& ordner) {
  KatalogFtp k;
  k.Ordner = ordner;
  const auto& deck = common::Zustand().iniKavroDeck;
  const std::string sektion = kVerbindungsSektion + std::to_string(nr);
  if (!deck || !deck->sectionExists(sektion)) return k;
  k.Host = deck->readString(sektion, "Adresse");
  k.Benutzer = deck->readString(sektion, "User");
  // Handed on still scrambled, so the job carries no clear password; FtpVerbindungZugang is the
  // variant that unscrambles.
  k.PasswortVerschluesselt = deck->readString(sektion, "Pass");
  k.Port = ganzeZahl(deck->readString(sektion, "Port")).value_or(0);
  return k;
}

// Works from the entered fields alone, so an account can be tried before it is stored. Success and
// failure both come back as display text.
std::string FtpKontoTesten(const FtpKontoFelder& f) {
  FtpZugang zugang;
  zugang.Host = f.Adresse;
  zugang.Benutzer = f.User;
  zugang.Passwort = f.Pass;
  zugang.Port = ganzeZahl(f.Port).value_or(21);
  zugang.Passiv = f.Passiv;
  const FtpVerbindung ftp(zugang, FtpZeitenAusEinstellungen(common::Zustand().iniBenutzer.get()));
  const auto antwort = ftp.Anmelden();
  if (antwort) return texts::GetTextSprache(1906) + "\r\n" + antwort.value();
  return texts::GetTextSprache(1907) + "\r\n" + antwort.error().text;
}

}  // namespace kavro::exchange

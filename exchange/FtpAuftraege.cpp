#include "exchange/FtpAuftraege.h"

#include "common/GeraeteSpeicherSuche.h"
#include "common/Log.h"
#include "common/PasswortScrambler.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "exchange/FtpVerbindung.h"
#include "platform/TextCodec.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace kavro::exchange {

namespace fs = std::filesystem;

namespace {

constexpr int kTextKeineFtpVerbindung = 1773;
constexpr int kTextFtpAbgelehnt = 8907;
constexpr std::int32_t kHoechsteSubNr = 15;
constexpr const char* kXant = "XANT";
constexpr const char* kSkriptDatei = "LinkScript.dat";
constexpr const char* kSkriptName = "LinkScript";

// Writes the bytes into a file that only its owner can read, from the first
// byte on (the script holds scrambled passwords).
platform::Result<void> geschuetztSchreiben(const fs::path& datei, const std::string& bytes) {
  const int fd = ::open(datei.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return platform::Error{errno, "cannot write " + datei.string() + ": " + std::strerror(errno)};
  std::size_t geschrieben = 0;
  while (geschrieben < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + geschrieben, bytes.size() - geschrieben);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int fehler = errno;
      ::close(fd);
      return platform::Error{fehler, "cannot write " + datei.string() + ": " + std::strerror(fehler)};
    }
    geschrieben += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) return platform::Error{errno, "cannot write " + datei.string()};
  return common::PasswortDateiSchuetzen(datei);
}

std::string schluessel() {
  const auto& ini = common::Zustand().iniBenutzer;
  return ini ? common::ScramblerSchluessel(*ini) : std::string(common::kStandardSchluessel);
}

// The script did not reach the account: its jobs stay in the list in error
// (not done, so that a new run offers them again), the reason in their
// status cell.
void JobsFehlgeschlagen(Auftragsliste& liste, const std::vector<int>& zeilen, const std::string& fehler) {
  for (const int zeile : zeilen) {
    if (!liste.GueltigeZeile(zeile)) continue;
    AuftragsZeile& r = liste.Zeile(zeile);
    r.Auftrag.Fehler = 1;
    r.Auftrag.Erledigt = 0;
    // Its placeholder stays on the device under the number cell's number; a
    // new run sends it again under that number (kept also when the cell is
    // cleared, so the device never holds two placeholders of one job).
    r.Auftrag.NrGueltig = 1;
    if (const auto nr = NrAusZelle(r.Zellen[Spalte::Nr])) r.Auftrag.DatenID = *nr;
    r.Zellen[Spalte::Status] = texts::GetTextSprache(kTextKeineFtpVerbindung) + " " + fehler;
    common::LogSchreiben("FTP job not passed on: " + r.Zellen[Spalte::Name]);
    liste.ZeileMelden(zeile);
  }
}

}  // namespace

bool FtpTextUnzulaessig(const std::string& t) { return t.find_first_of("\",\r\n") != std::string::npos; }

bool FtpAuftragQualifiziert(const common::TObj& a) { return a.FtpAuftrag && a.Aktiv && (a.Erledigt || a.Senden); }

std::optional<std::string> FtpFeldUnzulaessig(const AuftragsZeile& zeile) {
  const common::TObj& a = zeile.Auftrag;
  const std::pair<const char*, const std::string*> felder[] = {
      {"Adresse", &a.FtpHost},
      {"Pfad", &a.FtpPfad},
      {"Benutzer", &a.FtpBenutzer},
      {"Name", &zeile.Zellen[Spalte::Name]},
      {"Nr", &zeile.Zellen[Spalte::Nr]},
  };
  for (const auto& [feld, wert] : felder) {
    if (FtpTextUnzulaessig(*wert)) return std::string(feld);
  }
  // The scrambled password is hexadecimal; anything else is refused too.
  if (FtpTextUnzulaessig(a.FtpPasswort)) return std::string("Passwort");
  return std::nullopt;
}

std::string FtpAbgelehntText(const std::string& feld) {
  return texts::GetTextSprache(kTextFtpAbgelehnt) + " " + feld;
}

std::int32_t NaechsteSubNr(const common::PDatenArray& speicher, std::int32_t nummer) {
  std::int32_t index = -1;
  const std::int32_t sub = common::BildNrSuchen(speicher, nummer, index) ? speicher[static_cast<std::size_t>(index)].SubNr : 0;
  return sub + 1 > kHoechsteSubNr ? 1 : sub + 1;
}

LinkScript LinkScriptErstellen(const Auftragsliste& liste, const LinkScriptGeraet& geraet,
                               const common::PDatenArray& speicher) {
  LinkScript s;
  const std::string nr = std::to_string(geraet.Nr);
  for (int z = 1; z <= liste.Anzahl(); ++z) {
    const AuftragsZeile& r = liste.Zeile(z);
    const common::TObj& a = r.Auftrag;
    if (!FtpAuftragQualifiziert(a)) continue;
    if (auto feld = FtpFeldUnzulaessig(r)) {
      s.Abgelehnt.emplace_back(z, *feld);
      continue;
    }
    const std::string& nummerZelle = r.Zellen[Spalte::Nr];
    const auto nummer = NrAusZelle(nummerZelle);
    if (!nummer) {
      s.Abgelehnt.emplace_back(z, "Nr");
      continue;
    }
    // The item's name goes to the device, which reads Windows-1252.
    auto name = platform::encodeFromUtf8(r.Zellen[Spalte::Name], platform::CodePage::Cp1252);
    if (!name) {
      // A character without a Windows-1252 byte: the device could not take
      // the name.
      s.Abgelehnt.emplace_back(z, "Name");
      continue;
    }
    // What the service asks the FTP server for (host, path, user) keeps the
    // bytes the server listed and this program logs in with: a server that
    // holds "Bild_äöü.jpg" in UTF-8 is asked for exactly those bytes.
    const std::string port = std::to_string(a.FtpPort > 0 ? a.FtpPort : 21);
    std::string block;
    block += "/G:\"ftp://" + a.FtpHost + ":" + port + "/" + a.FtpPfad + "\"," + nr + "," + a.FtpBenutzer + "," +
             a.FtpPasswort + "," + name.value() + "," + nummerZelle + "\r\n";
    block += "/M:" + nr + "," + nummerZelle + "\r\n";
    block += "/C:" + nr + "," + geraet.Adresse + "," + std::to_string(geraet.PortModus) + "\r\n";
    block += "/T:" + nummerZelle + "," + std::to_string(NaechsteSubNr(speicher, *nummer)) + "\r\n";
    block += "/F\r\n";
    s.Bytes += block;
    ++s.Bloecke;
    s.Zeilen.push_back(z);
  }
  return s;
}

std::int32_t FreieLinkScriptNummer(const std::vector<std::string>& namen) {
  std::int32_t n = 0;
  bool erhoeht = true;
  while (erhoeht) {
    erhoeht = false;
    for (const std::string& name : namen) {
      if (name.find(kSkriptName) == std::string::npos || name.size() < 12) continue;
      const std::string ziffern = name.substr(11, 3);
      if (ziffern.empty() || ziffern.find_first_not_of("0123456789") != std::string::npos) continue;
      if (std::stoi(ziffern) == n) {
        ++n;
        erhoeht = true;
        break;
      }
    }
  }
  return n;
}

FtpUebertragenErgebnis FTPUebertragen(Auftragsliste& liste) {
  FtpUebertragenErgebnis e;
  common::KavroZustand& z = common::Zustand();
  const LinkScriptGeraet geraet{z.oKavro.KundenNr, z.oKavro.ipAdresse, z.oKavro.Port};
  const LinkScript skript = LinkScriptErstellen(liste, geraet, z.Geraetespeicher);
  for (const auto& [zeile, feld] : skript.Abgelehnt) {
    AuftragsZeile& r = liste.Zeile(zeile);
    r.Auftrag.Fehler = 1;
    r.Auftrag.FehlerDatei = 1;
    r.Auftrag.Erledigt = 0;
    r.Zellen[Spalte::Status] = FtpAbgelehntText(feld);
    common::LogSchreiben("FTP job refused: " + r.Zellen[Spalte::Name] + " (" + feld + ")");
    liste.ZeileMelden(zeile);
  }
  if (skript.Bloecke == 0) return e;

  const fs::path datei = fs::path(z.pfad.Data_User) / kSkriptDatei;
  std::error_code ec;
  fs::create_directories(datei.parent_path(), ec);
  if (auto w = geschuetztSchreiben(datei, skript.Bytes); !w) {
    e.Fehler = w.error().text;
    common::LogSchreiben("Link script: " + e.Fehler);
    texts::MsgBox(texts::GetTextSprache(kTextKeineFtpVerbindung) + "\r\n" + e.Fehler);
    fs::remove(datei, ec);
    JobsFehlgeschlagen(liste, skript.Zeilen, e.Fehler);
    return e;
  }
  e.Geschrieben = true;

  FtpZugang zugang;
  zugang.Port = 21;
  zugang.Passiv = false;
  if (const auto& ini = z.iniGeraeteNr) {
    zugang.Host = ini->readString(kXant, "Adresse");
    zugang.Benutzer = ini->readString(kXant, "User");
    zugang.Port = ini->readInteger(kXant, "Port", 21);
    zugang.Passiv = ini->readBool(kXant, "Passive", false);
    auto passwort = common::PasswortEntschluesseln(ini->readString(kXant, "Pass"), schluessel());
    if (passwort) {
      zugang.Passwort = passwort.value();
    } else {
      // The reason, never the stored value.
      common::LogSchreiben("Link script: the XANT password cannot be read: " + passwort.error().text);
    }
  }
  const FtpVerbindung ftp(zugang, FtpZeitenAusEinstellungen(z.iniBenutzer.get()));
  auto namen = ftp.NamenListen();
  if (namen) {
    e.EntfernterName = std::string(kSkriptName) + ".";
    char ziffern[16];
    std::snprintf(ziffern, sizeof ziffern, "%03d", FreieLinkScriptNummer(namen.value()));
    e.EntfernterName += ziffern;
    auto hoch = ftp.Hochladen(datei, e.EntfernterName);
    if (hoch) {
      e.Hochgeladen = true;
      common::LogSchreiben("Link script uploaded as " + e.EntfernterName + " (" + std::to_string(skript.Bloecke) +
                           " FTP jobs)");
    } else {
      e.Fehler = hoch.error().text;
      // The server may hold what arrived before it refused (an empty or cut
      // script the service would take for a whole one): it goes, and the
      // number is free again.
      if (auto weg = ftp.Loeschen(e.EntfernterName); weg) {
        common::LogSchreiben("Link script upload failed (" + e.Fehler + "); " + e.EntfernterName + " removed");
      } else {
        common::LogSchreiben("Link script upload failed (" + e.Fehler + "); " + e.EntfernterName +
                             " not removed: " + weg.error().text);
      }
    }
  } else {
    e.Fehler = namen.error().text;
  }
  fs::remove(datei, ec);
  if (!e.Hochgeladen) {
    texts::MsgBox(texts::GetTextSprache(kTextKeineFtpVerbindung) + "\r\n" + e.Fehler);
    JobsFehlgeschlagen(liste, skript.Zeilen, e.Fehler);
  }
  return e;
}

}  // namespace kavro::exchange

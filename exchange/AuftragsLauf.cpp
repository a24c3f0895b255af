#include "exchange/AuftragsLauf.h"

#include "common/DatenLog.h"
#include "common/GeraeteIni.h"
#include "common/Inhaltsnummer.h"
#include "common/Log.h"
#include "common/Zeitfunktionen.h"
#include "common/cBlock.h"
#include "common/cDaten.h"
#include "common/cVerzeichnis.h"
#include "common/texts/Sprache.h"
#include "devicelink/DeviceCommands.h"
#include "exchange/ArchivAbgleichLauf.h"
#include "exchange/AuftragsLaufErgebnis.h"
#include "exchange/AuftragsLaufTexte.h"
#include "exchange/AuftragslisteBedienung.h"
#include "exchange/BildPixel.h"
#include "exchange/DateiNrUmbenennen.h"
#include "exchange/FtpAuftraege.h"
#include "exchange/InhaltJournal.h"
#include "exchange/Konvertierung.h"
#include "exchange/LogoSenden.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanDienste.h"
#include "exchange/PlanZustand.h"
#include "exchange/SitzungsAnzeige.h"
#include "exchange/SlaveAbgleich.h"
#include "exchange/SlaveAbgleichUebernahme.h"
#include "exchange/Verbinden.h"
#include "exchange/smTrans.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/Process.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>

namespace kavro::exchange {

namespace fs = std::filesystem;
using E = TDateiUebertragenError;

namespace {

constexpr int kTextVerbindenFuerLauf = 849;
constexpr int kTextWirdUebertragen = 1085;
constexpr int kTextVon = 533;
constexpr int kTextZeileWirdUebertragen = 534;
constexpr int kTextErfolgreich = 950;
constexpr int kTextKeineVerbindung = 903;
constexpr int kTextDateiWirdUebertragen = 1774;
constexpr int kTextUmbenennung = 104;
constexpr int kTextNichtGesendet = 1406;
constexpr int kTextUpdateFehler = 1047;  // "Geräteaktualisierung fehlerhaft:"
constexpr std::int32_t kVorschauHoehe = 35;
constexpr std::uint8_t kVerzeichnisListe = 255;
constexpr std::int32_t kLetzteEigeneNr = 7999;
// Picture formats: HD, SD 16:9, SD 4:3.
constexpr std::int32_t kFormatHD = 0x300;
constexpr std::int32_t kFormat169 = 0x200;
constexpr std::int32_t kFormat43 = 0x100;

std::string text(int nr) { return texts::GetTextSprache(nr); }

void meldung(const std::string& t) { Rufen(Dienste().StatusTextSetzen, "StatusTextSetzen", t); }

fs::path arbeitsDatei(const char* name) { return platform::privateWorkDir() / name; }

std::vector<std::uint8_t> dateiBytes(const fs::path& datei) {
  std::ifstream in(datei, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Restores the device's player kind and picture format on every path.
class FormatWiederherstellen {
 public:
  FormatWiederherstellen()
      : typ_(common::Zustand().oKavro.PlayerTyp), format_(common::Zustand().oKavro.GrafikFormat) {}
  ~FormatWiederherstellen() {
    common::Zustand().oKavro.PlayerTyp = typ_;
    common::Zustand().oKavro.GrafikFormat = format_;
  }
  FormatWiederherstellen(const FormatWiederherstellen&) = delete;
  FormatWiederherstellen& operator=(const FormatWiederherstellen&) = delete;

 private:
  common::TPlayerTyp typ_;
  std::int32_t format_;
};

// The 1-based player of a block; 0 when unknown.
std::int32_t BlockPlayer(std::int32_t blockID) {
  common::cBlock block;
  if (!block.LadenBlockID(blockID)) return 0;
  const auto anzahl = static_cast<std::int32_t>(common::Zustand().Player.size());
  return block.Player >= 0 && block.Player < anzahl ? block.Player + 1 : 0;
}

// A content job the run sends through the content send (dateiAuftrag),
// a player's standard picture among them.
bool IstInhaltsAuftrag(const common::TObj& a) {
  return a.Senden && !a.Erledigt && !a.FtpAuftrag && !IstOhneDatei(a) && !a.Kanalbild && !a.MitEndung &&
         !a.LogoAuftrag;
}

// The block as the tables hold it now, for the run's record.
std::optional<InhaltJournalBlock> JournalBlock(std::int32_t blockID) {
  common::cBlock b;
  if (blockID <= 0 || !b.LadenBlockID(blockID)) return std::nullopt;
  return InhaltJournalBlock{b.BlockID,  b.Name,         b.Farbe,      b.Player,   b.LogoNr,
                            b.BannerLogoNr, b.AudioGesetzt, b.Audiokanal, b.Kennung3, b.Kennung4};
}

// The time cell of a row, read with the number its number cell holds.
std::int32_t ZellFrames(const AuftragsZeile& r) {
  return ZeitZelleFrames(r.Zellen[Spalte::Zeit], NrAusZelle(r.Zellen[Spalte::Nr]).value_or(0));
}

}  // namespace

bool LaufVerbinden(SitzungsAnzeige* anzeige) {
  if (SM_Connected()) return true;
  common::KavroGeraet& k = common::Zustand().oKavro;
  const bool warOffline = k.Offline;
  const bool ok = VerbindenPublic(false, true, anzeige);
  if (warOffline) return ok;
  if (ok && SM_Connected()) return true;
  k.Offline = false;
  return false;
}

std::int32_t GrafikFormatFuerPlayer(std::int32_t player, common::TPlayerTyp typ) {
  std::int32_t format = typ == common::TPlayerTyp::P_MPEG2 ? kFormat169 : kFormatHD;
  const auto& deck = common::Zustand().iniKavroDeck;
  if (!deck) return format;
  const std::string sektion = GewaehlteGeraeteSektion();
  const std::string key = player > 1 ? "Grafikformat_" + std::to_string(player) : "GrafikFormat";
  if (!deck->valueExists(sektion, key)) return format;
  switch (deck->readInteger(sektion, key, 1)) {
    case 0:
      return kFormatHD;
    case 2:
      return kFormat43;
    default:
      return kFormat169;
  }
}

AuftragsLauf::AuftragsLauf(Auftragsliste& liste) : liste_(liste) {}

int AuftragsLauf::ErledigteZeilen() const {
  int n = 0;
  for (int z = 1; z <= liste_.Anzahl(); ++z) n += liste_.Zeile(z).Auftrag.Erledigt ? 1 : 0;
  return n;
}

void AuftragsLauf::LaufZustandSetzen(bool an) {
  liste_.UebertragungLaeuft = an;
  Plan().bUebertragungLaeuft = an;
  if (Fenster.ZustandGeaendert) Fenster.ZustandGeaendert(an);
  if (an) return;
  DateiSendenStatus().SendeFortschritt = 0;
  if (Gauge != nullptr) Gauge->setGaugePos(0);
  if (Fenster.ZeilenFortschritt) Fenster.ZeilenFortschritt(0, liste_.Anzahl());
  TrennenPublic(Meldung);
}

void AuftragsLauf::btnLadenClick() {
  std::error_code ec;
  fs::remove(arbeitsDatei("Bild.mpg"), ec);
  if (Laeuft() || inDurchlauf_ || liste_.Leer()) return;
  wiederaufnahme_ = false;
  liste_.Status.Text.clear();
  liste_.Status.FehlerText.clear();
  liste_.Status.FehlerSichtbar = false;
  if (liste_.StatusGeaendert) liste_.StatusGeaendert();
  if (Fenster.EditorenVerbergen) Fenster.EditorenVerbergen();
  alleOk_ = true;
  abbruch_ = false;
  schlussNachZeile_ = false;
  liste_.Abbrechen = false;
  // A cancel of an earlier run that no send took in (pressed while slave
  // runs went on) must not break this run's first send.
  DateiSendenStatus().AbbruchVergessen();
  logoMitNr_ = false;
  LaufZustandSetzen(true);

  common::KavroGeraet& k = common::Zustand().oKavro;
  if (!k.Wiederherstellung) {
    meldung(text(kTextVerbindenFuerLauf));
    const bool verbunden = LaufVerbinden(Meldung);
    if (!verbunden || k.Schreibschutz) {
      if (verbunden)
        TrennenPublic(Meldung);
      else
        OhneVerbindungMarkieren();
      LaufZustandSetzen(false);
      return;
    }
  }
  if (Fenster.ZeilenFortschritt) Fenster.ZeilenFortschritt(0, liste_.Anzahl());
  if (Fenster.Planen) {
    geplant_ = true;
    Fenster.Planen([this] {
      // Worked off already when the run was asked to finish at once.
      if (!geplant_) return;
      geplant_ = false;
      timThreadTimer();
    });
  } else {
    timThreadTimer();
  }
}

void AuftragsLauf::OhneVerbindungMarkieren() {
  const std::string grund = Meldung != nullptr ? Meldung->message() : std::string();
  const std::string keineVerbindung = KeineVerbindungText(text(kTextKeineVerbindung), grund);
  int fehler = 0;
  for (int z = 1; z <= liste_.Anzahl(); ++z) {
    AuftragsZeile& r = liste_.Zeile(z);
    common::TObj& a = r.Auftrag;
    if (!a.Senden || a.Erledigt || a.InArbeit) continue;
    // Marked, not stopped for good: the rows stay selected and the next run
    // checks them afresh (ZeilePruefen) and tries again.
    a.Fehler = 1;
    r.Zellen[Spalte::Status] =
        IstGeraeteUpdate(a) ? text(kTextUpdateFehler) + " " + keineVerbindung : keineVerbindung;
    liste_.ZeileMelden(z);
    ++fehler;
  }
  alleOk_ = false;
  liste_.StatusNachLauf(LaufErgebnis::KeineVerbindung(fehler, grund));
  if (liste_.ZeilenGeaendert) liste_.ZeilenGeaendert();
  common::LogSchreiben("Transfer run not started: " + keineVerbindung);
}

void AuftragsLauf::JetztAbarbeiten() {
  btnLadenClick();
  if (!geplant_) return;
  geplant_ = false;
  timThreadTimer();
}

void AuftragsLauf::timThreadTimer() {
  if (inDurchlauf_ || !Laeuft()) return;
  inDurchlauf_ = true;
  journalBeginnen();
  try {
    durchlauf(1);
    if (!abbruch_ && !EndeAngefragt()) Rufen(Dienste().FTPUebertragen, "FTPUebertragen");
    // A job the link script refused stays in the list in error.
    for (int z = 1; z <= liste_.Anzahl(); ++z) {
      const common::TObj& o = liste_.Zeile(z).Auftrag;
      if (o.FtpAuftrag && o.Fehler) alleOk_ = false;
    }
    durchlauf(2);
  } catch (const std::exception& e) {
    common::LogSchreiben(std::string("Error in transfer run: ") + e.what());
    common::GeraeteNrIniSenden(false);
    TrennenPublic(Meldung);
    alleOk_ = false;
  }
  inDurchlauf_ = false;
  UebertragungBeenden(logoMitNr_);
}

void AuftragsLauf::journalBeginnen() {
  if (common::Zustand().oKavro.Slave) return;
  std::vector<InhaltJournalZeile> zeilen;
  std::vector<InhaltJournalBlock> bloecke;
  for (int z = 1; z <= liste_.Anzahl(); ++z) {
    const AuftragsZeile& r = liste_.Zeile(z);
    const common::TObj& a = r.Auftrag;
    if (!IstInhaltsAuftrag(a) || Auftragsliste::ZeileFehlerhaft(a)) continue;
    zeilen.push_back({0, a.BlockID, a.VerzeichnisID, r.Zellen[Spalte::Name], r.Zellen[Spalte::Quelle], 0,
                      a.StandardBild ? std::max(a.PlayerNr, 1) : 0});
    // A block made for the drop is in no saved table yet: the record keeps it.
    const bool notiert = std::any_of(bloecke.begin(), bloecke.end(),
                                     [&](const InhaltJournalBlock& b) { return b.blockID == a.BlockID; });
    if (!notiert)
      if (auto b = JournalBlock(a.BlockID)) bloecke.push_back(std::move(*b));
  }
  if (!zeilen.empty()) InhaltJournalBeginnen(InhaltJournalDatei(), zeilen, bloecke);
}

void AuftragsLauf::durchlauf(int pass) {
  for (liste_.AktuelleZeile = 1; liste_.AktuelleZeile <= liste_.Anzahl() && !abbruch_ && !EndeAngefragt();
       ++liste_.AktuelleZeile) {
    DateiUebertragenStart(pass);
  }
  liste_.AktuelleZeile = 0;
}

void AuftragsLauf::DateiUebertragenStart(int iZaehler) {
  const int zeile = liste_.AktuelleZeile;
  // After a termination request no job starts (the close takes over).
  if (!liste_.GueltigeZeile(zeile) || EndeAngefragt()) return;
  if (Fenster.ZeilenFortschritt) Fenster.ZeilenFortschritt(zeile - 1, liste_.Anzahl());
  {
    // An FTP job sent again replaces the placeholder it left on the device,
    // also when its number cell was cleared meanwhile.
    AuftragsZeile& r = liste_.Zeile(zeile);
    if (iZaehler == 1 && r.Auftrag.FtpAuftrag && r.Auftrag.DatenID > 0 && r.Auftrag.Senden &&
        r.Zellen[Spalte::Nr].find_first_not_of(' ') == std::string::npos) {
      r.Zellen[Spalte::Nr] = std::to_string(r.Auftrag.DatenID);
      r.Auftrag.NrGueltig = 1;
    }
  }
  liste_.ZeilePruefen(zeile);
  // Held for the row's whole work: its waits let the window queue and
  // remove rows (a drop, the send-data timer), and the row's record, its
  // source and its name stay this row's whatever happens around it.
  const std::shared_ptr<AuftragsZeile> gehalten = liste_.ZeileHalten(zeile);
  AuftragsZeile& r = *gehalten;
  common::TObj& a = r.Auftrag;
  LetzteClipLaenge = 0;
  bool fehlgeschlagen = a.Fehler != 0;
  if (iZaehler == 1 && a.FtpAuftrag && a.Senden && !a.Erledigt) {
    // Its script line would carry the character as a command separator: no
    // placeholder, no script block.
    if (const auto feld = FtpFeldUnzulaessig(r)) {
      a.FehlerDatei = 1;
      a.Fehler = 1;
      a.Senden = 0;
      r.Zellen[Spalte::Status] = FtpAbgelehntText(*feld);
      liste_.ZeileMelden(zeile);
      fehlgeschlagen = true;
    }
  }

  bool imPass = false;
  if (iZaehler == 1 && a.FtpAuftrag) {
    a.StandardBild = 1;
    imPass = true;
  } else if (iZaehler == 2 && !a.FtpAuftrag) {
    imPass = true;
  }
  if (!imPass || !a.Senden || a.Fehler || Auftragsliste::ZeileFehlerhaft(a) || abbruch_) {
    if (imPass && fehlgeschlagen) alleOk_ = false;
    if (Fenster.ZeilenFortschritt) Fenster.ZeilenFortschritt(zeile, liste_.Anzahl());
    return;
  }

  if (Fenster.ZeileZeigen) Fenster.ZeileZeigen(zeile);
  r.Zellen[Spalte::Status] = text(kTextWirdUebertragen);
  liste_.ZeileMelden(r);
  const std::string quelle = r.Zellen[Spalte::Quelle];
  std::error_code ec;
  if (a.StandardBild && !a.FtpAuftrag && !fs::exists(quelle, ec)) {
    Rufen(Dienste().StandardLogoSpeichern, "StandardLogoSpeichern", false, quelle);
  }
  E code = E::Gesendet;
  std::string fehler;
  if (!a.FtpAuftrag && !IstOhneDatei(a) && !a.Kanalbild && !fs::exists(quelle, ec)) {
    a.FehlerDatei = 1;
    code = E::QuelleFehlt;
  }

  if (!abbruch_ && !Auftragsliste::ZeileFehlerhaft(a)) {
    int sauber = 0;
    for (int z = 1; z <= liste_.Anzahl(); ++z) {
      const common::TObj& o = liste_.Zeile(z).Auftrag;
      if (o.Erledigt || (o.Senden && !Auftragsliste::ZeileFehlerhaft(o))) ++sauber;
    }
    liste_.Status.Text = std::to_string(ErledigteZeilen() + 1) + " " + text(kTextVon) + " " + std::to_string(sauber) +
                         " " + text(kTextZeileWirdUebertragen);
    if (liste_.StatusGeaendert) liste_.StatusGeaendert();
    a.InArbeit = 1;
    liste_.ZeileMelden(r);

    if (a.Kanalbild) {
      const std::int32_t frames = ZellFrames(r);
      common::KavroGeraet& k = common::Zustand().oKavro;
      if (frames > 0 && frames != k.KanalBildStandzeit) {
        k.KanalBildStandzeit = frames;
        Rufen(Dienste().StandzeitGeaendert, "StandzeitGeaendert", frames, true);
        if (const auto& deck = common::Zustand().iniKavroDeck) {
          (void)deck->writeInteger(GewaehlteGeraeteSektion(), "KanalbildStandzeit", frames);
        }
      }
    }
    if (Gauge != nullptr) Gauge->setGaugePos(0);

    if (a.GeraeteDatenAuftrag || a.ArchivAbgleich) {
      if (IstGeraeteUpdate(a)) {
        GeraeteAktualisieren(liste_, zeile, Meldung);
      } else {
        ArchivAbgleichen(liste_, zeile, Meldung);
      }
    } else if (a.SlaveAbgleich) {
      const SlaveStart start = SlaveAbgleichStartenFuer(liste_, zeile, Pause, [this] {
        if (EndeAngefragt()) return SlaveStartHalt::Ende;
        return abbruch_ ? SlaveStartHalt::Abbruch : SlaveStartHalt::Keiner;
      });
      if (start == SlaveStart::Abgebrochen) {
        a.InArbeit = 0;
        code = E::Abgebrochen;
      } else if (start == SlaveStart::Verschoben) {
        // Taken up by the next start (and named in Log.txt there and now):
        // the row is not one of the jobs this end drops.
        a.InArbeit = 0;
        a.Senden = 0;
        a.Aktiv = 0;
        liste_.ZeileMelden(r);
        return;
      }
    } else if (a.Kanalbild) {
      Rufen(Dienste().KanalbildAuftragSenden, "KanalbildAuftragSenden", zeile);
    } else if (a.MitEndung) {
      datenDateiAuftrag(zeile, code, fehler);
    } else if (a.LogoAuftrag) {
      logoAuftrag(zeile, logoMitNr_);
    } else {
      dateiAuftrag(zeile, code, fehler);
    }
  }
  // Rows queued or removed above it meanwhile: the pass goes on after this row.
  const int jetzt = liste_.ZeilenNr(r);
  liste_.AktuelleZeile = jetzt > 0 ? jetzt : std::max(zeile - 1, 0);
  zeileEnde(r, code, fehler);
}

void AuftragsLauf::datenDateiAuftrag(int zeile, E& code, std::string& fehler) {
  AuftragsZeile& r = liste_.Zeile(zeile);
  common::TObj& a = r.Auftrag;
  const std::string name = r.Zellen[Spalte::Name];
  const bool gesendet = SM_SendFile(r.Zellen[Spalte::Quelle], name, Meldung, true);
  SM_GetFileList(kVerzeichnisListe, Meldung);
  // The send's result decides: a failed data file stays in the list marked.
  if (gesendet) {
    a.Erledigt = 1;
    r.Zellen[Spalte::Status] = text(kTextErfolgreich);
  } else {
    a.Fehler = 1;
    a.FehlerSenden = 1;
    fehler = "\"" + name + "\" " + text(kTextNichtGesendet);
    r.Zellen[Spalte::Status] = fehler;
    code = E::Fehler;
  }
  liste_.ZeileMelden(r);
}

void AuftragsLauf::logoAuftrag(int zeile, bool& logoMitNr) {
  AuftragsZeile& r = liste_.Zeile(zeile);
  common::TObj& a = r.Auftrag;
  std::int32_t nr = NrAusZelle(r.Zellen[Spalte::Nr]).value_or(0);
  const bool mitNr = nr > 0;
  std::string fehler;
  KonvertierWarten warten;
  if (Meldung != nullptr) warten.pump = [this] { Meldung->pump(); };
  warten.abbruch = &abbruch_;
  // A picture being prepared is given up at once when the program is told to end.
  warten.ende = &platform::endRequested();
  if (LogoSenden(r.Zellen[Spalte::Quelle], Gauge, false, fehler, a, nr, warten)) {
    r.Zellen[Spalte::Nr] = std::to_string(nr);
    a.Zeilenhoehe = kVorschauHoehe;
    const std::int32_t ordner = a.VerzeichnisID < 0 ? a.VerzeichnisID : (nr > 15 ? -3 : -2);
    Rufen(Dienste().SonderVerzeichnisLaden, "SonderVerzeichnisLaden", false, ordner);
    r.Zellen[Spalte::Status] = text(kTextErfolgreich);
    Rufen(Dienste().LogoBildFreigeben, "LogoBildFreigeben", nr);
    if (mitNr) logoMitNr = true;
  } else {
    r.Zellen[Spalte::Status] = fehler;
  }
  liste_.ZeileMelden(r);
}

void AuftragsLauf::dateiAuftrag(int zeile, E& code, std::string& fehler) {
  AuftragsZeile& r = liste_.Zeile(zeile);
  common::TObj& a = r.Auftrag;
  if (a.ZeileInBlock == 0 && a.BlockID != 0) {
    for (int z = zeile - 1; z >= 1; --z) {
      const common::TObj& o = liste_.Zeile(z).Auftrag;
      if (o.Erledigt && o.BlockID == a.BlockID) {
        a.ZeileInBlock = o.ZeileInBlock;
        break;
      }
    }
  }
  const common::KavroGeraet& k = common::Zustand().oKavro;
  if (!SM_Connected() && !k.Offline && !LaufVerbinden(Meldung)) {
    a.InArbeit = 0;
    a.Fehler = 1;
    code = E::KeineVerbindung;
    fehler = text(kTextKeineVerbindung);
    return;
  }
  SendeErgebnis e;
  const std::int32_t player = a.StandardBild ? a.PlayerNr : -1;
  std::int32_t zeileInBlock = a.ZeileInBlock;
  const bool ok = DAteiUebertragen(r.Zellen[Spalte::Quelle], r.Zellen[Spalte::Name], zeile, player, zeileInBlock, e);
  a.ZeileInBlock = zeileInBlock;
  code = e.code;
  fehler = e.fehler;
  if (ok) {
    if (IstInhaltsAuftrag(a))
      InhaltJournalGeliefert(InhaltJournalDatei(), r.Zellen[Spalte::Quelle], a.BlockID, e.nummer);
    if (a.StandardBild) {
      Rufen(Dienste().StandardLogoSetzen, "StandardLogoSetzen", e.nummer, a.PlayerNr);
      auto& player = common::Zustand().Player;
      if (a.PlayerNr >= 1 && static_cast<std::size_t>(a.PlayerNr) <= player.size()) {
        player[static_cast<std::size_t>(a.PlayerNr - 1)].Standardbild = e.nummer;
      }
    }
    r.Zellen[Spalte::Status] = text(kTextErfolgreich);
    a.FrameRate = common::DatenAusBildNr(e.nummer).FrameRateCode;
    r.Zellen[Spalte::Zeit] = common::FramesInZeit(e.frames, a.FrameRate);
    r.Zellen[Spalte::Nr] = std::to_string(e.nummer);
    a.DatenID = 0;
    a.Erledigt = 1;
    code = E::Gesendet;
  } else {
    const ErgebnisReaktion reaktion = ReaktionAuf(code);
    MarkeSetzen(a, reaktion.marke);
    if (reaktion.keineVerbindung) fehler = KeineVerbindungText(text(kTextKeineVerbindung), fehler);
    if (reaktion.stopptLauf) abbruch_ = true;
    r.Zellen[Spalte::Status] = reaktion.statusText != 0 ? text(reaktion.statusText) : fehler;
    if (!a.NrGueltig) r.Zellen[Spalte::Nr].clear();
  }
  liste_.ZeileMelden(r);
}

void AuftragsLauf::zeileEnde(AuftragsZeile& r, E code, const std::string& fehler) {
  common::TObj& a = r.Auftrag;
  a.Aktiv = a.Senden;
  if (a.Senden) {
    if (a.FehlerNr) {
      a.Fehler = 1;
    } else {
      const ErgebnisReaktion reaktion = ReaktionAuf(code);
      if (code == E::KeineVerbindung || code == E::Abgebrochen || code == E::Fehler || code == E::QuelleFehlt) {
        a.Fehler = 1;
        if (reaktion.stopptLauf) abbruch_ = true;
        r.Zellen[Spalte::Status] = reaktion.statusText != 0 ? text(reaktion.statusText) : fehler;
      }
    }
  }
  bool fehlgeschlagen = false;
  if (a.SlaveAbgleich && a.InArbeit) {
    // Its thread runs on: the row stays busy and the list is kept.
    fehlgeschlagen = true;
  } else {
    a.InArbeit = 0;
  }
  if (a.Fehler) fehlgeschlagen = true;
  // A job that failed for want of the device stays selected for the next run.
  if (a.Senden && !(a.Fehler && ReaktionAuf(code).bleibtGewaehlt)) a.Senden = 0;
  if (fehlgeschlagen) alleOk_ = false;
  liste_.ZeileMelden(r);
  if (Fenster.ZeilenFortschritt) Fenster.ZeilenFortschritt(liste_.AktuelleZeile, liste_.Anzahl());
}

bool AuftragsLauf::DAteiUebertragen(const std::string& quelle, const std::string& name, int zeile,
                                   std::int32_t player, std::int32_t& zeileInBlock, SendeErgebnis& ergebnis,
                                   std::int32_t nrOhneZeile, std::int32_t kanalbildFarbe) {
  common::KavroZustand& z = common::Zustand();
  common::KavroGeraet& k = z.oKavro;
  // The row by its record: the waits below may move it in the list.
  const std::shared_ptr<AuftragsZeile> zeilenSatz = liste_.ZeileHalten(zeile);
  common::TObj* a = zeilenSatz ? &zeilenSatz->Auftrag : nullptr;
  if (!k.Offline) TrennenPublic(Meldung);
  const bool kanalbild = a == nullptr || a->Kanalbild;

  FormatWiederherstellen formatZurueck;
  std::int32_t formatPlayer = player > 0 ? player : 0;
  if (formatPlayer == 0 && a != nullptr && a->BlockID != 0) formatPlayer = BlockPlayer(a->BlockID);
  // The session's player type follows the week plan shown and may name no
  // player at all (P_None converts nothing): a channel picture is made as the
  // catalogue looks for it, in player 1's format.
  if (formatPlayer == 0 && kanalbild && !z.Player.empty()) formatPlayer = 1;
  if (formatPlayer > 0 && static_cast<std::size_t>(formatPlayer) <= z.Player.size()) {
    const common::TPlayerTyp typ = z.Player[static_cast<std::size_t>(formatPlayer - 1)].Typ;
    k.PlayerTyp = typ;
    k.GrafikFormat = GrafikFormatFuerPlayer(formatPlayer, typ);
  }

  SendeStatus& status = DateiSendenStatus();
  status.SendeFortschritt = 0;
  ergebnis = {};
  ergebnis.code = E::Gesendet;
  meldung("\"" + name + "\" " + text(kTextDateiWirdUebertragen));

  std::string datei = quelle;
  bool grafik = false;
  bool fertigKonvertiert = false;
  std::int32_t rateCode = 0;
  const fs::path bildMpg = arbeitsDatei("Bild.mpg");
  std::error_code ec;
  if (a != nullptr && a->StandardBild) {
    rateCode = a->FrameRate;
    if (fs::exists(bildMpg, ec)) {
      datei = bildMpg.string();
      grafik = true;
      fertigKonvertiert = true;
    } else {
      const fs::path standard = arbeitsDatei("Standard.jpg");
      if (!fs::exists(standard, ec)) {
        Rufen(Dienste().StandardLogoSpeichern, "StandardLogoSpeichern", false, standard.string());
      }
      datei = standard.string();
    }
  } else {
    fs::remove(bildMpg, ec);
  }
  if (a == nullptr) rateCode = 25;
  int code = a != nullptr && a->KonvertierungFehlgeschlagen ? kCodePruefungFehler : kCodeGesendet;

  status.SendeFortschritt = 20;
  KonvertierWarten warten;
  if (Meldung != nullptr) warten.pump = [this] { Meldung->pump(); };
  warten.abbruch = &abbruch_;
  // A picture being prepared is given up at once when the program is told to end.
  warten.ende = &platform::endRequested();
  bool thumbnail = false;
  // What the conversions made for this job goes once the job is over.
  struct ArbeitsDateien {
    std::vector<fs::path> dateien;
    ~ArbeitsDateien() {
      for (const fs::path& d : dateien) ArbeitsDateiEntfernen(d);
    }
  } arbeitsDateien;
  if (!fertigKonvertiert) {
    std::string fehler;
    const bool ok = ThumbNailErstellen(datei, grafik, thumbnail, fehler, code, kanalbild ? 1 : kGewoehnlichesBild,
                                       25.0, 0, kanalbild ? kanalbildFarbe : -1, CheckIgnoreLesen(), warten);
    if (datei != quelle) arbeitsDateien.dateien.emplace_back(datei);
    if (abbruch_ || EndeAngefragt()) {
      ergebnis.code = E::Abgebrochen;
      return false;
    }
    if (!ok || code == kCodePruefungFehler) {
      if (code == kCodePruefungFehler && a != nullptr) a->KonvertierungFehlgeschlagen = 1;
      ergebnis.code = code == kCodeKonvertierFehler ? E::KonverterFehlt : E::Fehler;
      ergebnis.fehler = fehler;
      return false;
    }
  }
  if (thumbnail && a != nullptr && fs::exists(ThumbJpgDatei(), ec)) {
    a->Vorschau = dateiBytes(ThumbJpgDatei());
    a->Zeilenhoehe = kVorschauHoehe;
    a->VorschauVorhanden = 1;
    liste_.ZeileMelden(*zeilenSatz);
  }

  DateiSendenDaten d;
  d.strDatei = datei;
  d.sName = name;
  d.bGrafik = grafik;
  d.bImage = thumbnail;
  d.bKanalbild = kanalbild;
  d.oMessage = Meldung;
  d.oGauge = Gauge;
  d.iFrameRateCode = rateCode;
  if (zeilenSatz) {
    const AuftragsZeile& r = *zeilenSatz;
    if (a->NrGueltig) d.iNummer = NrAusZelle(r.Zellen[Spalte::Nr]).value_or(0);
    d.iDauer = ZellFrames(r);
  } else if (a == nullptr && nrOhneZeile > 0) {
    d.iNummer = nrOhneZeile;
  }
  if (a != nullptr && IstInhaltsAuftrag(*a)) {
    const std::int32_t blockID = a->BlockID;
    d.zielGewaehlt = [quelle, blockID](std::int32_t ziel) {
      InhaltJournalZiel(InhaltJournalDatei(), quelle, blockID, ziel);
    };
  }

  std::int32_t nummer = 0;
  DateiSendenDaten gesendet;
  for (int versuch = 1; versuch <= kMaxSendeVersuche; ++versuch) {
    // Told to end between the preparation and the send (or between two
    // tries): the file is not sent.
    if (EndeAngefragt()) {
      ergebnis.code = E::Abgebrochen;
      return false;
    }
    if (!k.Offline && !LaufVerbinden(Meldung)) {
      if (versuch == 1) {
        ergebnis.code = E::KeineVerbindung;
        ergebnis.fehler = Meldung != nullptr ? Meldung->message() : std::string();
      }
      return false;
    }
    ergebnis.fehler.clear();
    if (abbruch_) {
      ergebnis.code = E::Abgebrochen;
      return false;
    }
    gesendet = d;
    nummer = DateiSendenAufrufen(gesendet) ? gesendet.iNummer : 0;
    if (gesendet.strDatei != d.strDatei) arbeitsDateien.dateien.emplace_back(gesendet.strDatei);
    ergebnis.code = gesendet.ErrorCode;
    ergebnis.fehler = gesendet.sError;
    if (nummer != 0) break;
    const ErgebnisReaktion reaktion = ReaktionAuf(gesendet.ErrorCode);
    if (gesendet.ErrorCode == E::Abgebrochen) abbruch_ = true;
    if (!reaktion.nochmal) return false;
  }
  if (nummer == 0) return false;

  ergebnis.nummer = nummer;
  ergebnis.frames = gesendet.bGrafik ? gesendet.iDauer : gesendet.iFrames;
  ergebnis.code = E::Gesendet;
  const bool vorhanden = a != nullptr && !a->Kanalbild && gesendet.bErsetzen;
  const bool nrGueltig = a != nullptr ? a->NrGueltig != 0 : nrOhneZeile > 0;
  const std::int32_t blockID = a != nullptr ? a->BlockID : 0;
  const std::int32_t verzeichnisID = a != nullptr ? a->VerzeichnisID : 0;
  DateiSendenEnde(nummer, nrGueltig, vorhanden, verzeichnisID, zeileInBlock, blockID);
  return true;
}

bool AuftragsLauf::DateiSendenAufrufen(DateiSendenDaten& d) {
  if (common::Zustand().oKavro.TemporaereNummernOffen) ClipNrTemporaerUmbenennen();
  const std::int32_t nummer = DateiSendenPublic(d);
  if (nummer != 0) d.iNummer = nummer;
  if (d.bZurueckgestellt) Rufen(Dienste().ErsetzenTimerStarten, "ErsetzenTimerStarten", d.iSekunden);
  const std::int64_t frei = std::clamp<std::int64_t>(d.iFreierPlatz, 0, 0xFFFFFFFF);
  Rufen(Dienste().FreierPlatzAnzeigen, "FreierPlatzAnzeigen", static_cast<std::uint32_t>(frei));
  return nummer != 0;
}

void AuftragsLauf::ClipNrTemporaerUmbenennen() {
  meldung(text(kTextUmbenennung));
  const std::size_t vorher = Plan().UmbenannteDaten.size();
  DateiNrUmbenennenPublic(false, Meldung);
  const common::PDatenArray neu(Plan().UmbenannteDaten.begin() + static_cast<std::ptrdiff_t>(vorher),
                                Plan().UmbenannteDaten.end());
  for (const common::DatenArray& e : neu) DateiAktualisieren(e.Nr, e.Grafik);
  meldung({});
}

void AuftragsLauf::DateiSendenEnde(std::int32_t nummer, bool nrGueltig, bool vorhanden, std::int32_t verzeichnisID,
                                   std::int32_t& zeileInBlock, std::int32_t blockID) {
  if (nrGueltig) DateiAktualisieren(nummer, false);
  if (nrGueltig && vorhanden) return;
  const common::KavroGeraet& k = common::Zustand().oKavro;
  const bool eigene = nummer <= kLetzteEigeneNr;
  if (!nrGueltig && (SM_Connected() || k.Offline) && eigene) {
    Rufen(Dienste().KatalogAnzahlAktualisieren, "KatalogAnzahlAktualisieren", 0);
  }

  common::cDatenBlock schonDa;
  if (blockID != 0 && eigene && !schonDa.LadenDatenIDBlockID(nummer, blockID)) {
    common::cDaten daten;
    daten.LadenDatenID(nummer);
    common::cDatenBlock alle;
    alle.AlleLadenBlockID(blockID);
    std::int32_t neueZeile = 0;
    bool gefunden = false;
    for (const auto& b : alle.DatenBlockAlle) {
      if (zeileInBlock != 0 && b->DatenBlockID == zeileInBlock) {
        neueZeile = b->Zeile + 1;
        gefunden = true;
      }
    }
    if (!gefunden) {
      // Appended: after the last row; the first row of a block is row 1.
      neueZeile = 1;
      for (const auto& b : alle.DatenBlockAlle) neueZeile = std::max(neueZeile, b->Zeile + 1);
    }
    common::cDatenBlock neu;
    neu.Neu = true;
    neu.DatenID = nummer;
    neu.BlockID = blockID;
    neu.ZeitBlock = daten.Zeit;
    neu.ZeileFlag = daten.Grafik;
    neu.Zeile = neueZeile;
    if (neu.DatenDesBlocksSpeichern() == 1) {
      common::DatenLogSchreiben("fDateienTabelle->DateiSendenEnde->DatenID:" + std::to_string(nummer) +
                                " in BlockID:" + std::to_string(blockID));
      for (const auto& b : alle.DatenBlockAlle) {
        if (b->Zeile < neueZeile) continue;
        b->Zeile += 1;
        b->DatenDesBlocksSpeichern();
        common::DatenLogSchreiben(
            "fDateienTabelle->DateiSendenEnde->for subsequent clips in the line row update DatenblockID:" +
            std::to_string(b->DatenBlockID));
      }
      zeileInBlock = neu.DatenBlockID;
      Rufen(Dienste().BlockDauerAktualisieren, "BlockDauerAktualisieren", blockID);
      Rufen(Dienste().BlockAnzahlAktualisieren, "BlockAnzahlAktualisieren", blockID);
      Rufen(Dienste().BlockImPlanAktualisieren, "BlockImPlanAktualisieren", blockID);
    }
  }

  common::cDatenVerzeichnis geraet;
  geraet.DatenID = nummer;
  geraet.VerzeichnisID = 0;
  geraet.Speichern();
  if (eigene && verzeichnisID > 0) {
    common::cDatenVerzeichnis ordner;
    ordner.DatenID = nummer;
    ordner.VerzeichnisID = verzeichnisID;
    ordner.Speichern();
  }
  Rufen(Dienste().KatalogGeaendert, "KatalogGeaendert");
  Rufen(Dienste().VerwendungAnzeigen, "VerwendungAnzeigen", nummer);
}

void AuftragsLauf::DateiAktualisieren(std::int32_t nummer, bool typGeaendert) {
  common::cDaten daten;
  const common::TAktuellerBlock& laufend = Plan().LaufenderBlock;
  std::int32_t differenz = 0;
  if (daten.LadenDatenID(nummer) && (daten.Video || typGeaendert)) {
    const std::int32_t dauerVorher = laufend.Dauer;
    ZeitenNachUmbenennenAktualisieren(nummer, typGeaendert);
    if (!laufend.Daten.empty()) differenz = laufend.Dauer - dauerVorher;
  }
  Rufen(Dienste().KatalogGeaendert, "KatalogGeaendert");
  Rufen(Dienste().TagNeuZeichnen, "TagNeuZeichnen", 0);
  // The running block's list got the item's new length: what today's plan
  // shows after the device time moves by the difference.
  if (differenz != 0)
    Rufen(Dienste().TagesplanVerschieben, "TagesplanVerschieben", common::GeraeteZeitInFrames(), differenz);
}

void AuftragsLauf::btnAbbrechenClick() {
  if (Fenster.EditorenVerbergen) Fenster.EditorenVerbergen();
  if (!Laeuft()) {
    liste_.ListeLeeren();
    return;
  }
  abbrechen();
}

void AuftragsLauf::NachDieserZeileBeenden() {
  if (!Laeuft()) return;
  schlussNachZeile_ = true;
  alleOk_ = false;
}

bool AuftragsLauf::EndeAngefragt() const { return schlussNachZeile_ || platform::endRequested().load(); }

void AuftragsLauf::abbrechen() {
  // Ends a running conversion's converter and asks the direct send to stop.
  DateiSendenStatus().Abbrechen();
  abbruch_ = true;
  liste_.Abbrechen = true;
  alleOk_ = false;
  // The slave runs of the list are part of the run: each KavroSync is asked
  // to end (it stops before its next transfer) and its row takes the break.
  SlaveThreads().AlleAbbrechen();
}

void AuftragsLauf::UebertragungBeenden(bool logoMitNr) {
  endet_ = true;
  // The program ends: the jobs the run did not reach are dropped with the
  // list, so the log names them.
  if (EndeAngefragt()) {
    std::string nichtErreicht;
    for (int z = 1; z <= liste_.Anzahl(); ++z) {
      const AuftragsZeile& r = liste_.Zeile(z);
      const common::TObj& o = r.Auftrag;
      if (o.Senden && !o.Erledigt && !o.InArbeit) nichtErreicht += "\r\n" + r.Zellen[Spalte::Name];
    }
    if (!nichtErreicht.empty()) common::LogSchreiben("Ending: the transfer run did not run these jobs:" + nichtErreicht);
  }
  // What a cancel asked of the send routine and the link holds for this run only.
  DateiSendenStatus().AbbruchVergessen();
  // Slave rows marked before this end are tidied by it.
  uebernommen_ = false;
  if (Fenster.EditorenVerbergen) Fenster.EditorenVerbergen();
  abbruch_ = false;
  liste_.Abbrechen = false;
  bool slaveAktiv = false;
  if (alleOk_) {
    if (Angedockt || !Fenster.Schliessen) {
      liste_.ListeLeeren();
    } else {
      Fenster.Schliessen();
    }
  } else {
    SlaveFehlerUeberholt(liste_);
    liste_.StatusAktualisieren();
    int erledigt = 0;
    int fehler = 0;
    for (int z = 1; z <= liste_.Anzahl(); ++z) {
      const common::TObj& o = liste_.Zeile(z).Auftrag;
      if (o.Erledigt) ++erledigt;
      if (o.Fehler || Auftragsliste::ZeileFehlerhaft(o)) ++fehler;
    }
    for (int z = liste_.Anzahl(); z >= 1; --z) {
      common::TObj& o = liste_.Zeile(z).Auftrag;
      const bool bleibt = Auftragsliste::ZeileFehlerhaft(o) || o.Fehler || !o.Erledigt;
      if (!bleibt) {
        liste_.ZeileLoeschen(z);
        continue;
      }
      if (o.ArchivAbgleich) o.GeraeteDatenAuftrag = 1;
      if (o.Vorschau.empty()) o.Zeilenhoehe = StandardZeilenhoehe;
      if (o.SlaveAbgleich && o.InArbeit) slaveAktiv = true;
    }
    if (liste_.ZeilenGeaendert) liste_.ZeilenGeaendert();
    if (liste_.Leer() && fehler == 0) {
      liste_.ListeLeeren();
    } else {
      liste_.StatusNachLauf(LaufErgebnis::Uebertragen(erledigt, fehler));
    }
  }

  // Threads whose slave has no row left are no longer taken over.
  SlaveThreads().Entfernen([this](const TThreadSlaveAbgleichen& t) {
    for (int z = 1; z <= liste_.Anzahl(); ++z) {
      const common::TObj& o = liste_.Zeile(z).Auftrag;
      if (o.SlaveAbgleich && o.SlaveIndex == t.Slave.Sektion) return false;
    }
    return true;
  });

  const common::KavroGeraet& k = common::Zustand().oKavro;
  if (logoMitNr && !k.Offline && SM_Connected()) {
    if (devicelink::TCoderLink* link = Sitzung() != nullptr ? Sitzung()->Verbindung() : nullptr) {
      devicelink::ReloadFormats(*link);
    }
  }
  if (nurListe_) {
    // Slave runs made again at a start, without a plan: their device work
    // ended in KavroSync; there is no device INI or plan to send here.
    LaufZustandSetzen(slaveAktiv);
    endet_ = false;
    return;
  }
  common::GeraeteNrIniSenden(false);
  TrennenPublic(Meldung);
  LaufZustandSetzen(slaveAktiv);
  Rufen(Dienste().BlockArrayZeichnen, "BlockArrayZeichnen");
  // A run ended by a termination request sends nothing more: the program's
  // close saves and sends the plan with every change of the run.
  if (!EndeAngefragt()) Rufen(Dienste().RedaktionsDatenSenden, "RedaktionsDatenSenden");
  endet_ = false;
}

void AuftragsLauf::SlaveThreadsUebernehmen() {
  if (SlaveAbgleicheUebernehmen(liste_) > 0) uebernommen_ = true;
  // While the passes work (or the run's end tidies the list) a finished
  // slave reconcile only marks its row: ending the run here would remove
  // rows under the row being sent. The run's own end, or the next tick after
  // it, tidies the list.
  if (!uebernommen_ || inDurchlauf_ || endet_) return;
  uebernommen_ = false;
  alleOk_ = false;
  nurListe_ = wiederaufnahme_ && !Plan().bPlanOffen;
  UebertragungBeenden(false);
  nurListe_ = false;
  if (!Laeuft()) wiederaufnahme_ = false;
}

void AuftragsLauf::WiederaufnahmeBeginnen() {
  wiederaufnahme_ = true;
  LaufZustandSetzen(true);
}

}  // namespace kavro::exchange

/*
 * Builds a fresh catalogue environment for each test and offers helpers that fill it. SetUp works
 * from the bottom up: folder, global state, tables, settings file, fake windows, then the
 * catalogue under test. The helpers write through the record classes or straight into the global
 * state, so they depend on the bindings SetUp has made. TearDown takes the objects down in reverse
 * and clears the globals, so that no test sees another's data.
 */
#include "KatalogFixture.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "common/FirmwareGrenzen.h"
#include "common/Log.h"
#include "common/Records.h"
#include "common/cBlock.h"
#include "common/cDaten.h"
#include "common/cVerzeichnis.h"
#include "common/texts/Sprache.h"
#include "common/texts/Variablen.h"
#include "exchange/PlanZustand.h"
#include "platform/IniFile.h"
#include "support/TabellenImSpeicher.h"
#include "support/TestOrdnerPfad.h"

namespace kavro::planner::catalogue::test {

void KatalogTest::SetUp() {
  ordner = testsupport::TestOrdnerPfad("kavro_katalog_");
  // Leftovers of an aborted run would otherwise leak into this test's settings and log.
  std::filesystem::remove_all(ordner);
  std::filesystem::create_directories(ordner);

  common::Zustand().reset();
  exchange::Plan().reset();
  exchange::Plan().PlayerNummern = {1};
  texts::SprachOffsetSetzen(0);
  texts::VariablenFuellen(texts::PVariablen, 0);
  common::LogKontextSetzen({ordner, "1.0.0.0", "pc_user", [] { return 0; }});

  form = std::make_unique<common::TDataSets>(ordner);
  testsupport::TabellenImSpeicher(*form);
  // The global binding gets a raw pointer while the fixture keeps ownership, so form must outlive
  // every table access.
  common::DatenFormSetzen(form.get());

  common::KavroZustand& z = common::Zustand();
  z.oKavro.SendeplanBearbeiten = true;
  z.oKavro.ControlerArt = 14;
  z.oKavro.DevCode = 209;
  z.oKavro.Firmware = 500;
  z.oKavro.oGeraet.Sektion = 3;
  // Takes no arguments, so the device fields above must already be in the global state.
  common::FirmwareGrenzenSetzen();
  // The temporary stream closes at the end of this statement, so the section is on disk before
  // IniFile gets the path.
  std::ofstream(ordner / "pc_user.ini") << "[BlockForm]\r\n";
  z.iniBenutzer = std::make_shared<platform::IniFile>(ordner / "pc_user.ini");

  hauptfenster = std::make_unique<kavro::test::HauptfensterFake>();
  hauptfenster->wochenplan.iWochenplanArray = {0};
  hauptfenster->wochenplan.Index = 0;
  hauptfenster->wochenplan.iPlayerArray = {1};
  hauptfenster->wochenplan.EPGListe = {1};
  hauptfenster->farben = {0xE0E0E0, 0x000000, 0x400000, 0xFFFFFF};
  transfer = std::make_unique<kavro::test::TransferFensterFake>();
  transferHaken = std::make_unique<kavro::test::TransferHakenFake>();
  katalog = std::make_unique<Katalog>();
  fortschritt.leeren();
  katalog->Fortschritt.Zeigen = [this](const std::string& text) { fortschritt.merken("Zeigen", text); };
  katalog->Fortschritt.Abgebrochen = [] { return false; };
  katalog->Fortschritt.AbbrechenFreigeben = [this](bool frei) { fortschritt.merken("AbbrechenFreigeben", frei); };
}

void KatalogTest::TearDown() {
  katalog.reset();
  transferHaken.reset();
  transfer.reset();
  hauptfenster.reset();
  // form is destroyed only with the fixture, after TearDown; unbinding here keeps the global
  // pointer from dangling.
  common::DatenFormSetzen(nullptr);
  common::LogKontextSetzen({});
  common::Zustand().reset();
  exchange::Plan().reset();
  std::error_code ec;
  // The error_code overload reports a failed removal without throwing, so cleanup cannot fail the
  // test.
  std::filesystem::remove_all(ordner, ec);
}

std::int32_t KatalogTest::Inhalt(std::int32_t datenID, const std::string& name, std::int32_t zeit, std::uint16_t format,
                                 bool grafik) {
  common::cDaten d;
  d.DatenID = datenID;
  d.Name = name;
  // IDs below 8000 are their own picture number, 64769 to 64868 map to 1 to 100, and the rest get
  // 1: 7 gives "7", 64770 gives "2", 9000 gives "1".
  d.BildNr = std::to_string(datenID < 8000 ? datenID : (datenID >= 64769 && datenID <= 64868) ? datenID - 64768 : 1);
  d.Zeit = zeit;
  d.Format = format;
  d.Grafik = grafik;
  d.Video = !grafik;
  d.Neu = true;
  d.Speichern();
  return datenID;
}

std::int32_t KatalogTest::Block(const std::string& name, std::int32_t wochenplan, std::int32_t farbe,
                                std::int32_t audio) {
  common::cBlock b;
  b.Neu = true;
  b.Name = name;
  b.Player = wochenplan;
  b.Farbe = farbe;
  // An audio of 0, the default, means no channel is set.
  b.AudioGesetzt = audio != 0;
  b.Audiokanal = audio;
  b.Speichern();
  // The ID is read only after saving, since nothing here assigns it.
  return b.BlockID;
}

std::int32_t KatalogTest::Eintrag(std::int32_t blockID, std::int32_t datenID, std::int32_t zeile, std::int32_t zeit,
                                  std::int32_t logo) {
  common::cDatenBlock e;
  e.Neu = true;
  e.BlockID = blockID;
  e.DatenID = datenID;
  e.Zeile = zeile;
  e.ZeitBlock = zeit;
  // Only the low eight bits survive, so 256 would be stored as 0.
  e.LogoNr = static_cast<std::uint8_t>(logo);
  e.BlockName = "test";
  e.DatenDesBlocksSpeichern();
  return e.DatenBlockID;
}

void KatalogTest::Platzierung(std::int32_t blockID, std::int32_t farbe) {
  common::cBlockZeiten z;
  z.Neu = true;
  z.BlockID = blockID;
  // Day and time are fixed, so repeated calls for one block differ only in colour.
  z.Tag = 1;
  z.Zeit = 1000;
  z.Farbe = farbe;
  z.Speichern();
}

std::int32_t KatalogTest::Ordner(const std::string& name) {
  common::cVerzeichnis v;
  v.Neu = true;
  v.Name = name;
  v.Speichern();
  return v.VerzeichnisID;
}

void KatalogTest::Link(std::int32_t datenID, std::int32_t verzeichnisID) {
  common::cDatenVerzeichnis l;
  l.DatenID = datenID;
  l.VerzeichnisID = verzeichnisID;
  l.Speichern();
}

void KatalogTest::ImGeraet(std::int32_t bildNr, const std::string& name, std::int32_t frames, bool grafik,
                           std::int32_t rateCode) {
  common::DatenArray e;
  e.BildNr = bildNr;
  e.Name = name;
  e.Frames = frames;
  e.Grafik = grafik;
  e.FrameRateCode = rateCode;
  // Appends without a duplicate check and writes no table row; the reset of the global state
  // discards the entry.
  common::Zustand().Geraetespeicher.push_back(e);
}

void KatalogTest::BenutzerSchreiben(const std::string& schluessel, std::int32_t wert) {
  // A failed ASSERT leaves only this helper; the calling test runs on, already marked as failed.
  ASSERT_TRUE(common::Zustand().iniBenutzer->writeInteger("BlockForm", schluessel, wert).ok());
}

std::string KatalogTest::LogText() const {
  // Binary mode keeps the line ends as written. If no log exists, the result is an empty string.
  std::ifstream ein(ordner / common::kLogDatei, std::ios::binary);
  std::ostringstream aus;
  aus << ein.rdbuf();
  return aus.str();
}

}  // namespace kavro::planner::catalogue::test

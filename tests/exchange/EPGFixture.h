// The plan tables of an EPG on device 4711 (controller kind 14, code 209,
// firmware 5.00, so dates are written as yyyymmdd; 5.09 switches to the
// weekday form), players 1 and 2, with autostart blocks whose EPG texts are
// set, and a clock fixed at a chosen day.
#pragma once

#include <chrono>
#include <string>

#include "PlaySCRFixture.h"
#include "common/cBlock.h"
#include "exchange/EPG.h"
#include "exchange/EPGDatei.h"

namespace kavro::exchange::test {

inline common::DatumZeit TagUm10(unsigned tag) {
  using namespace std::chrono;
  return common::DatumZeit{local_days{year{2026} / 12 / tag} + hours{10}};
}

class EPGTest : public PlayScriptTest {
 protected:
  void SetUp() override {
    PlayScriptTest::SetUp();
    Heute(16);  // Wednesday
    autostart1 = EPGBlock("Autostart_1", "Programmschleife", "Rund um die Uhr", "Bilder aus Köln");
    autostart2 = EPGBlock("Autostart_2", "Zweiter Kanal", "Schleife", "Bilder für Player 2");
  }

  // 14 Monday .. 20 Sunday of December 2026, 10:00 on the PC and the device.
  void Heute(unsigned tag) {
    UhrSetzen(TagUm10(tag));
    Zustand().GeraeteZeit = TagUm10(tag);
  }

  void WochentagsForm() {
    Zustand().oKavro.Firmware = 509;
    common::FirmwareGrenzenSetzen();
  }

  // A block with its EPG texts and one item per length (frames).
  std::int32_t EPGBlock(const std::string& name, const std::string& titel, const std::string& untertitel,
                        const std::string& beschreibung, std::initializer_list<std::int32_t> laengen = {}) {
    const std::int32_t id = tabellen->Block(name);
    common::cBlock b;
    b.LadenBlockID(id);
    b.EPGTitel = titel;
    b.EPGUntertitel = untertitel;
    b.EPGBeschreibung = beschreibung;
    b.Speichern();
    std::int32_t zeile = 0;
    for (const std::int32_t l : laengen) {
      ++zeile;
      tabellen->Posten(id, zeile, 1000 + zeile, l);
    }
    return id;
  }

  std::string QuellDatei(const std::string& code) {
    auto inhalt = platform::readFile(fs::path(Zustand().pfad.Data_User) / EPGQuellDateiName(code));
    return inhalt ? inhalt.value() : std::string("<missing>");
  }

  std::int32_t autostart1 = 0;
  std::int32_t autostart2 = 0;
};

}  // namespace kavro::exchange::test

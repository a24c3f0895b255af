#pragma once
// An installation of its own per test: the program folder with App/ and
// Data/, the device list "KavroDeck.ini" as the main window creates it, and
// the process state pointed at them. Everything is reset afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "common/Records.h"
#include "common/store/TestOrdner.h"
#include "common/texts/Sprache.h"
#include "exchange/PlanZustand.h"
#include "platform/IniFile.h"

namespace kavro::planner::settings::test {

using common::test::DateiInhalt;
using common::test::DateiSchreiben;

inline std::filesystem::path Testdaten() { return std::filesystem::path(KAVRO_TEST_DATA) / "planner" / "settings"; }

class EinstellungsOrdner {
 public:
  // inhalt: the device list's bytes (CR LF lines, Windows-1252).
  explicit EinstellungsOrdner(const std::string& inhalt = "[Installation]\r\nAlias=\r\n") {
    common::Zustand().reset();
    exchange::Plan().reset();
    texts::SprachOffsetSetzen(texts::kOffsetDeutsch);
    std::filesystem::create_directories(ordner_ / "App");
    std::filesystem::create_directories(ordner_ / "Data");
    DateiSchreiben(deck(), inhalt);
    common::RPfad& p = common::Zustand().pfad;
    p.Pfad = ordner_.pfad().string() + "/";
    p.App = (ordner_ / "App").string();
    p.Data = (ordner_ / "Data").string();
    common::Zustand().iniKavroDeck = std::make_shared<platform::IniFile>(deck());
  }
  ~EinstellungsOrdner() {
    common::Zustand().reset();
    exchange::Plan().reset();
    texts::SprachOffsetSetzen(texts::kOffsetDeutsch);
  }
  EinstellungsOrdner(const EinstellungsOrdner&) = delete;
  EinstellungsOrdner& operator=(const EinstellungsOrdner&) = delete;

  std::filesystem::path pfad() const { return ordner_.pfad(); }
  std::filesystem::path deck() const { return ordner_ / "Data" / "KavroDeck.ini"; }
  std::string deckInhalt() const { return DateiInhalt(deck()); }

 private:
  common::test::TestOrdner ordner_;
};

}  // namespace kavro::planner::settings::test

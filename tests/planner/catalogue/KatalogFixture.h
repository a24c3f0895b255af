#pragma once
// The plan tables in memory bound as the data form, a per-PC settings file
// in an own temporary folder, a device of the newer family with a recent
// firmware, and the main window as a recording fake with one player. The
// transfer window and the catalogue's progress box record what the catalogue
// asks of them: the transfer window answers with no folders, no blocks and its
// panel undocked, the progress box is never cancelled.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "common/DataSets.h"
#include "planner/catalogue/Katalog.h"
#include "support/plandienste/AufrufProtokoll.h"
#include "support/plandienste/HauptfensterFake.h"
#include "support/plandienste/TransferFensterFake.h"
#include "support/plandienste/TransferHakenFake.h"

namespace kavro::planner::catalogue::test {

class KatalogTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Rows of the tables.
  std::int32_t Inhalt(std::int32_t datenID, const std::string& name, std::int32_t zeit = 75, std::uint16_t format = 0,
                      bool grafik = false);
  std::int32_t Block(const std::string& name, std::int32_t wochenplan = 0, std::int32_t farbe = -1,
                     std::int32_t audio = 0);
  std::int32_t Eintrag(std::int32_t blockID, std::int32_t datenID, std::int32_t zeile, std::int32_t zeit,
                       std::int32_t logo = 0);
  void Platzierung(std::int32_t blockID, std::int32_t farbe = 0);
  std::int32_t Ordner(const std::string& name);
  void Link(std::int32_t datenID, std::int32_t verzeichnisID);
  // A device memory list entry.
  void ImGeraet(std::int32_t bildNr, const std::string& name, std::int32_t frames, bool grafik,
                std::int32_t rateCode = 25);
  void BenutzerSchreiben(const std::string& schluessel, std::int32_t wert);
  std::string LogText() const;

  std::filesystem::path ordner;
  std::unique_ptr<common::TDataSets> form;
  std::unique_ptr<kavro::test::HauptfensterFake> hauptfenster;
  std::unique_ptr<kavro::test::TransferFensterFake> transfer;
  std::unique_ptr<kavro::test::TransferHakenFake> transferHaken;
  std::unique_ptr<Katalog> katalog;
  // katalog->Fortschritt's calls: "Zeigen(text)", "AbbrechenFreigeben(frei)".
  kavro::test::AufrufProtokoll fortschritt;
};

}  // namespace kavro::planner::catalogue::test

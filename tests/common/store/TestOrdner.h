/*
 * Gives each test a clean working folder and a record of the log lines, both undone by
 * destructors, so a test that stops early leaves nothing behind. The file helpers work on raw
 * bytes.
 */
#pragma once
// A fresh temporary folder per test, removed afterwards, small file helpers
// and the catching of log lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "common/DatenLog.h"
#include "support/TestOrdnerPfad.h"

namespace kavro::common::test {

inline std::filesystem::path Testdaten() { return std::filesystem::path(KAVRO_TEST_DATA) / "common" / "store"; }

// A file that cannot be opened yields an empty string, the same as an empty file.
inline std::string DateiInhalt(const std::filesystem::path& datei) {
  std::ifstream ein(datei, std::ios::binary);
  std::ostringstream aus;
  aus << ein.rdbuf();
  return aus.str();
}

inline void DateiSchreiben(const std::filesystem::path& datei, const std::string& inhalt) {
  std::ofstream aus(datei, std::ios::binary | std::ios::trunc);
  aus << inhalt;
}

class TestOrdner {
 public:
  // Leftovers under the same path are removed first.
  TestOrdner() {
    pfad_ = testsupport::TestOrdnerPfad("kavro_store_");
    std::filesystem::remove_all(pfad_);
    std::filesystem::create_directories(pfad_);
  }
  ~TestOrdner() {
    std::error_code ec;
    // Access is restored before removal, in case a test took it away; the error codes keep the
    // destructor from throwing.
    std::filesystem::permissions(pfad_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(pfad_, ec);
  }
  const std::filesystem::path& pfad() const { return pfad_; }
  std::filesystem::path operator/(const std::string& name) const { return pfad_ / name; }

 private:
  std::filesystem::path pfad_;
};

// Catches the data store's log lines while it lives.
class LogFang {
 public:
  // The callback holds this object's address, hence no copying. zeilen is declared before alt_ and
  // exists when logging switches over.
  LogFang() : alt_(DatenLogZielSetzen([this](std::string_view z) { zeilen.emplace_back(z); })) {}
  ~LogFang() { DatenLogZielSetzen(alt_); }
  LogFang(const LogFang&) = delete;
  LogFang& operator=(const LogFang&) = delete;
  std::vector<std::string> zeilen;

 private:
  DatenLogZiel alt_;
};

}  // namespace kavro::common::test

// Own folders for a conversion test: the temporary folder (and with it the
// private work folder where "Bild.*", "Thumb.jpg" and the converter logs
// go), an App folder, a Data folder whose "Log.txt" the test reads, and
// pictures made on the spot.
#pragma once

#include "common/Log.h"
#include "common/Records.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/TempDir.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QString>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kavro::exchange::test {

namespace fs = std::filesystem;

class KonvertierungsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* alt = std::getenv("TMPDIR");
    tmpAlt_ = alt ? std::optional<std::string>(alt) : std::nullopt;
    fs::create_directories(ordner / "tmp");
    ::setenv("TMPDIR", (ordner / "tmp").c_str(), 1);
    app = ordner / "App";
    data = ordner / "Data";
    fs::create_directories(app / "bin");
    fs::create_directories(data);
    common::Zustand().reset();
    common::Zustand().pfad.App = app.string();
    common::Zustand().pfad.Data = data.string();
    common::LogKontextSetzen({data, "1.0.0.0", "host_user", [] { return 4711; }});
  }

  void TearDown() override {
    common::LogKontextSetzen({});
    common::Zustand().reset();
    if (tmpAlt_)
      ::setenv("TMPDIR", tmpAlt_->c_str(), 1);
    else
      ::unsetenv("TMPDIR");
  }

  std::string logText() const {
    auto text = platform::readFile(data / "Log.txt");
    return text ? text.value() : std::string();
  }

  // A picture of one colour, saved by Qt in the format its name says.
  static fs::path einfarbig(const fs::path& datei, int breite, int hoehe, QColor farbe) {
    QImage bild(breite, hoehe, QImage::Format_RGB32);
    bild.fill(farbe);
    EXPECT_TRUE(bild.save(QString::fromStdString(datei.string()))) << datei;
    return datei;
  }

  // Runs a real outside program (convert, ffmpeg, ffprobe) to make or check
  // a file; its standard output.
  static std::string ausfuehren(const std::string& programm, const std::vector<std::string>& argumente) {
    auto lauf = platform::runProcess(programm, argumente);
    EXPECT_TRUE(lauf.ok()) << programm << ": " << lauf.error().text;
    if (!lauf.ok()) return {};
    EXPECT_EQ(lauf.value().exitCode, 0) << programm << ": " << lauf.value().err;
    return lauf.value().out;
  }

  platform::test::TempDir ordner;
  fs::path app;
  fs::path data;

 private:
  std::optional<std::string> tmpAlt_;
};

}  // namespace kavro::exchange::test

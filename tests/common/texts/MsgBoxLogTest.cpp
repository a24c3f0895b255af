// Quiet mode with the program's real log: the text lands in "Log.txt".
#include "common/Log.h"
#include "common/texts/MsgBox.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace kavro;

namespace {

TEST(MsgBoxLog, QuietBoxWritesTheLogFile)
{
    auto ordner = std::filesystem::temp_directory_path() / ("kavro-msgbox-log-" + std::to_string(::getpid()));
    std::filesystem::create_directories(ordner);
    // Folder, version, user and a function that yields a number; the number 4711 appears in the
    // expected log line before the version.
    common::LogKontextSetzen({ordner, "1.0.0.0", "pc_user", [] { return 4711; }});
    texts::LogSenkeSetzen([](const std::string& text) { common::LogSchreiben(text); });
    // Installed although it must not run: with a presenter present, only the switched-off messages
    // can keep the box away.
    texts::BoxPresenterSetzen([](const texts::BoxAnfrage&) -> texts::BoxAntwort {
        ADD_FAILURE() << "no box may be shown while boxes are off";
        return {texts::kIdOk, false};
    });
    texts::MeldungenErlaubtSetzen(false);

    // 0 is none of the button answers, so a caller can tell that nobody was asked.
    EXPECT_EQ(texts::MsgBox("Verbindung zum Gerät nicht möglich.", "Kavro", texts::kMbOk), 0);

    // Read as binary so that the line end \r\n and the single-byte umlauts arrive unchanged for
    // the comparison.
    std::ifstream in(ordner / common::kLogDatei, std::ios::binary);
    std::stringstream inhalt;
    inhalt << in.rdbuf();
    std::string log = inhalt.str();
    // The log is Windows-1252 on disk.
    EXPECT_NE(log.find(" 4711 Version: 1.0.0.0 PC_User pc_user Verbindung zum Ger\xE4t nicht m\xF6glich.\r\n"),
              std::string::npos)
        << log;

    texts::BoxPresenterSetzen(nullptr);
    // The sink is removed before the log context and the folder it writes to.
    texts::LogSenkeSetzen(nullptr);
    common::LogKontextSetzen({});
    std::filesystem::remove_all(ordner);
}

}  // namespace

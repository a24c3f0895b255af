#include "common/PasswortScrambler.h"

#include "platform/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace kavro::common;
using kavro::platform::test::TempDir;

TEST(PasswortScrambler, KnownVectors)
{
    struct Fall { std::string klar; const char* verschluesselt; };
    const Fall faelle[] = {
        {"a", "D5"},                       // 0x61 + 't' 0x74
        {"z", "EE"},                       // 0x7A + 0x74
        {"ab", "D5CB"},                    // 0x62 + 'i' 0x69
        {"\xC3\x80", "35"},                // 'À' 0xC0 + 0x74 = 0x134, wrapped by 255
        // 14 bytes: the fourteenth meets the key's terminating zero and stays "A" (0x41).
        {"AAAAAAAAAAAAAA", "B5AAB7797477737578B2B6B0AF41"},
        // The fifteenth starts the key again.
        {"AAAAAAAAAAAAAAA", "B5AAB7797477737578B2B6B0AF41B5"},
        {"", ""},
    };
    for (const auto& f : faelle) {
        auto v = PasswortVerschluesseln(f.klar);
        ASSERT_TRUE(v.ok()) << v.error().text;
        EXPECT_EQ(v.value(), f.verschluesselt) << f.klar;
        auto e = PasswortEntschluesseln(f.verschluesselt);
        ASSERT_TRUE(e.ok());
        EXPECT_EQ(e.value(), f.klar);
    }
    // A 14-byte password gives 28 digits, its last byte as its own value.
    const std::string vierzehn = PasswortVerschluesseln("geheimesKennwo").value();
    EXPECT_EQ(vierzehn.size(), 28u);
    EXPECT_EQ(vierzehn.substr(26), "6F");  // 'o'
}

TEST(PasswortScrambler, EveryByteRoundTripsAtEveryPosition)
{
    // Byte 0xFF ('ÿ') at each key position, and every other character of the code page.
    for (size_t vorne = 0; vorne < 14; ++vorne) {
        const std::string passwort = std::string(vorne, 'x') + "ÿ";
        const auto v = PasswortVerschluesseln(passwort);
        ASSERT_TRUE(v.ok());
        EXPECT_EQ(PasswortEntschluesseln(v.value()).value(), passwort) << vorne;
    }
    std::string alle;
    for (int b = 1; b < 256; ++b) {
        const char32_t cp = kavro::platform::codePointOf(static_cast<unsigned char>(b), kavro::platform::CodePage::Cp1252);
        if (cp != 0xFFFD)
            kavro::platform::appendUtf8(alle, cp);
    }
    EXPECT_EQ(PasswortEntschluesseln(PasswortVerschluesseln(alle).value()).value(), alle);
    // Another key from the settings.
    EXPECT_EQ(PasswortEntschluesseln(PasswortVerschluesseln("ÿabc", "k").value(), "k").value(), "ÿabc");
}

TEST(PasswortScrambler, BadInputIsAnError)
{
    EXPECT_FALSE(PasswortVerschluesseln("Łukasz").ok());
    EXPECT_FALSE(PasswortEntschluesseln("D").ok());
    EXPECT_FALSE(PasswortEntschluesseln("ZZ").ok());
}

TEST(PasswortScrambler, KeyFromSettingsAndProtectedFile)
{
    TempDir dir;
    const auto ini = dir / "pc_user.ini";
    kavro::platform::IniFile einstellungen(ini);
    EXPECT_EQ(ScramblerSchluessel(einstellungen), "tiv836247quon");
    ASSERT_TRUE(einstellungen.writeString("Passwort", "Schluessel", "anders").ok());
    EXPECT_EQ(ScramblerSchluessel(einstellungen), "anders");

    ASSERT_TRUE(PasswortDateiSchuetzen(ini).ok());
    ASSERT_TRUE(einstellungen.writeString("FTP1", "Passwort", "D5").ok());
    struct stat st {};
    ASSERT_EQ(::stat(ini.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);  // kept across the rewrite
    EXPECT_FALSE(PasswortDateiSchuetzen(dir / "fehlt.ini").ok());
}

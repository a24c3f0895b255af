#include "common/AudioKopf.h"

#include "platform/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace kavro::common;
using kavro::platform::test::TempDir;

TEST(AudioKopf, RecognisesAudioByItsFirstBytes)
{
    TempDir dir;
    std::string wav = std::string("RIFF\x24\x08\x00\x00WAVE", 12) + "fmt " + std::string("\x10\0\0\0\x01\0\x02\0", 8)
                      + std::string("\x80\xBB\0\0\0\xEE\x02\0\x04\0\x10\0", 12) + "data";
    struct Fall { const char* name; std::string bytes; bool audio; };
    const Fall faelle[] = {
        {"a.mp3", std::string("\xFF\xFB\x90\x64", 4), true},
        // MPEG audio frames of other versions and layers: layer II with and
        // without CRC (".mp2"), MPEG-2 and 2.5 layer III.
        {"a.mp2", std::string("\xFF\xFD\x94\x04", 4), true},
        {"crc.mp2", std::string("\xFF\xFC\xA4\x00", 4), true},
        {"mpeg2.mp3", std::string("\xFF\xF3\x64\xC4", 4), true},
        {"mpeg25.mp3", std::string("\xFF\xE3\x18\xC4", 4), true},
        // Sync bits that are no MPEG audio frame: AAC (layer 0), a reserved
        // version, a bad bit rate, a reserved sampling rate, a JPEG file.
        {"adts.aac", std::string("\xFF\xF1\x50\x80", 4), false},
        {"reserviert.mp3", std::string("\xFF\xEB\x90\x64", 4), false},
        {"bitrate.mp3", std::string("\xFF\xFB\xF0\x64", 4), false},
        {"abtastung.mp3", std::string("\xFF\xFB\x9C\x64", 4), false},
        {"bild.jpg", std::string("\xFF\xD8\xFF\xE0", 4), false},
        {"kurz.mp2", std::string("\xFF\xFD", 2), false},
        {"b.mp3", "ID3\x04" "rest of tag", true},
        {"c.wav", wav, true},
        {"d.avi", std::string("RIFF\0\0\0\0AVI LIST", 16), false},
        {"e.mpg", std::string("\0\0\x01\xBA", 4), false},
        {"f.txt", "I", false},
        {"g.leer", "", false},
        {"h.riff", "RIFF", false},
    };
    for (const auto& f : faelle) {
        std::ofstream(dir / f.name, std::ios::binary) << f.bytes;
        auto r = IstAudioDatei(dir / f.name);
        ASSERT_TRUE(r.ok()) << f.name;
        EXPECT_EQ(r.value(), f.audio) << f.name;
    }
    // The WAVE file's format chunk is kept: "fmt ", its length 16, PCM, 2 channels, 48000 Hz.
    ASSERT_TRUE(AudioKopfPruefen(dir / "c.wav").value());
    EXPECT_EQ(std::string(AudioFormat.begin(), AudioFormat.begin() + 4), "fmt ");
    EXPECT_EQ(AudioFormat[8], 0x01);
    EXPECT_EQ(AudioFormat[10], 0x02);
    EXPECT_EQ(AudioFormat[12] | AudioFormat[13] << 8, 48000);
    EXPECT_EQ(std::string(AudioKopf.begin() + 8, AudioKopf.end()), "WAVE");

    EXPECT_FALSE(IstAudioDatei(dir / "fehlt.mp3").ok());
}

// A hand-made audio archive for the reconciliation tests: the program file
// "KavroReel.EXE", "KavroReels/AudClip.dat" (header record, then one record
// per clip), "AudPlay.dat", "AudTree.dat" and the clip files themselves.
#pragma once

#include "devicelink/AudioClipDatei.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kavro::devicelink::test {

struct ArchivClip {
    std::uint32_t nummer = 0;
    std::uint8_t version = 0;
    bool geloescht = false;
    std::string titel;
    std::string inhalt;  // the clip file's bytes ("" = no file)
};

inline void schreibeText(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

// Writes the archive into `ordner`; clip files go to "Audio/A<n>.MP3" and the
// records hold that path in its Windows form.
inline void schreibeAudioArchiv(const std::filesystem::path& ordner, const std::vector<ArchivClip>& clips,
                                const std::string& playText = "P1;Erster\r\n", const std::string& baum = "tree") {
    namespace fs = std::filesystem;
    fs::create_directories(ordner / "KavroReels");
    fs::create_directories(ordner / "Audio");
    schreibeText(ordner / "KavroReel.EXE", "program");
    schreibeText(ordner / "KavroReels" / "AudPlay.dat", playText);
    schreibeText(ordner / "KavroReels" / "AudTree.dat", baum);
    std::ofstream liste(ordner / "KavroReels" / "AudClip.dat", std::ios::binary | std::ios::trunc);
    AudioClipSatz kopf;
    kopf.titel = "KavroReel clip list";
    kopf.nummer = 0xFFFFFFFF;  // the header is never taken as a clip
    const auto kopfBytes = schreibeAudioClipSatz(kopf);
    liste.write(reinterpret_cast<const char*>(kopfBytes.data()), kopfBytes.size());
    for (const ArchivClip& c : clips) {
        AudioClipSatz s;
        s.titel = c.titel;
        s.pfad = "Audio\\A" + std::to_string(c.nummer) + ".MP3";
        s.nummer = c.nummer;
        s.version = c.version;
        s.wert = 0x01020304u + c.nummer;
        s.flags = c.geloescht ? kAudioClipGeloescht : 0x01;
        const auto bytes = schreibeAudioClipSatz(s);
        liste.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        if (!c.inhalt.empty()) schreibeText(ordner / "Audio" / ("A" + std::to_string(c.nummer) + ".MP3"), c.inhalt);
    }
}

}  // namespace kavro::devicelink::test

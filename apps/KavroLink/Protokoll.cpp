#include "apps/KavroLink/Protokoll.h"

#include "platform/TextCodec.h"

#include <cstdio>
#include <ctime>
#include <fstream>

namespace kavro::kavrolink {

std::string protokollZeile(const std::string& text) {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%02d.%02d.%04d %02d:%02d:%02d", tm.tm_mday, tm.tm_mon + 1,
                  tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
    // One line per entry: a text with line breaks (some UI texts hold one)
    // is written on one line.
    std::string eine = text.substr(0, 255);
    for (char& c : eine) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return std::string(stamp) + ": " + eine;
}

void Protokoll::schreibe(const std::string& text) const {
    if (!an_) return;
    const std::string zeile = protokollZeile(text);
    auto bytes = platform::encodeFromUtf8(zeile, platform::CodePage::Cp1252);
    std::ofstream out(datei_, std::ios::binary | std::ios::app);
    if (!out) return;
    out << (bytes ? *bytes : zeile) << "\r\n";
}

}  // namespace kavro::kavrolink

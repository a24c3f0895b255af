/*
 * Asks KavroConv about one file by running it to its end and turning the result into text, a
 * number or an exit code. KonverterAbfragen does the work; KonverterTextHolen drops its exit code
 * and error text, and KonverterZahlHolen reads the number from that text. A caller that must tell
 * a failure from an empty answer therefore needs KonverterAbfragen itself.
 */
#include "common/KonverterAbfrage.h"

#include "common/ProcessRunner.h"
#include "common/SystemInfo.h"
#include "common/ZahlenTexte.h"
#include "platform/Files.h"
#include "platform/Process.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace kavro::common {
namespace {

// Kinds 2 and 3, and any value outside the enum, all ask for "check".
const char* optionsWort(int art)
{
    switch (art) {
    case KonverterTag: return "tag";
    case KonverterFrames: return "frames";
    default: return "check";
    }
}

}  // namespace

fs::path KonverterLogDatei()
{
    return platform::privateWorkDir() / ("KavroConvLog_" + PcUser() + ".log");
}

int KonverterAbfragen(const fs::path& appOrdner, const fs::path& datei, int art, std::string& ausgabe,
                      std::string& fehler)
{
    const fs::path programm = platform::findProgram("KavroConv", appOrdner).value_or(appOrdner / "KavroConv");
    const std::vector<std::string> argumente = {datei.string(), std::string("-") + optionsWort(art), "-l",
                                                KonverterLogDatei().string()};
    int exitCode = 0;
    std::string aus;
    std::string err;
    // The error text goes before the output text here; both are strings, so a swap would still
    // compile.
    ProzessAusfuehren(programm, argumente, appOrdner, exitCode, err, aus);
    // KonverterCheck2 sends the same option but keeps its exit code as it came.
    if (art == KonverterCheck && exitCode != 0) {
        std::string klein = aus;
        std::transform(klein.begin(), klein.end(), klein.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (klein.find("mpeg2") == std::string::npos)
            exitCode = 0;
    }
    if (exitCode == 0) {
        ausgabe = aus;
        fehler.clear();
    } else {
        ausgabe.clear();
        // CR LF becomes two blanks, since each character is replaced by itself.
        std::replace(err.begin(), err.end(), '\r', ' ');
        std::replace(err.begin(), err.end(), '\n', ' ');
        fehler = err;
    }
    return exitCode;
}

std::string KonverterTextHolen(const fs::path& appOrdner, const fs::path& datei, int art)
{
    std::string ausgabe;
    std::string fehler;
    KonverterAbfragen(appOrdner, datei, art, ausgabe, fehler);
    return ausgabe;
}

std::int64_t KonverterZahlHolen(const fs::path& appOrdner, const fs::path& datei, int art)
{
    return ZahlAmEnde(KonverterTextHolen(appOrdner, datei, art));
}

}  // namespace kavro::common

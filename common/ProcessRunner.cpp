/*
 * Runs or starts other programs and turns the platform's results into plain return values and out
 * parameters. Starts go through programmImOrdner, so a file in the working folder wins over the
 * platform's lookup, and an empty working folder becomes the temporary one. The one piece of
 * shared state is KonvertierProzessId, atomic because one thread sets it while another reads it.
 */
#include "common/ProcessRunner.h"

#include "platform/Files.h"
#include "platform/Process.h"

namespace fs = std::filesystem;

namespace kavro::common {

// Starts at 0, so no child is recorded until somebody asks with -1.
std::atomic<int> KonvertierProzessId{0};

namespace {

fs::path ordnerOderTemp(const fs::path& ordner)
{
    return ordner.empty() ? TempOrdnerHolen() : ordner;
}

// A relative program name that names a file in the working folder means
// that file; anything else is left to the platform's lookup.
fs::path programmImOrdner(const fs::path& programm, const fs::path& ordner)
{
    std::error_code ec;
    // Made absolute because the child runs in another folder, against which a relative path could
    // be resolved a second time.
    if (programm.is_relative() && programm.has_filename() && fs::exists(ordner / programm, ec))
        return fs::absolute(ordner / programm, ec);
    return programm;
}

}  // namespace

fs::path TempOrdnerHolen()
{
    return platform::tempFolder();
}

bool ProzessAusfuehren(const fs::path& programm, const std::vector<std::string>& argumente,
                       const fs::path& arbeitsOrdner, int& exitCode, std::string& fehlerText,
                       std::string& ausgabeText, const std::atomic<bool>* abbruch)
{
    // Cleared before the run, so a failed start leaves no texts of an earlier one.
    fehlerText.clear();
    ausgabeText.clear();
    const fs::path ordner = ordnerOderTemp(arbeitsOrdner);
    platform::RunOptions optionen;
    optionen.workDir = ordner;
    optionen.cancel = abbruch;
    optionen.started = [](int pid) {
        int erwartet = -1;
        // Replaces -1 with the id in one step; later children leave that id alone until -1 is set
        // again. A failed exchange writes into its expected value, hence the local variable.
        KonvertierProzessId.compare_exchange_strong(erwartet, pid);
    };
    auto lauf = platform::runProcess(programmImOrdner(programm, ordner), argumente, optionen);
    if (!lauf) {
        // Any other failure leaves exitCode alone, so the caller's initial value decides what it
        // then sees.
        if (lauf.error().code == platform::kErrProgramMissing)
            exitCode = kExitProgrammFehlt;
        return false;
    }
    exitCode = lauf->exitCode;
    ausgabeText = std::move(lauf->out);
    fehlerText = std::move(lauf->err);
    return true;
}

bool ProzessStarten(const fs::path& programm, const std::vector<std::string>& parameter, const fs::path& arbeitsOrdner,
                    int& prozessId, bool eigenesProgramm)
{
    const fs::path ordner = ordnerOderTemp(arbeitsOrdner);
    auto pid = platform::startDetached(programmImOrdner(programm, ordner), parameter, ordner,
                                       platform::ChildLife::EndsWithParent, eigenesProgramm);
    prozessId = pid ? pid.value() : 0;
    return pid.ok();
}

bool ProzessLaeuft(int prozessId)
{
    // 0 is the id ProzessStarten gives for a failed start, so it must not reach the platform call.
    return prozessId > 0 && platform::processRunning(prozessId);
}

std::optional<int> ShellStarten(const fs::path& datei, const std::vector<std::string>& parameter, const fs::path& ordner)
{
    std::error_code ec;
    // With no folder given, the name is looked up in the current folder, although the start below
    // then runs in the temporary one.
    const fs::path ziel = programmImOrdner(datei, ordner.empty() ? fs::path(".") : ordner);
    std::optional<fs::path> programm = platform::findProgram(ziel.string(), {});
    std::vector<std::string> argumente = parameter;
    if (!programm) {
        if (!fs::exists(ziel, ec))
            return std::nullopt;
        programm = platform::findProgram("xdg-open", {});
        if (!programm)
            return std::nullopt;
        // The opener may run in a different folder, so it gets the absolute path, which replaces
        // the caller's parameters.
        argumente = {fs::absolute(ziel, ec).string()};
    }
    auto pid = platform::startDetached(*programm, argumente, ordnerOderTemp(ordner), platform::ChildLife::Outlives);
    return pid ? std::optional<int>(pid.value()) : std::nullopt;
}

std::string BefehlszeileText(const fs::path& programm, const std::vector<std::string>& argumente)
{
    auto teil = [](const std::string& s) {
        // Quotes inside an argument are not escaped, so the line cannot be split back reliably.
        return (s.empty() || s.find_first_of(" \t") != std::string::npos) ? "\"" + s + "\"" : s;
    };
    std::string zeile = teil(programm.string());
    for (const auto& a : argumente)
        zeile += " " + teil(a);
    return zeile;
}

}  // namespace kavro::common

#include "tools/conv/RunLog.h"

#include <fstream>

#include "tools/conv/ErrorReport.h"
#include "tools/conv/RunState.h"

namespace kavro::conv {

void WriteLog(const Settings& settings, std::string_view text)
{
    RunState& run = CurrentRun();
    if (run.logBroken)
        return;
    std::ofstream log;
    if (!settings.logFile.empty())
        log.open(settings.logFile, text.empty() ? std::ios::out | std::ios::trunc : std::ios::out | std::ios::app);
    if (!log.is_open()) {
        // The report's own log write finds the flag set, so its line goes to standard error only.
        run.logBroken = true;
        ReportError(settings, kErrLogOpen, settings.logFile);
        return;
    }
    if (!text.empty()) {
        log << text << '\n';
    }
}

}  // namespace kavro::conv

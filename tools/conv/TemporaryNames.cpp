/*
 * Lists the file names a run uses under its prefix and keeps the claim on them in one process-wide
 * hold.
 */
#include "tools/conv/TemporaryNames.h"

#include "tools/conv/ErrorReport.h"
#include "tools/shared/TemporaryHold.h"

namespace kavro::conv {

namespace {

tools::TemporaryHold& Hold()
{
    static tools::TemporaryHold hold;
    return hold;
}

}  // namespace

std::vector<std::string> TemporaryNames(const std::string& prefix)
{
    return {prefix, prefix + kFfmpegTextSuffix, prefix + kStillVideoSuffix, prefix + kPamSuffix,
            prefix + kWorkPamSuffix};
}

void ClaimTemporaryNames(const Settings& settings)
{
    // The previous hold goes first, so this process has at most one prefix at a time.
    ReleaseTemporaryNames();
    tools::TemporaryHold hold = tools::TemporaryHold::Take(settings.tmpPrefix, TemporaryNames(settings.tmpPrefix));
    if (!hold.held())
        ReportError(settings, kErrTempVideoOpen, hold.refusedName(), hold.reason());
    // Only a successful hold is moved into the static, which outlives this call.
    Hold() = std::move(hold);
}

void ReleaseTemporaryNames()
{
    Hold().Release();
}

}  // namespace kavro::conv

#include "tools/conv/OutputFolder.h"

#include <filesystem>

#include "platform/RunTermination.h"
#include "tools/conv/ErrorReport.h"
#include "tools/shared/WriteFailure.h"

namespace kavro::conv {

void PrepareOutputFolder(const Settings& settings, const std::string& workPath)
{
    platform::removeStaleWorkFiles(std::filesystem::path(workPath).parent_path());
    if (const auto reason = tools::ReasonCannotCreate(workPath))
        ReportOutputFailure(settings, *reason);
    std::error_code ec;
    std::filesystem::remove(workPath, ec);
}

void ReportOutputFailure(const Settings& settings, const std::string& reason)
{
    ReportError(settings, kErrOutputOpen, tools::FolderAndReason(settings.outputFile, reason));
}

}  // namespace kavro::conv

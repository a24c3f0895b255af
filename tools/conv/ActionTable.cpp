/*
 * Ties the command-line flags to the code that carries them out. Each row pairs a test on the
 * settings with a function to run, and the rows stand in testing order, so a row's place decides
 * which action wins when several flags are set.
 */
#include "tools/conv/ActionTable.h"

#include "tools/conv/AdjustImage.h"
#include "tools/conv/CheckAction.h"
#include "tools/conv/ConvAction.h"
#include "tools/conv/ErrorReport.h"
#include "tools/conv/LogoAction.h"
#include "tools/conv/ReplaceInFile.h"
#include "tools/conv/SnapAction.h"
#include "tools/conv/StreamGlue.h"
#include "tools/conv/TagAction.h"
#include "tools/shared/ByteHelpers.h"

namespace kavro::conv {

namespace {

void RunConversion(const InputInfo& input, Settings& s)
{
    // Must run first: it stores the active area and its aspect in `s`, which is then handed to the
    // action.
    AdjustImage(input, s);
    if (s.doStill)
        StillAction(input, s);
    else
        ConvAction(input, s);
}

// 1920x1080, 25 Hz sequence headers that declare square samples get 16:9.
void RunReplace(const InputInfo& input, Settings& s)
{
    // Only the last byte changes: 0x13 is aspect code 1 with rate code 3, 0x33 is aspect code 3
    // with the same rate.
    if (!ReplaceInFile(input.path, tools::IntToBytes(0x000001B378043813ULL, 8),
                       tools::IntToBytes(0x000001B378043833ULL, 8)))
        ReportError(s, kErrFileWrite, input.path);
}

// CheckAction takes its arguments by value, so a captureless lambda adapts it to the function
// pointer type of `run`.
constexpr ActionRow kActions[] = {
    {"-check", [](const Settings& s) { return s.doCheck; }, [](const InputInfo& i, Settings& s) { CheckAction(i, s); }},
    {"-conv", [](const Settings& s) { return s.doConvert || s.doStill; }, RunConversion},
    {"-logo", [](const Settings& s) { return s.doLogo; }, LogoAction},
    {"-snap", [](const Settings& s) { return s.doSnapshot; }, SnapAction},
    {"-tag", [](const Settings& s) { return s.doTag; }, [](const InputInfo& i, Settings& s) { TagAction(i, s); }},
    {"-dsmcc", [](const Settings& s) { return s.doDsmcc; }, [](const InputInfo& i, Settings& s) { DsmccAction(i, s); }},
    {"-frames", [](const Settings& s) { return s.doFrames; }, [](const InputInfo& i, Settings& s) { FramesAction(i, s); }},
    {"-replace", [](const Settings& s) { return s.doReplace; }, RunReplace},
};

}  // namespace

std::span<const ActionRow> ActionTable()
{
    return kActions;
}

}  // namespace kavro::conv

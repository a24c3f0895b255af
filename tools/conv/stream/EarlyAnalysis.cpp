/*
 * Runs the program stream analysis ahead of time and keeps its result with everything it would
 * have printed, warned or logged. EarlyAnalysisFor makes the task that fills the single kept slot,
 * TakeEarlyAnalysis empties it, and ReplayRecorded then sends the outputs to the real context in
 * their first order. A result counts only for the same path, detail setting and start record.
 */
#include "tools/conv/stream/EarlyAnalysis.h"

#include "tools/conv/CheckAction.h"
#include "tools/conv/stream/ProgramStreamAnalyser.h"

#include <fstream>
#include <ostream>
#include <streambuf>
#include <utility>

namespace kavro::conv::stream {

namespace {

// Console text into the record, in order with the warnings and log texts
// around it (unbuffered: every character arrives here at once).
class RecordingBuffer : public std::streambuf {
public:
    explicit RecordingBuffer(std::vector<RecordedOutput>& outputs) : outputs_(outputs) {}

protected:
    // Without a buffer area set, single characters come here and longer runs go to xsputn. An eof
    // adds nothing but still reports success.
    int_type overflow(int_type c) override
    {
        if (!traits_type::eq_int_type(c, traits_type::eof())) ConsoleText().push_back(traits_type::to_char_type(c));
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        ConsoleText().append(s, static_cast<std::size_t>(n));
        return n;
    }

private:
    std::string& ConsoleText()
    {
        // Joins text to the last record only if that is console text; a warning in between starts
        // a new one, which keeps the order.
        if (outputs_.empty() || outputs_.back().kind != RecordedOutput::Kind::Console)
            outputs_.push_back({RecordedOutput::Kind::Console, {}, 0});
        return outputs_.back().text;
    }

    std::vector<RecordedOutput>& outputs_;
};

std::optional<RecordedAnalysis>& Kept()
{
    // No lock guards this slot, so a task on another thread must have finished before the result
    // is taken or forgotten.
    static std::optional<RecordedAnalysis> kept;
    return kept;
}

bool BeginsWithPackHeader(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    char start[4] = {};
    // A missing file or one under four bytes fails the read and gives false. The cast is needed
    // because 0xBA is negative where char is signed.
    return in.read(start, 4) && start[0] == 0 && start[1] == 0 && start[2] == 1 &&
           static_cast<unsigned char>(start[3]) == 0xBA;
}

}  // namespace

RecordedAnalysis AnalyseRecorded(const std::string& path, bool detailed, const PsAnalysis& start)
{
    RecordedAnalysis recorded;
    recorded.path = path;
    recorded.detailed = detailed;
    // Kept apart from the analysis, which the run changes, so that TakeEarlyAnalysis can compare
    // it later.
    recorded.start = start;
    recorded.analysis = start;
    RecordingBuffer buffer(recorded.outputs);
    std::ostream out(&buffer);
    StreamContext context;
    context.out = &out;
    auto& outputs = recorded.outputs;
    context.warn = [&outputs](std::uint16_t code, const std::string& argument) {
        outputs.push_back({RecordedOutput::Kind::Warning, argument, code});
    };
    context.log = [&outputs](const std::string& text) { outputs.push_back({RecordedOutput::Kind::Log, text, 0}); };
    recorded.status = AnalyseProgramStream(recorded.analysis, context, detailed, path);
    return recorded;
}

StreamStatus ReplayRecorded(const RecordedAnalysis& recorded, PsAnalysis& analysis, const StreamContext& context)
{
    for (const RecordedOutput& output : recorded.outputs) {
        switch (output.kind) {
        case RecordedOutput::Kind::Console:
            // Flushed at once so the text is out before the next warning or log.
            if (context.out) *context.out << output.text << std::flush;
            break;
        case RecordedOutput::Kind::Warning: context.Warn(output.code, output.text); break;
        case RecordedOutput::Kind::Log: context.Log(output.text); break;
        }
    }
    analysis = recorded.analysis;
    return recorded.status;
}

bool WorthAnalysingEarly(const InputInfo& input, const Settings& settings)
{
    return settings.doCheck && !settings.devMode && BeginsWithPackHeader(input.path);
}

std::function<void()> EarlyAnalysisFor(const InputInfo& input, const Settings& settings)
{
    // Drops an earlier input's result even when no new task follows. The returned function may be
    // empty and must be tested before it is called.
    ForgetEarlyAnalysis();
    if (!WorthAnalysingEarly(input, settings)) return {};
    // Path and detail are copied, so the task needs neither input nor settings; the start record
    // is read only when it runs.
    return [path = input.path, detailed = settings.detailed] {
        Kept() = AnalyseRecorded(path, detailed, CheckStartRecord());
    };
}

std::optional<RecordedAnalysis> TakeEarlyAnalysis(const std::string& path, bool detailed, const PsAnalysis& start)
{
    // Empties the slot whether or not the result matches, so a result is handed out at most once.
    std::optional<RecordedAnalysis> taken = std::exchange(Kept(), std::nullopt);
    if (taken && (taken->path != path || taken->detailed != detailed || !(taken->start == start))) taken.reset();
    return taken;
}

void ForgetEarlyAnalysis()
{
    Kept().reset();
}

}  // namespace kavro::conv::stream

#pragma once
// A run's hold on the temporary name given with "-t", one and the same for
// KavroConv and KavroMux: a run of either program that holds a name keeps
// every other run of both off it. The hold is a lock on a hidden record
// beside the name (".<name>.hold"), which the kernel frees when the process
// ends, however it ends. A record left by a killed run is taken over with
// the temporary files that run left; a file of the name that no run left (a
// file of the user's) is refused and left as it is.
#include <memory>
#include <string>
#include <vector>

#include "platform/FileLock.h"
#include "platform/RunTermination.h"
#include "platform/Result.h"

namespace kavro::tools {

class TemporaryHold {
public:
    enum class Refusal { None, InUse, NameExists, System };

    // Takes the hold on `name` for this run. `names` are the files the run
    // may write under it: none of them may exist, unless a killed run's
    // record says that run left them (they are removed then). On a refusal
    // nothing is held, nothing is written or removed, and refusal(),
    // refusedName() and reason() tell why.
    static TemporaryHold Take(const std::string& name, const std::vector<std::string>& names);

    TemporaryHold() = default;
    TemporaryHold(TemporaryHold&&) noexcept = default;
    TemporaryHold& operator=(TemporaryHold&& other) noexcept;
    ~TemporaryHold();

    bool held() const { return lock_.held(); }
    Refusal refusal() const { return refusal_; }
    const std::string& refusedName() const { return refusedName_; }
    // The reason as the error lines give it: "in use by another run", "the
    // name exists: a file of its own", or the system's reason.
    const std::string& reason() const { return reason_; }

    // Removes the record and lets go of the name; a second call does nothing.
    // The run removes its temporary files before.
    void Release();

    // The record's name for a temporary name.
    static std::string RecordFor(const std::string& name);

private:
    platform::FileLock lock_;
    std::string record_;
    std::unique_ptr<platform::WorkFile> recordFile_;
    Refusal refusal_ = Refusal::None;
    std::string refusedName_;
    std::string reason_;
};

}  // namespace kavro::tools
